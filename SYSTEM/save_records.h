// Records that are stored byte for byte in the save file: the system save kept
// across games, the slot headers and slots, the saved game state stored whole in
// every slot, the checkpoint copy, the scenario state and the records embedded in
// them. Their layout is the file format (little-endian), so every field offset is
// pinned below. Placed at an 8-byte boundary, every word of every record lies on
// its natural boundary, so the records can be used in place.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "SYSTEM/world/table_format.h"

static_assert(std::endian::native == std::endian::little, "the save file is little-endian");

#pragma pack(push, 1)

// Kept across games (1,828 bytes).
struct SystemSave {
  uint8_t unused0[8];
  // The three 32-bit settings sit at 8, 12 and 16. The one-byte unused20 after them puts cg_seen
  // at the odd offset 21, which is fine for a byte array.
  int32_t instant_text;
  int32_t font_smoothing;
  int32_t text_shadow;
  uint8_t unused20;
  uint8_t cg_seen[256];      // 2,048 bits
  uint8_t script_read[512];  // 4,096 bits
  uint8_t unused789;
  // unused789 moves the 16-bit settings to 790, an even offset. unused798 then moves save_list_top
  // to 800 and clear_count to 804, a multiple of 4.
  int16_t text_speed;
  int16_t se_volume;
  int16_t voice_volume;
  int16_t bgm_volume;
  uint8_t unused798[2];
  int16_t save_list_top;
  int16_t save_list_selected;
  int32_t clear_count;  // the 1,024-byte tail cleared at start-up begins here
  int16_t difficulty_unlock;
  uint8_t sim_script_seen[128];  // 1,024 bits
  int16_t render_skip_off;       // 1 = draw every frame and never catch up after a slow draw
  uint8_t route_clear[30];       // one mark per route 0..29
  uint16_t magic;                // 0xE7B3
  uint16_t version;              // 1
  // Fills the record out to its fixed size: 974 + 854 = 1,828.
  uint8_t unused974[854];
};

// The values the magic and version words are compared with. Using these names instead of bare
// literals keeps the writer and the reader in step.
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
// The start-up clear wipes everything from clear_count to the end. 1,828 − 804 must stay 1,024, so
// moving any field across clear_count fails here.
static_assert(sizeof(SystemSave) - offsetof(SystemSave, clear_count) == 1024);
static_assert(offsetof(SystemSave, difficulty_unlock) == 808);
static_assert(offsetof(SystemSave, sim_script_seen) == 810);
static_assert(offsetof(SystemSave, render_skip_off) == 938);
static_assert(offsetof(SystemSave, route_clear) == 940);
static_assert(offsetof(SystemSave, magic) == 970);
static_assert(offsetof(SystemSave, version) == 972);

// Kept as bits: 65,536 / 8 gives the 8,192 bytes of SavedGameState::flags.
constexpr int GAME_FLAG_MAX = 65536;
constexpr int PARTY_CHARA_MAX = 27;
// The roster has 4,096 words but the valid numbers stop at 4,091, so its last four words lie
// outside the valid range.
constexpr int CHARA_NO_LIMIT = 4092;  // valid chara_no are 0..4,091
constexpr int CHARA_TABLE_SIZE = 4096;
constexpr int SQUAD_MAX = 60;
constexpr int PLAYER_SQUAD_MAX = 6;  // squads 0..5 are the player's
constexpr int SQUAD_MEMBER_MAX = 3;
// Six player squads leave 54 enemy squads; 54 × 3 slots gives 162 character records stored after
// the party.
constexpr int ENEMY_MEMBER_RECORDS = (SQUAD_MAX - PLAYER_SQUAD_MAX) * SQUAD_MEMBER_MAX;  // 162
constexpr int BASE_MAX = 37;
constexpr int BASE_FACILITY_SLOTS = 12;
constexpr int BUILD_QUEUE_MAX = 36;
constexpr int TRAINING_QUEUE_MAX = 16;
constexpr int QUEUE_LINE_MAX = 17;
constexpr int TURN_TIMER_MAX = 20;
constexpr int MAP_PHASE_EVENT_MAX = 256;
constexpr int BATTLE_SEQUENCE_MAX = 4;
constexpr int STORY_CHAPTER_MAX = 8;
constexpr int FACILITY_TYPE_MAX = 11;
constexpr int FACILITY_LEVEL_MAX = 10;
constexpr int CHARA_CLASS_MAX = 10;
constexpr int SKILL_TIER_POSITIONS = 30;

