// The rules of a fight: skill lookups, big units, uses, targets, effects, modifier
// blocks and the passing of the turn. Everything here runs while the action list is
// built; nothing runs during playback.
#include "battle/rules/battle_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "battle/rules/battle_damage.h"
#include "battle/rules/battle_services.h"
#include "platform/AppLog.h"

namespace {

// This pointer is set only by Battle_InstallServices, and every lookup through S() dereferences
// it, so installation must come first.
const BattleServices* g_services = nullptr;

const BattleServices& S() { return *g_services; }

constexpr int PARTY_LIMIT = 27;  // characters below it count defeats and lose tendency for them

// Ids outside 0..SKILL_MAX read a shared value-initialised record, so no skill (-1) has kind 0,
// phase code 0 and power 0.
const SkillRecord& Skill(int16_t skill) {
  static const SkillRecord none{};
  return skill >= 0 && skill < SKILL_MAX ? S().skills[skill] : none;
}

// A null result for an id out of range is taken by callers as having no skill list and not being a
// boss.
const CharaClassRecord* ClassRecord(int16_t chara) {
  return chara >= 0 && chara < CHARA_TABLE_SIZE ? &S().class_records[chara] : nullptr;
}

bool Occupied(const BattleTask* t, int u) { return t->chara_no[u] != 0; }
bool Standing(const BattleTask* t, int u) { return t->chara_no[u] != 0 && t->defeated[u] == 0; }

// These groups of ids are matched directly rather than read from the skill record.
bool IsSacrifice(int16_t skill) { return skill == 191 || skill == 752 || skill == 1136 || skill == 1184; }
bool ClearsFieldAffinities(int16_t skill) {
  return skill == 190 || skill == 751 || skill == 1135 || skill == 1183;
}
bool HalvesDamage(int16_t skill) { return skill == 192 || skill == 753 || skill == 1137 || skill == 1185; }
constexpr int16_t SKILL_RESTORE_ALL_USES = 376;
constexpr int16_t SKILL_NO_COUNTERS = 384;
constexpr int16_t SKILL_THIRD_OF_HP = 1249;

// The skill the unit (side, slot) uses in a tier; -1 for an empty slot.
int16_t TierSkill(const BattleTask* t, int16_t side, int16_t slot, int16_t tier) {
  const int16_t chara = t->chara_no[BattleUnit(side, slot)];
  if (chara == 0) return -1;
  return Battle_GetSkillId(chara, Battle_GetActivePos(t, chara, tier));
}

int16_t BackSlot(const BattleTask* t, int16_t side) { return Battle_IsBigUnit(t, side) ? 1 : 2; }

// Clamps to 0..skill_max, and a negative skill_max counts as 0. For example, 3 uses with delta +5
// and a maximum of 4 give 4.
void ClampUses(BattleTask* t, int u, int16_t delta) {
  const int v = std::clamp(t->uses_left[u] + delta, 0, std::max<int>(0, t->skill_max[u]));
  t->uses_left[u] = static_cast<int16_t>(v);
}

// Own or other side's unit `want`, else the first standing of front, middle, back.
int16_t FixedOrFirstStanding(const BattleTask* t, int16_t side, int16_t want) {
  // The wanted slot wins when it stands. Otherwise the first standing slot is taken: wanting 2
  // with slot 2 down and slots 0 and 1 standing gives 0. With nobody standing the result is -1.
  if (Standing(t, BattleUnit(side, want))) return want;
  for (int16_t s = 0; s < BATTLE_SLOTS; ++s)
    if (Standing(t, BattleUnit(side, s))) return s;
  return -1;
}

// The search order for kind-6 targets and revives is middle, front, then back; the strict
// comparisons keep the earlier slot on a tie.
constexpr int16_t MIDDLE_FIRST[3] = {1, 0, 2};

}  // namespace

// Only the pointer is kept, so the table must outlive every battle.
void Battle_InstallServices(const BattleServices* services) { g_services = services; }
const BattleServices& Battle_Services() { return S(); }

// Indexed by phase - 1. The second value is 0 for phase 5, 2 for the skill phases and -1 for
// phases 1 and 8. The pair is the two phase codes that Battle_SkillFitsPhase accepts for that
// phase.
const BattlePhaseInfo BATTLE_PHASES[8] = {
    {1, -1, {0, 0}}, {2, 2, {7, 13}}, {3, 2, {5, 11}}, {4, 2, {6, 12}},
    {5, 0, {0, 0}},  {6, 2, {3, 9}},  {7, 2, {8, 14}}, {8, -1, {0, 0}},
};

// ---- Lookups ------------------------------------------------------------------------------------

int16_t Battle_GetSkillField(int16_t skill, int16_t n) {
  const SkillRecord& r = Skill(skill);
  switch (n) {
    case BATTLE_FIELD_PHASE_CODE: return r.phase_code;
    case BATTLE_FIELD_KIND: return r.kind;
    case BATTLE_FIELD_POWER: return r.percent;
    case BATTLE_FIELD_NO_ELEMENTAL: return r.skill_class;
    case BATTLE_FIELD_MODIFIER_DURATION: return r.modifier_duration;
    case BATTLE_FIELD_BATTLE_USES: return r.battle_uses;
    case BATTLE_FIELD_USES_CHANGE: return r.uses_change;
    case BATTLE_FIELD_ABSOLUTE: return r.percent_shown;
    case BATTLE_FIELD_HITS: return r.hits;
    case BATTLE_FIELD_COUNTER_RECOIL: return r.counter_recoil;
    case BATTLE_FIELD_ELEMENT: return r.element;
    case BATTLE_FIELD_ICON: return r.icon;
    case BATTLE_FIELD_RANK: return r.rank;
    case BATTLE_FIELD_GUARD: return r.guard;
    case BATTLE_FIELD_TENDENCY_CHANGE: return r.tendency_change;
    // An unknown field number returns the skill id itself rather than 0.
    default: return skill;
  }
}

// Copies the record's four affinity words and then its three stat words, with word 7 always 0. The
// result is 1 if any word is non-zero; an id out of range reads the empty record and gives 0.
int Battle_GetSkillMods(int16_t skill, int16_t out[BATTLE_MOD_WORDS]) {
  const SkillRecord& r = Skill(skill);
  const int16_t words[BATTLE_MOD_WORDS] = {
      r.affinity_mod[0], r.affinity_mod[1], r.affinity_mod[2], r.affinity_mod[3],
      r.stat_mod[0],     r.stat_mod[1],     r.stat_mod[2],     0};
  int any = 0;
  for (int i = 0; i < BATTLE_MOD_WORDS; ++i) {
    out[i] = words[i];
    if (words[i] != 0) any = 1;
  }
  return any;
}

namespace {
constexpr int MOD_WORD_STAT_1 = 4;  // the modifier blocks' words 4..6 add to stats 1..3

// The sum is taken in 32 bits so the three int16 blocks cannot overflow: 30000 + 30000 + 10000
// gives 70000.
int32_t SummedMod(const BattleTask* t, int u, int word) {
  return int32_t{t->mod_a[u][word]} + t->mod_b[u][word] + t->mod_c[u][word];
}
}  // namespace

// Attack, counter and defence are the record's stat plus that unit's summed block word 4, 5 or 6,
// which relies on the three stat numbers being consecutive from BATTLE_STAT_ATTACK. Both hp values
// come unmodified, and a missing record gives 0.
int32_t Battle_GetUnitStat(const BattleTask* t, int16_t side, int16_t slot, int16_t n) {
  const int u = BattleUnit(side, slot);
  const CharaRecord* r = S().Chara_GetRecord(t->chara_no[u]);
  if (!r) return 0;
  switch (n) {
    case BATTLE_STAT_ATTACK:
    case BATTLE_STAT_COUNTER:
    case BATTLE_STAT_DEFENCE:
      return r->stat[n - BATTLE_STAT_ATTACK] + SummedMod(t, u, MOD_WORD_STAT_1 + n - BATTLE_STAT_ATTACK);
    case BATTLE_STAT_MAX_HP: return r->max_hp;
    case BATTLE_STAT_STORED_HP: return r->hp;
    default: return 0;
  }
}

// An out-of-range n gives 0. Otherwise the result is the base word plus the battle's modifier:
// after a field clear, 20 + -20 gives 0.
int32_t Battle_GetTerrain(const BattleTask* t, int16_t n) {
  if (n < 0 || n >= static_cast<int>(std::size(t->terrain))) return 0;
  return int32_t{t->terrain[n]} + t->terrain_mod[n];
}

float Battle_GetAffinity(const BattleTask* t, int16_t side, int16_t slot, int16_t element) {
  // A value outside 2..7 (a zero record) counts as none as well.
  if (element <= BATTLE_ELEMENT_NONE || element > BATTLE_ELEMENT_LAST) return 0.0f;
  const int word = element - 2;  // elements 2..7 read the affinity words 0..5
  // The field word and the unit's summed block word are added as hundredths: 30 + 10 gives 0.4.
  return static_cast<float>(Battle_GetTerrain(t, static_cast<int16_t>(word)) +
                            SummedMod(t, BattleUnit(side, slot), word)) *
         0.01f;
}

// Attributes 2..5 add attr_bonus[0..3]; any other attribute leaves the factor unchanged.
float Battle_AddAttrBonus(const BattleTask* t, int16_t chara, float factor) {
  const int16_t a = S().Chara_GetAttribute(chara);
  return a >= 2 && a <= 5 ? factor + t->attr_bonus[a - 2] : factor;
}

// The sums for arguments 5..8 fill attr_bonus[0..3] at 0.1 per level, so a sum of 3 gives 0.3.
void Battle_LoadAttrBonus(BattleTask* t, int16_t base) {
  for (int i = 0; i < 4; ++i)
    t->attr_bonus[i] =
        static_cast<float>(S().World_SumFacilityLevels(base, static_cast<int16_t>(5 + i))) * 0.1f;
}

int16_t Battle_GetSkillId(int16_t chara, int16_t pos) {
  if (pos == -1) return -1;  // an empty skill slot
  // Any other bad input is logged but ends the same way, as -1, which Skill() reads as the empty
  // record.
  if (pos < 0 || pos >= SKILL_LIST_ENTRIES) {
    APP_LOG(0, "battle: chara %d skill position %d out of range, no skill.\n", chara, pos);
    return -1;
  }
  const CharaClassRecord* c = ClassRecord(chara);
  if (!c || c->skill_list < 0 || c->skill_list >= SKILL_LIST_MAX) {
    APP_LOG(0, "battle: chara %d has no skill list, no skill.\n", chara);
    return -1;
  }
  const int16_t id = S().skill_lists[c->skill_list][pos];
  if (id == -1) return -1;
  if (id < 0 || id >= SKILL_MAX) {
    APP_LOG(0, "battle: chara %d skill position %d holds skill %d out of range, no skill.\n", chara, pos, id);
    return -1;
  }
  return id;
}

// ---- Units and uses -----------------------------------------------------------------------------

