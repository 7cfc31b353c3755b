/*
 * Drives the single game window through the host window backend. Create builds a 640 x 480 window
 * centred on the desktop and feeds it a create message. PumpMessages drains the queue into
 * WindowProc, which turns messages into key state, display switches, cursor visibility and
 * shutdown. A display switch goes through SetDisplayStyle, which fills the private placement, and
 * then SetStyles, which applies it. Pointer positions pass through CVFS's letterbox rectangle to
 * map between client pixels and the 640 x 480 game picture.
 */
#include "platform/LibWindow.h"

#include <cstdio>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/CVFS.h"
#include "platform/Hooks.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"

namespace {

namespace w = host::window;

const char* Title() { return SJ("タルヴィン　― Nocturne Folio ―"); }

}  // namespace

void* LibWindow::Create(void* instance) {
  w::Backend& b = w::backend();
  const w::Size screen = b.desktop_size();
  // No frame is drawn around the client area by us: the outer rectangle is the client.
  m_rcWindow[0] = 0, m_rcWindow[1] = 0, m_rcWindow[2] = 640, m_rcWindow[3] = 480;
  // Centring example: a 1920 x 1080 desktop gives x = 640, y = 300; a desktop smaller than 640 x
  // 480 gives negative coordinates.
  const int32_t x = (screen.w - 640) / 2, y = (screen.h - 480) / 2;
  if (!b.create(host::text::cp932_to_utf8(Title()), x, y, m_rcWindow[2] - m_rcWindow[0],
                m_rcWindow[3] - m_rcWindow[1]))
    return nullptr;
  m_hWnd = &b;
  // The create message is dispatched by hand, so its resets run before the first pump. These clear
  // state bit 2 and the close request and hide the system cursor.
  WindowProc(m_hWnd, w::kMsgCreate, 0, 0);
  m_hInstance = instance;
  CreateFont();
  return m_hWnd;
}

int LibWindow::CreateFont() {
  if (!m_pFont) {
    host::gfx::FontSpec spec;
    spec.height = 20;
    m_pFont = host::gfx::GlyphFont::create(spec);
  }
  return 0;
}

int LibWindow::ReleaseFont() {
  m_pFont.reset();
  return 0;
}

int LibWindow::Destroy() {
  ReleaseFont();
  // Once the destroy case has run, bit 2 is set and nothing is posted. Otherwise the close is
  // posted at most once and handled later, when the pump dispatches it.
  if (m_nState & 2) return 0;
  if (!m_bCloseRequested) w::post(w::kMsgClose);
  m_bCloseRequested = 1;
  return 1;
}

