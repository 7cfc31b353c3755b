// The map scene on the demo map after a new game: the opening frames and the first
// turn, one turn of both sides through the queue, arrivals on bases, healing, the
// battle's outcome applied at entry, leaving through phase 5, the script phase, the
// tint, the game over found at set-up, phase arguments out of range, and the handler of
// each phase number.
#include <iterator>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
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
#include "sim/map_view.h"
#include "tests/sim/map_fixture.h"

namespace {

using MapScene5 = MapSceneTest;

// Enter puts squad 0 on point 9 at (400, 480) and starts on phase 12. The eight frames after it
// play no music and run no handler; the ninth plays music 8; the tenth reaches phase 2.
TEST_F(MapScene5, TheOpeningShowsTheMapForNineFramesWithItsMusicThenTheFirstTurnStarts) {
  Enter();
  EXPECT_EQ(s_->phase.current, 12) << "the events of the entry come first";
  EXPECT_EQ(s_->units[0].in_use, 1);
  EXPECT_EQ(s_->units[0].point, 9);
  EXPECT_EQ(s_->units[0].x, 400);
  EXPECT_EQ(s_->units[0].y, 480);
  for (int f = 0; f < 8; ++f) Frame();
  EXPECT_EQ(CountPrefix("LibDSound::PlayBgm("), 0);
  EXPECT_EQ(s_->phase.current, 12);
  Frame();
  EXPECT_EQ(CountPrefix("LibDSound::PlayBgm(8"), 1) << "music 8 at the ninth frame";
  EXPECT_EQ(s_->phase.current, 12) << "no handler ran in the opening";
  Frame();
  EXPECT_EQ(s_->phase.current, 2);
  // Frame 0 of phase 2 counts the first turn, clears the pending phase start and puts phase 12 in
  // front again, so phase 2 shows up a second time only after that pass.
  Frame();  // phase 2, frame 0: the player's turn starts
  EXPECT_EQ(World_GetGameTurns(), 1);
  EXPECT_EQ(World_IsPhaseStartPending(), 0);
  EXPECT_EQ(s_->phase.current, 12);
  // RunToPhase runs frames until phase 2 is back. The extra frame shows the player's phase stays
  // there, on side 0, while no key is pressed.
  ASSERT_TRUE(RunToPhase(2));
  Frame();
  EXPECT_EQ(s_->phase.current, 2) << "the player's phase waits for input";
  EXPECT_EQ(s_->side, 0);
}

// The enemy phase is not played. Side 1 is set by hand in both the scene and the world, so
// Map_EndSidePhase is the only thing that flips them back to 0.
TEST_F(MapScene5, EndingTheEnemyPhaseRunsThePlayersTurnStartThroughTheQueue) {
  Enter();
  ASSERT_TRUE(Settle());
  // The enemy side is running; squad 0 has acted and base 2 saw an arrival.
  s_->side = 1;
  World_SetPhaseSide(1);
  // Capture mark 2 on base 2 is set only so the end of the phase can be seen clearing it.
  Map_SetBaseCapture(s_, 2, 2);
  Map_MarkActed(s_, 0);
  Map_EndSidePhase(s_);
  EXPECT_EQ(s_->side, 0);
  EXPECT_EQ(World_GetPhaseSide(), 0);
  EXPECT_EQ(World_IsPhaseStartPending(), 1);
  EXPECT_EQ(s_->phase.current, 3) << "the side caption";
  EXPECT_EQ(s_->phase.args[0], 6);
  EXPECT_EQ(Map_GetBaseCapture(s_, 2), 0);
  // Only {2} waits behind the side banner, so the player's turn start runs as soon as the banner
  // pops it.
  ASSERT_EQ(s_->phase.event_count - s_->phase.event_read, 1);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 2);
  // A construction that the turn finishes: its notice is inserted.
  World_StartConstruction(1, 4, 2, 1, 3);
  // The turn count is read after the construction starts, so the check below sees exactly the one
  // turn that frame 0 of phase 2 adds.
  const int32_t turns = World_GetGameTurns();
  while (s_->phase.current == 3) Frame();  // the side banner pops {2}
  EXPECT_EQ(s_->phase.current, 2);
  Frame();  // phase 2, frame 0
  EXPECT_EQ(World_GetGameTurns(), turns + 1);
  EXPECT_EQ(World_IsPhaseStartPending(), 0);
  EXPECT_EQ(s_->phase.current, 12);
  // Each pending entry, from the read index on, is copied as its type and four arguments, so order
  // and arguments are compared in one check.
  std::vector<std::vector<int16_t>> queued;
  for (int i = s_->phase.event_read; i < s_->phase.event_count; ++i) {
    const MapPhaseEvent& e = s_->phase.events[i];
    queued.push_back({e.type, e.arg[0], e.arg[1], e.arg[2], e.arg[3]});
  }
  // The notice was inserted; the view move and the healing blink were appended.
  const std::vector<std::vector<int16_t>> expected = {
      {11, 2, 4, 2, 1}, {19, 5, -1, -1, -1}, {18, 1, 0, 0, 0}};
  EXPECT_EQ(queued, expected);
  // Phase 12 appends {2}: the notice (166 frames), the view move and the blink (41
  // frames) run first.
  std::vector<int16_t> order;
  // The bound of 60 + 166 frames covers the notice's 166 frames plus the view move and the
  // 41-frame blink. The loop stops on the first frame after the start that shows phase 2, and
  // order gets each phase once, when it changes.
  for (int f = 0; f < 60 + 166 && !(s_->phase.current == 2 && f > 0); ++f) {
    Frame();
    if (order.empty() || order.back() != s_->phase.current) order.push_back(s_->phase.current);
  }
  // The list starts at 11, not 12, so the first frame already finished phase 12 and popped the
  // inserted notice.
  EXPECT_EQ(order, (std::vector<int16_t>{11, 19, 18, 2}));
}

