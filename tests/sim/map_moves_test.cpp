// Squads moving on the demo map: the road walks of both sides with their endings, the
// gate warp, the squad effects of phases 8, 9 and 18, and the enemy phase's choices.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/map_moves.h"
#include "sim/map_roads.h"
#include "sim/map_route.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_fixture.h"

namespace {

// Fixture over the map scene test: it brings the map to rest, counts sounds from that moment, and
// places squads or orders moves by writing the scene state directly instead of going through
// menus.
class MapMoves : public MapSceneTest {
 protected:
  // The map waiting for the player; sounds and voices are counted from here.
  void Ready() {
    // The scene is entered and allowed to settle first, so the sound snapshots below leave out
    // whatever the entry itself plays.
    Enter();
    ASSERT_TRUE(Settle());
    // Snapshots the trace count of every sound that a test later asks Plays about, so each count
    // starts from zero at this point.
    for (int16_t se : {MAP_SE_FLASH, MAP_SE_APPEAR, MAP_SE_WARP, MAP_SE_WALK})
      plays_before_[se] = SePlaysInTrace(se);
    voices_before_ = WarpVoices();
  }
  // A sound missing from the snapshot map reads a baseline of 0 through operator[], so its whole
  // trace count is returned.
  int Plays(int16_t se) { return SePlaysInTrace(se) - plays_before_[se]; }
  int WarpVoices() const {
    // Counts trace lines that start with the voice call and take the warp entry of the voice table
    // as their first argument.
    return CountPrefix("LibDSound::PlayData10Voice(" + std::to_string(SYSTEM_VOICE_TABLE[MAP_VOICE_WARP])) -
           voices_before_;
  }
  // The phase a handler pops to: {2} queued behind it.
  void QueueNext() { Map_PushEvent(s_, 2, -1, -1, -1, -1); }
  // Puts a squad's record and unit on a point.
  void Put(int16_t squad, int16_t point) {
    // The saved squad record and the scene unit hold the point separately, so both are set; the
    // unit's position is then derived from the point, and only after that is the sprite placed.
    Squad_SetPoint(squad, point);
    s_->units[squad].point = static_cast<uint16_t>(point);
    Map_SetUnitPosFromPoint(s_, squad);
    MapView_PlaceUnitSprite(s_, squad);
  }
  // A move order that the play phase runs from its next frame, which is its frame 0
  // (as after the order's own restart).
  void Order(int16_t squad, int16_t to) {
    // move_squad counts within its own side: enemy tests pass the unit index minus 6, as
    // Order(enemy - 6, …) shows.
    s_->move_squad = squad;
    s_->move_destination = to;
    // 0 picks the road walk; TheGateWarpTakes130Frames sets 1 with menu arguments to get the warp.
    s_->move_from_menu = 0;
    s_->move_pending = 1;
    // With frame 0 the play phase treats the pending move as freshly started.
    s_->phase.frame = 0;
  }
  const ObjectRecord& Object(uint16_t o) const { return *Object_GetPointer(static_cast<int16_t>(o)); }
  std::map<int16_t, int> plays_before_;
  int voices_before_ = 0;
};

TEST_F(MapMoves, RoadWalks) {
  struct Case {
    const char* name;
    int16_t from, to;
    // The row number is written into the road slot of the `from` point whose neighbour is `to`; 40
    // and 300 test a row without waypoints and a row past the table.
    int16_t road;  // put into the slot of `from` that leads to `to`; -1 the demo's
    int16_t segments, start_index, step;
  };
  // Walking from 10 to 9 runs the same road backwards: start_index 9 with step -1 makes the first
  // index after frame 0 equal 8. Road 0 forced in the same direction starts at 1, so it reads 0.
  const Case cases[] = {
      {"ten waypoints: nine segments", 9, 10, -1, 9, 0, 1},
      {"from the higher-numbered point: from the last waypoint", 10, 9, -1, 9, 9, -1},
      {"an empty row: straight", 9, 10, 40, 1, 0, 1},
      {"a road past the table: straight", 9, 10, 300, 1, 0, 1},
      {"road 0: straight and backwards", 10, 9, 0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a fresh game so road edits and squad moves from the previous case are gone.
    Task_DestroyAll();
    NewGame();
    Ready();
    Put(0, c.from);
    // The slot index comes from pointer arithmetic on the neighbour array, so only the road
    // matching `to` changes.
    if (c.road >= 0)
      for (int16_t& n : g_PointRecords[c.from].neighbour)
        if (n == c.to) g_PointRecords[c.from].road[&n - g_PointRecords[c.from].neighbour] = c.road;
    Order(0, c.to);
    std::vector<int32_t> turns;  // frames at which the walk takes a new segment
    // The -100 sentinel never equals a real index, so frame 0 always registers as a turn.
    int16_t index = -100;
    for (int32_t f = 0; f < MAP_WALK_FRAMES; ++f) {
      Frame();
      if (f == 0) {
        EXPECT_EQ(s_->walk.segments, c.segments);
        EXPECT_EQ(s_->walk.step, c.step);
        // The first segment is taken on frame 0 itself, so the index has already moved one step.
        EXPECT_EQ(s_->walk.index, c.start_index + c.step) << "the first segment taken at once";
        EXPECT_EQ(cursor_shown, 0);
      }
      if (s_->walk.index != index) turns.push_back(f);
      index = s_->walk.index;
    }
    std::vector<int32_t> expected;
    // Turns are evenly spaced using integer division. For example, 54 walk frames over nine
    // segments give turns at 0, 6, …, 48, while one segment gives only frame 0.
    for (int k = 0; k < c.segments; ++k) expected.push_back(k * (MAP_WALK_FRAMES / c.segments));
    EXPECT_EQ(turns, expected);
    // The walk ends where the destination stands, the camera with it.
    int32_t goal[2];
    Map_GetLocationPos(goal, c.to);
    // A tolerance of one unit allows for rounding in the interpolated walk.
    EXPECT_LE(std::abs(s_->units[0].x - goal[0]), 1);
    EXPECT_LE(std::abs(s_->units[0].y - goal[1]), 1);
    // The move is still pending after the last walk frame; the next frame finishes it.
    EXPECT_EQ(s_->move_pending, 1);
    EXPECT_EQ(Plays(MAP_SE_WALK), 1);
    Frame();  // frame 54
    EXPECT_EQ(s_->move_pending, 0);
    EXPECT_EQ(cursor_shown, 1);
    EXPECT_EQ(s_->units[0].point, c.to);
    EXPECT_EQ(Squad_GetPoint(0), c.to);
    EXPECT_EQ(s_->units[0].acted, 1);
    // previous_point keeps the starting point, so the walk can be traced back to where it began.
    EXPECT_EQ(s_->previous_point, c.from);
    EXPECT_EQ(Squad_GetLastMover(), 0);
    EXPECT_EQ(s_->phase.current, 12) << "the event step follows";
    EXPECT_EQ(s_->move_battle_due, 0);
  }
}

TEST_F(MapMoves, APlayerSquadWalkingOntoAnEnemyPreparesTheFight) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden enemy" : "visible enemy");
    Task_DestroyAll();
    NewGame();
    Ready();
    // Enemy squads take unit slots from 6 upward. The last argument is the visible flag, so hidden
    // passes 0.
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, hidden ? 0 : 1);
    ASSERT_GE(enemy, 6);
    Order(0, 10);
    // Runs every walk frame plus the frame that ends the move.
    Frame(MAP_WALK_FRAMES + 1);
    const BattleRequest& q = *System_GetBattleRequest();
    EXPECT_EQ(q.kind, 0);
    EXPECT_EQ(q.enemy_squad, enemy);
    EXPECT_EQ(q.player_squad, 0);
    EXPECT_EQ(q.player_point, 9);
    EXPECT_EQ(q.enemy_point, 10);
    EXPECT_EQ(s_->units[0].point, 9) << "the squad keeps its point until it wins";
    EXPECT_EQ(s_->units[0].acted, 0);
    // move_battle_due is set instead of changing the point; the fight itself starts later from
    // phase 12.
    EXPECT_EQ(s_->move_battle_due, 1);
    EXPECT_EQ(World_IsEncounterPending(), hidden ? 1 : 0);
    // A hidden enemy first goes to phase 8 with itself in args[0], and phase 12 waits in the event
    // queue behind it.
    EXPECT_EQ(s_->phase.current, hidden ? 8 : 12) << "a hidden enemy shows itself first";
    if (hidden) {
      EXPECT_EQ(s_->phase.args[0], enemy);
      EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 12);
    }
  }
}

