// The battle hand-over blocks and their operations.
#include "SYSTEM/world/system_battle_request.h"

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"

// Each row holds kind, count, then point, player squad and enemy template for each of the four
// fights, and a spare word. Row 0 has one fight and row 1 has two; unused fights hold 0 or -1.
const BattleSequenceRow BATTLE_SEQUENCE_TABLE[BATTLE_SEQUENCE_ROWS] = {
    {0, 1, {9, 0, 0, 0}, {0, -1, -1, -1}, {5, -1, -1, -1}, 0},
    {1, 2, {9, 9, 0, 0}, {0, 1, -1, -1}, {6, 7, -1, -1}, 0},
};

namespace {

// The sequence lives in g_System.saved, while the request and the event and chain words live in
// g_System.game.
BattleSequence& Sequence() { return g_System.saved.battle_sequence; }
GameWords& Words() { return g_System.game; }

// An out-of-range point falls back to record 0, so the background lookup always reads a record.
// For example, point -1 reads record 0.
const PointRecord& PointAt(int16_t point) {
  return g_PointRecords[point >= 0 && point < POINT_MAX ? point : 0];
}

}  // namespace

BattleRequest* System_GetBattleRequest() { return &Words().battle_request; }

// The third argument is ignored. Both points come from the squads' current points, so the squads
// must be placed before the call.
void System_SetBattleRequest(int16_t enemy_squad, int16_t player_squad, int16_t, int16_t kind) {
  BattleRequest& r = Words().battle_request;
  r.enemy_squad = enemy_squad;
  r.player_squad = player_squad;
  r.enemy_point = Squad_GetPoint(enemy_squad);
  r.player_point = Squad_GetPoint(player_squad);
  // Kind 0 takes the background of the enemy's point; every other kind takes the background of the
  // player's point.
  r.background = PointAt(kind == 0 ? r.enemy_point : r.player_point).background;
  // Every outcome word, so that a fight never reads the outcome of the one before.
  r.enemy_wiped = 0;
  r.player_wiped = 0;
  r.outcome_spare = 0;
  r.fought = 0;
  r.spare10 = 0;
  r.kind = kind;
}

// Everything is zeroed first. Background and both squads are then set to -1 so that "none" differs
// from squad 0.
void System_ClearBattleRequest() {
  BattleRequest& r = Words().battle_request;
  r = BattleRequest{};
  r.background = -1;
  r.player_squad = -1;
  r.enemy_squad = -1;
}

// Step 0, request_state 1 and active 1 are set together, so the next System_PrepareBattle takes
// the row's first fight instead of a target point.
void System_StartBattleSequence(int16_t row) {
  if (row < 0 || row >= BATTLE_SEQUENCE_ROWS) {
    APP_LOG(0, "battle sequence %d refused: out of range.\n", row);
    return;
  }
  const BattleSequenceRow& t = BATTLE_SEQUENCE_TABLE[row];
  BattleSequence& q = Sequence();
  q.kind = t.kind;
  q.count = t.count;
  // All four fights are copied, unused ones included, so no fight of an earlier sequence stays
  // behind.
  for (int i = 0; i < BATTLE_SEQUENCE_MAX; ++i) {
    q.point[i] = t.point[i];
    q.player_squad[i] = t.player_squad[i];
    q.enemy_template[i] = t.enemy_template[i];
  }
  q.step = 0;
  q.request_state = 1;
  q.active = 1;
  Words().battle_chain = 1;
}

// The active word is left as it is. While a sequence is active, System_PrepareBattle still follows
// the sequence and never reads target_point.
void System_RequestBattleAtPoint(int16_t point, int16_t kind) {
  BattleSequence& q = Sequence();
  q.target_point = point;
  q.kind = kind;
  q.request_state = 1;
  Words().battle_chain = 1;
}

// Both squads start at -1, so a failed squad search reaches the request as -1. The kind comes from
// the sequence in both branches.
void System_PrepareBattle() {
  BattleSequence& q = Sequence();
  int16_t player = -1;
  int16_t enemy = -1;
  if (q.active != 0) {
    // Once the step has left 0, a repeated call returns without touching the request.
    if (q.step != 0) return;
    player = q.player_squad[0];
    enemy = Squad_FindByTemplate(q.enemy_template[0]);
    q.step = 1;
  } else {
    player = Squad_FindPlayerAt(q.target_point);
    enemy = Squad_FindEnemyAt(q.target_point);
  }
  System_SetBattleRequest(enemy, player, 0, q.kind);
}

// For example, with row 1 (count 2), System_PrepareBattle takes fight 0 and sets step 1. This call
// then gives fight 1 and sets step 2, and System_IsBattleSequenceDone returns 1.
void System_NextSequenceBattle(int16_t* player_squad, int16_t* enemy_squad) {
  BattleSequence& q = Sequence();
  int16_t player = -1;
  int16_t enemy = -1;
  const int16_t i = q.step;
  // A step outside 0..3 gives -1 for both squads and leaves the step unchanged.
  if (i >= 0 && i < BATTLE_SEQUENCE_MAX) {
    player = q.player_squad[i];
    enemy = Squad_FindByTemplate(q.enemy_template[i]);
    q.step = static_cast<int16_t>(i + 1);
  } else {
    APP_LOG(0, "battle sequence step %d refused: past the fights.\n", i);
  }
  // Either output pointer may be null; that output is then skipped.
  if (player_squad) *player_squad = player;
  if (enemy_squad) *enemy_squad = enemy;
}

// Only exact equality counts as done, so a sequence with count 0 reads as done at step 0.
int System_IsBattleSequenceDone() { return Sequence().step == Sequence().count ? 1 : 0; }
int System_IsBattleSequenceActive() { return Sequence().active; }
BattleSequence* System_GetBattleSequence() { return &Sequence(); }
int16_t System_GetBattleRequestState() { return Sequence().request_state; }
void System_SetBattleRequestState(int16_t state) { Sequence().request_state = state; }

int32_t System_IsEventBattle() { return Words().event_battle; }
void System_SetEventBattle() { Words().event_battle = 1; }
void System_ClearEventBattle() { Words().event_battle = 0; }
int16_t System_GetEventBattleNo() { return Words().event_battle_no; }
void System_SetEventBattleNo(int16_t no) { Words().event_battle_no = no; }
int16_t System_IsBattleChain() { return Words().battle_chain; }
void System_SetBattleChain(int16_t on) { Words().battle_chain = on; }
// The chain count is kept in the saved block, apart from the chain flag in the game words.
int16_t System_GetChainBattleCount() { return g_System.saved.chain_battle_count; }
void System_SetChainBattleCount(int16_t count) { g_System.saved.chain_battle_count = count; }
void System_CountChainBattle() { ++g_System.saved.chain_battle_count; }

int16_t System_GetBattleBgm(int16_t kind) {
  return kind >= 0 && kind < 4 ? g_System.saved.battle_bgm[kind] : -1;
}

// An out-of-range kind is logged and nothing is stored.
void System_SetBattleBgm(int16_t kind, int16_t bgm) {
  if (kind >= 0 && kind < 4)
    g_System.saved.battle_bgm[kind] = bgm;
  else
    APP_LOG(0, "battle music of kind %d refused: out of range.\n", kind);
}
