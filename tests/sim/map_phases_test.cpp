// The map's showing phases on the demo map: the board's tint and the acted squads'
// grey, the banners, the captions, the hand-over to a scenario, the result screen and
// what it pays, the save prompt and the reward choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_phases.h"
#include "sim/map_result.h"
#include "sim/map_view.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_fixture.h"

namespace {

constexpr int32_t kReturn = 28;

class MapPhaseTest : public MapSceneTest {
 protected:
  // The map waiting for the player with {2} queued behind the phase a test starts.
  void Ready() {
    Enter();
    ASSERT_TRUE(Settle());
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
  }
  void Start(int16_t phase, int16_t a0 = -1, int16_t a1 = -1) {
    Map_SetPhase(s_, phase, a0, a1, -1, -1);
    Frame();  // frame 0
  }
  // Frames until the phase has run frame f (it runs f + 1 next).
  void RunTo(int32_t f) {
    while (s_->phase.frame <= f) Frame();
  }
  void Return() {
    key_.keys[kReturn].pressed = true;
    Frame();
  }
  const ObjectRecord& O(uint16_t o) const { return *Object_GetPointer(static_cast<int16_t>(o)); }
  uint8_t Red(uint16_t o) const { return O(o).red; }
  void Answer(int16_t answer) {
    g_ConfirmDialog.result = answer;
    Frame();
  }
};

// ---- Board colour ----------------------------------------------------------------

TEST_F(MapPhaseTest, TheBoardColourKeepsActedSquadsGreyOnALighterBoard) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_MarkActed(s_, 0);
  ASSERT_EQ(Red(s_->units[0].object), 128);
  struct Case {
    uint8_t level;
    uint8_t acted, fresh;  // the red of an acted and an unacted squad
    int16_t tile_combine;
  };
  const Case cases[] = {
      {200, 128, 200, 3},                      // lighter than the grey: the acted squad keeps it
      {129, 128, 129, 3}, {128, 128, 128, 3},  // no lighter: every squad takes the board's colour
      {60, 60, 60, 3},    {255, 60, 255, 1},   // white: the tiles draw their texture alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Map_SetBoardColour(s_, c.level, c.level, c.level);
    EXPECT_EQ(Red(s_->units[0].object), c.acted);
    EXPECT_EQ(Red(s_->units[1].object), c.fresh);
    EXPECT_EQ(Red(s_->view.tile_objects[5]), c.level);
    EXPECT_EQ(O(s_->view.tile_objects[5]).combine_mode, c.tile_combine);
    EXPECT_EQ(Red(s_->view.background_objects[1]), c.level);
  }
  EXPECT_EQ(O(s_->view.tile_objects[0]).blend_mode, 1) << "white makes the tiles opaque";
}

// ---- Banners -----------------------------------------------------------------------

TEST_F(MapPhaseTest, ABannerEndsOnAWhiteBoardWithActedSquadsGreyAgain) {
  Ready();
  Map_MarkActed(s_, 0);
  Start(3, 3);
  const uint16_t banner = s_->banners.objects[3];
  EXPECT_TRUE(O(banner).visible);
  EXPECT_EQ(s_->banners.pair, 1) << "banners 2 and 3 share a picture";
  RunTo(15);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 255 - 8 * 15);
  RunTo(49);
  EXPECT_EQ(O(banner).alpha, 255) << "in by frame 49";
  EXPECT_NEAR(O(banner).rot_x, 180 + 50 * 3.6f, 0.01f);
  RunTo(129);
  EXPECT_EQ(s_->phase.current, 3);
  Frame();
  EXPECT_EQ(s_->phase.current, 2);
  EXPECT_FALSE(O(banner).visible);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 255);
  EXPECT_EQ(Red(s_->units[0].object), 128);
  EXPECT_EQ(Red(s_->units[1].object), 255);
}

TEST_F(MapPhaseTest, TheBattleBannerLeadsToTheBattle) {
  Ready();
  System_GetBattleRequest()->kind = 0;
  const int se_before = SePlaysInTrace(MAP_SE_BATTLE_BANNER);
  Start(3, 2);
  EXPECT_EQ(SePlaysInTrace(MAP_SE_BATTLE_BANNER) - se_before, 1);
  RunTo(141);
  EXPECT_EQ(s_->phase.current, 3) << "the battle banner stays twelve frames longer";
  Frame();
  EXPECT_EQ(s_->phase.current, 5);
  EXPECT_EQ(s_->phase.args[0], 0) << "to the battle scene";
}

