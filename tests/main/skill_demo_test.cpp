// The skill screen in the program, headless on the demo's install tree: started as
// scene 2 it opens over the demo's pictures, and a cancel leaves it for the squad
// organisation screen it was opened from (the menu words' start values).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

std::string Line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }

class SkillDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new test::TempDir;
    built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  std::vector<uint32_t> Frame(const std::string& name) const {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> frame = test::read_png_file(dir_ / (name + ".png"), &w, &h);
    EXPECT_EQ(frame.size(), 640u * 480u) << name;
    return frame;
  }
  // Pixels of the caption's place (9, 8) 235 x 34 that are not black.
  static int CaptionPixels(const std::vector<uint32_t>& frame) {
    int n = 0;
    if (frame.size() != 640u * 480u) return 0;
    for (int y = 8; y < 42; ++y)
      for (int x = 9; x < 244; ++x)
        if ((frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu) != 0) ++n;
    return n;
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* SkillDemo::tree_ = nullptr;
bool SkillDemo::built_ = false;

TEST_F(SkillDemo, TheScreenOpensAndACancelLeavesForTheSquadScreen) {
  const std::string input = Line(150, "move 600 470") + Line(160, "click 600 470 right");
  const std::string input_file = dir_.write("input.txt", input);
  const std::string dumps = "140:" + (dir_ / "open.png") + "," + "230:" + (dir_ / "left.png");
  const std::map<std::string, const char*> settings = {{"TALVIN_INPUT", input_file.c_str()},
                                                       {"TALVIN_FRAMES", "240"},
                                                       {"TALVIN_START_SCENE", "2"},
                                                       {"TALVIN_DUMP", dumps.c_str()}};
  const test::RunResult run = test::run_program(dir_, *tree_ / "install", settings, 0);
  ASSERT_FALSE(run.timed_out) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  // The caption is on the screen, and gone once the screen was left.
  EXPECT_GT(CaptionPixels(Frame("open")), 2000);
  EXPECT_EQ(CaptionPixels(Frame("left")), 0);
}

}  // namespace
