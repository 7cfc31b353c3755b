// The command menu's task and its page machine around the page table: the page switch
// with the remembered list positions, the per-frame step, decide and cancel by the
// current page's row, the yes/no question and the wait for the save/load window.
#include "sim/menu/map_menu.h"

#include <cstring>
#include <iterator>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_scene.h"

namespace {
// The dialog that MapMenu_AskConfirm opens on page 9 (MAP_MENU_RETURN); every other page asks with
// dialog 0.
constexpr int16_t kRefundDialog = 11;

// The pages that close together when the menu shuts, in their order.
constexpr int16_t kCloseOrder[] = {MAP_MENU_COMMAND,        MAP_MENU_TRAINING, MAP_MENU_LINES,
                                   MAP_MENU_FACILITY_TYPES, MAP_MENU_CITIES,   MAP_MENU_BUILD_CONFIRM,
                                   MAP_MENU_CHARAS};

bool ValidPage(int16_t page) { return page >= 0 && page < MAP_MENU_PAGE_COUNT; }

// Null for any page outside 0..16, so each dispatcher below (enter, leave, hover, row items,
// update, decide) does nothing for such a page.
const MapMenuPageOps* Ops(int16_t page) { return ValidPage(page) ? MAP_MENU_PAGE_TABLE[page] : nullptr; }

// Runs the leave step of all seven pages whether or not they are showing, so each of those leave
// steps must work on a page that was never entered.
void CloseGroup(MapMenu* m) {
  for (int16_t page : kCloseOrder) MapMenu_LeavePage(m, page);
}

// The list state every page switch starts from: all rows enabled, no badges, no row.
void ResetRows(MapMenu* m) {
  // Hides the badge item of every one of the 50 rows, not only the visible ones. Setting
  // current_row to -1 makes MapMenu_GetCursorValue return -1 until the list picks a row.
  for (int i = 0; i < MAP_MENU_LIST_ROWS; ++i) {
    Window_SetItemVisible(static_cast<int16_t>(m->list.list_window),
                          static_cast<int16_t>(m->list.badge_item[i]), 0);
    m->list.badge[i] = 0;
    m->list.row_enabled[i] = 1;
  }
  m->current_row = -1;
}

bool ViewOnly(const MapMenu* m) { return m->command_menu == COMMAND_MENU_INFO; }

}  // namespace

// Pages 0 and 12 have no steps, and page 14 only waits for the save/load window
// (MapMenu_ForcedClose).
const MapMenuPageOps MAP_MENU_CLOSED_OPS = {.page = MAP_MENU_CLOSED};
const MapMenuPageOps MAP_MENU_UNUSED_OPS = {.page = MAP_MENU_UNUSED};
const MapMenuPageOps MAP_MENU_SAVE_LOAD_OPS = {.page = MAP_MENU_SAVE_LOAD};

// Ops indexes this table by page number, so the rows must keep the order of the MapMenuPage
// values. The static_assert below checks only the count, not the order.
const MapMenuPageOps* const MAP_MENU_PAGE_TABLE[] = {
    &MAP_MENU_CLOSED_OPS,
    &MAP_MENU_COMMAND_OPS,
    &MAP_MENU_FACILITY_TYPES_OPS,
    &MAP_MENU_LINES_OPS,
    &MAP_MENU_TRAINING_OPS,
    &MAP_MENU_CITIES_OPS,
    &MAP_MENU_BUILD_CONFIRM_OPS,
    &MAP_MENU_CHARAS_OPS,
    &MAP_MENU_DEMOLISH_OPS,
    &MAP_MENU_RETURN_OPS,
    &MAP_MENU_TRANSFER_SQUADS_OPS,
    &MAP_MENU_GATE_CITIES_OPS,
    &MAP_MENU_UNUSED_OPS,
    &MAP_MENU_FACILITY_PICTURE_OPS,
    &MAP_MENU_SAVE_LOAD_OPS,
    &MAP_MENU_CITY_OVERVIEW_OPS,
    &MAP_MENU_HELP_OPS,
};
// A page without a row would be a null step.
static_assert(std::size(MAP_MENU_PAGE_TABLE) == MAP_MENU_PAGE_COUNT);

// If the task has no buffer, this returns null without running MapMenu_Init. That is why the
// page-machine entry points check for a null menu.
MapMenu* MapMenu_Create(MapScene* s) {
  auto* menu = static_cast<MapMenu*>(Task_GetBufferByIndex(Task_Create(MapMenu_Task, sizeof(MapMenu))));
  if (menu) MapMenu_Init(menu, s);
  return menu;
}

