// Part records and their once-per-frame animation steps.
#include "COMMON_TASK/part.h"

#include <cstring>

#include "COMMON_TASK/window_internal.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"

// Returns -1 when the texture number has no record. Part_SetTextureSize and TakeTexture use this
// to find the texture whose width and height they read or write.
int16_t Ui_SourceOf(int16_t texture_no) {
  const TextureRecord* r = GetTexturePointer(texture_no);
  if (!r) return -1;
  // A texture without restore source is its own source (a picture in system memory
  // or a texture that was never copied into).
  return r->restore_source != -1 ? r->restore_source : texture_no;
}

namespace {

// Each position change in this file stores into pos_x/pos_y first and then sends it here with z 0,
// so the record and the object always agree.
void SendPosition(const Part* p) { Object_SetPosition(p->object_no, p->pos_x, p->pos_y, 0); }
// Only the low 8 bits of alpha reach the object, so an alpha of 256 would show as 0. The step
// functions below clamp alpha to their limit before sending it.
void SendAlpha(const Part* p) { Object_SetAlpha(p->object_no, static_cast<uint8_t>(p->alpha & 0xFF)); }

// Width and height are read from the source texture, not from the VRAM texture. A Part on a
// texture with a restore source is therefore measured by that source: texture 7 with restore
// source 3 gives source_texture 3 and the size of 3.
void TakeTexture(Part* p, int16_t texture) {
  p->vram_texture = texture;
  p->source_texture = Ui_SourceOf(texture);
  p->texture_width = static_cast<int16_t>(Texture_GetWidth(p->source_texture));
  p->texture_height = static_cast<int16_t>(Texture_GetHeight(p->source_texture));
}

// Divides pixel edges by the stored texture size to get 0..1 UVs, so left 32 on a 256-wide texture
// gives u 0.125. With a zero or negative size, the polygon is left as it was rather than divided
// by zero.
void UvEdges(const Part* p, float left, float top, float right, float bottom) {
  const float tw = p->texture_width, th = p->texture_height;
  if (tw <= 0 || th <= 0) return;
  Polygon_SetQuadUv(p->polygon_no, QuadRect{left / tw, top / th, right / tw, bottom / th});
}

}  // namespace

// Zeroing first makes every flag, alpha, velocity and scale start at 0. The texture must be set
// before the sprite is built, because Part_CreateSprite reads texture_width/texture_height.
int Part_CreateFromTexture(Part* p, int16_t texture, float src_x, float src_y, float w, float h,
                           int16_t is_texture) {
  std::memset(p, 0, sizeof *p);
  Part_SetTexture(p, texture, is_texture);
  return Part_CreateSprite(p, src_x, src_y, w, h);
}

int Part_CreateFromTextureRect(Part* p, int16_t texture, const FloatPair* src, const FloatPair* size,
                               int16_t is_texture) {
  return Part_CreateFromTexture(p, texture, src->x, src->y, size->x, size->y, is_texture);
}

// The third argument is not read; only the texture is taken.
int Part_SetTexture(Part* p, int16_t texture, int16_t) {
  TakeTexture(p, texture);
  return 0;
}

// Loads the file as a VRAM texture, then measures it through its restore source, as
// Part_SetTexture does.
int Part_LoadImage(Part* p, int16_t file_no) {
  p->file_no = file_no;
  TakeTexture(p, Texture_LoadFileVram(file_no, -1));
  return 0;
}

// Only source_texture and its size change; vram_texture is not touched.
int Part_LoadImageSource(Part* p, int16_t file_no) {
  p->file_no = file_no;
  p->source_texture = Texture_LoadFile(file_no, -1);
  p->texture_width = static_cast<int16_t>(Texture_GetWidth(p->source_texture));
  p->texture_height = static_cast<int16_t>(Texture_GetHeight(p->source_texture));
  return 0;
}

// Stores the source rectangle and truncates w/h into width/height, which are used later for
// centring and scrolling. It then builds one quad whose UVs are the source rectangle over the
// texture size, and a 2D object on that quad. For example, w 24.5 gives width 24 but a drawn size
// of 24.5.
int Part_CreateSprite(Part* p, float src_x, float src_y, float w, float h) {
  p->src_x = src_x;
  p->src_y = src_y;
  p->src_w = w;
  p->src_h = h;
  p->width = static_cast<int16_t>(w);
  p->height = static_cast<int16_t>(h);
  // The quad's corners end at w-1 and h-1. The object's drawn size is set separately to w, h just
  // below.
  const QuadRect rect{0, 0, w - 1, h - 1};
  const FloatPair src{src_x, src_y}, size{w, h};
  p->polygon_no = Polygon_CreateQuadsFromRects(
      &rect, &src, &size,
      FloatPair{static_cast<float>(p->texture_width), static_cast<float>(p->texture_height)}, 1, -1);
  p->object_no = Object_Create2D(-2, p->polygon_no, p->vram_texture);
  Object_SetGeometryMode(p->object_no, 1);
  Object_SetSize(p->object_no, w, h);
  Object_SetCombineMode(p->object_no, 3);
  Object_SetBlendMode(p->object_no, 2);
  return 0;
}

