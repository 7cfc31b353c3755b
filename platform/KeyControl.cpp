/*
 * Turns the window backend's keyboard snapshot and its queued key changes into per-frame pressed,
 * released, held and repeat arrays, indexed by virtual key, that game code polls by scan code or
 * mouse button. Scan codes go through a compile-time table, and mouse buttons 0 to 2 map to the
 * button virtual keys, so both kinds share one StateBlock. Init must run first: until it points
 * m_pState at m_State, Update does nothing and every query answers 0. Between updates the window
 * procedure and the touch code only set flags. Update folds those flags and the queued changes in
 * once a frame, and Clear drops both.
 */
#include "platform/KeyControl.h"

#include <cstring>
#include <vector>

#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/AppLog.h"
#include "platform/Config.h"

namespace {

namespace w = host::window;

// DirectInput key codes to virtual keys (the standard correspondence).
struct ScanTable {
  // Zero means no key; every scan code not assigned below stays 0, and Query treats virtual key 0
  // as never down.
  uint8_t vk[256] = {};
  constexpr ScanTable() {
    vk[0x01] = w::kVkEscape;
    // Scan codes 0x02 to 0x0A are the digits 1 to 9, and 0 follows them at 0x0B.
    for (int i = 0; i < 9; ++i) vk[0x02 + i] = static_cast<uint8_t>('1' + i);
    vk[0x0B] = '0';
    vk[0x0E] = w::kVkBack;
    vk[0x0F] = w::kVkTab;
    const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int starts[3] = {0x10, 0x1E, 0x2C};
    // Each letter row runs left to right from its start code, so 'A' is 0x1E, 'S' is 0x1F and so
    // on up to 'L' at 0x26.
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i) vk[starts[r] + i] = static_cast<uint8_t>(rows[r][i]);
    vk[0x1C] = w::kVkReturn;
    vk[0x1D] = w::kVkControl;
    vk[0x9D] = w::kVkControl;
    vk[0x2A] = w::kVkShift;
    vk[0x36] = w::kVkShift;
    vk[0x38] = w::kVkLMenu;
    vk[0xB8] = w::kVkRMenu;
    vk[0x39] = w::kVkSpace;
    vk[0x3A] = w::kVkCapital;
    // 0x3B to 0x44 are F1 to F10; the higher function keys have scattered codes, so they are set
    // one by one below.
    for (int i = 0; i < 10; ++i) vk[0x3B + i] = static_cast<uint8_t>(w::kVkF1 + i);
    vk[0x57] = w::kVkF1 + 10;
    vk[0x58] = w::kVkF1 + 11;
    vk[0x64] = w::kVkF1 + 12;
    vk[0x65] = w::kVkF1 + 13;
    vk[0x66] = w::kVkF1 + 14;
    vk[0x45] = w::kVkNumLock;
    vk[0x46] = w::kVkScroll;
    // Keypad keys from 0x47, row by row. Entries of 10 or more are not digits and are skipped, so
    // their slots 0x4A and 0x4E are left for the minus and plus keys set below.
    const uint8_t pad[] = {7, 8, 9, 0xFF, 4, 5, 6, 0xFE, 1, 2, 3, 0};
    for (int i = 0; i < 12; ++i) {
      if (pad[i] < 10) vk[0x47 + i] = static_cast<uint8_t>(w::kVkNumpad0 + pad[i]);
    }
    vk[0x4A] = w::kVkSubtract;
    vk[0x4E] = w::kVkAdd;
    vk[0x53] = w::kVkDecimal;
    vk[0x37] = w::kVkMultiply;
    vk[0xB5] = w::kVkDivide;
    vk[0x70] = w::kVkKana;
    vk[0x79] = w::kVkConvert;
    vk[0x94] = w::kVkKanji;
    vk[0xC5] = w::kVkPause;
    vk[0xC7] = w::kVkHome;
    vk[0xC8] = w::kVkUp;
    vk[0xC9] = w::kVkPrior;
    vk[0xCB] = w::kVkLeft;
    vk[0xCD] = w::kVkRight;
    vk[0xCF] = w::kVkEnd;
    vk[0xD0] = w::kVkDown;
    vk[0xD1] = w::kVkNext;
    vk[0xD2] = w::kVkInsert;
    vk[0xD3] = w::kVkDelete;
    vk[0xDB] = w::kVkLWin;
    vk[0xDC] = w::kVkRWin;
    vk[0xDD] = w::kVkApps;
  }
};
constexpr ScanTable kScanTable;
// Indexed by button number: 0 left, 1 right, 2 middle.
constexpr uint8_t kMouseVk[3] = {w::kVkLButton, w::kVkRButton, w::kVkMButton};

}  // namespace

