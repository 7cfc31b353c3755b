// The game as a player starts it, headless on the demo's install tree: the logo, the
// title and its items. Runs that must end by themselves get no frame limit, only the
// test's time limit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "screens/saveload_window.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

// Pointer places of the title's items (their centres) and of the exit dialog's yes.
constexpr const char* kStart = "104 279";
constexpr const char* kLoad = "100 311";
constexpr const char* kExtras = "91 375";
constexpr const char* kManual = "92 407";
constexpr const char* kExit = "106 439";
constexpr const char* kCgGallery = "237 374";
constexpr const char* kExitYes = "270 187";
// The title takes input from this pass on, after the logo's 332 frames, the scene
// change and the title's own 32 quiet frames.
constexpr int kTitleReady = 390;

std::string Line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }

bool ReadMark(const test::Bytes& save, int script) {
  const size_t byte = offsetof(SystemSave, script_read) + static_cast<size_t>(script) / 8;
  return byte < save.size() && ((save[byte] >> (script % 8)) & 1) != 0;
}

class FrontEnd : public ::testing::Test {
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

  // A run from the start-up (no start scene) with the input; frames 0 runs until
  // the program ends by itself.
  test::RunResult Run(const std::string& input, int frames, const std::string& dumps = "",
                      const test::TempDir* dir = nullptr) {
    const test::TempDir& d = dir ? *dir : dir_;
    const std::string input_file = d.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::map<std::string, const char*> settings = {{"TALVIN_INPUT", input_file.c_str()}};
    if (frames > 0) settings["TALVIN_FRAMES"] = frame_count.c_str();
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    test::RunResult run = test::run_program(d, Install(), settings, frames > 0 ? 0 : 300);
    EXPECT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    return run;
  }
  static std::string Install() { return *tree_ / "install"; }
  test::Bytes Save(const test::TempDir& dir) const {
    const std::string file = test::find_user_file(dir, "savedata_kv.dat");
    EXPECT_FALSE(file.empty());
    return file.empty() ? test::Bytes{} : test::read_file(file);
  }
  void ExpectGolden(const std::string& name) const {
    SCOPED_TRACE(name);
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> frame = test::read_png_file(dir_ / (name + ".png"), &w, &h);
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_EQ(test::compare_golden(name, frame), "");
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* FrontEnd::tree_ = nullptr;
bool FrontEnd::built_ = false;

// The logo fully shown; the title with the extras opened and a sub-item under the
// pointer; then the start item into the first scenario, whose read mark the quit
// sequence writes.
TEST_F(FrontEnd, TheStartUpShowsTheLogoThenTheTitleWhoseStartOpensTheFirstScenario) {
  std::string input = Line(kTitleReady + 5, std::string("move ") + kExtras) +
                      Line(kTitleReady + 10, std::string("click ") + kExtras) +
                      Line(kTitleReady + 50, std::string("move ") + kCgGallery) +
                      Line(kTitleReady + 70, std::string("move ") + kStart) +
                      Line(kTitleReady + 80, std::string("click ") + kStart);
  // The scenario played to its end as the story scene's own run plays it (a click
  // every 60 passes, on the choice list's second row), then the window's close and
  // the dialog's yes.
  for (int pass = 600; pass <= 2720; pass += 60) input += Line(pass, "click 320 175");
  input += Line(2780, "close") + Line(2820, std::string("click ") + kExitYes);
  const std::string dumps = "100:" + (dir_ / "title_logo.png") + "," + std::to_string(kTitleReady + 60) +
                            ":" + (dir_ / "title_submenu.png");
  Run(input, 3300, dumps);
  ExpectGolden("title_logo");
  ExpectGolden("title_submenu");
  const test::Bytes save = Save(dir_);
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  // The first scenario ran to its end: it and the scripts it leads to are marked read.
  for (int script : {1, 3, 4}) EXPECT_TRUE(ReadMark(save, script)) << script;
  EXPECT_FALSE(ReadMark(save, 0));
}

TEST_F(FrontEnd, TheExitItemEndsTheProgramByItself) {
  const test::RunResult run = Run(
      Line(kTitleReady, std::string("move ") + kExit) + Line(kTitleReady + 10, std::string("click ") + kExit),
      0);
  EXPECT_FALSE(test::find_user_file(dir_, "talvin_kv_cfg.dat").empty()) << "the configuration is written";
}

TEST_F(FrontEnd, TheManualItemOpensTheInstalledManual) {
  const test::RunResult run = Run(Line(kTitleReady, std::string("move ") + kManual) +
                                      Line(kTitleReady + 10, std::string("click ") + kManual),
                                  kTitleReady + 80);
  EXPECT_NE(run.err.find("Shell: open " + Install() + "/manual/index.html\n"), std::string::npos) << run.err;
}

// A game saved into slot 3 from the story scene's menu, then loaded from the title
// in a second run: the scenario resumes at the saved message and plays on.
TEST_F(FrontEnd, ASlotSavedInOneRunIsLoadedFromTheTitleInTheNext) {
  // First run: the story scene's right-click menu (it opens at the pointer), its save
  // item, the list's third row (saved at once), a right click to close the list; then
  // the quit. Each click is preceded by a move, as the list lights a row on hover.
  const test::TempDir& first = dir_;
  std::string save_input;
  for (int pass = 600; pass <= 720; pass += 60) save_input += Line(pass, "click 320 107");
  save_input += Line(780, "click 200 150 right") + Line(820, "move 263 214") + Line(822, "click 263 214") +
                Line(880, "move 203 135") + Line(882, "click 203 135") + Line(940, "click 203 135 right") +
                Line(1100, "close") + Line(1140, std::string("click ") + kExitYes);
  Run(Line(kTitleReady, std::string("move ") + kStart) +
          Line(kTitleReady + 10, std::string("click ") + kStart) + save_input,
      1400, "", &first);
  const test::Bytes save = Save(first);
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  SaveSlotHeader header{};
  std::memcpy(&header, save.data() + SaveHeaderOffset(2), sizeof header);  // the row numbered 03
  EXPECT_EQ(header.story_code, 1);
  EXPECT_EQ(header.save_scene, 1);
  EXPECT_NE(header.year, 0);

  // Second run in the same home: the title's load item, the third row once the list has
  // slid in, the story scene resumed at the saved message, played on past the end of
  // the first script, the quit. The run ends by itself only if the load led back into
  // the story scene, whose close asks to quit; the read marks are then in the file.
  std::string load_input = Line(kTitleReady, std::string("move ") + kLoad) +
                           Line(kTitleReady + 10, std::string("click ") + kLoad) +
                           Line(kTitleReady + 130, "move 203 135") + Line(kTitleReady + 140, "click 203 135");
  for (int pass = kTitleReady + 300; pass <= kTitleReady + 1500; pass += 60)
    load_input += Line(pass, "click 320 175");
  load_input += Line(kTitleReady + 1560, "close") + Line(kTitleReady + 1600, std::string("click ") + kExitYes);
  const test::RunResult second = Run(load_input, 0, "", &first);
  EXPECT_FALSE(second.timed_out);
  EXPECT_TRUE(ReadMark(Save(first), 1));
}

}  // namespace
