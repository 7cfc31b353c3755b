// Page 1 of the command menu: the eight pop-up command menus beside the clicked point,
// the choice of menu for the situation with its greyed items, the page's input, the
// actions of every item, and the status panel with the player's totals.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "platform/LibSystem.h"
#include "platform/ScanCodes.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_input.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build_parts.h"

namespace {

// Builds eight pop-up command menus from the single table kCommandRows, which gives each row its
// menu, label, greying rule, pointed-at check, greying on other map variants and action.
// MapMenu_BuildCommandMenus creates the windows once, MapMenu_PlaceCommandMenus puts them around
// the clicked point, and MapMenu_EnterCommandPage picks the squad, chain, main or city menu, runs
// the greying rules and shows it. Each frame MapMenu_RunCommandPage handles an open question,
// keyboard warps, hover, cancel and decide, calling the row's action through MapMenu_DoCommand. A
// status panel beside the main menu shows totals and play time.
constexpr int16_t kSeShortcut = 239;
// A menu is 42 high plus 30 per row, gaps included: the main menu's nine rows give 312, or 282
// while its transfer row is hidden.
constexpr int16_t kRowStep = 30, kMenuWidth = 140;
// The one item that both menus with a transfer row hide while the player owns no gate pair.
constexpr int16_t kTransferItem = COMMAND_ITEM_MAIN_TRANSFER;
static_assert(COMMAND_ITEM_CITY_TRANSFER == kTransferItem, "the city menu hides the same row");
// Dialog numbers handed to Dialog_Open for each question.
constexpr int16_t kEndTurnDialog = 5, kTitleDialog = 0, kRetryDialog = 12;
// The open question is kept in menu_dialog so RunQuestion knows what a yes means; 0 means none.
enum : int16_t { kAskEndTurn = 1, kAskTitle = 2, kAskRetry = 3 };
// Totals above this are shown as this value.
constexpr int32_t kShownMax = 999999999;

bool HasTransfer(int16_t which) { return which == COMMAND_MENU_MAIN || which == COMMAND_MENU_CITY; }

using map_menu_build::Id;
CommandMenu& Menu(MapMenu* m, int16_t which) { return m->command.menus[which]; }
int16_t Win(const CommandMenu& c) { return Id(c.window); }

int16_t MenuHeight(const MapMenu* m, int16_t which) {
  const int16_t h = static_cast<int16_t>(m->command.row_count[which] * kRowStep + 42);
  // While transfer_ok is 0 the main and city menus are one row shorter.
  return HasTransfer(which) && !m->transfer_ok ? static_cast<int16_t>(h - kRowStep) : h;
}

// Greys an item and refuses it, or gives it back.
void SetDisabled(MapMenu* m, int16_t which, int16_t item, bool disabled) {
  CommandMenu& c = Menu(m, which);
  if (item < 0 || item >= c.item_count) return;
  // The flag refuses the item in MapMenu_RunCommandPage; the label's colour drops to 128 grey.
  c.disabled[item] = disabled ? 1 : 0;
  const uint8_t v = disabled ? 128 : 255;
  Window_SetItemColor(Win(c), Id(c.label[item]), v, v, v);
}

// Swaps the frame between the lit and normal plates; item -1, as hovered is when nothing is
// hovered, is ignored by the bound check.
void LightFrame(MapMenu* m, int16_t which, int16_t item, bool lit) {
  CommandMenu& c = Menu(m, which);
  if (item < 0 || item >= c.item_count) return;
  const MapMenuArtRect& r = lit ? MAP_MENU_PLATE_LIT : MAP_MENU_PLATE_NORMAL;
  Window_SetItemRect(Win(c), Id(c.frame[item]), m->command.sheet, r.x, r.y, r.width, r.height);
}

bool ReturnablePresent() {
  // True when any character numbered 14 to 22 has a nonzero roster number.
  for (int16_t c = 14; c <= 22; ++c)
    if (Chara_GetRosterNo(c) != 0) return true;
  return false;
}

bool SquadCanAct(const MapMenu* m) {
  // window_squad must be a player squad index whose squad has not acted.
  return m->window_squad >= 0 && m->window_squad < MAP_PLAYER_SQUADS && !Squad_HasActed(m->window_squad);
}

// A city-menu item may be chosen only in a city of the player's, without a
// restriction, and then as the city allows.
bool CityOpen(const MapMenu* m) { return m->command.restriction == 0 && World_IsBaseOwned(m->command.city); }
bool CityBuild(const MapMenu* m) {
  const int16_t city = m->command.city;
  // The same space and building tests as page 5's row rule and MapMenu_IsCityAccepted.
  return CityOpen(m) && World_GetFreeSpace(city) >= 2 && !World_IsBaseBuilding(city);
}
bool CityDemolish(const MapMenu* m) { return CityOpen(m) && World_CountFacilities(m->command.city) != 0; }
bool CityTransfer(const MapMenu* m) {
  const int16_t city = m->command.city;
  return CityOpen(m) && World_HasFacilityType10Or11(city) && MapMenu_HasSquadAtBase(city) &&
         World_OwnedBasesHaveTypes10And11();
}
// These adapters give the table's allowed column and GreyUnless the one signature they take.
bool GatesOwned(const MapMenu*) { return World_OwnedBasesHaveTypes10And11() != 0; }
bool ReturnableAllowed(const MapMenu* m) { return m->returnable_present != 0; }
bool NoBattleChain(const MapMenu*) { return !System_IsBattleChain(); }

// What a greying rule does to its item when page 1 opens: greys it, gives it back, or
// leaves it as it was.
enum class Grey : int8_t { Keep, Off, On };
// GreyIf never yields Keep; only GreyCharacters and GreyTransfer leave items as they were.
Grey GreyIf(bool greyed) { return greyed ? Grey::On : Grey::Off; }
template <bool (*Allowed)(const MapMenu*)>
Grey GreyUnless(const MapMenu* m) {
  return GreyIf(!Allowed(m));
}
Grey GreyFacilities(const MapMenu* m) { return GreyIf(m->command.restriction != 0); }
Grey GreyCharacters(const MapMenu* m) {
  const int16_t r = m->command.restriction;
  // Restriction 0 gives the item back, 1 greys it, any other value leaves it as it was.
  return r == 0 ? Grey::Off : r == 1 ? Grey::On : Grey::Keep;
}
Grey GreyTransfer(const MapMenu* m) {
  const int16_t r = m->command.restriction;
  // Without a restriction it is greyed until World_OwnedBasesHaveTypes10And11 reports true;
  // restrictions 1 and 2 grey it; others keep it.
  if (r == 0) return GreyIf(!World_OwnedBasesHaveTypes10And11());
  return r == 1 || r == 2 ? Grey::On : Grey::Keep;
}
// returnable_present is refreshed only when page 1 opens on the main menu.
Grey GreyReturn(const MapMenu* m) { return GreyIf(m->command.restriction == 2 || !m->returnable_present); }
Grey GreyInBattleChain(const MapMenu*) { return GreyIf(System_IsBattleChain()); }
// Retry goes back to the checkpoint: none before the game's first one.
Grey GreyRetry(const MapMenu*) { return GreyIf(!SaveData_HasCheckpoint()); }
// Greyed when the squad cannot act or under restriction 1.
Grey GreyMembers(const MapMenu* m) { return GreyIf(!SquadCanAct(m) || m->command.restriction == 1); }

// Only the pointer moves: the next frame's hit test hovers the item under it.
void WarpToItem(const CommandMenu& c, int16_t item) {
  float p[2];
  Window_GetItemScreenPos(p, Win(c), Id(c.frame[item]));
  Key_WarpCursor(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]));
}

