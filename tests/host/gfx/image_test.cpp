/*
 * Builds small picture files in memory and passes them to decode_picture. PNG and JPEG are written
 * with libpng and libjpeg, BMP/DIB and TGA by hand. Each result is compared by width, height,
 * source_format and ARGB pixels, top row first. Each format has a table of valid cases covering
 * depths, palettes, transparency and row order, then corrupt, truncated or out-of-range inputs. A
 * failure must return false and also reset the Picture to zero size with no pixels, which
 * expect_fails checks by prefilling it.
 */
#include "host/gfx/image.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

using host::gfx::decode_picture;
using host::gfx::Picture;
using Bytes = std::vector<uint8_t>;

// Values expected in source_format: kA8R8G8B8 where the picture keeps alpha, kX8R8G8B8 where it
// comes out opaque.
constexpr uint32_t kA8R8G8B8 = 21, kX8R8G8B8 = 22;

// Little-endian, as the BMP and TGA headers store their fields.
void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Big-endian, as PNG chunk fields are stored.
void put32be(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back((v >> s) & 0xFF);
}

// Requires success and a pixel vector of exactly width * height entries.
Picture decode(const Bytes& b) {
  Picture p;
  EXPECT_TRUE(decode_picture(b.data(), b.size(), &p));
  EXPECT_EQ(p.argb.size(), size_t{p.width} * p.height);
  return p;
}

// Decodes a written picture and compares it whole (pixels top row first).
void expect_picture(const Bytes& file, uint32_t w, uint32_t h, uint32_t format,
                    const std::vector<uint32_t>& argb) {
  const Picture p = decode(file);
  EXPECT_EQ(p.width, w);
  EXPECT_EQ(p.height, h);
  EXPECT_EQ(p.source_format, format);
  EXPECT_EQ(p.argb, argb);
}

// Prefills the output with junk so a failing decode is seen to clear it.
void expect_fails(const Bytes& b) {
  Picture p;
  p.width = 7;
  p.argb.assign(3, 1);
  EXPECT_FALSE(decode_picture(b.data(), b.size(), &p));
  EXPECT_EQ(p.width, 0u);
  EXPECT_EQ(p.height, 0u);
  EXPECT_TRUE(p.argb.empty());
}

// ------------------------------------------------------------------ PNG

struct PngSpec {
  uint32_t w, h;
  int color_type, depth;
  Bytes pixels;  // packed rows as PNG stores them, no filter byte
  std::vector<png_color> palette = {};
  Bytes trns = {};  // palette alphas
  bool interlace = false;
  png_color_16 trns_color = {};  // gray/RGB transparent colour, used when has_trns_color
  bool has_trns_color = false;
};

// libpng write callback: appends each block to the Bytes passed as the io pointer.
void png_append(png_structp png, png_bytep data, size_t len) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}