int Battle_IsBigUnit(const BattleTask* t, int16_t side) {
  // A scripted battle takes the flag from its setup. Otherwise the middle unit decides: a boss
  // class record, or squad 4 or 5, makes the side big.
  if (t->scripted) return t->big_unit[side] == 1 ? 1 : 0;
  const int16_t middle = t->chara_no[BattleUnit(side, 1)];
  const CharaClassRecord* c = ClassRecord(middle);
  if (c && c->boss == 1) return 1;
  const int16_t squad = S().World_GetCharaSquad(middle);
  return squad == 4 || squad == 5 ? 1 : 0;
}

// In a normal battle the core turns the record's active slot for the tier into a list position. A
// scripted battle uses the first unit holding this chara. A big unit reads the setup entry at slot
// tier of its side, since one character holds all three tiers. The result is skill_pos offset by
// SKILL_TIER_POSITIONS per tier, and -1 when nobody matches.
int16_t Battle_GetActivePos(const BattleTask* t, int16_t chara, int16_t tier) {
  if (!t->scripted) {
    const CharaRecord* r = S().Chara_GetRecord(chara);
    if (!r) return -1;
    return S().Chara_GetSlotListIndex(chara, tier, r->active_slot[tier]);
  }
  for (int u = 0; u < BATTLE_UNITS; ++u) {
    if (t->setup[u].chara_no != chara) continue;
    const int e = t->setup[u].big_unit ? BattleUnit(u / BATTLE_SLOTS, tier) : u;
    return static_cast<int16_t>(t->setup[e].skill_pos + SKILL_TIER_POSITIONS * tier);
  }
  return -1;
}

// A scripted battle always reports one use, so the record check in Battle_CanUseTier never stops
// it.
int16_t Battle_GetRecordUses(const BattleTask* t, int16_t chara, int16_t tier) {
  return t->scripted ? 1 : S().Chara_GetActiveSkillUses(chara, tier);
}

namespace {
// The unit that uses a tier of the side: the middle one of a big unit, else slot tier.
int TierUnit(const BattleTask* t, int16_t side, int16_t tier) {
  // On a big side every tier is used by slot 1, the middle unit.
  return BattleUnit(side, Battle_IsBigUnit(t, side) ? 1 : tier);
}
}  // namespace

// Two places are read: uses_left sits at slot tier, and defeated at the unit that acts. On a big
// side, for example, tier 0 reads uses_left of slot 0 but defeated of slot 1. When the record
// holds no uses, the battle count is zeroed too, so later checks agree.
int Battle_CanUseTier(BattleTask* t, int16_t side, int16_t tier) {
  const int u = TierUnit(t, side, tier);
  const int fields = BattleUnit(side, tier);
  if (Battle_GetRecordUses(t, t->chara_no[u], tier) <= 0) {
    t->uses_left[fields] = 0;
    return 0;
  }
  return t->uses_left[fields] > 0 && t->defeated[u] == 0 ? 1 : 0;
}

// Takes one use from the battle count at slot tier and, outside scripted battles, from the acting
// character's record. Each caller checks Battle_CanUseTier first, so the count stays at or above
// 0.
void Battle_ConsumeUse(BattleTask* t, int16_t side, int16_t tier) {
  t->uses_left[BattleUnit(side, tier)] -= 1;
  if (t->scripted) return;
  const int16_t chara = t->chara_no[TierUnit(t, side, tier)];
  S().Chara_SetActiveSkillUses(chara, tier,
                               static_cast<int16_t>(S().Chara_GetActiveSkillUses(chara, tier) - 1));
}

// Scripted battles and defeated units are skipped. A small side changes only the named slot. On a
// big side an answer changes only the tier-2 count, and any other role changes all three tiers.
void Battle_AddUses(BattleTask* t, int16_t side, int16_t slot, int16_t delta, int16_t role) {
  if (t->scripted || t->defeated[BattleUnit(side, slot)]) return;
  if (!Battle_IsBigUnit(t, side)) {
    ClampUses(t, BattleUnit(side, slot), delta);
  } else if (role == BATTLE_ROLE_ANSWER) {
    ClampUses(t, BattleUnit(side, 2), delta);
  } else {
    for (int16_t tier = 0; tier < 3; ++tier) ClampUses(t, BattleUnit(side, tier), delta);
  }
}

// Changes tiers 0 and 1 only; Battle_ApplySkill calls it when a big unit's skill targets its own
// user.
void Battle_AddUsesBig(BattleTask* t, int16_t side, int16_t delta) {
  if (t->scripted) return;
  ClampUses(t, BattleUnit(side, 0), delta);
  ClampUses(t, BattleUnit(side, 1), delta);
}

// ---- Targets ------------------------------------------------------------------------------------

