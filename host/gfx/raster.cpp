#include "host/gfx/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/gfx/raster_span.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host::gfx::raster {

namespace {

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
TALVIN_AVX2 bool bilinear4_wide(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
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
TALVIN_AVX2 bool point4_wide(const Sampler& sp, const int64_t* s, const int64_t* t, uint32_t* out) {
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
TALVIN_AVX2 void texels_wide(const Sampler& sp, const int64_t* s, const int64_t* t, const uint32_t* keep,
                             int32_t m, uint32_t* tex) {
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
TALVIN_AVX2 void row_linear_wide(const uint32_t* row0, const uint32_t* row1, int64_t s, int64_t sx,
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
void texels_wide(const Sampler&, const int64_t*, const int64_t*, const uint32_t*, int32_t, uint32_t*) {}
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
void texels_wide(const Sampler&, const int64_t*, const int64_t*, const uint32_t*, int32_t, uint32_t*) {}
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

BlendKind blend_kind(const State& st) {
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
void span_general(const Draw& d, const Setup& su, int32_t j, int32_t xl, int32_t xr, bool linear) {
  const Target& t = *d.tgt;
  const State& st = *d.st;
  Sampler sp = d.sp;
  sp.linear = linear;
  size_t bpp = t.format == Format::R5G6B5 ? 2 : 4;
  uint8_t* p = t.bits + static_cast<size_t>(j) * t.pitch + static_cast<size_t>(xl) * bpp;
  if (su.affine) {
    int64_t s = fix16(su.ps.at(xl, j, su.x0, su.y0)), sx = fix16(su.ps.a);
    int64_t tt = fix16(su.pt.at(xl, j, su.x0, su.y0)), tx = fix16(su.pt.a);
    int64_t c[4], cx[4];
    for (int k = 0; k < 4; ++k) {
      c[k] = fix16(su.pc[k].at(xl, j, su.x0, su.y0));
      cx[k] = fix16(su.pc[k].a);
    }
    for (int32_t i = xl; i < xr; ++i, p += bpp) {
      uint32_t dif = pack(color8(c[0]), color8(c[1]), color8(c[2]), color8(c[3]));
      uint32_t tex = d.uses_tex ? sample(sp, s, tt) : 0xFFFFFFFFu;
      uint32_t out = combine(d.cb, tex, dif);
      if (!st.alpha_test || alpha_pass(st.alpha_func, out >> 24, st.alpha_ref))
        write_dst(t, p, d.bk == kOpaque ? out | 0xFF000000u : blend(d.bk, st, out, read_dst(t, p)));
      s += sx;
      tt += tx;
      for (int k = 0; k < 4; ++k) c[k] += cx[k];
    }
    return;
  }
  for (int32_t i = xl; i < xr; ++i, p += bpp) {
    double q = su.pq.at(i, j, su.x0, su.y0);
    if (!(q > 0)) continue;
    double inv = 1.0 / q;
    uint32_t cc[4];
    for (int k = 0; k < 4; ++k) {
      double v = su.pc[k].at(i, j, su.x0, su.y0) * inv;
      cc[k] = color8(fix16(v));
    }
    uint32_t dif = (pack(cc[0], cc[1], cc[2], cc[3]) & ~su.flat_mask) | su.flat_bits;
    uint32_t tex = d.uses_tex ? sample(sp, fix16(su.ps.at(i, j, su.x0, su.y0) * inv),
                                       fix16(su.pt.at(i, j, su.x0, su.y0) * inv))
                              : 0xFFFFFFFFu;
    uint32_t out = combine(d.cb, tex, dif);
    if (!st.alpha_test || alpha_pass(st.alpha_func, out >> 24, st.alpha_ref))
      write_dst(t, p, d.bk == kOpaque ? out | 0xFF000000u : blend(d.bk, st, out, read_dst(t, p)));
  }
}

// ---------------------------------------------------------------- fast spans
// Affine triangles whose colour and texel row do not change along a row (screen-aligned,
// unrotated quads): the texel row and the diffuse colour are hoisted out of the loop and
// the combine and blend are specialised. Every helper is the general path's own, so both
// paths give the same pixels.
//
// Every fast span ends alike: one source colour per pixel, the texel's and the diffuse
// colour's channels as the combine picks them, goes through finish_span (the diffuse
// modulation, the alpha test and the blend), in the vector kernels where they apply.

enum ColorKind { kCT, kCD, kCTD };  // texture, diffuse, texture x diffuse

// The combine's source colour: the channels it takes from the texel, the rest from the
// diffuse colour; the modulated ones are multiplied by the diffuse colour afterwards.
template <ColorKind CK, ColorKind AK>
inline uint32_t combine_source(uint32_t tex, uint32_t dif) {
  constexpr uint32_t from_texel = (CK == kCD ? 0u : 0xFFFFFFu) | (AK == kCD ? 0u : 0xFF000000u);
  return (tex & from_texel) | (dif & ~from_texel);
}

int32_t span_none(const simd::SpanArgs&) { return 0; }

std::atomic<int> g_vector_limit{2};

// The widest vector steps the processor runs (detected once), within the test limit: 0
// none, 1 SSE2, 2 AVX2.
int vector_level() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2") && simd::span_avx2(simd::kOpaque);
#else
  static const bool avx2 = false;
#endif
  return std::min(g_vector_limit.load(std::memory_order_relaxed), avx2 ? 2 : 1);
}

simd::SpanFn span_kernel(BlendKind bk) {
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

template <ColorKind CK, ColorKind AK, BlendKind BK, int Filter>  // 0 point, 1 linear
void span_fast(const Sampler& sp, const FastRow& r) {
  int64_t s = r.s;
  const uint32_t w = sp.w;
  const uint32_t aor = sp.alpha_or;
  // Inside one period the texel index needs no wrapping.
  const int64_t s0 = Filter == 1 ? s - 32768 : s;
  int64_t lo = s0 >> 16, hi = (s0 + r.sx * (r.n - 1)) >> 16;
  bool inside = std::min(lo, hi) >= 0 && std::max(lo, hi) + (Filter == 1 ? 1 : 0) < w;
  simd::SpanArgs a{nullptr, r.dst, r.n, 0, r.dif, CK == kCTD, AK == kCTD, r.test, r.ref};
  // One texel per pixel with zero filter weights: the kernels read the texel row itself
  // (linear filtering then gives the texel itself).
  if constexpr (CK != kCD && AK != kCD) {
    bool weights_zero = Filter == 0 || (r.fy == 0 && ((s0 >> 8) & 255) == 0);
    bool in_row = std::min(lo, hi) >= 0 && std::max(lo, hi) < w;
    if (r.row0 && r.sx == 65536 && in_row && weights_zero && (!r.test || r.func == kCmpGreater)) {
      a.src = r.row0 + (s0 >> 16);
      a.alpha_or = aor;
      if (r.kernel(a) != 0) return;
      a.alpha_or = 0;
    }
    // Point sampling at nearly a texel a pixel (a sprite whose texture coordinates are
    // inset by a hair) reads the texel row as it is between the pixels where the step's
    // fraction carries over: each such run goes to the kernels as a piece of the row.
    const int64_t d = r.sx - 65536;
    if (Filter == 0 && r.level > 0 && r.row0 && d != 0 && d > -4096 && d < 4096 && in_row &&
        (!r.test || r.func == kCmpGreater)) {
      int64_t ss = s;
      int32_t i = 0;
      a.alpha_or = aor;
      while (i < r.n) {
        const int64_t frac = ss & 0xFFFF;
        const int64_t run = d < 0 ? frac / -d + 1 : (65535 - frac) / d + 1;
        a.src = r.row0 + (ss >> 16);
        a.dst = r.dst + i;
        a.n = static_cast<int32_t>(std::min<int64_t>(run, r.n - i));
        if (r.kernel(a) == 0) break;  // the kernels refuse by their level alone: the first run
        i += a.n;
        ss += a.n * r.sx;
      }
      if (i == r.n) return;
      a.dst = r.dst;
      a.n = r.n;
      a.alpha_or = 0;
    }
  }
  uint32_t src[kChunk], tex4[kChunk];
  const int level = r.level;
  // Pixels ka .. kb - 1 read no texel outside their two rows (an interval: s is monotonic);
  // they are sampled four at a time, bilerp4 being bilerp.
  int32_t ka = 0, kb = 0;
  if (kVectorSteps && Filter == 1 && (CK != kCD || AK != kCD) && r.row0 && level > 0) {
    auto in_rows = [&](int32_t k) {
      const int64_t x = (s0 + r.sx * k) >> 16;
      return x >= 0 && x + 1 < w;
    };
    kb = r.n;
    while (ka < kb && !in_rows(ka)) ++ka;
    while (kb > ka && !in_rows(kb - 1)) --kb;
  }
  for (int32_t i0 = 0; i0 < r.n; i0 += kChunk) {
    const int32_t m = std::min(kChunk, r.n - i0);
    const int32_t va = std::clamp(ka - i0, 0, m), nb = std::max(0, std::min(kb - i0, m) - va) / 4 * 4;
    for (int32_t k = 0; k < m;) {
      if (k == va && nb > 0) {
        (kWideSteps && level > 1 ? row_linear_wide : row_linear4)(r.row0, r.row1, s, r.sx, r.fy, aor, nb,
                                                                  tex4);
        s += nb * r.sx;
        for (int32_t q = 0; q < nb; ++q) src[va + q] = combine_source<CK, AK>(tex4[q], r.dif);
        k += nb;
        continue;
      }
      uint32_t tex = 0xFFFFFFFFu;
      if constexpr (CK != kCD || AK != kCD) {
        if (!r.row0) {
          tex = 0xFFFFFFFFu;
        } else if constexpr (Filter == 0) {
          int64_t x = inside ? (s >> 16) : wrap_coord(s >> 16, w, sp.addr_u);
          tex = r.row0[x] | aor;
        } else {
          int64_t sl = s - 32768;
          uint32_t fx = static_cast<uint32_t>((sl >> 8) & 255);
          int64_t x0, x1;
          if (inside) {
            x0 = sl >> 16;
            x1 = x0 + 1;
          } else {
            x0 = wrap_coord(sl >> 16, w, sp.addr_u);
            x1 = wrap_coord((sl >> 16) + 1, w, sp.addr_u);
          }
          if (fx == 0 && r.fy == 0)
            tex = r.row0[x0] | aor;
          else
            tex = bilerp(r.row0[x0], r.row0[x1], r.row1[x0], r.row1[x1], fx, r.fy) | aor;
        }
      }
      src[k] = combine_source<CK, AK>(tex, r.dif);
      ++k;
      s += r.sx;
    }
    a.src = src;
    a.dst = r.dst + i0;
    a.n = m;
    finish_span<BK>(a, r.func, r.kernel);
  }
}

using FastFn = void (*)(const Sampler&, const FastRow&);

template <ColorKind CK, ColorKind AK, BlendKind BK>
FastFn pick_filter(bool linear) {
  return linear ? &span_fast<CK, AK, BK, 1> : &span_fast<CK, AK, BK, 0>;
}
template <ColorKind CK, ColorKind AK>
FastFn pick_blend(BlendKind bk, bool linear) {
  switch (bk) {
    case kOpaque: return pick_filter<CK, AK, kOpaque>(linear);
    case kAlpha: return pick_filter<CK, AK, kAlpha>(linear);
    case kAdditive: return pick_filter<CK, AK, kAdditive>(linear);
    default: return nullptr;
  }
}
template <ColorKind CK>
FastFn pick_alpha(ColorKind ak, BlendKind bk, bool linear) {
  switch (ak) {
    case kCT: return pick_blend<CK, kCT>(bk, linear);
    case kCD: return pick_blend<CK, kCD>(bk, linear);
    default: return pick_blend<CK, kCTD>(bk, linear);
  }
}
FastFn pick_fast(ColorKind ck, ColorKind ak, BlendKind bk, bool linear) {
  switch (ck) {
    case kCT: return pick_alpha<kCT>(ak, bk, linear);
    case kCD: return pick_alpha<kCD>(ak, bk, linear);
    default: return pick_alpha<kCTD>(ak, bk, linear);
  }
}

// Maps an operation with its two arguments to T, D or T x D; false when it is another.
bool classify(uint32_t op, uint32_t arg1, uint32_t arg2, ColorKind* out) {
  auto kind = [](uint32_t arg) { return arg == kArgTexture ? kCT : kCD; };
  switch (op) {
    case kOpSelect1: *out = kind(arg1); return true;
    case kOpSelect2: *out = kind(arg2); return true;
    case kOpDisable: *out = kCD; return true;
    case kOpModulate: {
      ColorKind a = kind(arg1), b = kind(arg2);
      *out = a == b ? a : kCTD;
      return a != b;  // T x T and D x D are left to the general path
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- varying spans
// Spans whose texel row or colour change along the row: perspective triangles (3D
// sprites and shadows) and rotated or shaded affine ones. The general path's per-pixel
// arithmetic is repeated operation for operation, so the pixels are its own; what is
// specialised is the dispatch (combine, blend, filter, target format) and the terms that
// stay the same along a row (the (y - y0) product of each plane). The coordinates and
// colours of a piece of the row come first, then its texels, then finish_span.

struct VaryRow {
  uint32_t* dst;
  int32_t xl, xr, j;
  bool test;
  uint32_t func, ref;
  simd::SpanFn kernel;  // span_kernel(BK)
  int level;            // vector_level()
};

// AttrPlane::at is c + a * (x - x0) + b * (y - y0), evaluated left to right: the last
// term of each plane along one row.
struct PerspRow {
  double bq, bs, bt, bc[4];
};

PerspRow persp_row(const Setup& su, int32_t j) {
  const double y = j;
  auto row_term = [&](const AttrPlane& p) { return p.b * (y - su.y0); };
  PerspRow pr{row_term(su.pq), row_term(su.ps), row_term(su.pt), {}};
  for (int k = 0; k < 4; ++k) pr.bc[k] = row_term(su.pc[k]);
  return pr;
}

// A perspective row of one depth whose texel row does not change along it either (q and
// t have no x term: a plane tilted about the screen's horizontal axis, as the map's board
// and its sky are): the depth's reciprocal and the texel rows are the row's, and only s is
// taken per pixel, by the same operations as persp_pixel's, so the pixels are the same.
struct LevelRow {
  bool on = false;
  double inv = 0;
  int64_t t = 0;
  const uint32_t* row0 = nullptr;  // linear: row1 below, fy its weight
  const uint32_t* row1 = nullptr;
  uint32_t fy = 0;
};

LevelRow level_row(const Sampler& sp, const Setup& su, const PerspRow& pr, int32_t xl, bool linear) {
  LevelRow lr;
  const double dx = static_cast<double>(xl) - su.x0;
  // a * dx is +-0 for every x, which leaves the sums the same along the row.
  const double q = su.pq.c + su.pq.a * dx + pr.bq;
  if (!(q > 0)) return lr;  // the general steps leave every pixel of the row alone
  lr.inv = 1.0 / q;
  lr.t = fix16((su.pt.c + su.pt.a * dx + pr.bt) * lr.inv);
  if (linear) {
    const int64_t tl = lr.t - 32768;
    lr.fy = static_cast<uint32_t>((tl >> 8) & 255);
    lr.row0 = sp.texels + wrap_coord(tl >> 16, sp.h, sp.addr_v) * sp.w;
    lr.row1 = sp.texels + wrap_coord((tl >> 16) + 1, sp.h, sp.addr_v) * sp.w;
  } else {
    lr.row0 = sp.texels + wrap_coord(lr.t >> 16, sp.h, sp.addr_v) * sp.w;
  }
  lr.on = true;
  return lr;
}

// One pixel of a perspective span: its texel coordinates and the diffuse channels the
// combine reads; false when q <= 0 (the pixel is not drawn).
template <bool kTex, bool kDifA, bool kDifRgb>
inline bool persp_pixel(const Setup& su, const PerspRow& pr, int32_t i, int64_t* s, int64_t* t,
                        uint32_t* dif) {
  const double dx = static_cast<double>(i) - su.x0;
  double q = su.pq.c + su.pq.a * dx + pr.bq;
  if (!(q > 0)) return false;
  double inv = 1.0 / q;
  if constexpr (kTex) {
    *s = fix16((su.ps.c + su.ps.a * dx + pr.bs) * inv);
    *t = fix16((su.pt.c + su.pt.a * dx + pr.bt) * inv);
  }
  uint32_t d = 0;
  if constexpr (kDifA) d = color8(fix16((su.pc[0].c + su.pc[0].a * dx + pr.bc[0]) * inv)) << 24;
  if constexpr (kDifRgb) {
    for (int k = 1; k < 4; ++k)
      d |= color8(fix16((su.pc[k].c + su.pc[k].a * dx + pr.bc[k]) * inv)) << (24 - 8 * k);
  }
  *dif = d;
  return true;
}

#if defined(__SSE2__)
// The results of four pixels: color8's clamp is the saturation of the packs, then the
// channels go into pixels.
template <bool kTex>
inline void store_block(__m128i vs, __m128i vt, const __m128i* chan, int64_t* s, int64_t* t, uint32_t* dif) {
  __m128i ba = _mm_packs_epi32(chan[3], chan[0]), rg = _mm_packs_epi32(chan[1], chan[2]);  // b a, r g
  __m128i bg = _mm_unpacklo_epi16(ba, _mm_srli_si128(rg, 8));                              // b0 g0 b1 g1 ...
  __m128i ra = _mm_unpacklo_epi16(rg, _mm_srli_si128(ba, 8));                              // r0 a0 r1 a1 ...
  __m128i px = _mm_packus_epi16(_mm_unpacklo_epi32(bg, ra), _mm_unpackhi_epi32(bg, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dif), px);
  if constexpr (kTex) {
    alignas(16) int32_t ss[4], tt[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ss), vs);
    _mm_store_si128(reinterpret_cast<__m128i*>(tt), vt);
    for (int k = 0; k < 4; ++k) {
      s[k] = ss[k];
      t[k] = tt[k];
    }
  }
}

// Four pixels of persp_pixel at once, two to a register, each step the same IEEE double
// operation; fix16 is taken in 32 bits (truncation, then one down where that rounded up).
// False when a pixel needs the scalar steps: q <= 0 or a value outside +-2^30.
template <bool kTex, bool kDifA, bool kDifRgb>
inline bool persp_block(const Setup& su, const PerspRow& pr, int32_t i, int64_t* s, int64_t* t,
                        uint32_t* dif) {
  const __m128d x0 = _mm_set1_pd(su.x0);
  const __m128d dx[2] = {_mm_sub_pd(_mm_set_pd(i + 1, i), x0), _mm_sub_pd(_mm_set_pd(i + 3, i + 2), x0)};
  auto plane = [&](const AttrPlane& p, double b, __m128d d) {
    return _mm_add_pd(_mm_add_pd(_mm_set1_pd(p.c), _mm_mul_pd(_mm_set1_pd(p.a), d)), _mm_set1_pd(b));
  };
  __m128d inv[2];
  for (int h = 0; h < 2; ++h) {
    __m128d q = plane(su.pq, pr.bq, dx[h]);
    if (_mm_movemask_pd(_mm_cmpgt_pd(q, _mm_setzero_pd())) != 3) return false;
    inv[h] = _mm_div_pd(_mm_set1_pd(1.0), q);
  }
  bool ok = true;
  const __m128d k65536 = _mm_set1_pd(65536.0), half = _mm_set1_pd(0.5), limit = _mm_set1_pd(1073741824.0);
  const __m128d sign = _mm_set1_pd(-0.0);
  auto fix = [&](const AttrPlane& p, double b) {
    __m128i r[2];
    for (int h = 0; h < 2; ++h) {
      __m128d x = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(plane(p, b, dx[h]), inv[h]), k65536), half);
      ok &= _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, x), limit)) == 3;
      __m128i n = _mm_cvttpd_epi32(x);
      __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(n), x));
      r[h] = _mm_add_epi32(n, _mm_shuffle_epi32(up, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    return _mm_unpacklo_epi64(r[0], r[1]);
  };
  __m128i vs = _mm_setzero_si128(), vt = vs, chan[4] = {vs, vs, vs, vs};
  if constexpr (kTex) {
    vs = fix(su.ps, pr.bs);
    vt = fix(su.pt, pr.bt);
  }
  const __m128i k32768 = _mm_set1_epi32(32768);
  for (int k = kDifA ? 0 : 1; k < (kDifRgb ? 4 : 1); ++k)
    chan[k] = _mm_srai_epi32(_mm_add_epi32(fix(su.pc[k], pr.bc[k]), k32768), 16);
  if (!ok) return false;
  store_block<kTex>(vs, vt, chan, s, t, dif);
  return true;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TALVIN_AVX2 __attribute__((target("avx2")))

// persp_block with four doubles to a register, for processors with AVX2; floor is exact,
// so fix16 is floor(x) taken in 32 bits.
TALVIN_AVX2 inline __m256d plane4(const AttrPlane& p, double b, __m256d d) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(p.c), _mm256_mul_pd(_mm256_set1_pd(p.a), d)),
                       _mm256_set1_pd(b));
}
// fix16 of four quotients, each a plane's value times the reciprocal of q.
TALVIN_AVX2 inline __m128i fix4_of(__m256d quotient, bool* ok) {
  __m256d x = _mm256_add_pd(_mm256_mul_pd(quotient, _mm256_set1_pd(65536.0)), _mm256_set1_pd(0.5));
  __m256d mag = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
  *ok = *ok && _mm256_movemask_pd(_mm256_cmp_pd(mag, _mm256_set1_pd(1073741824.0), _CMP_LT_OQ)) == 15;
  return _mm256_cvttpd_epi32(_mm256_floor_pd(x));
}
TALVIN_AVX2 inline __m128i fix4(const AttrPlane& p, double b, __m256d dx, __m256d inv, bool* ok) {
  return fix4_of(_mm256_mul_pd(plane4(p, b, dx), inv), ok);
}
template <bool kTex, bool kDifA, bool kDifRgb>
TALVIN_AVX2 bool persp_block_wide(const Setup& su, const PerspRow& pr, int32_t i, int64_t* s, int64_t* t,
                                  uint32_t* dif) {
  const __m256d dx = _mm256_sub_pd(_mm256_set_pd(i + 3, i + 2, i + 1, i), _mm256_set1_pd(su.x0));
  const __m256d q = plane4(su.pq, pr.bq, dx);
  if (_mm256_movemask_pd(_mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_GT_OQ)) != 15) return false;
  const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), q);
  bool ok = true;
  __m128i vs = _mm_setzero_si128(), vt = vs, chan[4] = {vs, vs, vs, vs};
  if constexpr (kTex) {
    vs = fix4(su.ps, pr.bs, dx, inv, &ok);
    vt = fix4(su.pt, pr.bt, dx, inv, &ok);
  }
  for (int k = kDifA ? 0 : 1; k < (kDifRgb ? 4 : 1); ++k)
    chan[k] =
        _mm_srai_epi32(_mm_add_epi32(fix4(su.pc[k], pr.bc[k], dx, inv, &ok), _mm_set1_epi32(32768)), 16);
  if (!ok) return false;
  store_block<kTex>(vs, vt, chan, s, t, dif);
  return true;
}

