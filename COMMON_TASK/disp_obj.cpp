// Display objects over the object manager and the digit strings.
#include "COMMON_TASK/disp_obj.h"

#include <cmath>

#include "COMMON_TASK/part.h"
#include "COMMON_TASK/window.h"
#include "COMMON_TASK/window_internal.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"

// Sets the neutral look: white, fully opaque, scale 1, no rotation, no object or textures (-1) and
// a zero source rect. scale_x, scale_y, left, top, slide_speed, number, polygon_no and the saved_
// fields are left as they were.
void DispObj::Init() {
  red = green = blue = 255;
  object_no = vram_texture = source_texture = -1;
  alpha = 255;
  alpha_step = 0;
  is_digit = centred = 0;
  pos_x = pos_y = origin_x = origin_y = 0;
  scale = 1;
  rotation = 0;
  src_x = src_y = src_w = src_h = 0;
  texture_width = texture_height = 0;
}

// Takes the texture size from the source texture that Ui_SourceOf gives. CreateSprite and the
// source-rect setters use that size to turn pixel rects into UVs, so the texture has to be set
// before the sprite is built. Also turns the object back into a non-digit one.
void DispObj::SetTexture(int16_t texture) {
  vram_texture = texture;
  source_texture = Ui_SourceOf(texture);
  texture_width = Texture_GetWidth(source_texture);
  texture_height = Texture_GetHeight(source_texture);
  is_digit = 0;
}

// Works like SetTexture, but on a newly created blank VRAM texture of w by h.
void DispObj::CreateBlankTexture(uint16_t w, uint16_t h) {
  vram_texture = Texture_CreateBlankVram(w, h, -1);
  source_texture = Ui_SourceOf(vram_texture);
  texture_width = Texture_GetWidth(source_texture);
  texture_height = Texture_GetHeight(source_texture);
  is_digit = 0;
}

// Builds one quad that shows the pixel rect (sx, sy, w, h) of the current texture, and a 2D object
// that draws it. The rect and the texture size are kept in the saved_ fields, and
// ScrollSourceToward reads saved_w and saved_h from there.
void DispObj::CreateSprite(float sx, float sy, float w, float h) {
  src_x = saved_x = sx;
  src_y = saved_y = sy;
  src_w = saved_w = w;
  src_h = saved_h = h;
  saved_texture_width = texture_width;
  saved_texture_height = texture_height;
  // Local corners are inclusive: a 16-pixel-wide sprite spans 0..15.
  const QuadRect rect{0, 0, w - 1, h - 1};
  const FloatPair src{sx, sy}, size{w, h};
  polygon_no =
      Polygon_CreateQuadsFromRects(&rect, &src, &size, FloatPair{texture_width, texture_height}, 1, -1);
  object_no = Object_Create2D(-2, polygon_no, vram_texture);
  Object_SetGeometryMode(object_no, 1);
  Object_SetSize(object_no, w, h);
  Object_SetCombineMode(object_no, 3);
  Object_SetBlendMode(object_no, 2);
}

void DispObj::CreateSpriteRect(const FloatPair* src, const FloatPair* size) {
  CreateSprite(src->x, src->y, size->x, size->y);
}

// Makes an untextured (texture -1) unit square that Object_SetSize stretches to w by h. src_w and
// src_h hold the size so that centring and HitTest treat it like a sprite.
void DispObj::CreateRect(float w, float h) {
  polygon_no = Polygon_CreateRect(0, 0, 1, 1);
  object_no = Object_Create2D(-2, polygon_no, -1);
  Object_SetGeometryMode(object_no, 1);
  Object_SetSize(object_no, w, h);
  Object_SetBlendMode(object_no, 2);
  Object_SetCombineMode(object_no, 2);
  src_w = w;
  src_h = h;
}

// object_no becomes a digit string number. is_digit sends every later setter to the Digit_ calls.
void DispObj::CreateNumber(int32_t value) {
  number = value;
  object_no = Digit_CreateNumber(value, -1);
  Digit_SetAlign(object_no, 1);
  Digit_SetStageMode(object_no, 3);
  is_digit = 1;
}

