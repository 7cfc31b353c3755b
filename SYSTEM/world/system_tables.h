// The game's fixed data: the ten table files of the DATA folder (record n of a file
// lies at byte 4 + n x its record size; the 4-byte head is never read), the 39
// growth tables of archive 11, and the in-memory tables filled from them.
//
// Lifetimes: the growth tables, the skill lists and the skill records are read once
// at start-up; the class records, stages, facility types and training lines at every
// new-game reset for the current difficulty; the map points for the current map
// variant; base records and squad templates one at a time when needed.
//
// Every number taken from a table that later indexes memory (growth-table number,
// skill-list number, skill id, skill position, template member) is checked where it
// is read; an out-of-range value counts as none or empty and is logged.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SYSTEM/save_records.h"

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

constexpr int GROWTH_TABLE_MAX = 39;    // tables 1..39 = entries 0..38 of archive 11
constexpr int GROWTH_CLASS_ROWS = 100;  // row (class - 1) x 100 + level
constexpr int BASE_RECORDS_PER_DIFFICULTY = 4092;
constexpr int CLASS_RECORD_COUNT = 4095;  // record k - 1 belongs to chara k
constexpr int SKILL_LIST_MAX = 100;
constexpr int SKILL_LIST_ENTRIES = 90;  // tiers 0, 1, 2 at 0-29, 30-59, 60-89
constexpr int SKILL_MAX = 1330;
constexpr int POINT_MAX = 250;
constexpr int POINT_RECORD_COUNT = 489;  // variants 0, 1, 2 from records 0, 249, 363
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

// One growth table as loaded: its rows on the heap and their count (0 when the
// entry could not be read).
struct GrowthTable {
  std::unique_ptr<GrowthRow[]> rows;
  int32_t count = 0;
};

// ---- Table files ----------------------------------------------------------------------
// Clears the slot's file object and opens its file for reading; the file object's
// box on failure. 0, or -1 (also for a slot outside 0..9).
int System_OpenDataFile(int16_t slot);
void System_CloseDataFile(int16_t slot);
// Reads record n of the slot's file into out (the slot's record size). out is zeroed
// first, so a record past the end or a file that is missing reads as zeros; a short
// read of an open file is logged. Returns the bytes read, -1 when nothing could be.
int32_t System_ReadDataRecord(int16_t slot, int32_t n, void* out);

// ---- Growth tables (start-up, freed at shutdown) ----------------------------------
void SeityouTableDataFile_Init();
void SeityouTableDataFile_Release();
// Row `row` of growth table `table` (1..39); a shared zero row for a table that is
// none or empty and for a row outside the table.
const GrowthRow* System_GetGrowthRow(int32_t table, int32_t row);
// The largest max hp a growth row may give: the most the battle's panels can show. A
// row read from the archive keeps its max hp within 0..GROWTH_MAX_HP, so that the
// heals and halvings built on it stay within an int32.
constexpr int32_t GROWTH_MAX_HP = 99999;
void System_BoundGrowthRow(GrowthRow* row);
int32_t System_GetGrowthRowCount(int32_t table);

// ---- In-memory tables ------------------------------------------------------------------
extern CharaClassRecord g_CharaClassRecords[CHARA_TABLE_SIZE];  // by chara_no; entry 0 never used
extern int16_t g_SkillListIds[SKILL_LIST_MAX][SKILL_LIST_ENTRIES];
extern int16_t g_SkillListLevels[SKILL_LIST_MAX][SKILL_LIST_ENTRIES];
extern SkillRecord g_SkillRecords[SKILL_MAX];
extern PointRecord g_PointRecords[POINT_MAX];  // by point number; point 0 all zero
extern StageRecord g_StageRecords[STAGE_MAX];
extern FacilityTypeRecord g_FacilityTypes[LINE_RECORDS];
extern TrainingLineRecord g_TrainingLines[LINE_RECORDS];

// Loaders.
void Chara_LoadSkillLists();
void Chara_LoadSkillTable();
void World_LoadStageTable();
void World_LoadFacilityTypes();
void World_LoadTrainingLines();
// Points 1 .. count - 1 of the variant (count from the map words, so callers set the
// variant first); point 0 zeroed. A variant outside 0..2 is refused and logged.
void World_LoadPointRecords(int16_t variant);
// Reads every base record once and keeps none (the story scene asks for it).
void Chara_ReadAllBaseRecords();
// Class record k - 1 of data15 into entry k, its indices checked.
void Chara_LoadClassRecord(int16_t chara);
// Base record n (absolute) and squad template n, read into out with their indices
// checked (a bad skill position becomes empty, a bad member 0).
void Chara_ReadBaseRecord(int32_t n, CharaBaseRecord* out);
void Squad_ReadTemplate(int16_t n, SquadTemplate* out);

// Empties every in-memory table and the character table, as before start-up (tests).
void System_ClearTablesForTest();

// ---- Skill accessors -----------------------------------------------------------------
// A skill id outside 0..1,329 reads as a neutral 0.
int16_t Chara_GetSkillIcon(int16_t skill);
int16_t Chara_GetSkillKind(int16_t skill);
int16_t Chara_GetSkillBaseValue(int16_t skill);  // max uses
int16_t Chara_GetSkillPercent(int16_t skill, int16_t* shown);
int Chara_IsSkillClass2(int16_t skill);
int Chara_SkillHasTendencyRange(int16_t skill);
int Chara_IsTendencyInSkillRange(int16_t chara, int16_t skill);
// The names the map, battle and screens use for the two tendency-range tests.
int Chara_SkillHasLevelRange(int16_t skill);
int Chara_IsLevelInSkillRange(int16_t chara, int16_t skill);
// The last entry of the tier (0..89) whose required level is reached, -1 none.
int16_t Chara_GetLastUnlockedSkill(int16_t chara, int16_t level, int16_t tier);
