// The command menu's construction, training and city pages: facility types (page 2),
// construction lines (3), training lines (4), cities (5), the construction
// confirmation (6), the facility picture (13), the city overview (15), the facility
// tip, the city windows and the assignment panel.
#pragma once
#include <cstdint>

struct FacilityRecord;
struct MapMenu;

constexpr int MAP_MENU_LINES_MAX = 16;       // construction and training lines 1..16
constexpr int MAP_MENU_FACILITY_KINDS = 11;  // facility types 1..11
constexpr int MAP_MENU_LINE_TYPES = 10;      // types a construction line can be rated for
constexpr int MAP_MENU_LINE_LEVELS_MAX = 5;  // levels counted per line and type
constexpr int MAP_MENU_CITIES_MAX = 36;
constexpr int MAP_MENU_CITY_CELLS = 12;
constexpr int MAP_MENU_CITY_GROUPS = 6;
constexpr int MAP_MENU_OVERVIEW_ROWS = 11;
constexpr int MAP_MENU_OVERVIEW_ICONS = 6;
constexpr int MAP_MENU_DETAIL_LABELS = 24;
constexpr int MAP_MENU_DETAIL_VALUES = 12;
constexpr int16_t MAP_MENU_FACILITY_MAX_LEVEL[MAP_MENU_FACILITY_KINDS] = {5, 1, 4, 5, 5, 5, 5, 5, 1, 1, 1};

// What page 2 and the demolish page show of a facility level.
struct FacilityPreview {
  int16_t bonus[6];  // display order: bonuses 5 and 6 of the record, then 1..4
  int16_t level;
  int16_t space;
  int16_t requirement[3];
  int16_t turns;
  int32_t cost;
};

struct MapMenuCityGroup {
  int16_t type, level, building;
};

struct MapMenuOverviewRow {
  uint16_t plate;
  uint16_t icon[MAP_MENU_OVERVIEW_ICONS];
  uint16_t badge[MAP_MENU_OVERVIEW_ICONS];
  int16_t stat[6];
  int16_t space[3];  // used, "/", total
};

