// The command menu's squad windows: the squad windows before a battle, the squad
// shortcut buttons of page 1, the squad window that follows the pointer, and the point
// overview window the map shows for the point under the pointer.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_squad_art.h"

struct MapMenu;

constexpr int SQUAD_WINDOW_ROWS = 3;
constexpr int OVERVIEW_ICONS = 6;
constexpr int OVERVIEW_LABELS = 8;

struct SquadWindowRow {
  int16_t chara_no;  // 0 empty
  int16_t skill;     // the skill the row details, -1 none
  uint16_t frame, edge[2], small[3];
  uint16_t name_plate, face_plate, attribute;
  uint16_t skill_item, kind_item;  // the skill's name and its kind
  uint16_t highlight;              // also the member button of the hover window
  int16_t number[5];               // level, HP, "/", maximum HP, tendency
  int16_t skill_text[6];           // uses left, "/", maximum uses, the further number, percent, signed
};

struct SquadWindow {
  uint16_t window;
  int16_t squad;  // -1 none
  int16_t boss;   // 1 while the boss layout is shown
  SquadWindowRow rows[SQUAD_WINDOW_ROWS];
  uint16_t boss_frame;
  int16_t header_part;
  float x, y;  // the contents' offset (20, 16 on the transfer page)
};

struct MapMenuSquadBlock {
  SquadWindow windows[2];  // 0 the player's (and the hover window), 1 the enemy's
  int16_t shown_squad;
  int16_t offered_squads[SQUAD_EDIT_TABS];
  int16_t offered_count;
  int16_t edit_enemy_squad, edit_kind;
  int16_t withdraw_allowed;
  int16_t pick_active, picked_row, picked_window;
  int16_t hover_row[2];
  int16_t member_texture, kind_icon_texture;
  int16_t member_slot, kind_slot, sheet_slot[2];
  int16_t sheet_texture[2];                      // -1 until first shown
  uint16_t start_button[2], withdraw_button[2];  // normal, lit
  uint16_t tab_label[SQUAD_EDIT_TABS], tab_lit[SQUAD_EDIT_TABS], tab_frame[SQUAD_EDIT_TABS];
  uint16_t label[2];  // one per window
  // The hover window's member interaction.
  uint16_t status_button, status_highlight;
  int16_t member_selected, selected_member;
  // The shortcut buttons: per squad the normal and lit frame, the normal and lit mark
  // and the label.
  uint16_t shortcut_window;
  int16_t shortcut_slot;
  uint16_t shortcut_item[SQUAD_SHORTCUTS][5];
  // The point overview (detail panel A).
  int16_t overview_is_city;
  int16_t overview_slot, facility_slot;
  uint16_t overview_background;
  uint16_t overview_label[OVERVIEW_LABELS];
  uint16_t name_plate, emblem;
  int16_t value_string[8];  // "/", six stats, mana
  int16_t used_space, total_space;
  uint16_t divider[3];
  uint16_t icon[OVERVIEW_ICONS], badge[OVERVIEW_ICONS];
  MapMenuCityGroup city_groups[OVERVIEW_ICONS];
  int16_t city_group_count;
  int32_t overview_pos[2];
};

struct SquadTint {
  uint8_t r, g, b;
};

// Squad windows before a battle.
void SquadEdit_Build(MapMenu* menu);
void SquadEdit_Open(MapMenu* menu, const int16_t* squads, int16_t count, int16_t enemy_squad, int16_t kind);
// 1 a member is picked, -1 the picked member was clicked again, 0 otherwise.
int16_t SquadEdit_Update(MapMenu* menu);
void SquadEdit_PickTab(MapMenu* menu);
// Shown squad + 1 (start), -1 (withdraw), 0.
int16_t SquadEdit_GetButton(MapMenu* menu);
void SquadEdit_Close(MapMenu* menu);
int16_t SquadEdit_GetShownSquad(const MapMenu* menu);
void SquadEdit_SelectSquad(MapMenu* menu, int16_t squad);
void SquadEdit_Fill(MapMenu* menu, int16_t left_squad, int16_t right_squad, int16_t kind);
void SquadEdit_ShowWindows(MapMenu* menu);
void SquadEdit_ShowMemberRow(MapMenu* menu, int16_t window, int16_t row, int16_t visible);
void SquadEdit_LayoutRows(MapMenu* menu, int16_t window, float x, float y);
void SquadEdit_ColourSkill(MapMenu* menu, int16_t window, uint16_t item, int16_t chara, int16_t skill);
void SquadEdit_ShowLabel(MapMenu* menu, int16_t label, int16_t window);
void SquadEdit_LoadItemPictures(MapMenu* menu);
int16_t SquadEdit_GetKindIcon(int16_t skill);

