// A real X server for window tests: Xvfb on a free display of its own (held for the
// server's whole life, so that suites run at the same time never share or swap one),
// the SDL window backend opened on it, and the screen read back with xwd.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host::window {
class Backend;
}

namespace test {

class Xvfb {
 public:
  // screen: "WIDTHxHEIGHTxDEPTH"; extra: further server options (e.g. "-wr", a white
  // root, so that a window stands out from the desktop).
  explicit Xvfb(const std::string& screen, const std::vector<std::string>& extra = {});
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // The display number, or -1 when no server could be started (the caller skips).
  int display() const { return display_; }
  // Points SDL at this server and opens the window backend (SDL video starts once
  // per process). SDL's first attempt can still fail on a loaded machine, so this
  // tries for a while. Null
  // when SDL cannot open the display.
  host::window::Backend* open_sdl_backend() const;
  // Starts `/bin/sh -c script` with DISPLAY set to this server (stdout and stderr
  // into the test's stderr); its process id, or -1.
  pid_t spawn(const std::string& script) const;
  // Starts openbox on this server and waits until it manages the screen; its process
  // id, or -1 when it did not start.
  pid_t start_openbox() const;

 private:
  // Runs Xvfb on display n; true once it accepts clients there.
  bool Start(int n, const std::string& screen, const std::vector<std::string>& extra);

  pid_t pid_ = -1;
  int display_ = -1;
  int lock_ = -1;  // the display's own lock, see Xvfb.cpp
};

// Moves and sizes an SDL window's X window as a window manager would (these servers
// have none, so requests such as full screen are not carried out by anyone else).
// `sdl_window` is an SDL_Window*; false when it is not an X11 window.
bool place_x11_window(void* sdl_window, int x, int y, int w, int h);

// The whole screen as 0xRRGGBB rows.
struct Screen {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// Waits for a process Xvfb::spawn started, killing it after limit_s seconds; its exit
// status, or -1 when it was killed or did not exit normally.
int wait_for(pid_t pid, int limit_s);
// True when the X client programs the tests drive the server with (xdotool, xwd)
// can be run.
bool have_x_tools();

// The root window of `display` through xwd (a TrueColor ZPixmap of 24 or 32 bits a
// pixel); false when xwd failed or wrote something else.
bool read_screen(int display, Screen* out);
// The same from a file xwd wrote.
bool read_xwd_file(const std::string& path, Screen* out);

}  // namespace test
