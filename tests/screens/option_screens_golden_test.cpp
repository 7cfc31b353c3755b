// Golden frames of the option screens over the demo's pictures: the settings panel
// at rest with the OK button lit, the difficulty question with a row highlighted, and
// the timed sequence's second picture faded in over the first.
#include <gtest/gtest.h>

#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "platform/LibD3D.h"
#include "screens/options/config.h"
#include "screens/options/intro.h"
#include "screens/options/new_game.h"
#include "tests/OBJECT/golden.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/DemoPictures.h"

namespace {

class OptionScreensGolden : public ScreensTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    static const test::PictureSet set = test::demo_picture_set("option-screens", [](int n) {
      return n == CONFIG_PICTURE || n == NEW_GAME_PICTURE_POPUPS || n == INTRO_PICTURE_FIRST ||
             n == INTRO_PICTURE_SECOND || n == WINDOW_FRAME_PICTURE || n == WINDOW_TILE_PICTURE;
    });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
  }
};

TEST_F(OptionScreensGolden, TheSettingsPanelInPlaceWithOkLit) {
  g_System.scene = SCENE_CONFIG;
  const int32_t depth = g_nColorDepth;
  g_nColorDepth = 32;
  Sound_SetSeVolume(191);
  Sound_SetBgmVolume(96);
  Sound_SetVoiceVolume(255);
  System_SetTextSpeed(4);
  System_SetTextShadow(0);
  System_SetFontSmoothing(1);
  Config_SceneEntry();
  Frame(31);
  const ConfigLayout& ok = CONFIG_LAYOUT[CONFIG_OK_LIT];
  PointerAt(ok.x + 10, ok.y + 10);
  Frame();
  Object_RenderFrame();
  g_nColorDepth = depth;
  EXPECT_EQ(test::compare_golden("settings_panel", gfx_->frame()), "");
}

TEST_F(OptionScreensGolden, TheDifficultyQuestionWithItsSecondRowHighlighted) {
  g_System.scene = SCENE_NEW_GAME;
  g_System.sys.clear_count = 1;
  NewGame_SceneEntry();
  NewGameScreen* s = Record<NewGameScreen>(NewGame_TaskMain);
  ASSERT_NE(s, nullptr);
  Frame(17);
  ASSERT_EQ(s->state, 1);
  ChoicePopup& p = s->popups[NEW_GAME_DIFFICULTY];
  float at[2] = {0, 0};
  Window_GetItemScreenPos(at, static_cast<int16_t>(p.window), p.labels[1]);
  PointerAt(static_cast<int32_t>(at[0] + 50), static_cast<int32_t>(at[1] + 13));
  Frame(48);  // the highlight's pulse near its brightest
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("new_game_difficulty", gfx_->frame()), "");
}

// The back layer is cut to the battle's band in scene 0, so the scene is set.
TEST_F(OptionScreensGolden, TheSecondPictureOfTheTimedSequence) {
  g_System.scene = SCENE_INTRO;
  Intro_SceneEntry();
  IntroScreen* s = Record<IntroScreen>(Intro_TaskMain);
  ASSERT_NE(s, nullptr);
  for (int f = 0; f < 2000 && !(s->state == INTRO_SECOND && s->frame == 65); ++f) Frame();
  ASSERT_EQ(s->state, INTRO_SECOND);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("intro_second_picture", gfx_->frame()), "");
}

}  // namespace
