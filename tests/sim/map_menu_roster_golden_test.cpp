// Golden frames of the command menu's roster and gate transfer pages on the demo map
// at a new game: the roster with a character's detail panel, and the squads at base 1
// ready to pass the gates with the first one's squad window.
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

using MapMenuRosterGolden = MapMenuGoldenFixture;

TEST_F(MapMenuRosterGolden, TheRosterWithACharactersDetail) {
  Open(MAP_MENU_CHARAS, COMMAND_MENU_CHARA);
  ASSERT_GT(m_->rows[MAP_MENU_CHARAS].count, 0);
  MapMenu_ShowCharaDetail(m_, m_->rows[MAP_MENU_CHARAS].order[0]);
  Frame();
  EXPECT_EQ(test::compare_golden("map_menu_roster", Draw()), "");
}

TEST_F(MapMenuRosterGolden, TheGateSquadsWithTheSquadWindow) {
  // Base 1 holds a gate; squad 0 of the new game stands there.
  BaseRecord& base = g_System.saved.bases[1];
  base.slot[base.facility_count++] = {11, 1, 1};
  ASSERT_EQ(World_FindBaseAtPoint(Squad_GetPoint(0)), 1);
  m_->pick_source = 0;
  Open(MAP_MENU_TRANSFER_SQUADS, COMMAND_MENU_MAIN);
  ASSERT_GT(m_->rows[MAP_MENU_TRANSFER_SQUADS].count, 0);
  EXPECT_EQ(test::compare_golden("map_menu_gate_squads", Draw()), "");
}

}  // namespace