Bytes write_png(const PngSpec& s) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any write error; the structs are freed and an empty file is
  // returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "png writer failed";
    return {};
  }
  png_set_write_fn(png, &out, png_append, nullptr);
  png_set_IHDR(png, info, s.w, s.h, s.depth, s.color_type,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
  // A tRNS colour marks one gray or RGB value as fully transparent.
  if (s.has_trns_color) png_set_tRNS(png, info, nullptr, 0, &s.trns_color);
  png_write_info(png, info);
  std::vector<png_bytep> rows(s.h);
  // The row stride is the pixel byte count divided by the height, so pixels must hold h equal
  // rows.
  const size_t stride = s.pixels.size() / s.h;
  for (uint32_t y = 0; y < s.h; ++y) rows[y] = const_cast<png_bytep>(s.pixels.data() + y * stride);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngCase {
  const char* name;
  PngSpec spec;
  uint32_t format;
  std::vector<uint32_t> argb;
};

std::vector<PngCase> png_cases() {
  std::vector<PngCase> c;
  c.push_back({"gray8",
               {2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 0x80, 0xFF, 0x10}},
               kX8R8G8B8,
               {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF101010}});
  // 2-bit gray widens by replication: 1 -> 0x55, 2 -> 0xAA.
  c.push_back({"gray2",
               {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}},
               kX8R8G8B8,
               {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}});
  // Gray-alpha pairs are gray then alpha: (0x40, 0x00) becomes 0x00404040, and an alpha channel
  // reports kA8R8G8B8.
  c.push_back({"gray_alpha",
               {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x00, 0xC0, 0x80}},
               kA8R8G8B8,
               {0x00404040, 0x80C0C0C0}});
  // Sixteen-bit samples keep their high byte: 0x1234 -> 0x12, 0xABCD -> 0xAB.
  c.push_back({"rgb16",
               {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}},
               kX8R8G8B8,
               {0xFF12ABFF}});
  c.push_back({"rgba",
               {2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 250, 251, 252, 253}},
               kA8R8G8B8,
               {0x04010203, 0xFDFAFBFC}});
  {
    // Indices 2, 0 and 1 pick blue, red and green.
    PngSpec s{3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1}};
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    c.push_back({"palette", s, kX8R8G8B8, {0xFF0000FF, 0xFFFF0000, 0xFF00FF00}});
    s.trns = {0, 128};  // entry 2 stays opaque
    // A tRNS shorter than the palette still makes the result kA8R8G8B8; entry 0 gets alpha 0 and
    // entry 1 gets alpha 128.
    c.push_back({"palette_trns", s, kA8R8G8B8, {0xFF0000FF, 0x00FF0000, 0x8000FF00}});
  }
  {
    // Four-bit indices, high nibble first: 0x01, 0x10 -> 0, 1, 1, 0.
    PngSpec s{4, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x10}};
    s.palette = {{10, 20, 30}, {40, 50, 60}};
    c.push_back({"palette4", s, kX8R8G8B8, {0xFF0A141E, 0xFF28323C, 0xFF28323C, 0xFF0A141E}});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_RGB, 8, {9, 8, 7, 1, 2, 3}};
    s.has_trns_color = true;
    s.trns_color.red = 9, s.trns_color.green = 8, s.trns_color.blue = 7;
    // The pixel equal to the transparent colour 9, 8, 7 gets alpha 0, and the other stays opaque.
    c.push_back({"rgb_trns_color", s, kA8R8G8B8, {0x00090807, 0xFF010203}});
  }
  {
    // Adam7 spreads a 9 x 9 picture over all seven passes.
    PngSpec s{9, 9, PNG_COLOR_TYPE_RGB, 8, {}};
    std::vector<uint32_t> want;
    for (uint32_t y = 0; y < 9; ++y)
      for (uint32_t x = 0; x < 9; ++x) {
        // Every pixel gets distinct values; x * 20 is at most 160, so nothing wraps.
        const uint8_t r = static_cast<uint8_t>(x * 20), g = static_cast<uint8_t>(y * 20),
                      b = static_cast<uint8_t>(x + y);
        s.pixels.insert(s.pixels.end(), {r, g, b});
        want.push_back(0xFF000000u | r << 16 | g << 8 | b);
      }
    s.interlace = true;
    c.push_back({"interlaced", s, kX8R8G8B8, want});
  }
  return c;
}

TEST(DecodePng, ColourTypesDepthsAndTransparency) {
  for (const PngCase& c : png_cases()) {
    SCOPED_TRACE(c.name);
    expect_picture(write_png(c.spec), c.spec.w, c.spec.h, c.format, c.argb);
  }
}

// Rewrites the IHDR size fields and fixes the chunk's CRC, so libpng itself sees a valid
// header that claims the given size.
Bytes with_ihdr_size(Bytes png, uint32_t w, uint32_t h) {
  Bytes field;
  put32be(field, w);
  put32be(field, h);
  // The offsets follow the fixed PNG start: an 8-byte signature, the IHDR length at 8, its type at
  // 12, width at 16 and height at 20.
  std::memcpy(&png[16], field.data(), 8);
  // The CRC covers the 4 type bytes and the 13 data bytes from offset 12, and it is stored right
  // after them at 29.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[12], 17));
  Bytes c;
  put32be(c, crc);
  std::memcpy(&png[29], c.data(), 4);
  return png;
}

