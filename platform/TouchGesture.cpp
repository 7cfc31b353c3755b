/*
 * Turns one touch or pen contact into a tap, a hold or a flick and passes the outcome to the key
 * object as flags. The recogniser is a small state machine: m_pHandler points at the routine for
 * the next move of the tracked pointer. That routine moves from OnFirstMove to OnTrackMove or back
 * to OnIdle, and OnPointerUp reads the state it left behind. TouchGesture_HandleMessage feeds it
 * the pointer messages and sets the flags; four kUp flicks within the counting window post a
 * display switch. CInputMode picks keyboard or mouse mode on each update.
 */
#include "platform/TouchGesture.h"

#include <cmath>

#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/Hooks.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibSystem.h"
#include "platform/ScanCodes.h"

namespace {

namespace w = host::window;

// Limits on the squared distance of a flick, compared with dx*dx + dy*dy so no square root is
// needed: 16 squared is 256 and 450 squared is 202500.
constexpr int32_t kFlickMinSquared = 256;     // 16 pixels
constexpr int32_t kFlickMaxSquared = 202500;  // 450 pixels
// FlickCount's counting window, measured from the first counted flick rather than sliding.
constexpr uint32_t kFourFlickWindowMs = 4000;
constexpr int32_t kFlickUnread = 500;

}  // namespace

// The handler while no contact is tracked or the outcome is already decided: moves change nothing.
int CTouchGesture::OnIdle(intptr_t) { return 0; }

// A pointer id of 0 marks that no contact is tracked; OnPointerDown, OnPointerUpdate and
// OnPointerUp all test it.
void CTouchGesture::Reset() {
  m_nPointerId = 0;
  m_nState = kUndecided;
  m_pHandler = &CTouchGesture::OnIdle;
}

// Claims a new contact only when none is tracked and the pointer is touch or pen, and returns 1
// then. The rectangle is the double-click area around the start, and OnFirstMove excludes its
// right and bottom edges: a start at (100, 200) with a 4 by 4 area covers x 96..103 and y
// 196..203.
int CTouchGesture::OnPointerDown(void*, uintptr_t wparam, intptr_t lparam) {
  if (m_nPointerId != 0) return 0;
  const uint32_t id = static_cast<uint32_t>(wparam & 0xFFFF);
  if (!g_bGestureApiAvailable) return 0;
  const int32_t type = w::backend().pointer_type(id);
  if (type != w::kPointerTouch && type != w::kPointerPen) return 0;
  m_nPointerId = id;
  m_nState = kUndecided;
  m_pHandler = &CTouchGesture::OnFirstMove;
  m_nDirection = -1;
  m_nDoubleClickTime = w::backend().double_click_ms();
  m_nStartTime = host::time::now_ms();
  m_nStartX = w::point_x(lparam);
  m_nStartY = w::point_y(lparam);
  const w::Size dc = w::backend().double_click_size();
  m_rcDoubleClick[0] = m_nStartX - dc.w;
  m_rcDoubleClick[1] = m_nStartY - dc.h;
  m_rcDoubleClick[2] = m_nStartX + dc.w;
  m_rcDoubleClick[3] = m_nStartY + dc.h;
  return 1;
}

// Moves of other pointers are ignored; the tracked pointer's moves go to whichever handler the
// state machine last set.
int CTouchGesture::OnPointerUpdate(void*, uintptr_t wparam, intptr_t lparam) {
  if (m_nPointerId == 0 || static_cast<uint32_t>(wparam & 0xFFFF) != m_nPointerId) return 0;
  return (this->*m_pHandler)(lparam);
}

int CTouchGesture::OnPointerUp(void*, uint32_t pointer_id, intptr_t) {
  if (m_nPointerId == 0 || pointer_id != m_nPointerId) return 0;
  m_nPointerId = 0;
  const int32_t state = m_nState;
  m_pHandler = &CTouchGesture::OnIdle;
  // Maps the state to the caller's code: 1 for a tap, -1 for cancelled, 2 for a hold. A flick
  // gives 3 only when its longest squared distance lies within the limits, else -2: a 20-pixel
  // flick (400) gives 3, a 500-pixel one (250000) gives -2.
  switch (state) {
    case kUndecided: return 1;
    case kCancelled: return -1;
    case kHold: return 2;
    default: return m_nMaxDistance >= kFlickMinSquared && m_nMaxDistance <= kFlickMaxSquared ? 3 : -2;
  }
}

