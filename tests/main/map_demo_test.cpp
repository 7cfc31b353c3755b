// The strategy map of a new game on the demo's install tree, headless: the map shows
// after its opening frames (the board, the clouds and squad 0 on its first base),
// End ends the player's phase and the run goes on without a box.
#include <gtest/gtest.h>

#include <string>

#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using MapDemo = test::DemoRunTest;

TEST_F(MapDemo, TheMapOfANewGameShowsAndEndEndsThePlayersPhase) {
  // The scene change's fade, the nine opening frames and the first turn's queue are
  // over by pass 80; End goes down at 100 and up at 102.
  const std::string input = test::demo_line(100, "key 207 down") + test::demo_line(102, "key 207 up");
  const test::DemoRun run = Play("5", nullptr, input, 240, {80, 230});
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_EQ(test::compare_golden("map_demo_run", run.shots[0]), "");
  // After both sides' phases the board still shows, unchanged but for the drifting clouds.
  size_t same = 0;
  for (size_t i = 0; i < run.shots[0].size(); ++i) same += run.shots[0][i] == run.shots[1][i];
  EXPECT_GT(same, run.shots[0].size() / 2);
}

}  // namespace