intptr_t LibWindow::WindowProc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  CKeyTriger* key = lpWinApiKey;
  const PlatformHooks& hooks = Platform_Hooks();
  switch (message) {
    case w::kMsgCreate:
      // The pen-service property has no counterpart here: the desktop's own
      // press-and-hold and flick handling never reach our window.
      m_nState &= ~2u;
      m_bCloseRequested = 0;
      w::backend().show_system_cursor(false);
      return 0;
    // Close tears the backend down, then runs the destroy case directly instead of posting it.
    case w::kMsgClose: w::backend().destroy(); return WindowProc(window, w::kMsgDestroy, 0, 0);
    case w::kMsgDestroy:
      // The release hook runs before the font is dropped and before the quit message is posted.
      if (hooks.release_platform) hooks.release_platform();
      ReleaseFont();
      m_nState |= 2;
      w::post_quit();
      return 0;
    case w::kMsgActivateApp:
      if (wparam != 0) {
        m_bActive = 1;
        // Regaining focus in full screen (mode 0) resets the device, and held keys are cleared so
        // nothing stays pressed from before the switch away.
        if (g_lpD3D && g_nWindowMode == 0 && g_lpLibD3D) g_lpLibD3D->ResetDevice(1);
        if (key) key->Clear();
        if (!m_bShowCursor) w::backend().show_system_cursor(false);
      } else {
        // Losing focus cancels any touch contact in progress.
        TouchGesture_CancelContact();
      }
      return 0;
    case w::kMsgSetCursor:
      // With the cursor shown this returns 0 and does nothing; otherwise the arrow is hidden again
      // and 1 is returned.
      if (m_bShowCursor) return 0;
      w::backend().show_system_cursor(false);
      return 1;
    case w::kMsgSysKeyUp:
      // Alt+Enter, a system key release of Return, toggles the display just as the maximise
      // command does.
      if (wparam == w::kVkReturn) WindowProc(window, w::kMsgDisplaySwitch, 0, 0);
      return 0;
    case w::kMsgSysCommand:
      if (wparam == w::kSysMaximize) {
        WindowProc(window, w::kMsgDisplaySwitch, 0, 0);
      } else if (wparam == w::kSysClose) {
        if (hooks.open_exit_dialog) hooks.open_exit_dialog();
      }
      return 0;
    case w::kMsgButtonDown:
    case w::kMsgButtonUp:
      // Button messages whose extra value carries the touch mark in its upper 24 bits are skipped;
      // touch input reaches the game through the pointer cases.
      if (key && (m_nMessageExtra & 0xFFFFFF00u) != w::kExtraFromTouch) {
        const uint8_t down = message == w::kMsgButtonDown ? 1 : 0;
        if (wparam == w::kButtonLeft) {
          key->m_bLeftDown = down;
          key->QueueChange(w::kVkLButton, down != 0);
        }
        if (wparam == w::kButtonRight) {
          key->m_bRightDown = down;
          key->QueueChange(w::kVkRButton, down != 0);
        }
      }
      return 0;
    case w::kMsgMouseWheel:
      if (key) key->OnMouseWheel(wparam, lparam);
      return 0;
    case w::kMsgPointerDown:
    case w::kMsgPointerUpdate:
    case w::kMsgPointerUp: TouchGesture_HandleMessage(window, message, wparam, lparam); return 0;
    case w::kMsgDisplaySwitch:
      if (key) key->Clear();
      // SetDisplayStyle gets the opposite of the current mode before g_nWindowMode flips. Mode 0
      // (full screen) asks for the windowed style and becomes 1, and the reverse; the flip happens
      // even when the style change failed.
      SetDisplayStyle(window, g_nWindowMode == 0 ? 1 : 0);
      g_nWindowMode = g_nWindowMode == 0 ? 1 : 0;
      return 0;
    default: return 0;
  }
}

int LibWindow::SetDisplayStyle(void* window, int windowed) {
  const w::Size screen = w::backend().desktop_size();
  uint32_t style, ex_style;
  if (windowed) {
    style = m_nWindowedStyle, ex_style = m_nWindowedExStyle;
    m_Place[0] = (screen.w - 640) / 2;
    m_Place[1] = (screen.h - 480) / 2;
    m_Place[2] = m_rcWindow[2] - m_rcWindow[0];
    m_Place[3] = m_rcWindow[3] - m_rcWindow[1];
  } else {
    style = m_nFullScreenStyle, ex_style = m_nFullScreenExStyle;
    m_Place[0] = 0, m_Place[1] = 0, m_Place[2] = screen.w, m_Place[3] = screen.h;
  }
  m_bPlaceFullScreen = !windowed;
  uint32_t errors[2] = {0, 0};
  // The box gives 2 for a windowed request and 1 for full screen, followed by the backend's error
  // and the style value.
  if (SetStyles(errors, window, style, ex_style) != 0) {
    char text[256];
    std::snprintf(text, sizeof text, SJ("ウインドウスタイル変更失敗。\n[%d] %u, %u)"), windowed ? 2 : 1,
                  errors[0], style);
    host::dialog::show(nullptr, text, Title(), host::dialog::Buttons::Ok, host::dialog::Icon::Warning);
  }
  return 0;
}

// The window and style arguments are not read: the placement and full-screen flag that
// SetDisplayStyle stored decide everything, so it must run first.
int LibWindow::SetStyles(uint32_t errors[2], void*, uint32_t, uint32_t) {
  // Style and placement change together on this desktop; the extended style never fails.
  const int e = w::backend().set_style(m_bPlaceFullScreen ? w::Style::FullScreen : w::Style::Windowed,
                                       m_Place[0], m_Place[1], m_Place[2], m_Place[3]);
  errors[0] = static_cast<uint32_t>(e);
  errors[1] = 0;
  return e != 0 ? 1 : 0;
}

