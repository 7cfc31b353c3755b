// The conditions of the map's event records. Each looks at the game state: flags,
// squads and where they stand, the battle just fought (the copy the map took of it)
// or the battle being prepared (the live request), counters, characters, bases,
// timers and event variables. Arguments are 16-bit values, but the comparisons
// with the 32-bit counters take the whole word.
#include <cstdint>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "sim/map_events.h"

namespace {

constexpr int16_t kPlayerSquads = MAP_PLAYER_SQUADS;
constexpr int16_t kAnyPlayer = -1, kAnyEnemy = -2;

int16_t W(int32_t v) { return static_cast<int16_t>(v); }

// Comparison code 0 ==, 1 >=, 2 <=; any other code is false.
bool Compare(int32_t value, int32_t against, int32_t code) {
  switch (code) {
    case 0: return value == against;
    case 1: return value >= against;
    case 2: return value <= against;
    default: return false;
  }
}

bool PlayerSide(int16_t chara) { return (chara >= 1 && chara <= 27) || chara == -1; }
bool IsPlayerSquad(int16_t q) { return q >= 0 && q < kPlayerSquads; }
bool IsEnemySquad(int16_t q) { return q >= kPlayerSquads && q < MAP_UNIT_MAX; }
bool Enlisted(int16_t chara) { return Squad_IsCharaEnlisted(chara) != 0; }
const BattleRequest& Live() { return *System_GetBattleRequest(); }

// Condition 2: the last mover stands on the point and is a player squad (-1), an enemy
// squad (-2) or the squad of the character.
bool LastMoverAt(int16_t point, int16_t who) {
  const int16_t last = Squad_GetLastMover();
  if (who == kAnyPlayer) return IsPlayerSquad(last) && Squad_IsAtPoint(last, point);
  if (who == kAnyEnemy) return IsEnemySquad(last) && Squad_IsAtPoint(last, point);
  return MapEvent_CharaPoint(who) == point && Chara_GetSquad(who) == last;
}

// Condition 29: a player squad, an enemy squad or the character stands on the point.
bool StandsAt(int16_t point, int16_t who) {
  if (who == kAnyPlayer) return Squad_AnyAtPoint(point, 0) != 0;
  if (who == kAnyEnemy) return Squad_AnyAtPoint(point, 1) != 0;
  return MapEvent_CharaPoint(who) == point;
}

// Conditions 20 and 30: an in-use enemy squad on the point (the template's, or any for
// -2), and for 20 it moved last.
bool EnemyAt(int16_t point, int16_t template_no, bool last_mover) {
  if (template_no == kAnyEnemy) {
    if (!last_mover) return Squad_AnyAtPoint(point, 1) != 0;
    const int16_t last = Squad_GetLastMover();
    return IsEnemySquad(last) && Squad_IsAtPoint(last, point);
  }
  const int16_t q = Squad_FindByTemplate(template_no);
  if (q == -1 || !Squad_IsAtPoint(q, point)) return false;
  return !last_mover || Squad_GetLastMover() == q;
}

bool SameSide(int16_t a1, int16_t a2) {
  const int16_t point = MapEvent_CharaPoint(a1);
  if (a2 == kAnyEnemy) return Squad_AnyAtPoint(point, 1) != 0;
  if (a2 == kAnyPlayer) return Squad_AnyAtPoint(point, 0) != 0;
  return point != -1 && point == MapEvent_CharaPoint(a2);
}

bool OtherSides(int16_t a1, int16_t a2) {
  const BattleRequest& q = Live();
  const int16_t squad = Chara_GetSquad(a1);
  if (a2 == kAnyEnemy) return (a1 == -1 && q.player_squad != -1) || squad == q.player_squad;
  if (a2 == kAnyPlayer) return squad == q.enemy_squad;
  if (!Enlisted(a1) || !Enlisted(a2)) return false;
  // Squad 0 counts as no squad here, while a character in no squad (-1) still compares.
  const int16_t other = Chara_GetSquad(a2);
  if (squad == 0 || other == 0) return false;
  return (squad == q.player_squad && other == q.enemy_squad) ||
         (squad == q.enemy_squad && other == q.player_squad);
}

// Condition 21.
bool InLiveBattle(int16_t a1, int16_t a2) {
  const BattleRequest& q = Live();
  if (a1 == -1) {
    if (a2 == kAnyEnemy) return q.player_squad != -1;
    const int16_t t = Squad_FindByTemplate(a2);
    return t != -1 && t == q.enemy_squad;
  }
  const int16_t squad = Chara_GetSquad(a1);
  if (squad == -1) return false;
  if (a2 == kAnyEnemy) return squad == q.player_squad;
  // The template's squad is compared plus 4 here, and without it for a1 = -1.
  return squad == q.player_squad && q.enemy_squad == Squad_FindByTemplate(a2) + 4;
}

// Condition 22 before its inversion.
bool SquadPresent(const MapScene* s, int16_t template_no) {
  if (template_no == kAnyEnemy) {
    if (Map_FindQueuedEvent(s, MAP_PHASE_NEW_SQUAD) != -1) return true;
    for (int16_t q = 4; q < MAP_UNIT_MAX; ++q)
      if (Squad_IsInUse(q)) return true;
    return false;
  }
  const int16_t q = Squad_FindByTemplate(template_no);
  return q != -1 && Squad_IsInUse(q);
}

// Condition 32.
bool AtLiveBattlePoint(int16_t a1, int16_t point) {
  if (LastMoverAt(point, a1)) return true;
  const BattleRequest& q = Live();
  const bool enemy_there = Squad_IsAtPoint(q.enemy_squad, point) != 0;
  if (a1 == -1 && enemy_there) return true;
  return Chara_GetSquad(a1) == q.player_squad && enemy_there;
}

// Conditions 5, 37 and 38 over the battle that just ended; kind -1 is any kind.
bool BattleResult(const MapScene* s, int16_t a1, int16_t a2, int16_t kind) {
  const BattleRequest& b = s->battle_copy;
  if (s->battle_won != 1 || (kind >= 0 && b.kind != kind)) return false;
  const int16_t chara_squad = a1 == -1 ? int16_t{-1} : Chara_GetSquad(a1);
  if (a1 != -1 && (!Enlisted(a1) || chara_squad == -1)) return false;
  int16_t beaten = -1;
  if (a2 != kAnyEnemy) {
    beaten = Squad_FindByTemplate(a2);
    if (beaten == -1 || Squad_IsInUse(beaten)) return false;
  }
  if (a1 == -1 && a2 == kAnyEnemy) return b.player_squad != -1;
  const bool enemy = b.enemy_squad == beaten, player = b.player_squad == chara_squad;
  if (a1 == -1) return enemy;
  if (a2 == kAnyEnemy) return player;
  return enemy && player;
}

bool EnlistedWith(int16_t chara, int16_t (*get)(int16_t), int32_t value, int32_t code) {
  return Enlisted(chara) && Compare(get(chara), W(value), code);
}

bool Base(int32_t op, int32_t base) {
  if (MapEvent_IsBase(base)) return true;
  MapEvent_Refuse("condition", op, "base", base);
  return false;
}

bool TimerTurns(int16_t key, int32_t turns, int32_t code) {
  const int32_t t = World_GetTimerTurns(key);
  return t != -1 && Compare(t, W(turns), code);
}

bool Test(MapScene* s, int32_t op, int32_t a1_32, int32_t a2_32) {
  const int16_t a1 = W(a1_32), a2 = W(a2_32);
  switch (op) {
    case 0: return true;
    case 1: return System_TestFlag(static_cast<uint16_t>(a1)) == a2;
    case 2: return LastMoverAt(a1, a2);
    case 3:
      if (!Base(op, a1)) return false;
      if (a2 == kAnyPlayer) return Map_GetBaseCapture(s, a1) == 1;
      if (a2 == kAnyEnemy) return Map_GetBaseCapture(s, a1) == 2;
      return World_FindBaseAtPoint(MapEvent_CharaPoint(a2)) == a1 && Map_GetBaseCapture(s, a1) != 0;
    case 4: return PlayerSide(a1) == PlayerSide(a2) ? SameSide(a1, a2) : OtherSides(a1, a2);
    case 5: return BattleResult(s, a1, a2, -1);
    case 6: return Compare(World_GetMapSquadsDefeated(), a1_32, a2);
    case 7: return Compare(World_GetTotalAssets(), a1_32, a2);
    case 8: return Compare(World_GetMana(), a1_32, a2);
    case 9: return EnlistedWith(a1, Chara_GetAffection, a2, 0);
    case 10: return EnlistedWith(a1, Chara_GetAffection, a2, 1);
    case 11: return EnlistedWith(a1, Chara_GetAffection, a2, 2);
    case 12: return EnlistedWith(a1, Chara_GetTendency, a2, 0);
    case 13: return EnlistedWith(a1, Chara_GetTendency, a2, 1);
    case 14: return EnlistedWith(a1, Chara_GetTendency, a2, 2);
    case 15: return Base(op, a1) && World_IsBaseOwned(a1) && World_HasFacilityType(a1, a2);
    case 16: return World_IsFacilityUnlocked(a1) == a2;
    case 17: return World_IsTrainingUnlocked(a1) == a2;
    case 18: return Compare(World_GetGameTurns(), a1_32, a2);
    case 19: return TimerTurns(a1, a2, 0);
    case 20: return EnemyAt(a1, a2, true);
    case 21: return InLiveBattle(a1, a2);
    case 22: return SquadPresent(s, a1) != (a2 != 0);
    case 23: return Compare(World_GetMapTurns(), a1_32, a2);
    case 24: return Base(op, a1) && (World_IsBaseOwned(a1) != 0) != (a2 != 0);
    case 25: return World_GetEventVar(a1) == a2;
    case 26: return World_GetEventVar(a1) >= a2;
    case 27: return World_GetEventVar(a1) <= a2;
    case 28: return World_GetPhaseSide() == a1;
    case 29: return StandsAt(a1, a2);
    case 30: return EnemyAt(a1, a2, false);
    case 31: return Compare(World_GetStageNo() + 1, a1_32, a2);
    case 32: return AtLiveBattlePoint(a1, a2);
    case 33: return TimerTurns(a1, a2, 1);
    case 34: return TimerTurns(a1, a2, 2);
    case 35: return Base(op, a1) && World_GetBaseOwner(a1) == a2;
    case 36:
      if (a1 < 0 || a1 >= STORY_VALUE_MAX) {
        MapEvent_Refuse("condition", op, "story index", a1);
        return false;
      }
      return World_GetStoryValue(a1) == a2;
    case 37: return BattleResult(s, a1, a2, 0);
    case 38: return BattleResult(s, a1, a2, 1);
    default: MapEvent_Refuse("condition", op, "op", op); return false;
  }
}

}  // namespace

int MapEvent_TestCondition(MapScene* s, int32_t op, int32_t a1, int32_t a2) {
  return Test(s, op, a1, a2) ? 1 : 0;
}
