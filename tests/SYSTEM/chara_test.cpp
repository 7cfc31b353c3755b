// Characters on table fixtures: records built from base records, levels from the
// growth rows, class changes by training and the final class, the two forms, the
// record lookup's checks, refunds and the skill slots.
#include <string>
#include <vector>

#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

// Rows for classes 1..classes: level l of class c has max hp 100 c + l, cost 10 l + c
// and stats l, 2 l, 3 l; level 99 is the last.
std::vector<GrowthRow> GrowthRows(int classes) {
  // Each class gets a block of GROWTH_CLASS_ROWS rows, and class c, level l sits at (c - 1) *
  // GROWTH_CLASS_ROWS + l.
  std::vector<GrowthRow> rows(static_cast<size_t>(classes) * GROWTH_CLASS_ROWS);
  for (int c = 1; c <= classes; ++c)
    for (int l = 0; l < GROWTH_CLASS_ROWS; ++l) {
      GrowthRow& r = rows[static_cast<size_t>((c - 1) * GROWTH_CLASS_ROWS + l)];
      r.level = l;
      // For example, class 1, level 6 costs 61 and class 2, level 24 has max hp 224, the numbers
      // the tests below expect.
      r.cost = 10 * l + c;
      r.max_hp = 100 * c + l;
      r.stat[0] = static_cast<int16_t>(l);
      r.stat[1] = static_cast<int16_t>(2 * l);
      r.stat[2] = static_cast<int16_t>(3 * l);
    }
  return rows;
}

class CharaTest : public CoreTest {
 protected:
  // A character with growth table 1 (ten classes), skill list 1 and its class type,
  // its base record at every difficulty.
  void Define(int16_t chara, int16_t class_type, int16_t level = 1, int16_t tendency = 50) {
    // These writes reach the game only when Build loads the tables, so changes made after a Build
    // need another Build.
    CharaClassRecord& c = tables_.image.class_of(chara);
    c.growth_table = 1;
    c.skill_list = 1;
    c.class_type = class_type;
    // Entry k is the worth of class k + 1: character 1 in class 2 has worth 2001, and character 11
    // in class 1 has 1011.
    for (int k = 0; k < 10; ++k) c.worth[k] = 1000 * (k + 1) + chara;
    for (int d = 0; d < DIFFICULTY_MAX; ++d) {
      CharaBaseRecord& b = tables_.image.base(d, chara);
      b.level = level;
      b.chara_class = 1;
      b.tendency = tendency;
      b.portrait = static_cast<int16_t>(chara + 100);
      // Every slot starts empty, with -1 uses.
      for (auto& tier : b.skill)
        for (int16_t& pos : tier) pos = -1;
      for (auto& tier : b.uses)
        for (int16_t& uses : tier) uses = -1;
      // The -2 marker is resolved at build time from the skill list and the level.
      b.skill[0][0] = -2;
    }
  }
  void SetUp() override {
    CoreTest::SetUp();
    // Ten classes, so class changes up to class 10 still find rows.
    tables_.image.growth_table(1) = GrowthRows(10);
    // Skill list 1: tier 0 unlocks skill 10 at level 1 and 11 at level 24; skill
    // list entries 30 and 60 open tiers 1 and 2 at level 1.
    SkillList& list = tables_.image.skill_lists[1];
    // Every other entry gets skill 0 and level -1.
    for (SkillListEntry& e : list.entry) e = {0, -1};
    list.entry[0] = {10, 1};
    list.entry[1] = {11, 24};
    list.entry[30] = {12, 1};
    list.entry[60] = {13, 1};
    // Max uses are 3, 4, 5 and 6 for skills 10 to 13; skill 12 through entry 30 gives the 5
    // expected in tier 1.
    for (int16_t id = 10; id <= 13; ++id) tables_.image.skill(id).max_uses = static_cast<int16_t>(id - 7);
  }
  // Loads the tables and builds every character as the new-game reset does.
  void Build() {
    // The tables must be loaded before the reset, because building a character reads its class,
    // growth and base records.
    LoadTables(tables_);
    Chara_ResetAll();
  }
  test::TableFixture tables_;
};

