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
  // per process). A loaded machine sometimes refuses the first connections to a
  // server that has only just said it is ready, so this tries for a while. Null
  // when SDL cannot open the display.
  host::window::Backend* open_sdl_backend() const;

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

// The root window of `display` through xwd (a TrueColor ZPixmap of 24 or 32 bits a
// pixel); false when xwd failed or wrote something else.
bool read_screen(int display, Screen* out);

}  // namespace test
