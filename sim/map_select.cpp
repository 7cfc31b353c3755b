// Choosing where a player squad moves: the squad stands out, its neighbouring points
// pulse (the locked ones with the lock sign), a ghost of the squad follows the pointer
// and the neighbour under it gets the destination marker; a decide there gives the
// move order, a cancel gives up.
#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "platform/ScanCodes.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

// Played only when the pointer reaches a different allowed destination than on the frame before.
constexpr int16_t kSeHover = 242;
// Selecting zooms by Map_Zoom(kZoomIn) over kSelectFrames frames, and a cancel zooms by the
// opposite amount over the same frames to undo it.
constexpr int16_t kZoomIn = -200, kSelectFrames = 16;

int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// Only one arrow moves the pointer in a frame, 4 pixels a frame, checked in the order up, down,
// left, right.
void MovePointerByArrows() {
  if (Key_CheckHold(SCAN_UP))
    Key_MoveCursor(0, -4);
  else if (Key_CheckHold(SCAN_DOWN))
    Key_MoveCursor(0, 4);
  else if (Key_CheckHold(SCAN_LEFT))
    Key_MoveCursor(-4, 0);
  else if (Key_CheckHold(SCAN_RIGHT))
    Key_MoveCursor(4, 0);
}

// The neighbour of the squad's point under the pointer, 0 when none.
int16_t NeighbourUnderPointer(const MapScene* s) {
  int32_t at[2];
  Map_GetPointerMapPixel(s, at);
  return Map_HitNeighbourPoint(static_cast<int16_t>(s->units[s->selected_squad].point),
                               static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1]));
}

// Undoes the zoom and the emphasis and hides the selection's sprites and windows; the view's move
// onto the squad is left as it is.
void Cancel(MapScene* s) {
  Camera_ZoomBy(Map_Zoom(-kZoomIn), kSelectFrames);
  Map_StopEmphasis(s);
  Map_EndSelection(s);
  s->move_select = 0;
}

// move_from_menu 0 tells the move to read move_squad and move_destination rather than
// menu_move_args.
void Order(MapScene* s, int16_t destination) {
  s->move_destination = destination;
  s->move_from_menu = 0;
  s->move_squad = s->selected_squad;
  s->move_pending = 1;
  Map_EndSelection(s);
  s->phase.frame = -1;
  s->move_select = 0;
}

// Fills neighbours and route_length from the selected squad's point, then puts a highlight on each
// neighbour; locked points are placed with the lock flag set.
void ListNeighbours(MapScene* s) {
  s->route_length = Map_GetNeighbours(static_cast<int16_t>(s->units[s->selected_squad].point), s->neighbours);
  for (int16_t i = 0; i < s->route_length; ++i)
    Map_PlacePointHighlight(s, Obj(s->route_marker_objects[i]), s->neighbours[i],
                            World_IsPointLocked(s->neighbours[i]) != 0);
}

// Alpha rises with the pulse step, 4 per step, and the horizontal scale is 1.25 times the vertical
// one.
void PulseMarkers(MapScene* s, int16_t step) {
  for (int16_t i = 0; i < s->route_length; ++i) {
    const int16_t o = Obj(s->route_marker_objects[i]);
    const float scale = Map_PulseScale(s->neighbours[i], step);
    Object_SetAlpha(o, static_cast<uint8_t>(step * 4));
    Object_SetScale(o, 1.25f * scale, scale, 1.0f);
  }
}