// Key 207 is End and key 18 is E. Key 42 is held only in the Shift case, which must not end the
// phase. Each case rebuilds the scene and the game, so turns start again at 1.
TEST_F(MapScene5, EndAndETheKeysThatEndThePlayersPhaseAndTheNextTurnCountsTwo) {
  struct Case {
    const char* name;
    int key;
    bool shift;
    bool ends;
  };
  for (const Case c :
       {Case{"End", 207, false, true}, Case{"E", 18, false, true}, Case{"Shift+E", 18, true, false}}) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(World_GetGameTurns(), 1);
    key_.keys[c.key].pressed = true;
    key_.keys[42].held = c.shift;
    // Shift is released after the single frame that reads the key, so the frames that follow, and
    // the next case, run unshifted.
    Frame();
    key_.keys[42].held = false;
    // The enemy phase has no squad to move; it ends and the player's turn begins
    // (with the blink of the squad healed on its base) after both side banners.
    Frame(80 + 2 * kSideBannerFrames);
    EXPECT_EQ(World_GetGameTurns(), c.ends ? 2 : 1);
    EXPECT_EQ(s_->side, 0);
    EXPECT_EQ(s_->phase.current, 2);
  }
}

// The player's squads are 0 to 5. The five not in use already count as done, so marking squad 0
// acted makes six, and the next frame hands the phase to side 1.
TEST_F(MapScene5, SixDoneSquadsEndThePhase) {
  Enter();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Map_CountDoneSquads(s_), 5) << "the five squads not in use count as done";
  Map_MarkActed(s_, 0);
  EXPECT_EQ(Map_CountDoneSquads(s_), 6);
  Frame();
  EXPECT_EQ(s_->side, 1);
}

TEST_F(MapScene5, ArrivalOnABase) {
  Enter();
  // Base 2 (point 20) is an enemy's; find its kind by what the table gives.
  struct Case {
    const char* name;
    int16_t members;  // of squad 0
    int16_t kind;
    int16_t share;
  };
  // The four shares fit a total of 6 x (kind + 1) split among the members. Kind 3 with two members
  // gives 24 / 2 = 12; kind 1 with two gives 12 / 2 = 6.
  for (const Case c : {Case{"kind 3, three members", 3, 3, 8}, Case{"kind 3, two members", 2, 3, 12},
                       Case{"kind 2, three members", 3, 2, 6}, Case{"kind 1, two members", 2, 1, 6}}) {
    SCOPED_TRACE(c.name);
    NewGame();
    // Emptying slot 2 of squad 0 leaves two members, which halves the total share instead of
    // splitting it in three.
    if (c.members == 2) Squad_SetMember(0, 2, 0);
    g_System.saved.bases[2].kind = c.kind;
    const int16_t before = Chara_GetTendency(3);
    // The count is taken just before the arrival, so the growth counts only the capture banner and
    // one notice per member.
    const int16_t count = s_->phase.event_count;
    Map_ArriveAtBase(s_, 2, 0);
    EXPECT_EQ(World_IsBaseOwned(2), 1);
    EXPECT_EQ(Chara_GetTendency(3), before + c.share);
    EXPECT_EQ(Map_GetBaseCapture(s_, 2), 1);
    // The capture banner, then one notice per member.
    EXPECT_EQ(s_->phase.event_count - count, 1 + c.members);
  }
}

// When a base's faction is allied, a player arrival neither captures it nor changes character 3's
// tendency, yet the base still gets capture mark 1 for this phase.
TEST_F(MapScene5, AnAlliedBaseIsNotCapturedAndAnEnemyOnItOnlyChangesItsOwner) {
  Enter();
  const int16_t owner = World_GetBaseOwner(2);
  World_SetStoryValue(owner, 1);  // base 2's faction is an ally
  ASSERT_EQ(World_IsBaseFactionAllied(2), 1);
  const int16_t before = Chara_GetTendency(3);
  Map_ArriveAtBase(s_, 2, 0);
  EXPECT_EQ(World_IsBaseOwned(2), 0);
  EXPECT_EQ(Chara_GetTendency(3), before);
  EXPECT_EQ(Map_GetBaseCapture(s_, 2), 1);
  // An enemy squad arriving there makes its faction the owner, with the loss banner.
  const int16_t enemy = Squad_CreateEnemy(1);
  // Enemy squads come after the player's six, so a valid new enemy has index 6 or more.
  ASSERT_GE(enemy, 6);
  const int16_t count = s_->phase.event_count;
  Map_ArriveAtBase(s_, 2, enemy);
  EXPECT_EQ(World_GetBaseOwner(2), Squad_GetFaction(enemy));
  EXPECT_EQ(s_->phase.event_count - count, 1);
  // Flag 0 is the game-over flag, as the set-up test below uses it. Losing base 2 leaves it clear,
  // unlike the bases in the next test.
  EXPECT_EQ(System_TestFlag(0), 0);
  EXPECT_EQ(Map_GetBaseCapture(s_, 2), 2);
}

