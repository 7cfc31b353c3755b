// The game window as the game core sees it: the active flag, the message pump,
// the pointer in game coordinates, the system cursor switch and the touch record
// that the frame step reads.
//
// interim: the window work (window and input issue) replaces these bodies with the
// real window, its procedure and the host's events; until then the pointer and the
// Caps Lock state are plain fields that tests and headless runs set.
#pragma once
#include <cstdint>

#include "host/os/time.h"
#include "platform/Hooks.h"

class LibWindow {
 public:
  int32_t m_bCloseRequested = 0;
  uint32_t m_nState = 0;  // bit 1: the quit message was seen; bit 2: the window is destroyed
  int32_t m_bActive = 1;  // never cleared: the game keeps running in the background
  int32_t m_bShowCursor = 1;
  void* m_hWnd = nullptr;  // owner of the game's message boxes
  int32_t m_ptCursor[2] = {0, 0};  // the last pointer position in game coordinates

  // interim: whether the game window is the active window and whether Caps Lock is
  // toggled on, as the desktop would tell.
  int32_t m_bForeground = 1;
  int32_t m_bCapsLock = 0;

  // 0 once the quit message has been seen, else 1 (sleeping 1 ms when nothing waits,
  // unless the game runs in skip mode).
  int PumpMessages() {
    if (m_nState & 1) return 0;
    const PlatformHooks& hooks = Platform_Hooks();
    if (!(hooks.is_skip_mode && hooks.is_skip_mode())) host::time::sleep_ms(1);
    return 1;
  }
  // interim: the pointer is the stored position; the real window maps the system
  // pointer through the letterbox.
  int GetCursorGamePos(int32_t* x, int32_t* y) {
    *x = m_ptCursor[0];
    *y = m_ptCursor[1];
    return 0;
  }
  int SetCursorGamePos(int32_t x, int32_t y) {
    m_ptCursor[0] = x;
    m_ptCursor[1] = y;
    return 0;
  }
  // interim: destroying the window posts the quit message at once.
  int Destroy() {
    if (m_nState & 2) return 0;
    m_nState |= 2 | 1;
    return 1;
  }
  int IsGameWindowActive() const { return m_bForeground; }
  int IsCapsLockToggled() const { return m_bCapsLock; }
};

inline LibWindow g_LibWindow;

// The touch pointer record of the gesture code: while a contact is in progress the
// frame step keeps the last pointer position instead of reading the cursor.
struct TouchPointerRecord {
  int32_t active = 0;
  int32_t unread = 0;
  int32_t last_x = 0;
  int32_t last_y = 0;
};
inline TouchPointerRecord g_TouchPointer;

// Bit value 4 shows the system arrow over the window, 8 hides it; returns flags.
inline int LibSystem_SetCursorFlags(int flags) {
  if (flags & 4) g_LibWindow.m_bShowCursor = 1;
  if (flags & 8) g_LibWindow.m_bShowCursor = 0;
  return flags;
}
