#include "SYSTEM/driver/driver.h"
#include "platform/Config.h"
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

// The start-up on the game's device: the words it sets and the texture format it chooses.
using StartUpTest = DriverTest;

TEST_F(StartUpTest, InitSetsTheDefaultsAndChoosesTheTextureFormat) {
  struct Case {
    uint16_t depth;
    int32_t format;
    int16_t color16;
  };
  for (const Case& c : {Case{32, 21, 0}, Case{16, 25, 1}}) {
    g_Config.texture_depth = c.depth;
    g_System.sys.render_skip_off = 1;
    System_Init();
    EXPECT_EQ(System_GetExitState(), 0);
    EXPECT_EQ(g_System.sys.text_speed, 4);
    EXPECT_EQ(g_System.sys.se_volume, 191);
    EXPECT_EQ(g_System.sys.voice_volume, 255);
    EXPECT_EQ(g_System.sys.bgm_volume, 191);
    EXPECT_EQ(g_System.sys.magic, SYSTEM_SAVE_MAGIC);
    EXPECT_EQ(g_System.sys.render_skip_off, 0);
    EXPECT_EQ(g_System.drawn, 1);
    EXPECT_EQ(System_GetTextureFormat(), c.format);
    EXPECT_EQ(System_IsColor16(), c.color16);
  }
  EXPECT_EQ(boxes_.count(), 0u);
}

}  // namespace
