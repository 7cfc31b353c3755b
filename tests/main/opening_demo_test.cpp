// The opening movie played by the built program, headless, on the install tree
// talvin-demo builds: started as the first scene it shows the movie's moving frames
// and leaves for the title at the movie's end or at a click; without the movie file
// the player's box is shown and the title follows all the same. A scenario that hands
// over to the movie goes on with the script it named once the movie is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using test::Frame;

// The title's menu column: the title animates light across its picture, never there.
Frame MenuColumn(const Frame& f) {
  Frame out;
  if (f.size() != 640u * 480u) return out;
  for (int y = 250; y < 460; ++y)
    for (int x = 0; x < 160; ++x) out.push_back(f[static_cast<size_t>(y) * 640 + x]);
  return out;
}

// The first line of the message window's text.
Frame TextLine(const Frame& f) {
  Frame out;
  if (f.size() != 640u * 480u) return out;
  for (int y = 398; y < 426; ++y)
    for (int x = 20; x < 500; ++x) out.push_back(f[static_cast<size_t>(y) * 640 + x]);
  return out;
}

class OpeningDemo : public test::DemoRunTest {
 protected:
  // The title's menu column once the title's own start is over, from a run that starts
  // there.
  Frame Title(int pass) { return MenuColumn(Play("6", nullptr, "", pass + 1, {pass}).shots[0]); }
};

TEST_F(OpeningDemo, TheMoviePlaysToItsEndAndTheTitleFollows) {
  const test::DemoRun run = Play("15", nullptr, "", 900, {60, 120, 180, 880});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  const std::vector<Frame>& shots = run.shots;
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_NE(shots[0], shots[1]) << "the movie moves";
  EXPECT_NE(shots[1], shots[2]) << "the movie moves";
  // Two seconds in: the title card over the colour bands, the light beneath it.
  EXPECT_EQ(test::compare_golden("opening_movie", shots[1]), "");
  EXPECT_TRUE(MenuColumn(shots[3]) == Title(880)) << "the title after the movie's end";
}

TEST_F(OpeningDemo, AClickCutsTheMovieShortForTheTitle) {
  const test::DemoRun run = Play("15", nullptr, test::demo_line(40, "click 320 240"), 300, {30, 299});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 2u);
  const Frame title = Title(299);
  EXPECT_FALSE(MenuColumn(run.shots[0]) == title) << "the movie before the click";
  EXPECT_TRUE(MenuColumn(run.shots[1]) == title) << "the title well before the movie's end";
}

TEST_F(OpeningDemo, WithoutTheMovieFileTheBoxIsShownAndTheTitleFollows) {
  const test::DemoRun run = Play("15", nullptr, "", 300, {299}, "bare");
  EXPECT_NE(run.err.find("ムービーファイルが存在しません"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_TRUE(MenuColumn(run.shots[0]) == Title(299));
}

TEST_F(OpeningDemo, AScenarioGoesOnWithItsScriptAfterTheMovieOrItsSkip) {
  // Script 50 leaves for the movie and names script 51, which shows one line.
  const test::DemoRun line = Play("3", "51", "", 400, {399});
  ASSERT_EQ(line.shots.size(), 1u);
  const Frame text = TextLine(line.shots[0]);

  const test::DemoRun whole = Play("3", "50", "", 1300, {60, 120, 1299});
  EXPECT_EQ(whole.err.find("MessageBox:"), std::string::npos) << whole.err;
  ASSERT_EQ(whole.shots.size(), 3u);
  EXPECT_NE(whole.shots[0], whole.shots[1]) << "the movie moves";
  EXPECT_FALSE(TextLine(whole.shots[1]) == text) << "no story line while the movie plays";
  EXPECT_TRUE(TextLine(whole.shots[2]) == text) << "script 51 after the movie's end";

  const test::DemoRun cut = Play("3", "50", test::demo_line(100, "click 320 240"), 500, {499});
  ASSERT_EQ(cut.shots.size(), 1u);
  EXPECT_TRUE(TextLine(cut.shots[0]) == text) << "script 51 well before the movie's end";
}

}  // namespace
