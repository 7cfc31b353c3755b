// The keys game code asks the input object about, by their DirectInput scan codes
// (KeyControl.h maps each to a virtual key), and the mouse buttons by the numbers the
// input object's mouse queries take.
#pragma once
#include <cstdint>

enum ScanCode : int32_t {
  SCAN_ESC = 1,
  SCAN_1 = 2,
  SCAN_2 = 3,
  SCAN_3 = 4,
  SCAN_4 = 5,
  SCAN_5 = 6,
  SCAN_6 = 7,
  SCAN_E = 18,
  SCAN_R = 19,
  SCAN_RETURN = 28,
  SCAN_LEFT_CTRL = 29,
  SCAN_S = 31,
  SCAN_H = 35,
  SCAN_K = 37,
  SCAN_L = 38,
  SCAN_LEFT_SHIFT = 42,
  SCAN_Z = 44,
  SCAN_X = 45,
  SCAN_C = 46,
  SCAN_RIGHT_SHIFT = 54,
  SCAN_NUMPAD_4 = 75,
  SCAN_NUMPAD_5 = 76,
  SCAN_NUMPAD_6 = 77,
  SCAN_NUMPAD_1 = 79,
  SCAN_NUMPAD_2 = 80,
  SCAN_NUMPAD_3 = 81,
  SCAN_HOME = 199,
  SCAN_UP = 200,
  SCAN_PAGE_UP = 201,
  SCAN_LEFT = 203,
  SCAN_RIGHT = 205,
  SCAN_END = 207,
  SCAN_DOWN = 208,
  SCAN_PAGE_DOWN = 209,
  SCAN_APPS = 221,
};

enum MouseButton : uint8_t { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };
