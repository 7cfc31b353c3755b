#include "sim/map_menu_pages.h"

#include "sim/map_menu.h"

// interim: the gate transfer pages (the remaining menu pages work). Nothing is built or
// shown; each page opens with no rows and accepts nothing. Page 7 is in
// map_menu_chara.cpp; pages 8, 9 and 16 in map_menu_slots.cpp, map_menu_return.cpp and
// map_menu_help.cpp.
namespace {
void OpenEmpty(MapMenu* menu, int16_t page) { menu->rows[page].count = 0; }
}  // namespace
void MapMenu_BuildSquadRows(MapMenu*) {}
void MapMenu_OpenTransferSquadPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_TRANSFER_SQUADS);
  menu->accept_squad = 0;
}
void MapMenu_ShowTransferSquad(MapMenu* menu, int16_t) { menu->accept_squad = 0; }
void MapMenu_OpenTransferCityPage(MapMenu* menu) {
  OpenEmpty(menu, MAP_MENU_GATE_CITIES);
  menu->accept_city = 0;
}
const uint16_t* MapMenu_GetPagesRowItems(MapMenu* menu, int16_t page) {
  switch (page) {
    case MAP_MENU_CHARAS: return menu->pages.chara_row_item;
    case MAP_MENU_DEMOLISH: return menu->pages.slot_row_item;
    case MAP_MENU_HELP: return menu->pages.help_row_item;
    default: return nullptr;
  }
}