TEST_F(MapScene5, EnemiesTakingTheseBasesEndTheGame) {
  struct Case {
    int16_t base;
    int16_t stage;  // stage index, -1 the new game's
    bool over;
  };
  // World_SetStageNo takes the index plus one. Base 1 ends the game at the new game's stage. Bases
  // 14, 16 and 29 end it at index 28, and base 33 only at index 29; base 14 does not end it at 29.
  const Case cases[] = {{1, -1, true},  {14, -1, false}, {14, 28, true}, {16, 28, true},
                        {29, 28, true}, {33, 28, false}, {33, 29, true}, {14, 29, false}};
  // The scene is entered once. Each case then starts a new game on the same scene, which is enough
  // because only arrivals run.
  Enter();
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base << " stage " << c.stage);
    NewGame();
    if (c.stage >= 0) World_SetStageNo(static_cast<int16_t>(c.stage + 1));
    World_CaptureBase(c.base, 0);  // the player's, so the enemy takes it
    const int16_t enemy = Squad_CreateEnemy(1);
    Map_ArriveAtBase(s_, c.base, enemy);
    EXPECT_EQ(System_TestFlag(0) != 0, c.over);
  }
}

TEST_F(MapScene5, ALostBaseCostsThePartyTwentyAndQueuesDialogSix) {
  Enter();
  const int16_t enemy = Squad_CreateEnemy(1);
  ASSERT_EQ(World_IsBaseOwned(14), 1);
  std::vector<int16_t> before;
  for (int16_t c : {3, 5, 7}) before.push_back(Chara_GetTendency(c));
  // The read index is taken before the arrival. Inserted entries land there in the order they were
  // inserted, ahead of anything queued earlier.
  const int16_t read = s_->phase.event_read;
  Map_ArriveAtBase(s_, 14, enemy);
  EXPECT_EQ(World_IsBaseOwned(14), 0);
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(Chara_GetTendency(std::vector<int16_t>{3, 5, 7}[k]), before[k] - 20);
  // The loss banner, then the dialog, both before anything queued earlier.
  EXPECT_EQ(s_->phase.events[read].type, 3);
  EXPECT_EQ(s_->phase.events[read].arg[0], 1);
  EXPECT_EQ(s_->phase.events[read + 1].type, 13);
  EXPECT_EQ(s_->phase.events[read + 1].arg[0], 6);
  EXPECT_EQ(s_->phase.events[read + 1].arg[1], 1);
}

// Hit points become min(max, 1 + max x 0.25 x quarters), with one quarter plus one per level of
// type 9. For max 200 at level 1: 1 + 100 = 101. At level 3, four quarters reach max.
TEST_F(MapScene5, HealingOnBasesAQuarterAndAQuarterPerLevelOfTypeNine) {
  Enter();
  struct Case {
    int16_t type9_level;
    int32_t quarters;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
    SCOPED_TRACE(c.type9_level);
    NewGame();
    // Facilities are added only above level 0; the sum check confirms the setup gives exactly the
    // case's level.
    if (c.type9_level > 0) World_AddFacility(1, 9, c.type9_level);
    ASSERT_EQ(World_SumFacilityLevels(1, 9), c.type9_level);
    const int32_t max = Chara_GetMaxHp(3);
    Chara_SetHp(3, 1);
    CharaRecord& r = Chara(3);
    // Slot use 0 of character 3 is emptied so its refill to the skill's base value can be seen.
    r.uses[0][0] = 0;
    const int16_t skill = Chara_GetSlotSkill(3, 0, 0);
    ASSERT_GE(skill, 0);
    s_->side = 0;
    const int16_t count = s_->phase.event_count;
    Map_HealOnBases(s_);
    EXPECT_EQ(Chara_GetHp(3), std::min(max, 1 + static_cast<int32_t>(max * 0.25 * c.quarters)));
    EXPECT_EQ(r.uses[0][0], Chara_GetSkillBaseValue(skill));
    ASSERT_EQ(s_->phase.event_count - count, 1);
    // The blink is appended, not inserted. Its first argument, 1, is bit 0, which is squad 0.
    EXPECT_EQ(s_->phase.events[s_->phase.event_count - 1].type, 18);
    EXPECT_EQ(s_->phase.events[s_->phase.event_count - 1].arg[0], 1);
  }
}

