// The strategy map's command menu: one task that lives as long as the map scene and
// shows one page at a time (0 closed, 1 the command menus with the status panel, the
// others list pages and windows behind them). Every window, item, string and texture
// of it is made once by MapMenu_Init and afterwards only shown, hidden, re-textured
// and moved.
//
// The record keeps the state of the page machine, then the command menus, the shared
// list window, the detail panels, one block per group of pages, and the row tables.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_notice.h"
#include "sim/menu/map_menu_pages.h"
#include "sim/menu/map_menu_squad.h"

struct MapMenu;
struct MapScene;

constexpr int16_t MAP_MENU_PAGE_COUNT = 17;  // pages 0..16
constexpr int MAP_MENU_LIST_ROWS = 50;
constexpr int MAP_MENU_VISIBLE_ROWS = 10;
constexpr int MAP_MENU_COMMAND_MENUS = 8;
constexpr int MAP_MENU_COMMAND_ITEMS = 20;
constexpr int MAP_MENU_STATUS_ROWS = 8;
// The blend mode of the glows laid over the cursor bar and the buttons: additive.
constexpr int16_t MAP_MENU_BLEND_ADDITIVE = 3;

enum MapMenuPage : int16_t {
  MAP_MENU_CLOSED = 0,
  MAP_MENU_COMMAND = 1,
  MAP_MENU_FACILITY_TYPES = 2,
  MAP_MENU_LINES = 3,
  MAP_MENU_TRAINING = 4,
  MAP_MENU_CITIES = 5,
  MAP_MENU_BUILD_CONFIRM = 6,
  MAP_MENU_CHARAS = 7,
  MAP_MENU_DEMOLISH = 8,
  MAP_MENU_RETURN = 9,
  MAP_MENU_TRANSFER_SQUADS = 10,
  MAP_MENU_GATE_CITIES = 11,
  MAP_MENU_UNUSED = 12,
  MAP_MENU_FACILITY_PICTURE = 13,
  MAP_MENU_SAVE_LOAD = 14,
  MAP_MENU_CITY_OVERVIEW = 15,
  MAP_MENU_HELP = 16,
};

// What the page machine runs for one page: a row of MAP_MENU_PAGE_TABLE, defined in
// the page's own file. A null operation does nothing.
struct MapMenuPageOps {
  int16_t page;
  // A list page runs the shared list window over its rows; the page switch sets the
  // list's arrows from its row count.
  bool list = false;
  void (*enter)(MapMenu* menu) = nullptr;
  void (*leave)(MapMenu* menu) = nullptr;
  // The page's frame (MapMenu_UpdatePage), where a decided row or button is taken.
  void (*update)(MapMenu* menu) = nullptr;
  // Where a decision leads (MapMenu_Decide): the next page or the game-state call.
  void (*decide)(MapMenu* menu) = nullptr;
  // Where a cancel leads (MapMenu_Cancel). In the view-only flow a cancel goes to page 1
  // instead, unless the page keeps its own cancel there.
  void (*cancel)(MapMenu* menu) = nullptr;
  bool own_view_only_cancel = false;
  // The detail of the row value under the list cursor, and the window items showing
  // each row value.
  void (*hover)(MapMenu* menu, int16_t value) = nullptr;
  const uint16_t* (*row_items)(MapMenu* menu) = nullptr;
};

// The rows, each in its page's file (pages 0, 12 and 14 in the page machine's).
extern const MapMenuPageOps MAP_MENU_CLOSED_OPS, MAP_MENU_COMMAND_OPS, MAP_MENU_FACILITY_TYPES_OPS,
    MAP_MENU_LINES_OPS, MAP_MENU_TRAINING_OPS, MAP_MENU_CITIES_OPS, MAP_MENU_BUILD_CONFIRM_OPS,
    MAP_MENU_CHARAS_OPS, MAP_MENU_DEMOLISH_OPS, MAP_MENU_RETURN_OPS, MAP_MENU_TRANSFER_SQUADS_OPS,
    MAP_MENU_GATE_CITIES_OPS, MAP_MENU_UNUSED_OPS, MAP_MENU_FACILITY_PICTURE_OPS, MAP_MENU_SAVE_LOAD_OPS,
    MAP_MENU_CITY_OVERVIEW_OPS, MAP_MENU_HELP_OPS;
