// The layout of the game's fixed data: the ten table files of the DATA folder (record
// n of a file lies at byte 4 + n x its record size; the 4-byte head is never read) and
// the rows of the 39 growth tables of archive 11, with the counts that bound them. The
// core reads the files by these records and the tools write them by the same ones.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the table files are little-endian");

// Table-file slots, the numbers by which code names a file.
enum TableFileSlot : int16_t {
  TABLE_SQUAD_TEMPLATES = 0,  // DATA\data14.gd
  TABLE_CHARA_BASE = 1,       // DATA\data13.gd
  TABLE_CHARA_CLASS = 2,      // DATA\data15.gd
  TABLE_SKILL_LISTS = 3,      // DATA\data16.gd
  TABLE_SKILLS = 4,           // DATA\data21.gd
  TABLE_POINTS = 5,           // DATA\data20.gd
  TABLE_UNREAD = 6,           // DATA\data22.gd: opened and closed, never read
  TABLE_STAGES = 7,           // DATA\data17.gd
  TABLE_TRAINING_LINES = 8,   // DATA\data19.gd
  TABLE_FACILITY_TYPES = 9,   // DATA\data18.gd
};
constexpr int TABLE_FILE_COUNT = 10;
constexpr uint32_t TABLE_FILE_HEAD = 4;
inline constexpr uint32_t TABLE_RECORD_SIZE[TABLE_FILE_COUNT] = {24, 68, 52, 360, 68, 46, 102, 92, 20, 14};
inline constexpr const char* TABLE_FILE_PATH[TABLE_FILE_COUNT] = {
    "DATA\\data14.gd", "DATA\\data13.gd", "DATA\\data15.gd", "DATA\\data16.gd", "DATA\\data21.gd",
    "DATA\\data20.gd", "DATA\\data22.gd", "DATA\\data17.gd", "DATA\\data19.gd", "DATA\\data18.gd"};

// The difficulties and map variants the files hold records for.
constexpr int DIFFICULTY_MAX = 3;
constexpr int MAP_VARIANT_MAX = 3;

constexpr int GROWTH_TABLE_MAX = 39;    // tables 1..39 = entries 0..38 of archive 11
constexpr int GROWTH_CLASS_ROWS = 100;  // row (class - 1) x 100 + level
constexpr int BASE_RECORDS_PER_DIFFICULTY = 4092;
constexpr int CLASS_RECORD_COUNT = 4095;  // record k - 1 belongs to chara k
constexpr int SKILL_LIST_MAX = 100;
constexpr int SKILL_LIST_ENTRIES = 90;  // tiers 0, 1, 2 at 0-29, 30-59, 60-89
constexpr int SKILL_MAX = 1330;
constexpr int POINT_MAX = 250;
constexpr int POINT_RECORD_COUNT = 489;  // variants 0, 1, 2 from records 0, 249, 363
// The first point record of each map variant.
inline constexpr int32_t POINT_VARIANT_FIRST_RECORD[MAP_VARIANT_MAX] = {0, 249, 363};
constexpr int STAGE_MAX = 30;            // per difficulty
constexpr int LINE_RECORDS = 17;         // training lines and facility types, per difficulty
constexpr int SQUAD_TEMPLATE_MAX = 256;  // the player's static templates

#pragma pack(push, 1)

// An enemy squad's set-up (data14, 24 bytes); the player's templates have the same
// layout.
struct SquadTemplate {
  int16_t number;     // not read
  int16_t member[3];  // chara_no per slot, 0 empty (player templates: -1 or -2 place nobody)
  int16_t ai_type;
  int16_t destination;
  int16_t battle_bgm;
  int16_t retreat_destination;
  int16_t wait_turns;
  int16_t retreat_wait_turns;
  int16_t elite;
  int16_t chain_battle;
};

// The starting values of one character at one difficulty (data13, 68 bytes).
struct CharaBaseRecord {
  int32_t hp;  // kept only by a character without a growth table
  int16_t level;
  int16_t chara_class;
  int16_t tendency;
  int16_t reserved10;
  // Per tier and slot: position 0..29 in the tier's part of the skill list, -1 empty,
  // -2 (slot 0) the highest skill of the tier unlocked at the starting level.
  int16_t skill[3][3];
  int16_t uses[3][3];  // -1: the skill's max uses
  int16_t base_word;
  int16_t attribute;
  int16_t reserved52;
  int16_t portrait;
  int16_t face;
  int16_t faction;
  int16_t battle_sprite;
  int16_t battle_lines;
  int16_t hud_face;
  int16_t reserved66;
};

