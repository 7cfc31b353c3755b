/*
 * Renders one character into a square cell of a texture. Glyph_Draw asks the font (the window's,
 * or one set by Glyph_SetFont) for the glyph outline in a shared static buffer. It then locks
 * level 0 of the texture and hands the bitmap to Glyph_WriteCell. Glyph_WriteCell turns each glyph
 * value into an alpha over a fixed colour and writes every cell pixel that lies on the surface.
 * Because the buffer is a single global, calls must not overlap.
 */
#include "COMMON_TASK/glyph_draw.h"

#include <cstring>

#include "OBJECT/texture.h"
#include "platform/LibWindow.h"

using host::gfx::GlyphFormat;

namespace {

// 64 * 64 * 4 bytes: the most Glyph_Draw ever asks the outline for, with n at GLYPH_CELL_MAX.
constexpr size_t kGlyphBufferSize = 16384;
uint8_t g_glyph_buffer[kGlyphBufferSize];
host::gfx::GlyphFont* g_font_override = nullptr;

host::gfx::GlyphFont* Font() { return g_font_override ? g_font_override : g_LibWindow.m_pFont.get(); }

// Rows are padded to 4 bytes. Gray uses one byte per pixel, rounded up to a multiple of 4; mono
// uses one bit per pixel, rounded up to a 32-bit word. Example: width 10 gives 12 bytes gray and 4
// bytes mono.
uint32_t RowStride(const GlyphBitmap& g) {
  const uint32_t w = g.metrics.black_box_x;
  return g.format == GlyphFormat::Gray8 ? (w + 3) / 4 * 4 : 4 * ((w + 31) / 32);
}

// The glyph value at (gx, gy) of the bitmap: gray 0..64, or 0/1 for the 1-bit layout.
// Places outside the bytes written read as no ink.
uint32_t GlyphValue(const GlyphBitmap& g, uint32_t gx, uint32_t gy) {
  const size_t stride = RowStride(g);
  if (g.format == GlyphFormat::Gray8) {
    const size_t at = gy * stride + gx;
    return at < g.bytes ? g.bits[at] : 0;
  }
  const size_t at = gy * stride + gx / 8;
  return at < g.bytes ? (g.bits[at] >> (7 - gx % 8)) & 1 : 0;
}

}  // namespace

void Glyph_SetFont(host::gfx::GlyphFont* font) { g_font_override = font; }

void Glyph_WriteCell(const GlyphBitmap& g, int16_t n, uint32_t color, int32_t format, uint8_t* bits,
                     int32_t pitch, uint32_t width, uint32_t height, int32_t x, int32_t y) {
  // The 16-bit colour keeps the top 4 bits of each channel as 0x0RGB, so 0xFFFFFF becomes 0x0FFF.
  const bool argb32 = format == 21;
  const bool gray = g.format == GlyphFormat::Gray8;
  const uint32_t rgb = color & 0xFFFFFF;
  const uint16_t rgb16 =
      static_cast<uint16_t>(((color >> 20) & 0xF) << 8 | ((color >> 12) & 0xF) << 4 | ((color >> 4) & 0xF));
  // The ink box inside the cell starts at column origin_x and at row ascent minus origin_y, so
  // every glyph sits on a baseline at ascent.
  const int32_t left = g.metrics.origin_x;
  const int32_t right = left + static_cast<int32_t>(g.metrics.black_box_x);
  const int32_t top = g.ascent - g.metrics.origin_y;
  const int32_t bottom = top + static_cast<int32_t>(g.metrics.black_box_y);
  uint32_t glyph_row = 0;  // the glyph's rows go in order from the first cell row in the box
  for (int32_t row = 0; row < n; ++row) {
    const bool row_in_box = row >= top && row < bottom;
    const int64_t py = static_cast<int64_t>(y) + row;
    const bool row_on_surface = py >= 0 && py < static_cast<int64_t>(height);
    // Rows off the surface write nothing, but glyph_row still advances, so clipping at the top
    // does not shift the ink.
    for (int32_t col = 0; col < n && row_on_surface; ++col) {
      const int64_t px = static_cast<int64_t>(x) + col;
      if (px < 0 || px >= static_cast<int64_t>(width)) continue;
      uint32_t value = 0;
      if (row_in_box && col >= left && col < right)
        value = GlyphValue(g, static_cast<uint32_t>(col - left), glyph_row);
      uint8_t* p = bits + py * pitch;
      if (argb32) {
        uint32_t a = 0;
        if (gray)
          a = value > 16 ? 4 * value - 1 : 0;
        else
          a = value ? 255 : 0;
        if (a > 255) a = 255;
        const uint32_t pixel = a << 24 | rgb;
        std::memcpy(p + px * 4, &pixel, 4);
      } else {
        uint32_t a = 0;
        if (gray)
          a = value > 0 ? 8 + (value - 1) / 8 : 0;
        else
          a = value ? 15 : 0;
        if (a > 15) a = 15;
        const uint16_t pixel = static_cast<uint16_t>(a << 12 | rgb16);
        std::memcpy(p + px * 2, &pixel, 2);
      }
    }
    if (row_in_box) ++glyph_row;
  }
}

void Glyph_Draw(uint32_t code, int16_t n, uint32_t color, uint16_t texture_no, int32_t x, int32_t y) {
  if (n < 1 || n > GLYPH_CELL_MAX) return;
  TextureRecord* rec = GetTexturePointer(static_cast<int16_t>(texture_no));
  if (!rec || !rec->texture) return;
  host::gfx::GlyphFont* font = Font();
  const GlyphFormat format = g_TextureManager.antialias ? GlyphFormat::Gray8 : GlyphFormat::Mono;
  GlyphBitmap g{g_glyph_buffer, 0, format, {}, 0};
  // Clearing the buffer on every call keeps a short or failed outline from showing the previous
  // character's ink.
  std::memset(g_glyph_buffer, 0, sizeof g_glyph_buffer);
  if (font) {
    g.ascent = font->metrics().ascent;
    // The outline may fill at most n * n * 4 bytes.
    const uint32_t size = static_cast<uint32_t>(n) * n * 4;
    const uint32_t got = font->outline(code, format, &g.metrics, g_glyph_buffer, size);
    // A failed outline leaves the buffer empty: the cell becomes transparent.
    if (got == host::gfx::kGlyphError)
      g.metrics = {};
    else
      g.bytes = got;
  }
  host::gfx::SurfaceDesc d;
  if (rec->texture->level_desc(0, &d) != host::gfx::Result::Ok) return;
  host::gfx::LockedRect lr;
  if (rec->texture->lock(0, &lr) != host::gfx::Result::Ok || !lr.bits) return;
  Glyph_WriteCell(g, n, color, static_cast<int32_t>(d.format), static_cast<uint8_t*>(lr.bits), lr.pitch,
                  d.width, d.height, x, y);
  rec->texture->unlock(0);
}
