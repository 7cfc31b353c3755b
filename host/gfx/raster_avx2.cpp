// AVX2 instances of the span kernels; this file alone is compiled for AVX2 and is used
// only when the processor has it.
#define TALVIN_RASTER_SPAN_BODY
#include "host/gfx/raster_span.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace host::gfx::raster::simd {
namespace {

// Unpacks, packs and shuffles work within each 128-bit half, so they pair up and the
// pixel order is kept.
struct V256 {
  using T = __m256i;
  static constexpr int kWidth = 8;
  static T zero() { return _mm256_setzero_si256(); }
  static T set16(short v) { return _mm256_set1_epi16(v); }
  static T set32(int v) { return _mm256_set1_epi32(v); }
  static T set4x16(short b, short g, short r, short a) {
    return _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
  }
  static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static T or_(T x, T y) { return _mm256_or_si256(x, y); }
  static T and_(T x, T y) { return _mm256_and_si256(x, y); }
  static T andnot(T x, T y) { return _mm256_andnot_si256(x, y); }
  static T add16(T x, T y) { return _mm256_add_epi16(x, y); }
  static T sub16(T x, T y) { return _mm256_sub_epi16(x, y); }
  static T mullo16(T x, T y) { return _mm256_mullo_epi16(x, y); }
  static T mulhi16(T x, T y) { return _mm256_mulhi_epu16(x, y); }
  static T unpacklo8(T x, T y) { return _mm256_unpacklo_epi8(x, y); }
  static T unpackhi8(T x, T y) { return _mm256_unpackhi_epi8(x, y); }
  static T packus16(T x, T y) { return _mm256_packus_epi16(x, y); }
  // The alpha of each pixel of the low and high halves in its four 16-bit channels, picked
  // out of the packed pixels in one shuffle.
  static T alpha16_lo(T s32, T) {
    return _mm256_shuffle_epi8(s32, _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                                     3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
  }
  static T alpha16_hi(T s32, T) {
    return _mm256_shuffle_epi8(
        s32, _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11, -1,
                              11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
  }
  // A part of a block: the first n < kWidth pixels, the rest of the copy 0.
  static T part(int32_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static void copy_in(uint32_t* buf, const uint32_t* p, int32_t n) {
    store(buf, _mm256_maskload_epi32(reinterpret_cast<const int*>(p), part(n)));
  }
  static void copy_out(uint32_t* p, const uint32_t* buf, int32_t n) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), part(n), load(buf));
  }
  static T srl24(T x) { return _mm256_srli_epi32(x, 24); }
  static T cmpeq8(T x, T y) { return _mm256_cmpeq_epi8(x, y); }
  static T cmpeq32(T x, T y) { return _mm256_cmpeq_epi32(x, y); }
  static T cmpgt32(T x, T y) { return _mm256_cmpgt_epi32(x, y); }
  static T addsu8(T x, T y) { return _mm256_adds_epu8(x, y); }
  static bool all(T m) { return _mm256_movemask_epi8(m) == -1; }
};

}  // namespace

SpanFn span_avx2(Blend b) { return pick_kernel<V256>(b); }

}  // namespace host::gfx::raster::simd
#else
namespace host::gfx::raster::simd {
SpanFn span_avx2(Blend) { return nullptr; }
}  // namespace host::gfx::raster::simd
#endif
