#include "tests/screens/screens_fixture.h"

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_sound.h"
#include "host/os/time.h"

void ScreensTest::SetUp() {
  CoreTest::SetUp();
  // The logo, the title and its load window, and the window frame: what the fixture
  // and the title, where the screens lead back to, need. A screen's own pictures are
  // its tests' to add (AddPictures).
  std::map<int, test::Bytes> pictures{
      {25043, test::plain_tga(64, 0xFFE0E0E0u)},
      {25007, test::plain_tga(64, 0xFF202040u)},
      {25008, test::plain_tga(64, 0xFF402020u)},
      {25011, test::plain_tga(256, 0xFFC0C000u)},
      {25014, test::plain_tga(256, 0xFF00C0C0u)},
      // the save/load window of load from the title
      {25013, test::plain_tga(256, 0xFF808080u)},
      {25006, test::plain_tga(256, 0xFF606060u)},
      {25015, test::plain_tga(512, 0xFF404040u)},
      {WINDOW_FRAME_PICTURE, test::plain_tga(128, 0xFF303030u)},
      {WINDOW_TILE_PICTURE, test::plain_tga(64, 0xFF202020u)},
  };
  AddDigitFonts(pictures);
  StartRig(std::move(pictures));
  Dialog_Reset();
  Sound_InitWords();
  host::time::srand(1);
  g_System.mouse[0] = g_System.mouse[1] = -1;
}

test::Bytes ScreensTest::PlainPicture(uint32_t side, uint32_t argb) { return test::plain_tga(side, argb); }

void ScreensTest::Frame(int times) {
  for (int i = 0; i < times; ++i) {
    Task_RunAll();
    System_StepFade();
    key_.ClearEdges();
  }
}

void ScreensTest::PointerAt(int32_t x, int32_t y) {
  g_System.mouse[0] = x;
  g_System.mouse[1] = y;
}