// By page number, MAP_MENU_PAGE_COUNT rows.
extern const MapMenuPageOps* const MAP_MENU_PAGE_TABLE[];

// Command menus of page 1 and the flow values other pages read.
enum : int16_t {
  COMMAND_MENU_MAIN = 0,
  COMMAND_MENU_CHAIN = 1,
  COMMAND_MENU_FACILITY = 2,
  COMMAND_MENU_CHARA = 3,
  COMMAND_MENU_INFO = 4,  // the pages are only viewed
  COMMAND_MENU_SYSTEM = 5,
  COMMAND_MENU_CITY = 6,
  COMMAND_MENU_SQUAD = 7,
  COMMAND_FLOW_DEMOLISH = 8,
};

struct MapMenuSavedPosition {
  int32_t valid;
  int16_t scroll, cursor;
};

// One page's rows: the row values in list order.
struct MapMenuRows {
  int16_t count;
  int16_t order[MAP_MENU_LIST_ROWS];
};

struct CommandMenu {
  uint16_t window;
  uint16_t label[MAP_MENU_COMMAND_ITEMS];
  uint16_t frame[MAP_MENU_COMMAND_ITEMS];
  int16_t item_count;  // gap rows not counted
  int16_t hovered;
  int16_t disabled[MAP_MENU_COMMAND_ITEMS];
  int16_t cursor;
};

struct MapMenuCommandBlock {
  CommandMenu menus[MAP_MENU_COMMAND_MENUS];
  uint16_t sheet;  // item-texture slot of the label and plate sheet
  int16_t row_count[MAP_MENU_COMMAND_MENUS];
  int16_t city;         // the city of the clicked point, -1 none
  int16_t restriction;  // the game's menu restriction when page 1 opened
  uint16_t status_window;
  uint16_t status_label[MAP_MENU_STATUS_ROWS];
  int16_t status_string[MAP_MENU_STATUS_ROWS];
  uint16_t status_divider[MAP_MENU_STATUS_ROWS - 1];
};

// The list window shared by the list pages, with the caption window and the header
// banner that the pages show above it.
struct MapMenuListBlock {
  uint16_t list_window;
  int16_t list_title_texture;  // system-memory sheet of the list titles
  int16_t list_frame_slot;     // frame parts, cursor bar and arrows
  int16_t row_strip_slot[3];
  int16_t badge_slot;
  uint16_t hit_area[MAP_MENU_VISIBLE_ROWS];
  uint16_t badge_item[MAP_MENU_LIST_ROWS];
  int16_t badge[MAP_MENU_LIST_ROWS];
  int32_t row_enabled[MAP_MENU_LIST_ROWS];
  uint16_t arrow_item[2];  // up, down
  uint16_t arrow_glow_item[2];
  uint16_t cursor_bar, cursor_glow;
  int16_t arrow_state[2];  // this frame's states while the list runs
  int16_t change;          // bit 0 the cursor moved, bit 1 the list scrolled
  int16_t count;           // the row count of the running list
  uint16_t caption_window;
  uint16_t caption_item;
  int16_t caption_slot;
  int16_t caption_texture;
  int16_t caption_textures[13];  // by caption kind, read on first use
  int16_t banner_object;
  int16_t banner_texture;
};

