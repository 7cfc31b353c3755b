// The real window on an X server of its own: a known 640 x 480 frame presented into a
// 1280 x 720 client and read back from the screen with xwd; the presenter's two ways
// of drawing it held against each other.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// Both ways of presenting on one window: the renderer's quad and the picture scaled into
// the window's own pixels show the same picture, and a frame in which a small block
// changed, redrawn only where that block reaches, is the frame drawn whole.
TEST(Xvfb, TheWindowSurfaceShowsTheRenderersPictureAndAChangedBlockAsTheWholeFrame) {
  test::Xvfb server("1280x720x24");
  if (server.display() < 0) GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
  w::Backend* sdl = server.open_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL could not open the X display";
  ASSERT_TRUE(sdl->create("present", 0, 0, 1000, 600));
  ASSERT_EQ(sdl->set_style(w::Style::Windowed, 0, 0, 1000, 600), 0);
  auto pump = [&] {
    w::Message m;
    while (sdl->poll(&m)) {
    }
  };
  for (int i = 0; i < 20; ++i) pump();
  ASSERT_EQ(sdl->client_size().w, 1000);
  ASSERT_EQ(sdl->client_size().h, 600);

  // A 640 x 480 back buffer stretched over the whole client: gradients and hard edges.
  gfx::Ref<gfx::Gfx> g;
  *g.out() = gfx::Gfx::create();
  gfx::PresentParams params;
  params.back_buffer_width = 640, params.back_buffer_height = 480;
  gfx::MemoryPresenter memory;
  gfx::Ref<gfx::Device> device;
  ASSERT_EQ(g->create_device(params, &memory, device.out()), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> back;
  ASSERT_EQ(device->get_back_buffer(back.out()), gfx::Result::Ok);
  std::vector<uint32_t> frame(640 * 480);
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x)
      frame[y * 640 + x] =
          0xFF000000u | (Quadrant(x, y) ^ ((x * 255 / 639) << 8 | ((x / 8 + y / 8) % 2) * 0x80));
  auto fill = [&] {
    gfx::LockedRect lr;
    ASSERT_EQ(back->lock(&lr), gfx::Result::Ok);
    for (uint32_t y = 0; y < 480; ++y)
      std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, frame.data() + y * 640, 640 * 4);
    back->unlock();
  };
  // The client area as the screen shows it after the frame was presented `times` times.
  auto show = [&](gfx::SdlPresenter& p, int times, std::vector<uint32_t>* out) {
    fill();
    for (int i = 0; i < times; ++i) {
      ASSERT_EQ(p.present(*back.get()), gfx::Result::Ok);
      pump();
    }
    test::Screen screen;
    ASSERT_TRUE(test::read_screen(server.display(), &screen)) << "xwd failed";
    out->clear();
    for (uint32_t y = 0; y < 600; ++y)
      for (uint32_t x = 0; x < 1000; ++x) out->push_back(screen.at(x, y));
  };

  std::vector<uint32_t> by_renderer, by_surface, changed, whole;
  {
    auto renderer = gfx::SdlPresenter::create(*sdl, gfx::SdlPresenter::Path::Renderer);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->path(), gfx::SdlPresenter::Path::Renderer);
    show(*renderer, 3, &by_renderer);
  }
  auto surface = gfx::SdlPresenter::create(*sdl, gfx::SdlPresenter::Path::WindowSurface);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->path(), gfx::SdlPresenter::Path::WindowSurface);
  show(*surface, 3, &by_surface);
  // The filters' roundings differ by a step or two; a wrong sample point or a mirrored
  // or shifted picture differs by far more on these edges.
  int worst = 0;
  for (size_t i = 0; i < by_renderer.size(); ++i)
    for (int c = 0; c < 24; c += 8)
      worst = std::max(worst, std::abs(static_cast<int>(by_renderer[i] >> c & 0xFF) -
                                       static_cast<int>(by_surface[i] >> c & 0xFF)));
  EXPECT_LE(worst, 3);

  // A wait cursor's block changes: only it goes out, and the screen shows the new frame.
  for (uint32_t y = 400; y < 412; ++y)
    for (uint32_t x = 600; x < 612; ++x) frame[y * 640 + x] ^= 0x00FFFFFFu;
  show(*surface, 1, &changed);
  surface.reset();
  auto fresh = gfx::SdlPresenter::create(*sdl, gfx::SdlPresenter::Path::WindowSurface);
  ASSERT_NE(fresh, nullptr);
  show(*fresh, 1, &whole);
  EXPECT_EQ(changed, whole);
  EXPECT_NE(changed, by_surface);
  fresh.reset();
  sdl->destroy();
}

