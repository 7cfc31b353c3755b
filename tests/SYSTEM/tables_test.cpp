// The table files and growth tables against files the fixture writer lays out:
// record positions, the difficulty and variant offsets, growth-table row counts,
// missing and short files, and the indices from the files that are checked.
#include <cstring>
#include <string>
#include <vector>

#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

// Collects the text of level-0 log lines. RecordLevel0 is installed as the log observer and keeps
// level 0 only.
std::vector<std::string> g_level0;
void RecordLevel0(int level, const char* text) {
  if (level == 0) g_level0.emplace_back(text);
}

// The observer is set in SetUp and removed in TearDown, so no logging after a test lands in
// g_level0.
class TablesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_level0.clear();
    CAppLog::SetObserver(RecordLevel0);
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    CoreTest::TearDown();
  }
  // Returns true if any recorded level-0 line contains part as a substring.
  bool Logged(const std::string& part) const {
    for (const std::string& line : g_level0)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  test::TableFixture tables_;
};

TEST_F(TablesTest, RecordNLiesAtFourPlusNTimesItsSizeWhateverTheHeadHolds) {
  LoadTables(tables_);
  // Every file gets a head of 0xFF bytes and record 3 marked in its first two bytes.
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) {
    // Every byte of the head is 0xFF, so a read that looked inside the head would show it. The
    // record buffer starts at 0xAA, so a zero in record 3's last byte proves the whole record was
    // read. Record 2's last byte sits right before record 3, which shows that the boundary between
    // them is exact.
    SCOPED_TRACE(slot);
    const uint32_t size = TABLE_RECORD_SIZE[slot];
    test::Bytes bytes(TABLE_FILE_HEAD + 5 * size, 0);
    for (uint32_t i = 0; i < TABLE_FILE_HEAD; ++i) bytes[i] = 0xFF;
    bytes[TABLE_FILE_HEAD + 3 * size] = static_cast<uint8_t>(0x40 + slot);
    bytes[TABLE_FILE_HEAD + 3 * size + 1] = 0x12;
    bytes[TABLE_FILE_HEAD + 3 * size - 1] = 0x77;  // the last byte of record 2
    tables_dir_.write("DATA/" + table_files::file_name(slot), bytes);
    {
      // The working directory changes only for the open, so the relative DATA/ path resolves
      // inside the fixture directory. The reads after it use the opened file.
      test::ScopedCwd cwd(tables_dir_.path());
      ASSERT_EQ(System_OpenDataFile(slot), 0);
    }
    std::vector<uint8_t> record(size, 0xAA);
    EXPECT_EQ(System_ReadDataRecord(slot, 3, record.data()), static_cast<int32_t>(size));
    EXPECT_EQ(record[0], 0x40 + slot);
    EXPECT_EQ(record[1], 0x12);
    EXPECT_EQ(record[size - 1], 0);
    EXPECT_EQ(System_ReadDataRecord(slot, 2, record.data()), static_cast<int32_t>(size));
    EXPECT_EQ(record[size - 1], 0x77);
  }
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(TablesTest, TheBaseRecordOfAnyDifficultyIsTheDifficultysBlockPlusCharaMinusOne) {
  // Without a growth table a built record keeps the base record's hp.
  tables_.image.bases[0].hp = 100;
  // Each difficulty's block is 4092 base records, and character c reads record c - 1 of that
  // block. For difficulty 2 and character 28 this is 8184 + 27, the record whose hp is 328.
  tables_.image.bases[4092].hp = 200;
  tables_.image.bases[8184].hp = 300;
  tables_.image.bases[8184 + 27].hp = 328;
  LoadTables(tables_);
  struct Case {
    int16_t difficulty, chara;
    int32_t hp;
  };
  for (const Case c : {Case{0, 1, 100}, Case{1, 1, 200}, Case{2, 1, 300}, Case{2, 28, 328}}) {
    g_System.saved.difficulty = c.difficulty;
    Chara_InitFromBase(c.chara);
    EXPECT_EQ(Chara(c.chara).hp, c.hp) << c.difficulty << "/" << c.chara;
    EXPECT_EQ(Chara(c.chara).chara_no, c.chara);
  }
}

