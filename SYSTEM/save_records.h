// Records that are stored byte for byte: the system save kept across games at the
// start of the save file, and the saved game state stored whole in every slot.
// Their layout is the file format, so every field offset is pinned below.
// Embedded records whose owners come later are kept as raw bytes of their size.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Kept across games (1,828 bytes).
struct SystemSave {
  uint8_t unused0[8];
  int32_t instant_text;
  int32_t font_smoothing;
  int32_t text_shadow;
  uint8_t unused20;
  uint8_t cg_seen[256];       // 2,048 bits
  uint8_t script_read[512];   // 4,096 bits
  uint8_t unused789;
  int16_t text_speed;
  int16_t se_volume;
  int16_t voice_volume;
  int16_t bgm_volume;
  uint8_t unused798[2];
  int16_t save_list_top;
  int16_t save_list_selected;
  int32_t clear_count;        // the 1,024-byte tail cleared at start-up begins here
  int16_t difficulty_unlock;
  uint8_t sim_script_seen[128];  // 1,024 bits
  int16_t render_skip_off;    // 1 = draw every frame and never catch up after a slow draw
  uint8_t route_clear[30];    // one mark per route 0..29
  uint16_t magic;             // 0xE7B3
  uint16_t version;           // 1
  uint8_t unused974[854];
};

constexpr uint16_t SYSTEM_SAVE_MAGIC = 0xE7B3;
constexpr uint16_t SYSTEM_SAVE_VERSION = 1;

static_assert(sizeof(SystemSave) == 1828);
static_assert(offsetof(SystemSave, instant_text) == 8);
static_assert(offsetof(SystemSave, font_smoothing) == 12);
static_assert(offsetof(SystemSave, text_shadow) == 16);
static_assert(offsetof(SystemSave, cg_seen) == 21);
static_assert(offsetof(SystemSave, script_read) == 277);
static_assert(offsetof(SystemSave, text_speed) == 790);
static_assert(offsetof(SystemSave, se_volume) == 792);
static_assert(offsetof(SystemSave, voice_volume) == 794);
static_assert(offsetof(SystemSave, bgm_volume) == 796);
static_assert(offsetof(SystemSave, save_list_top) == 800);
static_assert(offsetof(SystemSave, save_list_selected) == 802);
static_assert(offsetof(SystemSave, clear_count) == 804);
static_assert(sizeof(SystemSave) - offsetof(SystemSave, clear_count) == 1024);
static_assert(offsetof(SystemSave, difficulty_unlock) == 808);
static_assert(offsetof(SystemSave, sim_script_seen) == 810);
static_assert(offsetof(SystemSave, render_skip_off) == 938);
static_assert(offsetof(SystemSave, route_clear) == 940);
static_assert(offsetof(SystemSave, magic) == 970);
static_assert(offsetof(SystemSave, version) == 972);

constexpr int GAME_FLAG_MAX = 65536;

// The state of one game (30,272 bytes), saved whole in every slot.
struct SavedGameState {
  uint8_t reserved0[4];
  uint8_t squads[60][60];          // 60 SquadRecord
  int16_t roster[4096];            // roster word per chara_no
  uint8_t point_locked[250];
  uint8_t reserved12046[2];
  int32_t start_view[2];
  int16_t battle_bgm[4];           // per battle kind
  int16_t story_syou;              // m_story_syou
  uint8_t reserved12066[2];
  int16_t phase_side;
  int16_t phase_start_pending;
  int16_t map_bgm;
  uint8_t reserved12074[2];
  int32_t game_turns;
  int32_t game_squads_defeated;
  int32_t game_defeats[27];
  int32_t game_stock_gained;
  int32_t game_bases_gained;
  int32_t game_mana_gained;
  uint8_t turn_timers[20][8];      // 20 TurnTimer
  int16_t stage_no;
  uint8_t reserved12366[2];
  int32_t map_turns;
  int32_t map_stock_gained;
  int32_t map_mana_gained;
  int32_t map_bases_gained;
  int32_t map_squads_defeated;
  int32_t map_defeats[27];
  int16_t finished_build_count;
  uint8_t finished_builds[36][14];     // BuildOrder
  int16_t finished_training_count;
  uint8_t finished_training[16][14];   // TrainingOrder
  uint8_t build_queue[36][14];
  int16_t build_start_counter;
  uint8_t training_queue[16][14];
  int16_t training_start_counter;
  uint8_t bases[37][92];           // 37 BaseRecord
  uint8_t reserved17364[4];
  int32_t mana;
  int32_t mana_stock;
  int32_t conversion_capacity;
  uint8_t reserved17380[2];
  int16_t facility_unlock[17];
  int16_t training_unlock[17];
  int16_t ownership[37];
  int16_t party[27];
  uint8_t reserved17578[2];
  uint8_t build_links[17][4];      // QueueLink
  uint8_t training_links[17][4];
  uint8_t flags[GAME_FLAG_MAX / 8];
  uint8_t map_events[256][12];     // MapPhaseEvent
  int16_t event_queue_count;
  int16_t event_queue_read;
  int16_t event_queue_pending;
  int16_t battle_sequence[19];     // BattleSequence
  int16_t last_mover;
  int16_t event_vars[60];
  int16_t saved_formation_members[14];
  uint8_t reserved29174[2];
  uint32_t play_time_ms;
  uint32_t play_time_min;
  int16_t event_list_enable[16];
  int16_t story_values[14];
  int32_t saved_view[2];
  int16_t chain_battle_count;
  int16_t saved_formation_points[6];
  int16_t fallen_count;
  int16_t returned_count;
  int16_t map_hidden;
  int16_t extra_squads_open;
  int16_t formation_locked;
  int16_t chara3_tendency;
  int16_t chara3_affection;
  int16_t clear_count_at_start;
  int16_t difficulty;
  int16_t game_over_cause;
  int16_t menu_restriction;
  int16_t story_skill_count;
  int16_t turn_script_pending;
  int16_t class_change[27];
  int16_t map_variant;
  int16_t point_state[127];
  int16_t point_marker[250];
  uint8_t reserved30102[170];
};

