// The command menu's task and its page machine: the page switch with the remembered
// list positions, the per-frame step, decide and cancel of every page, the yes/no
// question and the wait for the save/load window.
#include "sim/map_menu.h"

#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_chara.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_queues.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/system_world.h"
#include "SYSTEM/task_manager.h"
#include "platform/AppLog.h"
#include "screens/saveload_window.h"
#include "sim/map_input.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

namespace {

constexpr int16_t kSeCancel = 254, kSeStart = 239, kSeRemove = 241, kSeRefund = 253, kSeRefuse = 237,
                  kSeDecide = 238;
// The return (refund) page asks with dialog 11; every other page asks with dialog 0.
constexpr int16_t kRefundDialog = 11;

// The pages that close together when the menu shuts, in their order.
constexpr int16_t kCloseOrder[] = {MAP_MENU_COMMAND,        MAP_MENU_TRAINING, MAP_MENU_LINES,
                                   MAP_MENU_FACILITY_TYPES, MAP_MENU_CITIES,   MAP_MENU_BUILD_CONFIRM,
                                   MAP_MENU_CHARAS};

// `saved_position` is indexed by page, so every lookup by page number passes this check first.
bool ValidPage(int16_t page) { return page >= 0 && page < MAP_MENU_PAGE_COUNT; }

// These are the pages for which MapMenu_OpenPage sets up list arrows from `rows[page].count`.
bool IsListPage(int16_t page) {
  switch (page) {
    case MAP_MENU_FACILITY_TYPES:
    case MAP_MENU_LINES:
    case MAP_MENU_TRAINING:
    case MAP_MENU_CITIES:
    case MAP_MENU_CHARAS:
    case MAP_MENU_DEMOLISH:
    case MAP_MENU_RETURN:
    case MAP_MENU_TRANSFER_SQUADS:
    case MAP_MENU_GATE_CITIES:
    case MAP_MENU_HELP: return true;
    default: return false;
  }
}

void CloseGroup(MapMenu* m) {
  // Runs each page's leave step in the listed order, whether or not that page is the one on show.
  for (int16_t page : kCloseOrder) MapMenu_LeavePage(m, page);
}

// The list state every page switch starts from: all rows enabled, no badges, no row.
void ResetRows(MapMenu* m) {
  // Runs before the new page's enter step, so that step can disable rows or show badges on a fresh
  // list.
  for (int i = 0; i < MAP_MENU_LIST_ROWS; ++i) {
    Window_SetItemVisible(static_cast<int16_t>(m->list.list_window),
                          static_cast<int16_t>(m->list.badge_item[i]), 0);
    m->list.badge[i] = 0;
    m->list.row_enabled[i] = 1;
  }
  m->current_row = -1;
}

// In the info menu the lists are for browsing. Decide is blocked on lines, training, cities and
// charas, and Cancel returns to page 1.
bool ViewOnly(const MapMenu* m) { return m->command_menu == COMMAND_MENU_INFO; }

// Back on page 1 with the city overview the map showed before the list opened.
void BackWithOverview(MapMenu* m) {
  // The page is opened with forget = 1, so the list being left loses its remembered position. The
  // overview is rebuilt only while the point window is still open.
  MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
  if (!Map_IsPointWindowOpen(m->map)) return;
  MapMenu_ResetOverview(m);
  MapMenu_ShowPoint(m, m->overview_point, -1);
  MapMenu_SetOverviewPosition(m, m->menu_x, m->menu_y);
}

// Back on page 1 with the squad window the map showed before the list opened.
void BackWithSquadWindow(MapMenu* m) {
  // Here the squad window is laid out again before page 1 opens, the reverse of BackWithOverview's
  // order.
  if (Map_GetHoverWindowOpen(m->map)) {
    MapMenu_LayoutSquadWindowAtOrigin(m);
    MapMenu_ShowSquadInfo(m, m->window_squad);
    MapMenu_MoveSquadWindow(m, m->squad_window_x, m->squad_window_y);
  }
  MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
}

// The list of a page for this frame: the decided row's value, or -1.
int16_t RunList(MapMenu* m, int16_t page) {
  const MapMenuRows& rows = m->rows[page == MAP_MENU_GATE_CITIES ? page : page];
  // MapMenu_ListRun yields a display row, which `rows.order` maps to the row's value. For example,
  // with order {3, 0, 2}, row 1 gives value 0, and any row outside 0..count-1 gives -1.
  const int16_t row = MapMenu_ListRun(m, MapMenu_GetRowItems(m, page), rows.order, rows.count);
  if (row < 0 || row >= rows.count) return -1;
  return rows.order[row];
}

}  // namespace

