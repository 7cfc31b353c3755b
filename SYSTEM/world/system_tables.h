// The game's fixed data: the ten table files of the DATA folder and the 39 growth
// tables of archive 11 (their records in SYSTEM/world/table_format.h), and the
// in-memory tables filled from them.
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
#include <cstdint>
#include <memory>

#include "SYSTEM/save_records.h"
#include "SYSTEM/world/table_format.h"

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
