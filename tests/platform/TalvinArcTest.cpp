// The archive tool, run as the build made it: what it packs, lists and extracts,
// and that the game's reader sees the same entries.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/path.h"
#include "platform/LibFileSystem.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

#ifndef TALVIN_ARC_PATH
#error "TALVIN_ARC_PATH names the talvin-arc binary under test"
#endif

namespace {

using test::Bytes;

// exit_code stays -1 when the tool did not exit normally, for example when it was killed by a
// signal.
struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The recording dialog backend counts any box the game's readers raise, so a read that silently
// showed an error is caught later.
class ArcTool : public ::testing::Test {
 protected:
  ArcTool() { host::dialog::set_backend(&record_); }
  ~ArcTool() override { host::dialog::set_backend(nullptr); }

  // Runs talvin-arc with the arguments (each single-quoted for the shell).
  ToolRun arc(const std::vector<std::string>& args) {
    // Each argument is single-quoted, and an embedded quote becomes '\'' (close, escaped quote,
    // reopen). Names with spaces, a lone "-" or a leading '-' therefore reach the tool unchanged.
    std::string command = std::string("'") + TALVIN_ARC_PATH + "'";
    for (const std::string& a : args) {
      std::string quoted;
      for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      command += " '" + quoted + "'";
    }
    const std::string out_file = dir_ / "stdout.txt", err_file = dir_ / "stderr.txt";
    // stdout and stderr go to files in dir_, which are overwritten on each run. stdin comes from
    // /dev/null, so the tool cannot block waiting for input.
    command += " >'" + out_file + "' 2>'" + err_file + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun r;
    // On POSIX, std::system returns a wait status, which the sys/wait macros decode into an exit
    // code.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = test::read_file(out_file), err = test::read_file(err_file);
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
  }

  std::vector<Bytes> sample_files() {
    // The fixed seed makes the random contents the same on every run.
    std::mt19937 rng(1234);
    std::vector<Bytes> files;
    for (size_t size : {1u, 3u, 4u, 7u, 1000u, 70001u}) {
      Bytes b(size);
      for (auto& x : b) x = static_cast<uint8_t>(rng());
      files.push_back(b);
    }
    // The explicit length of 13 keeps the embedded NUL and the trailing 0x1A. Together with CR LF,
    // these bytes would change under any text-mode handling.
    files.push_back(test::bytes_of(std::string("CR LF\r\n\0zero\x1a", 13)));
    return files;
  }

  // "index offset size" lines as numbers.
  static std::vector<std::array<uint64_t, 3>> parse_list(const std::string& text) {
    std::vector<std::array<uint64_t, 3>> rows;
    std::istringstream in(text);
    std::array<uint64_t, 3> row;
    while (in >> row[0] >> row[1] >> row[2]) rows.push_back(row);
    return rows;
  }