TEST_F(MapMoves, AnEnemyWalkingOntoAPlayerSquadPreparesAnAttackAndKeepsItsPoint) {
  Ready();
  const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, 1);
  // Side 1 makes move_squad count enemy squads, so enemy - 6 below addresses this unit.
  s_->side = 1;
  Put(enemy, 10);
  const int32_t x = s_->units[enemy].x;
  Order(static_cast<int16_t>(enemy - 6), 9);
  Frame(MAP_WALK_FRAMES);
  EXPECT_EQ(s_->units[enemy].x, x) << "only the sprite walks";
  // The map coordinate stays fixed while the sprite's screen x reaches the value computed from the
  // view scroll, within 1.5.
  EXPECT_NEAR(Object(s_->units[enemy].object).pos_x, 1.25f * (400 - 256 * s_->view.scroll_x), 1.5f);
  Frame();
  const BattleRequest& q = *System_GetBattleRequest();
  EXPECT_EQ(q.kind, 1);
  EXPECT_EQ(q.enemy_squad, enemy);
  EXPECT_EQ(q.player_squad, 0);
  // As with a player attacker, the enemy keeps its point; only the battle request records both
  // squads.
  EXPECT_EQ(s_->units[enemy].point, 10);
  EXPECT_EQ(Squad_GetPoint(enemy), 10);
  // enemy.done is set, which marks this squad's turn as finished in the enemy phase.
  EXPECT_EQ(s_->enemy.done, 1);
  EXPECT_EQ(s_->move_battle_due, 1);
  EXPECT_EQ(s_->phase.current, 12);
}

