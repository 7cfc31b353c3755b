/*
 * Tests the host's Windows-style file layer, which takes CP932 paths converted here from UTF-8.
 * Names are matched without regard to case, and an existing file keeps its stored name. Opening
 * follows the Windows dispositions and error codes. Atomic writes fill a temporary ".name.tmp-"
 * file, in pieces asked of a callback, before it takes the file's place. A sweep removes such
 * temporaries only when nobody holds them, and only when they are plain files of the expected name
 * shape. The remaining tests cover CRLF log appends, refusal of anything that is not a regular
 * file, and whole-file reads bounded by a limit.
 */
#include "host/os/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "host/os/text.h"
#include "tests/support/TempDir.h"

namespace {

using namespace host::file;
using host::text::utf8_to_cp932;

std::string as_text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(HostFile, DispositionsFollowTheWindowsRules) {
  // The exists field decides whether "old" is written first. A null content_after means the file
  // must be absent afterwards; for example, CreateAlways on an existing file leaves "".
  struct Case {
    Disposition disposition;
    bool exists;
    bool opens;
    uint32_t error;
    const char* content_after;  // the file after opening (nullptr: absent)
  } cases[] = {
      {Disposition::CreateNew, false, true, kOk, ""},
      {Disposition::CreateNew, true, false, kExists, "old"},
      {Disposition::CreateAlways, false, true, kOk, ""},
      {Disposition::CreateAlways, true, true, kOk, ""},
      {Disposition::OpenExisting, false, false, kNotFound, nullptr},
      {Disposition::OpenExisting, true, true, kOk, "old"},
      {Disposition::OpenAlways, false, true, kOk, ""},
      {Disposition::OpenAlways, true, true, kOk, "old"},
      {Disposition::TruncateExisting, false, false, kNotFound, nullptr},
      {Disposition::TruncateExisting, true, true, kOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << static_cast<int>(c.disposition) << " exists "
                                    << c.exists);
    test::TempDir dir;
    if (c.exists) dir.write("F.BIN", "old");
    // The error starts at a value no call returns, so a success must actively report kOk.
    uint32_t error = 12345;
    // The file is opened as "f.bin" while it was created as "F.BIN", which shows the name lookup
    // ignores case. Write access is asked so that truncating dispositions are allowed.
    File f = File::open(utf8_to_cp932(dir / "f.bin"), kGenericRead | kGenericWrite, kShareRead, c.disposition,
                        &error);
    EXPECT_EQ(f.is_open(), c.opens);
    EXPECT_EQ(error, c.error);
    f.close();
    // An existing file keeps its upper-case name; a new one gets the name that was asked for.
    std::string name = c.exists ? "F.BIN" : "f.bin";
    EXPECT_EQ(test::file_exists(dir / name), c.content_after != nullptr);
    if (c.content_after) {
      EXPECT_EQ(as_text(test::read_file(dir / name)), c.content_after);
    }
  }
}

TEST(HostFile, OpenErrorsTellWhatIsMissing) {
  test::TempDir dir;
  dir.mkdirs("sub");
  uint32_t error = 0;
  EXPECT_FALSE(
      File::open(utf8_to_cp932(dir / "nodir/x"), kGenericRead, kShareRead, Disposition::OpenExisting, &error)
          .is_open());
  // A missing parent folder gives kPathNotFound, distinct from kNotFound for a missing file in a
  // folder that exists.
  EXPECT_EQ(error, kPathNotFound);
  // A folder is not a file.
  EXPECT_FALSE(
      File::open(utf8_to_cp932(dir / "sub"), kGenericRead, kShareRead, Disposition::OpenExisting, &error)
          .is_open());
  EXPECT_EQ(error, kAccessDenied);
  // Emptying without the right to write.
  dir.write("keep", "abc");
  // TruncateExisting with read access only is refused, and the contents stay whole.
  EXPECT_FALSE(
      File::open(utf8_to_cp932(dir / "keep"), kGenericRead, kShareRead, Disposition::TruncateExisting, &error)
          .is_open());
  EXPECT_EQ(as_text(test::read_file(dir / "keep")), "abc");
}

TEST(HostFile, ReadWriteSeekAndSize) {
  test::TempDir dir;
  const std::string p = utf8_to_cp932(dir / "データ.bin");
  File w = File::open(p, kWriteData, kShareNone, Disposition::CreateAlways);
  ASSERT_TRUE(w.is_open());
  EXPECT_EQ(w.write("0123456789", 10), 10);
  EXPECT_TRUE(w.sync());
  // A null buffer of length 0 on a write-only handle gives 0 and does not fail.
  EXPECT_EQ(w.read(nullptr, 0), 0);  // nothing to read from a write-only handle
  w.close();

  File r = File::open(p, kGenericRead, kShareRead, Disposition::OpenExisting);
  ASSERT_TRUE(r.is_open());
  EXPECT_EQ(r.size(), 10);
  // The seek returns the new position, here 10 - 4 = 6.
  EXPECT_EQ(r.seek(-4, Origin::End), 6);
  char buf[16] = {};
  EXPECT_EQ(r.read(buf, sizeof buf), 4);  // a short read gives what remains
  EXPECT_STREQ(buf, "6789");
  EXPECT_EQ(r.read(buf, sizeof buf), 0);
  EXPECT_EQ(r.seek(100, Origin::Begin), 100);  // past the end is allowed
  EXPECT_EQ(r.read(buf, 1), 0);
  // The target would be 100 - 200 = -100, before the start, so the seek answers -1.
  EXPECT_EQ(r.seek(-200, Origin::Current), -1);
  EXPECT_EQ(r.seek(2, Origin::Begin), 2);
  EXPECT_EQ(r.seek(1, Origin::Current), 3);

  // The move leaves the source closed, while the new handle keeps position 3 and so reads '3'.
  File moved = std::move(r);
  EXPECT_FALSE(r.is_open());
  EXPECT_EQ(moved.read(buf, 1), 1);
  EXPECT_EQ(buf[0], '3');
  moved.close();
  // A closed handle answers -1 everywhere, which keeps it apart from a read at the end of the
  // file, which gives 0.
  EXPECT_EQ(moved.read(buf, 1), -1);
  EXPECT_EQ(moved.seek(0, Origin::Begin), -1);
  EXPECT_EQ(moved.size(), -1);
}

TEST(HostFile, AttributesFoldersAndRemoval) {
  test::TempDir dir;
  dir.write("File.txt", "x");
  EXPECT_EQ(attributes(utf8_to_cp932(dir.path())), Attr::Directory);
  EXPECT_EQ(attributes(utf8_to_cp932(dir / "file.TXT")), Attr::File);
  EXPECT_EQ(attributes("/dev/null"), Attr::Device);
  EXPECT_EQ(attributes(utf8_to_cp932(dir / "none")), Attr::Missing);

  uint32_t error = 0;
  const std::string sub = utf8_to_cp932(dir / "Pellam");
  EXPECT_TRUE(create_directory(sub, &error));
  // A name differing only in case is the same folder, so the call reports kExists.
  EXPECT_FALSE(create_directory(utf8_to_cp932(dir / "PELLAM"), &error));  // same folder
  EXPECT_EQ(error, kExists);
  // Only the last path element is created, and a missing parent gives kPathNotFound.
  EXPECT_FALSE(create_directory(utf8_to_cp932(dir / "a/b"), &error));  // one level only
  EXPECT_EQ(error, kPathNotFound);

  // "FILE.txt" finds File.txt. The second removal fails because the file is already gone.
  EXPECT_TRUE(remove_file(utf8_to_cp932(dir / "FILE.txt")));
  EXPECT_FALSE(remove_file(utf8_to_cp932(dir / "File.txt")));
  EXPECT_FALSE(remove_file(sub));  // folders are not files
}

TEST(HostFile, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string p = dir.write("save.dat", "old contents");
  ::chmod(p.c_str(), 0640);
  // The write goes through an upper-case name, yet it replaces save.dat under its stored name.
  ASSERT_TRUE(write_file_atomic(utf8_to_cp932(dir / "SAVE.DAT"), "new", 3));
  EXPECT_EQ(as_text(test::read_file(p)), "new");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A zero-length write still creates the file.
  EXPECT_TRUE(write_file_atomic(utf8_to_cp932(dir / "fresh.dat"), "", 0));
  EXPECT_TRUE(test::file_exists(dir / "fresh.dat"));
  EXPECT_FALSE(write_file_atomic(utf8_to_cp932(dir / "missing/x.dat"), "x", 1));
  // Only the two files are left: no temporary stays behind.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fresh.dat", "save.dat"}));
  // open_stdio matches names without regard to case too, and it sees the new contents.
  std::FILE* f = open_stdio(utf8_to_cp932(dir / "Save.dat"), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
  EXPECT_STREQ(buf, "new");
  std::fclose(f);
}

TEST(HostFile, AtomicWriteInPiecesAsksForEveryByteOnceAndAFailedPieceKeepsTheOldFile) {
  test::TempDir dir;
  const std::string p = dir.write("save.dat", "old contents");
  // The value depends on the offset, so a piece written at a wrong place or asked for twice shows
  // up.
  const auto byte = [](uint64_t at) { return static_cast<uint8_t>(at * 7 + at / 251); };
  std::vector<std::pair<uint64_t, size_t>> asked;
  ASSERT_TRUE(write_file_atomic(
      utf8_to_cp932(p), 1000,
      [&](uint64_t offset, void* buffer, size_t n) {
        asked.emplace_back(offset, n);
        for (size_t i = 0; i < n; ++i) static_cast<uint8_t*>(buffer)[i] = byte(offset + i);
        return true;
      },
      300));
  // 1000 bytes in pieces of 300 give three full pieces and a last one of 1000 - 900 = 100.
  EXPECT_EQ(asked, (std::vector<std::pair<uint64_t, size_t>>{{0, 300}, {300, 300}, {600, 300}, {900, 100}}));
  const std::vector<uint8_t> got = test::read_file(p);
  ASSERT_EQ(got.size(), 1000u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], byte(i)) << i;

  dir.write("save.dat", "old contents");
  EXPECT_FALSE(write_file_atomic(
      utf8_to_cp932(p), 1000, [](uint64_t offset, void*, size_t) { return offset < 300; }, 300));
  EXPECT_EQ(as_text(test::read_file(p)), "old contents");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file is gone";
}

// A write killed half-way leaves its temporary file; the clean-up finds it by the
// name the write gave it, removes only that, and leaves the old file whole.
TEST(HostFile, TheTemporaryFileOfAKilledWriteIsRemovedAndNothingElse) {
  test::TempDir dir;
  const std::string p = dir.write("save.dat", "old contents");
  dir.write("other.dat", "x");
  // The child kills itself on being asked for the second piece, so its temporary file exists and
  // is partly filled. _exit(0) is reached only if the kill did not happen.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write_file_atomic(
        utf8_to_cp932(p), 1000,
        [](uint64_t offset, void* buffer, size_t n) {
          if (offset > 0) ::raise(SIGKILL);
          std::memset(buffer, 'n', n);
          return true;
        },
        300);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    left.push_back(e.path().filename().string());
  // The three entries are save.dat, other.dat and the temporary file.
  ASSERT_EQ(left.size(), 3u) << "the killed write's temporary file stays";

