// The map's event lists on a bare scene record over the demo's tables after a new
// game: the conditions one by one, the pass over the lists, the actions with their
// refused arguments, the event, dialog and stage phases, and the lists' file form.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COMMON_TASK/dialog.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "sim/map_events.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/demo/tables.h"

namespace {

using Rec = MapEventRecord;
// Condition op 0 holds whatever its arguments; the condition table has op 0 true with zero
// arguments and never false.
constexpr MapEventClause kAlways{0, 0, 0};
// The same three zeros as kAlways, but placed in an action clause: action 0 queues nothing and
// changes nothing. The two names only mark which role the clause plays.
constexpr MapEventClause kNothing{0, 0, 0};

// Clauses 0 and 1 are the record's two conditions, and clauses 2 and 3 are its two actions. In a
// pass, clause 2's phases are queued before clause 3's.
Rec R(MapEventClause c0, MapEventClause c1, MapEventClause a2, MapEventClause a3) {
  return {{c0, c1, a2, a3}};
}

// One queued phase: its type and first three arguments.
struct Queued {
  // Unused arguments default to -1, so an expectation written as {1, 9, 1} equals a queued entry
  // {1, 9, 1, -1}.
  int16_t type, p0 = -1, p1 = -1, p2 = -1;
  // The defaulted comparison checks all four fields, so EXPECT_EQ on whole queues compares every
  // argument.
  bool operator==(const Queued&) const = default;
};
// Lets gtest print a Queued value when a queue comparison fails.
std::ostream& operator<<(std::ostream& o, const Queued& q) {
  return o << "{" << q.type << ", " << q.p0 << ", " << q.p1 << ", " << q.p2 << "}";
}

// Builds a list entry: the records' bytes followed by `extra` zero bytes, then wrapped by
// test::with_head4. For example, ListBytes({rec, rec}, 47) gives two records plus 47 bytes that do
// not make up a whole record.
test::Bytes ListBytes(const std::vector<Rec>& records, size_t extra = 0) {
  test::Bytes body(records.size() * sizeof(Rec) + extra, 0);
  // An empty list skips the copy, so memcpy never gets the data pointer of an empty vector.
  if (!records.empty()) std::memcpy(body.data(), records.data(), records.size() * sizeof(Rec));
  return test::with_head4(body);
}

// Each test starts from a new game on the demo tables, a zeroed MapScene with an empty event
// queue, and a working directory set to a temporary folder that the archive is written into.
class MapEventTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Resets the dialog state before each test, since the dialog test checks what the dialog code
    // sets.
    Dialog_Reset();
    test::TableFixture tables;
    tables.image = demo::demo_tables();
    // The tables are loaded before the difficulty is set and the game state is reset, so the reset
    // works from the demo's tables.
    LoadTables(tables);
    System_SetDifficulty(0);
    System_ResetGameState();
    s_ = std::make_unique<MapScene>();
    // Every scene field starts at zero: lists empty, no battle won, no scene taken.
    std::memset(static_cast<void*>(s_.get()), 0, sizeof(MapScene));
    Map_ClearEventQueue(s_.get());
    // MapEvent_LoadLists and the list-loading actions read archive 09 from the working directory,
    // so they find the file WriteLists puts in archive_dir_.
    cwd_ = std::make_unique<test::ScopedCwd>(archive_dir_.path());
  }
  void TearDown() override {
    // The old working directory comes back before the base teardown runs and before archive_dir_
    // is removed with the fixture.
    cwd_.reset();
    CoreTest::TearDown();
  }

  // Archive 09 with these entries (entry number -> records bytes).
  void WriteLists(const std::vector<test::Bytes>& entries) {
    // Entry i of the vector becomes entry i of archive 09. In these tests, entry 0 fills list 0,
    // entry 30 fills optional list 1, and an entry past the end cannot be read.
    test::write_archive(archive_dir_, 9, test::build_archive(entries));
  }
  void SetList(int list, const std::vector<Rec>& records) {
    // Writes the records straight into the scene's storage for the list and sets its count to
    // match, so a pass sees exactly these records and nothing from an earlier case.
    Rec* out = MapEvent_GetList(s_.get(), list);
    for (size_t i = 0; i < records.size(); ++i) out[i] = records[i];
    s_->event_list_counts[list] = static_cast<int16_t>(records.size());
  }
  std::vector<Queued> Queue() const {
    std::vector<Queued> q;
    // Only the entries from event_read up to event_count are collected, so phases already taken
    // off the queue are not compared.
    for (int i = s_->phase.event_read; i < s_->phase.event_count; ++i) {
      const MapPhaseEvent& e = s_->phase.events[i];
      q.push_back({e.type, e.arg[0], e.arg[1], e.arg[2]});
    }
    return q;
  }
  void ResetQueue() {
    // Also clears event_took_scene, because each action case checks that flag on its own.
    Map_ClearEventQueue(s_.get());
    s_->event_took_scene = 0;
  }
  // A new enemy squad of the template on the point.
  static int16_t Enemy(int16_t template_no, int16_t point) {
    // Returns the new squad's number, which the cases use as a battle enemy or a last mover.
    const int16_t q = Squad_CreateEnemy(template_no);
    Squad_SetPoint(q, point);
    return q;
  }
  // The squad fought and is gone; its template stays.
  static void Beaten(int16_t squad) {
    // With all three members set to 0 and the in-use state updated, the squad counts as gone while
    // its template number stays on record. Condition 5 needs exactly this to tell "won against the
    // template" apart from "template still in use".
    for (int16_t k = 0; k < 3; ++k) Squad_SetMember(squad, k, 0);
    Squad_UpdateInUse(squad);
  }
  // Runs one condition on the fixture's scene and returns 1 or 0.
  int Test(int32_t op, int32_t a1, int32_t a2) { return MapEvent_TestCondition(s_.get(), op, a1, a2); }

  test::TempDir archive_dir_;
  std::unique_ptr<test::ScopedCwd> cwd_;
  std::unique_ptr<MapScene> s_;
};

// Squad 0 of a new game and the first character in it.
int16_t Lead() { return Squad_GetMember(0, 0); }