// Same for a squad member item's screen position.
void WarpToMember(const MapMenu* m, int16_t member) {
  float p[2];
  MapMenu_GetMemberItemScreenPos(m, member, p);
  Key_WarpCursor(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]));
}

// The item below `item` in keyboard order (the hidden transfer row is stepped over).
int16_t StepOverTransfer(const MapMenu* m, int16_t which, int16_t item) {
  // ItemsNumbered makes the transfer item 2 in both menus that have it, so stepping up from item 3
  // lands on item 1 instead of the hidden row.
  return item == kTransferItem && HasTransfer(which) && !m->transfer_ok ? static_cast<int16_t>(1) : item;
}

// Moves the pointer with the arrow keys: over a squad member, Up and Down step through members 0
// to 2 and Left or Right jump back into the menu; otherwise Up and Down step through the menu's
// items and Left or Right jump to member 0 while the squad window is open.
void KeyboardInput(MapMenu* m) {
  const int16_t which = m->command_menu;
  CommandMenu& c = Menu(m, which);
  const int32_t* p = Key_GetMousePos();
  const bool squad_hovered = Map_GetHoverWindowOpen(m->map) != 0;
  const int16_t member = squad_hovered ? MapMenu_MemberItemAt(m, p[0], p[1]) : -1;
  if (member >= 0) {
    if (Key_CheckRepeat(SCAN_DOWN)) {
      WarpToMember(m, std::min<int16_t>(static_cast<int16_t>(member + 1), 2));
    } else if (Key_CheckRepeat(SCAN_UP)) {
      WarpToMember(m, std::max<int16_t>(static_cast<int16_t>(member - 1), 0));
    } else if (Key_CheckRepeat(SCAN_RIGHT) || Key_CheckRepeat(SCAN_LEFT)) {
      // Back in the menu, the target is the item one above the cursor, held within the menu's
      // items.
      const int16_t item =
          std::clamp<int16_t>(static_cast<int16_t>(c.cursor - 1), 0, static_cast<int16_t>(c.item_count - 1));
      WarpToItem(c, StepOverTransfer(m, which, item));
    }
    return;
  }
  if (Key_CheckRepeat(SCAN_DOWN)) {
    // Down stops at the last item.
    if (c.cursor + 1 < c.item_count) WarpToItem(c, static_cast<int16_t>(c.cursor + 1));
  } else if (Key_CheckRepeat(SCAN_UP)) {
    // With no cursor, Up starts at item 0.
    const int16_t item = c.cursor < 0 ? 0 : std::max<int16_t>(static_cast<int16_t>(c.cursor - 1), 0);
    WarpToItem(c, StepOverTransfer(m, which, item));
  } else if (squad_hovered && (Key_CheckRepeat(SCAN_RIGHT) || Key_CheckRepeat(SCAN_LEFT))) {
    WarpToMember(m, 0);
  }
}

// Squad organisation and settings: the map hands over to another scene and comes back.
void LeaveForScene(MapMenu* m, int16_t scene, int16_t fade, bool squad_context) {
  MapMenu_HideCommandMenu(m, COMMAND_MENU_MAIN);
  MapMenu_CloseAll(m);
  Map_StoreUnits(m->map);
  // Squad organisation resets the menu context to 0; settings keep it.
  if (squad_context) System_SetMenuContext(0);
  System_SetReturnScene(SCENE_MAP);
  Map_ClearEventQueue(m->map);
  Map_SaveEventQueue(m->map);
  Map_SetPhase(m->map, MAP_PHASE_HAND_OVER, scene, fade, -1, -1);
}

void ClosePage(MapMenu* m) {
  MapMenu_HideCommandMenu(m, COMMAND_MENU_MAIN);
  MapMenu_CloseAll(m);
}

// The menu below stays shown; Back hides only the submenu and makes `to` current again.
void ShowSub(MapMenu* m, int16_t which) {
  MapMenu_ShowCommandMenu(m, which);
  m->command_menu = which;
}

void Back(MapMenu* m, int16_t which, int16_t to) {
  MapMenu_HideCommandMenu(m, which);
  m->command_menu = to;
}

// RunQuestion reads the dialog's answer while menu_dialog holds the question.
void Ask(MapMenu* m, int16_t question, int16_t dialog) {
  m->menu_dialog = question;
  Dialog_Open(dialog, 0);
}

// Opens the save/load page and asks for the menu to close; saving first stores the event queue and
// sets the save scene to 0.
void OpenSaveLoad(MapMenu* m, bool save) {
  MapMenu_OpenPage(m, MAP_MENU_SAVE_LOAD, 0, 0);
  m->close_request = 1;
  if (save) {
    Map_SaveEventQueue(m->map);
    System_SetSaveScene(0);
    SaveLoad_OpenSave(m->map->save_load);
  } else {
    SaveLoad_OpenLoad(m->map->save_load);
  }
}

// The items' actions. Each takes the menu it was decided in.
using Action = void (*)(MapMenu* m, int16_t menu);

