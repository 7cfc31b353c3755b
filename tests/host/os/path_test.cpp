#include "host/os/path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "host/os/text.h"
#include "tests/support/TempDir.h"

namespace {

using namespace host::path;
using host::text::cp932_to_utf8;
using host::text::utf8_to_cp932;

TEST(HostPath, ResolvesEachComponentIgnoringCase) {
  test::TempDir dir;
  dir.write("DATA/x", "1");
  dir.write("Savedata/タルヴィン　― Nocturne Folio ―/Slot.dat", "2");
  const std::string root = utf8_to_cp932(dir.path());
  test::ScopedCwd cwd(dir.path());

  struct Case {
    std::string in;        // CP932, Windows form
    std::string expected;  // native UTF-8
  } cases[] = {
      {"data\\x", "DATA/x"},
      {"DATA\\X", "DATA/x"},
      {"data\\new.txt", "DATA/new.txt"},       // a missing file keeps its name
      {"missing\\Data\\x", "missing/Data/x"},  // nothing below a missing folder
      {"DATA\\", "DATA/"},
      {utf8_to_cp932("SAVEDATA\\タルヴィン　― Nocturne Folio ―\\slot.DAT"),
       "Savedata/タルヴィン　― Nocturne Folio ―/Slot.dat"},
      {root + "\\data\\x", dir.path() + "/DATA/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cp932_to_utf8(c.in));
    EXPECT_EQ(to_native(c.in), c.expected);
  }
}

TEST(HostPath, AppendJoinsWithOneSeparator) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {"a", "b", "a\\b"},
      {"a\\", "b", "a\\b"},
      {"a\\", "\\b", "a\\b"},
      {"a", "\\b", "a\\b"},
      {"", "b", "b"},
      {"a", "", "a"},
      {"/home/u", "x", "/home/u\\x"},
      // "―" ends in 0x5C: it is no separator, so one is still added.
      {"\x81\x5C", "b", "\x81\x5C\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " + " + c.b);
    EXPECT_EQ(append(c.a, c.b), c.expected);
  }
}

TEST(HostPath, RemoveFileSpecStopsAtTheRealSeparator) {
  struct Case {
    std::string in;
    std::string expected;
    bool removed;
  } cases[] = {
      {utf8_to_cp932("a\\b\\タルヴィン　― Nocturne Folio ―"), "a\\b", true},
      {utf8_to_cp932("Pellam\\ソ―"), "Pellam", true},
      {"a\\b\\", "a\\b", true},
      {"file", "", true},
      {"C:\\dir", "C:\\", true},
      {"C:\\", "C:\\", false},
      {"\\x", "\\", true},
      {"\\", "\\", false},
      {"/home/u", "/home", true},
      {"/", "/", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cp932_to_utf8(c.in));
    bool removed = !c.removed;
    EXPECT_EQ(remove_file_spec(c.in, &removed), c.expected);
    EXPECT_EQ(removed, c.removed);
  }
  EXPECT_EQ(file_name(utf8_to_cp932("a\\タルヴィン　― Nocturne Folio ―")),
            utf8_to_cp932("タルヴィン　― Nocturne Folio ―"));
  EXPECT_TRUE(is_separator_at("a\\b", 1));
  EXPECT_FALSE(is_separator_at("\x81\x5C", 1));
}

// What a line or a box shows of a path: every separator '/', and a drive as the
// native folder it stands for, in UTF-8 for stderr and in CP932 for a box.
TEST(HostPath, AShownPathNamesTheNativeFolderWithOneKindOfSeparator) {
  clear_drives_for_test();
  test::TempDir dir;
  ASSERT_EQ(game_folder(dir / "josé"), "D:\\");
  const std::string home = dir / "josé";
  const std::string lossy = utf8_to_cp932(home);  // "jos?"
  struct Case {
    std::string in;
    std::string utf8;   // shown
    std::string cp932;  // shown_cp932
  } cases[] = {
      {"/opt/talvin\\manual\\index.html", "/opt/talvin/manual/index.html", "/opt/talvin/manual/index.html"},
      {"manual\\index.html", "manual/index.html", "manual/index.html"},
      {"/already/one/form", "/already/one/form", "/already/one/form"},
      {"", "", ""},
      // 0x5C as the trail byte of a two-byte character is no separator.
      {"C:\\\x95\x5C\\manual", "C:/" + cp932_to_utf8("\x95\x5C") + "/manual", "C:/\x95\x5C/manual"},
      {"\x81\x5C", cp932_to_utf8("\x81\x5C"), "\x81\x5C"},
      // A lead byte cut off at the end stands alone.
      {"a\\\x81", cp932_to_utf8("a/\x81"), "a/\x81"},
      // A drive is its folder; the steps below it as they are opened.
      {"D:\\Pellam\\" + utf8_to_cp932("タルヴィン") + "\\Savedata\\talvin_kv_cfg.dat",
       home + "/Pellam/タルヴィン/Savedata/talvin_kv_cfg.dat",
       lossy + "/Pellam/" + utf8_to_cp932("タルヴィン") + "/Savedata/talvin_kv_cfg.dat"},
      {"D:/manual/index.html", home + "/manual/index.html", lossy + "/manual/index.html"},
      {"d:\\DATA\\..\\..\\x", home + "/x", lossy + "/x"},
      {"D:\\", home, lossy},
      {"D:", home, lossy},
      {"D:\\DATA\\", home + "/DATA/", lossy + "/DATA/"},
      {"E:\\x", "E:/x", "E:/x"},  // no such drive: a name like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cp932_to_utf8(c.in));
    EXPECT_EQ(shown(c.in), c.utf8);
    EXPECT_EQ(shown_cp932(c.in), c.cp932);
  }
  clear_drives_for_test();
}

TEST(HostPath, DocumentsFolderFollowsUserDirsThenHome) {
  test::TempDir dir;
  test::ScopedEnv home("HOME", dir.path().c_str());
  test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir.path()));

  dir.mkdirs("Documents");
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "Documents"));

  dir.write(".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "Documents"));  // named but missing
  dir.mkdirs("文書");
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "文書"));

  test::ScopedEnv no_home("HOME", nullptr);
  EXPECT_EQ(documents_folder(), std::nullopt);
}