// One person of the game (104 bytes): the table entry of a chara_no.
struct CharaRecord {
  // CharaRecord is 104 bytes, a multiple of 8. Every element of an array that starts 4-aligned
  // therefore keeps max_hp, hp, next_cost and extra_cost 4-aligned.
  int16_t chara_no;
  int16_t faction;
  // squad and slot point back to the squad member word that holds this chara_no. Change both sides
  // together, or a squad and its member disagree.
  int16_t squad;        // 0..59, -1 none (reverse link of the squad's member slot)
  int16_t slot;         // 0..2, -1 none
  int16_t chara_class;  // 1..10
  int16_t tendency;
  int16_t affection;
  int16_t attribute;
  int16_t level;
  // base_word and second_label are two names for the same two bytes at offset 18; a write through
  // one name is read through the other.
  union {  // copied from the base record; the status screen shows it as the second label
    int16_t base_word;
    int16_t second_label;
  };
  int32_t max_hp;
  int32_t hp;
  int16_t stat[3];
  int16_t class_worth;
  // These four bytes move next_cost from 36 to 40, a multiple of 4.
  uint8_t reserved36[4];
  int32_t next_cost;
  int32_t extra_cost;
  int16_t training;
  int16_t training_slot;  // training queue slot, -1 none
  int16_t portrait;
  int16_t face;
  int16_t battle_sprite;
  int16_t battle_lines;
  int16_t hud_face;
  int16_t active_slot[3];  // per tier
  // Indexed as [tier][slot]. The positions 0..29 match SKILL_TIER_POSITIONS. uses has the same 3 ×
  // 3 shape, 18 bytes each, at 68 and 86.
  int16_t skill[3][3];     // per tier and slot: position 0..29, -1 empty
  int16_t uses[3][3];
};

// One squad of up to three (60 bytes).
struct SquadRecord {
  // Each word holds a chara_no. The member slot index is the value the character's own slot field
  // holds.
  int16_t member[SQUAD_MEMBER_MAX];  // chara_no, 0 = empty
  int16_t reserved6;
  int16_t cleared8[4];
  int16_t visible;
  int16_t point;
  int16_t in_use;
  int16_t acted;
  int16_t ai_type;
  int16_t wait_turns;
  int16_t wait_count;
  // Holds −1 when no template applies, so code that indexes with it must check the sign first.
  int16_t template_no;  // -1 none
  int16_t destination;
  int16_t retreat_point;
  int16_t retreat_wait_turns;
  int16_t retreating;
  int16_t elite;
  int16_t chain_battle;
  int16_t battle_bgm;
  int16_t locked;
  // One lock word per member slot, 3 × 2 bytes at 48. reserved54 fills the record out to 60.
  int16_t slot_locked[SQUAD_MEMBER_MAX];
  int16_t reserved54[3];
};

struct FacilitySlot {
  // 0 marks an empty slot. Filled slots hold types 1..11, the FACILITY_TYPE_MAX range.
  int16_t type;  // 0 empty, 1..11
  int16_t level;
  int16_t removable;
};

// One base (92 bytes).
struct BaseRecord {
  int16_t id;
  int16_t kind;
  int16_t point;
  int16_t space;
  int16_t facility_count;
  int16_t owner;
  int32_t base_mana;
  // Twelve 6-byte slots fill offsets 16 to 87. building and build_slot follow at 88 and 90.
  FacilitySlot slot[BASE_FACILITY_SLOTS];
  int16_t building;
  // An index into SavedGameState::build_queue, 0..35.
  int16_t build_slot;  // construction queue slot, -1 none
};