// Opens a submenu over the current one; the menu argument serves actions such as BackToMain that
// hide the menu they were chosen in.
template <int16_t Menu>
void ShowMenu(MapMenu* m, int16_t) {
  ShowSub(m, Menu);
}
// Opens a page straight from the item.
template <int16_t Page>
void OpenPage(MapMenu* m, int16_t) {
  MapMenu_OpenPage(m, Page, 0, 0);
}
void BackToMain(MapMenu* m, int16_t menu) { Back(m, menu, COMMAND_MENU_MAIN); }
// The system menu serves both the main and the chain menu, so during a battle chain it returns to
// the chain menu.
void BackToCaller(MapMenu* m, int16_t menu) {
  Back(m, menu, System_IsBattleChain() ? COMMAND_MENU_CHAIN : COMMAND_MENU_MAIN);
}
void Close(MapMenu* m, int16_t) { ClosePage(m); }

void Transfer(MapMenu* m, int16_t) {
  // transfer_flow marks that the gate city page was reached through the transfer item.
  m->transfer_flow = 1;
  MapMenu_OpenPage(m, MAP_MENU_GATE_CITIES, 0, 0);
}
void ToSquadEdit(MapMenu* m, int16_t) { LeaveForScene(m, SCENE_SQUAD_EDIT, -1, true); }
void AskEndTurn(MapMenu* m, int16_t) { Ask(m, kAskEndTurn, kEndTurnDialog); }

void ToBattleSetup(MapMenu* m, int16_t) {
  ClosePage(m);
  Map_SetPhase(m->map, MAP_PHASE_BATTLE_SETUP, -1, -1, -1, -1);
}

void Demolish(MapMenu* m, int16_t) {
  // command_menu carries the flow, so page 5 captions and judges its cities for demolishing; the
  // build item opens page 5 with command_menu still the facility menu.
  m->command_menu = COMMAND_FLOW_DEMOLISH;
  MapMenu_OpenPage(m, MAP_MENU_CITIES, 0, 0);
}

void FacilityTypes(MapMenu* m, int16_t) {
  // Clears any earlier city and line choice before the page opens.
  m->pick_base = -1;
  m->pick_line = 0;
  MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0);
}
// Queues two captions, stage + 1 and stage + 101, then a return to play; after the page closes,
// popping starts the first. For stage 3 the captions are 4 and 104.
void Briefing(MapMenu* m, int16_t) {
  const int16_t stage = World_GetStageNo();
  Map_PushEvent(m->map, MAP_PHASE_CAPTION, static_cast<int16_t>(stage + 1), -1, -1, -1);
  Map_PushEvent(m->map, MAP_PHASE_CAPTION, static_cast<int16_t>(stage + 101), -1, -1, -1);
  Map_PushEvent(m->map, MAP_PHASE_PLAY, -1, -1, -1, -1);
  ClosePage(m);
  Map_PopEvent(m->map);
}

void Save(MapMenu* m, int16_t) { OpenSaveLoad(m, true); }
void Load(MapMenu* m, int16_t) { OpenSaveLoad(m, false); }
void ToSettings(MapMenu* m, int16_t) { LeaveForScene(m, SCENE_CONFIG, -2, false); }
void ToggleDisplay(MapMenu*, int16_t) { LibSystem::PostDisplayToggle(); }
void ToggleView(MapMenu* m, int16_t) {
  Map_ToggleViewMode(m->map);
  ClosePage(m);
}
void AskTitle(MapMenu* m, int16_t) { Ask(m, kAskTitle, kTitleDialog); }
void AskRetry(MapMenu* m, int16_t) { Ask(m, kAskRetry, kRetryDialog); }

// City items make the city menu the flow and hide the overview before the page opens.
template <int16_t Page>
void CityPage(MapMenu* m, int16_t) {
  m->command_menu = COMMAND_MENU_CITY;
  MapMenu_HideOverview(m);
  MapMenu_OpenPage(m, Page, 0, 0);
}

// The squad's move selection starts only after the menus have closed.
void MoveSquad(MapMenu* m, int16_t) {
  MapMenu_HideCommandMenu(m, COMMAND_MENU_SQUAD);
  MapMenu_CloseAll(m);
  Map_SelectForMove(m->map, m->window_squad);
}
void SquadMembers(MapMenu* m, int16_t) {
  // The squad menu becomes the flow for the character page, and any member choice is cleared after
  // it opens.
  m->command_menu = COMMAND_MENU_SQUAD;
  MapMenu_HideSquadWindow(m);
  MapMenu_OpenPage(m, MAP_MENU_CHARAS, 0, 0);
  MapMenu_ClearMemberSelection(m);
}

// One row of a command menu: a gap row (no item, no label, nothing else) or an item.
struct CommandRow {
  // Menu index; a menu's rows stand together and menus follow one another, as MenusInOrder checks.
  int16_t menu;
  int16_t item;   // its COMMAND_ITEM_* name, kNoItem for a gap row
  int16_t piece;  // the label piece of the command sheet
  // Run when page 1 opens on this menu or on a menu that shows it; null: the item is
  // never greyed by a rule.
  Grey (*grey)(const MapMenu* m);
  // Asked again when the item is pointed at, beside its greyed state; null: always.
  bool (*allowed)(const MapMenu* m);
  bool grey_on_other_maps;  // greyed on every map variant but 0
  // Null only in gap rows, which ItemRow never returns, so MapMenu_DoCommand never calls it.
  Action action;
};
// kGap marks a gap row's piece; ItemsNumbered ties it to kNoItem.
constexpr int16_t kNoItem = -1, kGap = MAP_MENU_LABEL_NONE;
constexpr CommandRow Gap(int16_t menu) { return {menu, kNoItem, kGap, nullptr, nullptr, false, nullptr}; }

constexpr int16_t kMain = COMMAND_MENU_MAIN, kChain = COMMAND_MENU_CHAIN, kFacility = COMMAND_MENU_FACILITY,
                  kChara = COMMAND_MENU_CHARA, kInfo = COMMAND_MENU_INFO, kSystem = COMMAND_MENU_SYSTEM,
                  kCity = COMMAND_MENU_CITY, kSquad = COMMAND_MENU_SQUAD;

