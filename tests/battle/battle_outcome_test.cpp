// The end of a battle over a fresh game core: what a battle between squads writes
// back (hit points, the fallen, the outcome words, game over, the battle chain) and
// where each kind of battle hands over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "battle/battle_scene.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

constexpr int16_t kPlayerSquad = 0;
constexpr int16_t kEnemyTemplate = 20;
constexpr int16_t kOtherTemplate = 21;
constexpr int16_t kPoint = 9;
constexpr int32_t kWorth = 700;

class BattleOutcomeTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    test::TableFixture tables;
    tables.image.squad_template(kEnemyTemplate).member[0] = 200;
    tables.image.squad_template(kEnemyTemplate).member[1] = 201;
    tables.image.squad_template(kEnemyTemplate).member[2] = 202;
    tables.image.squad_template(kOtherTemplate).member[0] = 203;
    LoadTables(tables);
    // Nobody stands in a squad yet.
    for (CharaRecord& r : g_CharaTable) r.squad = r.slot = -1;
    t_ = std::make_unique<BattleTask>();
    t_->current = -1;
    System_ClearBattleRequest();
    System_SetEventBattleNo(-1);
  }

  // The player's squad 0 of `members` on the point, an enemy squad of template 20
  // whose members are `enemy` (0 leaves a slot empty), and the battle's units.
  void Fight(std::vector<int16_t> members, std::vector<int16_t> enemy) {
    // A character joins a squad only while its roster word names it.
    for (int16_t k = 0; k < 3; ++k) {
      if (members[k]) Chara_SetRosterNo(members[k], members[k]);
      Squad_SetMember(kPlayerSquad, k, members[k]);
    }
    Squad_SetPoint(kPlayerSquad, kPoint);
    Squad_UpdateInUse(kPlayerSquad);
    enemy_ = Squad_CreateEnemy(kEnemyTemplate);
    ASSERT_GE(enemy_, 6);
    Squad_SetPoint(enemy_, kPoint);
    for (int16_t k = 0; k < 3; ++k) Squad_SetMember(enemy_, k, enemy[k]);
    BattleRequest* r = System_GetBattleRequest();
    r->player_squad = kPlayerSquad;
    r->enemy_squad = enemy_;
    r->player_point = r->enemy_point = kPoint;
    for (int u = 0; u < BATTLE_UNITS; ++u) {
      t_->chara_no[u] = u < 3 ? members[u] : enemy[u - 3];
      t_->hp[u] = 40 + u;
      t_->defeated[u] = t_->chara_no[u] == 0 ? 1 : 0;
    }
  }
  void Fell(const std::vector<int>& units) {
    for (int u : units) t_->defeated[u] = 1, t_->hp[u] = 0;
  }
  std::vector<int16_t> Members(int16_t squad) {
    return {Squad_GetMember(squad, 0), Squad_GetMember(squad, 1), Squad_GetMember(squad, 2)};
  }
  int16_t Requested() { return g_System.change_pending ? g_System.next_scene : -1; }

  std::unique_ptr<BattleTask> t_;
  int16_t enemy_ = -1;
};

struct WriteBackCase {
  const char* name;
  std::vector<int16_t> player, enemy;
  std::vector<int> fall;
  std::vector<int16_t> player_after, enemy_after;
  int16_t enemy_wiped, player_wiped;
  bool game_over;
};

class BattleWriteBackTest : public BattleOutcomeTest, public ::testing::WithParamInterface<WriteBackCase> {};