void DispObj::CreateText(const char* text) {
  object_no = Digit_Create(text, -1);
  Digit_SetAlign(object_no, 1);
  Digit_SetStageMode(object_no, 3);
  is_digit = 1;
}

void DispObj::SetNumber(int32_t value) {
  number = value;
  Digit_SetNumber(object_no, value);
}

void DispObj::SetText(const char* text) { Digit_SetText(object_no, text); }

// Copies texture source into vram_texture and records source as the source texture. texture_width
// and texture_height are not refreshed.
void DispObj::CopyTexture(int16_t source) {
  ZizarezTexture_Copy(vram_texture, source);
  source_texture = source;
}

// A nonzero argument releases the VRAM texture and zero releases the source texture. The released
// slot is then set to -1.
void DispObj::ReleaseTexture(int16_t vram) {
  int16_t& t = vram != 0 ? vram_texture : source_texture;
  Texture_Release(t);
  t = -1;
}

// Places the object's anchor at (x, y) and clears centred, so SlideX afterwards works from pos_x
// and pos_y rather than from left and top.
void DispObj::SetPosition(float x, float y) {
  pos_x = x;
  pos_y = y;
  if (is_digit)
    Digit_SetPosition(object_no, x, y);
  else
    Object_SetPosition(object_no, x, y, 0);
  centred = 0;
}

// Puts the pivot at the middle of the source rect and positions it so that the rect's top-left
// lands on (l, t). Example: a 100x40 rect with l=10, t=20 gets pivot (50, 20) and position (60,
// 40). left and top keep the corner for MoveCenteredToward and SlideX.
void DispObj::SetPositionCentered(float l, float t) {
  origin_x = src_w / 2;
  origin_y = src_h / 2;
  pos_x = l + src_w / 2;
  pos_y = t + src_h / 2;
  if (is_digit) {
    Digit_SetOffset(object_no, origin_x, origin_y, -1);
    Digit_SetPosition(object_no, pos_x, pos_y);
  } else {
    Object_SetPivot(object_no, origin_x, origin_y);
    Object_SetPosition(object_no, pos_x, pos_y, 0);
  }
  left = l;
  top = t;
  centred = 1;
}

void DispObj::SetOrigin(float ox, float oy) {
  origin_x = ox;
  origin_y = oy;
  if (is_digit)
    Digit_SetOffset(object_no, ox, oy, -1);
  else
    Object_SetPivot(object_no, ox, oy);
  centred = 0;
}

void DispObj::SetVisible(int16_t visible) {
  if (is_digit)
    Digit_SetVisible(object_no, visible, -1);
  else
    ui::SetObjectVisible(object_no, visible);
}

// Only the low byte of alpha goes out, so a stored 256 reaches the object as 0.
void DispObj::SendAlpha() const {
  const uint8_t a = static_cast<uint8_t>(alpha & 0xFF);
  if (is_digit)
    Digit_SetAlpha(object_no, a);
  else
    Object_SetAlpha(object_no, a);
}

// step is stored for PulseAlpha, which subtracts it on each call.
void DispObj::SetAlpha(int16_t a, int16_t step) {
  alpha = a;
  alpha_step = step;
  SendAlpha();
}

void DispObj::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  red = r;
  green = g;
  blue = b;
  if (is_digit) {
    // Digit strings get stage mode 3 again before the colour, as they did at creation.
    Digit_SetStageMode(object_no, 3);
    Digit_SetColor(object_no, r, g, b);
  } else {
    Object_SetColor(object_no, r, g, b);
  }
}

// Sends scale_x and scale_y. A 2D object gets the uniform scale as its third axis.
void DispObj::SendScale() const {
  if (is_digit)
    Digit_SetScale(object_no, scale_x, scale_y);
  else
    Object_SetScale(object_no, scale_x, scale_y, scale);
}

