/*
 * Answers keyboard and mouse queries by asking the platform input object lpWinApiKey, and keeps
 * the cursor-warp request in g_System. Each check passes one query type: repeat, released, pressed
 * or held. Clicks count on release, and a cancel click also accepts an Esc repeat. The wheel up
 * and down checks answer 0 while the configured wheel setting is 0. Warp and move only store a
 * target and raise warp_request for another part to act on.
 */
#include "SYSTEM/system.h"
#include "platform/Config.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"

// Every answer is 0 while no input object exists.
namespace {

int QueryKey(int32_t scan_code, int32_t type) {
  return lpWinApiKey ? lpWinApiKey->QueryKey(scan_code, type) : 0;
}
int QueryMouse(int32_t button, int32_t type) {
  return lpWinApiKey ? lpWinApiKey->QueryMouse(button, type) : 0;
}

// Keeps v within 0..limit-1: with limit 640, -5 gives 0 and 700 gives 639.
int16_t Clamp(int32_t v, int32_t limit) {
  if (v < 0) return 0;
  if (v >= limit) return static_cast<int16_t>(limit - 1);
  return static_cast<int16_t>(v);
}

}  // namespace

int Key_CheckRepeat(ScanCode key) { return QueryKey(key, KEY_QUERY_REPEAT); }
int Key_CheckRelease(ScanCode key) { return QueryKey(key, KEY_QUERY_RELEASED); }
int Key_CheckPress(ScanCode key) { return QueryKey(key, KEY_QUERY_PRESSED); }
int Key_CheckHold(ScanCode key) { return QueryKey(key, KEY_QUERY_HELD); }
int Key_CheckMouseRepeat(MouseButton button) { return QueryMouse(button, KEY_QUERY_REPEAT); }
int Key_CheckMousePress(MouseButton button) { return QueryMouse(button, KEY_QUERY_PRESSED); }
int Key_CheckMouseHold(MouseButton button) { return QueryMouse(button, KEY_QUERY_HELD); }

int Key_CheckClick(MouseButton button) {
  if (button == CLICK_CANCEL) {
    return QueryMouse(CLICK_CANCEL, KEY_QUERY_RELEASED) || QueryKey(SCAN_ESC, KEY_QUERY_REPEAT) ? 1 : 0;
  }
  return QueryMouse(button, KEY_QUERY_RELEASED);
}

int32_t* Key_GetMousePos() { return g_System.mouse; }

int16_t Key_TakeWheel() { return lpWinApiKey ? lpWinApiKey->TakeWheel() : 0; }

// Only the sign is kept, and the wheel movement is taken: -3 gives -1, 0 gives 0.
int16_t Key_TakeWheelStep() {
  const int16_t w = Key_TakeWheel();
  return w < 0 ? -1 : (w > 0 ? 1 : 0);
}

int Key_CheckWheelUp() {
  if (!lpWinApiKey || g_Config.wheel == 0) return 0;
  return lpWinApiKey->TakeWheelUp();
}

int Key_CheckWheelDown() {
  if (!lpWinApiKey || g_Config.wheel == 0) return 0;
  return lpWinApiKey->TakeWheelDown();
}

void Key_WarpCursor(int16_t x, int16_t y) {
  g_System.warp_x = x;
  g_System.warp_y = y;
  g_System.warp_request = 1;
}

void Key_MoveCursor(int16_t dx, int16_t dy) {
  // The move starts from the last warp target, not from the pointer's current position, and stays
  // within 640 by 480.
  g_System.warp_x = Clamp(g_System.warp_x + dx, 640);
  g_System.warp_y = Clamp(g_System.warp_y + dy, 480);
  g_System.warp_request = 1;
}
