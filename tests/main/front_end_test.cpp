// The game as a player starts it, headless on the demo's install tree: the logo, the
// title and its items. Runs that must end by themselves get no frame limit, only the
// test's time limit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "SYSTEM/save_records.h"
#include "screens/saveload/saveload_window.h"
#include "tests/main/demo_runs.h"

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

using test::demo_line;
using test::read_mark;

class FrontEnd : public test::DemoRunTest {
 protected:
  void SaveThenLoad(const std::map<std::string, const char*>& settings);
};

// The logo fully shown; the title with the extras opened and a sub-item under the
// pointer; then the start item into the first scenario, whose read mark the quit
// sequence writes.
TEST_F(FrontEnd, TheStartUpShowsTheLogoThenTheTitleWhoseStartOpensTheFirstScenario) {
  std::string input = demo_line(kTitleReady + 5, std::string("move ") + kExtras) +
                      demo_line(kTitleReady + 10, std::string("click ") + kExtras) +
                      demo_line(kTitleReady + 50, std::string("move ") + kCgGallery) +
                      demo_line(kTitleReady + 70, std::string("move ") + kStart) +
                      demo_line(kTitleReady + 80, std::string("click ") + kStart);
  // The scenario played to its end as the story scene's own run plays it (a click
  // every 60 passes, on the choice list's second row), then the window's close and
  // the dialog's yes.
  for (int pass = 600; pass <= 2720; pass += 60) input += demo_line(pass, "click 320 175");
  input += demo_line(2780, "close") + demo_line(2820, std::string("click ") + kExitYes);
  const std::string dumps = "100:" + DumpFile("title_logo") + "," + std::to_string(kTitleReady + 60) + ":" +
                            DumpFile("title_submenu");
  Run(input, 3300, {}, dumps);
  ExpectGolden("title_logo");
  ExpectGolden("title_submenu");
  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  // The first scenario ran to its end: it and the scripts it leads to are marked read.
  for (int script : {1, 3, 4}) EXPECT_TRUE(read_mark(save, script)) << script;
  EXPECT_FALSE(read_mark(save, 0));
}

// A fast touchpad tap, or a click on a loaded machine, goes down and up between two
// frames: it starts the opening from the title's start item just as a click that is
// held into the next frame does, on the same frame.
TEST_F(FrontEnd, ATapThatComesAndGoesWithinOneFrameIsAClick) {
  const std::string at = std::string(" ") + kStart;
  const test::DemoRun tap =
      Play("6", nullptr,
           demo_line(190, "move" + at) + demo_line(200, "down" + at) + demo_line(200, "up" + at), 400, {399});
  const test::DemoRun click =
      Play("6", nullptr, demo_line(190, "move" + at) + demo_line(200, "click" + at), 400, {399});
  const test::DemoRun none = Play("6", nullptr, demo_line(190, "move" + at), 400, {399});
  ASSERT_EQ(tap.shots.size(), 1u);
  ASSERT_EQ(click.shots.size(), 1u);
  ASSERT_EQ(none.shots.size(), 1u);
  EXPECT_TRUE(click.shots[0] != none.shots[0]) << "the click leaves the title";
  EXPECT_TRUE(tap.shots[0] == click.shots[0]) << "the tap is the same click";
}

TEST_F(FrontEnd, TheExitItemEndsTheProgramByItself) {
  const test::RunResult run = Run(demo_line(kTitleReady, std::string("move ") + kExit) +
                                      demo_line(kTitleReady + 10, std::string("click ") + kExit),
                                  0);
  EXPECT_FALSE(test::find_user_file(dir_, "talvin_kv_cfg.dat").empty()) << "the configuration is written";
}

TEST_F(FrontEnd, TheManualItemOpensTheInstalledManual) {
  const test::RunResult run = Run(demo_line(kTitleReady, std::string("move ") + kManual) +
                                      demo_line(kTitleReady + 10, std::string("click ") + kManual),
                                  kTitleReady + 80);
  EXPECT_NE(run.err.find("Shell: open " + Install() + "/manual/index.html\n"), std::string::npos) << run.err;
}

