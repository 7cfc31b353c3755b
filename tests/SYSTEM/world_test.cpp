// The world state on table fixtures: the new game and its map variants, bases and
// mana, the queues, the checkpoint, the map words, the event queue store, the battle
// hand-over, the character queue, and the save slot carrying all of it.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_events.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "host/os/path.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

// Fixture for the world tests. SetUp edits a table image on top of CoreTest and then loads it, so
// every test starts from the same point records, stage thresholds, enemy templates and growth
// table. No test starts a game here; each calls NewGame itself.
class WorldTest : public CoreTest {
 protected:
  // Every edit goes into tables_.image, and LoadTables comes last so the loaded tables include all
  // of them.
  void SetUp() override {
    CoreTest::SetUp();
    // The campaign map opens on point 9; the other maps differ in their point 1.
    tables_.image.point(0, 1) = PointRecord{};
    tables_.image.point(0, 1).x = 100;
    tables_.image.point(0, 1).y = 110;
    tables_.image.point(0, 9).x = 900;
    tables_.image.point(0, 9).y = 910;
    // Point 9's value[2] of 7 comes back as the third entry of World_GetPointStats. Its background
    // of 31 is what a kind-1 battle takes when the player stands there.
    tables_.image.point(0, 9).value[2] = 7;
    tables_.image.point(0, 9).background = 31;
    // A kind-0 battle whose enemy stands on point 20 takes this background, 32.
    tables_.image.point(0, 20).background = 32;
    // The flagged list later reads 4 then 30, even though the value set on point 30 is the smaller
    // one.
    tables_.image.point(0, 4).neighbour[2] = 5;  // points 4 and 30 are listed
    tables_.image.point(0, 30).neighbour[2] = 1;
    // These records belong to map 1. The replay test checks that a new game brings
    // g_PointRecords[1] back to the campaign's record and not this one.
    tables_.image.point(1, 1).x = 1001;
    tables_.image.point(1, 1).y = 1002;
    tables_.image.point(1, 2).neighbour[2] = 3;
    // Each difficulty's stage table says which one it is.
    for (int d = 0; d < DIFFICULTY_MAX; ++d) tables_.image.stages[d * STAGE_MAX].threshold[0] = 10 + d;
    // Enemy templates 5, 6 and 7: characters 30, 31, 32.
    for (int16_t t : {5, 6, 7}) tables_.image.squad_template(t).member[0] = static_cast<int16_t>(25 + t);
    // Character 1 trains along growth table 1: level l costs 10 l.
    tables_.image.class_of(1).growth_table = 1;
    // Rows 0 to 99 are filled, so any target level below 100 has a row. Training character 1 from
    // level 3 to 4 costs row 4's 10 * 4 = 40 mana, which is the 40 the queue tests subtract.
    std::vector<GrowthRow>& rows = tables_.image.growth_table(1);
    rows.assign(100, GrowthRow{});
    for (int l = 0; l < 100; ++l) rows[l] = GrowthRow{l, 10 * l, 100 + l, {1, 2, 3}, 0};
    // Character 1 starts at level 3 with class 1, so its growth table is table 1. A finished
    // training is expected to leave it at level 4.
    tables_.image.base(0, 1).level = 3;
    tables_.image.base(0, 1).chara_class = 1;
    LoadTables(tables_);
  }

  // A new game on the loaded tables.
  void NewGame(int16_t difficulty = 0) {
    System_SetDifficulty(difficulty);
    System_ResetGameState();
  }

  // Tests write through this reference to set mana, stock, ownership and the roster directly,
  // without going through the world calls.
  SavedGameState& Saved() { return g_System.saved; }
  test::TableFixture tables_;
};

// ---- New game ---------------------------------------------------------------------

TEST_F(WorldTest, ANewGameHoldsTheStockOfThePlayersBasesAndTheFirstSquad) {
  // Each case pairs a difficulty with the stock it starts with: 28,000 at difficulty 0, six times
  // that at 1, sixteen times at 2.
  struct Case {
    int16_t difficulty;
    int32_t stock;
  };
  // Bases 1, 14 and 16 belong to the player: 12,000 + 10,000 + 6,000 at difficulty 0.
  for (const Case& c : {Case{0, 28000}, Case{1, 6 * 28000}, Case{2, 16 * 28000}}) {
    SCOPED_TRACE(c.difficulty);
    NewGame(c.difficulty);
    EXPECT_EQ(World_GetMana(), 0);
    EXPECT_EQ(World_GetManaStock(), c.stock);
    EXPECT_EQ(World_CountOwnedBases(), 3);
    for (int16_t b : {1, 14, 16}) EXPECT_EQ(World_IsBaseOwned(b), 1) << b;
    // The set-up's gains go into the game-long totals, 28,000 stock and 3 bases as a later test
    // shows, while the map counters stay at 0.
    EXPECT_EQ(World_GetMapStockGained(), 0) << "the map's statistics start after the set-up";
    EXPECT_EQ(World_GetMapBasesGained(), 0);
    // The first squad holds characters 3, 7 and 5 in that order, and stands on point 9.
    EXPECT_EQ(Squad_GetMember(0, 0), 3);
    EXPECT_EQ(Squad_GetMember(0, 1), 7);
    EXPECT_EQ(Squad_GetMember(0, 2), 5);
    EXPECT_EQ(Squad_GetPoint(0), 9);
    EXPECT_EQ(Squad_IsVisible(0), 1);
    for (int16_t ch : {3, 5, 7}) EXPECT_EQ(Squad_IsCharaEnlisted(ch), 1) << ch;
    EXPECT_EQ(g_StageRecords[0].threshold[0], 10 + c.difficulty) << "the difficulty's stage table";
    // Only the sum is checked: story values 1, 5 and 7 together make 3, but the test does not fix
    // which holds what.
    EXPECT_EQ(World_GetStoryValue(1) + World_GetStoryValue(5) + World_GetStoryValue(7), 3);
    EXPECT_EQ(World_GetBuildLineSlot(16), -1);
    EXPECT_EQ(World_IsEventListEnabled(1), 1);
    EXPECT_EQ(World_IsEventListEnabled(2), 0);
    EXPECT_EQ(System_GetBattleBgm(1), 19);
    EXPECT_EQ(System_GetScriptAfterMovie(), -1);
    EXPECT_EQ(System_GetMenuChara(), 1);
    EXPECT_EQ(World_GetMapBgm(), 8);
    EXPECT_EQ(World_IsPhaseStartPending(), 1);
    // -1 marks an empty slot: no enemy squad in the request and no kind of battle sequence.
    EXPECT_EQ(System_GetBattleRequest()->enemy_squad, -1);
    EXPECT_EQ(System_GetBattleSequence()->kind, -1);
    // The campaign map: the start view of its point 1, its listed points.
    EXPECT_EQ(Saved().start_view[0], 100);
    EXPECT_EQ(Saved().start_view[1], 110);
    // This is an ASSERT so the two reads below never index past the list.
    ASSERT_EQ(World_GetFlaggedPointCount(), 2);
    EXPECT_EQ(World_GetFlaggedPoints()[0], 4);
    EXPECT_EQ(World_GetFlaggedPoints()[1], 30);
  }
}

