// The opening movie played by the built program, headless, on the install tree
// talvin-demo builds: started as the first scene it shows the movie's moving frames
// and leaves for the title at the movie's end or at a click; without the movie file
// the player's box is shown and the title follows all the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

using Frame = std::vector<uint32_t>;

// The title's menu column: the title animates light across its picture, never there.
Frame MenuColumn(const Frame& f) {
  Frame out;
  if (f.size() != 640u * 480u) return out;
  for (int y = 250; y < 460; ++y)
    for (int x = 0; x < 160; ++x) out.push_back(f[static_cast<size_t>(y) * 640 + x]);
  return out;
}

class OpeningDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new test::TempDir;
    built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
    if (!built_) return;
    // The same tree without the movie file.
    const std::filesystem::path bare = *tree_ / "bare";
    std::filesystem::copy(*tree_ / "install", bare, std::filesystem::copy_options::recursive);
    built_ = std::filesystem::remove(bare / "DATA/talvin_op.mpg");
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  // Runs `frames` passes from `scene` with the input script, dumping the frames of
  // the passes given; the dumps, in that order. stderr goes to *err.
  std::vector<Frame> Play(const char* scene, const std::string& input, int frames,
                          const std::vector<int>& dumps, const char* install = "install",
                          std::string* err = nullptr) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::string spec;
    for (int pass : dumps)
      spec += (spec.empty() ? "" : ",") + std::to_string(pass) + ":" +
              (dir_ / ("dump" + std::to_string(pass) + ".png"));
    const test::RunResult run = test::run_program(dir_, *tree_ / install,
                                                  {{"TALVIN_START_SCENE", scene},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()},
                                                   {"TALVIN_DUMP", spec.c_str()}},
                                                  300);
    EXPECT_EQ(run.status, 0) << run.err;
    if (err) *err = run.err;
    std::vector<Frame> shots;
    for (int pass : dumps) {
      uint32_t w = 0, h = 0;
      shots.push_back(test::read_png_file(dir_ / ("dump" + std::to_string(pass) + ".png"), &w, &h));
      EXPECT_EQ(shots.back().size(), 640u * 480u) << "pass " << pass;
    }
    return shots;
  }
  // The title's menu column once the title's own start is over, from a run that starts
  // there.
  Frame Title(int pass) { return MenuColumn(Play("6", "", pass + 1, {pass})[0]); }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* OpeningDemo::tree_ = nullptr;
bool OpeningDemo::built_ = false;

TEST_F(OpeningDemo, TheMoviePlaysToItsEndAndTheTitleFollows) {
  std::string err;
  const std::vector<Frame> shots = Play("15", "", 900, {60, 120, 180, 880}, "install", &err);
  EXPECT_EQ(err.find("MessageBox:"), std::string::npos) << err;
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_NE(shots[0], shots[1]) << "the movie moves";
  EXPECT_NE(shots[1], shots[2]) << "the movie moves";
  // Two seconds in: the title card over the colour bands, the light beneath it.
  EXPECT_EQ(test::compare_golden("opening_movie", shots[1]), "");
  EXPECT_TRUE(MenuColumn(shots[3]) == Title(880)) << "the title after the movie's end";
}

TEST_F(OpeningDemo, AClickCutsTheMovieShortForTheTitle) {
  std::string err;
  const std::vector<Frame> shots = Play("15", "40 click 320 240\n", 300, {30, 299}, "install", &err);
  EXPECT_EQ(err.find("MessageBox:"), std::string::npos) << err;
  ASSERT_EQ(shots.size(), 2u);
  const Frame title = Title(299);
  EXPECT_FALSE(MenuColumn(shots[0]) == title) << "the movie before the click";
  EXPECT_TRUE(MenuColumn(shots[1]) == title) << "the title well before the movie's end";
}

TEST_F(OpeningDemo, WithoutTheMovieFileTheBoxIsShownAndTheTitleFollows) {
  std::string err;
  const std::vector<Frame> shots = Play("15", "", 300, {299}, "bare", &err);
  EXPECT_NE(err.find("ムービーファイルが存在しません"), std::string::npos) << err;
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(MenuColumn(shots[0]) == Title(299));
}

}  // namespace