// The start-up makes the install folder the current one; an install folder given
// relative is meant from where the program was started, at the start-up and when the
// title opens the manual.
TEST_F(FrontEnd, ARelativeInstallFolderIsTakenFromTheStartingFolder) {
  // run_program starts the program in dir_/run.
  const std::string relative = std::filesystem::relative(Install(), dir_ / "run").string();
  ASSERT_NE(relative.front(), '/');
  const test::RunResult run = Run(demo_line(kTitleReady, std::string("move ") + kManual) +
                                      demo_line(kTitleReady + 10, std::string("click ") + kManual),
                                  kTitleReady + 80, {{"TALVIN_INSTALL_DIR", relative.c_str()}});
  const std::string manual = std::filesystem::canonical(Install()).string() + "/manual/index.html";
  EXPECT_NE(run.err.find("Shell: open " + manual + "\n"), std::string::npos) << run.err;
}

// A game saved into slot 3 from the story scene's menu, then loaded from the title
// in a second run: the scenario resumes at the saved message and plays on.
// A slot saved from the story scene in one run, and loaded from the title in the
// next one in the same folders (`settings` name them).
void FrontEnd::SaveThenLoad(const std::map<std::string, const char*>& settings) {
  // First run: the story scene's right-click menu (it opens at the pointer), its save
  // item, the list's third row (saved at once), a right click to close the list; then
  // the quit. Each click is preceded by a move, as the list lights a row on hover.
  const test::TempDir& first = dir_;
  std::string save_input;
  for (int pass = 600; pass <= 720; pass += 60) save_input += demo_line(pass, "click 320 107");
  save_input += demo_line(780, "click 200 150 right") + demo_line(820, "move 263 214") +
                demo_line(822, "click 263 214") + demo_line(880, "move 203 135") +
                demo_line(882, "click 203 135") + demo_line(940, "click 203 135 right") +
                demo_line(1100, "close") + demo_line(1140, std::string("click ") + kExitYes);
  Run(demo_line(kTitleReady, std::string("move ") + kStart) +
          demo_line(kTitleReady + 10, std::string("click ") + kStart) + save_input,
      1400, settings, "", &first);
  const test::Bytes save = Save(&first);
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
  std::string load_input = demo_line(kTitleReady, std::string("move ") + kLoad) +
                           demo_line(kTitleReady + 10, std::string("click ") + kLoad) +
                           demo_line(kTitleReady + 130, "move 203 135") +
                           demo_line(kTitleReady + 140, "click 203 135");
  for (int pass = kTitleReady + 300; pass <= kTitleReady + 1500; pass += 60)
    load_input += demo_line(pass, "click 320 175");
  load_input += demo_line(kTitleReady + 1560, "close") +
                demo_line(kTitleReady + 1600, std::string("click ") + kExitYes);
  const test::RunResult second = Run(load_input, 0, settings, "", &first);
  EXPECT_FALSE(second.timed_out);
  EXPECT_TRUE(read_mark(Save(&first), 1));
}

TEST_F(FrontEnd, ASlotSavedInOneRunIsLoadedFromTheTitleInTheNext) { SaveThenLoad({}); }

// The same with every folder named so that code page 932 cannot hold it: the home, the
// documents folder (user-dirs.dirs) below it and the install folder. The save lies
// below the documents folder itself.
TEST_F(FrontEnd, ASlotIsSavedAndLoadedAgainInFoldersWithoutCp932Names) {
  const std::string home = dir_ / "home/😀", config = home + "/.config", install = dir_ / "josé";
  dir_.mkdirs("home/😀/Área");
  dir_.write("home/😀/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Área\"\n");
  std::filesystem::create_directory_symlink(Install(), install);
  SaveThenLoad(
      {{"HOME", home.c_str()}, {"XDG_CONFIG_HOME", config.c_str()}, {"TALVIN_INSTALL_DIR", install.c_str()}});
  EXPECT_TRUE(
      test::file_exists(home + "/Área/Pellam/タルヴィン　― Nocturne Folio ―/Savedata/savedata_kv.dat"));
  EXPECT_TRUE(test::file_exists(home + "/Área/Pellam/タルヴィン　― Nocturne Folio ―/TalvinOpus.log"));
}

