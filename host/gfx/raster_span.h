// Vector span kernels of the rasterizer's fast path, written once over a vector type and
// compiled for SSE2 and for AVX2 (chosen at run time). Internal to the rasterizer.
#pragma once
#include <cstdint>
#include <type_traits>

namespace host::gfx::raster::simd {

enum Blend { kOpaque = 0, kAlpha = 1, kAdditive = 2 };

// One source colour per pixel (texels, or texel and diffuse channels already put together).
// Colour is the source or source x diffuse, alpha the source's or source x diffuse; then an
// optional GREATER alpha test and the blend. The diffuse colour is one for the span (dif) or
// one per pixel (difs); keep, when set, leaves the pixels whose entry is 0 as they are.
struct SpanArgs {
  const uint32_t* src;
  uint32_t* dst;
  int32_t n;
  uint32_t alpha_or;
  uint32_t dif;
  bool mod_color, mod_alpha, test;
  uint32_t ref;
  const uint32_t* difs = nullptr;
  const uint32_t* keep = nullptr;
};
// Returns how many pixels were done (all of them).
using SpanFn = int32_t (*)(const SpanArgs&);

SpanFn span_sse2(Blend b);
SpanFn span_avx2(Blend b);  // null when not built for this machine

#ifdef TALVIN_RASTER_SPAN_BODY
// The block of a span kernel is its loop's body: a call per block costs more than it.
#if defined(__GNUC__)
#define TALVIN_SPAN_INLINE __attribute__((always_inline))
#else
#define TALVIN_SPAN_INLINE
#endif

// Every intermediate fits 16 unsigned bits: x*y <= 65025, +128, and (t*257) >> 16 equals
// (t + (t >> 8)) >> 8 for t < 65536, so the results are the scalar ones exactly.
template <class V, Blend BK>
int32_t span_kernel(const SpanArgs& a) {
  using T = typename V::T;
  const T zero = V::zero();
  const T k128 = V::set16(128), k255 = V::set16(255), k257 = V::set16(257);
  const T alpha_or = V::set32(static_cast<int>(a.alpha_or));
  const T opaque = V::set32(static_cast<int>(0xFF000000u));
  const T ones = V::set32(-1), low24 = V::set32(0x00FFFFFF);
  const T refv = V::set32(static_cast<int>(a.ref));
  auto c = [&](int sh) { return static_cast<short>((a.dif >> sh) & 255); };
  const bool per_pixel = a.difs != nullptr;
  bool mod_color = a.mod_color && (per_pixel || (a.dif & 0xFFFFFFu) != 0xFFFFFFu);
  bool mod_alpha = a.mod_alpha && (per_pixel || (a.dif >> 24) != 255);
  // Alpha 0 blends to the destination exactly, so GREATER 0 is implied by blending.
  bool test = a.test && !(BK != kOpaque && a.ref == 0);
  const T fac = V::set4x16(mod_color ? c(0) : 255, mod_color ? c(8) : 255, mod_color ? c(16) : 255,
                           mod_alpha ? c(24) : 255);
  // Per-pixel factors: the channels left alone read 255, which multiplies exactly.
  const T unmodulated =
      V::set32(static_cast<int>((mod_color ? 0u : 0xFFFFFFu) | (mod_alpha ? 0u : 0xFF000000u)));
  const bool modulate = mod_color || mod_alpha;
  // A block whose texels are all opaque, modulated by one diffuse alpha and not in colour,
  // takes that alpha as its own: mul255(255, a) is a. The blend then needs neither the
  // product nor the alphas spread from the pixels.
  // Tried where the span's first block is such: a picture with alpha of its own (a cloud,
  // a sprite's margins) seldom has whole blocks of opaque texels.
  const bool flat_ok = BK == kAlpha && mod_alpha && !mod_color && !per_pixel && a.n >= V::kWidth &&
                       V::all(V::cmpeq32(V::or_(V::or_(V::load(a.src), alpha_or), low24), ones));
  const short flat_a = static_cast<short>(a.dif >> 24);
  const T flat_alpha = V::set16(flat_a), flat_rest = V::set16(static_cast<short>(255 - flat_a));
  const T flat_bits = V::set32(static_cast<int>((a.dif >> 24) << 24));
  // A diffuse alpha below 255 never leaves a texel opaque; a reference of 255 rejects it.
  const bool can_be_opaque = !mod_alpha && (!test || a.ref < 255);
  auto mul = [=](T x, T y) { return V::mulhi16(V::add16(V::mullo16(x, y), k128), k257); };
  // One block of kWidth pixels; returns without writing where nothing changes. Whether
  // the diffuse colours and the mask are per pixel, whether the diffuse colour modulates
  // and whether the alpha test can reject are constants of the loop (kPer, kKeep, kMod,
  // kTest), so that spans without them pay nothing for them, not even a branch a block.
  // Everything is captured by value: the stores through dst may alias anything in memory,
  // so constants reached by reference would be read again for every block.
  auto block = [=](auto per_tag, auto keep_tag, auto mod_tag, auto test_tag, const uint32_t* src,
                   const uint32_t* difs, const uint32_t* keep, uint32_t* dst) TALVIN_SPAN_INLINE {
    constexpr bool kPer = decltype(per_tag)::value, kKeep = decltype(keep_tag)::value;
    constexpr bool kMod = decltype(mod_tag)::value, kTest = decltype(test_tag)::value;
    T s32 = V::or_(V::load(src), alpha_or);
    T slo = zero, shi = zero, d32 = zero, out = zero;
    T tested = s32;  // the source whose alpha the test reads
    auto mix = [=](T sv, T dv, T al, T rest) {
      return V::mulhi16(V::add16(V::add16(V::mullo16(sv, al), V::mullo16(dv, rest)), k128), k257);
    };
    bool done = false;
    if constexpr (kMod && BK == kAlpha && !kPer) {
      if (flat_ok && V::all(V::cmpeq32(V::or_(s32, low24), ones))) {
        d32 = V::load(dst);
        out =
            V::or_(V::packus16(mix(V::unpacklo8(s32, zero), V::unpacklo8(d32, zero), flat_alpha, flat_rest),
                               mix(V::unpackhi8(s32, zero), V::unpackhi8(d32, zero), flat_alpha, flat_rest)),
                   opaque);
        tested = flat_bits;
        done = true;
      }
    }
    if (!done) {
      if constexpr (kMod) {
        T flo = fac, fhi = fac;
        if constexpr (kPer) {
          T f32 = V::or_(V::load(difs), unmodulated);
          flo = V::unpacklo8(f32, zero);
          fhi = V::unpackhi8(f32, zero);
        }
        slo = mul(V::unpacklo8(s32, zero), flo);
        shi = mul(V::unpackhi8(s32, zero), fhi);
        s32 = V::packus16(slo, shi);
        tested = s32;
      }
      if constexpr (BK != kOpaque) {
        // Blocks of transparent or opaque texels (margins and bodies of sprites).
        if (V::all(V::cmpeq8(V::srl24(s32), zero))) return;
        if (BK == kAlpha && can_be_opaque && V::all(V::cmpeq32(V::or_(s32, low24), ones))) {
          if constexpr (!kKeep) {
            V::store(dst, s32);
            return;
          }
          d32 = V::load(dst);
          out = s32;
          done = true;
        }
      }
    }
    if (!done) {
      if constexpr (!kMod) {
        slo = V::unpacklo8(s32, zero);
        shi = V::unpackhi8(s32, zero);
      }
      d32 = V::load(dst);
      if constexpr (BK == kOpaque) {
        out = V::or_(s32, opaque);
      } else {
        T alo = V::alpha16_lo(s32, slo), ahi = V::alpha16_hi(s32, shi);
        T dlo = V::unpacklo8(d32, zero), dhi = V::unpackhi8(d32, zero);
        if constexpr (BK == kAlpha) {
          out = V::or_(
              V::packus16(mix(slo, dlo, alo, V::sub16(k255, alo)), mix(shi, dhi, ahi, V::sub16(k255, ahi))),
              opaque);
        } else {
          out = V::or_(V::addsu8(V::packus16(mul(slo, alo), mul(shi, ahi)), d32), opaque);
        }
      }
    }
    if constexpr (kTest) {
      T pass = V::cmpgt32(V::srl24(tested), refv);
      out = V::or_(V::and_(pass, out), V::andnot(pass, d32));
    }
    if constexpr (kKeep) {
      T k = V::load(keep);
      out = V::or_(V::and_(k, out), V::andnot(k, d32));
    }
    V::store(dst, out);
  };
  // The span's pointers and length as locals: the stores through dst could otherwise
  // alias the arguments, which would then be read again for every block.
  const uint32_t* const src_s = a.src;
  const uint32_t* const difs_s = a.difs;
  const uint32_t* const keep_s = a.keep;
  uint32_t* const dst_s = a.dst;
  const int32_t n_s = a.n;
  auto run = [&](auto per_tag, auto keep_tag, auto mod_tag, auto test_tag) {
    constexpr bool kPer = decltype(per_tag)::value, kKeep = decltype(keep_tag)::value;
    const auto blk = block;  // a copy of its own, whose constants stay in registers
    // Copies of the span as well: a vector store may alias anything, so what is reached
    // through the capture would be read again for every block.
    const uint32_t* const src_p = src_s;
    const uint32_t* const difs_p = difs_s;
    const uint32_t* const keep_p = keep_s;
    uint32_t* const dst_p = dst_s;
    const int32_t n = n_s;
    int32_t i = 0;
    for (; i + V::kWidth <= n; i += V::kWidth)
      blk(per_tag, keep_tag, mod_tag, test_tag, src_p + i, kPer ? difs_p + i : nullptr,
          kKeep ? keep_p + i : nullptr, dst_p + i);
    // The tail goes through the same block on copies, so every pixel gets the same values.
    // The lanes past the end read 0, as they did from zeroed copies.
    if (int32_t rest = n - i; rest > 0) {
      alignas(32) uint32_t sbuf[V::kWidth], dbuf[V::kWidth], fbuf[V::kWidth], kbuf[V::kWidth];
      V::copy_in(sbuf, src_p + i, rest);
      V::copy_in(dbuf, dst_p + i, rest);
      if constexpr (kPer) V::copy_in(fbuf, difs_p + i, rest);
      if constexpr (kKeep) V::copy_in(kbuf, keep_p + i, rest);
      blk(per_tag, keep_tag, mod_tag, test_tag, sbuf, fbuf, kbuf, dbuf);
      V::copy_out(dst_p + i, dbuf, rest);
      i = n;
    }
    return i;
  };
  using Yes = std::true_type;
  using No = std::false_type;
  auto with_test = [&](auto per_tag, auto keep_tag, auto mod_tag) {
    return test ? run(per_tag, keep_tag, mod_tag, Yes{}) : run(per_tag, keep_tag, mod_tag, No{});
  };
  auto with_mod = [&](auto per_tag, auto keep_tag) {
    return modulate ? with_test(per_tag, keep_tag, Yes{}) : with_test(per_tag, keep_tag, No{});
  };
  if (per_pixel) return a.keep ? with_mod(Yes{}, Yes{}) : with_mod(Yes{}, No{});
  return a.keep ? with_mod(No{}, Yes{}) : with_mod(No{}, No{});
}

template <class V>
SpanFn pick_kernel(Blend b) {
  switch (b) {
    case kOpaque: return &span_kernel<V, kOpaque>;
    case kAlpha: return &span_kernel<V, kAlpha>;
    default: return &span_kernel<V, kAdditive>;
  }
}
#endif

}  // namespace host::gfx::raster::simd
