/*
 * Builds a battle scene from the demo's data for graphics tests. AddPictures supplies only the
 * pictures the demo battle draws. SetUp writes the demo's animation scripts as archive 6 in the
 * test's graphics directory and resets the camera, before any test calls BuildBattle. BuildBattle
 * creates the stage task, the HUD over six units and the animation engine bound to the stage. Play
 * then starts scripts on that engine, and TearDown stops every animation before the base teardown.
 */
#include "tests/battle/demo_battle_fixture.h"

#include <string>

#include "OBJECT/camera.h"
#include "battle/anime_engine.h"
#include "battle/battle_hud.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/DemoPictures.h"
#include "tools/demo/demo_build.h"
#include "tools/demo/pictures.h"
#include "tools/demo/tables.h"

void DemoBattleTest::AddPictures(std::map<int, test::Bytes>& pictures) {
  // The static set is built once and shared by every test of the process; the filter keeps stage
  // 0's pictures, the sprites, each HUD glyph and the listed sheets and plates.
  static const test::PictureSet demo_set = test::demo_picture_set("battle-demo", [](int n) {
    if (n >= 319 && n <= 335) return true;      // stage 0's bands, floor, props and backdrop
    if (n >= 31500 && n <= 31505) return true;  // the animation sprites
    for (int g = 0; g < BATTLE_HUD_PICTURE_GLYPHS; ++g)
      if (n == BattleHud_GlyphPicture(g)) return true;
    for (int16_t p : {BATTLE_HUD_SHEET_PICTURE, BATTLE_HUD_PLATE_PICTURE, BATTLE_UI_STATUS_PICTURE,
                      BATTLE_UI_EFFECT_PICTURE, BATTLE_UI_TAG_PICTURE, BATTLE_PLATE_PICTURES[8],
                      BATTLE_PLATE_PICTURES[21]})
      if (n == p) return true;
    return false;
  });
  // An entry already in the caller's map under the same number is replaced.
  for (const auto& [no, bytes] : demo_set) pictures[no] = bytes;
}

void DemoBattleTest::SetUp() {
  BattleGfxTest::SetUp();
  demo::AnimeScripts scripts;
  std::string error;
  ASSERT_TRUE(demo::demo_anime_scripts(&scripts, &error)) << error;
  std::vector<test::Bytes> entries;
  for (const auto& [number, bytes] : scripts.entries) {
    // The vector grows to the highest script number seen: scripts 0 and 3 give four entries, with
    // 1 and 2 left empty.
    if (entries.size() <= static_cast<size_t>(number)) entries.resize(static_cast<size_t>(number) + 1);
    entries[static_cast<size_t>(number)] = bytes;
  }
  test::write_archive(gfx_->dir(), 6, test::build_archive(entries));
  Camera_Reset();
}

void DemoBattleTest::TearDown() {
  Anime_StopAll();
  BattleGfxTest::TearDown();
}

void DemoBattleTest::BuildBattle() {
  const uint16_t stage_task = Task_Create(Stage_Task, sizeof(StageTask));
  stage_ = static_cast<StageTask*>(Task_GetBufferByIndex(stage_task));
  Stage_Init(stage_, 0);

  // Every unit gets 122 hp, and the attributes run 1 to 5 with the sixth unit back at 1.
  const int16_t chara[BATTLE_UNITS] = {7, 5, 3, 200, 201, 202};
  for (int p = 0; p < BATTLE_UNITS; ++p) {
    Chara(chara[p]).hud_face = demo::demo_hud_face(chara[p]);
    Chara(chara[p]).attribute = static_cast<int16_t>(p % 5 + 1);
  }
  const int32_t hp[BATTLE_UNITS] = {122, 122, 122, 122, 122, 122};
  const int16_t terrain[8] = {20, 20, 20, 20, 30, 30, 0, 0};
  const uint16_t hud_task = Task_Create(BattleHud_Task, sizeof(BattleHud));
  BattleHud_Init(static_cast<BattleHud*>(Task_GetBufferByIndex(hud_task)), hp, hp, chara, terrain, 0);

  Anime_Init(static_cast<int16_t>(stage_task), -1);
  BattleHud_SceneEntry();
  ui_ = Record<BattleUiLayer>(BattleUi_Task);
  Frame();  // the channel task's first pass makes the players
}

int16_t DemoBattleTest::Play(int16_t script, float x) { return Anime_Play(script, 0, -1, x, 0.0f, 0.0f); }