#pragma pack(pop)

static_assert(sizeof(SavedGameState) == 30272);
static_assert(offsetof(SavedGameState, squads) == 4);
static_assert(offsetof(SavedGameState, roster) == 3604);
static_assert(offsetof(SavedGameState, point_locked) == 11796);
static_assert(offsetof(SavedGameState, start_view) == 12048);
static_assert(offsetof(SavedGameState, battle_bgm) == 12056);
static_assert(offsetof(SavedGameState, story_syou) == 12064);
static_assert(offsetof(SavedGameState, phase_side) == 12068);
static_assert(offsetof(SavedGameState, phase_start_pending) == 12070);
static_assert(offsetof(SavedGameState, map_bgm) == 12072);
static_assert(offsetof(SavedGameState, game_turns) == 12076);
static_assert(offsetof(SavedGameState, game_squads_defeated) == 12080);
static_assert(offsetof(SavedGameState, game_defeats) == 12084);
static_assert(offsetof(SavedGameState, game_stock_gained) == 12192);
static_assert(offsetof(SavedGameState, turn_timers) == 12204);
static_assert(offsetof(SavedGameState, stage_no) == 12364);
static_assert(offsetof(SavedGameState, map_turns) == 12368);
static_assert(offsetof(SavedGameState, map_defeats) == 12388);
static_assert(offsetof(SavedGameState, finished_build_count) == 12496);
static_assert(offsetof(SavedGameState, finished_builds) == 12498);
static_assert(offsetof(SavedGameState, finished_training_count) == 13002);
static_assert(offsetof(SavedGameState, finished_training) == 13004);
static_assert(offsetof(SavedGameState, build_queue) == 13228);
static_assert(offsetof(SavedGameState, build_start_counter) == 13732);
static_assert(offsetof(SavedGameState, training_queue) == 13734);
static_assert(offsetof(SavedGameState, training_start_counter) == 13958);
static_assert(offsetof(SavedGameState, bases) == 13960);
static_assert(offsetof(SavedGameState, mana) == 17368);
static_assert(offsetof(SavedGameState, facility_unlock) == 17382);
static_assert(offsetof(SavedGameState, training_unlock) == 17416);
static_assert(offsetof(SavedGameState, ownership) == 17450);
static_assert(offsetof(SavedGameState, party) == 17524);
static_assert(offsetof(SavedGameState, build_links) == 17580);
static_assert(offsetof(SavedGameState, training_links) == 17648);
static_assert(offsetof(SavedGameState, flags) == 17716);
static_assert(offsetof(SavedGameState, map_events) == 25908);
static_assert(offsetof(SavedGameState, event_queue_count) == 28980);
static_assert(offsetof(SavedGameState, battle_sequence) == 28986);
static_assert(offsetof(SavedGameState, last_mover) == 29024);
static_assert(offsetof(SavedGameState, event_vars) == 29026);
static_assert(offsetof(SavedGameState, saved_formation_members) == 29146);
static_assert(offsetof(SavedGameState, play_time_ms) == 29176);
static_assert(offsetof(SavedGameState, play_time_min) == 29180);
static_assert(offsetof(SavedGameState, event_list_enable) == 29184);
static_assert(offsetof(SavedGameState, story_values) == 29216);
static_assert(offsetof(SavedGameState, saved_view) == 29244);
static_assert(offsetof(SavedGameState, chain_battle_count) == 29252);
static_assert(offsetof(SavedGameState, saved_formation_points) == 29254);
static_assert(offsetof(SavedGameState, fallen_count) == 29266);
static_assert(offsetof(SavedGameState, returned_count) == 29268);
static_assert(offsetof(SavedGameState, map_hidden) == 29270);
static_assert(offsetof(SavedGameState, extra_squads_open) == 29272);
static_assert(offsetof(SavedGameState, formation_locked) == 29274);
static_assert(offsetof(SavedGameState, chara3_tendency) == 29276);
static_assert(offsetof(SavedGameState, clear_count_at_start) == 29280);
static_assert(offsetof(SavedGameState, difficulty) == 29282);
static_assert(offsetof(SavedGameState, game_over_cause) == 29284);
static_assert(offsetof(SavedGameState, menu_restriction) == 29286);
static_assert(offsetof(SavedGameState, story_skill_count) == 29288);
static_assert(offsetof(SavedGameState, turn_script_pending) == 29290);
static_assert(offsetof(SavedGameState, class_change) == 29292);
static_assert(offsetof(SavedGameState, map_variant) == 29346);
static_assert(offsetof(SavedGameState, point_state) == 29348);
static_assert(offsetof(SavedGameState, point_marker) == 29602);