MapMenu* MapMenu_Create(MapScene* s) {
  // When the task has no buffer the menu is returned as null without being initialised.
  // MapMenu_OpenPage, MapMenu_GetPage and MapMenu_SetCloseRequest accept a null menu.
  auto* menu = static_cast<MapMenu*>(Task_GetBufferByIndex(Task_Create(MapMenu_Task, sizeof(MapMenu))));
  if (menu) MapMenu_Init(menu, s);
  return menu;
}

void MapMenu_Init(MapMenu* m, MapScene* s) {
  // Zeroing the whole record first makes every flag, pick and remembered position start at 0. The
  // fields that mean "none" as -1 are set after this.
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
  // Runs the leave step of the same pages kCloseOrder lists, with the command page last.
  for (int16_t page : {MAP_MENU_TRAINING, MAP_MENU_LINES, MAP_MENU_FACILITY_TYPES, MAP_MENU_CITIES,
                       MAP_MENU_BUILD_CONFIRM, MAP_MENU_CHARAS, MAP_MENU_COMMAND})
    MapMenu_LeavePage(m, page);
}

void MapMenu_Task() {
  if (auto* m = static_cast<MapMenu*>(Task_GetBuffer())) MapMenu_RunFrame(m);
}

void MapMenu_RunFrame(MapMenu* m) {
  // A pending question takes the whole frame. Answer 1 decides, -1 drops the question, and any
  // other value keeps waiting. Neither the close request nor the page step runs meanwhile.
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
  // The page step runs before Cancel, so a decide that opens another page in this frame is
  // followed by Cancel on the new page. That new page has page_frames 0 and cannot be cancelled
  // yet.
  MapMenu_UpdatePage(m);
  MapMenu_Cancel(m);
}

void MapMenu_EnterPage(MapMenu* m, int16_t page) {
  // The closed page and unknown numbers have no enter step.
  switch (page) {
    case MAP_MENU_COMMAND: MapMenu_EnterCommandPage(m); break;
    case MAP_MENU_FACILITY_TYPES: MapMenu_EnterFacilityPage(m); break;
    case MAP_MENU_LINES: MapMenu_OpenLinePage(m); break;
    case MAP_MENU_TRAINING: MapMenu_EnterTrainingPage(m); break;
    case MAP_MENU_CITIES: MapMenu_EnterCityPage(m); break;
    case MAP_MENU_BUILD_CONFIRM: MapMenu_EnterBuildConfirm(m); break;
    case MAP_MENU_CHARAS: MapMenu_OpenCharaPage(m); break;
    case MAP_MENU_DEMOLISH: MapMenu_EnterSlotPage(m); break;
    case MAP_MENU_RETURN: MapMenu_EnterReturnPage(m); break;
    case MAP_MENU_TRANSFER_SQUADS: MapMenu_OpenTransferSquadPage(m); break;
    case MAP_MENU_GATE_CITIES: MapMenu_OpenTransferCityPage(m); break;
    case MAP_MENU_FACILITY_PICTURE: MapMenu_EnterPicturePage(m); break;
    case MAP_MENU_CITY_OVERVIEW: MapMenu_EnterOverviewPage(m); break;
    case MAP_MENU_HELP: MapMenu_EnterHelpPage(m); break;
    default: break;
  }
}