TEST_F(MapPhaseTest, TheSideBannerShowsWhoseSideBegins) {
  for (uint16_t side : {0, 1}) {
    SCOPED_TRACE(side);
    Ready();
    s_->side = side;
    const int se_before = SePlaysInTrace(MAP_SE_PLAYER_SIDE);
    Start(3, 6);
    EXPECT_EQ(SePlaysInTrace(MAP_SE_PLAYER_SIDE) - se_before, side == 0 ? 1 : 0);
    EXPECT_TRUE(O(s_->banners.side_objects[side]).visible);
    EXPECT_FALSE(O(s_->banners.side_objects[1 - side]).visible);
    RunTo(31);
    EXPECT_EQ(O(s_->banners.side_objects[side]).alpha, 255);
    RunTo(130);
    EXPECT_EQ(s_->phase.current, 2);
    EXPECT_FALSE(O(s_->banners.side_objects[side]).visible);
    Task_DestroyAll();
  }
}

// Banner numbers come from the saved queue: one the map has no sprite for is passed over.
TEST_F(MapPhaseTest, ABannerOutOfRangeIsPassedOver) {
  for (int16_t b : {-1, 7}) {
    Ready();
    Start(3, b);
    EXPECT_EQ(s_->phase.current, 2) << b;
    for (uint16_t o : s_->banners.objects) EXPECT_FALSE(O(o).visible);
    Task_DestroyAll();
  }
}

// ---- Captions and the hand-over ------------------------------------------------------

TEST_F(MapPhaseTest, ACaptionWaitsForAClickThenFadesOutAndPops) {
  Ready();
  Start(14, 1);
  const uint16_t caption = s_->caption_object;
  EXPECT_TRUE(O(caption).visible);
  RunTo(59);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(s_->phase.frame, 60) << "waits at frame 60";
  EXPECT_EQ(O(caption).alpha, 255);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 127);
  Return();
  RunTo(91);
  EXPECT_EQ(O(caption).alpha, 255 - 255 * 30 / 60);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 127 + 128 * 30 / 60);
  RunTo(120);
  EXPECT_EQ(s_->phase.current, 14);
  Frame();
  EXPECT_EQ(s_->phase.current, 2);
  EXPECT_FALSE(O(caption).visible);
}

TEST_F(MapPhaseTest, GameOverNeverFadesAndRequestsTheTitle) {
  Ready();
  Start(14, MAP_CAPTION_GAME_OVER);
  EXPECT_EQ(CountPrefix("LibDSound::PlayBgm(" + std::to_string(MAP_BGM_GAME_OVER)), 1);
  RunTo(59);
  Return();
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_EQ(O(s_->caption_object).alpha, 255);
    ASSERT_EQ(Red(s_->view.tile_objects[0]), 127);
  }
  EXPECT_EQ(g_System.change_pending, 0);
  RunTo(121);
  EXPECT_EQ(g_System.change_pending, 1);
  EXPECT_EQ(g_System.next_scene, 6);
  EXPECT_EQ(s_->phase.current, 14) << "the map stays dimmed until the title takes over";
  EXPECT_TRUE(O(s_->caption_object).visible);
}

// Caption numbers come from the saved queue too: one without a picture is passed over.
TEST_F(MapPhaseTest, ACaptionWithoutAPictureIsPassedOver) {
  Ready();
  for (int16_t caption : {-1, 50, 999}) {
    Start(14, caption);
    EXPECT_EQ(s_->phase.current, 2) << caption;
    EXPECT_FALSE(O(s_->caption_object).visible);
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
  }
}

TEST_F(MapPhaseTest, TheHandOverLeavesForTheScenarioAtFrame60) {
  Ready();
  Start(15, 8);
  RunTo(59);
  EXPECT_EQ(g_System.change_pending, 0);
  Frame();
  EXPECT_EQ(g_System.change_pending, 1);
  EXPECT_EQ(g_System.next_scene, 3);
  EXPECT_EQ(System_GetAdvScript(), 8);
}

