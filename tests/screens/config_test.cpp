// The settings screen against a recording master volume and display device: the
// sliders' ends and steps, the text-speed knob, the colour depth switch in a window
// and in full screen, default then cancel, the ways out and their sounds, and the
// quiet opening slide.
#include <cstdint>
#include <vector>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "platform/Config.h"
#include "platform/LibD3D.h"
#include "platform/MasterVolume.h"
#include "screens/options/config.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/screens/screens_fixture.h"

namespace {

// Stands in for the system mixer: every SetVolume is appended to sets and becomes the new level,
// both calls report 1, and GetCachedVolume hands back cached, which the default button is expected
// to restore (70 in DefaultThenCancelPutsBackEveryEntryValue).
class RecordingMaster : public LibMasterVolumeControl {
 public:
  uint32_t level = 60;   // what the mixer reads now
  uint32_t cached = 70;  // what it read at start-up
  // Each value the screen pushed, in call order; the master-knob cases read back(), and an empty
  // list proves the screen never reached this object.
  std::vector<uint32_t> sets;
  int GetVolume(uint32_t* percent) override {
    *percent = level;
    return 1;
  }
  int SetVolume(uint32_t percent) override {
    sets.push_back(percent);
    level = percent;
    return 1;
  }
  uint32_t GetCachedVolume() override { return cached; }
};

// The observer lambda in SetUp captures nothing, so the list of reset arguments it appends to
// lives in this function-local static; SetUp and each colour-depth case clear it.
std::vector<int>& Resets() {
  static std::vector<int> resets;
  return resets;
}

// The sounds the exits are checked against: OK and default play kSeButton, the cancel button plays
// kSeCancel.
constexpr int16_t kSeButton = 238, kSeCancel = 254;
// Frames the opening slide takes: after Enter(false), 30 frames leave the state at 0 and the 31st
// turns it to 1, so Enter runs exactly this many before input is read.
constexpr int kSlideFrames = 31;

class ConfigTest : public ScreensTest {
 protected:
  // The globals the screen writes (window mode, colour depth, g_Config) are saved here for
  // TearDown. A windowed 32-bit display and a title-screen previous scene are the baseline each
  // test starts from unless it overrides them.
  void SetUp() override {
    ScreensTest::SetUp();
    saved_window_ = g_nWindowMode;
    saved_depth_ = g_nColorDepth;
    saved_config_ = g_Config;
    lpMasterVolume = &master_;
    Resets().clear();
    LibD3D_SetResetObserver([](int enable) { Resets().push_back(enable); });
    g_System.prev_scene = SCENE_TITLE;
    g_nWindowMode = 1;
    g_nColorDepth = 32;
  }
  // The observer and the mixer pointer are unhooked before the base teardown so nothing reaches
  // the fixture's objects or the static list after the test.
  void TearDown() override {
    LibD3D_SetResetObserver(nullptr);
    lpMasterVolume = nullptr;
    g_nWindowMode = saved_window_;
    g_nColorDepth = saved_depth_;
    g_Config = saved_config_;
    ScreensTest::TearDown();
  }
  // Builds the screen and runs its slide, so the next frame reads input.
  void Enter(bool slide = true) {
    // Enter(false) only builds the screen, for cases that read its entry state or drive the slide
    // frame by frame.
    Config_SceneEntry();
    s_ = Record<ConfigScreen>(Config_TaskMain);
    ASSERT_NE(s_, nullptr);
    if (slide) Frame(kSlideFrames);
  }
  void Click(int32_t x, int32_t y) {
    PointerAt(x, y);
    key_.mouse[0].released = true;
    Frame();
  }
  // Clicks the centre of the part's layout rectangle.
  void ClickPart(int part) {
    const ConfigLayout& l = CONFIG_LAYOUT[part];
    Click(l.x + l.w / 2, l.y + l.h / 2);
  }
  // Holds the left button at x on the track of that knob for one frame.
  void Drag(int knob, int32_t x) {
    // Aims at the vertical middle of the knob's track; held is cleared after the single frame so
    // later frames do not keep dragging.
    PointerAt(x, CONFIG_LAYOUT[knob].y + CONFIG_TRACK_H / 2);
    key_.mouse[0].held = true;
    Frame();
    key_.mouse[0].held = false;
  }
  // The knob's offset along its track, from 0 at the start to 275 at the end.
  float KnobX(int knob) const { return s_->parts[knob].pos_x; }
  bool Shown(int part) const { return Visible(s_->parts[part].object_no); }