// An entry of the construction queue or of the training queue (14 bytes each).
struct BuildOrder {
  int16_t in_use;
  int16_t base;
  int16_t type;
  int16_t level;
  int16_t line;
  int16_t elapsed;
  int16_t needed;
};
struct TrainingOrder {
  int16_t in_use;
  int16_t base;
  int16_t chara;
  int16_t new_level;
  int16_t line;
  int16_t elapsed;
  int16_t needed;
};

// The queue slot a menu line started (4 bytes).
struct QueueLink {
  // One link per menu line, QUEUE_LINE_MAX (17) of them for each queue.
  int16_t slot;  // -1 none
  int16_t busy;
};

struct TurnTimer {
  int16_t in_use;
  int16_t key;
  // The 32-bit count sits at offset 4 of this 8-byte record, so it keeps a 4-byte boundary in the
  // 4-aligned timer array at 12,204.
  int32_t turns;
};

struct MapPhaseEvent {
  // A type word and five argument words. 256 of these take 3,072 bytes of the saved state.
  int16_t type;
  int16_t arg[5];
};

// The scripted series of battles the map is to start (38 bytes).
struct BattleSequence {
  int16_t kind;
  int16_t target_point;
  int16_t spare;
  // With at most four fights, step indexes point, player_squad and enemy_template while it is
  // below count; step equal to count means every fight has been started.
  int16_t step;  // next fight, 0..count
  int16_t active;
  int16_t count;  // fights, 1..4
  int16_t point[BATTLE_SEQUENCE_MAX];
  int16_t player_squad[BATTLE_SEQUENCE_MAX];
  int16_t enemy_template[BATTLE_SEQUENCE_MAX];
  int16_t request_state;
};

// A colour overlay of the scenario (8 bytes).
struct AdvOverlayRecord {
  // Four colour bytes, then the filter and visible words at 4 and 6.
  uint8_t red, green, blue, alpha;
  int16_t filter;
  int16_t visible;
};

// A picture slot of the scenario (96 bytes); 0..3 are the character slots.
struct AdvSlotRecord {
  int32_t visible;
  int32_t plate_shown;
  int16_t chara_no;  // -1 none
  int16_t pose;
  int16_t reserved12;
  int16_t filter;
  int16_t blend;
  int16_t height;
  int16_t alpha;
  int16_t depth;
  int16_t pair;
  int16_t shadow;
  int16_t object_no[4];  // run-time handles: left, right, left shadow, right shadow
  int16_t vram_texture_no;
  int16_t vram_texture_no2;
  int16_t texture_no;
  int16_t texture_no2;
  int16_t plate_object;  // run-time handle
  // This word moves x to 48, so the 32-bit and float fields from there on sit on 4-byte
  // boundaries.
  int16_t reserved46;
  int32_t x;
  int32_t y;
  int32_t ghost_x;
  int32_t ghost_y;
  float rotation;
  // tint_pad fills the four colour bytes out to 72, so screen_x and the floats after it stay
  // 4-aligned.
  uint8_t tint_r, tint_g, tint_b, tint_pad;
  float screen_x;
  float screen_y;
  float pivot_x;
  float pivot_y;
  float scale_x;
  float scale_y;
};