// The four blink arguments are 16-bit masks of squads 0–15, 16–31, 32–47 and 48–63. Squad 15 sets
// the top bit of the first mask, and squad 50 sets bit 50 - 48 = 2 of the last.
TEST_F(MapScene5, HealingOnBasesOfTheEnemySideAndTheMaskOfSquadFifteen) {
  Enter();
  s_->units[15].in_use = 1;
  s_->units[15].visible = 1;
  s_->units[15].point = 20;  // base 2
  s_->units[16].in_use = 1;
  // Hidden squad 16 would set bit 0 of the second mask; that mask reads 0.
  s_->units[16].visible = 0;  // hidden squads are not healed
  s_->units[16].point = 20;
  s_->units[50].in_use = 1;
  s_->units[50].visible = 1;
  s_->units[50].point = 20;
  s_->side = 1;
  Map_HealOnBases(s_);
  const MapPhaseEvent& e = s_->phase.events[s_->phase.event_count - 1];
  EXPECT_EQ(e.type, 18);
  EXPECT_EQ(static_cast<uint16_t>(e.arg[0]), 0x8000u);
  EXPECT_EQ(static_cast<uint16_t>(e.arg[1]), 0u);
  EXPECT_EQ(static_cast<uint16_t>(e.arg[2]), 0u);
  EXPECT_EQ(static_cast<uint16_t>(e.arg[3]), 1u << (50 - 48));
}

// On map variants 1 and 2, squad 0 starts on point 1. Nothing heals there, and no blink is queued,
// until the point's state bit is set. The heal then takes the bit.
TEST_F(MapScene5, OnTheSmallMapsOnlyPointsWithTheirStateBitHealThePlayer) {
  for (int16_t variant : {1, 2}) {
    SCOPED_TRACE(variant);
    Task_DestroyAll();
    NewGame();
    World_SetupMap(variant);
    Enter();
    // Point 1 is where the variant puts squad 0, so it is what the state bit must be set on.
    ASSERT_EQ(s_->units[0].point, 1);
    Chara_SetHp(3, 1);
    s_->side = 0;
    int16_t count = s_->phase.event_count;
    Map_HealOnBases(s_);
    EXPECT_EQ(Chara_GetHp(3), 1);
    EXPECT_EQ(s_->phase.event_count, count);
    World_SetPointState(1, 1);
    Map_HealOnBases(s_);
    EXPECT_GT(Chara_GetHp(3), 1);
    EXPECT_EQ(World_TakePointState(1), 0) << "the bit was taken";
    // The enemy side is not healed there.
    s_->units[20].in_use = s_->units[20].visible = 1;
    s_->units[20].point = 1;
    World_SetPointState(1, 1);
    s_->side = 1;
    count = s_->phase.event_count;
    Map_HealOnBases(s_);
    EXPECT_EQ(s_->phase.event_count, count);
  }
}

TEST_F(MapScene5, TheSkillScreensCharactersFromTheStoryFlags) {
  struct Case {
    std::vector<int32_t> flags;
    std::vector<int16_t> queue;
  };
  // e = ((f34 x 8 + f3 x 3 + f4) x 3 + f5 x 7 + f6 x 5); character 2, then e + 1 three times.
  const Case cases[] = {
      {{}, {2}},
      {{34}, {2, 25, 25, 25}},
      {{3, 5}, {2, 17, 17, 17}},
      {{4, 6}, {2, 9, 9, 9}},
      {{34, 3, 4, 5, 6}, {2, 49, 49, 49}},
  };
  // Worked values: flags 3 and 5 give (3) x 3 + 7 = 16, queued as 17. Flags 4 and 6 give 1 x 3 + 5
  // = 8, queued as 9. All five give (8 + 3 + 1) x 3 + 7 + 5 = 48, queued as 49.
  for (const Case& c : cases) {
    NewGame();
    for (int32_t f : c.flags) System_SetFlag(f);
    System_PushMenuCharaQueue(20);  // a queue left over is emptied first
    Map_QueueSkillCharas();
    std::vector<int16_t> got;
    while (System_HasMenuCharaQueue()) got.push_back(System_PopMenuCharaQueue());
    EXPECT_EQ(got, c.queue) << c.flags.size() << " flags";
  }
}

// A pending turn script turns the player's turn start into a move to scene 2. It uses menu context
// 1 and return scene 5, clears the pending mark and queues the characters from character 2.
TEST_F(MapScene5, APendingTurnScriptSendsThePlayersTurnToTheSkillScreen) {
  Enter();
  ASSERT_TRUE(Settle());
  s_->side = 1;  // the enemy's phase ends
  World_SetPhaseSide(1);
  World_SetTurnScriptPending(1);
  Map_EndSidePhase(s_);
  // The change flag is cleared so the loop stops only at a change made by this turn start, within
  // the banner's frames plus 20.
  g_System.change_pending = 0;
  for (int f = 0; f < 20 + kSideBannerFrames && !g_System.change_pending; ++f) Frame();
  ASSERT_EQ(g_System.change_pending, 1);
  EXPECT_EQ(g_System.next_scene, 2);
  EXPECT_EQ(World_IsTurnScriptPending(), 0);
  EXPECT_EQ(System_GetMenuContext(), 1);
  EXPECT_EQ(System_GetReturnScene(), 5);
  EXPECT_EQ(System_PopMenuCharaQueue(), 2) << "the characters the skill screen shows";
}

