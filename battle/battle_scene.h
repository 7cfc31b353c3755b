// Scene 0, the battle. The map or a scenario fills the hand-over words of the game
// (the battle request, and for a scripted battle the event-battle words and a set-up
// record) and requests scene 0. The battle task then sets up the two sides, computes
// the whole fight as its action list, plays it back and, when the list is played out
// (or a test key ends it), writes hit points, falls, the outcome words and the battle
// chain back and requests the map (scene 5) or a scenario (scene 3).
#pragma once
#include <cstdint>

#include "battle/battle_task.h"

// Portraits are pictures 2838 + the character's portrait number.
constexpr int16_t BATTLE_PORTRAIT_PICTURE = 2838;
constexpr int16_t BATTLE_FRAME_PICTURE = 25042;
constexpr int BATTLE_PAIR_LINE_COUNT = 147;
constexpr int BATTLE_SPRITE_SETS = 200;
constexpr int BATTLE_ANIM_WORDS = 80;

void Battle_SceneEntry();
void Battle_TaskInit(BattleTask* t);
void Battle_TaskMain();
void Battle_SetupFromSquads(BattleTask* t);
void Battle_SetupFromRecord(BattleTask* t);
// Playback of one frame (battle/playback.cpp).
void Battle_PlaybackStep(BattleTask* t);
// 1 when a further action starts, 0 at the end marker.
int Battle_NextAction(BattleTask* t);
// Unit 0..5: its portrait into the portrait box; -1 (or any other number) empties it.
void Battle_ShowSpeakerPortrait(BattleTask* t, int16_t unit);
// The pair line of an actor towards a target: a row of code 1 matches any character of
// the other side; the first match wins. -1 when none does.
int16_t Battle_FindPairLine(const BattleTask* t, int16_t actor, int16_t target, int16_t code, int16_t side);
void Battle_AwardAffection(BattleTask* t);
// The music of a battle against enemy squad e (-1 none) of the request's kind.
int16_t Battle_ChooseMusic(int16_t enemy_squad, int16_t kind);
// The end of the battle: the write-back of a battle between squads and the hand-over
// to the next scene; state 0 afterwards.
void Battle_EndBattle(BattleTask* t);

// {actor chara, target chara, line code, line number}.
struct BattlePairLine {
  int16_t actor, target, code, line;
};
extern const BattlePairLine BATTLE_PAIR_LINES[BATTLE_PAIR_LINE_COUNT];
// The animation-row table: by battle sprite set, 80 animation script numbers
// (archive 06), -1 for none. Filled at every task set-up.
extern const int16_t* g_BattleAnimRows[BATTLE_SPRITE_SETS];
void Battle_FillAnimRows();