TEST(HostPath, ANativePathIsTakenOnlyWhenItsCp932FormLeadsBackToIt) {
  struct Case {
    const char* native;
    bool exact;
  } cases[] = {
      {"/home/taro", true},       {"/home/タルヴィン　― Nocturne Folio ―/?", true},
      {"/home/～", true},                                             // U+FF5E is what 81 60 reads back as
      {"/home/josé", false},                                          // no CP932 form
      {"/home/Área/docs", false}, {"/home/\xF0\x9F\x98\x80", false},  // an emoji
      {"/home/\xE9t\xE9", false},                                     // Latin-1 bytes, no UTF-8
      {"/home/〜", false},                                            // U+301C shares 81 60 with U+FF5E
      {"/home/¥", false},                                             // becomes 5C, a separator
      {"/home/a\\b", false},                                          // a separator in the Windows form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    const std::optional<std::string> cp932 = from_native_exact(c.native);
    ASSERT_EQ(cp932.has_value(), c.exact);
    if (c.exact) {
      EXPECT_EQ(*cp932, from_native(c.native));
      EXPECT_EQ(to_native(*cp932), c.native);
    }
  }
}

// A documents folder whose native name CP932 cannot hold reaches the game as a drive
// that leads back to it; the folder its lossy name stands for ("jos?") is never used.
TEST(HostPath, ADocumentsFolderWithoutACp932NameIsADriveOfItsOwn) {
  clear_drives_for_test();
  test::TempDir dir;
  test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  dir.mkdirs("josé/Documents");
  dir.mkdirs("jos?/Documents");  // what the lossy name would have found
  {
    test::ScopedEnv home("HOME", (dir / "josé").c_str());
    bool refused = true;
    EXPECT_EQ(documents_folder(&refused), "D:\\");
    EXPECT_FALSE(refused);
    EXPECT_EQ(to_native("D:\\Pellam\\x"), dir / "josé/Documents/Pellam/x");
    EXPECT_EQ(documents_folder(), "D:\\");  // the same folder keeps its drive
  }
  // A documents folder named in user-dirs.dirs gets one too, not its home.
  dir.mkdirs("taro/Área");
  dir.mkdirs("taro/Documents");
  dir.write("taro/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Área\"\n");
  test::ScopedEnv home("HOME", (dir / "taro").c_str());
  EXPECT_EQ(documents_folder(), "E:\\");
  EXPECT_EQ(to_native("e:\\"), dir / "taro/Área/");
  std::filesystem::remove_all(dir / "taro/Área");  // named but missing: passed over
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "taro/Documents"));
  clear_drives_for_test();
}