void MapMenu_LeavePage(MapMenu* m, int16_t page) {
  // Cities and gate cities share one leave step, as they share one row set in MapMenu_GetRowItems.
  switch (page) {
    case MAP_MENU_COMMAND: MapMenu_LeaveCommandPage(m); break;
    case MAP_MENU_FACILITY_TYPES: MapMenu_LeaveFacilityPage(m); break;
    case MAP_MENU_LINES: MapMenu_CloseLinePage(m); break;
    case MAP_MENU_TRAINING: MapMenu_LeaveTrainingPage(m); break;
    case MAP_MENU_CITIES:
    case MAP_MENU_GATE_CITIES: MapMenu_LeaveCityPage(m); break;
    case MAP_MENU_BUILD_CONFIRM: MapMenu_LeaveBuildConfirm(m); break;
    case MAP_MENU_CHARAS: MapMenu_CloseCharaPage(m); break;
    case MAP_MENU_DEMOLISH: MapMenu_LeaveSlotPage(m); break;
    case MAP_MENU_RETURN: MapMenu_LeaveReturnPage(m); break;
    case MAP_MENU_TRANSFER_SQUADS: MapMenu_HideSquadWindow(m); break;
    case MAP_MENU_FACILITY_PICTURE: MapMenu_LeavePicturePage(m); break;
    case MAP_MENU_CITY_OVERVIEW: MapMenu_LeaveOverviewPage(m); break;
    case MAP_MENU_HELP: MapMenu_LeaveHelpPage(m); break;
    default: break;
  }
}

// `value` is the row's value from `rows.order`, not its display position. The facility detail also
// uses the line already picked.
void MapMenu_HoverRow(MapMenu* m, int16_t page, int16_t value) {
  switch (page) {
    case MAP_MENU_FACILITY_TYPES: MapMenu_ShowFacilityDetail(m, value, m->pick_line, 1); break;
    case MAP_MENU_LINES: MapMenu_ShowLineDetail(m, value); break;
    case MAP_MENU_TRAINING: MapMenu_ShowTrainingDetail(m, value); break;
    case MAP_MENU_CITIES:
    case MAP_MENU_GATE_CITIES: MapMenu_ShowCityHover(m, value); break;
    case MAP_MENU_CHARAS: MapMenu_ShowCharaDetail(m, value); break;
    case MAP_MENU_DEMOLISH: MapMenu_ShowSlotDetail(m, value); break;
    case MAP_MENU_RETURN: MapMenu_ShowReturnDetail(m, value); break;
    case MAP_MENU_TRANSFER_SQUADS: MapMenu_ShowTransferSquad(m, value); break;
    default: break;
  }
}

const uint16_t* MapMenu_GetRowItems(MapMenu* m, int16_t page) {
  switch (page) {
    case MAP_MENU_FACILITY_TYPES:
    case MAP_MENU_LINES:
    case MAP_MENU_TRAINING:
    case MAP_MENU_CITIES: return MapMenu_GetBuildRowItems(m, page);
    // The gate-city page lists the city page's rows, and the return page uses the chara page's
    // rows. Non-list pages get null.
    case MAP_MENU_GATE_CITIES: return MapMenu_GetBuildRowItems(m, MAP_MENU_CITIES);
    case MAP_MENU_RETURN: return MapMenu_GetPagesRowItems(m, MAP_MENU_CHARAS);
    case MAP_MENU_CHARAS:
    case MAP_MENU_DEMOLISH:
    case MAP_MENU_TRANSFER_SQUADS:
    case MAP_MENU_HELP: return MapMenu_GetPagesRowItems(m, page);
    default: return nullptr;
  }
}

void MapMenu_OpenPage(MapMenu* m, int16_t page, int16_t close_mode, int16_t forget) {
  if (!m) return;
  if (!ValidPage(page)) {
    // Only pages 0..16 have a remembered position; a larger number would reach past it.
    APP_LOG(0, "map menu: page %d refused\n", page);
    return;
  }
  // Close mode 0 leaves the current page and 2 closes the whole group. Mode 1 leaves nothing, so
  // the current page stays shown under the new one, as with the picture over the facility types.
  if (close_mode == 0)
    MapMenu_LeavePage(m, m->page);
  else if (close_mode == 2)
    CloseGroup(m);
  // forget = 1 drops the remembered position of the page being left. Backward moves in
  // MapMenu_Cancel pass 1 and forward moves pass 0, so only the pages still on the path keep their
  // place.
  if (forget == 1 && ValidPage(m->page)) m->saved_position[m->page] = {0, 0, 0};
  const MapMenuSavedPosition& saved = m->saved_position[page];
  // A remembered scroll and cursor are restored with `restore_position` set; otherwise the list
  // starts at the top.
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
  // Set up after the enter step, so the arrows use the row count as it stands once the page has
  // been entered.
  if (IsListPage(page)) MapMenu_ListInitArrows(m, m->rows[page].count);
  m->page_frames = 0;
}