TEST_F(WorldTest, TheFlagsOfANewGameFollowTheGamesCleared) {
  struct Case {
    int32_t cleared;
    bool f2, f36, f37, f50;
  };
  // 0x18000 has 0x8000 in its low 16 bits, which is negative as an int16_t. Its expected flags
  // equal those of 0 clears, so such a count acts like none.
  const Case cases[] = {{0, true, false, false, false},
                        {1, false, true, false, true},
                        {3, false, true, true, false},
                        {0x18000, true, false, false, false}};  // low 16 bits negative
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cleared);
    // Flag 500 is set before each new game to check that the reset clears flags that have nothing
    // to do with the clear count.
    System_SetFlag(500);
    // The clear count is written straight into sys, and the new game reads it from there.
    g_System.sys.clear_count = c.cleared;
    NewGame();
    EXPECT_EQ(System_TestFlag(2), c.f2);
    EXPECT_EQ(System_TestFlag(36), c.f36);
    EXPECT_EQ(System_TestFlag(37), c.f37);
    EXPECT_EQ(System_TestFlag(50), c.f50);
    EXPECT_EQ(System_TestFlag(500), 0);
  }
}

TEST_F(WorldTest, TheManaAllSwitchStartsWithFullPools) {
  // argv[0] stands for the program name and the switch is argv[1]. With it, both pools start at
  // 99,999,999.
  const char* argv[] = {"talvin", "MANA_ALL"};
  System_SetCommandLine(2, argv);
  NewGame();
  EXPECT_EQ(World_GetMana(), 99999999);
  EXPECT_EQ(World_GetManaStock(), 99999999);
  // The call replaces the arguments given before: if the earlier MANA_ALL stayed in force, mana
  // would again be 99,999,999 rather than 0.
  const char* other[] = {"talvin", "mana_all"};  // compared case-sensitively
  System_SetCommandLine(2, other);
  NewGame();
  EXPECT_EQ(World_GetMana(), 0);
}

TEST_F(WorldTest, ANewGameAfterAGameOnAnotherMapEqualsAFreshOne) {
  NewGame();
  // This copy of a fresh game is the reference for each variant below.
  const auto fresh = std::make_unique<SavedGameState>(Saved());
  // World_LoadPointRecords overwrites g_PointRecords with the variant's records, so the campaign's
  // point 1 is copied here first.
  const PointRecord fresh_point1 = g_PointRecords[1];
  for (int16_t variant : {1, 2}) {
    SCOPED_TRACE(variant);
    NewGame();
    // Setting up the map, loading its points, rebuilding the flagged list, a capture and added
    // mana each change a part that the next NewGame must put back.
    World_SetupMap(variant);
    World_LoadPointRecords(variant);
    World_BuildFlaggedPointList();
    World_CaptureBase(3, 0);
    World_AddMana(500);
    ASSERT_EQ(World_IsBaseOwned(3), 1);

    NewGame();
    const SavedGameState& s = Saved();
    EXPECT_EQ(s.map_variant, 0);
    EXPECT_EQ(std::memcmp(s.bases, fresh->bases, sizeof s.bases), 0) << "the campaign's bases";
    EXPECT_EQ(std::memcmp(s.ownership, fresh->ownership, sizeof s.ownership), 0);
    EXPECT_EQ(s.mana, fresh->mana);
    // At difficulty 0 the reference stock is 28,000, the sum of bases 1, 14 and 16.
    EXPECT_EQ(s.mana_stock, 28000);
    EXPECT_EQ(std::memcmp(s.squads, fresh->squads, sizeof s.squads), 0);
    EXPECT_EQ(std::memcmp(s.roster, fresh->roster, sizeof s.roster), 0);
    EXPECT_EQ(s.start_view[0], fresh->start_view[0]);
    EXPECT_EQ(s.start_view[1], fresh->start_view[1]);
    // Setting up another map locks the formation (see the next test), so a new game must unlock
    // it.
    EXPECT_EQ(s.formation_locked, 0);
    // The whole record is compared, so any field left over from the variant's point 1, such as x
    // 1001, would show.
    EXPECT_EQ(std::memcmp(&g_PointRecords[1], &fresh_point1, sizeof fresh_point1), 0);
    // Two flagged points again means the list was rebuilt from the campaign's points 4 and 30.
    EXPECT_EQ(World_GetFlaggedPointCount(), 2);
  }
}

// A game played for a while, then a new one: nothing of the first is left, neither its
// running turn timers nor its game-long totals (which the new game's own bases start
// again at 28,000 stock and three bases gained).
TEST_F(WorldTest, ANewGameAfterAPlayedGameEqualsAFreshOne) {
  NewGame();
  const auto fresh = std::make_unique<SavedGameState>(Saved());
  // A fresh game's totals already hold the set-up: 28,000 stock and 3 bases gained, but no mana.
  EXPECT_EQ(Saved().game_stock_gained, 28000);
  EXPECT_EQ(Saved().game_bases_gained, 3);
  EXPECT_EQ(Saved().game_mana_gained, 0);
  // A timer that was never started reads -1.
  EXPECT_EQ(World_GetTimerTurns(4), -1);

  // Every step below moves something a new game must reset: two running timers, five turns, a
  // capture, mana, stock, a defeated squad and character defeats.
  World_StartTimer(4);
  World_StartTimer(9);
  for (int t = 0; t < 5; ++t) World_CountTurn();
  World_CaptureBase(3, 0);
  World_AddMana(700);
  World_AddManaStock(900);
  World_CountSquadDefeated(0);
  World_AddCharaDefeats(3, 2);
  ASSERT_EQ(World_GetTimerTurns(4), 5);

  NewGame();
  EXPECT_EQ(World_GetTimerTurns(4), -1);
  EXPECT_EQ(World_GetTimerTurns(9), -1);
  const SavedGameState& s = Saved();
  EXPECT_EQ(std::memcmp(s.turn_timers, fresh->turn_timers, sizeof s.turn_timers), 0);
  EXPECT_EQ(s.game_stock_gained, 28000);
  EXPECT_EQ(s.game_bases_gained, 3);
  EXPECT_EQ(s.game_mana_gained, 0);
  EXPECT_EQ(s.game_turns, 0);
  EXPECT_EQ(s.game_squads_defeated, 0);
  // Byte for byte, but the play time's milliseconds, which a new game leaves.
  SavedGameState a = s, b = *fresh;
  // Play time is zeroed in both copies so the byte scan ignores it.
  a.play_time_ms = b.play_time_ms = 0;
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  // first starts at sizeof a, which means no difference. The loop stops at the first byte that
  // differs, so a failure names that offset.
  size_t first = sizeof a;
  for (size_t i = 0; i < sizeof a && first == sizeof a; ++i)
    if (pa[i] != pb[i]) first = i;
  EXPECT_EQ(first, sizeof a) << "first differing byte of the saved game state";
}