// The detail panels beside the list and the picture slots the pages re-point.
struct MapMenuPanelBlock {
  uint16_t panel_a, panel_b, panel_c;
  int16_t panel_slot[2];  // 256 x 256
  int16_t small_slot;     // 128 x 128
  int16_t panel_texture[2];
  int16_t label_texture;  // names copied in by MapMenu_DrawLabel and the facility tip
  int16_t backgrounds[5];
  int16_t pictures[13];
  int16_t icon_sheets[6];
  int16_t icon_slots[6];
  int16_t pictures_loaded, icons_loaded;
};

struct MapMenu {
  int16_t transfer_ok;
  int16_t returnable_present;
  uint32_t page_frames;
  int16_t scroll;
  int16_t cursor;
  int16_t restore_position;
  int16_t list_first_frame;
  int16_t member_hover;
  int16_t transfer_flow;
  int16_t pick_base;
  int16_t pick_training;
  int16_t pick_line;
  int16_t pick_level;
  int16_t pick_chara;
  int16_t pick_type;
  int16_t pick_slot;
  int16_t pick_refund;
  int16_t pick_squad;
  int16_t pick_source;
  int16_t pick_target;
  int16_t overview_point;
  int16_t window_squad;
  int16_t pick_page16;
  int16_t accept_type, accept_line, accept_training, accept_chara, accept_city, accept_slot, accept_refund,
      accept_squad;
  int16_t build_turns;
  int16_t confirm_pending;
  int16_t current_row;
  int16_t close_request;
  int16_t menu_dialog;
  int16_t tip_row;
  int32_t menu_x, menu_y;
  int32_t squad_window_x, squad_window_y;
  MapMenuSavedPosition saved_position[MAP_MENU_PAGE_COUNT];
  MapScene* map;
  int16_t page;
  int16_t command_menu;
  MapMenuCommandBlock command;
  MapMenuListBlock list;
  MapMenuPanelBlock panel;
  MapMenuSquadBlock squad;
  MapMenuBuildBlock build;
  MapMenuPagesBlock pages;
  MapMenuNoticeBlock notice;
  MapMenuRows rows[MAP_MENU_PAGE_COUNT];  // by page
};

// The task and its set-up: MapMenu_Create makes the task and runs MapMenu_Init on its
// record.
MapMenu* MapMenu_Create(MapScene* scene);
void MapMenu_Init(MapMenu* menu, MapScene* scene);
void MapMenu_Task();
// One frame of the menu on its record (the task's body).
void MapMenu_RunFrame(MapMenu* menu);

// The page machine. Pages above 16 are refused.
void MapMenu_OpenPage(MapMenu* menu, int16_t page, int16_t close_mode, int16_t forget);
void MapMenu_OpenCommandPage(MapMenu* menu);
void MapMenu_CloseAll(MapMenu* menu);
int16_t MapMenu_GetPage(const MapMenu* menu);
void MapMenu_SetCloseRequest(MapMenu* menu, int16_t value);
void MapMenu_UpdatePage(MapMenu* menu);
void MapMenu_Decide(MapMenu* menu);
void MapMenu_Cancel(MapMenu* menu);
void MapMenu_AskConfirm(MapMenu* menu);
void MapMenu_ForcedClose(MapMenu* menu);
// A page's operations from its table row (nothing for a page outside the table).
void MapMenu_EnterPage(MapMenu* menu, int16_t page);
void MapMenu_LeavePage(MapMenu* menu, int16_t page);
void MapMenu_HoverRow(MapMenu* menu, int16_t page, int16_t value);
// The window items showing each row value of a list page, null for other pages.
const uint16_t* MapMenu_GetRowItems(MapMenu* menu, int16_t page);
// The current page's list for this frame: the decided row's value, or -1.
int16_t MapMenu_RunPageList(MapMenu* menu);
// The row value under the list cursor, -1 none.
int16_t MapMenu_GetCursorValue(const MapMenu* menu);
// The cancels back to page 1 that show again what the map showed before the list
// opened: the point's overview window, or the squad window.
void MapMenu_BackWithOverview(MapMenu* menu);
void MapMenu_BackWithSquadWindow(MapMenu* menu);
// The cancel of the pages chosen from a city: back to page 1 with the overview window
// when the map showed it, else to the city list (page 5).
void MapMenu_BackToCities(MapMenu* menu);