TEST_F(TablesTest, PointsOfEachVariantComeFromTheirFirstRecordAndPointZeroIsZero) {
  // Point record r holds x = 1000 + r, so every loaded x shows which record it came from.
  for (int r = 0; r < POINT_RECORD_COUNT; ++r) tables_.image.points[r].x = static_cast<int16_t>(1000 + r);
  LoadTables(tables_);
  struct Case {
    int16_t variant;
    int16_t first_record, last_point;
  };
  // Variants start at records 0, 249 and 363 and have 249, 114 and 126 points. Point p reads
  // record first + p - 1, so point 114 of variant 1 reads record 362.
  for (const Case c : {Case{0, 0, 249}, Case{1, 249, 114}, Case{2, 363, 126}}) {
    SCOPED_TRACE(c.variant);
    // Pre-filling with -5 shows which entries the load wrote.
    for (PointRecord& p : g_PointRecords) p.x = -5;
    g_System.saved.map_variant = c.variant;
    World_LoadPointRecords(c.variant);
    EXPECT_EQ(g_PointRecords[0].x, 0);
    EXPECT_EQ(g_PointRecords[1].x, 1000 + c.first_record);
    EXPECT_EQ(g_PointRecords[c.last_point].x, 1000 + c.first_record + c.last_point - 1);
    if (c.last_point + 1 < POINT_MAX) {
      EXPECT_EQ(g_PointRecords[c.last_point + 1].x, -5) << "past the variant";
    }
  }
  EXPECT_TRUE(g_level0.empty());
  // A variant the tables do not have loads nothing.
  g_PointRecords[1].x = -5;
  // Variant 3 logs "map variant 3" at level 0 and writes nothing.
  World_LoadPointRecords(3);
  EXPECT_EQ(g_PointRecords[1].x, -5);
  EXPECT_TRUE(Logged("map variant 3"));
}

// Growth tables whose words all read 0x7FFF, or 0x8000: each row's max hp is held within
// 0 and the most the battle can show, 99,999; the other words are kept as they are.
TEST_F(TablesTest, GrowthRowsOfExtremeWordsKeepMaxHpWithinItsBound) {
  EXPECT_EQ(GROWTH_MAX_HP, 99999);
  struct Case {
    int table;
    uint8_t low, high;
    int32_t max_hp, word32;
    int16_t stat;
  };
  // Every word is 0x7FFF in table 5 and 0x8000 in table 6. Max hp from the 32-bit pair is limited
  // to 99999 or raised to 0, while level and cost keep the raw 32-bit value and stat[2] keeps the
  // raw 16-bit word.
  const Case cases[] = {{5, 0xFF, 0x7F, 99999, 0x7FFF7FFF, 0x7FFF},
                        {6, 0x00, 0x80, 0, static_cast<int32_t>(0x80008000u), -0x8000}};
  for (const Case& c : cases) {
    test::Bytes body;
    // Thirty 16-bit words make three rows of ten words.
    for (int i = 0; i < 3 * 10; ++i) body.insert(body.end(), {c.low, c.high});
    tables_.growth_body[c.table] = body;
  }
  LoadTables(tables_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ASSERT_EQ(System_GetGrowthRowCount(c.table), 3);
    for (int row = 0; row < 3; ++row) {
      const GrowthRow* r = System_GetGrowthRow(c.table, row);
      EXPECT_EQ(r->max_hp, c.max_hp);
      EXPECT_EQ(r->level, c.word32);
      EXPECT_EQ(r->cost, c.word32);
      EXPECT_EQ(r->stat[2], c.stat);
    }
  }
}

TEST_F(TablesTest, GrowthTablesCountWholeRowsAndAnUnreadableOneStaysEmpty) {
  // A row is 20 bytes: 1000 bytes give 50 rows, 1019 still give 50 because the partial row is
  // dropped, and 19 bytes give 0.
  tables_.growth_body[1] = test::Bytes(1000, 0);
  tables_.growth_body[2] = test::Bytes(1019, 0);
  tables_.growth_body[3] = test::Bytes(19, 0);
  tables_.growth_body[4] = {};  // an entry without rows
  // Table 39 is built from three rows, with 4321 in the last row's max hp.
  std::vector<GrowthRow>& rows = tables_.image.growth_table(39);
  rows.assign(3, GrowthRow{});
  rows[2].max_hp = 4321;
  LoadTables(tables_);
  EXPECT_EQ(System_GetGrowthRowCount(1), 50);
  EXPECT_EQ(System_GetGrowthRowCount(2), 50);
  EXPECT_EQ(System_GetGrowthRowCount(3), 0);
  EXPECT_EQ(System_GetGrowthRowCount(4), 0);
  EXPECT_EQ(System_GetGrowthRowCount(39), 3);
  EXPECT_EQ(System_GetGrowthRow(39, 2)->max_hp, 4321);
  // Outside a table, or of a table that is none, every row reads as zero.
  for (const auto& [table, row] :
       std::vector<std::pair<int, int>>{{39, 3}, {39, -1}, {4, 0}, {0, 2}, {40, 2}})
    EXPECT_EQ(System_GetGrowthRow(table, row)->max_hp, 0) << table << "/" << row;
  // The entry without rows logs this line at level 0 and makes the archive reader show a box.
  EXPECT_TRUE(Logged("SeityouTableDataFile_Init failed."));
  EXPECT_GT(boxes_.count(), 0u) << "the archive reader's box for the entry without rows";
}

