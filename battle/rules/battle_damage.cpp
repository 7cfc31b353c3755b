// The steps of the damage formula. The casts set each product's precision: a change of
// one changes amounts.
#include "battle/rules/battle_damage.h"

#include <algorithm>
#include <cstdint>

// NaN fails v == v and gives 0. Values at or beyond plus or minus INT32_MAX saturate, and the
// lower bound is -INT32_MAX, so any result can be negated. Everything else truncates toward zero:
// for example, -2.7 gives -2.
int32_t BattleDamage_Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= -static_cast<double>(INT32_MAX)) return -INT32_MAX;
  return static_cast<int32_t>(v);
}

// A word of 25 gives 0.25; the division is done in double and then narrowed.
float BattleDamage_FieldFactor(int32_t terrain_word) { return static_cast<float>(terrain_word / 100.0); }

// Power 40 on a stat of 500 gives 200, or 100 out of range; an absolute power of 40 gives 40.
float BattleDamage_H(int16_t power, int16_t absolute, int32_t stat, int in_range) {
  float H = absolute == 1 ? static_cast<float>(power)
                          : static_cast<float>(stat) * static_cast<float>(power) / 100.0f;
  if (in_range == 0) H *= 0.5f;
  return H;
}

float BattleDamage_J(int32_t attack_stat, float attr_bonus) {
  // The cap applies before the bonus, so attack 800 with a bonus of 0.2 gives 6.2.
  return std::min(6.0f, static_cast<float>(attack_stat) / 100.0f) + attr_bonus;
}

int32_t BattleDamage_L(float field_bonus, float J, float H) {
  return BattleDamage_Trunc((1.0 + static_cast<double>(field_bonus)) * J * H);
}

float BattleDamage_M(bool no_elemental, float M0, int32_t L) {
  return no_elemental ? 0.0f : (M0 + 1.0f) * static_cast<float>(L);
}

float BattleDamage_CJ(int32_t counter_stat, float attr_bonus) {
  return std::max(0.0f, static_cast<float>(counter_stat) / 100.0f) + attr_bonus;
}

int32_t BattleDamage_CL(float field_bonus, float CJ, float CH) {
  // Unlike L, this product stays in single precision.
  return BattleDamage_Trunc((1.0f + field_bonus) * CJ * CH);
}

int32_t BattleDamage_CM(bool no_elemental, float affinity, int32_t defence_stat, int32_t CL) {
  if (no_elemental) return 0;
  return BattleDamage_Trunc((affinity + 1.0f) *
                            (static_cast<float>(defence_stat) / 100.0f * static_cast<float>(CL)));
}

float BattleDamage_R(int16_t counter_recoil) { return static_cast<float>(counter_recoil) / 100.0f; }

int32_t BattleDamage_Total(int32_t L, float M) { return BattleDamage_Trunc(static_cast<float>(L) + M); }

// Each part is reduced separately. For example, with L 100, M 50, CL 30 and CM 60, the elemental
// part gives max(0, -10) = 0 and the plain part gives 70, so D is 70, or 35 when halved.
int32_t BattleDamage_PhysicalD(int32_t L, float M, int32_t CL, int32_t CM, bool halves) {
  // L - CL in 64 bits: both may be saturated amounts of opposite sign.
  const int32_t D = BattleDamage_Trunc(std::max(0.0f, M - static_cast<float>(CM)) +
                                       std::max(0.0f, static_cast<float>(static_cast<int64_t>(L) - CL)));
  return halves ? std::max(0, D / 2) : std::max(0, D);
}

int32_t BattleDamage_HealD(float H) { return BattleDamage_Trunc(-static_cast<double>(H)); }

float BattleDamage_V(bool no_elemental, int32_t defence_stat, float attr_bonus) {
  const float defence = static_cast<float>(defence_stat) / 100.0f;
  // The floor of 0.5 applies before the bonus: defence 60 without an elemental part gives max(0.5,
  // 0.3) = 0.5.
  return std::max(0.5f, no_elemental ? defence * 0.5f : defence) + attr_bonus;
}

float BattleDamage_X(bool no_elemental, float J, float V, float H, float M0, float target_affinity) {
  // Without an elemental part the truncation comes before the halving, so a product of 7.9 becomes
  // 7 and then 3.5.
  if (no_elemental) return static_cast<float>(BattleDamage_Trunc(J / V * J * H)) * 0.5f;
  return static_cast<float>(BattleDamage_Trunc(J / V * J * H * 0.5f)) * (M0 - target_affinity + 1.0f);
}

float BattleDamage_SacrificeX(int32_t stored_hp, int16_t power) {
  return static_cast<float>(stored_hp) * static_cast<float>(power) / 100.0f;
}

int32_t BattleDamage_SkillD(float amount) { return std::max(0, BattleDamage_Trunc(amount)); }

int32_t BattleDamage_HpAfter(int32_t hp, int32_t D, int32_t hp_max) {
  // A heal arrives as a negative D, so hp - D rises above hp and is widened before the cap.
  if (hp <= D) return 0;
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(hp) - D, hp_max));
}

// With R 0.1, in range and a total of 300, W is 30; an actor at 20 hp has it cut to 19. A
// sacrifice's R is the amount itself and is only halved out of range. The test !(R > 0) also
// rejects NaN.
int32_t BattleDamage_W(float R, int in_range, bool sacrifice, int32_t total, int32_t actor_hp) {
  if (!(R > 0.0f)) return 0;
  if (in_range == 0) R *= 0.5f;
  if (!sacrifice) R *= static_cast<float>(total);
  const int32_t W = BattleDamage_Trunc(R);
  // The last point stays; an actor at 0 hp or below takes nothing.
  if (W >= actor_hp) return actor_hp <= 0 ? 0 : actor_hp - 1;
  return std::max(0, W);
}