// Caption, banner, per-row state and the shared pictures.
void MapMenu_SetCaption(MapMenu* menu, int16_t show, int16_t kind);
void MapMenu_ShowCaption(MapMenu* menu, int16_t kind);
void MapMenu_HideCaption(MapMenu* menu);
void MapMenu_SetHeaderBanner(MapMenu* menu, int16_t index);
void MapMenu_SetRowEnabled(MapMenu* menu, int16_t row, int16_t enabled);
void MapMenu_SetRowBadge(MapMenu* menu, int16_t row, int16_t badge);
void MapMenu_BuildCaption(MapMenu* menu);
void MapMenu_BuildPanels(MapMenu* menu);
void MapMenu_LoadIconSheets(MapMenu* menu);
void MapMenu_LoadPanelPictures(MapMenu* menu);
// The rectangle (left, top, right, bottom) of a label; false for a type without labels.
bool MapMenu_GetLabelRect(int16_t type, int16_t index, int16_t out[4]);
// The item-texture slot holding a label's sheet (the sheets are loaded first), -1 none.
int16_t MapMenu_GetLabelSlot(MapMenu* menu, int16_t type, int16_t index);
void MapMenu_DrawLabel(MapMenu* menu, int16_t type, int16_t index);

// The list window.
void MapMenu_BuildListWindow(MapMenu* menu);
int16_t MapMenu_ListRun(MapMenu* menu, const uint16_t* row_items, const int16_t* order, int16_t count);
int16_t MapMenu_ListRefresh(MapMenu* menu, const uint16_t* row_items, const int16_t* order, int16_t count,
                            int16_t scroll);
void MapMenu_ListKeyDown(MapMenu* menu, int16_t count);
void MapMenu_ListKeyUp(MapMenu* menu, int16_t count);
void MapMenu_ListArrowStep(MapMenu* menu, int16_t arrow, int16_t pressed);
void MapMenu_ListInitArrows(MapMenu* menu, int16_t count);
void MapMenu_ListSetArrow(MapMenu* menu, int16_t arrow, int16_t state);
int16_t MapMenu_ListHitRow(const MapMenu* menu, int32_t x, int32_t y, int16_t count);
int16_t MapMenu_ListHitArrow(const MapMenu* menu, int32_t x, int32_t y);
void MapMenu_ListHover(MapMenu* menu, const int16_t* order);
void MapMenu_ShowListCursor(MapMenu* menu, int16_t visible);
void MapMenu_SetListCursorRow(MapMenu* menu, int16_t row);
void MapMenu_SetListCursorPos(MapMenu* menu, float x, float y);

// Page 1: the command menus and the status panel.
void MapMenu_BuildCommandMenus(MapMenu* menu);
void MapMenu_PlaceCommandMenus(MapMenu* menu, int32_t x, int32_t y);
int16_t MapMenu_EnterCommandPage(MapMenu* menu);
void MapMenu_RunCommandPage(MapMenu* menu);
void MapMenu_LeaveCommandPage(MapMenu* menu);
void MapMenu_ShowCommandMenu(MapMenu* menu, int16_t which);
void MapMenu_HideCommandMenu(MapMenu* menu, int16_t which);
int16_t MapMenu_GetCommandMenu(const MapMenu* menu);
void MapMenu_DoCommand(MapMenu* menu, int16_t which, int16_t item);
void MapMenu_BuildStatusPanel(MapMenu* menu);
void MapMenu_ShowStatusPanel(MapMenu* menu);
void MapMenu_HideStatusPanel(MapMenu* menu);
void MapMenu_SetStatusPanelPosition(MapMenu* menu, float x, float y);
void MapMenu_RefreshStatusPanel(MapMenu* menu);
void MapMenu_RefreshPlayTime(MapMenu* menu);