// persp_steps for processors with AVX2, a chunk a call, so that the four-pixel steps are
// inlined and their constants set once.
template <bool kTex, bool kDifA, bool kDifRgb>
TALVIN_AVX2 void persp_steps_wide(const Setup& su, const PerspRow& pr, int32_t x, int32_t m, int64_t* s,
                                  int64_t* t, uint32_t* dif, uint32_t* keep) {
  for (int32_t k = 0; k < m;) {
    if (k + 4 <= m && persp_block_wide<kTex, kDifA, kDifRgb>(su, pr, x + k, s + k, t + k, dif + k)) {
      keep[k] = keep[k + 1] = keep[k + 2] = keep[k + 3] = ~0u;
      k += 4;
      continue;
    }
    for (int32_t e = std::min(m, k + 4); k < e; ++k)
      keep[k] = persp_pixel<kTex, kDifA, kDifRgb>(su, pr, x + k, s + k, t + k, dif + k) ? ~0u : 0u;
  }
}

// Whether four texel indices i lie within base .. base + reach (base the least of the
// first and the last, the indices being monotonic or nearly so), base at most last_base;
// rel: the indices less base.
TALVIN_AVX2 inline bool window8(__m128i i, int32_t last_base, int32_t reach, __m128i* rel, int32_t* base) {
  *base = std::min(_mm_cvtsi128_si32(i), _mm_extract_epi32(i, 3));
  *rel = _mm_sub_epi32(i, _mm_set1_epi32(*base));
  const __m128i fits = _mm_cmpeq_epi32(_mm_min_epu32(*rel, _mm_set1_epi32(reach)), *rel);
  return *base <= last_base && _mm_testc_si128(fits, _mm_set1_epi32(-1));
}

