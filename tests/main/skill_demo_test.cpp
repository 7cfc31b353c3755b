// The skill screen in the program, headless on the demo's install tree: started as
// scene 2 it opens over the demo's pictures, and a cancel leaves it for the squad
// organisation screen it was opened from (the menu words' start values).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/main/demo_runs.h"

namespace {

using test::demo_line;
using test::Frame;

// The caption's place (9, 8) 235 x 34, where both screens put their caption.
Frame Caption(const Frame& f) {
  Frame out;
  if (f.size() != 640u * 480u) return out;
  for (int y = 8; y < 42; ++y)
    for (int x = 9; x < 244; ++x) out.push_back(f[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu);
  return out;
}

int Lit(const Frame& f) {
  int n = 0;
  for (uint32_t p : f) n += p != 0;
  return n;
}

class SkillDemo : public test::DemoRunTest {};

TEST_F(SkillDemo, TheScreenOpensAndACancelLeavesForTheSquadScreen) {
  const test::DemoRun run = Play(
      "2", nullptr, demo_line(150, "move 600 470") + demo_line(160, "click 600 470 right"), 240, {140, 230});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 2u);
  const test::DemoRun squad = Play("4", nullptr, demo_line(5, "move 600 470"), 120, {119});
  ASSERT_EQ(squad.shots.size(), 1u);
  // The skill screen's caption, then the squad screen's in its place.
  const Frame open = Caption(run.shots[0]);
  EXPECT_GT(Lit(open), 2000);
  EXPECT_FALSE(open == Caption(squad.shots[0]));
  EXPECT_TRUE(Caption(run.shots[1]) == Caption(squad.shots[0])) << "the squad screen after the cancel";
}

}  // namespace
