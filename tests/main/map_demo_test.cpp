// The strategy map of a new game on the demo's install tree, headless: the map shows
// after its opening frames and the briefing of its event list (the board, the clouds
// and squad 0 on its first base), End ends the player's phase and the run goes on
// without a box.
#include <gtest/gtest.h>

#include <string>

#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using MapDemo = test::DemoRunTest;

TEST_F(MapDemo, TheMapOfANewGameShowsAndEndEndsThePlayersPhase) {
  // The scene change's fade, the nine opening frames, the briefing (Ctrl held, so its
  // messages go on by themselves) and the brightening after it are over by pass 150;
  // End goes down at 200 and up at 202, and with both sides' banners (131 passes each)
  // the second turn's script is over by 560.
  const std::string input = test::demo_line(1, "key 29 down") + test::demo_line(200, "key 207 down") +
                            test::demo_line(202, "key 207 up");
  const test::DemoRun run = Play("5", nullptr, input, 570, {150, 560});
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_EQ(test::compare_golden("map_demo_run", run.shots[0]), "");
  // After both sides' phases the board still shows, unchanged but for the drifting clouds,
  // the pointer and the enemy squad of turn 2 (a board still dimmed or under a banner
  // shares almost nothing with the first shot; the clouds' drift over the banners' 262
  // passes leaves a little under half the same).
  size_t same = 0;
  for (size_t i = 0; i < run.shots[0].size(); ++i) same += run.shots[0][i] == run.shots[1][i];
  EXPECT_GT(same, run.shots[0].size() / 3) << same << " of " << run.shots[0].size();
}

}  // namespace
