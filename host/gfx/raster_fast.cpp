#include <algorithm>
#include <cstdint>

#include "host/gfx/raster_internal.h"

namespace host::gfx::raster::internal {

// ---------------------------------------------------------------- fast spans
// Affine triangles whose colour and texel row do not change along a row (screen-aligned,
// unrotated quads): the texel row and the diffuse colour are hoisted out of the loop and
// the combine and blend are specialised. Every helper is the general path's own, so both
// paths give the same pixels.
//
// Every fast span ends alike: one source colour per pixel, the texel's and the diffuse
// colour's channels as the combine picks them, goes through finish_span (the diffuse
// modulation, the alpha test and the blend), in the vector kernels where they apply.

namespace {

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
}  // namespace

FastFn pick_fast(ColorKind ck, ColorKind ak, BlendKind bk, bool linear) {
  switch (ck) {
    case kCT: return pick_alpha<kCT>(ak, bk, linear);
    case kCD: return pick_alpha<kCD>(ak, bk, linear);
    default: return pick_alpha<kCTD>(ak, bk, linear);
  }
}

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

}  // namespace host::gfx::raster::internal
