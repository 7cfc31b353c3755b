// The words of the running game that the scenes hand to each other but that no save
// keeps: the battle hand-over block and its companions, the scripted battle set-ups,
// the map's encounter and squad-screen words, the flagged-point list, the character
// queue of the status and skill screens and the menu words. They live in the system
// object (GameSystem::game); a new game sets them (System_ResetGameState).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Who fights whom, where, of which kind, and how it ended (22 bytes; the map copies
// it whole).
struct BattleRequest {
  int16_t background;  // the battle's stage: the background word of the fight's point
  int16_t player_squad;
  int16_t enemy_squad;
  int16_t player_point;
  int16_t enemy_point;
  int16_t enemy_wiped;    // outcome: every enemy unit fell
  int16_t player_wiped;   // outcome: every player unit fell
  int16_t outcome_spare;  // outcome
  int16_t kind;           // 0 the player attacked (enemy's point), 1 the enemy attacked
  int16_t fought;         // set at the end of every battle between squads
  int16_t spare10;
};

// One unit of a scripted battle (16 bytes).
struct BattleSetupUnit {
  int16_t unread0;
  int16_t chara_no;
  int16_t hp;
  int16_t fixed_damage;
  int16_t skill_uses;
  int16_t skill_position;  // 0..29 within the tier
  int16_t big_unit;
  int16_t unread7;
};

// The scripted set-up of one battle (102 bytes).
struct BattleSetupRecord {
  int16_t first_side;
  int16_t point;   // negative: minus the stage number
  int16_t script;  // the scenario after the battle, -1 back to the map
  BattleSetupUnit unit[6];
};

#pragma pack(pop)

static_assert(sizeof(BattleRequest) == 22 && offsetof(BattleRequest, kind) == 16);
static_assert(sizeof(BattleSetupUnit) == 16 && sizeof(BattleSetupRecord) == 102);

constexpr int MENU_CHARA_QUEUE_MAX = 27;
// Only record 0 is ever written (by the scenario's battle set-up commands).
constexpr int BATTLE_SETUP_MAX = 1;
constexpr int FLAGGED_POINT_MAX = 249;

struct GameWords {
  // The characters the skill screen shows one after the other.
  int16_t chara_queue[MENU_CHARA_QUEUE_MAX];
  int16_t chara_queue_count;
  int16_t chara_queue_read;
  // How the status and skill screens were opened, and whom they show.
  int16_t menu_context;
  int16_t menu_chara;
  int16_t script_after_movie;   // -1: the title
  int16_t script_after_ending;  // -1: none
  int16_t map_resume;           // the map skips its opening frames once
  // Battle hand-over.
  BattleRequest battle_request;
  int32_t event_battle;     // 1: the next battle is a scripted one
  int16_t event_battle_no;  // its set-up record, -1 a battle between the request's squads
  int16_t battle_chain;     // 1 while a won battle goes on with the next fight
  BattleSetupRecord battle_setup[BATTLE_SETUP_MAX];
  int32_t battle_damage_cap;  // non-zero caps the battle's damage
  // The map's words that are not saved.
  int16_t encounter_pending;
  int16_t squad_screen_mode;
  int16_t flagged_points[FLAGGED_POINT_MAX];
  int16_t flagged_point_count;
};