// The texels p[rel] of four indices 0 .. 7, out of one load of eight.
TALVIN_AVX2 inline __m128i pick8(const uint32_t* p, __m128i rel) {
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(w, _mm256_castsi128_si256(rel)));
}

// A magnified row of one pair of texel rows (linear, weight fy) from a table of its texel
// columns. bilerp's sum is exact in integers, so it may be taken in any order: each column
// x is first blended down the rows, V(x) = c0 * (256 - fy) + c1 * fy per channel, and a
// pixel is then (V(x0) * 256 + 32768 + (V(x0 + 1) - V(x0)) * fx) >> 16, whose terms fit 32
// bits. The table holds V(x) * 256 + 32768 and V(x + 1) - V(x) for the columns first ..
// first + count - 1, x and x + 1 wrapped as the sampler wraps them; origin, when not
// negative, is where column first lies in the texel rows and no column wraps.
constexpr int32_t kColumnTable = kChunk;

// The origin of the columns first .. first + count of a row: first itself when they lie
// inside the texture, or first less the periods a wrapped texture's row lies out of it (a
// drifting layer's rows reach past its width); -1 when they straddle an edge or a clamped
// texture holds them there.
inline int64_t table_origin(const Sampler& sp, int64_t first, int32_t count) {
  const int64_t w = sp.w;
  if (first >= 0 && first + count < w) return first;
  if (sp.addr_u == kAddressClamp) return -1;
  const int64_t periods = first >= 0 ? first / w : -((w - 1 - first) / w);
  const int64_t origin = first - periods * w;
  return origin + count < w ? origin : -1;
}

TALVIN_AVX2 inline __m128i column_blend(const uint32_t* row0, const uint32_t* row1, int32_t x, __m128i gy,
                                        __m128i wy) {
  const __m128i c0 = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(row0[x])));
  const __m128i c1 = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(row1[x])));
  return _mm_add_epi32(_mm_mullo_epi32(c0, gy), _mm_mullo_epi32(c1, wy));
}

// Two entries of a column table (pixels a and b of at, byte offsets) as one register.
TALVIN_AVX2 inline __m256i table_pair(const int32_t* t, const int64_t* at, int a, int b) {
  const auto* p = reinterpret_cast<const char*>(t);
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p + at[a]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(p + at[b])), 1);
}

// The table's count entries, x_of(i) the column of entry i.
template <class X>
TALVIN_AVX2 inline void column_table(const uint32_t* row0, const uint32_t* row1, __m128i gy, __m128i wy,
                                     int32_t count, X x_of, int32_t* base, int32_t* step) {
  const __m128i half = _mm_set1_epi32(32768);
  __m128i v = column_blend(row0, row1, x_of(0), gy, wy);
  for (int32_t i = 0; i < count; ++i) {
    const __m128i next = column_blend(row0, row1, x_of(i + 1), gy, wy);
    _mm_store_si128(reinterpret_cast<__m128i*>(base + 4 * i), _mm_add_epi32(_mm_slli_epi32(v, 8), half));
    _mm_store_si128(reinterpret_cast<__m128i*>(step + 4 * i), _mm_sub_epi32(next, v));
    v = next;
  }
}

TALVIN_AVX2 void row_linear_table(const Sampler& sp, const uint32_t* row0, const uint32_t* row1, uint32_t fy,
                                  const int32_t* s, int32_t n4, int32_t first, int32_t count, int64_t origin,
                                  uint32_t* tex) {
  alignas(16) int32_t base[kColumnTable * 4], step[kColumnTable * 4];
  const __m128i gy = _mm_set1_epi32(static_cast<int>(256 - fy)), wy = _mm_set1_epi32(static_cast<int>(fy));
  const __m128i half = _mm_set1_epi32(32768);
  if (origin >= 0)
    column_table(
        row0 + origin, row1 + origin, gy, wy, count, [](int32_t i) { return i; }, base, step);
  else
    column_table(
        row0, row1, gy, wy, count,
        [&](int32_t i) {
          return static_cast<int32_t>(wrap_coord(static_cast<int64_t>(first) + i, sp.w, sp.addr_u));
        },
        base, step);
  const __m128i k255 = _mm_set1_epi32(255), firstv = _mm_set1_epi32(first);
  const __m128i aor = _mm_set1_epi32(static_cast<int>(sp.alpha_or));
  const __m256i lo_pair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1),
                hi_pair = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  // packus leaves the pixels as 0 2 . . 1 3 . . in 32-bit units.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
  for (int32_t k = 0; k < n4; k += 4) {
    const __m128i sl = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(s + k)), half);
    alignas(32) int64_t at[4];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(at),
        _mm256_cvtepi32_epi64(_mm_slli_epi32(_mm_sub_epi32(_mm_srai_epi32(sl, 16), firstv), 4)));
    const __m256i fx = _mm256_castsi128_si256(_mm_and_si128(_mm_srli_epi32(sl, 8), k255));
    const __m256i p01 = _mm256_srli_epi32(
        _mm256_add_epi32(
            table_pair(base, at, 0, 1),
            _mm256_mullo_epi32(table_pair(step, at, 0, 1), _mm256_permutevar8x32_epi32(fx, lo_pair))),
        16);
    const __m256i p23 = _mm256_srli_epi32(
        _mm256_add_epi32(
            table_pair(base, at, 2, 3),
            _mm256_mullo_epi32(table_pair(step, at, 2, 3), _mm256_permutevar8x32_epi32(fx, hi_pair))),
        16);
    const __m256i w16 = _mm256_packus_epi32(p01, p23);
    const __m256i b = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w16, w16), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(_mm256_castsi256_si128(b), aor));
  }
}

