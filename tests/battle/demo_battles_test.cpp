// The demo's squads battles computed by the rules on the demo's tables: the player's
// squad beats template 20 and both sides of the fight against template 21 still stand
// once the uses run out; none of characters 3, 5 and 7 falls. The squad of stage 0
// falls to any party member at the front within the battles a player can bring on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "battle/battle_scene.h"
#include "battle/rules/battle_rules.h"
#include "battle/rules/battle_services.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tools/demo/tables.h"

namespace {

class DemoBattlesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    test::TableFixture tables;
    tables.image = demo::demo_tables();
    LoadTables(tables);
    Chara_ResetAll();
    for (int16_t c : {3, 5, 7}) Squad_EnlistCharaToSquad(c, -1);
    Battle_InstallServices(Battle_CoreServices());
  }
  void TearDown() override {
    Battle_InstallServices(nullptr);
    CoreTest::TearDown();
  }
  std::unique_ptr<BattleTask> Fight(int16_t template_no) {
    const int16_t enemy = Squad_CreateEnemy(template_no);
    Squad_SetPoint(enemy, 9);
    Squad_SetPoint(0, 9);
    System_SetBattleRequest(enemy, 0, 9, 0);
    auto t = std::make_unique<BattleTask>();
    Battle_SetupFromSquads(t.get());
    Battle_BuildActionList(t.get());
    for (int i = 0; i < t->action_count; ++i) {
      const BattleAction& a = t->actions[i];
      trace_ += std::to_string(a.phase) + "/" + std::to_string(a.mode) + " " + std::to_string(a.side) + ":" +
                std::to_string(a.slot) + " skill " + std::to_string(a.skill) + " -> " +
                std::to_string(a.target_side) + ":" + std::to_string(a.target_slot) + " dmg " +
                std::to_string(a.damage[0]) + "\n";
    }
    return t;
  }
  std::string trace_;
};

TEST_F(DemoBattlesTest, ThePlayerBeatsTemplate20) {
  const auto t = Fight(20);
  SCOPED_TRACE(trace_);
  // The middle's counter never comes: the enemy attacks the front only.
  for (int i = 0; i < t->action_count; ++i)
    EXPECT_NE(t->actions[i].reaction[0], BATTLE_REACTION_COUNTER) << i;
  EXPECT_EQ(t->defeated[3] + t->defeated[4] + t->defeated[5], 3);
  EXPECT_EQ(t->defeated[0] + t->defeated[1] + t->defeated[2], 0);
}

// The squad that marches on the first base loses against squad 0 as a new game forms
// it (3 at the front, 7, then 5), whichever side attacks.
TEST_F(DemoBattlesTest, TheFirstSquadWipesOutTemplate1) {
  for (int16_t slot = 0; slot < 3; ++slot) Squad_SetMember(0, slot, 0);
  Squad_SetMember(0, 0, 3);
  Squad_SetMember(0, 1, 7);
  Squad_SetMember(0, 2, 5);
  const auto t = Fight(1);
  SCOPED_TRACE(trace_);
  EXPECT_EQ(t->defeated[3] + t->defeated[4] + t->defeated[5], 3) << "both members and the empty slot";
  EXPECT_EQ(t->defeated[0] + t->defeated[1] + t->defeated[2], 0);
  Battle_EndBattle(t.get());
  EXPECT_EQ(System_GetBattleRequest()->enemy_wiped, 1);
  EXPECT_EQ(System_GetBattleRequest()->player_wiped, 0);
}

TEST_F(DemoBattlesTest, BothSidesStandAgainstTemplate21) {
  const auto t = Fight(21);
  SCOPED_TRACE(trace_);
  // The enemy's reactive answer stops the player's heal: the heal's opening, then the
  // answer in its place.
  bool stopped = false;
  for (int i = 0; i + 1 < t->action_count; ++i)
    stopped |= t->actions[i].mode == BATTLE_MODE_OPENING && t->actions[i].side == 0 &&
               t->actions[i + 1].mode == BATTLE_MODE_ACTION && t->actions[i + 1].role == BATTLE_ROLE_ANSWER;
  EXPECT_TRUE(stopped);
  EXPECT_LT(t->defeated[3] + t->defeated[4] + t->defeated[5], 3);
  EXPECT_EQ(t->defeated[4], 0);
  EXPECT_EQ(t->defeated[0] + t->defeated[1] + t->defeated[2], 0);
}

