// The set-up of the six units over a fresh game core: the squads' members with their
// skills and uses, a big unit's middle character for the whole side, a scripted
// battle's record, and the battle music.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "battle/battle_scene.h"
#include "battle/rules/battle_services.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

// Tests the set-up of the six battle units over a fresh game core. Each test fills the character,
// class and skill tables and either the battle request or the scripted record, then runs
// Battle_SetupFromSquads or Battle_SetupFromRecord on its own BattleTask and checks the per-unit
// arrays. Every test character's class points at skill list kList, where position p holds skill
// kSkillBase + p with 4 uses a battle and a maximum of 9, so the expected numbers follow from
// those values. Two parameterised suites cover when a skill gets uses and how Battle_ChooseMusic
// picks a track.
constexpr int16_t kList = 7;
constexpr int16_t kSkillBase = 500;  // the skill at position p is kSkillBase + p

class BattleSetupTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Battle_InstallServices(Battle_CoreServices());
    // Every character starts outside any squad (squad and slot -1), so only the members a test
    // places with Squad_SetMember stand in the battle.
    for (CharaRecord& r : g_CharaTable) r.squad = r.slot = -1;
    // Fills the whole list: each position is reset and given 4 uses a battle and a maximum of 9,
    // which is where the expected 4s and 9s below come from.
    for (int p = 0; p < SKILL_LIST_ENTRIES; ++p) {
      g_SkillListIds[kList][p] = static_cast<int16_t>(kSkillBase + p);
      SkillRecord& s = g_SkillRecords[kSkillBase + p];
      s = SkillRecord{};
      s.battle_uses = 4;
      s.max_uses = 9;
    }
    t_ = std::make_unique<BattleTask>();
    // Starts each test with no request, which AMissingRequestGivesSixEmptySlots depends on.
    System_ClearBattleRequest();
  }
  void TearDown() override {
    // Services are removed before the core goes down, the reverse of SetUp's order.
    Battle_InstallServices(nullptr);
    CoreTest::TearDown();
  }
  // A character whose tier k skill is at tier position `pos`, with `uses` left.
  void MakeChara(int16_t c, int16_t pos = 2, int16_t uses = 6, int32_t hp = 80) {
    g_CharaClassRecords[c].skill_list = kList;
    g_CharaClassRecords[c].boss = 0;
    CharaRecord& r = Chara(c);
    r.hp = hp;
    r.max_hp = 120;
    r.tendency = 50;
    // Each of the three tiers gets slot 0 active with the same position and uses, so the result
    // does not depend on which tier a unit reads.
    for (int k = 0; k < 3; ++k) {
      r.active_slot[k] = 0;
      r.skill[k][0] = pos;
      r.uses[k][0] = uses;
    }
    Chara_SetRosterNo(c, c);
  }
  // Player members go into squad 0 and enemy members into squad 6, at slots 0, 1 and 2 in list
  // order. The request points at both squads, and its background 2 comes back as stage_no.
  void Squads(std::initializer_list<int16_t> player, std::initializer_list<int16_t> enemy) {
    int16_t k = 0;
    for (int16_t c : player) Squad_SetMember(0, k++, c);
    k = 0;
    for (int16_t c : enemy) Squad_SetMember(6, k++, c);
    BattleRequest* r = System_GetBattleRequest();
    r->player_squad = 0;
    r->enemy_squad = 6;
    r->background = 2;
    r->enemy_point = 9;
    r->player_point = 4;
  }
  std::unique_ptr<BattleTask> t_;
};