// The eight menus top to bottom, menu by menu.
// clang-format off
constexpr CommandRow kCommandRows[] = {
  // {menu, item, label piece, greying rule, re-check when pointed at, greyed on other maps, action}
  {kMain,     COMMAND_ITEM_MAIN_FACILITIES,     MAP_MENU_LABEL_FACILITIES,      GreyFacilities,           nullptr,           true,  ShowMenu<kFacility>},
  {kMain,     COMMAND_ITEM_MAIN_CHARACTERS,     MAP_MENU_LABEL_CHARACTERS,      GreyCharacters,           nullptr,           true,  ShowMenu<kChara>},
  {kMain,     COMMAND_ITEM_MAIN_TRANSFER,       MAP_MENU_LABEL_TRANSFER,        GreyTransfer,             GatesOwned,        false, Transfer},
  {kMain,     COMMAND_ITEM_MAIN_ORGANISE,       MAP_MENU_LABEL_ORGANISE,        nullptr,                  nullptr,           false, ToSquadEdit},
  {kMain,     COMMAND_ITEM_MAIN_INFO,           MAP_MENU_LABEL_INFO,            nullptr,                  nullptr,           false, ShowMenu<kInfo>},
  {kMain,     COMMAND_ITEM_MAIN_END_TURN,       MAP_MENU_LABEL_END_TURN,        nullptr,                  nullptr,           false, AskEndTurn},
  Gap(kMain),
  {kMain,     COMMAND_ITEM_MAIN_SYSTEM,         MAP_MENU_LABEL_SYSTEM,          nullptr,                  nullptr,           false, ShowMenu<kSystem>},
  {kMain,     COMMAND_ITEM_MAIN_CLOSE,          MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, Close},

  {kChain,    COMMAND_ITEM_CHAIN_SORTIE,        MAP_MENU_LABEL_SORTIE,          nullptr,                  nullptr,           false, ToBattleSetup},
  {kChain,    COMMAND_ITEM_CHAIN_ORGANISE,      MAP_MENU_LABEL_ORGANISE,        nullptr,                  nullptr,           false, ToSquadEdit},
  Gap(kChain),
  {kChain,    COMMAND_ITEM_CHAIN_SYSTEM,        MAP_MENU_LABEL_SYSTEM,          nullptr,                  nullptr,           false, ShowMenu<kSystem>},
  {kChain,    COMMAND_ITEM_CHAIN_CLOSE,         MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, Close},

  {kFacility, COMMAND_ITEM_FACILITY_BUILD,      MAP_MENU_LABEL_FACILITIES,      nullptr,                  nullptr,           false, OpenPage<MAP_MENU_CITIES>},
  {kFacility, COMMAND_ITEM_FACILITY_DEMOLISH,   MAP_MENU_LABEL_DEMOLISH,        nullptr,                  nullptr,           false, Demolish},
  Gap(kFacility),
  {kFacility, COMMAND_ITEM_FACILITY_BACK,       MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, BackToMain},

  {kChara,    COMMAND_ITEM_CHARA_LIST,          MAP_MENU_LABEL_CHARACTERS,      nullptr,                  nullptr,           false, OpenPage<MAP_MENU_CHARAS>},
  {kChara,    COMMAND_ITEM_CHARA_RETURN,        MAP_MENU_LABEL_RETURN,          GreyReturn,               ReturnableAllowed, false, OpenPage<MAP_MENU_RETURN>},
  Gap(kChara),
  {kChara,    COMMAND_ITEM_CHARA_BACK,          MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, BackToMain},

  {kInfo,     COMMAND_ITEM_INFO_CITIES,         MAP_MENU_LABEL_CITIES,          nullptr,                  nullptr,           true,  OpenPage<MAP_MENU_CITY_OVERVIEW>},
  {kInfo,     COMMAND_ITEM_INFO_CHARACTERS,     MAP_MENU_LABEL_INFO_CHARACTERS, nullptr,                  nullptr,           false, OpenPage<MAP_MENU_CHARAS>},
  {kInfo,     COMMAND_ITEM_INFO_FACILITY_TYPES, MAP_MENU_LABEL_INFO_FACILITIES, nullptr,                  nullptr,           true,  FacilityTypes},
  {kInfo,     COMMAND_ITEM_INFO_LINES,          MAP_MENU_LABEL_LINES,           nullptr,                  nullptr,           true,  OpenPage<MAP_MENU_LINES>},
  {kInfo,     COMMAND_ITEM_INFO_TRAINING,       MAP_MENU_LABEL_TRAINING,        nullptr,                  nullptr,           true,  OpenPage<MAP_MENU_TRAINING>},
  Gap(kInfo),
  {kInfo,     COMMAND_ITEM_INFO_BRIEFING,       MAP_MENU_LABEL_BRIEFING,        nullptr,                  nullptr,           false, Briefing},
  {kInfo,     COMMAND_ITEM_INFO_HELP,           MAP_MENU_LABEL_HELP,            nullptr,                  nullptr,           false, OpenPage<MAP_MENU_HELP>},
  Gap(kInfo),
  {kInfo,     COMMAND_ITEM_INFO_BACK,           MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, BackToMain},

  {kSystem,   COMMAND_ITEM_SYSTEM_SAVE,         MAP_MENU_LABEL_SAVE,            GreyInBattleChain,        NoBattleChain,     false, Save},
  {kSystem,   COMMAND_ITEM_SYSTEM_LOAD,         MAP_MENU_LABEL_LOAD,            GreyInBattleChain,        NoBattleChain,     false, Load},
  {kSystem,   COMMAND_ITEM_SYSTEM_SETTINGS,     MAP_MENU_LABEL_SETTINGS,        nullptr,                  nullptr,           false, ToSettings},
  {kSystem,   COMMAND_ITEM_SYSTEM_DISPLAY,      MAP_MENU_LABEL_DISPLAY,         nullptr,                  nullptr,           false, ToggleDisplay},
  {kSystem,   COMMAND_ITEM_SYSTEM_VIEW,         MAP_MENU_LABEL_VIEW,            nullptr,                  nullptr,           false, ToggleView},
  Gap(kSystem),
  {kSystem,   COMMAND_ITEM_SYSTEM_TITLE,        MAP_MENU_LABEL_TITLE,           nullptr,                  nullptr,           false, AskTitle},
  {kSystem,   COMMAND_ITEM_SYSTEM_RETRY,        MAP_MENU_LABEL_RETRY,           GreyRetry,                nullptr,           false, AskRetry},
  {kSystem,   COMMAND_ITEM_SYSTEM_BACK,         MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, BackToCaller},

  {kCity,     COMMAND_ITEM_CITY_BUILD,          MAP_MENU_LABEL_FACILITIES,      GreyUnless<CityBuild>,    CityBuild,         true,  CityPage<MAP_MENU_LINES>},
  {kCity,     COMMAND_ITEM_CITY_DEMOLISH,       MAP_MENU_LABEL_DEMOLISH,        GreyUnless<CityDemolish>, CityDemolish,      true,  CityPage<MAP_MENU_DEMOLISH>},
  {kCity,     COMMAND_ITEM_CITY_TRANSFER,       MAP_MENU_LABEL_TRANSFER,        GreyUnless<CityTransfer>, CityTransfer,      false, CityPage<MAP_MENU_TRANSFER_SQUADS>},
  Gap(kCity),
  {kCity,     COMMAND_ITEM_CITY_CLOSE,          MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, Close},

  {kSquad,    COMMAND_ITEM_SQUAD_MOVE,          MAP_MENU_LABEL_MOVE,            GreyUnless<SquadCanAct>,  SquadCanAct,       false, MoveSquad},
  {kSquad,    COMMAND_ITEM_SQUAD_MEMBERS,       MAP_MENU_LABEL_CHARACTERS,      GreyMembers,              SquadCanAct,       true,  SquadMembers},
  Gap(kSquad),
  {kSquad,    COMMAND_ITEM_SQUAD_BACK,          MAP_MENU_LABEL_CLOSE,           nullptr,                  nullptr,           false, BackToMain},

};
// clang-format on