void MapMenu_OpenCommandPage(MapMenu* m) {
  if (!m) return;
  // Every page's remembered position is overwritten, so each list reached from a fresh page 1
  // starts from this state. Unlike MapMenu_OpenPage this has no close mode and always leaves the
  // current page.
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
  // Ends on the closed page through MapMenu_OpenPage's close mode 0, after CloseGroup has run
  // every group leave step.
  MapMenu_OpenPage(m, MAP_MENU_CLOSED, 0, 0);
}

// A null menu reads as page 0.
int16_t MapMenu_GetPage(const MapMenu* m) { return m ? m->page : 0; }

void MapMenu_SetCloseRequest(MapMenu* m, int16_t value) {
  if (m) m->close_request = value;
}

void MapMenu_AskConfirm(MapMenu* m) {
  // The flag makes MapMenu_RunFrame wait on the dialog in later frames instead of stepping the
  // page.
  m->confirm_pending = 1;
  Dialog_Open(m->page == MAP_MENU_RETURN ? kRefundDialog : 0, 0);
}

void MapMenu_ForcedClose(MapMenu* m) {
  // Reads and drops any dialog result. The menu stays open while the save/load window is in any
  // state but closed; map_input.cpp's OpenSaveLoad sets this request. Once the window has closed,
  // the group closes and the page becomes closed.
  Dialog_GetResult();
  if (SaveLoad_GetState(m->map->save_load) != SAVELOAD_STATE_CLOSED) return;
  m->close_request = 0;
  CloseGroup(m);
  MapMenu_OpenPage(m, MAP_MENU_CLOSED, 0, 0);
}

void MapMenu_UpdatePage(MapMenu* m) {
  const int16_t page = m->page;
  switch (page) {
    case MAP_MENU_COMMAND: MapMenu_RunCommandPage(m); return;
    case MAP_MENU_FACILITY_TYPES: {
      const int16_t value = RunList(m, page);
      // The picture button wins over a decide in the same frame. The picked type comes from the
      // highlighted row, and close mode 1 keeps the type list under the picture.
      if (MapMenu_CheckPictureButton(m)) {
        if (m->current_row >= 0 && m->current_row < m->rows[page].count)
          m->pick_type = m->rows[page].order[m->current_row];
        MapMenu_OpenPage(m, MAP_MENU_FACILITY_PICTURE, 1, 0);
        return;
      }
      // Each list decides only while its `accept_*` flag is 1. Training, demolish and return ask a
      // yes/no question first; the other lists move on at once.
      if (value >= 0 && m->accept_type == 1) {
        m->pick_type = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_LINES: {
      const int16_t value = RunList(m, page);
      // The line tip follows the highlighted row every frame, not only on decide.
      if (m->current_row >= 0 && m->current_row < m->rows[page].count)
        MapMenu_UpdateLineTip(m, m->rows[page].order[m->current_row]);
      if (value >= 0 && !ViewOnly(m) && m->accept_line == 1) {
        m->pick_line = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_TRAINING: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && !ViewOnly(m) && m->accept_training == 1) {
        m->pick_training = value;
        MapMenu_AskConfirm(m);
      }
      return;
    }
    case MAP_MENU_CITIES: {
      const int16_t value = RunList(m, page);
      // The city page's own step runs every frame after its list, whether or not a row was
      // decided.
      MapMenu_RunCityPage(m);
      if (value >= 0 && !ViewOnly(m) && m->accept_city == 1) {
        m->pick_base = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_BUILD_CONFIRM: {
      // In view-only mode any nonzero result goes back to the types. Otherwise 1 asks the question
      // when the type is accepted and refuses with a sound when it is not, and -1 goes back.
      const int16_t result = MapMenu_RunBuildConfirm(m);
      if (ViewOnly(m)) {
        if (result != 0) MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0);
      } else if (result == 1) {
        if (m->accept_type) {
          Sound_PlaySe(kSeDecide);
          MapMenu_AskConfirm(m);
        } else {
          Sound_PlaySe(kSeRefuse);
        }
      } else if (result == -1) {
        MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0);
      }
      return;
    }
    case MAP_MENU_CHARAS: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && !ViewOnly(m) && m->accept_chara == 1) {
        m->pick_chara = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_DEMOLISH: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && m->accept_slot == 1) {
        m->pick_slot = value;
        MapMenu_AskConfirm(m);
      }
      return;
    }
    case MAP_MENU_RETURN: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && m->accept_refund == 1) {
        m->pick_refund = value;
        MapMenu_AskConfirm(m);
      }
      return;
    }
    case MAP_MENU_TRANSFER_SQUADS: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && m->accept_squad == 1) {
        m->pick_squad = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_GATE_CITIES: {
      const int16_t value = RunList(m, page);
      if (value >= 0 && m->accept_city == 1) {
        // In transfer flow 1 the city is the source; otherwise it is the target.
        if (m->transfer_flow == 1)
          m->pick_source = value;
        else
          m->pick_target = value;
        MapMenu_Decide(m);
      }
      return;
    }
    case MAP_MENU_FACILITY_PICTURE:
      if (MapMenu_RunPicturePage(m) != 0) MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0);
      return;
    case MAP_MENU_CITY_OVERVIEW: {
      const int16_t arrow = MapMenu_RunOverviewArrows(m);
      // Arrow 0 scrolls back, -1 means no arrow, and any other value scrolls forward.
      if (arrow == 0)
        MapMenu_ScrollOverview(m, -1);
      else if (arrow != -1)
        MapMenu_ScrollOverview(m, 1);
      return;
    }
    case MAP_MENU_HELP: {
      const int16_t value = RunList(m, page);
      if (value >= 0) {
        m->pick_page16 = value;
        MapMenu_Decide(m);
      }
      return;
    }
    default: return;
  }
}

