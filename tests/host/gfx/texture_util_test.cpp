// Textures from pictures in memory: exact sizes, conversion, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gfx/device.h"

namespace host::gfx {
namespace {

// A 24-bit bottom-up BMP whose pixel (x, y) is rgb(x * 5, y * 7, 200).
std::vector<uint8_t> bmp24(uint32_t w, uint32_t h) {
  // Each pixel row takes 3 bytes per pixel and is padded to a multiple of 4 bytes. For w = 33 that
  // is 99 bytes, rounded up to 100; for w = 40 it is 120, already aligned. The 54 is the 14-byte
  // file header plus the 40-byte info header, which is also the pixel data offset written at byte
  // 10.
  uint32_t row = (w * 3 + 3) & ~3u, size = 54 + row * h;
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  put32(34, row * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // The rows are stored bottom-up, so picture row y sits at stored row h - 1 - y. Each pixel's
      // bytes are in blue, green, red order.
      uint8_t* p = &b[54 + (h - 1 - y) * row + x * 3];
      p[0] = 200;
      p[1] = static_cast<uint8_t>(y * 7);
      p[2] = static_cast<uint8_t>(x * 5);
    }
  return b;
}

struct FromMemory : testing::Test {
  void make(uint32_t max_side) {
    Caps caps;
    caps.max_texture_size = max_side;
    *gfx.out() = Gfx::create(caps);
    PresentParams p;
    p.back_buffer_width = 16;
    p.back_buffer_height = 16;
    ASSERT_EQ(gfx->create_device(p, nullptr, dev.out()), Result::Ok);
  }
  Ref<Gfx> gfx;
  Ref<Device> dev;
};

TEST_F(FromMemory, KeepsTheExactSizeAndConverts) {
  make(4096);
  auto file = bmp24(40, 9);  // neither side a power of two
  ImageInfo info;
  Ref<Texture> tex;
  ASSERT_EQ(create_texture_from_memory(dev.get(), file.data(), file.size(), 0, 0, 1, 0, Format::A1R5G5B5,
                                       Pool::SystemMem, &info, tex.out()),
            Result::Ok);
  EXPECT_EQ(info.width, 40u);
  EXPECT_EQ(info.height, 9u);
  // The info reports the picture as it was decoded, a 24-bit BMP read as X8R8G8B8. The texture
  // itself takes the requested A1R5G5B5.
  EXPECT_EQ(info.format, Format::X8R8G8B8);
  SurfaceDesc d;
  tex->level_desc(0, &d);
  EXPECT_EQ(d.width, 40u);
  EXPECT_EQ(d.height, 9u);
  EXPECT_EQ(d.format, Format::A1R5G5B5);
  LockedRect lr;
  ASSERT_EQ(tex->lock(0, &lr), Result::Ok);
  uint16_t px;
  // Reads pixel (30, 8) at 2 bytes per pixel: red 30 * 5 = 150, green 8 * 7 = 56, blue 200. This
  // shows both the row order and the conversion.
  std::memcpy(&px, static_cast<uint8_t*>(lr.bits) + 8 * lr.pitch + 30 * 2, 2);
  tex->unlock(0);
  EXPECT_EQ(px, reduce_pixel(Format::A1R5G5B5, 0xFF000000u | (150u << 16) | (56u << 8) | 200u));
}

TEST_F(FromMemory, RefusesPicturesLargerThanTheDeviceMaximum) {
  make(32);
  // The width 33 is one over the maximum of 32, while 32 by 32 fits exactly.
  auto wide = bmp24(33, 4), fits = bmp24(32, 32);
  Ref<Texture> tex;
  EXPECT_EQ(create_texture_from_memory(dev.get(), wide.data(), wide.size(), 0, 0, 1, 0, Format::A8R8G8B8,
                                       Pool::SystemMem, nullptr, tex.out()),
            Result::InvalidCall);
  EXPECT_FALSE(tex);
  EXPECT_EQ(create_texture_from_memory(dev.get(), fits.data(), fits.size(), 0, 0, 1, 0, Format::A8R8G8B8,
                                       Pool::SystemMem, nullptr, tex.out()),
            Result::Ok);
}

TEST_F(FromMemory, RefusesCorruptDataAndOtherSizes) {
  make(4096);
  auto file = bmp24(8, 8);
  Ref<Texture> tex;
  // Twenty bytes end inside the 54-byte header.
  EXPECT_EQ(create_texture_from_memory(dev.get(), file.data(), 20, 0, 0, 1, 0, Format::A8R8G8B8,
                                       Pool::SystemMem, nullptr, tex.out()),
            Result::InvalidCall);
  EXPECT_EQ(create_texture_from_memory(dev.get(), file.data(), file.size(), 16, 16, 1, 0, Format::A8R8G8B8,
                                       Pool::SystemMem, nullptr, tex.out()),
            Result::InvalidCall);  // nothing is stretched
  // The size 8 by 8 matches the picture, and Format::Unknown takes the file's own format.
  EXPECT_EQ(create_texture_from_memory(dev.get(), file.data(), file.size(), 8, 8, 1, 0, Format::Unknown,
                                       Pool::SystemMem, nullptr, tex.out()),
            Result::Ok);
  EXPECT_EQ(tex->format(), Format::X8R8G8B8);
}

}  // namespace
}  // namespace host::gfx
