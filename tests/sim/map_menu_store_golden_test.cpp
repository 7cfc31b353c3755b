// Golden frame of the command menu's help page on the demo map at a new game: the
// stage's briefing and the two explanations seen.
#include "SYSTEM/system.h"
#include "sim/menu/map_menu.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

using MapMenuStoreGolden = MapMenuGoldenFixture;

TEST_F(MapMenuStoreGolden, TheHelpPageWithTheBriefingAndTwoExplanations) {
  for (int16_t script : HELP_SCRIPT) System_SetSimScriptSeen(script, 0);
  System_SetSimScriptSeen(HELP_SCRIPT[0], 1);
  System_SetSimScriptSeen(HELP_SCRIPT[1], 1);
  Open(MAP_MENU_HELP, m_->command_menu);
  ASSERT_EQ(m_->rows[MAP_MENU_HELP].count, 3);
  EXPECT_EQ(test::compare_golden("map_menu_help", Draw()), "");
}

}  // namespace
