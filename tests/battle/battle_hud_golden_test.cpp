// Golden frames of the battle HUD and the UI layer on the demo's pictures: the HUD at
// set-up in a battle between squads (an empty slot's frame sunk and half transparent)
// and in a scripted one (hidden numbers), a panel in the hold of a damage change, a
// banner in place and a clash converged.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SYSTEM/world/system_chara.h"
#include "battle/battle_hud.h"
#include "battle/battle_ui.h"
#include "tests/OBJECT/golden.h"
#include "tests/battle/battle_gfx_fixture.h"
#include "tests/support/DemoPictures.h"
#include "tools/demo/tables.h"

namespace {

class BattleHudGolden : public BattleGfxTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    static const test::PictureSet set = test::demo_picture_set("battle-hud", [](int n) {
      std::set<int> wanted = {BATTLE_HUD_SHEET_PICTURE, BATTLE_HUD_PLATE_PICTURE, BATTLE_UI_STATUS_PICTURE,
                              BATTLE_UI_EFFECT_PICTURE, BATTLE_UI_TAG_PICTURE,    BATTLE_PLATE_PICTURES[8],
                              BATTLE_PLATE_PICTURES[21]};
      for (int g = 0; g < BATTLE_HUD_PICTURE_GLYPHS; ++g) wanted.insert(BattleHud_GlyphPicture(g));
      return wanted.count(n) > 0;
    });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
  }
  // The set-up of a battle: characters 3, 5, 7 against 200, an empty slot and 202,
  // with their demo plates and attributes 1 to 5.
  void BuildHud(int16_t hidden) {
    const int16_t chara[BATTLE_UNITS] = {7, 5, 3, 200, 0, 202};
    for (int p = 0; p < BATTLE_UNITS; ++p) {
      if (chara[p] == 0) continue;
      Chara(chara[p]).hud_face = demo::demo_hud_face(chara[p]);
      Chara(chara[p]).attribute = static_cast<int16_t>(p % 5 + 1);
    }
    const int32_t hp[BATTLE_UNITS] = {100, 29, 55, 123, 0, 99999};
    const int32_t hp_max[BATTLE_UNITS] = {100, 100, 100, 150, 0, 99999};
    const int16_t terrain[8] = {-5, 0, 120, 7, 3, -12, 0, 0};
    const uint16_t task = Task_Create(BattleHud_Task, sizeof(BattleHud));
    BattleHud_Init(static_cast<BattleHud*>(Task_GetBufferByIndex(task)), hp, hp_max, chara, terrain, hidden);
    BattleHud_StartChange(4, HUD_CHANGE_EMPTY, 0, 0);
    Frame(6);
  }
  BattleUiLayer* BuildLayer() {
    BattleHud_SceneEntry();
    return Record<BattleUiLayer>(BattleUi_Task);
  }
  std::string Golden(const std::string& name) {
    Object_RenderFrame();
    return test::compare_golden(name, gfx_->frame());
  }
};

TEST_F(BattleHudGolden, SquadsBattleAtSetUp) {
  BuildHud(0);
  EXPECT_EQ(Golden("battle_hud_squads"), "");
}

TEST_F(BattleHudGolden, ScriptedBattleAtSetUp) {
  BuildHud(1);
  EXPECT_EQ(Golden("battle_hud_scripted"), "");
}

TEST_F(BattleHudGolden, APanelInTheHoldOfADamageChange) {
  BuildHud(0);
  BattleHud_StartChange(2, HUD_CHANGE_DAMAGE, 4, 30);
  Frame(9);
  EXPECT_EQ(Golden("battle_hud_damage"), "");
}

TEST_F(BattleHudGolden, ABannerInPlace) {
  BattleUiLayer* ui = BuildLayer();
  ASSERT_NE(ui, nullptr);
  BattleUi_Banner(ui, 0, 0, 8, 0, 0, 0);
  BattleUi_Banner(ui, 0, 1, 6, 0, 0, 0);
  BattleUi_Banner(ui, 0, 2, 1, 0, 0, 0);
  BattleUi_Banner(ui, 0, 0, 21, 1, 0, 1);  // the other side's plate, tinted
  Frame(4);
  EXPECT_EQ(Golden("battle_ui_banner"), "");
}

TEST_F(BattleHudGolden, AClashConverged) {
  BattleUiLayer* ui = BuildLayer();
  ASSERT_NE(ui, nullptr);
  BattleUi_ShowClash(ui, 286, 231, 0);
  const BattleUiClash* clash = Record<BattleUiClash>(BattleUiClash_Task);
  ASSERT_NE(clash, nullptr);
  for (int n = 0; n < 100 && clash->state == 0; ++n) Frame();
  EXPECT_EQ(clash->state, 1);
  EXPECT_EQ(Golden("battle_ui_clash"), "");
}

}  // namespace
