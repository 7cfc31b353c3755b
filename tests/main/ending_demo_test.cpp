// The ending played by the built program, headless, on the install tree talvin-demo
// builds: it runs against the virtual clock to its end by itself, or is cut short by
// both mouse buttons, and either way hands over to the scenario scene with the script
// after the ending (none in a new game, which the scenario scene logs and leaves).
// The demo's last scenario ends into the ending, whose epilogue goes to the title.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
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
  std::string Play(const std::string& input, int frames) { return Run(input, frames, "13", "", ""); }

  // Starts in the scene with the script (empty: the program's default) and dumps the
  // frames of dumps (TALVIN_DUMP's form).
  std::string Run(const std::string& input, int frames, const char* scene, const char* script,
                  const std::string& dumps) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    const test::RunResult run = test::run_program(dir_, *tree_ / "install",
                                                  {{"TALVIN_START_SCENE", scene},
                                                   {"TALVIN_START_SCRIPT", *script ? script : nullptr},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()},
                                                   {"TALVIN_DUMP", dumps.empty() ? nullptr : dumps.c_str()}});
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

// Script 9 ends into the ending (a game clear), both buttons cut it short, and the
// ending hands over to its epilogue, script 10, which ends into the title; the exit
// dialog there ends the run and the save file keeps the clear and the read marks.
TEST_F(EndingDemo, TheLastScenarioEndsIntoTheEndingAndItsEpilogueIntoTheTitle) {
  const std::string title = dir_ / "title.png";
  const std::string log =
      Run("100 click 320 300\n"  // the farewell shown whole, then read
          "160 click 320 300\n"
          "300 down 320 240 left\n"
          "300 down 320 240 right\n"
          "302 up 320 240 left\n"
          "302 up 320 240 right\n"
          "420 click 320 300\n"  // the epilogue read
          "480 click 320 300\n"
          "540 click 320 300\n"
          "600 click 320 300\n"
          "800 close\n"
          "840 click 270 187\n",  // the exit dialog's yes
          1200, "3", "9", "700:" + title);
  EXPECT_EQ(log.find(kHandedOver), std::string::npos) << "the ending names its epilogue";
  EXPECT_EQ(log.find("ending:"), std::string::npos) << log;

  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> frame = test::read_png_file(title, &w, &h);
  ASSERT_EQ(frame.size(), 640u * 480u);
  EXPECT_EQ(test::compare_golden("ending_epilogue_title", frame), "");

  const std::string file = test::find_user_file(dir_, "savedata_kv.dat");
  ASSERT_FALSE(file.empty());
  const std::vector<uint8_t> save = test::read_file(file);
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  int32_t clears = 0;
  std::memcpy(&clears, save.data() + offsetof(SystemSave, clear_count), sizeof clears);
  EXPECT_EQ(clears, 1);
  for (int script : {9, 10}) {
    const uint8_t byte = save[offsetof(SystemSave, script_read) + script / 8];
    EXPECT_TRUE((byte >> (script % 8)) & 1) << "script " << script << " ran to its end";
  }
}

}  // namespace
