// The ending played by the built program, headless, on the install tree talvin-demo
// builds: it runs against the virtual clock to its end by itself, or is cut short by
// both mouse buttons, and either way hands over to the scenario scene with the script
// after the ending (none in a new game, which the scenario scene logs and leaves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

class EndingDemo : public ::testing::Test {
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

  // Starts in scene 13 and runs `frames` passes with the input script; the log the
  // run wrote. ASSERTs a clean run.
  std::string Play(const std::string& input, int frames) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    const test::RunResult run = test::run_program(dir_, *tree_ / "install",
                                                  {{"TALVIN_START_SCENE", "13"},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    const std::string file = test::find_user_file(dir_, "TalvinOpus.log");
    if (file.empty()) return "";
    const std::vector<uint8_t> log = test::read_file(file);
    return std::string(log.begin(), log.end());
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* EndingDemo::tree_ = nullptr;
bool EndingDemo::built_ = false;

// What the scenario scene writes when it starts with the new game's "no script".
constexpr const char* kHandedOver = "ADV script -1: no such script number";

TEST_F(EndingDemo, TheEndingPlaysToItsEndByItself) {
  // 334 seconds at 16 ms or more a pass, and some passes to spare.
  const std::string log = Play("", 22000);
  EXPECT_NE(log.find(kHandedOver), std::string::npos) << log;
  EXPECT_EQ(log.find("ending:"), std::string::npos) << log;
}

TEST_F(EndingDemo, BothMouseButtonsEndItAtOnce) {
  const std::string log = Play(
      "30 down 320 240 left\n"
      "30 down 320 240 right\n"
      "32 up 320 240 left\n"
      "32 up 320 240 right\n",
      100);
  EXPECT_NE(log.find(kHandedOver), std::string::npos) << log;
}

}  // namespace
