#include "sim/map_menu_pages.h"

#include "sim/map_menu.h"

// interim: the demolish, return-to-mana and help pages (the remaining menu pages
// work). Nothing is built or shown; each page opens with no rows and accepts nothing,
// and no help script plays. Page 7 is in map_menu_chara.cpp, pages 10 and 11 in
// map_menu_gate.cpp.
namespace {
void OpenEmpty(MapMenu* menu, int16_t page) { menu->rows[page].count = 0; }
}  // namespace
void MapMenu_BuildSlotRows(MapMenu*) {}
void MapMenu_BuildHelpEntries(MapMenu*) {}
void MapMenu_EnterSlotPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_DEMOLISH);
  menu->accept_slot = 0;
}
void MapMenu_LeaveSlotPage(MapMenu*) {}
void MapMenu_ShowSlotDetail(MapMenu* menu, int16_t) { menu->accept_slot = 0; }
void MapMenu_EnterReturnPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_RETURN);
  menu->accept_refund = 0;
}
void MapMenu_LeaveReturnPage(MapMenu*) {}
void MapMenu_ShowReturnDetail(MapMenu* menu, int16_t) { menu->accept_refund = 0; }
void MapMenu_EnterHelpPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_HELP);
  menu->pick_page16 = -1;
}
void MapMenu_LeaveHelpPage(MapMenu*) {}
void MapMenu_LoadHelpNames(MapMenu*) {}
void MapMenu_PlayHelpScript(MapMenu*, int16_t) {}
const uint16_t* MapMenu_GetPagesRowItems(MapMenu* menu, int16_t page) {
  if (page == MAP_MENU_TRANSFER_SQUADS) return menu->pages.squad_row_item;
  return page == MAP_MENU_CHARAS ? menu->pages.chara_row_item : nullptr;
}
