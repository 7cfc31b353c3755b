// Golden frames of the option screens over the demo's pictures: the settings panel
// at rest with the OK button lit.
#include <gtest/gtest.h>

#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "platform/LibD3D.h"
#include "screens/config.h"
#include "tests/OBJECT/golden.h"
#include "tests/screens/screens_fixture.h"
#include "tools/demo/pictures.h"

namespace {

class OptionScreensGolden : public ScreensTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    const demo::Fonts fonts;
    for (const demo::PictureSpec& p : demo::demo_pictures()) {
      if (p.number != CONFIG_PICTURE) continue;
      demo::Canvas canvas(p.width, p.height);
      p.draw(canvas, fonts);
      pictures[p.number] = canvas.png();
    }
  }
};

TEST_F(OptionScreensGolden, TheSettingsPanelInPlaceWithOkLit) {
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

}  // namespace