// The angle runs clockwise on screen from the positive x axis, since y grows downward. Adding 360
// to atan2's negative half puts the angle in 0..359 after truncation. The 45-degree sector is
// rounded up to even and halved, giving four quadrants centred on the axes: 10 degrees is sector
// 0, direction 0; 50 is sector 1, direction 1; 140 is sector 3, direction 2; 320 is sector 7,
// which wraps to 8 % 8 = 0.
void CTouchGesture::MeasureMove(int32_t* direction, int32_t* squared_distance, intptr_t lparam) {
  ++m_nMoveCount;
  m_nLastX = w::point_x(lparam);
  m_nLastY = w::point_y(lparam);
  const int32_t dx = m_nLastX - m_nStartX, dy = m_nLastY - m_nStartY;
  double deg = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI;
  if (dy < 0) deg += 360.0;
  int32_t angle = static_cast<int32_t>(deg);
  if (angle >= 360) angle -= 360;  // a rounding hair below 0 degrees
  m_nLastAngle = angle;
  const int32_t sector = angle / 45;
  m_nLastDirection = ((sector + (sector % 2)) % 8) / 2;
  *direction = m_nLastDirection;
  *squared_distance = dx * dx + dy * dy;
}

// Inside the double-click area before the double-click time, the contact stays undecided and the
// next move checks again. Inside it after that time, the contact becomes a hold, and the returned
// 1 makes the caller set the hold flag. Any move outside the area starts a flick and fixes its
// direction from this first move.
int CTouchGesture::OnFirstMove(intptr_t lparam) {
  const int32_t x = w::point_x(lparam), y = w::point_y(lparam);
  if (x >= m_rcDoubleClick[0] && y >= m_rcDoubleClick[1] && x < m_rcDoubleClick[2] &&
      y < m_rcDoubleClick[3]) {
    if (host::time::now_ms() - m_nStartTime < m_nDoubleClickTime) return 0;
    m_nState = kHold;
    m_pHandler = &CTouchGesture::OnIdle;
    return 1;
  }
  m_nState = kFlick;
  m_pHandler = &CTouchGesture::OnTrackMove;
  MeasureMove(&m_nDirection, &m_nMaxDistance, lparam);
  m_nFirstAngle = m_nLastAngle;
  m_nFirstDirection = m_nDirection;
  return 0;
}

// A flick survives a move only while it is within the double-click time of the touch, keeps the
// first move's direction and does not come nearer the start. Anything else cancels it for good,
// and the lift then returns -1.
int CTouchGesture::OnTrackMove(intptr_t lparam) {
  if (host::time::now_ms() - m_nStartTime <= m_nDoubleClickTime) {
    int32_t dir = 0, dist = 0;
    MeasureMove(&dir, &dist, lparam);
    if (dir == m_nDirection && dist >= m_nMaxDistance) {
      m_nMaxDistance = dist;
      return 0;
    }
  }
  m_nState = kCancelled;
  m_pHandler = &CTouchGesture::OnIdle;
  return 0;
}

// Returns the recogniser's code, or 0 for messages it does not take; nothing is done while there
// is no key object.
int TouchGesture_HandleMessage(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  CKeyTriger* key = lpWinApiKey;
  if (!key) return 0;
  CTouchGesture& g = g_TouchGesture;
  switch (message) {
    case w::kMsgPointerDown: {
      const int r = g.OnPointerDown(window, wparam, lparam);
      if (r == 1) {
        g_TouchPointer.active = 1;
        g_TouchPointer.unread = 0;
      }
      return r;
    }
    case w::kMsgPointerUpdate: {
      const int r = g.OnPointerUpdate(window, wparam, lparam);
      if (r == 1) key->m_bTouchHold = 1;
      return r;
    }
    case w::kMsgPointerUp: {
      const int r = g.OnPointerUp(window, static_cast<uint32_t>(wparam & 0xFFFF), lparam);
      if (r == 0) return 0;
      // Any decided lift ends the contact, a cancelled one included.
      g_TouchPointer.active = 0;
      if (r == 1) key->m_bTapPending = 1;
      if (r == 2) key->m_bTouchHold = 0;
      if (r == 3) {
        // The flick's length in whole pixels, from its longest squared distance: 400 gives 20.
        const int32_t length = static_cast<int32_t>(std::sqrt(static_cast<double>(g.m_nMaxDistance)));
        // Only three of the four directions act; a flick in the other direction still returns 3
        // but sets nothing.
        switch (g.m_nDirection) {
          case CTouchGesture::kRight:
            g_TouchPointer.unread = kFlickUnread;
            key->m_bRightTapPending = 1;
            break;
          case CTouchGesture::kDown:
            g_TouchPointer.unread = kFlickUnread;
            key->m_nFlick = 1;
            key->m_nFlickLength = length;
            break;
          // Each kUp flick goes to the counter's current handler, or to FlickCountStart when none
          // is set yet.
          case CTouchGesture::kUp:
            g_TouchPointer.unread = kFlickUnread;
            (g_FlickCounter.handler ? g_FlickCounter.handler : &LibSystem::FlickCountStart)();
            key->m_nFlick = 2;
            key->m_nFlickLength = length;
            break;
          default: break;
        }
      }
      return r;
    }
    default: return 0;
  }
}

