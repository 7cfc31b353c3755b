// Display objects: a sprite, an untextured rectangle or a digit string that a screen
// places and animates itself, with one set of setters and steps for all three kinds.
// Steps report a reached target with -1.
#pragma once
#include <cstdint>

#include "OBJECT/polygon.h"

// A plain struct with no constructor, so Init has to run before any other call.
struct DispObj {
  uint8_t red, green, blue;
  int16_t object_no;  // the 2D object, or the string number of a digit object
  int16_t vram_texture, source_texture;
  // alpha_step holds the last delta AddAlpha used, or the bounce step PulseAlpha subtracts.
  int16_t alpha, alpha_step;
  int16_t polygon_no;
  // When nonzero, every setter calls the Digit_ functions instead of the 2D object ones.
  int32_t is_digit;
  // Set by SetPositionCentered and cleared by SetPosition and SetOrigin. SlideX reads it to choose
  // between left/top and pos_x/pos_y.
  int32_t centred;
  float pos_x, pos_y;
  float origin_x, origin_y;
  float scale;
  float rotation;
  int32_t number;
  // After SetSourceEdges, src_w and src_h hold the right and bottom edges rather than sizes.
  float src_x, src_y, src_w, src_h;
  float texture_width, texture_height;
  // CreateSprite's rect and texture size. ScrollSourceToward restores the window's width and
  // height from saved_w and saved_h.
  float saved_x, saved_y, saved_w, saved_h, saved_texture_width, saved_texture_height;
  float scale_x, scale_y;
  // The top-left corner last given to SetPositionCentered.
  float left, top;
  // The speed SlideX reduces on each call. Init does not set it.
  float slide_speed;

  void Init();
  void SetTexture(int16_t texture);
  void CreateBlankTexture(uint16_t w, uint16_t h);
  void CreateSprite(float sx, float sy, float w, float h);
  void CreateSpriteRect(const FloatPair* src, const FloatPair* size);
  void CreateRect(float w, float h);
  void CreateNumber(int32_t value);
  void CreateText(const char* text);
  void SetNumber(int32_t value);
  void SetText(const char* text);
  void CopyTexture(int16_t source);
  void ReleaseTexture(int16_t vram);

  void SetPosition(float x, float y);
  void SetPositionCentered(float l, float t);
  void SetOrigin(float ox, float oy);
  void SetVisible(int16_t visible);
  void SetAlpha(int16_t a, int16_t step);
  void SetColor(uint8_t r, uint8_t g, uint8_t b);
  void SetScale(float s);
  void SetScaleXY(float sx, float sy);
  void SetRotation(float degrees);
  void RotateBy(float degrees);
  void ResetLook();
  void SetBlendMode(int16_t mode);
  void SetFilter(int16_t filter);
  void SetSize(float w, float h);

  int SetSourceRect(const FloatPair* pos, const FloatPair* size);
  int SetSourcePos(const FloatPair* pos);
  void SetSourceEdges(float l, float t, float r, float b);
  void SetSourceLeft(float l);
  void SetSourceRight(float r);
  int HitTest(const int32_t* point) const;

  // The steps are meant to be called repeatedly. Each returns -1 when it reached its target or
  // clamped, and 0 otherwise.
  int AddAlpha(int16_t delta, int16_t limit);
  int PulseAlpha(int16_t low, int16_t high);
  int SlideX(float decel, float target_x, int32_t dir);
  int MoveToward(float dx, float dy, float target_x, float target_y);
  int MoveCenteredToward(float dx, float dy, float target_x, float target_y);
  int RotateToward(float step, float target);
  int ScaleToward(float step, float target);
  int ScaleXToward(float step, float target);
  int ScaleYToward(float step, float target);
  int ScrollSourceToward(float dx, float dy, float target_x, float target_y);
  int StepSourceLeft(float step, float target);
  int StepSourceRight(float step, float target);

 private:
  void SendAlpha() const;
  void SendScale() const;
};