TEST_F(MapEventTest, ConditionsReadTheGameState) {
  // One condition case: the setup applied after a fresh reset, the op with its two arguments, and
  // the expected result.
  struct Case {
    const char* name;
    std::function<void(MapScene*)> setup;
    int32_t op, a1, a2;
    int want;
  };
  // A setup that leaves the new game as it is.
  const auto none = [](MapScene*) {};
  // The stage-comparison cases use a2 as the comparison code: 0 for ==, 1 for >=, 2 for <=. Any
  // other code is false.
  const auto stage5 = [](MapScene*) { World_SetStageNo(5); };
  // Squad 0 moved last onto point 20, where template 1 stands; a won battle against it.
  const auto won = [](MapScene* s) {
    // Squad 0 stands on point 20 and is the last mover, which conditions 2 and 29 read.
    Squad_SetPoint(0, 20);
    Squad_SetLastMover(0);
    const int16_t q = Enemy(1, 20);
    Beaten(q);
    // The won battle is read from battle_copy, not from the live request. Conditions 5, 37 and 38
    // look at its player squad, enemy squad and kind.
    s->battle_won = 1;
    s->battle_copy.player_squad = 0;
    s->battle_copy.enemy_squad = q;
    s->battle_copy.kind = 1;
  };
  // A live battle request between squad 0 and a template-2 squad, both on point 21, with no battle
  // marked as won.
  const auto live = [](MapScene*) {
    const int16_t q = Enemy(2, 21);
    Squad_SetPoint(0, 21);
    // Conditions 4, 21 and 32 read the request returned by System_GetBattleRequest.
    System_GetBattleRequest()->player_squad = 0;
    System_GetBattleRequest()->enemy_squad = q;
  };
  // The squad of template 2 moved last onto point 21, where squad 0 does not stand.
  const auto enemy_moved = [](MapScene*) { Squad_SetLastMover(Enemy(2, 21)); };
  // Base 4 taken since the side's phase began (1 by a player squad, 2 by an enemy
  // squad, 0 not), with squad 0 standing on it.
  const auto captured = [](int16_t by) {
    // Returns a separate setup for each capture kind, so one helper builds the player, enemy and
    // no-capture cases.
    return [by](MapScene* s) {
      // Squad 0 is put on base 4's point, so the cases that pass Lead() as a2 can match the lead's
      // position against the captured base.
      Squad_SetPoint(0, World_GetBasePoint(4));
      s->base_capture[4] = by;
    };
  };
  // The comma operator calls the counter twice, making the count 2. So op 6 with code == 2 holds,
  // and >= 3 fails.
  const auto defeated2 = [](MapScene*) { World_CountSquadDefeated(0), World_CountSquadDefeated(0); };
  // 70000 does not fit in 16 bits. The == case holds and the <= 69999 case fails only if the full
  // 32-bit value is compared.
  const auto mana70000 = [](MapScene*) { g_System.saved.mana = 70000; };
  const auto affection20 = [](MapScene*) { Chara_SetAffection(3, 20); };
  const auto tendency60 = [](MapScene*) { Chara_SetTendency(3, 60); };
  // Facility type 7 in base 1 (the player's) and in base 2 (not the player's).
  const auto facility = [](MapScene*) {
    // Facility type 7 goes into slot 11 of base 1 and base 2. Condition 15 must find it only in
    // base 1, the one the player owns.
    for (int16_t b : {1, 2}) g_System.saved.bases[b].slot[11] = FacilitySlot{7, 1, 1};
  };
  // Two different values, so the game-turn case (18) and the map-turn case (23) each fail when
  // given the other's number.
  const auto turns = [](MapScene*) { g_System.saved.game_turns = 12, g_System.saved.map_turns = 3; };
  // Timer 7 started and two turns counted; timer 8 never started.
  const auto timer2 = [](MapScene*) { World_StartTimer(7), World_CountTurn(), World_CountTurn(); };
  // The first member of template 2, a character of the enemy side.
  SquadTemplate t2{};
  // The foe is taken from template 2 so that the other-side cases use a character who belongs to
  // an enemy squad.
  Squad_ReadTemplate(2, &t2);
  const int16_t foe = t2.member[0];
  // The foe's number must be above 27. The cases that pass the foe as "not enlisted" depend on
  // that.
  ASSERT_GT(foe, 27);
  // Many ops appear more than once, once with a setup that makes them hold and once with one that
  // makes them fail. The loop after the table checks that this pairing is complete.
  const Case cases[] = {
      // Comparison codes over stage + 1 = 5.
      {"== holds", stage5, 31, 5, 0, 1},
      {"== fails", stage5, 31, 6, 0, 0},
      {">= holds", stage5, 31, 4, 1, 1},
      {">= fails", stage5, 31, 6, 1, 0},
      {"<= holds", stage5, 31, 6, 2, 1},
      {"<= fails", stage5, 31, 4, 2, 0},
      {"another code is false", stage5, 31, 5, 3, 0},
      {"flag clear equals 0", none, 1, 301, 0, 1},
      {"flag clear is not 1", none, 1, 301, 1, 0},
      {"event variable", [](MapScene*) { World_SetEventVar(3, 7); }, 25, 3, 7, 1},
      {"event variable >=", [](MapScene*) { World_SetEventVar(3, 7); }, 26, 3, 8, 0},
      {"player side", none, 28, 0, 0, 1},
      // Points of characters: the lead's squad, 9 out of a squad, -1 with no side.
      {"character on its squad's point", won, 29, 20, Lead(), 1},
      {"character in no squad stands on 9",
       [](MapScene*) {
         // Character 5 is enlisted and given a roster number but no squad, and condition 29
         // reports such a character as standing on point 9.
         Squad_EnlistChara(5);
         Chara_SetRosterNo(5, 5);
       },
       29, 9, 5, 1},
      {"character with no side stands nowhere", [](MapScene*) { Chara_SetRosterNo(7, 0); }, 29, -1, 7, 1},
      {"last mover: a player squad on the point", won, 2, 20, -1, 1},
      {"last mover: not an enemy squad", won, 2, 20, -2, 0},
      {"last mover: the lead's squad", won, 2, 20, Lead(), 1},
      {"an enemy squad on the point", live, 30, 21, -2, 1},
      {"the template's squad on the point", live, 30, 21, 2, 1},
      {"another template's squad", live, 30, 21, 1, 0},
      // Battle results over the copy.
      {"won against the template", won, 5, -1, 1, 1},
      {"won by the lead against the template", won, 5, Lead(), 1, 1},
      {"won by anyone", won, 5, -1, -2, 1},
      {"won, kind 1", won, 38, -1, 1, 1},
      {"won, not of kind 0", won, 37, -1, 1, 0},
      {"not won", [won](MapScene* s) { won(s), s->battle_won = 0; }, 5, -1, 1, 0},
      {"template still in use",
       [](MapScene* s) { s->battle_won = 1, s->battle_copy.enemy_squad = Enemy(1, 5); }, 5, -1, 1, 0},
      {"template without a squad", won, 5, -1, 3, 0},
      // The live request.
      {"live: any player squad", live, 21, -1, -2, 1},
      {"live: the template's squad", live, 21, -1, 2, 1},
      {"live: the lead's squad is the player's", live, 21, Lead(), -2, 1},
      {"live: lead against an enemy of the other side", live, 4, Lead(), -2, 1},
      {"live: the enemy's point", live, 32, -1, 21, 1},
      // Squads present, inverted by a2.
      {"any squad 4-59 in use", live, 22, -2, 0, 1},
      {"no squad of template 3", none, 22, 3, 0, 0},
      {"no squad of template 3, inverted", none, 22, 3, 1, 1},
      // Every other condition, true and false, with the condition's arguments.
      {"always", none, 0, 0, 0, 1},
      {"flag set equals 1", [](MapScene*) { System_SetFlag(301); }, 1, 301, 1, 1},
      {"last mover: an enemy squad on the point", enemy_moved, 2, 21, -2, 1},
      {"last mover: not a player squad", enemy_moved, 2, 21, -1, 0},
      {"capture by a player squad", captured(1), 3, 4, -1, 1},
      {"capture by a player squad is not by an enemy", captured(1), 3, 4, -2, 0},
      {"capture by an enemy squad", captured(2), 3, 4, -2, 1},
      {"captured where the lead stands", captured(1), 3, 4, Lead(), 1},
      {"the lead stands on no other base", captured(1), 3, 5, Lead(), 0},
      {"no capture where the lead stands", captured(0), 3, 4, Lead(), 0},
      {"same side: a player squad on the lead's point", none, 4, Lead(), -1, 1},
      {"same side: no enemy squad on the lead's point", none, 4, Lead(), -2, 0},
      {"same side: an enemy squad on the lead's point", live, 4, Lead(), -2, 1},
      {"same side: 3 and 7 share squad 0's point", none, 4, 3, 7, 1},
      {"same side: 9 stands nowhere", none, 4, 3, 9, 0},
      {"other sides: the foe's squad is the live enemy", live, 4, foe, -1, 1},
      {"other sides: the foe is not enlisted", live, 4, Lead(), foe, 0},
      {"won by a character not enlisted", won, 5, 9, 1, 0},
      {"map squads defeated ==", defeated2, 6, 2, 0, 1},
      {"map squads defeated >=", defeated2, 6, 3, 1, 0},
      {"total assets >= 1", none, 7, 1, 1, 1},
      {"total assets: the whole 32-bit word", none, 7, 100000, 1, 0},
      {"total assets <= the whole word", none, 7, 100000, 2, 1},
      {"mana ==", mana70000, 8, 70000, 0, 1},
      {"mana <=", mana70000, 8, 69999, 2, 0},
      {"affection ==", affection20, 9, 3, 20, 1},
      {"affection == fails", affection20, 9, 3, 21, 0},
      {"affection >=", affection20, 10, 3, 20, 1},
      {"affection >= fails", affection20, 10, 3, 21, 0},
      {"affection <=", affection20, 11, 3, 20, 1},
      {"affection <= fails", affection20, 11, 3, 19, 0},
      {"affection of a character not enlisted", none, 9, 9, 0, 0},
      {"tendency ==", tendency60, 12, 3, 60, 1},
      {"tendency == fails", tendency60, 12, 3, 61, 0},
      {"tendency >=", tendency60, 13, 3, 60, 1},
      {"tendency >= fails", tendency60, 13, 3, 61, 0},
      {"tendency <=", tendency60, 14, 3, 60, 1},
      {"tendency <= fails", tendency60, 14, 3, 59, 0},
      {"tendency of a character not enlisted", none, 14, 9, 100, 0},
      {"an owned base with the facility", facility, 15, 1, 7, 1},
      {"an owned base without it", facility, 15, 1, 8, 0},
      {"the facility in a base not owned", facility, 15, 2, 7, 0},
      {"facility unlocked", [](MapScene*) { World_UnlockFacility(5); }, 16, 5, 1, 1},
      {"facility not unlocked is 0", [](MapScene*) { World_UnlockFacility(5); }, 16, 6, 0, 1},
      {"facility unlocked is not 0", [](MapScene*) { World_UnlockFacility(5); }, 16, 5, 0, 0},
      {"training unlocked", [](MapScene*) { World_UnlockTraining(3); }, 17, 3, 1, 1},
      {"training not unlocked", [](MapScene*) { World_UnlockTraining(3); }, 17, 4, 1, 0},
      {"game turns", turns, 18, 12, 0, 1},
      {"game turns are not the map's", turns, 18, 3, 0, 0},
      {"timer turns ==", timer2, 19, 7, 2, 1},
      {"timer turns == fails", timer2, 19, 7, 3, 0},
      {"a timer not running", timer2, 19, 8, -1, 0},
      {"the template's squad moved onto the point", enemy_moved, 20, 21, 2, 1},
      {"any enemy squad moved onto the point", enemy_moved, 20, 21, -2, 1},
      {"the template's squad is on another point", enemy_moved, 20, 22, 2, 0},
      {"the template's squad did not move last",
       [live](MapScene* s) { live(s), Squad_SetLastMover(0); },
       20,
       21,
       2,
       0},
      {"live: the lead against the template, not plus 4", live, 21, Lead(), 2, 0},
      {"live: the lead against the template's squad plus 4",
       [live](MapScene* s) { live(s), System_GetBattleRequest()->enemy_squad += 4; },
       21,
       Lead(),
       2,
       1},
      {"a phase-8 entry queued counts as an enemy",
       [](MapScene* s) {
         // Only a queued phase of type 8 is present, with no enemy squad on the map. Condition 22
         // with -2 still counts it as an enemy squad.
         Map_ClearEventQueue(s);
         Map_InsertEvent(s, 8, -1, 1, 20, 0, -1);
       },
       22,
       -2,
       0,
       1},
      {"no enemy squad and none queued", none, 22, -2, 0, 0},
      {"the template's squad in use", live, 22, 2, 0, 1},
      {"the template's squad in use, inverted", live, 22, 2, 1, 0},
      {"map turns", turns, 23, 3, 0, 1},
      {"map turns are not the game's", turns, 23, 12, 0, 0},
      {"base 1 owned", none, 24, 1, 0, 1},
      {"base 1 owned, inverted", none, 24, 1, 1, 0},
      {"base 2 not owned, inverted", none, 24, 2, 1, 1},
      {"event variable == fails", [](MapScene*) { World_SetEventVar(3, 7); }, 25, 3, 8, 0},
      {"event variable >= holds", [](MapScene*) { World_SetEventVar(3, 7); }, 26, 3, 7, 1},
      {"event variable <=", [](MapScene*) { World_SetEventVar(3, 7); }, 27, 3, 7, 1},
      {"event variable <= fails", [](MapScene*) { World_SetEventVar(3, 7); }, 27, 3, 6, 0},
      {"enemy side", none, 28, 1, 0, 0},
      {"enemy side running", [](MapScene*) { World_SetPhaseSide(1); }, 28, 1, 0, 1},
      {"a player squad on the point", live, 29, 21, -1, 1},
      {"an enemy squad on the point", live, 29, 21, -2, 1},
      {"no player squad on the point", live, 29, 22, -1, 0},
      {"live: the lead's squad and the enemy on the point", live, 32, Lead(), 21, 1},
      {"live: the enemy is not on the point", live, 32, Lead(), 22, 0},
      {"timer turns >=", timer2, 33, 7, 1, 1},
      {"timer turns >= fails", timer2, 33, 7, 3, 0},
      {"a timer not running is not >=", timer2, 33, 8, -5, 0},
      {"timer turns <=", timer2, 34, 7, 2, 1},
      {"timer turns <= fails", timer2, 34, 7, 1, 0},
      {"a timer not running is not <=", timer2, 34, 8, 5, 0},
      {"base owner", none, 35, 1, 1, 1},
      {"base owner is another", none, 35, 1, 2, 0},
      {"story value", [](MapScene*) { World_SetStoryValue(4, 9); }, 36, 4, 9, 1},
      {"story value is another", [](MapScene*) { World_SetStoryValue(4, 9); }, 36, 4, 8, 0},
      {"won, kind 0", [won](MapScene* s) { won(s), s->battle_copy.kind = 0; }, 37, -1, 1, 1},
      {"won, not of kind 1", [won](MapScene* s) { won(s), s->battle_copy.kind = 0; }, 38, -1, 1, 0},
      // Refused arguments and unknown ops are false.
      {"base 37", none, 24, 37, 1, 0},
      {"base 0", none, 35, 0, 0, 0},
      {"story index 14", none, 36, 14, 0, 0},
      {"condition 39", none, 39, 0, 0, 0},
      {"condition -1", none, -1, 0, 0, 0},
  };
  // Each case runs on a freshly reset game state and a zeroed scene, so no setup leaks into the
  // next case.
  for (const Case& c : cases) {
    // SCOPED_TRACE puts the case name on any failure inside this loop.
    SCOPED_TRACE(c.name);
    // The difficulty is set before the reset, in the same order as SetUp, so every case starts
    // from the same new game.
    System_SetDifficulty(0);
    System_ResetGameState();
    std::memset(static_cast<void*>(s_.get()), 0, sizeof(MapScene));
    c.setup(s_.get());
    EXPECT_EQ(Test(c.op, c.a1, c.a2), c.want);
  }
  // Each of the 39 conditions is seen both true and false.
  for (int32_t op = 0; op <= 38; ++op) {
    // Records, for one op, whether the table has a case expecting 1 and a case expecting 0.
    bool held = false, failed = false;
    for (const Case& c : cases)
      if (c.op == op) (c.want ? held : failed) = true;
    // Fails for any op from 0 to 38 that has no case where it holds.
    EXPECT_TRUE(held) << "condition " << op << " never holds in the table";
    // Op 0 always holds, so it is the only op exempt from needing a false case.
    EXPECT_TRUE(failed || op == 0) << "condition " << op << " never fails in the table";
  }
}