BattleTarget Battle_ChooseTarget(const BattleTask* t, int16_t skill, int16_t side, int16_t slot) {
  (void)slot;
  const int16_t k = Skill(skill).kind;
  // Kinds outside 1..16 (no skill, a damaged record) have no rule: no target.
  if (k < 1 || k > 16 || k == 11 || k == 12 || k == 14 || k == 15 || k == 16) return {-1, -1};
  // Kinds 1..5 aim at the own side; kinds 6..10 and 13 aim at the other side.
  const int16_t ts = k <= 5 ? side : static_cast<int16_t>(1 - side);
  switch (k) {
    case 1: {
      // Kind 1 takes the standing unit with the lowest hp ratio. Starting at 100 lets any real
      // ratio win, and the strict comparison keeps the earlier slot on a tie. With nobody standing
      // the slot is -1.
      float lowest = 100.0f;
      int16_t found = -1;
      for (int16_t s = 0; s < BATTLE_SLOTS; ++s) {
        const int u = BattleUnit(ts, s);
        if (!Standing(t, u)) continue;
        const float ratio = static_cast<float>(t->hp[u]) / static_cast<float>(t->hp_max[u]);
        if (ratio < lowest) {
          lowest = ratio;
          found = s;
        }
      }
      return {ts, found};
    }
    // Kinds 2..4 want slot 0..2 of the own side and fall back to the first standing unit.
    case 2:
    case 3:
    case 4: return {ts, FixedOrFirstStanding(t, ts, static_cast<int16_t>(k - 2))};
    // Slot 3 stands for all three slots, which Battle_ApplySkill walks place by place.
    case 5:
    case 10: return {ts, 3};
    // Kind 6 takes the middle unit while it stands; otherwise it takes the standing unit with the
    // least hp, searched in MIDDLE_FIRST order.
    case 6: {
      if (Standing(t, BattleUnit(ts, 1))) return {ts, 1};
      int32_t lowest = 1000000;
      int16_t found = -1;
      for (int16_t s : MIDDLE_FIRST) {
        const int u = BattleUnit(ts, s);
        if (Standing(t, u) && t->hp[u] < lowest) {
          lowest = t->hp[u];
          found = s;
        }
      }
      return {ts, found};
    }
    // Kinds 7..9 want slot 0..2 of the other side, with the same fallback.
    case 7:
    case 8:
    case 9: return {ts, FixedOrFirstStanding(t, ts, static_cast<int16_t>(k - 7))};
    default:  // 13
      // Kind 13 takes the back slot, or the middle slot of a big unit.
      return {ts, static_cast<int16_t>(Battle_IsBigUnit(t, ts) ? 1 : 2)};
  }
}

// ---- Effects ------------------------------------------------------------------------------------