TEST_F(TablesTest, AMissingTableFileShowsItsBoxAndItsRecordsReadAsZeros) {
  // Only the skill file is missing. Skill 7's base value then reads 0, while the list loaded from
  // another file still holds skill 7.
  tables_.missing = {TABLE_SKILLS};
  tables_.image.skill(7).max_uses = 9;
  tables_.image.skill_lists[0].entry[0] = {7, 1};
  LoadTables(tables_);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "DATA/data21.gdのオープンに失敗！！");
  EXPECT_EQ(Chara_GetSkillBaseValue(7), 0);
  EXPECT_EQ(g_SkillListIds[0][0], 7) << "the other tables load";
  EXPECT_EQ(System_GetExitState(), 0) << "the game goes on";
  EXPECT_TRUE(g_level0.empty()) << "the box has said it";
}

TEST_F(TablesTest, AShortRecordReadsAsZerosNotAsTheRecordReadBefore) {
  tables_.image.squad_template(1).member[0] = 27;
  tables_.image.squad_template(1).ai_type = 3;
  tables_.image.squad_template(2).ai_type = 4;
  // Template 2 is cut after its first 10 bytes; template 3 lies past the end.
  tables_.cut[TABLE_SQUAD_TEMPLATES] = TABLE_FILE_HEAD + 2 * 24 + 10;
  // A template record is 24 bytes. The cut falls 10 bytes into record 2 and leaves nothing of
  // record 3.
  LoadTables(tables_);
  SquadTemplate t;
  Squad_ReadTemplate(1, &t);
  EXPECT_EQ(t.member[0], 27);
  for (const int16_t n : {2, 3}) {
    // Record 1 is read first each time, so zeros after the short read show that unread bytes are
    // zeroed and do not keep record 1's values.
    Squad_ReadTemplate(1, &t);
    EXPECT_EQ(System_ReadDataRecord(TABLE_SQUAD_TEMPLATES, n, &t), n == 2 ? 10 : 0);
    EXPECT_EQ(t.member[0], 0) << n;
    EXPECT_EQ(t.ai_type, 0) << n;
  }
  EXPECT_TRUE(Logged("record 2: read 10 of 24"));
  EXPECT_TRUE(Logged("record 3: read 0 of 24"));
  // A negative record number reads nothing at all.
  EXPECT_EQ(System_ReadDataRecord(TABLE_SQUAD_TEMPLATES, -1, &t), -1);
  // Table slot 11 also returns -1.
  EXPECT_EQ(System_ReadDataRecord(11, 0, &t), -1);
}

TEST_F(TablesTest, IndicesFromTheFilesOutsideTheirTablesCountAsNone) {
  // Growth table 40 reads back as 0, and skill list 100 and skill ids 1330 and -7 read back as -1.
  tables_.image.class_of(5).growth_table = 40;
  tables_.image.class_of(5).skill_list = 100;
  tables_.image.skill_lists[3].entry[4].skill = 1330;
  tables_.image.skill_lists[3].entry[5].skill = -7;
  // Skill positions 30, -2 and -3 all read back as -1.
  tables_.image.base(0, 5).skill[1][0] = 30;
  tables_.image.base(0, 5).skill[1][1] = -2;  // the marker belongs to slot 0
  tables_.image.base(0, 5).skill[2][0] = -3;
  tables_.image.squad_template(4).member[1] = 4092;
  tables_.image.squad_template(4).member[2] = -1;
  LoadTables(tables_);
  Chara_LoadClassRecord(5);
  EXPECT_EQ(g_CharaClassRecords[5].growth_table, 0);
  EXPECT_EQ(g_CharaClassRecords[5].skill_list, -1);
  EXPECT_EQ(g_SkillListIds[3][4], -1);
  EXPECT_EQ(g_SkillListIds[3][5], -1);
  CharaBaseRecord base;
  // Base record 4 is character 5's, at difficulty 0, following the chara - 1 rule.
  Chara_ReadBaseRecord(4, &base);
  EXPECT_EQ(base.skill[1][0], -1);
  EXPECT_EQ(base.skill[1][1], -1);
  EXPECT_EQ(base.skill[2][0], -1);
  SquadTemplate t;
  Squad_ReadTemplate(4, &t);
  // Template members 4092 and -1 both read back as 0. Only 4092 is expected in the log.
  EXPECT_EQ(t.member[1], 0);
  EXPECT_EQ(t.member[2], 0);
  for (const char* part : {"growth table 40", "skill list 100", "skill 1330", "skill -7", "skill position 30",
                           "skill position -2", "skill position -3", "member 4092"})
    EXPECT_TRUE(Logged(part)) << part;
  // Skill ids outside the table read as a neutral 0.
  int16_t shown = 5;
  EXPECT_EQ(Chara_GetSkillPercent(-1, &shown), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Chara_GetSkillKind(1330), 0);
  EXPECT_EQ(Chara_IsTendencyInSkillRange(1, -1), 0);
}