// Sets all three scale fields, so a later SetScaleXY, ScaleToward or ScaleXToward starts from s.
void DispObj::SetScale(float s) {
  scale = scale_x = scale_y = s;
  if (is_digit)
    Digit_SetScale(object_no, s, s);
  else
    Object_SetScale(object_no, s, s, s);
}

void DispObj::SetScaleXY(float sx, float sy) {
  scale_x = sx;
  scale_y = sy;
  SendScale();
}

// A 2D object gets the same angle on all three axes.
void DispObj::SetRotation(float degrees) {
  rotation = degrees;
  if (is_digit)
    Digit_SetRotation(object_no, degrees);
  else
    Object_SetRotation(object_no, degrees, degrees, degrees);
}

// Does nothing for digit strings. The rotation field is not updated for either kind, so a later
// RotateToward starts from the last angle that was set.
void DispObj::RotateBy(float degrees) {
  if (!is_digit) Object_AddRotation(object_no, degrees, degrees, degrees);
}

// Goes back to Init's look. For a digit string, SetColor also sets stage mode 3 again.
void DispObj::ResetLook() {
  alpha = 255;
  alpha_step = 0;
  SendAlpha();
  SetScale(1);
  SetColor(255, 255, 255);
}

// The next four act on an object number; a digit object's number names a string.
void DispObj::SetBlendMode(int16_t mode) {
  if (!is_digit) Object_SetBlendMode(object_no, mode);
}
void DispObj::SetFilter(int16_t filter) {
  if (!is_digit) Object_SetFilter(object_no, filter);
}
void DispObj::SetSize(float w, float h) {
  if (!is_digit) Object_SetSize(object_no, w, h);
}

// Returns -1 without changing anything when all four values match after truncation to int; for
// example, 10.7 and 10.2 count as the same. Otherwise it sets new UVs and resizes the object to
// the new rect. A digit string always returns 0.
int DispObj::SetSourceRect(const FloatPair* pos, const FloatPair* size) {
  if (is_digit) return 0;
  auto same = [](float a, float b) { return static_cast<int>(a) == static_cast<int>(b); };
  if (same(pos->x, src_x) && same(pos->y, src_y) && same(size->x, src_w) && same(size->y, src_h)) return -1;
  Polygon_SetUvRect(polygon_no, *pos, *size, FloatPair{texture_width, texture_height});
  src_x = pos->x;
  src_y = pos->y;
  src_w = size->x;
  src_h = size->y;
  Object_SetSize(object_no, size->x, size->y);
  return 0;
}

// Moves the source window but keeps its width and height. It uses the same truncated -1 test as
// SetSourceRect.
int DispObj::SetSourcePos(const FloatPair* pos) {
  if (is_digit) return 0;
  if (static_cast<int>(pos->x) == static_cast<int>(src_x) &&
      static_cast<int>(pos->y) == static_cast<int>(src_y))
    return -1;
  Polygon_SetUvRect(polygon_no, *pos, FloatPair{src_w, src_h}, FloatPair{texture_width, texture_height});
  src_x = pos->x;
  src_y = pos->y;
  return 0;
}

// Takes edges, not a size: r and b are the right and bottom pixel edges, and they are stored in
// src_w and src_h. The step functions below read those fields back as edges. Example: l=32, r=64
// on a 256-wide texture gives u from 0.125 to 0.25. Without a texture size the fields still
// change, but the UVs do not.
void DispObj::SetSourceEdges(float l, float t, float r, float b) {
  if (is_digit) return;
  src_x = l;
  src_y = t;
  src_w = r;
  src_h = b;
  if (texture_width > 0 && texture_height > 0)
    Polygon_SetQuadUv(polygon_no,
                      QuadRect{l / texture_width, t / texture_height, r / texture_width, b / texture_height});
}

void DispObj::SetSourceLeft(float l) { SetSourceEdges(l, src_y, src_w, src_h); }
void DispObj::SetSourceRight(float r) { SetSourceEdges(src_x, src_y, r, src_h); }