TALVIN_AVX2 inline __m256i load8(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Whether every texel of the columns first .. first + count of both rows (as the column
// table takes them, origin as table_origin gives it) has alpha 0; every bilinear sample
// among them then has alpha 0 too.
TALVIN_AVX2 inline bool columns_clear(const Sampler& sp, const uint32_t* row0, const uint32_t* row1,
                                      int32_t first, int32_t count, int64_t origin) {
  if (sp.alpha_or != 0) return false;
  const int32_t n = count + 1;
  uint32_t any = 0;
  if (origin >= 0) {
    const uint32_t* a = row0 + origin;
    const uint32_t* b = row1 + origin;
    if (n < 8) {
      for (int32_t i = 0; i < n; ++i) any |= a[i] | b[i];
      return (any >> 24) == 0;
    }
    // Steps of eight, the last one ending at the last column (overlapping the one before).
    __m256i acc = _mm256_or_si256(load8(a + n - 8), load8(b + n - 8));
    for (int32_t i = 0; i + 8 < n; i += 8)
      acc = _mm256_or_si256(acc, _mm256_or_si256(load8(a + i), load8(b + i)));
    return _mm256_testz_si256(acc, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  }
  for (int32_t i = 0; i < n; ++i) {
    const int64_t x = wrap_coord(static_cast<int64_t>(first) + i, sp.w, sp.addr_u);
    any |= row0[x] | row1[x];
  }
  return (any >> 24) == 0;
}

// Whether n4 pixels of a magnified linear row, s from lo to hi, are taken from the column
// table (as row_texels_wide takes them) and every column of it is clear.
TALVIN_AVX2 inline bool table_clear(const Sampler& sp, const uint32_t* row0, const uint32_t* row1, int32_t n4,
                                    int32_t lo, int32_t hi) {
  const int64_t first = (static_cast<int64_t>(lo) - 32768) >> 16,
                last = (static_cast<int64_t>(hi) - 32768) >> 16;
  const bool inside = first >= 0 && last + 1 < static_cast<int64_t>(sp.w);
  if (!inside && (sp.w > 32768 || first < -32768 || last > 65536)) return false;
  if (n4 <= 0 || last - first >= std::min(n4, kColumnTable)) return false;
  const auto count = static_cast<int32_t>(last - first) + 1;
  return columns_clear(sp, row0, row1, static_cast<int32_t>(first), count, table_origin(sp, first, count));
}

// The texels of n4 (a multiple of four) pixels of one pair of texel rows (linear: row1
// below, fy its weight), at the 16.16 coordinates s (32-byte aligned); lo and hi are the
// least and the greatest s. False when an index is more than a period outside the texture,
// which the general steps then take (and write every texel of the piece again). With
// clear given, a magnified row whose texels all have alpha 0 sets it and writes nothing.
template <int Filter>
TALVIN_AVX2 bool row_texels_wide(const Sampler& sp, const uint32_t* row0, const uint32_t* row1, uint32_t fy,
                                 const int32_t* s, int32_t n4, int32_t lo, int32_t hi, uint32_t* tex,
                                 bool* clear) {
  if (n4 <= 0) return true;
  if constexpr (Filter == 1) {
    if (clear && table_clear(sp, row0, row1, n4, lo, hi)) {
      *clear = true;
      return true;
    }
  }
  const int64_t bias = Filter == 1 ? 32768 : 0;
  const int64_t first = (lo - bias) >> 16, last = (hi - bias) >> 16;
  const bool inside = first >= 0 && last + (Filter == 1 ? 1 : 0) < static_cast<int64_t>(sp.w);
  // Wrapped indices as wrap4 takes them, which needs 32-bit sums.
  if (!inside && (sp.w > 32768 || first < -32768 || last > 65536)) return false;
  if constexpr (Filter == 1) {
    // A row that reads at most one column a pixel is taken from its columns' table.
    if (last - first < std::min(n4, kColumnTable)) {
      const auto count = static_cast<int32_t>(last - first) + 1;
      row_linear_table(sp, row0, row1, fy, s, n4, static_cast<int32_t>(first), count,
                       table_origin(sp, first, count), tex);
      return true;
    }
  }
  const __m128i aor = _mm_set1_epi32(static_cast<int>(sp.alpha_or));
  auto at = [&](int32_t k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(s + k)); };
  if (!inside) {  // the texels by their wrapped indices, as sample_fast has them
    const __m128i half = _mm_set1_epi32(static_cast<int>(bias)), one = _mm_set1_epi32(1);
    for (int32_t k = 0; k < n4; k += 4) {
      const __m128i sl = _mm_sub_epi32(at(k), half);
      const __m128i i = _mm_srai_epi32(sl, 16);
      __m128i x0, x1;
      if (!wrap4(i, sp.w, sp.addr_u, &x0)) return false;
      if constexpr (Filter == 1) {
        if (!wrap4(_mm_add_epi32(i, one), sp.w, sp.addr_u, &x1)) return false;
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(sl, 8), _mm_set1_epi32(255));
        const __m128i px = bilerp4_wide(load4(row0, x0), load4(row0, x1), load4(row1, x0), load4(row1, x1),
                                        fx, _mm_set1_epi32(static_cast<int>(fy)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(px, aor));
      } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(load4(row0, x0), aor));
      }
    }
    return true;
  }
  // Four pixels whose texels lie within eight of the row are picked out of one load of
  // those eight; wider steps (minified rows) and the row's last eight load texel by texel.
  const int32_t last_window = static_cast<int32_t>(sp.w) - 8;
  if constexpr (Filter == 1) {
    const __m128i wy = _mm_set1_epi32(static_cast<int>(fy)), k255 = _mm_set1_epi32(255),
                  half = _mm_set1_epi32(32768), one = _mm_set1_epi32(1);
    for (int32_t k = 0; k < n4; k += 4) {
      const __m128i sl = _mm_sub_epi32(at(k), half);
      const __m128i i = _mm_srai_epi32(sl, 16);
      __m128i c00, c10, c01, c11, rel;
      int32_t base;
      if (window8(i, last_window, 6, &rel, &base)) {
        const __m128i rel1 = _mm_add_epi32(rel, one);
        c00 = pick8(row0 + base, rel);
        c10 = pick8(row0 + base, rel1);
        c01 = pick8(row1 + base, rel);
        c11 = pick8(row1 + base, rel1);
      } else {
        load_pairs(row0, i, &c00, &c10);
        load_pairs(row1, i, &c01, &c11);
      }
      const __m128i px = bilerp4_wide(c00, c10, c01, c11, _mm_and_si128(_mm_srli_epi32(sl, 8), k255), wy);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(px, aor));
    }
  } else {
    // Eight pixels whose texels lie within sixteen of the row (a row drawn about one texel a
    // pixel, as the board's tiles are) are picked out of two loads of eight.
    const int32_t last_window16 = static_cast<int32_t>(sp.w) - 16;
    const __m256i aor8 = _mm256_set1_epi32(static_cast<int>(sp.alpha_or)), seven = _mm256_set1_epi32(7);
    const __m256i reach = _mm256_set1_epi32(15);
    int32_t k = 0;
    for (; k + 8 <= n4; k += 8) {
      const __m256i i = _mm256_srai_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(s + k)), 16);
      const int32_t base = std::min(_mm256_cvtsi256_si32(i), _mm256_extract_epi32(i, 7));
      const __m256i rel = _mm256_sub_epi32(i, _mm256_set1_epi32(base));
      const __m256i fits = _mm256_cmpeq_epi32(_mm256_min_epu32(rel, reach), rel);
      if (base > last_window16 || !_mm256_testc_si256(fits, _mm256_set1_epi32(-1))) break;
      const __m256i lo =
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + base)), rel);
      const __m256i hi = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + base + 8)), rel);
      const __m256i px = _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(rel, seven));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(tex + k), _mm256_or_si256(px, aor8));
    }
    for (; k < n4; k += 4) {
      const __m128i i = _mm_srai_epi32(at(k), 16);
      __m128i rel;
      int32_t base;
      const __m128i px = window8(i, last_window, 7, &rel, &base) ? pick8(row0 + base, rel) : load4(row0, i);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tex + k), _mm_or_si128(px, aor));
    }
  }
  return true;
}

// The least and the greatest of the four lanes of lo and hi.
TALVIN_AVX2 inline void reduce_range(__m128i lo, __m128i hi, int32_t* least, int32_t* greatest) {
  lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
  lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
  hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
  hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
  *least = _mm_cvtsi128_si32(lo);
  *greatest = _mm_cvtsi128_si32(hi);
}

// s of four pixels of a level row, dx their x - x0, inv the row's reciprocal times 65536.
TALVIN_AVX2 inline __m128i level_s4(__m256d c, __m256d a, __m256d b, __m256d inv, __m256d half, __m256d dx) {
  const __m256d v =
      _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(c, _mm256_mul_pd(a, dx)), b), inv), half);
  return _mm256_cvttpd_epi32(_mm256_floor_pd(v));
}

// The texels of pixels x .. x + m - 1 of a level row, s four at a time as fix4 takes it;
// false when an s needs more than 32 bits or an index is more than a period outside the
// texture, which the general steps then take (and write every texel of the piece again).
// clear: as row_texels_wide's, for a piece of whole steps of four.
template <int Filter>
TALVIN_AVX2 bool level_texels_wide(const Sampler& sp, const Setup& su, const PerspRow& pr, const LevelRow& lr,
                                   int32_t x, int32_t m, uint32_t* tex, bool* clear) {
  alignas(32) int32_t s[kChunk];
  const int32_t n4 = m / 4 * 4;
  // fix16's product by 65536 moves the exponent only, so it may go into the reciprocal.
  const __m256d inv = _mm256_set1_pd(lr.inv * 65536.0), four = _mm256_set1_pd(4.0);
  const __m256d c = _mm256_set1_pd(su.ps.c), a = _mm256_set1_pd(su.ps.a), b = _mm256_set1_pd(pr.bs);
  const __m256d half = _mm256_set1_pd(0.5);
  // Each step of s's sum is monotonic in x (the reciprocal is positive), so the first and
  // the last pixel's s are the least and the greatest: a piece that would read only clear
  // columns is known before its other s are taken.
  if (clear && Filter == 1 && n4 == m && n4 > 0) {
    const __m128i ends =
        level_s4(c, a, b, inv, half,
                 _mm256_sub_pd(_mm256_set_pd(x + n4 - 1, x + n4 - 1, x, x), _mm256_set1_pd(su.x0)));
    const int32_t s0 = _mm_cvtsi128_si32(ends), s1 = _mm_extract_epi32(ends, 3);
    const int32_t least = std::min(s0, s1), greatest = std::max(s0, s1);
    if (least > -1073741824 && greatest < 1073741824 &&
        table_clear(sp, lr.row0, lr.row1, n4, least, greatest)) {
      *clear = true;
      return true;
    }
  }
  // x - x0 is exact (x0 is a multiple of 1/256 well inside 2^21), and so is each step of 4.
  __m256d dx = _mm256_sub_pd(_mm256_set_pd(x + 3, x + 2, x + 1, x), _mm256_set1_pd(su.x0));
  __m128i lo = _mm_set1_epi32(INT32_MAX), hi = _mm_set1_epi32(INT32_MIN);
  for (int32_t k = 0; k < n4; k += 4, dx = _mm256_add_pd(dx, four)) {
    const __m128i i = level_s4(c, a, b, inv, half, dx);
    _mm_store_si128(reinterpret_cast<__m128i*>(s + k), i);
    lo = _mm_min_epi32(lo, i);
    hi = _mm_max_epi32(hi, i);
  }
  int32_t least, greatest;
  reduce_range(lo, hi, &least, &greatest);
  // fix4's bound, taken on the results: a value outside +-2^30 (or not a number, which
  // converts to INT32_MIN) leaves one of them outside.
  if (n4 > 0 && (least <= -1073741824 || greatest >= 1073741824)) return false;
  if (!row_texels_wide<Filter>(sp, lr.row0, lr.row1, lr.fy, s, n4, least, greatest, tex, nullptr))
    return false;
  for (int32_t k = n4; k < m; ++k) {
    const double d = static_cast<double>(x + k) - su.x0;
    tex[k] = sample_fast<Filter>(sp, fix16((su.ps.c + su.ps.a * d + pr.bs) * lr.inv), lr.t);
  }
  return true;
}

// Whether every sample of pixels x .. x + n - 1 of a perspective row reads clear texels
// only, known from the ends of the piece: q and the numerators of s and t are monotonic
// along the row (each step of their sums is), so is the reciprocal of q while q > 0, and
// each pixel's s and t lie between the products of the ends' numerators and reciprocals
// (rounding keeps that order). Those bounds are taken as fix4 takes s and t.
TALVIN_AVX2 inline bool piece_clear(const Sampler& sp, const Setup& su, const PerspRow& pr, int32_t x,
                                    int32_t n) {
  // Lanes: the first and the last pixel, twice.
  const __m256d dx = _mm256_sub_pd(_mm256_set_pd(x + n - 1, x, x + n - 1, x), _mm256_set1_pd(su.x0));
  const __m256d q = plane4(su.pq, pr.bq, dx);
  if (_mm256_movemask_pd(_mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_GT_OQ)) != 15) return false;
  const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), q);
  // The four products of the first and last numerator with the first and last reciprocal.
  bool ok = true;
  const __m128i s4 = fix4_of(
      _mm256_mul_pd(_mm256_permute4x64_pd(plane4(su.ps, pr.bs, dx), _MM_SHUFFLE(1, 1, 0, 0)), inv), &ok);
  const __m128i t4 = fix4_of(
      _mm256_mul_pd(_mm256_permute4x64_pd(plane4(su.pt, pr.bt, dx), _MM_SHUFFLE(1, 1, 0, 0)), inv), &ok);
  if (!ok) return false;
  int32_t s_lo, s_hi, t_lo, t_hi;
  reduce_range(s4, s4, &s_lo, &s_hi);
  reduce_range(t4, t4, &t_lo, &t_hi);
  // The texel rows the samples read: those of each t and the ones below them.
  const int64_t r_lo = (static_cast<int64_t>(t_lo) - 32768) >> 16,
                r_hi = (static_cast<int64_t>(t_hi) - 32768) >> 16;
  if (r_hi - r_lo > 1) return false;
  for (int64_t r = r_lo; r <= r_hi; ++r) {
    const uint32_t* row0 = sp.texels + wrap_coord(r, sp.h, sp.addr_v) * sp.w;
    const uint32_t* row1 = sp.texels + wrap_coord(r + 1, sp.h, sp.addr_v) * sp.w;
    if (!table_clear(sp, row0, row1, n, s_lo, s_hi)) return false;
  }
  return true;
}

