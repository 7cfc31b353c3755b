// The table files, the in-memory tables and their loaders, and the skill accessors.
#include "SYSTEM/world/system_tables.h"

#include <algorithm>
#include <cstring>

#include "SYSTEM/system.h"
#include "SYSTEM/world/record_lookup.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "host/os/path.h"
#include "platform/AppLog.h"

// Indexed directly by chara_no, so entry k is filled by Chara_LoadClassRecord(k) from class record
// k - 1.
CharaClassRecord g_CharaClassRecords[CHARA_TABLE_SIZE];
// Parallel with g_SkillListLevels: [list][entry] in both names one skill and the level it needs.
// An id of -1 is none; Chara_LoadSkillLists turns any other id outside 0..SKILL_MAX - 1 into -1.
int16_t g_SkillListIds[SKILL_LIST_MAX][SKILL_LIST_ENTRIES];
// A required level of -1 marks an entry that Chara_GetLastUnlockedSkill never counts as unlocked.
int16_t g_SkillListLevels[SKILL_LIST_MAX][SKILL_LIST_ENTRIES];
SkillRecord g_SkillRecords[SKILL_MAX];
PointRecord g_PointRecords[POINT_MAX];
StageRecord g_StageRecords[STAGE_MAX];
FacilityTypeRecord g_FacilityTypes[LINE_RECORDS];
TrainingLineRecord g_TrainingLines[LINE_RECORDS];

namespace {

bool SlotOk(int16_t slot) { return slot >= 0 && slot < TABLE_FILE_COUNT; }

// The difficulty picks which block of records the per-difficulty loaders read: block d starts at
// record d times the table's length.
int16_t Difficulty() { return System_GetDifficulty(); }

using record_lookup::FieldOr;

// Null for an id outside the table. FieldOr and the explicit r && tests below then give 0, so
// every accessor reads a bad id as 0.
const SkillRecord* Skill(int16_t skill) { return record_lookup::At(g_SkillRecords, skill); }

// The table's rows from the table file's records first, first + 1 and on.
template <typename Record, size_t N>
void ReadRecords(int16_t slot, int32_t first, Record (&table)[N]) {
  // Every row is read, even past the file's end; System_ReadDataRecord zeroes what does not
  // arrive, so a short file leaves zero rows, not the previous load's rows.
  for (size_t i = 0; i < N; ++i) System_ReadDataRecord(slot, first + static_cast<int32_t>(i), &table[i]);
}

// One shared all-zero row handed out for every bad table or row, so callers of System_GetGrowthRow
// never receive null.
const GrowthRow kZeroRow{};

}  // namespace

// ---- Table files ------------------------------------------------------------------------

int System_OpenDataFile(int16_t slot) {
  // A slot outside 0..TABLE_FILE_COUNT - 1 is refused before it can index g_System.data_files.
  if (!SlotOk(slot)) return -1;
  CFileControl& file = g_System.data_files[slot];
  // The file object is cleared before every open; the result is whatever Open returns.
  file.Clear();
  return file.Open(TABLE_FILE_PATH[slot], host::file::kGenericRead, host::file::kShareRead,
                   host::file::Disposition::OpenExisting);
}

void System_CloseDataFile(int16_t slot) {
  if (SlotOk(slot)) g_System.data_files[slot].Close();
}