TEST_F(MapMoves, AnEnemyOfTypeTwoReachingItsDestinationStaysThere) {
  Ready();
  const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 11, 1);
  s_->side = 1;
  Put(enemy, 11);
  // AI type 2 with destination 20 is the case that, on arrival, switches to type 1 and captures
  // the base there.
  Squad_SetAiType(enemy, 2);
  Squad_SetDestination(enemy, 20);
  Order(static_cast<int16_t>(enemy - 6), 20);
  Frame(MAP_WALK_FRAMES + 1);
  EXPECT_EQ(s_->units[enemy].point, 20);
  EXPECT_EQ(Squad_GetPoint(enemy), 20);
  EXPECT_EQ(s_->units[enemy].acted, 1);
  EXPECT_EQ(Squad_GetAiType(enemy), 1);
  // Capture state 2 on the base at point 20 is what the enemy's arrival leaves behind.
  EXPECT_EQ(Map_GetBaseCapture(s_, World_FindBaseAtPoint(20)), 2);
}

TEST_F(MapMoves, TheGateWarpTakes130Frames) {
  Ready();
  const int16_t to_base = World_FindBaseAtPoint(20);
  ASSERT_GT(to_base, 0);
  // Menu move arguments are the squad, its current base and the target base, looked up from their
  // points.
  s_->menu_move_args[0] = 0;
  s_->menu_move_args[1] = World_FindBaseAtPoint(9);
  s_->menu_move_args[2] = to_base;
  s_->move_from_menu = 1;
  s_->move_pending = 1;
  s_->phase.frame = 0;
  // Frames 0 to 59 run with the squad still on its old point; the warp sound and voice each play
  // once within them.
  Frame(60);
  EXPECT_EQ(s_->units[0].point, 9);
  EXPECT_EQ(Plays(MAP_SE_WARP), 1);
  EXPECT_EQ(WarpVoices(), 1);
  // The point switches on frame 60, in the saved record and on the unit together.
  Frame();  // frame 60
  EXPECT_EQ(s_->units[0].point, 20);
  EXPECT_EQ(Squad_GetPoint(0), 20);
  // Frames 61 to 130 follow; by their end the sprite is back to full alpha and normal scale.
  Frame(70);  // frame 130
  EXPECT_EQ(s_->move_pending, 0);
  EXPECT_EQ(s_->units[0].acted, 1);
  const ObjectRecord& o = Object(s_->units[0].object);
  EXPECT_EQ(o.alpha, 255);
  EXPECT_FLOAT_EQ(o.scale_x, 1);
  EXPECT_EQ(s_->phase.current, 2);
  // The warp ends by restarting phase 2 at frame 0, unlike the road walk, which moves on to phase
  // 12.
  EXPECT_EQ(s_->phase.frame, 0) << "the play phase starts over";
}