// What must survive of a running scenario across a save or a trip to another scene
// (1,708 bytes).
struct ScenarioState {
  // The first four bytes are reserved, so script starts at offset 4.
  uint8_t reserved0[4];
  int16_t script;
  int16_t message_count;  // the resume point
  int16_t bgm;
  int16_t loop_se[10];
  int16_t bg_index;
  int16_t layer_hidden;
  int16_t tilt_mode;
  int16_t event_shown;
  int16_t ghost_mode;
  uint8_t tint_r, tint_g, tint_b, tint_pad;
  int16_t pulse[5];   // running, overlay, from alpha, to alpha, frames
  int16_t scroll[3];  // running, du, dv
  int16_t wave[6];    // running, amplitude x, y, half-turns, duration, camera mode
  int16_t shake[8];   // running, x range, y range, interval, duration, move window, request x, y
  // The 32-bit origins start at 88; the float pairs and the margins follow at 104 through 151.
  int32_t origin[2];
  int32_t applied_origin[2];
  float ghost_offset[2];
  float zoom[2];
  float margins[4];
  float scroll_pos[2];
  float scroll_request[2];
  AdvOverlayRecord overlay[2];
  // 16 slots × 96 bytes cover 168 to 1,703. The four reserved bytes then bring the record to
  // 1,708.
  AdvSlotRecord slot[16];
  uint8_t reserved1704[4];
};

// The state of one game (30,272 bytes), saved whole in every slot.
struct SavedGameState {
  uint8_t reserved0[4];
  // 60 squads × 60 bytes take 3,600 bytes, from 4 to 3,603.
  SquadRecord squads[SQUAD_MAX];
  // One word per table entry: 4,096 × 2 = 8,192 bytes.
  int16_t roster[CHARA_TABLE_SIZE];  // roster word per chara_no
  uint8_t point_locked[250];
  // These two bytes put start_view at 12,048, a multiple of 8. The other reserved pairs and quads
  // below likewise bring the next 32-bit word to a multiple of 4.
  uint8_t reserved12046[2];
  int32_t start_view[2];
  int16_t battle_bgm[4];  // per battle kind
  int16_t story_syou;     // m_story_syou
  uint8_t reserved12066[2];
  int16_t phase_side;
  int16_t phase_start_pending;
  int16_t map_bgm;
  uint8_t reserved12074[2];
  int32_t game_turns;
  int32_t game_squads_defeated;
  // One counter per party member: 27 × 4 = 108 bytes. map_defeats has the same shape for the
  // current map.
  int32_t game_defeats[PARTY_CHARA_MAX];
  int32_t game_stock_gained;
  int32_t game_bases_gained;
  int32_t game_mana_gained;
  TurnTimer turn_timers[TURN_TIMER_MAX];
  int16_t stage_no;
  uint8_t reserved12366[2];
  int32_t map_turns;
  int32_t map_stock_gained;
  int32_t map_mana_gained;
  int32_t map_bases_gained;
  int32_t map_squads_defeated;
  int32_t map_defeats[PARTY_CHARA_MAX];
  int16_t finished_build_count;
  // The finished-order lists hold as many entries as their live queues: 36 for construction and 16
  // for training.
  BuildOrder finished_builds[BUILD_QUEUE_MAX];
  int16_t finished_training_count;
  TrainingOrder finished_training[TRAINING_QUEUE_MAX];
  BuildOrder build_queue[BUILD_QUEUE_MAX];
  int16_t build_start_counter;
  TrainingOrder training_queue[TRAINING_QUEUE_MAX];
  int16_t training_start_counter;
  // 37 bases × 92 bytes take 3,404 bytes, from 13,960 to 17,363.
  BaseRecord bases[BASE_MAX];
  uint8_t reserved17364[4];
  int32_t mana;
  int32_t mana_stock;
  int32_t conversion_capacity;
  uint8_t reserved17380[2];
  int16_t facility_unlock[17];
  int16_t training_unlock[17];
  int16_t ownership[37];
  int16_t party[PARTY_CHARA_MAX];
  uint8_t reserved17578[2];
  QueueLink build_links[QUEUE_LINE_MAX];
  QueueLink training_links[QUEUE_LINE_MAX];
  // One bit per game flag, 65,536 flags in 8,192 bytes. System_TestFlag, System_SetFlag and
  // System_ClearFlag are the accessors.
  uint8_t flags[GAME_FLAG_MAX / 8];
  MapPhaseEvent map_events[MAP_PHASE_EVENT_MAX];
  // count, read and pending follow the 256-entry event array directly, at 28,980, 28,982 and
  // 28,984.
  int16_t event_queue_count;
  int16_t event_queue_read;
  int16_t event_queue_pending;
  BattleSequence battle_sequence;
  int16_t last_mover;
  int16_t event_vars[60];
  int16_t saved_formation_members[14];
  uint8_t reserved29174[2];
  // An unsigned 32-bit millisecond count wraps after 2^32 ms, about 49.7 days.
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
  int16_t class_change[PARTY_CHARA_MAX];
  int16_t map_variant;
  int16_t point_state[127];
  int16_t point_marker[250];
  // 170 reserved bytes bring the state from 30,102 to its fixed 30,272 bytes.
  uint8_t reserved30102[170];
};