// ---- The battle's outcome at entry -----------------------------------------------------

class MapBattleReturn : public MapSceneTest {
 protected:
  // The request is rebuilt from empty each time. Fought set to 1 is what makes Enter apply its
  // outcome.
  void Request(int16_t player, int16_t enemy, int16_t player_point, int16_t enemy_point, int16_t kind) {
    BattleRequest& q = *System_GetBattleRequest();
    q = BattleRequest{};
    q.player_squad = player;
    q.enemy_squad = enemy;
    q.player_point = player_point;
    q.enemy_point = enemy_point;
    q.kind = kind;
    q.fought = 1;
  }
};

// Enemy squad 6 is wiped on point 20 (base 2), so squad 0 moves there from point 9 and captures
// the base during Enter, before any phase runs.
TEST_F(MapBattleReturn, AWonAttackOnAnEmptyPointCapturesBeforeTheEventsRun) {
  Request(0, 6, 9, 20, 0);
  System_GetBattleRequest()->enemy_wiped = 1;
  const int32_t stock = World_GetManaStock();
  Enter();
  EXPECT_EQ(Squad_GetPoint(0), 20);
  EXPECT_EQ(s_->units[0].point, 20);
  EXPECT_EQ(World_IsBaseOwned(2), 1);
  EXPECT_EQ(Squad_GetLastMover(), 0);
  EXPECT_EQ(s_->battle_won, 1);
  EXPECT_EQ(World_GetMapSquadsDefeated(), 1);
  EXPECT_GE(World_GetManaStock(), stock);
  // The capture banner and the members' notices were inserted first, the event pass
  // after them.
  EXPECT_EQ(s_->phase.current, 3);
  EXPECT_EQ(s_->phase.args[0], 3);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 11);
  EXPECT_EQ(Map_FindQueuedEvent(s_, 12), s_->phase.event_read + 3);
  EXPECT_EQ(s_->battle_copy.enemy_point, 20) << "the request is kept for the event pass";
  EXPECT_EQ(System_GetBattleRequest()->fought, 0) << "and cleared";
}

// A hidden enemy squad on the attacked point keeps squad 0 on point 9 and makes a new request
// against it. The map skips its opening and shows the squad in phase 8 before phase 10.
TEST_F(MapBattleReturn, AHiddenEnemyLeftOnThePointChainsTheNextFight) {
  const int16_t hidden = Squad_CreateEnemy(1);
  ASSERT_GE(hidden, 6);
  Squad_SetPoint(hidden, 20);
  Squad_SetVisible(hidden, 0);
  Request(0, 6, 9, 20, 0);
  System_GetBattleRequest()->enemy_wiped = 1;
  Enter();
  EXPECT_EQ(Squad_GetPoint(0), 9) << "the squad stays on its own point";
  EXPECT_EQ(World_IsEncounterPending(), 1);
  EXPECT_EQ(s_->start_frames, MAP_OPENING_FRAMES) << "the map resumes without its opening";
  const BattleRequest& q = *System_GetBattleRequest();
  EXPECT_EQ(q.enemy_squad, hidden);
  EXPECT_EQ(q.player_squad, 0);
  EXPECT_EQ(q.kind, 0);
  EXPECT_EQ(s_->phase.current, 8) << "the hidden squad shows up";
  EXPECT_EQ(s_->phase.args[0], hidden);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 10) << "then the battle is prepared";
  // x 880 is the attacked point's position, unlike the 400 of squad 0's own point 9.
  EXPECT_EQ(s_->units[0].x, 880) << "the attacker stands on the attacked point";
  Frame();
  EXPECT_EQ(s_->effect_squad, hidden) << "the first frame already ran the phase";
  // One frame plus twenty more makes the 21 frames of phase 8 before phase 10.
  Frame(20);
  EXPECT_EQ(s_->phase.current, 10) << "after its 21 frames of arrival";
}

// Kind 1 is an enemy attack that wipes squad 0. The enemy takes point 9 only if squad 0 is no
// longer on it. Point 9 is base 1's, so taking it ends the game and the base is lost.
TEST_F(MapBattleReturn, AnEnemyAttackWonAgainstTheWholePlayerSquad) {
  struct Case {
    const char* name;
    bool player_left;  // squad 0 still stands on the attacked point
  };
  for (const Case c : {Case{"player squad still there", true}, Case{"player point empty", false}}) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    const int16_t enemy = Squad_CreateEnemy(1);
    Squad_SetPoint(enemy, 10);
    if (!c.player_left) Squad_SetPoint(0, 12);
    Request(0, enemy, 9, 10, 1);
    System_GetBattleRequest()->player_wiped = 1;
    Enter();
    EXPECT_EQ(s_->battle_won, 1);
    EXPECT_EQ(s_->battle_copy.player_wiped, 0);
    EXPECT_EQ(Squad_GetPoint(enemy), c.player_left ? 10 : 9);
    // Taking base 1 ends the game.
    EXPECT_EQ(System_TestFlag(0) != 0, !c.player_left);
    EXPECT_EQ(World_IsBaseOwned(1), c.player_left ? 1 : 0);
  }
}