// The texels of pixels x .. x + m - 1 of a perspective row that is nearly of one depth
// (the depth and t change along it, but too little to leave the texel row): q, s and t
// are taken per pixel as persp_pixel takes them, and where every pixel is drawn and has
// the same texel rows and weight (linear) or texel row (point), the texels come from
// those rows. False otherwise; nothing of the piece is then kept. clear: as
// level_texels_wide's.
template <int Filter>
TALVIN_AVX2 bool nearly_level_texels_wide(const Sampler& sp, const Setup& su, const PerspRow& pr, int32_t x,
                                          int32_t m, uint32_t* tex, bool* clear) {
  alignas(32) int32_t s[kChunk];
  const int32_t n4 = m / 4 * 4;
  if (n4 == 0) return false;
  if (clear && Filter == 1 && n4 == m && piece_clear(sp, su, pr, x, m)) {
    *clear = true;
    return true;
  }
  const __m256d four = _mm256_set1_pd(4.0), one = _mm256_set1_pd(1.0);
  __m256d dx = _mm256_sub_pd(_mm256_set_pd(x + 3, x + 2, x + 1, x), _mm256_set1_pd(su.x0));
  __m128i lo = _mm_set1_epi32(INT32_MAX), hi = _mm_set1_epi32(INT32_MIN), trow = _mm_setzero_si128();
  // The part of t that picks the texel rows (and the weight): t >> 16 or (t - 1/2) >> 8.
  const int shift = Filter == 1 ? 8 : 16;
  const __m128i tbias = _mm_set1_epi32(Filter == 1 ? 32768 : 0);
  __m128i differ = _mm_setzero_si128();
  bool ok = true;
  int32_t t0 = 0;
  for (int32_t k = 0; k < n4; k += 4, dx = _mm256_add_pd(dx, four)) {
    const __m256d q = plane4(su.pq, pr.bq, dx);
    if (_mm256_movemask_pd(_mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_GT_OQ)) != 15) return false;
    const __m256d inv = _mm256_div_pd(one, q);
    const __m128i v = fix4(su.ps, pr.bs, dx, inv, &ok);
    const __m128i t = fix4(su.pt, pr.bt, dx, inv, &ok);
    const __m128i r = _mm_srai_epi32(_mm_sub_epi32(t, tbias), shift);
    if (k == 0) {
      trow = _mm_shuffle_epi32(r, 0);
      t0 = _mm_cvtsi128_si32(t);
    }
    differ = _mm_or_si128(differ, _mm_xor_si128(r, trow));
    _mm_store_si128(reinterpret_cast<__m128i*>(s + k), v);
    lo = _mm_min_epi32(lo, v);
    hi = _mm_max_epi32(hi, v);
  }
  if (!ok || !_mm_testz_si128(differ, differ)) return false;
  // The rows as level_row takes them from t.
  const uint32_t* row0;
  const uint32_t* row1 = nullptr;
  uint32_t fy = 0;
  if (Filter == 1) {
    const int64_t tl = static_cast<int64_t>(t0) - 32768;
    fy = static_cast<uint32_t>((tl >> 8) & 255);
    row0 = sp.texels + wrap_coord(tl >> 16, sp.h, sp.addr_v) * sp.w;
    row1 = sp.texels + wrap_coord((tl >> 16) + 1, sp.h, sp.addr_v) * sp.w;
  } else {
    row0 = sp.texels + wrap_coord(static_cast<int64_t>(t0) >> 16, sp.h, sp.addr_v) * sp.w;
  }
  int32_t least, greatest;
  reduce_range(lo, hi, &least, &greatest);
  if (!row_texels_wide<Filter>(sp, row0, row1, fy, s, n4, least, greatest, tex, nullptr)) return false;
  for (int32_t k = n4; k < m; ++k) {
    int64_t ps, pt;
    uint32_t dif;
    if (!persp_pixel<true, false, false>(su, pr, x + k, &ps, &pt, &dif)) return false;
    tex[k] = sample_fast<Filter>(sp, ps, pt);
  }
  return true;
}
#undef TALVIN_AVX2
#else
template <bool kTex, bool kDifA, bool kDifRgb>
void persp_steps_wide(const Setup&, const PerspRow&, int32_t, int32_t, int64_t*, int64_t*, uint32_t*,
                      uint32_t*) {}
template <int Filter>
bool level_texels_wide(const Sampler&, const Setup&, const PerspRow&, const LevelRow&, int32_t, int32_t,
                       uint32_t*, bool*) {
  return false;
}
template <int Filter>
bool nearly_level_texels_wide(const Sampler&, const Setup&, const PerspRow&, int32_t, int32_t, uint32_t*,
                              bool*) {
  return false;
}
#endif
#else
template <int Filter>
bool level_texels_wide(const Sampler&, const Setup&, const PerspRow&, const LevelRow&, int32_t, int32_t,
                       uint32_t*, bool*) {
  return false;
}
template <int Filter>
bool nearly_level_texels_wide(const Sampler&, const Setup&, const PerspRow&, int32_t, int32_t, uint32_t*,
                              bool*) {
  return false;
}
template <bool kTex, bool kDifA, bool kDifRgb>
inline bool persp_block(const Setup&, const PerspRow&, int32_t, int64_t*, int64_t*, uint32_t*) {
  return false;
}
template <bool kTex, bool kDifA, bool kDifRgb>
void persp_steps_wide(const Setup&, const PerspRow&, int32_t, int32_t, int64_t*, int64_t*, uint32_t*,
                      uint32_t*) {}
#endif

// The texel coordinates, diffuse channels and coverage of pixels x .. x + m - 1 of a
// perspective row, four at a time where the vector steps take them.
template <bool kTex, bool kDifA, bool kDifRgb>
inline void persp_steps(const Setup& su, const PerspRow& pr, int32_t x, int32_t m, bool vector, bool wide,
                        int64_t* s, int64_t* t, uint32_t* dif, uint32_t* keep) {
  if (wide) {
    persp_steps_wide<kTex, kDifA, kDifRgb>(su, pr, x, m, s, t, dif, keep);
    return;
  }
  for (int32_t k = 0; k < m;) {
    if (vector && k + 4 <= m && persp_block<kTex, kDifA, kDifRgb>(su, pr, x + k, s + k, t + k, dif + k)) {
      std::fill(keep + k, keep + k + 4, ~0u);
      k += 4;
      continue;
    }
    for (int32_t e = std::min(m, k + 4); k < e; ++k)
      keep[k] = persp_pixel<kTex, kDifA, kDifRgb>(su, pr, x + k, s + k, t + k, dif + k) ? ~0u : 0u;
  }
}

template <ColorKind CK, ColorKind AK, BlendKind BK, int Filter, bool Persp>
void span_varying(const Sampler& sp, const Setup& su, const VaryRow& r) {
  constexpr bool kTex = CK != kCD || AK != kCD;
  // The diffuse channels the combine reads: none, alpha only, colour only or all four.
  constexpr bool kDifRgb = CK != kCT, kDifA = AK != kCT;
  const bool tex_bound = kTex && sp.texels != nullptr;
  const int level = r.level;
  const bool vector = kVectorSteps && level > 0, wide = kWideSteps && level > 1;
  uint32_t src[kChunk], dif[kChunk], keep[kChunk], tex[kChunk];
  int64_t s[kChunk], t[kChunk];
  simd::SpanArgs a{src, nullptr, 0, 0, 0, CK == kCTD, AK == kCTD, r.test, r.ref, dif, keep};
  PerspRow pr{};
  int64_t as = 0, asx = 0, at = 0, atx = 0, c[4] = {}, cx[4] = {};
  // Channels the combine reads that are not all flat are stepped per pixel.
  constexpr uint32_t kRead = (kDifA ? 0xFF000000u : 0u) | (kDifRgb ? 0xFFFFFFu : 0u);
  const bool dif_steps = (su.flat_mask & kRead) != kRead;
  LevelRow lr;
  // A row whose depth changes along it by a rounding's worth (a plane tilted about the
  // screen's horizontal axis and seen a hair askew) mostly keeps one texel row for a whole
  // piece; it is tried piece by piece until one leaves its texel row.
  bool nearly_level = false;
  if constexpr (Persp) {
    pr = persp_row(su, r.j);
    if (kTex && tex_bound && wide && !dif_steps) {
      if (su.pq.a == 0 && su.pt.a == 0)
        lr = level_row(sp, su, pr, r.xl, Filter == 1);
      else
        nearly_level = true;
    }
  } else {
    const double xl = r.xl, j = r.j;
    as = fix16(su.ps.at(xl, j, su.x0, su.y0));
    asx = fix16(su.ps.a);
    at = fix16(su.pt.at(xl, j, su.x0, su.y0));
    atx = fix16(su.pt.a);
    for (int k = 0; k < 4; ++k) {
      c[k] = fix16(su.pc[k].at(xl, j, su.x0, su.y0));
      cx[k] = fix16(su.pc[k].a);
    }
  }
  // A piece whose samples all have alpha 0 leaves the target as it is: the kernels skip
  // such blocks, and a GREATER test rejects them. Its texels are then not taken (a cloud
  // sheet is clear but for a few wisps).
  const bool skip_clear = AK != kCD && (r.test ? r.func == kCmpGreater : BK != kOpaque);
  for (int32_t x = r.xl; x < r.xr; x += kChunk) {
    const int32_t m = std::min(kChunk, r.xr - x);
    bool clear = false;
    bool* const clear_p = skip_clear ? &clear : nullptr;
    if ((lr.on && level_texels_wide<Filter>(sp, su, pr, lr, x, m, tex, clear_p)) ||
        (nearly_level && (nearly_level = nearly_level_texels_wide<Filter>(sp, su, pr, x, m, tex, clear_p)))) {
      if (clear) continue;
      simd::SpanArgs la = a;
      // Where the combine takes every channel from the texel, the texels are the sources.
      if constexpr (CK == kCD || AK == kCD) {
        for (int32_t k = 0; k < m; ++k) src[k] = combine_source<CK, AK>(tex[k], su.flat_bits);
      } else {
        la.src = tex;
      }
      la.dst = r.dst + (x - r.xl);
      la.n = m;
      la.keep = nullptr;
      la.difs = nullptr;
      la.dif = su.flat_bits;
      finish_span<BK>(la, r.func, r.kernel);
      continue;
    }
    if constexpr (Persp) {
      if (dif_steps)
        persp_steps<kTex, kDifA, kDifRgb>(su, pr, x, m, vector, wide, s, t, dif, keep);
      else
        persp_steps<kTex, false, false>(su, pr, x, m, vector, wide, s, t, dif, keep);
      if (su.flat_mask)
        for (int32_t k = 0; k < m; ++k) dif[k] = (dif[k] & ~su.flat_mask) | su.flat_bits;
    } else {
      for (int32_t k = 0; k < m; ++k) {
        uint32_t d = 0;
        if constexpr (kDifA) d = color8(c[0]) << 24;
        if constexpr (kDifRgb) d |= pack(0, color8(c[1]), color8(c[2]), color8(c[3]));
        dif[k] = d;
        s[k] = as;
        t[k] = at;
        keep[k] = ~0u;
        as += asx;
        at += atx;
        for (int q = 0; q < 4; ++q) c[q] += cx[q];
      }
    }
    if (!tex_bound) {
      std::fill(tex, tex + m, 0xFFFFFFFFu);
    } else if (wide) {
      texels_wide<Filter>(sp, s, t, keep, m, tex);
    } else {
      for (int32_t k = 0; k < m; k += 4) {
        const int32_t n = std::min(4, m - k);
        if (Filter == 1 && vector && n == 4 && (keep[k] & keep[k + 1] & keep[k + 2] & keep[k + 3])) {
          bilinear4(sp, s + k, t + k, tex + k);
          continue;
        }
        for (int32_t q = k; q < k + n; ++q)
          tex[q] = keep[q] ? sample_fast<Filter>(sp, s[q], t[q]) : 0xFFFFFFFFu;
      }
    }
    for (int32_t k = 0; k < m; ++k) src[k] = combine_source<CK, AK>(tex[k], dif[k]);
    a.dst = r.dst + (x - r.xl);
    a.n = m;
    finish_span<BK>(a, r.func, r.kernel);
  }
}

