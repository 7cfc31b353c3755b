// The rasterizer's insides that its files share (raster.cpp, raster_triangle.cpp,
// raster_fast.cpp, raster_varying.cpp): the device's state values, the per-pixel
// arithmetic (sampling, combining, blending, the target's pixels) and the spans' common
// end. Every helper a span calls per pixel stays inline here, so that a span in one file
// is compiled with the same arithmetic inlined as it was beside it. Internal to
// talvin_host_gfx.
#pragma once
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/gfx/raster.h"
#include "host/gfx/raster_span.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host::gfx::raster::internal {

// Device state values (see device.h; repeated as plain numbers to keep this file free of
// the device's types).
constexpr uint32_t kOpDisable = 1, kOpSelect1 = 2, kOpSelect2 = 3, kOpModulate = 4, kOpAdd = 7,
                   kOpSubtract = 10;
constexpr uint32_t kArgTexture = 2;
constexpr uint32_t kFilterLinear = 2;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                   kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8,
                   kBlendDestColor = 9, kBlendInvDestColor = 10;
constexpr uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
                   kCmpNotEqual = 6, kCmpGreaterEqual = 7;

// Screen coordinates beyond this many pixels are refused, so edge arithmetic in 1/256
// pixel units stays inside 64 bits.
constexpr double kMaxCoord = 2097152.0;  // 2^21
// Guard band for clip-space triangles, in multiples of the viewport half size.
constexpr float kGuard = 64.0f;

inline uint32_t ch(uint32_t c, int shift) { return (c >> shift) & 255; }
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------- sampling

inline int64_t wrap_coord(int64_t i, uint32_t size, uint32_t mode) {
  const int64_t n = size;
  if (i >= 0 && i < n) return i;  // most lookups: no division
  if (mode == kAddressClamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
  // One period out (a scrolled layer's texels): no division either.
  if (i < 0 && i >= -n) return i + n;
  if (i >= n && i < 2 * n) return i - n;
  int64_t m = i % n;
  return m < 0 ? m + size : m;
}

struct Sampler {
  const uint32_t* texels;
  uint32_t w, h, alpha_or, addr_u, addr_v;
  bool linear;
};

// s, t: texel coordinates in 16.16 fixed point.
inline uint32_t sample_point(const Sampler& sp, int64_t s, int64_t t) {
  int64_t x = wrap_coord(s >> 16, sp.w, sp.addr_u);
  int64_t y = wrap_coord(t >> 16, sp.h, sp.addr_v);
  return sp.texels[y * sp.w + x] | sp.alpha_or;
}

// Bilinear over the 2 x 2 texels around the sample, weights quantised to 8 bits, so a
// sample at a texel centre is that texel exactly.
inline uint32_t bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
  uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    uint32_t v = ch(c00, sh) * w00 + ch(c10, sh) * w10 + ch(c01, sh) * w01 + ch(c11, sh) * w11;
    out |= ((v + 32768) >> 16) << sh;
  }
  return out;
}

// The 2 x 2 texels around a sample and the weights of the right and lower ones.
struct Taps {
  uint32_t c00, c10, c01, c11, fx, fy;
};

inline Taps linear_taps(const Sampler& sp, int64_t s, int64_t t) {
  s -= 32768;
  t -= 32768;
  uint32_t fx = static_cast<uint32_t>((s >> 8) & 255), fy = static_cast<uint32_t>((t >> 8) & 255);
  int64_t x0 = wrap_coord(s >> 16, sp.w, sp.addr_u), x1 = wrap_coord((s >> 16) + 1, sp.w, sp.addr_u);
  int64_t y0 = wrap_coord(t >> 16, sp.h, sp.addr_v), y1 = wrap_coord((t >> 16) + 1, sp.h, sp.addr_v);
  const uint32_t* r0 = sp.texels + y0 * sp.w;
  const uint32_t* r1 = sp.texels + y1 * sp.w;
  return {r0[x0], r0[x1], r1[x0], r1[x1], fx, fy};
}

inline uint32_t sample_linear(const Sampler& sp, int64_t s, int64_t t) {
  Taps k = linear_taps(sp, s, t);
  return bilerp(k.c00, k.c10, k.c01, k.c11, k.fx, k.fy) | sp.alpha_or;
}

