// The program as built, run headless on a small install tree the test writes: the
// archive with the three system pictures and the window frame, the voice archive's
// data file, the table files and growth tables, the per-user folders inside the
// test's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "SYSTEM/system_sound.h"
#include "host/gfx/image.h"
#include "host/os/instance.h"
#include "host/os/text.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/sounds.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLogo = test::kLogoPicture, kTitleBack = test::kTitlePicture;

class TalvinRun : public testing::Test {
 protected:
  TalvinRun() { test::write_small_install(dir_); }

  test::RunResult Start(const std::map<std::string, const char*>& settings) const {
    return test::run_program(dir_, dir_.path(), settings);
  }
  // A copy of the program in dir/<folder>, with the install tree's DATA beside it
  // (without the voice archive unless asked).
  std::string CopyProgramWithData(const std::string& folder, bool voice_archive) const {
    const fs::path to = dir_ / folder;
    fs::create_directories(to);
    fs::copy(dir_ / "DATA", to / "DATA", fs::copy_options::recursive);
    if (!voice_archive) fs::remove(to / "DATA/data04.gd");
    fs::copy_file(test::program_path(), to / "talvin");
    return (to / "talvin").string();
  }
  std::string FindConfig() const { return test::find_user_file(dir_, "talvin_kv_cfg.dat"); }
  // The message-box lines of a run's stderr.
  static std::vector<std::string> Boxes(const std::string& err) {
    std::vector<std::string> lines;
    for (size_t at = err.find("MessageBox:"); at != std::string::npos; at = err.find("MessageBox:", at + 1))
      lines.push_back(err.substr(at, err.find('\n', at) - at));
    return lines;
  }

  // Writes a file over whatever is there.
  static void Overwrite(const std::string& file, const test::Bytes& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr) << file;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }

  test::TempDir dir_;
};

