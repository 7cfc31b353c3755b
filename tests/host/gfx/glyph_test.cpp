/*
 * Runs GlyphFont against an installed Japanese font. A positive height is the cell height and a
 * negative one the em. outline() with a null buffer fills the metrics and returns the byte size,
 * and a call with a buffer writes either a gray layout with values 0 to 64 or a packed one-bit
 * layout. Failures return kGlyphError and leave both the metrics and the buffer untouched.
 * Character codes are two-byte Shift JIS values, and an environment variable can force the font
 * file.
 */
#include "host/gfx/glyph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace host::gfx;

constexpr uint32_t kFullWidthSpace = 0x8140;
constexpr uint32_t kKanji = 0x8ABF;      // 漢
constexpr uint32_t kHiraganaA = 0x82A0;  // あ

// Gray rows are padded to a multiple of 4 bytes: width 13 -> 16.
size_t gray_pitch(uint32_t w) { return (w + 3) & ~3u; }
// Mono rows hold one bit per pixel in whole 32-bit words: width 33 -> two words, 8 bytes.
size_t mono_pitch(uint32_t w) { return 4 * ((w + 31) / 32); }

// The font the game draws with: IPAGothic at cell height 20 (scripts/deps installs it).
class GlyphFontTest : public testing::Test {
 protected:
  // Uses EXPECT, so a missing font is reported with the package hint and the caller decides
  // whether to stop.
  static std::unique_ptr<GlyphFont> open(int height) {
    auto f = GlyphFont::create({height, ""});
    EXPECT_TRUE(f) << "no Japanese font found (fonts-ipafont-gothic)";
    return f;
  }
  void SetUp() override {
    font_ = open(20);
    ASSERT_TRUE(font_);
  }
  std::unique_ptr<GlyphFont> font_;
};

// At cell height 20, ascent and descent add up to the cell, so the em (ppem) comes out below 20.
TEST_F(GlyphFontTest, CellHeightRuleAndAscent) {
  const TextMetrics& tm = font_->metrics();
  EXPECT_EQ(tm.height, 20);
  EXPECT_EQ(tm.ascent + tm.descent, 20);
  EXPECT_GE(tm.ascent, 15);
  EXPECT_LE(tm.ascent, 18);

  // A negative height is the em: the cell comes out taller than the em.
  auto em = open(-20);
  ASSERT_TRUE(em);
  EXPECT_EQ(em->metrics().ppem, 20);
  EXPECT_GT(em->metrics().height, 20);
  EXPECT_LT(tm.ppem, 20);

  // A height of zero gives no font.
  EXPECT_FALSE(GlyphFont::create({0, ""}));
}

TEST_F(GlyphFontTest, FullWidthSpaceHasAOneByOneBoxAndNoBytes) {
  for (GlyphFormat fmt : {GlyphFormat::Gray8, GlyphFormat::Mono}) {
    GlyphMetrics m;
    // For the full-width space, the size query asks for no bytes yet reports a 1 x 1 box with a
    // positive advance.
    EXPECT_EQ(font_->outline(kFullWidthSpace, fmt, &m, nullptr, 0), 0u);
    EXPECT_EQ(m.black_box_x, 1u);
    EXPECT_EQ(m.black_box_y, 1u);
    EXPECT_GT(m.cell_inc_x, 0);
    std::vector<uint8_t> buf(64, 0xEE);
    EXPECT_EQ(font_->outline(kFullWidthSpace, fmt, &m, buf.data(), buf.size()), 0u);
    // Passing a real buffer still writes nothing into it.
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0xEE));
  }
}

// The box of a full-width glyph fits the 20-pixel cell the way text drawing places it
// (left = origin x, top = ascent - origin y), and both layouts hold the same picture.
TEST_F(GlyphFontTest, KanjiGrayAndBitLayouts) {
  for (uint32_t code : {kKanji, kHiraganaA}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    GlyphMetrics gm;
    const uint32_t gray_size = font_->outline(code, GlyphFormat::Gray8, &gm, nullptr, 0);
    ASSERT_NE(gray_size, kGlyphError);
    // The size is the padded row pitch times the rows, as the helpers above compute it.
    EXPECT_EQ(gray_size, gray_pitch(gm.black_box_x) * gm.black_box_y);
    const int top = font_->metrics().ascent - gm.origin_y;
    EXPECT_GE(gm.origin_x, 0);
    EXPECT_LE(gm.origin_x + static_cast<int>(gm.black_box_x), 20);
    EXPECT_GE(top, 0);
    EXPECT_LE(top + static_cast<int>(gm.black_box_y), 20);
    EXPECT_GT(gm.black_box_x, 10u);
    EXPECT_GT(gm.black_box_y, 10u);

    // Sixteen guard bytes after the bitmap catch a write past its end.
    std::vector<uint8_t> gray(gray_size + 16, 0xEE);
    ASSERT_EQ(font_->outline(code, GlyphFormat::Gray8, &gm, gray.data(), gray.size()), gray_size);
    EXPECT_EQ(gray[gray_size], 0xEE) << "wrote past the bitmap";

    GlyphMetrics mm;
    const uint32_t mono_size = font_->outline(code, GlyphFormat::Mono, &mm, nullptr, 0);
    EXPECT_EQ(mm.black_box_x, gm.black_box_x);
    EXPECT_EQ(mm.black_box_y, gm.black_box_y);
    EXPECT_EQ(mm.origin_x, gm.origin_x);
    EXPECT_EQ(mm.origin_y, gm.origin_y);
    ASSERT_EQ(mono_size, mono_pitch(gm.black_box_x) * gm.black_box_y);
    std::vector<uint8_t> mono(mono_size);
    ASSERT_EQ(font_->outline(code, GlyphFormat::Mono, &mm, mono.data(), mono.size()), mono_size);

    // Gray values run from 0 to 64. Every pixel at 64 must have its bit set in the mono layout,
    // and the padding in both layouts must be zero.
    const size_t gp = gray_pitch(gm.black_box_x), mp = mono_pitch(gm.black_box_x);
    int full = 0, set = 0;
    for (uint32_t y = 0; y < gm.black_box_y; ++y) {
      for (size_t x = 0; x < gp; ++x) {
        const uint8_t g = gray[y * gp + x];
        if (x >= gm.black_box_x) {
          EXPECT_EQ(g, 0) << "padding at " << x << "," << y;
          continue;
        }
        EXPECT_LE(g, 64);
        // Bit x of a row sits in byte x / 8, most significant bit first: x = 10 is byte 1, bit 5.
        const bool bit = (mono[y * mp + x / 8] >> (7 - x % 8)) & 1;
        full += g == 64;
        set += bit;
        if (g == 64) {
          EXPECT_TRUE(bit) << "solid pixel " << x << "," << y << " missing in the bit layout";
        }
      }
      for (size_t x = gm.black_box_x; x < mp * 8; ++x)
        EXPECT_FALSE((mono[y * mp + x / 8] >> (7 - x % 8)) & 1) << "bit past the width at " << x;
    }
    EXPECT_GT(full, 5);
    // Every solid pixel was checked to be set, so the set count cannot fall below the solid count.
    EXPECT_GE(set, full);
  }
}