struct MapMenuBuildBlock {
  // Page 3.
  uint16_t line_row_item[MAP_MENU_LINES_MAX];
  uint16_t line_caption[6], line_divider[2], line_label_item;
  int16_t line_value[3];
  uint16_t type_cell[MAP_MENU_LINE_TYPES], type_level[MAP_MENU_LINE_TYPES];
  int16_t line_type_count;  // 9, or 10 while an owned base holds type 11
  int16_t icon_slot;        // the slot icon items are made on; they draw from the icon picture
  // The facility tip.
  uint16_t tip_window, tip_label, tip_caption, tip_badge;
  int16_t tip_number;
  // Page 2 and its detail panel (the third panel window).
  uint16_t type_row_item[MAP_MENU_FACILITY_KINDS];
  uint16_t detail_label[MAP_MENU_DETAIL_LABELS];
  uint16_t detail_divider[2];
  uint16_t detail_picture, detail_name, picture_button;
  int16_t detail_value[MAP_MENU_DETAIL_VALUES];
  int16_t detail_cost, detail_mana;
  // Page 6.
  uint16_t confirm_back;  // the opaque ground under the window's pieces
  uint16_t confirm_window, confirm_title;
  uint16_t confirm_arrow[2], confirm_arrow_glow[2];
  uint16_t confirm_ok, confirm_ok_glow, confirm_cancel, confirm_cancel_glow;
  int16_t confirm_counter;
  int16_t build_count;
  // Page 13.
  uint16_t picture_window, picture_item, picture_name, picture_close, picture_close_glow;
  int16_t picture_texture[MAP_MENU_FACILITY_KINDS];
  // Page 4.
  uint16_t training_row_item[MAP_MENU_LINES_MAX];
  uint16_t training_label[10], training_divider[5], training_name;
  int16_t training_cap[5];
  // Page 5 and the city facility window (detail panel B).
  uint16_t city_row_item[MAP_MENU_CITIES_MAX];
  uint16_t city_cell[MAP_MENU_CITY_CELLS];   // the empty grid
  uint16_t group_cell[MAP_MENU_CITY_CELLS];  // icon pieces over the cells a group takes
  uint16_t group_frame[MAP_MENU_CITY_GROUPS][3];
  uint16_t group_icon[MAP_MENU_CITY_GROUPS], group_badge[MAP_MENU_CITY_GROUPS];
  MapMenuCityGroup city_groups[MAP_MENU_CITY_GROUPS];
  int16_t city_group_count;
  int16_t city_cell_next;
  int16_t city_count;
  int16_t city_list[MAP_MENU_CITIES_MAX];  // base ids 0-based, shared by pages 5, 11 and 15
  // The assignment detail of panel B.
  uint16_t assign_caption[2], assign_name, assign_facility;
  int16_t assign_number[2];
  // Page 15.
  uint16_t overview_window;
  uint16_t overview_arrows[4];  // up, down, their glows
  uint16_t overview_rule[11 + 8];
  uint16_t overview_heading[9];  // the columns' headings, from the city to the facilities
  MapMenuOverviewRow overview_rows[MAP_MENU_OVERVIEW_ROWS];
  int16_t overview_top;
  int16_t overview_count;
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
void MapMenu_BuildFacilityList(MapMenu* menu);
void MapMenu_EnterFacilityPage(MapMenu* menu);
void MapMenu_LeaveFacilityPage(MapMenu* menu);
void MapMenu_ShowFacilityDetail(MapMenu* menu, int16_t type_row, int16_t line_row, int16_t level);
int16_t MapMenu_CheckPictureButton(MapMenu* menu);
// Facility rules: whether the level may be ordered in the city (1-based), its record
// and space, its construction turns with a line (-1 for a level that does not exist).
int16_t MapMenu_CanBuild(MapMenu* menu, int16_t city, int16_t type, int16_t level);
FacilityPreview* MapMenu_GetFacilityPreview(FacilityPreview* out, int16_t type, int16_t line, int16_t level);
const FacilityRecord* MapMenu_GetFacilityRecord(int16_t type, int16_t level);
int16_t MapMenu_GetFacilitySpace(int16_t type, int16_t level);
int16_t MapMenu_GetBuildTurns(int16_t type, int16_t line, int16_t level);
// Prints a preview's twelve values (all but the cost) into the detail panel's strings
// and sets its bonus labels; labels 19..(18 + hide) are hidden.
void MapMenu_ShowStatRows(MapMenu* menu, const int16_t* values, int16_t type_row, int16_t hide, int16_t show);
// One bonus as the stat rows print it ("+10%", "- 5%", "  0%").
void MapMenu_FormatBonus(char* out, int size, int16_t value);
// Page 3, with the facility tip of the cursor row's line each frame.
void MapMenu_BuildLineList(MapMenu* menu);
void MapMenu_EnterLinePage(MapMenu* menu);
void MapMenu_LeaveLinePage(MapMenu* menu);
void MapMenu_ShowLineDetail(MapMenu* menu, int16_t value);
void MapMenu_UpdateLineTip(MapMenu* menu, int16_t value);
// The levels 0..5 of a type (1..10) that a line (1..16) can build, as the last opening
// of page 3 counted them; 0 outside those ranges.
int16_t MapMenu_GetLineLevel(int16_t line, int16_t type);
// Page 4.
void MapMenu_BuildTrainingView(MapMenu* menu);
void MapMenu_EnterTrainingPage(MapMenu* menu);
void MapMenu_LeaveTrainingPage(MapMenu* menu);
void MapMenu_ShowTrainingDetail(MapMenu* menu, int16_t row);
// The cap of a training line (1..16) for an attribute column (0..4), as the last
// opening of page 4 copied it; 0 outside those ranges.
int16_t MapMenu_GetTrainingCap(int16_t line, int16_t column);
// Page 5 (its open and close also serve page 11).
void MapMenu_BuildCityList(MapMenu* menu);
void MapMenu_EnterCityPage(MapMenu* menu);
void MapMenu_LeaveCityPage(MapMenu* menu);
void MapMenu_ShowCityHover(MapMenu* menu, int16_t row);
void MapMenu_RunCityPage(MapMenu* menu);
// Whether page 5's flow accepts a city (1-based): 0 building or short of space in the
// build flow, 0 without facilities in the demolish flow, else 1.
int16_t MapMenu_IsCityAccepted(MapMenu* menu, int16_t city);
// The city facility window and one facility group in it.
void MapMenu_ShowCityFacilities(MapMenu* menu, int16_t city);
void MapMenu_SetCityGroup(MapMenu* menu, int16_t group, int16_t type, int16_t level, int16_t cells,
                          int16_t building);
// The assignment detail: kind 1 a construction line, kind 0 a city, then a facility
// type and two numbers.
void MapMenu_ShowAssignment(MapMenu* menu, int16_t kind, int16_t a, int16_t b, int16_t first, int16_t second);
void MapMenu_HideAssignment(MapMenu* menu);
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
void MapMenu_RefreshOverviewRows(MapMenu* menu);
int16_t MapMenu_RunOverviewArrows(MapMenu* menu);
void MapMenu_ScrollOverview(MapMenu* menu, int16_t delta);
// One facility icon with its level badge; type -1 hides both.
void MapMenu_SetFacilityIcon(MapMenu* menu, int16_t window, uint16_t icon, uint16_t badge, int16_t type,
                             int16_t level, int16_t building);
// The source of a level piece of the icon picture (levels 1..10; 0 and any other
// value the level-0 piece).
void MapMenu_GetLevelPiece(int16_t level, float out[2]);
// The arrow pair of a scrolling page: -1 nothing, 0 up, 1 down; `arrows` holds the
// up and down arrows and their glows.
int16_t MapMenu_RunArrowPair(MapMenu* menu, int16_t window, const uint16_t* arrows);
int16_t MapMenu_HitArrowPair(int16_t window, const uint16_t* arrows, int32_t x, int32_t y);
void MapMenu_SetArrowState(int16_t window, const uint16_t* arrows, int16_t arrow, int16_t state);
// The facility tip: a type (1-based) with a number and badge 1; nothing for a negative
// type or number. Placing puts it beside panel B's cell of the type.
void MapMenu_ShowFacilityTip(MapMenu* menu, int16_t type, int16_t number, int16_t badge);
void MapMenu_HideFacilityTip(MapMenu* menu);
void MapMenu_MoveFacilityTip(MapMenu* menu, float x, float y);
void MapMenu_PlaceFacilityTip(MapMenu* menu, int16_t type);
// The tip of the facility icon under the pointer among the `count` icons of `window`,
// icon i showing groups[i]: shown as the pointer comes onto an icon, at the icon moved
// by (dx, dy) and held on the screen sideways; hidden while it is on none. The icon
// the tip shows is the menu's tip_row.
void MapMenu_RunFacilityTip(MapMenu* menu, int16_t window, const uint16_t* icons,
                            const MapMenuCityGroup* groups, int16_t count, float dx, float dy);
