#include <algorithm>
#include <cstdint>

#include "host/gfx/raster_internal.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host::gfx::raster::internal {

// ---------------------------------------------------------------- varying spans
// Spans whose texel row or colour change along the row: perspective triangles (3D
// sprites and shadows) and rotated or shaded affine ones. The general path's per-pixel
// arithmetic is repeated operation for operation, so the pixels are its own; what is
// specialised is the dispatch (combine, blend, filter, target format) and the terms that
// stay the same along a row (the (y - y0) product of each plane). The coordinates and
// colours of a piece of the row come first, then its texels, then finish_span.

namespace {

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
#define TALVIN_RASTER_WIDE_STEPS 1
#endif
#else
template <bool kTex, bool kDifA, bool kDifRgb>
inline bool persp_block(const Setup&, const PerspRow&, int32_t, int64_t*, int64_t*, uint32_t*) {
  return false;
}
#endif
// Without the AVX2 steps the wide ones are never called (kWideSteps is false).
#if !defined(TALVIN_RASTER_WIDE_STEPS)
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
#undef TALVIN_RASTER_WIDE_STEPS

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
}  // namespace

VaryFn pick_vary(ColorKind ck, ColorKind ak, BlendKind bk, bool linear, bool persp) {
  switch (ck) {
    case kCT: return pick_vary_alpha<kCT>(ak, bk, linear, persp);
    case kCD: return pick_vary_alpha<kCD>(ak, bk, linear, persp);
    default: return pick_vary_alpha<kCTD>(ak, bk, linear, persp);
  }
}

}  // namespace host::gfx::raster::internal
