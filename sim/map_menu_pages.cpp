#include "sim/map_menu_pages.h"

#include "sim/map_menu.h"

// Page 7 is in map_menu_chara.cpp, pages 10 and 11 in map_menu_gate.cpp; pages 8, 9
// and 16 in map_menu_slots.cpp, map_menu_return.cpp and map_menu_help.cpp.
const uint16_t* MapMenu_GetPagesRowItems(MapMenu* menu, int16_t page) {
  switch (page) {
    case MAP_MENU_CHARAS: return menu->pages.chara_row_item;
    case MAP_MENU_DEMOLISH: return menu->pages.slot_row_item;
    case MAP_MENU_TRANSFER_SQUADS: return menu->pages.squad_row_item;
    case MAP_MENU_HELP: return menu->pages.help_row_item;
    default: return nullptr;
  }
}