TEST_P(BattleWriteBackTest, WritesTheFallenAndTheOutcomeWords) {
  const WriteBackCase& c = GetParam();
  Fight(c.player, c.enemy);
  Fell(c.fall);
  Battle_EndBattle(t_.get());
  const BattleRequest* r = System_GetBattleRequest();
  EXPECT_EQ(Members(kPlayerSquad), c.player_after);
  EXPECT_EQ(Members(enemy_), c.enemy_after);
  EXPECT_EQ(r->enemy_wiped, c.enemy_wiped);
  EXPECT_EQ(r->player_wiped, c.player_wiped);
  EXPECT_EQ(r->fought, 1);
  EXPECT_EQ(r->outcome_spare, 0);
  EXPECT_EQ(System_TestFlag(0) != 0, c.game_over);
  EXPECT_EQ(t_->state, BATTLE_STATE_IDLE);
  EXPECT_EQ(Requested(), 5);
  // Every unit's hit points are written, the fallen ones' roster words cleared.
  for (int u = 0; u < BATTLE_UNITS; ++u) {
    if (t_->chara_no[u] == 0) continue;
    EXPECT_EQ(Chara_GetHp(t_->chara_no[u]), t_->hp[u]) << "unit " << u;
    EXPECT_EQ(Chara_GetRosterNo(t_->chara_no[u]) == 0, t_->defeated[u] == 1) << "unit " << u;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Squads, BattleWriteBackTest,
    ::testing::Values(
        WriteBackCase{"PartialFall", {3, 5, 7}, {200, 201, 202}, {3, 4}, {3, 5, 7}, {0, 0, 202}, 0, 0, false},
        // The empty slot counts as fallen: a squad of two that loses both is wiped.
        WriteBackCase{"SquadOfTwoWiped", {3, 5, 7}, {200, 201, 0}, {3, 4}, {3, 5, 7}, {0, 0, 0}, 1, 0, false},
        // Characters 14..22 fall without ending the game; 1..13 and 24..26 end it.
        WriteBackCase{
            "CountedCharaFalls", {14, 5, 7}, {200, 201, 202}, {0}, {0, 5, 7}, {200, 201, 202}, 0, 0, false},
        WriteBackCase{
            "LeadCharaFalls", {3, 5, 7}, {200, 201, 202}, {1}, {3, 0, 7}, {200, 201, 202}, 0, 0, true},
        WriteBackCase{"BothSidesWiped", {3, 0, 0}, {200, 0, 0}, {0, 3}, {0, 0, 0}, {0, 0, 0}, 1, 1, true}),
    [](const ::testing::TestParamInfo<WriteBackCase>& i) { return std::string(i.param.name); });

TEST_F(BattleOutcomeTest, VictoryKeyLeavesThePlayersSquadAsItWas) {
  Fight({3, 5, 7}, {200, 201, 202});
  Fell({0, 1});
  const int32_t hp3 = Chara_GetHp(3);
  t_->result_player_untouched = 1;
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(Members(kPlayerSquad), (std::vector<int16_t>{3, 5, 7}));
  EXPECT_EQ(Chara_GetHp(3), hp3);
  EXPECT_EQ(Chara_GetRosterNo(3), 3);
  EXPECT_EQ(System_GetBattleRequest()->enemy_wiped, 1);
  EXPECT_EQ(System_GetBattleRequest()->player_wiped, 0);
  EXPECT_FALSE(System_TestFlag(0));
}

// Kept as the game has it: on stages 28 and 29 every player slot counted as fallen
// ends the game, an empty one included; the empty slot's character 0 has its training
// cancelled and its roster word cleared, which changes nothing.
TEST_F(BattleOutcomeTest, OnStage28AnEmptyPlayerSlotEndsTheGame) {
  World_SetStageNo(29);
  ASSERT_EQ(World_GetStageNo(), 28);
  Fight({14, 15, 0}, {200, 201, 202});
  Battle_EndBattle(t_.get());
  EXPECT_TRUE(System_TestFlag(0));
  EXPECT_EQ(Members(kPlayerSquad), (std::vector<int16_t>{14, 15, 0}));
}

TEST_F(BattleOutcomeTest, The21stChainedBattleWithoutAWipeEndsTheGame) {
  Fight({3, 5, 7}, {200, 201, 202});
  System_SetBattleChain(1);
  System_SetChainBattleCount(20);
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_GetChainBattleCount(), 21);
  EXPECT_TRUE(System_TestFlag(0));
  EXPECT_EQ(System_GetGameOverCause(), 2);
}