TEST_F(TalvinRun, AFewHeadlessFramesDumpThePictureAndSaveTheConfiguration) {
  const std::string input = dir_.write(
      "input.txt", "# a pointer move, a click and a key\n2 move 10 10\n3 click 320 240\n4 key 57 down\n");
  const std::string dumps = "3:" + (dir_ / "pass3.png") + ",6:" + (dir_ / "pass6.png");
  const test::RunResult run = Start({{"TALVIN_FRAMES", "6"},
                                     {"TALVIN_START_SCENE", "12"},
                                     {"TALVIN_INPUT", input.c_str()},
                                     {"TALVIN_DUMP", dumps.c_str()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  for (const char* name : {"pass3.png", "pass6.png"}) {
    SCOPED_TRACE(name);
    const test::Bytes png = test::read_file(dir_ / name);
    host::gfx::Picture picture;
    ASSERT_TRUE(host::gfx::decode_picture(png.data(), png.size(), &picture));
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.height, 480u);
  }
  const std::string config = FindConfig();
  ASSERT_FALSE(config.empty());
  EXPECT_EQ(test::read_file(config).size(), 12u);
}

// Without a start scene the start-up shows the logo, which leads to the title.
TEST_F(TalvinRun, WithoutAStartSceneTheLogoLeadsToTheTitle) {
  test::write_title_sounds(dir_);
  const std::string dumps = "100:" + (dir_ / "logo.png") + ",420:" + (dir_ / "title.png");
  const test::RunResult run = Start({{"TALVIN_FRAMES", "420"}, {"TALVIN_DUMP", dumps.c_str()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  struct Shot {
    const char* file;
    int picture;
  };
  for (const Shot& s : {Shot{"logo.png", kLogo}, Shot{"title.png", kTitleBack}}) {
    SCOPED_TRACE(s.file);
    const test::Bytes png = test::read_file(dir_ / s.file);
    host::gfx::Picture picture;
    ASSERT_TRUE(host::gfx::decode_picture(png.data(), png.size(), &picture));
    ASSERT_EQ(picture.width, 640u);
    // The middle of the screen shows the picture's colour, which is its number.
    EXPECT_EQ(picture.argb[240 * 640 + 320] & 0xFFFFFFu, static_cast<uint32_t>(s.picture));
  }
}

TEST_F(TalvinRun, BadSettingsStopTheRunBeforeItStarts) {
  dir_.write("bad.txt", "1 move 1 1\n2 press 3 4\n");
  dir_.write("badkey.txt", "1 key 255 down\n");
  const std::string bad = dir_ / "bad.txt", badkey = dir_ / "badkey.txt";
  struct Case {
    std::map<std::string, const char*> settings;
    const char* says;
  };
  const Case cases[] = {
      {{{"TALVIN_INPUT", bad.c_str()}}, "bad.txt:2: unknown event \"press\""},
      {{{"TALVIN_INPUT", badkey.c_str()}}, "badkey.txt:1: the scan code 255"},
      {{{"TALVIN_INPUT", "/nonexistent/in.txt"}}, "cannot be read"},
      // A window plays a script too, and refuses a bad one before it opens.
      {{{"TALVIN_INPUT", bad.c_str()}, {"TALVIN_HEADLESS", nullptr}}, "bad.txt:2: unknown event \"press\""},
      {{{"TALVIN_START_SCENE", "21"}}, "TALVIN_START_SCENE=21"},
      {{{"TALVIN_START_SCENE", "3"}, {"TALVIN_START_SCRIPT", "4096"}}, "TALVIN_START_SCRIPT=4096"},
      {{{"TALVIN_FRAMES", "-4"}}, "TALVIN_FRAMES"},
      {{{"TALVIN_DUMP", "3:frame.bmp"}}, "TALVIN_DUMP"},
      // Taken as a window before; the game then ran unseen.
      {{{"TALVIN_HEADLESS", "yes"}}, "TALVIN_HEADLESS=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const test::RunResult run = Start(c.settings);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Refused before anything started: no per-user folder was made.
    EXPECT_TRUE(fs::is_empty(dir_ / "home"));
  }
}

// Without the voice archive in the install folder or the program's folder, the start
// ends with the box that blames the registry key, before any per-user folder is made;
// stderr names the folders looked at, and the status tells that the game did not run.
TEST_F(TalvinRun, WithoutTheVoiceArchiveTheStartEndsWithTheRegistryBox) {
  fs::remove(dir_ / "DATA/data04.gd");
  const test::RunResult run = Start({{"TALVIN_FRAMES", "3"}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("MessageBox: ゲームの終了確認 | レジストリキーが壊れてます"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("talvin: the game's data was not found: no DATA/data04.gd in the install folder " +
                         dir_.path()),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("the program's folder " + fs::path(test::program_path()).parent_path().string()),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "home"));
}

// The program's folder stands in for the install folder when the registry gives none,
// and when the folder it gives has no voice archive; without the archive there too,
// the registry box ends the start.
TEST_F(TalvinRun, TheProgramFolderStandsInForAMissingOrUselessRegistryFolder) {
  // A registry folder with a data folder but no voice archive (and no pictures: were
  // it used, the first picture read would fail with a box).
  dir_.mkdirs("elsewhere/DATA");
  const std::string elsewhere = dir_ / "elsewhere";
  struct Case {
    const char* what;
    const char* install;  // TALVIN_INSTALL_DIR, or none
    bool voice_archive;   // beside the program
    bool starts;
  } cases[] = {
      {"no registry value", nullptr, true, true},
      {"a registry folder without data04.gd", elsewhere.c_str(), true, true},
      {"no registry value, no archive beside the program", nullptr, false, false},
      {"a useless registry folder, no archive beside the program", elsewhere.c_str(), false, false},
  };
  // What a start from a good install folder shows (the fixture's tree lacks some data).
  const std::map<std::string, const char*> settings = {{"TALVIN_FRAMES", "3"}, {"TALVIN_START_SCENE", "12"}};
  const test::RunResult baseline = Start(settings);
  ASSERT_EQ(baseline.status, 0) << baseline.err;
  fs::remove_all(dir_ / "home");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string program = CopyProgramWithData("prog" + std::to_string(n++), c.voice_archive);
    std::map<std::string, const char*> with = settings;
    with["TALVIN_INSTALL_DIR"] = c.install;
    const test::RunResult run = test::run_program(program, dir_, "", with);
    EXPECT_EQ(run.status, c.starts ? 0 : 1) << run.err;
    if (c.starts) {
      // The same run as from the install folder; the registry folder, had it been
      // used, would have failed at its first picture.
      EXPECT_EQ(Boxes(run.err), Boxes(baseline.err)) << run.err;
      EXPECT_FALSE(FindConfig().empty()) << "the run went as far as the release";
    } else {
      EXPECT_NE(run.err.find("MessageBox: ゲームの終了確認 | レジストリキーが壊れてます"), std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find("nor in the program's folder " + fs::path(program).parent_path().string()),
                std::string::npos)
          << run.err;
    }
    fs::remove_all(dir_ / "home");
  }
}

// A copy that starts while another of the same user runs ends at once: no box, no
// frame, the configuration neither read nor written, and a line on stderr with status 2.
TEST_F(TalvinRun, ASecondCopyIsRefusedWithoutABox) {
  dir_.mkdirs("run");
  const std::string run_dir = dir_ / "run";
  test::ScopedEnv env("XDG_RUNTIME_DIR", run_dir.c_str());
  auto running = host::instance::Lock::acquire("MutexGameLibrary");
  ASSERT_NE(running, nullptr);
  const std::string dump = "1:" + (dir_ / "pass1.png");
  const test::RunResult run = Start({{"TALVIN_FRAMES", "5"}, {"TALVIN_DUMP", dump.c_str()}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("talvin: another copy of the game is already running for this user (lock " +
                         run_dir + "/MutexGameLibrary.lock)"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(test::file_exists(dir_ / "pass1.png"));
  EXPECT_TRUE(FindConfig().empty());
  // Once the first copy has gone, the next one starts.
  running.reset();
  const test::RunResult again = Start({{"TALVIN_FRAMES", "5"}, {"TALVIN_DUMP", dump.c_str()}});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(test::file_exists(dir_ / "pass1.png"));
  EXPECT_FALSE(FindConfig().empty());
}

constexpr const char* kBase = "home/Pellam/タルヴィン　― Nocturne Folio ―";

// Folders whose names code page 932 cannot hold (a home, a documents folder named
// in user-dirs.dirs, the install folder, the program's folder standing in for it)
// hold the game as any other: the start goes as from plain names, the save goes
// below the folder itself (never into "jos?", where a lossy name would lead), and
// the next start finds that same save: damaged there, it stops the next start
// with the damaged-save box.
TEST_F(TalvinRun, FoldersWithoutCp932NamesHoldTheGameAndTheNextStartFindsItsSave) {
  const std::map<std::string, const char*> settings = {{"TALVIN_FRAMES", "3"}, {"TALVIN_START_SCENE", "12"}};
  const test::RunResult baseline = Start(settings);
  ASSERT_EQ(baseline.status, 0) << baseline.err;
  fs::remove_all(dir_ / "home");
  const std::string kSaveBelow = "Pellam/タルヴィン　― Nocturne Folio ―/Savedata/savedata_kv.dat";
  struct Case {
    const char* what;
    std::string home;       // HOME
    std::string documents;  // XDG_DOCUMENTS_DIR below $HOME, or none
    std::string install;    // TALVIN_INSTALL_DIR below dir_, "" the test's tree
    std::string program;    // a copy of the program with the data beside it, in this folder
  } cases[] = {
      {"home josé", "josé", "", "", ""},        {"home 😀", "😀", "", "", ""},
      {"home a\\b", "a\\b", "", "", ""},        {"documents Área", "home", "Área", "", ""},
      {"install josé", "home", "", "josé", ""}, {"program folder josé", "home", "", "", "prog josé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.mkdirs(c.home);
    dir_.mkdirs("jos?");
    const std::string home = dir_ / c.home;
    std::string save = home + "/" + kSaveBelow;
    if (!c.documents.empty()) {
      dir_.mkdirs(c.home + "/" + c.documents);
      dir_.write(c.home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/" + c.documents + "\"\n");
      save = home + "/" + c.documents + "/" + kSaveBelow;
    }
    std::string install = dir_.path();
    if (!c.install.empty()) {
      fs::copy(dir_ / "DATA", dir_ / (c.install + "/DATA"), fs::copy_options::recursive);
      install = dir_ / c.install;
    }
    const std::string program =
        c.program.empty() ? test::program_path() : CopyProgramWithData(c.program, true);
    std::map<std::string, const char*> with = settings;
    with["HOME"] = home.c_str();
    with["TALVIN_INSTALL_DIR"] = c.program.empty() ? install.c_str() : nullptr;

    const test::RunResult first = test::run_program(program, dir_, install, with);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Boxes(first.err), Boxes(baseline.err)) << first.err;
    ASSERT_EQ(test::read_file(save).size(), SAVE_FILE_SIZE) << save;
    EXPECT_TRUE(test::file_exists((fs::path(save).parent_path() / "talvin_kv_cfg.dat").string()));
    EXPECT_TRUE(fs::is_empty(dir_ / "jos?"));
    const fs::path pellam = fs::path(save).parent_path().parent_path().parent_path();
    for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
      if (e.path().filename() == "Pellam") {
        EXPECT_EQ(e.path(), pellam);
      }
    }

    test::Bytes bytes = test::read_file(save);
    bytes[970] = 0;  // the magic B3 E7 no longer
    Overwrite(save, bytes);
    const test::RunResult second = test::run_program(program, dir_, install, with);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("MessageBox: ゲームの終了確認 | セーブデータが壊れています"), std::string::npos)
        << second.err;
    fs::remove_all(pellam);
    fs::remove_all(home + "/.config");
  }
}

// An install folder the game cannot name says so, and no other folder stands in for
// it: a registry value too long for its 260 bytes, and a native path too long even
// for a drive of its own.
TEST_F(TalvinRun, AnInstallFolderTooLongToNameIsReportedAsTooLong) {
  std::string long_value = dir_.path();
  while (long_value.size() < 300) long_value += "/" + std::string(60, 'x');
  std::string too_long_for_a_drive = dir_ / "josé";
  while (too_long_for_a_drive.size() <= 4096 - 3 * 260) too_long_for_a_drive += "/" + std::string(200, 'x');
  for (const std::string& folder : {long_value, too_long_for_a_drive}) {
    SCOPED_TRACE(folder.size());
    fs::create_directories(folder);
    fs::copy(dir_ / "DATA", folder + "/DATA", fs::copy_options::recursive);
    const test::RunResult run = test::run_program(dir_, folder, {{"TALVIN_FRAMES", "2"}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("MessageBox: ゲームの終了確認 | ゲームのインストール先が見つかりません。"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("talvin: the game's data was not found: the install folder's path is too long"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("(none)"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "home"));  // it ended before the save folder
  }
}

// A save folder that cannot be used ends the start with its box and says why on
// stderr; the log goes nowhere then, not into the folder the program was started
// from.
TEST_F(TalvinRun, ASaveFolderThatCannotBeUsedSaysWhyAndLeavesNoLogBehind) {
  std::string too_long_for_a_drive = dir_ / "josé";
  while (too_long_for_a_drive.size() <= 4096 - 3 * 260) too_long_for_a_drive += "/" + std::string(200, 'x');
  fs::create_directories(too_long_for_a_drive);
  const std::string plain_file = dir_.write("a file", "x");
  struct Case {
    std::string home;
    std::string why;
  } cases[] = {
      {too_long_for_a_drive, "the documents folder's path is too long"},
      {plain_file,
       "the folder " + plain_file + "/Pellam/タルヴィン　― Nocturne Folio ―/Savedata cannot be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const test::RunResult run = Start({{"TALVIN_FRAMES", "2"}, {"HOME", c.home.c_str()}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("MessageBox: エラー | セーブデータの保存先を作成できません。"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("talvin: the save folder cannot be used: " + c.why), std::string::npos) << run.err;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      EXPECT_NE(e.path().filename(), "TalvinOpus.log") << e.path();
  }
}

// A temporary save file a killed write left is removed at the next start, but not by
// a copy that starts while another runs: that one's writes may be under way.
TEST_F(TalvinRun, TheNextStartRemovesTheTemporarySaveFilesOfAKilledWrite) {
  const std::map<std::string, const char*> settings = {{"TALVIN_FRAMES", "2"}, {"TALVIN_START_SCENE", "12"}};
  ASSERT_EQ(Start(settings).status, 0);
  const fs::path folder = fs::path(test::find_user_file(dir_, "savedata_kv.dat")).parent_path();
  const std::string stale[] = {(folder / ".savedata_kv.dat.tmp-Zx81Qp").string(),
                               (folder / ".talvin_kv_cfg.dat.tmp-a1b2c3").string()};
  for (const std::string& f : stale) Overwrite(f, test::Bytes(5000, 1));
  const std::string other = (folder / ".savedata_kv.dat.tmp-mine").string();
  Overwrite(other, test::Bytes(3, 1));
  {
    dir_.mkdirs("run");
    test::ScopedEnv env("XDG_RUNTIME_DIR", (dir_ / "run").c_str());
    auto running = host::instance::Lock::acquire("MutexGameLibrary");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Start(settings).status, 2);
    for (const std::string& f : stale) EXPECT_TRUE(test::file_exists(f)) << f;
  }
  const test::RunResult run = Start(settings);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& f : stale) EXPECT_FALSE(test::file_exists(f)) << f;
  EXPECT_TRUE(test::file_exists(other));
  const test::Bytes log = test::read_file(test::find_user_file(dir_, "TalvinOpus.log"));
  const std::string text(log.begin(), log.end());
  EXPECT_NE(
      text.find("removed the temporary file .savedata_kv.dat.tmp-Zx81Qp a write that never ended left."),
      std::string::npos)
      << text;
}

// Files named by relative paths are those of the folder the run was started in
// (run/ of the test folder), though the start-up makes the install folder current.
TEST_F(TalvinRun, RelativeDumpAndInputFilesAreThoseOfTheStartingFolder) {
  dir_.write("run/in.txt", "2 move 10 10\n");
  dir_.write("in.txt", "2 press 1 1\n");  // the install folder's: would be refused
  const test::RunResult run = Start({{"TALVIN_FRAMES", "3"},
                                     {"TALVIN_START_SCENE", "12"},
                                     {"TALVIN_INPUT", "in.txt"},
                                     {"TALVIN_DUMP", "3:shot.png"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::file_exists(dir_ / "run/shot.png"));
  EXPECT_FALSE(test::file_exists(dir_ / "shot.png"));
}

// Started with no display and no headless switch, the game says so and ends at once,
// instead of running unseen.
TEST_F(TalvinRun, WithoutADisplayTheStartEndsAtOnce) {
  const test::RunResult run = test::run_program(dir_, dir_.path(),
                                                {{"TALVIN_HEADLESS", nullptr},
                                                 {"DISPLAY", nullptr},
                                                 {"WAYLAND_DISPLAY", nullptr},
                                                 {"SDL_VIDEODRIVER", nullptr}},
                                                60);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("talvin: no display could be opened"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("TALVIN_HEADLESS=1"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "home"));
}

// The program and its tools print their usage on stdout for --help, and on stderr,
// with status 2, for an argument they do not take.
TEST(ProgramUsage, HelpAndWrongArgumentsPrintTheUsage) {
  struct Case {
    const char* program;
    const char* wrong;
  } cases[] = {
      {TALVIN_PROGRAM_PATH, "ENEMY"}, {TALVIN_PROGRAM_PATH, "VICTORY MANA_ALL"},
      {TALVIN_DEMO_PATH, "--bogus"},  {TALVIN_ARC_PATH, "unpack"},
      {TALVIN_SCRIPT_PATH, "build"},
  };
  // Status and one stream of `command`.
  auto run = [](const std::string& command, std::string* out) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.wrong);
    std::string out;
    EXPECT_EQ(run(std::string("'") + c.program + "' --help 2>/dev/null", &out), 0);
    EXPECT_EQ(out.rfind("usage:", 0), 0u) << out;
    EXPECT_EQ(run(std::string("'") + c.program + "' " + c.wrong + " 2>&1 >/dev/null", &out), 2);
    EXPECT_NE(out.find("usage:"), std::string::npos) << out;
  }
}

// What a player reads of a path names the folder they have, with '/' between its
// steps: a folder whose name CP932 cannot hold is a drive inside the game, never in
// a message. A box's text is CP932, so there such a name's other characters read '?'
// ("jos?"); the lines on stderr carry it whole.
TEST_F(TalvinRun, MessagesNameTheFolderTheUserHasWithOneKindOfSeparator) {
  const std::string folio = "/Pellam/タルヴィン　― Nocturne Folio ―";
  const std::string jose = dir_ / "josé";
  const std::string jose_in_a_box = host::text::cp932_to_utf8(host::text::utf8_to_cp932(jose));
  ASSERT_EQ(jose_in_a_box, dir_ / "jos?");
  fs::create_directories(jose + "/nothing");
  const std::string plain_file = dir_.write("josé.txt", "x");
  const std::string home = dir_ / "home";
  struct Case {
    const char* what;
    std::string fifo;  // made a FIFO before the run, when given
    std::map<std::string, std::string> settings;
    int status;
    std::string says;
  } cases[] = {
      {"no voice archive in an install folder on a drive",
       "",
       {{"TALVIN_INSTALL_DIR", jose + "/nothing"}},
       1,
       "talvin: the game's data was not found: no DATA/data04.gd in the install folder " + jose +
           "/nothing nor in the program's folder "},
      {"the configuration's box, the home on a drive",
       jose + folio + "/Savedata/talvin_kv_cfg.dat",
       {{"HOME", jose}},
       0,
       "MessageBox: 読み込みエラー | " + jose_in_a_box + folio +
           "/Savedata/talvin_kv_cfg.datのオープンに失敗！！"},
      {"the configuration's box, a home CP932 holds",
       home + folio + "/Savedata/talvin_kv_cfg.dat",
       {},
       0,
       "MessageBox: 読み込みエラー | " + home + folio + "/Savedata/talvin_kv_cfg.datのオープンに失敗！！"},
      {"the save folder that cannot be made, the home on a drive",
       "",
       {{"HOME", plain_file}},
       1,
       "talvin: the save folder cannot be used: the folder " + plain_file + folio +
           "/Savedata cannot be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.fifo.empty()) {
      fs::create_directories(fs::path(c.fifo).parent_path());
      ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
    }
    std::map<std::string, const char*> settings = {{"TALVIN_FRAMES", "3"}};
    for (const auto& [name, value] : c.settings) settings[name] = value.c_str();
    const test::RunResult run = Start(settings);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // No drive letter anywhere, and no '\\' between the steps of a path.
    for (char letter = 'D'; letter <= 'Z'; ++letter)
      for (const char* separator : {":\\", ":/"})
        EXPECT_EQ(run.err.find(std::string(1, letter) + separator), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\\'), std::string::npos) << run.err;
    if (!c.fifo.empty()) fs::remove(c.fifo);
  }
}

// A FIFO (or a device) in place of a file the program reads or writes is refused at
// once; the run goes on or ends as it would without the file, and nothing replaces it.
TEST_F(TalvinRun, AFifoOrDeviceInPlaceOfAFileIsRefusedAndTheRunEnds) {
  const std::string base = kBase;
  struct Case {
    const char* what;
    std::string path;    // relative to the test folder; made a FIFO
    const char* device;  // instead a link to this device
    std::map<std::string, const char*> settings;
    // The run's status; nothing for the picture archive, where what follows a picture
    // that cannot be read is the texture manager's business.
    std::optional<int> status;
    const char* says;  // in stderr; nullptr: nothing in particular
  } cases[] = {
      {"save file", base + "/Savedata/savedata_kv.dat", nullptr, {}, 0, "ファイルの作成に失敗しました"},
      {"log", base + "/TalvinOpus.log", nullptr, {}, 0, nullptr},
      {"configuration",
       base + "/Savedata/talvin_kv_cfg.dat",
       nullptr,
       {},
       0,
       "talvin_kv_cfg.datのオープンに失敗！！"},
      {"registry.ini",
       "home/.config/pellam/registry.ini",
       nullptr,
       {{"TALVIN_INSTALL_DIR", nullptr}},
       1,  // no install folder then: the start ends
       "registry.ini is no regular file"},
      {"registry.ini as /dev/urandom",
       "home/.config/pellam/registry.ini",
       "/dev/urandom",
       {{"TALVIN_INSTALL_DIR", nullptr}},
       1,  // no install folder then: the start ends
       "registry.ini is no regular file"},
      {"archive", "DATA/data01.dll", nullptr, {}, std::nullopt, "data01.dllのオープンに失敗！！"},
      {"input file", "input.txt", nullptr, {}, 2, "input.txt is no regular file"},
      {"input file as /dev/zero", "zero.txt", "/dev/zero", {}, 2, "zero.txt is no regular file"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / c.path;
    fs::create_directories(path.parent_path());
    fs::remove(path);
    if (c.device)
      fs::create_symlink(c.device, path);
    else
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string input = path.string();
    c.settings["TALVIN_FRAMES"] = "3";
    if (c.path.find(".txt") != std::string::npos) c.settings["TALVIN_INPUT"] = input.c_str();
    const test::RunResult run = Start(c.settings);
    if (c.status) {
      EXPECT_EQ(run.status, *c.status) << run.err;
    }
    if (c.says) {
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_TRUE(c.device ? fs::is_symlink(path) : fs::is_fifo(path));
    fs::remove(path);
  }
}

}  // namespace
