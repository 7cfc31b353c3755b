// Touch and pen gestures: a tap acts as a left click, a touch held in place as holding
// Ctrl, a flick to the right as a right click, flicks up and down scroll lists, and
// four upward flicks in quick succession leave full screen. The window procedure
// feeds pointer messages into the one recogniser and turns its results into flags of
// the input object. CInputMode tells list screens whether keyboard or mouse is in use.
#pragma once
#include <cstdint>

// Shared with the frame step: while a contact is in progress the frame step keeps the
// last pointer position instead of reading the cursor.
struct TouchPointerRecord {
  int32_t active = 0;  // 1 from an accepted pointer down until its pointer up
  int32_t unread = 0;  // 0 at pointer down, 500 after a flick; nothing reads it
  int32_t last_x = 0;
  int32_t last_y = 0;
};
inline TouchPointerRecord g_TouchPointer;

class CTouchGesture {
 public:
  enum State : int32_t { kUndecided = 0, kCancelled = 1, kHold = 2, kFlick = 3 };
  enum Direction : int32_t { kRight = 0, kDown = 1, kLeft = 2, kUp = 3 };

  // 1 when a gesture starts.
  int OnPointerDown(void* window, uintptr_t wparam, intptr_t lparam);
  // The state handler's result for the gesture's pointer (1: it just became a hold).
  int OnPointerUpdate(void* window, uintptr_t wparam, intptr_t lparam);
  // 1 tap, 2 hold, 3 flick, -1 cancelled, -2 flick out of range, 0 another pointer.
  int OnPointerUp(void* window, uint32_t pointer_id, intptr_t lparam);
  void MeasureMove(int32_t* direction, int32_t* squared_distance, intptr_t lparam);
  // Forgets the gesture in progress (focus lost, or no finger left down).
  void Reset();

  uint32_t m_nPointerId = 0;
  int32_t m_nState = kUndecided;
  uint32_t m_nDoubleClickTime = 0;
  uint32_t m_nStartTime = 0;
  int32_t m_rcDoubleClick[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t m_nStartX = 0, m_nStartY = 0;
  int (CTouchGesture::*m_pHandler)(intptr_t lparam) = &CTouchGesture::OnIdle;
  int32_t m_nDirection = -1;
  int32_t m_nMaxDistance = 0;
  int32_t m_nFirstAngle = 0, m_nFirstDirection = 0;
  int32_t m_nLastAngle = 0, m_nLastDirection = 0;
  int32_t m_nMoveCount = 0;
  int32_t m_nLastX = 0, m_nLastY = 0;

 private:
  int OnFirstMove(intptr_t lparam);
  int OnTrackMove(intptr_t lparam);
  int OnIdle(intptr_t lparam);
};

inline CTouchGesture g_TouchGesture;

// The window procedure's handling of the three pointer messages: runs the recogniser
// and sets the input object's touch flags. The result is the recogniser's.
int TouchGesture_HandleMessage(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Focus lost: a contact whose lift will never be reported ends here.
void TouchGesture_CancelContact();

// The four-flick counter.
struct FlickCounter {
  int (*handler)() = nullptr;  // null means the start handler
  uint32_t time = 0;
  int32_t count = 0;
};
inline FlickCounter g_FlickCounter;
// Set once the pointer functions were found (always on this desktop).
inline int32_t g_bGestureApiAvailable = 0;

class CInputMode {
 public:
  enum : int32_t { kKeyboard = 0, kMouse = 1 };
  // Once per frame by the screen that owns the record.
  void Update();

  int32_t m_nMode = kKeyboard;
  int32_t m_nLastX = 0, m_nLastY = 0;
};
// The one record the list screens share, so a switch to the keyboard carries over
// from one list to the next.
inline CInputMode g_InputMode;

// The core's name for LibSystem::LoadGestureApi.
#include "platform/LibSystem.h"
inline uint32_t LibSystem_LoadGestureApi() { return LibSystem::LoadGestureApi(); }
