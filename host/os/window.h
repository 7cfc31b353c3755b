// The game window as the desktop offers it: one top-level window with a framed
// (resizable) style and a borderless desktop-sized style, the pointer, the keyboard
// as a 256-entry virtual-key snapshot, and the desktop's events translated into the
// few messages the game's window procedure handles. The backend decides where this
// comes from: SDL for a real display, a script for tests and headless runs.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace host::window {

// Message kinds. Values are ours, except the two private messages the game posts.
enum MessageId : uint32_t {
  kMsgNone = 0,
  kMsgCreate,
  kMsgDestroy,
  kMsgActivateApp,  // wparam 1 activated, 0 deactivated
  kMsgSetCursor,
  kMsgSysKeyUp,    // wparam virtual key (Return for Alt+Enter)
  kMsgSysCommand,  // wparam kSysMaximize or kSysClose
  kMsgButtonDown,  // wparam kButtonLeft or kButtonRight; extra kExtraFromTouch when synthesised
  kMsgButtonUp,
  kMsgMouseWheel,   // high word of wparam: signed delta in 1/120 notches
  kMsgPointerDown,  // low word of wparam: pointer id (never 0); lparam: screen x, y words
  kMsgPointerUpdate,
  kMsgPointerUp,
  kMsgQuit,
  kMsgClose,  // asks the window to close; unhandled, it destroys the window
  kMsgMovieEvent = 0x8002,
  kMsgDisplaySwitch = 0x8003,
};
enum : uint32_t { kSysMaximize = 1, kSysClose = 2 };
enum : uint32_t { kButtonLeft = 0, kButtonRight = 1 };
// The extra information of button messages synthesised from pen or touch (compared
// masked with 0xFFFFFF00).
inline constexpr uint32_t kExtraFromTouch = 0xFF515700;
// Pointer types.
enum : int32_t { kPointerTouch = 2, kPointerPen = 3, kPointerMouse = 4 };

// Virtual keys the input object reads (the historic numbering, since scan-code tables
// in game code are built on it).
enum : uint8_t {
  kVkLButton = 0x01,
  kVkRButton = 0x02,
  kVkMButton = 0x04,
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkKana = 0x15,
  kVkKanji = 0x19,
  kVkEscape = 0x1B,
  kVkConvert = 0x1C,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVk0 = 0x30,
  kVkA = 0x41,
  kVkLWin = 0x5B,
  kVkRWin = 0x5C,
  kVkApps = 0x5D,
  kVkNumpad0 = 0x60,
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  kVkF1 = 0x70,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkLMenu = 0xA4,
  kVkRMenu = 0xA5,
};

// A key (or the middle button) that went down or up, as the keyboard snapshot
// would show it; the snapshot alone loses a tap that came and went between two reads.
struct KeyChange {
  uint8_t vk = 0;
  bool down = false;
};