// m_pState stays null here, so the object answers nothing until Init.
CWinApiKey::CWinApiKey() {
  std::memset(&m_State, 0, sizeof m_State);
  std::memset(m_JoyState, 0, sizeof m_JoyState);
}

uint8_t CWinApiKey::VirtualKeyOf(int32_t scan_code) {
  // Codes outside the table answer "no key" instead of reading past it.
  if (scan_code < 0 || scan_code > 255) return 0;
  return kScanTable.vk[scan_code];
}

int CWinApiKey::Init() {
  m_nWheel = 0;
  std::memset(&m_State, 0, sizeof m_State);
  m_pState = &m_State;
  if (g_Config.joystick) {
    APP_LOG(0, "directinput context create failed.\r\n");
    // The line above is what every start with the option on has always written; it
    // reads like a fault, so the next one says what it means.
    APP_LOG(
        0,
        "the joystick option is on, but no joystick is used: the game is played with mouse and keyboard.\n");
  }
  return 0;
}

// Only forgets the joystick pointers; the key states and queued changes stay as they are.
int CWinApiKey::Release() {
  m_pJoystick = nullptr;
  m_pDirectInput = nullptr;
  return 0;
}

// Bit n of the states byte holds the n-th waiting change, with the oldest at bit 0. A change equal
// to the last queued one is dropped, so a key reported down twice in a row queues a single press.
// With nothing queued, any change is queued, even one matching the held state.
void CKeyTriger::QueueChange(uint8_t vk, bool down) {
  uint8_t& n = m_ChangeCount[vk];
  uint8_t& states = m_ChangeStates[vk];
  if (n > 0 && ((states >> (n - 1)) & 1) == (down ? 1 : 0)) return;  // no change after all
  if (n == kMaxChanges) {
    // Changes alternate, so dropping the last one leaves the queue ending in this state:
    // a tap more is lost, never the state the key ends in.
    --n;
    return;
  }
  if (down)
    states = static_cast<uint8_t>(states | (1u << n));
  else
    states = static_cast<uint8_t>(states & ~(1u << n));
  ++n;
}

// Pops the oldest change from bit 0 and shifts the rest down. Example: a tap between two frames
// queues down, then up (states 0b01, count 2). The first Update takes down and gives a pressed
// edge; the next takes up and gives a released edge.
bool CKeyTriger::TakeChange(uint8_t vk, bool* down) {
  if (m_ChangeCount[vk] == 0) return false;
  *down = (m_ChangeStates[vk] & 1) != 0;
  m_ChangeStates[vk] = static_cast<uint8_t>(m_ChangeStates[vk] >> 1);
  --m_ChangeCount[vk];
  return true;
}

void CKeyTriger::ForgetChanges() {
  std::memset(m_ChangeCount, 0, sizeof m_ChangeCount);
  std::memset(m_ChangeStates, 0, sizeof m_ChangeStates);
}

// Returns 0 before Init, and 1 otherwise.
int CWinApiKey::Update() {
  if (!m_pState) return 0;
  StateBlock& s = *m_pState;
  uint8_t current[256];
  w::Backend& window = w::backend();
  window.read_keys(current);
  // The left and right buttons come only from the window procedure's flags, overriding the
  // snapshot; the middle button is read from the snapshot.
  current[w::kVkLButton] = m_bLeftDown ? 0x80 : 0;
  current[w::kVkRButton] = m_bRightDown ? 0x80 : 0;
  std::vector<w::KeyChange> changes;
  window.take_key_changes(&changes);
  for (const w::KeyChange& c : changes) {
    // The left and right buttons are the window procedure's.
    if (c.vk != w::kVkLButton && c.vk != w::kVkRButton) QueueChange(c.vk, c.down);
  }
  for (int vk = 0; vk < 256; ++vk) {
    // A key with changes still to play out takes the oldest; the others read as they are.
    bool down = false;
    if (TakeChange(static_cast<uint8_t>(vk), &down)) current[vk] = down ? 0x80 : 0;
    current[vk] &= 0x80;
    // Edges compare with the previous update's held state: 0x80 now and 0 before gives pressed,
    // and the reverse gives released.
    s.pressed[vk] = current[vk] & ~s.held[vk] & 0x80;
    s.released[vk] = s.held[vk] & ~current[vk] & 0x80;
  }
  // A pending tap lasts exactly one update in m_bTapped. It adds a released edge on the left
  // button with no pressed edge and no held state; a right tap does the same for the right button.
  m_bTapped = m_bTapPending;
  m_bTapPending = 0;
  if (m_bTapped) s.released[w::kVkLButton] |= 0x80;
  if (m_bRightTapPending) {
    m_bRightTapPending = 0;
    s.released[w::kVkRButton] |= 0x80;
  }
  // After the edges: a touch hold makes Ctrl held (and repeat) without a pressed edge.
  if (m_bTouchHold) current[w::kVkControl] = 0x80;
  const uint32_t now = host::time::now_ms();
  for (int vk = 0; vk < 256; ++vk) {
    s.repeat[vk] = s.pressed[vk];
    if ((s.held[vk] & 0x80) && (current[vk] & 0x80)) {
      // With kRepeatDelay 1000 and kRepeatInterval 33: a key pressed at t=0 first repeats at
      // t>=1000. press_time then moves to 967 ms before now, so the next repeat comes 33 ms later.
      if (now - s.press_time[vk] >= kRepeatDelay) {
        s.repeat[vk] |= 0x80;
        s.press_time[vk] = now - (kRepeatDelay - kRepeatInterval);
      }
    } else {
      // Any frame on which the key is not down both before and now restarts the delay, including
      // the frame it is pressed.
      s.press_time[vk] = now;
    }
    s.held[vk] = current[vk];
  }
  return 1;
}