int32_t System_ReadDataRecord(int16_t slot, int32_t n, void* out) {
  if (!SlotOk(slot) || !out) return -1;
  const uint32_t size = TABLE_RECORD_SIZE[slot];
  // Whatever does not arrive reads as zero, never as the record read before.
  std::memset(out, 0, size);
  CFileControl& file = g_System.data_files[slot];
  // A missing file has shown its box at start-up; its records are zeros.
  if (!file.IsOpen()) return -1;
  // Computed in 64 bits because n times the record size can pass INT32_MAX. For example, record 3
  // of a 40-byte table sits at TABLE_FILE_HEAD + 120.
  const int64_t offset = TABLE_FILE_HEAD + int64_t{n} * size;
  int32_t got = -1;
  // The seek must land exactly on the offset, and n must not be negative; otherwise got stays -1
  // and nothing is read.
  if (n >= 0 && offset <= INT32_MAX && file.Seek(static_cast<int32_t>(offset), 0) == offset)
    got = file.Read(out, size);
  // Any result other than a full record, whether -1 or a short count, is logged and the buffer is
  // zeroed again.
  if (got != static_cast<int32_t>(size)) {
    APP_LOG(0, "table file %s record %d: read %d of %u bytes.\n",
            host::path::shown_cp932(TABLE_FILE_PATH[slot]).c_str(), n, got, size);
    std::memset(out, 0, size);  // a partial record is not used in part
  }
  return got;
}

// ---- Growth tables ----------------------------------------------------------------------

void SeityouTableDataFile_Release() {
  for (GrowthTable& t : g_System.growth) {
    // Freeing the rows and zeroing the count together make System_GetGrowthRow return kZeroRow for
    // the table afterwards.
    t.rows.reset();
    t.count = 0;
  }
}

const GrowthRow* System_GetGrowthRow(int32_t table, int32_t row) {
  // Table numbers are 1-based: table 1 is growth[0]. A table of 0, meaning none, gets the zero
  // row.
  if (table < 1 || table > GROWTH_TABLE_MAX) return &kZeroRow;
  const GrowthTable& t = g_System.growth[table - 1];
  // The count check also covers a table that could not be read, where the count is 0 and rows is
  // null.
  if (row < 0 || row >= t.count || !t.rows) return &kZeroRow;
  return &t.rows[row];
}

// Only max_hp is bounded; the row's other fields are left as read.
void System_BoundGrowthRow(GrowthRow* row) { row->max_hp = std::clamp(row->max_hp, 0, GROWTH_MAX_HP); }

int32_t System_GetGrowthRowCount(int32_t table) {
  return table >= 1 && table <= GROWTH_TABLE_MAX ? g_System.growth[table - 1].count : 0;
}

// ---- Loaders ------------------------------------------------------------------------------

void Chara_LoadSkillLists() {
  for (int i = 0; i < SKILL_LIST_MAX; ++i) {
    SkillList list;
    // A missing file or a short read gives an all-zero list: skill 0 at required level 0 in every
    // entry.
    System_ReadDataRecord(TABLE_SKILL_LISTS, i, &list);
    for (int e = 0; e < SKILL_LIST_ENTRIES; ++e) {
      int16_t skill = list.entry[e].skill;
      // Only the skill id is checked, because it later indexes g_SkillRecords. The required level
      // is copied as read.
      if (skill < -1 || skill >= SKILL_MAX) {
        APP_LOG(0, "skill list %d entry %d: skill %d out of range, taken as none.\n", i, e, skill);
        skill = -1;
      }
      g_SkillListIds[i][e] = skill;
      g_SkillListLevels[i][e] = list.entry[e].required_level;
    }
  }
}

void Chara_LoadSkillTable() { ReadRecords(TABLE_SKILLS, 0, g_SkillRecords); }

// For example, difficulty 1 reads records STAGE_MAX through 2 * STAGE_MAX - 1.
void World_LoadStageTable() { ReadRecords(TABLE_STAGES, Difficulty() * STAGE_MAX, g_StageRecords); }

void World_LoadFacilityTypes() {
  ReadRecords(TABLE_FACILITY_TYPES, Difficulty() * LINE_RECORDS, g_FacilityTypes);
}

void World_LoadTrainingLines() {
  ReadRecords(TABLE_TRAINING_LINES, Difficulty() * LINE_RECORDS, g_TrainingLines);
}

