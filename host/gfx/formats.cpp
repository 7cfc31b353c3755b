/*
 * Converts pixels between the device's stored formats and 0xAARRGGBB. expand_pixel and
 * reduce_pixel handle single values, and the row converters take a copy for the 32-bit formats or
 * go pixel by pixel through them for the 16-bit ones. X8R8G8B8 rows pass through copy_opaque, so
 * their unused byte reads and is stored as 255.
 */
#include "host/gfx/formats.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::gfx {

namespace {

// dst = src | 0xFF000000 for n pixels: a frame's picture is copied this way each time it
// is presented, so it goes four pixels a step.
void copy_opaque(const void* src, uint32_t* dst, size_t n) {
  // Pixels are read with unaligned loads or memcpy, so src need not be 4-byte aligned.
  const auto* s = static_cast<const uint8_t*>(src);
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Four pixels per SSE2 step; the scalar loop below finishes the last n % 4, or all of them
  // without SSE2.
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
  }
#endif
  for (; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, s + 4 * i, 4);
    dst[i] = v | 0xFF000000u;
  }
}

// Bit replication reaches the whole range: widen5(31) = 248 | 7 = 255, widen5(16) = 128 | 4 = 132,
// widen6(63) = 252 | 3 = 255.
inline uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t widen6(uint32_t v) { return (v << 2) | (v >> 4); }
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

bool is_pixel_format(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: return true;
    default: return false;
  }
}

uint32_t bytes_per_pixel(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
    case Format::Index16: return 2;
    default: return 0;
  }
}

bool has_alpha(Format f) { return f == Format::A8R8G8B8 || f == Format::A1R5G5B5 || f == Format::A4R4G4B4; }

uint32_t expand_pixel(Format f, uint32_t p) {
  switch (f) {
    case Format::A8R8G8B8: return p;
    case Format::X8R8G8B8: return p | 0xFF000000u;
    case Format::R5G6B5: return pack(255, widen5((p >> 11) & 31), widen6((p >> 5) & 63), widen5(p & 31));
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
      // X1R5G5B5 ignores bit 15 and reads opaque; A1R5G5B5 takes it as alpha, so 0x8000 gives
      // alpha 255 and 0x7FFF gives 0.
      uint32_t a = (f == Format::X1R5G5B5 || (p & 0x8000)) ? 255 : 0;
      return pack(a, widen5((p >> 10) & 31), widen5((p >> 5) & 31), widen5(p & 31));
    }
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: {
      uint32_t a = f == Format::X4R4G4B4 ? 255 : ((p >> 12) & 15) * 17;
      return pack(a, ((p >> 8) & 15) * 17, ((p >> 4) & 15) * 17, (p & 15) * 17);
    }
    default: return 0;
  }
}

uint32_t reduce_pixel(Format f, uint32_t c) {
  uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  switch (f) {
    case Format::A8R8G8B8: return c;
    case Format::X8R8G8B8: return c | 0xFF000000u;
    // Example: 0xFF808080 gives r = 16, g = 32, b = 16, so 0x8000 | 0x0400 | 0x0010 = 0x8410;
    // expanding that back gives 0xFF848284, not the input.
    case Format::R5G6B5: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case Format::X1R5G5B5: return 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case Format::A1R5G5B5: return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case Format::A4R4G4B4: return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case Format::X4R4G4B4: return 0xF000u | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default: return 0;
  }
}

void to_argb8(Format f, const void* src, uint32_t* dst, size_t n) {
  // Checked before the 4-byte case, since a plain copy would pass on whatever the unused top byte
  // holds.
  if (f == Format::X8R8G8B8) {
    copy_opaque(src, dst, n);
    return;
  }
  if (bytes_per_pixel(f) == 4) {
    std::memcpy(dst, src, n * 4);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(src);
  for (size_t i = 0; i < n; ++i) {
    uint16_t p;
    std::memcpy(&p, s + 2 * i, 2);
    dst[i] = expand_pixel(f, p);
  }
}

void from_argb8(Format f, const uint32_t* src, void* dst, size_t n) {
  if (f == Format::X8R8G8B8) {
    copy_opaque(src, static_cast<uint32_t*>(dst), n);
    return;
  }
  if (bytes_per_pixel(f) == 4) {
    std::memcpy(dst, src, n * 4);
    return;
  }
  auto* d = static_cast<uint8_t*>(dst);
  for (size_t i = 0; i < n; ++i) {
    // For 16-bit formats reduce_pixel leaves the upper 16 bits zero, so the cast loses nothing.
    auto p = static_cast<uint16_t>(reduce_pixel(f, src[i]));
    std::memcpy(d + 2 * i, &p, 2);
  }
}

}  // namespace host::gfx