// The pointer as the game reads it in a 1280 x 720 client at the top left of a larger
// screen, where the picture is scaled
// by 1.5 into 960 x 720 from x 160: moved by another program (as tablets and remote
// desktops move it) and warped by the game itself, each seen as soon as the window's
// events are pumped, without a motion of a real mouse in between.
TEST(Xvfb, APointerMovedOrWarpedIsSeenAtOnceThroughTheLetterbox) {
  test::Xvfb server("1600x1000x24");
  if (server.display() < 0) GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
  if (!test::have_x_tools()) GTEST_SKIP() << "xdotool missing (scripts/packages)";
  w::Backend* sdl = server.open_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL could not open the X display";
  w::set_backend(sdl);
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  ASSERT_NE(g_LibWindow.Create(nullptr), nullptr);
  ASSERT_EQ(sdl->set_style(w::Style::Windowed, 0, 0, 1280, 720), 0);
  for (int i = 0; i < 20; ++i) g_LibWindow.PumpMessages();
  ASSERT_EQ(sdl->client_size().w, 1280);
  ASSERT_EQ(sdl->client_size().h, 720);

  const int32_t out = static_cast<int32_t>(0x80000000u);
  using Pos = std::pair<int32_t, int32_t>;
  // Pumps until the game reads `want` (for at most a second: the server is another
  // process); what it read last.
  auto read_after_pumping = [&](Pos want) {
    Pos got{-1, -1};
    for (int i = 0; i < 100; ++i) {
      g_LibWindow.PumpMessages();
      EXPECT_EQ(g_LibWindow.GetCursorGamePos(&got.first, &got.second), 0);
      if (got == want) break;
      usleep(10000);
    }
    return got;
  };
  auto move_from_outside = [&](int x, int y) {
    const pid_t mover = server.spawn("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_EQ(test::wait_for(mover, 10), 0);
  };
  struct Case {
    const char* how;
    int32_t client_x, client_y;  // where the pointer goes (the window is at 0, 0)
    Pos game;
  };
  for (const Case& c : {Case{"moved", 700, 400, {360, 266}}, Case{"warped", 310, 300, {100, 200}},
                        Case{"moved", 1119, 719, {639, 479}}, Case{"warped", 160, 0, {0, 0}},
                        Case{"moved", 100, 300, {out, out}}, Case{"warped", 1120 + 50, 10, {out, out}},
                        Case{"moved", 160, 360, {0, 240}}, Case{"moved", 1400, 900, {out, out}},
                        Case{"moved", 700, 400, {360, 266}}, Case{"moved", 1300, 300, {out, out}},
                        Case{"warped", 1119, 0, {639, 0}}}) {
    SCOPED_TRACE(std::string(c.how) + " to " + std::to_string(c.client_x) + "," + std::to_string(c.client_y));
    if (std::string(c.how) == "moved")
      move_from_outside(c.client_x, c.client_y);
    else
      sdl->warp_cursor(c.client_x, c.client_y);
    EXPECT_EQ(read_after_pumping(c.game), c.game);
  }
  // The game's own warp goes through the letterbox the other way.
  g_LibWindow.SetCursorGamePos(320, 120);
  EXPECT_EQ(read_after_pumping({320, 120}), (Pos{320, 120}));

  g_LibWindow.Destroy();
  g_LibWindow.PumpMessages();
  w::set_backend(nullptr);
  host::dialog::set_backend(nullptr);
}

// Under a window manager that gives the focus on a click (openbox), the click on the
// window while the desktop has the focus is the window's own: it arrives as a button
// message, as the clicks after it do.
TEST(Xvfb, TheClickThatGivesTheWindowTheFocusReachesIt) {
  if (std::system("command -v openbox > /dev/null && command -v xdotool > /dev/null") != 0)
    GTEST_SKIP() << "openbox or xdotool missing";
  test::Xvfb server("1280x720x24");
  if (server.display() < 0) GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
  const pid_t wm = server.start_openbox();
  ASSERT_GT(wm, 0) << "openbox did not start";
  w::Backend* sdl = server.open_sdl_backend();
  ASSERT_NE(sdl, nullptr) << "SDL could not open the X display";
  ASSERT_TRUE(sdl->create("focus", 100, 100, 400, 300));
  // Left presses seen while pumping for a while.
  auto pump = [&](int ms) {
    int presses = 0;
    const uint32_t until = SDL_GetTicks() + static_cast<uint32_t>(ms);
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
      w::Message m;
      while (sdl->poll(&m))
        if (m.id == w::kMsgButtonDown && m.wparam == w::kButtonLeft) ++presses;
      SDL_Delay(5);
    }
    return presses;
  };
  pump(500);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(static_cast<SDL_Window*>(sdl->native()), &wx, &wy);
  const std::string inside = std::to_string(wx + 200) + " " + std::to_string(wy + 150);
  auto run = [&](const std::string& script) {
    ASSERT_EQ(test::wait_for(server.spawn(script), 10), 0) << script;
  };
  // A click on the window first gives it the focus; one on the desktop takes it away.
  run("xdotool mousemove " + inside + " click 1");
  pump(400);
  ASSERT_TRUE(sdl->has_focus());
  run("xdotool mousemove 1270 710 click 1");
  pump(400);
  ASSERT_FALSE(sdl->has_focus()) << "the desktop took the focus";
  run("xdotool mousemove " + inside + " click 1");
  EXPECT_EQ(pump(600), 1) << "the click that gave back the focus";
  EXPECT_TRUE(sdl->has_focus());
  run("xdotool click 1");
  EXPECT_EQ(pump(300), 1) << "a click with the focus";
  sdl->destroy();
  kill(wm, SIGTERM);
  test::wait_for(wm, 10);
}
