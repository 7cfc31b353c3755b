// The hand-over between the map (or a scenario) and the battle scene: the battle
// request (who fights whom, where, of which kind, and the outcome), the battle
// sequence (a battle the map is to start next, up to four fights in a chain), the
// event-battle words of a scripted battle, the battle-chain words and the battle
// music per kind.
#pragma once
#include <cstdint>

#include "SYSTEM/game_words.h"
#include "SYSTEM/save_records.h"

constexpr int BATTLE_SEQUENCE_ROWS = 2;
struct BattleSequenceRow {
  int16_t kind, count;
  int16_t point[BATTLE_SEQUENCE_MAX];
  int16_t player_squad[BATTLE_SEQUENCE_MAX];
  int16_t enemy_template[BATTLE_SEQUENCE_MAX];
  int16_t spare;
};
extern const BattleSequenceRow BATTLE_SEQUENCE_TABLE[BATTLE_SEQUENCE_ROWS];

BattleRequest* System_GetBattleRequest();
void System_SetBattleRequest(int16_t enemy_squad, int16_t player_squad, int16_t unused, int16_t kind);
void System_ClearBattleRequest();

// Rows 0 and 1 only; another row changes nothing.
void System_StartBattleSequence(int16_t row);
void System_RequestBattleAtPoint(int16_t point, int16_t kind);
// The request for the battle asked for: the sequence's first fight (at step 0), or the
// squads on the target point when no sequence runs. A running sequence past its first
// fight hands its later fights over through System_NextSequenceBattle, so then nothing
// is done here.
void System_PrepareBattle();
// The fight at the current step, then the step + 1; -1 and -1 (and no step) past the
// four fights a sequence holds.
void System_NextSequenceBattle(int16_t* player_squad, int16_t* enemy_squad);
int System_IsBattleSequenceDone();
int System_IsBattleSequenceActive();
BattleSequence* System_GetBattleSequence();
int16_t System_GetBattleRequestState();
void System_SetBattleRequestState(int16_t state);

int32_t System_IsEventBattle();
void System_SetEventBattle();
void System_ClearEventBattle();
int16_t System_GetEventBattleNo();
void System_SetEventBattleNo(int16_t no);
int16_t System_IsBattleChain();
void System_SetBattleChain(int16_t on);
int16_t System_GetChainBattleCount();
void System_SetChainBattleCount(int16_t count);
void System_CountChainBattle();
// Kinds 0..3; another kind has no music (-1).
int16_t System_GetBattleBgm(int16_t kind);
void System_SetBattleBgm(int16_t kind, int16_t bgm);
