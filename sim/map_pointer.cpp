// The pointer on the map during the player's phase: the click that opens the command
// menu, the pointer that follows a chosen squad, the edge scroll and the hover over
// squads and points.
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_world.h"
#include "platform/ScanCodes.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

// The sounds of opening the command menu and of hovering onto a new squad or point.
constexpr int16_t kSeOpenMenu = 236, kSeHover = 242;
// The index of the highlight polygon for locked points. It is also the highest point type that has
// its own polygon.
constexpr int16_t kLockShape = 11;
// The command menu's width and height and the point overview's width, in screen pixels. They are
// used to keep the menu off those windows.
constexpr int32_t kMenuWidth = 140, kMenuHeight = 192, kOverviewWidth = 309;
// The band at each screen edge, in pixels, that scrolls the view, and the scroll per frame.
constexpr int32_t kEdge = 32, kEdgeStep = 4;

int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// The hovered point goes back to 0, so hovering that same point again reopens the window.
void ClosePointWindow(MapScene* s) {
  s->hover.point_window_open = 0;
  s->hover.point = 0;
  Map_HidePointCursor(s);
  MapMenu_HideOverview(s->menu);
}

// Where the menu opens on a decide; false when the decide is on nothing.
bool DecidePosition(MapScene* s, int32_t& mx, int32_t& my) {
  // Example: the overview is at (300,200) and the decide is at (350,100). The menu's left edge
  // falls inside the window and its bottom at 292 passes 200, so my becomes 8.
  int32_t at[2];
  Map_GetPointerMapPixel(s, at);
  if (s->hover.point_window_open && World_IsBasePoint(s->hover.point) &&
      Map_HitPoint(at[0], at[1]) == s->hover.point) {
    int32_t w[2];
    MapMenu_GetOverviewPosition(s->menu, w);
    const bool across = (w[0] < mx && mx < w[0] + kOverviewWidth) || (mx < w[0] && w[0] < mx + kMenuWidth);
    if (w[1] > 32 && across && w[1] < my + kMenuHeight) my = w[1] - kMenuHeight;
    // The cursor keeps this fixed size while the menu is open, because the hover pulse runs only
    // while menu_open is 0.
    Object_SetScale(Obj(s->hover.cursor_object), 1.25f, 1.0f, 1.0f);
    return true;
  }
  if (s->hover.squad >= 0 && s->hover.squad == Map_SquadUnderPointer(s)) {
    int32_t w[2];
    MapMenu_GetSquadWindowPos(s->menu, w);
    // A squad window in the right half that the menu would overlap pushes the menu left, so it
    // ends at the window's left edge.
    if (w[0] > 320 && w[0] < mx + kMenuWidth) mx = w[0] - kMenuWidth;
    return true;
  }
  return false;
}

// d codes the direction: 1 left or 2 right, plus 3 for up or 6 for down. That gives 1 to 8, each
// picking its own arrow texture; at the top-left corner d is 4 and texture 3 is used. The arrow
// sits at the pointer, with each edge coordinate pulled to 0, 608 or 448.
void EdgeScroll(MapScene* s) {
  const int32_t x = g_System.mouse[0], y = g_System.mouse[1];
  int16_t d = 0;
  int32_t ax = x, ay = y;
  if (x < kEdge) {
    MapView_LookAtRelative(s, -kEdgeStep, 0, 0);
    d = 1, ax = 0;
  } else if (x > 640 - kEdge) {
    MapView_LookAtRelative(s, kEdgeStep, 0, 0);
    d = 2, ax = 640 - kEdge;
  }
  if (y < kEdge) {
    MapView_LookAtRelative(s, 0, -kEdgeStep, 0);
    d = static_cast<int16_t>(d + 3), ay = 0;
  } else if (y > 480 - kEdge) {
    MapView_LookAtRelative(s, 0, kEdgeStep, 0);
    d = static_cast<int16_t>(d + 6), ay = 480 - kEdge;
  }
  const int16_t arrow = Obj(s->arrow_object);
  if (d == 0) return Object_Hide(arrow);
  Object_SetTexture(arrow, Obj(s->arrow_texture[d - 1]));
  Object_SetPosition(arrow, static_cast<float>(ax), static_cast<float>(ay), 0);
  Object_Show(arrow);
}

}  // namespace

// A triangle wave over 128 counts. It rises from 0 to 63, holds 63 for counts 63 to 65, then falls
// to 1. Counter 100 gives 28.
int16_t Map_PulseStep(int16_t counter) {
  const int16_t k = static_cast<int16_t>(counter % 128);
  if (k > 64) return static_cast<int16_t>(128 - k);
  return k == 64 ? int16_t{63} : k;
}

// Type 2 points pulse six times as far. At step 63 the scale is 2.89, against 1.315 for other
// types.
float Map_PulseScale(int16_t point, int16_t step) {
  return 1.0f + static_cast<float>(step) * (Map_GetPointType(point) == 2 ? 0.03f : 0.005f);
}

