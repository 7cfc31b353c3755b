// The SDL window under SDL's dummy video driver: no display, but the real calls.
#include <SDL.h>

#include <cstdlib>

#include "host/os/dialog_sdl.h"
#include "host/os/text.h"
#include "tests/platform/video/VideoFixture.h"

namespace w = host::window;

// SDL's X11 driver starts D-Bus, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

TEST(SdlDummy, CreatesTheWindowSwitchesStylesAndPumps) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  w::Backend* sdl = w::make_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL video with the dummy driver did not start";
  w::set_backend(sdl);
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  g_nWindowMode = 1;
  ASSERT_NE(g_LibWindow.Create(nullptr), nullptr);
  EXPECT_NE(sdl->native(), nullptr);
  EXPECT_EQ(sdl->desktop_bits_per_pixel() % 8, 0);
  w::post(w::kMsgDisplaySwitch);
  EXPECT_EQ(g_LibWindow.PumpMessages(), 1);
  EXPECT_EQ(g_nWindowMode, 0);
  w::post(w::kMsgDisplaySwitch);
  EXPECT_EQ(g_LibWindow.PumpMessages(), 1);
  EXPECT_EQ(g_nWindowMode, 1);
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.text_utf8(0) : "");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_LibWindow.PumpMessages(), 1);
  uint8_t keys[256];
  sdl->read_keys(keys);
  int32_t x = 0, y = 0;
  EXPECT_EQ(g_LibWindow.GetCursorGamePos(&x, &y), 0);

  // A box without a display to show it on goes to stderr with its default answer.
  host::dialog::SdlBackend sdl_boxes;
  host::dialog::set_backend(&sdl_boxes);
  testing::internal::CaptureStderr();
  const int answer = host::dialog::show(g_LibWindow.m_hWnd, SJ("テスト"), SJ("エラー"),
                                        host::dialog::Buttons::YesNo, host::dialog::Icon::Question);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, host::dialog::kYes);
  EXPECT_NE(err.find("MessageBox: エラー | テスト"), std::string::npos) << err;

  g_LibWindow.Destroy();
  g_LibWindow.PumpMessages();
  EXPECT_EQ(g_LibWindow.PumpMessages(), 0);
  EXPECT_FALSE(sdl->exists());
  host::dialog::set_backend(nullptr);
  w::set_backend(nullptr);
}

// Alt+Return is the full-screen switch. A chord sent in one go may let Alt go before
// Return; Alt held when Return went down is what counts. Return alone switches nothing.
TEST(SdlDummy, AltReturnCountsAltHeldWhenReturnWentDown) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  w::Backend* sdl = w::make_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL video with the dummy driver did not start";
  ASSERT_TRUE(sdl->create("keys", 0, 0, 640, 480));
  w::Message m;
  while (sdl->poll(&m)) {
  }
  auto key = [](bool down, SDL_Keymod mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = static_cast<Uint16>(mod);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  auto switches = [&] {
    int n = 0;
    while (sdl->poll(&m))
      if (m.id == w::kMsgSysKeyUp && m.wparam == w::kVkReturn) ++n;
    return n;
  };
  struct Case {
    const char* name;
    SDL_Keymod at_down, at_up;
    int switches;
  };
  for (const Case& c :
       {Case{"Alt held through", KMOD_LALT, KMOD_LALT, 1},
        Case{"Alt let go before Return", KMOD_LALT, KMOD_NONE, 1}, Case{"right Alt", KMOD_RALT, KMOD_NONE, 1},
        Case{"Return alone", KMOD_NONE, KMOD_NONE, 0},
        Case{"Alt only after Return went down", KMOD_NONE, KMOD_LALT, 1}}) {
    SCOPED_TRACE(c.name);
    key(true, c.at_down);
    key(false, c.at_up);
    EXPECT_EQ(switches(), c.switches);
  }
  // The chord is forgotten with its Return: a later Return alone switches nothing.
  key(true, KMOD_LALT);
  key(false, KMOD_NONE);
  key(true, KMOD_NONE);
  key(false, KMOD_NONE);
  EXPECT_EQ(switches(), 1);
  sdl->destroy();
}