#pragma pack(pop)

// If a field changes size, every later offset moves and these fail. Without them, a save written
// with the old layout would be read shifted.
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
static_assert(offsetof(SavedGameState, reserved30102) == 30102);

#pragma pack(push, 1)

// The world as the map's checkpoint keeps it (49,928 bytes).
struct CheckpointCopy {
  // state, party and enemy_members follow one another as in SaveSlot from offset 1,712. So
  // SaveSlot bytes 1,712 to 51,639 (49,928 bytes) have exactly this layout.
  SavedGameState state;
  CharaRecord party[PARTY_CHARA_MAX];
  // Squad s (6..59) and slot k use index (s − 6) × 3 + k. Squad 6 slot 0 is index 0; squad 59 slot
  // 2 is index 161.
  CharaRecord enemy_members[ENEMY_MEMBER_RECORDS];  // squads 6..59, slots 0..2 in order
};

// The list entry of one slot (12 bytes).
struct SaveSlotHeader {
  // A zero story_code marks the slot as empty in the list.
  uint16_t story_code;  // 0 = empty slot
  uint16_t year;
  uint16_t month;
  uint16_t day;
  // The bytes are not in clock order: hour at 8, save_scene at 9, minute at 10, difficulty at 11.
  uint8_t hour;
  uint8_t save_scene;  // 1 scenario, 0 map
  uint8_t minute;
  uint8_t difficulty;
};

// One saved game (101,568 bytes).
struct SaveSlot {
  uint16_t story_code;
  uint16_t save_scene;     // 1 saved from a scenario, 0 from the map
  // Always present at offset 4 whatever the scene, so state and every record after it keep fixed
  // offsets.
  ScenarioState scenario;  // zeros when saved from the map
  SavedGameState state;
  CharaRecord party[PARTY_CHARA_MAX];
  CharaRecord enemy_members[ENEMY_MEMBER_RECORDS];
  // The checkpoint follows the live records, at 51,640.
  CheckpointCopy checkpoint;
};

#pragma pack(pop)

constexpr int SAVE_SLOT_MAX = 50;
// The file holds the system save first, then 50 headers of 12 bytes, then 50 slots.
constexpr size_t SAVE_HEADERS_OFFSET = sizeof(SystemSave);
constexpr size_t SAVE_SLOTS_OFFSET = SAVE_HEADERS_OFFSET + SAVE_SLOT_MAX * sizeof(SaveSlotHeader);
constexpr size_t SAVE_FILE_SIZE = SAVE_SLOTS_OFFSET + SAVE_SLOT_MAX * sizeof(SaveSlot);
// No range check is made. For slot n the slot offset is 2,428 + 101,568 × n, and n = 50 gives
// exactly SAVE_FILE_SIZE, one past the last slot.
constexpr size_t SaveHeaderOffset(int slot) { return SAVE_HEADERS_OFFSET + sizeof(SaveSlotHeader) * slot; }
constexpr size_t SaveSlotOffset(int slot) { return SAVE_SLOTS_OFFSET + sizeof(SaveSlot) * slot; }

