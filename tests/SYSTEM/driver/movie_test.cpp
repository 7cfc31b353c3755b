// The movie in the frame step: while it plays, the renderer's movie step pulls its next
// frame into the picture before anything is drawn, the status follows the movie to its
// end, and stopping it releases the stream.
#include <gtest/gtest.h>

#include <vector>

#include "host/snd/mixer.h"
#include "platform/LibDShow.h"
#include "tests/SYSTEM/driver/driver_fixture.h"
#include "tests/support/MovieFixture.h"

namespace {

class MovieFrameTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    gfx_->dir().write("DATA/talvin_op.mpg", test::make_movie({}));
    g_lpLibDShow = LibDShow::Create();
    ASSERT_NE(g_lpLibDShow, nullptr);
  }
  void TearDown() override {
    delete g_lpLibDShow;
    g_lpLibDShow = nullptr;
    DriverTest::TearDown();
  }
  // A paced pass, with the sound card taking the 17 ms of sound that pass stands for.
  void SoundPass() {
    std::vector<int16_t> out(750 * 2);
    host::snd::mixer().mix(out.data(), 17 * 44100 / 1000);
    PacedPass();
  }
  int Shown() const {
    const std::vector<uint32_t> f = gfx_->frame();
    return movie_encode::read_numbered(f.data(), 640, 0, 0, test::kMovieBits, 160, 120);
  }
};

TEST_F(MovieFrameTest, TheFrameStepPlaysTheMovieToItsEndAndStopReleasesIt) {
  ASSERT_EQ(g_lpLibDShow->Open("data\\talvin_op.mpg"), 0);
  System_StartMovie();
  EXPECT_EQ(System_IsMoviePlaying(), 1);
  int last = -1, drawn = 0, passes = 0;
  while (System_GetMovieStatus() >= 0 && passes < 400) {
    const int before = Renders();
    SoundPass();
    ++passes;
    if (Renders() == before || System_GetMovieStatus() < 0) continue;
    ++drawn;
    const int shown = Shown();
    EXPECT_GE(shown, last) << "pass " << passes;
    EXPECT_LE(shown, last + 1) << "pass " << passes;  // 17 ms passes, 40 ms frames
    last = shown;
  }
  EXPECT_EQ(System_GetMovieStatus(), -1);
  EXPECT_EQ(last, 49);
  EXPECT_GT(drawn, passes / 2);
  // About two seconds of 17 ms passes.
  EXPECT_NEAR(passes, 2000 / 17, 3);
  EXPECT_EQ(boxes_.count(), 0u);

  System_StopMovie();
  EXPECT_FALSE(g_lpLibDShow->HasStream());
  EXPECT_EQ(System_IsMoviePlaying(), 0);
  EXPECT_EQ(System_GetMovieStatus(), -1);
  // With the movie stopped nothing asks for frames any more.
  SoundPass();
  EXPECT_EQ(System_GetMovieStatus(), -1);
}

}  // namespace