// List values are 0-based while the world calls take numbers 1 up: pick_base 0 is passed as base
// 1, and pick_chara 2 as chara 3.
void MapMenu_Decide(MapMenu* m) {
  switch (m->page) {
    case MAP_MENU_FACILITY_TYPES: MapMenu_OpenPage(m, MAP_MENU_BUILD_CONFIRM, 1, 0); return;
    case MAP_MENU_LINES: MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0); return;
    case MAP_MENU_TRAINING: {
      // The trained chara's squad, when it has one, is marked as having acted this phase.
      const int16_t squad = World_GetCharaSquad(static_cast<int16_t>(m->pick_chara + 1));
      if (squad >= 0) Map_MarkActed(m->map, squad);
      World_StartTraining(m->pick_base, static_cast<int16_t>(m->pick_chara + 1), 1,
                          static_cast<int16_t>(m->pick_training + 1));
      Sound_PlaySe(kSeStart);
      MapMenu_CloseAll(m);
      return;
    }
    case MAP_MENU_CITIES:
      // Which page follows a city depends on the command menu: facility goes to lines and demolish
      // goes to slots. Any other menu stays on the city list.
      if (m->command_menu == COMMAND_MENU_FACILITY)
        MapMenu_OpenPage(m, MAP_MENU_LINES, 0, 0);
      else if (m->command_menu == COMMAND_FLOW_DEMOLISH)
        MapMenu_OpenPage(m, MAP_MENU_DEMOLISH, 0, 0);
      return;
    case MAP_MENU_BUILD_CONFIRM:
      World_StartConstruction(static_cast<int16_t>(m->pick_base + 1), static_cast<int16_t>(m->pick_type + 1),
                              m->pick_level, m->build_turns, static_cast<int16_t>(m->pick_line + 1));
      Sound_PlaySe(kSeStart);
      MapMenu_CloseAll(m);
      return;
    case MAP_MENU_CHARAS: MapMenu_OpenPage(m, MAP_MENU_TRAINING, 0, 0); return;
    case MAP_MENU_DEMOLISH:
      World_RemoveFacility(static_cast<int16_t>(m->pick_base + 1), m->pick_slot, 0);
      Sound_PlaySe(kSeRemove);
      MapMenu_CloseAll(m);
      return;
    case MAP_MENU_RETURN:
      Chara_RefundLevels(static_cast<int16_t>(m->pick_refund + 1));
      Sound_PlaySe(kSeRefund);
      World_CountCharaReturned();
      MapMenu_CloseAll(m);
      return;
    case MAP_MENU_TRANSFER_SQUADS:
      // Flow 2 marks the squad as chosen, so the gate-city page that opens next picks the target.
      m->transfer_flow = 2;
      MapMenu_OpenPage(m, MAP_MENU_GATE_CITIES, 0, 0);
      return;
    case MAP_MENU_GATE_CITIES:
      // In flow 1 the city just picked is the source, and the squads of the transfer come next. In
      // flow 2 the source, squad and target are all known, so the move order is sent.
      if (m->transfer_flow == 1) {
        MapMenu_OpenPage(m, MAP_MENU_TRANSFER_SQUADS, 0, 0);
        return;
      }
      Map_HidePointCursor(m->map);
      Map_RequestMenuMove(m->map, m->pick_squad, static_cast<int16_t>(m->pick_source + 1),
                          static_cast<int16_t>(m->pick_target + 1));
      MapMenu_CloseAll(m);
      return;
    case MAP_MENU_FACILITY_PICTURE: MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0); return;
    case MAP_MENU_HELP:
      MapMenu_PlayHelpScript(m, m->pick_page16);
      MapMenu_CloseAll(m);
      return;
    default: return;
  }
}