static_assert(SAVE_SLOTS_OFFSET == 2428);
// 2,428 + 50 × 101,568 = 5,080,828.
static_assert(SAVE_FILE_SIZE == 5080828);
static_assert(SaveHeaderOffset(49) == 2416);
static_assert(SaveSlotOffset(49) == 4979260);

static_assert(sizeof(CharaRecord) == 104);
static_assert(offsetof(CharaRecord, faction) == 2);
static_assert(offsetof(CharaRecord, squad) == 4);
static_assert(offsetof(CharaRecord, slot) == 6);
static_assert(offsetof(CharaRecord, chara_class) == 8);
static_assert(offsetof(CharaRecord, tendency) == 10);
static_assert(offsetof(CharaRecord, affection) == 12);
static_assert(offsetof(CharaRecord, attribute) == 14);
static_assert(offsetof(CharaRecord, level) == 16);
// Both union names must resolve to the same offset.
static_assert(offsetof(CharaRecord, base_word) == 18 && offsetof(CharaRecord, second_label) == 18);
static_assert(offsetof(CharaRecord, max_hp) == 20);
static_assert(offsetof(CharaRecord, hp) == 24);
static_assert(offsetof(CharaRecord, stat) == 28);
static_assert(offsetof(CharaRecord, class_worth) == 34);
static_assert(offsetof(CharaRecord, next_cost) == 40);
static_assert(offsetof(CharaRecord, extra_cost) == 44);
static_assert(offsetof(CharaRecord, training) == 48);
static_assert(offsetof(CharaRecord, training_slot) == 50);
static_assert(offsetof(CharaRecord, portrait) == 52);
static_assert(offsetof(CharaRecord, face) == 54);
static_assert(offsetof(CharaRecord, battle_sprite) == 56);
static_assert(offsetof(CharaRecord, battle_lines) == 58);
static_assert(offsetof(CharaRecord, hud_face) == 60);
static_assert(offsetof(CharaRecord, active_slot) == 62);
static_assert(offsetof(CharaRecord, skill) == 68);
static_assert(offsetof(CharaRecord, uses) == 86);

static_assert(sizeof(SquadRecord) == 60);
static_assert(offsetof(SquadRecord, reserved6) == 6);
static_assert(offsetof(SquadRecord, cleared8) == 8);
static_assert(offsetof(SquadRecord, visible) == 16);
static_assert(offsetof(SquadRecord, point) == 18);
static_assert(offsetof(SquadRecord, in_use) == 20);
static_assert(offsetof(SquadRecord, acted) == 22);
static_assert(offsetof(SquadRecord, ai_type) == 24);
static_assert(offsetof(SquadRecord, wait_turns) == 26);
static_assert(offsetof(SquadRecord, wait_count) == 28);
static_assert(offsetof(SquadRecord, template_no) == 30);
static_assert(offsetof(SquadRecord, destination) == 32);
static_assert(offsetof(SquadRecord, retreat_point) == 34);
static_assert(offsetof(SquadRecord, retreat_wait_turns) == 36);
static_assert(offsetof(SquadRecord, retreating) == 38);
static_assert(offsetof(SquadRecord, elite) == 40);
static_assert(offsetof(SquadRecord, chain_battle) == 42);
static_assert(offsetof(SquadRecord, battle_bgm) == 44);
static_assert(offsetof(SquadRecord, locked) == 46);
static_assert(offsetof(SquadRecord, slot_locked) == 48);
static_assert(offsetof(SquadRecord, reserved54) == 54);

