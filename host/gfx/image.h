// Picture decoding from memory: PNG (libpng), JPEG (libjpeg), BMP/DIB and TGA of our own.
// Stands behind the "texture from file in memory" creation of the device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::gfx {

// A decoded picture. source_format is the file's own format as one of our format numbers:
// 21 (A8R8G8B8) when the file carries alpha, 22 (X8R8G8B8) otherwise.
struct Picture {
  uint32_t width = 0, height = 0;
  uint32_t source_format = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row-major, no padding
};

// Largest width and height a picture may have; larger ones are refused before any
// allocation.
inline constexpr uint32_t kMaxPictureSide = 8192;

// Decodes PNG, JPEG, BMP/DIB or TGA (recognised by content, not by name). Returns false on
// unknown, corrupt, truncated or oversized data; *out is then left empty.
bool decode_picture(const void* data, size_t size, Picture* out);

// Writes w x h pixels (0xAARRGGBB, row-major) as an 8-bit RGB PNG file (native path);
// the alpha is left out, since a frame's alpha carries nothing. False when the file
// cannot be written.
bool write_png_rgb(const char* native_path, const uint32_t* argb, uint32_t w, uint32_t h);

}  // namespace host::gfx