using VaryFn = void (*)(const Sampler&, const Setup&, const VaryRow&);

template <ColorKind CK, ColorKind AK, BlendKind BK, int Filter>
VaryFn pick_vary_persp(bool persp) {
  return persp ? &span_varying<CK, AK, BK, Filter, true> : &span_varying<CK, AK, BK, Filter, false>;
}
template <ColorKind CK, ColorKind AK, BlendKind BK>
VaryFn pick_vary_filter(bool linear, bool persp) {
  return linear ? pick_vary_persp<CK, AK, BK, 1>(persp) : pick_vary_persp<CK, AK, BK, 0>(persp);
}
template <ColorKind CK, ColorKind AK>
VaryFn pick_vary_blend(BlendKind bk, bool linear, bool persp) {
  switch (bk) {
    case kOpaque: return pick_vary_filter<CK, AK, kOpaque>(linear, persp);
    case kAlpha: return pick_vary_filter<CK, AK, kAlpha>(linear, persp);
    case kAdditive: return pick_vary_filter<CK, AK, kAdditive>(linear, persp);
    default: return nullptr;
  }
}
template <ColorKind CK>
VaryFn pick_vary_alpha(ColorKind ak, BlendKind bk, bool linear, bool persp) {
  switch (ak) {
    case kCT: return pick_vary_blend<CK, kCT>(bk, linear, persp);
    case kCD: return pick_vary_blend<CK, kCD>(bk, linear, persp);
    default: return pick_vary_blend<CK, kCTD>(bk, linear, persp);
  }
}
VaryFn pick_vary(ColorKind ck, ColorKind ak, BlendKind bk, bool linear, bool persp) {
  switch (ck) {
    case kCT: return pick_vary_alpha<kCT>(ak, bk, linear, persp);
    case kCD: return pick_vary_alpha<kCD>(ak, bk, linear, persp);
    default: return pick_vary_alpha<kCTD>(ak, bk, linear, persp);
  }
}

// Span extent of one row from the three edges. Returns false when empty.
struct Edge {
  int64_t dx, dy, xa, ya;
  int64_t bias;  // 0 for top-left edges, -1 otherwise (E >= 0 versus E > 0)
  // A vertical edge bounds every row alike: its bound is computed once.
  bool vertical;
  int64_t lo, hi;
};

inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool row_span(const Edge* e, int64_t j, int64_t* xl, int64_t* xr) {
  int64_t lo = *xl, hi = *xr;  // [lo, hi)
  for (int k = 0; k < 3; ++k) {
    if (e[k].vertical) {
      lo = std::max(lo, e[k].lo);
      hi = std::min(hi, e[k].hi);
      continue;
    }
    // E(i) = -dy*256*i + dx*(256 j - ya) + dy*xa + bias >= 0
    int64_t a = -e[k].dy * 256;
    int64_t kk = e[k].dx * (256 * j - e[k].ya) + e[k].dy * e[k].xa + e[k].bias;
    if (a > 0) {
      lo = std::max(lo, -floor_div(kk, a));  // i >= ceil(-kk / a)
    } else if (a < 0) {
      hi = std::min(hi, floor_div(kk, -a) + 1);  // i <= floor(kk / -a)
    } else if (kk < 0) {
      return false;
    }
  }
  *xl = lo;
  *xr = hi;
  return lo < hi;
}

AttrPlane make_plane(const SVert* v, double f0, double f1, double f2, double det) {
  double ex1 = v[1].x - v[0].x, ey1 = v[1].y - v[0].y, ex2 = v[2].x - v[0].x, ey2 = v[2].y - v[0].y;
  AttrPlane p;
  p.a = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
  p.b = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
  p.c = f0;
  return p;
}

void shade_rows(const Draw& d, const SVert* v, int64_t bx0, int64_t bx1, int64_t by0, int64_t by1,
                const Edge* e);

