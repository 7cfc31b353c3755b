// The renderer's own present into a real window on a 16:9 desktop (an X server of the
// test's own, read back with xwd): the device's back buffer keeps the desktop's size
// and is stretched onto whatever client area the window has, so the picture must come
// out 4:3 with black bars in the framed window, after the window is resized, and in
// full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "host/gfx/presenter_sdl.h"
#include "host/os/dialog.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/support/Xvfb.h"

// SDL's X11 driver starts D-Bus, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace w = host::window;

constexpr uint32_t kWhite = 0xFFFFFF;  // the desktop (the server's root)
constexpr uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
constexpr int kFirstPicture = 500;

struct Rect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  int32_t w() const { return x1 - x0; }
  int32_t h() const { return y1 - y0; }
};

// The smallest rectangle holding every pixel of `inside` for which `keep` holds.
template <class Keep>
Rect Bounds(const test::Screen& s, const Rect& inside, Keep keep) {
  Rect r{inside.x1, inside.y1, inside.x0, inside.y0};
  for (int32_t y = inside.y0; y < inside.y1; ++y)
    for (int32_t x = inside.x0; x < inside.x1; ++x)
      if (keep(s.at(x, y))) {
        r.x0 = std::min(r.x0, x), r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x + 1), r.y1 = std::max(r.y1, y + 1);
      }
  return r;
}

// Bars are black; the scaled picture's rim blends into them, so "lit" allows for that.
bool Lit(uint32_t c) { return (c >> 16 & 0xFF) > 0x40 || (c >> 8 & 0xFF) > 0x40 || (c & 0xFF) > 0x40; }

// What a client area of cw x ch must show: the largest 4:3 rectangle, centred.
Rect Expected(int32_t cw, int32_t ch) {
  const int32_t w = std::min(cw, ch * 4 / 3), h = std::min(ch, cw * 3 / 4);
  const int32_t x = (cw - w) / 2, y = (ch - h) / 2;
  return {x, y, x + w, y + h};
}

class WindowPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display() < 0) GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
    sdl_ = server_.open_sdl_backend();
    ASSERT_NE(sdl_, nullptr) << "SDL could not open the X display";
    w::set_backend(sdl_);
    host::dialog::set_backend(&boxes_);
    g_nWindowMode = 1;
    ASSERT_NE(g_LibWindow.Create(nullptr), nullptr);
    presenter_ = host::gfx::SdlPresenter::create(*sdl_);
    ASSERT_NE(presenter_, nullptr);
    LibD3D_Setup().presenter = presenter_.get();
    g_lpLibD3D = LibD3D::Create(g_LibWindow.m_hWnd);
    ASSERT_NE(g_lpLibD3D, nullptr);

    // Four 32 x 32 pictures of one colour each, scaled to the picture's quadrants.
    std::map<int, test::Bytes> pictures;
    for (int q = 0; q < 4; ++q)
      pictures[kFirstPicture + q] =
          test::tga(32, 32, [q](uint32_t, uint32_t) { return 0xFF000000u | kQuadrants[q]; });
    test::write_picture_archive(dir_, pictures);
    cwd_ = std::make_unique<test::ScopedCwd>(dir_.path());
    g_System.texture_format = 21;
    g_System.color16 = 0;
    g_System.scene = 3;
    test::RestartGraphics();
    for (int q = 0; q < 4; ++q) {
      const int16_t n = Object_CreateFromFile(static_cast<int16_t>(kFirstPicture + q));
      ASSERT_GE(n, 0);
      // The quad's corners sit half a texel out; scaled by 10 x 7.5 that is 5 x 3.75.
      Object_SetScale(n, 10.0f, 7.5f, 1.0f);
      Object_SetPosition(n, 320.0f * (q % 2) + 5.0f, 240.0f * (q / 2) + 3.75f, 0.0f);
    }
    EXPECT_EQ(boxes_.count(), 0u);
  }
  void TearDown() override {
    test::release_graphics();
    cwd_.reset();
    if (g_lpLibD3D) {
      g_lpLibD3D->Release();
      delete g_lpLibD3D;
      g_lpLibD3D = nullptr;
    }
    LibD3D_Setup().presenter = nullptr;
    presenter_.reset();
    if (sdl_) {
      g_LibWindow.Destroy();
      g_LibWindow.PumpMessages();
    }
    g_LibWindow = LibWindow{};
    g_nWindowMode = 1;
    w::set_backend(nullptr);
    host::dialog::set_backend(nullptr);
  }

  // Draws and presents frames until the screen shows a client area of the window's
  // size (the server applies size and style changes a little later), then checks the
  // picture in it.
  void ExpectFourByThree(const char* what) {
    SCOPED_TRACE(what);
    test::Screen screen;
    Rect client;
    w::Size size;
    for (int attempt = 0; attempt < 50; ++attempt) {
      g_LibWindow.PumpMessages();
      Object_RenderFrame();
      host::time::sleep_ms(20);
      size = sdl_->client_size();
      ASSERT_TRUE(test::read_screen(server_.display(), &screen)) << "xwd failed";
      const Rect all{0, 0, static_cast<int32_t>(screen.width), static_cast<int32_t>(screen.height)};
      client = Bounds(screen, all, [](uint32_t c) { return c != kWhite; });
      if (client.w() == size.w && client.h() == size.h) break;
    }
    ASSERT_EQ(client.w(), size.w) << "the screen never showed the window's client area";
    ASSERT_EQ(client.h(), size.h);
    const Rect picture = Bounds(screen, client, Lit);
    const Rect want = Expected(size.w, size.h);
    EXPECT_NEAR(picture.x0 - client.x0, want.x0, 2);
    EXPECT_NEAR(picture.y0 - client.y0, want.y0, 2);
    EXPECT_NEAR(picture.w(), want.w(), 2);
    EXPECT_NEAR(picture.h(), want.h(), 2);
    // The picture itself, upright: each quadrant's centre has its colour.
    for (int q = 0; q < 4; ++q) {
      const int32_t x = picture.x0 + picture.w() * (1 + 2 * (q % 2)) / 4;
      const int32_t y = picture.y0 + picture.h() * (1 + 2 * (q / 2)) / 4;
      EXPECT_EQ(screen.at(x, y), kQuadrants[q]) << "quadrant " << q;
    }
    // Bars, where there are any, are black.
    if (want.x0 > 2) {
      EXPECT_EQ(screen.at(client.x0 + 1, client.y0 + size.h / 2), 0u);
    }
    if (want.y0 > 2) {
      EXPECT_EQ(screen.at(client.x0 + size.w / 2, client.y0 + 1), 0u);
    }
  }
  SDL_Window* Native() const { return static_cast<SDL_Window*>(sdl_->native()); }
  // What a window manager does with a request for full screen: the window over the
  // whole screen. There is no window manager on this server, so the test does it.
  void CoverTheScreenLikeAWindowManager() { ASSERT_TRUE(test::place_x11_window(Native(), 0, 0, 1280, 720)); }

  test::Xvfb server_{"1280x720x24", {"-wr"}};
  w::Backend* sdl_ = nullptr;
  host::dialog::RecordBackend boxes_;
  std::unique_ptr<host::gfx::SdlPresenter> presenter_;
  test::TempDir dir_;
  std::unique_ptr<test::ScopedCwd> cwd_;
};

TEST_F(WindowPresentTest, ThePictureStaysFourByThreeInTheWindowAfterResizesAndInFullScreen) {
  // The device's back buffer is the desktop's size, not the window's.
  ASSERT_EQ(g_PresentParams.back_buffer_width, 1280u);
  ASSERT_EQ(g_PresentParams.back_buffer_height, 720u);
  ASSERT_EQ(sdl_->client_size().w, 640);
  ASSERT_EQ(sdl_->client_size().h, 480);
  ExpectFourByThree("the framed window as created, 640 x 480: no bars");

  // The player drags the window's frame (no window manager here: SDL resizes it).
  // Kept on the screen, so that all of it can be read back.
  SDL_SetWindowPosition(Native(), 100, 100);
  SDL_SetWindowSize(Native(), 1000, 500);
  ExpectFourByThree("resized wide, 1000 x 500: bars left and right");
  SDL_SetWindowPosition(Native(), 300, 10);
  SDL_SetWindowSize(Native(), 600, 700);
  ExpectFourByThree("resized tall, 600 x 700: bars above and below");

  // Alt+Enter: the game's own switch to a borderless window over the desktop.
  w::post(w::kMsgDisplaySwitch);
  g_LibWindow.PumpMessages();
  ASSERT_EQ(g_nWindowMode, 0);
  CoverTheScreenLikeAWindowManager();
  ExpectFourByThree("full screen, 1280 x 720");

  w::post(w::kMsgDisplaySwitch);
  g_LibWindow.PumpMessages();
  ASSERT_EQ(g_nWindowMode, 1);
  ExpectFourByThree("back in the window");
  EXPECT_NE(SDL_GetWindowFlags(Native()) & SDL_WINDOW_RESIZABLE, 0u) << "the window stays resizable";
  EXPECT_EQ(boxes_.count(), 0u);
}

}  // namespace