TEST_F(WorldTest, SettingUpAnotherMapMovesTheSquadsAndLocksTheFormation) {
  NewGame();
  // Squad 3 is moved off the start point, and points are given states and a lock, so the map
  // set-up has something to reset.
  Squad_SetPoint(3, 40);
  World_SetPointState(6, 3);
  World_SetPointState(7, 2);
  World_SetPointLocked(12, 1);
  World_SetupMap(1);
  // Every player squad goes to point 1 of the new map, squad 3 included, even though it stood on
  // point 40.
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) EXPECT_EQ(Squad_GetPoint(q), 1) << q;
  EXPECT_EQ(World_IsFormationLocked(), 1);
  EXPECT_EQ(World_GetMapVariant(), 1);
  // Point count and grid size are the values that variant 1 gives.
  EXPECT_EQ(World_GetPointCount(), 115);
  EXPECT_EQ(World_GetMapColumns(), 4);
  EXPECT_EQ(World_GetMapRows(), 5);
  EXPECT_EQ(World_IsPointLocked(12), 0);
  // Marked points keep a marker; bit 0 of their state goes.
  EXPECT_EQ(World_GetPointMarker(6), 1);
  EXPECT_EQ(World_GetPointMarker(7), 1);
  EXPECT_EQ(Saved().point_state[6], 2);
  EXPECT_EQ(World_GetPointMarker(8), 0);
  // The start view of point 1 as loaded when the map was set up (the campaign's).
  EXPECT_EQ(Saved().start_view[0], 100);
  // Each base is reset to point 0, space 12, kind 3, owner 0 and no facilities.
  for (int16_t b = 0; b < BASE_MAX; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(World_GetBasePoint(b), 0);
    EXPECT_EQ(World_GetBaseSpace(b), 12);
    EXPECT_EQ(World_GetBaseKind(b), 3);
    EXPECT_EQ(World_GetBaseOwner(b), 0);
    EXPECT_EQ(World_CountFacilities(b), 0);
  }
  // An unknown variant is ignored and the map stays on variant 1.
  World_SetupMap(3);  // no such map
  EXPECT_EQ(World_GetMapVariant(), 1);
}

// ---- Bases and mana ------------------------------------------------------------------

TEST_F(WorldTest, ConversionMovesStockIntoManaUpToEachFacilitysCapacity) {
  // Each case sets how many level-1 type-1 facilities base 2 has, whether base 2 is owned, the
  // starting pools and the expected results.
  struct Case {
    int facilities;
    bool owned;
    int32_t stock, mana, want_mana, want_stock, want_capacity;
  };
  // Worked: one facility gives a capacity of 500, so 500 of the 700 stock moves into mana and 200
  // stays. Two facilities give 1,000, so all 700 moves. An unowned base gives a capacity of 0. In
  // the last case mana stops at 999,999,999, yet the stock still loses 500.
  const Case cases[] = {
      {1, true, 700, 0, 500, 200, 500},
      {2, true, 700, 0, 700, 0, 1000},
      {2, false, 700, 0, 0, 700, 0},
      {1, true, 700, 999999800, 999999999, 200, 500},  // capped; the totals still grow by 500
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facilities * 10 + c.owned);
    NewGame();
    // With all ownership cleared, only base 2 (when owned) supplies conversion capacity.
    std::fill(std::begin(Saved().ownership), std::end(Saved().ownership), 0);
    World_InitBases();
    for (int i = 0; i < c.facilities; ++i) World_AddFacility(2, 1, 1);
    Saved().ownership[2] = c.owned ? 1 : 0;
    Saved().mana = c.mana;
    Saved().mana_stock = c.stock;
    const int32_t gained = Saved().game_mana_gained;
    World_ConvertManaStock();
    EXPECT_EQ(World_GetMana(), c.want_mana);
    EXPECT_EQ(World_GetManaStock(), c.want_stock);
    EXPECT_EQ(Saved().conversion_capacity, c.want_capacity);
    EXPECT_EQ(World_GetConversionCapacity(), c.want_capacity);
    // The game's mana total grows by the stock that left, not by the rise in mana; in the capped
    // case those two differ.
    EXPECT_EQ(Saved().game_mana_gained - gained, c.stock - c.want_stock);
  }
}

TEST_F(WorldTest, AdditionsAreCappedAtTheMaximumWithoutOverflow) {
  NewGame();
  // Only 10 fits under the cap, yet the call returns the full 2,000,000,000 it was asked to add.
  Saved().mana_stock = MANA_MAX - 10;
  EXPECT_EQ(World_AddManaStock(2000000000), 2000000000);
  EXPECT_EQ(World_GetManaStock(), MANA_MAX);
  // Adding to a value already above the cap brings it down to the cap.
  Saved().mana = 2000000000;  // above the cap already (a test switch or a save)
  World_AddMana(2000000000);
  EXPECT_EQ(World_GetMana(), MANA_MAX);
  World_PayMana(MANA_MAX);
  EXPECT_EQ(World_GetMana(), 0);
}

TEST_F(WorldTest, LosingABaseTakesItsManaFromManaThenStockAndMayLoseTheGame) {
  // Worked, with base 14 worth 10,000 and a refund of 500 into stock. With 15,000 mana, mana drops
  // to 5,000 and stock rises to 500. With 4,000 mana, the missing 6,000 comes from the stock:
  // 7,000 − 6,000 + 500 = 1,500. With only 1,000 stock the result is −4,500, below zero, so flag 0
  // and game-over cause 1 are set.
  struct Case {
    int32_t mana, stock;
    int32_t want_mana, want_stock;
    bool lost;
  };
  // Base 14 (10,000 mana) with one removable level-1 facility of type 4 (500 back).
  const Case cases[] = {
      {15000, 0, 5000, 500, false},
      {4000, 7000, 0, 1500, false},
      {4000, 1000, 0, -4500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mana);
    NewGame();
    Saved().mana = c.mana;
    Saved().mana_stock = c.stock;
    // The second argument becomes the base's new owner, 6.
    World_LoseBase(14, 6);
    EXPECT_EQ(World_GetMana(), c.want_mana);
    EXPECT_EQ(World_GetManaStock(), c.want_stock);
    EXPECT_EQ(World_IsBaseOwned(14), 0);
    EXPECT_EQ(World_GetBaseOwner(14), 6);
    EXPECT_EQ(World_CountFacilities(14), 0);
    EXPECT_EQ(System_TestFlag(0), c.lost);
    EXPECT_EQ(System_GetGameOverCause(), c.lost ? 1 : 0);
    // The lost base counts as −1 in the map's bases gained.
    EXPECT_EQ(World_GetMapBasesGained(), -1);
  }
  // A fixed facility stays, and a running construction is refunded into the stock.
  NewGame();
  Saved().mana = 50000;
  // The construction at base 1 costs 500 and is paid from mana.
  World_StartConstruction(1, 5, 1, 3, 2);
  EXPECT_EQ(World_GetMana(), 49500);
  // Base 1's 12,000 comes out of mana, leaving 37,500. Its four facilities stay, and the 500 of
  // the running construction goes back into the stock, not into mana.
  World_LoseBase(1, 2);
  EXPECT_EQ(World_CountFacilities(1), 4) << "base 1's facilities cannot be removed";
  EXPECT_EQ(World_IsBaseBuilding(1), 0);
  EXPECT_EQ(World_IsBuildLineBusy(2), 0);
  EXPECT_EQ(World_GetManaStock(), 28000 + 500);
  EXPECT_EQ(World_GetMana(), 49500 - 12000);
}