int CWinApiKey::Query(const uint8_t* array, int32_t vk) const {
  // A vk of 0 comes from an unmapped scan code or a button outside 0 to 2.
  if (!m_pState || vk == 0) return 0;
  return (array[vk] & 0x80) ? 0x80 : 0;
}

int CWinApiKey::MouseVk(int32_t button) const { return button >= 0 && button <= 2 ? kMouseVk[button] : 0; }

int CWinApiKey::IsKeyPressed(int32_t k) { return Query(m_State.pressed, VirtualKeyOf(k)); }
int CWinApiKey::IsKeyReleased(int32_t k) { return Query(m_State.released, VirtualKeyOf(k)); }
int CWinApiKey::IsKeyHeld(int32_t k) { return Query(m_State.held, VirtualKeyOf(k)); }
int CWinApiKey::IsKeyRepeat(int32_t k) { return Query(m_State.repeat, VirtualKeyOf(k)); }
int CWinApiKey::IsMouseRepeat(int32_t b) { return Query(m_State.repeat, MouseVk(b)); }
int CWinApiKey::IsMouseReleased(int32_t b) { return Query(m_State.released, MouseVk(b)); }
int CWinApiKey::IsMousePressed(int32_t b) { return Query(m_State.pressed, MouseVk(b)); }
int CWinApiKey::IsMouseHeld(int32_t b) { return Query(m_State.held, MouseVk(b)); }

int CWinApiKey::Clear() {
  // Once held is cleared, a key still down gives a fresh pressed edge at the next Update.
  if (m_pState) std::memset(m_pState, 0, sizeof *m_pState);
  // Changes from before the clear would bring back what it forgets.
  ForgetChanges();
  std::vector<w::KeyChange> dropped;
  w::backend().take_key_changes(&dropped);
  return 0;
}

int CWinApiKey::OnMouseWheel(uintptr_t wparam, intptr_t) {
  const int16_t delta = static_cast<int16_t>((wparam >> 16) & 0xFFFF);
  // Counts whole notches of 120, truncated toward zero: 240 gives 2, -120 gives -1 and 60 gives 0.
  // Each message replaces the count instead of adding to it.
  m_nWheel = static_cast<int16_t>(delta / 120);
  return 0;
}

int CWinApiKey::TakeWheelUp() {
  if (m_nWheel <= 0) return 0;
  m_nWheel = 0;
  return 1;
}

int CWinApiKey::TakeWheelDown() {
  if (m_nWheel >= 0) return 0;
  m_nWheel = 0;
  return 1;
}

int CWinApiKey::QueryKey(int32_t k, int32_t type) {
  switch (type) {
    case KEY_QUERY_REPEAT: return IsKeyRepeat(k);
    case KEY_QUERY_RELEASED: return IsKeyReleased(k);
    case KEY_QUERY_PRESSED: return IsKeyPressed(k);
    case KEY_QUERY_HELD: return IsKeyHeld(k);
    default: return 0;
  }
}

int CWinApiKey::QueryMouse(int32_t b, int32_t type) {
  switch (type) {
    case KEY_QUERY_REPEAT: return IsMouseRepeat(b);
    case KEY_QUERY_RELEASED: return IsMouseReleased(b);
    case KEY_QUERY_PRESSED: return IsMousePressed(b);
    case KEY_QUERY_HELD: return IsMouseHeld(b);
    default: return 0;
  }
}

int16_t CWinApiKey::TakeWheel() {
  // The sign is flipped: a count of 2 returns -2, and -1 returns 1. The count is cleared either
  // way.
  const int16_t v = static_cast<int16_t>(-m_nWheel);
  m_nWheel = 0;
  return v;
}

int CWinApiKey::HasWheel() { return m_nWheel != 0; }