bool raster_triangle(const Draw& d, SVert v[3]) {
  // A NaN or an infinity would reach the 16.16 stepping of the spans as a value no
  // integer holds.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(v[k].x) < kMaxCoord && std::fabs(v[k].y) < kMaxCoord) || !std::isfinite(v[k].q) ||
        !std::isfinite(v[k].u) || !std::isfinite(v[k].v))
      return false;
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) {
    X[k] = static_cast<int64_t>(std::llround(v[k].x * 256.0));
    Y[k] = static_cast<int64_t>(std::llround(v[k].y * 256.0));
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return true;
  if (area < 0) {  // no culling: both windings are drawn
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  for (int k = 0; k < 3; ++k) {  // attributes use the snapped positions
    v[k].x = X[k] / 256.0;
    v[k].y = Y[k] / 256.0;
  }
  Edge e[3];
  for (int k = 0; k < 3; ++k) {
    int a = k, b = (k + 1) % 3;
    e[k].dx = X[b] - X[a];
    e[k].dy = Y[b] - Y[a];
    e[k].xa = X[a];
    e[k].ya = Y[a];
    bool top_left = e[k].dy < 0 || (e[k].dy == 0 && e[k].dx > 0);
    e[k].bias = top_left ? 0 : -1;
    e[k].vertical = e[k].dx == 0 && e[k].dy != 0;
    e[k].lo = INT64_MIN / 2;
    e[k].hi = INT64_MAX / 2;
    if (e[k].vertical) {
      int64_t a = -e[k].dy * 256, kk = e[k].dy * e[k].xa + e[k].bias;
      if (a > 0)
        e[k].lo = -floor_div(kk, a);
      else
        e[k].hi = floor_div(kk, -a) + 1;
    }
  }
  const State& st = *d.st;
  int64_t minx = std::min({X[0], X[1], X[2]}), maxx = std::max({X[0], X[1], X[2]});
  int64_t miny = std::min({Y[0], Y[1], Y[2]}), maxy = std::max({Y[0], Y[1], Y[2]});
  int64_t bx0 = std::max<int64_t>(-floor_div(-minx, 256), st.clip_x0);
  int64_t bx1 = std::min<int64_t>(floor_div(maxx, 256) + 1, st.clip_x1);
  int64_t by0 = std::max<int64_t>(-floor_div(-miny, 256), st.clip_y0);
  int64_t by1 = std::min<int64_t>(floor_div(maxy, 256) + 1, st.clip_y1);
  if (bx0 >= bx1 || by0 >= by1) return true;
  shade_rows(d, v, bx0, bx1, by0, by1, e);
  return true;
}

// Sets up the attribute planes from v (snapped positions) and shades rows by0..by1-1,
// each within [bx0, bx1) and, for triangles, within the edges e (null for rectangles).
void shade_rows(const Draw& d, const SVert* v, int64_t bx0, int64_t bx1, int64_t by0, int64_t by1,
                const Edge* e) {
  const State& st = *d.st;
  Setup su;
  su.x0 = v[0].x;
  su.y0 = v[0].y;
  double det = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
  su.affine = v[0].q == v[1].q && v[1].q == v[2].q;
  double W = d.sp.w, H = d.sp.h;
  auto attr = [&](int k, int which) -> double {
    const SVert& s = v[k];
    double val = which == 0   ? s.u * W
                 : which == 1 ? s.v * H
                 : which == 2 ? s.a
                 : which == 3 ? s.r
                 : which == 4 ? s.g
                              : s.b;
    return su.affine ? val : val * s.q;
  };
  auto plane = [&](int which) { return make_plane(v, attr(0, which), attr(1, which), attr(2, which), det); };
  su.ps = plane(0);
  su.pt = plane(1);
  for (int k = 0; k < 4; ++k) su.pc[k] = plane(2 + k);
  if (!su.affine) {
    su.pq = make_plane(v, v[0].q, v[1].q, v[2].q, det);
    for (int k = 0; k < 4; ++k) {
      const float SVert::*m = k == 0 ? &SVert::a : k == 1 ? &SVert::r : k == 2 ? &SVert::g : &SVert::b;
      if (v[0].*m == v[1].*m && v[1].*m == v[2].*m) {
        su.flat_mask |= 0xFFu << (24 - 8 * k);
        su.flat_bits |= color8(fix16(v[0].*m)) << (24 - 8 * k);
      }
    }
  }

  // Magnification or minification from the texel footprint of one pixel.
  bool linear = st.mag_filter == kFilterLinear;
  if (st.mag_filter != st.min_filter && d.uses_tex) {
    double ja = su.ps.a, jb = su.ps.b, jc = su.pt.a, jd = su.pt.b;
    if (!su.affine) {
      double cx = (v[0].x + v[1].x + v[2].x) / 3, cy = (v[0].y + v[1].y + v[2].y) / 3;
      double q = su.pq.at(cx, cy, su.x0, su.y0);
      double s = su.ps.at(cx, cy, su.x0, su.y0), t = su.pt.at(cx, cy, su.x0, su.y0);
      if (q > 0) {
        ja = (su.ps.a - s / q * su.pq.a) / q;
        jb = (su.ps.b - s / q * su.pq.b) / q;
        jc = (su.pt.a - t / q * su.pq.a) / q;
        jd = (su.pt.b - t / q * su.pq.b) / q;
      }
    }
    bool minify = std::fabs(ja * jd - jb * jc) > 1.0;
    linear = (minify ? st.min_filter : st.mag_filter) == kFilterLinear;
  }

  // Fast path eligibility for this triangle.
  FastFn fast = nullptr;
  VaryFn vary = nullptr;
  ColorKind ck, ak;
  if (st.fast_paths && d.bk != kGeneral && d.tgt->format != Format::R5G6B5 &&
      classify(st.color_op, st.color_arg1, st.color_arg2, &ck) &&
      classify(st.alpha_op, st.alpha_arg1, st.alpha_arg2, &ak)) {
    if (su.affine && su.pt.a == 0 && su.pc[0].a == 0 && su.pc[1].a == 0 && su.pc[2].a == 0 && su.pc[3].a == 0)
      fast = pick_fast(ck, ak, d.bk, linear);
    else
      vary = pick_vary(ck, ak, d.bk, linear, !su.affine);
  }

  const Target& t = *d.tgt;
  const simd::SpanFn kernel = fast || vary ? span_kernel(d.bk) : nullptr;
  const int level = vector_level();
  FastRow row{};
  row.sx = fix16(su.ps.a);
  int64_t row_xl = INT64_MIN;  // the start of the row before (fast rows only)
  const bool s_level = su.ps.b == 0;
  const bool dif_level = su.pc[0].b == 0 && su.pc[1].b == 0 && su.pc[2].b == 0 && su.pc[3].b == 0;
  for (int64_t j = by0; j < by1; ++j) {
    int64_t xl = bx0, xr = bx1;
    if (e && !row_span(e, j, &xl, &xr)) continue;
    if (vary) {
      VaryRow r{reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + xl,
                static_cast<int32_t>(xl),
                static_cast<int32_t>(xr),
                static_cast<int32_t>(j),
                st.alpha_test,
                st.alpha_func,
                st.alpha_ref,
                kernel,
                level};
      vary(d.sp, su, r);
      continue;
    }
    if (!fast) {
      span_general(d, su, static_cast<int32_t>(j), static_cast<int32_t>(xl), static_cast<int32_t>(xr),
                   linear);
      continue;
    }
    FastRow& r = row;
    r.dst = reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + xl;
    r.n = static_cast<int32_t>(xr - xl);
    // A plane without a y term gives every row starting at the same x the same value
    // (its last term is +-0, which leaves the sum as it is).
    if (xl != row_xl || !s_level)
      r.s = fix16(su.ps.at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
    if (xl != row_xl || !dif_level) {
      int64_t c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = fix16(su.pc[k].at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
      r.dif = pack(color8(c[0]), color8(c[1]), color8(c[2]), color8(c[3]));
    }
    row_xl = xl;
    int64_t tt = fix16(su.pt.at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
    r.row0 = r.row1 = nullptr;
    r.fy = 0;
    if (d.sp.texels) {
      if (linear) {
        int64_t tl = tt - 32768;
        r.fy = static_cast<uint32_t>((tl >> 8) & 255);
        r.row0 = d.sp.texels + wrap_coord(tl >> 16, d.sp.h, d.sp.addr_v) * d.sp.w;
        r.row1 = d.sp.texels + wrap_coord((tl >> 16) + 1, d.sp.h, d.sp.addr_v) * d.sp.w;
      } else {
        r.row0 = d.sp.texels + wrap_coord(tt >> 16, d.sp.h, d.sp.addr_v) * d.sp.w;
      }
    }
    r.test = st.alpha_test;
    r.ref = st.alpha_ref;
    r.func = st.alpha_func;
    r.kernel = kernel;
    r.level = level;
    fast(d.sp, r);
  }
}

// Two triangles that make a screen-aligned, unrotated rectangle (u following x, v
// following y, colour constant along rows, one rhw) are shaded as one rectangle: the
// top-left rule gives the union of the two triangles, and each row is one span.
bool raster_rect(const Draw& d, SVert q[4]) {
  int64_t X[4], Y[4];
  for (int k = 0; k < 4; ++k) {
    if (!(std::fabs(q[k].x) < kMaxCoord && std::fabs(q[k].y) < kMaxCoord) || !std::isfinite(q[k].q) ||
        !std::isfinite(q[k].u) || !std::isfinite(q[k].v))
      return false;
    X[k] = static_cast<int64_t>(std::llround(q[k].x * 256.0));
    Y[k] = static_cast<int64_t>(std::llround(q[k].y * 256.0));
  }
  // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  int64_t xl = std::min({X[0], X[1], X[2], X[3]}), xr = std::max({X[0], X[1], X[2], X[3]});
  int64_t yt = std::min({Y[0], Y[1], Y[2], Y[3]}), yb = std::max({Y[0], Y[1], Y[2], Y[3]});
  int at[4] = {-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    bool left = X[k] == xl, right = X[k] == xr, top = Y[k] == yt, bottom = Y[k] == yb;
    if (!(left || right) || !(top || bottom) || xl == xr || yt == yb) return false;
    int slot = (bottom ? 2 : 0) + (right ? 1 : 0);
    if (at[slot] >= 0) return false;
    at[slot] = k;
  }
  const SVert &lt = q[at[0]], &rt = q[at[1]], &lb = q[at[2]], &rb = q[at[3]];
  if (lt.u != lb.u || rt.u != rb.u || lt.v != rt.v || lb.v != rb.v) return false;
  if (lt.a != rt.a || lt.r != rt.r || lt.g != rt.g || lt.b != rt.b) return false;
  if (lb.a != rb.a || lb.r != rb.r || lb.g != rb.g || lb.b != rb.b) return false;
  if (lt.q != rt.q || lt.q != lb.q || lt.q != rb.q) return false;
  const State& st = *d.st;
  int64_t bx0 = std::max<int64_t>(-floor_div(-xl, 256), st.clip_x0);
  int64_t bx1 = std::min<int64_t>(-floor_div(-xr, 256), st.clip_x1);
  int64_t by0 = std::max<int64_t>(-floor_div(-yt, 256), st.clip_y0);
  int64_t by1 = std::min<int64_t>(-floor_div(-yb, 256), st.clip_y1);
  if (bx0 < bx1 && by0 < by1) {
    SVert v[3] = {lt, rt, lb};
    v[0].x = v[2].x = xl / 256.0;
    v[1].x = xr / 256.0;
    v[0].y = v[1].y = yt / 256.0;
    v[2].y = yb / 256.0;
    shade_rows(d, v, bx0, bx1, by0, by1, nullptr);
  }
  return true;
}

// ---------------------------------------------------------------- clipping

struct CVert {
  float x, y, z, w;
  float a, r, g, b, u, v;
};

CVert lerp(const CVert& p, const CVert& q, float t) {
  CVert o;
  o.x = p.x + (q.x - p.x) * t;
  o.y = p.y + (q.y - p.y) * t;
  o.z = p.z + (q.z - p.z) * t;
  o.w = p.w + (q.w - p.w) * t;
  o.a = p.a + (q.a - p.a) * t;
  o.r = p.r + (q.r - p.r) * t;
  o.g = p.g + (q.g - p.g) * t;
  o.b = p.b + (q.b - p.b) * t;
  o.u = p.u + (q.u - p.u) * t;
  o.v = p.v + (q.v - p.v) * t;
  return o;
}

// Distance of a vertex to clip plane k (inside when >= 0).
float plane_dist(const CVert& c, int k) {
  switch (k) {
    case 0: return c.z;        // near
    case 1: return c.w - c.z;  // far
    case 2: return c.x + kGuard * c.w;
    case 3: return kGuard * c.w - c.x;
    case 4: return c.y + kGuard * c.w;
    default: return kGuard * c.w - c.y;
  }
}

int clip_polygon(CVert* in, int n, CVert* out) {
  CVert buf[2][16];
  CVert* src = in;
  for (int k = 0; k < 6 && n > 0; ++k) {
    CVert* dst = buf[k & 1];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const CVert& p = src[i];
      const CVert& q = src[(i + 1) % n];
      float dp = plane_dist(p, k), dq = plane_dist(q, k);
      if (dp >= 0) dst[m++] = p;
      if ((dp >= 0) != (dq >= 0)) dst[m++] = lerp(p, q, dp / (dp - dq));
    }
    n = m;
    src = dst;
  }
  for (int i = 0; i < n; ++i) out[i] = src[i];
  return n;
}

SVert to_screen(const State& st, float x, float y, float q, uint32_t c, float u, float v) {
  SVert s;
  s.x = x;
  s.y = y;
  s.q = q;
  s.a = static_cast<float>(c >> 24);
  s.r = static_cast<float>(ch(c, 16));
  s.g = static_cast<float>(ch(c, 8));
  s.b = static_cast<float>(ch(c, 0));
  s.u = u;
  s.v = v;
  (void)st;
  return s;
}

// Triangles ix[0..2] and ix[3..5] sharing a diagonal of a screen rectangle: drawn as one.
bool try_rect(const Draw& d, const Vertex* v, size_t count, const uint32_t* ix) {
  for (int k = 0; k < 6; ++k)
    if (ix[k] >= count) return false;
  // The second triangle holds exactly one vertex the first has not.
  int extra = -1, shared = 0;
  for (int k = 3; k < 6; ++k) {
    bool in_first = ix[k] == ix[0] || ix[k] == ix[1] || ix[k] == ix[2];
    if (in_first)
      ++shared;
    else
      extra = k;
  }
  if (shared != 2 || extra < 0) return false;
  // The first triangle's vertex that is not shared must face the extra one diagonally.
  int lone = -1;
  for (int k = 0; k < 3; ++k)
    if (ix[k] != ix[3] && ix[k] != ix[4] && ix[k] != ix[5]) lone = k;
  if (lone < 0) return false;
  const Vertex &a = v[ix[lone]], &b = v[ix[extra]];
  if (a.x == b.x || a.y == b.y) return false;
  SVert q[4];
  int m = 0;
  for (int k = 0; k < 3; ++k) {
    const Vertex& p = v[ix[k]];
    q[m++] = to_screen(*d.st, p.x, p.y, p.w, p.color, p.u, p.v);
  }
  q[m++] = to_screen(*d.st, b.x, b.y, b.w, b.color, b.u, b.v);
  return raster_rect(d, q);
}

// The triangles of one draw, within the rows of d's band.
uint32_t draw_band(const Draw& d, const Vertex* v, size_t vertex_count, const uint32_t* tri, size_t tri_count,
                   bool clip_space) {
  const State& state = *d.st;
  uint32_t skipped = 0;
  for (size_t n = 0; n < tri_count; ++n) {
    const uint32_t* ix = tri + 3 * n;
    if (ix[0] >= vertex_count || ix[1] >= vertex_count || ix[2] >= vertex_count) {
      ++skipped;
      continue;
    }
    if (!clip_space) {
      if (n + 1 < tri_count && try_rect(d, v, vertex_count, ix)) {
        ++n;
        continue;
      }
      SVert s[3];
      for (int k = 0; k < 3; ++k) {
        const Vertex& p = v[ix[k]];
        s[k] = to_screen(state, p.x, p.y, p.w, p.color, p.u, p.v);
      }
      if (!raster_triangle(d, s)) ++skipped;
      continue;
    }
    CVert poly[3], out[16];
    for (int k = 0; k < 3; ++k) {
      const Vertex& p = v[ix[k]];
      poly[k] = {p.x,
                 p.y,
                 p.z,
                 p.w,
                 static_cast<float>(p.color >> 24),
                 static_cast<float>(ch(p.color, 16)),
                 static_cast<float>(ch(p.color, 8)),
                 static_cast<float>(ch(p.color, 0)),
                 p.u,
                 p.v};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w))
        poly[0].w = NAN;
    }
    if (!std::isfinite(poly[0].w)) {
      ++skipped;
      continue;
    }
    int m = clip_polygon(poly, 3, out);
    if (m < 3) continue;
    SVert s[16];
    bool bad = false;
    for (int k = 0; k < m; ++k) {
      const CVert& c = out[k];
      if (!(c.w > 0)) {
        bad = true;
        break;
      }
      float q = 1.0f / c.w;
      float sx = state.vp_x + (1.0f + c.x * q) * state.vp_w * 0.5f;
      float sy = state.vp_y + (1.0f - c.y * q) * state.vp_h * 0.5f;
      s[k].x = sx;
      s[k].y = sy;
      s[k].q = q;
      s[k].a = c.a;
      s[k].r = c.r;
      s[k].g = c.g;
      s[k].b = c.b;
      s[k].u = c.u;
      s[k].v = c.v;
    }
    if (bad) continue;
    for (int k = 1; k + 1 < m; ++k) {
      SVert t3[3] = {s[0], s[k], s[k + 1]};
      if (!raster_triangle(d, t3)) ++skipped;
    }
  }
  return skipped;
}

// ---------------------------------------------------------------- bands
// Large draws are cut into bands of rows (by the scissor) that a few helper threads and
// the caller take in turn; each band is drawn whole by one thread in the draw's own order,
// and a row's pixels do not depend on the scissor's rows, so the pixels are the same for
// any thread count. The caller takes bands too and waits only for those taken, so helpers
// that are slow to wake on a busy machine cost little.

class BandPool {
 public:
  explicit BandPool(int threads) {
    for (int k = 1; k < threads; ++k) helpers_.emplace_back([this] { serve(); });
  }
  ~BandPool() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
  }
  int threads() const { return static_cast<int>(helpers_.size()) + 1; }
  // Held by the draw that is shared out; another one meanwhile draws alone.
  std::mutex& mutex() { return run_mutex_; }
  // Runs job(0) .. job(tasks - 1), on the helpers and the calling thread; returns when all
  // are done.
  void run(int tasks, const std::function<void(int)>& job) {
    uint32_t gen;
    {
      std::lock_guard<std::mutex> l(m_);
      gen = ++generation_;
      job_ = &job;
      tasks_ = tasks;
      done_count_ = 0;
      next_.store(static_cast<uint64_t>(gen) << 32);
    }
    wake_.notify_all();
    work(gen, tasks, job);
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return done_count_.load() == tasks; });
  }

 private:
  // Takes the next task of run gen; false when they are all taken or another run began.
  bool take(uint32_t gen, int tasks, int* task) {
    uint64_t c = next_.load();
    for (;;) {
      if (static_cast<uint32_t>(c >> 32) != gen || static_cast<int>(c & 0xFFFFFFFFu) >= tasks) return false;
      if (next_.compare_exchange_weak(c, c + 1)) {
        *task = static_cast<int>(c & 0xFFFFFFFFu);
        return true;
      }
    }
  }
  void work(uint32_t gen, int tasks, const std::function<void(int)>& job) {
    int task;
    while (take(gen, tasks, &task)) {
      job(task);
      if (done_count_.fetch_add(1) + 1 == tasks) {
        std::lock_guard<std::mutex> l(m_);
        done_.notify_all();
      }
    }
  }
  void serve() {
    uint32_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      int tasks;
      {
        std::unique_lock<std::mutex> l(m_);
        wake_.wait(l, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
        tasks = tasks_;
      }
      // A run that ended meanwhile leaves nothing to take, so its job is never called.
      work(seen, tasks, *job);
    }
  }

  std::mutex m_, run_mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int tasks_ = 0;
  uint32_t generation_ = 0;
  std::atomic<uint64_t> next_{0};  // generation << 32 | next task
  std::atomic<int> done_count_{0};
  bool stop_ = false;
  std::vector<std::thread> helpers_;
};

