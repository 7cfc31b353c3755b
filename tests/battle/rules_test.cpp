// The rules' pure decisions, each as one table: targets, the phase and answer
// predicates, the passing of the turn with its block clearing, and the modifier
// durations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/rules/battle_rules.h"
#include "tests/battle/battle_fakes.h"

namespace {

// One skill id is redefined by every row, so each DefineSkill call replaces what the previous row
// set.
constexpr int16_t SKILL_UNDER_TEST = 50;

// The fake world is not cleared between rows, only the battle task is. A row that changes a shared
// class flag therefore has to reset it itself.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeBattle_Clear(task.get()); }

  // Six characters 1..6 (unit u holds chara u + 1) with `hp` per unit: -1 leaves the
  // slot empty, 0 a defeated unit.
  void PlaceUnits(const int32_t (&hp)[6], const int32_t (&max)[6]) {
    // Unit u sits on side u / 3 in slot u % 3. For example, u = 4 is side 1, slot 1, holding chara
    // 5.
    for (int u = 0; u < BATTLE_UNITS; ++u) {
      const int16_t chara = static_cast<int16_t>(u + 1);
      // The world record always holds 100 hp. The hp that the rules compare comes from task->hp,
      // together with the record's max_hp.
      world.AddChara({.no = chara, .hp = 100, .max_hp = max[u]});
      FakeBattle_SetUnit(task.get(), static_cast<int16_t>(u / 3), static_cast<int16_t>(u % 3),
                         hp[u] < 0 ? 0 : chara);
      // An empty slot is given chara 0 and keeps whatever hp and defeated values FakeBattle_Clear
      // left in place.
      if (hp[u] < 0) continue;
      task->hp[u] = hp[u];
      task->defeated[u] = hp[u] == 0 ? 1 : 0;
    }
  }

  FakeBattleWorld world;
  std::unique_ptr<BattleTask> task = std::make_unique<BattleTask>();
};

// Every unit's hp_max in the rows that do not compare ratios.
#define FULL_MAX \
  { 100, 100, 100, 100, 100, 100 }

// expected holds {side, slot}. In the table, slot 3 stands for a whole side, slot -1 for no one
// standing, and {-1, -1} for no target at all.
struct TargetCase {
  const char* what;
  int16_t kind;
  int16_t side;
  int32_t hp[6];
  int32_t max[6];
  bool side1_big = false;
  BattleTarget expected;
};

