// GDI-style glyphs from FreeType. Both bitmap formats are rasterised from the same hinted
// outline into the same box (the outline's control box widened to whole pixels), so a
// caller that asks for the gray metrics and then draws the 1-bit bitmap, as text drawing
// does, gets rows of the width it laid out.
#include "host/gfx/glyph.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "host/os/text.h"

namespace host::gfx {
namespace {

// Larger boxes can only come from a broken font; refusing them bounds the allocation.
constexpr long kMaxGlyphSide = 1024;

// Asks fontconfig for IPAGothic, then for any Japanese font (monospaced preferred); a
// match counts only when it really has kana, since fontconfig always answers something.
std::string find_font_file() {
  std::string found;
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) return found;
  for (const char* pattern : {"IPAGothic", ":lang=ja:spacing=mono", ":lang=ja"}) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) continue;
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pat, &result);
    FcPatternDestroy(pat);
    if (!match) continue;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, 0x3042)) {
      found = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    if (!found.empty()) break;
  }
  FcConfigDestroy(cfg);
  return found;
}

long round_div(long a, long b) { return (a + b / 2) / b; }

}  // namespace

struct GlyphFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  TextMetrics tm;
  std::string file;
  std::vector<uint8_t> scratch;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

GlyphFont::GlyphFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphFont::~GlyphFont() = default;

const TextMetrics& GlyphFont::metrics() const { return impl_->tm; }
const std::string& GlyphFont::file() const { return impl_->file; }

std::unique_ptr<GlyphFont> GlyphFont::create(const FontSpec& spec) {
  if (spec.height == 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  const char* env = std::getenv("TALVIN_FONT_FILE");
  impl->file = env && *env ? env : !spec.file.empty() ? spec.file : find_font_file();
  if (impl->file.empty()) return nullptr;
  if (FT_Init_FreeType(&impl->lib)) return nullptr;
  if (FT_New_Face(impl->lib, impl->file.c_str(), 0, &impl->face)) return nullptr;
  FT_Face face = impl->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);

  // GDI measures the cell with the OS/2 table's Windows ascent and descent.
  long asc = face->ascender, desc = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  if (asc + desc <= 0) return nullptr;
  // The em in 1/64 pixel: a cell height scales the Windows ascent + descent to it (so the
  // em is usually fractional), a character height is the em itself. Metrics use the same
  // scale, so ascent + descent equals a positive height up to rounding.
  const long upem = face->units_per_EM;
  const long em64 =
      spec.height > 0 ? round_div(long{spec.height} * upem * 64, asc + desc) : -long{spec.height} * 64;
  if (em64 <= 0 || em64 > kMaxGlyphSide * 64) return nullptr;
  if (FT_Set_Char_Size(face, 0, em64, 72, 72)) return nullptr;
  impl->tm.ppem = static_cast<int>(round_div(em64, 64));
  impl->tm.ascent = static_cast<int>(round_div(asc * em64, upem * 64));
  impl->tm.descent = static_cast<int>(round_div(desc * em64, upem * 64));
  impl->tm.height = impl->tm.ascent + impl->tm.descent;
  return std::unique_ptr<GlyphFont>(new GlyphFont(std::move(impl)));
}

uint32_t GlyphFont::outline(uint32_t code, GlyphFormat format, GlyphMetrics* m, void* buffer, size_t size) {
  const char32_t cp = host::text::cp932_code_to_unicode(code);
  if (cp == 0 || !m) return kGlyphError;
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, cp);  // 0: the missing glyph, drawn as such
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return kGlyphError;
  FT_GlyphSlot slot = face->glyph;
  FT_BBox cb;
  FT_Outline_Get_CBox(&slot->outline, &cb);
  const FT_Pos x0 = cb.xMin & -64, y0 = cb.yMin & -64;
  const FT_Pos x1 = (cb.xMax + 63) & -64, y1 = (cb.yMax + 63) & -64;
  const long w = (x1 - x0) / 64, h = (y1 - y0) / 64;
  if (w > kMaxGlyphSide || h > kMaxGlyphSide) return kGlyphError;

  GlyphMetrics gm;
  gm.cell_inc_x = static_cast<int16_t>((slot->advance.x + 32) / 64);
  const bool empty = slot->outline.n_points == 0 || w <= 0 || h <= 0;
  if (empty) {
    // GDI reports a 1 x 1 box for a glyph without ink and hands out no bitmap bytes.
    gm.black_box_x = gm.black_box_y = 1;
    *m = gm;
    return 0;
  }
  gm.black_box_x = static_cast<uint32_t>(w);
  gm.black_box_y = static_cast<uint32_t>(h);
  gm.origin_x = static_cast<int32_t>(x0 / 64);
  gm.origin_y = static_cast<int32_t>(y1 / 64);
  const size_t pitch = format == GlyphFormat::Gray8 ? (static_cast<size_t>(w) + 3) & ~size_t{3}
                                                    : 4 * ((static_cast<size_t>(w) + 31) / 32);
  const size_t need = pitch * static_cast<size_t>(h);
  if (!buffer || size == 0) {
    *m = gm;
    return static_cast<uint32_t>(need);
  }
  if (size < need) return kGlyphError;

  std::vector<uint8_t>& bits = impl_->scratch;
  bits.assign(need, 0);
  FT_Bitmap bm;
  FT_Bitmap_Init(&bm);
  bm.rows = static_cast<unsigned>(h);
  bm.width = static_cast<unsigned>(w);
  bm.pitch = static_cast<int>(pitch);
  bm.buffer = bits.data();
  bm.pixel_mode = format == GlyphFormat::Gray8 ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
  bm.num_grays = 256;
  FT_Outline_Translate(&slot->outline, -x0, -y0);
  if (FT_Outline_Get_Bitmap(impl_->lib, &slot->outline, &bm)) return kGlyphError;
  if (format == GlyphFormat::Gray8)
    for (uint8_t& v : bits) v = gray8_from_coverage(v);
  std::memcpy(buffer, bits.data(), need);
  *m = gm;
  return static_cast<uint32_t>(need);
}

}  // namespace host::gfx
