/*
 * Builds the demo's install tree once per test process and runs the program on it headless,
 * passing the input script, the pass count and the dump list through TALVIN_ environment
 * variables, then reads back the save file, the log and the dumped PNG frames. SetUpTestSuite must
 * run before anything else: Install dereferences tree_, and Run and Play call Install. Run and
 * Play write input.txt into their home folder, so a later run in the same home replaces the
 * earlier run's script. The input helpers only format text lines of the form "<pass> <action>".
 */
#include "tests/main/demo_runs.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "SYSTEM/save_records.h"
#include "platform/ScanCodes.h"
#include "tests/OBJECT/golden.h"
#include "tools/demo/demo_build.h"

namespace test {

// Null until the first SetUpTestSuite of the process; every later suite sees it set and skips the
// build.
TempDir* DemoRunTest::tree_ = nullptr;
bool DemoRunTest::built_ = false;

namespace {

// Holds the tree until the program's end, so that every suite of the program uses it.
std::unique_ptr<TempDir>& TreeHolder() {
  // A function-local static, so the tree lives until the program exits, after every suite; tree_
  // only borrows it.
  static std::unique_ptr<TempDir> tree;
  return tree;
}

}  // namespace

// For example, demo_line(100, "click 20 300") gives "100 click 20 300\n".
std::string demo_line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }

std::string demo_click(int pass, const std::string& at) {
  return demo_line(pass, "move " + at) + demo_line(pass + 2, "click " + at);
}

std::string demo_key_down(int pass, int scan) {
  return demo_line(pass, "key " + std::to_string(scan) + " down");
}

std::string demo_key_up(int pass, int scan) { return demo_line(pass, "key " + std::to_string(scan) + " up"); }

// demo_key(190, s) presses at pass 190 and lets go at 192.
std::string demo_key(int pass, int scan) { return demo_key_down(pass, scan) + demo_key_up(pass + 2, scan); }

// Left goes down at pass and up at pass + 2, then Return goes down at pass + 6 and up at pass + 8.
std::string demo_yes(int pass) { return demo_key(pass, SCAN_LEFT) + demo_key(pass + 6, SCAN_RETURN); }

namespace {

bool SaveBit(const Bytes& save, size_t field, int bit) {
  // Bits are counted from the field's offset, low bit first: bit 42 is bit 2 of byte field + 5. A
  // byte past the file's end reads as false rather than out of bounds.
  const size_t byte = field + static_cast<size_t>(bit) / 8;
  return byte < save.size() && ((save[byte] >> (bit % 8)) & 1) != 0;
}

}  // namespace

bool read_mark(const Bytes& save, int script) {
  return SaveBit(save, offsetof(SystemSave, script_read), script);
}

bool sim_script_seen(const Bytes& save, int script) {
  return SaveBit(save, offsetof(SystemSave, sim_script_seen), script);
}

Frame read_frame(const std::string& file) {
  uint32_t w = 0, h = 0;
  // Only the pixel count is checked; w and h are not compared with 640 and 480.
  Frame frame = read_png_file(file, &w, &h);
  EXPECT_EQ(frame.size(), 640u * 480u) << file;
  return frame;
}

double mean_level(const Frame& f, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      // The level is taken from the low 24 bits as 0xRRGGBB; the top byte is ignored.
      sum += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0;
    }
  return sum / ((x1 - x0) * (y1 - y0));
}

double alike(const Frame& a, const Frame& b, const Region& r) {
  size_t same = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      bool near = true;
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255);
        // A pixel counts as alike only when each of its three channels lies within 40 levels of
        // the other frame's: 0x10 against 0x38 is just inside.
        near = near && d >= -40 && d <= 40;
      }
      same += near ? 1 : 0;
    }
  return static_cast<double>(same) / static_cast<double>((r.x1 - r.x0) * (r.y1 - r.y0));
}

void DemoRunTest::SetUpTestSuite() {
  // Later suites reuse the tree already built or copied.
  if (tree_) return;
  TreeHolder() = std::make_unique<TempDir>();
  tree_ = TreeHolder().get();
  // Under CTest the tree is built once for every run (the DemoRunTree fixture of
  // tests/main) and each test process works on a copy of its own; run by hand, a
  // test program builds it itself.
  const char* prebuilt = std::getenv("TALVIN_TEST_DEMO_TREE");
  if (prebuilt && *prebuilt) {
    std::error_code error;
    // Copy errors are caught in `error` rather than thrown. built_ also needs DATA to exist, so a
    // partial copy makes SetUp fail in every test.
    std::filesystem::copy(prebuilt, *tree_ / "install", std::filesystem::copy_options::recursive, error);
    built_ = !error && std::filesystem::exists(*tree_ / "install/DATA");
    return;
  }
  // Without a prebuilt tree, the tree is built from TALVIN_DEMO_SCRIPTS into install.
  built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
}