int LibWindow::GetCursorGamePos(int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  if (!w::backend().cursor_client_pos(&px, &py)) return -2;
  int32_t cw = 0, ch = 0;
  GetClientSize(&cw, &ch);
  CVFSRect r;
  double sx, sy;
  CVFS::LetterboxRect(&r, &sx, &sy, cw, ch);
  // Example: with a letterbox rectangle at x 160, width 1600, client pixel 960 maps to (960 - 160)
  // * 640 / 1600 = 320 in game coordinates.
  if (r.w > 0 && r.h > 0 && px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) {
    m_ptCursor[0] = static_cast<int32_t>(static_cast<double>(px - r.x) * 640.0 / r.w);
    m_ptCursor[1] = static_cast<int32_t>(static_cast<double>(py - r.y) * 480.0 / r.h);
  } else {
    m_ptCursor[0] = static_cast<int32_t>(0x80000000u);
    m_ptCursor[1] = static_cast<int32_t>(0x80000000u);
  }
  *x = m_ptCursor[0];
  *y = m_ptCursor[1];
  return 0;
}

int LibWindow::SetCursorGamePos(int32_t x, int32_t y) {
  int32_t cw = 0, ch = 0;
  GetClientSize(&cw, &ch);
  CVFSRect r;
  double sx, sy;
  CVFS::LetterboxRect(&r, &sx, &sy, cw, ch);
  // The inverse of the read mapping, truncated. Game x 320 with the same rectangle gives 320 *
  // 1600 / 640 + 160 = 960.
  const int32_t cx = static_cast<int32_t>(static_cast<double>(x) * r.w / 640.0 + r.x);
  const int32_t cy = static_cast<int32_t>(static_cast<double>(y) * r.h / 480.0 + r.y);
  w::backend().warp_cursor(cx, cy);
  return 0;
}

int LibWindow::PumpMessages() {
  // Bit 1, set when the quit message was read, keeps every later call from touching the queue.
  if (m_nState & 1) return 0;
  LibD3D_CheckDesktop();
  w::Message m;
  if (!w::next_message(&m)) {
    const PlatformHooks& hooks = Platform_Hooks();
    // An empty queue sleeps 1 ms to give the processor back, except in skip mode, where the game
    // runs at full speed.
    if (!(hooks.is_skip_mode && hooks.is_skip_mode())) host::time::sleep_ms(1);
    return 1;
  }
  // Every waiting message is dispatched in one call. m_nMessageExtra holds a message's extra value
  // only while WindowProc runs, for the button cases to read.
  do {
    // A quit stops dispatch at once, leaving any later messages unread.
    if (m.id == w::kMsgQuit) {
      m_nState |= 1;
      return 1;
    }
    m_nMessageExtra = m.extra;
    WindowProc(m_hWnd, m.id, m.wparam, m.lparam);
    m_nMessageExtra = 0;
  } while (w::next_message(&m));
  return 1;
}

int LibWindow::IsGameWindowActive() const { return w::backend().has_focus() ? 1 : 0; }

int LibWindow::IsCapsLockToggled() const { return w::backend().caps_lock_on() ? 1 : 0; }

void LibWindow::GetClientSize(int32_t* cw, int32_t* ch) const {
  const w::Backend& b = w::backend();
  // A minimised window reports 0 x 0 so callers see no client area to map into.
  if (b.is_minimized()) {
    *cw = 0, *ch = 0;
    return;
  }
  const w::Size s = b.client_size();
  *cw = s.w, *ch = s.h;
}

void LibWindow::Minimize() {
  w::Backend& b = w::backend();
  if (b.exists() && !b.is_minimized()) b.minimize();
}

void LibWindow::Restore() {
  w::Backend& b = w::backend();
  if (b.exists() && b.is_minimized()) b.restore();
}

int LibSystem::SetCursorFlags(int flags) {
  // With both bits given, 8 is applied after 4, so the cursor ends hidden.
  if (flags & 4) g_LibWindow.m_bShowCursor = 1;
  if (flags & 8) g_LibWindow.m_bShowCursor = 0;
  // The desktop shows the arrow from this flag (there is no set-cursor message to ask).
  if (flags & (4 | 8)) host::window::backend().show_system_cursor(g_LibWindow.m_bShowCursor != 0);
  return flags;
}