namespace {

constexpr int16_t CLASS_TYPE_HALF_PHYSICAL = 3;  // takes half of a physical hit, after counters

// The attribute bonus of a character, 0 for attribute 1.
float AttrBonus(const BattleTask* t, int16_t chara) { return Battle_AddAttrBonus(t, chara, 0.0f); }

// One skill of the unit (A, a) on side T, the same for each of its targets.
struct Attack {
  int16_t skill;
  const SkillRecord* sk;
  // A and a are the acting side and slot, and T is the side hit, as Battle_ApplySkill passes them.
  int16_t A, a, T;
  int actor_u;
  int16_t actor;
  int lvl;  // the actor's tendency lies in the skill's range
  // The field's physical and counter bonuses favour the side that acts second,
  // whichever side that is in this battle.
  int16_t second;
  // The field's physical and counter bonus words as factors, read once per action.
  float tf4, tf5;
  // physical means the phase code is SKILL_CODE_PHYSICAL, and no_elemental means skill class 1.
  bool physical, no_elemental, sacrifice;
};

// Everything here is fixed for the action, so each target in Battle_ApplySkill's loop reuses it.
Attack MakeAttack(const BattleTask* t, int16_t skill, int16_t A, int16_t a, int16_t T) {
  const SkillRecord& sk = Skill(skill);
  Attack at{};
  at.skill = skill;
  at.sk = &sk;
  at.A = A;
  at.a = a;
  at.T = T;
  at.actor_u = BattleUnit(A, a);
  at.actor = t->chara_no[at.actor_u];
  at.lvl = S().Chara_IsLevelInSkillRange(at.actor, skill);
  at.second = static_cast<int16_t>(1 - t->first_side);
  at.tf4 = BattleDamage_FieldFactor(Battle_GetTerrain(t, BATTLE_TERRAIN_PHYSICAL_BONUS));
  at.tf5 = BattleDamage_FieldFactor(Battle_GetTerrain(t, BATTLE_TERRAIN_COUNTER_BONUS));
  at.physical = sk.phase_code == SKILL_CODE_PHYSICAL;
  at.no_elemental = sk.skill_class == 1;
  at.sacrifice = IsSacrifice(skill);
  return at;
}

// What a blow brings before it reaches the units.
struct Blow {
  int32_t D = 0;
  int32_t total = 0;  // L + M of a physical hit
  // A counter's recoil factor or a sacrifice's amount; 0 makes BattleDamage_W return 0.
  float R = 0.0f;
  int16_t Q = -1;  // the answering skill of a counter
};

// Without a counter, CL, CM and R stay 0, so D comes from L and M alone and no recoil follows.
struct CounterBlow {
  int16_t Q = -1;
  int32_t CL = 0, CM = 0;
  float R = 0.0f;
};

// The middle unit of side T answers a physical hit with its tier-1 skill Q, which spends
// one of its uses.
CounterBlow Counter(BattleTask* t, const Attack& at, BattleAction* action) {
  const int16_t T = at.T;
  // The use is taken here, after PhysicalBlow has checked Battle_CanUseTier for tier 1.
  Battle_ConsumeUse(t, T, 1);
  const int16_t target = t->chara_no[BattleUnit(T, 1)];
  const int16_t pos = Battle_GetActivePos(t, target, 1);
  CounterBlow c;
  c.Q = Battle_GetSkillId(target, pos);
  const SkillRecord& q = Skill(c.Q);
  const int in_range = S().Chara_IsLevelInSkillRange(target, c.Q);
  // CH rests on the answering unit's own maximum hp and its own skill's power.
  const float CH =
      BattleDamage_H(q.percent, q.percent_shown, Battle_GetUnitStat(t, T, 1, BATTLE_STAT_MAX_HP), in_range);
  const float CJ = BattleDamage_CJ(Battle_GetUnitStat(t, T, 1, BATTLE_STAT_COUNTER), AttrBonus(t, target));
  // Only the side that acts second gets the counter bonus: with tf5 at 0.2, CL is 1.2 x CJ x CH.
  c.CL = BattleDamage_CL(T == at.second ? at.tf5 : 0.0f, CJ, CH);
  c.CM = BattleDamage_CM(at.no_elemental, Battle_GetAffinity(t, T, 1, q.element),
                         Battle_GetUnitStat(t, T, 1, BATTLE_STAT_DEFENCE), c.CL);
  c.R = BattleDamage_R(q.counter_recoil);
  // The range flag, position and skill of the counter are recorded for playback.
  action->counter_tendency_ok = static_cast<int16_t>(in_range);
  action->counter_pos = pos;
  action->counter_skill = c.Q;
  return c;
}

// A physical hit on (T, ts); the middle unit counters while it has a tier-1 use left and
// counters are on.
Blow PhysicalBlow(BattleTask* t, const Attack& at, int16_t ts, int place, float H, float J, float M0,
                  BattleAction* action) {
  action->kind = BATTLE_KIND_PHYSICAL;
  // Likewise, the physical bonus applies only when the actor's side acts second.
  const int32_t L = BattleDamage_L(at.A == at.second ? at.tf4 : 0.0f, J, H);
  const float M = BattleDamage_M(at.no_elemental, M0, L);
  CounterBlow c;
  // A counter needs a hit on slot 1, a tier-1 use left on T, and counters not switched off by the
  // no-counters skill.
  if (ts == 1 && Battle_CanUseTier(t, at.T, 1) && t->no_phase4 == 0) {
    c = Counter(t, at, action);
    action->reaction[place] = BATTLE_REACTION_COUNTER;
  } else {
    action->reaction[place] = BATTLE_REACTION_HIT;
  }
  Blow b;
  b.Q = c.Q;
  b.R = c.R;
  b.total = BattleDamage_Total(L, M);
  const int16_t target = t->chara_no[BattleUnit(at.T, ts)];
  // Class type 3 halves D after the counter parts have been taken off.
  b.D = BattleDamage_PhysicalD(L, M, c.CL, c.CM, S().Chara_GetClassType(target) == CLASS_TYPE_HALF_PHYSICAL);
  return b;
}

// Any other skill: a heal on the own side, else a hit against the target's defence.
Blow SkillBlow(BattleTask* t, const Attack& at, int16_t ts, int place, float H, float J, float M0,
               BattleAction* action) {
  action->kind = BATTLE_KIND_SKILL;
  Blow b;
  // A skill on the own side heals: D is -H, with no reaction and no recoil.
  if (at.A == at.T) {
    action->reaction[place] = BATTLE_REACTION_NONE;
    b.D = BattleDamage_HealD(H);
    return b;
  }
  const int tu = BattleUnit(at.T, ts);
  const float V = BattleDamage_V(at.no_elemental, Battle_GetUnitStat(t, at.T, ts, BATTLE_STAT_DEFENCE),
                                 AttrBonus(t, t->chara_no[tu]));
  const float X =
      BattleDamage_X(at.no_elemental, J, V, H, M0, Battle_GetAffinity(t, at.T, ts, at.sk->element));
  action->reaction[place] = BATTLE_REACTION_SKILL_HIT;
  // A sacrifice deals half of X' and sets R to the whole X'. With stored hp 400 and power 50, X'
  // is 200, D is 100, and the actor loses 200 while it keeps at least one point.
  if (at.sacrifice) {
    const float sacrifice_X =
        BattleDamage_SacrificeX(Battle_GetUnitStat(t, at.A, at.a, BATTLE_STAT_STORED_HP), at.sk->percent);
    b.D = BattleDamage_SkillD(sacrifice_X * 0.5f);
    b.R = sacrifice_X;
  } else if (at.skill == SKILL_THIRD_OF_HP) {
    b.D = BattleDamage_SkillD(static_cast<float>(t->hp[tu]) * 0.333f);
  } else {
    b.D = BattleDamage_SkillD(X);
  }
  return b;
}

// The blow reaches the units: D the target (halved while halving is on; in a scripted
// battle the acting side's fixed damage instead), W the actor. W is added up over the
// targets: `recoil` is all that the actor lost to the action, which playback tells once.
void Strike(BattleTask* t, const Attack& at, int16_t ts, int place, const Blow& b, BattleAction* action) {
  const int tu = BattleUnit(at.T, ts);
  int32_t D = b.D;
  // Halving comes before the scripted override, so a fixed amount is never halved.
  if (t->halve_damage) D /= 2;
  // A scripted battle reads slot 0's fixed damage for a physical skill and slot 2's for any other
  // skill.
  if (t->scripted) D = t->fixed_damage[BattleUnit(at.A, at.physical ? 0 : 2)];
  // The kill test uses D after halving and override. Only actors below PARTY_LIMIT get the defeat
  // count and lose a point of tendency.
  if (t->hp[tu] <= D) {
    t->defeated[tu] = 1;
    action->killed[tu] = 1;
    if (at.actor < PARTY_LIMIT) {
      S().World_AddCharaDefeats(at.actor, 1);
      S().Chara_AddTendency(at.actor, -1);
    }
  }
  // A heal fills up to hp_max; a kill leaves 0.
  t->hp[tu] = std::min(BattleDamage_HpAfter(t->hp[tu], D, t->hp_max[tu]), t->hp_max[tu]);
  action->damage[place] = D;
  action->hits = at.sk->hits;
  // W is checked against the actor's hp after the earlier targets' recoil. The total in recoil
  // therefore never takes the last point of an actor that had hp left.
  const int32_t W = BattleDamage_W(b.R, at.lvl, at.sacrifice, b.total, t->hp[at.actor_u]);
  action->recoil += W;
  t->hp[at.actor_u] -= W;
}

}  // namespace

