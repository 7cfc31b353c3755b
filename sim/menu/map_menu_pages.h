// The command menu's character, gate transfer, demolish, return-to-mana and help
// pages: pages 7, 8, 9, 10, 11 and 16.
#pragma once
#include <cstdint>

struct FacilityPreview;
struct MapMenu;

constexpr int MAP_MENU_ROSTER = 27;           // characters 1..27 have row items
constexpr int MAP_MENU_ROSTER_PICTURES = 26;  // characters 1..26 have names and pictures
constexpr int MAP_MENU_SLOTS = 12;            // facility slots of a city
constexpr int MAP_MENU_HELP_ENTRIES = 24;     // the stage's briefing, then 23 explanations

struct MapMenuPagesBlock {
  // Pages 7 and 9: a name cut of the strips for each character (value = character - 1).
  uint16_t chara_row_item[MAP_MENU_ROSTER];
  int16_t name_strip[3];  // 256 x 256, nine names each, 26 pixels apart
  int16_t chara_picture[MAP_MENU_ROSTER_PICTURES];
  int16_t names_loaded;
  // Page 7's detail strings: level, maximum hit points, three rates, tendency, cost,
  // mana; then the next level's five values and their ">" markers.
  int16_t chara_value[8];
  int16_t chara_next[5];
  int16_t chara_marker[5];
  uint16_t chara_name, chara_portrait, chara_class;
  int16_t chara_panel_picture;  // the class-name sheet
  // Page 7's panel pieces from its background: nine captions, five dividers, and the
  // character's place in its squad and the squad's number.
  uint16_t chara_caption[9];
  uint16_t chara_divider[5];
  uint16_t chara_squad_slot, chara_squad_number;
  // Page 10: a row item for each of the player's squads 0..5.
  uint16_t squad_row_item[6];
  // Pages 8, 9 and 16.
  uint16_t slot_row_item[MAP_MENU_SLOTS];  // by slot, each showing its facility's name
  uint16_t help_row_item[MAP_MENU_HELP_ENTRIES];
  int16_t help_names[2];  // entries 1..22, then entries 0 and 23; read on first use
};

// Builders, in the order MapMenu_Init runs them among the others.
void MapMenu_BuildSlotRows(MapMenu* menu);
void MapMenu_BuildCharaPage(MapMenu* menu);
void MapMenu_BuildSquadRows(MapMenu* menu);
void MapMenu_BuildHelpEntries(MapMenu* menu);

// Page 7. The names and pictures are read on first use (page 9 too).
void MapMenu_LoadCharaNames(MapMenu* menu);
// The name strips linked into the list's rows (read first when needed), and panel A
// with its captions and dividers: shared by the roster and return-to-mana pages.
void MapMenu_LinkCharaNames(MapMenu* menu);
void MapMenu_ShowCharaPanel(MapMenu* menu);
// How a roster row shows: its colour, stage mode, badge and whether it may be decided.
struct MapMenuCharaLook {
  uint8_t colour[3];
  int16_t stage_mode, badge, enabled;
};
// The present characters' values (character - 1) in the roster's order, into the
// page's rows.
void MapMenu_BuildCharaList(MapMenu* menu);
// Whether a character (1-based) can be trained now; sets pick_base to the base it
// would train at (the base number itself), 0 none.
int16_t MapMenu_CanTrainChara(MapMenu* menu, int16_t chara);
// The first of the row rules that matches: in training, acted, too dear or at the
// top level, on a point without a base, at a base with training; else not offered.
MapMenuCharaLook MapMenu_GetCharaRowLook(int16_t chara);
void MapMenu_EnterCharaPage(MapMenu* menu);
void MapMenu_LeaveCharaPage(MapMenu* menu);
void MapMenu_ShowCharaDetail(MapMenu* menu, int16_t value);
// Page 8: the facilities of city pick_base + 1, by slot.
void MapMenu_BuildSlotList(MapMenu* menu);
void MapMenu_EnterSlotPage(MapMenu* menu);
void MapMenu_LeaveSlotPage(MapMenu* menu);
void MapMenu_ShowSlotDetail(MapMenu* menu, int16_t slot);
// What the facility standing in a slot of city pick_base + 1 gives, with build turns
// 0 and its cost (what demolishing it returns); null for an empty slot.
FacilityPreview* MapMenu_GetSlotPreview(MapMenu* menu, FacilityPreview* out, int16_t slot);
// Page 9: the present characters 14..22 (values character - 1), on page 7's panel.
void MapMenu_BuildReturnList(MapMenu* menu);
void MapMenu_EnterReturnPage(MapMenu* menu);
void MapMenu_LeaveReturnPage(MapMenu* menu);
void MapMenu_ShowReturnDetail(MapMenu* menu, int16_t row);
// Page 10: the player's squads in use that stand at the source city (pick_source + 1),
// in squad order, with the squad window beside them.
void MapMenu_BuildSquadList(MapMenu* menu);
void MapMenu_EnterTransferSquadPage(MapMenu* menu);
void MapMenu_LeaveTransferSquadPage(MapMenu* menu);
void MapMenu_ShowTransferSquad(MapMenu* menu, int16_t squad);
// Whether a squad may pass through the gates now: it stands on a base holding a gate
// (facility type 10 or 11) and has not acted.
int16_t MapMenu_CanTransferSquad(int16_t squad);
// Page 11 (its close is MapMenu_LeaveCityPage, its row hover MapMenu_ShowCityHover).
// Flow 1 lists the owned gate cities to leave from; flow 2 the owned cities the source
// sends to: those with type 10 from a city with type 11, else those with type 11.
void MapMenu_BuildGateCityList(MapMenu* menu);
void MapMenu_EnterTransferCityPage(MapMenu* menu);
// Whether one of the player's squads in use and on the map stands at the base.
int16_t MapMenu_HasSquadAtBase(int16_t base);
int16_t MapMenu_AlwaysTrue(int16_t base);
// Page 16. Entry 0 is the current stage's briefing, entries 1..23 the explanation
// scripts below, listed once seen.
constexpr int16_t HELP_SCRIPT[MAP_MENU_HELP_ENTRIES - 1] = {8,  9,  10, 14, 7,  13, 18, 20, 27, 28, 29, 35,
                                                            37, 40, 41, 42, 43, 45, 46, 51, 59, 61, 84};
// By stage number.
constexpr int16_t STAGE_BRIEFING_SCRIPT[30] = {6,  16,  26,  34,  44,  50,  54,  60,  66,  69,
                                               74, 79,  82,  87,  91,  95,  98,  102, 106, 129,
                                               0,  131, 134, 136, 140, 154, 158, 158, 160, 161};
void MapMenu_BuildHelpList(MapMenu* menu);
void MapMenu_EnterHelpPage(MapMenu* menu);
void MapMenu_LeaveHelpPage(MapMenu* menu);
void MapMenu_LoadHelpNames(MapMenu* menu);
// Replays an entry's script as the map's script phase; nothing for an entry outside
// the list or a stage without a briefing.
void MapMenu_PlayHelpScript(MapMenu* menu, int16_t entry);