// What a drive stands for, both ways: the game's paths below it are looked up as any
// other (letter case folded), "." and ".." never lead above its folder, and the
// native paths below it come back in the drive's form.
TEST(HostPath, ADriveLeadsToItsFolderAndNeverAboveIt) {
  clear_drives_for_test();
  test::TempDir dir;
  dir.write("a\\b/DATA/data04.gd", "1");
  dir.write("a\\b/x", "2");
  dir.mkdirs("😀/Pellam");
  const std::optional<std::string> install = game_folder(dir / "a\\b");
  const std::optional<std::string> home = game_folder(dir / "😀/");  // a trailing '/' is the same folder
  ASSERT_EQ(install, "D:\\");
  ASSERT_EQ(home, "E:\\");
  EXPECT_EQ(game_folder(dir / "a\\b/."), "D:\\");
  EXPECT_EQ(game_folder(dir / "taro"), utf8_to_cp932(dir / "taro"));  // an exact name needs none
  EXPECT_EQ(drive_folder('d'), dir / "a\\b");
  EXPECT_EQ(drive_folder('F'), std::nullopt);

  struct Case {
    const char* game;
    std::string native;
  } cases[] = {
      {"D:\\data\\DATA04.GD", dir / "a\\b/DATA/data04.gd"},
      {"D:\\DATA\\", dir / "a\\b/DATA/"},
      {"D:\\", dir / "a\\b/"},
      {"D:", dir / "a\\b"},
      {"D:\\..\\..\\x", dir / "a\\b/x"},  // never above the folder
      {"D:\\DATA\\..\\.\\x", dir / "a\\b/x"},
      {"E:/Pellam/new.txt", dir / "😀/Pellam/new.txt"},
      {"F:\\x", "F:/x"},  // no drive: a name like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(to_native(c.game), c.native);
  }

  EXPECT_EQ(game_path(dir / "a\\b/DATA/data04.gd"), "D:\\DATA\\data04.gd");
  EXPECT_EQ(game_path(dir / "a\\b"), "D:\\");
  EXPECT_EQ(game_path(dir / "a\\b/josé"), std::nullopt);  // below the drive, still no CP932 name
  EXPECT_EQ(game_path(dir / "a\\bc"), std::nullopt);      // beside the folder, not in it
  {
    test::ScopedCwd cwd(dir / "a\\b/DATA");
    EXPECT_EQ(current_folder(), "D:\\DATA");
    EXPECT_TRUE(set_current_folder("E:\\pellam"));
    EXPECT_EQ(current_folder(), "E:\\Pellam");
  }
  clear_drives_for_test();
}

// A native path too long for a drive (the game's paths below it could not be
// opened), or one more folder than there are drives, gets no game form.
TEST(HostPath, AFolderTooLongForADriveOrBeyondTheLastDriveGetsNone) {
  clear_drives_for_test();
  const std::string long_name = "/srv/josé/" + std::string(kDriveFolderMax, 'x');
  EXPECT_EQ(game_folder(long_name), std::nullopt);
  EXPECT_EQ(game_folder("/srv/josé/" + std::string(kDriveFolderMax - 20, 'x')), "D:\\");
  for (char letter = 'E'; letter <= 'Z'; ++letter)
    EXPECT_EQ(game_folder(std::string("/srv/é/") + letter), std::string(1, letter) + ":\\");
  EXPECT_EQ(game_folder("/srv/é/one more"), std::nullopt);
  EXPECT_EQ(game_folder("/srv/é/K"), "K:\\");  // a folder given a drive still has it
  clear_drives_for_test();
}

TEST(HostPath, AUserDirsFileThatIsNoRegularFileCountsAsMissing) {
  test::TempDir dir;
  test::ScopedEnv home("HOME", dir.path().c_str());
  test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  dir.mkdirs(".config");
  dir.mkdirs("Documents");
  ASSERT_EQ(::mkfifo((dir / ".config/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "Documents"));  // no wait on the FIFO
  std::filesystem::remove(dir / ".config/user-dirs.dirs");
  std::filesystem::create_symlink("/dev/zero", dir / ".config/user-dirs.dirs");
  EXPECT_EQ(documents_folder(), utf8_to_cp932(dir / "Documents"));
}

TEST(HostPath, ProgramAndCurrentFolders) {
  EXPECT_EQ(program_folder() + "/" + std::string(file_name(program_file())), program_file());
  EXPECT_EQ(file_name(program_file()), "test_host_os");
  test::TempDir dir;
  dir.mkdirs("Sub");
  test::ScopedCwd cwd(dir.path());
  EXPECT_TRUE(set_current_folder("sub"));
  EXPECT_EQ(current_folder(), utf8_to_cp932(dir / "Sub"));
  EXPECT_FALSE(set_current_folder("nowhere"));
}

}  // namespace