// What does not change with the difficulty (data15, 52 bytes).
struct CharaClassRecord {
  int16_t skill_list;    // 0..99
  int16_t growth_table;  // 1..39; 0 or less: none
  int16_t boss;          // 1 = boss (fights as a big unit)
  int16_t status_label;
  int16_t class_type;   // 1: classes 1-5, 2: classes 1-10, other: no class change
  int16_t status_icon;  // 0 or less: none
  int32_t worth[10];    // per class 1..10
};

// One of the 100 skill lists (data16, 360 bytes).
struct SkillListEntry {
  int16_t skill;           // skill id
  int16_t required_level;  // -1: never unlocked by level
};
struct SkillList {
  SkillListEntry entry[SKILL_LIST_ENTRIES];
};

// One skill (data21, 68 bytes; record i is skill id i). The battle and the skill
// screens read the words this core does not.
struct SkillRecord {
  int16_t reserved0;
  int16_t series;
  int16_t icon;  // picture offset
  int16_t page_set;
  int16_t rank;
  int16_t element;
  int16_t phase_code;
  int16_t battle_uses;
  int16_t max_uses;
  int16_t kind;          // 1..16
  int16_t tendency_low;  // the tendency range, both ends included
  int16_t tendency_high;
  int16_t reserved24;
  int16_t percent;
  int16_t percent_shown;  // value style flag, passed on to the screens
  int16_t guard;
  int16_t stat_mod[3];
  int16_t uses_change;
  int16_t affinity_mod[4];
  int16_t skill_class;  // 2 is tested (the orange tint on the menus)
  int16_t reserved50;
  int16_t modifier_duration;
  int16_t upgrade;
  int16_t reserved56[2];
  int16_t hits;
  int16_t counter_recoil;
  int16_t tendency_change;
  int16_t tendency_range;  // non-zero: usable only inside the tendency range
};

// One point of a map variant (data20, 46 bytes). The word at 16 is the third
// neighbour slot, which the flagged-point list reads as its flag.
struct PointRecord {
  int16_t reserved0;
  int16_t type;
  int16_t reserved4[2];
  int16_t x;  // view position, map pixels
  int16_t y;
  int16_t neighbour[5];  // point numbers, 0 none
  int16_t road[5];       // the road to the neighbour of the same slot
  int16_t value[6];      // the base values of a base standing on the point
  int16_t background;    // the battle's stage
  int16_t list_flag() const { return neighbour[2]; }
};
using MapPointRecord = PointRecord;

// A stage (data17, 92 bytes): turn thresholds and five rank entries.
struct StageRank {
  int32_t stock_bonus;
  int32_t mana_bonus;
  int32_t tendency_bonus_1;      // character 1
  int32_t tendency_bonus_party;  // the enlisted characters 3..10; -1 none
};
struct StageRecord {
  int16_t threshold[4];
  int16_t reserved8[2];
  StageRank rank[5];
};

// A training line (data19, 20 bytes; record l is line l, record 0 holds none).
struct TrainingLineRecord {
  int16_t reserved0[3];
  int16_t value6;
  int16_t level_cap[5];  // one per attribute column
  int16_t reserved18;
};

// A facility type or construction line (data18, 14 bytes; record t is type t,
// record 0 holds none): its three abilities, compared with a facility's requirements.
struct FacilityTypeRecord {
  int16_t reserved0[3];
  int16_t ability2;
  int16_t ability1;
  int16_t ability3;
  int16_t reserved12;
};
using ConstructionLineRecord = FacilityTypeRecord;

// A row of a growth table (20 bytes): the values of one level in one class.
struct GrowthRow {
  int32_t level;  // 99 or more: the last level
  int32_t cost;   // mana for reaching this level
  int32_t max_hp;
  int16_t stat[3];
  int16_t reserved18;
};

#pragma pack(pop)

static_assert(sizeof(SquadTemplate) == 24);
static_assert(offsetof(SquadTemplate, member) == 2 && offsetof(SquadTemplate, ai_type) == 8);
static_assert(offsetof(SquadTemplate, destination) == 10 && offsetof(SquadTemplate, battle_bgm) == 12);
static_assert(offsetof(SquadTemplate, retreat_destination) == 14);
static_assert(offsetof(SquadTemplate, wait_turns) == 16);
static_assert(offsetof(SquadTemplate, retreat_wait_turns) == 18);
static_assert(offsetof(SquadTemplate, elite) == 20 && offsetof(SquadTemplate, chain_battle) == 22);