  // The sweep looks only for temporaries of the named file.
  EXPECT_TRUE(remove_stale_temporaries(utf8_to_cp932(dir / "other.dat")).empty());
  const std::vector<std::string> removed = remove_stale_temporaries(utf8_to_cp932(dir / "SAVE.DAT"));
  ASSERT_EQ(removed.size(), 1u);
  // The removed name uses the stored lower-case name, though the sweep was asked with "SAVE.DAT".
  EXPECT_EQ(removed[0].rfind(".save.dat.tmp-", 0), 0u) << removed[0];
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.dat", "save.dat"}));
  EXPECT_EQ(as_text(test::read_file(p)), "old contents");
}

// Another process that runs the given work once it is started, tells when it holds
// what it must hold, and goes on when it is let go.
class OtherProcess {
 public:
  // Two pipes carry the hand-off: the child writes one byte on ready_ and then blocks reading go_.
  // The constructor blocks until that byte arrives. A failed hand-off in the child exits with 90.
  explicit OtherProcess(const std::function<int(const std::function<void()>& ready_then_wait)>& work) {
    EXPECT_EQ(::pipe(ready_), 0);
    EXPECT_EQ(::pipe(go_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready_[0]);
      ::close(go_[1]);
      const auto ready_then_wait = [this] {
        char c = 1;
        if (::write(ready_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) ::_exit(90);
      };
      ::_exit(work(ready_then_wait));
    }
    // Only the other side's ends stay open there, so that its end is seen here.
    ::close(ready_[1]);
    ::close(go_[0]);
    // Had the child exited without signalling, this read would give 0 rather than block, since
    // every write end of ready_ is then closed.
    char c = 0;
    EXPECT_EQ(::read(ready_[0], &c, 1), 1) << "the other process never held its file";
  }
  // Lets it go on and returns its exit status (-1 when it did not exit normally).
  int Release() {
    char c = 1;
    EXPECT_EQ(::write(go_[1], &c, 1), 1);
    int status = 0;
    EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
    ::close(ready_[0]);
    ::close(go_[1]);
    // An exit status of 0 shows the work finished after its release.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

std::vector<std::string> Names(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A second copy of the program sweeps at its start while the first may be in the
// middle of a write: a temporary file another process holds stays, and that write
// still ends in its rename. What nobody holds goes, within the sweep's other rules.
TEST(HostFile, TheSweepRemovesOnlyTheTemporaryFilesNoRunningWriteHolds) {
  namespace fs = std::filesystem;
  // kind picks how the case's file is made, and removed is the sweep's expected result. A name is
  // taken only as ".save.dat.tmp-" followed by exactly six letters or digits: five, seven or a '-'
  // are refused.
  struct Case {
    const char* what;
    const char* name;  // nullptr: the name a write in another process gave its file
    enum Kind { Plain, HeldByAnother, WriteUnderWay, Folder, Link, Fifo, OtherUser } kind;
    bool removed;
  } cases[] = {
      {"a write under way in another process", nullptr, Case::WriteUnderWay, false},
      {"a plain file another process holds locked", ".save.dat.tmp-Held01", Case::HeldByAnother, false},
      {"a plain file nobody holds", ".save.dat.tmp-Left01", Case::Plain, true},
      {"a name of five letters", ".save.dat.tmp-Left0", Case::Plain, false},
      {"a name of seven letters", ".save.dat.tmp-Left012", Case::Plain, false},
      {"a name without its dot", "save.dat.tmp-Left01", Case::Plain, false},
      {"a name with a sign", ".save.dat.tmp-Lef-01", Case::Plain, false},
      {"another file's name", ".other.dat.tmp-Left01", Case::Plain, false},
      {"a folder", ".save.dat.tmp-Fold01", Case::Folder, false},
      {"a link to a file nobody holds", ".save.dat.tmp-Link01", Case::Link, false},
      {"a FIFO", ".save.dat.tmp-Fifo01", Case::Fifo, false},
      {"another user's file", ".save.dat.tmp-User01", Case::OtherUser, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root can chown, so the case is skipped for other users.
    if (c.kind == Case::OtherUser && ::geteuid() != 0) continue;  // only root can give a file away
    test::TempDir dir;
    const std::string save = dir.write("save.dat", "old contents");
    // outside/target is what the Link case points at; it must survive any sweep.
    const std::string outside = dir.write("outside/target", "outside");
    std::optional<OtherProcess> other;
    const std::string file = c.name ? dir / c.name : std::string();
    switch (c.kind) {
      case Case::Plain: dir.write(c.name, "half"); break;
      case Case::HeldByAnother:
        dir.write(c.name, "half");
        // The other process holds an exclusive flock on the file, which the sweep must respect. It
        // returns 91 if it could not open or lock the file.
        other.emplace([&](const std::function<void()>& ready_then_wait) {
          const int fd = ::open(file.c_str(), O_RDONLY);
          if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 91;
          ready_then_wait();
          return 0;
        });
        break;
      case Case::WriteUnderWay:
        other.emplace([&](const std::function<void()>& ready_then_wait) {
          const bool written = write_file_atomic(
              utf8_to_cp932(save), 1000,
              [&](uint64_t offset, void* buffer, size_t n) {
                // The pause comes when the second piece is asked for, so the temporary file exists
                // and is held by the running write. A failed write returns 92.
                if (offset == 300) ready_then_wait();  // half-way, its file made
                std::memset(buffer, 'n', n);
                return true;
              },
              300);
          return written ? 0 : 92;
        });
        break;
      case Case::Folder: dir.mkdirs(c.name); break;
      case Case::Link: fs::create_symlink(outside, file); break;
      case Case::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
      case Case::OtherUser:
        dir.write(c.name, "half");
        ASSERT_EQ(::chown(file.c_str(), 12345, 12345), 0);
        break;
    }
    const std::vector<std::string> before = Names(dir);
    // For WriteUnderWay, the third entry is the running write's temporary file.
    ASSERT_EQ(before.size(), 3u);  // outside, save.dat and the case's file

    const std::vector<std::string> removed = remove_stale_temporaries(utf8_to_cp932(dir / "SAVE.DAT"));
    if (c.removed) {
      EXPECT_EQ(removed, std::vector<std::string>{c.name});
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"outside", "save.dat"}));
    } else {
      EXPECT_TRUE(removed.empty()) << removed[0];
      EXPECT_EQ(Names(dir), before);
    }
    EXPECT_EQ(as_text(test::read_file(outside)), "outside");
    if (other) {
      // Once let go, the write must still finish, with exit 0, even though a sweep ran beside it.
      EXPECT_EQ(other->Release(), 0);
    }
    // The write under way ends as it would without the sweep: its file in place.
    EXPECT_EQ(as_text(test::read_file(save)),
              c.kind == Case::WriteUnderWay ? std::string(1000, 'n') : "old contents");
  }
}

// A sweep may meet a write in the moment between the creation of its file and its
// lock: that write then starts again under another name. Sweeping without pause beside
// a few hundred writes of another process, no write fails.
TEST(HostFile, EveryWriteEndsThoughAnotherProcessSweepsBesideIt) {
  test::TempDir dir;
  const std::string save = utf8_to_cp932(dir.write("save.dat", "old"));
  constexpr int kWrites = 400;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    // Failures are capped at 100 so the count fits in an exit status.
    for (int i = 0; i < kWrites; ++i) failed += write_file_atomic(save, "new", 3) ? 0 : 1;
    ::_exit(std::min(failed, 100));
  }
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) remove_stale_temporaries(save);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed";
  EXPECT_EQ(as_text(test::read_file(dir / "save.dat")), "new");
  // After the last write and sweeps, only save.dat is left, holding "new".
  EXPECT_EQ(Names(dir), std::vector<std::string>{"save.dat"});
}