// Each case loads lists 0 and 1, runs one pass, and compares the whole queue and the expected log
// lines.
TEST_F(MapEventTest, APassRunsBothActionsOfEveryRecordWhoseConditionsHold) {
  struct Case {
    const char* name;
    std::function<void(MapScene*)> setup;
    std::vector<Rec> base, optional1;
    std::vector<Queued> queued;
    // Lines are matched as substrings anywhere in the captured log.
    std::vector<std::string> logged;  // lines the pass must have logged
  };
  const auto none = [](MapScene*) {};
  // A new game has list 1 on.
  const auto enable1 = [](MapScene*) {};
  // Action 11 with arguments (n, 1) queues phase 1 with arguments n and 1, so each script record
  // leaves a recognisable entry.
  const Rec script1 = R(kAlways, kAlways, {11, 1, 1}, kNothing);
  const Rec script9 = R(kAlways, kAlways, {11, 9, 1}, kNothing);
  // The first case traces as follows. Record 1's clause 2 (11, 1, 1) queues {1, 1, 1}, and its
  // clause 3 (2, 1, 20) queues {8, -1, 1, 20}. Record 2's action 25 on point 41 queues {19, 0, 41,
  // 1}, then {6, 41}.
  const Case cases[] = {
      {"clause 2's phases before clause 3's",
       none,
       {R(kAlways, kAlways, {11, 1, 1}, {2, 1, 20}), R(kAlways, kAlways, {25, 41, 0}, kNothing)},
       {},
       {{1, 1, 1}, {8, -1, 1, 20}, {19, 0, 41, 1}, {6, 41, -1, -1}},
       {}},
      {"the second condition is tested when the first is false",
       none,
       {R({25, 0, 9}, {24, 99, 0}, {11, 1, 1}, kNothing)},
       {},
       {},
       {"condition 24: base 99 out of range"}},
      {"a change counts for the later records",
       none,
       {R({25, 0, 0}, kAlways, {53, 0, 1}, kNothing), R({25, 0, 1}, kAlways, {11, 2, 1}, kNothing),
        R({25, 0, 0}, kAlways, {11, 3, 1}, kNothing)},
       {},
       {{1, 2, 1}},
       {}},
      {"an enabled optional list after the base list",
       enable1,
       {script1},
       {script9},
       {{1, 1, 1}, {1, 9, 1}},
       {}},
      {"a disabled optional list is passed over",
       [](MapScene*) { World_SetEventListEnabled(1, 0); },
       {script1},
       {script9},
       {{1, 1, 1}},
       {}},
      {"optional lists are ignored on variant 1",
       [](MapScene*) { World_SetEventListEnabled(1, 1), g_System.saved.map_variant = 1; },
       {script1},
       {script9},
       {{1, 1, 1}},
       {}},
      {"optional lists are ignored on variant 2",
       [](MapScene*) { World_SetEventListEnabled(1, 1), g_System.saved.map_variant = 2; },
       {script1},
       {script9},
       {{1, 1, 1}},
       {}},
      {"list 1 emptied by its own record stops there",
       enable1,
       {script1},
       {R(kAlways, kAlways, {65, 60, 0}, {11, 4, 1}), script9},
       {{1, 1, 1}, {1, 4, 1}},
       {}},
      {"unknown ops: a false condition, an action that does nothing",
       none,
       {R({39, 0, 0}, kAlways, {11, 1, 1}, kNothing), R(kAlways, kAlways, {77, 0, 0}, {11, 2, 1})},
       {},
       {{1, 2, 1}},
       {"condition 39: op 39", "action 77: op 77"}},
  };
  // Every case resets the game state and the queue, then sets both lists, so the expected queue
  // holds only this pass's phases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System_ResetGameState();
    ResetQueue();
    c.setup(s_.get());
    SetList(0, c.base);
    // An empty optional1 sets list 1's count to 0, so no records are left over from the case
    // before.
    SetList(1, c.optional1);
    // The log is captured only while the pass runs, so the expected lines must come from
    // MapEvent_RunLists.
    test::LogLines log;
    MapEvent_RunLists(s_.get());
    EXPECT_EQ(Queue(), c.queued);
    // Each expected line must appear somewhere in the log; other log lines are allowed.
    for (const std::string& line : c.logged) EXPECT_NE(log.text().find(line), std::string::npos) << line;
  }
}