void World_LoadPointRecords(int16_t variant) {
  // Checked before POINT_VARIANT_FIRST_RECORD is indexed; nothing is changed when the variant is
  // refused.
  if (variant < 0 || variant >= MAP_VARIANT_MAX) {
    APP_LOG(0, "map variant %d out of range: no points loaded.\n", variant);
    return;
  }
  g_PointRecords[0] = PointRecord{};
  // The count comes from the map words of the variant already set, and is capped so that p never
  // passes the array.
  int count = World_GetPointCount();
  if (count > POINT_MAX) count = POINT_MAX;
  // Point p is record first + p - 1, so point 1 is the variant's first record. Entries from count
  // up are not touched.
  for (int p = 1; p < count; ++p)
    System_ReadDataRecord(TABLE_POINTS, POINT_VARIANT_FIRST_RECORD[variant] + p - 1, &g_PointRecords[p]);
}

void Chara_ReadAllBaseRecords() {
  CharaBaseRecord scratch;
  // Each record overwrites the same scratch buffer; only the reads themselves take place.
  for (int n = 0; n < CLASS_RECORD_COUNT; ++n) System_ReadDataRecord(TABLE_CHARA_BASE, n, &scratch);
}

void Chara_LoadClassRecord(int16_t chara) {
  // Class records exist for 1..CLASS_RECORD_COUNT; entry 0 and any other number are left alone.
  if (chara < 1 || chara > CLASS_RECORD_COUNT) return;
  CharaClassRecord& r = g_CharaClassRecords[chara];
  System_ReadDataRecord(TABLE_CHARA_CLASS, chara - 1, &r);
  // Only numbers above the maximum are reset to 0, meaning no growth table.
  if (r.growth_table > GROWTH_TABLE_MAX) {
    APP_LOG(0, "class record %d: growth table %d out of range, taken as none.\n", chara, r.growth_table);
    r.growth_table = 0;
  }
  // -1 is the value Chara_GetLastUnlockedSkill treats as no list.
  if (r.skill_list < 0 || r.skill_list >= SKILL_LIST_MAX) {
    APP_LOG(0, "class record %d: skill list %d out of range, taken as none.\n", chara, r.skill_list);
    r.skill_list = -1;
  }
}

void Chara_ReadBaseRecord(int32_t n, CharaBaseRecord* out) {
  System_ReadDataRecord(TABLE_CHARA_BASE, n, out);
  for (int t = 0; t < 3; ++t)
    for (int s = 0; s < 3; ++s) {
      int16_t& pos = out->skill[t][s];
      // Across the 3 tiers and 3 slots, slot 0 alone may also hold -2; any other value below the
      // slot's lowest, or at or past SKILL_TIER_POSITIONS, becomes -1.
      const int16_t lowest = s == 0 ? -2 : -1;  // the "highest unlocked" marker is slot 0's
      if (pos < lowest || pos >= SKILL_TIER_POSITIONS) {
        APP_LOG(0, "base record %d: skill position %d (tier %d slot %d) out of range, taken as empty.\n", n,
                pos, t, s);
        pos = -1;
      }
    }
}

void Squad_ReadTemplate(int16_t n, SquadTemplate* out) {
  System_ReadDataRecord(TABLE_SQUAD_TEMPLATES, n, out);
  for (int16_t& member : out->member) {
    // A member must be a usable character number below CHARA_NO_LIMIT; a bad one becomes 0, the
    // empty member.
    if (member < 0 || member >= CHARA_NO_LIMIT) {
      APP_LOG(0, "squad template %d: member %d out of range, taken as empty.\n", n, member);
      member = 0;
    }
  }
}

