// The battle task's record: the six units of a battle and the action list that the
// rules compute for them at set-up. Units are addressed by u = side x 3 + slot (side 0
// the player's, 1 the enemy's; slot 0 front, 1 middle, 2 back).
//
// The rules read and write the units, the field and the action list; the battle scene
// fills them at set-up and plays the list back with the rest of the record (tasks,
// objects, playback state). The record is never saved, so neither its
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

// The test switch of the command line (Battle_GetTestSwitch).
constexpr int TEST_SWITCH_ENEMY_HALF = 1;
constexpr int TEST_SWITCH_MANA_ALL = 2;
constexpr int TEST_SWITCH_VICTORY = 3;
// Frames between the end marker and the end of the battle.
constexpr int BATTLE_END_DELAY = 32;

// Playback states (`state`): 0 idle (before the first action and after the end), 1..6
// the steps of an action, 98 the end delay, 99 the battle is over.
constexpr int16_t BATTLE_STATE_IDLE = 0;
constexpr int16_t BATTLE_STATE_PREPARE = 1;
constexpr int16_t BATTLE_STATE_END_DELAY = 98;
constexpr int16_t BATTLE_STATE_OVER = 99;

struct BattleTask {
  int16_t result_player_untouched;        // 1 after the VICTORY key: the player's side is not written back
  int16_t msg_shown;                      // playback: the current action's message was shown
  int16_t ui_task;                        // the battle UI layer's task
  int16_t halve_damage;                   // set by a skill: every later hit is halved
  int16_t scripted;                       // 1: set up from a set-up record; 0: a battle between squads
  int16_t terrain[8];                     // words 0..5: the battle point's terrain words
  int16_t coin_a, coin_b;                 // drawn per action: alternative lines of actor and target
  int16_t attack_count[BATTLE_SIDES][3];  // per side: [0] played actions of kind 18, [2] of kind 58
  int32_t msg_failed;                     // the current step's message was not shown
  int32_t next_line_empty;                // the line after the current message is empty
  int32_t no_phase4;                      // set by a skill: no counters and no phase 4 skills
  int32_t no_phase6;                      // set by a skill: no phase 6 skills
  // Skill values; for a big-unit side slots 0, 1, 2 hold the middle unit's tiers 0, 1, 2.
  int16_t skill_max[BATTLE_UNITS];
  int16_t uses_start[BATTLE_UNITS];
  int16_t record_uses[BATTLE_UNITS];
  int16_t fixed_damage[BATTLE_UNITS];  // scripted: slot 0 the side's physical damage, slot 2 its skill damage
  int16_t end_delay;                   // frames of the end step
  int16_t another_cycle;               // set by restoring all uses: a further cycle of phases follows
  int16_t action_count;                // entries of the action list, the end marker included
  int32_t side_wiped;                  // 1 once all three units of one side are defeated
  int32_t frame_count;                 // frames since the task started
  int16_t stage_task, stage_no, hud_task, popup_task;

  // Per unit.
  int16_t chara_no[BATTLE_UNITS];  // 0: empty slot
  int32_t hp_start[BATTLE_UNITS];
  int32_t hp_max[BATTLE_UNITS];
  int16_t big_unit[BATTLE_SIDES];  // scripted: the side fights as one large unit
  int32_t hp[BATTLE_UNITS];
  int32_t defeated[BATTLE_UNITS];  // 1 for a fallen unit and for an empty slot

  // The portrait box and the message frame.
  int16_t frame_obj;
  int16_t box_obj;
  int16_t portrait_tex[BATTLE_UNITS];  // -1 for a unit without a portrait
  int16_t blank_tex;
  int16_t box_tex;

  int16_t first_side;

  // The action list.
  int16_t list_full;  // building reached the room of the list
  BattleAction actions[BATTLE_ACTION_MAX];

  float attr_bonus[4];  // damage-factor bonus of attributes 2..5

  // Playback.
  int16_t current;  // the action played, -1 before the first
  int16_t state;
  int16_t actors[3];
  int16_t actor_count;
  int16_t targets[3];
  int16_t target_count;
  float hit_pos[3][3];
  BattleAction action;  // the action played
  int16_t first_side_copy;
  int16_t second_side;
  int16_t hit_count;

  int16_t uses_left[BATTLE_UNITS];

  int16_t actor_anim[3][3];   // the three scripts of each actor's animation choice
  int16_t target_anim[3][3];  // and of each target's
  int16_t actors_done, targets_done;
  int16_t actor_channel[3][3];  // -1 none
  int16_t target_channel[3][3];

  int16_t ready;  // 1 once playback may run
  int16_t hit_replay;
  int16_t pair_line_count;  // rows of the pair-line table searched

  // Modifier blocks: A lasts until the side hands the turn over, B until the turn
  // passes to the side, C the whole battle.
  int16_t mod_a[BATTLE_UNITS][BATTLE_MOD_WORDS];
  int16_t mod_b[BATTLE_UNITS][BATTLE_MOD_WORDS];
  int16_t mod_c[BATTLE_UNITS][BATTLE_MOD_WORDS];
  int16_t terrain_mod[8];  // added to terrain when read

  // Scripted battles: the set-up record's six unit entries as the rules look them up.
  BattleSetupEntry setup[BATTLE_UNITS];
};
