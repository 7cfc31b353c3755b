// The command menu's construction, training and city pages: facility types (page 2),
// construction lines (3), training lines (4), cities (5), the construction
// confirmation (6), the facility picture (13), the city overview (15), the facility
// tip, the city windows and the assignment panel.
#pragma once
#include <cstdint>

struct MapMenu;

struct MapMenuBuildBlock {
  int16_t placeholder;  // interim: the construction, training and city pages' items and strings
};

// Builders, in the order MapMenu_Init runs them among the others.
void MapMenu_BuildTrainingPanel(MapMenu* menu);
void MapMenu_BuildLinePage(MapMenu* menu);
void MapMenu_BuildCityWindows(MapMenu* menu);
void MapMenu_BuildFacilityPanel(MapMenu* menu);
void MapMenu_BuildConfirmWindow(MapMenu* menu);
void MapMenu_BuildOverviewWindow(MapMenu* menu);
void MapMenu_BuildAssignPanel(MapMenu* menu);
void MapMenu_BuildFacilityTip(MapMenu* menu);
void MapMenu_BuildPictureWindow(MapMenu* menu);

// Page 2. The picture button reports 1 on a click.
void MapMenu_EnterFacilityPage(MapMenu* menu);
void MapMenu_LeaveFacilityPage(MapMenu* menu);
void MapMenu_ShowFacilityDetail(MapMenu* menu, int16_t type_row, int16_t line_row, int16_t level);
int16_t MapMenu_CheckPictureButton(MapMenu* menu);
// Page 3, with the facility tip of the cursor row's line each frame.
void MapMenu_OpenLinePage(MapMenu* menu);
void MapMenu_CloseLinePage(MapMenu* menu);
void MapMenu_ShowLineDetail(MapMenu* menu, int16_t value);
void MapMenu_UpdateLineTip(MapMenu* menu, int16_t value);
// Page 4.
void MapMenu_EnterTrainingPage(MapMenu* menu);
void MapMenu_LeaveTrainingPage(MapMenu* menu);
void MapMenu_ShowTrainingDetail(MapMenu* menu, int16_t row);
// Page 5 (its open and close also serve page 11).
void MapMenu_EnterCityPage(MapMenu* menu);
void MapMenu_LeaveCityPage(MapMenu* menu);
void MapMenu_ShowCityHover(MapMenu* menu, int16_t row);
void MapMenu_RunCityPage(MapMenu* menu);
// Page 6: the run reports 0 nothing, 1 OK, -1 cancel.
void MapMenu_EnterBuildConfirm(MapMenu* menu);
void MapMenu_LeaveBuildConfirm(MapMenu* menu);
int16_t MapMenu_RunBuildConfirm(MapMenu* menu);
// Page 13: the run reports 1 when the close button is clicked.
void MapMenu_EnterPicturePage(MapMenu* menu);
void MapMenu_LeavePicturePage(MapMenu* menu);
int16_t MapMenu_RunPicturePage(MapMenu* menu);
// Page 15: the arrows report -1 nothing, 0 up, other values down.
void MapMenu_EnterOverviewPage(MapMenu* menu);
void MapMenu_LeaveOverviewPage(MapMenu* menu);
int16_t MapMenu_RunOverviewArrows(MapMenu* menu);
void MapMenu_ScrollOverview(MapMenu* menu, int16_t delta);
// The facility tip.
void MapMenu_HideFacilityTip(MapMenu* menu);
// The window items showing each row value of pages 2, 3, 4 and 5 (5 also for page 11),
// null for other pages.
const uint16_t* MapMenu_GetBuildRowItems(MapMenu* menu, int16_t page);
