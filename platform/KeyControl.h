// The input object: per-frame key and mouse-button states that game code polls.
// The frame step updates it once per frame; the window procedure and the gesture
// recogniser only set flags in it between frames. Game code reaches it through the
// Key_ functions of the core.
//
// interim: only the interface the game core calls stands here; the input-object
// work (window and input issue) adds CWinApiKey's state block and its bodies in
// KeyControl.cpp and has the platform start-up store the object in lpWinApiKey.
#pragma once
#include <cstdint>

// The query kinds of QueryKey and QueryMouse.
enum KeyQueryType : int32_t {
  KEY_QUERY_REPEAT = 0,    // the down edge and each auto-repeat
  KEY_QUERY_RELEASED = 1,  // the frame the key goes up
  KEY_QUERY_PRESSED = 2,   // the frame the key goes down
  KEY_QUERY_HELD = 3,      // down in this frame
};

// The abstract base with the flags the window procedure and the touch code set.
class CKeyTriger {
 public:
  virtual ~CKeyTriger() = default;

  virtual int Init() = 0;
  virtual int Release() = 0;
  virtual int Update() = 0;
  virtual int IsKeyPressed(int32_t scan_code) = 0;
  virtual int IsKeyReleased(int32_t scan_code) = 0;
  virtual int IsKeyHeld(int32_t scan_code) = 0;
  virtual int IsKeyRepeat(int32_t scan_code) = 0;
  virtual int IsMouseRepeat(int32_t button) = 0;
  virtual int IsMouseReleased(int32_t button) = 0;
  virtual int IsMousePressed(int32_t button) = 0;
  virtual int IsMouseHeld(int32_t button) = 0;
  virtual int Clear() = 0;
  virtual int OnMouseWheel(uintptr_t wparam, intptr_t lparam) = 0;
  virtual int TakeWheelUp() = 0;
  virtual int TakeWheelDown() = 0;
  virtual int QueryKey(int32_t scan_code, int32_t type) = 0;
  virtual int QueryMouse(int32_t button, int32_t type) = 0;
  virtual int16_t TakeWheel() = 0;
  virtual int HasWheel() = 0;

  uint8_t m_bLeftDown = 0;
  uint8_t m_bRightDown = 0;
  uint8_t m_bTapPending = 0;
  uint8_t m_bTapped = 0;
  uint8_t m_bRightTapPending = 0;
  uint8_t m_bTouchHold = 0;
  int32_t m_nFlick = 0;        // 0 none, 1 downward, 2 upward; cleared by the frame step
  int32_t m_nFlickLength = 0;  // pixels; cleared with m_nFlick
  int16_t m_nWheel = 0;        // notches of the last wheel message
};

// The input object of the run (a CWinApiKey), null while none exists.
inline CKeyTriger* lpWinApiKey = nullptr;
