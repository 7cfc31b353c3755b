// Golden frame of the command menu's help page on the demo map at a new game: the
// stage's briefing and the two explanations seen.
#include "SYSTEM/system.h"
#include "sim/map_menu.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_fixture.h"

namespace {

class MapMenuStoreGolden : public MapSceneTest {
 protected:
  bool LandscapeTiles() const override { return true; }
};

TEST_F(MapMenuStoreGolden, TheHelpPageWithTheBriefingAndTwoExplanations) {
  Enter();
  ASSERT_TRUE(Settle());
  MapMenu* m = s_->menu;
  for (int16_t script : HELP_SCRIPT) System_SetSimScriptSeen(script, 0);
  System_SetSimScriptSeen(HELP_SCRIPT[0], 1);
  System_SetSimScriptSeen(HELP_SCRIPT[1], 1);
  s_->menu_open = 1;
  g_System.mouse[0] = g_System.mouse[1] = 2;
  MapMenu_OpenPage(m, MAP_MENU_HELP, 0, 0);
  Frame(2);
  ASSERT_EQ(m->rows[MAP_MENU_HELP].count, 3);
  EXPECT_EQ(test::compare_golden("map_menu_help", Draw()), "");
}

}  // namespace