int Part_CreateSpriteRect(Part* p, const FloatPair* src, const FloatPair* size) {
  return Part_CreateSprite(p, src->x, src->y, size->x, size->y);
}

// Sizes are truncated to whole pixels. Texture alone (source < 0) updates the texture and also its
// restore source when that is a different texture. Source alone (texture < 0) updates only the
// source. Both or neither non-negative changes nothing.
int Part_SetTextureSize(int16_t texture, int16_t source, float w, float h) {
  const uint16_t tw = static_cast<uint16_t>(static_cast<int>(w));
  const uint16_t th = static_cast<uint16_t>(static_cast<int>(h));
  if (texture >= 0 && source < 0) {
    Texture_SetWidth(texture, tw);
    Texture_SetHeight(texture, th);
    const int16_t src = Ui_SourceOf(texture);
    if (src != texture && src != -1) {
      Texture_SetWidth(src, tw);
      Texture_SetHeight(src, th);
    }
  } else if (texture < 0 && source >= 0) {
    Texture_SetWidth(source, tw);
    Texture_SetHeight(source, th);
  }
  return 0;
}

// A null other changes nothing. from_vram 0 copies other's source texture into this VRAM texture.
// Any other value copies other's VRAM texture and records other's source as the restore source.
// texture_width/texture_height are not refreshed.
int Part_CopyTexture(Part* p, const Part* other, int16_t from_vram) {
  if (!other) return 0;
  if (from_vram == 0) {
    ZizarezTexture_Copy(p->vram_texture, other->source_texture);
  } else {
    ZizarezTexture_Copy(p->vram_texture, other->vram_texture);
    Texture_SetRestore(p->vram_texture, other->source_texture);
  }
  p->source_texture = other->source_texture;
  return 0;
}

// A negative source means the copied texture itself becomes the Part's source. Otherwise source is
// recorded as the restore source of the VRAM texture.
int Part_CopyFromTexture(Part* p, int16_t texture, int16_t source) {
  ZizarezTexture_Copy(p->vram_texture, texture);
  if (source < 0) {
    p->source_texture = texture;
  } else {
    Texture_SetRestore(p->vram_texture, source);
    p->source_texture = source;
  }
  return 0;
}

// Nonzero vram releases vram_texture, zero releases source_texture. The Part keeps the released
// number in its field.
int Part_ReleaseTexture(Part* p, int16_t vram) {
  Texture_Release(vram != 0 ? p->vram_texture : p->source_texture);
  return 0;
}

// The Part's object is pointed at other's VRAM texture, so what shows is whatever that texture
// holds. The text argument is not read, and a null other changes nothing.
int Part_SetText(Part* p, const Part* other, const char*) {
  if (!other) return 0;
  p->vram_texture = other->vram_texture;
  Object_SetTexture(p->object_no, p->vram_texture);
  return 0;
}

// Behaves exactly like Part_SetText; the value is not read.
int Part_SetNumber(Part* p, const Part* other, int32_t) { return Part_SetText(p, other, nullptr); }

// A null Part is ignored. tex is the size used to normalise the UVs; the Part's own
// texture_width/texture_height stay as they are.
int Part_SetSourceRect(Part* p, const FloatPair* pos, const FloatPair* size, const FloatPair* tex) {
  if (!p) return 0;
  Polygon_SetUvRect(p->polygon_no, *pos, *size, *tex);
  p->src_x = pos->x;
  p->src_y = pos->y;
  p->src_w = size->x;
  p->src_h = size->y;
  return 0;
}

// Moves the source rectangle while keeping its current size and the Part's stored texture size.
int Part_SetSourcePos(Part* p, const FloatPair* pos) {
  const FloatPair size{p->src_w, p->src_h};
  const FloatPair tex{static_cast<float>(p->texture_width), static_cast<float>(p->texture_height)};
  Polygon_SetUvRect(p->polygon_no, *pos, size, tex);
  p->src_x = pos->x;
  p->src_y = pos->y;
  return 0;
}