TEST(DecodePng, CorruptTruncatedAndOversizedFail) {
  Bytes rgb(64 * 64 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  const Bytes good = write_png({64, 64, PNG_COLOR_TYPE_RGB, 8, rgb});
  ASSERT_EQ(decode(good).width, 64u);

  // Half the file cuts off part of the image data.
  expect_fails(Bytes(good.begin(), good.begin() + good.size() / 2));
  expect_fails(Bytes(good.begin(), good.begin() + 8));  // signature only
  Bytes bad_crc = good;
  bad_crc[20] ^= 1;  // inside IHDR, CRC left as it was
  expect_fails(bad_crc);
  Bytes bad_data = good;
  for (size_t i = 45; i < 80; ++i) bad_data[i] ^= 0x5A;  // inside the compressed image data
  expect_fails(bad_data);
  // Width 8193 is one over the largest allowed size; a zero height is refused as well.
  expect_fails(with_ihdr_size(good, 8193, 64));
  expect_fails(with_ihdr_size(good, 64, 0));
  // A valid header claiming the largest allowed size with a few bytes of data.
  expect_fails(with_ihdr_size(good, 8192, 8192));
}

// ------------------------------------------------------------------ JPEG

Bytes write_jpeg(uint32_t w, uint32_t h, int comps, const Bytes& pixels) {
  // The standard error manager exits the process on a libjpeg error instead of returning. Quality
  // 100 keeps the decoded colours close to the source.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = comps;
  c.in_color_space = comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < h) {
    // Each source row is w * comps bytes, taken at the row libjpeg asks for next.
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t{c.next_scanline} * w * comps);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocated the output with malloc, so it is released with free after copying.
  free(mem);
  return out;
}

// Compares each of the four 8-bit channels within tol, since JPEG is lossy.
void expect_near_argb(uint32_t got, uint32_t want, int tol) {
  for (int s = 0; s < 32; s += 8) {
    const int g = (got >> s) & 0xFF, w = (want >> s) & 0xFF;
    EXPECT_LE(std::abs(g - w), tol) << std::hex << got << " vs " << want;
  }
}

TEST(DecodeJpeg, ColourAndGray) {
  // 16 x 16: left half red-ish, right half blue-ish, flat within each 8 x 8 block.
  Bytes rgb;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      rgb.insert(rgb.end(), x < 8 ? std::initializer_list<uint8_t>{200, 40, 30}
                                  : std::initializer_list<uint8_t>{20, 60, 220});
  const Picture p = decode(write_jpeg(16, 16, 3, rgb));
  EXPECT_EQ(p.width, 16u);
  EXPECT_EQ(p.height, 16u);
  EXPECT_EQ(p.source_format, kX8R8G8B8);
  // 0xFFC8281E is 200, 40, 30, the left-half colour; the bottom-right pixel checked below is the
  // right-half 20, 60, 220.
  expect_near_argb(p.argb[0], 0xFFC8281E, 6);
  expect_near_argb(p.argb[15 * 16 + 15], 0xFF143CDC, 6);

  // 24 x 8 gray: the first 8 columns are 30 and the rest 230, read back as opaque gray with equal
  // channels.
  Bytes gray(24 * 8, 0);
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = (i % 24) < 8 ? 30 : 230;
  const Picture g = decode(write_jpeg(24, 8, 1, gray));
  EXPECT_EQ(g.width, 24u);
  expect_near_argb(g.argb[0], 0xFF1E1E1E, 2);
  expect_near_argb(g.argb[23], 0xFFE6E6E6, 2);
}

TEST(DecodeJpeg, CorruptAndTruncatedFail) {
  Bytes rgb(32 * 32 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
  const Bytes good = write_jpeg(32, 32, 3, rgb);
  // Decodes the intact file once before the corrupted copies are tried.
  decode(good);
  expect_fails(Bytes(good.begin(), good.begin() + good.size() / 2));
  expect_fails(Bytes(good.begin(), good.begin() + 3));
  // Start-of-image, then an APP0 marker whose length covers only itself, then junk, so there is no
  // frame to decode.
  expect_fails(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34, 0x56});
}

