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
#include "tests/main/demo_runs.h"

namespace {

class EndingDemo : public test::DemoRunTest {
 protected:
  // Starts in scene 13 and runs `frames` passes with the input script; the log the
  // run wrote.
  std::string Play(const std::string& input, int frames) {
    Run(input, frames, {{"TALVIN_START_SCENE", "13"}});
    return Log();
  }
};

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

// The chronology rolls its last page on after the last year has gone by: its close
// fills the screen from 45 s to 55 s, until the roll's end leaves it empty for its
// last seconds before the first title.
TEST_F(EndingDemo, TheChronologysLastPageShowsItsCloseAfterTheLastYear) {
  // 16 ms a pass: 45, 50 and 55 s into the ending.
  const std::vector<int> passes = {2812, 3125, 3437};
  const test::DemoRun run = DemoRunTest::Play("13", nullptr, "", 3460, passes);
  ASSERT_EQ(run.shots.size(), passes.size());
  for (size_t k = 0; k < passes.size(); ++k) {
    const test::Frame& f = run.shots[k];
    ASSERT_EQ(f.size(), 640u * 480u);
    // The share of the screen that is not black (the pointer alone is well under 1 %).
    size_t lit = 0;
    for (uint32_t p : f) lit += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) > 48;
    EXPECT_GT(static_cast<double>(lit) / f.size(), 0.05) << "pass " << passes[k];
  }
}

// Started directly with a start script, the ending hands over to that script as it
// does to the one the story named before it: with script 10, its epilogue, which
// ends into the title.
TEST_F(EndingDemo, ADirectStartHandsOverToTheStartScript) {
  Run("30 down 320 240 left\n"
      "30 down 320 240 right\n"
      "32 up 320 240 left\n"
      "32 up 320 240 right\n"
      "150 click 320 300\n"  // the epilogue read
      "210 click 320 300\n"
      "270 click 320 300\n"
      "330 click 320 300\n"
      "530 close\n"
      "570 click 270 187\n",  // the exit dialog's yes
      900, {{"TALVIN_START_SCENE", "13"}, {"TALVIN_START_SCRIPT", "10"}});
  EXPECT_EQ(Log().find(kHandedOver), std::string::npos) << Log();
  const std::vector<uint8_t> save = test::read_file(test::find_user_file(dir_, "savedata_kv.dat"));
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  EXPECT_TRUE(test::read_mark(save, 10)) << "the epilogue ran to its end";
}

// Script 9 ends into the ending (a game clear), both buttons cut it short, and the
// ending hands over to its epilogue, script 10, which ends into the title; the exit
// dialog there ends the run and the save file keeps the clear and the read marks.
TEST_F(EndingDemo, TheLastScenarioEndsIntoTheEndingAndItsEpilogueIntoTheTitle) {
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
      1200, {{"TALVIN_START_SCENE", "3"}, {"TALVIN_START_SCRIPT", "9"}}, "700:" + DumpFile("title"));
  const std::string log = Log();
  EXPECT_EQ(log.find(kHandedOver), std::string::npos) << "the ending names its epilogue";
  EXPECT_EQ(log.find("ending:"), std::string::npos) << log;

  const std::vector<uint32_t> frame = Shot("title");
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