TEST_F(BattleSetupTest, TheSquadsMembersStandWithTheirOwnTiers) {
  MakeChara(3, 2, 6);
  MakeChara(5, 3, 2);
  MakeChara(200);
  Squads({3, 5, 0}, {200, 0, 0});
  // Request kind 1 makes side 1 go first, as the first_side check shows.
  System_GetBattleRequest()->kind = 1;
  Battle_SetupFromSquads(t_.get());
  EXPECT_EQ(t_->scripted, 0);
  EXPECT_EQ(t_->first_side, 1);
  EXPECT_EQ(t_->stage_no, 2);
  // Units 0..2 are the player squad's slots and 3..5 the enemy's. A member of 0 gives an empty
  // unit that is already defeated.
  const int16_t chara[6] = {3, 5, 0, 200, 0, 0};
  const int32_t defeated[6] = {0, 0, 1, 0, 1, 1};
  for (int u = 0; u < 6; ++u) {
    EXPECT_EQ(t_->chara_no[u], chara[u]) << u;
    EXPECT_EQ(t_->defeated[u], defeated[u]) << u;
  }
  // Unit 0 uses tier 0 (skill at 2), unit 1 tier 1 (at 30 + 3); uses limited to the
  // skill's uses a battle, the record's kept.
  EXPECT_EQ(t_->uses_left[0], 4);
  EXPECT_EQ(t_->record_uses[0], 6);
  EXPECT_EQ(t_->skill_max[0], 9);
  // Unit 1's 2 uses are below the cap of 4, so uses_left and uses_start both stay at 2.
  EXPECT_EQ(t_->uses_left[1], 2);
  EXPECT_EQ(t_->uses_start[1], 2);
  EXPECT_EQ(t_->hp[0], 80);
  EXPECT_EQ(t_->hp_start[0], 80);
  EXPECT_EQ(t_->hp_max[0], 120);
  // An empty unit gets 0 hit points but a maximum of 1, and no uses.
  EXPECT_EQ(t_->hp[2], 0);
  EXPECT_EQ(t_->hp_max[2], 1);
  EXPECT_EQ(t_->uses_left[2], 0);
}

// The boss in the enemy's middle slot stands alone in unit 4, with units 3 and 5 defeated, yet all
// three enemy rows take uses from it: each gets 4, capped from its record's 5.
TEST_F(BattleSetupTest, ABigUnitsMiddleCharacterFillsAllThreeTiers) {
  MakeChara(3);
  MakeChara(201, 4, 5, 900);
  g_CharaClassRecords[201].boss = 1;
  // Tier 2 points at another position, but every skill in the list has 4 uses a battle, so the
  // expected 4 holds there too.
  Chara(201).skill[2][0] = 7;
  Squads({3, 0, 0}, {0, 201, 0});
  Battle_SetupFromSquads(t_.get());
  EXPECT_EQ(t_->defeated[3], 1);
  EXPECT_EQ(t_->defeated[4], 0);
  EXPECT_EQ(t_->defeated[5], 1);
  EXPECT_EQ(t_->hp[4], 900);
  for (int tier = 0; tier < 3; ++tier) {
    EXPECT_EQ(t_->uses_left[3 + tier], 4) << tier;
    EXPECT_EQ(t_->record_uses[3 + tier], 5) << tier;
  }
}

struct UsesCase {
  const char* name;
  int16_t chara;
  int16_t pos;
  int16_t record_uses;
  int16_t range;  // the skill's tendency-range flag
  int16_t low, high, tendency;
  int16_t uses;  // expected uses_left of unit 0
};

class BattleUsesTest : public BattleSetupTest, public ::testing::WithParamInterface<UsesCase> {};

TEST_P(BattleUsesTest, UsesAreGivenOnlyWhenTheSkillMayBeUsed) {
  const UsesCase& c = GetParam();
  MakeChara(c.chara, c.pos, c.record_uses);
  Chara(c.chara).tendency = c.tendency;
  SkillRecord& s = g_SkillRecords[kSkillBase + c.pos];
  s.tendency_range = c.range;
  s.tendency_low = c.low;
  s.tendency_high = c.high;
  Squads({c.chara}, {});
  Battle_SetupFromSquads(t_.get());
  EXPECT_EQ(t_->uses_left[0], c.uses);
  EXPECT_EQ(t_->uses_start[0], c.uses);
  // When no uses are given, the record's uses and the skill maximum are zeroed as well; otherwise
  // they are the record's value and 9.
  EXPECT_EQ(t_->record_uses[0], c.uses ? c.record_uses : 0);
  EXPECT_EQ(t_->skill_max[0], c.uses ? 9 : 0);
}

