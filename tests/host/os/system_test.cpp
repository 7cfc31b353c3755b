// The registry stand-in, the instance lock and the shell opener.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "host/os/instance.h"
#include "host/os/path.h"
#include "host/os/settings.h"
#include "host/os/shell.h"
#include "host/os/text.h"
#include "tests/support/TempDir.h"

namespace {

using host::text::utf8_to_cp932;

// The key every read in these tests asks for; the fourth case below shows its section header
// matches regardless of letter case.
constexpr const char* kKey = "SOFTWARE\\PELLAM_CORP\\TalvinOpus";

// Each case rewrites one ini file and reads install: key_result tells whether the section exists,
// found whether the name exists inside it. A value under a later section does not count, and an
// empty value is found with empty text.
TEST(HostSettings, KeyMissingValueMissingAndFound) {
  test::TempDir dir;
  // Unset because this variable answers before any file, as the end of this test shows.
  test::ScopedEnv install("TALVIN_INSTALL_DIR", nullptr);
  test::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  const std::string ini = "pellam/registry.ini";

  struct Case {
    const char* file;  // nullptr: no file
    const char* name;
    uint32_t key_result;
    bool found;
    const char* text;
  } cases[] = {
      {nullptr, "install", host::settings::kKeyMissing, false, ""},
      {"[OTHER]\ninstall=/x\n", "install", host::settings::kKeyMissing, false, ""},
      {"[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\nother=1\n", "install", host::settings::kOk, false, ""},
      {"; comment\r\n[software\\pellam_corp\\talvinopus]\r\n  INSTALL = /opt/タルヴィン/ \r\n", "install",
       host::settings::kOk, true, "/opt/タルヴィン/"},
      {"[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\n[Next]\ninstall=/wrong\n", "install", host::settings::kOk, false,
       ""},
      {"[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\ninstall=\n", "install", host::settings::kOk, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    // Nothing removes the file between cases, so the no-file case must stay first; each later case
    // overwrites the previous file.
    if (c.file) dir.write(ini, c.file);
    host::settings::Value v = host::settings::read(kKey, c.name);
    EXPECT_EQ(v.key_result, c.key_result);
    EXPECT_EQ(v.found, c.found);
    // The file is UTF-8 but the value comes back as CP932, so the fourth case expects the katakana
    // folder as CP932 bytes, with the spaces around the value and around INSTALL trimmed.
    EXPECT_EQ(v.text, utf8_to_cp932(c.text));
  }

  // The environment answers the install value before any file, under $HOME/.config too.
  test::ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
  // With XDG_CONFIG_HOME unset, the same relative path is looked for under $HOME/.config.
  test::ScopedEnv home("HOME", dir.path().c_str());
  dir.write(".config/" + ini, "[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\ninstall=/from/home\n");
  EXPECT_EQ(host::settings::read(kKey, "install").text, "/from/home");
  // The variable now wins over the /from/home file value, and its text comes back unchanged with
  // kOk and found.
  test::ScopedEnv env("TALVIN_INSTALL_DIR", "/from/env/");
  host::settings::Value v = host::settings::read(kKey, "install");
  EXPECT_EQ(v.key_result, host::settings::kOk);
  EXPECT_TRUE(v.found);
  EXPECT_EQ(v.text, "/from/env/");
}

// An install folder whose name has no exact CP932 form is given as a drive that leads
// back to it (host::path::game_folder); only a native path too long for one is refused.
TEST(HostSettings, AnInstallFolderWithoutAnExactCp932NameIsGivenAsADrive) {
  // Drive letters stay assigned across reads, so they are cleared here and at the end; leftovers
  // would shift the D: to G: expected below.
  host::path::clear_drives_for_test();
  test::TempDir dir;
  test::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  // The é makes it need a drive, but the native path is longer than kDriveFolderMax allows, which
  // makes this the one refused case.
  const std::string too_long = "/srv/josé/" + std::string(host::path::kDriveFolderMax, 'x');
  // Letters go out in order of first need: D, E, F, G. The katakana and ASCII folders keep their
  // own names, a backslash in a name also takes a drive, and the same folder without its trailing
  // slash reuses D.
  struct Case {
    const char* env;     // TALVIN_INSTALL_DIR, or nullptr for the file's value
    std::string file;    // the value in registry.ini
    const char* text;    // what the game gets; nullptr: the value as CP932
    const char* native;  // where that leads ("D:\\" ends with a separator); nullptr: the value
  } cases[] = {
      {"/srv/josé/", "", "D:\\", "/srv/josé/"},
      {"/srv/〜/", "", "E:\\", "/srv/〜/"},
      {"/srv/タルヴィン/", "", nullptr, nullptr},
      {nullptr, "/opt/josé/", "F:\\", "/opt/josé/"},
      {nullptr, "/opt/a\\b/", "G:\\", "/opt/a\\b/"},
      {nullptr, "/opt/talvin/", nullptr, nullptr},
      {nullptr, "/srv/josé", "D:\\", "/srv/josé/"},  // the same folder, the same drive
      {nullptr, too_long, "", nullptr},              // refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env ? c.env : c.file.substr(0, 40));
    // The file always holds a value, /x/ in the environment cases, so those cases show the
    // variable winning over a file entry that is present.
    dir.write("pellam/registry.ini", "[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\ninstall=" +
                                         (c.file.empty() ? std::string("/x/") : c.file) + "\n");
    test::ScopedEnv install("TALVIN_INSTALL_DIR", c.env);
    const host::settings::Value v = host::settings::read(kKey, "install");
    const std::string value = c.env ? c.env : c.file;
    // A refusal is written as a non-null empty expected text; only the too_long case uses it.
    const bool refused = c.text && !*c.text;
    EXPECT_EQ(v.key_result, host::settings::kOk);
    // A refused value still finds the key (kOk), but found is false and the text is empty.
    EXPECT_EQ(v.refused, refused);
    EXPECT_EQ(v.found, !refused);
    EXPECT_EQ(v.text, c.text ? c.text : utf8_to_cp932(value));
    if (!refused) {
      EXPECT_EQ(host::path::to_native(v.text), c.native ? c.native : value);
    }
  }
  host::path::clear_drives_for_test();
}

// Each case puts something that is not a small text file at the ini path. The read must then act
// as if the key were missing, and write the ini path followed by the reason to stderr.
TEST(HostSettings, ARegistryFileThatIsNoSmallTextFileIsNotReadAndSaysWhy) {
  test::TempDir dir;
  test::ScopedEnv install("TALVIN_INSTALL_DIR", nullptr);
  test::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  const std::string ini = dir / "pellam/registry.ini";
  const std::string key = "[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\ninstall=/opt/t/\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }, "is no regular file"},
      {"/dev/urandom", [&] { std::filesystem::create_symlink("/dev/urandom", ini); }, "is no regular file"},
      {"a folder", [&] { std::filesystem::create_directories(ini); }, "is no regular file"},
      {"too large",
       [&] { dir.write("pellam/registry.ini", key + std::string(host::settings::kFileMaxBytes, '#')); },
       "is larger than 65536 bytes"},
      {"a long line",
       [&] { dir.write("pellam/registry.ini", key + "#" + std::string(host::settings::kLineMaxBytes, 'x')); },
       "line 3 is longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case because the previous case may have left a FIFO, a symlink or a
    // folder at the ini path.
    std::filesystem::remove_all(dir / "pellam");
    std::filesystem::create_directories(dir / "pellam");
    c.make();
    testing::internal::CaptureStderr();
    const host::settings::Value v = host::settings::read(kKey, "install");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v.key_result, host::settings::kKeyMissing);
    EXPECT_FALSE(v.found);
    EXPECT_NE(err.find(ini + " " + c.says), std::string::npos) << err;
  }
  // At the bounds the file is read.
  std::filesystem::remove_all(dir / "pellam");
  // The key takes two lines, so here a third line of exactly kLineMaxBytes is accepted; the case
  // above, one byte longer, was refused.
  dir.write("pellam/registry.ini", key + std::string(host::settings::kLineMaxBytes, '#'));
  EXPECT_EQ(host::settings::read(kKey, "install").text, "/opt/t/");
}

// Each lock is a file under XDG_RUNTIME_DIR named after the lock. A second acquire of a held name
// returns null, other names are independent, and dropping the first Lock frees its name.
TEST(HostInstance, SecondLockFailsUntilTheFirstIsGone) {
  test::TempDir dir;
  test::ScopedEnv run("XDG_RUNTIME_DIR", dir.path().c_str());
  auto first = host::instance::Lock::acquire("MutexGameLibrary");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(test::file_exists(dir / "MutexGameLibrary.lock"));
  EXPECT_EQ(host::instance::Lock::acquire("MutexGameLibrary"), nullptr);
  EXPECT_NE(host::instance::Lock::acquire("Other"), nullptr);
  first.reset();
  EXPECT_NE(host::instance::Lock::acquire("MutexGameLibrary"), nullptr);
  // A name never leads out of the folder.
  auto odd = host::instance::Lock::acquire("../x");
  // The slash becomes an underscore, so the lock file stays inside dir.
  EXPECT_TRUE(test::file_exists(dir / ".._x.lock"));
}

// Replaces the process launcher with a recorder, so open never starts a real program: each
// launch's argv goes into calls, and the launcher answers launch_ok.
class HostShell : public testing::Test {
 protected:
  void SetUp() override {
    host::shell::set_launcher([this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return launch_ok;
    });
  }
  // The launcher captures this fixture, so it is cleared before the fixture goes away.
  void TearDown() override { host::shell::set_launcher({}); }