// Enemy squad 300 lies past the unit table. The entry still reaches phase 10 as a chained battle,
// with no unit read for that squad.
TEST_F(MapBattleReturn, RequestSquadsOutOfRangeIndexNoUnit) {
  Request(0, 300, 9, 20, 1);
  System_SetBattleChain(1);
  System_SetBattleRequestState(0);
  Enter();
  EXPECT_EQ(s_->phase.current, 10);
}

// ---- Leaving, the script phase, the tint, the game over --------------------------------

TEST_F(MapScene5, PhaseFiveLeavesWithOrWithoutTheFade) {
  struct Case {
    const char* name;
    int16_t scene, fade, chara, context;
    int16_t countdown, fade_in_after, menu_context, menu_chara;
  };
  // Fade -2 leaves with countdown -1 and no fade-in. Fade -1 gives countdown 0 and a fade-in. Fade
  // 5 gives countdown 5. Menu context and character are set only for scenes 1 and 2, and a sound
  // release is asked only for scenes 0 and 3.
  const Case cases[] = {
      {"no fade", 3, -2, 0, 0, -1, 0, 0, 0},
      {"default fade", 0, -1, 0, 0, 0, 1, 0, 0},
      {"skills with their context", 2, -1, 4, 1, 0, 1, 1, 4},
      {"status", 1, 5, 7, 2, 5, 1, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    s_->units[0].point = 10;  // the scene's units are what is stored
    Map_PushEvent(s_, 19, 5, -1, -1, -1);
    Map_SetPhase(s_, 5, c.scene, c.fade, c.chara, c.context);
    g_System.change_pending = 0;
    // The menu character is read first, because for scenes other than 1 and 2 it must stay as it
    // was.
    const int16_t chara = System_GetMenuChara();
    Frame();
    ASSERT_EQ(g_System.change_pending, 1);
    EXPECT_EQ(g_System.next_scene, c.scene);
    EXPECT_EQ(g_System.countdown, c.countdown);
    EXPECT_EQ(g_System.fade_in_after, c.fade_in_after);
    EXPECT_EQ(System_GetReturnScene(), 5);
    EXPECT_EQ(System_GetMenuContext(), c.menu_context);
    EXPECT_EQ(System_GetMenuChara(), c.scene == 1 || c.scene == 2 ? c.menu_chara : chara);
    EXPECT_EQ(Squad_GetPoint(0), 10);
    // The one saved entry is the {19} pushed before phase 5.
    EXPECT_EQ(g_System.saved.event_queue_count, 1);
    EXPECT_EQ(g_System.se_release_request != 0, c.scene == 0 || c.scene == 3);
    g_System.se_release_request = 0;
  }
}

// Leaving through phase 5 stores squad 0's point, its acted mark and the pending queue. The next
// Enter puts the squad at x 520 on point 10, greyed at red 128, and runs its own event pass before
// the stored {19, 3}.
TEST_F(MapScene5, WhatTheMapStoresWhenItLeavesComesBackAtTheNextEntry) {
  Enter();
  ASSERT_TRUE(Settle());
  s_->units[0].point = 10;
  Map_MarkActed(s_, 0);
  Map_PushEvent(s_, 19, 5, -1, -1, -1);
  Map_PushEvent(s_, 3, 6, -1, -1, -1);
  Map_SetPhase(s_, 5, 3, -2, -1, -1);
  Frame();
  ASSERT_EQ(g_System.change_pending, 1);
  // The scene change frees the scene; the scenario hands back to the map.
  Task_DestroyAll();
  test::RestartGraphics();
  g_System.change_pending = 0;
  Enter();
  EXPECT_EQ(s_->units[0].point, 10);
  EXPECT_EQ(s_->units[0].x, 520);
  EXPECT_EQ(s_->units[0].acted, 1);
  EXPECT_EQ(Object_GetPointer(static_cast<int16_t>(s_->units[0].object))->red, 128) << "it still looks acted";
  // The event pass of the entry runs first, then what was queued before leaving.
  std::vector<int16_t> order{s_->phase.current};
  for (int i = s_->phase.event_read; i < s_->phase.event_count; ++i)
    order.push_back(s_->phase.events[i].type);
  EXPECT_EQ(order, (std::vector<int16_t>{12, 19, 3}));
}

// Phases 0, 26 and -3 fall outside 1 to 25. No handler runs and nothing pops, but the phase frame
// still counts to 3 and the background moves.
TEST_F(MapScene5, APhaseOutsideTheTableRunsNoHandlerButTheFrameGoesOn) {
  Enter();
  ASSERT_TRUE(Settle());
  for (int16_t phase : {0, 26, -3}) {
    SCOPED_TRACE(phase);
    Map_PushEvent(s_, 3, 6, -1, -1, -1);
    Map_SetPhase(s_, phase, -1, -1, -1, -1);
    const float drift = s_->view.background_phase[0];
    Frame(3);
    EXPECT_EQ(s_->phase.current, phase);
    EXPECT_EQ(s_->phase.frame, 3);
    EXPECT_NE(s_->view.background_phase[0], drift) << "the background still drifts";
    // The queue is cleared so the {3} of one case does not pile up behind the next.
    Map_ClearEventQueue(s_);
  }
}

TEST_F(MapScene5, ArgumentsOutOfRangePopTheNextPhaseInstead) {
  struct Case {
    const char* name;
    int16_t phase, a0;
  };
  // Scene 21 or -1 for phase 5, squad 60 for phase 23, and points 0 or 250 for phase 24 are all
  // rejected: the frame pops the queued {3} instead, and no scene change is asked.
  for (const Case c : {Case{"scene", 5, 21}, Case{"negative scene", 5, -1}, Case{"squad", 23, 60},
                       Case{"point 0", 24, 0}, Case{"point past the map", 24, 250}}) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    Map_PushEvent(s_, 3, 6, -1, -1, -1);
    Map_SetPhase(s_, c.phase, c.a0, 1, -1, -1);
    g_System.change_pending = 0;
    Frame();
    EXPECT_EQ(g_System.change_pending, 0);
    EXPECT_EQ(s_->phase.current, 3);
  }
}