static_assert(sizeof(FacilitySlot) == 6);
static_assert(sizeof(BaseRecord) == 92);
static_assert(offsetof(BaseRecord, kind) == 2);
static_assert(offsetof(BaseRecord, point) == 4);
static_assert(offsetof(BaseRecord, space) == 6);
static_assert(offsetof(BaseRecord, facility_count) == 8);
static_assert(offsetof(BaseRecord, owner) == 10);
static_assert(offsetof(BaseRecord, base_mana) == 12);
static_assert(offsetof(BaseRecord, slot) == 16);
static_assert(offsetof(BaseRecord, building) == 88);
static_assert(offsetof(BaseRecord, build_slot) == 90);

// Both order records must keep the same 14-byte shape.
static_assert(sizeof(BuildOrder) == 14 && sizeof(TrainingOrder) == 14);
static_assert(offsetof(BuildOrder, base) == 2 && offsetof(BuildOrder, type) == 4);
static_assert(offsetof(BuildOrder, level) == 6 && offsetof(BuildOrder, line) == 8);
static_assert(offsetof(BuildOrder, elapsed) == 10 && offsetof(BuildOrder, needed) == 12);
static_assert(offsetof(TrainingOrder, chara) == 4 && offsetof(TrainingOrder, new_level) == 6);
static_assert(offsetof(TrainingOrder, line) == 8 && offsetof(TrainingOrder, needed) == 12);
static_assert(sizeof(QueueLink) == 4 && offsetof(QueueLink, busy) == 2);
static_assert(sizeof(TurnTimer) == 8 && offsetof(TurnTimer, key) == 2 && offsetof(TurnTimer, turns) == 4);
static_assert(sizeof(MapPhaseEvent) == 12 && offsetof(MapPhaseEvent, arg) == 2);
static_assert(sizeof(BattleSequence) == 38);
static_assert(offsetof(BattleSequence, step) == 6);
static_assert(offsetof(BattleSequence, count) == 10);
static_assert(offsetof(BattleSequence, point) == 12);
static_assert(offsetof(BattleSequence, player_squad) == 20);
static_assert(offsetof(BattleSequence, enemy_template) == 28);
static_assert(offsetof(BattleSequence, request_state) == 36);

static_assert(sizeof(AdvOverlayRecord) == 8);
static_assert(offsetof(AdvOverlayRecord, filter) == 4 && offsetof(AdvOverlayRecord, visible) == 6);
static_assert(sizeof(AdvSlotRecord) == 96);
static_assert(offsetof(AdvSlotRecord, plate_shown) == 4);
static_assert(offsetof(AdvSlotRecord, chara_no) == 8);
static_assert(offsetof(AdvSlotRecord, pose) == 10);
static_assert(offsetof(AdvSlotRecord, filter) == 14);
static_assert(offsetof(AdvSlotRecord, blend) == 16);
static_assert(offsetof(AdvSlotRecord, height) == 18);
static_assert(offsetof(AdvSlotRecord, alpha) == 20);
static_assert(offsetof(AdvSlotRecord, depth) == 22);
static_assert(offsetof(AdvSlotRecord, pair) == 24);
static_assert(offsetof(AdvSlotRecord, shadow) == 26);
static_assert(offsetof(AdvSlotRecord, object_no) == 28);
static_assert(offsetof(AdvSlotRecord, vram_texture_no) == 36);
static_assert(offsetof(AdvSlotRecord, vram_texture_no2) == 38);
static_assert(offsetof(AdvSlotRecord, texture_no) == 40);
static_assert(offsetof(AdvSlotRecord, texture_no2) == 42);
static_assert(offsetof(AdvSlotRecord, plate_object) == 44);
static_assert(offsetof(AdvSlotRecord, x) == 48);
static_assert(offsetof(AdvSlotRecord, y) == 52);
static_assert(offsetof(AdvSlotRecord, ghost_x) == 56);
static_assert(offsetof(AdvSlotRecord, ghost_y) == 60);
static_assert(offsetof(AdvSlotRecord, rotation) == 64);
static_assert(offsetof(AdvSlotRecord, tint_r) == 68);
static_assert(offsetof(AdvSlotRecord, screen_x) == 72);
static_assert(offsetof(AdvSlotRecord, screen_y) == 76);
static_assert(offsetof(AdvSlotRecord, pivot_x) == 80);
static_assert(offsetof(AdvSlotRecord, pivot_y) == 84);
static_assert(offsetof(AdvSlotRecord, scale_x) == 88);
static_assert(offsetof(AdvSlotRecord, scale_y) == 92);

