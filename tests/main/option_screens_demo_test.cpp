// The option screens in the program, headless on the demo's install tree: the
// settings from the title and from the story scene's menu, the new-game questions
// after a cleared game, and the timed picture sequence ending by itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

constexpr const char* kStart = "104 279";
constexpr const char* kSettings = "90 343";
constexpr const char* kExit = "106 439";
constexpr const char* kExitYes = "270 187";
constexpr const char* kOk = "410 398";
// The title takes input from this pass on (after the logo and the title's quiet frames).
constexpr int kTitleReady = 390;

using test::demo_line;
constexpr auto Click = test::demo_click;

int16_t Int16At(const test::Bytes& b, size_t offset) {
  int16_t v = 0;
  if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

class OptionScreensDemo : public test::DemoRunTest {};

// The title's settings, the music track held at x 400 (153 px along: volume 141), OK
// back to the title and its exit: the program ends by itself with the volume saved.
TEST_F(OptionScreensDemo, ABgmVolumeSetFromTheTitleIsInTheSavedSystemBlock) {
  const std::string input = Click(kTitleReady + 5, kSettings) + demo_line(540, "move 400 201") +
                            demo_line(541, "down 400 201") + demo_line(546, "up 400 201") + Click(580, kOk) +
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
  for (int pass = 600; pass <= 720; pass += 60) input += demo_line(pass, "click 320 107");
  input += demo_line(780, "click 200 150 right") + Click(820, "263 274") + Click(920, kOk) +
           demo_line(1000, "move 320 107") + demo_line(1100, "close") + Click(1140, kExitYes);
  Run(input, 1300, {},
      "770:" + DumpFile("before") + ",900:" + DumpFile("settings") + ",1060:" + DumpFile("after"));
  const std::vector<uint32_t> a = Shot("before");
  const std::vector<uint32_t> b = Shot("after");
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
  for (int pass = 930; pass <= 1050; pass += 60) input += demo_line(pass, "click 320 107");
  input += demo_line(1110, "click 200 150 right") + Click(1150, "263 214") + Click(1210, "203 135") +
           demo_line(1270, "click 203 135 right") + demo_line(1430, "close") + Click(1470, kExitYes);
  Run(input, 2000);
  save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  SaveSlotHeader header{};
  std::memcpy(&header, save.data() + SaveHeaderOffset(2), sizeof header);  // the row numbered 03
  EXPECT_EQ(header.story_code, 1);
  EXPECT_EQ(header.difficulty, 1);
}

}  // namespace