TEST(HostFile, AppendTextModeWritesCrLf) {
  test::TempDir dir;
  const std::string p = utf8_to_cp932(dir / "TalvinOpus.log");
  // Each "\n" becomes "\r\n", so "a\nb" adds "a\r\nb".
  EXPECT_TRUE(append_text_mode(p, "a\nb"));
  // "\r\n\n" adds "\r\n\r\n", which gives "a\r\nb\r\n\r\n" in all.
  EXPECT_TRUE(append_text_mode(p, "\r\n\n"));  // a line end the text has already stays one
  EXPECT_EQ(as_text(test::read_file(dir / "TalvinOpus.log")), "a\r\nb\r\n\r\n");
  EXPECT_FALSE(append_text_mode(utf8_to_cp932(dir / "missing/x.log"), "x\n"));
}

// Every way a file is opened, tried on what is no regular file. Each must refuse
// at once: a FIFO blocks an ordinary open until its other end comes, and a device
// reads without end.
TEST(HostFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The links lead to character devices, so refusal must look at what a link leads to.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink("/dev/urandom", dir / "urandom");
  dir.mkdirs("folder");
  struct Open {
    const char* what;
    std::function<bool(const std::string& cp932)> opens;
  };
  // Each refusal from File::open must report kAccessDenied.
  const auto file_open = [](uint32_t access, Disposition d) {
    return [=](const std::string& p) {
      uint32_t error = 0;
      const bool opened = File::open(p, access, kShareRead, d, &error).is_open();
      if (!opened) {
        EXPECT_EQ(error, kAccessDenied);
      }
      return opened;
    };
  };
  const auto stdio = [](const char* mode) {
    return [=](const std::string& p) {
      std::FILE* f = open_stdio(p, mode);
      if (f) std::fclose(f);
      return f != nullptr;
    };
  };
  const Open opens[] = {
      {"read existing", file_open(kGenericRead, Disposition::OpenExisting)},
      {"read and write", file_open(kGenericRead | kGenericWrite, Disposition::OpenAlways)},
      {"write, create always", file_open(kGenericWrite, Disposition::CreateAlways)},
      {"write data only", file_open(kWriteData, Disposition::OpenExisting)},
      {"stdio rb", stdio("rb")},
      {"stdio wb", stdio("wb")},
      {"stdio r+b", stdio("r+b")},
      {"append text", [](const std::string& p) { return append_text_mode(p, "line\n"); }},
      {"atomic write", [](const std::string& p) { return write_file_atomic(p, "x", 1); }},
      {"whole file",
       [](const std::string& p) {
         std::string text;
         // read_native_file takes a UTF-8 path. A refusal must be NotAFile and leave the text
         // empty.
         const ReadStatus status = read_native_file(host::text::cp932_to_utf8(p), 1 << 20, &text);
         if (status != ReadStatus::Ok) {
           EXPECT_EQ(status, ReadStatus::NotAFile);
           EXPECT_TRUE(text.empty());
         }
         return status == ReadStatus::Ok;
       }},
  };
  for (const char* name : {"fifo", "zero", "urandom", "folder"}) {
    for (const Open& o : opens) {
      SCOPED_TRACE(testing::Message() << name << ": " << o.what);
      EXPECT_FALSE(o.opens(utf8_to_cp932(dir / name)));
    }
  }
  // Nothing was put in their place.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
  // The failed tries, the atomic write among them, must not have replaced the link or the other
  // entries.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  // A regular file opens every way, also behind a link, but for the text appended
  // (the log), which is never written through a link.
  std::filesystem::create_symlink(dir / "real", dir / "link");
  for (const char* name : {"real", "link"}) {
    for (const Open& o : opens) {
      SCOPED_TRACE(testing::Message() << name << ": " << o.what);
      // real is rewritten before each try, so each one starts from "abc". The last try only reads,
      // which lets the final check expect "abc".
      dir.write("real", "abc");
      const bool link = std::string(name) == "link";
      if (link && std::string(o.what) == "atomic write") continue;  // replaces the link
      // Every way succeeds except the log append through the link.
      EXPECT_EQ(o.opens(utf8_to_cp932(dir / name)), !link || std::string(o.what) != "append text");
    }
  }
  EXPECT_EQ(as_text(test::read_file(dir / "real")), "abc");
}

