// Golden frames of the map's squad and point windows on the demo map: squad 0's
// window beside the pointer, base 1's overview with its four facility icons, and the
// two squad windows before squad 0 fights the squad of template 1.
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

class MapSquadGolden : public MapMenuFixture {
 protected:
  bool LandscapeTiles() const override { return true; }
  // The two squad windows before squad 0 fights the squad of template 1.
  void OpenBeforeABattle() {
    const int16_t enemy = Squad_CreateEnemy(1);
    ASSERT_GE(enemy, MAP_PLAYER_SQUADS);
    System_SetBattleRequest(enemy, 0, 0, 0);
    const int16_t offered[] = {0};
    SquadEdit_Open(m_, offered, 1, enemy, 0);
    Frame();
  }
};

TEST_F(MapSquadGolden, SquadZerosWindowOnTheMap) {
  MapMenu_OpenSquadWindow(m_, 0);
  MapMenu_PlaceSquadWindow(m_, 200, 300);
  Frame();
  EXPECT_EQ(test::compare_golden("map_squad_window", Draw()), "");
}

TEST_F(MapSquadGolden, TheOverviewOfBaseOneWithFourFacilities) {
  while (World_CountFacilities(1) < 4)
    World_AddFacility(1, static_cast<int16_t>(1 + World_CountFacilities(1)), 1);
  MapMenu_ResetOverview(m_);
  MapMenu_ShowPoint(m_, World_GetBasePoint(1), -1);
  MapMenu_PlaceOverview(m_, 200, 100);
  Frame();
  EXPECT_EQ(m_->squad.city_group_count, 4);
  EXPECT_EQ(test::compare_golden("map_point_overview", Draw()), "");
}

TEST_F(MapSquadGolden, TheTwoSquadWindowsBeforeABattle) {
  OpenBeforeABattle();
  EXPECT_EQ(test::compare_golden("map_squad_edit", Draw()), "");
}

// The windows put the pointer on the start button as they open, so a player meets the
// button lit first: its lit piece is added over it and the word must still read.
TEST_F(MapSquadGolden, TheStartButtonUnderThePointer) {
  OpenBeforeABattle();
  // The start button's middle in the frame above (map_squad_edit); the map's battle
  // set-up asks the windows for the button under the pointer every frame.
  g_System.mouse[0] = 119;
  g_System.mouse[1] = 416;
  EXPECT_EQ(SquadEdit_GetButton(m_), 0);
  Frame();
  EXPECT_EQ(test::compare_golden("map_squad_edit_start_lit", Draw()), "");
}

}  // namespace
