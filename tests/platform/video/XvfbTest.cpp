// The real window on an X server of its own: a known 640 x 480 frame presented into a
// 1280 x 720 client and read back from the screen with xwd.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/gfx/presenter_sdl.h"
#include "platform/CVFS.h"
#include "tests/platform/video/VideoFixture.h"
#include "tests/support/TempDir.h"

namespace gfx = host::gfx;
namespace w = host::window;

// SDL's X11 driver starts D-Bus, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Starts Xvfb on a free display; the display number, or -1.
int StartXvfb(pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  *pid = fork();
  if (*pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (*pid < 0) return close(fds[0]), -1;
  char buf[32] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);  // written once the server accepts clients
  close(fds[0]);
  if (n <= 0) return -1;
  return std::atoi(buf);
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The root window as 0xRRGGBB rows (a 24-bit TrueColor ZPixmap dump of 32-bit pixels).
bool ReadRoot(int display, std::vector<uint32_t>* out, uint32_t* width, uint32_t* height) {
  const std::string cmd = "xwd -root -silent -display :" + std::to_string(display);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  std::vector<uint8_t> b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) b.insert(b.end(), chunk, chunk + n);
  if (pclose(p) != 0 || b.size() < 100) return false;
  const uint32_t header = Be32(b, 0), w = Be32(b, 16), h = Be32(b, 20), order = Be32(b, 28);
  const uint32_t bpp = Be32(b, 44), bpl = Be32(b, 48), ncolors = Be32(b, 76);
  if (bpp != 32) return false;
  const size_t data = header + size_t{ncolors} * 12;
  if (b.size() < data + size_t{bpl} * h) return false;
  out->assign(size_t{w} * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* q = &b[data + size_t{y} * bpl + x * 4];
      const uint32_t v = order == 0 ? (q[0] | q[1] << 8 | q[2] << 16 | uint32_t{q[3]} << 24)
                                    : (uint32_t{q[0]} << 24 | q[1] << 16 | q[2] << 8 | q[3]);
      (*out)[size_t{y} * w + x] = v & 0xFFFFFF;
    }
  }
  *width = w, *height = h;
  return true;
}

// The frame: four quadrants of 320 x 240.
uint32_t Quadrant(uint32_t x, uint32_t y) {
  static const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  return colours[(y >= 240) * 2 + (x >= 320)];
}

}  // namespace

TEST(Xvfb, LetterboxedPresentShowsBlackBarsAndTheScaledPicture) {
  pid_t pid = -1;
  const int display = StartXvfb(&pid);
  if (display < 0) {
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    GTEST_SKIP() << "no X server could be started (Xvfb missing or failed)";
  }
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // A loaded machine sometimes refuses the first connection to a server that has
  // only just said it is ready: try again for a while before calling it a failure.
  w::Backend* sdl = nullptr;
  for (int attempt = 0; attempt < 20 && !sdl; ++attempt) {
    sdl = w::make_sdl_backend();
    if (!sdl) usleep(100 * 1000);
  }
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
  std::vector<uint32_t> px;
  uint32_t sw = 0, sh = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_EQ(CVFS::Present(r.x, r.y, r.w, r.h), 0);
    ASSERT_EQ(g_lpD3DDevice->present(), gfx::Result::Ok);
    g_LibWindow.PumpMessages();
  }
  ASSERT_TRUE(ReadRoot(display, &px, &sw, &sh)) << "xwd failed";
  ASSERT_EQ(sw, 1280u);
  ASSERT_EQ(sh, 720u);
  auto at = [&](uint32_t x, uint32_t y) { return px[size_t{y} * sw + x]; };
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
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
