// Playback of the action list: each action's animation scripts, lines, portraits,
// voices, banners, hits, HUD changes and number pop-ups, one frame at a time. Nothing
// is decided here; what is shown is what the action records.
#pragma once
#include <cstdint>

#include "battle/battle_task.h"

// The three scripts of a unit's animation choice, one per step of an action.
struct BattleAnimChoice {
  int16_t script[3];
};

// Which second script a physical attack (3 or 4) and a skill (8 or 9) takes from the
// unit's row: exceptions by character. q is the skill's place within tier 2 (position - 60).
int16_t Battle_AttackRowIndex(int16_t chara, int16_t position);
int16_t Battle_SkillRowIndex(int16_t chara, int16_t q);
BattleAnimChoice Battle_GetUnitAnimation(const BattleTask* t, int16_t chara, int16_t code, int16_t position,
                                         int16_t killed);

void Battle_StartActorStep(BattleTask* t, int16_t k);
void Battle_StartTargetStep(BattleTask* t, int16_t k);
int Battle_ActorsDone(BattleTask* t, int16_t k);
int Battle_TargetsDone(BattleTask* t, int16_t k);
void Battle_TargetLine(BattleTask* t);
void Battle_ShowHit(BattleTask* t, int16_t target_slot);
// The line number to say, -1 for none. pair 3: the pair table is not searched and the
// pair counts as 0.
int16_t Battle_PickLine(BattleTask* t, int16_t code, int16_t actor, int16_t target, int16_t killed,
                        int16_t pair, int16_t step, int16_t side);

// The stat labels of an action's modifier words 0..6: a label and whether the value
// was lowered per non-zero word; the count.
int Battle_ListModifierPopups(const int16_t mods[BATTLE_MOD_WORDS], int16_t labels[7], int16_t lowered[7]);
// A number pop-up in the colour of `colour` (0 white, 1 green, 2 red); squads battles only.
void Battle_AddNumberPopup(BattleTask* t, int16_t side, int16_t index, int32_t value, int32_t x, int32_t y,
                           int16_t colour);

// A share of `total` over `hits` hits (fewer than one counts as one): the integer share,
// and on the last hit what is left over. 0 past the last hit.
int32_t Battle_HitShare(int32_t total, int16_t hits, int16_t hit);