  RecordingMaster master_;
  ConfigScreen* s_ = nullptr;
  int32_t saved_window_ = 0, saved_depth_ = 0;
  ConfigRecord saved_config_{};
};

// The hit box reaches 3 px before a track, where the offset is taken as 0, and ends
// with the track's last pixel, which gives the maximum.
TEST_F(ConfigTest, VolumeDragsGiveTheEndsAtAndBeforeTheTrackAndTruncateBetween) {
  struct Case {
    int knob;
    int32_t x;
    int value;
    float knob_x;
  };
  // Worked values on a 0..255 volume: 137 px gives 137 * 255 / 275 = 127.03, truncated to 127, and
  // 274 px gives 254.07, so 254. The master runs 0..100, so 137 px gives 49.8, truncated to 49.
  const Case cases[] = {
      {CONFIG_BGM_KNOB, 244, 0, 0},          {CONFIG_BGM_KNOB, 247 + 137, 127, 137},
      {CONFIG_BGM_KNOB, 522, 255, 275},      {CONFIG_BGM_KNOB, 521, 254, 274},
      {CONFIG_SE_KNOB, 247 + 137, 127, 137}, {CONFIG_SE_KNOB, 522, 255, 275},
      {CONFIG_SE_KNOB, 245, 0, 0},           {CONFIG_VOICE_KNOB, 244, 0, 0},
      {CONFIG_VOICE_KNOB, 522, 255, 275},    {CONFIG_MASTER_KNOB, 522, 100, 275},
      {CONFIG_MASTER_KNOB, 244, 0, 0},       {CONFIG_MASTER_KNOB, 247 + 137, 49, 137},
  };
  Enter();
  for (const Case& c : cases) {
    Drag(c.knob, c.x);
    int value = -1;
    switch (c.knob) {
      case CONFIG_BGM_KNOB: value = Sound_GetBgmVolume(); break;
      case CONFIG_SE_KNOB: value = Sound_GetSeVolume(); break;
      case CONFIG_VOICE_KNOB: value = Sound_GetVoiceVolume(); break;
      // The master knob has no getter here, so its value is the last one pushed to the fake, or -1
      // if none was.
      default: value = master_.sets.empty() ? -1 : static_cast<int>(master_.sets.back()); break;
    }
    EXPECT_EQ(value, c.value) << c.knob << " at " << c.x;
    EXPECT_NEAR(KnobX(c.knob), c.knob_x, 0.01f) << c.knob << " at " << c.x;
  }
}

// A track under the pointer takes it without the button held, but changes nothing.
TEST_F(ConfigTest, HoveringATrackChangesNothing) {
  Enter();
  const int16_t before = Sound_GetBgmVolume();
  PointerAt(600, CONFIG_LAYOUT[CONFIG_BGM_KNOB].y + 5);
  Frame();
  EXPECT_EQ(Sound_GetBgmVolume(), before);
}

TEST_F(ConfigTest, TextSpeedSetsTheKnobAndInstantText) {
  struct Case {
    int16_t speed;
    float knob_x;
    int32_t instant;
  };
  // The knob sits at (16 - speed) * 275 / 15, so speed 4 lands at 12/15 of the track. Speeds 15
  // and 16 both put it at 0, and only speed 1 turns instant text on. The flag is first set to the
  // opposite value so that Enter must write it.
  const Case cases[] = {
      {1, 275.0f, 1}, {2, 14 * 275.0f / 15, 0}, {4, 12 * 275.0f / 15, 0}, {15, 0.0f, 0}, {16, 0.0f, 0},
  };
  for (const Case& c : cases) {
    System_SetTextSpeed(c.speed);
    System_SetInstantText(1 - c.instant);
    Enter(false);
    EXPECT_NEAR(KnobX(CONFIG_SPEED_KNOB), c.knob_x, 0.01f) << c.speed;
    EXPECT_EQ(System_GetInstantText(), c.instant) << c.speed;
    // Each case builds a fresh screen, so the previous one is destroyed first.
    Task_DestroyAll();
  }
}

TEST_F(ConfigTest, TextSpeedDragRunsFromFifteenAtTheStartToOneAtTheEnd) {
  struct Case {
    int32_t x;
    int16_t speed;
    int32_t instant;
  };
  // k = d * 15 / 275 is at least 1 and the speed 16 - k is truncated, so only the
  // first 18 px give 15 and the last 18 all give 1.
  const Case cases[] = {{244, 15, 0}, {247 + 18, 15, 0}, {247 + 19, 14, 0},
                        {503, 2, 0},  {504, 1, 1},       {522, 1, 1}};
  // At 504 px and beyond, the speed reaches 1 and instant text comes on with it; at 503 px it is
  // still 2 and off.
  Enter();
  for (const Case& c : cases) {
    Drag(CONFIG_SPEED_KNOB, c.x);
    EXPECT_EQ(System_GetTextSpeed(), c.speed) << c.x;
    EXPECT_EQ(System_GetInstantText(), c.instant) << c.x;
  }
}

TEST_F(ConfigTest, ColourDepthActsOnlyInFullScreenAndResetsEvenForTheSameDepth) {
  struct Case {
    int32_t window_mode;
    int32_t depth_before;
    int part;
    int32_t depth_after;
    size_t resets;
  };
  // In a window a depth button changes nothing and resets no device. In full screen every click
  // resets once with argument 1, even re-choosing the current depth, and writes the depth and
  // window mode 0 into g_Config.
  const Case cases[] = {
      {1, 32, CONFIG_DEPTH_16, 32, 0}, {1, 16, CONFIG_DEPTH_32, 16, 0}, {0, 32, CONFIG_DEPTH_32, 32, 1},
      {0, 32, CONFIG_DEPTH_16, 16, 1}, {0, 16, CONFIG_DEPTH_32, 32, 1},
  };
  for (const Case& c : cases) {
    g_nWindowMode = c.window_mode;
    g_nColorDepth = c.depth_before;
    // Sentinel values, so any write by the screen shows.
    g_Config.colour_depth = 0;
    g_Config.window_mode = 7;
    Resets().clear();
    Enter();
    EXPECT_TRUE(Resets().empty()) << "building resets nothing";
    ClickPart(c.part);
    EXPECT_EQ(g_nColorDepth, c.depth_after);
    EXPECT_EQ(Resets().size(), c.resets);
    if (c.resets) {
      EXPECT_EQ(Resets()[0], 1);
      EXPECT_EQ(g_Config.colour_depth, c.depth_after);
      EXPECT_EQ(g_Config.window_mode, 0);
    } else {
      EXPECT_EQ(g_Config.colour_depth, 0);
      EXPECT_EQ(g_Config.window_mode, 7);
    }
    EXPECT_EQ(Shown(CONFIG_DEPTH_32), c.depth_after == 32);
    EXPECT_EQ(Shown(CONFIG_DEPTH_16), c.depth_after == 16);
    Task_DestroyAll();
  }
}

TEST_F(ConfigTest, DefaultThenCancelPutsBackEveryEntryValue) {
  g_nWindowMode = 0;
  g_nColorDepth = 16;
  Sound_SetSeVolume(10);
  Sound_SetBgmVolume(20);
  Sound_SetVoiceVolume(30);
  System_SetTextSpeed(9);
  System_SetTextShadow(0);
  System_SetFontSmoothing(0);
  g_System.sys.render_skip_off = 1;
  master_.level = 40;
  Enter();

  // Default sets the sound volumes to 191, 191 and 255, speed 4, shadow and smoothing on, skip on
  // and depth 32, and returns the master to the level read at start-up.
  ClickPart(CONFIG_DEFAULT_LIT);
  EXPECT_EQ(SePlaysInTrace(kSeButton), 1);
  EXPECT_EQ(g_nColorDepth, 32);
  EXPECT_EQ(Sound_GetSeVolume(), 191);
  EXPECT_EQ(Sound_GetBgmVolume(), 191);
  EXPECT_EQ(Sound_GetVoiceVolume(), 255);
  EXPECT_EQ(System_GetTextSpeed(), 4);
  EXPECT_EQ(System_GetTextShadow(), 1);
  EXPECT_EQ(System_GetFontSmoothing(), 1);
  EXPECT_EQ(g_System.sys.render_skip_off, 0);
  EXPECT_EQ(master_.level, 70u) << "the level read at start-up";

  // Cancel puts back every value held at entry and asks for the previous scene with a countdown of
  // 1; the three extra frames prove the request is not repeated.
  ClickPart(CONFIG_CANCEL_LIT);
  EXPECT_EQ(SePlaysInTrace(kSeCancel), 1);
  EXPECT_EQ(g_nColorDepth, 16);
  EXPECT_EQ(Sound_GetSeVolume(), 10);
  EXPECT_EQ(Sound_GetBgmVolume(), 20);
  EXPECT_EQ(Sound_GetVoiceVolume(), 30);
  EXPECT_EQ(System_GetTextSpeed(), 9);
  EXPECT_EQ(System_GetTextShadow(), 0);
  EXPECT_EQ(System_GetFontSmoothing(), 0);
  EXPECT_EQ(g_System.sys.render_skip_off, 1);
  EXPECT_EQ(master_.level, 40u);
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(g_System.countdown, 1);
  Frame(3);
  EXPECT_EQ(TakeRequest(), -1) << "asked once";
}

TEST_F(ConfigTest, TheWaysOutAndTheirSounds) {
  struct Case {
    const char* name;
    int mouse_button;  // -1: Esc
    int part;          // button clicked with the left button, -1 none
    int se238, se254;
  };
  // Right click and Esc leave without either sound; only the on-screen buttons play one.
  const Case cases[] = {
      {"right click", 1, -1, 0, 0},
      {"Esc", -1, -1, 0, 0},
      {"cancel button", 0, CONFIG_CANCEL_LIT, 0, 1},
      {"OK button", 0, CONFIG_OK_LIT, 1, 0},
  };
  for (const Case& c : cases) {
    const int se238_before = SePlaysInTrace(kSeButton), se254_before = SePlaysInTrace(kSeCancel);
    // The exit must return to whichever scene came before, not always the title.
    g_System.prev_scene = SCENE_ADV;
    Enter();
    // Set after Enter, so the value is not among the entry values: OK keeps 50, and every other
    // exit restores entry_values.bgm_volume.
    Sound_SetBgmVolume(50);  // a change that cancelling takes back and OK keeps
    if (c.part >= 0) {
      ClickPart(c.part);
    } else {
      PointerAt(5, 5);
      if (c.mouse_button == 1)
        key_.mouse[1].released = true;
      else
        key_.keys[1].repeat = true;
      Frame();
    }
    Frame();  // OK leaves in the frame after
    EXPECT_EQ(TakeRequest(), SCENE_ADV) << c.name;
    EXPECT_EQ(SePlaysInTrace(kSeButton) - se238_before, c.se238) << c.name;
    EXPECT_EQ(SePlaysInTrace(kSeCancel) - se254_before, c.se254) << c.name;
    EXPECT_EQ(Sound_GetBgmVolume(), c.part == CONFIG_OK_LIT ? 50 : s_->entry_values.bgm_volume) << c.name;
    Task_DestroyAll();
  }
}

TEST_F(ConfigTest, HighlightsFollowThePointerAndOnlyTheCurrentMarksShow) {
  System_SetTextShadow(0);
  System_SetFontSmoothing(1);
  g_System.sys.render_skip_off = 1;
  Enter();
  EXPECT_TRUE(Shown(CONFIG_SMOOTH_ON));
  EXPECT_FALSE(Shown(CONFIG_SMOOTH_OFF));
  EXPECT_FALSE(Shown(CONFIG_SHADOW_ON));
  EXPECT_TRUE(Shown(CONFIG_SHADOW_OFF));
  EXPECT_FALSE(Shown(CONFIG_SKIP_ON));
  EXPECT_TRUE(Shown(CONFIG_SKIP_OFF));
  // A shown mark is drawn at alpha 210.
  EXPECT_EQ(Alpha(s_->parts[CONFIG_SHADOW_OFF].object_no), 210);

  const ConfigLayout& ok = CONFIG_LAYOUT[CONFIG_OK_LIT];
  // Hovering lights only the button under the pointer, and moving away hides it again.
  PointerAt(ok.x + 5, ok.y + 5);
  Frame();
  EXPECT_TRUE(Shown(CONFIG_OK_LIT));
  EXPECT_FALSE(Shown(CONFIG_DEFAULT_LIT));
  PointerAt(5, 5);
  Frame();
  EXPECT_FALSE(Shown(CONFIG_OK_LIT));

  ClickPart(CONFIG_SHADOW_ON);
  EXPECT_EQ(System_GetTextShadow(), 1);
  EXPECT_TRUE(Shown(CONFIG_SHADOW_ON));
  EXPECT_FALSE(Shown(CONFIG_SHADOW_OFF));
  ClickPart(CONFIG_SKIP_ON);
  EXPECT_EQ(g_System.sys.render_skip_off, 0);
  ClickPart(CONFIG_SMOOTH_OFF);
  EXPECT_EQ(System_GetFontSmoothing(), 0);
}

TEST_F(ConfigTest, NothingReactsDuringTheSlideAndThePartsEndInPlace) {
  Enter(false);
  const int16_t bgm = Sound_GetBgmVolume();
  // Right clicks and drags far along the BGM track are both ignored until the slide ends.
  for (int f = 1; f < kSlideFrames; ++f) {
    key_.mouse[1].released = true;
    Drag(CONFIG_BGM_KNOB, 600);
    EXPECT_EQ(s_->state, 0) << f;
  }
  EXPECT_EQ(Sound_GetBgmVolume(), bgm);
  EXPECT_EQ(TakeRequest(), -1);
  Frame();
  EXPECT_EQ(s_->state, 1);
  // Once the slide ends, every part rests at y 0 and the background at x 0.
  for (int i = 0; i < CONFIG_PART_MAX; ++i) EXPECT_EQ(s_->parts[i].pos_y, 0.0f) << i;
  EXPECT_EQ(s_->parts[CONFIG_BACK].pos_x, 0.0f);
}

// Without a mixer the master volume reads as 0 and nothing is asked of it.
TEST_F(ConfigTest, WithoutAMixerTheMasterVolumeIsZero) {
  lpMasterVolume = nullptr;
  Enter();
  EXPECT_EQ(s_->entry_values.master_volume, 0.0f);
  EXPECT_EQ(KnobX(CONFIG_MASTER_KNOB), 0.0f);
  // Default and the drag still move the knob to 275, but with no mixer pointer the fake receives
  // nothing.
  ClickPart(CONFIG_DEFAULT_LIT);
  Drag(CONFIG_MASTER_KNOB, 522);
  EXPECT_EQ(KnobX(CONFIG_MASTER_KNOB), 275.0f);
  EXPECT_TRUE(master_.sets.empty());
}

}  // namespace
