#include "tests/screens/screens_fixture.h"

#include <algorithm>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_sound.h"
#include "host/os/time.h"

namespace {

// A plain picture of one colour per picture number, so frames tell them apart.
test::Bytes Plain(uint32_t side, uint32_t argb) {
  return test::tga(side, side, [argb](uint32_t, uint32_t) { return argb; });
}

}  // namespace

void ScreensTest::SetUp() {
  CoreTest::SetUp();
  gfx_ = std::make_unique<test::GfxRig>(std::map<int, test::Bytes>{
      {25043, Plain(64, 0xFFE0E0E0u)},
      {25007, Plain(64, 0xFF202040u)},
      {25008, Plain(64, 0xFF402020u)},
      {25011, Plain(256, 0xFFC0C000u)},
      {25014, Plain(256, 0xFF00C0C0u)},
  });
  Sound_InitWords();
  host::time::srand(1);
  g_System.mouse[0] = g_System.mouse[1] = -1;
}

void ScreensTest::TearDown() {
  gfx_.reset();
  CoreTest::TearDown();
}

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

int16_t ScreensTest::TakeRequest() {
  if (!g_System.change_pending) return -1;
  g_System.change_pending = 0;
  return g_System.next_scene;
}

int ScreensTest::CountPrefix(const std::string& prefix) const {
  const auto& t = Interim_Trace();
  return static_cast<int>(
      std::count_if(t.begin(), t.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}
