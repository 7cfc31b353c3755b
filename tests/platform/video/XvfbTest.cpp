// The real window on an X server of its own: a known 640 x 480 frame presented into a
// 1280 x 720 client and read back from the screen with xwd.
#include <string>
#include <vector>

#include "host/gfx/presenter_sdl.h"
#include "platform/CVFS.h"
#include "tests/platform/video/VideoFixture.h"
#include "tests/support/Xvfb.h"

namespace gfx = host::gfx;
namespace w = host::window;

// SDL's X11 driver starts D-Bus, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The frame: four quadrants of 320 x 240.
uint32_t Quadrant(uint32_t x, uint32_t y) {
  static const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  return colours[(y >= 240) * 2 + (x >= 320)];
}

}  // namespace

TEST(Xvfb, LetterboxedPresentShowsBlackBarsAndTheScaledPicture) {
  test::Xvfb server("1280x720x24");
  if (server.display() < 0) GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
  w::Backend* sdl = server.open_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL could not open the X display";
  w::set_backend(sdl);
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  ASSERT_NE(g_LibWindow.Create(nullptr), nullptr);
  // No window manager: the client area is where we put it.
  ASSERT_EQ(sdl->set_style(w::Style::Windowed, 0, 0, 1280, 720), 0);
  for (int i = 0; i < 20; ++i) g_LibWindow.PumpMessages();
  ASSERT_EQ(sdl->client_size().w, 1280);
  ASSERT_EQ(sdl->client_size().h, 720);

  auto presenter = gfx::SdlPresenter::create(*sdl);
  ASSERT_NE(presenter, nullptr);
  LibD3D_Setup().presenter = presenter.get();
  g_lpLibD3D = LibD3D::Create(g_LibWindow.m_hWnd);
  ASSERT_NE(g_lpLibD3D, nullptr);
  EXPECT_EQ(boxes.count(), 0u);

  gfx::LockedRect lr;
  ASSERT_EQ(CVFS::GetSurface()->lock(&lr), gfx::Result::Ok);
  for (uint32_t y = 0; y < 480; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
    for (uint32_t x = 0; x < 640; ++x) row[x] = 0xFF000000u | Quadrant(x, y);
  }
  CVFS::GetSurface()->unlock();
  int32_t bw, bh, tw, th, cw, ch;
  CVFS::GetSizes(&bw, &bh, &tw, &th);
  g_LibWindow.GetClientSize(&cw, &ch);
  CVFSRect r;
  CVFS::FitRect(&r, tw, th, cw, ch, bw, bh);
  EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{160, 0, 960, 720}));
  test::Screen screen;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_EQ(CVFS::Present(r.x, r.y, r.w, r.h), 0);
    ASSERT_EQ(g_lpD3DDevice->present(), gfx::Result::Ok);
    g_LibWindow.PumpMessages();
  }
  ASSERT_TRUE(test::read_screen(server.display(), &screen)) << "xwd failed";
  ASSERT_EQ(screen.width, 1280u);
  ASSERT_EQ(screen.height, 720u);
  auto at = [&](uint32_t x, uint32_t y) { return screen.at(x, y); };
  for (uint32_t y : {0u, 100u, 359u, 360u, 719u}) {
    EXPECT_EQ(at(0, y), 0u) << y;
    EXPECT_EQ(at(159, y), 0u) << y;
    EXPECT_EQ(at(1120, y), 0u) << y;
    EXPECT_EQ(at(1279, y), 0u) << y;
  }
  // Inside: each quadrant scaled by 1.5 (away from the blended seams).
  struct Probe {
    uint32_t x, y, colour;
  };
  for (const Probe& p : {Probe{160, 0, 0xFF0000}, Probe{400, 180, 0xFF0000}, Probe{1119, 0, 0x00FF00},
                         Probe{880, 180, 0x00FF00}, Probe{400, 540, 0x0000FF}, Probe{160, 719, 0x0000FF},
                         Probe{880, 540, 0xFFFF00}, Probe{1119, 719, 0xFFFF00}}) {
    EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
  }

  g_lpLibD3D->Release();
  delete g_lpLibD3D;
  g_lpLibD3D = nullptr;
  LibD3D_Setup().presenter = nullptr;
  presenter.reset();
  g_LibWindow.Destroy();
  g_LibWindow.PumpMessages();
  w::set_backend(nullptr);
  host::dialog::set_backend(nullptr);
}