TEST_F(BattleOutcomeTest, The20thChainedBattleGoesOn) {
  Fight({3, 5, 7}, {200, 201, 202});
  System_SetBattleChain(1);
  System_SetChainBattleCount(19);
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_GetChainBattleCount(), 20);
  EXPECT_FALSE(System_TestFlag(0));
}

TEST_F(BattleOutcomeTest, AWonChainGoesOnWithTheNextEnemyOnThePoint) {
  Fight({3, 5, 7}, {200, 201, 202});
  Squad_SetChainBattle(enemy_, 1);
  const int16_t next = Squad_CreateEnemy(kOtherTemplate);
  ASSERT_NE(next, enemy_);
  Squad_SetPoint(next, kPoint);
  System_SetBattleChain(1);
  System_SetChainBattleCount(5);
  World_SetMapHidden(1);
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, next);
  EXPECT_EQ(System_IsBattleChain(), 1);
  EXPECT_EQ(System_GetChainBattleCount(), 0);
  EXPECT_EQ(World_IsMapHidden(), 1);
}

TEST_F(BattleOutcomeTest, AWonChainWithNoEnemyLeftEndsAndShowsTheMap) {
  Fight({3, 5, 7}, {200, 201, 202});
  Squad_SetChainBattle(enemy_, 1);
  System_SetBattleChain(1);
  World_SetMapHidden(1);
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  // The beaten squad stays in use (its members gone), but no other enemy stands there.
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, enemy_);
  EXPECT_EQ(System_IsBattleChain(), 0);
  EXPECT_EQ(World_IsMapHidden(), 0);
}

TEST_F(BattleOutcomeTest, AWonChainInASequenceTakesTheSequencesNextFight) {
  Fight({3, 5, 7}, {200, 201, 202});
  System_StartBattleSequence(0);
  BattleSequence* q = System_GetBattleSequence();
  q->active = 1;
  q->step = 1;
  q->count = 2;
  q->player_squad[1] = 2;
  q->enemy_template[1] = kOtherTemplate;
  const int16_t next = Squad_CreateEnemy(kOtherTemplate);
  System_SetBattleChain(1);
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_GetBattleRequest()->player_squad, 2);
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, next);
  EXPECT_EQ(q->step, 2);
  EXPECT_EQ(System_IsBattleChain(), 1);
}

TEST_F(BattleOutcomeTest, AWonChainInAFinishedSequenceEnds) {
  Fight({3, 5, 7}, {200, 201, 202});
  BattleSequence* q = System_GetBattleSequence();
  q->active = 1;
  q->step = q->count = 2;
  System_SetBattleChain(1);
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_IsBattleChain(), 0);
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, enemy_);
}

// Each side's rule runs after its own write-back: the player's wipe ends the chain
// before the enemy's wipe would go on to the next enemy on the point.
TEST_F(BattleOutcomeTest, BothSidesWipedInAChainEndItAtThePlayersRule) {
  Fight({3, 5, 7}, {200, 201, 202});
  Squad_SetChainBattle(enemy_, 1);
  const int16_t next = Squad_CreateEnemy(kOtherTemplate);
  Squad_SetPoint(next, kPoint);
  Squad_SetPoint(kPlayerSquad, 30);  // the player's squad has left the point
  System_SetBattleChain(1);
  World_SetMapHidden(1);
  Fell({0, 1, 2, 3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(System_GetBattleRequest()->player_wiped, 1);
  EXPECT_EQ(System_GetBattleRequest()->enemy_wiped, 1);
  EXPECT_EQ(System_IsBattleChain(), 0);
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, enemy_);
  EXPECT_EQ(World_IsMapHidden(), 1);
}

TEST_F(BattleOutcomeTest, AnEventBattleBetweenSquadsPaysTheTemplatesWorthAndGoesToTheScenario) {
  Fight({3, 5, 7}, {200, 201, 202});
  // The template's worth: its members' worth in their classes.
  g_CharaClassRecords[200].worth[0] = kWorth;
  Chara(200).chara_class = 1;
  System_SetEventBattle();
  const int32_t stock = World_GetManaStock();
  Fell({3, 4, 5});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(World_GetManaStock(), stock + kWorth);
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, -1);  // the request is cleared
  EXPECT_EQ(System_IsEventBattle(), 0);
  EXPECT_EQ(Requested(), 3);
}