static_assert(sizeof(ScenarioState) == 1708);
static_assert(offsetof(ScenarioState, script) == 4);
static_assert(offsetof(ScenarioState, message_count) == 6);
static_assert(offsetof(ScenarioState, bgm) == 8);
static_assert(offsetof(ScenarioState, loop_se) == 10);
static_assert(offsetof(ScenarioState, bg_index) == 30);
static_assert(offsetof(ScenarioState, layer_hidden) == 32);
static_assert(offsetof(ScenarioState, tilt_mode) == 34);
static_assert(offsetof(ScenarioState, event_shown) == 36);
static_assert(offsetof(ScenarioState, ghost_mode) == 38);
static_assert(offsetof(ScenarioState, tint_r) == 40);
static_assert(offsetof(ScenarioState, pulse) == 44);
static_assert(offsetof(ScenarioState, scroll) == 54);
static_assert(offsetof(ScenarioState, wave) == 60);
static_assert(offsetof(ScenarioState, shake) == 72);
static_assert(offsetof(ScenarioState, origin) == 88);
static_assert(offsetof(ScenarioState, applied_origin) == 96);
static_assert(offsetof(ScenarioState, ghost_offset) == 104);
static_assert(offsetof(ScenarioState, zoom) == 112);
static_assert(offsetof(ScenarioState, margins) == 120);
static_assert(offsetof(ScenarioState, scroll_pos) == 136);
static_assert(offsetof(ScenarioState, scroll_request) == 144);
static_assert(offsetof(ScenarioState, overlay) == 152);
static_assert(offsetof(ScenarioState, slot) == 168);
static_assert(offsetof(ScenarioState, reserved1704) == 1704);

// 30,272 + 27 × 104 + 162 × 104 = 49,928.
static_assert(sizeof(CheckpointCopy) == 49928);
static_assert(offsetof(CheckpointCopy, party) == 30272);
static_assert(offsetof(CheckpointCopy, enemy_members) == 33080);

static_assert(sizeof(SaveSlotHeader) == 12);
static_assert(offsetof(SaveSlotHeader, year) == 2);
static_assert(offsetof(SaveSlotHeader, month) == 4);
static_assert(offsetof(SaveSlotHeader, day) == 6);
static_assert(offsetof(SaveSlotHeader, hour) == 8);
static_assert(offsetof(SaveSlotHeader, save_scene) == 9);
static_assert(offsetof(SaveSlotHeader, minute) == 10);
static_assert(offsetof(SaveSlotHeader, difficulty) == 11);

// 4 + 1,708 + 30,272 + 2,808 + 16,848 + 49,928 = 101,568.
static_assert(sizeof(SaveSlot) == 101568);
static_assert(offsetof(SaveSlot, save_scene) == 2);
static_assert(offsetof(SaveSlot, scenario) == 4);
static_assert(offsetof(SaveSlot, state) == 1712);
static_assert(offsetof(SaveSlot, party) == 31984);
static_assert(offsetof(SaveSlot, enemy_members) == 34792);
static_assert(offsetof(SaveSlot, checkpoint) == 51640);
// Inside an 8-aligned slot every embedded record starts on its natural boundary.
static_assert(offsetof(SaveSlot, state) % 8 == 0 && offsetof(SaveSlot, checkpoint) % 8 == 0);
// ScenarioState and CharaRecord hold nothing wider than four bytes, so 4-byte alignment is enough
// at offsets 4 and 31,984.
static_assert(offsetof(SaveSlot, scenario) % 4 == 0 && offsetof(SaveSlot, party) % 4 == 0);