void MapMenu_Init(MapMenu* m, MapScene* s) {
  // Zeroing leaves page 0 (closed), every saved position invalid, and no confirm or close request
  // pending. The fields that mean "none" as -1 are then set explicitly.
  std::memset(static_cast<void*>(m), 0, sizeof(MapMenu));
  m->map = s;
  m->transfer_ok = World_OwnedBasesHaveTypes10And11() ? 1 : 0;
  m->cursor = -1;
  m->current_row = -1;
  m->member_hover = -1;
  m->tip_row = -1;
  Digit_SetDefaultFont(1);
  MapMenu_BuildListWindow(m);
  MapMenu_BuildPanels(m);
  MapMenu_BuildTrainingPanel(m);
  MapMenu_BuildLinePage(m);
  MapMenu_BuildCityWindows(m);
  MapMenu_BuildFacilityPanel(m);
  MapMenu_BuildSlotRows(m);
  MapMenu_BuildConfirmWindow(m);
  MapMenu_BuildShortcuts(m);
  MapMenu_BuildCommandMenus(m);
  MapMenu_BuildCharaPage(m);
  MapMenu_BuildStatusPanel(m);
  SquadEdit_Build(m);
  MapMenu_BuildSquadRows(m);
  MapMenu_BuildOverviewWindow(m);
  MapMenu_BuildNoticeWindow(m);
  MapMenu_BuildHelpEntries(m);
  MapMenu_BuildAssignPanel(m);
  MapMenu_BuildFacilityTip(m);
  MapMenu_BuildPictureWindow(m);
  // Each builder has run by now. This runs the leave step of the seven group pages once, while the
  // page itself stays 0.
  for (int16_t page : {MAP_MENU_TRAINING, MAP_MENU_LINES, MAP_MENU_FACILITY_TYPES, MAP_MENU_CITIES,
                       MAP_MENU_BUILD_CONFIRM, MAP_MENU_CHARAS, MAP_MENU_COMMAND})
    MapMenu_LeavePage(m, page);
}

void MapMenu_Task() {
  if (auto* m = static_cast<MapMenu*>(Task_GetBuffer())) MapMenu_RunFrame(m);
}

// The confirm question outranks everything else. An answer of 1 runs the page's decide step, -1
// drops the question, and any other result keeps waiting with no page step or cancel that frame. A
// close request comes next, and only then the page frame and the cancel check.
void MapMenu_RunFrame(MapMenu* m) {
  if (m->confirm_pending == 1) {
    const int16_t answer = Dialog_GetResult();
    if (answer == 1) {
      m->confirm_pending = 0;
      MapMenu_Decide(m);
    } else if (answer == -1) {
      m->confirm_pending = 0;
    }
    return;
  }
  if (m->close_request == 1) {
    MapMenu_ForcedClose(m);
    return;
  }
  MapMenu_UpdatePage(m);
  MapMenu_Cancel(m);
}

void MapMenu_EnterPage(MapMenu* m, int16_t page) {
  if (const MapMenuPageOps* ops = Ops(page); ops && ops->enter) ops->enter(m);
}

void MapMenu_LeavePage(MapMenu* m, int16_t page) {
  if (const MapMenuPageOps* ops = Ops(page); ops && ops->leave) ops->leave(m);
}

void MapMenu_HoverRow(MapMenu* m, int16_t page, int16_t value) {
  if (const MapMenuPageOps* ops = Ops(page); ops && ops->hover) ops->hover(m, value);
}

const uint16_t* MapMenu_GetRowItems(MapMenu* m, int16_t page) {
  const MapMenuPageOps* ops = Ops(page);
  return ops && ops->row_items ? ops->row_items(m) : nullptr;
}

// MapMenu_ListRun returns a position in list order, which is mapped to the row value. For example,
// with order {4, 2, 7} and row 1 this returns 2. A negative or too-large row gives -1.
int16_t MapMenu_RunPageList(MapMenu* m) {
  const MapMenuRows& rows = m->rows[m->page];
  const int16_t row = MapMenu_ListRun(m, MapMenu_GetRowItems(m, m->page), rows.order, rows.count);
  if (row < 0 || row >= rows.count) return -1;
  return rows.order[row];
}

int16_t MapMenu_GetCursorValue(const MapMenu* m) {
  const MapMenuRows& rows = m->rows[m->page];
  return m->current_row >= 0 && m->current_row < rows.count ? rows.order[m->current_row] : int16_t{-1};
}

void MapMenu_BackWithOverview(MapMenu* m) {
  MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
  if (!Map_IsPointWindowOpen(m->map)) return;
  MapMenu_ResetOverview(m);
  MapMenu_ShowPoint(m, m->overview_point, -1);
  MapMenu_SetOverviewPosition(m, m->menu_x, m->menu_y);
}

void MapMenu_BackToCities(MapMenu* m) {
  if (Map_IsPointWindowOpen(m->map))
    MapMenu_BackWithOverview(m);
  else
    MapMenu_OpenPage(m, MAP_MENU_CITIES, 0, 1);
}