constexpr int16_t RowCount(int16_t menu) {
  // Gap rows count too: this is the row count MenuHeight builds the height from.
  int16_t n = 0;
  for (const CommandRow& row : kCommandRows) n = static_cast<int16_t>(n + (row.menu == menu));
  return n;
}
constexpr bool MenusInOrder() {
  // Each menu forms one run, and each new run's menu is one above the last.
  for (size_t i = 1; i < std::size(kCommandRows); ++i)
    if (kCommandRows[i].menu != kCommandRows[i - 1].menu &&
        kCommandRows[i].menu != kCommandRows[i - 1].menu + 1)
      return false;
  for (int16_t menu = 0; menu < MAP_MENU_COMMAND_MENUS; ++menu)
    if (RowCount(menu) == 0 || RowCount(menu) > 10) return false;
  return true;
}
static_assert(MenusInOrder(), "the rows run menu by menu, 0 to 7, each with one to ten rows");
// Each item's COMMAND_ITEM_* name is its place among its menu's items, and only gap rows
// go without one.
constexpr bool ItemsNumbered() {
  int16_t menu = -1, next = 0;
  for (const CommandRow& row : kCommandRows) {
    if (row.menu != menu) {
      menu = row.menu;
      next = 0;
    }
    // A row is a gap exactly when it has no item.
    if ((row.piece == kGap) != (row.item == kNoItem)) return false;
    // Items are numbered 0, 1, 2 within a menu, skipping gaps: the main menu's close item, after
    // one gap, is 7.
    if (row.piece != kGap && row.item != next++) return false;
  }
  return true;
}
static_assert(ItemsNumbered(), "a COMMAND_ITEM_* name that is not its row's place in its menu");

// Calls f(menu, item, row) for every item (gap rows left out) of every menu.
template <typename F>
void ForEachItem(F f) {
  for (const CommandRow& row : kCommandRows)
    if (row.item != kNoItem) f(row.menu, row.item, row);
}

// Item `item` of a menu, null when the menu has no item of that number.
const CommandRow* ItemRow(int16_t which, int16_t item) {
  if (item == kNoItem) return nullptr;
  // A linear scan of the table for the menu's item.
  for (const CommandRow& row : kCommandRows)
    if (row.menu == which && row.item == item) return &row;
  return nullptr;
}

// Opening page 1 on a menu runs the greying rules of the menu and of the menus its
// items show.
bool Shows(int16_t opened, int16_t menu) {
  if (menu == opened) return true;
  // The system menu's rules run when the main or chain menu opens; the facility, character and
  // info menus' rules only with the main menu. Opening on the city or squad menu runs only that
  // menu's own rules.
  if (menu == COMMAND_MENU_SYSTEM) return opened == COMMAND_MENU_MAIN || opened == COMMAND_MENU_CHAIN;
  return opened == COMMAND_MENU_MAIN &&
         (menu == COMMAND_MENU_FACILITY || menu == COMMAND_MENU_CHARA || menu == COMMAND_MENU_INFO);
}

void RunGreyRules(MapMenu* m, int16_t opened) {
  ForEachItem([&](int16_t menu, int16_t item, const CommandRow& row) {
    // Rows without a rule are skipped; Keep leaves the item's flag as the last opening set it.
    if (!row.grey || !Shows(opened, menu)) return;
    const Grey g = row.grey(m);
    if (g != Grey::Keep) SetDisabled(m, menu, item, g == Grey::On);
  });
}

// The answer to page 1's question; true while a question is open.
bool RunQuestion(MapMenu* m) {
  // 0 means no question is open.
  if (m->menu_dialog == 0) return false;
  const int16_t answer = Dialog_GetResult();
  // An answer of -1 drops the question and 1 carries it out; any other answer keeps it open, and
  // the page takes no other input meanwhile.
  if (answer == -1) {
    m->menu_dialog = 0;
  } else if (answer == 1) {
    switch (m->menu_dialog) {
      case kAskEndTurn:
        m->menu_dialog = 0;
        ClosePage(m);
        Map_EndSidePhase(m->map);
        break;
      case kAskTitle:
        // Asked once: a request made again each frame would restart the scene
        // change's fade, and the title would never come.
        m->menu_dialog = 0;
        Map_LeaveScene(m->map, SCENE_TITLE, 0);
        break;
      case kAskRetry:
        // The checkpoint is restored before the map scene is requested again.
        SaveData_RestoreCheckpoint();
        System_RequestScene(SCENE_MAP, 0);
        m->menu_dialog = 0;
        break;
      default: m->menu_dialog = 0; break;
    }
  }
  return true;
}