  test::TempDir dir_;
  host::dialog::RecordBackend record_;
};

// A "-" after entries 1 and 4 adds empty entries, giving 9 entries from 7 files. The index is
// therefore 4 + 8 * 9 = 76 bytes. The listed offsets are running sums of the sizes: entries are
// stored back to back in order, and empty ones take no bytes.
TEST_F(ArcTool, PackListExtractRoundTripArbitraryFilesByteForByte) {
  const std::vector<Bytes> files = sample_files();
  std::vector<std::string> args = {"pack", dir_ / "out", "03"};
  std::vector<Bytes> expected;  // entry by entry, '-' as empty
  for (size_t i = 0; i < files.size(); ++i) {
    args.push_back(dir_.write("in/file" + std::to_string(i) + ".bin", files[i]));
    expected.push_back(files[i]);
    if (i == 1 || i == 4) {
      args.push_back("-");
      expected.push_back({});
    }
  }
  ToolRun r = arc(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(test::file_exists(dir_ / "out/data03.dll"));
  EXPECT_EQ(test::read_file(dir_ / "out/data03.dll").size(), 4 + 8 * expected.size());

  r = arc({"list", dir_ / "out", "03"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto rows = parse_list(r.out);
  ASSERT_EQ(rows.size(), expected.size()) << r.out;
  uint64_t offset = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i], (std::array<uint64_t, 3>{i, offset, expected[i].size()}));
    offset += expected[i].size();
  }

  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string out = dir_ / ("back" + std::to_string(i));
    r = arc({"extract", dir_ / "out", "03", std::to_string(i), out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(test::file_exists(out));
    EXPECT_EQ(test::read_file(out), expected[i]);
  }
  // r holds the last extract's run, which must have written nothing to stderr.
  EXPECT_EQ(r.err, "");
}

// One archive is scrambled, with the script as entry 1 after an empty entry 0. The other has a
// 4-byte head, with the script as entry 0. The game's readers run inside dir_ and must each return
// the original 20 bytes.
TEST_F(ArcTool, ScrambledAndHeadedArchivesReadBackThroughTheGamesReaders) {
  const Bytes script = test::bytes_of("#script of 4 x 3 + 2");
  const std::string path = dir_.write("in/script.bin", script);

  ASSERT_EQ(arc({"pack", "--scramble", dir_ / "DATA", "5", "-", path}).exit_code, 0);
  ASSERT_EQ(arc({"pack", "--head4", dir_ / "DATA", "11", path, "-"}).exit_code, 0);
  {
    test::ScopedCwd cwd(dir_.path());
    LibFileSystem::Block block;
    uint32_t size = LibFileSystem::ReadAdvScript(1, &block);
    ASSERT_EQ(size, script.size());
    EXPECT_EQ(Bytes(block.get(), block.get() + size), script);
    size = LibFileSystem::ReadGrowthTable(0, &block);
    ASSERT_EQ(size, script.size());
    EXPECT_EQ(Bytes(block.get(), block.get() + size), script);
  }
  EXPECT_EQ(record_.count(), 0u);
  // The stored bytes are the scrambled ones; --descramble undoes it.
  EXPECT_EQ(test::read_file(dir_ / "DATA/data05.gd"), test::scrambled(script));
  ASSERT_EQ(arc({"extract", "--descramble", dir_ / "DATA", "05", "1", dir_ / "plain"}).exit_code, 0);
  EXPECT_EQ(test::read_file(dir_ / "plain"), script);
  // An empty entry keeps size 0 even with a head.
  const auto rows = parse_list(arc({"list", dir_ / "DATA", "11"}).out);
  ASSERT_EQ(rows.size(), 2u);
  // The head adds 4 bytes to the stored size: 20 + 4 = 24.
  EXPECT_EQ(rows[0][2], script.size() + 4);
  EXPECT_EQ(rows[1][2], 0u);
}

// The manifest mixes a comment, a blank line, a CRLF ending, a name with a space and a "-" entry.
// The highest number, 25000, makes 25001 rows, only two of which hold bytes; entry 2 holds the 9
// bytes "picture a".
TEST_F(ArcTool, ManifestPlacesEntriesAtFixedNumbers) {
  dir_.write("pics/a.png", test::bytes_of("picture a"));
  dir_.write("pics/b b.png", test::bytes_of("picture b"));
  const std::string manifest = dir_.write("pics/list.txt",
                                          "# pictures\n"
                                          "25000 b b.png\n"
                                          "\n"
                                          "2 a.png\r\n"
                                          "3 -\n");
  ToolRun r = arc({"pack", "--manifest", manifest, dir_ / "out", "01"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto rows = parse_list(arc({"list", dir_ / "out", "01"}).out);
  ASSERT_EQ(rows.size(), 25001u);
  size_t non_empty = 0;
  for (const auto& row : rows) non_empty += row[2] != 0;
  EXPECT_EQ(non_empty, 2u);
  EXPECT_EQ(rows[2][2], 9u);
  ASSERT_EQ(arc({"extract", dir_ / "out", "01", "25000", dir_ / "b"}).exit_code, 0);
  EXPECT_EQ(test::read_file(dir_ / "b"), test::bytes_of("picture b"));

  // A repeated number, a non-numeric number, a line with no name, the number 1000000 and a file
  // that does not exist must each fail and name the tool on stderr.
  for (const char* bad : {"5 a.png\n5 a.png\n", "x a.png\n", "7\n", "1000000 a.png\n", "1 missing.png\n"}) {
    SCOPED_TRACE(bad);
    r = arc({"pack", "--manifest", dir_.write("pics/bad.txt", bad), dir_ / "bad", "01"});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("talvin-arc: "), std::string::npos) << r.err;
  }
}

// The good archive holds 3 and 5 bytes at offsets 0 and 3. Cutting the data to 6 bytes puts the
// second entry (3 + 5 = 8) outside the data file. Dropping one index byte makes the index's length
// not 4 + 8n.
TEST_F(ArcTool, ABadArchiveIsNamedOnStderrWithAFailingExit) {
  const test::ArchiveBytes good = test::build_archive({test::bytes_of("abc"), test::bytes_of("defgh")});
  struct Case {
    const char* name;
    test::ArchiveBytes archive;
    std::vector<std::string> command;  // after DIR NN are added: list, or extract INDEX
    std::string message;
  };
  test::ArchiveBytes odd_index = good, cut = good;
  odd_index.index.pop_back();
  cut.data.resize(6);
  const Case cases[] = {
      {"index not 4 + 8n bytes", odd_index, {"list"}, "bad archive"},
      {"entry outside the data file", cut, {"list"}, "lies outside"},
      {"extract from a cut data file", cut, {"extract", "1"}, "lies outside"},
      {"entry number past the index", good, {"extract", "2"}, "no entry 2"},
      {"negative entry number", good, {"extract", "-1"}, "no entry -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_archive(dir_, 2, c.archive);
    // The command word comes first, then the folder and "02", then the rest; extract also gets an
    // output path.
    std::vector<std::string> args = {c.command[0], dir_ / "DATA", "02"};
    args.insert(args.end(), c.command.begin() + 1, c.command.end());
    if (c.command[0] == "extract") args.push_back(dir_ / "out");
    const ToolRun r = arc(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  // A missing index fails with 1, like a bad archive. Archive number 100 and an unknown command
  // exit with 2 instead.
  const ToolRun missing = arc({"list", dir_ / "nothing", "02"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read index"), std::string::npos) << missing.err;
  EXPECT_EQ(arc({"list", dir_ / "DATA", "100"}).exit_code, 2);
  EXPECT_EQ(arc({"frobnicate"}).exit_code, 2);
}

}  // namespace