TEST_F(GlyphFontTest, WideGlyphUsesMoreThanOneWordPerBitRow) {
  // An em of 48 makes the kanji wider than 32 pixels, so each mono row needs two 4-byte words.
  auto big = open(-48);
  ASSERT_TRUE(big);
  GlyphMetrics m;
  const uint32_t size = big->outline(kKanji, GlyphFormat::Mono, &m, nullptr, 0);
  ASSERT_GT(m.black_box_x, 32u);
  EXPECT_EQ(size, 8 * m.black_box_y);
  EXPECT_EQ(big->outline(kKanji, GlyphFormat::Gray8, &m, nullptr, 0),
            gray_pitch(m.black_box_x) * m.black_box_y);
}

TEST_F(GlyphFontTest, HalfWidthAdvanceIsHalfTheFullWidth) {
  GlyphMetrics a, k;
  ASSERT_NE(font_->outline('A', GlyphFormat::Gray8, &a, nullptr, 0), kGlyphError);
  ASSERT_NE(font_->outline(kKanji, GlyphFormat::Gray8, &k, nullptr, 0), kGlyphError);
  // Doubling the half-width advance lands within one pixel of the full-width advance, allowing for
  // rounding.
  EXPECT_NEAR(a.cell_inc_x * 2, k.cell_inc_x, 1);
}

TEST_F(GlyphFontTest, FailuresWriteNothing) {
  GlyphMetrics m;
  const uint32_t need = font_->outline(kKanji, GlyphFormat::Gray8, &m, nullptr, 0);
  ASSERT_GT(need, 1u);
  std::vector<uint8_t> buf(need, 0xEE);
  GlyphMetrics untouched;
  untouched.black_box_x = 777;
  // A buffer one byte smaller than needed fails before anything is written.
  EXPECT_EQ(font_->outline(kKanji, GlyphFormat::Gray8, &untouched, buf.data(), need - 1), kGlyphError);
  EXPECT_EQ(untouched.black_box_x, 777u);
  EXPECT_EQ(buf, std::vector<uint8_t>(need, 0xEE));

  // A lone lead byte, a bad trail byte and codes beyond two bytes are no characters.
  for (uint32_t bad : {0x81u, 0x817Fu, 0x10000u, 0x8100u}) {
    EXPECT_EQ(font_->outline(bad, GlyphFormat::Gray8, &untouched, buf.data(), need), kGlyphError) << bad;
    EXPECT_EQ(untouched.black_box_x, 777u);
  }
  EXPECT_EQ(buf, std::vector<uint8_t>(need, 0xEE));
}

// TALVIN_FONT_FILE wins over both the lookup and the path passed to create. A missing file makes
// create fail, and pointing the variable at the found font makes a bad explicit path succeed.
TEST(GlyphFontFile, EnvironmentOverridesTheLookup) {
  auto found = GlyphFont::create({20, ""});
  ASSERT_TRUE(found);
  ASSERT_EQ(setenv("TALVIN_FONT_FILE", "/nonexistent/font.ttf", 1), 0);
  EXPECT_FALSE(GlyphFont::create({20, ""}));
  ASSERT_EQ(setenv("TALVIN_FONT_FILE", found->file().c_str(), 1), 0);
  auto again = GlyphFont::create({20, "/nonexistent/other.ttf"});
  // Unset before the assertion, so a failure cannot leave the variable set for later tests.
  unsetenv("TALVIN_FONT_FILE");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->file(), found->file());
  // With the variable gone, the explicit missing path is used and fails.
  EXPECT_FALSE(GlyphFont::create({20, "/nonexistent/other.ttf"}));
}

// Coverage 0..255 maps to 0..64. The table matches c * 64 / 255 rounded to nearest, e.g. 127 ->
// 31.9 -> 32, 253 -> 63.498 -> 63 and 254 -> 63.75 -> 64.
TEST(GlyphGray, CoverageMapsToSixtyFourLevels) {
  const struct {
    uint8_t in, out;
  } table[] = {{0, 0},    {1, 0},    {2, 1},    {4, 1},    {6, 2},    {127, 32},
               {128, 32}, {251, 63}, {252, 63}, {253, 63}, {254, 64}, {255, 64}};
  for (auto c : table) EXPECT_EQ(gray8_from_coverage(c.in), c.out) << int{c.in};
}

}  // namespace