static_assert(sizeof(CharaBaseRecord) == 68);
static_assert(offsetof(CharaBaseRecord, level) == 4 && offsetof(CharaBaseRecord, chara_class) == 6);
static_assert(offsetof(CharaBaseRecord, tendency) == 8 && offsetof(CharaBaseRecord, skill) == 12);
static_assert(offsetof(CharaBaseRecord, uses) == 30 && offsetof(CharaBaseRecord, base_word) == 48);
static_assert(offsetof(CharaBaseRecord, attribute) == 50 && offsetof(CharaBaseRecord, portrait) == 54);
static_assert(offsetof(CharaBaseRecord, face) == 56 && offsetof(CharaBaseRecord, faction) == 58);
static_assert(offsetof(CharaBaseRecord, battle_sprite) == 60);
static_assert(offsetof(CharaBaseRecord, battle_lines) == 62 && offsetof(CharaBaseRecord, hud_face) == 64);

static_assert(sizeof(CharaClassRecord) == 52);
static_assert(offsetof(CharaClassRecord, growth_table) == 2 && offsetof(CharaClassRecord, boss) == 4);
static_assert(offsetof(CharaClassRecord, status_label) == 6);
static_assert(offsetof(CharaClassRecord, class_type) == 8 && offsetof(CharaClassRecord, status_icon) == 10);
static_assert(offsetof(CharaClassRecord, worth) == 12);

static_assert(sizeof(SkillListEntry) == 4 && sizeof(SkillList) == 360);

static_assert(sizeof(SkillRecord) == 68);
static_assert(offsetof(SkillRecord, icon) == 4 && offsetof(SkillRecord, max_uses) == 16);
static_assert(offsetof(SkillRecord, kind) == 18 && offsetof(SkillRecord, tendency_low) == 20);
static_assert(offsetof(SkillRecord, tendency_high) == 22 && offsetof(SkillRecord, percent) == 26);
static_assert(offsetof(SkillRecord, percent_shown) == 28 && offsetof(SkillRecord, guard) == 30);
static_assert(offsetof(SkillRecord, stat_mod) == 32 && offsetof(SkillRecord, uses_change) == 38);
static_assert(offsetof(SkillRecord, affinity_mod) == 40 && offsetof(SkillRecord, skill_class) == 48);
static_assert(offsetof(SkillRecord, modifier_duration) == 52 && offsetof(SkillRecord, upgrade) == 54);
static_assert(offsetof(SkillRecord, hits) == 60 && offsetof(SkillRecord, counter_recoil) == 62);
static_assert(offsetof(SkillRecord, tendency_change) == 64);
static_assert(offsetof(SkillRecord, tendency_range) == 66);

static_assert(sizeof(PointRecord) == 46);
static_assert(offsetof(PointRecord, type) == 2 && offsetof(PointRecord, x) == 8);
static_assert(offsetof(PointRecord, y) == 10 && offsetof(PointRecord, neighbour) == 12);
static_assert(offsetof(PointRecord, neighbour) + 2 * 2 == 16, "the list flag");
static_assert(offsetof(PointRecord, road) == 22 && offsetof(PointRecord, value) == 32);
static_assert(offsetof(PointRecord, background) == 44);

static_assert(sizeof(StageRank) == 16 && sizeof(StageRecord) == 92);
static_assert(offsetof(StageRecord, rank) == 12);
static_assert(sizeof(TrainingLineRecord) == 20 && offsetof(TrainingLineRecord, value6) == 6);
static_assert(offsetof(TrainingLineRecord, level_cap) == 8);
static_assert(sizeof(FacilityTypeRecord) == 14 && offsetof(FacilityTypeRecord, ability2) == 6);
static_assert(offsetof(FacilityTypeRecord, ability1) == 8 && offsetof(FacilityTypeRecord, ability3) == 10);
static_assert(sizeof(GrowthRow) == 20 && offsetof(GrowthRow, cost) == 4);
static_assert(offsetof(GrowthRow, max_hp) == 8 && offsetof(GrowthRow, stat) == 12);

static_assert(TABLE_RECORD_SIZE[TABLE_SQUAD_TEMPLATES] == sizeof(SquadTemplate));
static_assert(TABLE_RECORD_SIZE[TABLE_CHARA_BASE] == sizeof(CharaBaseRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_CHARA_CLASS] == sizeof(CharaClassRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_SKILL_LISTS] == sizeof(SkillList));
static_assert(TABLE_RECORD_SIZE[TABLE_SKILLS] == sizeof(SkillRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_POINTS] == sizeof(PointRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_STAGES] == sizeof(StageRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_TRAINING_LINES] == sizeof(TrainingLineRecord));
static_assert(TABLE_RECORD_SIZE[TABLE_FACILITY_TYPES] == sizeof(FacilityTypeRecord));