TEST_F(WorldTest, CapturingABaseAddsItsManaEachTimeAndDestroysWhatItMayUnlessKept) {
  NewGame();
  const int32_t stock = World_GetManaStock();
  // Capturing with 1 keeps base 3's four facilities; capturing again with 0 destroys them. Each
  // capture adds 60,000 to the stock.
  World_CaptureBase(3, 1);
  EXPECT_EQ(World_CountFacilities(3), 4);
  World_CaptureBase(3, 0);
  EXPECT_EQ(World_GetManaStock(), stock + 2 * 60000);
  EXPECT_EQ(World_CountFacilities(3), 0) << "destroyed without refund";
  EXPECT_EQ(World_IsBaseOwned(3), 1);
  EXPECT_EQ(World_GetBaseOwner(3), 1);
  EXPECT_EQ(World_CountOwnedBases(), 4);
  // A full base takes no more, though the saved count goes on counting.
  for (int i = 0; i < BASE_FACILITY_SLOTS + 1; ++i) World_AddFacility(3, 9, 1);
  EXPECT_EQ(World_CountFacilities(3), BASE_FACILITY_SLOTS);
  EXPECT_EQ(Saved().bases[3].facility_count, BASE_FACILITY_SLOTS + 1);
  World_AddFacility(4, 11, 1);
  EXPECT_EQ(World_IsFacilityRemovable(4, 4), 0) << "type 11 is never removable";
  // Removing slot 0 of base 3 puts 2,000 into the stock and leaves type 0 in that slot.
  World_RemoveFacility(3, 0, 0);
  EXPECT_EQ(World_GetManaStock(), stock + 2 * 60000 + 2000);
  EXPECT_EQ(World_GetFacilityType(3, 0), 0);
}

TEST_F(WorldTest, QueriesOverTheStartingBases) {
  NewGame();
  EXPECT_EQ(World_FindBaseAtPoint(9), 1);
  EXPECT_EQ(World_FindBaseAtPoint(0), 0) << "base 0 is no base";
  EXPECT_EQ(World_IsBasePoint(242), 1);
  EXPECT_EQ(World_GetBaseKind(28), 1);
  EXPECT_EQ(World_GetBaseKind(14), 2);
  // Base 1's space of 12, less the space its four starting facilities take (2, 4, 2 and 2), leaves
  // 2.
  EXPECT_EQ(World_GetFreeSpace(1), 12 - 2 - 4 - 2 - 2);
  EXPECT_EQ(World_SumFacilityLevels(7, 1), 5);
  EXPECT_EQ(World_GetMaxType3Level(), 1);
  EXPECT_EQ(World_HasFacilityType2(1), 1);
  EXPECT_EQ(World_OwnedBasesHaveType11(), 0);
  World_AddFacility(14, 11, 1);
  World_AddFacility(16, 10, 1);
  EXPECT_EQ(World_OwnedBasesHaveTypes10And11(), 1);
  EXPECT_EQ(World_HasFacilityType10Or11(16), 1);
  // Point 9: its values and the fifth and sixth bonus of base 1's level-1 type 4.
  int16_t stats[6];
  World_GetPointStats(9, stats);
  EXPECT_EQ(std::vector<int16_t>(stats, stats + 6), (std::vector<int16_t>{0, 0, 7, 0, 10, 10}));
  // World_GetBaseStats takes the output first and the base second, the reverse of
  // World_GetPointStats. For base 1 on point 9 both calls give the same six values.
  World_GetBaseStats(stats, 1);
  EXPECT_EQ(std::vector<int16_t>(stats, stats + 6), (std::vector<int16_t>{0, 0, 7, 0, 10, 10}));
  // Point 4 has no base, and the bonus sum called with 4 also leaves all six values at zero.
  World_GetPointStats(4, stats);  // no base
  EXPECT_EQ(std::vector<int16_t>(stats, stats + 6), (std::vector<int16_t>(6, 0)));
  World_SumBaseFacilityBonuses(4, stats);
  EXPECT_EQ(std::vector<int16_t>(stats, stats + 6), (std::vector<int16_t>(6, 0)));
  // A faction whose story value is 1 is the player's ally.
  EXPECT_EQ(World_IsBaseFactionAllied(3), 1) << "story value 7 is set at a new game";
  EXPECT_EQ(World_IsBaseFactionAllied(24), 0) << "faction 10";
  // Numbers outside the tables are refused.
  EXPECT_EQ(World_GetBasePoint(37), 0);
  EXPECT_EQ(World_GetFacilityType(1, 12), 0);
  World_UnlockFacility(17);
  World_UnlockFacility(16);
  EXPECT_EQ(World_IsFacilityUnlocked(16), 1);
}

TEST_F(WorldTest, FacilityRecordsSpotChecks) {
  // Spot checks against the facility table. Rows with every field at −1 are pairs the table has no
  // record for; the getter still returns a record, which is why r is dereferenced with no null
  // check.
  struct Case {
    int16_t type, level;
    int32_t cost, capacity;
    int16_t req0, bonus4, turns;
  };
  const Case cases[] = {{1, 10, 50000, 60000, 9, 0, 16}, {3, 4, 20000, 0, 9, 0, 12},
                        {4, 5, 6000, 0, 1, 50, 5},       {5, 5, 6000, -1, 10, 0, 5},
                        {11, 1, 128000, 0, 10, 0, 12},   {2, 2, -1, -1, -1, -1, -1},
                        {0, 1, -1, -1, -1, -1, -1},      {1, 0, -1, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.level);
    const FacilityRecord* r = World_GetFacilityRecord(c.type, c.level);
    EXPECT_EQ(r->cost, c.cost);
    EXPECT_EQ(r->capacity, c.capacity);
    EXPECT_EQ(r->req[0], c.req0);
    EXPECT_EQ(r->bonus[4], c.bonus4);
    EXPECT_EQ(r->build_turns, c.turns);
  }
}

TEST_F(WorldTest, TotalAssetsCountPoolsOwnedFacilitiesAndThePresentCharacters) {
  NewGame();
  // With the first PARTY_CHARA_MAX roster entries cleared, no character counts toward the assets.
  std::fill(std::begin(Saved().roster), std::begin(Saved().roster) + PARTY_CHARA_MAX, 0);
  Saved().mana = 100;
  // Owned: base 1 (4,000), 14 (500), 16 (500).
  EXPECT_EQ(World_GetTotalAssets(), 100 + 28000 + (500 + 1500 + 1000 + 1000) + 500 + 500);
  // A present character of a class without a growth table counts its worth alone.
  const int32_t before = World_GetTotalAssets();
  // Setting class 12's growth table to 0 leaves Chara_GetTotalCost(12) at −1, and the ASSERT
  // confirms it before the roster entry is set.
  g_CharaClassRecords[12].growth_table = 0;
  ASSERT_EQ(Chara_GetTotalCost(12), -1);
  Saved().roster[12] = 12;
  EXPECT_EQ(World_GetTotalAssets(), before + Chara_GetWorth(12));
}

// ---- Queues -----------------------------------------------------------------------------