void MapMenu_BackWithSquadWindow(MapMenu* m) {
  if (Map_GetHoverWindowOpen(m->map)) {
    MapMenu_LayoutSquadWindowAtOrigin(m);
    MapMenu_ShowSquadInfo(m, m->window_squad);
    MapMenu_MoveSquadWindow(m, m->squad_window_x, m->squad_window_y);
  }
  MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
}

// close_mode 0 leaves the current page, 2 leaves the whole close group, and any other value leaves
// nothing. forget clears the saved position of the page being left before the target's position is
// read. So reopening the same page with forget 1 starts it at scroll 0, cursor 0.
void MapMenu_OpenPage(MapMenu* m, int16_t page, int16_t close_mode, int16_t forget) {
  if (!m) return;
  if (!ValidPage(page)) {
    // Only pages 0..16 have a remembered position; a larger number would reach past it.
    APP_LOG(0, "map menu: page %d refused\n", page);
    return;
  }
  if (close_mode == 0)
    MapMenu_LeavePage(m, m->page);
  else if (close_mode == 2)
    CloseGroup(m);
  if (forget == 1 && ValidPage(m->page)) m->saved_position[m->page] = {0, 0, 0};
  const MapMenuSavedPosition& saved = m->saved_position[page];
  if (saved.valid) {
    m->scroll = saved.scroll;
    m->cursor = saved.cursor;
    m->restore_position = 1;
  } else {
    m->scroll = 0;
    m->cursor = 0;
    m->restore_position = 0;
  }
  m->list_first_frame = 1;
  m->page = page;
  ResetRows(m);
  MapMenu_EnterPage(m, page);
  // Ops cannot be null here because the page was validated above. Only list pages set their arrows
  // from the row count that their enter step filled in.
  if (Ops(page)->list) MapMenu_ListInitArrows(m, m->rows[page].count);
  m->page_frames = 0;
}

// Unlike MapMenu_OpenPage, this invalidates every page's saved position and calls
// MapMenu_EnterCommandPage directly instead of going through the table row. It also sets no list
// arrows.
void MapMenu_OpenCommandPage(MapMenu* m) {
  if (!m) return;
  for (auto& saved : m->saved_position) saved = {0, -1, -1};
  MapMenu_LeavePage(m, m->page);
  m->scroll = 0;
  m->cursor = 0;
  m->restore_position = 0;
  m->list_first_frame = 1;
  m->page = MAP_MENU_COMMAND;
  ResetRows(m);
  MapMenu_EnterCommandPage(m);
  m->page_frames = 0;
}

void MapMenu_CloseAll(MapMenu* m) {
  CloseGroup(m);
  MapMenu_OpenPage(m, MAP_MENU_CLOSED, 0, 0);
}

int16_t MapMenu_GetPage(const MapMenu* m) { return m ? m->page : 0; }

void MapMenu_SetCloseRequest(MapMenu* m, int16_t value) {
  if (m) m->close_request = value;
}

// MapMenu_RunFrame polls the dialog from the next frame and runs the page's decide step only on a
// yes.
void MapMenu_AskConfirm(MapMenu* m) {
  m->confirm_pending = 1;
  Dialog_Open(m->page == MAP_MENU_RETURN ? kRefundDialog : 0, 0);
}

// Runs every frame while close_request is 1. The dialog result is read and ignored, and nothing
// closes until the save/load window reports it is closed. Then the group is left and the menu goes
// to page 0.
void MapMenu_ForcedClose(MapMenu* m) {
  Dialog_GetResult();
  if (SaveLoad_GetState(m->map->save_load) != SAVELOAD_STATE_CLOSED) return;
  m->close_request = 0;
  CloseGroup(m);
  MapMenu_OpenPage(m, MAP_MENU_CLOSED, 0, 0);
}

void MapMenu_UpdatePage(MapMenu* m) {
  if (const MapMenuPageOps* ops = Ops(m->page); ops && ops->update) ops->update(m);
}

void MapMenu_Decide(MapMenu* m) {
  if (const MapMenuPageOps* ops = Ops(m->page); ops && ops->decide) ops->decide(m);
}

// page_frames counts calls since the last page switch reset it to 0. On counts 0 through 5 a
// cancel click is ignored, and from the seventh call on it is taken. In the info flow
// (COMMAND_MENU_INFO) a cancel returns to page 1 unless the page keeps its own cancel.
void MapMenu_Cancel(MapMenu* m) {
  const int16_t page = m->page;
  if (page == MAP_MENU_CLOSED) return;
  // Page 1 cancels in its own frame step.
  if (m->page_frames <= 5 || page == MAP_MENU_COMMAND || !Key_CheckClick(CLICK_CANCEL)) {
    ++m->page_frames;
    return;
  }
  Sound_PlaySe(SE_CANCEL);
  const MapMenuPageOps* ops = Ops(page);
  if (ViewOnly(m) && !(ops && ops->own_view_only_cancel))
    MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 0);
  else if (ops && ops->cancel)
    ops->cancel(m);
  ++m->page_frames;
}
