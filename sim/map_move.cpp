// The moves of the play phase: a squad walking one road to a neighbouring point (the
// player's with the camera on it, the enemy's with only its sprite moving), and a
// player squad sent from one base to another through the gate.
#include <cmath>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "sim/map_moves.h"
#include "sim/map_roads.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

// Frames 0 to 59 shrink the sprite, frame 60 moves the squad to its target, frames 61 to 69 change
// nothing, frames from 70 up to MAP_WARP_FRAMES grow it back, and frame MAP_WARP_FRAMES ends the
// warp.
constexpr int16_t kWarpMoveFrame = 60, kWarpReturnFrame = 70;

int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// A move whose squad is not one of its side ends at once.
void RefuseMove(MapScene* s, const char* what, int16_t squad) {
  APP_LOG(0, "map move: %s squad %d out of range, no move\n", what, squad);
  s->move_pending = 0;
}

// Both walks run this once, at frame MAP_WALK_FRAMES, so the looping footsteps never outlast the
// move.
void EndWalk(MapScene* s) {
  Sound_StopSe(MAP_SE_WALK);
  Map_StopEmphasis(s);
  s->move_pending = 0;
}

// The walk's first frame, the same for both sides: the looping footsteps, the sprite on
// the squad's point and the road laid out towards the destination.
void BeginWalk(MapScene* s, int16_t squad, int16_t to) {
  const MapUnit& u = s->units[squad];
  Sound_PlaySeLoop(MAP_SE_WALK);
  Map_SetUnitPosFromPoint(s, squad);
  MapView_PlaceUnitSprite(s, squad);
  // walk.x and walk.y start at the unit's coordinates set just above; Map_WalkStep adds its deltas
  // to them each frame.
  Map_StartWalk(s, static_cast<int16_t>(u.point), to);
  s->walk.x = static_cast<float>(u.x);
  s->walk.y = static_cast<float>(u.y);
}

void ZoomBack() { Camera_ZoomBy(Map_Zoom(200), 32); }

}  // namespace

// Searches at most five neighbour slots of `from` for one leading to `to`; when none does, or its
// road is 0, row stays null and the straight line below is used.
void Map_StartWalk(MapScene* s, int16_t from, int16_t to) {
  const RoadRow* row = nullptr;
  for (int16_t k = 0; k < 5 && !row; ++k)
    if (Map_GetNeighbour(from, k) == to) {
      const int16_t road = Map_GetRoad(from, k);
      if (road > 0) row = Road_GetRow(World_GetMapVariant(), road);
    }
  int16_t n = Road_CountWaypoints(row);
  if (n < 2) {
    // A road without waypoints is walked straight, from its lower point to its higher.
    RoadRow& line = s->walk.straight;
    // Every point is cleared to -1 so only the first two hold positions.
    for (auto& p : line.point) p[0] = p[1] = -1;
    int32_t a[2], b[2];
    Map_GetLocationPos(a, from < to ? from : to);
    Map_GetLocationPos(b, from < to ? to : from);
    line.road = 0;
    line.point[0][0] = a[0], line.point[0][1] = a[1];
    line.point[1][0] = b[0], line.point[1][1] = b[1];
    row = &line;
    n = 2;
  }
  s->walk.road = row;
  s->walk.segments = static_cast<int16_t>(n - 1);
  // Waypoints run from the lower point to the higher, so a walk from the higher point starts at
  // the last one and steps back: with n 4, segments is 3 and index goes 3, 2, 1, 0.
  s->walk.index = from > to ? static_cast<int16_t>(n - 1) : int16_t{0};
  s->walk.step = from > to ? int16_t{-1} : int16_t{1};
  s->walk.dx = s->walk.dy = 0;
}