TEST_F(WorldTest, OrdersCompleteInTheTickTheirTurnsAreReached) {
  // needed gives the turns passed to both starts, and ticks gives the World_ProcessTurn call that
  // finishes them. 0 and 1 both finish on the first tick.
  struct Case {
    int16_t needed;
    int ticks;  // ticks before completion
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.needed);
    NewGame();
    Saved().mana = 10000;
    // The type-5 level-2 construction costs 1,000, and training character 1 from level 3 to 4
    // costs 40, both paid from the 10,000 mana.
    World_StartConstruction(14, 5, 2, c.needed, 7);
    World_StartTraining(14, 1, c.needed, 9);
    EXPECT_EQ(World_GetMana(), 10000 - 1000 - 40);
    EXPECT_EQ(World_IsBaseBuilding(14), 1);
    // The build line records the same queue slot that the base points to.
    EXPECT_EQ(World_GetBuildLineSlot(7), World_GetBuildQueueSlot(14));
    EXPECT_EQ(World_IsTrainingLineBusy(9), 1);
    EXPECT_EQ(World_IsBaseTraining(14), 1);
    EXPECT_EQ(World_IsCharaTraining(1), 1);
    // Before the final tick, each World_ProcessTurn finishes nothing.
    for (int t = 1; t < c.ticks; ++t) {
      World_ProcessTurn();
      EXPECT_EQ(World_GetFinishedBuild(0), nullptr);
      EXPECT_EQ(World_GetFinishedTraining(0), nullptr);
    }
    World_ProcessTurn();
    const BuildOrder* b = World_GetFinishedBuild(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->base, 14);
    EXPECT_EQ(b->type, 5);
    EXPECT_EQ(b->line, 7);
    EXPECT_EQ(World_GetFinishedBuild(1), nullptr);
    EXPECT_EQ(World_HasFacilityType(14, 5), 1);
    EXPECT_EQ(World_IsBaseBuilding(14), 0);
    EXPECT_EQ(World_GetBuildQueueSlot(14), -1);
    EXPECT_EQ(World_IsBuildLineBusy(7), 0);
    const TrainingOrder* t = World_GetFinishedTraining(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->chara, 1);
    // The new level is one above the starting 3, and the character's training slot goes back to
    // −1.
    EXPECT_EQ(t->new_level, 4);
    EXPECT_EQ(Chara_GetLevel(1), 4);
    EXPECT_EQ(World_IsCharaTraining(1), 0);
    EXPECT_EQ(Chara(1).training_slot, -1);
    EXPECT_EQ(World_IsTrainingLineBusy(9), 0);
    // The finished lists hold one tick's orders.
    World_ProcessTurn();
    EXPECT_EQ(World_GetFinishedBuild(0), nullptr);
  }
}

TEST_F(WorldTest, TwoConstructionsFinishInOneTickAndCancelsRefundOnlyConstruction) {
  NewGame();
  Saved().mana = 100000;
  World_StartConstruction(14, 4, 2, 1, 1);
  World_StartConstruction(16, 6, 1, 1, 2);
  World_ProcessTurn();
  // Both constructions finish in the same tick, base 14 at index 0 and base 16 at index 1. Indices
  // −1 and 2 read null.
  ASSERT_NE(World_GetFinishedBuild(0), nullptr);
  ASSERT_NE(World_GetFinishedBuild(1), nullptr);
  EXPECT_EQ(World_GetFinishedBuild(1)->base, 16);
  EXPECT_EQ(World_GetFinishedBuild(2), nullptr);
  EXPECT_EQ(World_GetFinishedBuild(-1), nullptr);
  EXPECT_EQ(World_GetBuildOrder(-1), nullptr) << "a base without an order has slot -1";
  // Slot 35 is within the build queue, so it gives a record even without a running order.
  EXPECT_NE(World_GetBuildOrder(35), nullptr);

  const int32_t mana = World_GetMana();
  const int32_t stock = World_GetManaStock();
  // A type-7 level-3 construction (2,000) and a training (40), both cancelled at once. The
  // construction's full cost goes into the stock, the training's is lost, and both lines become
  // free.
  World_StartConstruction(14, 7, 3, 5, 3);
  World_StartTraining(14, 1, 5, 4);
  World_CancelConstruction(14);
  EXPECT_EQ(World_GetManaStock(), stock + 2000) << "the full cost, into the stock";
  // World_CancelTraining returns 0 when it drops an order and −1 when there is none.
  EXPECT_EQ(World_CancelTraining(1), 0);
  EXPECT_EQ(World_CancelTraining(1), -1) << "nothing left to drop";
  EXPECT_EQ(World_GetMana(), mana - 2000 - 40) << "no refund of the training";
  EXPECT_EQ(World_IsBuildLineBusy(3), 0);
  EXPECT_EQ(World_IsTrainingLineBusy(4), 0);
  EXPECT_EQ(World_IsCharaTraining(1), 0);
  // Cancelling at base 0, or at base 14 a second time, refunds nothing.
  World_CancelConstruction(0);  // no base
  World_CancelConstruction(14);
  EXPECT_EQ(World_GetManaStock(), stock + 2000);
  World_ProcessTurn();
  EXPECT_EQ(World_GetFinishedBuild(0), nullptr) << "cancelled orders never complete";
}

TEST_F(WorldTest, AStartIntoAFullQueuePaysAndQueuesNothing) {
  NewGame();
  Saved().mana = 0;
  // Lines cycle through 1 to 16. BUILD_QUEUE_MAX starts cost 36 × 2,000, so the queue holds 36
  // orders, and mana may go below zero.
  for (int i = 0; i < BUILD_QUEUE_MAX; ++i) World_StartConstruction(2, 9, 1, 10, 1 + i % 16);
  EXPECT_EQ(World_GetMana(), -36 * 2000) << "payments are not limited by the mana held";
  // A 37th start is still paid but not queued: base 3 is not building and the counter stays at 36.
  World_StartConstruction(3, 9, 1, 10, 5);
  EXPECT_EQ(World_GetMana(), -37 * 2000);
  EXPECT_EQ(World_IsBaseBuilding(3), 0);
  EXPECT_EQ(Saved().build_start_counter, 36);
  World_StartConstruction(40, 9, 1, 10, 5);  // no such base: refused before paying
  EXPECT_EQ(World_GetMana(), -37 * 2000);
  // TRAINING_QUEUE_MAX + 1 starts pay 17 × 40 while the counter stops at 16, so the full queue
  // again takes the payment.
  for (int i = 0; i < TRAINING_QUEUE_MAX + 1; ++i) World_StartTraining(2, 1, 10, 1);
  EXPECT_EQ(World_GetMana(), -37 * 2000 - 17 * 40);
  EXPECT_EQ(Saved().training_start_counter, 16);
  // Character 0 is refused before anything is paid.
  World_StartTraining(2, 0, 10, 1);  // no character
  EXPECT_EQ(World_GetMana(), -37 * 2000 - 17 * 40);
}

// ---- Checkpoint ---------------------------------------------------------------------