// Phase 23 with squad -1 marks each of squads 0 to 5 acted. Phase 24 on point 10 goes on to phase
// 10, and phase 4 goes to phase 5 with scene 3.
TEST_F(MapScene5, PhasesSetActedAndBattleAtPoint) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_SetPhase(s_, 23, -1, 1, -1, -1);
  Frame();
  for (int16_t i = 0; i < 6; ++i) EXPECT_EQ(Squad_HasActed(i), 1);
  Map_SetPhase(s_, 24, 10, 0, -1, -1);
  Frame();
  EXPECT_EQ(s_->phase.current, 10);
  Map_SetPhase(s_, 4, -1, -1, -1, -1);
  Frame();
  EXPECT_EQ(s_->phase.current, 5);
  EXPECT_EQ(s_->phase.args[0], 3);
}

TEST_F(MapScene5, AScriptWithoutFlagBitZeroEndsWithTheTwelveFrameBrightening) {
  for (int16_t flags : {0, 1}) {
    SCOPED_TRACE(flags);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    Map_PushEvent(s_, 3, 6, -1, -1, -1);
    Map_SetPhase(s_, 1, 7, flags, -1, -1);
    Frame();
    EXPECT_EQ(s_->script_no, 7);
    EXPECT_TRUE(Object_GetPointer(static_cast<int16_t>(s_->frame_objects[0]))->visible);
    EXPECT_EQ(s_->frame_pos_y, 512.0f);
    // Once the script ends the frame is hidden. With flag bit 0 set, the next queued phase pops.
    // Without it, phase 17 brightens in mode 1 over 12 frames.
    Frame(2);  // script 7 is not in the archive: the interpreter ends it at once
    EXPECT_FALSE(Object_GetPointer(static_cast<int16_t>(s_->frame_objects[0]))->visible);
    if (flags & 1) {
      EXPECT_EQ(s_->phase.current, 3);
      continue;
    }
    EXPECT_EQ(s_->phase.current, 17);
    EXPECT_EQ(s_->phase.args[0], 1);
    EXPECT_EQ(s_->phase.args[1], 12);
    // Eleven more frames keep phase 17, and the twelfth pops the queued {3}.
    Frame(11);
    EXPECT_EQ(s_->phase.current, 17) << "the tint pops after its twelve frames";
    Frame();
    EXPECT_EQ(s_->phase.current, 3);
  }
}

TEST_F(MapScene5, TheTintLevelsAndTheBrighteningKeepsActedSquadsGrey) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_SetPhase(s_, 0, -1, -1, -1, -1);  // no handler: nothing else colours the squads
  Map_MarkActed(s_, 0);
  const int16_t tile = static_cast<int16_t>(s_->view.tile_objects[5]);
  const int16_t unit = static_cast<int16_t>(s_->units[0].object);
  struct Case {
    int16_t mode, frames;
    std::vector<uint8_t> levels;
  };
  // Brightening: count x 127 / frames + 128; dimming: 255 - count x 128 / frames.
  for (const Case& c : {Case{1, 4, {159, 191, 223, 255}}, Case{0, 3, {212, 169, 128}}, Case{1, 0, {255}},
                        Case{0, -5, {128}}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " frames " << c.frames);
    Map_StartTint(s_, c.mode, c.frames, 0);
    for (uint8_t level : c.levels) {
      Frame();
      EXPECT_EQ(Object_GetPointer(tile)->red, level);
    }
    Frame();
    EXPECT_EQ(Object_GetPointer(tile)->red, c.levels.back()) << "the tint has ended";
    // Squad 0 stays at 128 after each tint, even at full brightness, because it has acted.
    EXPECT_EQ(Object_GetPointer(unit)->red, 128);
  }
}