// Every MAP_WALK_FRAMES / segments frames the next segment starts, and its per-frame delta covers
// that segment in span frames; segments is held at 1 or more so the division is never by zero.
void Map_WalkStep(MapScene* s, int16_t object, int32_t frame) {
  const int16_t segments = s->walk.segments < 1 ? int16_t{1} : s->walk.segments;
  const int16_t next = static_cast<int16_t>(s->walk.index + s->walk.step);
  if (frame % (MAP_WALK_FRAMES / segments) == 0 && s->walk.road && next >= 0 && next <= segments) {
    const float span = static_cast<float>(MAP_WALK_FRAMES) / static_cast<float>(segments);
    const int32_t* a = s->walk.road->point[s->walk.index];
    const int32_t* b = s->walk.road->point[next];
    s->walk.dx = static_cast<float>(b[0] - a[0]) / span;
    s->walk.dy = static_cast<float>(b[1] - a[1]) / span;
    s->walk.index = next;
  }
  // The sprite moves 1.25 times the delta across and the negated delta upward, while walk.x and
  // walk.y keep unscaled map coordinates.
  Object_AddPosition(object, 1.25f * s->walk.dx, -s->walk.dy, 0);
  s->walk.x += s->walk.dx;
  s->walk.y += s->walk.dy;
}

void Map_WalkPlayerSquad(MapScene* s) {
  const int16_t squad = s->move_squad, to = s->move_destination;
  if (squad < 0 || squad >= MAP_PLAYER_SQUADS) {
    RefuseMove(s, "player", squad);
    return;
  }
  MapUnit& u = s->units[squad];
  const int16_t o = Obj(u.object);
  const int32_t f = s->phase.frame;
  // Frame 0 hides the cursor and lays out the walk; each frame below it, the unit's coordinates
  // and the camera follow the walk.
  if (f == 0) {
    cursor_shown = 0;
    BeginWalk(s, squad, to);
  }
  if (f < MAP_WALK_FRAMES) {
    Map_WalkStep(s, o, f);
    u.x = static_cast<int32_t>(s->walk.x);
    u.y = static_cast<int32_t>(s->walk.y);
    MapView_LookAt(s, s->walk.x, s->walk.y, 0);
    return;
  }
  // Frames past MAP_WALK_FRAMES do nothing.
  if (f != MAP_WALK_FRAMES) return;
  EndWalk(s);
  cursor_shown = 1;
  int16_t screen[2];
  Map_ObjectToScreen(o, screen);
  // The cursor lands 6 pixels below the sprite's screen position.
  Key_WarpCursor(screen[0], static_cast<int16_t>(screen[1] + 6));
  const int16_t from = static_cast<int16_t>(u.point);
  const int16_t enemy = Map_FindEnemyUnitAt(s, to);
  // With no enemy at the destination the squad arrives; previous_point takes the old point before
  // u.point changes.
  if (enemy == -1) {
    Map_MarkActed(s, squad);
    ZoomBack();
    s->previous_point = from;
    u.point = static_cast<uint16_t>(to);
    MapView_SpreadSquads(s);
    Map_StoreUnits(s);
    Map_ArriveAtBase(s, World_FindBaseAtPoint(to), squad);
    Squad_SetLastMover(squad);
  } else {
    // With an enemy there the squad keeps its old point and the battle request names the enemy
    // first and this squad second.
    Map_StoreUnits(s);
    System_SetBattleRequest(enemy, squad, Map_GetPointType(to), 0);
    // A hidden squad shows itself before the fight.
    if (!s->units[enemy].visible) {
      World_SetEncounterPending(1);
      Map_InsertEvent(s, MAP_PHASE_NEW_SQUAD, enemy, -1, -1, -1, -1);
    }
    MapMenu_HideOverview(s->menu);
    Map_HidePointCursor(s);
    s->move_battle_due = 1;
  }
  // Either outcome pushes the events phase and pops it at once.
  Map_PushEvent(s, MAP_PHASE_EVENTS, -1, -1, -1, -1);
  Map_PopEvent(s);
}