// Before the game's first checkpoint there is nothing to go back to: the empty copy
// would leave no squad and no base. A slot saved then loads without one, and a new
// game does not keep the last game's.
TEST_F(WorldTest, WithoutACheckpointARestoreChangesNothing) {
  NewGame(1);
  SaveData_ClearCheckpoint();
  // The capture makes the live state different from what an empty checkpoint would hold.
  World_CaptureBase(3, 1);
  ASSERT_FALSE(SaveData_HasCheckpoint());
  const auto live = std::make_unique<SavedGameState>(Saved());
  const CharaRecord c3 = Chara(3);
  // With no checkpoint, a restore leaves the saved state and character 3 exactly as they were.
  SaveData_RestoreCheckpoint();
  EXPECT_EQ(std::memcmp(&Saved(), live.get(), sizeof(SavedGameState)), 0);
  EXPECT_EQ(std::memcmp(&Chara(3), &c3, sizeof c3), 0);
  EXPECT_EQ(Squad_GetMember(0, 0), 3);

  SaveSlotHeader header{};
  // The slot is saved before any checkpoint exists. The ASSERT waits for the transfer to finish
  // before anything else changes.
  SaveData_SaveSlot(&header, 4);
  ASSERT_EQ(SaveData_IsTransferComplete(), 1);
  SaveData_TakeCheckpoint();
  ASSERT_TRUE(SaveData_HasCheckpoint());
  // The checkpoint taken after the save does not survive loading slot 4, which held none.
  SaveData_LoadSlot(4);
  SaveData_ApplyLoadedSlot();
  EXPECT_FALSE(SaveData_HasCheckpoint()) << "the slot's game had none";
}

TEST_F(WorldTest, TheCheckpointRestoresTheGameAndItsDifficultysTables) {
  NewGame(2);
  World_CaptureBase(3, 1);
  World_StartTimer(4);
  // Template 6 gives character 31 (25 + 6), so its record is part of what the checkpoint holds.
  Squad_CreateEnemy(6);
  Chara(31).hp = 77;  // the member of template 6
  Chara(3).level = 12;
  SaveData_TakeCheckpoint();
  const auto taken = std::make_unique<SavedGameState>(Saved());
  const CharaRecord c3 = Chara(3), c31 = Chara(31);

  // The game goes on, on another difficulty's tables.
  NewGame(0);
  Chara(31).hp = 5;
  ASSERT_EQ(g_StageRecords[0].threshold[0], 10);
  g_System.slot_image_pending = 1;
  g_System.adv_restore_pending = 1;

  SaveData_RestoreCheckpoint();
  EXPECT_EQ(std::memcmp(&Saved(), taken.get(), sizeof(SavedGameState)), 0);
  EXPECT_EQ(System_GetDifficulty(), 2);
  // 12 is 10 + 2: the restore reloads the tables of difficulty 2, not just the state.
  EXPECT_EQ(g_StageRecords[0].threshold[0], 12) << "the checkpoint's difficulty's tables";
  EXPECT_EQ(std::memcmp(&Chara(3), &c3, sizeof c3), 0);
  EXPECT_EQ(std::memcmp(&Chara(31), &c31, sizeof c31), 0);
  EXPECT_EQ(g_System.slot_image_pending, 0);
  EXPECT_EQ(g_System.adv_restore_pending, 0);
}

// ---- Map words ----------------------------------------------------------------------

TEST_F(WorldTest, TimersCountTurnsAndRestart) {
  NewGame();
  World_StartTimer(7);
  World_CountTurn();
  World_CountTurn();
  EXPECT_EQ(World_GetTimerTurns(7), 2);
  // Starting a key that already runs puts its count back to 0 in the same slot; the count_if finds
  // a single timer in use.
  World_StartTimer(7);
  EXPECT_EQ(World_GetTimerTurns(7), 0) << "the same timer, from 0 again";
  EXPECT_EQ(std::count_if(std::begin(Saved().turn_timers), std::end(Saved().turn_timers),
                          [](const TurnTimer& t) { return t.in_use != 0; }),
            1);
  World_CountTurn();
  // After one more turn the reset key reads 0, while key 8, never started, reads −1.
  World_ResetTimer(7);
  EXPECT_EQ(World_GetTimerTurns(7), 0);
  EXPECT_EQ(World_GetTimerTurns(8), -1);
  // With key 7 holding one slot, keys 100 to 118 fill the rest and key 119 gets none, so it reads
  // −1.
  for (int16_t k = 100; k < 120; ++k) World_StartTimer(k);  // 19 free, one too many
  EXPECT_EQ(World_GetTimerTurns(118), 0);
  EXPECT_EQ(World_GetTimerTurns(119), -1);
  // Three turns have been counted since the new game, and each one advanced both the game turns
  // and the map turns.
  EXPECT_EQ(World_GetGameTurns(), 3);
  EXPECT_EQ(World_GetMapTurns(), 3);
}

TEST_F(WorldTest, MapWordsAndTheirBounds) {
  NewGame();
  // Writing 3 reads back as 2; the test fixes that value.
  World_SetStageNo(3);
  EXPECT_EQ(World_GetStageNo(), 2);
  // Event variables run from 0 to 59. Reads outside give −1, and writes outside store nothing.
  EXPECT_EQ(World_GetEventVar(60), -1);
  EXPECT_EQ(World_GetEventVar(-1), -1);
  World_SetEventVar(60, 5);
  World_SetEventVar(59, 5);
  EXPECT_EQ(World_GetEventVar(59), 5);
  EXPECT_EQ(Saved().saved_formation_members[0], 0) << "an event variable past the end writes nothing";
  struct StateCase {
    int16_t before;
    int taken;
    int16_t after;
  };
  // Worked: a nonzero state gives 1 and loses bit 0, so 3 becomes 2, 2 stays 2 and 1 becomes 0.
  // State 0 gives 0 and stays 0.
  for (const StateCase& c :
       {StateCase{3, 1, 2}, StateCase{2, 1, 2}, StateCase{1, 1, 0}, StateCase{0, 0, 0}}) {
    World_SetPointState(8, c.before);
    EXPECT_EQ(World_TakePointState(8), c.taken) << c.before;
    EXPECT_EQ(Saved().point_state[8], c.after) << c.before;
  }
  EXPECT_EQ(World_TakePointState(127), 0);
  // After World_SetPointLocked(−1, 1), point 249 reads as locked. Point 250 lies outside and
  // always reads 0.
  World_SetPointLocked(-1, 1);
  EXPECT_EQ(World_IsPointLocked(249), 1);
  World_SetPointLocked(250, 0);
  EXPECT_EQ(World_IsPointLocked(250), 0);
  World_SetPointMarker(249, 4);
  World_ClearPointMarkers();
  EXPECT_EQ(World_GetPointMarker(249), 0);
  // Story value 14 cannot be set and still reads 0.
  World_SetStoryValue(14, 1);
  EXPECT_EQ(World_GetStoryValue(14), 0);
  // Chapter 1 restricts the menu with value 2, chapter 2 lifts the restriction, and story_syou
  // holds the chapter set last.
  System_SetStoryChapter(1);
  EXPECT_EQ(World_GetMenuRestriction(), 2);
  System_SetStoryChapter(2);
  EXPECT_EQ(World_GetMenuRestriction(), 0);
  EXPECT_EQ(g_System.saved.story_syou, 2);
}