TEST(HostFile, AWholeFileIsReadUpToItsLimit) {
  test::TempDir dir;
  dir.write("ten", "0123456789");
  struct Case {
    const char* name;
    size_t limit;
    ReadStatus status;
    const char* text;
  } cases[] = {
      {"ten", 10, ReadStatus::Ok, "0123456789"},  {"ten", 100, ReadStatus::Ok, "0123456789"},
      {"ten", 9, ReadStatus::TooLarge, ""},       {"missing", 10, ReadStatus::Missing, ""},
      {"ten/below", 10, ReadStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " limit " << c.limit);
    std::string text = "old";
    EXPECT_EQ(read_native_file(dir / c.name, c.limit, &text), c.status);
    EXPECT_EQ(text, c.text);
  }
  // A file whose size the system does not know beforehand is still bounded.
  std::string text;
  EXPECT_EQ(read_native_file("/proc/self/status", 1 << 20, &text), ReadStatus::Ok);
  EXPECT_NE(text.find("Pid:"), std::string::npos);
  // With a limit of 8 the read stops as soon as it passes 8 bytes.
  EXPECT_EQ(read_native_file("/proc/self/status", 8, &text), ReadStatus::TooLarge);
  EXPECT_EQ(describe(ReadStatus::TooLarge, 8), "is larger than 8 bytes");
}

}  // namespace
