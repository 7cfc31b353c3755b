// The event-replay gallery played by the built program, headless, on the demo's
// install tree: scripts read in one run are unlocked in the next, replayed from the
// gallery and come back to it; the two-version event offers its popup; the movie
// cell plays the movie and comes back too; a right click leaves for the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_line;
using test::Frame;

// Centres of the cells of entries 0 and 1 and of the movie cell.
constexpr const char* kEntry0 = "89 142";
constexpr const char* kEntry1 = "166 142";
constexpr const char* kMovieCell = "551 374";
// The exit dialog's yes.
constexpr const char* kExitYes = "270 187";

class ReplayDemo : public test::DemoRunTest {
 protected:
  // Like Play, with no message box expected.
  std::vector<Frame> Shots(const char* scene, const char* script, const std::string& input, int frames,
                           const std::vector<int>& dumps = {}) {
    const test::DemoRun run = Play(scene, script, input, frames, dumps);
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    return run.shots;
  }
  // The script played through from the story scene, then the quit that writes its
  // read mark.
  void Read(const char* script) {
    std::string input;
    for (int pass = 100; pass <= 280; pass += 60) input += demo_line(pass, "click 320 175");
    Shots("3", script, input + demo_line(400, "close") + demo_line(440, std::string("click ") + kExitYes),
          800);
  }
  // The gallery of a run that only moves the pointer there, at that pass.
  Frame Gallery(int pass, const std::string& pointer) {
    return Shots("14", nullptr, demo_line(5, "move " + pointer), pass + 1, {pass})[0];
  }
};

TEST_F(ReplayDemo, AReadScriptIsReplayedFromTheGalleryWhichItReturnsToThenTheTitle) {
  Read("1121");
  const Frame gallery = Gallery(450, "320 175");
  std::string input =
      demo_line(80, std::string("move ") + kEntry0) + demo_line(110, std::string("click ") + kEntry0);
  for (int pass = 220; pass <= 340; pass += 60) input += demo_line(pass, "click 320 175");
  input += demo_line(500, "click 300 300 right");
  const std::vector<Frame> shots = Shots("14", nullptr, input, 700, {100, 200, 450, 690});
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
      Shots("14", nullptr,
            demo_line(80, std::string("move ") + kEntry1) + demo_line(90, std::string("click ") + kEntry1),
            120, {115});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(test::compare_golden("replay_gallery_popup", shots[0]), "");
}

TEST_F(ReplayDemo, TheMovieCellPlaysTheMovieAndComesBack) {
  const Frame gallery = Gallery(900, kMovieCell);
  const std::vector<Frame> shots = Shots(
      "14", nullptr,
      demo_line(80, std::string("move ") + kMovieCell) + demo_line(90, std::string("click ") + kMovieCell),
      901, {200, 260, 900});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[0], gallery);
  EXPECT_NE(shots[0], shots[1]) << "the movie moves";
  EXPECT_EQ(shots[2], gallery) << "the gallery after the movie's end";
}

}  // namespace