std::string DemoRunTest::Install(const std::string& which) {
  const std::filesystem::path tree = *tree_ / which;
  // The bare copy is made on the first request and reused by later tests of the process. The
  // EXPECT on remove fails if the movie was already missing.
  if (which == "bare" && !std::filesystem::exists(tree)) {
    std::filesystem::copy(*tree_ / "install", tree, std::filesystem::copy_options::recursive);
    EXPECT_TRUE(std::filesystem::remove(tree / "DATA/talvin_op.mpg")) << "the movie file is in the tree";
  }
  return tree.string();
}

RunResult DemoRunTest::Run(const std::string& input, int frames, std::map<std::string, const char*> settings,
                           const std::string& dumps, const TempDir* home, const std::string& install) {
  const TempDir& d = home ? *home : dir_;
  const std::string input_file = d.write("input.txt", input);
  const std::string frame_count = std::to_string(frames);
  // These c_str pointers point into locals that stay alive until run_program returns.
  settings["TALVIN_INPUT"] = input_file.c_str();
  // With 0 frames, TALVIN_FRAMES is left unset, so the program runs until it ends by itself, under
  // the 300 s limit.
  if (frames > 0) settings["TALVIN_FRAMES"] = frame_count.c_str();
  if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
  RunResult run = run_program(d, Install(install), settings, frames > 0 ? 0 : 300);
  EXPECT_FALSE(run.timed_out) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ExpectEveryPictureLoaded(d);
  return run;
}

void DemoRunTest::ExpectEveryPictureLoaded(const TempDir& home) const {
  // Every picture a screen of the demo loads is in its archive.
  const std::string log = Log(&home);
  const size_t at = log.find("texture load failed");
  // The message shows 200 characters of the log starting at the first failure.
  EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 200);
}

DemoRun DemoRunTest::Play(const char* scene, const char* script, const std::string& input, int frames,
                          const std::vector<int>& dumps, const char* install) {
  const std::string input_file = dir_.write("input.txt", input);
  const std::string frame_count = std::to_string(frames);
  std::string spec;
  // GCC 12 at -O3 warns of an overlapping copy inside the std::string that
  // "dump" + std::to_string(pass) builds, a known false positive of its -Wrestrict
  // (GCC bug 105329): the literal and the new string never share memory. Clang has no
  // such warning and would warn of the unknown name.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  for (int pass : dumps)
    spec += (spec.empty() ? "" : ",") + std::to_string(pass) + ":" + DumpFile("dump" + std::to_string(pass));
#pragma GCC diagnostic pop
  std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", scene},
                                                 {"TALVIN_FRAMES", frame_count.c_str()},
                                                 {"TALVIN_INPUT", input_file.c_str()}};
  if (script) settings["TALVIN_START_SCRIPT"] = script;
  if (!spec.empty()) settings["TALVIN_DUMP"] = spec.c_str();
  const RunResult run = run_program(dir_, Install(install), settings, 300);
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectEveryPictureLoaded(dir_);
  DemoRun out;
  out.err = run.err;
  // Frames are read in the order of `dumps`. A missing file gives an empty frame and a failed
  // EXPECT in read_frame.
  for (int pass : dumps) out.shots.push_back(Shot("dump" + std::to_string(pass)));
  return out;
}

std::string DemoRunTest::DumpFile(const std::string& name, const TempDir* home) const {
  return (home ? *home : dir_) / (name + ".png");
}

void DemoRunTest::ExpectGolden(const std::string& name) const {
  SCOPED_TRACE(name);
  const Frame frame = Shot(name);
  ASSERT_EQ(frame.size(), 640u * 480u);
  // compare_golden returns "" on a match and a description otherwise.
  EXPECT_EQ(compare_golden(name, frame), "");
}

Bytes DemoRunTest::Save(const TempDir* home) const {
  const std::string file = find_user_file(home ? *home : dir_, "savedata_kv.dat");
  EXPECT_FALSE(file.empty()) << "no save file";
  // With no save file, the result is empty Bytes, which size checks downstream then reject.
  return file.empty() ? Bytes{} : read_file(file);
}

std::unique_ptr<SaveSlot> DemoRunTest::SavedSlot(int slot, const TempDir* home) const {
  const Bytes save = Save(home);
  EXPECT_EQ(save.size(), SAVE_FILE_SIZE);
  if (save.size() != SAVE_FILE_SIZE) return nullptr;
  auto out = std::make_unique<SaveSlot>();
  // The slot is copied byte for byte from its offset in the whole file.
  std::memcpy(out.get(), save.data() + SaveSlotOffset(slot), sizeof *out);
  return out;
}

std::string DemoRunTest::Log(const TempDir* home) const {
  const std::string file = find_user_file(home ? *home : dir_, "TalvinOpus.log");
  // With no log, the result is "", which ExpectEveryPictureLoaded accepts.
  if (file.empty()) return "";
  const Bytes log = read_file(file);
  return std::string(log.begin(), log.end());
}

}  // namespace test
