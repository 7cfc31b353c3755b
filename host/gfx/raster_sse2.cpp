// SSE2 instances of the span kernels (the x86-64 baseline).
#define TALVIN_RASTER_SPAN_BODY
#include "host/gfx/raster_span.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace host::gfx::raster::simd {
namespace {

// Maps the kernel's vector operations onto SSE2: a register holds four 32-bit pixels, or, once
// unpacked against zero, two pixels of four 16-bit channels.
struct V128 {
  using T = __m128i;
  static constexpr int kWidth = 4;
  static T zero() { return _mm_setzero_si128(); }
  static T set16(short v) { return _mm_set1_epi16(v); }
  static T set32(int v) { return _mm_set1_epi32(v); }
  // _mm_set_epi16 fills from the highest lane down, so each unpacked pixel's lanes read b, g, r,
  // a, and both pixels of a half get the same four factors.
  static T set4x16(short b, short g, short r, short a) { return _mm_set_epi16(a, r, g, b, a, r, g, b); }
  static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static T or_(T x, T y) { return _mm_or_si128(x, y); }
  static T and_(T x, T y) { return _mm_and_si128(x, y); }
  static T andnot(T x, T y) { return _mm_andnot_si128(x, y); }
  static T add16(T x, T y) { return _mm_add_epi16(x, y); }
  static T sub16(T x, T y) { return _mm_sub_epi16(x, y); }
  static T mullo16(T x, T y) { return _mm_mullo_epi16(x, y); }
  // Unsigned high half, because a product plus 128 reaches 65153, which is beyond the signed
  // 16-bit range.
  static T mulhi16(T x, T y) { return _mm_mulhi_epu16(x, y); }
  static T unpacklo8(T x, T y) { return _mm_unpacklo_epi8(x, y); }
  static T unpackhi8(T x, T y) { return _mm_unpackhi_epi8(x, y); }
  static T packus16(T x, T y) { return _mm_packus_epi16(x, y); }
  // Shuffle 0xFF copies lane 3 of each group of four 16-bit lanes, the alpha, into all four lanes.
  static T alpha16(T x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }
  // The alpha of each pixel of the low and high halves in its four 16-bit channels.
  static T alpha16_lo(T, T lo) { return alpha16(lo); }
  static T alpha16_hi(T, T hi) { return alpha16(hi); }
  // A part of a block: the first n < kWidth pixels, the rest of the copy 0.
  static void copy_in(uint32_t* buf, const uint32_t* p, int32_t n) {
    for (int32_t k = 0; k < kWidth; ++k) buf[k] = k < n ? p[k] : 0;
  }
  static void copy_out(uint32_t* p, const uint32_t* buf, int32_t n) {
    for (int32_t k = 0; k < n; ++k) p[k] = buf[k];
  }
  // Leaves each pixel's alpha in its low byte with zeros above, so cmpeq8 against zero is all ones
  // only where the alpha is 0.
  static T srl24(T x) { return _mm_srli_epi32(x, 24); }
  static T cmpeq8(T x, T y) { return _mm_cmpeq_epi8(x, y); }
  static T cmpeq32(T x, T y) { return _mm_cmpeq_epi32(x, y); }
  static T cmpgt32(T x, T y) { return _mm_cmpgt_epi32(x, y); }
  // Saturating, so an additive channel stops at 255 instead of wrapping.
  static T addsu8(T x, T y) { return _mm_adds_epu8(x, y); }
  // True only when all 16 byte masks are set, that is, when the compare held in every lane.
  static bool all(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
};

}  // namespace

SpanFn span_sse2(Blend b) { return pick_kernel<V128>(b); }

}  // namespace host::gfx::raster::simd
#else
namespace host::gfx::raster::simd {
SpanFn span_sse2(Blend) { return nullptr; }
}  // namespace host::gfx::raster::simd
#endif