// ------------------------------------------------------------------ BMP / DIB

struct Bmp {
  // Signed width and height as stored in the header; a negative height means the rows are stored
  // top row first.
  int32_t w, h;
  uint16_t bpp;
  uint32_t compression = 0;
  std::vector<uint32_t> masks = {};    // written after the 40-byte header
  std::vector<uint32_t> palette = {};  // 0x00RRGGBB
  Bytes pixels = {};
  bool file_header = true;
};

// Writes the 40-byte info header and then the masks, palette and pixels. The header holds its
// size, width, height, one plane, depth, compression, image size, two resolution fields, colours
// used (the palette size) and important colours 0. With file_header, a 14-byte 'BM' header with
// the total size and pixel offset goes in front.
Bytes write_bmp(const Bmp& b) {
  Bytes info;
  put32(info, 40);
  put32(info, static_cast<uint32_t>(b.w));
  put32(info, static_cast<uint32_t>(b.h));
  put16(info, 1);
  put16(info, b.bpp);
  put32(info, b.compression);
  put32(info, static_cast<uint32_t>(b.pixels.size()));
  put32(info, 2835);
  put32(info, 2835);
  put32(info, static_cast<uint32_t>(b.palette.size()));
  put32(info, 0);
  for (uint32_t m : b.masks) put32(info, m);
  for (uint32_t c : b.palette) put32(info, c);
  Bytes out;
  if (b.file_header) {
    out = {'B', 'M'};
    put32(out, static_cast<uint32_t>(14 + info.size() + b.pixels.size()));
    put32(out, 0);
    // The pixels start right after both headers, the masks and the palette.
    put32(out, static_cast<uint32_t>(14 + info.size()));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), b.pixels.begin(), b.pixels.end());
  return out;
}

struct BmpCase {
  const char* name;
  Bmp bmp;
  uint32_t w, h, format;
  std::vector<uint32_t> argb;  // top row first
};

