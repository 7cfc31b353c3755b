// The end of a battle: what a battle between squads writes back into the game (hit
// points, the fallen, the outcome words and the battle chain) and the hand-over to the
// next scene; a scripted battle writes nothing back and goes on with its script.
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "battle/battle_scene.h"
#include "platform/AppLog.h"

namespace {

// System flag 0 is used as the game-over flag by both write-backs and by Battle_EndBattle.
constexpr int32_t kFlagGameOver = 0;
// A chain that reaches more than 20 counted battles without wiping the enemy ends the game with
// cause 2.
constexpr int16_t kChainLimit = 20;
constexpr int16_t kCauseChainTooLong = 2;
// Follow-up script numbers must lie in 0..4095.
constexpr int16_t kScriptCount = 4096;

// Losing a character numbered 1..13 or 24..26 sets the game-over flag; characters 14..22 are
// instead counted by World_CountFallenChara.
bool IsLeadChara(int16_t m) { return (m >= 1 && m <= 13) || (m >= 24 && m <= 26); }
bool IsCountedChara(int16_t m) { return m >= 14 && m <= 22; }

void EndScripted(const BattleSetupRecord* r) {
  // A null setup record counts as script -1: back to the map, with no log.
  const int16_t q = r ? r->script : -1;
  if (q >= 0 && q < kScriptCount) {
    System_SetAdvScript(q);
    System_SetAdvResumeLine(0);
    System_ClearEventBattle();
    System_RequestScene(SCENE_ADV, 0);
  } else {
    if (q != -1)
      APP_LOG(0, "battle: follow-up script %d is not one of 0..%d; back to the map.\n", q, kScriptCount - 1);
    System_ClearEventBattle();
    System_RequestScene(SCENE_MAP, 0);
  }
  // Both paths clear the setup and release sound effects.
  System_ClearBattleSetup(0);
  Sound_RequestSeRelease();
}

// Side 0's hit points and fallen; the player-wipe rule.
void WriteBackPlayer(const BattleTask* t, BattleRequest* req) {
  // Every slot's hit points are written back, the fallen included. Each fallen member also leaves
  // training, the roster and the squad.
  int fallen = 0;
  for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
    const int u = BattleUnit(0, slot);
    Chara_SetHp(t->chara_no[u], t->hp[u]);
    if (t->defeated[u] != 1) continue;
    const int16_t m = Squad_GetMember(req->player_squad, static_cast<int16_t>(slot));
    fallen += 1;
    World_CancelTraining(m);
    Chara_SetRosterNo(m, 0);
    Squad_SetMember(req->player_squad, static_cast<int16_t>(slot), 0);
    const int16_t stage = World_GetStageNo();
    // On stages 28 and 29, any fallen member ends the game.
    if (IsLeadChara(m) || stage == 28 || stage == 29) System_SetFlag(kFlagGameOver);
    if (IsCountedChara(m)) World_CountFallenChara();
  }
  // The wipe rule applies only when all three slots fell.
  if (fallen != BATTLE_SLOTS) return;
  req->player_wiped = 1;
  // The chain carries on only while Squad_AnyAtPoint(enemy_point, 0) reports none. It then moves
  // to the next sequence battle if a sequence is running and unfinished, and otherwise ends.
  if (!System_IsBattleChain() || Squad_AnyAtPoint(req->enemy_point, 0) != 0) return;
  if (System_IsBattleSequenceActive() && !System_IsBattleSequenceDone())
    System_NextSequenceBattle(&req->player_squad, &req->enemy_squad);
  else
    System_SetBattleChain(0);
}