TEST_F(MapMoves, RemovingASquad) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    Task_DestroyAll();
    NewGame();
    Ready();
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 20, hidden ? 0 : 1);
    // The third argument picks the squad by template (1, the one just created).
    Map_SetPhase(s_, 9, -1, 1, -1, -1);
    // Queues phase 2 so the removal has something to pop to.
    QueueNext();
    Frame();
    // A shown squad fades out over the next ten frames and plays the appear sound; a hidden one is
    // removed at once and silently.
    EXPECT_EQ(s_->units[enemy].in_use, hidden ? 0 : 1) << "a hidden squad goes on the first frame";
    Frame(10);
    EXPECT_EQ(s_->units[enemy].in_use, 0);
    EXPECT_EQ(s_->units[enemy].point, 9);
    EXPECT_EQ(Squad_IsInUse(enemy), 0);
    EXPECT_EQ(Plays(MAP_SE_APPEAR), hidden ? 0 : 1);
    EXPECT_EQ(s_->phase.current, 2);
  }
}

TEST_F(MapMoves, PhasesWithoutTheirSquadPopAndLeaveTheUnitsAlone) {
  Ready();
  // Every enemy squad in use: template 1 cannot be made.
  for (int q = 6; q < MAP_UNIT_MAX; ++q) g_System.saved.squads[q].in_use = 1;
  std::vector<uint16_t> before;
  for (const MapUnit& u : s_->units) before.push_back(u.in_use);
  // Arguments are template 1, point 20 and check 0.
  Map_SetPhase(s_, 8, -1, 1, 20, 0);
  QueueNext();
  Frame();
  EXPECT_EQ(s_->phase.current, 2);
  Map_SetPhase(s_, 9, -1, 77, -1, -1);  // no squad of template 77
  QueueNext();
  Frame();
  EXPECT_EQ(s_->phase.current, 2);
  std::vector<uint16_t> after;
  for (const MapUnit& u : s_->units) after.push_back(u.in_use);
  // Neither phase touched any unit's in_use.
  EXPECT_EQ(after, before);
}

TEST_F(MapMoves, ANewEnemySquadOnAPlayerSquadsPointStartsAFight) {
  for (const int16_t check : {0, 1}) {
    SCOPED_TRACE(check);
    Task_DestroyAll();
    NewGame();
    Ready();
    // The last argument decides whether a new squad landing on a player squad's point goes on to
    // phase 24.
    Map_SetPhase(s_, 8, -1, 1, 9, check);
    Frame();
    const int16_t enemy = s_->effect_squad;
    ASSERT_GE(enemy, 6);
    EXPECT_EQ(Plays(MAP_SE_APPEAR), 1);
    EXPECT_EQ(s_->units[enemy].point, 9);
    EXPECT_EQ(Squad_GetTemplate(enemy), 1);
    // After the first frame the sprite's vertical scale is 0.28, written as 0.1 + 0.18; after
    // twenty more frames it reaches 1.
    EXPECT_FLOAT_EQ(Object(s_->units[enemy].object).scale_y, 0.1f + 0.18f);
    Frame(20);
    EXPECT_EQ(s_->units[enemy].visible, 1);
    EXPECT_FLOAT_EQ(Object(s_->units[enemy].object).scale_y, 1);
    EXPECT_EQ(s_->phase.current == 24, check == 1);
    if (check == 1) {
      // Phase 24 receives the point 9 and the value 1.
      EXPECT_EQ(s_->phase.args[0], 9);
      EXPECT_EQ(s_->phase.args[1], 1);
    }
  }
}