// ---- Result screen -------------------------------------------------------------------

TEST_F(MapPhaseTest, TheRankIsTheFirstThresholdTheTurnsDoNotExceed) {
  World_SetStageNo(1);  // stage index 0: thresholds 10, 20, 30, 40
  struct Case {
    int turns;
    int16_t rank;
    int32_t stock;
  };
  const Case cases[] = {{1, 0, 5000}, {10, 0, 5000}, {11, 1, -1}, {30, 2, -1}, {40, 3, -1}, {41, 4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turns);
    World_ClearMapStats();
    for (int t = 0; t < c.turns; ++t) World_CountTurn();
    ASSERT_EQ(World_GetMapTurns(), c.turns);
    StageRank r{};
    EXPECT_EQ(Map_GetStageRank(&r), c.rank);
    EXPECT_EQ(r.stock_bonus, c.stock);
  }
  // A stage the table does not hold: the last rank and nothing with it.
  for (int16_t stage : {int16_t{0}, int16_t{31}}) {
    World_SetStageNo(stage);
    StageRank r{};
    EXPECT_EQ(Map_GetStageRank(&r), 4);
    EXPECT_EQ(r.stock_bonus, -1);
    EXPECT_EQ(r.tendency_bonus_party, -1);
  }
}

// The left edge, in pixels of the 512 x 512 result sheet, of the piece a sprite shows.
float SheetLeft(int16_t polygon) {
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(polygon));
  if (!v) return -1;
  float u = v[0].u;
  for (int i = 1; i < Polygon_GetVertexCount(polygon); ++i) u = std::min(u, v[i].u);
  Polygon_Unlock(polygon);
  return u * 512.0f;
}