// The rect starts at the position minus the origin, which for a centred object is the corner
// (left, top).
int DispObj::HitTest(const int32_t* point) const {
  return Part_HitTestRect(pos_x - origin_x, pos_y - origin_y, src_w, src_h, point);
}

// One fade step. It adds delta, remembers it as alpha_step and clamps: a fade down stops at limit,
// or at 0 if it went below 0; a fade up stops at limit. It returns -1 when it clamped. Example:
// alpha 20, delta -32, limit 0 gives -12, which is clamped to 0, and the call returns -1.
int DispObj::AddAlpha(int16_t delta, int16_t limit) {
  alpha = static_cast<int16_t>(alpha + delta);
  alpha_step = delta;
  int result = 0;
  if (delta < 0) {
    if (alpha < 0) {
      alpha = 0;
      result = -1;
    } else if (alpha < limit) {
      alpha = limit;
      result = -1;
    }
  } else if (alpha > limit) {
    alpha = limit;
    result = -1;
  }
  SendAlpha();
  return result;
}

// Subtracts alpha_step and reverses the step at either bound, so alpha bounces between low and
// high. Example: alpha 100, step 30, low 40 goes 70, then 40 (step becomes -30), then 70, then
// 100. A zero step holds still. It always returns 0.
int DispObj::PulseAlpha(int16_t low, int16_t high) {
  alpha = static_cast<int16_t>(alpha - alpha_step);
  if (alpha <= low) {
    alpha = low;
    alpha_step = static_cast<int16_t>(-alpha_step);
  } else if (alpha >= high) {
    alpha = high;
    alpha_step = static_cast<int16_t>(-alpha_step);
  }
  SendAlpha();
  return 0;
}

// Slides horizontally with a changing speed. slide_speed is reduced by decel and then added in
// direction dir (1 is rightward, any other value leftward), keeping the current y. Example: speed
// 10, decel 2, from x 0 it moves to 8, 14, 18, 20, then the speed hits 0 and the object snaps to
// target_x with -1. Passing the target clamps to it; with a negative decel that ends the slide
// with -1.
int DispObj::SlideX(float decel, float target_x, int32_t dir) {
  const float bx = centred ? left : pos_x;
  const float by = centred ? top : pos_y;
  auto place = [&](float x) {
    if (centred)
      SetPositionCentered(x, by);
    else
      SetPosition(x, by);
  };
  slide_speed -= decel;
  if (slide_speed > 0) {
    float x = dir == 1 ? bx + slide_speed : bx - slide_speed;
    const bool passed = dir == 1 ? x > target_x : x < target_x;
    if (passed) {
      x = target_x;
      if (decel < 0) {
        place(x);
        return -1;
      }
    }
    place(x);
    return 0;
  }
  slide_speed = 0;
  place(target_x);
  return -1;
}

// Adds (dx, dy) to the position. The x axis is tested first, and y only when x has not arrived.
// The axis that arrives snaps to its target and the call returns -1. A step whose magnitude is
// below 1 truncates to 0, so that axis never reports arrival.
int DispObj::MoveToward(float dx, float dy, float target_x, float target_y) {
  float x = pos_x + dx, y = pos_y + dy;
  const int idx = static_cast<int>(dx), idy = static_cast<int>(dy);
  int result = 0;
  if ((idx > 0 && x >= target_x) || (idx < 0 && x <= target_x)) {
    x = target_x;
    result = -1;
  } else if ((idy >= 1 && y >= target_y) || (idy <= -1 && y <= target_y)) {
    y = target_y;
    result = -1;
  }
  SetPosition(x, y);
  return result;
}

