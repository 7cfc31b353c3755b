// The battle task's record: the six units of a battle and the action list that the
// rules compute for them at set-up. Units are addressed by u = side x 3 + slot (side 0
// the player's, 1 the enemy's; slot 0 front, 1 middle, 2 back).
//
// This header holds the part of the record that the rules read and write. The battle
// scene owns the record: its set-up fills these fields, and its own fields (tasks,
// objects, playback state) join them here. The record is never saved, so neither its
// layout nor the size of the action list is bound to any file.
#pragma once
#include <cstdint>

constexpr int BATTLE_SIDES = 2;
constexpr int BATTLE_SLOTS = 3;
constexpr int BATTLE_UNITS = BATTLE_SIDES * BATTLE_SLOTS;
constexpr int BATTLE_MOD_WORDS = 8;  // affinity 0..3, stat 1..3, spare
// Room of the action list, the end marker included.
constexpr int BATTLE_ACTION_MAX = 256;

inline int BattleUnit(int side, int slot) { return side * BATTLE_SLOTS + slot; }

// What an action is in the list (`mode`).
enum BattleActionMode : int16_t {
  BATTLE_MODE_ACTION = 0,   // an ordinary action
  BATTLE_MODE_OPENING = 1,  // the opening half of an exchange (shown only)
  BATTLE_MODE_FAILED = 2,   // the answering unit's attempt that fails (shown only)
  BATTLE_MODE_EFFECT = 3,   // the effect half of an exchange
  BATTLE_MODE_ENTRANCE = 4,
  BATTLE_MODE_END = 5,
};

// Who an action is for (`role`).
enum BattleActionRole : int16_t {
  BATTLE_ROLE_ORDINARY = 0,
  BATTLE_ROLE_ANSWER = 1,         // the answer that replaces the attack
  BATTLE_ROLE_FAILED_ANSWER = 4,  // the answer that fails
};

// Action kinds (`kind`) and per-target reactions (`reaction`).
constexpr int16_t BATTLE_KIND_ENTRANCE = 1;
constexpr int16_t BATTLE_KIND_PHYSICAL = 18;
constexpr int16_t BATTLE_KIND_SKILL = 58;
constexpr int16_t BATTLE_REACTION_HIT = 12;
constexpr int16_t BATTLE_REACTION_SKILL_HIT = 13;
constexpr int16_t BATTLE_REACTION_NONE = 16;  // no damage, or healing
constexpr int16_t BATTLE_REACTION_COUNTER = 38;

// One step of the fight. A cleared entry has side, slot, target side and target slot
// -1 and every other field 0. `reaction` and `damage` are by the target's place in
// the target list (entry 0 for one target, entries 0..2 for slots 0..2 when all three
// are targeted); `absent` and `killed` are by unit.
struct BattleAction {
  int16_t phase;  // 1 entrance, 2..7 the phases of a cycle, 0 the end marker
  int16_t mode;
  int16_t side;  // -1 marks the end of the list
  int16_t slot;  // 0..2; 3 the whole side (entrance)
  int16_t kind;
  int16_t skill;
  int16_t skill_pos;    // 0..89 in the actor's skill list
  int16_t tendency_ok;  // the actor's tendency lies in the skill's range (1 in scripted battles)
  int16_t target_side;  // -1 without a target
  int16_t target_slot;  // 0..2; 3 all three; -1 when the rule found nobody
  int16_t reaction[3];
  int16_t counter_pos;
  int16_t counter_skill;
  int16_t counter_tendency_ok;
  int16_t hits;  // how many hits the shown damage is split into
  int16_t role;
  int16_t power;      // 0: no damage numbers are shown
  int32_t damage[3];  // hit points taken; negative: restored
  int32_t recoil;     // hit points the actor loses to a counter or a sacrifice
  int16_t mods[BATTLE_MOD_WORDS];
  int32_t absent[BATTLE_UNITS];  // defeated or empty when the action was built
  int32_t killed[BATTLE_UNITS];  // defeated by this action
};

// A unit entry of a scripted battle's set-up record as the rules look it up (the
// active skill position of a character in a scripted battle).
struct BattleSetupEntry {
  int16_t chara_no;
  int16_t skill_pos;  // 0..29 within the tier
  int16_t big_unit;
};

struct BattleTask {
  int16_t scripted;      // 1: set up from a set-up record; 0: a battle between squads
  int16_t halve_damage;  // set by a skill: every later hit is halved
  int32_t no_phase4;     // set by a skill: no counters and no phase 4 skills
  int32_t no_phase6;     // set by a skill: no phase 6 skills
  int16_t first_side;
  int16_t first_side_copy;
  int16_t second_side;
  int16_t another_cycle;  // set by restoring all uses: a further cycle of phases follows
  int32_t side_wiped;     // 1 once all three units of one side are defeated
  int16_t big_unit[BATTLE_SIDES];

  // Per unit.
  int16_t chara_no[BATTLE_UNITS];  // 0: empty slot
  int32_t hp_start[BATTLE_UNITS];
  int32_t hp_max[BATTLE_UNITS];
  int32_t hp[BATTLE_UNITS];
  int32_t defeated[BATTLE_UNITS];  // 1 for a fallen unit and for an empty slot
  // Skill values; for a big-unit side slots 0, 1, 2 hold the middle unit's tiers 0, 1, 2.
  int16_t uses_left[BATTLE_UNITS];
  int16_t uses_start[BATTLE_UNITS];
  int16_t record_uses[BATTLE_UNITS];
  int16_t skill_max[BATTLE_UNITS];
  int16_t fixed_damage[BATTLE_UNITS];  // scripted: slot 0 the side's physical damage, slot 2 its skill damage
  // Modifier blocks: A lasts until the side hands the turn over, B until the turn
  // passes to the side, C the whole battle.
  int16_t mod_a[BATTLE_UNITS][BATTLE_MOD_WORDS];
  int16_t mod_b[BATTLE_UNITS][BATTLE_MOD_WORDS];
  int16_t mod_c[BATTLE_UNITS][BATTLE_MOD_WORDS];
  // Scripted battles: the set-up record's six unit entries.
  BattleSetupEntry setup[BATTLE_UNITS];

  // The field.
  int16_t terrain[8];      // words 0..5: the battle point's terrain words
  int16_t terrain_mod[8];  // added to terrain when read
  float attr_bonus[4];     // damage-factor bonus of attributes 2..5

  // The action list.
  int16_t action_count;  // entries, the end marker included
  int16_t list_full;     // building reached the room of the list
  BattleAction actions[BATTLE_ACTION_MAX];
};