TEST_F(CharaTest, ARecordIsBuiltFromItsBaseRecordLevelAndSkills) {
  // Character 3, class type 2, level 5, tendency 60: class 1's row 5 gives max hp 105 and stats 5,
  // 10, 15.
  Define(3, 2, 5, 60);
  // Only difficulty 0's base record is changed here.
  tables_.image.base(0, 3).uses[0][0] = 2;
  tables_.image.base(0, 3).skill[1][0] = 0;
  Build();
  const CharaRecord& r = Chara(3);
  EXPECT_EQ(r.chara_no, 3);
  EXPECT_EQ(r.level, 5);
  EXPECT_EQ(r.max_hp, 105);
  EXPECT_EQ(r.hp, 105);
  EXPECT_EQ(r.stat[2], 15);
  EXPECT_EQ(r.next_cost, 61) << "the cost of row 6";
  EXPECT_EQ(r.tendency, 60);
  EXPECT_EQ(r.portrait, 103);
  EXPECT_EQ(r.squad, -1);
  EXPECT_EQ(r.training_slot, -1);
  EXPECT_EQ(r.skill[0][0], 0) << "the -2 marker: the highest tier-0 skill open at level 5";
  EXPECT_EQ(r.uses[0][0], 2);
  EXPECT_EQ(r.skill[1][0], 0);
  EXPECT_EQ(r.uses[1][0], 5) << "-1 uses: the skill's max uses";
  EXPECT_EQ(r.skill[0][1], -1);
  EXPECT_EQ(r.uses[0][1], -1) << "an empty slot keeps the base's word";
  EXPECT_EQ(Chara_GetSlotSkill(3, 0, 0), 10);
  EXPECT_EQ(Chara_GetSlotSkill(3, 0, 1), -1) << "an empty slot has no skill";
  EXPECT_EQ(Chara_GetActiveSkill(3, 2), -1) << "tier 2's active slot is empty";
  EXPECT_EQ(Chara_GetActiveSkill(0, 0), -1);
  // Tier 1's position 0 is list entry 30; the tiers lie 30 entries apart.
  EXPECT_EQ(Chara_GetSlotListIndex(3, 1, 0), 30);
  // The roster: 27 and up present, the party absent.
  EXPECT_EQ(Chara_GetRosterNo(3), 0);
  EXPECT_EQ(Chara_GetRosterNo(27), 27);
  EXPECT_EQ(Chara_GetRosterNo(4094), 4094);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(CharaTest, ATrainingLevelUpToLevel24ChangesTheClassFromTendency50) {
  Define(1, 1, 23);
  Build();
  // Tendency 49 stays in class 1 and 50 or more moves to class 2, whose row 24 gives max hp 224.
  for (const auto& [tendency, changed] : std::vector<std::pair<int16_t, int>>{{50, 1}, {49, 0}, {100, 1}}) {
    SCOPED_TRACE(tendency);
    // Each pass starts over from the base record, so the previous pass's class change is undone.
    Chara_InitFromBase(1);
    Squad_EnlistChara(1);
    Chara_SetTendency(1, tendency);
    Chara_SetLevel(1, 24, 1);
    EXPECT_EQ(Chara_GetClass(1), changed ? 2 : 1);
    EXPECT_EQ(Chara_GetClassChanged(1), changed);
    EXPECT_EQ(Chara(1).class_worth, changed ? 2001 : 0);
    EXPECT_EQ(Chara_GetMaxHp(1), changed ? 224 : 124) << "the new class's row";
  }
  // Without training nothing changes; at level 23 the level is not reached.
  Chara_InitFromBase(1);
  Chara_SetTendency(1, 80);
  Chara_SetLevel(1, 24, 0);
  EXPECT_EQ(Chara_GetClass(1), 1);
  Chara_SetLevel(1, 23, 1);
  EXPECT_EQ(Chara_GetClass(1), 1);
  EXPECT_EQ(Chara_GetClassChanged(1), 0);
}

TEST_F(CharaTest, TheFinalClassFollowsTendencyAndTheFallenAndReturnedCounts) {
  Define(1, 1);
  Define(3, 2);
  Build();
  Squad_EnlistChara(1);
  Squad_EnlistChara(3);
  struct Case {
    int16_t chara, tendency, fallen, returned, want;
  };
  // For class type 1 the final class is 5 from tendency 95 and 4 below it; for class type 2 it is
  // 10 from 90 and 9 below it. A fallen or returned count of 2 drops the result by one, while
  // counts of 1 and 1 do not.
  const Case cases[] = {
      {1, 95, 0, 0, 5}, {1, 94, 0, 0, 4},  {1, 100, 1, 1, 5}, {1, 95, 2, 0, 4},
      {1, 95, 0, 2, 4}, {3, 90, 0, 0, 10}, {3, 89, 0, 0, 9},  {3, 90, 2, 0, 9},
  };
  for (const Case& c : cases) {
    Chara_SetTendency(c.chara, c.tendency);
    // Both counts are set on every case because they stay in the saved state between cases.
    g_System.saved.fallen_count = c.fallen;
    g_System.saved.returned_count = c.returned;
    Chara_SetFinalClass(c.chara);
    EXPECT_EQ(Chara_GetClass(c.chara), c.want)
        << c.chara << "/" << c.tendency << "/" << c.fallen << "/" << c.returned;
  }
}

TEST_F(CharaTest, ASecondFormFollowsTendencyWritesAndStandsInWhileTheFirstIsAbsent) {
  Define(3, 2);
  Define(4, 0);
  Build();
  Chara_SetTendency(3, 70);
  EXPECT_EQ(Chara(4).tendency, 70) << "the write also goes to the second form";
  // Direct writes to record 4 bypass the copy that Chara_SetTendency makes.
  Chara(4).tendency = 20;
  Chara(4).affection = 9;
  EXPECT_EQ(Chara_GetTendency(3), 20) << "3 is absent: its second form stands in";
  EXPECT_EQ(Chara_GetAffection(3), 9);
  Squad_EnlistChara(3);
  EXPECT_EQ(Chara_GetTendency(3), 70);
  Chara_SetTendency(4, 5);
  EXPECT_EQ(Chara(3).tendency, 70) << "an even character has no second form";
  // Tendency is clamped to 0..100: 130 becomes 100, and 100 - 120 becomes 0.
  Chara_SetTendency(3, 130);
  EXPECT_EQ(Chara(3).tendency, 100);
  Chara_AddTendency(3, -120);
  EXPECT_EQ(Chara(3).tendency, 0);
}

TEST_F(CharaTest, AddingTendencyToEveryoneSkipsCharacter23AndTheAbsent) {
  Build();
  for (int16_t c : {5, 6, 23, 24}) Squad_EnlistChara(c);
  // Characters 1 to 26 start at 50, so each result shows how many steps reached it.
  for (int16_t c = 1; c < 27; ++c) Chara(c).tendency = 50;
  Chara(24).tendency = 95;
  // Character -1 means every character.
  Chara_AddTendency(-1, 10);
  EXPECT_EQ(Chara(5).tendency, 60);
  EXPECT_EQ(Chara(6).tendency, 70) << "its own step and the second-form write of 5";
  EXPECT_EQ(Chara(23).tendency, 50);
  // 95 + 10 is clamped to 100.
  EXPECT_EQ(Chara(24).tendency, 100);
  EXPECT_EQ(Chara(7).tendency, 50) << "absent";
}

TEST_F(CharaTest, EnemyHalfHalvesTheHpOfCharactersAbove27) {
  Define(27, 0, 10);
  Define(28, 0, 10);
  const char* argv[] = {"talvin", "ENEMY_HALF"};
  // The switch must be set before Build because the halving happens when the records are built;
  // TearDown clears it.
  System_SetCommandLine(2, argv);
  Build();
  // Character 27 keeps 100 + 10 and character 28 gets half of 110.
  EXPECT_EQ(Chara_GetMaxHp(27), 110);
  EXPECT_EQ(Chara_GetHp(27), 110);
  EXPECT_EQ(Chara_GetMaxHp(28), 55);
  EXPECT_EQ(Chara_GetHp(28), 55);
}

TEST_F(CharaTest, LevelsPastTheTableOrWithoutATableReadAsZeroOrChangeNothing) {
  Define(5, 2);
  tables_.image.growth_table(2) = GrowthRows(1);
  // Character 5 now reads table 2, which has a single class.
  tables_.image.class_of(5).growth_table = 2;
  // Character 9 has no Define and no growth table; only difficulty 0's base record gives it hp and
  // a level.
  tables_.image.class_of(9).growth_table = 0;
  tables_.image.base(0, 9).hp = 77;
  tables_.image.base(0, 9).level = 4;
  Build();
  Chara_SetClass(5, 2);  // class 2 of a table that holds class 1 only
  Chara_SetLevel(5, 3, 0);
  EXPECT_EQ(Chara_GetLevel(5), 3);
  EXPECT_EQ(Chara_GetMaxHp(5), 0);
  EXPECT_EQ(Chara(5).stat[0], 0);
  Chara_SetClass(5, 1);
  // At level 99 there is no next row, so next_cost is 0, and row 99 of class 1 holds 100 + 99.
  Chara_SetLevel(5, 99, 0);
  EXPECT_EQ(Chara(5).next_cost, 0) << "the last level";
  EXPECT_EQ(Chara_GetGrowthRow(5, 99)->max_hp, 199);
  EXPECT_EQ(Chara_GetGrowthRow(5, 100)->max_hp, 0) << "past the table: the zero row";
  // Level 0 gives null, while a level past the table gives a zero row rather than null.
  EXPECT_EQ(Chara_GetGrowthRow(5, 0), nullptr);
  EXPECT_EQ(Chara_GetGrowthRow(9, 1), nullptr);
  // No growth table: the built record keeps level 0 and the base's hp.
  EXPECT_EQ(Chara_GetLevel(9), 0);
  EXPECT_EQ(Chara_GetHp(9), 77);
  Chara_SetLevel(9, 10, 0);
  EXPECT_EQ(Chara_GetLevel(9), 0);
  // Without a growth table the total cost is -1.
  EXPECT_EQ(Chara_GetTotalCost(9), -1);
}

// Chara_GetRecord: numbers outside 0..4,091 show the box and ask for the end; a
// negative number and one past the table give null, 4,092..4,095 their record.
TEST_F(CharaTest, ABadCharacterNumberShowsTheBoxRequestsTheEndAndGivesNullOutsideTheTable) {
  struct Case {
    int16_t chara;
    bool box, record;
  };
  // 4,092 to 4,095 show the box yet still return their record; -1 and anything from 4,096 give
  // null.
  const Case cases[] = {{0, false, true},   {4091, false, true}, {-1, true, false},   {4092, true, true},
                        {4095, true, true}, {4096, true, false}, {32767, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chara);
    boxes_.clear();
    // Exit state and trace are cleared so that each case counts only its own box and device reset.
    g_System.exit_state = 0;
    CallTrace().clear();
    CharaRecord* r = Chara_GetRecord(c.chara);
    EXPECT_EQ(r != nullptr, c.record);
    ASSERT_EQ(boxes_.count(), c.box ? 1u : 0u);
    EXPECT_EQ(System_GetExitState(), c.box ? 2 : 0);
    if (!c.box) continue;
    EXPECT_EQ(boxes_.text_utf8(0), "system:キャラデータポインタが異常 chara_no = " + std::to_string(c.chara));
    EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
    // The reset observer that CoreTest installs writes this entry into the trace.
    EXPECT_EQ(Count("LibD3D_ResetDevice(1)"), 1);
    // The accessors through the lookup survive the same numbers.
    Chara_SetPortrait(c.chara, 5);
    EXPECT_EQ(Chara_GetFaction(c.chara), 0);
  }
  boxes_.clear();
  // The boss check shows its own box with its own text, and only that one box appears.
  EXPECT_EQ(Chara_IsBoss(4092), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "system:ボスキャラチェックが異常 chara_no = 4092");
}

TEST_F(CharaTest, ARefundReturnsTheLevelsCostAndStartsOverAtLevelOne) {
  Define(11, 1, 30);
  Build();
  Chara(11).extra_cost = 7;
  Chara_SetClass(11, 3);
  Chara(11).skill[0][1] = 0;
  Chara(11).active_slot[0] = 1;
  // Rows 1..30 of the table (class 1's block): 10 l + 1 each.
  const int32_t total = 10 * (30 * 31 / 2) + 30 + 7;
  EXPECT_EQ(Chara_GetTotalCost(11), total);
  Chara_RefundLevels(11);
  EXPECT_EQ(World_GetManaStock(), total) << "the levels' cost goes into the stock";
  EXPECT_EQ(World_GetMana(), 0);
  EXPECT_EQ(Chara_GetClass(11), 1);
  EXPECT_EQ(Chara(11).class_worth, 1011);
  EXPECT_EQ(Chara_GetLevel(11), 1);
  // Slot 0's marker resolves again to position 0 with skill 10's 3 uses; the other slot is emptied
  // with 0 uses.
  EXPECT_EQ(Chara(11).skill[0][0], 0);
  EXPECT_EQ(Chara(11).uses[0][0], 3);
  EXPECT_EQ(Chara(11).skill[0][1], -1);
  EXPECT_EQ(Chara(11).uses[0][1], 0);
  EXPECT_EQ(Chara(11).active_slot[0], 0);
  // Character 0 was never defined and has no growth table, so it gives -1.
  EXPECT_EQ(Chara_GetTotalCost(0), -1);

  // A class without a growth table: no levels' cost to pay back, and the stock stays.
  Define(12, 1, 30);
  tables_.image.class_of(12).growth_table = 0;
  // Rebuilding reloads every table and resets every character, character 11 included.
  Build();
  ASSERT_EQ(Chara_GetTotalCost(12), -1);
  // Preset so that an untouched stock can be told from a refund of 0.
  g_System.saved.mana_stock = 500;
  Chara_RefundLevels(12);
  EXPECT_EQ(World_GetManaStock(), 500);
  EXPECT_EQ(Chara_GetClass(12), 1);
}

TEST_F(CharaTest, TheSwitchToSecondFormsPutsTheFormsIntoTheSlotsOfTheFirst) {
  // 2 and 10 are the second forms of 1 and 9, so each pair shares class type and level.
  for (int16_t c : {1, 2, 9, 10}) Define(c, 1, 12);
  Build();
  Squad_EnlistChara(1);
  Squad_SetMember(0, 0, 1);
  Squad_EnlistChara(9);
  Squad_SetMember(1, 2, 9);
  Chara_SetTendency(1, 40);
  Chara_SetTendency(9, 33);
  Chara_SetAffection(9, 12);
  Chara_SetLevel(1, 20, 0);
  Chara(1).skill[2][1] = 4;
  System_SetFlag(3);  // the route of heroine 9
  // Both first forms are in training; their orders go with them.
  World_StartTraining(1, 1, 3, 4);
  World_StartTraining(1, 9, 3, 5);
  ASSERT_EQ(World_IsCharaTraining(9), 1);
  Chara_SwitchToSecondForms();
  // The second forms take the squad positions of the first forms and inherit their tendency,
  // level, skills and affection.
  EXPECT_EQ(Squad_GetMember(0, 0), 2);
  EXPECT_EQ(Chara_GetRosterNo(1), 0);
  EXPECT_EQ(Squad_IsCharaEnlisted(2), 1);
  EXPECT_EQ(Chara(2).tendency, 40);
  EXPECT_EQ(Chara_GetLevel(2), 20);
  EXPECT_EQ(Chara(2).skill[2][1], 4);
  EXPECT_EQ(Squad_GetMember(1, 2), 10);
  EXPECT_EQ(Chara(10).tendency, 33);
  EXPECT_EQ(Chara(10).affection, 12);
  EXPECT_EQ(Chara_GetSlot(10), 2);
  // The story skill count after the switch on heroine 9's route.
  EXPECT_EQ(Chara_GetStorySkillCount(), 4);
  EXPECT_EQ(Chara_GetClass(2), 4) << "the final class's base: tendency 40 is outside 95-100";
  for (int16_t c : {1, 9}) EXPECT_EQ(World_IsCharaTraining(c), 0) << c;
  EXPECT_EQ(World_IsTrainingLineBusy(4), 0);
  EXPECT_EQ(World_IsTrainingLineBusy(5), 0);
  EXPECT_EQ(World_IsBaseTraining(1), 0);
  EXPECT_EQ(World_IsTurnScriptPending(), 1);
  EXPECT_EQ(Chara_IsHeroOrHeroine(10), 1);
  EXPECT_EQ(Chara_IsHeroOrHeroine(2), 1);
  EXPECT_EQ(Chara_IsHeroOrHeroine(9), 0);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(CharaTest, NewSkillsComeFromTheStoryCountOrTheLevel) {
  Define(2, 1, 24);
  Define(5, 2, 24);
  Build();
  // Character 5 is not a hero, so the index comes from the list entry unlocked at its level, 24.
  EXPECT_EQ(Chara_GetNewSkillIndex(5), 1) << "the entry whose level is 24";
  g_System.saved.story_skill_count = 3;
  g_System.saved.difficulty = 2;
  // For hero 2 the index comes from the story count; one fewer in the count moves it from 48 to
  // 78, 30 entries on.
  EXPECT_EQ(Chara_GetNewSkillIndex(2), 48);
  EXPECT_EQ(Chara_GetNewSkillIndex(5), 1) << "not a hero";
  Chara_DecStorySkillCount();
  EXPECT_EQ(Chara_GetNewSkillIndex(2), 78);
  EXPECT_EQ(Chara_IsSkillPosOpen(1, 17), 0);
  EXPECT_EQ(Chara_IsSkillPosOpen(2, 17), 1);
  EXPECT_EQ(Chara_IsSkillPosOpen(11, 79), 1);
}

TEST_F(CharaTest, SlotSkillsAndTheirUses) {
  Define(3, 2, 30);
  Build();
  // Position 1 is skill 11, which is open at level 30, and its uses are set to skill 11's maximum
  // of 4.
  Chara_SetSlotSkill(3, 0, 2, 1);
  EXPECT_EQ(Chara_GetSlotSkill(3, 0, 2), 11);
  EXPECT_EQ(Chara(3).uses[0][2], 4);
  Chara_SetSlotSkill(3, 0, 2, 30);  // past the tier: ignored
  EXPECT_EQ(Chara(3).skill[0][2], 1);
  Chara_SetActiveSlot(3, 0, 2);
  // Slot 3 is out of range, so slot 2 stays active.
  Chara_SetActiveSlot(3, 0, 3);  // ignored
  EXPECT_EQ(Chara_GetActiveSkill(3, 0), 11);
  Chara_SetActiveSkillUses(3, 0, 1);
  EXPECT_EQ(Chara_GetActiveSkillUses(3, 0), 1);
  // Skill 12 is found at list entry 30, and an unknown skill gives -1.
  EXPECT_EQ(Chara_FindSkillIndex(3, 12), 30);
  EXPECT_EQ(Chara_FindSkillIndex(3, 99), -1);
}

}  // namespace