// Resets the in-memory tables by value-initialising them. Open files and growth tables are not
// touched.
void System_ClearTablesForTest() {
  for (CharaRecord& r : g_CharaTable) r = CharaRecord{};
  for (CharaClassRecord& r : g_CharaClassRecords) r = CharaClassRecord{};
  std::memset(g_SkillListIds, 0, sizeof g_SkillListIds);
  std::memset(g_SkillListLevels, 0, sizeof g_SkillListLevels);
  for (SkillRecord& r : g_SkillRecords) r = SkillRecord{};
  for (PointRecord& r : g_PointRecords) r = PointRecord{};
  for (StageRecord& r : g_StageRecords) r = StageRecord{};
  for (FacilityTypeRecord& r : g_FacilityTypes) r = FacilityTypeRecord{};
  for (TrainingLineRecord& r : g_TrainingLines) r = TrainingLineRecord{};
}

// ---- Skill accessors ----------------------------------------------------------------------

int16_t Chara_GetSkillIcon(int16_t skill) { return FieldOr(Skill(skill), &SkillRecord::icon, int16_t{0}); }

int16_t Chara_GetSkillKind(int16_t skill) { return FieldOr(Skill(skill), &SkillRecord::kind, int16_t{0}); }

int16_t Chara_GetSkillBaseValue(int16_t skill) {
  // The base value a caller gets is the record's max_uses.
  return FieldOr(Skill(skill), &SkillRecord::max_uses, int16_t{0});
}

int16_t Chara_GetSkillPercent(int16_t skill, int16_t* shown) {
  const SkillRecord* r = Skill(skill);
  // The shown percent is written only when a pointer is given; the returned value is the percent
  // used.
  if (shown) *shown = FieldOr(r, &SkillRecord::percent_shown, int16_t{0});
  return FieldOr(r, &SkillRecord::percent, int16_t{0});
}

int Chara_IsSkillClass2(int16_t skill) {
  const SkillRecord* r = Skill(skill);
  return r && r->skill_class == 2 ? 1 : 0;
}

int Chara_SkillHasTendencyRange(int16_t skill) {
  const SkillRecord* r = Skill(skill);
  return r && r->tendency_range != 0 ? 1 : 0;
}

// An unknown skill returns 0 without reading the character.
int Chara_IsTendencyInSkillRange(int16_t chara, int16_t skill) {
  const SkillRecord* r = Skill(skill);
  if (!r) return 0;
  const int16_t tendency = Chara_GetTendency(chara);
  // Both ends are inclusive. For example, with low 10 and high 20, tendency 20 gives 1 and
  // tendency 21 gives 0.
  return tendency >= r->tendency_low && tendency <= r->tendency_high ? 1 : 0;
}

// Both level-named tests give exactly the tendency-range results; no character level is read.
int Chara_SkillHasLevelRange(int16_t skill) { return Chara_SkillHasTendencyRange(skill); }

int Chara_IsLevelInSkillRange(int16_t chara, int16_t skill) {
  return Chara_IsTendencyInSkillRange(chara, skill);
}

int16_t Chara_GetLastUnlockedSkill(int16_t chara, int16_t level, int16_t tier) {
  // Only tiers 0..2 and levels from 1 up are accepted; anything else returns -1 before any table
  // is read.
  if (chara < 1 || chara >= CHARA_TABLE_SIZE || level < 1 || tier < 0 || tier > 2) return -1;
  const int16_t list = g_CharaClassRecords[chara].skill_list;
  if (list < 0 || list >= SKILL_LIST_MAX) return -1;
  int16_t last = -1;
  // Scans tier t's block of the list, entries t * SKILL_TIER_POSITIONS up to (t + 1) *
  // SKILL_TIER_POSITIONS - 1. The index returned is within the whole list, not within the tier.
  for (int e = SKILL_TIER_POSITIONS * tier; e < SKILL_TIER_POSITIONS * (tier + 1); ++e) {
    const int16_t required = g_SkillListLevels[list][e];
    // The highest qualifying entry wins, even if lower ones are skipped. For example, if a tier 0
    // list requires levels 1, 5 and 10 in entries 0, 1 and 2 and the rest are -1, level 7 returns
    // 1.
    if (required != -1 && required <= level) last = static_cast<int16_t>(e);
  }
  return last;
}
