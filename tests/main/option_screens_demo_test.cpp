// The option screens in the program, headless on the demo's install tree: the
// settings from the title and from the story scene's menu, the new-game questions
// after a cleared game, and the timed picture sequence ending by itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

constexpr const char* kStart = "104 279";
constexpr const char* kSettings = "90 343";
constexpr const char* kExit = "106 439";
constexpr const char* kExitYes = "270 187";
constexpr const char* kOk = "410 398";
// The title takes input from this pass on (after the logo and the title's quiet frames).
constexpr int kTitleReady = 390;

std::string Line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }
std::string Click(int pass, const std::string& at) {
  return Line(pass, "move " + at) + Line(pass + 2, "click " + at);
}

int16_t Int16At(const test::Bytes& b, size_t offset) {
  int16_t v = 0;
  if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

class OptionScreensDemo : public ::testing::Test {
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

  // frames 0: until the program ends by itself.
  test::RunResult Run(const std::string& input, int frames, std::map<std::string, const char*> settings = {},
                      const std::string& dumps = "") {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    settings["TALVIN_INPUT"] = input_file.c_str();
    if (frames > 0) settings["TALVIN_FRAMES"] = frame_count.c_str();
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    test::RunResult run = test::run_program(dir_, *tree_ / "install", settings, frames > 0 ? 0 : 300);
    EXPECT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    return run;
  }
  test::Bytes Save() const {
    const std::string file = test::find_user_file(dir_, "savedata_kv.dat");
    EXPECT_FALSE(file.empty());
    return file.empty() ? test::Bytes{} : test::read_file(file);
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* OptionScreensDemo::tree_ = nullptr;
bool OptionScreensDemo::built_ = false;

// The title's settings, the music track held at x 400 (153 px along: volume 141), OK
// back to the title and its exit: the program ends by itself with the volume saved.
TEST_F(OptionScreensDemo, ABgmVolumeSetFromTheTitleIsInTheSavedSystemBlock) {
  const std::string input = Click(kTitleReady + 5, kSettings) + Line(540, "move 400 201") +
                            Line(541, "down 400 201") + Line(546, "up 400 201") + Click(580, kOk) +
                            Click(700, kExit);
  Run(input, 0);
  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  EXPECT_EQ(Int16At(save, offsetof(SystemSave, bgm_volume)), 141);
}

// Scene 20 alone: no click before its clock has run out (124 s at 16 ms or more a
// pass), then clicks on the title's exit until one is taken.
TEST_F(OptionScreensDemo, TheTimedSequencePlaysToTheTitleByItself) {
  std::string input;
  for (int pass = 7800; pass <= 9600; pass += 40) input += Click(pass, kExit);
  Run(input, 0, {{"TALVIN_START_SCENE", "20"}});
}

// From the story scene's right-click menu to the settings and back by OK: the same
// message is on screen as before the menu opened.
TEST_F(OptionScreensDemo, TheStorySceneMenuLeadsToTheSettingsAndBackToTheSameMessage) {
  std::string input = Click(kTitleReady + 5, kStart);
  for (int pass = 600; pass <= 720; pass += 60) input += Line(pass, "click 320 107");
  input += Line(780, "click 200 150 right") + Click(820, "263 274") + Click(920, kOk) +
           Line(1000, "move 320 107") + Line(1100, "close") + Click(1140, kExitYes);
  const std::string before = dir_ / "before.png", after = dir_ / "after.png",
                    settings = dir_ / "settings.png";
  Run(input, 1300, {}, "770:" + before + ",900:" + settings + ",1060:" + after);
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> a = test::read_png_file(before, &w, &h);
  const std::vector<uint32_t> b = test::read_png_file(after, &w, &h);
  ASSERT_EQ(a.size(), 640u * 480u);
  ASSERT_EQ(b.size(), a.size());
  // The message window's text lines (the page mark blinks at the right, so only the
  // text's columns are compared; the pointer is back where it was before).
  int differing = 0;
  for (uint32_t y = 400; y < 460; ++y)
    for (uint32_t x = 20; x < 560; ++x) differing += a[y * 640 + x] != b[y * 640 + x];
  EXPECT_EQ(differing, 0);
}

// A save file whose clear count is 1: the title's start asks the difficulty (the
// second row) and the carry-over (no), then the first scenario runs; a save made there
// records the difficulty chosen.
TEST_F(OptionScreensDemo, AfterAClearTheStartAsksDifficultyAndCarryOverAndTheSaveRecordsTheDifficulty) {
  Run(Click(kTitleReady + 5, kExit), 0);
  const std::string file = test::find_user_file(dir_, "savedata_kv.dat");
  ASSERT_FALSE(file.empty());
  test::Bytes save = test::read_file(file);
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  const int32_t clears = 1;
  std::memcpy(save.data() + offsetof(SystemSave, clear_count), &clears, sizeof clears);
  ASSERT_EQ(file.rfind(dir_.path() + "/", 0), 0u);
  dir_.write(file.substr(dir_.path().size() + 1), save);

  constexpr const char* kSecondRow = "320 252";
  std::string input = Click(kTitleReady + 5, kStart) + Click(520, kSecondRow) + Click(680, kSecondRow);
  for (int pass = 930; pass <= 1050; pass += 60) input += Line(pass, "click 320 107");
  input += Line(1110, "click 200 150 right") + Click(1150, "263 214") + Click(1210, "203 135") +
           Line(1270, "click 203 135 right") + Line(1430, "close") + Click(1470, kExitYes);
  Run(input, 2000);
  save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  SaveSlotHeader header{};
  std::memcpy(&header, save.data() + SaveHeaderOffset(2), sizeof header);  // the row numbered 03
  EXPECT_EQ(header.story_code, 1);
  EXPECT_EQ(header.difficulty, 1);
}

}  // namespace