void TouchGesture_CancelContact() {
  // The recogniser would otherwise wait for ever for the lift of a finger it will
  // never hear about, and touch input would be dead for the rest of the run.
  if (g_TouchGesture.m_nPointerId == 0 && !g_TouchPointer.active) return;
  g_TouchGesture.Reset();
  g_TouchPointer.active = 0;
  if (lpWinApiKey) lpWinApiKey->m_bTouchHold = 0;
}

uint32_t LibSystem::LoadGestureApi() {
  // The window layer delivers touch and pen pointers on every desktop it supports.
  g_bGestureApiAvailable = 1;
  return 0;
}

// Starts a count with this flick and makes FlickCount the handler for the next ones.
int LibSystem::FlickCountStart() {
  g_FlickCounter.time = host::time::now_ms();
  g_FlickCounter.count = 1;
  g_FlickCounter.handler = &LibSystem::FlickCount;
  return 0;
}

// The window runs from the first counted flick. Flicks at 0, 1000, 2000 and 3000 ms reach four and
// reset the handler to FlickCountStart; the display switch is posted only in a normal frame step
// with window mode 0. A flick more than 4000 ms after the window's start begins a new count of 1
// instead.
int LibSystem::FlickCount() {
  const uint32_t now = host::time::now_ms();
  if (now - g_FlickCounter.time > kFourFlickWindowMs) {
    g_FlickCounter.time = now;
    g_FlickCounter.count = 1;
    return 0;
  }
  if (++g_FlickCounter.count >= 4) {
    g_FlickCounter.time = 0;
    g_FlickCounter.count = 0;
    g_FlickCounter.handler = &LibSystem::FlickCountStart;
    const PlatformHooks& hooks = Platform_Hooks();
    const bool normal = hooks.is_normal_frame_step && hooks.is_normal_frame_step();
    if (normal && g_nWindowMode == 0) w::post(w::kMsgDisplaySwitch);
  }
  return 0;
}

// A key held this update sets keyboard mode and wins over any mouse activity. A pointer move, a
// held or released button or the wheel sets mouse mode; with none of these the mode stays as it
// was. The game's pointer hook, when set, replaces the touch pointer's last position.
void CInputMode::Update() {
  int32_t x = g_TouchPointer.last_x, y = g_TouchPointer.last_y;
  const PlatformHooks& hooks = Platform_Hooks();
  if (hooks.game_pointer) {
    const int32_t* p = hooks.game_pointer();
    x = p[0];
    y = p[1];
  }
  bool buttons = false, wheel = false, keys = false;
  if (CKeyTriger* k = lpWinApiKey) {
    // A left click let go this frame may have had its press in a frame without this
    // update (a list's layout frame): the click itself says the mouse is in use.
    buttons = k->QueryMouse(MOUSE_LEFT, KEY_QUERY_HELD) || k->QueryMouse(MOUSE_RIGHT, KEY_QUERY_HELD) ||
              k->QueryMouse(MOUSE_LEFT, KEY_QUERY_RELEASED);
    wheel = k->HasWheel() != 0;
    for (int32_t code : {SCAN_RETURN, SCAN_ESC, SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT})
      keys = keys || k->QueryKey(code, KEY_QUERY_HELD);
  }
  const bool moved = x != m_nLastX || y != m_nLastY;
  m_nLastX = x;
  m_nLastY = y;
  if (keys)
    m_nMode = kKeyboard;
  else if (moved || buttons || wheel)
    m_nMode = kMouse;
}
