// Pixel formats of the device. The numbers are the ones game code stores and compares
// (texture depth probing, the 16-bit option), so they keep their historic values.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::gfx {

enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  X4R4G4B4 = 30,
  Index16 = 101,
};

// True for the seven pixel formats above (not Unknown, not the index format).
bool is_pixel_format(Format f);
// 4 or 2 for pixel formats, 2 for Index16, 0 otherwise.
uint32_t bytes_per_pixel(Format f);
// Formats without alpha read as alpha 255.
bool has_alpha(Format f);

// One pixel in its stored form (the low 16 bits for 16-bit formats) to 0xAARRGGBB.
// 5- and 6-bit channels are widened by bit replication, 4-bit ones by x * 17, the
// 1-bit alpha to 0 or 255.
uint32_t expand_pixel(Format f, uint32_t raw);
// 0xAARRGGBB to the stored form: each channel keeps its top bits (truncation, no
// dithering); X formats store their unused bits as ones, as display hardware reads them.
uint32_t reduce_pixel(Format f, uint32_t argb);

// Row conversions; src and dst must not overlap. n is a pixel count.
void to_argb8(Format f, const void* src, uint32_t* dst, size_t n);
void from_argb8(Format f, const uint32_t* src, void* dst, size_t n);

}  // namespace host::gfx
