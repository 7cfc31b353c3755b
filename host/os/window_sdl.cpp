// The SDL backend of the game window, apart from the scripted backend and the message
// queue (window.cpp): a program that never opens a real window links no SDL for it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/os/headless.h"
#include "host/os/window.h"

namespace host::window {

// ---- SDL backend ---------------------------------------------------------------

namespace {

// Physical key positions (US layout) to the virtual keys of the game's scan-code table.
uint8_t vk_of_scancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<uint8_t>(kVkA + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<uint8_t>(kVk0 + 1 + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<uint8_t>(kVkF1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F15)
    return static_cast<uint8_t>(kVkF1 + 12 + (sc - SDL_SCANCODE_F13));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<uint8_t>(kVkNumpad0 + 1 + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_0: return kVk0;
    case SDL_SCANCODE_KP_0: return kVkNumpad0;
    case SDL_SCANCODE_ESCAPE: return kVkEscape;
    case SDL_SCANCODE_BACKSPACE: return kVkBack;
    case SDL_SCANCODE_TAB: return kVkTab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return kVkReturn;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return kVkControl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return kVkShift;
    case SDL_SCANCODE_LALT: return kVkLMenu;
    case SDL_SCANCODE_RALT: return kVkRMenu;
    case SDL_SCANCODE_SPACE: return kVkSpace;
    case SDL_SCANCODE_CAPSLOCK: return kVkCapital;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kVkNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return kVkScroll;
    case SDL_SCANCODE_KP_PERIOD: return kVkDecimal;
    case SDL_SCANCODE_KP_PLUS: return kVkAdd;
    case SDL_SCANCODE_KP_MINUS: return kVkSubtract;
    case SDL_SCANCODE_KP_MULTIPLY: return kVkMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return kVkDivide;
    case SDL_SCANCODE_INTERNATIONAL2:
    case SDL_SCANCODE_LANG3: return kVkKana;
    case SDL_SCANCODE_INTERNATIONAL4: return kVkConvert;
    case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_LANG5: return kVkKanji;
    case SDL_SCANCODE_PAUSE: return kVkPause;
    case SDL_SCANCODE_HOME: return kVkHome;
    case SDL_SCANCODE_END: return kVkEnd;
    case SDL_SCANCODE_PAGEUP: return kVkPrior;
    case SDL_SCANCODE_PAGEDOWN: return kVkNext;
    case SDL_SCANCODE_LEFT: return kVkLeft;
    case SDL_SCANCODE_RIGHT: return kVkRight;
    case SDL_SCANCODE_UP: return kVkUp;
    case SDL_SCANCODE_DOWN: return kVkDown;
    case SDL_SCANCODE_INSERT: return kVkInsert;
    case SDL_SCANCODE_DELETE: return kVkDelete;
    case SDL_SCANCODE_LGUI: return kVkLWin;
    case SDL_SCANCODE_RGUI: return kVkRWin;
    case SDL_SCANCODE_APPLICATION: return kVkApps;
    default: return 0;
  }
}

class SdlBackend final : public Backend {
 public:
  bool create(const std::string& title_utf8, int32_t x, int32_t y, int32_t w, int32_t h) override {
    if (window_) return true;
    window_ = SDL_CreateWindow(title_utf8.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    SDL_StopTextInput();  // no input-method popups over the game
    return true;
  }
  void destroy() override {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  bool exists() const override { return window_ != nullptr; }

  bool poll(Message* out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (translate(e, out)) return true;
    }
    return false;
  }

  int set_style(Style style, int32_t x, int32_t y, int32_t w, int32_t h) override {
    if (!window_) return -1;
    const bool full = style == Style::FullScreen;
    if (full && window_manager_present()) {
      // The manager carries full screen out (and keeps docks and panels below it).
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return 1;
      return 0;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
      if (SDL_SetWindowFullscreen(window_, 0) != 0) return 1;
    }
    // Without a manager nobody answers the toolkit's full-screen request, which then
    // believes it done: the window stayed small while every size read said desktop,
    // so the picture came out cropped and the pointer missed. The window then becomes
    // a borderless one over the desktop by itself, as x, y, w, h say.
    SDL_SetWindowResizable(window_, full ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowBordered(window_, full ? SDL_FALSE : SDL_TRUE);
    if (full) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(display(), &bounds) == 0) x = bounds.x, y = bounds.y;
    }
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, x, y);
    SDL_ShowWindow(window_);
    return 0;
  }
  Size client_size() const override {
    Size s;
    if (window_) SDL_GetWindowSize(window_, &s.w, &s.h);
    return s;
  }
  Size desktop_size() const override {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(display(), &m) != 0) return {640, 480};
    return {m.w, m.h};
  }
  int32_t desktop_bits_per_pixel() const override {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(display(), &m) != 0) return 32;
    // SDL reports a 4-byte RGB888 desktop as 24 bits; the game means storage bits.
    return 8 * static_cast<int32_t>(SDL_BYTESPERPIXEL(m.format));
  }
  bool has_focus() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  bool is_minimized() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
  }
  void minimize() override {
    if (window_) SDL_MinimizeWindow(window_);
  }
  void restore() override {
    if (window_) SDL_RestoreWindow(window_);
  }
  bool cursor_client_pos(int32_t* x, int32_t* y) const override {
    if (!window_) return false;
    int x_in = 0, y_in = 0;
    // Over the window its own motion events tell where the pointer is. The desktop's
    // global state is only read again after a motion of a real device: a pointer that
    // another program warps (a tablet, a remote desktop) would stay where it was. A
    // drag keeps the window's focus beyond its edge, where its events stop at the edge:
    // the global state follows the real device there.
    if (SDL_GetMouseFocus() == window_ && SDL_GetMouseState(&x_in, &y_in) == 0) {
      *x = x_in;
      *y = y_in;
      return true;
    }
    int gx = 0, gy = 0, wx = 0, wy = 0;
    // The global state also answers while the pointer is outside the window.
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    return true;
  }
  void warp_cursor(int32_t x, int32_t y) override {
    if (window_) SDL_WarpMouseInWindow(window_, x, y);
  }
  void show_system_cursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void read_keys(uint8_t out[256]) const override {
    std::memset(out, 0, 256);
    int n = 0;
    const Uint8* st = SDL_GetKeyboardState(&n);
    for (int sc = 0; sc < n; ++sc) {
      if (!st[sc]) continue;
      uint8_t vk = vk_of_scancode(static_cast<SDL_Scancode>(sc));
      if (vk) out[vk] = 0x80;
    }
    if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_MIDDLE)) out[kVkMButton] = 0x80;
  }
  void take_key_changes(std::vector<KeyChange>* out) override {
    out->clear();
    out->swap(key_changes_);
  }
  bool caps_lock_on() const override { return (SDL_GetModState() & KMOD_CAPS) != 0; }
  int32_t pointer_type(uint32_t) const override { return kPointerTouch; }
  void* native() const override { return window_; }

 private:
  // Whether a window manager runs on the window's X display (the EWMH check window
  // on the root that names itself); other displays always have a compositor.
  bool window_manager_present() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return true;
    if (info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto child_of = [&](Window w) -> Window {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      Window found = None;
      if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
              Success &&
          type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<Window*>(data);
      if (data) XFree(data);
      return found;
    };
    const Window wm = child_of(DefaultRootWindow(d));
    return wm != None && child_of(wm) == wm;
  }
  int display() const {
    int d = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    return d < 0 ? 0 : d;
  }
  // SDL finger ids may be 0 and are 64-bit; the game wants a non-zero 16-bit id.
  uint32_t finger_id(SDL_FingerID f, bool release) {
    for (auto& slot : fingers_) {
      if (slot.used && slot.sdl == f) {
        uint32_t id = slot.id;
        if (release) slot.used = false;
        return id;
      }
    }
    for (auto& slot : fingers_) {
      if (!slot.used) {
        slot.used = !release;
        slot.sdl = f;
        if (++next_id_ == 0) next_id_ = 1;
        slot.id = next_id_;
        return slot.id;
      }
    }
    return 0xFFFF;
  }
  void note_key_change(uint8_t vk, bool down) {
    if (vk == 0) return;
    // Nobody reads them while a modal loop pumps without frames: keep the newest.
    if (key_changes_.size() >= kMaxKeyChanges)
      key_changes_.erase(key_changes_.begin(), key_changes_.begin() + kMaxKeyChanges / 2);
    key_changes_.push_back(KeyChange{vk, down});
  }
  bool translate(const SDL_Event& e, Message* m) {
    *m = Message{};
    switch (e.type) {
      case SDL_KEYDOWN:
        if (e.key.repeat) return false;
        note_key_change(vk_of_scancode(e.key.keysym.scancode), true);
        // A chord sent in one go (a remote desktop, a key macro) may let Alt go before
        // Return: what counts is Alt held when Return went down.
        if (e.key.keysym.scancode == SDL_SCANCODE_RETURN)
          return_with_alt_ = (e.key.keysym.mod & KMOD_ALT) != 0;
        return false;
      case SDL_QUIT:
        // Never quits by itself: the game asks first.
        m->id = kMsgSysCommand, m->wparam = kSysClose;
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: m->id = kMsgActivateApp, m->wparam = 1; return true;
          case SDL_WINDOWEVENT_FOCUS_LOST: m->id = kMsgActivateApp, m->wparam = 0; return true;
          case SDL_WINDOWEVENT_CLOSE: m->id = kMsgSysCommand, m->wparam = kSysClose; return true;
          case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising means full screen for the game.
            SDL_RestoreWindow(window_);
            m->id = kMsgSysCommand, m->wparam = kSysMaximize;
            return true;
          default: return false;
        }
      case SDL_KEYUP:
        note_key_change(vk_of_scancode(e.key.keysym.scancode), false);
        if (e.key.keysym.scancode != SDL_SCANCODE_RETURN) return false;
        if (!return_with_alt_ && !(e.key.keysym.mod & KMOD_ALT)) return false;
        return_with_alt_ = false;
        m->id = kMsgSysKeyUp, m->wparam = kVkReturn;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_MIDDLE) {
          // The middle button is read with the keys, not from messages.
          note_key_change(kVkMButton, e.type == SDL_MOUSEBUTTONDOWN);
          return false;
        }
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
        m->id = e.type == SDL_MOUSEBUTTONDOWN ? kMsgButtonDown : kMsgButtonUp;
        m->wparam = e.button.button == SDL_BUTTON_LEFT ? kButtonLeft : kButtonRight;
        m->extra = e.button.which == SDL_TOUCH_MOUSEID ? kExtraFromTouch : 0;
        return true;
      case SDL_MOUSEWHEEL: {
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        m->id = kMsgMouseWheel;
        m->wparam = wheel_wparam(static_cast<int32_t>(std::lround(y * 120.0f)));
        return true;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!window_) return false;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(window_, &wx, &wy);
        SDL_GetWindowSize(window_, &ww, &wh);
        // Normalised window coordinates to screen pixels, as pointer messages carry them.
        int32_t sx = wx + static_cast<int32_t>(e.tfinger.x * static_cast<float>(ww));
        int32_t sy = wy + static_cast<int32_t>(e.tfinger.y * static_cast<float>(wh));
        m->id = e.type == SDL_FINGERDOWN ? kMsgPointerDown
                : e.type == SDL_FINGERUP ? kMsgPointerUp
                                         : kMsgPointerUpdate;
        m->wparam = finger_id(e.tfinger.fingerId, e.type == SDL_FINGERUP);
        m->lparam = pack_point(sx, sy);
        return true;
      }
      default: return false;
    }
  }

  struct FingerSlot {
    bool used = false;
    SDL_FingerID sdl = 0;
    uint32_t id = 0;
  };
  static constexpr size_t kMaxKeyChanges = 512;
  SDL_Window* window_ = nullptr;
  std::vector<KeyChange> key_changes_;
  bool return_with_alt_ = false;
  FingerSlot fingers_[10];
  uint16_t next_id_ = 0;
};

std::string g_no_display;

}  // namespace

std::string no_display_reason() { return g_no_display; }

Backend* make_sdl_backend() {
  static SdlBackend* sdl = nullptr;
  if (sdl) return sdl;
  // SIGINT and SIGTERM end the process instead of arriving as a close request that
  // only opens the exit dialog; a full-screen window stays when focus moves away; the
  // click that gives the window the focus is the game's, as on the desktop where the
  // game began (SDL drops it unless told).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_no_display = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back on drivers that show nothing; those serve only
  // a run that names them itself.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_no_display = "neither DISPLAY nor WAYLAND_DISPLAY leads to a display";
    return nullptr;
  }
  g_no_display.clear();
  sdl = new SdlBackend();
  return sdl;
}

bool install_default_backend() {
  if (host::headless::enabled()) {
    // A desktop the size of the picture: the back buffer then costs no scaling.
    headless_backend().set_desktop(640, 480, 32);
    set_backend(nullptr);
    return false;
  }
  Backend* sdl = make_sdl_backend();
  set_backend(sdl);
  return sdl != nullptr;
}

}  // namespace host::window
