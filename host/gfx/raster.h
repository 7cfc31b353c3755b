// The software rasterizer behind the device: triangles in, pixels of one render target out.
// Pixel centres lie at integer coordinates, edges follow the top-left rule, attributes are
// evaluated at the centres; 8-bit blending with (x*a+127)/255.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/gfx/formats.h"

namespace host::gfx::raster {

struct Target {
  uint8_t* bits = nullptr;
  uint32_t pitch = 0, width = 0, height = 0;
  Format format = Format::X8R8G8B8;  // 21, 22 or 23
};

// texels null: no texture bound; TEXTURE arguments then read opaque white.
struct Texture {
  const uint32_t* texels = nullptr;  // 0xAARRGGBB rows of exactly width texels
  uint32_t width = 0, height = 0;
  uint32_t alpha_or = 0;  // 0xFF000000 for formats without alpha
};

// Every field of State, once, as X(type, name, initial value). The struct and its key
// (state_key, which the frame cache compares) are both made from this list, so a field
// the rasterizer reads cannot be left out of the key; the static_assert below State
// fails on a field written into the struct beside the list.
//   color_*, alpha_*   the stage's colour and alpha operations and their arguments
//   *_filter, address_*  sampling
//   alpha_test .. dest_blend  the alpha test and the blend
//   clip_*             the scissor: pixels with clip_x0 <= x < clip_x1 and
//                      clip_y0 <= y < clip_y1 are written
//   vp_*               the viewport mapping for vertices in clip space
//   fast_paths         the span fast paths (a test switch)
#define TALVIN_RASTER_STATE_FIELDS(X) \
  X(uint32_t, color_op, 4)            \
  X(uint32_t, color_arg1, 2)          \
  X(uint32_t, color_arg2, 1)          \
  X(uint32_t, alpha_op, 2)            \
  X(uint32_t, alpha_arg1, 2)          \
  X(uint32_t, alpha_arg2, 1)          \
  X(uint32_t, mag_filter, 1)          \
  X(uint32_t, min_filter, 1)          \
  X(uint32_t, address_u, 1)           \
  X(uint32_t, address_v, 1)           \
  X(bool, alpha_test, false)          \
  X(uint32_t, alpha_func, 8)          \
  X(uint32_t, alpha_ref, 0)           \
  X(bool, blend, false)               \
  X(uint32_t, src_blend, 2)           \
  X(uint32_t, dest_blend, 1)          \
  X(int32_t, clip_x0, 0)              \
  X(int32_t, clip_y0, 0)              \
  X(int32_t, clip_x1, 0)              \
  X(int32_t, clip_y1, 0)              \
  X(float, vp_x, 0)                   \
  X(float, vp_y, 0)                   \
  X(float, vp_w, 0)                   \
  X(float, vp_h, 0)                   \
  X(bool, fast_paths, true)

struct State {
#define TALVIN_RASTER_STATE_MEMBER(type, name, initial) type name = initial;
  TALVIN_RASTER_STATE_FIELDS(TALVIN_RASTER_STATE_MEMBER)
#undef TALVIN_RASTER_STATE_MEMBER
};

namespace detail {
// Converts to any field's type, so that T{AnyField{}, ...} compiles with at most as
// many of them as the aggregate T has fields.
struct AnyField {
  template <class T>
  operator T() const;
};
template <class T, class... Fields>
constexpr size_t field_count() {
  if constexpr (requires { T{Fields{}..., AnyField{}}; })
    return field_count<T, Fields..., AnyField>();
  else
    return sizeof...(Fields);
}
// A field as one word of the key: its bits (two floats that compare equal but differ
// in their bits only cost a redraw).
template <class T>
uint32_t key_word(T v) {
  static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>, "a state field keys as one 32-bit word");
  return std::bit_cast<uint32_t>(v);
}
inline uint32_t key_word(bool v) { return v ? 1u : 0u; }
}  // namespace detail

#define TALVIN_RASTER_STATE_ONE(type, name, initial) +1
inline constexpr size_t kStateFields = 0 TALVIN_RASTER_STATE_FIELDS(TALVIN_RASTER_STATE_ONE);
#undef TALVIN_RASTER_STATE_ONE
static_assert(
    detail::field_count<State>() == kStateFields,
    "every field of raster::State goes into TALVIN_RASTER_STATE_FIELDS, which its key is made from");

// The state as the frame cache compares it: one word a field, in the list's order.
using StateKey = std::array<uint32_t, kStateFields>;
inline StateKey state_key(const State& s) {
  StateKey key{};
  size_t i = 0;
#define TALVIN_RASTER_STATE_WORD(type, name, initial) key[i++] = detail::key_word(s.name);
  TALVIN_RASTER_STATE_FIELDS(TALVIN_RASTER_STATE_WORD)
#undef TALVIN_RASTER_STATE_WORD
  return key;
}

// Screen vertices: x, y in pixels, w holds rhw. Clip vertices: (x, y, z, w) after the
// transforms, clipped here against 0 <= z <= w.
struct Vertex {
  float x, y, z, w;
  uint32_t color;
  float u, v;
};

// Draws triangles given as index triples into v. Triangles with non-finite or absurdly
// large coordinates are skipped; the count of skipped ones is returned.
uint32_t draw_triangles(const Target& target, const State& state, const Texture& tex, const Vertex* v,
                        size_t vertex_count, const uint32_t* tri, size_t tri_count, bool clip_space);

// Fills a rectangle (already inside the target) with one colour.
void fill_rect(const Target& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);

// Test switch: the widest vector kernels used (0 none, 1 SSE2, 2 AVX2 where present).
void set_vector_limit(int level);

// Large draws are shared among this many threads (at most 4), each drawing bands of rows;
// the pixels do not depend on the count. The default is 1, or TALVIN_RASTER_THREADS. Not
// to be changed while a draw runs.
void set_band_threads(int threads);

// Exposed for tests: the shared 8-bit arithmetic.
inline uint32_t mul255(uint32_t a, uint32_t b) {  // (a*b + 127) / 255
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace host::gfx::raster
