// What one action does to the units, over the worked cases of the rules. Each row
// gives its derivation; the fixture is the same for all of them:
//   actor chara 3 (a party character): stats 150/100/100, stored hp 200, tendency 50;
//   the other side: front 40 and back 42 (stored hp 200, max 200), middle 41 (stored
//   hp 200, max 300, stats 100/100/100) with a tier-1 counter of power 50 % and recoil
//   50 and one use;
//   the own front (when the actor stands elsewhere): chara 4, max hp 300.
// Every skill has element none, one hit and the whole tendency range.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/rules/battle_rules.h"
#include "tests/battle/battle_fakes.h"

namespace {

constexpr int16_t kActor = 3;
constexpr int16_t kCounter = 20;

struct DamageCase {
  const char* what;
  int16_t skill, code, kind, power, absolute, no_elemental;
  int16_t actor_side, actor_slot;
  int32_t actor_hp;
  int target_unit;
  int32_t target_hp;  // 0: the target lies defeated
  int16_t terrain4 = 0, halve = 0;
  int32_t no_phase4 = 0;
  int16_t class_type = 0;
  int16_t scripted = 0;
  // Expected.
  int16_t reaction = 0;
  int32_t damage = 0, recoil = 0, actor_hp_after = 0, target_hp_after = 0, killed = 0;
  std::vector<std::string> writes = {};
};

const std::vector<std::string> kDefeat = {"defeats 3 1", "tendency 3 -1 49"};

const DamageCase kCases[] = {
    // H = 200 x 100 / 100 = 200, J = min(6, 1.5) = 1.5, M0 = 0; L = trunc(1 x 1.5 x 200) = 300,
    // M = (0 + 1) x 300 = 300; D = 600 fells the 200 hp target.
    {"a front hit with its elemental part",
     10,
     1,
     7,
     100,
     0,
     0,
     0,
     0,
     250,
     3,
     200,
     0,
     0,
     0,
     0,
     0,
     12,
     600,
     0,
     250,
     0,
     1,
     kDefeat},
    // M = 0: D = L = 300.
    {"a front hit without the elemental part",
     10,
     1,
     7,
     100,
     0,
     1,
     0,
     0,
     250,
     3,
     400,
     0,
     0,
     0,
     0,
     0,
     12,
     300,
     0,
     250,
     100,
     0},
    // Attack as the first row: L = 300, M = 300, total 600. Counter: H' = 300 x 50 / 100 = 150,
    // J' = 1.0, CL = 150, CM = (0 + 1) x (1.0 x 150) = 150; D = (300 - 150) + (300 - 150) = 300.
    // Recoil 0.5 x 600 = 300, cut to 250 - 1.
    {"a countered hit on the middle unit",
     10,
     1,
     8,
     100,
     0,
     0,
     0,
     0,
     250,
     4,
     300,
     0,
     0,
     0,
     0,
     0,
     38,
     300,
     249,
     1,
     0,
     1,
     {"uses 41 1 0", "defeats 3 1", "tendency 3 -1 49"}},
    // The same hit once counters are off: D = 600, no recoil, no use spent.
    {"no counter once phase 4 is off",
     10,
     1,
     8,
     100,
     0,
     0,
     0,
     0,
     250,
     4,
     300,
     0,
     0,
     1,
     0,
     0,
     12,
     600,
     0,
     250,
     0,
     1,
     kDefeat},
    // Absolute power 5: L = trunc(1.5 x 5) = 7, no elemental part; 7 / 2 = 3.
    {"halved damage truncates", 10, 1, 7, 5, 1, 1, 0, 0, 250, 3, 100, 0, 1, 0, 0, 0, 12, 3, 0, 250, 97, 0},
    // As the second row, D = 300 / 2.
    {"a class type 3 target takes half",
     10,
     1,
     7,
     100,
     0,
     1,
     0,
     0,
     250,
     3,
     400,
     0,
     0,
     0,
     3,
     0,
     12,
     150,
     0,
     250,
     250,
     0},
    // trunc(300 x 0.333) = 99.
    {"skill 1249 takes a third of the hp",
     1249,
     5,
     7,
     10,
     0,
     0,
     0,
     2,
     250,
     3,
     300,
     0,
     0,
     0,
     0,
     0,
     13,
     99,
     0,
     250,
     201,
     0},
    // X' = 200 (stored hp) x 50 / 100 = 100: D = 50, the user pays 100.
    {"a sacrifice at power 50",
     191,
     5,
     7,
     50,
     0,
     0,
     0,
     2,
     250,
     3,
     100,
     0,
     0,
     0,
     0,
     0,
     13,
     50,
     100,
     150,
     50,
     0},
    {"a sacrifice never takes the last point",
     191,
     5,
     7,
     50,
     0,
     0,
     0,
     2,
     80,
     3,
     100,
     0,
     0,
     0,
     0,
     0,
     13,
     50,
     79,
     1,
     50,
     0},
    // H = 300 (max hp) x 50 / 100 = 150 restored; 250 + 150 is cut to 300, the entry keeps -150.
    {"a heal capped at max hp records its full amount",
     80,
     5,
     2,
     50,
     0,
     0,
     0,
     2,
     250,
     0,
     250,
     0,
     0,
     0,
     0,
     0,
     16,
     -150,
     0,
     250,
     300,
     0},
    // The fallen front stands again with half its max hp (300 x 0.5).
    {"a revive records what it restored",
     81,
     5,
     15,
     0,
     0,
     0,
     0,
     2,
     250,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     16,
     150,
     0,
     250,
     150,
     0},
    // Nobody fell: the lowest hp of middle, front, back is the front; 250 + 150 is cut to 300.
    {"a revive of a standing unit records the real gain",
     81,
     5,
     15,
     0,
     0,
     0,
     0,
     2,
     260,
     0,
     250,
     0,
     0,
     0,
     0,
     0,
     16,
     50,
     0,
     260,
     300,
     0},
    // The side's fixed damage, whatever the power: slot 0's for attacks, slot 2's for skills.
    {"a scripted attack deals the fixed damage",
     10,
     1,
     7,
     100,
     0,
     0,
     0,
     0,
     250,
     3,
     100,
     0,
     0,
     0,
     0,
     1,
     12,
     37,
     0,
     250,
     63,
     0},
    {"a scripted skill deals the fixed skill damage",
     82,
     5,
     7,
     100,
     0,
     0,
     0,
     2,
     250,
     3,
     100,
     0,
     0,
     0,
     0,
     1,
     13,
     55,
     0,
     250,
     45,
     0},
};

// The fixture of the header for one case, with `first_side` acting first; the actor's
// action is added.
void RunCase(FakeBattleWorld& world, BattleTask* t, const DamageCase& c, int16_t first_side = 0,
             int16_t terrain5 = 0) {
  FakeBattle_Clear(t);
  t->first_side = first_side;
  t->second_side = static_cast<int16_t>(1 - first_side);
  const int16_t tier = c.actor_slot == 0 ? 0 : 2;
  world.DefineSkill(c.skill, c.code, c.kind, c.power, c.absolute).skill_class = c.no_elemental;
  SkillRecord& counter = world.DefineSkill(kCounter, 4, 7, 50);
  counter.counter_recoil = 50;

  FakeChara actor{.no = kActor, .stat = {150, 100, 100}, .hp = 200, .max_hp = 300};
  actor.skill[tier] = c.skill;
  actor.uses[tier] = 1;
  world.AddChara(actor);
  world.AddChara({.no = 4, .hp = 200, .max_hp = 300});
  world.AddChara({.no = 40, .hp = 200, .max_hp = 200, .class_type = c.class_type});
  world.AddChara({.no = 41,
                  .hp = 200,
                  .max_hp = 300,
                  .class_type = c.class_type,
                  .skill = {-1, kCounter, -1},
                  .uses = {0, 1, 0}});
  world.AddChara({.no = 42, .hp = 200, .max_hp = 200});

  const int16_t A = c.actor_side, O = static_cast<int16_t>(1 - A);
  t->scripted = c.scripted;
  FakeBattle_SetUnit(t, A, c.actor_slot, kActor);
  if (c.actor_slot != 0) FakeBattle_SetUnit(t, A, 0, 4);
  FakeBattle_SetUnit(t, O, 0, 40);
  FakeBattle_SetUnit(t, O, 1, 41);
  FakeBattle_SetUnit(t, O, 2, 42);
  if (c.scripted) {
    for (int u = 0; u < BATTLE_UNITS; ++u) t->setup[u] = {t->chara_no[u], 0, 0};
    t->fixed_damage[BattleUnit(A, 0)] = 37;
    t->fixed_damage[BattleUnit(A, 2)] = 55;
  }
  t->hp[BattleUnit(A, c.actor_slot)] = c.actor_hp;
  t->hp[c.target_unit] = c.target_hp;
  t->hp_max[c.target_unit] = std::max(t->hp_max[c.target_unit], c.target_hp);
  t->defeated[c.target_unit] = c.target_hp == 0 ? 1 : 0;
  t->terrain[4] = c.terrain4;
  t->terrain[5] = terrain5;
  t->halve_damage = c.halve;
  t->no_phase4 = c.no_phase4;

  Battle_AddAction(t, A, c.actor_slot, c.actor_slot == 0 ? 5 : 3, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
}

// A fake world and a cleared battle task of its own for each test; a table makes one
// for each of its rows, as the worked cases' RunCase does.
class BattleDamage : public ::testing::Test {
 protected:
  BattleDamage() { FakeBattle_Clear(t); }

  FakeBattleWorld world;
  std::unique_ptr<BattleTask> task = std::make_unique<BattleTask>();
  BattleTask* t = task.get();
};

TEST_F(BattleDamage, WorkedCases) {
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    RunCase(world, t, c);
    const int16_t A = c.actor_side;
    ASSERT_EQ(t->action_count, 1);
    const BattleAction& e = t->actions[0];
    EXPECT_EQ(e.target_side, c.target_unit / 3);
    EXPECT_EQ(e.target_slot, c.target_unit % 3);
    EXPECT_EQ(e.kind, c.code == 1 ? BATTLE_KIND_PHYSICAL : BATTLE_KIND_SKILL);
    EXPECT_EQ(e.reaction[0], c.reaction);
    EXPECT_EQ(e.damage[0], c.damage);
    EXPECT_EQ(e.recoil, c.recoil);
    EXPECT_EQ(e.killed[c.target_unit], c.killed);
    EXPECT_EQ(t->defeated[c.target_unit], c.killed);
    EXPECT_EQ(e.tendency_ok, 1);
    EXPECT_EQ(t->hp[BattleUnit(A, c.actor_slot)], c.actor_hp_after);
    EXPECT_EQ(t->hp[c.target_unit], c.target_hp_after);
    EXPECT_EQ(world.writes, c.writes);
  }
}

// The field's physical bonus (terrain word 4) raises the attack of the side that acts
// second, and its counter bonus (word 5) the counter of that side, whichever side acts
// first. Both words 20: tf4 = tf5 = 0.2.
//   attack on the front, bonus: L = trunc(1.2 x 1.5 x 200) = 360, M = 360: D = 720;
//   without: L = M = 300: D = 600.
//   attack on the middle, countered: H' = 150, J' = 1; a bonus gives CL = trunc(1.2 x 150)
//   = 180 and CM = 180, without CL = CM = 150; D = max(0, M - CM) + max(0, L - CL).
TEST_F(BattleDamage, TheTerrainBonusesGoToTheSideThatActsSecond) {
  struct Case {
    const char* what;
    int16_t first_side, actor_side;
    int16_t slot;  // of the target on the other side
    int16_t terrain4, terrain5;
    int32_t damage;
  };
  const Case cases[] = {
      {"the second side attacks, side 0 first", 0, 1, 0, 20, 0, 720},
      {"the second side attacks, side 1 first", 1, 0, 0, 20, 0, 720},
      {"the first side attacks, side 0 first", 0, 0, 0, 20, 0, 600},
      {"the first side attacks, side 1 first", 1, 1, 0, 20, 0, 600},
      {"the second side counters, side 0 first", 0, 0, 1, 0, 20, 240},
      {"the second side counters, side 1 first", 1, 1, 1, 0, 20, 240},
      {"the first side counters, side 0 first", 0, 1, 1, 0, 20, 300},
      {"the first side counters, side 1 first", 1, 0, 1, 0, 20, 300},
      {"both bonuses, the second side attacks", 1, 0, 1, 20, 20, 420},
      {"both bonuses, the first side attacks", 1, 1, 1, 20, 20, 240},
  };
  for (const Case& b : cases) {
    SCOPED_TRACE(b.what);
    DamageCase c{};
    c.what = b.what;
    c.skill = 10;
    c.code = 1;
    c.kind = static_cast<int16_t>(7 + b.slot);
    c.power = 100;
    c.actor_side = b.actor_side;
    c.actor_hp = 250;
    c.target_unit = BattleUnit(static_cast<int16_t>(1 - b.actor_side), b.slot);
    c.target_hp = 1000;
    c.terrain4 = b.terrain4;
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    RunCase(world, t, c, b.first_side, b.terrain5);
    ASSERT_EQ(t->action_count, 1);
    const BattleAction& e = t->actions[0];
    EXPECT_EQ(e.reaction[0], b.slot == 1 ? BATTLE_REACTION_COUNTER : BATTLE_REACTION_HIT);
    EXPECT_EQ(e.damage[0], b.damage);
    EXPECT_EQ(t->hp[c.target_unit], 1000 - b.damage);
  }
}

// Elements and defence, which the worked cases leave out. Element 3 reads affinity word
// 1: the actor's modifier word 1 is 30 (M0 = 0.3), the target's is `target_mod`. The
// actor (chara 3, stats 150/100/100) has J = 1.5; power 77 % of the target's stored hp
// 200 gives H = 154.
//   skills on the other side (V, X):
//     elemental, defence 100: V = 1, X = trunc(1.5 / 1 x 1.5 x 154 x 0.5) x (0.3 + 0.2 + 1)
//     = 173 x 1.5 = 259.5;
//     no elemental part: V = max(0.5, 1 x 0.5) = 0.5, X = trunc(1.5 / 0.5 x 1.5 x 154) x 0.5
//     = 346.5;
//     defence 20 counts as 0.5, attribute 2 adds its bonus 0.5: V = 1, X = 173 x 1.3 = 224.9.
//   a hit on the front: L = trunc(1.5 x 154) = 231, M = 1.3 x 231 = 300.3: D = 531.
//   a hit on the middle, whose counter (element 3, 50 % of max hp 300) meets affinity 0.5:
//     CL = 150, CM = trunc((0.5 + 1) x (1 x 150)) = 225; D = (300.3 - 225) + (231 - 150) = 156.3.
TEST_F(BattleDamage, ElementsAndDefence) {
  struct Case {
    const char* what;
    int16_t code, kind, no_elemental;
    int16_t target_defence, target_attribute, target_mod;
    int32_t damage;
  };
  const Case cases[] = {
      {"an elemental skill weighs X by the affinities", 5, 7, 0, 100, 1, -20, 259},
      {"a skill without elements halves the defence", 5, 7, 1, 100, 1, -20, 346},
      {"a weak defence counts as 0.5 before the attribute bonus", 5, 7, 0, 20, 2, 0, 224},
      {"a hit's elemental part", 1, 7, 0, 100, 1, 0, 531},
      {"a counter's elemental part", 1, 8, 0, 100, 1, 50, 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    FakeBattle_Clear(t);
    const bool physical = c.code == 1;
    const int16_t slot = physical ? 0 : 2;
    SkillRecord& skill = world.DefineSkill(10, c.code, c.kind, 77);
    skill.element = 3;
    skill.skill_class = c.no_elemental;
    SkillRecord& counter = world.DefineSkill(kCounter, 4, 7, 50);
    counter.element = 3;
    FakeChara actor{.no = kActor, .stat = {150, 100, 100}, .hp = 1000, .max_hp = 1000};
    actor.skill[slot] = 10;
    actor.uses[slot] = 1;
    world.AddChara(actor);
    const int16_t target = c.kind == 8 ? 41 : 40;
    world.AddChara({.no = target,
                    .stat = {100, 100, c.target_defence},
                    .hp = 200,
                    .max_hp = 300,
                    .attribute = c.target_attribute,
                    .skill = {-1, kCounter, -1},
                    .uses = {0, 1, 0}});
    FakeBattle_SetUnit(t, 0, slot, kActor);
    FakeBattle_SetUnit(t, 1, static_cast<int16_t>(c.kind - 7), target);
    const int tu = BattleUnit(1, static_cast<int16_t>(c.kind - 7));
    t->hp[tu] = t->hp_max[tu] = 1000;
    t->mod_c[BattleUnit(0, slot)][1] = 30;
    t->mod_c[tu][1] = c.target_mod;
    t->attr_bonus[0] = 0.5f;
    Battle_AddAction(t, 0, slot, physical ? 5 : 3, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
    ASSERT_EQ(t->action_count, 1);
    const BattleAction& e = t->actions[0];
    EXPECT_EQ(e.target_side, 1);
    EXPECT_EQ(e.reaction[0], !physical     ? BATTLE_REACTION_SKILL_HIT
                             : c.kind == 8 ? BATTLE_REACTION_COUNTER
                                           : BATTLE_REACTION_HIT);
    EXPECT_EQ(e.damage[0], c.damage);
  }
}

// A percentage hit takes its share of what the target had when the battle began (its
// stored hp), not of what it has left: every hit of one battle is the same, and from
// one battle to the next the share shrinks with the stored hp, to nothing. An actor of
// first stat 24 (J = 0.24) with power 100 % on a front target without elements: D =
// 2 x trunc(0.24 x stored hp), which is 58 at 122 (twice: 122, 64, 6), 2 at 6 and 0 at
// 2. An absolute power of 140 strikes 2 x trunc(0.24 x 140) = 66 at any stored hp.
TEST_F(BattleDamage, APercentageHitIsAShareOfTheStoredHpAnAbsoluteOneAnAmount) {
  struct Case {
    int32_t stored_hp;
    int16_t power, absolute;
    int32_t damage;
  };
  const Case cases[] = {
      {122, 100, 0, 58}, {6, 100, 0, 2}, {2, 100, 0, 0}, {122, 140, 1, 66}, {2, 140, 1, 66}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored_hp) + " stored, power " + std::to_string(c.power));
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    FakeBattle_Clear(t);
    world.DefineSkill(10, 1, 7, c.power, c.absolute);
    FakeChara actor{.no = kActor, .stat = {24, 29, 34}, .hp = 146, .max_hp = 146};
    actor.skill[0] = 10;
    actor.uses[0] = 2;
    world.AddChara(actor);
    world.AddChara({.no = 40, .hp = c.stored_hp, .max_hp = 122});
    FakeBattle_SetUnit(t, 0, 0, kActor);
    FakeBattle_SetUnit(t, 1, 0, 40);
    const int tu = BattleUnit(1, 0);
    t->hp[tu] = c.stored_hp;
    t->hp_max[tu] = 122;
    for (int hit = 0; hit < 2; ++hit) {
      Battle_AddAction(t, 0, 0, 5, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
      ASSERT_EQ(t->action_count, hit + 1);
      EXPECT_EQ(t->actions[hit].damage[0], c.damage) << "hit " << hit;
      if (t->defeated[tu]) break;
    }
  }
}

// Heals and hits built on growth words at 0x7FFF: a max hp as far as a growth row may
// give it (99,999), and one as an unbounded row of such words would (0x7FFF7FFF) or an
// int32 holds, with a power of 0x7FFF. The heal stops at max hp; an amount too large
// for an int32 is recorded as the largest one.
TEST_F(BattleDamage, HealsOfExtremeGrowthWordsStopAtMaxHp) {
  struct Case {
    const char* what;
    int32_t max_hp, hp;
    int16_t absolute;
    int32_t damage;
  };
  const Case cases[] = {
      {"the growth bound, a percentage", 99999, 1, 0, -static_cast<int32_t>(99999.0f * 32767.0f / 100.0f)},
      {"0x7FFF7FFF, a percentage", 0x7FFF7FFF, 0x7FFF7FFF - 1, 0, -INT32_MAX},
      {"an int32's largest, an absolute amount", INT32_MAX, INT32_MAX - 5, 1, -0x7FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    FakeBattle_Clear(t);
    world.DefineSkill(80, 5, 2, 0x7FFF, c.absolute);
    world.AddChara({.no = kActor,
                    .stat = {0x7FFF, 0x7FFF, 0x7FFF},
                    .hp = 200,
                    .max_hp = 300,
                    .skill = {-1, -1, 80},
                    .uses = {0, 0, 1}});
    world.AddChara({.no = 4, .stat = {0x7FFF, 0x7FFF, 0x7FFF}, .hp = c.hp, .max_hp = c.max_hp});
    FakeBattle_SetUnit(t, 0, 2, kActor);
    FakeBattle_SetUnit(t, 0, 0, 4);
    FakeBattle_SetUnit(t, 1, 0, 40);
    Battle_AddAction(t, 0, 2, 3, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
    ASSERT_EQ(t->action_count, 1);
    EXPECT_EQ(t->actions[0].damage[0], c.damage);
    EXPECT_EQ(t->hp[0], c.max_hp);
  }
}

// A countered physical hit with every word at 0x7FFF: stats, powers, max hp and both
// terrain bonuses. The attack and the counter both saturate, so the hit deals nothing;
// the recoil, saturated too, leaves the attacker its last point.
TEST_F(BattleDamage, ACounteredHitOfExtremeWordsSaturates) {
  world.DefineSkill(10, 1, 8, 0x7FFF);
  SkillRecord& counter = world.DefineSkill(kCounter, 4, 7, 0x7FFF);
  counter.counter_recoil = 0x7FFF;
  const int16_t top[3] = {0x7FFF, 0x7FFF, 0x7FFF};
  world.AddChara({.no = kActor,
                  .stat = {top[0], top[1], top[2]},
                  .hp = 0x7FFF7FFF,
                  .max_hp = 0x7FFF7FFF,
                  .skill = {10, -1, -1},
                  .uses = {1, 0, 0}});
  world.AddChara({.no = 41,
                  .stat = {top[0], top[1], top[2]},
                  .hp = 0x7FFF7FFF,
                  .max_hp = 0x7FFF7FFF,
                  .skill = {-1, kCounter, -1},
                  .uses = {0, 1, 0}});
  FakeBattle_SetUnit(t, 0, 0, kActor);
  FakeBattle_SetUnit(t, 1, 1, 41);
  t->terrain[4] = t->terrain[5] = 0x7FFF;
  Battle_AddAction(t, 0, 0, 5, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
  ASSERT_EQ(t->action_count, 1);
  const BattleAction& e = t->actions[0];
  EXPECT_EQ(e.reaction[0], BATTLE_REACTION_COUNTER);
  EXPECT_EQ(e.damage[0], 0);
  EXPECT_EQ(t->hp[BattleUnit(1, 1)], 0x7FFF7FFF);
  EXPECT_EQ(t->hp[0], 1) << "the recoil stops at the attacker's last point";
  EXPECT_EQ(e.recoil, 0x7FFF7FFF - 1);
}

// A skill on the whole other side takes its recoil from the actor once per target;
// `recoil` is what the actor lost over all of them, the amount the HUD and the pop-up
// tell.
//   sacrifice at power 20: X' = 200 x 20 / 100 = 40 a target, D = 20: from 250 the
//   actor pays 3 x 40; from 100 it pays 40, 40, then 19 to keep its last point;
//   a physical attack countered by the middle unit only (the worked countered hit,
//   recoil 0.5 x 600 = 300): the back unit after it sends nothing back.
TEST_F(BattleDamage, RecoilOverTheWholeSideIsWhatTheActorLost) {
  const struct Case {
    const char* what;
    int16_t skill, code, power, actor_slot;
    int32_t actor_hp, recoil, actor_hp_after;
    std::vector<int32_t> damage;
  } cases[] = {
      {"a sacrifice on three targets", 191, 5, 20, 2, 250, 120, 130, {20, 20, 20}},
      {"a sacrifice that reaches the actor's last point", 191, 5, 20, 2, 100, 99, 1, {20, 20, 20}},
      {"a physical attack that only the middle counters", 10, 1, 100, 0, 1000, 300, 700, {600, 300, 600}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FakeBattleWorld world;
    auto task = std::make_unique<BattleTask>();
    BattleTask* t = task.get();
    DamageCase c{};
    c.what = k.what;
    c.skill = k.skill;
    c.code = k.code;
    c.kind = 10;  // the whole other side
    c.power = k.power;
    c.actor_slot = k.actor_slot;
    c.actor_hp = k.actor_hp;
    c.target_unit = 3;
    c.target_hp = 200;
    RunCase(world, t, c);
    ASSERT_EQ(t->action_count, 1);
    const BattleAction& e = t->actions[0];
    EXPECT_EQ(e.target_slot, 3);
    EXPECT_EQ(std::vector<int32_t>(e.damage, e.damage + 3), k.damage);
    EXPECT_EQ(e.recoil, k.recoil);
    EXPECT_EQ(t->hp[BattleUnit(0, k.actor_slot)], k.actor_hp_after);
  }
}

// Recoil with an actor already at 0 hp (a scripted hp of 0) takes nothing and heals
// nothing.
TEST_F(BattleDamage, RecoilOfAnActorAtZeroHp) {
  world.DefineSkill(191, 5, 7, 50);
  world.AddChara({.no = kActor, .hp = 200, .max_hp = 200, .skill = {-1, -1, 191}, .uses = {0, 0, 1}});
  world.AddChara({.no = 40, .hp = 200, .max_hp = 200});
  FakeBattle_SetUnit(t, 0, 2, kActor);
  FakeBattle_SetUnit(t, 1, 0, 40);
  t->hp[2] = 0;
  Battle_AddAction(t, 0, 2, 3, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
  EXPECT_EQ(t->actions[0].recoil, 0);
  EXPECT_EQ(t->hp[2], 0);
}

// Out of its tendency range a skill works at half power and a counter's recoil is
// halved as well; the entries say which side was out of range.
TEST_F(BattleDamage, OutOfRangeHalvesPowerAndRecoil) {
  SkillRecord& attack = world.DefineSkill(10, 1, 8, 100);
  attack.tendency_low = 80;
  attack.skill_class = 1;
  SkillRecord& counter = world.DefineSkill(kCounter, 4, 7, 50);
  counter.counter_recoil = 50;
  counter.tendency_low = 90;
  world.AddChara({.no = kActor, .hp = 200, .max_hp = 1000, .skill = {10, -1, -1}, .uses = {1, 0, 0}});
  world.AddChara({.no = 41, .hp = 200, .max_hp = 300, .skill = {-1, kCounter, -1}, .uses = {0, 1, 0}});
  FakeBattle_SetUnit(t, 0, 0, kActor);
  FakeBattle_SetUnit(t, 1, 1, 41);
  t->hp[0] = 1000;
  t->hp[4] = t->hp_max[4] = 1000;
  Battle_AddAction(t, 0, 0, 5, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
  const BattleAction& e = t->actions[0];
  // H = 200 x 0.5 = 100, J = 1: L = 100, total 100. Counter: H' = 150 x 0.5 = 75, CL = 75;
  // D = 100 - 75 = 25. Recoil 0.5, halved to 0.25, x 100 = 25.
  EXPECT_EQ(e.tendency_ok, 0);
  EXPECT_EQ(e.counter_tendency_ok, 0);
  EXPECT_EQ(e.counter_skill, kCounter);
  EXPECT_EQ(e.counter_pos, 30);
  EXPECT_EQ(e.damage[0], 25);
  EXPECT_EQ(e.recoil, 25);
  EXPECT_EQ(t->hp[0], 975);
}

}  // namespace