TEST_F(WorldTest, TheTopScorerIsTheFirstOfTheMostDefeats) {
  NewGame();
  // With equal counts the lowest character number wins, and a tie at 4 between characters 1 and 2
  // still gives 1.
  EXPECT_EQ(World_GetTopScorer(), 1) << "all equal";
  World_AddCharaDefeats(1, 4);
  World_AddCharaDefeats(2, 4);
  World_AddCharaDefeats(3, 2);
  EXPECT_EQ(World_GetTopScorer(), 1);
  World_AddCharaDefeats(26, 5);
  EXPECT_EQ(World_GetTopScorer(), 26);
  // The return value is the character's map count after the addition.
  EXPECT_EQ(World_AddCharaDefeats(27, 9), 9);
  // Resetting the map statistics clears only the map counts; game_defeats keeps its totals.
  World_ResetMapStats();
  EXPECT_EQ(World_GetTopScorer(), 1);
  EXPECT_EQ(Saved().game_defeats[26], 5) << "the game-long count stays";
}

TEST_F(WorldTest, ABattleSetUpIsClearedButForItsUnreadWords) {
  // Only setup 0 exists; index 1 gives null.
  BattleSetupRecord* r = System_GetBattleSetup(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(System_GetBattleSetup(1), nullptr);
  r->first_side = 1;
  r->point = -3;
  // Every field of each unit is set to 1 through 8. The clear zeroes the read fields, leaves
  // unread0, big_unit and unread7 at their old values, sets first_side to 0 and script to −1.
  for (BattleSetupUnit& u : r->unit) u = BattleSetupUnit{1, 2, 3, 4, 5, 6, 7, 8};
  System_ClearBattleSetup(0);
  EXPECT_EQ(r->first_side, 0);
  EXPECT_EQ(r->script, -1);
  for (const BattleSetupUnit& u : r->unit) {
    EXPECT_EQ(u.unread0, 1);
    EXPECT_EQ(u.chara_no + u.hp + u.fixed_damage + u.skill_uses + u.skill_position, 0);
    EXPECT_EQ(u.big_unit, 7);
    EXPECT_EQ(u.unread7, 8);
  }
}

// ---- Event queue ---------------------------------------------------------------------

TEST_F(WorldTest, TheSavedEventQueueStartsAtTheFirstUnrunEntry) {
  NewGame();
  int16_t count = -1, read = -1, pending = -1;
  std::vector<MapPhaseEvent> out(MAP_PHASE_EVENT_MAX);
  // Before any save, the load gives zero counts and empty entries: type 0 and −1 arguments, up to
  // entry 255.
  System_LoadMapEventQueue(out.data(), &count, &read, &pending);
  EXPECT_EQ(count + read + pending, 0);
  EXPECT_EQ(out[0].type, 0);
  EXPECT_EQ(out[255].arg[4], -1);

  struct Case {
    int16_t count, first;
    int copied;
  };
  // Entry i has type i + 1 and arg[0] i, so a loaded type tells which source entry came first.
  std::vector<MapPhaseEvent> source(300);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = {static_cast<int16_t>(i + 1), {static_cast<int16_t>(i)}};
  // Worked: 10 entries starting at 4 copy 6, the first with type 5. A start of 5 past 3 entries
  // copies none. 300 entries copy at most 256. A start of −2 counts from 0 and copies all 5.
  for (const Case& c : {Case{10, 4, 6}, Case{3, 5, 0}, Case{300, 0, 256}, Case{5, -2, 5}}) {
    SCOPED_TRACE(c.count * 1000 + c.first);
    // The read position always loads back as 0, while the pending value, 2, is kept.
    System_SaveMapEventQueue(source.data(), c.count, c.first, 2);
    System_LoadMapEventQueue(out.data(), &count, &read, &pending);
    EXPECT_EQ(count, c.copied);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(pending, 2);
    if (c.copied > 0) {
      EXPECT_EQ(out[0].type, std::max<int>(c.first, 0) + 1);
    }
    // Entries after the copied ones read as empty, even when an earlier save in this loop held
    // more.
    for (int i = c.copied; i < MAP_PHASE_EVENT_MAX; ++i) {
      ASSERT_EQ(out[i].type, 0) << i;
      ASSERT_EQ(out[i].arg[0], -1) << i;
    }
  }
}

// ---- Battle hand-over ---------------------------------------------------------------------

TEST_F(WorldTest, ASequenceOfTwoFightsHandsOverEachInTurn) {
  NewGame();
  // Squad 1 gets character 9 so it has a member for the second fight.
  Squad_EnlistChara(9);
  Squad_SetMember(1, 0, 9);
  const int16_t first = Squad_CreateEnemy(6);
  const int16_t second = Squad_CreateEnemy(7);
  ASSERT_GE(first, PLAYER_SQUAD_MAX);
  Squad_SetPoint(first, 20);
  // Sequence row 1 has two fights, and its second point is 9, where squad 0 stands.
  System_StartBattleSequence(1);
  EXPECT_EQ(System_GetBattleRequestState(), 1);
  EXPECT_EQ(System_IsBattleSequenceActive(), 1);
  EXPECT_EQ(System_IsBattleChain(), 1);
  EXPECT_EQ(System_GetBattleSequence()->count, 2);
  EXPECT_EQ(System_GetBattleSequence()->point[1], 9);

  // The first fight pits squad 0 on point 9 against the first enemy on point 20. Kind 1 takes the
  // background of the player's point, 31.
  System_PrepareBattle();
  const BattleRequest& r = *System_GetBattleRequest();
  EXPECT_EQ(r.player_squad, 0);
  EXPECT_EQ(r.enemy_squad, first);
  EXPECT_EQ(r.player_point, 9);
  EXPECT_EQ(r.enemy_point, 20);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.background, 31) << "kind 1: the player's point";
  EXPECT_EQ(System_IsBattleSequenceDone(), 0);
  // Preparing again only moves the step to 1; the second pair is handed out by
  // System_NextSequenceBattle.
  System_PrepareBattle();  // past the first fight: the later ones go through the next call
  EXPECT_EQ(System_GetBattleSequence()->step, 1);

  int16_t player = 0, enemy = 0;
  System_NextSequenceBattle(&player, &enemy);
  EXPECT_EQ(player, 1);
  EXPECT_EQ(enemy, second);
  EXPECT_EQ(System_IsBattleSequenceDone(), 1);
  // With the step past the count, both outputs are −1 and the step stays at 4.
  System_GetBattleSequence()->step = 4;
  System_NextSequenceBattle(&player, &enemy);
  EXPECT_EQ(player, -1);
  EXPECT_EQ(enemy, -1);
  EXPECT_EQ(System_GetBattleSequence()->step, 4);
  // Row 2 does not exist, so the running sequence stays unchanged.
  System_StartBattleSequence(2);  // no such row
  EXPECT_EQ(System_GetBattleSequence()->count, 2);
}

