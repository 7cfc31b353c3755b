/*
 * Tests the bit-packed flag arrays, the progress bits of the system save, the route taken from the
 * route flags, the counting of game clears, the input helpers and the battle test switch read from
 * the command line. The CoreTest fixture supplies g_System and key_. Each test sets their fields
 * directly and then checks what the System_ and Key_ functions read or write back.
 */
#include <cstring>
#include <string>

#include "platform/Config.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

using FlagsTest = CoreTest;

// Each flag is bit flag % 8, lowest bit first, of byte flag / 8. For example, 65535 gives byte
// 8191 and mask 0x80. The doubled set and clear calls show both are idempotent.
TEST_F(FlagsTest, FlagBitsSitInTheirBytes) {
  struct Case {
    int32_t flag;
    size_t byte;
    uint8_t mask;
  };
  for (const Case& c : {Case{0, 0, 0x01}, Case{7, 0, 0x80}, Case{8, 1, 0x01}, Case{65535, 8191, 0x80}}) {
    System_SetFlag(c.flag);
    EXPECT_EQ(g_System.saved.flags[c.byte], c.mask) << c.flag;
    System_SetFlag(c.flag);  // setting a set flag changes nothing
    EXPECT_EQ(System_TestFlag(c.flag), 1);
    System_ClearFlag(c.flag);
    System_ClearFlag(c.flag);
    EXPECT_EQ(g_System.saved.flags[c.byte], 0) << c.flag;
  }
}

TEST_F(FlagsTest, ProgressBitArraysOfTheSystemSave) {
  // The progress arrays use the same layout: 4095 is byte 511, bit 7. The unmarked neighbour 2046
  // reads as unseen.
  System_MarkScriptRead(4095);
  EXPECT_EQ(g_System.sys.script_read[511], 0x80);
  EXPECT_EQ(System_IsScriptRead(4095), 1);
  System_MarkCgSeen(2047);
  EXPECT_EQ(g_System.sys.cg_seen[255], 0x80);
  EXPECT_EQ(System_IsCgSeen(2046), 0);
  System_SetSimScriptSeen(1023, 1);
  EXPECT_EQ(g_System.sys.sim_script_seen[127], 0x80);
  System_SetSimScriptSeen(1023, 0);
  EXPECT_EQ(System_IsSimScriptSeen(1023), 0);
}

TEST_F(FlagsTest, RouteComesFromTheFirstRouteFlagSet) {
  struct Case {
    int32_t flag;
    int16_t route;
  };
  for (const Case& c :
       {Case{3, 9}, Case{4, 3}, Case{5, 7}, Case{6, 5}, Case{7, 23}, Case{34, 11}, Case{35, 13}}) {
    // The flags are wiped for each case so only one route flag is set.
    std::memset(g_System.saved.flags, 0, sizeof g_System.saved.flags);
    System_SetFlag(c.flag);
    EXPECT_EQ(System_GetRoute(), c.route) << c.flag;
  }
  std::memset(g_System.saved.flags, 0, sizeof g_System.saved.flags);
  EXPECT_EQ(System_GetRoute(), 0);
  // With flags 35 and 4 both set, flag 4's route 3 wins over flag 35's route 13.
  System_SetFlag(35);
  System_SetFlag(4);
  EXPECT_EQ(System_GetRoute(), 3);
}

TEST_F(FlagsTest, GameClearCountsOncePerGameAndCompletesWithAllRoutes) {
  // The count starts equal to the count at the start of the game. Two endings in one game raise it
  // only from 2 to 3, and clearing on difficulty 1 makes the unlock 2.
  g_System.sys.clear_count = 2;
  g_System.saved.clear_count_at_start = 2;
  g_System.saved.difficulty = 1;
  EXPECT_EQ(System_RecordGameClear(), 0);  // no route flag: route 0
  EXPECT_EQ(g_System.sys.route_clear[0], 1);
  EXPECT_EQ(System_RecordGameClear(), 0);  // a second ending in the same game
  EXPECT_EQ(System_GetClearCount(), 3);
  EXPECT_EQ(System_GetDifficultyUnlock(), 2);

  for (int16_t route : {3, 5, 7, 9, 23, 11}) g_System.sys.route_clear[route] = 1;
  EXPECT_EQ(System_AreRoutes11And13Cleared(), 0);
  System_SetFlag(35);  // route 13, the last one missing
  EXPECT_EQ(System_RecordGameClear(), 1);
  EXPECT_EQ(System_TestFlag(47), 1);
  EXPECT_EQ(System_AreRoutes11And13Cleared(), 1);
}

