// The software rasterizer behind the device: triangles in, pixels of one render target out.
// Pixel centres lie at integer coordinates, edges follow the top-left rule, attributes are
// evaluated at the centres; 8-bit blending with (x*a+127)/255.
#pragma once
#include <cstddef>
#include <cstdint>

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

struct State {
  uint32_t color_op = 4, color_arg1 = 2, color_arg2 = 1;
  uint32_t alpha_op = 2, alpha_arg1 = 2, alpha_arg2 = 1;
  uint32_t mag_filter = 1, min_filter = 1;
  uint32_t address_u = 1, address_v = 1;
  bool alpha_test = false;
  uint32_t alpha_func = 8, alpha_ref = 0;
  bool blend = false;
  uint32_t src_blend = 2, dest_blend = 1;
  // Scissor: pixels with clip_x0 <= x < clip_x1 and clip_y0 <= y < clip_y1 are written.
  int32_t clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
  // Viewport mapping for vertices in clip space.
  float vp_x = 0, vp_y = 0, vp_w = 0, vp_h = 0;
  bool fast_paths = true;
};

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