inline uint32_t sample(const Sampler& sp, int64_t s, int64_t t) {
  if (!sp.texels) return 0xFFFFFFFFu;
  return sp.linear ? sample_linear(sp, s, t) : sample_point(sp, s, t);
}

// ---------------------------------------------------------------- four samples at a time
// The same samples as sample_point and sample_linear, four pixels a call: with SSE2 the
// bilinear arithmetic, with AVX2 also the texel indices and their wrapping, falling back
// where those need more than 32-bit lanes or a division.

template <int Filter>
inline uint32_t sample_fast(const Sampler& sp, int64_t s, int64_t t) {
  return Filter == 0 ? sample_point(sp, s, t) : sample_linear(sp, s, t);
}

#if defined(__SSE2__)
constexpr bool kVectorSteps = true;

// bilerp of four pixels at once with its integer sums: a row's blend
// c * (256 - fx) + c' * fx stays below 2^16, the blend of the two rows is taken in 32 bits.
inline __m128i bilerp4(__m128i c00, __m128i c10, __m128i c01, __m128i c11, __m128i fx, __m128i fy) {
  const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k32768 = _mm_set1_epi32(32768);
  // A pixel's weight in each of its four 16-bit channels: pixels 0, 1 (low) or 2, 3 (high).
  auto spread = [](__m128i w, bool high) {
    __m128i w16 = _mm_packs_epi32(w, w);
    w16 = _mm_unpacklo_epi16(w16, w16);
    return high ? _mm_unpackhi_epi32(w16, w16) : _mm_unpacklo_epi32(w16, w16);
  };
  auto pair = [&](bool high) {
    auto widen = [&](__m128i c) { return high ? _mm_unpackhi_epi8(c, zero) : _mm_unpacklo_epi8(c, zero); };
    __m128i wx = spread(fx, high), wy = spread(fy, high);
    __m128i gx = _mm_sub_epi16(k256, wx), gy = _mm_sub_epi16(k256, wy);
    __m128i h0 = _mm_add_epi16(_mm_mullo_epi16(widen(c00), gx), _mm_mullo_epi16(widen(c10), wx));
    __m128i h1 = _mm_add_epi16(_mm_mullo_epi16(widen(c01), gx), _mm_mullo_epi16(widen(c11), wx));
    __m128i l0 = _mm_mullo_epi16(h0, gy), u0 = _mm_mulhi_epu16(h0, gy);
    __m128i l1 = _mm_mullo_epi16(h1, wy), u1 = _mm_mulhi_epu16(h1, wy);
    auto sum = [&](__m128i p0, __m128i p1) {
      return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(p0, p1), k32768), 16);
    };
    return _mm_packs_epi32(sum(_mm_unpacklo_epi16(l0, u0), _mm_unpacklo_epi16(l1, u1)),
                           sum(_mm_unpackhi_epi16(l0, u0), _mm_unpackhi_epi16(l1, u1)));
  };
  return _mm_packus_epi16(pair(false), pair(true));
}