// One thread by default: measured on a machine busy with other work, two or four drew the
// battle and map frames no faster (a helper waits for its turn on a core, and the draw
// with it), so sharing out is for machines that have cores to spare.
constexpr int kDefaultBandThreads = 1, kMaxBandThreads = 4;
// Draws reaching fewer pixels are not worth waking the helpers for.
constexpr double kBandedArea = 32768;
constexpr int32_t kMinBandRows = 8;

std::mutex g_pool_mutex;
std::unique_ptr<BandPool> g_pool;
int g_band_threads = 0;  // 0: not chosen yet

void make_pool(int threads) {  // g_pool_mutex held
  g_pool.reset();
  g_band_threads = threads;
  if (threads > 1) g_pool = std::make_unique<BandPool>(threads);
}

// Null when draws are not shared out. TALVIN_RASTER_THREADS sets the thread count (for
// measuring or for machines with idle cores); else kDefaultBandThreads.
BandPool* band_pool() {
  std::lock_guard<std::mutex> l(g_pool_mutex);
  if (g_band_threads == 0) {
    int n = kDefaultBandThreads;
    if (const char* e = std::getenv("TALVIN_RASTER_THREADS")) n = std::atoi(e);
    make_pool(std::clamp(n, 1, kMaxBandThreads));
  }
  return g_pool.get();
}

// The part of the scissor box that a draw's vertices span (all of it when one lies behind
// the eye), to tell whether sharing the draw out pays and which rows to share.
struct Reach {
  double area;
  int32_t y0, y1;
};
Reach reach(const State& st, const Vertex* v, size_t count, bool clip_space) {
  const double cx0 = st.clip_x0, cy0 = st.clip_y0, cx1 = st.clip_x1, cy1 = st.clip_y1;
  double x0 = cx1, y0 = cy1, x1 = cx0, y1 = cy0;
  for (size_t i = 0; i < count; ++i) {
    double x = v[i].x, y = v[i].y;
    if (clip_space) {
      if (!(v[i].w > 0)) return {(cx1 - cx0) * (cy1 - cy0), st.clip_y0, st.clip_y1};
      x = st.vp_x + (1.0 + v[i].x / v[i].w) * st.vp_w * 0.5;
      y = st.vp_y + (1.0 - v[i].y / v[i].w) * st.vp_h * 0.5;
    }
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  x0 = std::max(x0, cx0), x1 = std::min(x1, cx1), y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
  if (!(x0 < x1 && y0 < y1)) return {0, 0, 0};
  // Whole rows around the span, kept inside the scissor.
  auto row = [&](double y) { return static_cast<int32_t>(std::clamp(y, cy0, cy1)); };
  return {(x1 - x0) * (y1 - y0), row(std::floor(y0)), row(std::ceil(y1) + 1)};
}

}  // namespace

uint32_t draw_triangles(const Target& target, const State& state, const Texture& tex, const Vertex* v,
                        size_t vertex_count, const uint32_t* tri, size_t tri_count, bool clip_space) {
  Draw d;
  d.tgt = &target;
  d.st = &state;
  d.sp = {tex.texels, tex.width, tex.height, tex.alpha_or, state.address_u, state.address_v, false};
  if (tex.width == 0 || tex.height == 0) d.sp.texels = nullptr;
  if (!d.sp.texels) d.sp.w = d.sp.h = 1;
  d.cb = {state.color_op, state.color_arg1, state.color_arg2,
          state.alpha_op, state.alpha_arg1, state.alpha_arg2};
  d.bk = blend_kind(state);
  d.uses_tex = d.sp.texels && (state.color_arg1 == kArgTexture || state.color_arg2 == kArgTexture ||
                               state.alpha_arg1 == kArgTexture || state.alpha_arg2 == kArgTexture);
  d.tex_only_color = false;
  if (!d.uses_tex) d.sp.texels = nullptr;

  State clipped = state;
  clipped.clip_x0 = std::max(0, state.clip_x0);
  clipped.clip_y0 = std::max(0, state.clip_y0);
  clipped.clip_x1 = std::min<int32_t>(static_cast<int32_t>(target.width), state.clip_x1);
  clipped.clip_y1 = std::min<int32_t>(static_cast<int32_t>(target.height), state.clip_y1);
  d.st = &clipped;
  if (clipped.clip_x0 >= clipped.clip_x1 || clipped.clip_y0 >= clipped.clip_y1) return 0;

  BandPool* pool = band_pool();
  if (pool) {
    Reach r = reach(clipped, v, vertex_count, clip_space);
    std::unique_lock<std::mutex> busy(pool->mutex(), std::defer_lock);
    if (r.area >= kBandedArea && busy.try_lock()) {
      // The first and last bands reach out to the scissor's edges: rows outside the
      // vertices' reach draw nothing, but every triangle is still met (and counted when
      // skipped) by band 0.
      const int32_t rows = r.y1 - r.y0;
      const int bands = std::max(1, std::min(3 * pool->threads(), rows / kMinBandRows));
      uint32_t skipped = 0;
      pool->run(bands, [&](int band) {
        State sb = clipped;
        sb.clip_y0 = band == 0 ? clipped.clip_y0 : r.y0 + rows * band / bands;
        sb.clip_y1 = band == bands - 1 ? clipped.clip_y1 : r.y0 + rows * (band + 1) / bands;
        Draw db = d;
        db.st = &sb;
        uint32_t n = draw_band(db, v, vertex_count, tri, tri_count, clip_space);
        if (band == 0) skipped = n;  // every band meets the same triangles
      });
      return skipped;
    }
  }
  return draw_band(d, v, vertex_count, tri, tri_count, clip_space);
}

void set_vector_limit(int level) { g_vector_limit = std::clamp(level, 0, 2); }

void set_band_threads(int threads) {
  std::lock_guard<std::mutex> l(g_pool_mutex);
  make_pool(std::clamp(threads, 1, kMaxBandThreads));
}

void fill_rect(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
  if (t.format == Format::R5G6B5) {
    auto v = static_cast<uint16_t>(reduce_pixel(t.format, argb));
    for (int32_t j = y0; j < y1; ++j) {
      auto* p = reinterpret_cast<uint16_t*>(t.bits + static_cast<size_t>(j) * t.pitch);
      std::fill(p + x0, p + x1, v);
    }
    return;
  }
  uint32_t v = t.format == Format::X8R8G8B8 ? argb | 0xFF000000u : argb;
  if (y0 >= y1 || x0 >= x1) return;
  // The first row pixel by pixel, the others copies of it (the library's copy is wider).
  auto* first = reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(y0) * t.pitch) + x0;
  std::fill(first, first + (x1 - x0), v);
  for (int32_t j = y0 + 1; j < y1; ++j)
    std::memcpy(reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + x0, first,
                static_cast<size_t>(x1 - x0) * 4);
}

}  // namespace host::gfx::raster
