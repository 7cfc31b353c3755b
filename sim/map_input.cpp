// The player on the map outside the command menu: the keyboard shortcuts of the
// player's phase and the view-mode switch.
#include "sim/map_input.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_game_state.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_savedata.h"
#include "screens/saveload_window.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

namespace {

constexpr int32_t kKeyShift = 42;
constexpr int32_t kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205;
constexpr int32_t kKeyS = 31, kKeyL = 38, kKeyR = 19, kKeyH = 35;
constexpr int16_t kSaveLoadPage = 14;
constexpr int16_t kTitleScene = 6, kSquadScene = 4;
// Numpad 1..6 in squad order; the digits 1..6 are scan codes 2..7.
constexpr int32_t kNumpadSquads[MAP_PLAYER_SQUADS] = {79, 80, 81, 75, 76, 77};
constexpr int32_t kDigitOne = 2;

struct ArrowKey {
  int32_t key;
  int16_t dx, dy;
};
constexpr ArrowKey kArrows[] = {{kKeyUp, 0, -1}, {kKeyDown, 0, 1}, {kKeyLeft, -1, 0}, {kKeyRight, 1, 0}};

bool CentreOn(MapScene* s, int16_t squad) {
  if (!Key_CheckRelease(kNumpadSquads[squad])) return false;
  if (s->units[squad].in_use) MapView_LookAtUnit(s, squad);
  return true;
}

bool Arrow(MapScene* s, const ArrowKey& a) {
  if (!Key_CheckHold(a.key)) return false;
  if (Key_CheckHold(kKeyShift))
    MapView_LookAtRelative(s, static_cast<float>(a.dx * 8), static_cast<float>(a.dy * 8), 0);
  else
    Key_MoveCursor(static_cast<int16_t>(a.dx * 4), static_cast<int16_t>(a.dy * 4));
  return true;
}

// The save/load window over the map; the menu's page keeps the player's input off the
// board until the window has closed.
void OpenSaveLoad(MapScene* s, bool save) {
  if (save) MapMenu_OpenCommandPage(s->menu);
  MapMenu_OpenPage(s->menu, kSaveLoadPage, 0, 0);
  MapMenu_SetCloseRequest(s->menu, 1);
  if (save) {
    Map_SaveEventQueue(s);
    System_SetSaveScene(0);
    SaveLoad_OpenSave(s->save_load);
  } else {
    SaveLoad_OpenLoad(s->save_load);
  }
  s->menu_open = 1;
}

bool BothButtonsRule(MapScene* s) {
  if (Key_CheckMouseHold(0) && Key_CheckMouseHold(1)) s->both_buttons_held = 1;
  if (!s->both_buttons_held) return false;
  if (Key_CheckClick(0) || Key_CheckClick(1)) {
    s->both_buttons_held = 0;
    Map_EndSidePhase(s);
  }
  return true;
}

}  // namespace

int Map_HandleKeys(MapScene* s) {
  if (BothButtonsRule(s)) return 1;
  for (int16_t i = 0; i < 4; ++i)
    if (CentreOn(s, i)) return 1;
  for (const ArrowKey& a : kArrows)
    if (Arrow(s, a)) return 1;
  if (Key_CheckRelease(kKeyS)) return OpenSaveLoad(s, true), 1;
  if (Key_CheckRelease(kKeyL)) return OpenSaveLoad(s, false), 1;
  if (Key_CheckRelease(kKeyR)) {
    // The title at once, without a question: the player asked for it with Shift.
    if (Key_CheckHold(kKeyShift)) Map_LeaveScene(s, kTitleScene, 0);
    return 1;
  }
  for (int16_t i = 4; i < MAP_PLAYER_SQUADS; ++i)
    if (CentreOn(s, i)) return 1;
  for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i) {
    if (!Key_CheckRelease(kDigitOne + i)) continue;
    if (s->units[i].in_use && !s->units[i].acted) {
      MapView_LookAtUnit(s, i);
      Map_SelectForMove(s, i);
    }
    return 1;
  }
  if (Key_CheckRelease(kKeyH)) {
    Map_StoreUnits(s);
    System_SetMenuContext(0);
    System_SetReturnScene(MAP_SCENE_NO);
    // The queue goes: the squad screen comes back to a fresh player's phase.
    Map_ClearEventQueue(s);
    Map_SaveEventQueue(s);
    Map_SetPhase(s, 5, kSquadScene, -1, -1, -1);
    return 1;
  }
  return 0;
}

void Map_ToggleViewMode(MapScene* s) {
  if (s->tilt_active) return;
  s->view_mode = static_cast<int16_t>(1 - s->view_mode);
  s->tilt_active = 1;
  System_SetMapViewMode(s->view_mode);
  MapView_LookAtRelative(s, 0, 0, 1);
  s->tilt_frame = 0;
}