// Four bilinear samples.
inline void bilinear4(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
  Taps k[4];
  for (int q = 0; q < 4; ++q) k[q] = linear_taps(sp, s[q], t[q]);
  auto lanes = [&](uint32_t Taps::*m) {
    return _mm_setr_epi32(static_cast<int>(k[0].*m), static_cast<int>(k[1].*m), static_cast<int>(k[2].*m),
                          static_cast<int>(k[3].*m));
  };
  __m128i px = bilerp4(lanes(&Taps::c00), lanes(&Taps::c10), lanes(&Taps::c01), lanes(&Taps::c11),
                       lanes(&Taps::fx), lanes(&Taps::fy));
  px = _mm_or_si128(px, _mm_set1_epi32(static_cast<int>(sp.alpha_or)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
}

// Bilinear samples of a row of a fast span (one pair of texel rows, weight fy), s stepping
// by sx with every x0 and x0 + 1 inside the rows: the first m / 4 * 4 of them.
inline void row_linear4(const uint32_t* row0, const uint32_t* row1, int64_t s, int64_t sx, uint32_t fy,
                        uint32_t alpha_or, int32_t m, uint32_t* tex) {
  const __m128i wy = _mm_set1_epi32(static_cast<int>(fy)), aor = _mm_set1_epi32(static_cast<int>(alpha_or));
  for (int32_t k = 0; k + 4 <= m; k += 4) {
    alignas(16) uint32_t fx[4], c[4][4];  // c00, c10, c01, c11 of each pixel
    for (int q = 0; q < 4; ++q, s += sx) {
      const int64_t x0 = (s - 32768) >> 16;
      fx[q] = static_cast<uint32_t>(((s - 32768) >> 8) & 255);
      c[0][q] = row0[x0];
      c[1][q] = row0[x0 + 1];
      c[2][q] = row1[x0];
      c[3][q] = row1[x0 + 1];
    }
    auto lanes = [](const uint32_t* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    const __m128i px = bilerp4(lanes(c[0]), lanes(c[1]), lanes(c[2]), lanes(c[3]), lanes(fx), wy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(px, aor));
  }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TALVIN_AVX2 __attribute__((target("avx2")))
// Four coordinates c - bias in 32-bit lanes; false when one does not fit.
TALVIN_AVX2 inline bool lanes32(const int64_t* c, int64_t bias, __m128i* out) {
  const __m256i v =
      _mm256_sub_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), _mm256_set1_epi64x(bias));
  const __m256i out_of_range = _mm256_or_si256(_mm256_cmpgt_epi64(v, _mm256_set1_epi64x(INT32_MAX)),
                                               _mm256_cmpgt_epi64(_mm256_set1_epi64x(INT32_MIN), v));
  if (!_mm256_testz_si256(out_of_range, out_of_range)) return false;
  *out = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
  return true;
}

// wrap_coord of four texel indices: clamped, or wrapped where the size is a power of two;
// other wrapped sizes only when every index is inside already.
TALVIN_AVX2 inline bool wrap4(__m128i i, uint32_t size, uint32_t mode, __m128i* out) {
  const __m128i last = _mm_set1_epi32(static_cast<int>(size) - 1);
  if (mode == kAddressClamp) {
    *out = _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), last);
    return true;
  }
  if ((size & (size - 1)) == 0) {
    *out = _mm_and_si128(i, last);
    return true;
  }
  // Other sizes one period out at most, as wrap_coord takes them: a size added to the
  // indices below 0 and taken from those past the end; false for any further out.
  const __m128i n = _mm_set1_epi32(static_cast<int>(size));
  const __m128i below = _mm_cmpgt_epi32(_mm_setzero_si128(), i), past = _mm_cmpgt_epi32(i, last);
  const __m128i w = _mm_sub_epi32(_mm_add_epi32(i, _mm_and_si128(below, n)), _mm_and_si128(past, n));
  const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), w), _mm_cmpgt_epi32(w, last));
  *out = w;
  return _mm_testz_si128(outside, outside);
}

// bilerp4 in one pass: the 16 channels of four pixels in 16-bit lanes.
TALVIN_AVX2 inline __m128i bilerp4_wide(__m128i c00, __m128i c10, __m128i c01, __m128i c11, __m128i fx,
                                        __m128i fy) {
  // Byte 0 of a pixel's weight to its four channels.
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  const __m256i wx = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(fx, spread));
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(fy, spread));
  const __m256i k256 = _mm256_set1_epi16(256);
  const __m256i gx = _mm256_sub_epi16(k256, wx), gy = _mm256_sub_epi16(k256, wy);
  const __m256i h0 = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c00), gx),
                                      _mm256_mullo_epi16(_mm256_cvtepu8_epi16(c10), wx));
  const __m256i h1 = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c01), gx),
                                      _mm256_mullo_epi16(_mm256_cvtepu8_epi16(c11), wx));
  const __m256i l0 = _mm256_mullo_epi16(h0, gy), u0 = _mm256_mulhi_epu16(h0, gy);
  const __m256i l1 = _mm256_mullo_epi16(h1, wy), u1 = _mm256_mulhi_epu16(h1, wy);
  const __m256i half = _mm256_set1_epi32(32768);
  const __m256i lo = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(l0, u0), _mm256_unpacklo_epi16(l1, u1)), half),
      16);
  const __m256i hi = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(l0, u0), _mm256_unpackhi_epi16(l1, u1)), half),
      16);
  const __m256i w16 = _mm256_packs_epi32(lo, hi);  // each half back in order
  const __m256i b = _mm256_packus_epi16(w16, w16);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(b, 0x08));
}