void MapMenu_Cancel(MapMenu* m) {
  const int16_t page = m->page;
  if (page == MAP_MENU_CLOSED) return;
  // The first six frames of a page (page_frames 0..5) ignore cancel, and page 1 never cancels
  // here. The counter still advances on every such frame.
  if (m->page_frames <= 5 || page == MAP_MENU_COMMAND || !Key_CheckClick(1)) {
    ++m->page_frames;
    return;
  }
  Sound_PlaySe(kSeCancel);
  // These pages take their own back step even in view-only mode. Every other page then returns
  // straight to page 1.
  const bool keeps_flow = page == MAP_MENU_BUILD_CONFIRM || page == MAP_MENU_TRANSFER_SQUADS ||
                          page == MAP_MENU_GATE_CITIES || page == MAP_MENU_FACILITY_PICTURE;
  if (ViewOnly(m) && !keeps_flow) {
    MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 0);
  } else {
    switch (page) {
      // Cancel walks back along the build path: types to lines, lines to cities, cities to page 1.
      // It passes forget = 1 each time, so the page left is not remembered.
      case MAP_MENU_FACILITY_TYPES: MapMenu_OpenPage(m, MAP_MENU_LINES, 0, 1); break;
      case MAP_MENU_LINES:
      case MAP_MENU_DEMOLISH:
        if (Map_IsPointWindowOpen(m->map))
          BackWithOverview(m);
        else
          MapMenu_OpenPage(m, MAP_MENU_CITIES, 0, 1);
        break;
      case MAP_MENU_TRAINING: MapMenu_OpenPage(m, MAP_MENU_CHARAS, 0, 1); break;
      case MAP_MENU_CITIES:
      case MAP_MENU_CITY_OVERVIEW:
      case MAP_MENU_HELP: MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1); break;
      case MAP_MENU_BUILD_CONFIRM:
      case MAP_MENU_FACILITY_PICTURE: MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 1); break;
      case MAP_MENU_CHARAS:
      case MAP_MENU_RETURN: BackWithSquadWindow(m); break;
      case MAP_MENU_TRANSFER_SQUADS:
        if (Map_IsPointWindowOpen(m->map)) {
          BackWithOverview(m);
        } else {
          // Without the point window there is no source city yet, so backing out of the squads
          // starts the transfer again at choosing the source.
          m->transfer_flow = 1;
          MapMenu_OpenPage(m, MAP_MENU_GATE_CITIES, 0, 1);
        }
        break;
      case MAP_MENU_GATE_CITIES:
        if (m->transfer_flow == 1) {
          MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
        } else {
          // Backing out of the target choice returns to the squads of the source city already
          // picked.
          m->pick_base = m->pick_source;
          MapMenu_OpenPage(m, MAP_MENU_TRANSFER_SQUADS, 0, 1);
        }
        break;
      default: break;
    }
  }
  ++m->page_frames;
}