// Action 64 with argument 60 loads entry 30 into optional list 1 and enables it. Action 65 with
// argument 60 empties and disables it. List 0 keeps its records either way.
TEST_F(MapEventTest, OptionalListsComeAndGoWithoutTouchingTheBaseList) {
  const Rec script9 = R(kAlways, kAlways, {11, 9, 1}, kNothing);
  std::vector<test::Bytes> entries(31);
  // Entry 30 holds two script-9 records, so two {1, 9, 1} phases show that list 1 ran after it was
  // loaded.
  entries[30] = ListBytes({script9, script9});
  WriteLists(entries);
  // The second record in list 0 does nothing. It is there so that list 0's count of 2 can be
  // checked as unchanged after list 1 is removed.
  SetList(0, {R(kAlways, kAlways, {64, 60, 0}, kNothing), R(kAlways, kAlways, kNothing, kNothing)});
  MapEvent_RunLists(s_.get());
  // Loaded from entry 30 and enabled: it runs in the same pass.
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 1), 2);
  EXPECT_EQ(World_IsEventListEnabled(1), 1);
  EXPECT_EQ(Queue(), (std::vector<Queued>{{1, 9, 1, -1}, {1, 9, 1, -1}}));

  // Run directly rather than through a pass, so only the removal happens.
  MapEvent_RunAction(s_.get(), 65, 60, 0);
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 1), 0);
  EXPECT_EQ(World_IsEventListEnabled(1), 0);
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 0), 2);
  // List 0's first record is still the loading record, so removing list 1 did not overwrite list
  // 0's storage.
  EXPECT_EQ(MapEvent_GetList(s_.get(), 0)[0].clause[2].op, 64);
}

// The stock of a new game on the demo's tables, for the cases' checks.
int32_t g_new_game_stock = 0;

