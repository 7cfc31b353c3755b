// The enemy's side phase: each enemy squad in turn is looked at, emphasised, decides
// by its AI type whether to step one point (towards its destination, onto a
// neighbouring player squad, or back towards its retreat point), and walks or stays.
#include "OBJECT/object.h"
#include "SYSTEM/world/system_squad.h"
#include "sim/map_moves.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

namespace {

constexpr int32_t kDecisionFrames = 60;

// The first step of the route to the goal, 0 for none.
int16_t NextStep(MapScene* s, int16_t from, int16_t goal) {
  int16_t route[ROUTE_POINTS_MAX];
  return Route_Find(s, from, goal, route) >= 2 ? route[1] : int16_t{0};
}

bool PlayerSquadOn(int16_t point) { return Squad_AnyAtPoint(point, 0) != 0; }

}  // namespace

void Map_EnemyStep(MapScene* s) {
  if (s->phase.frame == 0) {
    while (s->enemy.index < MAP_ENEMY_AI_SQUADS) {
      const MapUnit& u = s->units[s->enemy.index + MAP_PLAYER_SQUADS];
      if (u.in_use && u.visible && !u.acted) break;
      ++s->enemy.index;
    }
    if (s->enemy.index < MAP_ENEMY_AI_SQUADS) {
      const auto squad = static_cast<int16_t>(s->enemy.index + MAP_PLAYER_SQUADS);
      Map_MoveViewToSquad(s, squad, 16, 0);
      Map_SetEmphasis(s, squad, 0, 1);
      s->enemy.done = 0;
    }
    s->enemy.frames = 0;
  }
  if (s->enemy.index < MAP_ENEMY_AI_SQUADS) {
    s->move_squad = s->enemy.index;
    Map_EnemyTurn(s);
  }
  if (!s->enemy.done && s->enemy.index < MAP_ENEMY_AI_SQUADS) return;
  Map_StopEmphasis(s);
  if (s->enemy.index >= MAP_ENEMY_AI_SQUADS) return Map_EndSidePhase(s);
  Map_MarkActed(s, static_cast<int16_t>(s->enemy.index + MAP_PLAYER_SQUADS));
  ++s->enemy.index;
  Map_SetPhase(s, MAP_PHASE_PLAY, -1, -1, -1, -1);
}

void Map_EnemyTurn(MapScene* s) {
  const auto squad = static_cast<int16_t>(s->move_squad + MAP_PLAYER_SQUADS);
  if (s->enemy.frames == 0) {
    Object_BringToFront(static_cast<int16_t>(s->units[squad].object));
    Map_EnemyDecide(s, squad);
  }
  ++s->enemy.frames;
  if (s->phase.frame != kDecisionFrames) return;
  if (s->enemy.moving) {
    s->phase.frame = -1;
    s->move_pending = 1;
  } else {
    s->enemy.done = 1;
    Squad_SetActed(squad, 1);
  }
}

void Map_EnemyDecide(MapScene* s, int16_t squad) {
  s->enemy.moving = 0;
  const int16_t type = Squad_GetAiType(squad), point = Squad_GetPoint(squad);
  auto go = [&](int16_t next, bool moves) {
    if (next == 0) return;
    s->move_destination = next;
    s->enemy.moving = moves ? 1 : 0;
  };
  switch (type) {
    case 2:
    case 4: {
      if (!Squad_IsWaitOver(squad)) return;
      Squad_SetWaitCounter(squad, 0);
      if (type == 2 && Squad_IsOutOfAttacks(squad)) {
        Squad_SetRetreating(squad, 1);
        // A squad with nothing to attack with never retreats into a player squad.
        const int16_t next = NextStep(s, point, Squad_GetRetreatDestination(squad));
        go(next, !PlayerSquadOn(next));
      } else {
        Squad_SetRetreating(squad, 0);
        go(NextStep(s, point, Squad_GetDestination(squad)), true);
      }
      return;
    }
    case 3: {
      const bool attacks = !Squad_IsOutOfAttacks(squad);
      if (point == Squad_GetDestination(squad)) {
        const int16_t opponent = Map_FindAdjacentOpponent(s, squad);
        if (opponent != -1 && attacks) go(static_cast<int16_t>(s->units[opponent].point), true);
        return;
      }
      const int16_t next = NextStep(s, point, Squad_GetDestination(squad));
      go(next, attacks || !PlayerSquadOn(next));
      return;
    }
    default: return;  // type 1 and any other stay
  }
}
