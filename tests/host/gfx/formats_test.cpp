/*
 * Checks the pixel-format helpers. expand_pixel widens a stored value to 8-bit ARGB by repeating
 * each channel's top bits into its low bits, and formats without alpha come out opaque.
 * reduce_pixel truncates back. A table of edge and mid values runs through both directions, every
 * 16-bit value is round-tripped, and the row converters and size queries come last.
 */
#include "host/gfx/formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace host::gfx {
namespace {

// One expected conversion: the format, the value as stored and its 8-bit ARGB expansion.
struct FormatCase {
  Format format;
  uint32_t raw;       // stored pixel
  uint32_t expanded;  // what sampling reads
};

// Extremes and mid values per channel: replication must give 0 and 255 at the ends and
// keep the top bits on the way back.
const FormatCase kCases[] = {
    {Format::A8R8G8B8, 0x80123456u, 0x80123456u}, {Format::X8R8G8B8, 0x00123456u, 0xFF123456u},
    {Format::R5G6B5, 0xFFFFu, 0xFFFFFFFFu},       {Format::R5G6B5, 0x0000u, 0xFF000000u},
    {Format::R5G6B5, 0x8410u, 0xFF848284u},  // 10000 100000 10000
    {Format::R5G6B5, 0x0001u, 0xFF000008u},  // 00001 -> 00001000 | 000 = 8
    {Format::A1R5G5B5, 0x8000u, 0xFF000000u},     {Format::A1R5G5B5, 0x7FFFu, 0x00FFFFFFu},
    {Format::A1R5G5B5, 0x4210u, 0x00848484u},     {Format::X1R5G5B5, 0x7C00u, 0xFFFF0000u},
    {Format::A4R4G4B4, 0xF08Fu, 0xFF0088FFu},     {Format::A4R4G4B4, 0x1234u, 0x11223344u},
    {Format::X4R4G4B4, 0x0F00u, 0xFFFF0000u},
};

TEST(Formats, ExpandAndReduceTable) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << " raw 0x" << std::hex
                                    << c.raw);
    EXPECT_EQ(expand_pixel(c.format, c.raw), c.expanded);
    // Reducing what was expanded gives the stored value back (X bits read as ones).
    uint32_t back = reduce_pixel(c.format, c.expanded);
    uint32_t want = c.raw;
    // X formats expand to opaque and reduction keeps those ones, e.g. X8R8G8B8 0x00123456 ->
    // 0xFF123456 -> 0xFF123456, so the expected stored value gets its X bits set.
    if (c.format == Format::X8R8G8B8) want |= 0xFF000000u;
    if (c.format == Format::X1R5G5B5) want |= 0x8000u;
    if (c.format == Format::X4R4G4B4) want |= 0xF000u;
    EXPECT_EQ(back, want);
  }
}

TEST(Formats, ReductionTruncatesAndOneBitAlphaSplitsAt128) {
  // Alpha 0x7F is below 128 and reduces to bit 15 clear; alpha 0x80 sets it.
  EXPECT_EQ(reduce_pixel(Format::A1R5G5B5, 0x7FFFFFFFu) >> 15, 0u);
  EXPECT_EQ(reduce_pixel(Format::A1R5G5B5, 0x80000000u) >> 15, 1u);
  // Each channel is shifted right: red 0x07 >> 3, green 0x03 >> 2 and blue 0x07 >> 3 are all 0,
  // and R5G6B5 keeps no alpha.
  EXPECT_EQ(reduce_pixel(Format::R5G6B5, 0xFF070307u), 0u);  // below one step: truncated
  EXPECT_EQ(reduce_pixel(Format::A4R4G4B4, 0x0F0F0F0Fu), 0u);
}

// Expansion leaves the stored bits at the top of each channel, so reduction must return every one
// of the 65536 values unchanged.
TEST(Formats, EveryStoredSixteenBitValueRoundTrips) {
  for (Format f : {Format::R5G6B5, Format::A1R5G5B5, Format::A4R4G4B4}) {
    for (uint32_t raw = 0; raw < 0x10000; ++raw)
      ASSERT_EQ(reduce_pixel(f, expand_pixel(f, raw)), raw) << static_cast<int>(f);
  }
}

TEST(Formats, RowConversionAndSizes) {
  const uint32_t argb[3] = {0xFFFF0000u, 0x80FFFFFFu, 0x00000000u};
  std::vector<uint16_t> row(3);
  // Each channel keeps its top nibble: 0x80FFFFFF gives A=8 and R=G=B=F, so 0x8FFF.
  from_argb8(Format::A4R4G4B4, argb, row.data(), 3);
  EXPECT_EQ(row[0], 0xFF00u);
  EXPECT_EQ(row[1], 0x8FFFu);
  EXPECT_EQ(row[2], 0x0000u);
  uint32_t back[3];
  to_argb8(Format::A4R4G4B4, row.data(), back, 3);
  // Expanding 0x8FFF replicates the alpha nibble: 8 -> 0x88.
  EXPECT_EQ(back[1], 0x88FFFFFFu);

  uint32_t x8[1] = {0x00112233u};
  uint32_t out[1];
  to_argb8(Format::X8R8G8B8, x8, out, 1);
  EXPECT_EQ(out[0], 0xFF112233u);

  EXPECT_EQ(bytes_per_pixel(Format::A8R8G8B8), 4u);
  EXPECT_EQ(bytes_per_pixel(Format::X4R4G4B4), 2u);
  EXPECT_EQ(bytes_per_pixel(Format::Index16), 2u);
  // A code outside the listed formats reports zero bytes.
  EXPECT_EQ(bytes_per_pixel(static_cast<Format>(20)), 0u);
  // Index16 has a size but does not count as a pixel format.
  EXPECT_FALSE(is_pixel_format(Format::Index16));
  EXPECT_TRUE(is_pixel_format(Format::X4R4G4B4));
}

}  // namespace
}  // namespace host::gfx