// Each case resets the game state, the battle request and the queue, runs one action, then checks
// the queue, event_took_scene, an optional state check, and whether a refusal was logged.
TEST_F(MapEventTest, ActionsChangeTheStateOrQueuePhases) {
  // The mana stock after a reset is the baseline. The stock and base cases compare against it, and
  // each case asserts that the stock is back at this value before it runs.
  g_new_game_stock = World_GetManaStock();
  struct Case {
    const char* name;
    std::function<void(MapScene*)> setup;
    int32_t op, a1, a2;
    std::vector<Queued> queued;
    // The expected value of event_took_scene: 1 for actions that hand the scene to another screen.
    int took;
    std::function<bool()> state;  // null: nothing to check
    bool refused = false;         // the action logs its refused argument
  };
  const auto none = [](MapScene*) {};
  // Squad 0 came to point 20 from point 12; template 1 stands there too.
  const auto meet = [](MapScene* s) {
    Squad_SetPoint(0, 20);
    s->units[0].point = 20;
    s->previous_point = 12;
    Enemy(1, 20);
  };
  // Each helper returns a state check for one slot of squad 0: locked for one, unlocked for the
  // other.
  const auto locked = [](int16_t slot) { return [slot] { return Squad_IsSlotLocked(0, slot) == 1; }; };
  const auto locked_not = [](int16_t slot) { return [slot] { return Squad_IsSlotLocked(0, slot) == 0; }; };
  const Case cases[] = {
      {"flag set", none, 1, 301, 1, {}, 0, [] { return System_TestFlag(301) == 1; }},
      {"script", none, 11, 5, 1, {{1, 5, 1, -1}}, 0, nullptr},
      {"to the scenario takes the scene", none, 12, 8, 0, {{15, 8, -1, -1}}, 1, nullptr},
      {"game over takes the scene", none, 38, 0, 0, {{14, 1000, -1, -1}}, 1, nullptr},
      {"dialog row 1", none, 21, 1, 301, {{13, 1, 1, 301}}, 0, nullptr},
      {"dialog row 5 is refused", none, 21, 5, 301, {}, 0, nullptr, true},
      {"a look at a point framed by the saved view",
       none,
       25,
       41,
       1,
       {{19, 2, 0, 1}, {19, 0, 41, 1}, {6, 41, -1, -1}, {19, 3, 0, 1}},
       0,
       nullptr},
      {"removal of every squad 4-59 in use",
       [](MapScene*) { Enemy(1, 20), Enemy(3, 22); },
       3,
       -1,
       0,
       {{9, -1, 1, -1}, {9, -1, 3, -1}},
       0,
       nullptr},
      {"result screen with the removals",
       [](MapScene*) { Enemy(2, 20); },
       35,
       1,
       0,
       {{16, -1, -1, -1}, {9, -1, 2, -1}},
       0,
       nullptr},
      {"event variable add and subtract",
       [](MapScene*) { World_SetEventVar(4, 10); },
       54,
       4,
       5,
       {},
       0,
       [] { return World_GetEventVar(4) == 15; }},
      {"stage 1..30", none, 45, 30, 0, {}, 0, [] { return World_GetStageNo() == 29; }},
      {"stage switch", none, 50, 2, 0, {{20, 2, -1, -1}}, 0, nullptr},
      {"slot lock", none, 27, 0, 2, {}, 0, locked(2)},
      // Battles at a point.
      {"battle: the enemy attacks, the player steps back",
       meet,
       13,
       20,
       0,
       {{10, -1, -1, -1}},
       0,
       [] {
         // Action 13 on point 20 must fill the live request with squad 0 against the template-1
         // squad, kind 1, and put squad 0 back on point 12.
         const BattleRequest& q = *System_GetBattleRequest();
         return q.player_squad == 0 && q.enemy_squad == Squad_FindByTemplate(1) && q.kind == 1 &&
                Squad_GetPoint(0) == 12;
       }},
      {"event battle",
       none,
       13,
       -1,
       4,
       {{3, 2, -1, -1}},
       0,
       [] { return System_IsEventBattle() == 1 && System_GetEventBattleNo() == 4; }},
      {"battle on a point without a player squad",
       [](MapScene*) { Enemy(1, 20); },
       13,
       20,
       0,
       {},
       0,
       [] { return System_GetBattleRequest()->enemy_squad == -1; },
       true},
      // The actions with logic of their own.
      {"battle sequence 1: template 6, then 7, both on point 9",
       none,
       44,
       1,
       0,
       {{8, -1, 6, 9}, {8, -1, 7, 9}},
       0,
       [] {
         // Battle sequence 1 queues two enemy squads, templates 6 and 7, both on point 9. The
         // sequence record must hold the same two templates in that order.
         const BattleSequence& q = *System_GetBattleSequence();
         return q.count == 2 && q.enemy_template[0] == 6 && q.enemy_template[1] == 7;
       }},
      {"battle sequence 2 is refused", none, 44, 2, 0, {}, 0, nullptr, true},
      {"an enemy squad placed at once, hidden",
       none,
       52,
       3,
       22,
       {},
       1,
       [] {
         // Action 52 places the squad at once: no phase is queued, event_took_scene becomes 1, and
         // the squad is on point 22 but not visible.
         const int16_t q = Squad_FindByTemplate(3);
         return q != -1 && Squad_GetPoint(q) == 22 && Squad_IsVisible(q) == 0;
       }},
      {"the slot of character 7 (squad 0, slot 1) locked",
       none,
       66,
       7,
       1,
       {},
       0,
       [] { return Squad_IsSlotLocked(0, 1) == 1 && Squad_IsSlotLocked(0, 0) == 0; }},
      {"the slot of character 7 unlocked",
       [](MapScene*) { Squad_SetSlotLocked(0, 1, 1); },
       66,
       7,
       0,
       {},
       0,
       [] { return Squad_IsSlotLocked(0, 1) == 0; }},
      {"a character in no squad locks nothing",
       [](MapScene*) { Squad_EnlistChara(9); },
       66,
       9,
       1,
       {},
       0,
       [] {
         // Scans every slot of every player squad, because a character in no squad must lock
         // nothing anywhere.
         for (int16_t q = 0; q < MAP_PLAYER_SQUADS; ++q)
           for (int16_t k = 0; k < 3; ++k)
             if (Squad_IsSlotLocked(q, k)) return false;
         return true;
       }},
      {"faction 1 takes a base not owned, facilities kept",
       [](MapScene*) {
         // Facility type 7 is placed in base 2 before it is taken, so the check can show the
         // facility survives the change of owner.
         g_System.saved.bases[2].slot[11] = FacilitySlot{7, 1, 1};
       },
       68,
       2,
       1,
       {},
       0,
       [] {
         // When faction 1 takes a base it did not own, the stock grows by that base's base_mana.
         // When it already owns the base, as in the next case, the stock stays at the baseline.
         return World_IsBaseOwned(2) == 1 && World_GetBaseOwner(2) == 1 && World_HasFacilityType(2, 7) &&
                World_GetManaStock() == g_new_game_stock + g_System.saved.bases[2].base_mana;
       }},
      {"faction 1 on an owned base only sets the owner",
       none,
       68,
       1,
       1,
       {},
       0,
       [] { return World_IsBaseOwned(1) == 1 && World_GetManaStock() == g_new_game_stock; }},
      {"another faction takes an owned base from the player",
       none,
       68,
       1,
       3,
       {},
       0,
       [] { return World_IsBaseOwned(1) == 0 && World_GetBaseOwner(1) == 3; }},
      {"another faction on a base not owned only sets the owner",
       none,
       68,
       2,
       3,
       {},
       0,
       [] { return World_IsBaseOwned(2) == 0 && World_GetBaseOwner(2) == 3; }},
      {"reward choice for the player squad on point 9", none, 72, 9, 50, {{25, 0, 50, -1}}, 0, nullptr},
      {"reward choice on a point without a player squad", none, 72, 20, 50, {{25, -1, 50, -1}}, 0, nullptr},
      // The rest, one line each.
      {"action 0 does nothing", none, 0, 5, 5, {}, 0, nullptr},
      {"action 20 does nothing", none, 20, 5, 5, {}, 0, nullptr},
      {"action 36 does nothing", none, 36, 5, 5, {}, 0, nullptr},
      {"action 40 does nothing", none, 40, 5, 5, {}, 0, nullptr},
      {"action 56 does nothing", none, 56, 5, 5, {}, 0, nullptr},
      {"action 60 does nothing", none, 60, 5, 5, {}, 0, nullptr},
      {"flag cleared",
       [](MapScene*) { System_SetFlag(301); },
       1,
       301,
       0,
       {},
       0,
       [] { return System_TestFlag(301) == 0; }},
      {"a new enemy squad comes into view", none, 2, 3, 22, {{8, -1, 3, 22}}, 0, nullptr},
      {"removal of one template's squad", none, 3, 5, 0, {{9, -1, 5, -1}}, 0, nullptr},
      {"AI type",
       [](MapScene*) { Enemy(1, 20); },
       4,
       1,
       3,
       {},
       0,
       [] { return Squad_GetAiType(Squad_FindByTemplate(1)) == 3; }},
      {"AI type by 29",
       [](MapScene*) { Enemy(1, 20); },
       29,
       1,
       2,
       {},
       0,
       [] { return Squad_GetAiType(Squad_FindByTemplate(1)) == 2; }},
      {"AI type of a template without a squad", none, 4, 3, 2, {}, 0, nullptr, true},
      {"facility unlocked", none, 5, 6, 0, {}, 0, [] { return World_IsFacilityUnlocked(6) == 1; }},
      {"training unlocked", none, 6, 4, 0, {}, 0, [] { return World_IsTrainingUnlocked(4) == 1; }},
      {"enlisted, in no squad",
       none,
       7,
       9,
       0,
       {},
       0,
       [] { return Squad_IsCharaEnlisted(9) == 1 && Chara_GetRosterNo(9) == 9 && Chara_GetSquad(9) == -1; }},
      {"mana, the whole word", none, 8, 100000, 0, {}, 0, [] { return World_GetMana() == 100000; }},
      {"stock", none, 9, 2500, 0, {}, 0, [] { return World_GetManaStock() == g_new_game_stock + 2500; }},
      {"point unlocked",
       [](MapScene*) { World_SetPointLocked(12, 1); },
       10,
       12,
       0,
       {},
       0,
       [] { return World_IsPointLocked(12) == 0; }},
      {"every point unlocked",
       [](MapScene*) { World_SetPointLocked(12, 1), World_SetPointLocked(40, 1); },
       10,
       -1,
       0,
       {},
       0,
       [] { return World_IsPointLocked(12) == 0 && World_IsPointLocked(40) == 0; }},
      {"squad organisation takes the scene", none, 14, 0, 0, {{5, 4, -1, -1}}, 1, nullptr},
      {"skill screen of character 9", none, 15, 9, 0, {{5, 2, -1, 9}}, 1, nullptr},
      {"status screen of character 9", none, 16, 9, 0, {{5, 1, -1, 9}}, 1, nullptr},
      {"affection is not limited",
       [](MapScene*) { Chara_SetAffection(3, 120); },
       17,
       3,
       100,
       {},
       0,
       [] { return Chara_GetAffection(3) == 220; }},
      {"tendency",
       [](MapScene*) { Chara_SetTendency(3, 60); },
       18,
       3,
       5,
       {},
       0,
       [] { return Chara_GetTendency(3) == 65; }},
      {"a level up",
       [](MapScene*) { Chara_SetLevel(3, 5, 0); },
       19,
       3,
       0,
       {},
       0,
       [] { return Chara_GetLevel(3) == 6; }},
      {"dialog row 0", none, 21, 0, 302, {{13, 0, 0, 302}}, 0, nullptr},
      {"dialog row 4", none, 21, 4, -1, {{13, 4, 0, -1}}, 0, nullptr},
      {"event battle by its set-up",
       none,
       22,
       4,
       9,
       {},
       0,
       [] {
         return System_IsEventBattle() == 1 && System_GetEventBattleNo() == 4 && System_GetAdvScript() == 0;
       }},
      {"event battle -1 with its script",
       none,
       22,
       -1,
       9,
       {},
       0,
       [] { return System_IsEventBattle() == 1 && System_GetAdvScript() == 9; }},
      {"a new player squad joins", none, 23, 2, 22, {{8, -1, -4, 22}}, 0, nullptr},
      {"look at a point without the saved view",
       none,
       25,
       41,
       0,
       {{19, 0, 41, 1}, {6, 41, -1, -1}},
       0,
       nullptr},
      {"timer started", none, 26, 5, 0, {}, 0, [] { return World_GetTimerTurns(5) == 0; }},
      {"slot unlocked", [](MapScene*) { Squad_SetSlotLocked(0, 2, 1); }, 28, 0, 2, {}, 0, locked_not(2)},
      {"destination",
       [](MapScene*) { Enemy(1, 20); },
       30,
       1,
       33,
       {},
       0,
       [] { return Squad_GetDestination(Squad_FindByTemplate(1)) == 33; }},
      {"map music", none, 31, 12, 0, {}, 0, [] { return World_GetMapBgm() == 12; }},
      {"caption and a checkpoint",
       [](MapScene*) { SaveData_ClearCheckpoint(); },
       32,
       7,
       0,
       {{14, 7, -1, -1}},
       0,
       [] { return SaveData_HasCheckpoint(); }},
      {"a base taken", none, 33, 2, 0, {}, 0, [] { return World_IsBaseOwned(2) == 1; }},
      {"an owned base is left as it is",
       none,
       33,
       1,
       0,
       {},
       0,
       [] { return World_GetManaStock() == g_new_game_stock; }},
      {"point locked", none, 34, 12, 1, {}, 0, [] { return World_IsPointLocked(12) == 1; }},
      {"result screen alone", [](MapScene*) { Enemy(2, 20); }, 35, 0, 0, {{16, -1, -1, -1}}, 0, nullptr},
      {"battle music of kind 2", none, 37, 2, 40, {}, 0, [] { return System_GetBattleBgm(2) == 40; }},
      {"the ending takes the scene", none, 39, 0, 0, {{5, 13, -1, -1}}, 1, nullptr},
      {"retreat destination",
       [](MapScene*) { Enemy(1, 20); },
       41,
       1,
       34,
       {},
       0,
       [] { return Squad_GetRetreatDestination(Squad_FindByTemplate(1)) == 34; }},
      {"wait turns",
       [](MapScene*) { Enemy(1, 20); },
       42,
       1,
       4,
       {},
       0,
       [] { return g_System.saved.squads[Squad_FindByTemplate(1)].wait_turns == 4; }},
      {"a battle of kind 1 on point 20", none, 43, 1, 20, {{24, 20, 1, -1}}, 0, nullptr},
      {"look at a point", none, 46, 20, 0, {{19, 0, 20, 1}}, 0, nullptr},
      {"look at squad 0", none, 47, 0, 0, {{19, 1, 0, 1}}, 0, nullptr},
      {"look at the template's squad",
       [](MapScene*) { Enemy(1, 20); },
       47,
       1,
       0,
       {{19, 4, 1, 1}},
       0,
       nullptr},
      {"squad 0 to a point", none, 48, 0, 22, {}, 0, [] { return Squad_GetPoint(0) == 22; }},
      {"every player squad in use to a point, the others left",
       none,
       48,
       -1,
       22,
       {},
       0,
       [] { return Squad_GetPoint(0) == 22 && Squad_GetPoint(1) != 22; }},
      {"save the view", none, 49, 0, 0, {{19, 2, 0, 1}}, 0, nullptr},
      {"return to the view", none, 49, 1, 0, {{19, 3, 0, 1}}, 0, nullptr},
      {"neither", none, 49, 2, 0, {}, 0, nullptr},
      {"the last mover to a point",
       [](MapScene*) { Squad_SetLastMover(0); },
       51,
       23,
       0,
       {},
       0,
       [] { return Squad_GetPoint(0) == 23; }},
      {"event variable set", none, 53, 4, -3, {}, 0, [] { return World_GetEventVar(4) == -3; }},
      {"event variable subtract",
       [](MapScene*) { World_SetEventVar(4, 10); },
       55,
       4,
       3,
       {},
       0,
       [] { return World_GetEventVar(4) == 7; }},
      {"marker effect", none, 57, 2, 20, {{22, 2, 20, -1}}, 0, nullptr},
      {"members' level",
       [](MapScene*) { Enemy(1, 20); },
       58,
       1,
       7,
       {},
       0,
       [] { return Chara_GetLevel(Squad_GetMember(Squad_FindByTemplate(1), 0)) == 7; }},
      {"members' level, relative",
       [](MapScene*) { Squad_SetMembersLevel(Enemy(1, 20), 5, 0); },
       59,
       1,
       2,
       {},
       0,
       [] { return Chara_GetLevel(Squad_GetMember(Squad_FindByTemplate(1), 0)) == 7; }},
      {"save prompt", none, 61, 0, 0, {{21, -1, -1, -1}}, 0, nullptr},
      {"acted words", none, 63, 2, 1, {{23, 2, 1, -1}}, 0, nullptr},
      {"squad locked", none, 67, 0, 1, {}, 0, [] { return Squad_IsLocked(0) == 1; }},
      {"story value", none, 69, 4, 9, {}, 0, [] { return World_GetStoryValue(4) == 9; }},
      {"a new enemy squad, the other way", none, 70, 3, 22, {{8, -1, 3, 22}}, 0, nullptr},
      {"an owned base lost",
       none,
       71,
       1,
       3,
       {},
       0,
       [] { return World_IsBaseOwned(1) == 0 && World_GetBaseOwner(1) == 3; }},
      {"a base not owned is left", none, 71, 2, 3, {}, 0, [] { return World_GetBaseOwner(2) != 3; }},
      {"side caption", none, 62, 1, 0, {}, 0, nullptr},
      {"mark 1 and state 2",
       none,
       73,
       20,
       1,
       {},
       0,
       [] { return World_GetPointMarker(20) == 1 && g_System.saved.point_state[20] == 2; }},
      {"mark 1 removed, state 0",
       [](MapScene*) { World_SetPointMarker(20, 1), World_SetPointState(20, 2); },
       73,
       20,
       0,
       {},
       0,
       [] { return World_GetPointMarker(20) == 0 && g_System.saved.point_state[20] == 0; }},
      {"mark 2", none, 74, 20, 1, {}, 0, [] { return World_GetPointMarker(20) == 2; }},
      {"mark 3 locks the point",
       none,
       75,
       20,
       1,
       {},
       0,
       [] { return World_GetPointMarker(20) == 3 && World_IsPointLocked(20) == 1; }},
      {"mark 3 removed unlocks it",
       [](MapScene*) { World_SetPointMarker(20, 3), World_SetPointLocked(20, 1); },
       75,
       20,
       0,
       {},
       0,
       [] { return World_GetPointMarker(20) == 0 && World_IsPointLocked(20) == 0; }},
      {"mark 4", none, 76, 20, 1, {}, 0, [] { return World_GetPointMarker(20) == 4; }},
      {"mark 4 removed",
       [](MapScene*) { World_SetPointMarker(20, 4); },
       76,
       20,
       0,
       {},
       0,
       [] { return World_GetPointMarker(20) == 0; }},
      // Refused arguments do nothing.
      {"battle on a point without an enemy",
       [](MapScene*) { Squad_SetPoint(0, 20); },
       13,
       20,
       0,
       {},
       0,
       [] { return System_GetBattleRequest()->player_squad != 0 && Squad_GetPoint(0) == 20; },
       true},
      {"battle on point 0", meet, 13, 0, 0, {}, 0, nullptr, true},
      {"emphasis of a template without a squad", none, 24, 3, 1, {}, 0, nullptr, true},
      {"emphasis of squad 60", none, 24, 60, 0, {}, 0, nullptr, true},
      {"look at a template without a squad", none, 47, 3, 0, {}, 0, nullptr, true},
      {"stage 0", none, 45, 0, 0, {}, 0, [] { return World_GetStageNo() == 0; }, true},
      {"stage 31", none, 50, 31, 0, {}, 0, nullptr, true},
      {"squad 60", none, 27, 60, 0, {}, 0, nullptr, true},
      {"slot 3", none, 28, 0, 3, {}, 0, nullptr, true},
      {"base 37", none, 33, 37, 0, {}, 0, nullptr, true},
      {"story index 14", none, 69, 14, 1, {}, 0, nullptr, true},
      {"optional list 59", none, 64, 59, 0, {}, 0, nullptr, true},
      {"optional list 75", none, 65, 75, 0, {}, 0, nullptr, true},
      {"squad to point 250", none, 48, 0, 250, {}, 0, [] { return Squad_GetPoint(0) != 250; }, true},
      {"lock of point 250", none, 34, 250, 1, {}, 0, nullptr, true},
      {"mark on point 0", none, 74, 0, 1, {}, 0, nullptr, true},
  };
  // Run the action cases in table order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System_ResetGameState();
    // The battle request is cleared as well, since several cases read its fields after the action.
    System_ClearBattleRequest();
    ResetQueue();
    c.setup(s_.get());
    // Guards the stock checks: every case must start from the new game's stock.
    ASSERT_EQ(World_GetManaStock(), g_new_game_stock);
    // Captures only what this single action logs.
    test::LogLines log;
    MapEvent_RunAction(s_.get(), c.op, c.a1, c.a2);
    EXPECT_EQ(Queue(), c.queued);
    EXPECT_EQ(s_->event_took_scene, c.took);
    if (c.state) {
      EXPECT_TRUE(c.state());
    }
    // Action 62 queues nothing and sets no game state. Its only effect is side_caption, which must
    // equal the first argument.
    if (c.op == 62) {
      EXPECT_EQ(s_->side_caption, c.a1);
    }
    // A refusal shows up as a log line starting "map event action <op>:". Cases not marked as
    // refused must log no such line.
    EXPECT_EQ(log.text().find("map event action " + std::to_string(c.op) + ":") != std::string::npos,
              c.refused)
        << log.text();
  }
  // Each of the 77 actions is run.
  for (int32_t op = 0; op <= 76; ++op) {
    // Checks that every action number from 0 to 76 has at least one case in the table.
    bool seen = false;
    for (const Case& c : cases) seen = seen || c.op == op;
    EXPECT_TRUE(seen) << "action " << op << " is not in the table";
  }
}

