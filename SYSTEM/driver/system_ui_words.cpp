// The text settings and the screen projection.
#include <cmath>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "host/gfx/math.h"

void System_SetInstantText(int32_t on) {
  g_System.sys.instant_text = on;
  MsgWin_SetInstant(on);
}

void System_SetTextShadow(int32_t on) {
  g_System.sys.text_shadow = on;
  MsgWin_SetShadow(on);
}

void System_SetTextSpeed(int16_t frames) {
  g_System.sys.text_speed = frames;
  MsgWin_SetSpeed(frames);
}

int32_t System_GetFontSmoothing() { return g_System.sys.font_smoothing; }

// Unlike the other setters, this one goes to the texture manager's antialias word, not to the
// message window.
void System_SetFontSmoothing(int32_t on) {
  g_System.sys.font_smoothing = on;
  g_TextureManager.antialias = on;
}

ScreenPoint System_ProjectToScreen(float x, float y, float z) {
  using host::gfx::Mat4;
  const Mat4 m = host::gfx::MatrixMultiply(g_ObjectManager.view_matrix, g_ObjectManager.projection_matrix);
  // The point is a row vector times the combined matrix: columns 0, 1 and 3 give the clip x, y and
  // w.
  const float px = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
  const float py = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
  const float w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
  // Dividing by w <= 0 gives infinities or a mirrored point, neither on the screen.
  if (!(w > 0)) return SCREEN_POINT_OFF;
  // Clip -1..1 spans 0..640 across, and 1..-1 spans 0..480 down: px/w = 0.5 gives 480, and py/w =
  // 0.5 gives 120.
  const double sx = std::trunc((double{px / w} + 1) * 320);
  const double sy = std::trunc((1 - double{py / w}) * 240);
  constexpr double kLimit = 2147483647.0;
  // The negated test also catches NaN, which fails every comparison.
  if (!(std::fabs(sx) <= kLimit) || !(std::fabs(sy) <= kLimit)) return SCREEN_POINT_OFF;
  return {static_cast<int32_t>(sx), static_cast<int32_t>(sy)};
}