// Steps the corner (left, top) through SetPositionCentered. When one step truncates to 0, only the
// other axis is tested. When both axes move, each snaps when it arrives, and -1 comes only once
// both have arrived.
int DispObj::MoveCenteredToward(float dx, float dy, float target_x, float target_y) {
  const int idx = static_cast<int>(dx), idy = static_cast<int>(dy);
  float l = left + dx, t = top + dy;
  auto reached = [](float c, float target, int d) {
    return (d > 0 && c >= target) || (d < 0 && c <= target);
  };
  int result = 0;
  if (idy == 0) {
    if (reached(l, target_x, idx)) {
      l = target_x;
      result = -1;
    }
  } else if (idx == 0) {
    if (reached(t, target_y, idy)) {
      t = target_y;
      result = -1;
    }
  } else {
    const bool rx = reached(l, target_x, idx), ry = reached(t, target_y, idy);
    if (rx) l = target_x;
    if (ry) t = target_y;
    if (rx && ry) result = -1;
  }
  SetPositionCentered(l, t);
  return result;
}

// The sign of step chooses the direction, and a zero step never arrives.
int DispObj::RotateToward(float step, float target) {
  rotation += step;
  int result = 0;
  if ((step < 0 && rotation <= target) || (step > 0 && rotation >= target)) {
    rotation = target;
    result = -1;
  }
  SetRotation(rotation);
  return result;
}

// A growing scale stops at target. A shrinking scale stops at 0 if it went below zero, otherwise
// at target. Both axes are set to the uniform scale, so an earlier SetScaleXY difference is lost.
int DispObj::ScaleToward(float step, float target) {
  scale += step;
  int result = 0;
  if (step > 0) {
    if (scale > target) {
      scale = target;
      result = -1;
    }
  } else if (scale < 0) {
    scale = 0;
    result = -1;
  } else if (scale < target) {
    scale = target;
    result = -1;
  }
  scale_x = scale_y = scale;
  SendScale();
  return result;
}

namespace {
// Uses ScaleToward's rule on one value held by reference, for the per-axis scale steps.
int AxisToward(float& v, float step, float target) {
  v += step;
  if (step < 0) {
    if (v < 0) {
      v = 0;
      return -1;
    }
    if (v < target) {
      v = target;
      return -1;
    }
  } else if (step > 0 && v > target) {
    v = target;
    return -1;
  }
  return 0;
}
}  // namespace

int DispObj::ScaleXToward(float step, float target) {
  const int r = AxisToward(scale_x, step, target);
  SendScale();
  return r;
}

int DispObj::ScaleYToward(float step, float target) {
  const int r = AxisToward(scale_y, step, target);
  SendScale();
  return r;
}

// Shifts all four edges by (dx, dy); src_w and src_h are read as the right and bottom edges. When
// the top edge arrives (tested first) or the left edge arrives, that edge snaps to its target and
// the opposite edge is set from saved_h or saved_w. Only one axis snaps per call.
int DispObj::ScrollSourceToward(float dx, float dy, float target_x, float target_y) {
  float l = src_x + dx, r = src_w + dx, t = src_y + dy, b = src_h + dy;
  int result = 0;
  if ((dy < 0 && t <= target_y) || (dy > 0 && t >= target_y)) {
    t = target_y;
    b = target_y + saved_h;
    result = -1;
  } else if ((dx < 0 && l <= target_x) || (dx > 0 && l >= target_x)) {
    l = target_x;
    r = target_x + saved_w;
    result = -1;
  }
  SetSourceEdges(l, t, r, b);
  return result;
}

// After moving the left edge, the object is resized to right minus left, so the sprite is cropped
// rather than stretched. Example: with the right edge at 64, a left edge moving from 0 to 8 gives
// width 56.
int DispObj::StepSourceLeft(float step, float target) {
  float l = src_x + step;
  int result = 0;
  if ((step > 0 && l > target) || (step < 0 && l < target)) {
    l = target;
    result = -1;
  }
  SetSourceEdges(l, src_y, src_w, src_h);
  SetSize(src_w - src_x, src_h);
  return result;
}

// The object is resized to the stored right and bottom edges as they now stand.
int DispObj::StepSourceRight(float step, float target) {
  float r = src_w + step;
  int result = 0;
  if ((step > 0 && r > target) || (step < 0 && r < target)) {
    r = target;
    result = -1;
  }
  SetSourceEdges(src_x, src_y, r, src_h);
  SetSize(src_w, src_h);
  return result;
}