// Three runs of the event phase: a normal pass with a battle due, a pass whose action takes the
// scene, and a game over where no list runs.
TEST_F(MapEventTest, TheEventPhaseRunsThePassThenTheTurnGoesOn) {
  // The single record sets event variable 0 to 1, which shows whether the pass ran.
  SetList(0, {R(kAlways, kAlways, {53, 0, 1}, kNothing)});
  s_->battle_won = 1;
  s_->battle_copy.enemy_squad = 7;
  // A battle from the move is due, with a won battle and its copy left over from earlier.
  s_->move_battle_due = 1;
  Map_PhaseEvents(s_.get());
  EXPECT_EQ(World_GetEventVar(0), 1);
  // The battle of the move comes first, then the side's phase.
  EXPECT_EQ(s_->phase.current, 10);
  // The queued phase 2 is the move's battle. Phase 10 is the side's phase that follows it.
  EXPECT_EQ(Queue(), (std::vector<Queued>{{2, -1, -1, -1}}));
  // The due flag, the won flag and the battle copy are all cleared, so the same battle is not seen
  // again in a later pass.
  EXPECT_EQ(s_->move_battle_due, 0);
  EXPECT_EQ(s_->battle_won, 0);
  EXPECT_EQ(s_->battle_copy.enemy_squad, 0);

  // An action that took the scene leaves the battle for the map's return.
  ResetQueue();
  // Action 12 takes the scene. The due battle is left, System_GetMapResume reports 1, and the
  // phase becomes 15 instead of 10.
  SetList(0, {R(kAlways, kAlways, {12, 8, 0}, kNothing)});
  s_->move_battle_due = 1;
  Map_PhaseEvents(s_.get());
  EXPECT_EQ(System_GetMapResume(), 1);
  EXPECT_EQ(s_->phase.current, 15);

  // Game over: the lists are not run.
  ResetQueue();
  World_SetEventVar(0, 0);
  SetList(0, {R(kAlways, kAlways, {53, 0, 1}, kNothing)});
  // Flag 0 set together with game-over cause 2 counts as game over.
  System_SetFlag(0);
  System_SetGameOverCause(2);
  Map_PhaseEvents(s_.get());
  // Event variable 0 stays at 0, showing the record did not run.
  EXPECT_EQ(World_GetEventVar(0), 0);
  EXPECT_EQ(s_->phase.current, 13);
  // The phase becomes 13 with 10 as its first argument, and {14, 1000} is queued.
  EXPECT_EQ(s_->phase.args[0], 10);
  EXPECT_EQ(Queue(), (std::vector<Queued>{{14, 1000, -1, -1}}));
}

