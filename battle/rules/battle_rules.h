// The battle's rules and its action list. A battle is decided completely when it is
// set up: Battle_BuildActionList walks the phases of the fight, asks the rules who may
// act, whom each action targets and what it does, applies every effect to the units at
// once and records each step as a BattleAction. Building draws no random number: the
// same units, records, tables, field and first side always give the same list.
//
// Numbers: products are formed in single precision, the field's physical and counter
// bonuses in double precision, and every truncation is towards zero. A stat divided
// by 100 is a float division.
//
// Building writes the game state through the installed services (battle_services.h):
// record uses, tendency changes, defeat counts.
#pragma once
#include <cstdint>

#include "battle/battle_task.h"

// ---- Phases -------------------------------------------------------------------------------------
// Which skill tier each phase of a cycle uses and which phase codes (skill word +12)
// it takes. Phase 1 is the entrance, phase 8 the end marker.
struct BattlePhaseInfo {
  int16_t phase;
  int16_t tier;      // -1: no skill
  int16_t codes[2];  // 0: none
};
extern const BattlePhaseInfo BATTLE_PHASES[8];

constexpr int16_t SKILL_CODE_PHYSICAL = 1;
constexpr int16_t SKILL_CODE_REACTIVE = 4;

// Kinds with effects of their own (the others name a target rule).
constexpr int16_t SKILL_KIND_OWN_EFFECT = 12;  // restore all uses or no counters, by skill id
constexpr int16_t SKILL_KIND_REVIVE = 15;
constexpr int16_t SKILL_KIND_NO_PHASE6 = 16;

// ---- Lookups ------------------------------------------------------------------------------------
// Skill words by selector; any other selector gives the skill id. A skill outside the
// table reads as all zeros.
enum BattleSkillField : int16_t {
  BATTLE_FIELD_PHASE_CODE = 1,
  BATTLE_FIELD_KIND = 2,
  BATTLE_FIELD_POWER = 3,
  BATTLE_FIELD_NO_ELEMENTAL = 4,
  BATTLE_FIELD_MODIFIER_DURATION = 5,
  BATTLE_FIELD_BATTLE_USES = 6,
  BATTLE_FIELD_USES_CHANGE = 7,
  BATTLE_FIELD_ABSOLUTE = 8,
  BATTLE_FIELD_HITS = 9,
  BATTLE_FIELD_COUNTER_RECOIL = 10,
  BATTLE_FIELD_ELEMENT = 11,
  BATTLE_FIELD_ICON = 12,
  BATTLE_FIELD_RANK = 13,
  BATTLE_FIELD_GUARD = 14,
  BATTLE_FIELD_TENDENCY_CHANGE = 15,
};
int16_t Battle_GetSkillField(int16_t skill, int16_t n);
// The skill's modifiers in block order {affinity 0..3, stat 1..3, 0}; 1 when any is set.
int Battle_GetSkillMods(int16_t skill, int16_t out[BATTLE_MOD_WORDS]);

// Unit stats by selector, named by what the damage formula uses them for. Stats 1..3
// are the record's stat words plus the unit's summed modifier words 4..6; the hp pair
// comes from the record as stored before the battle. Any other selector gives 0.
enum BattleStat : int16_t {
  BATTLE_STAT_ATTACK = 1,   // stat 1: the actor's factor J
  BATTLE_STAT_COUNTER = 2,  // stat 2: a counter's factor
  BATTLE_STAT_DEFENCE = 3,  // stat 3: the defence against skills, the weight of a counter's elements
  BATTLE_STAT_MAX_HP = 4,
  BATTLE_STAT_STORED_HP = 6,
};
int32_t Battle_GetUnitStat(const BattleTask* t, int16_t side, int16_t slot, int16_t n);

// The field's words: terrain plus its modifiers. Words 0..3 are the field's affinities
// to elements 2..5; the physical and counter bonuses go to the side that acts second.
enum BattleTerrainWord : int16_t {
  BATTLE_TERRAIN_AFFINITY = 0,  // the first of the four
  BATTLE_TERRAIN_PHYSICAL_BONUS = 4,
  BATTLE_TERRAIN_COUNTER_BONUS = 5,
};
int32_t Battle_GetTerrain(const BattleTask* t, int16_t n);