using KeyTest = CoreTest;

TEST_F(KeyTest, ClickIsTheReleaseAndCancelIsRightReleaseOrEscape) {
  // A press is reported at once but makes no click. The click comes only with the release, after
  // ClearEdges drops the press edge.
  key_.mouse[0].pressed = key_.mouse[0].held = true;
  EXPECT_NE(Key_CheckMousePress(MOUSE_LEFT), 0);
  EXPECT_EQ(Key_CheckClick(CLICK_DECIDE), 0);
  key_.ClearEdges();
  key_.mouse[0].held = false;
  key_.mouse[0].released = true;
  EXPECT_NE(Key_CheckClick(CLICK_DECIDE), 0);

  EXPECT_EQ(Key_CheckClick(CLICK_CANCEL), 0);
  key_.keys[1].repeat = true;
  EXPECT_EQ(Key_CheckClick(CLICK_CANCEL), 1);
  key_.keys[1].repeat = false;
  key_.mouse[1].released = true;
  EXPECT_EQ(Key_CheckClick(CLICK_CANCEL), 1);
}

TEST_F(KeyTest, MoveCursorStartsFromTheLastWarpAndClamps) {
  struct Case {
    int16_t wx, wy, dx, dy;
    int32_t x, y;
  };
  // Moves add to the last warp and clamp to 0..639 and 0..479. For example, 5 - 10 gives 0, and
  // 700, 900 give 639, 479.
  for (const Case& c :
       {Case{5, 100, -10, 0, 0, 100}, Case{0, 0, 700, 900, 639, 479}, Case{320, 240, 10, -10, 330, 230}}) {
    Key_WarpCursor(c.wx, c.wy);
    Key_MoveCursor(c.dx, c.dy);
    EXPECT_EQ(g_System.warp_x, c.x);
    EXPECT_EQ(g_System.warp_y, c.y);
    EXPECT_EQ(g_System.warp_request, 1);
  }
}

TEST_F(KeyTest, WheelSwitchGatesOnlyUpAndDown) {
  // With the switch off, the up and down checks ignore the notches. Key_TakeWheel still takes
  // them, negated.
  g_Config.wheel = 0;
  key_.m_nWheel = 2;
  EXPECT_EQ(Key_CheckWheelUp(), 0);
  EXPECT_EQ(Key_TakeWheel(), -2);  // the notches were left for it

  g_Config.wheel = 1;
  key_.m_nWheel = 1;
  EXPECT_EQ(Key_CheckWheelDown(), 0);
  EXPECT_EQ(Key_CheckWheelUp(), 1);
  key_.m_nWheel = -3;
  // Three notches give a single step, and the next call finds nothing left.
  EXPECT_EQ(Key_TakeWheelStep(), 1);
  EXPECT_EQ(Key_TakeWheelStep(), 0);
}

TEST(CommandLine, BattleTestSwitchComparesTheFirstArgumentExactly) {
  struct Case {
    const char* arg;
    int result;
  };
  // Only an exact, case-sensitive match counts: lower case, a longer word or no argument all give
  // 0.
  for (const Case& c : {Case{nullptr, 0}, Case{"ENEMY_HALF", 1}, Case{"MANA_ALL", 2}, Case{"VICTORY", 3},
                        Case{"victory", 0}, Case{"VICTORY2", 0}}) {
    const char* argv[] = {"talvin", c.arg, nullptr};
    System_SetCommandLine(c.arg ? 2 : 1, argv);
    EXPECT_EQ(Battle_GetTestSwitch(), c.result) << (c.arg ? c.arg : "(none)");
  }
  // Clears the command line so that later tests see none.
  System_SetCommandLine(0, nullptr);
}

}  // namespace