// With the range flag set and a range of 40..60, tendencies 40 and 60 get 4, so both ends are
// included, while 39 and 61 get 0. Without the flag, a tendency of 10 outside 60..70 still gets
// the record's 3, which is below the cap.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattleUsesTest,
    ::testing::Values(UsesCase{"NoRange", 20, 2, 3, 0, 60, 70, 10, 3},
                      UsesCase{"AtTheLowEnd", 20, 2, 6, 1, 40, 60, 40, 4},
                      UsesCase{"AtTheHighEnd", 20, 2, 6, 1, 40, 60, 60, 4},
                      UsesCase{"BelowTheRange", 20, 2, 6, 1, 40, 60, 39, 0},
                      UsesCase{"AboveTheRange", 20, 2, 6, 1, 40, 60, 61, 0},
                      UsesCase{"NoUsesLeft", 20, 2, 0, 0, 0, 0, 50, 0},
                      // Characters 1, 3, 5, 7, 9 and 11 have positions 16..18 of each tier closed.
                      UsesCase{"ClosedPosition", 3, 16, 6, 0, 0, 0, 50, 0},
                      UsesCase{"OpenForOthers", 20, 16, 6, 0, 0, 0, 50, 4}),
    [](const ::testing::TestParamInfo<UsesCase>& i) { return std::string(i.param.name); });

TEST_F(BattleSetupTest, AMissingRequestGivesSixEmptySlots) {
  System_ClearBattleRequest();
  Battle_SetupFromSquads(t_.get());
  for (int u = 0; u < 6; ++u) {
    EXPECT_EQ(t_->chara_no[u], 0);
    EXPECT_EQ(t_->defeated[u], 1);
  }
}

// Switches the system to event battle 0 and returns its set-up record cleared, ready for
// Battle_SetupFromRecord.
class BattleRecordSetupTest : public BattleSetupTest {
 protected:
  BattleSetupRecord* Record() {
    System_SetEventBattle();
    System_SetEventBattleNo(0);
    BattleSetupRecord* r = System_GetBattleSetup(0);
    *r = BattleSetupRecord{};
    return r;
  }
};

TEST_F(BattleRecordSetupTest, ANegativePointIsTheStageAndHitPointsAreTheRecords) {
  g_PointRecords[0].value[2] = 7;
  BattleSetupRecord* r = Record();
  r->first_side = 1;
  r->point = -2;
  // The checks read this entry as character 3, 150 hit points, 25 fixed damage, 2 uses and skill
  // position 4; hit points are copied as given, even above the maximum of 100 or at -5.
  r->unit[0] = {0, 3, 150, 25, 2, 4, 0, 0};
  r->unit[3] = {0, 200, -5, 30, 1, 0, 0, 0};
  Battle_SetupFromRecord(t_.get());
  EXPECT_EQ(t_->scripted, 1);
  EXPECT_EQ(t_->first_side, 1);
  EXPECT_EQ(t_->stage_no, 2);
  EXPECT_EQ(t_->terrain[2], 7);  // point 0's terrain
  EXPECT_EQ(t_->hp[0], 150);
  EXPECT_EQ(t_->hp_start[0], 150);
  EXPECT_EQ(t_->hp_max[0], 100);
  EXPECT_EQ(t_->hp[3], -5);
  EXPECT_EQ(t_->uses_left[0], 2);
  EXPECT_EQ(t_->record_uses[0], 2);
  EXPECT_EQ(t_->fixed_damage[0], 25);
  EXPECT_EQ(t_->defeated[0], 0);
  // Unit 1 has no filled entry, so it is defeated and has no uses.
  EXPECT_EQ(t_->defeated[1], 1);
  EXPECT_EQ(t_->uses_left[1], 0);
  EXPECT_EQ(t_->setup[0].skill_pos, 4);
}