// For each target place in turn: modifiers, then either a zero-power showing or a blow through
// Strike, then use changes and the counter's tendency. Slot 3 runs places 0..2 of T. A fallen
// place is skipped but keeps its index, so damage[place] and reaction[place] match slots.
void Battle_ApplySkill(BattleTask* t, int16_t skill, int16_t side, int16_t slot, int16_t target_side,
                       int16_t target_slot, BattleAction* action, int16_t role) {
  const Attack at = MakeAttack(t, skill, side, slot, target_side);
  const SkillRecord& sk = *at.sk;
  const int16_t A = side, a = slot, T = target_side;
  const int16_t P = sk.percent;
  // A scripted battle always shows the skill as in range.
  action->tendency_ok = static_cast<int16_t>(t->scripted ? 1 : at.lvl);
  action->power = P;
  int16_t mods[BATTLE_MOD_WORDS];
  const int has_mods = Battle_GetSkillMods(skill, mods);

  action->recoil = 0;
  // target_slot 3 gives three places, 0..2 give one place, and -1 gives none.
  const int count = target_slot == 3 ? 3 : target_slot >= 0 ? 1 : 0;
  for (int place = 0; place < count; ++place) {
    const int16_t ts = target_slot == 3 ? static_cast<int16_t>(place) : target_slot;
    const int tu = BattleUnit(T, ts);
    // A fallen or empty unit gets no modifiers, damage or use change.
    if (!Standing(t, tu)) continue;
    const int16_t target = t->chara_no[tu];
    // Each standing target gets the same words, so action->mods holds them once.
    if (has_mods) {
      Battle_ApplyMods(t, T, ts, sk.modifier_duration, mods);
      std::memcpy(action->mods, mods, sizeof mods);
    }
    int16_t Q = -1;
    // Power 0 shows the skill with no damage and no reaction.
    if (P == 0) {
      action->kind = BATTLE_KIND_SKILL;
      action->reaction[place] = BATTLE_REACTION_NONE;
      action->damage[place] = 0;
      action->hits = sk.hits;
    } else {
      const float H = BattleDamage_H(
          P, sk.percent_shown,
          Battle_GetUnitStat(t, T, ts, A == T ? BATTLE_STAT_MAX_HP : BATTLE_STAT_STORED_HP), at.lvl);
      const float J = BattleDamage_J(Battle_GetUnitStat(t, A, a, BATTLE_STAT_ATTACK), AttrBonus(t, at.actor));
      const float M0 = Battle_GetAffinity(t, A, a, sk.element);
      const Blow b = at.physical ? PhysicalBlow(t, at, ts, place, H, J, M0, action)
                                 : SkillBlow(t, at, ts, place, H, J, M0, action);
      Q = b.Q;
      Strike(t, at, ts, place, b, action);
    }
    if (sk.uses_change != 0) {
      // A skill aimed at its own user changes uses only on a big unit, through Battle_AddUsesBig.
      if (ts == a && T == A) {
        if (Battle_IsBigUnit(t, T)) Battle_AddUsesBig(t, T, sk.uses_change);
      } else {
        Battle_AddUses(t, T, ts, sk.uses_change, role);
      }
    }
    // After the blow, the answering unit's tendency moves by its counter skill's word.
    if (Q >= 0 && Skill(Q).tendency_change != 0) S().Chara_AddTendency(target, Skill(Q).tendency_change);
  }
  if (count == 0) {
    // The rule found nobody: the action is shown as the actor's skill without a target.
    action->kind = at.physical && P != 0 ? BATTLE_KIND_PHYSICAL : BATTLE_KIND_SKILL;
    action->hits = sk.hits;
  }
  // The actor's tendency moves once per action, not once per target.
  if (sk.tendency_change != 0) S().Chara_AddTendency(at.actor, sk.tendency_change);
}

// The modifier words add to the whole field's terrain_mod rather than to a unit. The return value
// tells whether any word was non-zero.
int Battle_ApplySelfSkill(BattleTask* t, int16_t skill, int16_t side, int16_t slot, BattleAction* action) {
  const SkillRecord& sk = Skill(skill);
  int16_t mods[BATTLE_MOD_WORDS];
  const int has_mods = Battle_GetSkillMods(skill, mods);
  if (has_mods) {
    for (int i = 0; i < BATTLE_MOD_WORDS; ++i)
      t->terrain_mod[i] = static_cast<int16_t>(t->terrain_mod[i] + mods[i]);
    std::memcpy(action->mods, mods, sizeof mods);
  }
  // Setting terrain_mod to minus terrain makes words 0..3 read 0 in Battle_GetTerrain, for example
  // 30 + -30. Because it comes after the additions, it overrides them.
  if (ClearsFieldAffinities(skill))
    for (int i = 0; i < 4; ++i) t->terrain_mod[i] = static_cast<int16_t>(-t->terrain[i]);
  // While halve_damage is set, Strike halves every later D.
  if (HalvesDamage(skill)) t->halve_damage = 1;
  if (sk.kind == SKILL_KIND_OWN_EFFECT) {
    // Restoring all uses also sets another_cycle, which makes the list builder run one more cycle.
    if (skill == SKILL_RESTORE_ALL_USES) Battle_RestoreAllUses(t, side);
    // no_phase4 stops counters in PhysicalBlow and stops phase 4 in the list builder.
    if (skill == SKILL_NO_COUNTERS) t->no_phase4 = 1;
  } else if (sk.kind == SKILL_KIND_REVIVE) {
    Battle_Revive(t, side, action);
  } else if (sk.kind == SKILL_KIND_NO_PHASE6) {
    t->no_phase6 = 1;
  }
  const int16_t actor = t->chara_no[BattleUnit(side, slot)];
  action->tendency_ok = static_cast<int16_t>(t->scripted ? 1 : S().Chara_IsLevelInSkillRange(actor, skill));
  if (sk.tendency_change != 0) S().Chara_AddTendency(actor, sk.tendency_change);
  action->kind = BATTLE_KIND_SKILL;
  action->reaction[0] = BATTLE_REACTION_NONE;
  action->hits = sk.hits;
  return has_mods;
}