// In the ratio row, the own side reads 50/100 = 0.5, 60/200 = 0.3 and 100/100 = 1.0, so slot 1
// wins even though slot 0 has less hp. In the kind 6 tie row, 30 against 30 keeps the front, slot
// 0.
const TargetCase kTargetCases[] = {
    {"1: lowest hp of the own side", 1, 0, {100, 40, 60, 100, 100, 100}, FULL_MAX, false, {0, 1}},
    {"1: by the ratio to max hp, not hp",
     1,
     0,
     {50, 60, 100, 1, 1, 1},
     {100, 200, 100, 100, 100, 100},
     false,
     {0, 1}},
    {"1: an equal ratio does not replace", 1, 0, {50, 50, 100, 1, 1, 1}, FULL_MAX, false, {0, 0}},
    {"1: empty and defeated units are skipped", 1, 0, {-1, 0, 80, 1, 1, 1}, FULL_MAX, false, {0, 2}},
    {"1: a full side still starts below 100", 1, 0, {100, 100, 100, 1, 1, 1}, FULL_MAX, false, {0, 0}},
    {"1: nobody stands", 1, 0, {0, -1, 0, 1, 1, 1}, FULL_MAX, false, {0, -1}},
    {"3: the own middle", 3, 0, {100, 100, 100, 1, 1, 1}, FULL_MAX, false, {0, 1}},
    {"3: a defeated middle falls back to the first standing",
     3,
     0,
     {0, 0, 50, 1, 1, 1},
     FULL_MAX,
     false,
     {0, 2}},
    {"8: the other middle defeated gives its front", 8, 0, {1, 1, 1, 30, 0, 20}, FULL_MAX, false, {1, 0}},
    {"9: nobody of the other side stands", 9, 0, {1, 1, 1, 0, -1, 0}, FULL_MAX, false, {1, -1}},
    {"7: acting from the second side aims at the first",
     7,
     1,
     {10, 10, 10, 1, 1, 1},
     FULL_MAX,
     false,
     {0, 0}},
    {"5: all own units", 5, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {0, 3}},
    {"10: all units of the other side", 10, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {1, 3}},
    {"6: the other middle first, whatever its hp", 6, 0, {1, 1, 1, 30, 90, 20}, FULL_MAX, false, {1, 1}},
    {"6: else the lowest standing hp", 6, 0, {1, 1, 1, 30, 0, 20}, FULL_MAX, false, {1, 2}},
    {"6: a tie keeps the front (middle, front, back)", 6, 0, {1, 1, 1, 30, -1, 30}, FULL_MAX, false, {1, 0}},
    {"6: nobody stands", 6, 0, {1, 1, 1, 0, 0, -1}, FULL_MAX, false, {1, -1}},
    {"11: no target", 11, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
    {"12: no target", 12, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
    {"14: no target", 14, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
    {"15: no target", 15, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
    {"16: no target", 16, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
    {"13: the other back, even defeated", 13, 0, {1, 1, 1, 1, 1, 0}, FULL_MAX, false, {1, 2}},
    {"13: the middle of a big unit", 13, 0, {1, 1, 1, -1, 100, -1}, FULL_MAX, true, {1, 1}},
    {"a kind without a rule has no target", 0, 0, {1, 1, 1, 1, 1, 1}, FULL_MAX, false, {-1, -1}},
};
#undef FULL_MAX

TEST_F(RulesTest, ChooseTargetByKind) {
  for (const TargetCase& c : kTargetCases) {
    SCOPED_TRACE(c.what);
    // Each row clears the task, because the previous row's units and defeats would otherwise
    // remain.
    FakeBattle_Clear(task.get());
    PlaceUnits(c.hp, c.max);
    // Only the big-unit row sets the boss flag on class 5, and it is cleared again after the row
    // so later rows see ordinary units.
    if (c.side1_big) world.Class(5).boss = 1;
    world.DefineSkill(SKILL_UNDER_TEST, 5, c.kind, 10);
    // The target is chosen for side c.side; the trailing 0 is passed by every row.
    const BattleTarget got = Battle_ChooseTarget(task.get(), SKILL_UNDER_TEST, c.side, 0);
    EXPECT_EQ(got.side, c.expected.side);
    EXPECT_EQ(got.slot, c.expected.slot);
    world.Class(5).boss = 0;
  }
}

struct FitCase {
  int16_t phase;
  int16_t code;
  int expected;
};

TEST_F(RulesTest, SkillFitsPhaseByCode) {
  // The rows show which skill codes each phase accepts: phase 2 takes 7 and 13, phase 3 takes 5
  // and 11, phase 4 takes 6 and 12, phase 6 takes 3 and 9, and phase 7 takes 8 and 14. Phases 1, 5
  // and 8 and code 0 are rejected.
  const FitCase cases[] = {
      {2, 7, 1}, {2, 13, 1}, {2, 8, 0},  {3, 5, 1}, {3, 11, 1}, {3, 6, 0}, {4, 6, 1}, {4, 12, 1}, {6, 3, 1},
      {6, 9, 1}, {7, 8, 1},  {7, 14, 1}, {5, 1, 0}, {1, 7, 0},  {8, 8, 0}, {7, 4, 0}, {2, 0, 0},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " code " << c.code);
    world.DefineSkill(SKILL_UNDER_TEST, c.code, 7, 10);
    EXPECT_EQ(Battle_SkillFitsPhase(c.phase, SKILL_UNDER_TEST), c.expected);
  }
}

struct AnswerCase {
  const char* what;
  int16_t attack_code;
  int16_t attack_rank;
  int16_t answer_guard;
  bool answer_empty;
  int expected;
};

TEST_F(RulesTest, AnswerFailsOnGuardAndUnstoppableCodes) {
  // A guard of at least the attack's rank stops the attack. Codes 9 and 11 to 14 get through any
  // guard, and an empty answering slot never fails.
  const AnswerCase cases[] = {
      {"guard equal to the rank stops it", 5, 3, 3, false, 0},
      {"guard below the rank fails", 5, 3, 2, false, 1},
      {"guard above the rank stops it", 8, 3, 9, false, 0},
      {"code 9 cannot be stopped", 9, 0, 9, false, 1},
      {"code 11 cannot be stopped", 11, 0, 9, false, 1},
      {"code 12 cannot be stopped", 12, 0, 9, false, 1},
      {"code 13 cannot be stopped", 13, 0, 9, false, 1},
      {"code 14 cannot be stopped", 14, 0, 9, false, 1},
      {"an empty answering slot does not fail", 9, 5, 0, true, 0},
  };
  constexpr int16_t kAttack = 60, kAnswer = 61;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBattle_Clear(task.get());
    // rank is set on the attack's record and guard on the answer's record before the call, so both
    // values come from the same redefined skills in each row.
    world.DefineSkill(kAttack, c.attack_code, 9, 10).rank = c.attack_rank;
    world.DefineSkill(kAnswer, SKILL_CODE_REACTIVE, 7, 10).guard = c.answer_guard;
    // Chara 40 carries the answer skill in tier 2 with a single use, and it stands on side 1, slot
    // 2 unless the row empties that slot.
    world.AddChara({.no = 40, .skill = {-1, -1, kAnswer}, .uses = {0, 0, 1}});
    FakeBattle_SetUnit(task.get(), 1, 2, c.answer_empty ? 0 : 40);
    EXPECT_EQ(Battle_AnswerFails(task.get(), 1, 2, kAttack), c.expected);
  }
}

struct FixedCase {
  const char* what;
  int16_t kind;
  int16_t flag;
  // This is the unit index side × 3 + slot; for example, 4 is side 1's middle unit.
  int defeated_unit;  // -1 none
  bool acting_big;
  bool other_big;
  bool actor_empty;
  int expected;
};

// The actor is always side 0, slot 2. Each row varies the kind, the flag, which unit has fallen
// and the two boss flags.
TEST_F(RulesTest, FixedTargetStandingByKind) {
  const FixedCase cases[] = {
      {"8: the other middle stands", 8, 0, -1, false, false, false, 1},
      {"8: the other middle is defeated", 8, 0, 4, false, false, false, 0},
      {"8: the flag ignores the target", 8, 1, 4, false, false, false, 1},
      {"8: a big-unit target side counts as standing", 8, 0, 4, false, true, false, 1},
      {"9: the other back is defeated", 9, 0, 5, false, false, false, 0},
      {"9: another unit's fall does not matter", 9, 0, 3, false, false, false, 1},
      {"3: the own middle is defeated", 3, 0, 1, false, false, false, 0},
      {"1: the weakest own unit names no slot", 1, 0, 0, false, false, false, 1},
      {"6: the weakest enemy names no slot", 6, 0, 4, false, false, false, 1},
      {"5: all own units", 5, 0, 0, false, false, false, 1},
      {"10: all enemy units", 10, 0, 3, false, false, false, 1},
      {"13: above 10", 13, 0, 5, false, false, false, 1},
      {"a big-unit actor side always", 8, 0, 4, true, false, false, 1},
      {"an empty slot never", 11, 0, -1, false, false, true, 0},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBattle_Clear(task.get());
    world.DefineSkill(SKILL_UNDER_TEST, 5, c.kind, 10);
    for (int u = 0; u < BATTLE_UNITS; ++u) {
      const int16_t chara = static_cast<int16_t>(u + 1);
      // Every unit carries the same tier 2 skill, so the only differences between rows are the
      // skill's kind and the task state.
      world.AddChara({.no = chara, .skill = {-1, -1, SKILL_UNDER_TEST}, .uses = {0, 0, 1}});
      FakeBattle_SetUnit(task.get(), static_cast<int16_t>(u / 3), static_cast<int16_t>(u % 3), chara);
    }
    // Emptying the actor's slot makes the call return 0 whatever the kind.
    if (c.actor_empty) FakeBattle_SetUnit(task.get(), 0, 2, 0);
    if (c.defeated_unit >= 0) task->defeated[c.defeated_unit] = 1;
    // Class 2 stands for the acting side and class 5 for the other side, and each row writes both
    // flags so nothing carries over.
    world.Class(2).boss = c.acting_big ? 1 : 0;
    world.Class(5).boss = c.other_big ? 1 : 0;
    EXPECT_EQ(Battle_FixedTargetStanding(task.get(), 0, 2, c.flag), c.expected);
  }
}

// Side 0 and side 1 each have a front unit (tier 0) and a back unit (tier 2); the
// row says which of them still have uses and what the back skills are.
struct TurnCase {
  const char* what;
  int16_t wiped;
  int16_t front_uses[2];
  int16_t back_code[2];
  int16_t back_kind[2];
  int16_t back_uses[2];
  int32_t no_phase4;
  int32_t defeated_unit;  // -1 none
  // expected is NextTurn's return value, where 1 ends the loop, and side_after is the side holding
  // the turn afterwards.
  int expected;
  int16_t side_after;
  // Blocks cleared afterwards, per side: bit 0 block A, bit 1 block B.
  int cleared[2];
};

// When the turn passes, side 0 loses block A and side 1 loses block B ({1, 2}). When side 0 keeps
// the turn, both blocks are cleared on both sides ({3, 3}). Rows that end the loop clear nothing.
const TurnCase kTurnCases[] = {
    {"a wiped side ends the loop", 1, {1, 1}, {5, 5}, {7, 7}, {1, 1}, 0, -1, 1, 0, {0, 0}},
    {"the other side can attack: the turn passes", 0, {0, 1}, {5, 5}, {7, 7}, {0, 0}, 0, -1, 0, 1, {1, 2}},
    {"the other side has a back skill of phase 3", 0, {0, 0}, {5, 5}, {7, 7}, {0, 1}, 0, -1, 0, 1, {1, 2}},
    {"only this side can act: it keeps the turn", 0, {1, 0}, {5, 5}, {7, 7}, {0, 0}, 0, -1, 0, 0, {3, 3}},
    {"a phase 2 skill does not count", 0, {0, 0}, {5, 7}, {7, 7}, {0, 1}, 0, -1, 1, 0, {0, 0}},
    {"a phase 7 skill does not count", 0, {0, 0}, {5, 14}, {7, 7}, {0, 1}, 0, -1, 1, 0, {0, 0}},
    {"a reactive skill does not count", 0, {0, 0}, {5, 4}, {7, 7}, {0, 1}, 0, -1, 1, 0, {0, 0}},
    {"a phase 4 skill while phase 4 is off", 0, {0, 0}, {5, 12}, {7, 7}, {0, 1}, 1, -1, 1, 0, {0, 0}},
    {"a fixed target that fell", 0, {0, 0}, {5, 5}, {7, 8}, {0, 1}, 0, 1, 1, 0, {0, 0}},
    {"neither side can act", 0, {0, 0}, {5, 5}, {7, 7}, {0, 0}, 0, -1, 1, 0, {0, 0}},
};

TEST_F(RulesTest, NextTurnAndItsBlockClearing) {
  constexpr int16_t kFront = 70, kBack[2] = {71, 72};
  for (const TurnCase& c : kTurnCases) {
    SCOPED_TRACE(c.what);
    FakeBattle_Clear(task.get());
    // The front skill is physical, and it counts only while the front unit still has uses left in
    // tier 0.
    world.DefineSkill(kFront, SKILL_CODE_PHYSICAL, 7, 10);
    for (int16_t side = 0; side < 2; ++side) {
      world.DefineSkill(kBack[side], c.back_code[side], c.back_kind[side], 10);
      // The front units are charas 10 and 20, and the back units are charas 12 and 22.
      const int16_t front = static_cast<int16_t>(10 + side * 10), back = static_cast<int16_t>(front + 2);
      world.AddChara({.no = front, .skill = {kFront, -1, -1}, .uses = {c.front_uses[side], 0, 0}});
      world.AddChara({.no = back, .skill = {-1, -1, kBack[side]}, .uses = {0, 0, c.back_uses[side]}});
      FakeBattle_SetUnit(task.get(), side, 0, front);
      FakeBattle_SetUnit(task.get(), side, 2, back);
      // The middle unit of side 0 stands unless the row fells it.
      world.AddChara({.no = 11});
      if (side == 0) FakeBattle_SetUnit(task.get(), 0, 1, 11);
    }
    if (c.defeated_unit >= 0) task->defeated[c.defeated_unit] = 1;
    task->side_wiped = c.wiped;
    task->no_phase4 = c.no_phase4;
    // Every modifier word starts at 5, so a cleared block shows up as 0.
    for (int u = 0; u < BATTLE_UNITS; ++u)
      for (int w = 0; w < BATTLE_MOD_WORDS; ++w)
        task->mod_a[u][w] = task->mod_b[u][w] = task->mod_c[u][w] = 5;

    int16_t side = 0;
    EXPECT_EQ(Battle_NextTurn(task.get(), &side), c.expected);
    EXPECT_EQ(side, c.side_after);
    for (int u = 0; u < BATTLE_UNITS; ++u) {
      SCOPED_TRACE(testing::Message() << "unit " << u);
      // The expected clearing is looked up by the unit's side, u / 3.
      const int cleared = c.cleared[u / 3];
      EXPECT_EQ(task->mod_a[u][0], cleared & 1 ? 0 : 5);
      EXPECT_EQ(task->mod_b[u][7], cleared & 2 ? 0 : 5);
      EXPECT_EQ(task->mod_c[u][3], 5) << "block C lasts the battle";
    }
  }
}

// The battle's count for the front tier starts at 3, but the record has already spent it.
TEST_F(RulesTest, NextTurnZeroesTheUsesOfATierTheRecordHasSpent) {
  constexpr int16_t kFront = 70;
  world.DefineSkill(kFront, SKILL_CODE_PHYSICAL, 7, 10);
  world.AddChara({.no = 20, .skill = {kFront, -1, -1}, .uses = {3, 0, 0}});
  FakeBattle_SetUnit(task.get(), 1, 0, 20);
  // Nothing else in this test can act, so NextTurn ends the loop (returns 1). It also zeroes
  // uses_left[3], which is side 1, slot 0.
  world.Record(20).uses[0][0] = 0;  // spent outside the battle's own count
  int16_t side = 0;
  EXPECT_EQ(Battle_NextTurn(task.get(), &side), 1);
  EXPECT_EQ(task->uses_left[3], 0);
}

struct ModsCase {
  int16_t duration;
  int16_t a, b, c;  // word 4 of each block after the same modifiers were applied twice
};

TEST_F(RulesTest, ApplyModsByDuration) {
  // Word 4 is 7 and the mods are applied twice. Duration 1 writes 7 into block B (replaced, not
  // summed), duration 2 sums to 14 in block C, and duration 3 writes 7 into block A. Durations 0
  // and 4 write nothing.
  const ModsCase cases[] = {{1, 0, 7, 0}, {2, 0, 0, 14}, {3, 7, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}};
  const int16_t mods[BATTLE_MOD_WORDS] = {1, 2, 3, 4, 7, 0, 0, 0};
  for (const ModsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration);
    FakeBattle_Clear(task.get());
    // Side 1, slot 2 is unit 5, which is why the checks read index 5.
    Battle_ApplyMods(task.get(), 1, 2, c.duration, mods);
    Battle_ApplyMods(task.get(), 1, 2, c.duration, mods);
    EXPECT_EQ(task->mod_a[5][4], c.a);
    EXPECT_EQ(task->mod_b[5][4], c.b);
    EXPECT_EQ(task->mod_c[5][4], c.c);
    EXPECT_EQ(task->mod_a[4][4] + task->mod_b[4][4] + task->mod_c[4][4], 0) << "other units untouched";
  }
}

// The three calls place the same mods in blocks A, B and C, so each word counts three times.
TEST_F(RulesTest, ModifiersReachStatsAndAffinities) {
  world.AddChara({.no = 30, .stat = {150, 80, 60}});
  FakeBattle_SetUnit(task.get(), 0, 0, 30);
  task->terrain[1] = 20;
  task->terrain_mod[1] = -5;
  const int16_t mods[BATTLE_MOD_WORDS] = {0, 10, 0, 0, 5, -10, 20, 0};
  Battle_ApplyMods(task.get(), 0, 0, 1, mods);
  Battle_ApplyMods(task.get(), 0, 0, 2, mods);
  Battle_ApplyMods(task.get(), 0, 0, 3, mods);
  // Stat 1 reads word 4, so 150 + 3 × 5 = 165. Stat 2 reads word 5, so 80 − 30 = 50. Stat 3 reads
  // word 6, so 60 + 60 = 120.
  EXPECT_EQ(Battle_GetUnitStat(task.get(), 0, 0, 1), 150 + 15);
  EXPECT_EQ(Battle_GetUnitStat(task.get(), 0, 0, 2), 80 - 30);
  EXPECT_EQ(Battle_GetUnitStat(task.get(), 0, 0, 3), 60 + 60);
  // Element 3 reads field word 1 (20 - 5) and modifier word 1 (3 x 10).
  EXPECT_FLOAT_EQ(Battle_GetAffinity(task.get(), 0, 0, 3), 45 * 0.01f);
  // Element 1 gets none of the field or modifier words that element 3 used, so it reads 0.
  EXPECT_FLOAT_EQ(Battle_GetAffinity(task.get(), 0, 0, 1), 0.0f);
}

TEST_F(RulesTest, SkillFieldsAndModsReadTheirWords) {
  // The five arguments fill fields 0 to 4 in order: the id, code 5, kind 9, 40 and 1.
  SkillRecord& k = world.DefineSkill(SKILL_UNDER_TEST, 5, 9, 40, 1);
  k.skill_class = 1;
  k.modifier_duration = 2;
  k.uses_change = -1;
  k.counter_recoil = 30;
  k.element = 4;
  k.icon = 12;
  k.rank = 3;
  k.guard = 2;
  k.tendency_change = -4;
  k.hits = 3;
  // Field 5 is the modifier duration, 7 uses_change, 8 skill_class, 9 hits, 10 counter_recoil, 11
  // element, 12 icon, 13 rank, 14 guard and 15 tendency_change.
  const int16_t expected[16] = {SKILL_UNDER_TEST, 5, 9, 40, 1, 2, 9, -1, 1, 3, 30, 4, 12, 3, 2, -4};
  for (int16_t n = 0; n < 16; ++n) EXPECT_EQ(Battle_GetSkillField(SKILL_UNDER_TEST, n), expected[n]) << n;
  // An out-of-range field number returns field 0, the skill id.
  EXPECT_EQ(Battle_GetSkillField(SKILL_UNDER_TEST, 99), SKILL_UNDER_TEST);

  int16_t mods[BATTLE_MOD_WORDS];
  // With every modifier at zero, the call reports 0.
  EXPECT_EQ(Battle_GetSkillMods(SKILL_UNDER_TEST, mods), 0);
  k.affinity_mod[3] = 6;
  k.stat_mod[0] = -2;
  EXPECT_EQ(Battle_GetSkillMods(SKILL_UNDER_TEST, mods), 1);
  // affinity_mod[3] lands in word 3 and stat_mod[0] in word 4, so the affinity words come before
  // the stat words.
  const int16_t order[BATTLE_MOD_WORDS] = {0, 0, 0, 6, -2, 0, 0, 0};
  for (int i = 0; i < BATTLE_MOD_WORDS; ++i) EXPECT_EQ(mods[i], order[i]) << i;
}

struct RestoreCase {
  int16_t acting;
  // Each write reads "uses <chara> <tier> <count>" as recorded by the fake world, in the order the
  // rules issue them.
  std::vector<std::string> writes;
  int16_t uses_left[6];  // after restoring from all zero
};

// The acting side's back tier is left alone. With side 0 acting, the boss's tier 2 is not written
// and uses_left[2] stays 0. With side 1 acting, chara 22 is skipped and uses_left[5] stays 0.
TEST_F(RulesTest, RestoreAllUsesSparesTheActingBackTier) {
  // Side 0 a boss fighting as a big unit (tiers 3, 4, 5 uses), side 1 a front (2) and a
  // back (6) of ordinary characters.
  const RestoreCase cases[] = {
      {0, {"uses 10 0 3", "uses 10 1 4", "uses 20 0 2", "uses 22 2 6"}, {3, 4, 0, 2, 0, 6}},
      {1, {"uses 10 0 3", "uses 10 1 4", "uses 10 2 5", "uses 20 0 2"}, {3, 4, 5, 2, 0, 0}},
  };
  world.DefineSkill(SKILL_UNDER_TEST, 5, 7, 10);
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "acting side " << c.acting);
    FakeBattle_Clear(task.get());
    world.writes.clear();
    const int16_t s = SKILL_UNDER_TEST;
    world.AddChara({.no = 10, .boss = 1, .skill = {s, s, s}, .uses = {3, 4, 5}});
    world.AddChara({.no = 20, .skill = {s, -1, -1}, .uses = {2, 0, 0}});
    world.AddChara({.no = 22, .skill = {-1, -1, s}, .uses = {0, 0, 6}});
    // The big unit fills all three side 0 entries of uses_left from its tiers 0, 1 and 2.
    FakeBattle_SetBigUnit(task.get(), 0, 10);
    FakeBattle_SetUnit(task.get(), 1, 0, 20);
    FakeBattle_SetUnit(task.get(), 1, 2, 22);
    for (int16_t& u : task->uses_left) u = 0;
    Battle_RestoreAllUses(task.get(), c.acting);
    EXPECT_EQ(world.writes, c.writes);
    for (int u = 0; u < BATTLE_UNITS; ++u) EXPECT_EQ(task->uses_left[u], c.uses_left[u]) << "unit " << u;
    EXPECT_EQ(task->another_cycle, 1);
  }
}

