// What the battle's HUD and UI layer show that their pictures are drawn to: the UI
// layer's sheets and their counts of labels, the floating labels' cells and which of
// them rise, and the HUD's sheets and its digit and sign glyphs. The scene and the
// demo's picture generator read the same numbers.
#pragma once
#include <cstdint>

#include "OBJECT/polygon.h"

constexpr int16_t BATTLE_UI_STATUS_PICTURE = 318;  // status labels and their icon (128 x 128)
constexpr int16_t BATTLE_UI_EFFECT_PICTURE = 316;  // captions and effect labels (256 x 256)
constexpr int16_t BATTLE_UI_TAG_PICTURE = 317;     // tags and floating labels (256 x 256)
constexpr int BATTLE_UI_STATUS_LABELS = 4;
constexpr int BATTLE_CAPTION_COUNT = 9;
constexpr int BATTLE_TAG_COUNT = 8;

constexpr int BATTLE_FLOAT_COUNT = 14;
inline constexpr FloatPair BATTLE_FLOAT_CELLS[BATTLE_FLOAT_COUNT] = {  // picture 317
    {0, 160},  {0, 180},   {0, 200},   {128, 0},   {128, 20},  {128, 40},  {128, 60},
    {128, 80}, {128, 100}, {128, 120}, {128, 140}, {128, 160}, {128, 180}, {128, 200}};
// 1: the label rises.
inline constexpr int32_t BATTLE_FLOAT_RISES[BATTLE_FLOAT_COUNT] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

constexpr int16_t BATTLE_HUD_SHEET_PICTURE = 6064;  // frames, gauge, labels, swatches (128 x 128)
constexpr int16_t BATTLE_HUD_PLATE_PICTURE = 6065;  // name plates in rows of three 85 x 10 cells
constexpr int BATTLE_HUD_GLYPHS = 15;

// Glyph numbers: 0..9 the digits, then the pieces of numbers that are not digits.
constexpr int16_t HUD_GLYPH_PLUS = 10;    // before a terrain value of 0 or more
constexpr int16_t HUD_GLYPH_MINUS = 11;   // before a negative terrain value
constexpr int16_t HUD_GLYPH_SUFFIX = 12;  // after a terrain value
constexpr int16_t HUD_GLYPH_HIDDEN = 13;  // every digit of a hidden number
constexpr int16_t HUD_GLYPH_BLANK = 14;   // leading zeros

constexpr int16_t BATTLE_HUD_GLYPH_PICTURE = 24512;
constexpr int BATTLE_HUD_PICTURE_GLYPHS = 14;  // pictures 24512..24525
// The picture of glyph 0..13 (24512..24525; -1 for any other glyph).
constexpr int16_t BattleHud_GlyphPicture(int glyph) {
  // The digits in order, then the hidden mark, the minus, the suffix and the plus.
  constexpr int16_t kSigns[4] = {3, 1, 2, 0};  // glyphs 10..13 as pictures 24522 + n
  if (glyph < 0 || glyph >= BATTLE_HUD_PICTURE_GLYPHS) return -1;
  return static_cast<int16_t>(BATTLE_HUD_GLYPH_PICTURE + (glyph < 10 ? glyph : 10 + kSigns[glyph - 10]));
}