void Battle_Revive(BattleTask* t, int16_t side, BattleAction* action) {
  // The first choice is a defeated occupied unit in middle, front, back order, which is raised.
  // Failing that, the occupied unit with the least hp is healed, and nobody is raised.
  int16_t chosen = -1;
  for (int16_t s : MIDDLE_FIRST) {
    const int u = BattleUnit(side, s);
    if (Occupied(t, u) && t->defeated[u]) {
      chosen = s;
      t->defeated[u] = 0;
      break;
    }
  }
  if (chosen < 0) {
    int32_t lowest = 1000000;
    for (int16_t s : MIDDLE_FIRST) {
      const int u = BattleUnit(side, s);
      if (Occupied(t, u) && t->hp[u] < lowest) {
        lowest = t->hp[u];
        chosen = s;
      }
    }
  }
  if (chosen < 0) return;
  const int u = BattleUnit(side, chosen);
  action->target_side = side;
  action->target_slot = chosen;
  // Heals half the maximum hp, capped at hp_max. With a maximum of 400, hp 0 becomes 200; hp 350
  // becomes 400, and damage[0] records 50.
  const float x = static_cast<float>(Battle_GetUnitStat(t, side, chosen, BATTLE_STAT_MAX_HP)) * 0.5f;
  const int32_t before = t->hp[u];
  t->hp[u] = std::min(BattleDamage_Trunc(static_cast<float>(before) + x), t->hp_max[u]);
  action->damage[0] = t->hp[u] - before;
  // Clears the unit's absent flag in this action, so playback shows it from this step on.
  action->absent[u] = 0;
  action->hits = 1;
}

// Writes uses back to the records: per tier from record_uses for a boss character, per slot
// otherwise. The acting side's tier 2 or slot 2 keeps what this use left. Then the acting side's
// slots 0 and 1, and all of the other side's slots, return to uses_start.
void Battle_RestoreAllUses(BattleTask* t, int16_t side) {
  for (int u = 0; u < BATTLE_UNITS; ++u) {
    const int16_t unit_side = static_cast<int16_t>(u / BATTLE_SLOTS);
    const int16_t slot = static_cast<int16_t>(u % BATTLE_SLOTS);
    const int16_t chara = t->chara_no[u];
    // Empty slots are marked defeated, so UpdateSideWiped counts them toward a wiped side.
    if (chara == 0) {
      t->defeated[u] = 1;
      continue;
    }
    if (S().Chara_IsBoss(chara)) {
      for (int16_t tier = 0; tier < 3; ++tier) {
        if (unit_side == side && tier == 2) continue;
        S().Chara_SetActiveSkillUses(chara, tier, t->record_uses[BattleUnit(unit_side, tier)]);
      }
    } else if (!(unit_side == side && slot == 2)) {
      S().Chara_SetActiveSkillUses(chara, slot, t->record_uses[u]);
    }
  }
  const int16_t other = static_cast<int16_t>(1 - side);
  for (int16_t s = 0; s < 2; ++s) t->uses_left[BattleUnit(side, s)] = t->uses_start[BattleUnit(side, s)];
  for (int16_t s = 0; s < BATTLE_SLOTS; ++s)
    t->uses_left[BattleUnit(other, s)] = t->uses_start[BattleUnit(other, s)];
  t->another_cycle = 1;
}

// Duration 1 replaces block b, duration 3 replaces block a, and duration 2 adds to block c, so
// repeated uses accumulate there. Any other duration does nothing.
void Battle_ApplyMods(BattleTask* t, int16_t side, int16_t slot, int16_t duration,
                      const int16_t mods[BATTLE_MOD_WORDS]) {
  const int u = BattleUnit(side, slot);
  switch (duration) {
    case 1: std::memcpy(t->mod_b[u], mods, sizeof t->mod_b[u]); break;
    case 2:
      for (int i = 0; i < BATTLE_MOD_WORDS; ++i)
        t->mod_c[u][i] = static_cast<int16_t>(t->mod_c[u][i] + mods[i]);
      break;
    case 3: std::memcpy(t->mod_a[u], mods, sizeof t->mod_a[u]); break;
    default: break;
  }
}

// Block 0, 1 and 2 are a, b and c; any other value does nothing.
void Battle_ClearBlock(BattleTask* t, int16_t side, int16_t slot, int16_t block) {
  int16_t(*blocks[3])[BATTLE_MOD_WORDS] = {t->mod_a, t->mod_b, t->mod_c};
  if (block < 0 || block > 2) return;
  std::memset(blocks[block][BattleUnit(side, slot)], 0, sizeof t->mod_a[0]);
}

void Battle_ClearTerrainMods(BattleTask* t) { std::memset(t->terrain_mod, 0, sizeof t->terrain_mod); }

// ---- Turns and predicates -----------------------------------------------------------------------