bool CancelMenu(MapMenu* m) {
  // Ignored in the page's first five frames, and only a cancel click counts.
  if (m->page_frames <= 5 || !Key_CheckClick(CLICK_CANCEL)) return false;
  const int16_t which = m->command_menu;
  switch (which) {
    case COMMAND_MENU_MAIN:
    case COMMAND_MENU_CHAIN:
      Sound_PlaySe(SE_CANCEL);
      MapMenu_HideCommandMenu(m, which);
      MapMenu_CloseAll(m);
      return true;
    case COMMAND_MENU_CITY:
      Sound_PlaySe(SE_CANCEL);
      MapMenu_HideCommandMenu(m, which);
      // The city menu closes through the closed page rather than MapMenu_CloseAll.
      MapMenu_OpenPage(m, MAP_MENU_CLOSED, 0, 0);
      return true;
    case COMMAND_MENU_SQUAD:
      // While members are selected, cancel is left to the member selection.
      if (MapMenu_HasMemberSelection(m)) return false;
      Sound_PlaySe(SE_CANCEL);
      MapMenu_HideCommandMenu(m, which);
      MapMenu_CloseAll(m);
      return true;
    case COMMAND_MENU_FACILITY:
    case COMMAND_MENU_CHARA:
    case COMMAND_MENU_INFO:
    case COMMAND_MENU_SYSTEM:
      Sound_PlaySe(SE_CANCEL);
      // A submenu returns to the main menu, or the system menu to the chain menu during a battle
      // chain.
      Back(m, which,
           which == COMMAND_MENU_SYSTEM && System_IsBattleChain() ? COMMAND_MENU_CHAIN : COMMAND_MENU_MAIN);
      return true;
    default: return false;
  }
}

// Runs when the pointer is on no item: the hover is dropped, and the main menu's shortcuts, the
// squad window or the city overview tip take the frame.
void RunWithoutItem(MapMenu* m) {
  const int16_t which = m->command_menu;
  CommandMenu& c = Menu(m, which);
  LightFrame(m, which, c.hovered, false);
  c.hovered = c.cursor = -1;
  if (which == COMMAND_MENU_MAIN) {
    const int16_t squad = MapMenu_HitShortcut(m);
    // A click on a shortcut's squad turns the view to that unit.
    if (squad >= 0 && Key_CheckClick(CLICK_DECIDE)) {
      Sound_PlaySe(kSeShortcut);
      MapView_LookAtUnit(m->map, squad);
    }
  } else if (which == COMMAND_MENU_SQUAD) {
    // The map stops tracking the hovered squad while the menu is open, so the click is
    // tested against the squad under the pointer now.
    if (m->page_frames > 1 && SquadCanAct(m) && Key_CheckClick(CLICK_DECIDE) &&
        Map_SquadUnderPointer(m->map) == m->window_squad) {
      Sound_PlaySe(SE_DECIDE);
      MapMenu_HideCommandMenu(m, COMMAND_MENU_SQUAD);
      MapMenu_CloseAll(m);
      Map_SelectForMove(m->map, m->window_squad);
      return;
    }
    // Without that click the squad window is updated as usual.
    MapMenu_UpdateSquadWindow(m);
  } else if (which == COMMAND_MENU_CITY) {
    MapMenu_RunOverviewTip(m);
  }
}

}  // namespace

// Builds every menu window and its items once, hidden, from kCommandRows; heights and rows follow
// transfer_ok as it stands now, and MapMenu_ShowCommandMenu adjusts them later.
void MapMenu_BuildCommandMenus(MapMenu* m) {
  MapMenuCommandBlock& b = m->command;
  // One sheet holds every plate and label.
  b.sheet = static_cast<uint16_t>(Window_LoadItemTexture(MAP_MENU_PICTURE_COMMAND_SHEET));
  for (int16_t which = 0; which < MAP_MENU_COMMAND_MENUS; ++which) {
    b.row_count[which] = RowCount(which);
    CommandMenu& c = b.menus[which];
    const int16_t w = Window_Create();
    c.window = static_cast<uint16_t>(w);
    Window_SetSize(w, kMenuWidth, MenuHeight(m, which));
    Window_SetMargins(w, 0, 0, 0, 0);
    Window_BringFrameToFront(w);
    c.item_count = 0;
    int16_t row = 0;
    for (const CommandRow& r : kCommandRows) {
      if (r.menu != which) continue;
      const int16_t piece = r.piece;
      // A gap takes a row but makes no item.
      if (piece == kGap) {
        ++row;
        continue;
      }
      // Items are numbered by their place among the menu's items, as ItemsNumbered requires.
      const int16_t item = c.item_count++;
      const bool transfer = HasTransfer(which) && item == kTransferItem;
      // While the transfer item is hidden it takes no space: the rows after it stand
      // one row higher, on the row the transfer item keeps for when it shows.
      const int16_t at = row;
      const MapMenuArtRect& plate = MAP_MENU_PLATE_NORMAL;
      const int16_t frame = Window_CreateItem(w, Id(b.sheet), plate.x, plate.y, plate.width, plate.height, 0);
      Window_SetItemPosition(w, frame, 20, static_cast<float>(24 + kRowStep * at));
      const MapMenuArtRect& l = MAP_MENU_LABEL_RECTS[piece];
      const int16_t label = Window_CreateItem(w, Id(b.sheet), l.x, l.y, l.width, l.height, 0);
      const bool left = which == COMMAND_MENU_INFO || which == COMMAND_MENU_SYSTEM || transfer;
      // Frames stand at x 20 and y 24 + 30 * row, labels two lower, at x 22 in the info and system
      // menus and for transfer, at 45 otherwise.
      Window_SetItemPosition(w, label, left ? 22 : 45, static_cast<float>(26 + kRowStep * at));
      c.frame[item] = static_cast<uint16_t>(frame);
      c.label[item] = static_cast<uint16_t>(label);
      c.disabled[item] = 0;
      // While hidden the transfer item does not advance the row: in the main menu, transfer and
      // organise both take row 2.
      if (!(transfer && !m->transfer_ok)) ++row;
    }
    c.hovered = c.cursor = -1;
    Window_Show(w, 0);
  }
}

