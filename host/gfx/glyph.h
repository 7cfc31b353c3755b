// The glyph source behind text drawing: one font and its glyph outlines, with the
// contract of GDI's GetTextMetrics and GetGlyphOutline (gray-8 and 1-bit bitmaps), drawn
// by FreeType from IPAGothic found through fontconfig.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host::gfx {

struct FontSpec {
  // GDI's rule: a positive height is the cell height (ascent + descent), a negative one
  // the character height (the em). 0 is refused.
  int height = 20;
  // A font file to use instead of the fontconfig lookup; the environment variable
  // TALVIN_FONT_FILE overrides both.
  std::string file;
};

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;  // baseline from the top of the cell
  int descent = 0;
  int ppem = 0;  // the em in pixels the glyphs are drawn at
};

enum class GlyphFormat {
  Gray8,  // one byte per pixel, 0..64; rows padded to 4 bytes
  Mono,   // one bit per pixel, leftmost in the top bit; rows of 4 * ceil(w / 32) bytes
};

struct GlyphMetrics {
  uint32_t black_box_x = 0, black_box_y = 0;  // size of the bitmap
  int32_t origin_x = 0;                       // left edge of the bitmap from the pen position
  int32_t origin_y = 0;                       // top edge of the bitmap above the baseline
  int16_t cell_inc_x = 0, cell_inc_y = 0;     // pen advance
};

// Returned by GlyphFont::outline on failure (GDI_ERROR).
inline constexpr uint32_t kGlyphError = 0xFFFFFFFFu;

class GlyphFont {
 public:
  // Null when no usable font file is found or the height is 0.
  static std::unique_ptr<GlyphFont> create(const FontSpec& spec);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  const TextMetrics& metrics() const;
  const std::string& file() const;

  // The glyph of a CP932 code (a single byte below 0x100, or lead << 8 | trail).
  // With buffer null or size 0: fills *m and returns the bytes the bitmap needs.
  // Otherwise writes the bitmap and *m and returns the bytes written. A glyph without ink
  // (a space) has a 1 x 1 black box, needs 0 bytes and writes none.
  // Fails with kGlyphError, writing nothing, for a code that is no CP932 character or a
  // buffer that is too small. A character the font lacks gives the font's missing glyph.
  uint32_t outline(uint32_t cp932_code, GlyphFormat format, GlyphMetrics* m, void* buffer, size_t size);

 private:
  struct Impl;
  explicit GlyphFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Maps a FreeType coverage value (0..255) to GDI's gray-8 range (0..64), rounding to
// nearest: (v * 64 + 127) / 255.
constexpr uint8_t gray8_from_coverage(uint8_t v) { return static_cast<uint8_t>((v * 64 + 127) / 255); }

}  // namespace host::gfx