void Map_PlacePointHighlight(MapScene* s, int16_t object, int16_t point, bool locked) {
  int16_t type = Map_GetPointType(point);
  // Types outside 1 to 11 take the shape of type 1.
  if (type < 1 || type > kLockShape) type = 1;
  Object_SetPolygon(object, s->view.point_highlight_polygons[locked ? kLockShape : type - 1]);
  int32_t pos[2];
  Map_GetLocationPos(pos, point);
  MapView_PlaceSprite(s, object, pos[0], pos[1], 0);
  Object_Show(object);
}

int Map_HandleClick(MapScene* s) {
  // A decide is a click or Return's release. Cancel, the apps key's release or Esc instead close
  // the windows and open the menu at the pointer.
  const bool decide = Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN);
  const bool other = Key_CheckClick(CLICK_CANCEL) || Key_CheckRelease(SCAN_APPS) || Key_CheckPress(SCAN_ESC);
  if (!decide && !other) return 0;
  int32_t mx = g_System.mouse[0], my = g_System.mouse[1];
  if (decide) {
    // A decide opens the menu only over the hovered base point or the hovered squad.
    if (!DecidePosition(s, mx, my)) return 0;
  } else {
    MapMenu_HideOverview(s->menu);
    Map_HidePointCursor(s);
    MapMenu_HideSquadWindow(s->menu);
    s->hover.squad_window_open = s->hover.point_window_open = 0;
  }
  Sound_PlaySe(kSeOpenMenu);
  MapMenu_PlaceCommandMenus(s->menu, mx, my);
  MapMenu_OpenCommandPage(s->menu);
  s->menu_open = 1;
  return 1;
}

void Map_HideEdgeArrow(MapScene* s) { Object_Hide(Obj(s->arrow_object)); }

void Map_HandlePointer(MapScene* s) {
  // The cursor moves to the squad in warp_squad only once warp_frames, counted while a squad is
  // set, passes 1. It lands 5 px above the squad's sprite.
  if (s->warp_squad != -1 && ++s->warp_frames > 1) {
    int16_t screen[2];
    const int16_t squad = s->warp_squad;
    if (squad >= 0 && squad < MAP_UNIT_MAX) {
      Map_ObjectToScreen(Obj(s->units[squad].object), screen);
      Key_WarpCursor(screen[0], static_cast<int16_t>(screen[1] - 5));
    }
    s->warp_squad = -1;
  }
  // While a move target is being chosen, the selection takes the pointer: no scroll or hover runs.
  if (s->move_select) return Map_RunSelection(s);
  EdgeScroll(s);
  // With a move pending the view can still scroll, but nothing is hovered.
  if (s->move_pending) return;
  // A squad under the pointer wins over a point. Points are hovered only while the menu is closed.
  if (Map_HoverSquad(s)) {
    if (s->hover.point_window_open) ClosePointWindow(s);
  } else if (s->menu_open == 0) {
    Map_HoverPoint(s);
  }
}

int Map_HoverSquad(MapScene* s) {
  if (s->menu_open) return 0;
  const int16_t squad = Map_SquadUnderPointer(s);
  // The same squad as last frame plays no sound and leaves the window as it is. The result is
  // nonzero only when that is a squad.
  if (squad == s->hover.squad) return squad >= 0;
  s->hover.squad = squad;
  if (squad < 0) {
    MapMenu_HideSquadWindow(s->menu);
    s->hover.squad_window_open = 0;
    return 0;
  }
  Sound_PlaySe(kSeHover);
  MapMenu_OpenSquadWindow(s->menu, squad);
  MapMenu_PlaceSquadWindow(s->menu, g_System.mouse[0], g_System.mouse[1]);
  s->hover.squad_window_open = 1;
  return 1;
}

void Map_HoverPoint(MapScene* s) {
  int32_t at[2];
  Map_GetPointerMapPixel(s, at);
  const int16_t p = Map_HitPoint(at[0], at[1]);
  const int16_t cursor = Obj(s->hover.cursor_object);
  if (p == 0) {
    s->hover.point = 0;
    if (s->hover.point_window_open) ClosePointWindow(s);
    return;
  }
  // Only a change of point plays the sound, restarts the pulse and refills the overview.
  if (p != s->hover.point) {
    Sound_PlaySe(kSeHover);
    Map_PlacePointHighlight(s, cursor, p, false);
    s->hover.point = p;
    s->hover.pulse = 0;
    MapMenu_ResetOverview(s->menu);
    MapMenu_ShowPoint(s->menu, p, -1);
    MapMenu_PlaceOverview(s->menu, g_System.mouse[0], g_System.mouse[1]);
    s->hover.point_window_open = 1;
  }
  const float scale = Map_PulseScale(p, Map_PulseStep(s->hover.pulse));
  Object_SetAlpha(cursor, 255);
  // At every pulse step the cursor is 1.25 times as wide as it is high.
  Object_SetScale(cursor, 1.25f * scale, scale, 1.0f);
  ++s->hover.pulse;
}