TEST_F(MapMoves, TheBlinkMaskIsSixtyFourUnsignedBits) {
  Ready();
  // Squad 15 (bit 15 of the first word, negative as an i16), squad 0 on its base and
  // squad 1 on no point.
  s_->units[1] = s_->units[0];
  s_->units[1].point = 0;
  s_->units[1].object = s_->units[2].object;
  s_->units[15].in_use = 1;
  s_->units[15].point = 20;
  // 0x8003 sets bits 0, 1 and 15. As an int16 it is negative, which checks that the mask is read
  // unsigned; bit 1's squad has no point, so only 0 and 15 flash.
  Map_SetPhase(s_, 18, static_cast<int16_t>(0x8003), 0, 0, 0);
  QueueNext();
  Frame();
  std::vector<int> shown;
  for (int i = 0; i < MAP_UNIT_MAX; ++i)
    if (Object(s_->view.flash_objects[i]).visible) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{0, 15}));
  // One flash sound is played for each shown flash.
  EXPECT_EQ(Plays(MAP_SE_FLASH), 2);
  const ObjectRecord& flash = Object(s_->view.flash_objects[0]);
  EXPECT_EQ(flash.alpha, 251);
  Frame();
  // The second frame turns the flash's horizontal scale negative.
  EXPECT_FLOAT_EQ(flash.scale_x, -2.04f);
  // Frames 2 to 39 keep the phase at 18; it ends on frame 40.
  Frame(38);
  EXPECT_EQ(s_->phase.current, 18);
  Frame();  // frame 40
  EXPECT_FALSE(flash.visible);
  EXPECT_EQ(s_->phase.current, 2);
}

TEST_F(MapMoves, TheBeaconFadesInHoldsAndFadesOut) {
  Ready();
  Map_SetPhase(s_, 6, 20, -1, -1, -1);
  QueueNext();
  const ObjectRecord& b = Object(s_->view.beacon_object);
  std::vector<int> alpha;
  for (int f = 0; f <= 191; ++f) {
    Frame();
    // Alpha is sampled at 10, 64, 100, 121, 183 and 189, covering the fade in, the hold and the
    // fade out; the beacon is hidden at 190.
    if (f == 10 || f == 64 || f == 100 || f == 121 || f == 183 || f == 189) alpha.push_back(b.alpha);
    if (f == 190) {
      EXPECT_FALSE(b.visible);
    }
  }
  EXPECT_EQ(alpha, (std::vector<int>{40, 255, 255, 251, 3, 3}));
  EXPECT_EQ(s_->phase.current, 2);
}