TEST_F(MapPhaseTest, DigitGroupsShowTheirValueLowestDigitRightmost) {
  Enter();
  // Each group's place and its digit count: digit k (from the lowest) stands at
  // x + 24 - 12 k in a three-digit group and at x + 72 - 12 k in a nine-digit one.
  struct Group {
    const char* name;
    float x, y;
    int digits;
  };
  const Group groups[MAP_DIGIT_GROUPS] = {
      {"squads defeated", 216, 155, 3}, {"bases gained", 482, 155, 3}, {"turns", 222, 255, 3},
      {"the fixed 10", 464, 309, 3},    {"stock gained", 232, 195, 9}, {"bonus 0", 306, 165, 9},
      {"bonus 1", 306, 225, 9},         {"bonus 2", 306, 285, 9},      {"bonus 3", 306, 345, 9},
  };
  const auto digit = [&](int g, int k) {
    return g < 4 ? s_->banners.result_digits[g][k] : s_->banners.result_long_digits[g - 4][k];
  };
  for (int g = 0; g < MAP_DIGIT_GROUPS; ++g) {
    const Group& w = groups[g];
    SCOPED_TRACE(w.name);
    const float lowest = w.x + (w.digits == 3 ? 24.0f : 72.0f);
    for (int k = 0; k < w.digits; ++k) {
      EXPECT_FLOAT_EQ(O(digit(g, k)).pos_x, lowest - 12.0f * static_cast<float>(k)) << "digit " << k;
      EXPECT_FLOAT_EQ(O(digit(g, k)).pos_y, w.y) << "digit " << k;
    }
  }

  // The value's digits from the lowest, one sprite each: digit d shows the glyph at
  // (19 d, 364), and a negative value shows a single 0.
  struct Case {
    int32_t value;
    const char* digits;  // lowest first
  };
  const Case cases[] = {{0, "0"}, {-5, "0"}, {7, "7"}, {10, "01"}, {305, "503"}, {123456789, "987654321"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (uint16_t o : s_->banners.result_long_digits[0]) Object_Hide(static_cast<int16_t>(o));
    Map_SetDigits(s_, 4, c.value);
    const int n = static_cast<int>(std::strlen(c.digits));
    for (int k = 0; k < 9; ++k) {
      const ObjectRecord& r = O(s_->banners.result_long_digits[0][k]);
      EXPECT_EQ(r.visible != 0, k < n) << "digit " << k;
      if (k >= n) continue;
      EXPECT_NEAR(SheetLeft(r.polygon_no), 19.0f * static_cast<float>(c.digits[k] - '0'), 0.5f)
          << "digit " << k;
    }
  }
}

class MapResultTest : public MapPhaseTest {
 protected:
  void SetUp() override {
    MapPhaseTest::SetUp();
    World_SetStageNo(1);
    World_ClearMapStats();
  }
  // The character's own record (a changed class shows another form's tendency).
  static int16_t Tendency(int16_t c) { return Chara_GetRecord(c)->tendency; }
  struct Before {
    int32_t stock, mana;
    int16_t tendency[11];
  };
  Before Take() const {
    Before b{World_GetManaStock(), World_GetMana(), {}};
    for (int16_t c = 1; c <= 10; ++c) b.tendency[c] = Tendency(c);
    return b;
  }
  // Runs the screen to its end, pressing Return on every frame when `hurry`, else only
  // at its two waits.
  void RunResult(bool hurry) {
    Start(16);
    for (int i = 0; i < 2000 && s_->phase.current == 16; ++i) {
      const bool wait = s_->phase.frame == 198 || s_->phase.frame == 497;
      if (hurry || wait)
        Return();
      else
        Frame();
    }
  }
};

TEST_F(MapResultTest, EveryBonusIsPaidOnceHoweverThePlayerClicks) {
  for (bool hurry : {false, true}) {
    SCOPED_TRACE(hurry ? "clicking on every frame" : "waiting for each line");
    Ready();
    World_ClearMapStats();
    for (int t = 0; t < 10; ++t) World_CountTurn();  // rank 0: {5000, 1000, 10, 5}
    Map_MarkActed(s_, 0);
    const Before b = Take();
    RunResult(hurry);
    ASSERT_EQ(s_->phase.current, 2);
    EXPECT_EQ(World_GetManaStock() - b.stock, 5000);
    EXPECT_EQ(World_GetMana() - b.mana, 1000);
    EXPECT_EQ(Tendency(1) - b.tendency[1], 10 + 10) << "the top scorer's 10 and the rank's 10";
    // Each even character of 4..10 is the second form of the one before it and takes
    // its tendency: the odd ones tell who was given the bonus.
    int enlisted = 0;
    for (int16_t c = 3; c <= 9; c += 2) {
      enlisted += Squad_IsCharaEnlisted(c) ? 1 : 0;
      EXPECT_EQ(Tendency(c) - b.tendency[c], Squad_IsCharaEnlisted(c) ? 5 : 0) << "character " << c;
    }
    EXPECT_GT(enlisted, 0);
    EXPECT_LT(enlisted, 4) << "some of them are not enlisted";
    EXPECT_EQ(World_IsPhaseStartPending(), 1);
    EXPECT_EQ(s_->side, 0);
    EXPECT_EQ(s_->units[0].acted, 0);
    EXPECT_EQ(World_GetMapTurns(), 0) << "the map's figures are cleared";
    Task_DestroyAll();
  }
}

TEST_F(MapResultTest, ALineOfMinusOneIsNeitherShownNorPaid) {
  Ready();
  for (int t = 0; t < 15; ++t) World_CountTurn();  // rank 1: every entry -1
  World_AddCharaDefeats(3, 4);                     // the top scorer
  const Before b = Take();
  Start(16);
  RunTo(197);
  Return();
  EXPECT_TRUE(O(s_->banners.result_objects[10 + 1]).visible) << "rank 1";
  RunTo(496);
  for (uint16_t o : s_->banners.bonus_objects) EXPECT_FALSE(O(o).visible);
  for (int g = 1; g < 5; ++g) EXPECT_FALSE(O(s_->banners.result_long_digits[g][0]).visible);
  Return();
  RunTo(676);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 119) << "the board comes back from 119";
  RunTo(691);
  EXPECT_EQ(Red(s_->view.tile_objects[0]), 239);
  while (s_->phase.current == 16) Frame();
  EXPECT_EQ(World_GetManaStock(), b.stock);
  EXPECT_EQ(World_GetMana(), b.mana);
  EXPECT_EQ(Tendency(1), b.tendency[1]);
  EXPECT_EQ(Tendency(3) - b.tendency[3], 10) << "only the top scorer's 10";
}

