// The strategy map of a new game on the demo's install tree, headless: the map shows
// after its opening frames and the briefing of its event list (the board, the clouds,
// squad 0 on its first base and the marks the list sets on points 41 and 43), End
// ends the player's phase and the run goes on without a box.
#include <gtest/gtest.h>

#include <string>

#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using MapDemo = test::DemoRunTest;

TEST_F(MapDemo, TheMapOfANewGameShowsAndEndEndsThePlayersPhase) {
  // The scene change's fade, the nine opening frames, the briefing (Ctrl held, so its
  // messages go on by themselves) and the brightening after it are over by pass 150;
  // End goes down at 200 and up at 202, and the second turn's burst on the enemy's
  // point and its script are over by 550.
  const std::string input = test::demo_line(1, "key 29 down") + test::demo_line(200, "key 207 down") +
                            test::demo_line(202, "key 207 up");
  const test::DemoRun run = Play("5", nullptr, input, 560, {150, 550});
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_EQ(test::compare_golden("map_demo_run", run.shots[0]), "");
  // After both sides' phases the board still shows, unchanged but for the drifting
  // clouds (faint wisps: a pixel under them moves by a few levels), the markers'
  // motion and the enemy squad.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
      const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      if (d < -40 || d > 40) return false;
    }
    return true;
  };
  size_t same = 0;
  for (size_t i = 0; i < run.shots[0].size(); ++i) same += near(run.shots[0][i], run.shots[1][i]) ? 1 : 0;
  EXPECT_GT(same, run.shots[0].size() * 9 / 10);
}

}  // namespace