// Locked neighbours count as no destination, so the marker is hidden and hover_destination returns
// to 0.
void ShowDestination(MapScene* s, int16_t step) {
  int16_t destination = NeighbourUnderPointer(s);
  if (destination != 0 && World_IsPointLocked(destination)) destination = 0;
  const int16_t marker = Obj(s->destination_marker_object);
  if (destination == 0) {
    Object_Hide(marker);
    s->hover_destination = 0;
    return;
  }
  // A triangle wave over 64 steps with its peak held at 31: step 40 gives t 24, alpha 224 and
  // scale 1.24, and step 32 gives t 31.
  int16_t t = static_cast<int16_t>(step % 64);
  if (t > 32) t = static_cast<int16_t>(64 - t);
  if (t == 32) t = 31;
  int32_t pos[2];
  Map_GetLocationPos(pos, destination);
  MapView_PlaceSprite(s, marker, pos[0], pos[1], 0);
  // 128..252: the marker never fades out.
  Object_SetAlpha(marker, static_cast<uint8_t>(128 + t * 4));
  const float scale = 1.0f + static_cast<float>(t) * 0.01f;
  Object_SetScale(marker, scale, scale, 1.0f);
  Object_Show(marker);
  // The sound and the point overview change only when the destination changes; the overview is
  // placed at the mouse's screen position.
  if (destination == s->hover_destination) return;
  Sound_PlaySe(kSeHover);
  s->hover_destination = destination;
  MapMenu_ResetOverview(s->menu);
  MapMenu_ShowPoint(s->menu, destination, -1);
  MapMenu_PlaceOverview(s->menu, g_System.mouse[0], g_System.mouse[1]);
}

}  // namespace

// Squads outside 0..5 are ignored; route_pulse 0 makes the next Map_RunSelection list the
// neighbours, and Map_EndSelection hides anything left from an earlier selection.
void Map_SelectForMove(MapScene* s, int16_t squad) {
  if (squad < 0 || squad >= MAP_PLAYER_SQUADS) return;
  Map_MoveViewToSquad(s, squad, kSelectFrames, Map_Zoom(kZoomIn));
  Map_SetEmphasis(s, squad, 0, 1);
  s->hover_destination = 0;
  s->selected_squad = squad;
  s->move_select = 1;
  Object_BringToFront(Obj(s->units[squad].object));
  Object_SetTexture(Obj(s->ghost_object), Obj(s->units[squad].texture));
  s->route_pulse = 0;
  s->route_length = 0;
  Map_EndSelection(s);
}

void Map_EndSelection(MapScene* s) {
  MapMenu_HideOverview(s->menu);
  Map_HidePointCursor(s);
  MapMenu_HideSquadWindow(s->menu);
  for (uint16_t o : s->route_marker_objects) Object_Hide(Obj(o));
  Object_Hide(Obj(s->destination_marker_object));
  Object_Hide(Obj(s->ghost_object));
}

// Decide is tested before cancel; a decide on a locked point only plays the refusal sound and the
// frame goes on. While the menu is open, the keys still work but the ghost, markers and pulse stay
// frozen.
void Map_RunSelection(MapScene* s) {
  MovePointerByArrows();
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
    const int16_t p = NeighbourUnderPointer(s);
    if (p != 0 && World_IsPointLocked(p)) {
      Sound_PlaySe(SE_REFUSED);
    } else if (p != 0) {
      return Order(s, p);
    }
  }
  if (Key_CheckClick(CLICK_CANCEL) || Key_CheckRelease(SCAN_ESC)) return Cancel(s);
  if (s->menu_open) return;
  const int16_t ghost = Obj(s->ghost_object);
  Object_SetPosition(ghost, s->cursor_map_x * 1.25f, -s->cursor_map_y, 0);
  Object_Show(ghost);
  if (s->route_pulse == 0) ListNeighbours(s);
  // On the second frame the pointer jumps to the centre of the selected squad's sprite on screen.
  if (s->route_pulse == 1) {
    int16_t screen[2];
    Map_ObjectToScreenCentred(Obj(s->units[s->selected_squad].object), screen);
    Key_WarpCursor(screen[0], screen[1]);
  }
  const int16_t step = Map_PulseStep(s->route_pulse);
  PulseMarkers(s, step);
  ShowDestination(s, step);
  ++s->route_pulse;
}

// The menu's move skips the destination choice and stores the squad and both bases for the move to
// read.
void Map_RequestMenuMove(MapScene* s, int16_t squad, int16_t from_base, int16_t to_base) {
  s->phase.frame = -1;
  s->move_from_menu = 1;
  s->move_pending = 1;
  s->menu_move_args[0] = squad;
  s->menu_move_args[1] = from_base;
  s->menu_move_args[2] = to_base;
}
