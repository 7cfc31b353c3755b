#include "tests/support/Xvfb.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/os/window.h"

namespace test {

namespace {

// Displays tried, from a place that depends on the process so that suites started
// together seldom try the same one first; the servers of other users' sessions
// usually sit at the low numbers.
constexpr int kFirstDisplay = 64, kDisplays = 256;

// ":n", the name of display n, appended rather than written `":" + std::to_string(n)`:
// gcc 12 at -O3 reports an overlap inside the insert at the front that form makes
// (-Wrestrict, GCC bug 105329), which an append does not make.
std::string DisplayName(int n) {
  std::string name = ":";
  name += std::to_string(n);
  return name;
}

// Takes display n for this process: a lock of our own on a file per display, held
// (through the server too, which inherits it) until the server has gone. The
// server's own /tmp/.X<n>-lock leaves gaps while one server starts or is torn down
// next to another; the own lock keeps a display to one server of these suites from
// its start to its end. -1 when another process holds it or an X server is there.
int TakeDisplay(int n) {
  const std::string lock = "/tmp/.talvin-xvfb-" + std::to_string(n) + ".lock";
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  struct stat st;
  const std::string n_s = std::to_string(n);
  if (stat(("/tmp/.X" + n_s + "-lock").c_str(), &st) == 0 ||
      stat(("/tmp/.X11-unix/X" + n_s).c_str(), &st) == 0) {
    close(fd);  // some other X server (or one's leftovers)
    return -1;
  }
  return fd;
}

}  // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& extra) {
  const int first = kFirstDisplay + static_cast<int>(getpid() % kDisplays);
  for (int k = 0; k < kDisplays && display_ < 0; ++k) {
    const int n = kFirstDisplay + (first - kFirstDisplay + k) % kDisplays;
    const int lock = TakeDisplay(n);
    if (lock < 0) continue;
    if (Start(n, screen, extra)) {
      lock_ = lock;
      display_ = n;
    } else {
      close(lock);
      if (pid_ < 0) return;  // no server could be run at all
    }
  }
}

bool Xvfb::Start(int n, const std::string& screen, const std::vector<std::string>& extra) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Everything the child needs is built before the fork.
  const std::string fd = std::to_string(fds[1]);
  // -noreset: by default the server resets whenever its last client leaves, and a
  // client that connects during that reset fails to open the display (a probe such
  // as xprop leaving just as a window manager starts).
  std::vector<std::string> args = {"Xvfb", DisplayName(n), "-displayfd", fd,    "-screen",
                                   "0",    screen,         "-nolisten",  "tcp", "-noreset"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    // The server goes with the test process however that ends (an X error ends it
    // through exit), and holds none of its output: a server left running would keep
    // the test runner waiting on the output until its time-out.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 1), dup2(devnull, 2);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return false;
  }
  // The server writes the number and the newline separately: the pipe stays open
  // until the newline, as a server whose newline meets a closed pipe gives up at once
  // (and its clients then find no server).
  std::string number;
  char c = 0;
  for (;;) {
    const ssize_t got = read(fds[0], &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (c == '\n' && !number.empty() && std::atoi(number.c_str()) == n) return true;
  // The server did not come up on n (taken after all, or Xvfb missing): its end is
  // waited for, so that nothing of it is left when the display is let go.
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  const bool ran = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  pid_ = ran ? 0 : -1;
  return false;
}

Xvfb::~Xvfb() {
  if (display_ >= 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (lock_ >= 0) close(lock_);  // the display is free again only now that its server is gone
}

host::window::Backend* Xvfb::open_sdl_backend() const {
  if (display_ < 0) return nullptr;
  setenv("DISPLAY", DisplayName(display_).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  host::window::Backend* sdl = nullptr;
  for (int attempt = 0; attempt < 20 && !sdl; ++attempt) {
    sdl = host::window::make_sdl_backend();
    if (!sdl) usleep(100 * 1000);
  }
  if (!sdl) std::fprintf(stderr, "SDL on :%d: %s\n", display_, SDL_GetError());
  return sdl;
}

bool place_x11_window(void* sdl_window, int x, int y, int w, int h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdl_window), &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XFlush(info.info.x11.display);
  return true;
}

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

}  // namespace

bool parse_xwd(const std::vector<uint8_t>& b, Screen* out);

bool read_screen(int display, Screen* out) {
  const std::string cmd = "xwd -root -silent -display :" + std::to_string(display);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  std::vector<uint8_t> b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) b.insert(b.end(), chunk, chunk + n);
  if (pclose(p) != 0) return false;
  return parse_xwd(b, out);
}

bool read_xwd_file(const std::string& path, Screen* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  std::fclose(f);
  return parse_xwd(b, out);
}

pid_t Xvfb::spawn(const std::string& script) const {
  if (display_ < 0) return -1;
  const std::string display = DisplayName(display_);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // as the server does
    if (getppid() != parent) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    dup2(2, 1);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

pid_t Xvfb::start_openbox() const {
  // Started once the server takes clients; ready once it has put up its check window
  // on the root.
  const pid_t wm = spawn(
      "for i in $(seq 100); do xprop -root > /dev/null 2>&1 && break; sleep 0.1; done; exec openbox "
      "--sm-disable");
  const int ready = wait_for(spawn("for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK | "
                                   "grep -q 'window id' && exit 0; sleep 0.1; done; exit 1"),
                             30);
  if (wm > 0 && ready == 0) return wm;
  if (wm > 0) {
    kill(wm, SIGTERM);
    wait_for(wm, 10);
  }
  return -1;
}

int wait_for(pid_t pid, int limit_s) {
  if (pid <= 0) return -1;
  int status = 0;
  for (int waited = 0; waited < limit_s * 100; ++waited) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool have_x_tools() { return std::system("command -v xdotool >/dev/null && command -v xwd >/dev/null") == 0; }

bool parse_xwd(const std::vector<uint8_t>& b, Screen* out) {
  if (b.size() < 100) return false;
  const uint32_t header = Be32(b, 0), w = Be32(b, 16), h = Be32(b, 20), order = Be32(b, 28);
  const uint32_t bpp = Be32(b, 44), bpl = Be32(b, 48), ncolors = Be32(b, 76);
  const uint32_t red = Be32(b, 56), green = Be32(b, 60), blue = Be32(b, 64);
  // Pixels of 3 or 4 bytes; a line may be padded beyond its pixels.
  const uint32_t bytes = bpp / 8;
  if ((bpp != 24 && bpp != 32) || size_t{bpl} < size_t{w} * bytes) return false;
  if (red != 0xFF0000 || green != 0xFF00 || blue != 0xFF) return false;
  const size_t data = header + size_t{ncolors} * 12;
  if (b.size() < data + size_t{bpl} * h) return false;
  out->width = w, out->height = h;
  out->pixels.assign(size_t{w} * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* q = &b[data + size_t{y} * bpl + size_t{x} * bytes];
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytes; ++i)
        v |= order == 0 ? uint32_t{q[i]} << (8 * i) : uint32_t{q[i]} << (8 * (bytes - 1 - i));
      out->pixels[size_t{y} * w + x] = v & 0xFFFFFF;
    }
  }
  return true;
}

}  // namespace test