// Four texels by index: plain loads, which outrun a gather on some processors.
TALVIN_AVX2 inline __m128i load4(const uint32_t* texels, __m128i i) {
  alignas(16) uint32_t ix[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(ix), i);
  return _mm_setr_epi32(static_cast<int>(texels[ix[0]]), static_cast<int>(texels[ix[1]]),
                        static_cast<int>(texels[ix[2]]), static_cast<int>(texels[ix[3]]));
}

// The texels at i and i + 1 of four indices, each pair as one 64-bit load.
TALVIN_AVX2 inline void load_pairs(const uint32_t* texels, __m128i i, __m128i* left, __m128i* right) {
  alignas(16) uint32_t ix[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(ix), i);
  auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + ix[k])); };
  const __m128i p01 = _mm_unpacklo_epi64(pair(0), pair(1)), p23 = _mm_unpacklo_epi64(pair(2), pair(3));
  // p01: l0 r0 l1 r1, p23: l2 r2 l3 r3
  const __m128 a = _mm_castsi128_ps(p01), b = _mm_castsi128_ps(p23);
  *left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  *right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// bilinear4 without a branch per texel: false (nothing written) where the texture or the
// coordinates are too large for 32-bit lanes or a wrap needs a division.
TALVIN_AVX2 inline bool bilinear4_wide(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
  if (sp.w > 32768 || sp.h > 32768) return false;
  __m128i vs, vt;
  if (!lanes32(s, 32768, &vs) || !lanes32(t, 32768, &vt)) return false;
  const __m128i one = _mm_set1_epi32(1), xs = _mm_srai_epi32(vs, 16), ys = _mm_srai_epi32(vt, 16);
  __m128i x0, x1, y0, y1;
  if (!wrap4(xs, sp.w, sp.addr_u, &x0) || !wrap4(_mm_add_epi32(xs, one), sp.w, sp.addr_u, &x1) ||
      !wrap4(ys, sp.h, sp.addr_v, &y0) || !wrap4(_mm_add_epi32(ys, one), sp.h, sp.addr_v, &y1))
    return false;
  const __m128i k255 = _mm_set1_epi32(255), w = _mm_set1_epi32(static_cast<int>(sp.w));
  const __m128i r0 = _mm_mullo_epi32(y0, w), r1 = _mm_mullo_epi32(y1, w);
  __m128i c00, c10, c01, c11;
  const __m128i i0 = _mm_add_epi32(r0, x0), i1 = _mm_add_epi32(r1, x0);
  const __m128i beside = _mm_cmpeq_epi32(x1, _mm_add_epi32(x0, one));
  if (_mm_movemask_epi8(beside) == 0xFFFF) {  // no wrap between the columns: one load a pair
    load_pairs(sp.texels, i0, &c00, &c10);
    load_pairs(sp.texels, i1, &c01, &c11);
  } else {
    c00 = load4(sp.texels, i0);
    c10 = load4(sp.texels, _mm_add_epi32(r0, x1));
    c01 = load4(sp.texels, i1);
    c11 = load4(sp.texels, _mm_add_epi32(r1, x1));
  }
  __m128i px = bilerp4_wide(c00, c10, c01, c11, _mm_and_si128(_mm_srli_epi32(vs, 8), k255),
                            _mm_and_si128(_mm_srli_epi32(vt, 8), k255));
  px = _mm_or_si128(px, _mm_set1_epi32(static_cast<int>(sp.alpha_or)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
  return true;
}

// Four point samples, under bilinear4_wide's conditions.
TALVIN_AVX2 inline bool point4_wide(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
  if (sp.w > 32768 || sp.h > 32768) return false;
  __m128i vs, vt, x, y;
  if (!lanes32(s, 0, &vs) || !lanes32(t, 0, &vt) || !wrap4(_mm_srai_epi32(vs, 16), sp.w, sp.addr_u, &x) ||
      !wrap4(_mm_srai_epi32(vt, 16), sp.h, sp.addr_v, &y))
    return false;
  const __m128i i = _mm_add_epi32(_mm_mullo_epi32(y, _mm_set1_epi32(static_cast<int>(sp.w))), x);
  __m128i px = load4(sp.texels, i);
  px = _mm_or_si128(px, _mm_set1_epi32(static_cast<int>(sp.alpha_or)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
  return true;
}

template <int Filter>
TALVIN_AVX2 inline void texels_wide(const Sampler& sp, const int64_t* s, const int64_t* t,
                                    const uint32_t* keep, int32_t m, uint32_t* tex) {
  for (int32_t k = 0; k < m; k += 4) {
    const int32_t n = std::min(4, m - k);
    if (n == 4 && (keep[k] & keep[k + 1] & keep[k + 2] & keep[k + 3])) {
      if (Filter == 1 ? bilinear4_wide(sp, s + k, t + k, tex + k) : point4_wide(sp, s + k, t + k, tex + k))
        continue;
      if (Filter == 1) {
        bilinear4(sp, s + k, t + k, tex + k);
        continue;
      }
    }
    for (int32_t q = k; q < k + n; ++q) tex[q] = keep[q] ? sample_fast<Filter>(sp, s[q], t[q]) : 0xFFFFFFFFu;
  }
}

// row_linear4 with the texels loaded in pairs and bilerp4_wide.
TALVIN_AVX2 inline void row_linear_wide(const uint32_t* row0, const uint32_t* row1, int64_t s, int64_t sx,
                                        uint32_t fy, uint32_t alpha_or, int32_t m, uint32_t* tex) {
  const __m128i wy = _mm_set1_epi32(static_cast<int>(fy)), aor = _mm_set1_epi32(static_cast<int>(alpha_or));
  for (int32_t k = 0; k + 4 <= m; k += 4) {
    alignas(16) int32_t x0[4], fx[4];
    for (int q = 0; q < 4; ++q, s += sx) {
      x0[q] = static_cast<int32_t>((s - 32768) >> 16);
      fx[q] = static_cast<int32_t>(((s - 32768) >> 8) & 255);
    }
    const __m128i i = _mm_load_si128(reinterpret_cast<const __m128i*>(x0));
    __m128i c00, c10, c01, c11;
    load_pairs(row0, i, &c00, &c10);
    load_pairs(row1, i, &c01, &c11);
    const __m128i px =
        bilerp4_wide(c00, c10, c01, c11, _mm_load_si128(reinterpret_cast<const __m128i*>(fx)), wy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(px, aor));
  }
}
#undef TALVIN_AVX2
constexpr bool kWideSteps = true;
#else
constexpr bool kWideSteps = false;
template <int Filter>
inline void texels_wide(const Sampler&, const int64_t*, const int64_t*, const uint32_t*, int32_t, uint32_t*) {
}
inline void row_linear_wide(const uint32_t*, const uint32_t*, int64_t, int64_t, uint32_t, uint32_t, int32_t,
                            uint32_t*) {}
#endif
#else
constexpr bool kVectorSteps = false, kWideSteps = false;
inline void bilinear4(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
  for (int q = 0; q < 4; ++q) out[q] = sample_linear(sp, s[q], t[q]);
}
inline void row_linear4(const uint32_t*, const uint32_t*, int64_t, int64_t, uint32_t, uint32_t, int32_t,
                        uint32_t*) {}
template <int Filter>
inline void texels_wide(const Sampler&, const int64_t*, const int64_t*, const uint32_t*, int32_t, uint32_t*) {
}
inline void row_linear_wide(const uint32_t*, const uint32_t*, int64_t, int64_t, uint32_t, uint32_t, int32_t,
                            uint32_t*) {}
#endif

// ---------------------------------------------------------------- combining

inline uint32_t op_channel(uint32_t op, uint32_t a1, uint32_t a2) {
  switch (op) {
    case kOpSelect2: return a2;
    case kOpModulate: return mul255(a1, a2);
    case kOpAdd: return std::min<uint32_t>(255, a1 + a2);
    case kOpSubtract: return a1 > a2 ? a1 - a2 : 0;
    default: return a1;  // SELECTARG1 and operations we do not model
  }
}

struct Combiner {
  uint32_t cop, carg1, carg2, aop, aarg1, aarg2;
};

inline uint32_t combine(const Combiner& c, uint32_t tex, uint32_t dif) {
  uint32_t c1 = c.carg1 == kArgTexture ? tex : dif, c2 = c.carg2 == kArgTexture ? tex : dif;
  uint32_t a1 = c.aarg1 == kArgTexture ? tex : dif, a2 = c.aarg2 == kArgTexture ? tex : dif;
  uint32_t cop = c.cop == kOpDisable ? kOpSelect2 : c.cop;
  uint32_t aop = c.aop == kOpDisable ? kOpSelect2 : c.aop;
  if (c.cop == kOpDisable) c2 = dif;
  if (c.aop == kOpDisable) a2 = dif;
  return pack(op_channel(aop, ch(a1, 24), ch(a2, 24)), op_channel(cop, ch(c1, 16), ch(c2, 16)),
              op_channel(cop, ch(c1, 8), ch(c2, 8)), op_channel(cop, ch(c1, 0), ch(c2, 0)));
}

inline bool alpha_pass(uint32_t func, uint32_t a, uint32_t ref) {
  switch (func) {
    case kCmpNever: return false;
    case kCmpLess: return a < ref;
    case kCmpEqual: return a == ref;
    case kCmpLessEqual: return a <= ref;
    case kCmpGreater: return a > ref;
    case kCmpNotEqual: return a != ref;
    case kCmpGreaterEqual: return a >= ref;
    default: return true;
  }
}

inline uint32_t factor(uint32_t f, uint32_t src, uint32_t dst, int sh) {
  uint32_t sa = src >> 24;
  switch (f) {
    case kBlendZero: return 0;
    case kBlendSrcColor: return ch(src, sh);
    case kBlendInvSrcColor: return 255 - ch(src, sh);
    case kBlendSrcAlpha: return sa;
    case kBlendInvSrcAlpha: return 255 - sa;
    case kBlendDestAlpha: return 255;  // the targets carry no alpha
    case kBlendInvDestAlpha: return 0;
    case kBlendDestColor: return ch(dst, sh);
    case kBlendInvDestColor: return 255 - ch(dst, sh);
    default: return 255;  // ONE
  }
}

// min(255, (s*fs + d*fd + 127) / 255) per colour channel; alpha of the result is 255.
inline uint32_t blend_general(uint32_t sf, uint32_t df, uint32_t src, uint32_t dst) {
  uint32_t out = 0xFF000000u;
  for (int sh = 0; sh < 24; sh += 8) {
    uint32_t v = ch(src, sh) * factor(sf, src, dst, sh) + ch(dst, sh) * factor(df, src, dst, sh);
    out |= std::min<uint32_t>(255, (v + 127) / 255) << sh;
  }
  return out;
}

// Packed forms of the three pairs the renderer uses; equal to blend_general for them.
inline uint32_t blend_alpha(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24, na = 255 - a;
  uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t g = ((s >> 8) & 255) * a + ((d >> 8) & 255) * na + 128;
  g = ((g + (g >> 8)) >> 8) & 255;
  return 0xFF000000u | rb | (g << 8);
}
inline uint32_t blend_add(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  uint32_t rb = (s & 0xFF00FFu) * a + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t g = ((s >> 8) & 255) * a + 128;
  g = ((g + (g >> 8)) >> 8) & 255;
  rb += d & 0xFF00FFu;
  g += (d >> 8) & 255;
  rb |= ((rb >> 8) & 0x10001u) * 255;
  g |= (g >> 8) * 255;
  return 0xFF000000u | (rb & 0xFF00FFu) | ((g & 255) << 8);
}

enum BlendKind { kOpaque, kAlpha, kAdditive, kGeneral };

inline BlendKind blend_kind(const State& st) {
  if (!st.blend) return kOpaque;
  if (st.src_blend == kBlendOne && st.dest_blend == kBlendZero) return kOpaque;
  if (st.src_blend == kBlendSrcAlpha && st.dest_blend == kBlendInvSrcAlpha) return kAlpha;
  if (st.src_blend == kBlendSrcAlpha && st.dest_blend == kBlendOne) return kAdditive;
  return kGeneral;
}

inline uint32_t blend(BlendKind k, const State& st, uint32_t s, uint32_t d) {
  switch (k) {
    case kOpaque: return s | 0xFF000000u;
    case kAlpha: return blend_alpha(s, d);
    case kAdditive: return blend_add(s, d);
    default: return blend_general(st.src_blend, st.dest_blend, s, d);
  }
}

// ---------------------------------------------------------------- target access

inline uint32_t read_dst(const Target& t, const uint8_t* p) {
  if (t.format == Format::R5G6B5) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return expand_pixel(t.format, v);
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void write_dst(const Target& t, uint8_t* p, uint32_t c) {
  if (t.format == Format::R5G6B5) {
    auto v = static_cast<uint16_t>(reduce_pixel(t.format, c));
    std::memcpy(p, &v, 2);
    return;
  }
  std::memcpy(p, &c, 4);
}

// ---------------------------------------------------------------- triangles

struct SVert {     // screen vertex with float attributes
  double x, y, q;  // q = rhw
  float a, r, g, b, u, v;
};

struct AttrPlane {
  double a = 0, b = 0, c = 0;  // value(x, y) = c + a * (x - x0) + b * (y - y0)
  double at(double x, double y, double x0, double y0) const { return c + a * (x - x0) + b * (y - y0); }
};

// Per-triangle context shared by both paths.
struct Setup {
  double x0, y0;
  bool affine;
  // Affine planes in texel units (s, t) and 0..255 (colour); perspective planes hold the
  // values times q, and pq holds q.
  AttrPlane ps, pt, pc[4], pq;
  // Perspective only: the diffuse channels (as bits of a pixel) whose three vertices agree,
  // and their values. Such a channel is that value everywhere, as it is on an affine
  // triangle, rather than the quotient of two planes that only nearly gives it back.
  uint32_t flat_mask = 0, flat_bits = 0;
};

struct Draw {
  const Target* tgt;
  const State* st;
  Sampler sp;
  Combiner cb;
  BlendKind bk;
  bool uses_tex;
  bool tex_only_color;  // fast path classification, see span_fast
};

inline int64_t fix16(double v) {  // floor(v * 65536 + 0.5)
  double x = v * 65536.0 + 0.5;
  auto i = static_cast<int64_t>(x);
  return i - (x < static_cast<double>(i));
}
inline uint32_t color8(int64_t c16) {
  int64_t v = (c16 + 32768) >> 16;
  return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The general path: any state, perspective or affine, per-pixel interpolation.

enum ColorKind { kCT, kCD, kCTD };  // texture, diffuse, texture x diffuse

// The combine's source colour: the channels it takes from the texel, the rest from the
// diffuse colour; the modulated ones are multiplied by the diffuse colour afterwards.
template <ColorKind CK, ColorKind AK>
inline uint32_t combine_source(uint32_t tex, uint32_t dif) {
  constexpr uint32_t from_texel = (CK == kCD ? 0u : 0xFFFFFFu) | (AK == kCD ? 0u : 0xFF000000u);
  return (tex & from_texel) | (dif & ~from_texel);
}

inline int32_t span_none(const simd::SpanArgs&) { return 0; }

// The test switch of set_vector_limit.
inline std::atomic<int> g_vector_limit{2};

// The widest vector steps the processor runs (detected once), within the test limit: 0
// none, 1 SSE2, 2 AVX2.
inline int vector_level() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2") && simd::span_avx2(simd::kOpaque);
#else
  static const bool avx2 = false;
#endif
  return std::min(g_vector_limit.load(std::memory_order_relaxed), avx2 ? 2 : 1);
}

inline simd::SpanFn span_kernel(BlendKind bk) {
  static const simd::SpanFn fns[3][3] = {
      {&span_none, &span_none, &span_none},
      {simd::span_sse2(simd::kOpaque), simd::span_sse2(simd::kAlpha), simd::span_sse2(simd::kAdditive)},
      {simd::span_avx2(simd::kOpaque), simd::span_avx2(simd::kAlpha), simd::span_avx2(simd::kAdditive)}};
  simd::SpanFn f = fns[vector_level()][bk == kOpaque ? 0 : bk == kAlpha ? 1 : 2];
  return f ? f : &span_none;
}

inline uint32_t blend_fast(BlendKind bk, uint32_t out, uint32_t d) {
  return bk == kOpaque ? out | 0xFF000000u : bk == kAlpha ? blend_alpha(out, d) : blend_add(out, d);
}

// What the kernels do, one pixel at a time and under any alpha function.
template <BlendKind BK>
void finish_scalar(const simd::SpanArgs& a, uint32_t func) {
  for (int32_t i = 0; i < a.n; ++i) {
    if (a.keep && !a.keep[i]) continue;
    uint32_t src = a.src[i] | a.alpha_or, dif = a.difs ? a.difs[i] : a.dif;
    uint32_t rgb = src & 0xFFFFFFu, alpha = src >> 24;
    if (a.mod_color)
      rgb = pack(0, mul255(ch(src, 16), ch(dif, 16)), mul255(ch(src, 8), ch(dif, 8)),
                 mul255(ch(src, 0), ch(dif, 0)));
    if (a.mod_alpha) alpha = mul255(alpha, dif >> 24);
    if (a.test && !alpha_pass(func, alpha, a.ref)) continue;
    a.dst[i] = blend_fast(BK, (alpha << 24) | rgb, a.dst[i]);
  }
}

// kernel: span_kernel(BK), looked up once a draw rather than once a piece.
template <BlendKind BK>
void finish_span(const simd::SpanArgs& a, uint32_t func, simd::SpanFn kernel) {
  if ((a.test && func != kCmpGreater) || kernel(a) == 0) finish_scalar<BK>(a, func);
}

// Spans are finished in pieces of this many pixels, their sources kept on the stack.
constexpr int32_t kChunk = 64;

struct FastRow {
  uint32_t* dst;
  int32_t n;
  int64_t s, sx;
  uint32_t dif;
  const uint32_t* row0;  // texel rows (linear: row1 below, fy its weight)
  const uint32_t* row1;
  uint32_t fy;
  bool test;
  uint32_t ref;
  uint32_t func;
  simd::SpanFn kernel;  // span_kernel(BK)
  int level;            // vector_level()
};

struct VaryRow {
  uint32_t* dst;
  int32_t xl, xr, j;
  bool test;
  uint32_t func, ref;
  simd::SpanFn kernel;  // span_kernel(BK)
  int level;            // vector_level()
};

// ---------------------------------------------------------------- the files' entries

// The general path (raster_triangle.cpp) shades what the fast and varying spans do not
// take; these pick a span for a draw's combine, blend and filter, null when none fits.
using FastFn = void (*)(const Sampler&, const FastRow&);
FastFn pick_fast(ColorKind ck, ColorKind ak, BlendKind bk, bool linear);  // raster_fast.cpp
// Maps an operation with its two arguments to T, D or T x D; false when it is another.
bool classify(uint32_t op, uint32_t arg1, uint32_t arg2, ColorKind* out);  // raster_fast.cpp
using VaryFn = void (*)(const Sampler&, const Setup&, const VaryRow&);
VaryFn pick_vary(ColorKind ck, ColorKind ak, BlendKind bk, bool linear, bool persp);  // raster_varying.cpp

// A triangle, and two triangles that make a screen-aligned rectangle, shaded into d's
// target within its scissor (raster_triangle.cpp). False when refused (a coordinate not
// finite or out of range) or, for the rectangle, when it is none.
bool raster_triangle(const Draw& d, SVert v[3]);
bool raster_rect(const Draw& d, SVert q[4]);

}  // namespace host::gfx::raster::internal