void Map_WalkEnemySquad(MapScene* s) {
  // move_squad counts enemy squads from 0; adding MAP_PLAYER_SQUADS gives the enemy's slot in
  // units.
  const auto squad = static_cast<int16_t>(s->move_squad + MAP_PLAYER_SQUADS);
  const int16_t to = s->move_destination;
  if (squad < MAP_PLAYER_SQUADS || squad >= MAP_UNIT_MAX) {
    RefuseMove(s, "enemy", squad);
    return;
  }
  MapUnit& u = s->units[squad];
  const int16_t o = Obj(u.object);
  const int32_t f = s->phase.frame;
  if (f == 0) BeginWalk(s, squad, to);
  if (f < MAP_WALK_FRAMES) {
    Map_WalkStep(s, o, f);
    return;
  }
  if (f != MAP_WALK_FRAMES) return;
  EndWalk(s);
  s->enemy.done = 1;
  const int16_t player = Map_FindPlayerUnitAt(s, to);
  if (player == -1) {
    Map_MarkActed(s, squad);
    u.point = static_cast<uint16_t>(to);
    MapView_SpreadSquads(s);
    Map_StoreUnits(s);
    // An AI type 2 squad that reaches its own destination switches to type 1.
    if (Squad_GetAiType(squad) == 2 && Squad_GetDestination(squad) == to) Squad_SetAiType(squad, 1);
    Map_ArriveAtBase(s, World_FindBaseAtPoint(to), squad);
    Squad_SetLastMover(squad);
  } else {
    Map_StoreUnits(s);
    // The enemy walker comes first in the request, with 1 as the last argument where the player's
    // walk passes 0.
    System_SetBattleRequest(squad, player, Map_GetPointType(to), 1);
    s->move_battle_due = 1;
  }
  Map_PushEvent(s, MAP_PHASE_EVENTS, -1, -1, -1, -1);
  Map_PopEvent(s);
}

void Map_WarpPlayerSquad(MapScene* s) {
  // menu_move_args[0] is the squad and menu_move_args[2] the base whose point it warps to.
  const int16_t squad = s->menu_move_args[0];
  if (squad < 0 || squad >= MAP_PLAYER_SQUADS) {
    RefuseMove(s, "warped", squad);
    return;
  }
  MapUnit& u = s->units[squad];
  const int16_t o = Obj(u.object);
  const int32_t f = s->phase.frame;
  if (f == 0) {
    Sound_PlaySeLoop(MAP_SE_WARP);
    MapView_LookAtUnit(s, squad);
    Object_SetScale(o, 1, 1, 0);
    Sound_PlaySystemVoice(MAP_VOICE_WARP);
  }
  if (f < kWarpMoveFrame) {
    Object_SetAlpha(o, 128);
    // Sixty frames of this take the scale from 1 by 1 to about 0 by 7, the scale frame 60 then
    // sets exactly.
    Object_AddScale(o, -1.0f / 60.0f, 0.1f, 0);
  } else if (f == kWarpMoveFrame) {
    const int16_t target = World_GetBasePoint(s->menu_move_args[2]);
    u.point = static_cast<uint16_t>(target);
    Object_SetScale(o, 0.0004f, 7, 0);
    Map_SetUnitPosFromPoint(s, squad);
    Map_StoreUnits(s);
    MapView_PlaceUnitSprite(s, squad);
    MapView_LookAtUnit(s, squad);
  } else if (f >= kWarpReturnFrame && f < MAP_WARP_FRAMES) {
    Object_SetAlpha(o, 128);
    Object_AddScale(o, 1.0f / 60.0f, -0.1f, 0);
  } else if (f == MAP_WARP_FRAMES) {
    Sound_StopSe(MAP_SE_WARP);
    // The warp clears move_pending itself, since it does not run EndWalk.
    s->move_pending = 0;
    Object_SetScale(o, 1, 1, 0);
    Object_SetAlpha(o, 255);
    Map_MarkActed(s, squad);
    MapView_SpreadSquads(s);
    Map_StoreUnits(s);
    // The play phase starts over with the next frame; nothing is popped.
    s->phase.frame = -1;
  }
}