// A point of 0 or above takes the stage from that point's background (5) and the terrain from its
// values.
TEST_F(BattleRecordSetupTest, APointsBackgroundWordIsTheStage) {
  g_PointRecords[9].background = 5;
  g_PointRecords[9].value[0] = 20;
  BattleSetupRecord* r = Record();
  r->point = 9;
  Battle_SetupFromRecord(t_.get());
  EXPECT_EQ(t_->stage_no, 5);
  EXPECT_EQ(t_->terrain[0], 20);
}

TEST_F(BattleRecordSetupTest, ABigUnitsMiddleSlotTakesEachTierFromItsEntry) {
  BattleSetupRecord* r = Record();
  r->point = -1;
  // The seventh field marks unit 4 as a big unit on side 1. Units 3 and 5 stay defeated, but their
  // entries still supply the uses and fixed damage of tiers 0 and 2, while unit 4 keeps its own 3.
  r->unit[4] = {0, 300, 400, 0, 3, 0, 1, 0};
  r->unit[3] = {0, 0, 0, 11, 5, 0, 0, 0};
  r->unit[5] = {0, 0, 0, 12, 7, 0, 0, 0};
  Battle_SetupFromRecord(t_.get());
  EXPECT_EQ(t_->big_unit[1], 1);
  EXPECT_EQ(t_->big_unit[0], 0);
  EXPECT_EQ(t_->defeated[3], 1);
  EXPECT_EQ(t_->defeated[4], 0);
  EXPECT_EQ(t_->defeated[5], 1);
  EXPECT_EQ(t_->uses_left[3], 5);
  EXPECT_EQ(t_->uses_left[4], 3);
  EXPECT_EQ(t_->uses_left[5], 7);
  EXPECT_EQ(t_->fixed_damage[3], 11);
  EXPECT_EQ(t_->fixed_damage[5], 12);
  EXPECT_EQ(t_->hp[4], 400);
}

struct MusicCase {
  const char* name;
  int16_t template_no;  // -1: no enemy squad
  int16_t selector;
  int16_t kind;
  int16_t music;
};

class BattleMusicTest : public BattleSetupTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(BattleMusicTest, ChoosesByTemplateSelectorAndKind) {
  const MusicCase& c = GetParam();
  // Slots 0 and 1 hold tracks 40 and 41, the results expected when neither the template nor the
  // selector picks a track.
  System_SetBattleBgm(0, 40);
  System_SetBattleBgm(1, 41);
  // -1 stands for no enemy squad; otherwise squad 6 gets the case's template and selector.
  int16_t squad = -1;
  if (c.template_no >= 0) {
    squad = 6;
    SquadRecord& s = g_System.saved.squads[squad];
    s.template_no = c.template_no;
    s.battle_bgm = c.selector;
  }
  EXPECT_EQ(Battle_ChooseMusic(squad, c.kind), c.music);
}

// Templates 400 and 303 give 20 and 29, ahead of their selectors. Selectors 3 and 2 give 3 and 2.
// Selectors 0 and 1 give the slot tracks 40 and 41, and having no squad gives 40.
INSTANTIATE_TEST_SUITE_P(
    Table, BattleMusicTest,
    ::testing::Values(MusicCase{"Template400", 400, 3, 0, 20}, MusicCase{"Template303", 303, 2, 1, 29},
                      MusicCase{"Selector3", 20, 3, 1, 3}, MusicCase{"Selector2", 20, 2, 0, 2},
                      MusicCase{"AttackedByThePlayer", 20, 0, 0, 40},
                      MusicCase{"AttackedByTheEnemy", 20, 1, 5, 41}, MusicCase{"NoEnemySquad", -1, 0, 0, 40}),
    [](const ::testing::TestParamInfo<MusicCase>& i) { return std::string(i.param.name); });

}  // namespace