std::vector<BmpCase> bmp_cases() {
  std::vector<BmpCase> c;
  // 3 x 2, 24-bit, bottom-up: rows of 9 bytes padded to 12.
  c.push_back({"rgb24_bottom_up",
               {3, 2, 24, 0, {}, {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                                      10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}},
               3,
               2,
               kX8R8G8B8,
               {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}});
  // One 3-byte pixel per row is padded to 4; height -2 stores the top row first.
  c.push_back({"rgb24_top_down",
               {1, -2, 24, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}},
               1,
               2,
               kX8R8G8B8,
               {0xFF030201, 0xFF060504}});
  // Plain 32-bit keeps no alpha: the fourth byte is unused.
  c.push_back({"rgb32_no_alpha",
               {2, 1, 32, 0, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
               2,
               1,
               kX8R8G8B8,
               {0xFF030201, 0xFF070605}});
  // Compression 6 carries four masks including alpha: bytes 1, 2, 3, 4 read as 0x04030201 give
  // A=04, R=03, G=02, B=01.
  c.push_back({"argb32_bitfields",
               {2, 1, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {1, 2, 3, 4, 5, 6, 7, 0}},
               2,
               1,
               kA8R8G8B8,
               {0x04030201, 0x00070605}});
  // Compression 3 with red in the low byte: 0x04030201 gives R=01, G=02, B=03, and with no alpha
  // mask the result is opaque.
  c.push_back({"rgb32_bitfields",
               {1, 1, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {}, {1, 2, 3, 4}},
               1,
               1,
               kX8R8G8B8,
               {0xFF010203}});
  // 16-bit default is 5-5-5; 0x7FFF is white, 0x001F full blue.
  c.push_back(
      {"rgb555", {2, 1, 16, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00}}, 2, 1, kX8R8G8B8, {0xFFFFFFFF, 0xFF0000FF}});
  // 5-6-5 through bit fields: 0x07E0 is full green, 0x8410 is mid gray (widened).
  c.push_back({"rgb565",
               {2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x10, 0x84}},
               2,
               1,
               kX8R8G8B8,
               {0xFF00FF00, 0xFF848284}});
  // Palette entries are 0x00RRGGBB; the three indices are padded to a 4-byte row.
  c.push_back({"pal8",
               {3, 1, 8, 0, {}, {0x112233, 0x445566, 0x778899}, {2, 0, 1, 0}},
               3,
               1,
               kX8R8G8B8,
               {0xFF778899, 0xFF112233, 0xFF445566}});
  // An index beyond the stored palette reads as black instead of past the palette.
  c.push_back(
      {"pal8_out_of_range", {1, 1, 8, 0, {}, {0x112233}, {9, 0, 0, 0}}, 1, 1, kX8R8G8B8, {0xFF000000}});
  // Four-bit indices, high nibble first: 0x10, 0x10 -> 1, 0, 1.
  c.push_back({"pal4",
               {3, 1, 4, 0, {}, {0x000000, 0xFFFFFF}, {0x10, 0x10, 0, 0}},
               3,
               1,
               kX8R8G8B8,
               {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  // One-bit indices, most significant bit first: 0xA0, 0x40 give 1,0,1,0,0,0,0,0,0,1, and index 1
  // is 0xFF0000.
  c.push_back({"pal1",
               {10, 1, 1, 0, {}, {0x0000FF, 0xFF0000}, {0xA0, 0x40, 0, 0}},
               10,
               1,
               kX8R8G8B8,
               {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF,
                0xFF0000FF, 0xFF0000FF, 0xFFFF0000}});
  // RLE8: bottom row: run of 3 x index 1; end of line; top row: literal 2,0,1 (padded); end.
  c.push_back({"rle8",
               {3, 2, 8, 1, {}, {0x000000, 0xFF0000, 0x00FF00}, {3, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1}},
               3,
               2,
               kX8R8G8B8,
               {0xFF00FF00, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}});
  // Without the 14-byte file header, the data starts at the 40-byte info header; bytes 9, 8, 7 are
  // blue, green and red.
  c.push_back(
      {"dib_without_file_header", {1, 1, 24, 0, {}, {}, {9, 8, 7, 0}, false}, 1, 1, kX8R8G8B8, {0xFF070809}});
  return c;
}

TEST(DecodeBmp, DepthsCompressionsAndOrientation) {
  for (const BmpCase& c : bmp_cases()) {
    SCOPED_TRACE(c.name);
    expect_picture(write_bmp(c.bmp), c.w, c.h, c.format, c.argb);
  }
}

TEST(DecodeBmp, BadHeadersAndShortDataFail) {
  // A 2 x 2 24-bit picture has 6-byte rows padded to 8, 16 bytes in all.
  const Bmp ok{2, 2, 24, 0, {}, {}, Bytes(16, 0x40)};
  decode(write_bmp(ok));
  Bytes shortdata = write_bmp(ok);
  // Dropping 5 bytes cuts 3 bytes of real pixels from the last stored row.
  shortdata.resize(shortdata.size() - 5);
  expect_fails(shortdata);
  // The last row may lack its padding, but nothing more.
  Bytes nopad = write_bmp(ok);
  // Dropping 2 bytes removes only that row's padding.
  nopad.resize(nopad.size() - 2);
  decode(nopad);

  // In order: zero width, zero height, negative width, width 8193, top-down height 8193, depth 7,
  // compression 9, RLE8 at 24 bits, top-down RLE8, a 16-bit mask with bits above 16, and a mask
  // with a gap.
  for (Bmp b : {Bmp{0, 2, 24}, Bmp{2, 0, 24}, Bmp{-2, 2, 24}, Bmp{8193, 1, 24}, Bmp{1, -8193, 24},
                Bmp{1, 1, 7}, Bmp{1, 1, 24, 9}, Bmp{1, 1, 24, 1} /* RLE8 needs 8 bits */,
                Bmp{1, -1, 8, 1} /* RLE is bottom-up only */, Bmp{1, 1, 16, 3, {0x30000, 0xFF00, 0xFF}},
                Bmp{1, 1, 32, 3, {0xF0F0, 0xFF0000, 0xFF}} /* gap in a mask */}) {
    // Every case gets the same 16 data bytes, so only the header can make it fail.
    b.pixels = Bytes(16, 0);
    SCOPED_TRACE(testing::Message() << b.w << "x" << b.h << " bpp " << b.bpp << " comp " << b.compression);
    expect_fails(write_bmp(b));
  }
  // A huge picture with no data behind it is refused before it is allocated.
  expect_fails(write_bmp({8192, 8192, 32, 0, {}, {}, Bytes(64, 0)}));
  // RLE data that ends without an end marker.
  expect_fails(write_bmp({4, 4, 8, 1, {}, {0, 0xFFFFFF}, {4, 1, 0, 0, 4, 1}}));
  // A palette longer than the file.
  Bytes pal = write_bmp({1, 1, 8, 0, {}, std::vector<uint32_t>(256, 0), {0, 0, 0, 0}});
  // Keeps both headers and only 100 of the 1024 palette bytes.
  pal.resize(14 + 40 + 100);
  expect_fails(pal);
}

// ------------------------------------------------------------------ TGA

struct Tga {
  // Brace order is type, depth, descriptor, then width and height. In the descriptor, 0x20 puts
  // the origin at the top, 0x10 runs rows right to left, and the low four bits count alpha bits.
  uint8_t type, depth, descriptor = 0;
  uint16_t w, h;
  Bytes cmap = {};  // raw colour-map entries
  uint16_t cmap_len = 0;
  uint8_t cmap_bits = 0;
  Bytes data = {};
  Bytes id = {};
};

// Writes the 18-byte header and then the id, the map and the pixel data. The header holds the id
// length, map type 1 when a map is given, image type, first map entry 0, map length and entry
// bits, x and y origin 0, width, height, depth and descriptor.
Bytes write_tga(const Tga& t) {
  Bytes out{static_cast<uint8_t>(t.id.size()), static_cast<uint8_t>(t.cmap_len ? 1 : 0), t.type};
  put16(out, 0);
  put16(out, t.cmap_len);
  out.push_back(t.cmap_bits);
  put16(out, 0);
  put16(out, 0);
  put16(out, t.w);
  put16(out, t.h);
  out.push_back(t.depth);
  out.push_back(t.descriptor);
  out.insert(out.end(), t.id.begin(), t.id.end());
  out.insert(out.end(), t.cmap.begin(), t.cmap.end());
  out.insert(out.end(), t.data.begin(), t.data.end());
  return out;
}

struct TgaCase {
  const char* name;
  Tga tga;
  uint32_t format;
  std::vector<uint32_t> argb;  // top row first
};

std::vector<TgaCase> tga_cases() {
  std::vector<TgaCase> c;
  // Bottom-left origin: the first stored row is the bottom one.
  c.push_back({"rgb24_bottom_up",
               {2, 24, 0, 1, 2, {}, 0, 0, {1, 2, 3, 4, 5, 6}, {'h', 'i'}},
               kX8R8G8B8,
               {0xFF060504, 0xFF030201}});
  // Descriptor 0x28 means a top-left origin with 8 alpha bits; bytes are B, G, R, A.
  c.push_back({"rgba32_top_down",
               {2, 32, 0x28, 2, 1, {}, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
               kA8R8G8B8,
               {0x04030201, 0x08070605}});
  // 0x801F has the alpha bit and full blue; 0x03E0 is full green with alpha 0.
  c.push_back({"argb1555",
               {2, 16, 0x21, 2, 1, {}, 0, 0, {0x1F, 0x80, 0xE0, 0x03}},
               kA8R8G8B8,
               {0xFF0000FF, 0x0000FF00}});
  // Descriptor 0x30 adds right to left, so the first stored pixel is the rightmost.
  c.push_back({"right_to_left",
               {2, 24, 0x30, 2, 1, {}, 0, 0, {1, 2, 3, 4, 5, 6}},
               kX8R8G8B8,
               {0xFF060504, 0xFF030201}});
  // Type 3 is gray.
  c.push_back({"gray8", {3, 8, 0x20, 2, 1, {}, 0, 0, {0x10, 0xF0}}, kX8R8G8B8, {0xFF101010, 0xFFF0F0F0}});
  // Type 1 with two 24-bit BGR map entries; index 7 lies beyond the map and reads as black.
  c.push_back({"mapped8",
               {1, 8, 0x20, 3, 1, {1, 2, 3, 4, 5, 6}, 2, 24, {1, 0, 7}},
               kX8R8G8B8,
               {0xFF060504, 0xFF030201, 0xFF000000}});
  // RLE, 3 x 2 top-down 32-bit: a run of 4 crossing the row end, then 2 raw pixels.
  c.push_back({"rle32_across_rows",
               {10, 32, 0x28, 3, 2, {}, 0, 0, {0x83, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}},
               kA8R8G8B8,
               {0x04030201, 0x04030201, 0x04030201, 0x04030201, 0x08070605, 0x0C0B0A09}});
  // 0x82 is a run of 3 of index 1 (green), then 0x00 is one raw pixel of index 0 (red).
  c.push_back({"rle_mapped",
               {9, 8, 0x20, 4, 1, {0, 0, 255, 0, 255, 0}, 2, 24, {0x82, 1, 0x00, 0}},
               kX8R8G8B8,
               {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000}});
  // 0x84 is a run of 5 copies of one gray byte.
  c.push_back({"rle_gray",
               {11, 8, 0x20, 5, 1, {}, 0, 0, {0x84, 0x77}},
               kX8R8G8B8,
               {0xFF777777, 0xFF777777, 0xFF777777, 0xFF777777, 0xFF777777}});
  return c;
}

TEST(DecodeTga, TypesDepthsRleAndOrigin) {
  for (const TgaCase& c : tga_cases()) {
    SCOPED_TRACE(c.name);
    expect_picture(write_tga(c.tga), c.tga.w, c.tga.h, c.format, c.argb);
  }
}

TEST(DecodeTga, BadHeadersAndShortDataFail) {
  // The first four are zero width, zero height, image type 4 and depth 20. The short one needs 2 *
  // 2 * 3 = 12 bytes. Run 0x8F has only 2 of the 3 bytes of its pixel. Raw packet 0x01 needs 6
  // bytes and gets 2. The map needs 6 bytes and gets 2.
  for (const Tga& t : {Tga{2, 24, 0, 0, 1, {}, 0, 0, Bytes(3)}, Tga{2, 24, 0, 1, 0, {}, 0, 0, Bytes(3)},
                       Tga{4, 24, 0, 1, 1, {}, 0, 0, Bytes(3)}, Tga{2, 20, 0, 1, 1, {}, 0, 0, Bytes(3)},
                       Tga{1, 8, 0, 1, 1, {}, 0, 0, Bytes(3)} /* mapped without a map */,
                       Tga{2, 24, 0, 2, 2, {}, 0, 0, Bytes(11)} /* one byte short */,
                       Tga{10, 24, 0, 4, 4, {}, 0, 0, {0x8F, 1, 2}} /* run cut off */,
                       Tga{10, 24, 0, 4, 1, {}, 0, 0, {0x81, 1, 2, 3, 0x01, 1, 2}} /* raw packet cut off */,
                       Tga{1, 8, 0, 1, 1, {1, 2}, 2, 24, {0}} /* map longer than the file */}) {
    SCOPED_TRACE(testing::Message() << "type " << int{t.type} << " " << t.w << "x" << t.h);
    expect_fails(write_tga(t));
  }
}

TEST(DecodePicture, UnknownAndEmptyInputFail) {
  // Empty input, a DDS header, a bare 'BM' and bytes matching no known signature all fail.
  expect_fails({});
  expect_fails({'D', 'D', 'S', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  expect_fails({'B', 'M'});
  expect_fails(Bytes(40, 0xAB));
  Picture p;
  // A null data pointer fails even with a nonzero size.
  EXPECT_FALSE(decode_picture(nullptr, 10, &p));
  const Bytes one = write_tga({2, 24, 0, 1, 1, {}, 0, 0, {1, 2, 3}});
  // A valid TGA still fails when there is no Picture to fill.
  EXPECT_FALSE(decode_picture(one.data(), one.size(), nullptr));
}

}  // namespace