// Places every menu by the clicked point, keeping x below 500 and each menu's bottom above 480.
void MapMenu_PlaceCommandMenus(MapMenu* m, int32_t x, int32_t y) {
  auto h = [&](int16_t which) { return static_cast<int32_t>(m->command.row_count[which] * kRowStep + 42); };
  // x0 is at most 499.
  const int32_t x0 = x < 500 ? x : 499;
  // The main menu is lifted to end above 480: with nine rows (312), a click at y 300 gives 479 -
  // 312 = 167.
  const int32_t y0 = y < 480 - h(COMMAND_MENU_MAIN) ? y : 479 - h(COMMAND_MENU_MAIN);
  for (int16_t which = 0; which < MAP_MENU_COMMAND_MENUS; ++which) {
    int32_t px = x0, py = y0;
    // The facility, character, info and system menus stand 64 right of and below the main menu, or
    // 64 left when x0 + 64 reaches 500, and are lifted by their own height.
    if (which >= COMMAND_MENU_FACILITY && which <= COMMAND_MENU_SYSTEM) {
      px = x0 + 64 < 500 ? x0 + 64 : x0 - 64;
      py = y0 + 64 < 480 - h(which) ? y0 + 64 : 479 - h(which);
    } else if (which != COMMAND_MENU_MAIN) {
      // The chain, city and squad menus keep x0 but clamp the raw y by their own height.
      py = y < 480 - h(which) ? y : 479 - h(which);
    }
    Window_SetPosition(Win(m->command.menus[which]), static_cast<float>(px), static_cast<float>(py));
  }
  // The raw point is kept; MapMenu_EnterCommandPage picks the side of the shortcuts and status
  // panel from menu_x.
  m->menu_x = x;
  m->menu_y = y;
}

// Opens page 1: chooses the menu, greys items and shows it and, for the main menu, the shortcuts
// and status panel. Always returns 0.
int16_t MapMenu_EnterCommandPage(MapMenu* m) {
  m->menu_dialog = 0;
  for (int16_t which = 0; which < MAP_MENU_COMMAND_MENUS; ++which) {
    CommandMenu& c = Menu(m, which);
    // Each menu's lit frame and cursor from the last opening are cleared.
    LightFrame(m, which, c.hovered, false);
    c.hovered = c.cursor = -1;
  }
  // A city only when the point window is open; -1 otherwise.
  m->command.city = Map_IsPointWindowOpen(m->map) ? World_FindBaseAtPoint(m->overview_point) : int16_t{-1};
  m->command.restriction = World_GetMenuRestriction();
  // A hovered squad wins over a battle chain, which wins over a city; no city (number below 1)
  // gives the main menu.
  if (Map_GetHoverWindowOpen(m->map)) {
    m->command_menu = COMMAND_MENU_SQUAD;
  } else if (System_IsBattleChain()) {
    m->command_menu = COMMAND_MENU_CHAIN;
  } else if (m->command.city < 1) {
    m->command_menu = COMMAND_MENU_MAIN;
    // Only an opening on the main menu refreshes returnable_present.
    m->returnable_present = ReturnablePresent() ? 1 : 0;
  } else {
    m->command_menu = COMMAND_MENU_CITY;
  }
  RunGreyRules(m, m->command_menu);
  // On any map variant but 0, items flagged in the table are greyed after the rules, whatever the
  // rules gave.
  if (World_GetMapVariant() != 0)
    ForEachItem([&](int16_t menu, int16_t item, const CommandRow& row) {
      if (row.grey_on_other_maps) SetDisabled(m, menu, item, true);
    });
  MapMenu_ShowCommandMenu(m, m->command_menu);
  if (m->command_menu == COMMAND_MENU_MAIN) {
    // A click on the left half (menu_x below 320) puts the shortcuts at x 449 and the status panel
    // at 501; otherwise both go to x 0.
    const float side = m->menu_x < 320 ? 1.0f : 0.0f;
    MapMenu_MoveShortcuts(m, 449 * side, 383);
    MapMenu_ShowShortcuts(m);
    MapMenu_SetStatusPanelPosition(m, 501 * side, 0);
    MapMenu_RefreshStatusPanel(m);
    MapMenu_ShowStatusPanel(m);
  }
  return 0;
}

void MapMenu_RunCommandPage(MapMenu* m) {
  // The play time is refreshed even while a question is open.
  MapMenu_RefreshPlayTime(m);
  if (RunQuestion(m)) return;
  const int16_t which = m->command_menu;
  if (which < 0 || which >= MAP_MENU_COMMAND_MENUS) return;
  KeyboardInput(m);
  CommandMenu& c = Menu(m, which);
  const int32_t* p = Key_GetMousePos();
  int16_t candidate = -1;
  // The first visible item under the pointer; a hidden transfer row cannot be hit.
  for (int16_t i = 0; i < c.item_count && candidate < 0; ++i)
    if (Window_IsItemVisible(Win(c), Id(c.frame[i])) &&
        Window_HitTestItem(Win(c), Id(c.frame[i]), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])))
      candidate = i;
  bool refused = false;
  // Only moving onto a different item changes anything; a refused item takes the cursor but is
  // neither lit nor hovered, so the last lit item stays lit.
  if (candidate >= 0 && candidate != c.hovered) {
    c.cursor = candidate;
    const CommandRow* row = ItemRow(which, candidate);
    // Refused when greyed, or when the row's allowed check says no at this moment.
    if (c.disabled[candidate] || (row && row->allowed && !row->allowed(m))) {
      refused = true;
    } else {
      Sound_PlaySe(SE_CURSOR_MOVE);
      LightFrame(m, which, c.hovered, false);
      LightFrame(m, which, candidate, true);
      c.hovered = candidate;
    }
  }
  // Cancel is tested after hover and before decide, and ends the frame when it acts.
  if (CancelMenu(m)) return;
  if (candidate >= 0) {
    // A refused item is pointed at but never decided.
    if (!refused && candidate == c.hovered && m->page_frames > 5 &&
        (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN))) {
      // A decide needs the pointed item to be the hovered one, more than five frames on the page,
      // and a decide click or a released Return.
      Sound_PlaySe(SE_DECIDE);
      MapMenu_DoCommand(m, which, candidate);
    }
    // With the pointer on an item, nothing else runs this frame.
    return;
  }
  RunWithoutItem(m);
}