  std::vector<std::vector<std::string>> calls;
  bool launch_ok = true;
  test::TempDir dir;
};

// The document name holds shell metacharacters, and a start must hand it to xdg-open as a single
// argv element. File and folder names match regardless of case (the folder is given as manual),
// and only started cases reach the launcher.
TEST_F(HostShell, OpensOnlyAnExistingRegularFileAsOneArgument) {
  const std::string doc = dir.write("Manual/index; rm -rf ~ $(x).html", "<html>");
  dir.mkdirs("Manual/sub");
  const std::string folder = utf8_to_cp932(dir / "manual");
  struct Case {
    std::string file;
    std::string folder;
    int result;
  } cases[] = {
      {"INDEX; rm -rf ~ $(x).html", folder, host::shell::kStarted},
      {utf8_to_cp932(dir / "Manual/index; rm -rf ~ $(x).html"), "", host::shell::kStarted},
      {"missing.html", folder, host::shell::kFileNotFound},
      {"nodir\\missing.html", folder, host::shell::kFileNotFound},
      {"index.html", utf8_to_cp932(dir / "nowhere"), host::shell::kPathNotFound},
      {"sub", folder, host::shell::kAccessDenied},  // a folder is no document
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    calls.clear();
    // The parameter never reaches argv, which holds only xdg-open and the resolved path.
    EXPECT_EQ(host::shell::open(c.file, "--param", c.folder, true), c.result);
    if (c.result == host::shell::kStarted) {
      ASSERT_EQ(calls.size(), 1u);
      // doc is the name as stored on disk, so the resolved path carries the stored case, not the
      // caller's.
      EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", doc}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(HostShell, RelativeToTheCurrentFolderAndLauncherFailure) {
  const std::string doc = dir.write("readme.txt", "x");
  test::ScopedCwd cwd(dir.path());
  // A relative name with no folder is resolved against the current folder, matching readme.txt
  // despite the case.
  EXPECT_EQ(host::shell::open("README.TXT", "", "", false), host::shell::kStarted);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][1], doc);  // absolute: it can never read as an option
  launch_ok = false;
  // A launcher that reports failure turns a found file into kNoAssociation.
  EXPECT_EQ(host::shell::open("readme.txt", "", "", false), host::shell::kNoAssociation);
}

}  // namespace
