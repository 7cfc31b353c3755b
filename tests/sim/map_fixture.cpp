#include "tests/sim/map_fixture.h"

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "tests/support/DemoPictures.h"
#include "tests/support/TableWriter.h"
#include "tools/demo/pictures.h"
#include "tools/demo/tables.h"

namespace {

bool IsTile(int n) { return n >= 9571 && n <= 9642; }

// The pictures of the map scene, its message window, its save/load window, its command
// menu and the two demo characters' first portraits, drawn once for the whole test program: with
// the demo's landscape tiles or with one plain tile for all 72.
const std::map<int, test::Bytes>& MapPictures(bool landscape) {
  static std::map<int, test::Bytes> sets[2];
  std::map<int, test::Bytes>& out = sets[landscape ? 1 : 0];
  if (!out.empty()) return out;
  out = test::cached_picture_set(landscape ? "map-landscape" : "map-plain", [landscape] {
    auto wanted = [](int n) {
      return (n >= 9571 && n <= 9706) || (n >= 6189 && n <= 6196) || n == 6063 || n == 10351 || n == 24596 ||
             n == 25042 || n == 25013 || n == 25015 || n == WINDOW_FRAME_PICTURE ||
             n == WINDOW_TILE_PICTURE || n == PICTURE_WAIT_CURSOR || n == PICTURE_CHOICE_BAR ||
             (n >= 8924 && n <= 8974) || n == 3790 || n == 3791 || n == 3978 ||
             n == 3979 ||                 // the portraits of characters 3 and 11
             (n >= 8906 && n <= 8923) ||  // the small marker frames
             (n >= 9707 && n <= 9709) || n == 9739 || n == 8975 || (n >= 9805 && n <= 9808) || n == 10547 ||
             n == 14449 || n == 20061 || n == 9798 ||  // the banners, captions, result and notice sheets
             n == 9570 || (n >= 9769 && n <= 9781) || (n >= 24626 && n <= 24645) ||
             (n >= 24665 && n <= 24671) ||  // the command menu's
             n == 24663 || n == 24664 ||    // the help page's entry names
             // the squad and point windows: sheets, kind icons, name and face plates, skills
             (n >= 9795 && n <= 9797) || n == 3575 || (n >= 3094 && n <= 3194) || (n >= 3253 && n <= 3353) ||
             (n >= 23989 && n <= 24100) ||
             // the roster page's names, character pictures and class names
             (n >= 3226 && n <= 3252) || (n >= 24600 && n <= 24625) || n == 23681;
    };
    if (landscape) return test::draw_demo_pictures(wanted);
    test::PictureSet set = test::draw_demo_pictures([&wanted](int n) { return wanted(n) && !IsTile(n); });
    const test::Bytes plain_tile = demo::Canvas(256, 240, 0xFF507840u).png(true);
    for (const demo::PictureSpec& p : demo::demo_pictures())
      if (wanted(p.number) && IsTile(p.number)) set[p.number] = plain_tile;
    return set;
  });
  return out;
}

}  // namespace

void MapSceneTest::SetUp() {
  CoreTest::SetUp();
  gfx_ = std::make_unique<test::GfxRig>(MapPictures(LandscapeTiles()));
  g_MessageWindow.task = TASK_NONE;
  // The windows and digit fonts are Enter's, as the scene switch's.
  Dialog_Reset();
  Sound_InitWords();
  test::TableFixture tables;
  tables.image = demo::demo_tables();
  LoadTables(tables);
  NewGame();
  g_System.mouse[0] = g_System.mouse[1] = 100;
}

void MapSceneTest::TearDown() {
  Task_DestroyAll();
  g_MessageWindow.task = TASK_NONE;
  WidgetRigTest::TearDown();
}

void MapSceneTest::NewGame() {
  System_SetDifficulty(0);
  System_ResetGameState();
}

void MapSceneTest::Enter() {
  // As the scene switch does: the windows and their texture slots start empty, so a
  // test may enter the map again.
  StartWidgets();
  g_System.scene = SCENE_MAP;
  Map_SceneEntry();
  s_ = Map_GetScene();
  ASSERT_NE(s_, nullptr);
}

bool MapSceneTest::RunToPhase(int16_t phase, int limit) {
  for (int f = 0; f < limit; ++f) {
    if (s_->phase.current == phase && s_->start_frames >= MAP_OPENING_FRAMES &&
        (s_->phase.restart == 1 || s_->phase.frame == 0))
      return true;
    Frame();
  }
  return false;
}

bool MapSceneTest::Settle(int limit) {
  for (int f = 0; f < limit; ++f) {
    if (s_->phase.current == 2 && s_->phase.frame >= 2 && s_->phase.event_count == 0 &&
        !World_IsPhaseStartPending())
      return true;
    Frame();
  }
  return false;
}

void MapSceneTest::StartBattle() {
  constexpr int32_t kReturn = 28;
  g_System.mouse[0] = g_System.warp_x;
  g_System.mouse[1] = g_System.warp_y;
  key_.keys[kReturn].released = true;
  Frame();
}

std::vector<uint32_t> MapSceneTest::Draw() {
  Camera_Update();
  Object_RenderFrame();
  return gfx_->frame();
}
