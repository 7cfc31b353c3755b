// The command menu's squad windows: the squad windows before a battle, the squad
// shortcut buttons of page 1, the squad window that follows the pointer, and the point
// overview window the map shows for the point under the pointer.
#pragma once
#include <cstdint>

struct MapMenu;

struct MapMenuSquadBlock {
  int16_t placeholder;  // interim: the squad and point windows' items, strings and textures
};

// Squad windows before a battle.
void SquadEdit_Build(MapMenu* menu);

// Shortcut buttons of page 1.
void MapMenu_BuildShortcuts(MapMenu* menu);
void MapMenu_ShowShortcuts(MapMenu* menu);
void MapMenu_HideShortcuts(MapMenu* menu);
void MapMenu_MoveShortcuts(MapMenu* menu, float x, float y);
// The squad 0..3 whose button the pointer is on, -1 none.
int16_t MapMenu_HitShortcut(MapMenu* menu);

// The squad window.
void MapMenu_OpenSquadWindow(MapMenu* menu, int16_t squad);
void MapMenu_PlaceSquadWindow(MapMenu* menu, int32_t x, int32_t y);
void MapMenu_MoveSquadWindow(MapMenu* menu, int32_t x, int32_t y);
void MapMenu_ShowSquadInfo(MapMenu* menu, int16_t squad);
void MapMenu_LayoutSquadWindowAtOrigin(MapMenu* menu);
void MapMenu_HideSquadWindow(MapMenu* menu);  // also the close operation of page 10
void MapMenu_UpdateSquadWindow(MapMenu* menu);
// The member the player has picked in the squad window, and dropping that pick.
int16_t MapMenu_HasMemberSelection(const MapMenu* menu);
void MapMenu_ClearMemberSelection(MapMenu* menu);
// The member item 0..2 whose screen top-left is exactly (x, y), -1 none; and the
// screen top-left of member item `member`.
int16_t MapMenu_MemberItemAt(const MapMenu* menu, int32_t x, int32_t y);
void MapMenu_GetMemberItemScreenPos(const MapMenu* menu, int16_t member, float out[2]);

// The point overview window.
void MapMenu_ShowPoint(MapMenu* menu, int16_t point, int16_t page);
void MapMenu_ResetOverview(MapMenu* menu);
void MapMenu_SetOverviewPosition(MapMenu* menu, int32_t x, int32_t y);
void MapMenu_HideOverview(MapMenu* menu);
void MapMenu_RunOverviewTip(MapMenu* menu);
void MapMenu_ClosePointWindow(MapMenu* menu);
void MapMenu_CloseHoverWindow(MapMenu* menu);