TEST_F(TablesTest, SkillAccessorsReadTheirFieldsUnderBothNames) {
  SkillRecord& s = tables_.image.skill(12);
  s.icon = 33;
  s.kind = 7;
  s.max_uses = 4;
  s.percent = 150;
  s.percent_shown = 1;
  s.skill_class = 2;
  s.tendency_range = 1;
  s.tendency_low = 40;
  s.tendency_high = 60;
  LoadTables(tables_);
  // Character 13 gets roster number 13 before its tendency is used.
  Chara_SetRosterNo(13, 13);
  int16_t shown = 0;
  EXPECT_EQ(Chara_GetSkillIcon(12), 33);
  EXPECT_EQ(Chara_GetSkillKind(12), 7);
  // The base value reads max_uses.
  EXPECT_EQ(Chara_GetSkillBaseValue(12), 4);
  EXPECT_EQ(Chara_GetSkillPercent(12, &shown), 150);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Chara_IsSkillClass2(12), 1);
  EXPECT_EQ(Chara_SkillHasTendencyRange(12), 1);
  EXPECT_EQ(Chara_SkillHasLevelRange(12), 1);
  // The tendency bounds 40 and 60 are inclusive, and the level-range check gives the same answers
  // when only the tendency changes.
  for (const auto& [tendency, in] :
       std::vector<std::pair<int16_t, int>>{{39, 0}, {40, 1}, {60, 1}, {61, 0}}) {
    Chara(13).tendency = tendency;
    EXPECT_EQ(Chara_IsTendencyInSkillRange(13, 12), in) << tendency;
    EXPECT_EQ(Chara_IsLevelInSkillRange(13, 12), in) << tendency;
  }
}

TEST_F(TablesTest, TheHighestUnlockedSkillOfATier) {
  SkillList& list = tables_.image.skill_lists[6];
  // Every entry starts as {0, -1}. Entries 30, 33 and 35 of tier 1 unlock at levels 1, 5 and 9,
  // and entry 60 of tier 2 unlocks at level 20.
  for (SkillListEntry& e : list.entry) e = {0, -1};
  list.entry[30] = {100, 1};
  list.entry[33] = {101, 5};
  list.entry[35] = {102, 9};
  list.entry[60] = {103, 20};
  tables_.image.class_of(2).skill_list = 6;
  LoadTables(tables_);
  Chara_LoadClassRecord(2);
  struct Case {
    int16_t chara, level, tier, want;
  };
  // The result is the highest tier entry whose level is at or below the character's: level 8 gives
  // 33 and level 9 gives 35. Character 0, level 0, tier 0 and tier 3 all give -1.
  const Case cases[] = {{2, 1, 1, 30},  {2, 5, 1, 33},  {2, 8, 1, 33}, {2, 9, 1, 35}, {2, 99, 0, -1},
                        {2, 19, 2, -1}, {2, 20, 2, 60}, {0, 9, 1, -1}, {2, 0, 1, -1}, {2, 9, 3, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Chara_GetLastUnlockedSkill(c.chara, c.level, c.tier), c.want)
        << c.chara << "/" << c.level << "/" << c.tier;
}

TEST_F(TablesTest, DifficultyTablesComeFromTheDifficultysBlock) {
  for (int d = 0; d < DIFFICULTY_MAX; ++d) {
    // Difficulty d's stage block starts at d * STAGE_MAX, and the facility and training blocks
    // start at d * LINE_RECORDS, with values 10 + d, 20 + d and 30 + d marking each block.
    tables_.image.stages[d * STAGE_MAX + 29].threshold[0] = static_cast<int16_t>(10 + d);
    tables_.image.facility_types[d * LINE_RECORDS + 16].ability1 = static_cast<int16_t>(20 + d);
    tables_.image.training_lines[d * LINE_RECORDS + 16].level_cap[4] = static_cast<int16_t>(30 + d);
  }
  LoadTables(tables_);
  for (int16_t d = 0; d < DIFFICULTY_MAX; ++d) {
    g_System.saved.difficulty = d;
    World_LoadStageTable();
    World_LoadFacilityTypes();
    World_LoadTrainingLines();
    EXPECT_EQ(g_StageRecords[29].threshold[0], 10 + d);
    EXPECT_EQ(g_FacilityTypes[16].ability1, 20 + d);
    EXPECT_EQ(g_TrainingLines[16].level_cap[4], 30 + d);
  }
  EXPECT_TRUE(g_level0.empty());
}

}  // namespace
