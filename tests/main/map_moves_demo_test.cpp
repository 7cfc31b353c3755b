// The demo's enemy squad on the map of a new game, played by the built program,
// headless, with Ctrl held (skip mode) and End pressed on every player's phase: it
// appears on point 20 on turn 2 and marches one point each enemy phase (20, 11, 1,
// 10) until it walks onto squad 0 on the first base; the battle's rules wipe it out,
// and back on the map the won battle runs script 3. Before the battle the squad windows
// wait for the player, whose Return on the start button under the pointer starts it.
// After the window is closed and the quit confirmed, the system save marks script 3
// with the campaign's other scripts.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "SYSTEM/save_records.h"
#include "platform/ScanCodes.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_line;

constexpr auto Key = test::demo_key;

constexpr auto SimScriptSeen = test::sim_script_seen;

using MapMovesDemo = test::DemoRunTest;

TEST_F(MapMovesDemo, TheEnemyMarchesOntoTheFirstBaseAndLosesItsBattle) {
  std::string input = test::demo_key_down(1, SCAN_LEFT_CTRL);
  // End every 40 passes ends each player's phase soon after it starts (the map reads
  // it only then); Left and Return between them answer the dialog of turn 3 with yes
  // and go unread elsewhere, except that a released Return also moves the battle's
  // lines on, and Return moves the result screen on at its two waits. With both
  // sides' banners on every turn, turn 5's enemy phase walks onto squad 0 by pass
  // 2,400; the squad windows open by pass 2,660 and the next Return on their start
  // button brings the battle banner, which leads to the battle, over by pass 3,000;
  // back on the map script 3 runs, the result screen counts and pays, and the map hands
  // over to story script 11, which leads on to the ending.
  for (int pass = 200; pass < 4400; pass += 40)
    input += Key(pass, SCAN_END) + Key(pass + 20, SCAN_LEFT) + Key(pass + 26, SCAN_RETURN);
  input += test::demo_key_up(4500, SCAN_LEFT_CTRL);
  input += demo_line(4520, "close") + demo_line(4560, "click 270 187");
  const std::string dumps = "2640:" + DumpFile("board") + ",2664:" + DumpFile("windows");
  Run(input, 0, {{"TALVIN_START_SCENE", "5"}}, dumps);

  // The two squad windows over the board before the battle: the player's squad on the
  // left, the enemy's on the right with its lower half empty and dark.
  const test::Frame board = Shot("board"), windows = Shot("windows");
  ASSERT_FALSE(board.empty() || windows.empty());
  const double right = test::mean_level(windows, 360, 300, 620, 420),
               right_board = test::mean_level(board, 360, 300, 620, 420);
  EXPECT_LT(right, 0.5 * right_board) << right << " against " << right_board;
  const double left = test::mean_level(windows, 40, 60, 280, 440),
               left_board = test::mean_level(board, 40, 60, 280, 440);
  EXPECT_LT(left, 0.8 * left_board) << left << " against " << left_board;

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  EXPECT_TRUE(SimScriptSeen(save, 3)) << "the battle against template 1 was won";
  for (int script : {1, 2, 5, 9}) EXPECT_TRUE(SimScriptSeen(save, script)) << script;
  EXPECT_TRUE(test::read_mark(save, 11)) << "the story went on with script 11 after the result screen";
  EXPECT_EQ(Log().find("out of range"), std::string::npos) << Log();
}

}  // namespace
