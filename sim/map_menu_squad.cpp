#include "sim/map_menu_squad.h"

#include "sim/map_menu.h"

// interim: the squad windows before a battle, the squad shortcut buttons, the squad
// window that follows the pointer and the point overview window (the squad and point
// windows work). Nothing is built or shown: no shortcut is ever hit, no member is ever
// picked and the overview stays closed.
void SquadEdit_Build(MapMenu*) {}
void MapMenu_BuildShortcuts(MapMenu*) {}
void MapMenu_ShowShortcuts(MapMenu*) {}
void MapMenu_HideShortcuts(MapMenu*) {}
void MapMenu_MoveShortcuts(MapMenu*, float, float) {}
int16_t MapMenu_HitShortcut(MapMenu*) { return -1; }
void MapMenu_OpenSquadWindow(MapMenu* menu, int16_t squad) {
  if (menu) menu->window_squad = squad;
}
void MapMenu_PlaceSquadWindow(MapMenu* menu, int32_t x, int32_t y) {
  if (menu) MapMenu_MoveSquadWindow(menu, x < 320 ? 364 : 0, y < 240 ? 96 : 16);
}
void MapMenu_MoveSquadWindow(MapMenu* menu, int32_t x, int32_t y) {
  menu->squad_window_x = x;
  menu->squad_window_y = y;
}
void MapMenu_ShowSquadInfo(MapMenu*, int16_t) {}
void MapMenu_LayoutSquadWindowAtOrigin(MapMenu*) {}
void MapMenu_HideSquadWindow(MapMenu*) {}
void MapMenu_UpdateSquadWindow(MapMenu*) {}
int16_t MapMenu_HasMemberSelection(const MapMenu*) { return 0; }
void MapMenu_ClearMemberSelection(MapMenu* menu) { menu->member_hover = -1; }
int16_t MapMenu_MemberItemAt(const MapMenu*, int32_t, int32_t) { return -1; }
void MapMenu_GetMemberItemScreenPos(const MapMenu*, int16_t, float out[2]) { out[0] = out[1] = 0; }
void MapMenu_ShowPoint(MapMenu* menu, int16_t point, int16_t) {
  if (menu) menu->overview_point = point;
}
void MapMenu_ResetOverview(MapMenu* menu) {
  menu->tip_row = -1;
  menu->pick_base = -1;
}
void MapMenu_SetOverviewPosition(MapMenu*, int32_t, int32_t) {}
void MapMenu_HideOverview(MapMenu*) {}
void MapMenu_RunOverviewTip(MapMenu*) {}
void MapMenu_ClosePointWindow(MapMenu*) {}
void MapMenu_CloseHoverWindow(MapMenu*) {}
