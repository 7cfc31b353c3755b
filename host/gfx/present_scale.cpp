#include "host/gfx/present_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::gfx {

namespace {

// a and b blended channel by channel, b weighing w / 256 (rounded to nearest). Two
// channels a lane: 255 x 256 + 128 stays below the next channel's bits.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t ag =
      ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  return rb | ag << 8;
}

#if defined(__SSE2__)
// Four pixels of a and b blended as Blend does, the weights per channel lane: (wa0, wb0)
// for the first two pixels, (wa1, wb1) for the last two. 255 x 256 + 128 fits 16
// unsigned bits, and the logical shift reads them so.
inline __m128i Blend4(__m128i a, __m128i b, __m128i wa0, __m128i wb0, __m128i wa1, __m128i wb1) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  auto mix = [&](__m128i x, __m128i y, __m128i wx, __m128i wy) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), half),
                          8);
  };
  const __m128i lo = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wa0, wb0);
  const __m128i hi = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wa1, wb1);
  return _mm_packus_epi16(lo, hi);
}
#endif

// out = a and b blended, b weighing w / 256, over n pixels.
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t n) {
  if (w == 0) {
    std::memcpy(out, a, static_cast<size_t>(n) * 4);
    return;
  }
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(256 - w)),
                wb = _mm_set1_epi16(static_cast<int16_t>(w));
  for (; i + 4 <= n; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(va, vb, wa, wb, wa, wb));
  }
#endif
  for (; i < n; ++i) out[i] = Blend(a[i], b[i], w);
}

// out[i] = src[t0[i]] and src[t1[i]] blended, the second weighing w[i] / 256, over n
// pixels: one picture row scaled across. A weight of zero gives the first texel as it is.
void AcrossRow(const uint32_t* src, const int32_t* t0, const int32_t* t1, const uint16_t* w, uint32_t* out,
               int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i full = _mm_set1_epi16(256);
  for (; i + 4 <= n; i += 4) {
    const __m128i va =
        _mm_set_epi32(static_cast<int32_t>(src[t0[i + 3]]), static_cast<int32_t>(src[t0[i + 2]]),
                      static_cast<int32_t>(src[t0[i + 1]]), static_cast<int32_t>(src[t0[i]]));
    const __m128i vb =
        _mm_set_epi32(static_cast<int32_t>(src[t1[i + 3]]), static_cast<int32_t>(src[t1[i + 2]]),
                      static_cast<int32_t>(src[t1[i + 1]]), static_cast<int32_t>(src[t1[i]]));
    // Each pixel's weight across its four channels: w0 x4 w1 x4, then w2 x4 w3 x4.
    const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i));
    const __m128i w2 = _mm_unpacklo_epi16(w4, w4);
    const __m128i wlo = _mm_unpacklo_epi32(w2, w2), whi = _mm_unpackhi_epi32(w2, w2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     Blend4(va, vb, _mm_sub_epi16(full, wlo), wlo, _mm_sub_epi16(full, whi), whi));
  }
#endif
  for (; i < n; ++i) out[i] = w[i] ? Blend(src[t0[i]], src[t1[i]], w[i]) : src[t0[i]];
}

}  // namespace

void LinearScaler::Axis::set(int32_t texels, float at, float size, int32_t window) {
  t0.clear(), t1.clear(), weight.clear();
  begin = 0;
  if (texels <= 0 || !(size > 0.0f) || window <= 0) return;
  // Pixels whose centre p + 0.5 lies in [at, at + size).
  const double first = std::ceil(static_cast<double>(at) - 0.5);
  const double last = std::ceil(static_cast<double>(at) + size - 0.5);
  const int32_t b = static_cast<int32_t>(std::clamp(first, 0.0, static_cast<double>(window)));
  const int32_t e = static_cast<int32_t>(std::clamp(last, 0.0, static_cast<double>(window)));
  begin = b;
  const double scale = static_cast<double>(texels) / size;
  for (int32_t p = b; p < e; ++p) {
    // The point in texel space; texel i's centre is i + 0.5.
    const double s = (p + 0.5 - at) * scale - 0.5;
    double i = std::floor(s);
    long f = std::lround((s - i) * 256.0);
    if (f == 256) i += 1, f = 0;
    const int32_t a = static_cast<int32_t>(std::clamp(i, 0.0, texels - 1.0));
    const int32_t c = static_cast<int32_t>(std::clamp(i + 1.0, 0.0, texels - 1.0));
    t0.push_back(a);
    t1.push_back(c);
    weight.push_back(a == c ? 0 : static_cast<uint16_t>(f));
  }
}

void LinearScaler::Axis::reach(int32_t a, int32_t b, int32_t* p0, int32_t* p1) const {
  // Both texels grow with the pixel: the pixels reading [a, b) are those whose second
  // texel is at least a and whose first is below b.
  *p0 = begin + static_cast<int32_t>(std::lower_bound(t1.begin(), t1.end(), a) - t1.begin());
  *p1 = begin + static_cast<int32_t>(std::lower_bound(t0.begin(), t0.end(), b) - t0.begin());
}

void LinearScaler::set(int32_t sw, int32_t sh, float x, float y, float w, float h, int32_t ow, int32_t oh) {
  sw_ = sw, sh_ = sh;
  x_.set(sw, x, w, ow);
  y_.set(sh, y, h, oh);
  covered_ = {x_.begin, y_.begin, x_.end(), y_.end()};
  if (covered_.empty()) covered_ = {};
}

PixelRect LinearScaler::reach(const PixelRect& changed) const {
  if (changed.empty() || covered_.empty()) return {};
  PixelRect r;
  x_.reach(changed.x0, changed.x1, &r.x0, &r.x1);
  y_.reach(changed.y0, changed.y1, &r.y0, &r.y1);
  return r.empty() ? PixelRect{} : r;
}

void LinearScaler::draw(const uint32_t* picture, const PixelRect& dst, uint8_t* window, int32_t pitch) {
  const PixelRect d{std::max(dst.x0, covered_.x0), std::max(dst.y0, covered_.y0),
                    std::min(dst.x1, covered_.x1), std::min(dst.y1, covered_.y1)};
  if (d.empty()) return;
  const int32_t n = d.x1 - d.x0;
  const int32_t* t0 = x_.t0.data() + (d.x0 - x_.begin);
  const int32_t* t1 = x_.t1.data() + (d.x0 - x_.begin);
  const uint16_t* wx = x_.weight.data() + (d.x0 - x_.begin);
  across_row_[0] = across_row_[1] = -1;
  // Picture row r scaled across, in the slot not holding row `keep`.
  auto across = [&](int32_t r, int32_t keep) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (across_row_[k] == r) return across_[k].data();
    const int k = across_row_[0] == keep ? 1 : 0;
    std::vector<uint32_t>& out = across_[k];
    out.resize(static_cast<size_t>(n));
    AcrossRow(picture + static_cast<size_t>(r) * sw_, t0, t1, wx, out.data(), n);
    across_row_[k] = r;
    return out.data();
  };
  for (int32_t py = d.y0; py < d.y1; ++py) {
    const size_t j = static_cast<size_t>(py - y_.begin);
    const int32_t r0 = y_.t0[j], r1 = y_.t1[j];
    const uint32_t w = y_.weight[j];
    const uint32_t* a = across(r0, r1);
    const uint32_t* b = w ? across(r1, r0) : a;
    auto* out = reinterpret_cast<uint32_t*>(window + static_cast<ptrdiff_t>(py) * pitch) + d.x0;
    BlendRows(a, b, w, out, n);
  }
}

}  // namespace host::gfx
