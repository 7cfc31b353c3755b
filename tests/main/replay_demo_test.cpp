// The event-replay gallery played by the built program, headless, on the demo's
// install tree: scripts read in one run are unlocked in the next, replayed from the
// gallery and come back to it; the two-version event offers its popup; the movie
// cell plays the movie and comes back too; a right click leaves for the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

using Frame = std::vector<uint32_t>;

// Centres of the cells of entries 0 and 1 and of the movie cell.
constexpr const char* kEntry0 = "89 142";
constexpr const char* kEntry1 = "166 142";
constexpr const char* kMovieCell = "551 374";
// The close of the window and the exit dialog's yes.
constexpr const char* kExitYes = "270 187";

std::string Line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }

class ReplayDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new test::TempDir;
    built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  // A run in dir_'s home from `scene` (and `script` for the story scene); the dumps
  // of the passes given, in that order.
  std::vector<Frame> Play(const char* scene, const char* script, const std::string& input, int frames,
                          const std::vector<int>& dumps = {}) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::string spec;
    for (int pass : dumps)
      spec += (spec.empty() ? "" : ",") + std::to_string(pass) + ":" +
              (dir_ / ("dump" + std::to_string(pass) + ".png"));
    std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", scene},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()}};
    if (script) settings["TALVIN_START_SCRIPT"] = script;
    if (!spec.empty()) settings["TALVIN_DUMP"] = spec.c_str();
    const test::RunResult run = test::run_program(dir_, *tree_ / "install", settings, 300);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    std::vector<Frame> shots;
    for (int pass : dumps) {
      uint32_t w = 0, h = 0;
      shots.push_back(test::read_png_file(dir_ / ("dump" + std::to_string(pass) + ".png"), &w, &h));
      EXPECT_EQ(shots.back().size(), 640u * 480u) << "pass " << pass;
    }
    return shots;
  }
  // The script played through from the story scene, then the quit that writes its
  // read mark.
  void Read(const char* script) {
    std::string input;
    for (int pass = 100; pass <= 280; pass += 60) input += Line(pass, "click 320 175");
    Play("3", script, input + Line(400, "close") + Line(440, std::string("click ") + kExitYes), 800);
  }
  // The gallery of a run that only moves the pointer there, at that pass.
  Frame Gallery(int pass, const std::string& pointer) {
    return Play("14", nullptr, Line(5, "move " + pointer), pass + 1, {pass})[0];
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* ReplayDemo::tree_ = nullptr;
bool ReplayDemo::built_ = false;

TEST_F(ReplayDemo, AReadScriptIsReplayedFromTheGalleryWhichItReturnsToThenTheTitle) {
  Read("1121");
  const Frame gallery = Gallery(450, "320 175");
  std::string input = Line(80, std::string("move ") + kEntry0) + Line(110, std::string("click ") + kEntry0);
  for (int pass = 220; pass <= 340; pass += 60) input += Line(pass, "click 320 175");
  input += Line(500, "click 300 300 right");
  const std::vector<Frame> shots = Play("14", nullptr, input, 700, {100, 200, 450, 690});
  ASSERT_EQ(shots.size(), 4u);
  // Entry 0 unlocked and hovered: its thumbnail in white, its label shown.
  EXPECT_EQ(test::compare_golden("replay_gallery", shots[0]), "");
  EXPECT_NE(shots[1], gallery) << "the story scene replays the script";
  EXPECT_EQ(shots[2], gallery) << "back in the gallery at the script's end";
  EXPECT_NE(shots[3], gallery) << "the title after the right click";
}

TEST_F(ReplayDemo, BothVersionsReadOfferThePopup) {
  Read("1035");
  Read("1049");
  const std::vector<Frame> shots =
      Play("14", nullptr,
           Line(80, std::string("move ") + kEntry1) + Line(90, std::string("click ") + kEntry1), 120, {115});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(test::compare_golden("replay_gallery_popup", shots[0]), "");
}

TEST_F(ReplayDemo, TheMovieCellPlaysTheMovieAndComesBack) {
  const Frame gallery = Gallery(900, kMovieCell);
  const std::vector<Frame> shots =
      Play("14", nullptr,
           Line(80, std::string("move ") + kMovieCell) + Line(90, std::string("click ") + kMovieCell), 901,
           {200, 260, 900});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[0], gallery);
  EXPECT_NE(shots[0], shots[1]) << "the movie moves";
  EXPECT_EQ(shots[2], gallery) << "the gallery after the movie's end";
}

}  // namespace
