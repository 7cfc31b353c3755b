// The demo's stage-0 campaign played by the built program on the map of a new game,
// headless, with Ctrl held (skip mode): the briefing plays over the dimmed map, which
// brightens after it; End ends the turns; at turn 3 the event lists open the yes/no
// dialog and a yes runs script 5; at turn 4 the optional list they load runs script 9.
// After the window is closed and the quit confirmed, the system save marks exactly
// the map scripts that ran: the battle of script 3 is never fought.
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

using MapCampaignDemo = test::DemoRunTest;

TEST_F(MapCampaignDemo, TheEventListsRunTheBriefingTheDialogAndTheOptionalList) {
  std::string input = test::demo_key_down(1, SCAN_LEFT_CTRL);
  // Turns 2, 3 and 4 start after these Ends, each once the enemy's phase before it (its
  // squad's arrival on turn 2 with the burst on its point, then its walks) and both
  // sides' banners (kBanners passes) are over; no End is given on turn 4, so the squad
  // never reaches the first base.
  constexpr int kBanners = 2 * 131;
  for (int pass : {200, 500 + kBanners, 850 + 2 * kBanners}) input += Key(pass, SCAN_END);
  // The dialog of turn 3: Left puts the pointer on yes, Return takes it.
  input += Key(700 + 2 * kBanners, SCAN_LEFT) + Key(706 + 2 * kBanners, SCAN_RETURN);
  input += test::demo_key_up(1070 + 3 * kBanners, SCAN_LEFT_CTRL);
  input += demo_line(1090 + 3 * kBanners, "close") + demo_line(1130 + 3 * kBanners, "click 270 187");
  std::string dumps;
  for (const std::string& name :
       {std::string("60:briefing"), std::string("150:after"), std::to_string(490 + kBanners) + ":turn2",
        std::to_string(690 + 2 * kBanners) + ":dialog"}) {
    const std::string& s = name;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  Run(input, 0, {{"TALVIN_START_SCENE", "5"}}, dumps);

  // The board between the two portraits, dimmed to half under the briefing.
  const test::Frame briefing = Shot("briefing"), after = Shot("after");
  ASSERT_FALSE(briefing.empty() || after.empty());
  const double dim = test::mean_level(briefing, 260, 130, 400, 230),
               bright = test::mean_level(after, 260, 130, 400, 230);
  EXPECT_LT(dim, 0.75 * bright) << dim << " against " << bright;
  // The dialog in the middle of the screen at turn 3, darker than the board it covers.
  const test::Frame turn2 = Shot("turn2"), dialog = Shot("dialog");
  ASSERT_FALSE(turn2.empty() || dialog.empty());
  const double panel = test::mean_level(dialog, 230, 225, 430, 275),
               board = test::mean_level(turn2, 230, 225, 430, 275);
  EXPECT_LT(panel, 0.75 * board) << panel << " against " << board;

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 2, 5, 9}) EXPECT_TRUE(SimScriptSeen(save, script)) << script;
  for (int script : {0, 3, 4, 6, 7, 8}) EXPECT_FALSE(SimScriptSeen(save, script)) << script;
}

}  // namespace
