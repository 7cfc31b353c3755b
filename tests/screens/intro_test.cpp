// The timed picture sequence with the core's injected millisecond clock: the click
// that the cross-fade ignores, the end by the clock alone (also across a wrap of the
// clock), and the music volume setting as it was before.
#include <cstdint>

#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "screens/options/intro.h"
#include "tests/screens/screens_fixture.h"

namespace {

class IntroTest : public ScreensTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    pictures[INTRO_PICTURE_FIRST] = test::tga(64, 64, [](uint32_t, uint32_t) { return 0xFF204060u; });
    pictures[INTRO_PICTURE_SECOND] = test::tga(64, 64, [](uint32_t, uint32_t) { return 0xFF604020u; });
  }
  void Enter() {
    Intro_SceneEntry();
    s_ = Record<IntroScreen>(Intro_TaskMain);
    ASSERT_NE(s_, nullptr);
  }
  // Runs frames until the next one is that frame of that state.
  void RunTo(int32_t state, uint32_t frame) {
    for (int f = 0; f < 5000 && !(s_->state == state && s_->frame == frame); ++f) Frame();
    ASSERT_EQ(s_->state, state);
    ASSERT_EQ(s_->frame, frame);
  }
  IntroScreen* s_ = nullptr;
};

TEST_F(IntroTest, BuildingHidesBothPicturesAndStartsTheMusic) {
  Enter();
  for (int16_t o : {s_->first_obj, s_->second_obj}) {
    EXPECT_FALSE(Visible(o));
    EXPECT_EQ(Alpha(o), 0);
  }
  EXPECT_EQ(Object_GetPointer(s_->second_obj)->pos_x, 64.0f);
  EXPECT_EQ(Object_GetPointer(s_->second_obj)->pos_y, -32.0f);
  EXPECT_EQ(CountPrefix("LibDSound::PlayBgm("), 1);
  RunTo(INTRO_FIRST_IN, 0);
  Frame();
  EXPECT_TRUE(Visible(s_->first_obj));
  RunTo(INTRO_FIRST_IN, 320);
  EXPECT_GE(Alpha(s_->first_obj), 254);
  RunTo(INTRO_SECOND, 64);
  EXPECT_TRUE(Visible(s_->second_obj));
  EXPECT_EQ(Alpha(s_->second_obj), 255);
  EXPECT_EQ(Alpha(s_->first_obj), 254 - 2 * 64) << "down by 2 a frame from where the fade-in ended";
}

TEST_F(IntroTest, AClickEndsTheSequenceOnlyAfterTheCrossFade) {
  struct Case {
    uint32_t frame;
    bool ends;
  };
  for (const Case c : {Case{1, false}, Case{30, false}, Case{64, false}, Case{65, true}, Case{300, true}}) {
    Task_DestroyAll();
    Enter();
    RunTo(INTRO_SECOND, c.frame);
    key_.mouse[0].released = true;
    Frame();
    EXPECT_EQ(s_->state, c.ends ? INTRO_MUSIC_OUT : INTRO_SECOND) << c.frame;
  }
}

TEST_F(IntroTest, WithoutAClickTheClockEndsItAfter124000Ms) {
  struct Case {
    const char* name;
    uint32_t start;
  };
  for (const Case c : {Case{"plain", 100000}, Case{"across a wrap", 0xFFFFFFFFu - 5000}}) {
    Task_DestroyAll();
    clock_.set(c.start);
    Enter();
    RunTo(INTRO_SECOND, 65);
    // Frames alone do not end it.
    Frame(3000);
    EXPECT_EQ(s_->state, INTRO_SECOND) << c.name;
    clock_.set(c.start + INTRO_TIMEOUT_MS - 1);
    Frame(2);
    EXPECT_EQ(s_->state, INTRO_SECOND) << c.name;
    clock_.set(c.start + INTRO_TIMEOUT_MS);
    Frame(2);
    EXPECT_EQ(s_->state, INTRO_MUSIC_OUT) << c.name;
  }
}

// The fade takes a 64th of the volume (truncated) for 64 frames, then the music stops
// and the title follows with the setting put back.
TEST_F(IntroTest, TheMusicFadesAndTheVolumeSettingIsTheSameAfterwards) {
  struct Case {
    int16_t volume;
    int16_t at_stop;  // just before the music stops
  };
  for (const Case c : {Case{255, 255 - 64 * 3}, Case{128, 0}, Case{40, 40}}) {
    Task_DestroyAll();
    Sound_SetBgmVolume(c.volume);
    Enter();
    RunTo(INTRO_SECOND, 65);
    key_.mouse[0].released = true;
    Frame();
    RunTo(INTRO_MUSIC_OUT, 64);
    EXPECT_EQ(Sound_GetBgmVolume(), c.at_stop) << c.volume;
    const int stops = CountPrefix("LibDSound::StopBgm(");
    Frame();
    EXPECT_GT(CountPrefix("LibDSound::StopBgm("), stops) << c.volume;
    EXPECT_FALSE(Visible(s_->second_obj));
    RunTo(INTRO_LEAVE, 0);
    EXPECT_FALSE(Visible(s_->first_obj));
    EXPECT_EQ(TakeRequest(), -1);
    Frame();
    EXPECT_EQ(TakeRequest(), SCENE_TITLE) << c.volume;
    EXPECT_EQ(Sound_GetBgmVolume(), c.volume);
    Frame(3);
    EXPECT_EQ(TakeRequest(), -1) << "asked once";
  }
}

}  // namespace