void MapMenu_LeaveCommandPage(MapMenu* m) {
  for (int16_t which = 0; which < MAP_MENU_COMMAND_MENUS; ++which) MapMenu_HideCommandMenu(m, which);
  MapMenu_HideStatusPanel(m);
  MapMenu_HideShortcuts(m);
}

// Shows one menu, first growing the main and city menus once if transfer has just become possible.
void MapMenu_ShowCommandMenu(MapMenu* m, int16_t which) {
  if (which < 0 || which >= MAP_MENU_COMMAND_MENUS) return;
  // transfer_ok goes from 0 to 1 once; nothing here sets it back.
  if (!m->transfer_ok && World_OwnedBasesHaveTypes10And11()) {
    m->transfer_ok = 1;
    // The transfer rows take their place: the menus grow and the rows below move down.
    for (int16_t grown : {COMMAND_MENU_MAIN, COMMAND_MENU_CITY}) {
      CommandMenu& g = Menu(m, grown);
      Window_SetSize(Win(g), kMenuWidth, MenuHeight(m, grown));
      // Items after the transfer item move down one row, freeing its row: in the main menu,
      // organise moves from row 2 to row 3.
      for (int16_t i = kTransferItem + 1; i < g.item_count; ++i) {
        Window_MoveItem(Win(g), Id(g.frame[i]), 0, kRowStep);
        Window_MoveItem(Win(g), Id(g.label[i]), 0, kRowStep);
      }
    }
  }
  CommandMenu& c = Menu(m, which);
  for (int16_t i = 0; i < c.item_count; ++i) {
    // Every item shows except a transfer row while transfer_ok is 0.
    const bool shown = !(HasTransfer(which) && i == kTransferItem && !m->transfer_ok);
    Window_SetItemVisible(Win(c), Id(c.frame[i]), shown ? 1 : 0);
    Window_SetItemVisible(Win(c), Id(c.label[i]), shown ? 1 : 0);
  }
  Window_Show(Win(c), 1);
}

void MapMenu_HideCommandMenu(MapMenu* m, int16_t which) {
  if (which < 0 || which >= MAP_MENU_COMMAND_MENUS) return;
  Window_Show(Win(Menu(m, which)), 0);
}

int16_t MapMenu_GetCommandMenu(const MapMenu* m) { return m->command_menu; }

// Item numbers with no row in the table do nothing.
void MapMenu_DoCommand(MapMenu* m, int16_t which, int16_t item) {
  if (const CommandRow* row = ItemRow(which, item)) row->action(m, which);
}

// One label and one number per row at 38-pixel steps, with a divider between each two rows; hidden
// until page 1 opens on the main menu.
void MapMenu_BuildStatusPanel(MapMenu* m) {
  MapMenuCommandBlock& b = m->command;
  const int16_t w = Window_Create();
  b.status_window = static_cast<uint16_t>(w);
  Window_SetSize(w, 138, 336);
  Window_SetMargins(w, 16, 16, 16, 16);
  for (int i = 0; i < MAP_MENU_STATUS_ROWS; ++i) {
    const MapMenuArtRect& r = MAP_MENU_STATUS_LABEL_RECTS[i];
    const int16_t label = Window_CreateItem(w, Id(b.sheet), r.x, r.y, r.width, r.height, 0);
    Window_SetItemPosition(w, label, 18, static_cast<float>(18 + 38 * i));
    Window_SetItemVisible(w, label, 1);
    b.status_label[i] = static_cast<uint16_t>(label);
    // Each number reads "0" until MapMenu_RefreshStatusPanel fills it.
    const int16_t s = Digit_Create("0", 1);
    Digit_AttachToWindow(w, s);
    Digit_SetAlign(s, 1);
    Digit_SetPosition(s, 116, static_cast<float>(36 + 38 * i));
    b.status_string[i] = s;
  }
  for (int i = 0; i < MAP_MENU_STATUS_ROWS - 1; ++i) {
    const MapMenuArtRect& d = MAP_MENU_DIVIDER;
    const int16_t line = Window_CreateItem(w, Id(b.sheet), d.x, d.y, d.width, d.height, 0);
    Window_SetItemSize(w, line, 96, 4);
    Window_SetItemPosition(w, line, 16, static_cast<float>(52 + 38 * i));
    Window_SetItemVisible(w, line, 1);
    b.status_divider[i] = static_cast<uint16_t>(line);
  }
  Window_Show(w, 0);
}

void MapMenu_ShowStatusPanel(MapMenu* m) { Window_Show(Id(m->command.status_window), 1); }

void MapMenu_HideStatusPanel(MapMenu* m) { Window_Show(Id(m->command.status_window), 0); }

void MapMenu_SetStatusPanelPosition(MapMenu* m, float x, float y) {
  Window_SetPosition(Id(m->command.status_window), x, y);
}

void MapMenu_RefreshStatusPanel(MapMenu* m) {
  // Every row but the last, which holds the play time; assets and both mana values are capped at
  // kShownMax.
  const int32_t values[MAP_MENU_STATUS_ROWS - 1] = {std::min(World_GetTotalAssets(), kShownMax),
                                                    std::min(World_GetManaStock(), kShownMax),
                                                    std::min(World_GetMana(), kShownMax),
                                                    World_GetConversionCapacity(),
                                                    World_CountOwnedBases(),
                                                    World_GetMapTurns(),
                                                    World_GetGameTurns()};
  for (int i = 0; i < MAP_MENU_STATUS_ROWS - 1; ++i) Digit_SetNumber(m->command.status_string[i], values[i]);
  MapMenu_RefreshPlayTime(m);
  for (int16_t s : m->command.status_string) Digit_SetVisible(s, 1, -1);
}

void MapMenu_RefreshPlayTime(MapMenu* m) {
  const int32_t minutes = SaveData_GetPlayMinutes();
  char text[24];
  // 125 minutes read 2:05; the hours are not capped.
  std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
  Digit_SetText(m->command.status_string[MAP_MENU_STATUS_ROWS - 1], text);
}

// Its decide and cancel are its frame's own (MapMenu_DoCommand and the menu's cancel).
const MapMenuPageOps MAP_MENU_COMMAND_OPS = {
    .page = MAP_MENU_COMMAND,
    .enter = [](MapMenu* m) { MapMenu_EnterCommandPage(m); },
    .leave = MapMenu_LeaveCommandPage,
    .update = MapMenu_RunCommandPage,
};
