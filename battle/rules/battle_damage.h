// The damage formula of a skill with a target, one step a function. Each function is a
// pure function of the numbers it is handed, and keeps the letter of the amount it
// returns:
//   H   the base of the effect            J   the actor's factor
//   L   a physical hit's plain part       M   its elemental part
//   CJ  a counter's factor                CL, CM  the counter's plain and elemental parts
//   R   the recoil (a factor, or a sacrifice's amount)
//   V   the target's defence against a skill     X   a skill's damage
//   D   the damage (negative: a heal)     W   the recoil the actor takes
// Battle_ApplySkill reads the units, records and field, feeds them through these steps
// and writes the results back.
//
// Numbers: products in single precision, the field's bonuses and L in double precision,
// every truncation towards zero and saturating at +-INT32_MAX (NaN gives 0), so that
// extreme table words give extreme amounts, not undefined ones, and every amount can
// still be negated where a heal is shown.
#pragma once
#include <cstdint>

// A result truncated toward zero into an int32, saturating as above.
int32_t BattleDamage_Trunc(double v);

// tf4 and tf5: a terrain word as a factor (a double division, kept as a float).
float BattleDamage_FieldFactor(int32_t terrain_word);

// H: the power itself when it is absolute, else that percentage of `stat` (the target's
// maximum hp on the own side, its stored hp on the other); half out of the tendency
// range. A counter's H (the answering skill on the answering unit's maximum hp) is the
// same step.
float BattleDamage_H(int16_t power, int16_t absolute, int32_t stat, int in_range);
// J: stat 1 / 100, at most 6, plus the actor's attribute bonus.
float BattleDamage_J(int32_t attack_stat, float attr_bonus);

// ---- A physical hit and its counter -------------------------------------------------------------
// L: (1 + the field's physical bonus) x J x H, in double precision.
int32_t BattleDamage_L(float field_bonus, float J, float H);
// M: (M0 + 1) x L with the actor's affinity M0; 0 without an elemental part.
float BattleDamage_M(bool no_elemental, float M0, int32_t L);
// CJ: stat 2 / 100, at least 0, plus the answering unit's attribute bonus.
float BattleDamage_CJ(int32_t counter_stat, float attr_bonus);
// CL: (1 + the field's counter bonus) x CJ x H of the counter.
int32_t BattleDamage_CL(float field_bonus, float CJ, float CH);
// CM: (affinity + 1) x stat 3 / 100 x CL with the answering unit's affinity to its
// skill's element; 0 when the attack has no elemental part.
int32_t BattleDamage_CM(bool no_elemental, float affinity, int32_t defence_stat, int32_t CL);
// R of a counter: its recoil word as a factor of the attack.
float BattleDamage_R(int16_t counter_recoil);
// The attack's total, L + M, which a counter's recoil is a factor of.
int32_t BattleDamage_Total(int32_t L, float M);
// D: what is left of the elemental and plain parts once the counter has taken its own
// from each, never negative; halved for a target of class type 3.
int32_t BattleDamage_PhysicalD(int32_t L, float M, int32_t CL, int32_t CM, bool halves);

// ---- Other skills -------------------------------------------------------------------------------
// D of a heal on the own side: -H.
int32_t BattleDamage_HealD(float H);
// V: stat 3 / 100 (halved without an elemental part), at least 0.5, plus the target's
// attribute bonus.
float BattleDamage_V(bool no_elemental, int32_t defence_stat, float attr_bonus);
// X: J / V x J x H, halved; with an elemental part the halving comes before the
// truncation and the result is weighed by M0 - the target's affinity + 1.
float BattleDamage_X(bool no_elemental, float J, float V, float H, float M0, float target_affinity);
// X' of a sacrifice skill: that percentage of the actor's stored hp. It deals half of
// it and costs the actor all of it (its R, an amount).
float BattleDamage_SacrificeX(int32_t stored_hp, int16_t power);
// D of a skill on the other side, from X, half of X', or a third of the target's hp.
int32_t BattleDamage_SkillD(float amount);

// ---- What the units take ------------------------------------------------------------------------
// The target's hp after D: a heal (negative D) summed wide, so that it cannot wrap before
// it stops at hp_max. A hit that takes all of hp (hp <= D) fells the target instead.
int32_t BattleDamage_HpAfter(int32_t hp, int32_t D, int32_t hp_max);
// W: R (halved out of the tendency range) times the attack's total, or a sacrifice's R
// itself; never the actor's last point, never negative (an actor already at 0 hp is not
// healed). 0 when R is not above 0.
int32_t BattleDamage_W(float R, int in_range, bool sacrifice, int32_t total, int32_t actor_hp);