TEST_F(MapResultTest, TheFirstPageCountsUpAndAClickWritesItAtOnce) {
  Ready();
  World_CountSquadDefeated(0);
  World_CountSquadDefeated(0);
  for (int t = 0; t < 3; ++t) World_CountTurn();
  Start(16);
  RunTo(46);
  EXPECT_TRUE(O(s_->banners.result_digits[0][0]).visible) << "squads defeated";
  EXPECT_FALSE(O(s_->banners.result_digits[2][0]).visible) << "turns come at 136";
  Return();
  EXPECT_EQ(s_->phase.frame, 197);
  EXPECT_TRUE(O(s_->banners.result_digits[2][0]).visible);
  EXPECT_TRUE(O(s_->banners.result_objects[10]).visible) << "rank 0";
  EXPECT_TRUE(O(s_->banners.result_objects[0]).visible);
  EXPECT_TRUE(O(s_->banners.result_digits[3][1]).visible) << "the fixed 10";
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(s_->phase.frame, 198) << "waits for the second page";
}

// ---- Save prompt and reward ----------------------------------------------------------

TEST_F(MapPhaseTest, TheSavePromptSavesTheQueueAndWaitsForTheWindow) {
  Ready();
  Start(21);
  EXPECT_EQ(g_ConfirmDialog.dialog_type, 7);
  Answer(1);
  EXPECT_EQ(s_->phase.args[0], 1);
  EXPECT_NE(SaveLoad_GetState(s_->save_load), SAVELOAD_STATE_CLOSED) << "the save window is open";
  Frame(5);
  EXPECT_EQ(s_->phase.current, 21);
  s_->save_load->state = SAVELOAD_STATE_CLOSED;
  Frame();
  EXPECT_EQ(s_->phase.current, 2);

  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  Start(21);
  Answer(-1);
  EXPECT_EQ(s_->phase.current, 2) << "no goes on at once";
}

TEST_F(MapPhaseTest, TheRewardChoicePaysManaOrSharesTendency) {
  Ready();
  const int16_t squad = 0;
  MapUnit u = s_->units[squad];
  int n = 0;
  for (uint16_t m : u.member) n += m != 0;
  ASSERT_GT(n, 0);

  const int32_t stock = World_GetManaStock();
  Start(25, squad, 50);
  EXPECT_EQ(g_ConfirmDialog.dialog_type, 8);
  Answer(1);
  EXPECT_EQ(World_GetManaStock() - stock, 500);
  EXPECT_EQ(s_->phase.current, 11) << "the mana notice";
  const int16_t want[5] = {6, 13, 50, 1, 1};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s_->phase.args[k], want[k]);

  Task_DestroyAll();
  Ready();
  u = s_->units[squad];
  int16_t before[3] = {};
  for (int k = 0; k < 3; ++k)
    before[k] = u.member[k] ? Chara_GetTendency(static_cast<int16_t>(u.member[k])) : 0;
  Start(25, squad, 50);
  Answer(-1);
  int notices = 0;
  for (int k = 0; k < 3; ++k) {
    if (!u.member[k]) continue;
    EXPECT_EQ(Chara_GetTendency(static_cast<int16_t>(u.member[k])) - before[k], 30 / n);
  }
  for (int i = s_->phase.event_read - 1; i < s_->phase.event_count; ++i)
    if (s_->phase.events[i].type == 11 && s_->phase.events[i].arg[0] == 10) ++notices;
  EXPECT_EQ(notices, n) << "one notice per member";
  EXPECT_EQ(s_->phase.current, 11);
  EXPECT_EQ(s_->phase.args[2], 30 / n);
  EXPECT_EQ(s_->phase.args[4], squad);
}

TEST_F(MapPhaseTest, TheRewardForASquadWithoutMembersGivesNothing) {
  Ready();
  for (uint16_t& m : s_->units[4].member) m = 0;
  Start(25, 4, 50);
  Answer(-1);
  EXPECT_EQ(s_->phase.current, 2) << "no tendency to share, no notices";
  // A squad the map has no unit for is passed over before the question.
  for (int16_t squad : {-1, 6}) {
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
    Start(25, squad, 50);
    EXPECT_EQ(s_->phase.current, 2) << squad;
  }
}

}  // namespace