// Side 1's hit points and fallen; the enemy-wipe rule and the chain.
void WriteBackEnemy(BattleTask* t, BattleRequest* req) {
  int fallen = 0;
  for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
    const int u = BattleUnit(1, slot);
    Chara_SetHp(t->chara_no[u], t->hp[u]);
    if (t->defeated[u] != 1) continue;
    fallen += 1;
    const int16_t m = Squad_GetMember(req->enemy_squad, static_cast<int16_t>(slot));
    Chara_SetRosterNo(m, 0);
    Squad_SetMember(req->enemy_squad, static_cast<int16_t>(slot), 0);
  }
  // On a wipe, the chain count resets and affection is awarded before the chain decides what
  // follows.
  if (fallen == BATTLE_SLOTS) {
    req->enemy_wiped = 1;
    System_SetChainBattleCount(0);
    Battle_AwardAffection(t);
    if (!System_IsBattleChain()) return;
    if (System_IsBattleSequenceActive()) {
      if (System_IsBattleSequenceDone())
        System_SetBattleChain(0);
      else
        System_NextSequenceBattle(&req->player_squad, &req->enemy_squad);
      return;
    }
    // Outside a sequence, the chain goes on against the squad found at the enemy point, and only
    // when the beaten squad was marked as a chain battle. Otherwise the chain ends and the map is
    // unhidden.
    const int16_t next = Squad_GetChainBattle(req->enemy_squad) ? Squad_FindEnemyAt(req->enemy_point) : -1;
    if (next != -1) {
      req->enemy_squad = next;
    } else {
      System_SetBattleChain(0);
      World_SetMapHidden(0);
    }
  } else if (System_IsBattleChain()) {
    // Each battle in a chain that does not wipe the enemy adds to the count; when it passes
    // kChainLimit the game is over with cause 2.
    System_CountChainBattle();
    if (System_GetChainBattleCount() > kChainLimit) {
      System_SetFlag(kFlagGameOver);
      System_SetGameOverCause(kCauseChainTooLong);
    }
  }
}

}  // namespace

void Battle_EndBattle(BattleTask* t) {
  const int16_t n = System_GetEventBattleNo();
  // A numbered event battle skips every write-back and goes on with its script.
  if (System_IsEventBattle() && n != -1) {
    t->state = BATTLE_STATE_IDLE;
    EndScripted(System_GetBattleSetup(n));
    return;
  }
  BattleRequest* req = System_GetBattleRequest();
  req->fought = 1;
  req->outcome_spare = 0;
  // Each side's own rule follows its own write-back; the order matters only when both
  // sides are wiped.
  if (t->result_player_untouched != 1) WriteBackPlayer(t, req);
  WriteBackEnemy(t, req);

  // Units 3..5 are side 1's slots, read from the task's own defeated flags.
  const bool enemy_wiped = t->defeated[3] == 1 && t->defeated[4] == 1 && t->defeated[5] == 1;
  // An unnumbered event battle returns to its script only without game over or an active chain; a
  // wiped enemy then adds its template's worth to the mana stock and clears the request.
  if (System_IsEventBattle() && System_TestFlag(kFlagGameOver) == 0 && System_IsBattleChain() == 0) {
    if (enemy_wiped) {
      World_AddManaStock(Squad_GetTemplateWorth(Squad_GetTemplate(req->enemy_squad)));
      System_ClearBattleRequest();
    }
    System_ClearEventBattle();
    System_RequestScene(SCENE_ADV, 0);
  } else {
    System_RequestScene(SCENE_MAP, 0);
  }
  t->state = BATTLE_STATE_IDLE;
  Sound_RequestSeRelease();
}

// Only the first BATTLE_SLOTS entries of chara_no are checked for characters 1 or 2. Each
// character numbered 3..22 among them gains 1 affection when character 1's tendency is at least
// 50.
void Battle_AwardAffection(BattleTask* t) {
  bool lead = false;
  for (int slot = 0; slot < BATTLE_SLOTS; ++slot) lead |= t->chara_no[slot] == 1 || t->chara_no[slot] == 2;
  if (!lead) return;
  for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
    const int16_t c = t->chara_no[slot];
    if (c >= 3 && c <= 22 && Chara_GetTendency(1) >= 50) Chara_AddAffection(c, 1);
  }
}
