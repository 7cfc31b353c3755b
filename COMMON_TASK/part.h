// Part records: one rectangle of one texture on one 2D sprite, with the state of the
// frame-by-frame animations that menu and battle screens drive themselves. Steps
// report a reached target with -1.
#pragma once
#include <cstdint>

#include "OBJECT/polygon.h"

// Part_CreateFromTexture zeroes the whole record, so every field below starts at 0 until set.
struct Part {
  // Set by Part_SlideDecel on arrival. While it is nonzero, that function returns -1 without
  // moving. Part_ResetAnimation clears it.
  int32_t slide_done;
  // Set by Part_ScaleToward when it reaches its target, and cleared by Part_ResetAnimation.
  int32_t scale_done;
  // The last value given to Part_SetVisible, kept as given when nonzero.
  int32_t visible;
  int16_t object_no;
  // The texture that sizes are read from: the VRAM texture's restore source, or the VRAM texture
  // itself.
  int16_t source_texture;
  int16_t vram_texture;
  int16_t file_no;
  int16_t polygon_no;
  // Size of source_texture, used to turn source pixels into UVs.
  int16_t texture_width, texture_height;
  // alpha_step is the per-call change for Part_Fade and Part_PulseAlpha; the pulse flips its sign
  // at each bound.
  int16_t alpha, alpha_step;
  // The source size truncated to whole pixels at creation; used for centring and scrolling.
  int16_t width, height;
  float pos_x, pos_y;
  float origin_x, origin_y;
  float velocity_x, velocity_y;
  float scale, scale_step;
  float rotation;
  // The source rectangle in texture pixels. After Part_SetSize or Part_StepWidth, src_w/src_h also
  // hold the drawn size.
  float src_x, src_y, src_w, src_h;
};

// The restore source of a VRAM texture, or the texture itself when it has none.
int16_t Ui_SourceOf(int16_t texture_no);

int Part_CreateFromTexture(Part* part, int16_t texture, float src_x, float src_y, float w, float h,
                           int16_t is_texture);
int Part_CreateFromTextureRect(Part* part, int16_t texture, const FloatPair* src, const FloatPair* size,
                               int16_t is_texture);
int Part_SetTexture(Part* part, int16_t texture, int16_t is_texture);
int Part_LoadImage(Part* part, int16_t file_no);
int Part_LoadImageSource(Part* part, int16_t file_no);
int Part_CreateSprite(Part* part, float src_x, float src_y, float w, float h);
int Part_CreateSpriteRect(Part* part, const FloatPair* src, const FloatPair* size);
// Acts on texture or on source, whichever is the only non-negative one.
int Part_SetTextureSize(int16_t texture, int16_t source, float w, float h);
int Part_CopyTexture(Part* part, const Part* other, int16_t from_vram);
int Part_CopyFromTexture(Part* part, int16_t texture, int16_t source);
int Part_ReleaseTexture(Part* part, int16_t vram);
int Part_SetText(Part* part, const Part* other, const char* text);
int Part_SetNumber(Part* part, const Part* other, int32_t value);

int Part_SetSourceRect(Part* part, const FloatPair* pos, const FloatPair* size, const FloatPair* tex);
int Part_SetSourcePos(Part* part, const FloatPair* pos);
int Part_CopySourceRect(Part* part, const Part* other);
int Part_SetSourceEdges(Part* part, float left, float top, float right, float bottom);
int Part_ScrollSource(Part* part, float x, float y);
int Part_SetSize(Part* part, float w, float h);

int Part_SetPosition(Part* part, float x, float y);
int Part_SetPositionCentered(Part* part, float x, float y);
int Part_SetOrigin(Part* part, float ox, float oy);
int Part_SetVisible(Part* part, int32_t visible);
int Part_Show(Part* part, int32_t visible);
int Part_SetAlpha(Part* part, int16_t alpha, int16_t step);
int Part_SetColor(Part* part, uint8_t r, uint8_t g, uint8_t b);
int Part_SetScale(Part* part, float s);
int Part_SetRotation(Part* part, float degrees);
int Part_SetFilter(Part* part, int16_t filter);
int Part_SetOpaque(Part* part, int32_t opaque);
int Part_SetVelocity(Part* part, float vx, float vy);
int Part_SetScaleStep(Part* part, float step);
int Part_BringToFront(Part* part);
int Part_ResetAnimation(Part* part);

int Part_MoveByVelocity(Part* part, int32_t dir);
int16_t Part_MoveToward(Part* part, int32_t dir, float target_x, float target_y, float dx, float dy,
                        int32_t axis);
int Part_SlideDecel(Part* part, float decel_x, float decel_y, int32_t axis, int32_t dir);
int Part_SlideAccel(Part* part, float accel, float p3, float target_x, float p5, int32_t axis, int32_t dir);
int Part_ScaleToward(Part* part, float step, int32_t dir, float target);
int Part_PulseScaleX(Part* part);
int16_t Part_AddAlpha(Part* part, int16_t delta, int16_t limit);
int16_t Part_Fade(Part* part, int32_t fade_in, int16_t limit);
int Part_PulseAlpha(Part* part, int16_t max);
int16_t Part_StepWidth(Part* part, float step, int32_t mode, float target, float p5, int32_t grow);
int16_t Part_ScrollSourceToward(Part* part, float step, int32_t dir, float target_x, float target_y,
                                int32_t axis);

// 1 when the 3 x 3 box at the pointer touches the rectangle, edges included.
int Part_HitTestRect(float x, float y, float w, float h, const int32_t* point);