struct UsesCase {
  const char* what;
  bool big;
  int16_t scripted;
  bool defeated;
  int16_t role;
  int16_t delta;
  // Each expected entry is a slot of side 1, read from uses_left[3 + slot].
  int16_t expected[3];  // side 1's uses left, from {2, 2, 2} with at most 3 each
};

TEST_F(RulesTest, AddUsesClampsAndFollowsTheSide) {
  // An ordinary unit at side 1, slot 1 changes only uses_left[4], clamped to 0..skill_max, so 2 +
  // 5 becomes 3 and 2 − 5 becomes 0. A big unit answering (role 1) changes only tier 2. Any other
  // role changes all three tiers. A nonzero scripted flag or a defeated unit leaves all entries
  // unchanged.
  const UsesCase cases[] = {
      {"an ordinary unit, up to its most", false, 0, false, 0, 5, {2, 3, 2}},
      {"an ordinary unit, down to 0", false, 0, false, 0, -5, {2, 0, 2}},
      {"a big unit answering: only tier 2", true, 0, false, 1, 1, {2, 2, 3}},
      {"a big unit otherwise: all tiers", true, 0, false, 0, -1, {1, 1, 1}},
      {"nothing in a scripted battle", false, 1, false, 0, -1, {2, 2, 2}},
      {"nothing for a defeated unit", false, 0, true, 0, -1, {2, 2, 2}},
  };
  for (const UsesCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBattle_Clear(task.get());
    world.AddChara({.no = 41, .boss = static_cast<int16_t>(c.big ? 1 : 0)});
    FakeBattle_SetUnit(task.get(), 1, 1, 41);
    task->scripted = c.scripted;
    task->defeated[4] = c.defeated ? 1 : 0;
    for (int slot = 0; slot < 3; ++slot) {
      task->uses_left[3 + slot] = 2;
      task->skill_max[3 + slot] = 3;
    }
    // big_unit[1] is set per row, separately from the record's boss flag, so both are kept in step
    // here.
    task->big_unit[1] = c.big ? 1 : 0;
    Battle_AddUses(task.get(), 1, 1, c.delta, c.role);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(task->uses_left[3 + slot], c.expected[slot]) << slot;
  }
  // A big unit using a skill on itself changes its tiers 0 and 1.
  FakeBattle_Clear(task.get());
  for (int slot = 0; slot < 3; ++slot) task->skill_max[3 + slot] = 3;
  // Starting from all zero after the clear, tiers 0 and 1 each gain 2 and tier 2 stays at 0.
  Battle_AddUsesBig(task.get(), 1, 2);
  EXPECT_EQ(task->uses_left[3], 2);
  EXPECT_EQ(task->uses_left[4], 2);
  EXPECT_EQ(task->uses_left[5], 0);
}

}  // namespace