// Skill elements: none, or 2..7 for the affinity words 0..5 of the field and of the
// unit's modifiers.
constexpr int16_t BATTLE_ELEMENT_NONE = 1;
constexpr int16_t BATTLE_ELEMENT_LAST = 7;
// Element none (or a value outside 2..7) gives 0; an element e the field word e - 2
// plus the unit's summed modifier word e - 2, x 0.01.
float Battle_GetAffinity(const BattleTask* t, int16_t side, int16_t slot, int16_t element);
float Battle_AddAttrBonus(const BattleTask* t, int16_t chara, float factor);
void Battle_LoadAttrBonus(BattleTask* t, int16_t base);
// The id at a position 0..89 of the character's skill list (the class record's list);
// -1 for an empty entry, and, with a log line, for a position, list or id out of range.
int16_t Battle_GetSkillId(int16_t chara, int16_t pos);

// ---- Units and uses -----------------------------------------------------------------------------
int Battle_IsBigUnit(const BattleTask* t, int16_t side);
// The tier's active skill position 0..89; -1 when a scripted battle's record has no
// entry for the character.
int16_t Battle_GetActivePos(const BattleTask* t, int16_t chara, int16_t tier);
int16_t Battle_GetRecordUses(const BattleTask* t, int16_t chara, int16_t tier);
int Battle_CanUseTier(BattleTask* t, int16_t side, int16_t tier);
void Battle_ConsumeUse(BattleTask* t, int16_t side, int16_t tier);
void Battle_AddUses(BattleTask* t, int16_t side, int16_t slot, int16_t delta, int16_t role);
void Battle_AddUsesBig(BattleTask* t, int16_t side, int16_t delta);

// ---- Targets and effects ------------------------------------------------------------------------
struct BattleTarget {
  int16_t side;  // -1: the skill has no target
  int16_t slot;  // 0..2, 3 all three, -1 nobody found
};
BattleTarget Battle_ChooseTarget(const BattleTask* t, int16_t skill, int16_t side, int16_t slot);
void Battle_ApplySkill(BattleTask* t, int16_t skill, int16_t side, int16_t slot, int16_t target_side,
                       int16_t target_slot, BattleAction* action, int16_t role);
// 1 when the skill had modifiers.
int Battle_ApplySelfSkill(BattleTask* t, int16_t skill, int16_t side, int16_t slot, BattleAction* action);
void Battle_Revive(BattleTask* t, int16_t side, BattleAction* action);
void Battle_RestoreAllUses(BattleTask* t, int16_t side);
// Duration 1 sets block B, 2 adds to block C, 3 sets block A; others do nothing.
void Battle_ApplyMods(BattleTask* t, int16_t side, int16_t slot, int16_t duration,
                      const int16_t mods[BATTLE_MOD_WORDS]);
enum BattleModBlock : int16_t { BATTLE_BLOCK_A = 0, BATTLE_BLOCK_B = 1, BATTLE_BLOCK_C = 2 };
void Battle_ClearBlock(BattleTask* t, int16_t side, int16_t slot, int16_t block);
void Battle_ClearTerrainMods(BattleTask* t);

// ---- Turns and predicates -----------------------------------------------------------------------
// 1 ends the turn loop; 0 goes on with *side kept or switched to the other side.
int Battle_NextTurn(BattleTask* t, int16_t* side);
// On the tier-2 skill of (side, slot).
int Battle_IsReactive(const BattleTask* t, int16_t side, int16_t slot);
int Battle_IsPhase2Skill(const BattleTask* t, int16_t side, int16_t slot);
int Battle_IsPhase7Skill(const BattleTask* t, int16_t side, int16_t slot);
int Battle_FixedTargetStanding(const BattleTask* t, int16_t side, int16_t slot, int16_t flag);
int Battle_AnswerFails(const BattleTask* t, int16_t side, int16_t slot, int16_t attacking_skill);
int Battle_SkillFitsPhase(int16_t phase, int16_t skill);
int Battle_Phase4Allowed(const BattleTask* t, int16_t side, int16_t slot);
int Battle_Phase6Allowed(const BattleTask* t, int16_t side, int16_t slot);

// ---- The action list ------------------------------------------------------------------------------
void Battle_ClearAction(BattleAction* action);
void Battle_BuildActionList(BattleTask* t);
void Battle_AddPhase(BattleTask* t, int16_t phase, int16_t side);
void Battle_AddEntrance(BattleTask* t, int16_t side);
void Battle_AddEndMarker(BattleTask* t);
void Battle_AddFrontAttack(BattleTask* t, int16_t side);
void Battle_AddBackSkill(BattleTask* t, int16_t phase, int16_t side);
void Battle_AddAction(BattleTask* t, int16_t side, int16_t slot, int16_t phase, int16_t mode, int16_t role);
