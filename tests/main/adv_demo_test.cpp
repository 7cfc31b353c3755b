// The demo's opening scenario played by the built program, headless, on the install
// tree talvin-demo builds: voiced messages, the choice taken by a scripted click on
// its second row, the branch's flag tested in the common script, the music change,
// the wait and the end; then the window is closed and the exit dialog confirmed.
// The dumped frames are compared with goldens, and the save file the quit sequence
// wrote must hold the read marks of exactly the scripts that ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/common/archive_pair.h"
#include "tools/demo/demo_build.h"

namespace {

bool ReadMark(const test::Bytes& save, int script) {
  const size_t byte = offsetof(SystemSave, script_read) + static_cast<size_t>(script) / 8;
  return byte < save.size() && ((save[byte] >> (script % 8)) & 1) != 0;
}

// A click every 60 passes on the choice list's second row (harmless for the
// messages); after the end the close button and the exit dialog's yes.
std::string PlayThroughInput() {
  std::string input;
  for (int pass = 100; pass <= 1500; pass += 60) input += std::to_string(pass) + " click 320 175\n";
  return input + "1560 close\n1600 click 270 187\n";
}

// Scripts 1, 3 (the second row), 4, 6 (flag 200 clear) and 7 ran; 2 and 5 did not.
void ExpectTheReadMarksOfThePlayThrough(const test::Bytes& save) {
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 3, 4, 6, 7}) EXPECT_TRUE(ReadMark(save, script)) << script;
  for (int script : {0, 2, 5, 8}) EXPECT_FALSE(ReadMark(save, script)) << script;
}

