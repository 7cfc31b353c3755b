// Words of the system object whose setters reach the widgets and the object manager
// above the core: the message window's text settings (kept in the system save) and
// the projection of a 3D point to game-screen pixels.
#pragma once
#include <cstdint>

// Each stores the setting in the system save and hands it to the message window (or,
// for the smoothing, to the glyph drawing); a missing window takes nothing.
void System_SetInstantText(int32_t on);
void System_SetTextShadow(int32_t on);
void System_SetTextSpeed(int16_t frames);
int32_t System_GetFontSmoothing();
void System_SetFontSmoothing(int32_t on);

struct ScreenPoint {
  int32_t sx, sy;
};
// The object manager's view x projection applied to (x, y, z): sx = (px + 1) x 320,
// sy = (1 - py) x 240, truncated toward zero. A point on or behind the eye plane
// (w <= 0), or one whose pixels no int32 holds, gives SCREEN_POINT_OFF.
constexpr ScreenPoint SCREEN_POINT_OFF = {-65536, -65536};
ScreenPoint System_ProjectToScreen(float x, float y, float z);