namespace {

// The phase code of the unit's tier-2 skill; an empty slot reads the empty record's code.
int16_t PhaseCode(const BattleTask* t, int16_t side, int16_t slot) {
  return Skill(TierSkill(t, side, slot, 2)).phase_code;
}

// Whether a side may still act this turn: its front attack, or a back-row skill that
// some phase of the turn would take.
bool CanAct(BattleTask* t, int16_t side) {
  // A front use left is enough. Otherwise the back skill must be usable and be one the turn loop
  // takes: not reactive, not a phase-2 or phase-7 skill, its fixed target standing, and not
  // blocked by no_phase4 or no_phase6.
  if (Battle_CanUseTier(t, side, 0)) return true;
  if (!Battle_CanUseTier(t, side, 2)) return false;
  const int16_t back = BackSlot(t, side);
  return !Battle_IsReactive(t, side, back) && !Battle_IsPhase2Skill(t, side, back) &&
         !Battle_IsPhase7Skill(t, side, back) && Battle_FixedTargetStanding(t, side, back, 0) &&
         Battle_Phase4Allowed(t, side, back) && Battle_Phase6Allowed(t, side, back);
}

void ClearSideBlock(BattleTask* t, int16_t side, int16_t block) {
  for (int16_t s = 0; s < BATTLE_SLOTS; ++s) Battle_ClearBlock(t, side, s, block);
}

}  // namespace

// If the other side can act, the turn passes to it, clearing its block b and the passing side's
// block a. If only the current side can act, it keeps the turn and both sides' blocks a and b are
// cleared. It returns 1, ending the turn loop, when a side is wiped or neither side can act.
int Battle_NextTurn(BattleTask* t, int16_t* side) {
  if (t->side_wiped) return 1;
  const int16_t s = *side;
  const int16_t o = static_cast<int16_t>(1 - s);
  if (CanAct(t, o)) {
    ClearSideBlock(t, o, BATTLE_BLOCK_B);
    ClearSideBlock(t, s, BATTLE_BLOCK_A);
    *side = o;
    return 0;
  }
  if (!CanAct(t, s)) return 1;
  for (int16_t d = 0; d < BATTLE_SIDES; ++d) {
    ClearSideBlock(t, d, BATTLE_BLOCK_A);
    ClearSideBlock(t, d, BATTLE_BLOCK_B);
  }
  return 0;
}

int Battle_IsReactive(const BattleTask* t, int16_t side, int16_t slot) {
  return PhaseCode(t, side, slot) == SKILL_CODE_REACTIVE ? 1 : 0;
}

int Battle_IsPhase2Skill(const BattleTask* t, int16_t side, int16_t slot) {
  const int16_t c = PhaseCode(t, side, slot);
  // Codes 7 and 13 are phase 2's pair in BATTLE_PHASES.
  return c == 7 || c == 13 ? 1 : 0;
}

int Battle_IsPhase7Skill(const BattleTask* t, int16_t side, int16_t slot) {
  const int16_t c = PhaseCode(t, side, slot);
  // Codes 8 and 14 are phase 7's pair in BATTLE_PHASES.
  return c == 8 || c == 14 ? 1 : 0;
}

// Returns 1 when nothing can block the skill: a big side, a kind outside 1..10, or flag set. Kinds
// 1, 5, 6 and 10 name no fixed unit. The others need slot m - 1 standing on the own side for kinds
// up to 5, otherwise on the other side, unless that side is big. Kind 8, for example, gives m 2
// and checks the other side's slot 1.
int Battle_FixedTargetStanding(const BattleTask* t, int16_t side, int16_t slot, int16_t flag) {
  if (Battle_IsBigUnit(t, side)) return 1;
  if (!Occupied(t, BattleUnit(side, slot))) return 0;
  const int16_t k = Skill(TierSkill(t, side, slot, 2)).kind;
  // A kind below 1 (no skill) names no unit either.
  if (k > 10 || k < 1 || flag) return 1;
  const int m = (k - 1) % 5;
  if (m == 0 || m == 4) return 1;
  const int16_t ts = static_cast<int16_t>(side ^ (k > 5 ? 1 : 0));
  if (Battle_IsBigUnit(t, ts)) return 1;
  return t->defeated[BattleUnit(ts, static_cast<int16_t>(m - 1))] ? 0 : 1;
}

// An empty answering slot never fails. An attack with phase code 9 or 11..14 always beats the
// answer; otherwise the answer fails when its tier-2 guard is below the attack's rank, such as
// guard 2 against rank 3.
int Battle_AnswerFails(const BattleTask* t, int16_t side, int16_t slot, int16_t attacking_skill) {
  if (!Occupied(t, BattleUnit(side, slot))) return 0;
  const SkillRecord& attack = Skill(attacking_skill);
  const int16_t c = attack.phase_code;
  if (c == 9 || c == 11 || c == 12 || c == 13 || c == 14) return 1;
  return Skill(TierSkill(t, side, slot, 2)).guard < attack.rank ? 1 : 0;
}

// Phases 1, 5 and 8, and out-of-range phases, take no skill. The others accept the two codes of
// BATTLE_PHASES[phase - 1]: phase 3 takes codes 5 and 11.
int Battle_SkillFitsPhase(int16_t phase, int16_t skill) {
  if (phase < 2 || phase > 7 || phase == 5) return 0;
  const int16_t c = Skill(skill).phase_code;
  const BattlePhaseInfo& p = BATTLE_PHASES[phase - 1];
  return c == p.codes[0] || c == p.codes[1] ? 1 : 0;
}

int Battle_Phase4Allowed(const BattleTask* t, int16_t side, int16_t slot) {
  const int16_t c = PhaseCode(t, side, slot);
  // The back skill is blocked only while no_phase4 is set and its code is one of phase 4's pair, 6
  // or 12.
  return t->no_phase4 && (c == 6 || c == 12) ? 0 : 1;
}

int Battle_Phase6Allowed(const BattleTask* t, int16_t side, int16_t slot) {
  const int16_t c = PhaseCode(t, side, slot);
  // The back skill is blocked only while no_phase6 is set and its code is one of phase 6's pair, 3
  // or 9.
  return t->no_phase6 && (c == 3 || c == 9) ? 0 : 1;
}
