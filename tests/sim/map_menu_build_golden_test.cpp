// Golden frames of the command menu's building pages on the demo map at a new game:
// the construction lines with line 1's detail and the facility tip of type 5, the
// facility types with type 5's detail, the cities with base 1's facility window and
// its running construction, and the table of owned cities.
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

class MapMenuBuildGolden : public MapMenuGoldenFixture {
 protected:
  void SetUp() override {
    MapMenuGoldenFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int16_t line = 1; line <= 3; ++line) World_UnlockFacility(line);
  }
  void PointAt(int16_t window, uint16_t item) {
    float pos[2];
    Window_GetItemScreenPos(pos, window, static_cast<int16_t>(item));
    g_System.mouse[0] = static_cast<int32_t>(pos[0] + 16);
    g_System.mouse[1] = static_cast<int32_t>(pos[1] + 16);
  }
};

TEST_F(MapMenuBuildGolden, TheLinePageWithTheFacilityTip) {
  m_->pick_base = 0;
  Open(MAP_MENU_LINES, COMMAND_MENU_FACILITY);
  PointAt(static_cast<int16_t>(m_->panel.panel_b), m_->build.type_cell[4]);
  Frame(2);
  ASSERT_EQ(m_->tip_row, 4);
  EXPECT_EQ(test::compare_golden("map_menu_lines", Draw()), "");
}

TEST_F(MapMenuBuildGolden, TheFacilityPageWithTheDetailPanel) {
  m_->pick_base = 0;
  m_->pick_line = 0;
  Open(MAP_MENU_FACILITY_TYPES, COMMAND_MENU_FACILITY);
  MapMenu_ShowFacilityDetail(m_, 4, 0, 1);
  Frame();
  EXPECT_EQ(test::compare_golden("map_menu_facilities", Draw()), "");
}

TEST_F(MapMenuBuildGolden, TheCityPageWithBaseOnesFacilityWindow) {
  World_StartConstruction(1, 5, 1, 3, 1);
  Open(MAP_MENU_CITIES, COMMAND_MENU_FACILITY);
  MapMenu_ShowCityFacilities(m_, 1);
  Frame();
  EXPECT_EQ(test::compare_golden("map_menu_cities", Draw()), "");
}

TEST_F(MapMenuBuildGolden, TheCityOverview) {
  World_StartConstruction(1, 5, 1, 3, 1);
  Open(MAP_MENU_CITY_OVERVIEW, COMMAND_MENU_INFO);
  EXPECT_EQ(test::compare_golden("map_menu_overview", Draw()), "");
}

}  // namespace
