// Whole action lists of tiny fights, as compact text, with the writes the fights made
// to the world; the guards that end a runaway build; and building as a pure function
// of its inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SYSTEM/system.h"
#include "battle/rules/battle_rules.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "tests/battle/battle_fakes.h"

namespace {

std::string Units(const int32_t (&flags)[BATTLE_UNITS]) {
  std::string s;
  for (int32_t f : flags) s += static_cast<char>('0' + f);
  return s;
}

// One entry: phase, mode, actor, kind, skill@position, target, first reaction and
// damage, recoil, role, then the absent and killed units.
std::string Text(const BattleAction& a) {
  if (a.mode == BATTLE_MODE_END) return "end absent " + Units(a.absent);
  char line[160];
  std::snprintf(line, sizeof line, "P%d M%d %d.%d K%d S%d@%d ->%d.%d R%d D%d W%d role%d", a.phase, a.mode,
                a.side, a.slot, a.kind, a.skill, a.skill_pos, a.target_side, a.target_slot, a.reaction[0],
                a.damage[0], a.recoil, a.role);
  return std::string(line) + " absent " + Units(a.absent) + " killed " + Units(a.killed);
}

std::vector<std::string> Lines(const BattleTask* t) {
  std::vector<std::string> out;
  for (int i = 0; i < t->action_count; ++i) out.push_back(Text(t->actions[i]));
  return out;
}

std::vector<std::string> g_log;
void KeepLog(int level, const char* text) {
  if (level == 0) g_log.emplace_back(text);
}

class ActionListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeBattle_Clear(task.get());
    g_log.clear();
    CAppLog::SetObserver(KeepLog);
  }
  void TearDown() override { CAppLog::SetObserver(nullptr); }

  bool Logged(const char* part) const {
    for (const std::string& l : g_log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  FakeBattleWorld world;
  std::unique_ptr<BattleTask> task = std::make_unique<BattleTask>();
};

// ---- Golden fights ------------------------------------------------------------------------------
// Units have stats 100/100/100 (factor 1.0) unless said. A skill "of 10" below has
// absolute power 10 and no elemental part: against defence 1.0 it deals
// trunc(1 / 0.5 x 1 x 10) x 0.5 = 10. The physical attack 10 takes 100 % of the target's
// stored hp (200) without elemental part: L = 200.

void BackRowPhase2(FakeBattleWorld& w, BattleTask* t) {
  w.option_bits = OPTION_NO_BATTLE_APPEAR;
  w.DefineSkill(30, 7, 9, 10, 1).skill_class = 1;
  w.AddChara({.no = 3, .skill = {-1, -1, 30}, .uses = {0, 0, 1}});
  w.AddChara({.no = 40});
  FakeBattle_SetUnit(t, 0, 2, 3);
  FakeBattle_SetUnit(t, 1, 2, 40);
}

// A back-row skill of phase 3 and rank 5 against a reactive answer of guard `guard`.
void Exchange(FakeBattleWorld& w, BattleTask* t, int16_t guard) {
  w.DefineSkill(31, 5, 9, 10, 1).skill_class = 1;
  w.Skill(31).rank = 5;
  w.DefineSkill(41, SKILL_CODE_REACTIVE, 7, 10, 1).skill_class = 1;
  w.Skill(41).guard = guard;
  w.AddChara({.no = 3, .skill = {-1, -1, 31}, .uses = {0, 0, 1}});
  w.AddChara({.no = 40, .skill = {-1, -1, 41}, .uses = {0, 0, 1}});
  FakeBattle_SetUnit(t, 0, 2, 3);
  FakeBattle_SetUnit(t, 1, 2, 40);
}
void FailingAnswer(FakeBattleWorld& w, BattleTask* t) { Exchange(w, t, 2); }
void StoppingAnswer(FakeBattleWorld& w, BattleTask* t) { Exchange(w, t, 6); }

// The front attack fells the enemy's only unit (hp 50); the front still has a use left
// and the back a weakest-enemy skill of phase 7.
void WipedSide(FakeBattleWorld& w, BattleTask* t) {
  w.DefineSkill(10, SKILL_CODE_PHYSICAL, 7, 100).skill_class = 1;
  w.DefineSkill(37, 8, 6, 10, 1);
  w.AddChara({.no = 3, .skill = {10, -1, -1}, .uses = {2, 0, 0}});
  w.AddChara({.no = 4, .skill = {-1, -1, 37}, .uses = {0, 0, 1}});
  w.AddChara({.no = 40, .hp = 200, .max_hp = 200});
  FakeBattle_SetUnit(t, 0, 0, 3);
  FakeBattle_SetUnit(t, 0, 2, 4);
  FakeBattle_SetUnit(t, 1, 0, 40);
  t->hp[3] = 50;
}

// The back restores all uses at phase 7 (not its own); the front attacks again in
// the cycle that follows.
void RestoreAllUses(FakeBattleWorld& w, BattleTask* t) {
  w.DefineSkill(10, SKILL_CODE_PHYSICAL, 7, 100).skill_class = 1;
  w.DefineSkill(376, 8, 12, 0);
  w.AddChara({.no = 4, .skill = {10, -1, -1}, .uses = {1, 0, 0}});
  w.AddChara({.no = 3, .skill = {-1, -1, 376}, .uses = {0, 0, 1}});
  w.AddChara({.no = 40, .hp = 200, .max_hp = 1000});
  FakeBattle_SetUnit(t, 0, 0, 4);
  FakeBattle_SetUnit(t, 0, 2, 3);
  FakeBattle_SetUnit(t, 1, 0, 40);
  t->hp[3] = 1000;
}

struct Fight {
  const char* what;
  void (*setup)(FakeBattleWorld&, BattleTask*);
  std::vector<std::string> list;
  std::vector<std::string> writes;
};

const Fight kFights[] = {
    {"without entrances the list starts with phase 2",
     BackRowPhase2,
     {"P2 M0 0.2 K58 S30@60 ->1.2 R13 D10 W0 role0 absent 110110 killed 000000", "end absent 110110"},
     {"uses 3 2 0"}},
    {"an answer that fails: opening, failed attempt, effect",
     FailingAnswer,
     {"P1 M4 0.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110110 killed 000000",
      "P1 M4 1.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110110 killed 000000",
      "P3 M1 0.2 K58 S31@60 ->1.2 R16 D0 W0 role0 absent 110110 killed 000000",
      "P3 M2 1.2 K58 S41@60 ->0.2 R16 D0 W0 role4 absent 110110 killed 000000",
      "P3 M3 0.2 K58 S31@60 ->1.2 R13 D10 W0 role0 absent 110110 killed 000000", "end absent 110110"},
     {"uses 3 2 0", "uses 40 2 0"}},
    {"an answer that stops the attack replaces it",
     StoppingAnswer,
     {"P1 M4 0.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110110 killed 000000",
      "P1 M4 1.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110110 killed 000000",
      "P3 M1 0.2 K58 S31@60 ->1.2 R16 D0 W0 role0 absent 110110 killed 000000",
      "P3 M0 1.2 K58 S41@60 ->0.2 R13 D10 W0 role1 absent 110110 killed 000000", "end absent 110110"},
     {"uses 3 2 0", "uses 40 2 0"}},
    {"after a side is wiped only phase 7 and the end marker follow",
     WipedSide,
     {"P1 M4 0.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 010011 killed 000000",
      "P1 M4 1.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 010011 killed 000000",
      "P5 M0 0.0 K18 S10@0 ->1.0 R12 D200 W0 role0 absent 010011 killed 000100",
      // The weakest-enemy rule finds nobody: no target slot, no unit touched.
      "P7 M0 0.2 K58 S37@60 ->1.-1 R0 D0 W0 role0 absent 010111 killed 000000", "end absent 010111"},
     {"uses 3 0 1", "defeats 3 1", "tendency 3 -1 49", "uses 4 2 0"}},
    {"restoring all uses starts a second cycle",
     RestoreAllUses,
     {"P1 M4 0.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 010011 killed 000000",
      "P1 M4 1.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 010011 killed 000000",
      "P5 M0 0.0 K18 S10@0 ->1.0 R12 D200 W0 role0 absent 010011 killed 000000",
      "P7 M0 0.2 K58 S376@60 ->-1.-1 R16 D0 W0 role0 absent 010011 killed 000000",
      "P5 M0 0.0 K18 S10@0 ->1.0 R12 D200 W0 role0 absent 010011 killed 000000", "end absent 010011"},
     {"uses 4 0 0", "uses 3 2 0", "uses 4 0 1", "uses 40 0 0", "uses 4 0 0"}},
};

TEST(BattleActionList, GoldenFights) {
  for (const Fight& f : kFights) {
    SCOPED_TRACE(f.what);
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    FakeBattle_Clear(task.get());
    f.setup(world, task.get());
    Battle_BuildActionList(task.get());
    EXPECT_EQ(Lines(task.get()), f.list);
    EXPECT_EQ(world.writes, f.writes);
    EXPECT_EQ(task->list_full, 0);
  }
}

TEST(BattleActionList, TheSameInputsGiveTheSameListWithoutDrawing) {
  for (const Fight& f : kFights) {
    SCOPED_TRACE(f.what);
    std::vector<std::string> lists[2], writes[2];
    std::vector<int32_t> hp[2];
    int host_draws[2], crt_draws[2];
    for (int run = 0; run < 2; ++run) {
      FakeBattleWorld world;  // its generator fails the test when asked
      auto task = std::make_unique<BattleTask>();
      FakeBattle_Clear(task.get());
      f.setup(world, task.get());
      host::time::srand(11);
      std::srand(11);
      Battle_BuildActionList(task.get());
      host_draws[run] = host::time::rand();
      crt_draws[run] = std::rand();
      lists[run] = Lines(task.get());
      writes[run] = world.writes;
      hp[run].assign(task->hp, task->hp + BATTLE_UNITS);
    }
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(writes[0], writes[1]);
    EXPECT_EQ(hp[0], hp[1]);
    // Neither generator moved while the list was built.
    host::time::srand(11);
    EXPECT_EQ(host_draws[0], host::time::rand());
    std::srand(11);
    EXPECT_EQ(crt_draws[0], std::rand());
  }
}

// ---- Guards -------------------------------------------------------------------------------------

void ExpectEndsAtTheBound(const BattleTask* t) {
  ASSERT_EQ(t->action_count, BATTLE_ACTION_MAX);
  EXPECT_EQ(t->list_full, 1);
  EXPECT_EQ(t->actions[BATTLE_ACTION_MAX - 1].mode, BATTLE_MODE_END);
  EXPECT_EQ(t->actions[BATTLE_ACTION_MAX - 1].side, -1);
  for (int i = 0; i < BATTLE_ACTION_MAX - 1; ++i) ASSERT_NE(t->actions[i].mode, BATTLE_MODE_END) << i;
}

TEST_F(ActionListTest, ALongFightEndsWithTheEndMarkerAtTheBound) {
  // Two fronts trading 1-point hits for longer than the list has room.
  world.DefineSkill(10, SKILL_CODE_PHYSICAL, 7, 1, 1).skill_class = 1;
  world.Skill(10).battle_uses = world.Skill(10).max_uses = 300;
  world.AddChara({.no = 3, .hp = 100000, .max_hp = 100000, .skill = {10, -1, -1}, .uses = {300, 0, 0}});
  world.AddChara({.no = 40, .hp = 100000, .max_hp = 100000, .skill = {10, -1, -1}, .uses = {300, 0, 0}});
  FakeBattle_SetUnit(task.get(), 0, 0, 3);
  FakeBattle_SetUnit(task.get(), 1, 0, 40);
  Battle_BuildActionList(task.get());
  ExpectEndsAtTheBound(task.get());
  EXPECT_EQ(task->actions[2].side, 0);
  EXPECT_EQ(task->actions[3].side, 1) << "the turn passes after each attack";
  EXPECT_TRUE(Logged("action list is full"));
}

TEST_F(ActionListTest, TwoSidesRestoringAllUsesEndAtTheBound) {
  world.DefineSkill(376, 8, 12, 0);
  world.AddChara({.no = 3, .skill = {-1, -1, 376}, .uses = {0, 0, 1}});
  world.AddChara({.no = 40, .skill = {-1, -1, 376}, .uses = {0, 0, 1}});
  FakeBattle_SetUnit(task.get(), 0, 2, 3);
  FakeBattle_SetUnit(task.get(), 1, 2, 40);
  Battle_BuildActionList(task.get());
  ExpectEndsAtTheBound(task.get());
  // Each cycle one side restores the other's uses.
  for (int i = 2; i < BATTLE_ACTION_MAX - 1; ++i) {
    ASSERT_EQ(task->actions[i].skill, 376) << i;
    ASSERT_EQ(task->actions[i].side, i % 2) << i;
  }
  EXPECT_TRUE(Logged("action list is full"));
}

TEST_F(ActionListTest, ATurnLoopThatAddsNothingEnds) {
  // A physical code on the back tier: the side counts as able to act, but no phase
  // takes the skill.
  world.DefineSkill(90, SKILL_CODE_PHYSICAL, 7, 10);
  world.AddChara({.no = 3, .skill = {-1, -1, 90}, .uses = {0, 0, 5}});
  world.AddChara({.no = 40});
  FakeBattle_SetUnit(task.get(), 0, 2, 3);
  FakeBattle_SetUnit(task.get(), 1, 0, 40);
  Battle_BuildActionList(task.get());
  EXPECT_EQ(Lines(task.get()), (std::vector<std::string>{
                                   "P1 M4 0.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110011 killed 000000",
                                   "P1 M4 1.3 K1 S0@0 ->-1.-1 R0 D0 W0 role0 absent 110011 killed 000000",
                                   "end absent 110011",
                               }));
  EXPECT_TRUE(world.writes.empty());
  EXPECT_TRUE(Logged("two turns in a row"));
}

// A skill position or id out of range gives no skill, with a log line; the unit then
// has no uses and adds nothing.
TEST_F(ActionListTest, SkillPositionsAndIdsOutOfRangeGiveNoSkill) {
  world.AddChara({.no = 3});
  world.List(world.Class(3).skill_list)[5] = 2000;
  EXPECT_EQ(Battle_GetSkillId(3, 5), -1);
  EXPECT_TRUE(Logged("skill 2000 out of range"));
  EXPECT_EQ(Battle_GetSkillId(3, 90), -1);
  EXPECT_TRUE(Logged("position 90 out of range"));
  EXPECT_EQ(Battle_GetSkillId(3, 6), -1) << "an empty entry";

  // A scripted set-up entry's position 35 on tier 2 reads 95.
  task->scripted = 1;
  task->chara_no[2] = 3;
  task->setup[2] = {3, 35, 0};
  EXPECT_EQ(Battle_GetActivePos(task.get(), 3, 2), 95);
  EXPECT_EQ(Battle_GetSkillId(3, Battle_GetActivePos(task.get(), 3, 2)), -1);
}

}  // namespace
