// The player on the map outside the command menu: the keyboard shortcuts of the
// player's phase and the view-mode switch.
#include "sim/map_input.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "platform/ScanCodes.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

namespace {

constexpr int16_t kSaveLoadPage = 14;
// Numpad 1..6 and the digits 1..6, in squad order.
constexpr ScanCode kNumpadSquads[MAP_PLAYER_SQUADS] = {SCAN_NUMPAD_1, SCAN_NUMPAD_2, SCAN_NUMPAD_3,
                                                       SCAN_NUMPAD_4, SCAN_NUMPAD_5, SCAN_NUMPAD_6};
constexpr ScanCode kDigitSquads[MAP_PLAYER_SQUADS] = {SCAN_1, SCAN_2, SCAN_3, SCAN_4, SCAN_5, SCAN_6};

struct ArrowKey {
  ScanCode key;
  int16_t dx, dy;
};
constexpr ArrowKey kArrows[] = {{SCAN_UP, 0, -1}, {SCAN_DOWN, 0, 1}, {SCAN_LEFT, -1, 0}, {SCAN_RIGHT, 1, 0}};

bool CentreOn(MapScene* s, int16_t squad) {
  if (!Key_CheckRelease(kNumpadSquads[squad])) return false;
  if (s->units[squad].in_use) MapView_LookAtUnit(s, squad);
  return true;
}

bool Arrow(MapScene* s, const ArrowKey& a) {
  if (!Key_CheckHold(a.key)) return false;
  if (Key_CheckHold(SCAN_LEFT_SHIFT))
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

// Shift down at some moment of this frame: held, or let go since the last one.
bool ShiftDown() { return Key_CheckHold(SCAN_LEFT_SHIFT) || Key_CheckRelease(SCAN_LEFT_SHIFT); }

// Whether Shift was down with R as it went down. Typed fast, or sent by a tool in one
// go, a Shift+R often lets Shift go before R, or in the same frame as R goes down or
// up (the input is read once a frame): the chord counts when Shift was down in the
// frame R went down or in the one it goes up.
void NoteShiftWithR(MapScene* s) {
  if (Key_CheckPress(SCAN_R))
    s->shift_with_r = ShiftDown() ? 1 : 0;
  else if (!Key_CheckHold(SCAN_R) && !Key_CheckRelease(SCAN_R))
    s->shift_with_r = 0;
}

bool BothButtonsRule(MapScene* s) {
  if (Key_CheckMouseHold(MOUSE_LEFT) && Key_CheckMouseHold(MOUSE_RIGHT)) s->both_buttons_held = 1;
  if (!s->both_buttons_held) return false;
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckClick(CLICK_CANCEL)) {
    s->both_buttons_held = 0;
    Map_EndSidePhase(s);
  }
  return true;
}

}  // namespace

int Map_HandleKeys(MapScene* s) {
  NoteShiftWithR(s);
  if (BothButtonsRule(s)) return 1;
  for (int16_t i = 0; i < 4; ++i)
    if (CentreOn(s, i)) return 1;
  for (const ArrowKey& a : kArrows)
    if (Arrow(s, a)) return 1;
  if (Key_CheckRelease(SCAN_S)) return OpenSaveLoad(s, true), 1;
  if (Key_CheckRelease(SCAN_L)) return OpenSaveLoad(s, false), 1;
  if (Key_CheckRelease(SCAN_R)) {
    // The title at once, without a question: the player asked for it with Shift.
    if (s->shift_with_r || ShiftDown()) Map_LeaveScene(s, SCENE_TITLE, 0);
    s->shift_with_r = 0;
    return 1;
  }
  for (int16_t i = 4; i < MAP_PLAYER_SQUADS; ++i)
    if (CentreOn(s, i)) return 1;
  for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i) {
    if (!Key_CheckRelease(kDigitSquads[i])) continue;
    if (s->units[i].in_use && !s->units[i].acted) {
      MapView_LookAtUnit(s, i);
      Map_SelectForMove(s, i);
    }
    return 1;
  }
  if (Key_CheckRelease(SCAN_H)) {
    Map_StoreUnits(s);
    System_SetMenuContext(0);
    System_SetReturnScene(SCENE_MAP);
    // The queue goes: the squad screen comes back to a fresh player's phase.
    Map_ClearEventQueue(s);
    Map_SaveEventQueue(s);
    Map_SetPhase(s, MAP_PHASE_HAND_OVER, SCENE_SQUAD_EDIT, -1, -1, -1);
    return 1;
  }
  return 0;
}

void Map_ToggleViewMode(MapScene* s) {
  if (s->view.tilt_active) return;
  s->view.mode = static_cast<int16_t>(1 - s->view.mode);
  s->view.tilt_active = 1;
  System_SetMapViewMode(s->view.mode);
  MapView_LookAtRelative(s, 0, 0, 1);
  s->view.tilt_frame = 0;
}
