// Runs of the built program on the demo's install tree, headless: one tree for the
// whole test program (and a copy of it without the movie file, made when first
// asked for), the input script's lines, the saved files and the dumped frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

namespace test {

using Frame = std::vector<uint32_t>;

struct DemoRun {
  std::vector<Frame> shots;  // the dumps, in the order asked for
  std::string err;           // what the program wrote to stderr
};

// One line of an input script.
std::string demo_line(int pass, const std::string& what);
// A pointer move to `at` and a click there two passes later (a list lights a row on
// hover, so clicks on rows are preceded by a move).
std::string demo_click(int pass, const std::string& at);
// A key pressed at `pass` and let go two passes later (scan: its scan code), or only
// held down or let go.
std::string demo_key(int pass, int scan);
std::string demo_key_down(int pass, int scan);
std::string demo_key_up(int pass, int scan);
// A yes/no question answered yes: Left puts the pointer on yes, Return takes it.
std::string demo_yes(int pass);
// Whether the save file marks the script read, or the map script seen.
bool read_mark(const Bytes& save, int script);
bool sim_script_seen(const Bytes& save, int script);
// A dumped 640 x 480 frame; EXPECTs its size (empty when the file is missing).
Frame read_frame(const std::string& file);
// The mean of (r + g + b) / 3 of a frame over the rectangle [x0, x1) x [y0, y1).
double mean_level(const Frame& f, int x0, int y0, int x1, int y1);
// A rectangle [x0, x1) x [y0, y1) of a frame.
struct Region {
  int x0, y0, x1, y1;
};
// The share of the region's pixels that two frames hold alike, up to the few levels
// by which the map's drifting clouds move a pixel.
double alike(const Frame& a, const Frame& b, const Region& r);

class DemoRunTest : public ::testing::Test {
 protected:
  // The tree is built by the first suite of the process and kept for its later
  // suites: building it is the greater part of a run's time under a sanitizer.
  static void SetUpTestSuite();
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  // The install tree: "install", or "bare" (without the movie file).
  static std::string Install(const std::string& which = "install");

  // A run in the folders of `home` (dir_ when null) with the input script and
  // `settings` (a null value removes a variable); `frames` passes, or 0 for a run
  // that must end by itself (killed after 300 s); the dumps in TALVIN_DUMP's form.
  // EXPECTs a normal exit with status 0, no message box and no picture that failed
  // to load.
  RunResult Run(const std::string& input, int frames, std::map<std::string, const char*> settings = {},
                const std::string& dumps = "", const TempDir* home = nullptr,
                const std::string& install = "install");

  // `frames` passes from `scene` (and `script` for the story scene, or null) with the
  // input script, in dir_'s home, on the tree `install`; EXPECTs a normal exit and a
  // frame for every dump, and no picture that failed to load. A message box is the
  // caller's to check.
  DemoRun Play(const char* scene, const char* script, const std::string& input, int frames,
               const std::vector<int>& dumps = {}, const char* install = "install");

  // The file dir_/<name>.png, where a dump named so goes, and its frame.
  std::string DumpFile(const std::string& name, const TempDir* home = nullptr) const;
  Frame Shot(const std::string& name, const TempDir* home = nullptr) const {
    return read_frame(DumpFile(name, home));
  }
  // The dump compared with the golden frame of the same name.
  void ExpectGolden(const std::string& name) const;

  // The save file of home (dir_ when null); EXPECTs that there is one.
  Bytes Save(const TempDir* home = nullptr) const;
  // Save slot `slot` of that file, null when there is no whole file (EXPECTed).
  std::unique_ptr<SaveSlot> SavedSlot(int slot, const TempDir* home = nullptr) const;
  // EXPECTs that the log of home names no picture that could not be loaded.
  void ExpectEveryPictureLoaded(const TempDir& home) const;
  // The program's log of home (dir_ when null), "" when there is none.
  std::string Log(const TempDir* home = nullptr) const;

  static TempDir* tree_;
  static bool built_;
  TempDir dir_;
};

}  // namespace test
