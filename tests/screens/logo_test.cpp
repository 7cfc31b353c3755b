// The logo splash: its fade in with the system voice, the hold and fade out, the
// title's request, and the skips that only a let-go triggers.
#include <string>

#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "screens/title/logo.h"
#include "tests/screens/screens_fixture.h"

namespace {

class LogoTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Logo_SceneEntry();
    logo_ = Record<LogoScreen>(Logo_TaskMain);
    ASSERT_NE(logo_, nullptr);
  }
  int Voices() const {
    return CountPrefix("LibDSound::PlayData10Voice(" + std::to_string(SYSTEM_VOICE_TABLE[1]) + ",");
  }
  LogoScreen* logo_ = nullptr;
};

TEST_F(LogoTest, FadesInWithTheVoiceHoldsFadesOutAndRequestsTheTitle) {
  // The sprite covers the whole 1024 x 1024 texture whatever the picture's size.
  const ObjectRecord* sprite = Object_GetPointer(logo_->back_obj);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 1024.0f);
  EXPECT_EQ(sprite->height, 1024.0f);
  EXPECT_EQ(sprite->back_layer, 1);

  struct Step {
    uint32_t frame;
    uint8_t alpha;
    int voices;
  };
  const Step steps[] = {{31, 0, 0},    {32, 32, 1},   {38, 224, 1}, {39, 255, 1}, {64, 255, 1},
                        {300, 255, 1}, {301, 224, 1}, {309, 0, 1},  {331, 0, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.frame);
    Frame(static_cast<int>(s.frame - logo_->frame));
    EXPECT_EQ(Alpha(logo_->back_obj), s.alpha);
    EXPECT_EQ(Voices(), s.voices);
    EXPECT_EQ(TakeRequest(), -1);
  }
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  Frame(10);
  EXPECT_EQ(TakeRequest(), -1);
}

TEST_F(LogoTest, OnlyALetGoSkipsToTheEnd) {
  struct Case {
    const char* what;
    void (*input)(FakeKey&);
    bool skips;
  };
  const Case cases[] = {
      {"click", [](FakeKey& k) { k.mouse[0].released = true; }, true},
      {"Return let go", [](FakeKey& k) { k.keys[28].released = true; }, true},
      {"left Ctrl let go", [](FakeKey& k) { k.keys[29].released = true; }, true},
      {"button held", [](FakeKey& k) { k.mouse[0].pressed = k.mouse[0].held = k.mouse[0].repeat = true; },
       false},
      {"Return held", [](FakeKey& k) { k.keys[28].pressed = k.keys[28].held = k.keys[28].repeat = true; },
       false},
      {"right click", [](FakeKey& k) { k.mouse[1].released = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Frame(5);
    c.input(key_);
    Frame();
    EXPECT_EQ(TakeRequest(), c.skips ? SCENE_TITLE : -1);
    Frame(40);
    // A skip in the first 31 frames jumps past the voice; without one it plays at 32.
    EXPECT_EQ(Voices(), c.skips ? 0 : 1);
    EXPECT_EQ(Alpha(logo_->back_obj), c.skips ? 0 : 255);
  }
}

TEST_F(LogoTest, EveryLaterClickRequestsTheTitleAgain) {
  Frame(332);
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  g_System.countdown = 9;  // the change counts down meanwhile
  key_.mouse[0].released = true;
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(g_System.countdown, 0);
}

}  // namespace