// The player starts the prepared battle from the squad windows; the battle banner then
// leaves for the battle.
TEST_F(MapMoves, ThePreparedBattleLeavesForSceneZero) {
  struct Case {
    int16_t kind, elite;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.kind);
    // A full teardown and reset is used between cases, as the battle chain and encounter state are
    // cleared by hand only at the end.
    System_TearDownScene();
    System_ResetScene();
    NewGame();
    Ready();
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, 1);
    Squad_SetElite(enemy, c.elite);
    // Arguments are the enemy, squad 0, 0 and the kind: kind 0 makes squad 0 the attacker and kind
    // 1 makes the enemy the attacker.
    System_SetBattleRequest(enemy, 0, 0, c.kind);
    World_SetEncounterPending(1);
    Map_SetPhase(s_, 10, -1, -1, -1, -1);
    Frame();
    EXPECT_EQ(s_->phase.current, 10) << "the squad windows wait for the player";
    StartBattle();
    // Only the attacking side is marked as acted.
    const int16_t acting = c.kind == 0 ? int16_t{0} : enemy, other = c.kind == 0 ? enemy : int16_t{0};
    EXPECT_EQ(s_->units[acting].acted, 1);
    EXPECT_EQ(s_->units[other].acted, 0);
    // An elite enemy turns on the battle chain.
    EXPECT_EQ(System_IsBattleChain(), c.elite);
    EXPECT_EQ(World_IsEncounterPending(), 0);
    EXPECT_EQ(s_->phase.current, 3);
    EXPECT_EQ(s_->phase.args[0], 2) << "the battle banner";
    while (s_->phase.current == 3) Frame();
    EXPECT_EQ(s_->phase.current, 5);
    EXPECT_EQ(s_->phase.args[0], 0) << "the battle scene";
    // Clears the chain so the next case starts without it.
    System_SetBattleChain(0);
  }
}

// ---- Enemy phase ---------------------------------------------------------------------------

class MapEnemyPhase : public MapMoves {
 protected:
  void SetUp() override {
    MapMoves::SetUp();
    Ready();
    // One visible enemy of template 1 on point 20, with both the scene and the world set to the
    // enemy side.
    enemy_ = Map_CreateEnemyUnit(s_, 1, 20, 1);
    s_->side = 1;
    World_SetPhaseSide(1);
  }
  void OutOfAttacks(int16_t squad) {
    // A member value of 0 is an empty slot and is skipped; all other members lose their uses of
    // active skill 0.
    for (int16_t k = 0; k < 3; ++k)
      if (const int16_t c = Squad_GetMember(squad, k)) Chara_SetActiveSkillUses(c, 0, 0);
    ASSERT_EQ(Squad_IsOutOfAttacks(squad), 1);
  }
  int16_t enemy_ = -1;
};

