// The game window: creation with a 640 x 480 client area, the window procedure, the
// message pump, the pointer in game coordinates through the letterbox, and the switch
// between a framed window and a borderless one over the whole desktop (full screen;
// the display mode is never changed). One static object, g_LibWindow.
#pragma once
#include <cstdint>
#include <memory>

#include "host/gfx/glyph.h"
#include "platform/LibSystem.h"
#include "platform/TouchGesture.h"

class LibWindow {
 public:
  // Full-screen and windowed style values, kept as the window had them.
  static constexpr uint32_t kFullScreenStyle = 0x82000000;
  static constexpr uint32_t kWindowedStyle = 0x02CF0000;

  int32_t m_bCloseRequested = 0;
  uint32_t m_nState = 0;  // bit 1: the quit message was seen; bit 2: the window is destroyed
  int32_t m_bActive = 1;  // never cleared: the game keeps running in the background
  int32_t m_bShowCursor = 1;
  uint32_t m_nFullScreenStyle = kFullScreenStyle;
  uint32_t m_nWindowedStyle = kWindowedStyle;
  uint32_t m_nFullScreenExStyle = 0;
  uint32_t m_nWindowedExStyle = 0;
  void* m_hWnd = nullptr;  // owner of the game's message boxes
  void* m_hInstance = nullptr;
  int32_t m_ptCursor[2] = {0, 0};            // the last pointer position in game coordinates
  int32_t m_rcWindow[4] = {0, 0, 640, 480};  // outer rectangle of the windowed mode
  // Stands in for the memory device context with its selected font: the glyph source
  // that text drawing uses (null when no font could be found).
  std::unique_ptr<host::gfx::GlyphFont> m_pFont;

  // The window (shown and focused) and its font; the handle, or null.
  void* Create(void* instance);
  int CreateFont();
  int ReleaseFont();
  // Releases the font; asks a window that still exists to close; 1, or 0 when it was
  // already destroyed.
  int Destroy();
  intptr_t WindowProc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
  // windowed non-zero: the framed style, centred; 0: borderless over the desktop.
  int SetDisplayStyle(void* window, int windowed);
  // 0, or bit value 1 when the style failed and 2 when the extended style failed,
  // with the error codes in errors.
  int SetStyles(uint32_t errors[2], void* window, uint32_t style, uint32_t ex_style);
  // 0, or -2 when the pointer position cannot be told. Outside the picture both
  // coordinates are 0x80000000.
  int GetCursorGamePos(int32_t* x, int32_t* y);
  int SetCursorGamePos(int32_t x, int32_t y);
  // 0 once the quit message has been seen, else 1 (sleeping 1 ms when nothing waits,
  // unless the game runs in skip mode).
  int PumpMessages();

  // Whether the game window is the active window, and the Caps Lock toggle.
  int IsGameWindowActive() const;
  int IsCapsLockToggled() const;
  // The client area in pixels (0 x 0 when minimised or without a window).
  void GetClientSize(int32_t* w, int32_t* h) const;
  // Minimises the window unless it already is; brings a minimised one back.
  void Minimize();
  void Restore();

 private:
  uint32_t m_nMessageExtra = 0;           // extra information of the message being dispatched
  int32_t m_Place[4] = {0, 0, 640, 480};  // placement of the style switch in progress
  bool m_bPlaceFullScreen = false;
};

inline LibWindow g_LibWindow;

// The game's client size (640 x 480).
inline int32_t g_nClientWidth = 640;
inline int32_t g_nClientHeight = 480;

// The core's name for LibSystem::SetCursorFlags.
inline int LibSystem_SetCursorFlags(int flags) { return LibSystem::SetCursorFlags(flags); }
