// The input object: per-frame key and mouse-button states that game code polls.
// The frame step updates it once per frame; the window procedure and the gesture
// recogniser only set flags in it between frames. Game code reaches it through the
// Key_ functions of the core.
//
// Game code names keys by their DirectInput scan codes (0 to 255); a fixed table maps
// each to a virtual key, and the states are kept per virtual key, so the three mouse
// buttons share the arrays with the keys.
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

  // A key or button went down or up (the window procedure's buttons, the window's
  // keys). The frame step reads the input once a frame, so a tap can come and go
  // between two updates; the update plays such changes out one per update and key,
  // so that it still gives its press and then its release.
  void QueueChange(uint8_t vk, bool down);

  uint8_t m_bLeftDown = 0;
  uint8_t m_bRightDown = 0;
  uint8_t m_bTapPending = 0;
  uint8_t m_bTapped = 0;
  uint8_t m_bRightTapPending = 0;
  uint8_t m_bTouchHold = 0;
  int32_t m_nFlick = 0;        // 0 none, 1 downward, 2 upward; cleared by the frame step
  int32_t m_nFlickLength = 0;  // pixels; cleared with m_nFlick
  int16_t m_nWheel = 0;        // notches of the last wheel message

 protected:
  // The oldest queued change of vk: true, with its state in *down.
  bool TakeChange(uint8_t vk, bool* down);
  void ForgetChanges();

 private:
  // Per virtual key: how many changes wait, and their states (bit i: the i-th is down).
  static constexpr uint8_t kMaxChanges = 8;
  uint8_t m_ChangeCount[256] = {};
  uint8_t m_ChangeStates[256] = {};
};

// The input object over the window's keyboard snapshot and the millisecond clock.
class CWinApiKey : public CKeyTriger {
 public:
  struct StateBlock {
    uint32_t press_time[256];  // ms, per virtual key
    uint8_t released[256];     // bit 7: went up in the last update
    uint8_t held[256];         // the states of the last update (bit 7 down)
    uint8_t pressed[256];      // bit 7: went down in the last update
    uint8_t repeat[256];       // bit 7: went down or auto-repeated in the last update
  };

  CWinApiKey();
  int Init() override;
  int Release() override;
  int Update() override;
  int IsKeyPressed(int32_t scan_code) override;
  int IsKeyReleased(int32_t scan_code) override;
  int IsKeyHeld(int32_t scan_code) override;
  int IsKeyRepeat(int32_t scan_code) override;
  int IsMouseRepeat(int32_t button) override;
  int IsMouseReleased(int32_t button) override;
  int IsMousePressed(int32_t button) override;
  int IsMouseHeld(int32_t button) override;
  int Clear() override;
  int OnMouseWheel(uintptr_t wparam, intptr_t lparam) override;
  int TakeWheelUp() override;
  int TakeWheelDown() override;
  int QueryKey(int32_t scan_code, int32_t type) override;
  int QueryMouse(int32_t button, int32_t type) override;
  int16_t TakeWheel() override;
  int HasWheel() override;

  // The virtual key of a scan code (0 for codes outside 0-255 or without a key).
  static uint8_t VirtualKeyOf(int32_t scan_code);

  // A held key first repeats after this long, then every kRepeatInterval.
  static constexpr uint32_t kRepeatDelay = 1000;
  static constexpr uint32_t kRepeatInterval = 33;

 private:
  int Query(const uint8_t* array, int32_t vk) const;
  int MouseVk(int32_t button) const;

  StateBlock* m_pState = nullptr;
  StateBlock m_State;
  // The joystick is never created; the pointers stay null.
  void* m_pDirectInput = nullptr;
  void* m_pJoystick = nullptr;
  uint8_t m_JoyState[80];
};

// The input object of the run (a CWinApiKey), null while none exists.
inline CKeyTriger* lpWinApiKey = nullptr;