// The guide's second attack (疾風突き, "swing the sword and cut the enemy in front"),
// made active on the skill screen, strikes the enemy's front as the first attack does:
// the squad of the first base falls to it, and the uses spent hurt the enemy, not the
// own back row.
TEST_F(DemoBattlesTest, TheGuidesSecondAttackStrikesTheEnemysFront) {
  for (int16_t slot = 0; slot < 3; ++slot) Squad_SetMember(0, slot, 0);
  Squad_SetMember(0, 0, 3);
  Squad_SetMember(0, 1, 7);
  Squad_SetMember(0, 2, 5);
  Chara_SetActiveSlot(3, 0, 1);
  ASSERT_EQ(Chara_GetActiveSkill(3, 0), 9);
  const auto t = Fight(1);
  SCOPED_TRACE(trace_);
  int used = 0;
  for (int i = 0; i < t->action_count; ++i) {
    const BattleAction& a = t->actions[i];
    if (a.side != 0 || a.skill != 9) continue;
    ++used;
    EXPECT_EQ(a.target_side, 1) << i;
    EXPECT_EQ(a.kind, BATTLE_KIND_PHYSICAL) << i;
    EXPECT_GT(a.damage[0], 0) << i;
  }
  EXPECT_GT(used, 0);
  EXPECT_EQ(t->defeated[3] + t->defeated[4] + t->defeated[5], 3);
  Battle_EndBattle(t.get());
  EXPECT_EQ(System_GetBattleRequest()->enemy_wiped, 1);
}

// Every skill a demo character can take into the front row (tier 0) is an attack by
// its name and text, so its kind aims at the other side (kinds 6 to 10), and it is a
// physical attack: a front-row skill of another phase code plays the skill's opening
// (which darkens the stage) with no closing script to brighten it again, so a few uses
// leave the stage black. The healing light, the guide's counter, names the own side.
TEST_F(DemoBattlesTest, EveryFrontRowSkillOfTheDemoAimsAtTheEnemy) {
  table_files::Image image = demo::demo_tables();
  for (int list = 1; list < SKILL_LIST_MAX; ++list)
    for (int e = 0; e < 30; ++e) {
      const int16_t id = image.skill_lists[list].entry[e].skill;
      if (id <= 0) continue;
      const SkillRecord& r = image.skill(id);
      SCOPED_TRACE("list " + std::to_string(list) + " skill " + std::to_string(id));
      EXPECT_GE(r.kind, 6);
      EXPECT_LE(r.kind, 10);
      EXPECT_EQ(r.phase_code, 1);
    }
  EXPECT_LE(image.skill(10).kind, 5) << "the healing light";
}

// Every skill a demo character can take into the back row (tier 2) is used by the
// battle: a phase of the turn takes it, or it is a reactive answer. (A back-row skill
// no phase takes does nothing, however many uses it has.)
TEST_F(DemoBattlesTest, EveryBackRowSkillOfTheDemoIsTakenByAPhase) {
  table_files::Image image = demo::demo_tables();
  for (int list = 1; list < SKILL_LIST_MAX; ++list)
    for (int e = 60; e < SKILL_LIST_ENTRIES; ++e) {
      const int16_t id = image.skill_lists[list].entry[e].skill;
      if (id <= 0) continue;
      SCOPED_TRACE("list " + std::to_string(list) + " skill " + std::to_string(id));
      bool taken = image.skill(id).phase_code == 4;
      for (int16_t phase : {2, 3, 4, 6, 7}) taken |= Battle_SkillFitsPhase(phase, id) != 0;
      EXPECT_TRUE(taken);
    }
}

// Stage 0's squad (template 1) marches on the first base and, once its front member
// has fallen, waits wherever a player squad holds its next point: it has nothing left
// to attack with. So a player squad with any of the party at the front, on its own,
// must beat it wherever the two meet along its road (its base 20, the points 11, 1 and
// 10, the first base 9; the bases' points give the field other values): the enemy
// attacks first, then the player attacks it on each later turn, the hit points of both
// carried from battle to battle. Two battles do it.
TEST_F(DemoBattlesTest, AnyPartyMemberAtTheFrontBeatsTheStageSquadWithinTwoBattles) {
  struct Meeting {
    int16_t enemy_point, player_point;
  };
  constexpr Meeting kRoad[] = {{20, 11}, {11, 1}, {1, 10}, {10, 9}, {9, 10}};
  for (int16_t chara : {3, 5, 7, 14})
    for (const Meeting& at : kRoad) {
      SCOPED_TRACE(std::to_string(chara) + " against the enemy on " + std::to_string(at.enemy_point));
      Chara_ResetAll();
      Squad_EnlistCharaToSquad(chara, -1);
      for (int16_t slot = 0; slot < 3; ++slot) Squad_SetMember(Chara_GetSquad(chara), slot, 0);
      Squad_SetMember(1, 0, chara);
      const int16_t enemy = Squad_CreateEnemy(1);
      bool wiped = false;
      for (int16_t kind = 1; kind >= 0 && !wiped; --kind) {
        Squad_SetPoint(enemy, at.enemy_point);
        Squad_SetPoint(1, at.player_point);
        System_SetBattleRequest(enemy, 1, at.player_point, kind);
        auto t = std::make_unique<BattleTask>();
        Battle_SetupFromSquads(t.get());
        Battle_BuildActionList(t.get());
        Battle_EndBattle(t.get());
        EXPECT_EQ(System_GetBattleRequest()->player_wiped, 0);
        wiped = System_GetBattleRequest()->enemy_wiped == 1;
        if (kind == 1) {
          EXPECT_EQ(Squad_GetMember(enemy, 0), 0) << "the front member falls in the first battle";
        }
      }
      EXPECT_TRUE(wiped);
      EXPECT_EQ(Squad_CountMembers(enemy), 0);
    }
}

}  // namespace