TEST_F(WorldTest, ABattleRequestTakesTheBackgroundOfTheAttackedPoint) {
  NewGame();
  const int16_t enemy = Squad_CreateEnemy(5);
  Squad_SetPoint(enemy, 20);
  BattleRequest& r = *System_GetBattleRequest();
  // The outcome words are set to 9 first, to show that a new request clears them.
  r.enemy_wiped = r.player_wiped = r.outcome_spare = r.fought = r.spare10 = 9;
  System_SetBattleRequest(enemy, 0, 0, 0);
  EXPECT_EQ(r.background, 32) << "kind 0: the enemy's point";
  // Every outcome word starts clear.
  EXPECT_EQ(r.enemy_wiped, 0);
  EXPECT_EQ(r.player_wiped, 0);
  EXPECT_EQ(r.outcome_spare, 0);
  EXPECT_EQ(r.fought, 0);
  EXPECT_EQ(r.spare10, 0);
  // After the clear, background and both squads read −1 and every other checked word reads 0.
  System_ClearBattleRequest();
  EXPECT_EQ(r.background, -1);
  EXPECT_EQ(r.player_squad, -1);
  EXPECT_EQ(r.enemy_squad, -1);
  EXPECT_EQ(r.player_point + r.enemy_point + r.enemy_wiped + r.player_wiped + r.kind + r.fought + r.spare10,
            0);
  // A battle at a point: the squads standing there.
  System_RequestBattleAtPoint(20, 0);
  System_PrepareBattle();
  EXPECT_EQ(r.enemy_squad, enemy);
  EXPECT_EQ(r.player_squad, -1);
  // Only one chained battle is counted, and BGM slot 4 has no entry, so it reads −1.
  System_CountChainBattle();
  EXPECT_EQ(System_GetChainBattleCount(), 1);
  EXPECT_EQ(System_GetBattleBgm(4), -1);
}

TEST_F(WorldTest, AnEnemyAttackAfterALostBattleDoesNotSeeTheOldDefeat) {
  NewGame();
  const int16_t enemy = Squad_CreateEnemy(5);
  Squad_SetPoint(enemy, 20);
  System_SetBattleRequest(enemy, 0, 0, 0);
  BattleRequest& r = *System_GetBattleRequest();
  // Leftovers of a lost fight that the next request must clear.
  r.player_wiped = 1;  // the player's squad fell
  r.fought = 1;
  System_SetBattleRequest(enemy, 1, 0, 1);
  EXPECT_EQ(r.player_wiped, 0);
  EXPECT_EQ(r.fought, 0);
  EXPECT_EQ(r.kind, 1);
}

// ---- Character queue -------------------------------------------------------------------

TEST_F(WorldTest, TheCharacterQueueGivesBackItsCharactersInOrderAndHoldsTwentySeven) {
  System_ClearMenuCharaQueue();
  // Characters come back in the order they were pushed.
  for (int16_t c : {4, 9, 2}) System_PushMenuCharaQueue(c);
  for (int16_t c : {4, 9, 2}) {
    ASSERT_EQ(System_HasMenuCharaQueue(), 1);
    EXPECT_EQ(System_PopMenuCharaQueue(), c);
  }
  EXPECT_EQ(System_HasMenuCharaQueue(), 0);
  EXPECT_EQ(System_PopMenuCharaQueue(), 0) << "an empty queue reads nothing";
  System_ClearMenuCharaQueue();
  // Of the 40 pushes only the first 27 are kept: the last character popped is 27.
  for (int16_t c = 1; c <= 40; ++c) System_PushMenuCharaQueue(c);
  int popped = 0;
  while (System_HasMenuCharaQueue()) popped = System_PopMenuCharaQueue();
  EXPECT_EQ(popped, MENU_CHARA_QUEUE_MAX);
  // After all the pops chara_queue_count still reads 27, so popping does not lower it.
  EXPECT_EQ(g_System.game.chara_queue_count, MENU_CHARA_QUEUE_MAX);
}

// ---- The save file ---------------------------------------------------------------------

TEST_F(WorldTest, ASaveSlotCarriesTheWholeWorldByteForByte) {
  NewGame(1);
  Saved().mana = 90000;
  World_CaptureBase(3, 0);
  // The state is filled with as many kinds of data as possible: a running construction and
  // training, a turn, a timer, event words, markers, the view, a sequence, a chapter and a saved
  // event queue.
  World_StartConstruction(14, 5, 1, 4, 3);
  World_StartTraining(14, 1, 2, 6);
  World_ProcessTurn();
  World_StartTimer(12);
  World_CountTurn();
  World_SetEventVar(17, -4);
  World_SetPointMarker(33, 2);
  World_SetPointState(21, 3);
  World_SaveViewPosition(1234, -56);
  World_UnlockTraining(5);
  System_StartBattleSequence(0);
  System_SetStoryChapter(1);
  const MapPhaseEvent events[3] = {{1, {2, 3, 4, 5, 6}}, {7, {8}}, {9, {10}}};
  // Three events starting at entry 1, with 1 pending.
  System_SaveMapEventQueue(events, 3, 1, 1);
  SaveData_TakeCheckpoint();
  // Mana changes after the checkpoint, so the live state and the checkpoint differ and each can be
  // told apart.
  World_AddMana(5);
  const auto live = std::make_unique<SavedGameState>(Saved());
  const auto checkpoint = std::make_unique<CheckpointCopy>(g_System.checkpoint);
  const CharaRecord one = Chara(1);

  SaveSlotHeader header{};
  SaveData_SaveSlot(&header, 6);
  ASSERT_EQ(SaveData_IsTransferComplete(), 1);
  EXPECT_EQ(header.difficulty, 1);
  // The file holds the state and the checkpoint as they are in memory.
  std::ifstream file(host::path::to_native(g_System.save_folder) + "/savedata_kv.dat", std::ios::binary);
  std::vector<char> slot(sizeof(SaveSlot));
  file.seekg(static_cast<std::streamoff>(SaveSlotOffset(6)));
  ASSERT_TRUE(file.read(slot.data(), static_cast<std::streamsize>(slot.size())));
  EXPECT_EQ(std::memcmp(slot.data() + offsetof(SaveSlot, state), live.get(), sizeof(SavedGameState)), 0);
  EXPECT_EQ(
      std::memcmp(slot.data() + offsetof(SaveSlot, checkpoint), checkpoint.get(), sizeof(CheckpointCopy)), 0);

  // Another game, then the slot back.
  NewGame(0);
  // A new game and an emptied checkpoint, so anything that matches after the load must have come
  // from slot 6.
  g_System.checkpoint = CheckpointCopy{};
  SaveData_LoadSlot(6);
  SaveData_ApplyLoadedSlot();
  EXPECT_EQ(std::memcmp(&Saved(), live.get(), sizeof(SavedGameState)), 0);
  EXPECT_EQ(std::memcmp(&g_System.checkpoint, checkpoint.get(), sizeof(CheckpointCopy)), 0);
  EXPECT_TRUE(SaveData_HasCheckpoint());
  EXPECT_EQ(std::memcmp(&Chara(1), &one, sizeof one), 0);
  // 11 is 10 + 1: applying the slot reloads the tables of difficulty 1.
  EXPECT_EQ(g_StageRecords[0].threshold[0], 11) << "the loaded game's difficulty's tables";
  // And the checkpoint of the loaded game still takes it back.
  SaveData_RestoreCheckpoint();
  EXPECT_EQ(std::memcmp(&Saved(), &checkpoint->state, sizeof(SavedGameState)), 0);
}

}  // namespace