int Part_CopySourceRect(Part* p, const Part* other) {
  if (!other) return 0;
  const FloatPair pos{other->src_x, other->src_y}, size{other->src_w, other->src_h};
  const FloatPair tex{static_cast<float>(other->texture_width), static_cast<float>(other->texture_height)};
  return Part_SetSourceRect(p, &pos, &size, &tex);
}

// right and bottom are edge coordinates, not sizes. src_w/src_h are left unchanged.
int Part_SetSourceEdges(Part* p, float left, float top, float right, float bottom) {
  UvEdges(p, left, top, right, bottom);
  p->src_x = left;
  p->src_y = top;
  return 0;
}

// When the Part is narrower than its texture, the right edge is x + width. Otherwise it is width
// itself, whatever x is. Example on a 256-wide texture: width 100 and x 40 give right 140; width
// 300 gives right 300.
int Part_ScrollSource(Part* p, float x, float y) {
  p->src_x = x;
  p->src_y = y;
  const float right = p->width < p->texture_width ? x + p->width : static_cast<float>(p->width);
  const float bottom = p->height < p->texture_height ? y + p->height : static_cast<float>(p->height);
  UvEdges(p, x, y, right, bottom);
  return 0;
}

// Only the drawn size and src_w/src_h change, not the UVs, so the same texels stretch to the new
// size.
int Part_SetSize(Part* p, float w, float h) {
  p->src_w = w;
  p->src_h = h;
  Object_SetSize(p->object_no, w, h);
  return 0;
}

int Part_SetPosition(Part* p, float x, float y) {
  p->pos_x = x;
  p->pos_y = y;
  SendPosition(p);
  return 0;
}

// The pivot goes to the integer half of width/height, and the stored position is shifted by that
// same half. Example: width 25 gives a half of 12, so x 100 becomes pos_x 112.
int Part_SetPositionCentered(Part* p, float x, float y) {
  Part_SetOrigin(p, static_cast<float>(p->width / 2), static_cast<float>(p->height / 2));
  return Part_SetPosition(p, x + static_cast<float>(p->width / 2), y + static_cast<float>(p->height / 2));
}

int Part_SetOrigin(Part* p, float ox, float oy) {
  p->origin_x = ox;
  p->origin_y = oy;
  Object_SetPivot(p->object_no, ox, oy);
  return 0;
}

// A nonzero visible is stored as given (2 stays 2), while the object itself gets 1.
int Part_SetVisible(Part* p, int32_t visible) {
  ui::SetObjectVisible(p->object_no, visible);
  p->visible = visible != 0 ? visible : 0;
  return 0;
}

int Part_Show(Part* p, int32_t visible) { return Part_SetVisible(p, visible); }

// step is kept for Part_Fade and Part_PulseAlpha; it is not applied here.
int Part_SetAlpha(Part* p, int16_t alpha, int16_t step) {
  p->alpha = alpha;
  p->alpha_step = step;
  SendAlpha(p);
  return 0;
}

int Part_SetColor(Part* p, uint8_t r, uint8_t g, uint8_t b) {
  Object_SetColor(p->object_no, r, g, b);
  return 0;
}

int Part_SetScale(Part* p, float s) {
  p->scale = s;
  Object_SetScale(p->object_no, s, s, s);
  return 0;
}

int Part_SetRotation(Part* p, float degrees) {
  p->rotation = degrees;
  Object_SetRotation(p->object_no, degrees, degrees, degrees);
  return 0;
}

int Part_SetFilter(Part* p, int16_t filter) {
  Object_SetFilter(p->object_no, filter);
  return 0;
}

// Turning opaque off selects blend mode 3, which is not the blend mode 2 that Part_CreateSprite
// sets.
int Part_SetOpaque(Part* p, int32_t opaque) {
  Object_SetCombineMode(p->object_no, opaque != 0 ? 1 : 3);
  Object_SetBlendMode(p->object_no, opaque != 0 ? 1 : 3);
  return 0;
}

// Velocity is only stored here. It moves the Part when Part_MoveByVelocity or the slide steps run.
int Part_SetVelocity(Part* p, float vx, float vy) {
  p->velocity_x = vx;
  p->velocity_y = vy;
  return 0;
}

int Part_SetScaleStep(Part* p, float step) {
  p->scale_step = step;
  return 0;
}

int Part_BringToFront(Part* p) {
  Object_MoveTo2DRoot(p->object_no);
  return 0;
}

// Clearing slide_done lets Part_SlideDecel run again. scale_done is set by Part_ScaleToward but no
// function here reads it.
int Part_ResetAnimation(Part* p) {
  p->slide_done = 0;
  p->scale_done = 0;
  return 0;
}