struct Message {
  uint32_t id = kMsgNone;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t extra = 0;
};
// Packs two signed 16-bit words as a pointer message's lparam carries them.
inline intptr_t pack_point(int32_t x, int32_t y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int32_t point_x(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int32_t point_y(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
inline uintptr_t wheel_wparam(int32_t delta) {
  return static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
}

enum class Style { Windowed, FullScreen };

struct Size {
  int32_t w = 0, h = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The window with a client area of w x h at (x, y); title in UTF-8.
  virtual bool create(const std::string& title_utf8, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void destroy() = 0;
  virtual bool exists() const = 0;
  // The next desktop event as a message; false when none waits (never blocks).
  virtual bool poll(Message* out) = 0;
  // Windowed: framed, resizable, client w x h at (x, y). FullScreen: borderless over
  // the desktop (the display mode is never changed). 0, or an error code.
  virtual int set_style(Style style, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual Size client_size() const = 0;
  virtual Size desktop_size() const = 0;
  // 8 x bytes per pixel of the desktop format (a 4-byte desktop reads 32).
  virtual int32_t desktop_bits_per_pixel() const = 0;
  virtual bool has_focus() const = 0;
  virtual bool is_minimized() const = 0;
  virtual void minimize() = 0;
  virtual void restore() = 0;
  // The pointer in client pixels (may lie outside the window); false when unknown.
  virtual bool cursor_client_pos(int32_t* x, int32_t* y) const = 0;
  virtual void warp_cursor(int32_t x, int32_t y) = 0;
  virtual void show_system_cursor(bool show) = 0;
  // 256 virtual-key states, bit 7 down (keys of the game's table and the middle button).
  virtual void read_keys(uint8_t out[256]) const = 0;
  // The changes of those keys since the last call, oldest first (*out is replaced).
  virtual void take_key_changes(std::vector<KeyChange>* out) = 0;
  virtual bool caps_lock_on() const = 0;
  virtual int32_t pointer_type(uint32_t id) const = 0;
  // Double-click time (ms) and rectangle (w, h).
  virtual uint32_t double_click_ms() const { return 500; }
  virtual Size double_click_size() const { return {4, 4}; }
  // The toolkit's window (SDL_Window*) for the presenter and message boxes; or null.
  virtual void* native() const { return nullptr; }
};

// A window driven by the test: events, pointer, keys and desktop are set by hand;
// style changes, warps and cursor switches are recorded.
class ScriptedBackend : public Backend {
 public:
  bool create(const std::string& title_utf8, int32_t x, int32_t y, int32_t w, int32_t h) override;
  void destroy() override { exists_ = false; }
  bool exists() const override { return exists_; }
  bool poll(Message* out) override;
  int set_style(Style style, int32_t x, int32_t y, int32_t w, int32_t h) override;
  Size client_size() const override { return client_; }
  Size desktop_size() const override { return desktop_; }
  int32_t desktop_bits_per_pixel() const override { return desktop_bits_; }
  bool has_focus() const override { return focus_; }
  bool is_minimized() const override { return minimized_; }
  void minimize() override { minimized_ = true; }
  void restore() override { minimized_ = false; }
  bool cursor_client_pos(int32_t* x, int32_t* y) const override;
  void warp_cursor(int32_t x, int32_t y) override;
  void show_system_cursor(bool show) override { cursor_shown_ = show; }
  void read_keys(uint8_t out[256]) const override;
  void take_key_changes(std::vector<KeyChange>* out) override;
  bool caps_lock_on() const override { return caps_; }
  int32_t pointer_type(uint32_t) const override { return pointer_type_; }

  // Test side.
  void push(const Message& m) { events_.push_back(m); }
  void set_client_size(int32_t w, int32_t h) { client_ = {w, h}; }
  void set_desktop(int32_t w, int32_t h, int32_t bits) { desktop_ = {w, h}, desktop_bits_ = bits; }
  void set_focus(bool f) { focus_ = f; }
  void set_cursor(int32_t x, int32_t y) { cursor_known_ = true, cx_ = x, cy_ = y; }
  void set_cursor_unknown() { cursor_known_ = false; }
  void set_key(uint8_t vk, bool down);
  void set_caps_lock(bool on) { caps_ = on; }
  void set_pointer_type(int32_t t) { pointer_type_ = t; }
  void set_style_error(int e) { style_error_ = e; }
  Style style() const { return style_; }
  bool cursor_shown() const { return cursor_shown_; }
  std::string title() const { return title_; }
  std::vector<Style> style_calls;
  std::vector<std::pair<int32_t, int32_t>> warps;

 private:
  bool exists_ = false, focus_ = true, minimized_ = false, cursor_known_ = true;
  bool cursor_shown_ = true, caps_ = false;
  int32_t cx_ = 0, cy_ = 0, pointer_type_ = kPointerTouch, desktop_bits_ = 32;
  int style_error_ = 0;
  Size client_{640, 480}, desktop_{1920, 1080};
  Style style_ = Style::Windowed;
  std::string title_;
  std::deque<Message> events_;
  uint8_t keys_[256] = {};
  std::vector<KeyChange> key_changes_;
};

// A real window that also plays an input script, for a developer who watches a
// scripted run: the script's clicks, wheel turns and close come before the desktop's
// events, its keys are held on top of the keyboard's, and its pointer moves warp the
// real pointer. Everything else is the real window's.
class ScriptedOverlay : public ScriptedBackend {
 public:
  explicit ScriptedOverlay(Backend& real) : real_(real) {}
  bool create(const std::string& title_utf8, int32_t x, int32_t y, int32_t w, int32_t h) override {
    return real_.create(title_utf8, x, y, w, h);
  }
  void destroy() override { real_.destroy(); }
  bool exists() const override { return real_.exists(); }
  bool poll(Message* out) override { return ScriptedBackend::poll(out) || real_.poll(out); }
  int set_style(Style style, int32_t x, int32_t y, int32_t w, int32_t h) override {
    return real_.set_style(style, x, y, w, h);
  }
  Size client_size() const override { return real_.client_size(); }
  Size desktop_size() const override { return real_.desktop_size(); }
  int32_t desktop_bits_per_pixel() const override { return real_.desktop_bits_per_pixel(); }
  bool has_focus() const override { return real_.has_focus(); }
  bool is_minimized() const override { return real_.is_minimized(); }
  void minimize() override { real_.minimize(); }
  void restore() override { real_.restore(); }
  bool cursor_client_pos(int32_t* x, int32_t* y) const override { return real_.cursor_client_pos(x, y); }
  void warp_cursor(int32_t x, int32_t y) override { real_.warp_cursor(x, y); }
  void show_system_cursor(bool show) override { real_.show_system_cursor(show); }
  void read_keys(uint8_t out[256]) const override;
  void take_key_changes(std::vector<KeyChange>* out) override;
  bool caps_lock_on() const override { return real_.caps_lock_on(); }
  int32_t pointer_type(uint32_t id) const override { return real_.pointer_type(id); }
  uint32_t double_click_ms() const override { return real_.double_click_ms(); }
  Size double_click_size() const override { return real_.double_click_size(); }
  void* native() const override { return real_.native(); }

 private:
  Backend& real_;
};

// The SDL window (video subsystem started on first use). Null when SDL video cannot
// start (no display); the caller then keeps the scripted backend.
Backend* make_sdl_backend();

// The backend in use (a scripted one until start-up or a test installs another).
void set_backend(Backend* backend);  // nullptr restores the built-in scripted one
Backend& backend();
// The built-in scripted backend (for headless runs).
ScriptedBackend& headless_backend();
// Installs the SDL backend unless TALVIN_HEADLESS=1 or no display can be opened;
// true when SDL is in use.
bool install_default_backend();
// Why make_sdl_backend found no display (the toolkit's words, UTF-8); empty when it
// found one or was not asked.
std::string no_display_reason();

// The application's own queue (posted messages come before the desktop's events,
// as they do on the desktop this stands in for). Thread-safe.
void post(uint32_t id, uintptr_t wparam = 0, intptr_t lparam = 0);
void post_quit();
// The next message: posted ones first, then the backend's. False when none waits.
bool next_message(Message* out);
void clear_queue();

}  // namespace host::window