TEST(AdvDemo, TheOpeningScenarioPlaysToItsEndAndTheReadMarksReachTheSaveFile) {
  test::TempDir dir;
  const std::string install = dir / "install";
  const demo::BuildResult built = demo::build(install, TALVIN_DEMO_SCRIPTS);
  ASSERT_TRUE(built.ok);

  const std::string input_file = dir.write("input.txt", PlayThroughInput());
  struct Dump {
    int pass;
    const char* golden;  // what it shows
  };
  const Dump dumps[] = {
      {320, "adv_demo_message"},  // a voiced two-line message, finished, with the wait cursor
      {660, "adv_demo_choice"},   // the choice list with the pointer's row highlighted
      {960, "adv_demo_branch"},   // the common script's message for the branch taken
  };
  std::string dump_spec;
  for (const Dump& d : dumps)
    dump_spec += (dump_spec.empty() ? "" : ",") + std::to_string(d.pass) + ":" + (dir / d.golden) + ".png";

  const test::RunResult run = test::run_program(dir, install,
                                                {{"TALVIN_START_SCENE", "3"},
                                                 {"TALVIN_START_SCRIPT", "1"},
                                                 {"TALVIN_FRAMES", "3000"},
                                                 {"TALVIN_INPUT", input_file.c_str()},
                                                 {"TALVIN_DUMP", dump_spec.c_str()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;

  for (const Dump& d : dumps) {
    SCOPED_TRACE(d.golden);
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> frame = test::read_png_file(dir / d.golden + ".png", &w, &h);
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    EXPECT_EQ(test::compare_golden(d.golden, frame), "");
  }

  const std::string save_file = test::find_user_file(dir, "savedata_kv.dat");
  ASSERT_FALSE(save_file.empty());
  ExpectTheReadMarksOfThePlayThrough(test::read_file(save_file));
}

// ---- Damaged pictures --------------------------------------------------------------

// One bad sector in the middle of an entry, as a worn disk gives it.
archive_pair::Bytes BadSector(archive_pair::Bytes bytes) {
  const size_t from = bytes.size() / 2;
  for (size_t i = from; i < std::min(bytes.size(), from + 512); ++i) bytes[i] = 0xFF;
  return bytes;
}

// Rewrites archive 01 of an install tree with some entries changed.
void DamagePictures(const std::string& install,
                    const std::function<void(std::vector<archive_pair::Bytes>&)>& damage) {
  std::string error;
  const auto paths = archive_pair::paths_for(install + "/DATA", 1);
  ASSERT_TRUE(paths);
  const auto archive = archive_pair::open(*paths, &error);
  ASSERT_TRUE(archive) << error;
  std::vector<archive_pair::Bytes> entries(archive->count);
  for (uint32_t n = 0; n < archive->count; ++n) {
    auto bytes = archive_pair::read_entry(*archive, n, &error);
    ASSERT_TRUE(bytes) << error;
    entries[n] = std::move(*bytes);
  }
  damage(entries);
  ASSERT_TRUE(archive_pair::write(install + "/DATA", *paths, entries, &error)) << error;
}

constexpr int kBackground = 18, kCursor = 6188, kBar = 24599, kPanel = 184, kSheet = 25041;

struct DamageCase {
  const char* name;
  void (*damage)(std::vector<archive_pair::Bytes>&);
  bool background_gone;
  const char* logged;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
const DamageCase kDamageCases[] = {
    {"BackgroundWithABadSector", [](auto& e) { e[kBackground] = BadSector(e[kBackground]); }, true,
     "texture load failed.[18]"},
    {"BackgroundMissing", [](auto& e) { e[kBackground].clear(); }, true, "texture load failed.[18]"},
    {"BackgroundOfAnotherSize", [](auto& e) { e[kBackground] = e[kCursor]; }, true, "picture 18 is 32 x 32"},
    {"CursorMissingExitPanelOfAnotherSizeInterfaceSheetWithABadSector",
     [](auto& e) {
       e[kCursor].clear();
       e[kPanel] = e[kBar];
       e[kSheet] = BadSector(e[kSheet]);
     },
     false, "texture load failed.[25041]"},
};

// One case a test, so that each program run has a test's time of its own.
class AdvDemoDamaged : public ::testing::TestWithParam<DamageCase> {
 protected:
  static void SetUpTestSuite() {
    built_ = new test::TempDir;
    ASSERT_TRUE(demo::build(*built_ / "install", TALVIN_DEMO_SCRIPTS).ok);
  }
  static void TearDownTestSuite() {
    delete built_;
    built_ = nullptr;
  }
  static test::TempDir* built_;
};
test::TempDir* AdvDemoDamaged::built_ = nullptr;

// A damaged, missing or odd-sized picture is logged and left out; the scenario plays
// to its end, the quit sequence runs and the program ends with status 0, the save
// and the configuration written. A missing background leaves the layer black while
// everything in front of it is drawn as with the picture.
TEST_P(AdvDemoDamaged, APictureTheArchiveCannotGiveIsLeftOutAndTheGamePlaysOn) {
  const DamageCase& c = GetParam();
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> golden =
      test::read_png_file(std::string(TALVIN_GOLDEN_DIR) + "/adv_demo_message.png", &w, &h);
  ASSERT_EQ(golden.size(), 640u * 480u);
  test::TempDir dir;
  const std::string install = dir / "install";
  std::filesystem::copy(*built_ / "install", install, std::filesystem::copy_options::recursive);
  DamagePictures(install, c.damage);
  const std::string frame_file = dir / "frame.png";
  const std::string dump = "320:" + frame_file;
  const std::string input_file = dir.write("input.txt", PlayThroughInput());
  const test::RunResult run = test::run_program(dir, install,
                                                {{"TALVIN_START_SCENE", "3"},
                                                 {"TALVIN_START_SCRIPT", "1"},
                                                 {"TALVIN_FRAMES", "3000"},
                                                 {"TALVIN_INPUT", input_file.c_str()},
                                                 {"TALVIN_DUMP", dump.c_str()}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  const test::Bytes log = test::read_file(test::find_user_file(dir, "TalvinOpus.log"));
  EXPECT_NE(std::string(log.begin(), log.end()).find(c.logged), std::string::npos);
  ExpectTheReadMarksOfThePlayThrough(test::read_file(test::find_user_file(dir, "savedata_kv.dat")));
  EXPECT_FALSE(test::find_user_file(dir, "talvin_kv_cfg.dat").empty()) << "the configuration is written";

  const std::vector<uint32_t> frame = test::read_png_file(frame_file, &w, &h);
  ASSERT_EQ(frame.size(), 640u * 480u);
  if (!c.background_gone) return;
  // The sky, where only the background is drawn, is black; the character's face,
  // drawn over it, is as in the undamaged run, at the place the transition's
  // camera values give it.
  const auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[y * 640 + x] & 0xFFFFFFu; };
  int sky_differs = 0, sky_black = 0, face_same = 0, face = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 640; ++x) {
      sky_differs += at(golden, x, y) != 0;
      sky_black += at(frame, x, y) == 0;
    }
  for (int y = 240; y < 320; ++y)
    for (int x = 270; x < 370; ++x, ++face) face_same += at(frame, x, y) == at(golden, x, y);
  EXPECT_EQ(sky_black, 640 * 120);
  EXPECT_GT(sky_differs, 640 * 100) << "the golden shows its sky there";
  EXPECT_EQ(face_same, face);
}

INSTANTIATE_TEST_SUITE_P(Pictures, AdvDemoDamaged, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