TEST_F(MapEnemyPhase, Decisions) {
  struct Case {
    const char* name;
    int16_t type, at, destination, retreat;
    bool out_of_attacks;
    int16_t player_at;  // squad 0's point
    int16_t wait_turns;
    bool moves;
    // move_destination is cleared to 0 beforehand, so 0 means the decision wrote nothing. For
    // example, a type 3 out of attacks beside a player squad still writes 9 but does not move.
    int16_t step;  // move_destination, 0 untouched
  };
  const Case cases[] = {
      {"type 1 stays", 1, 20, 9, 0, false, 9, 0, false, 0},
      {"type 3 marches", 3, 20, 9, 0, false, 9, 0, true, 11},
      {"type 3 marches onto a player squad", 3, 10, 9, 0, false, 9, 0, true, 9},
      {"type 3 without attacks onto an empty point", 3, 1, 9, 0, true, 9, 0, true, 10},
      {"type 3 without attacks not onto a player squad", 3, 10, 9, 0, true, 9, 0, false, 9},
      {"type 3 on its destination attacks a neighbour", 3, 10, 10, 0, false, 9, 0, true, 9},
      {"type 3 on its destination, nobody near", 3, 20, 20, 0, false, 9, 0, false, 0},
      {"type 3 on its destination without attacks", 3, 10, 10, 0, true, 9, 0, false, 0},
      {"type 2 advances", 2, 20, 9, 15, false, 9, 0, true, 11},
      {"type 2 waits", 2, 20, 9, 15, false, 9, 2, false, 0},
      {"type 2 without attacks retreats", 2, 11, 9, 15, true, 9, 0, true, 1},
      {"type 2 retreats, not onto a player squad", 2, 11, 9, 15, true, 1, 0, false, 1},
      {"type 4 never retreats", 4, 11, 9, 15, true, 9, 0, true, 1},
      {"type 4 with attacks", 4, 11, 20, 15, false, 9, 0, true, 20},
      {"another type stays", 7, 20, 9, 15, false, 9, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(enemy_, c.at);
    Put(0, c.player_at);
    Squad_SetAiType(enemy_, c.type);
    Squad_SetDestination(enemy_, c.destination);
    Squad_SetRetreatDestination(enemy_, c.retreat);
    Squad_SetWaitTurns(enemy_, c.wait_turns);
    // With a counter of 1, wait_turns of 2 keeps type 2 waiting, while 0 lets the wait finish and
    // restart.
    Squad_SetWaitCounter(enemy_, 1);
    for (int16_t k = 0; k < 3; ++k)
      if (const int16_t m = Squad_GetMember(enemy_, k)) Chara_SetActiveSkillUses(m, 0, 5);
    if (c.out_of_attacks) OutOfAttacks(enemy_);
    s_->move_destination = 0;
    // 7 is neither 0 nor 1, so the check shows that Map_EnemyDecide writes moving on every path.
    s_->enemy.moving = 7;
    Map_EnemyDecide(s_, enemy_);
    EXPECT_EQ(s_->enemy.moving, c.moves ? 1 : 0);
    EXPECT_EQ(s_->move_destination, c.step);
    if (c.type == 2 || c.type == 4) {
      const bool waited = c.wait_turns > 1;
      EXPECT_EQ(Squad_IsWaitOver(enemy_), waited ? 0 : 1) << "a finished wait starts again";
    }
  }
}

TEST_F(MapEnemyPhase, WithoutAVisibleEnemyThePhaseEndsOnItsFirstFrame) {
  Squad_SetVisible(enemy_, 0);
  s_->units[enemy_].visible = 0;
  Squad_SetAiType(enemy_, 3);
  s_->phase.frame = 0;
  // The step runs from the first enemy with the phase at frame 0.
  s_->enemy.index = 0;
  Map_EnemyStep(s_);
  EXPECT_EQ(s_->side, 0);
  // A hidden squad is passed over without acting, and the side goes straight back to the player.
  EXPECT_EQ(s_->units[enemy_].acted, 0) << "a hidden squad never acts";
  EXPECT_EQ(s_->move_pending, 0);
}

TEST_F(MapEnemyPhase, ASquadDecidesWalksAndTheNextOneFollows) {
  Put(enemy_, 20);
  Squad_SetAiType(enemy_, 3);
  Squad_SetDestination(enemy_, 9);
  // A second squad that stays.
  const int16_t other = Map_CreateEnemyUnit(s_, 3, 45, 1);
  Squad_SetAiType(other, 1);
  Map_SetPhase(s_, 2, -1, -1, -1, -1);
  Frame();  // frame 0: the first squad is picked, emphasised and decides
  EXPECT_EQ(s_->move_squad, enemy_ - 6);
  EXPECT_EQ(s_->emphasis_squad, enemy_);
  EXPECT_EQ(s_->emphasis_active, 1);
  EXPECT_EQ(s_->enemy.moving, 1);
  EXPECT_EQ(s_->move_destination, 11);
  // Sixty frames pass between the decision and the start of the walk.
  Frame(60);  // the 60-frame beat
  EXPECT_EQ(s_->move_pending, 1);
  Frame(MAP_WALK_FRAMES + 1);  // the walk
  EXPECT_EQ(s_->units[enemy_].point, 11);
  EXPECT_EQ(s_->units[enemy_].acted, 1);
  // The move's ending goes through phase 12 before the enemy phase resumes in phase 2.
  ASSERT_TRUE(RunToPhase(2));
  Frame();  // the next squad
  EXPECT_EQ(s_->move_squad, other - 6);
  // A squad that stays is marked acted after the same sixty-frame beat, without its point
  // changing.
  Frame(60);
  EXPECT_EQ(s_->units[other].acted, 1);
  EXPECT_EQ(s_->units[other].point, 45);
  // Two more frames find no squad left and hand the turn to side 0.
  Frame(2);
  EXPECT_EQ(s_->side, 0) << "no squad left: the player's turn";
}

}  // namespace
