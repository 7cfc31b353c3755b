#include "sim/map_menu_build.h"

#include "sim/map_menu.h"

// interim: the construction, training and city pages, the facility tip, the city
// windows and the assignment panel (the construction, training and city pages work).
// Nothing is built or shown; each page opens with no rows and accepts nothing, its
// picture button, confirmation and arrows report nothing.
namespace {
void OpenEmpty(MapMenu* menu, int16_t page) { menu->rows[page].count = 0; }
}  // namespace
void MapMenu_BuildTrainingPanel(MapMenu*) {}
void MapMenu_BuildLinePage(MapMenu*) {}
void MapMenu_BuildCityWindows(MapMenu*) {}
void MapMenu_BuildFacilityPanel(MapMenu*) {}
void MapMenu_BuildConfirmWindow(MapMenu*) {}
void MapMenu_BuildOverviewWindow(MapMenu*) {}
void MapMenu_BuildAssignPanel(MapMenu*) {}
void MapMenu_BuildFacilityTip(MapMenu*) {}
void MapMenu_BuildPictureWindow(MapMenu*) {}
void MapMenu_EnterFacilityPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_FACILITY_TYPES);
  menu->accept_type = 0;
}
void MapMenu_LeaveFacilityPage(MapMenu*) {}
void MapMenu_ShowFacilityDetail(MapMenu* menu, int16_t, int16_t, int16_t) { menu->accept_type = 0; }
int16_t MapMenu_CheckPictureButton(MapMenu*) { return 0; }
void MapMenu_OpenLinePage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_LINES);
  menu->accept_line = 0;
}
void MapMenu_CloseLinePage(MapMenu*) {}
void MapMenu_ShowLineDetail(MapMenu* menu, int16_t) { menu->accept_line = 0; }
void MapMenu_UpdateLineTip(MapMenu*, int16_t) {}
void MapMenu_EnterTrainingPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_TRAINING);
  menu->accept_training = 0;
}
void MapMenu_LeaveTrainingPage(MapMenu*) {}
void MapMenu_ShowTrainingDetail(MapMenu* menu, int16_t) { menu->accept_training = 0; }
void MapMenu_EnterCityPage(MapMenu* menu) {
  OpenEmpty(menu, menu->page);
  menu->accept_city = 0;
}
void MapMenu_LeaveCityPage(MapMenu*) {}
void MapMenu_ShowCityHover(MapMenu* menu, int16_t) { menu->accept_city = 0; }
void MapMenu_RunCityPage(MapMenu*) {}
void MapMenu_EnterBuildConfirm(MapMenu*) {}
void MapMenu_LeaveBuildConfirm(MapMenu*) {}
int16_t MapMenu_RunBuildConfirm(MapMenu*) { return 0; }
void MapMenu_EnterPicturePage(MapMenu*) {}
void MapMenu_LeavePicturePage(MapMenu*) {}
int16_t MapMenu_RunPicturePage(MapMenu*) { return 0; }
void MapMenu_EnterOverviewPage(MapMenu*) {}
void MapMenu_LeaveOverviewPage(MapMenu*) {}
int16_t MapMenu_RunOverviewArrows(MapMenu*) { return -1; }
void MapMenu_ScrollOverview(MapMenu*, int16_t) {}
void MapMenu_HideFacilityTip(MapMenu*) {}
const uint16_t* MapMenu_GetBuildRowItems(MapMenu*, int16_t) { return nullptr; }
