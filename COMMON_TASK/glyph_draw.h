// Text drawn character by character into square cells of textures, from the glyph
// outlines of the main window's font.
#pragma once
#include <cstdint>

#include "host/gfx/glyph.h"

constexpr uint32_t GLYPH_FULL_WIDTH_SPACE = 0x8140;
constexpr int GLYPH_CELL_MAX = 64;

// One character (a CP932 code, lead byte high) in the n x n cell at (x, y) of level 0 of
// the texture, in colour 0xRRGGBB; every pixel outside the ink gets alpha 0. The cell is
// clipped to the texture; nothing happens when the texture cannot be locked.
void Glyph_Draw(uint32_t code, int16_t n, uint32_t color, uint16_t texture_no, int32_t x, int32_t y);

// The glyph source Glyph_Draw uses: the main window's font unless a test set another
// (null: the window's again).
void Glyph_SetFont(host::gfx::GlyphFont* font);

// A rendered glyph bitmap as the outline function left it.
struct GlyphBitmap {
  const uint8_t* bits;
  uint32_t bytes;  // bytes written; nothing beyond is read
  host::gfx::GlyphFormat format;
  host::gfx::GlyphMetrics metrics;
  int32_t ascent;
};

// Writes the cell of a rendered glyph into locked pixels (pitch in bytes, surface w x h;
// format 21 as A8R8G8B8, any other as the A4R4G4B4 layout).
void Glyph_WriteCell(const GlyphBitmap& glyph, int16_t n, uint32_t color, int32_t format, uint8_t* bits,
                     int32_t pitch, uint32_t width, uint32_t height, int32_t x, int32_t y);