TEST_F(BattleOutcomeTest, ALostEventBattleKeepsItsOutcomeForTheScenario) {
  Fight({3, 5, 7}, {200, 201, 202});
  System_SetEventBattle();
  const int32_t stock = World_GetManaStock();
  Fell({3});
  Battle_EndBattle(t_.get());
  EXPECT_EQ(World_GetManaStock(), stock);
  EXPECT_EQ(System_GetBattleRequest()->enemy_squad, enemy_);
  EXPECT_EQ(System_GetBattleRequest()->enemy_wiped, 0);
  EXPECT_EQ(Requested(), 3);
}

struct ScriptedCase {
  int16_t script;
  int16_t scene;
};

class ScriptedEndTest : public BattleOutcomeTest, public ::testing::WithParamInterface<ScriptedCase> {};

// A scripted battle writes nothing back, clears the event battle and its set-up record
// (word 6, the big-unit flag, stays) and goes on with its script, or to the map for -1
// and for a script number outside 0..4,095.
TEST_P(ScriptedEndTest, GoesOnWithItsScriptAndWritesNothing) {
  Fight({3, 5, 7}, {200, 201, 202});
  Fell({0, 3, 4, 5});
  System_SetEventBattle();
  System_SetEventBattleNo(0);
  BattleSetupRecord* r = System_GetBattleSetup(0);
  r->script = GetParam().script;
  r->unit[4].chara_no = 200;
  r->unit[4].big_unit = 1;
  const int32_t hp3 = Chara_GetHp(3);
  Battle_EndBattle(t_.get());
  EXPECT_EQ(Requested(), GetParam().scene);
  if (GetParam().scene == 3) {
    EXPECT_EQ(System_GetAdvScript(), GetParam().script);
  }
  EXPECT_EQ(System_IsEventBattle(), 0);
  EXPECT_EQ(Members(kPlayerSquad), (std::vector<int16_t>{3, 5, 7}));
  EXPECT_EQ(Members(enemy_), (std::vector<int16_t>{200, 201, 202}));
  EXPECT_EQ(Chara_GetHp(3), hp3);
  EXPECT_EQ(System_GetBattleRequest()->fought, 0);
  EXPECT_EQ(r->unit[4].chara_no, 0);
  EXPECT_EQ(r->unit[4].big_unit, 1);
  EXPECT_EQ(r->script, -1);
  EXPECT_EQ(t_->state, BATTLE_STATE_IDLE);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedEndTest,
                         ::testing::Values(ScriptedCase{41, 3}, ScriptedCase{-1, 5}, ScriptedCase{4096, 5}),
                         [](const ::testing::TestParamInfo<ScriptedCase>& info) {
                           return info.param.script < 0 ? std::string("NoScript")
                                                        : "Script" + std::to_string(info.param.script);
                         });

TEST_F(BattleOutcomeTest, AffectionGoesToThePartyWhenTheLeadFoughtAndItsTendencyIsHighEnough) {
  for (int16_t c : {1, 3, 5}) Chara_SetRosterNo(c, c);
  t_->chara_no[0] = 1;
  t_->chara_no[1] = 3;
  t_->chara_no[2] = 23;
  Chara_SetTendency(1, 50);
  const int16_t before3 = Chara_GetAffection(3), before23 = Chara_GetAffection(23);
  Battle_AwardAffection(t_.get());
  EXPECT_EQ(Chara_GetAffection(3), before3 + 1);
  EXPECT_EQ(Chara_GetAffection(23), before23);
  Chara_SetTendency(1, 49);
  Battle_AwardAffection(t_.get());
  EXPECT_EQ(Chara_GetAffection(3), before3 + 1);
}

}  // namespace