// The same in homes whose names code page 932 cannot hold, the documents folder being
// the home itself.
TEST_F(FrontEnd, ASlotIsSavedAndLoadedAgainInAHomeWithoutACp932Name) {
  for (const std::string name : {"josé", "a\\b"}) {
    SCOPED_TRACE(name);
    const std::string home = dir_ / ("home/" + name), config = home + "/.config";
    dir_.mkdirs("home/" + name);
    SaveThenLoad({{"HOME", home.c_str()}, {"XDG_CONFIG_HOME", config.c_str()}});
    EXPECT_TRUE(test::file_exists(home + "/Pellam/タルヴィン　― Nocturne Folio ―/Savedata/savedata_kv.dat"));
    std::filesystem::remove_all(home);
  }
}

// Back from the load window: the title takes a click only once it is its own again.
// キャンセル goes down at pass kCancel and up a pass later (seen by the pass after that);
// its blink lasts 21 frames, the load screen sees the window closing in the next pass,
// asks for the title 64 frames later, the change takes 16 frames and a pass to switch,
// and the title reacts from its 32nd frame: from pass kCancel + 137 on. A click on
// はじめから some seconds (of 16 ms passes) after キャンセル, held into the next pass or
// pressed and let go within one, is taken when its release is seen then or later, and
// is ignored before. Each taken click leaves the title for the first scenario.
TEST_F(FrontEnd, AClickAfterTheLoadWindowsCancelIsTakenOnceTheTitleReacts) {
  constexpr int kCancel = 200;
  constexpr int kTitleReacts = kCancel + 2 + 21 + 1 + 64 + 17 + 32;
  constexpr const char* kCancelButton = "486 386";  // the back button's centre in load mode
  constexpr int kLate = 156;                        // 2.5 s
  const std::string to_load = demo_line(55, std::string("move ") + kLoad) +
                              demo_line(60, std::string("click ") + kLoad) +
                              demo_line(kCancel - 5, std::string("move ") + kCancelButton) +
                              demo_line(kCancel, std::string("click ") + kCancelButton);
  // Every run is looked at after the latest click had time to leave the title.
  constexpr int kLook = kCancel + kLate + 160;
  auto run = [&](const std::string& clicks) {
    const test::DemoRun r = Play("6", nullptr, to_load + clicks, kLook + 1, {kLook});
    EXPECT_EQ(r.shots.size(), 1u);
    return r.shots.empty() ? test::Frame{} : r.shots[0];
  };
  const std::string start = std::string(" ") + kStart;
  const test::Frame stays = run(demo_line(kCancel + 50, "move" + start));
  // 1.0, 1.5, 1.75, 2.0 and 2.5 s, and the passes on either side of the title's first.
  for (const int after : {62, 94, 109, 125, kTitleReacts - kCancel - 3, kTitleReacts - kCancel - 2, kLate}) {
    const int at = kCancel + after;
    const bool taken = at + 2 >= kTitleReacts;
    for (const bool one_pass : {false, true}) {
      SCOPED_TRACE(std::to_string(after) + " passes after キャンセル" +
                   (one_pass ? ", down and up in one pass" : ""));
      std::string clicks = demo_line(kCancel + 50, "move" + start);
      clicks += one_pass ? demo_line(at, "down" + start) + demo_line(at, "up" + start)
                         : demo_line(at, "click" + start);
      const test::Frame frame = run(clicks);
      if (taken)
        EXPECT_LT(test::alike(frame, stays, {0, 0, 640, 480}), 0.5) << "the click leaves the title";
      else
        EXPECT_TRUE(frame == stays) << "the click is ignored";
    }
  }
}

}  // namespace
