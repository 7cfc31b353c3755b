// The opening movie scene against a movie status the test sets: what ends it, where
// it goes afterwards, and its log lines; then over the real movie object, with a
// movie file and without one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_game_state.h"
#include "host/snd/mixer.h"
#include "platform/AppLog.h"
#include "platform/LibDShow.h"
#include "screens/replay/opening.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/MovieFixture.h"

namespace {

std::vector<std::pair<int, std::string>>* g_lines = nullptr;

void Observe(int level, const char* text) {
  if (g_lines) g_lines->emplace_back(level, text);
}

class OpeningTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    lines_.clear();
    g_lines = &lines_;
    CAppLog::SetObserver(Observe);
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    g_lines = nullptr;
    delete g_lpLibDShow;
    g_lpLibDShow = nullptr;
    ScreensTest::TearDown();
  }
  OpeningScreen* Start() {
    Opening_SceneEntry();
    return Record<OpeningScreen>(Opening_TaskMain);
  }
  // A frame as the frame step runs it, with the sound card taking the 17 ms of sound
  // it stands for: the movie's frame first, then the tasks.
  void MovieFrame() {
    clock_.advance(17);
    std::vector<int16_t> out(750 * 2);
    host::snd::mixer().mix(out.data(), 17 * 44100 / 1000);
    if (System_IsMoviePlaying()) System_UpdateMovie();
    Frame();
  }
  int Logged(int level, const std::string& text) const {
    int n = 0;
    for (const auto& l : lines_) n += l.first == level && l.second == text;
    return n;
  }

  std::vector<std::pair<int, std::string>> lines_;
};

// Without a movie object the status stays where the scene set it until the test
// moves it; the scene follows it, and input, wherever it is requested from.
TEST_F(OpeningTest, EndsAtANegativeStatusOrOnInputAndGoesOnToTheRightScene) {
  enum End { kStatus, kClick, kRightClick, kEscape };
  struct Case {
    const char* what;
    End end;
    int16_t replay;
    int16_t after;  // the script set to follow the movie
    int16_t scene;
    int16_t script;  // the story scene's script afterwards
  };
  const Case cases[] = {
      {"end, no script after", kStatus, 0, -1, SCENE_TITLE, 0},
      {"end, script after", kStatus, 0, 51, SCENE_ADV, 51},
      {"end in replay mode", kStatus, 1, 51, SCENE_GALLERY, 0},
      {"end in replay mode, none after", kStatus, 1, -1, SCENE_GALLERY, 0},
      {"click", kClick, 0, -1, SCENE_TITLE, 0},
      {"click, script after", kClick, 0, 51, SCENE_ADV, 51},
      {"click in replay mode", kClick, 1, 51, SCENE_GALLERY, 0},
      {"right click", kRightClick, 0, 7, SCENE_ADV, 7},
      {"Esc in replay mode", kEscape, 1, -1, SCENE_GALLERY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    System_SetReplayMode(c.replay);
    System_SetScriptAfterMovie(c.after);
    System_SetAdvScript(0);
    OpeningScreen* opening = Start();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(System_IsMoviePlaying(), 1);
    EXPECT_EQ(System_GetMovieStatus(), 0);
    Frame(30);
    EXPECT_EQ(TakeRequest(), -1) << "a movie at status 0 plays on";
    switch (c.end) {
      case kStatus: g_System.movie_status = -1; break;
      case kClick: key_.mouse[0].released = true; break;
      case kRightClick: key_.mouse[1].released = true; break;
      case kEscape: key_.keys[1].repeat = true; break;
    }
    Frame();
    // The next scene is asked for in that very frame, with the change's fade.
    EXPECT_EQ(TakeRequest(), c.scene);
    EXPECT_EQ(g_System.countdown, 1);
    EXPECT_EQ(opening->finished, 1);
    EXPECT_EQ(System_IsMoviePlaying(), 0);
    EXPECT_EQ(System_GetAdvScript(), c.script);
    EXPECT_EQ(Logged(1, "movie skip.\n"), c.end == kStatus ? 0 : 1);
    // Once finished, neither input nor the status asks again.
    key_.mouse[0].released = true;
    Frame(5);
    EXPECT_EQ(TakeRequest(), -1);
  }
}

TEST_F(OpeningTest, AMovieObjectWithoutAStreamGetsOneLoggedAndPlaysTheFileToItsEnd) {
  gfx_->dir().write("DATA/talvin_op.mpg", test::make_movie({}));
  g_lpLibDShow = LibDShow::Create();
  ASSERT_NE(g_lpLibDShow, nullptr);
  g_lpLibDShow->Release();
  ASSERT_FALSE(g_lpLibDShow->HasStream());
  System_SetScriptAfterMovie(-1);
  OpeningScreen* opening = Start();
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(Logged(1, "movie init.\n"), 1);
  EXPECT_TRUE(g_lpLibDShow->HasStream());
  EXPECT_EQ(boxes_.count(), 0u);
  int frames = 0;
  int16_t scene = -1;
  while (scene == -1 && frames < 2000) {
    MovieFrame();
    ++frames;
    scene = TakeRequest();
  }
  EXPECT_EQ(scene, SCENE_TITLE);
  // The two-second movie played through, not cut short at its start.
  EXPECT_GT(frames, 1500 / 17);
  EXPECT_FALSE(g_lpLibDShow->HasStream()) << "stopping releases the stream";
  EXPECT_EQ(Logged(1, "movie skip.\n"), 0);

  // A stream that is there already is used as it is.
  lines_.clear();
  g_lpLibDShow->Init();
  Start();
  EXPECT_EQ(Logged(1, "movie init.\n"), 0);
}

TEST_F(OpeningTest, AMissingMovieFileShowsTheBoxAndTheTitleFollows) {
  g_lpLibDShow = LibDShow::Create();
  ASSERT_NE(g_lpLibDShow, nullptr);
  System_SetScriptAfterMovie(-1);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(boxes_.count(), 1u);
  MovieFrame();
  MovieFrame();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
}

}  // namespace