TEST_F(MapScene5, AGameOverFoundAtSetUpReplacesTheQueue) {
  struct Case {
    int16_t cause;
    std::vector<int16_t> first;  // the phase and its first two arguments
  };
  // With flag 0 set, cause 1 opens dialog 9 and cause 2 opens dialog 10, each followed by caption
  // 14 with 1000. Cause 0 goes straight to the caption, with -1 as its second argument.
  for (const Case& c : {Case{1, {13, 9, 1}}, Case{2, {13, 10, 1}}, Case{0, {14, 1000, -1}}}) {
    SCOPED_TRACE(c.cause);
    Task_DestroyAll();
    NewGame();
    System_SetFlag(0);
    System_SetGameOverCause(c.cause);
    Enter();
    EXPECT_EQ((std::vector<int16_t>{s_->phase.current, s_->phase.args[0], s_->phase.args[1]}), c.first);
    if (c.cause != 0) {
      EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 14);
      EXPECT_EQ(s_->phase.events[s_->phase.event_read].arg[0], 1000);
    }
  }
}

// A resumed entry clears the resume mark and goes straight to phase 10. The first frame runs it,
// so the phase frame is already 1.
TEST_F(MapScene5, AnEntryAfterAResumeRunsItsFirstHandlerOnTheFirstFrame) {
  // Back from a member's skill screen before squad 0's attack on an enemy squad.
  System_SetBattleRequest(Squad_CreateEnemy(1), 0, 0, 0);
  System_SetMapResume(1);
  Enter();
  EXPECT_EQ(System_GetMapResume(), 0);
  EXPECT_EQ(s_->phase.current, 10) << "a resumed entry is a chained battle";
  Frame();
  EXPECT_EQ(s_->phase.current, 10);
  EXPECT_EQ(s_->phase.frame, 1) << "the first frame already ran the phase: the squad windows are up";
  // StartBattle brings banner 3 with argument 2, and once the banner ends the map leaves through
  // phase 5 for scene 0.
  StartBattle();
  EXPECT_EQ(s_->phase.current, 3) << "the battle banner comes up";
  EXPECT_EQ(s_->phase.args[0], 2);
  while (s_->phase.current == 3) Frame();
  EXPECT_EQ(s_->phase.current, 5) << "the map leaves for the battle";
  EXPECT_EQ(s_->phase.args[0], 0);
}

// The phase numbers are those of stored phase events: each names its handler in the
// table, whatever order the code lists them in.
TEST(MapPhaseNumbers, EachNumberRunsItsHandler) {
  struct Case {
    int number;
    MapPhase phase;
    MapPhaseHandler handler;
  };
  const Case cases[] = {
      {1, MAP_PHASE_SCRIPT, Map_PhaseScript},
      {2, MAP_PHASE_PLAY, Map_PhasePlay},
      {3, MAP_PHASE_BANNER, Map_PhaseBanner},
      {4, MAP_PHASE_TO_ADV, Map_PhaseToAdv},
      {5, MAP_PHASE_HAND_OVER, Map_PhaseHandOver},
      {6, MAP_PHASE_POINT_BEACON, Map_PhasePointBeacon},
      {7, MAP_PHASE_EMPHASIS, Map_PhaseEmphasis},
      {8, MAP_PHASE_NEW_SQUAD, Map_PhaseNewSquad},
      {9, MAP_PHASE_REMOVE_SQUAD, Map_PhaseRemoveSquad},
      {10, MAP_PHASE_BATTLE_SETUP, Map_PhaseBattleSetup},
      {11, MAP_PHASE_NOTICE, Map_PhaseNotice},
      {12, MAP_PHASE_EVENTS, Map_PhaseEvents},
      {13, MAP_PHASE_DIALOG, Map_PhaseDialog},
      {14, MAP_PHASE_CAPTION, Map_PhaseCaption},
      {15, MAP_PHASE_TO_SCENARIO, Map_PhaseToScenario},
      {16, MAP_PHASE_RESULT, Map_PhaseResult},
      {17, MAP_PHASE_TINT, Map_PhaseTint},
      {18, MAP_PHASE_BLINK, Map_PhaseBlink},
      {19, MAP_PHASE_VIEW, Map_PhaseView},
      {20, MAP_PHASE_LOAD_STAGE, Map_PhaseLoadStage},
      {21, MAP_PHASE_SAVE_PROMPT, Map_PhaseSavePrompt},
      {22, MAP_PHASE_MARKER_EFFECT, Map_PhaseMarkerEffect},
      {23, MAP_PHASE_SET_ACTED, Map_PhaseSetActed},
      {24, MAP_PHASE_BATTLE_AT_POINT, Map_PhaseBattleAtPoint},
      {25, MAP_PHASE_REWARD_CHOICE, Map_PhaseRewardChoice},
  };
  // Twenty-five cases must match MAP_PHASE_MAX, so a phase added to the enum without a case here
  // fails.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(MAP_PHASE_MAX));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.phase, c.number);
    // The handler table is indexed by number - 1, so phase 1 takes slot 0 and phase 0 has no slot,
    // which matches the earlier case where phase 0 runs no handler.
    EXPECT_EQ(MAP_PHASE_TABLE[c.number - 1], c.handler);
  }
}

}  // namespace