TEST_F(MapEventTest, ADialogAnswerIsSeenByTheEventsAtOnce) {
  // One answer case: the flag passed to the dialog phase, the answer given, the phase expected
  // afterwards, and whether flag 301 ends up set.
  struct Case {
    const char* name;
    int16_t flag, answer;
    int16_t phase;  // the phase after the answer
    int flag_set;
  };
  const Case cases[] = {
      {"yes sets the flag", 301, 1, 12, 1},
      {"no leaves it clear", 301, -1, 12, 0},
      {"no flag goes on with the queue", -1, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flag 301 and the confirm dialog are reset each time, so one case's answer cannot carry over.
    System_ClearFlag(301);
    g_ConfirmDialog = ConfirmDialog{};
    Dialog_Reset();
    ResetQueue();
    // A queued phase 2 is the entry the dialog goes on to when it has no flag.
    Map_PushEvent(s_.get(), 2, -1, -1, -1, -1);
    // Phase 13 with arguments 1, 1 and the case's flag, matching the {13, row, ..., flag} entries
    // that action 21 queues.
    Map_SetPhase(s_.get(), 13, 1, 1, c.flag, -1);
    // On frame 0 the phase opens the dialog, which the state and type checks confirm.
    s_->phase.frame = 0;
    Map_PhaseDialog(s_.get());
    EXPECT_EQ(g_ConfirmDialog.state, 1);
    EXPECT_EQ(g_ConfirmDialog.dialog_type, 1);
    // On frame 1 with no result yet, the phase stays at 13.
    s_->phase.frame = 1;
    Map_PhaseDialog(s_.get());
    EXPECT_EQ(s_->phase.current, 13) << "waits for the answer";
    // 1 is yes and -1 is no. With flag 301, either answer leads to phase 12, but only yes sets the
    // flag. With flag -1, the phase becomes the pushed entry's type, 2.
    g_ConfirmDialog.result = c.answer;
    Map_PhaseDialog(s_.get());
    EXPECT_EQ(s_->phase.current, c.phase);
    EXPECT_EQ(System_TestFlag(301), c.flag_set);
  }
}

// Entry 0 gives list 0, entry 30 gives optional list 1, entry 1 is loaded by the stage phase, and
// an entry past the end reads as an empty list.
TEST_F(MapEventTest, ListsComeFromTheArchiveCutToTheirRoom) {
  const Rec rec = R({25, 0, 0}, kAlways, {53, 0, 1}, kNothing);
  std::vector<test::Bytes> entries(31);
  // Bytes that do not make up a whole record are dropped, so list 0 gets a count of 2.
  entries[0] = ListBytes({rec, rec}, 47);  // trailing bytes of no whole record
  // One record more than a list holds. The stage load later logs "1025 records cut to 1024" and
  // keeps MAP_EVENT_RECORD_MAX records.
  entries[1] = ListBytes(std::vector<Rec>(MAP_EVENT_RECORD_MAX + 1, rec));
  entries[30] = ListBytes({rec});
  WriteLists(entries);

  // List 1 is enabled, so its entry 30 is loaded. List 2 is left disabled, so its count stays 0.
  World_SetEventListEnabled(1, 1);
  MapEvent_LoadLists(s_.get());
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 0), 2);
  EXPECT_EQ(MapEvent_GetList(s_.get(), 0)[1].clause[2].op, 53);
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 1), 1);
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 2), 0) << "not enabled";

  test::LogLines log;
  // Phase 20 with argument 2 loads a stage: the stage number becomes 1, and list 0 is filled from
  // entry 1.
  Map_SetPhase(s_.get(), 20, 2, -1, -1, -1);
  s_->phase.frame = 0;
  Map_PhaseLoadStage(s_.get());
  EXPECT_EQ(World_GetStageNo(), 1);
  EXPECT_EQ(MapEvent_GetCount(s_.get(), 0), MAP_EVENT_RECORD_MAX);
  EXPECT_NE(log.text().find("1025 records cut to 1024"), std::string::npos);

  // An entry that cannot be read is an empty list.
  EXPECT_EQ(MapEvent_LoadList(40, MapEvent_GetList(s_.get(), 3)), 0);
  // The failure is also shown to the player. The last message box must hold this exact text.
  ASSERT_GE(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(boxes_.count() - 1), "マップイベントデータの取得失敗");
}

}  // namespace
