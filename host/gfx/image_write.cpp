/*
 * Writes a picture to a PNG file through libpng's write interface, one row at a time. Each
 * 0xAARRGGBB pixel is split into three bytes and its alpha is dropped.
 */
#include <png.h>

#include <cstdio>
#include <vector>

#include "host/gfx/image.h"

namespace host::gfx {

bool write_png_rgb(const char* native_path, const uint32_t* argb, uint32_t w, uint32_t h) {
  std::FILE* f = std::fopen(native_path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // Built before setjmp, so when a libpng error jumps back, the buffer already exists and is freed
  // normally on return from that branch.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  // libpng reports errors by jumping back here. Both structs and the file are released before
  // failing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = argb[static_cast<size_t>(y) * w + x];
      // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is
      // never read. For example, 0x80FF2010 gives the bytes FF 20 10.
      row[3 * x] = static_cast<uint8_t>(c >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A full disk shows at the close, not at the writes.
  return std::fclose(f) == 0;
}

}  // namespace host::gfx
