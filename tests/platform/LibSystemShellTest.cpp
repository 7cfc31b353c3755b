/*
 * Tests the LibSystem shell helpers with the opener and the message boxes replaced by recorders,
 * so no program starts and no box is shown. ShellErrorText maps a shell code to its CP932 text.
 * ShellOpen either hands an existing file to the launcher or shows a warning box with the quoted
 * path, that text and the code. ReadInstallPath answers from an environment override or from a
 * registry file under XDG_CONFIG_HOME. FormatString is a bounded formatter that reports truncation
 * as -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/os/path.h"
#include "host/os/shell.h"
#include "host/os/text.h"
#include "host/os/window.h"
#include "platform/AppLog.h"
#include "platform/LibSystem.h"
#include "platform/LibWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

// ShellErrorText returns CP932 bytes, so converting them lets every expectation below be written
// as a UTF-8 literal.
std::string Utf8(const char* cp932) { return host::text::cp932_to_utf8(cp932); }

// Codes 4, 33 and 0xFFFFFFFF have no row and all get the same fallback text. The row for code 0
// keeps its trailing space, so the comparison is exact to the byte.
TEST(ShellErrorText, FirstMatchingRowWinsAndUnknownCodesGetTheFallback) {
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "メモリまたはリソースが不足しています。 "},
      {2, "指定されたファイルが見つかりませんでした。"},
      {3, "指定されたパスが見つかりませんでした。"},  // not the second row's "パスが、"
      {5, "オペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。"},
      {8, "操作を完了するのに十分なメモリがありません。"},
      {11, ".EXE ファイルが無効です。Win32 の .EXE ではないか、.EXE イメージ内にエラーがあります。"},
      {26, "共有違反が発生しました。"},
      {27, "ファイル名の関連付けが不完全または無効です。"},
      {28, "要求がタイムアウトしたので、DDE トランザクションを完了できませんでした。"},
      {29, "DDE トランザクションが失敗しました。"},
      {30, "ほかの DDE トランザクションが現在処理中なので、DDE トランザクションを完了できませんでした。"},
      {31,
       "指定されたファイル拡張子に関連付けられたアプリケーションがありません。印刷可能ではないファイルを印刷"
       "しようとした場合も、このエラーが返ります。"},
      {32, "指定されたダイナミックリンクライブラリ（DLL）が見つかりませんでした。"},
      {4, "エラーを特定できません。"},
      {33, "エラーを特定できません。"},
      {0xFFFFFFFFu, "エラーを特定できません。"},
  };
  // Streaming the code names the failing row, because one test checks every case.
  for (const Case& c : cases) EXPECT_EQ(Utf8(LibSystem::ShellErrorText(c.code)), c.text) << c.code;
}

// Swaps in a launcher that only records its argv, so a test can see what would have been started
// and can pretend the opener failed.
class ShellOpenTest : public ::testing::Test {
 protected:
  ShellOpenTest() {
    // The lambda captures this, so it must not outlive the fixture; the destructor takes it off
    // again.
    host::shell::set_launcher([this](const std::vector<std::string>& argv) {
      launched_.push_back(argv);
      return launch_ok_;
    });
  }
  // An empty function puts back the launcher's default behaviour for tests that run later.
  ~ShellOpenTest() override { host::shell::set_launcher({}); }

  test::TempDir dir_;
  test::ScopedBoxes boxes_;
  std::vector<std::vector<std::string>> launched_;
  bool launch_ok_ = true;
  int owner_ = 0;  // stands for the game window
};

// The temp folder is empty, so the file is missing. In the box, the backslash becomes '/', and the
// path, the code's text, a blank line and the code each stand on their own line. The box's owner
// is the very pointer that was passed in.
TEST_F(ShellOpenTest, MissingFileShowsCodeTwoOwnedByTheWindow) {
  std::string folder = host::path::from_native(dir_.path());
  EXPECT_EQ(LibSystem::ShellOpen(&owner_, 1, 0, "manual\\index.html", nullptr, folder.c_str()), 0);
  EXPECT_TRUE(launched_.empty());
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->text_utf8(0),
            "\"manual/index.html\"\n指定されたファイルが見つかりませんでした。\n\nコード: 2");
  EXPECT_EQ(boxes_->caption_utf8(0), "タルヴィン　― Nocturne Folio ―");
  host::dialog::Box box = boxes_->boxes()[0];
  EXPECT_EQ(box.owner, &owner_);
  EXPECT_EQ(box.icon, host::dialog::Icon::Warning);
  EXPECT_EQ(box.buttons, host::dialog::Buttons::Ok);
}

// The title's manual below an install folder whose name CP932 cannot hold: the box
// names that folder ("jos?" in the box's CP932), not the game's drive for it, with
// one kind of separator.
TEST_F(ShellOpenTest, AMissingFileOnADriveIsNamedByTheFolderItStandsFor) {
  // The drive table is cleared so that this install folder is the first one mapped and is asserted
  // to get D:\; it is cleared again at the end so the mapping does not reach other tests.
  host::path::clear_drives_for_test();
  const std::string install = dir_ / "josé";
  std::filesystem::create_directories(install + "/manual");  // without its index.html
  ASSERT_EQ(host::path::game_folder(install), "D:\\");
  // Both the file and the folder are given as drive paths, yet the missing file is reported under
  // the native folder.
  EXPECT_EQ(LibSystem::ShellOpen(&owner_, 1, 0, "D:\\manual\\index.html", nullptr, "D:\\manual"), 0);
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->text_utf8(0),
            "\"" + (dir_ / "jos?") +
                "/manual/index.html\"\n指定されたファイルが見つかりませんでした。\n\nコード: 2");
  host::path::clear_drives_for_test();
}

TEST_F(ShellOpenTest, ExistingFileIsHandedOverAsOneArgument) {
  // A name that a shell or the opener could take for a command or an option.
  test::InstallTree tree;
  // The contents are two arbitrary bytes; only the name matters here.
  tree.files["manual/-x; rm -rf ~ $(id).html"] = {'<', '>'};
  std::string root = test::make_install_tree(dir_, tree);
  std::string folder = host::path::from_native(root + "/manual");
  // A non-null but empty parameter string is passed. The call returns 1 and shows no box when the
  // launch succeeds.
  EXPECT_EQ(LibSystem::ShellOpen(&owner_, 1, 1, "-x; rm -rf ~ $(id).html", "", folder.c_str()), 1);
  EXPECT_EQ(boxes_->count(), 0u);
  ASSERT_EQ(launched_.size(), 1u);
  const std::vector<std::string>& argv = launched_[0];
  ASSERT_GE(argv.size(), 2u);
  // Each argument is scanned, so the name must show up in exactly one of them, whole as its file
  // name, and not at its start. It must therefore arrive as a path with a folder in front, which
  // neither a shell can split nor the opener can take as an option.
  size_t hits = 0;
  for (const std::string& a : argv)
    if (a.find("rm -rf") != std::string::npos) {
      ++hits;
      EXPECT_EQ(std::filesystem::path(a).filename(), "-x; rm -rf ~ $(id).html") << a;
      EXPECT_NE(a[0], '-');
    }
  EXPECT_EQ(hits, 1u);
}

// Both a null folder and an empty one resolve manual\index.html against the working directory set
// by ScopedCwd, so both calls launch.
TEST_F(ShellOpenTest, NoFolderMeansTheCurrentFolder) {
  std::string root = test::make_install_tree(dir_, {});
  test::ScopedCwd cwd(root);
  EXPECT_EQ(LibSystem::ShellOpen(nullptr, 1, 0, "manual\\index.html", nullptr, nullptr), 1);
  EXPECT_EQ(LibSystem::ShellOpen(nullptr, 1, 0, "manual\\index.html", nullptr, ""), 1);
  EXPECT_EQ(launched_.size(), 2u);
  EXPECT_EQ(boxes_->count(), 0u);
}

// DATA is a folder in the tree, so it is refused with code 5 instead of being launched.
TEST_F(ShellOpenTest, FoldersAreNotOpened) {
  std::string root = test::make_install_tree(dir_, {});
  std::string folder = host::path::from_native(root);
  EXPECT_EQ(LibSystem::ShellOpen(nullptr, 1, 0, "DATA", nullptr, folder.c_str()), 0);
  EXPECT_TRUE(launched_.empty());
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(
      boxes_->text_utf8(0),
      "\"DATA\"\nオペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。\n\nコード: 5");
}

// The manual's box when no opener could be started.
constexpr const char* kNoOpenerBox =
    "\"manual/index.html\"\n"
    "指定されたファイル拡張子に関連付けられたアプリケーションがありません。"
    "印刷可能ではないファイルを印刷しようとした場合も、このエラーが返ります。\n\nコード: 31";

// With the launcher reporting failure, the open returns 0 and shows code 31, the text for a file
// with no associated application.
TEST_F(ShellOpenTest, OpenerThatCannotStartGivesItsCode) {
  launch_ok_ = false;
  std::string root = test::make_install_tree(dir_, {});
  std::string folder = host::path::from_native(root);
  EXPECT_EQ(LibSystem::ShellOpen(nullptr, 0, 0, "manual\\index.html", nullptr, folder.c_str()), 0);
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->text_utf8(0), kNoOpenerBox);
}

// A global list and a free function are used because SetObserver takes a plain function; the int
// argument is ignored.
std::vector<std::string> g_logged;
void RecordLog(int, const char* text) { g_logged.push_back(text); }

// The desktop's own start of the opener: where none is on the path, or the one there
// cannot run, the open fails like any other, with the shell's box, and the log says
// what the box cannot.
TEST(ShellOpenOnThePath, AnOpenerThatCannotStartGivesTheBoxAndTheLogSaysWhy) {
  // Uses the real launcher with PATH pointing at a temporary bin folder. That folder has no
  // xdg-open, or one without the execute bit (0644), or one whose #! line names an interpreter
  // that does not exist. Each case must give the same code-31 box and one log line that ends with
  // the system's reason.
  test::TempDir dir;
  const std::string folder = host::path::from_native(test::make_install_tree(dir, {}));
  struct Case {
    const char* what;
    const char* opener;  // the xdg-open on the path, or none
    unsigned mode;
    const char* reason;
  } cases[] = {
      {"no opener on the path", nullptr, 0, "No such file or directory"},
      {"an opener that may not be run", "#!/bin/sh\nexit 0\n", 0644, "Permission denied"},
      {"an opener whose interpreter is missing", "#!/nonexistent/sh\nexit 0\n", 0755,
       "No such file or directory"},
  };
  // An empty function selects the built-in launcher, so the xdg-open found on PATH is what runs.
  host::shell::set_launcher({});
  test::ScopedEnv windowed("TALVIN_HEADLESS", nullptr);
  // Taken off again however the loop ends, so that a failed case leaves no later test
  // logging into this one's list.
  struct Observed {
    Observed() { CAppLog::SetObserver(RecordLog); }
    ~Observed() { CAppLog::SetObserver(nullptr); }
  } observed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir bin;
    // The file is written and then given exactly the case's mode bits. With 0644 the exec fails
    // with "Permission denied"; a missing interpreter fails with "No such file or directory".
    if (c.opener)
      std::filesystem::permissions(bin.write("xdg-open", c.opener), std::filesystem::perms(c.mode));
    // PATH holds only the bin folder, so no xdg-open elsewhere on the machine can be found.
    test::ScopedEnv path("PATH", bin.path().c_str());
    // A fresh recorder and a cleared log for each case let the counts of 1 below hold per case.
    test::ScopedBoxes boxes;
    g_logged.clear();
    EXPECT_EQ(LibSystem::ShellOpen(nullptr, 1, 0, "manual\\index.html", nullptr, folder.c_str()), 0);
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->text_utf8(0), kNoOpenerBox);
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0],
              std::string("ShellOpen: \"manual/index.html\" not opened (code 31): xdg-open could not be "
                          "started: ") +
                  c.reason + "\n");
  }
}

// Creates a real LibWindow over a scripted backend and minimises it before each case. The window
// is restored only when the restore flag is 1 and the owner is the game window's own handle. This
// happens even when the open itself fails.
TEST_F(ShellOpenTest, RestoreBringsBackOnlyTheMinimisedGameWindow) {
  // The tree holds manual/index.html.
  const std::string folder = host::path::from_native(test::make_install_tree(dir_, {}));
  host::window::ScriptedBackend window;
  host::window::set_backend(&window);
  // The global window is reset before Create and again at the end, together with the backend, so
  // other tests never see this window.
  g_LibWindow = LibWindow{};
  ASSERT_NE(g_LibWindow.Create(nullptr), nullptr);
  struct Case {
    int restore;
    bool game_window_owns;
    const char* file;
    int result;
    bool minimised_after;
  } cases[] = {
      {1, true, "manual\\index.html", 1, false},
      {1, true, "manual\\missing.html", 0, false},  // restored although the open failed
      {0, true, "manual\\index.html", 1, true},
      {1, false, "manual\\index.html", 1, true},  // some other owner: not ours to restore
  };
  for (const Case& c : cases) {
    window.minimize();
    const void* owner = c.game_window_owns ? g_LibWindow.m_hWnd : &owner_;
    EXPECT_EQ(LibSystem::ShellOpen(owner, 1, c.restore, c.file, nullptr, folder.c_str()), c.result) << c.file;
    EXPECT_EQ(window.is_minimized(), c.minimised_after) << c.restore << " " << c.file;
  }
  g_LibWindow = LibWindow{};
  host::window::set_backend(nullptr);
}

// The override variable is unset for every test here, so ReadInstallPath reads the registry file
// unless a test sets the variable itself.
class InstallPathTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  test::ScopedEnv no_override_{"TALVIN_INSTALL_DIR", nullptr};
};

// A missing registry or key gives 0x80070002 and leaves the status alone. A missing value gives
// result 0 with status 1. "/opt/talvin/" is 12 characters: a size of 13 holds it with its zero,
// while 12 is one byte short and is refused with kInstallPathTooLong, leaving the buffer
// untouched. A size of 0 writes nothing and still returns 0.
TEST_F(InstallPathTest, KeyAndValueCases) {
  struct Case {
    const char* what;
    bool registry;
    bool with_key;
    std::map<std::string, std::string> values;
    size_t size;
    uint32_t result;
    int status;
    std::string folder;  // what the buffer holds afterwards
  } cases[] = {
      {"no registry at all", false, false, {}, 64, 0x80070002u, 0, "untouched"},
      {"key missing", true, false, {}, 64, 0x80070002u, 0, "untouched"},
      {"value missing", true, true, {{"other", "x"}}, 64, 0, 1, "untouched"},
      {"value fits", true, true, {{"install", "/opt/talvin/"}}, 64, 0, 0, "/opt/talvin/"},
      {"value fills the buffer exactly", true, true, {{"install", "/opt/talvin/"}}, 13, 0, 0, "/opt/talvin/"},
      // Too long is not missing: no other folder may stand in for it.
      {"value one byte too long",
       true,
       true,
       {{"install", "/opt/talvin/"}},
       12,
       0,
       LibSystem::kInstallPathTooLong,
       "untouched"},
      {"no buffer size", true, true, {{"install", "/opt/talvin/"}}, 0, 0, 0, "untouched"},
  };
  for (const Case& c : cases) {
    test::TempDir home;
    std::string config = home / "empty-config";
    // Without a registry, XDG_CONFIG_HOME points at a path that is never created.
    if (c.registry) config = test::write_registry(home, c.values, c.with_key);
    test::ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
    // "untouched" takes bytes 0 to 8, with its zero at 9 and 'Z' from 10 to 63. A written value
    // that lacked its own zero and ran past byte 9 would show trailing Z's in the comparison.
    char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    std::strcpy(buffer, "untouched");
    std::memset(buffer + 10, 'Z', sizeof buffer - 10);  // no zero after the text's end
    int status = 0;
    EXPECT_EQ(LibSystem::ReadInstallPath(&status, buffer, c.size), c.result) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(std::string(buffer), c.folder) << c.what;
  }
}

// A status of 1 on entry is still 1 after a successful read, because the call only ever sets the
// status.
TEST_F(InstallPathTest, StatusIsNeverCleared) {
  std::string config = test::write_registry(dir_, {{"install", "/opt/t/"}});
  test::ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  char buffer[32] = {};
  int status = 1;
  EXPECT_EQ(LibSystem::ReadInstallPath(&status, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(buffer, "/opt/t/");
}

// The override answers even though XDG_CONFIG_HOME points at nothing.
TEST_F(InstallPathTest, EnvironmentOverrideAnswersFirst) {
  test::ScopedEnv over("TALVIN_INSTALL_DIR", "/srv/talvin/");
  test::ScopedEnv xdg("XDG_CONFIG_HOME", (dir_ / "nothing").c_str());
  char buffer[32] = {};
  int status = 0;
  EXPECT_EQ(LibSystem::ReadInstallPath(&status, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(buffer, "/srv/talvin/");
}

// A folder CP932 cannot hold exactly is given as its drive; only one too long for a
// drive is refused, which is not the same as missing.
TEST_F(InstallPathTest, AFolderWithoutAnExactCp932NameIsADriveOrRefusedNotMissing) {
  // A folder CP932 cannot hold is returned as "D:\", and to_native maps D:\DATA back to the real
  // folder. Adding kDriveFolderMax characters makes the folder too long for a drive: the call
  // still returns 0 but sets kInstallPathRefused and writes nothing.
  host::path::clear_drives_for_test();
  test::ScopedEnv xdg("XDG_CONFIG_HOME", (dir_ / "nothing").c_str());
  {
    test::ScopedEnv over("TALVIN_INSTALL_DIR", "/srv/josé/");
    char buffer[32] = "untouched";
    int status = 0;
    EXPECT_EQ(LibSystem::ReadInstallPath(&status, buffer, sizeof buffer), 0u);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(buffer, "D:\\");
    EXPECT_EQ(host::path::to_native(std::string(buffer) + "DATA"), "/srv/josé/DATA");
  }
  const std::string too_long = "/srv/josé/" + std::string(host::path::kDriveFolderMax, 'x');
  test::ScopedEnv over("TALVIN_INSTALL_DIR", too_long.c_str());
  char buffer[32] = "untouched";
  int status = 0;
  EXPECT_EQ(LibSystem::ReadInstallPath(&status, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status, LibSystem::kInstallPathRefused);
  EXPECT_STREQ(buffer, "untouched");
  host::path::clear_drives_for_test();
}

// "%s\\%d" with "manual" and 1234 gives the 11 characters "manual\1234". The result is 11 only
// when the text fits both size - 1 and max_count; a max_count of SIZE_MAX sets no limit. Otherwise
// the call returns -1 with the text cut to the smaller limit: size 11 keeps 10 characters,
// "manual\123", and count 6 keeps "manual". Size 1 or count 0 leaves just the zero.
TEST(FormatString, CountsCutsAndErrors) {
  struct Case {
    size_t size;
    size_t max_count;
    int result;
    const char* text;
  } cases[] = {
      {32, 31, 11, "manual\\1234"},
      {32, static_cast<size_t>(-1), 11, "manual\\1234"},
      {12, 11, 11, "manual\\1234"},
      {11, 20, -1, "manual\\123"},  // cut by the buffer
      {32, 6, -1, "manual"},        // cut by the count
      {32, 0, -1, ""},
      {1, 5, -1, ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    // Filling with 'Z' makes EXPECT_STREQ fail if a cut result is left without its zero.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(LibSystem::FormatString(buffer, c.size, c.max_count, "%s\\%d", "manual", 1234), c.result)
        << c.size << "/" << c.max_count;
    EXPECT_STREQ(buffer, c.text) << c.size << "/" << c.max_count;
  }
  // A null buffer returns -1. A size of 0 also returns -1 and must not write even the first byte.
  EXPECT_EQ(LibSystem::FormatString(nullptr, 10, 9, "x"), -1);
  char one = 'Z';
  EXPECT_EQ(LibSystem::FormatString(&one, 0, 9, "x"), -1);
  EXPECT_EQ(one, 'Z');
}

}  // namespace