// dir 1 adds the velocity; any other value subtracts it.
int Part_MoveByVelocity(Part* p, int32_t dir) {
  if (dir == 1) {
    p->pos_x += p->velocity_x;
    p->pos_y += p->velocity_y;
  } else {
    p->pos_x -= p->velocity_x;
    p->pos_y -= p->velocity_y;
  }
  SendPosition(p);
  return 0;
}

// Both coordinates step by (dx, dy), negated unless dir is 1. Only one axis is tested: axis 0
// tests x, axis 1 tests y, and any other value never reports arrival. On arrival that coordinate
// snaps to its target and -1 is returned; the other coordinate keeps its stepped value.
int16_t Part_MoveToward(Part* p, int32_t dir, float target_x, float target_y, float dx, float dy,
                        int32_t axis) {
  const float sign = dir == 1 ? 1.0f : -1.0f;
  p->pos_x += sign * dx;
  p->pos_y += sign * dy;
  int16_t result = 0;
  float* c = axis == 0 ? &p->pos_x : axis == 1 ? &p->pos_y : nullptr;
  const float target = axis == 0 ? target_x : target_y;
  if (c && ((dir == 1 && *c >= target) || (dir != 1 && *c <= target))) {
    *c = target;
    result = -1;
  }
  SendPosition(p);
  return result;
}

// After slide_done is set, this returns -1 without moving until Part_ResetAnimation. Each call
// moves by the velocity, then removes decel from the chosen axis (0 or 4 for x, 1 or 5 for y);
// other axes move but never finish. Example: velocity 3 and decel 1 move by 3, 2, then 1, and the
// third call zeroes the velocity and coordinate and returns -1.
int Part_SlideDecel(Part* p, float decel_x, float decel_y, int32_t axis, int32_t dir) {
  if (p->slide_done != 0) return -1;
  Part_MoveByVelocity(p, dir);
  const bool on_x = axis == 0 || axis == 4;
  const bool on_y = axis == 1 || axis == 5;
  if (!on_x && !on_y) return 0;
  float& v = on_x ? p->velocity_x : p->velocity_y;
  float& c = on_x ? p->pos_x : p->pos_y;
  v -= on_x ? decel_x : decel_y;
  if (v > 0) {
    // While the slide is still running, dir 0 keeps the coordinate from going below 0.
    if (dir == 0 && c < 0) {
      c = 0;
      SendPosition(p);
    }
    return 0;
  }
  v = 0;
  c = 0;
  SendPosition(p);
  p->slide_done = 1;
  return -1;
}

// Only axis 0 or 4 moves; any other axis returns 0 untouched. The velocity grows after each move,
// so the first move uses the velocity set beforehand. Reaching target_x snaps x and returns -1,
// but the velocity is not reset.
int Part_SlideAccel(Part* p, float accel, float, float target_x, float, int32_t axis, int32_t dir) {
  if (axis != 0 && axis != 4) return 0;
  Part_MoveByVelocity(p, dir);
  p->velocity_x += accel;
  if ((dir == 1 && p->pos_x >= target_x) || (dir != 1 && p->pos_x <= target_x)) {
    p->pos_x = target_x;
    SendPosition(p);
    return -1;
  }
  return 0;
}

// The target is tested before stepping. A call whose step lands exactly on the target returns 0,
// and only the next call returns -1 and sets scale_done. dir 0 shrinks the scale; any other value
// grows it.
int Part_ScaleToward(Part* p, float step, int32_t dir, float target) {
  const bool reached = dir == 0 ? p->scale <= target : p->scale >= target;
  if (reached) {
    p->scale = target;
    p->scale_done = 1;
    return -1;
  }
  if (dir == 0) {
    p->scale -= step;
    if (p->scale < target) p->scale = target;
  } else {
    p->scale += step;
    if (p->scale > target) p->scale = target;
  }
  p->scale_step = step;
  Object_SetScale(p->object_no, p->scale, p->scale, p->scale);
  return 0;
}

// Scales x and z between 0 and 1 while y stays 1. The step is subtracted, so a positive scale_step
// shrinks first and flips sign at each bound. Example: scale 1 with step 0.25 goes 0.75, 0.5,
// 0.25, 0, then 0.25 upward.
int Part_PulseScaleX(Part* p) {
  p->scale -= p->scale_step;
  if (p->scale <= 0) {
    p->scale = 0;
    p->scale_step = -p->scale_step;
  } else if (p->scale >= 1) {
    p->scale = 1;
    p->scale_step = -p->scale_step;
  }
  Object_SetScale(p->object_no, p->scale, 1, p->scale);
  return 0;
}