// The rules the windows show, apart from the windows.
int16_t SquadEdit_KindIconOf(int16_t kind);
SquadTint SquadEdit_HpTint(int32_t hp, int32_t max_hp);
SquadTint SquadEdit_SkillTint(int16_t chara, int16_t skill);
// The percent text of a skill ("---", the plain number, or "n%") and the text of its
// signed modifier ("---", "+n", "-n"); out holds at least 16 characters.
void SquadEdit_PercentText(int16_t skill, char* out);
void SquadEdit_SignedText(int16_t value, char* out);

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
void MapMenu_GetSquadWindowPos(const MapMenu* menu, int32_t out[2]);
void MapMenu_ShowSquadInfo(MapMenu* menu, int16_t squad);
void MapMenu_LayoutSquadWindowAtOrigin(MapMenu* menu);
void MapMenu_HideSquadWindow(MapMenu* menu);  // also the close operation of page 10
void MapMenu_FillSquadWindow(MapMenu* menu, int16_t squad, int16_t x, int16_t y);
void MapMenu_LayoutSquadWindow(MapMenu* menu, int16_t x, int16_t y);
void MapMenu_UpdateSquadWindow(MapMenu* menu);
// The member the player has picked in the squad window, and dropping that pick.
int16_t MapMenu_HasMemberSelection(const MapMenu* menu);
void MapMenu_ClearMemberSelection(MapMenu* menu);
// The member item 0..2 whose screen top-left is exactly (x, y), -1 none; and the
// screen top-left of member item `member`.
int16_t MapMenu_MemberItemAt(const MapMenu* menu, int32_t x, int32_t y);
void MapMenu_GetMemberItemScreenPos(const MapMenu* menu, int16_t member, float out[2]);

// The point overview window.
struct CityInfo {
  int16_t owner;
  int16_t space;
  int16_t stats[6];
  int32_t mana;
};
void MapMenu_GetCityInfo(CityInfo* out, int16_t city);
// The window's height for a point without a city, a city from a page and a city from
// the map (page -1).
int16_t MapMenu_OverviewHeight(int16_t is_city, int16_t page);
void MapMenu_ShowPoint(MapMenu* menu, int16_t point, int16_t page);
void MapMenu_ResetOverview(MapMenu* menu);
void MapMenu_SetOverviewPosition(MapMenu* menu, int32_t x, int32_t y);
void MapMenu_PlaceOverview(MapMenu* menu, int32_t x, int32_t y);
void MapMenu_GetOverviewPosition(const MapMenu* menu, int32_t out[2]);
// The background and the eight labels, which page 5 shows before its first hover.
void MapMenu_ShowOverviewFrame(MapMenu* menu);
// Hides the icons and closes the city pages' windows with the rest of the overview.
void MapMenu_HideOverview(MapMenu* menu);
// The overview's own items and panel A, hidden (the city pages' close).
void MapMenu_HideOverviewItems(MapMenu* menu);
void MapMenu_ShowOverviewIcons(MapMenu* menu, int16_t city);
void MapMenu_SetOverviewIcon(MapMenu* menu, int16_t index, int16_t type, int16_t level, int16_t building);
void MapMenu_RunOverviewTip(MapMenu* menu);
void MapMenu_ClosePointWindow(MapMenu* menu);
void MapMenu_CloseHoverWindow(MapMenu* menu);