namespace {

// Facility types 5..8 of the base give attributes 2..5 a tenth of their level sum.
TEST_F(RulesTest, AttributeBonusFromTheBasesFacilities) {
  // Base 2 gets levels 1 to 4 for types 5 to 8, so attributes 2 to 5 expect 0.1 to 0.4.
  for (int16_t type = 5; type <= 8; ++type) world.SetFacilityLevels(2, type, type - 4);
  // A type outside 5..8, and a different base, must not change the sums.
  world.SetFacilityLevels(2, 9, 50);
  world.SetFacilityLevels(3, 5, 50);
  Battle_LoadAttrBonus(task.get(), 2);
  const float expected[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(task->attr_bonus[i], expected[i]) << i;
  // Attribute a reads attr_bonus[a − 2]. Attribute 1 gets nothing, attribute 2 gets 0.1 and
  // attribute 5 gets 0.4.
  const int16_t attribute_gain[][2] = {{1, 0}, {2, 1}, {5, 4}};
  for (const auto& [attribute, tenths] : attribute_gain) {
    world.AddChara({.no = 30, .attribute = attribute});
    // The bonus is added to the factor passed in, here 1.0.
    EXPECT_FLOAT_EQ(Battle_AddAttrBonus(task.get(), 30, 1.0f), 1.0f + (tenths ? expected[tenths - 1] : 0.0f))
        << "attribute " << attribute;
  }
}

}  // namespace
