// The demo's enemy squad on the map of a new game, played by the built program,
// headless, with Ctrl held (skip mode) and End pressed on every player's phase: it
// appears on point 20 on turn 2 and marches one point each enemy phase (20, 11, 1,
// 10) until it walks onto squad 0 on the first base; the battle's rules wipe it out,
// and back on the map the won battle runs script 3. After the window is closed and the
// quit confirmed, the system save marks script 3 with the campaign's other scripts.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_line;

std::string Key(int pass, int scan) {
  return demo_line(pass, "key " + std::to_string(scan) + " down") +
         demo_line(pass + 2, "key " + std::to_string(scan) + " up");
}

bool SimScriptSeen(const test::Bytes& save, int script) {
  const size_t byte = offsetof(SystemSave, sim_script_seen) + static_cast<size_t>(script) / 8;
  return byte < save.size() && ((save[byte] >> (script % 8)) & 1) != 0;
}

using MapMovesDemo = test::DemoRunTest;

TEST_F(MapMovesDemo, TheEnemyMarchesOntoTheFirstBaseAndLosesItsBattle) {
  constexpr int kScanCtrl = 29, kScanReturn = 28, kScanLeft = 203, kScanEnd = 207;
  std::string input = demo_line(1, "key " + std::to_string(kScanCtrl) + " down");
  // End every 40 passes ends each player's phase soon after it starts (the map reads
  // it only then); Left and Return between them answer the dialog of turn 3 with yes
  // and go unread elsewhere, except that a released Return also moves the battle's
  // lines on, and Return moves the result screen on at its two waits. With both
  // sides' banners on every turn, turn 5's enemy phase walks onto squad 0 by pass
  // 2,400; the battle banner leads to the battle, which is over by pass 3,000; back on
  // the map script 3 runs, the result screen counts and pays, and the map hands over
  // to story script 8, whose end comes back to the map.
  for (int pass = 200; pass < 4400; pass += 40)
    input += Key(pass, kScanEnd) + Key(pass + 20, kScanLeft) + Key(pass + 26, kScanReturn);
  input += demo_line(4500, "key " + std::to_string(kScanCtrl) + " up");
  input += demo_line(4520, "close") + demo_line(4560, "click 270 187");
  Run(input, 0, {{"TALVIN_START_SCENE", "5"}});

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  EXPECT_TRUE(SimScriptSeen(save, 3)) << "the battle against template 1 was won";
  for (int script : {1, 2, 5, 9}) EXPECT_TRUE(SimScriptSeen(save, script)) << script;
  EXPECT_TRUE(test::read_mark(save, 8)) << "the story went on with script 8 after the result screen";
  EXPECT_EQ(Log().find("out of range"), std::string::npos) << Log();
}

}  // namespace