// A positive delta climbs to limit; zero or a negative delta falls to it. Reaching or passing the
// limit clamps alpha and returns -1, so delta 0 returns -1 at once whenever alpha is already at or
// below limit.
int16_t Part_AddAlpha(Part* p, int16_t delta, int16_t limit) {
  p->alpha = static_cast<int16_t>(p->alpha + delta);
  int16_t result = 0;
  if ((delta >= 1 && p->alpha >= limit) || (delta <= 0 && p->alpha <= limit)) {
    p->alpha = limit;
    result = -1;
  }
  SendAlpha(p);
  return result;
}

// Steps by alpha_step. Fading in stops at limit; fading out stops at 0 and ignores limit.
int16_t Part_Fade(Part* p, int32_t fade_in, int16_t limit) {
  int16_t result = 0;
  if (fade_in != 0) {
    p->alpha = static_cast<int16_t>(p->alpha + p->alpha_step);
    if (p->alpha >= limit) {
      p->alpha = limit;
      result = -1;
    }
  } else {
    p->alpha = static_cast<int16_t>(p->alpha - p->alpha_step);
    if (p->alpha <= 0) {
      p->alpha = 0;
      result = -1;
    }
  }
  SendAlpha(p);
  return result;
}

// The step is subtracted, so a positive alpha_step fades out first. Below 1 it clamps to 0 and
// reverses; at max it clamps and reverses. It always returns 0, so it runs until the caller stops
// calling it.
int Part_PulseAlpha(Part* p, int16_t max) {
  p->alpha = static_cast<int16_t>(p->alpha - p->alpha_step);
  if (p->alpha < 1) {
    p->alpha = 0;
    p->alpha_step = static_cast<int16_t>(-p->alpha_step);
  } else if (p->alpha >= max) {
    p->alpha = max;
    p->alpha_step = static_cast<int16_t>(-p->alpha_step);
  }
  SendAlpha(p);
  return 0;
}

// Only mode 0 changes src_w, shrinking when grow is 0. Any other mode just resends the current
// size and returns 0. Only the drawn size changes, never the UVs.
int16_t Part_StepWidth(Part* p, float step, int32_t mode, float target, float, int32_t grow) {
  int16_t result = 0;
  if (mode == 0) {
    if (grow == 0) {
      p->src_w -= step;
      if (p->src_w <= target) {
        p->src_w = target;
        result = -1;
      }
    } else {
      p->src_w += step;
      if (p->src_w >= target) {
        p->src_w = target;
        result = -1;
      }
    }
  }
  Object_SetSize(p->object_no, p->src_w, p->src_h);
  return result;
}

int16_t Part_ScrollSourceToward(Part* p, float step, int32_t dir, float target_x, float target_y,
                                int32_t axis) {
  // Returns -1 if the value had already reached the target before stepping, or if this step
  // reaches it. Both cases clamp to the target.
  auto toward = [&](float& c, float target) -> int16_t {
    const bool past = dir == 1 ? c >= target : c <= target;
    if (past) {
      c = target;
      return -1;
    }
    c += dir == 1 ? step : -step;
    if (dir == 1 ? c >= target : c <= target) {
      c = target;
      return -1;
    }
    return 0;
  };
  int16_t result = 0;
  // Axis 0 or 1 scrolls src_x or src_y through Part_ScrollSource. Axis 2 steps src_w and passes it
  // as the right edge, with src_h as the bottom edge. Other axes do nothing and return 0.
  if (axis == 0 || axis == 1) {
    result = toward(axis == 0 ? p->src_x : p->src_y, axis == 0 ? target_x : target_y);
    Part_ScrollSource(p, p->src_x, p->src_y);
  } else if (axis == 2) {
    if (dir != 1 && p->src_w <= target_x) return -1;
    result = toward(p->src_w, target_x);
    Part_SetSourceEdges(p, p->src_x, p->src_y, p->src_w, p->src_h);
  }
  return result;
}

// w and h are truncated to whole pixels. The left and top edges get 3 pixels of slack; the right
// and bottom edges get none. Example: x 10 and w 20.7 accept px from 7 to 30.
int Part_HitTestRect(float x, float y, float w, float h, const int32_t* point) {
  const float px = static_cast<float>(point[0]), py = static_cast<float>(point[1]);
  const float wi = static_cast<float>(static_cast<int>(w)), hi = static_cast<float>(static_cast<int>(h));
  return x - 3 <= px && px <= x + wi && y - 3 <= py && py <= y + hi ? 1 : 0;
}
