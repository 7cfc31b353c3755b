// The software scaling of the window-surface presenter: the picture a GPU's linear
// filter would draw for the quad, and a frame redrawn only where its changed pixels
// reach coming out the same as the frame drawn whole.
#include "host/gfx/present_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace host::gfx {
namespace {

struct Geometry {
  const char* what;
  int32_t sw, sh;
  float x, y, w, h;
  int32_t ow, oh;
};

// A letterboxed full screen, a window of another shape, a shrunk picture, the quad
// reaching out of the window and the picture pixel for pixel.
const Geometry kGeometries[] = {
    {"1920 x 1080, bars left and right", 640, 480, 240, 0, 1440, 1080, 1920, 1080},
    {"1000 x 600, fractional edges", 640, 480, 100.25f, 0, 800.0f, 600, 1000, 600},
    {"shrunk to 300 x 225", 640, 480, 10.5f, 20.5f, 300, 225, 320, 260},
    {"reaching out of the window", 64, 48, -30.0f, -10.0f, 200, 150, 120, 100},
    {"one to one", 64, 48, 0, 0, 64, 48, 64, 48},
};

std::vector<uint32_t> Noise(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(static_cast<size_t>(w) * h);
  for (uint32_t& v : p) v = rng();
  return p;
}

struct Window {
  Window(int32_t w, int32_t h) : w(w), h(h), pixels(static_cast<size_t>(w) * h, 0xDEADBEEFu) {}
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  int32_t pitch() const { return w * 4; }
  int32_t w, h;
  std::vector<uint32_t> pixels;
};

// Channel c of the picture sampled as the filter does at window pixel (px, py), in
// floating point: texel i's centre at i + 0.5, the edges clamped.
double Reference(const std::vector<uint32_t>& pic, const Geometry& g, int32_t px, int32_t py, int c) {
  const double sx = (px + 0.5 - g.x) * g.sw / g.w - 0.5, sy = (py + 0.5 - g.y) * g.sh / g.h - 0.5;
  const double fx = std::floor(sx), fy = std::floor(sy);
  auto texel = [&](double tx, double ty) {
    const int32_t ix = static_cast<int32_t>(std::clamp(tx, 0.0, g.sw - 1.0));
    const int32_t iy = static_cast<int32_t>(std::clamp(ty, 0.0, g.sh - 1.0));
    return static_cast<double>(pic[static_cast<size_t>(iy) * g.sw + ix] >> (8 * c) & 0xFF);
  };
  const double ax = sx - fx, ay = sy - fy;
  const double top = texel(fx, fy) * (1 - ax) + texel(fx + 1, fy) * ax;
  const double bottom = texel(fx, fy + 1) * (1 - ax) + texel(fx + 1, fy + 1) * ax;
  return top * (1 - ay) + bottom * ay;
}

TEST(LinearScaler, DrawsWhatTheLinearFilterDrawsOnThePixelsWhoseCentresTheQuadCovers) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.what);
    LinearScaler s;
    s.set(g.sw, g.sh, g.x, g.y, g.w, g.h, g.ow, g.oh);
    const PixelRect want{std::max(0, static_cast<int32_t>(std::ceil(g.x - 0.5f))),
                         std::max(0, static_cast<int32_t>(std::ceil(g.y - 0.5f))),
                         std::min(g.ow, static_cast<int32_t>(std::ceil(g.x + g.w - 0.5f))),
                         std::min(g.oh, static_cast<int32_t>(std::ceil(g.y + g.h - 0.5f)))};
    ASSERT_EQ(s.covered(), want);
    const std::vector<uint32_t> pic = Noise(g.sw, g.sh, 7);
    Window win(g.ow, g.oh);
    s.draw(pic.data(), s.covered(), win.bytes(), win.pitch());
    int worst = 0;
    for (int32_t py = 0; py < g.oh; ++py)
      for (int32_t px = 0; px < g.ow; ++px) {
        const uint32_t got = win.pixels[static_cast<size_t>(py) * g.ow + px];
        const bool inside = px >= want.x0 && px < want.x1 && py >= want.y0 && py < want.y1;
        if (!inside) {
          ASSERT_EQ(got, 0xDEADBEEFu) << px << "," << py << " lies outside the quad";
          continue;
        }
        for (int c = 0; c < 4; ++c)
          worst = std::max(worst,
                           static_cast<int>(std::lround(std::abs(static_cast<double>(got >> (8 * c) & 0xFF) -
                                                                 Reference(pic, g, px, py, c)))));
      }
    // The weights are 256ths and the picture is blended across before down.
    EXPECT_LE(worst, 2);
  }
}

TEST(LinearScaler, APictureOfOneColourStaysThatColourUpToItsEdges) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.what);
    LinearScaler s;
    s.set(g.sw, g.sh, g.x, g.y, g.w, g.h, g.ow, g.oh);
    const std::vector<uint32_t> pic(static_cast<size_t>(g.sw) * g.sh, 0xFF3366CCu);
    Window win(g.ow, g.oh);
    s.draw(pic.data(), s.covered(), win.bytes(), win.pitch());
    const PixelRect c = s.covered();
    for (int32_t py = c.y0; py < c.y1; ++py)
      for (int32_t px = c.x0; px < c.x1; ++px)
        ASSERT_EQ(win.pixels[static_cast<size_t>(py) * g.ow + px], 0xFF3366CCu);
  }
}

TEST(LinearScaler, AFrameRedrawnWhereItsChangeReachesIsTheFrameDrawnWhole) {
  std::mt19937 rng(11);
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.what);
    LinearScaler s;
    s.set(g.sw, g.sh, g.x, g.y, g.w, g.h, g.ow, g.oh);
    for (int round = 0; round < 20; ++round) {
      std::vector<uint32_t> before = Noise(g.sw, g.sh, round), after = before;
      // A changed block: a single pixel, a wait cursor's size, a corner or a whole edge.
      std::uniform_int_distribution<int32_t> xs(0, g.sw - 1), ys(0, g.sh - 1);
      const int32_t x0 = round % 5 == 0 ? 0 : xs(rng), y0 = round % 7 == 0 ? g.sh - 1 : ys(rng);
      const int32_t x1 = std::min(g.sw, x0 + 1 + (round % 3) * 9),
                    y1 = std::min(g.sh, y0 + 1 + (round % 4) * 5);
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) after[static_cast<size_t>(y) * g.sw + x] ^= 0x00FFFFFFu;
      Window partial(g.ow, g.oh), whole(g.ow, g.oh);
      s.draw(before.data(), s.covered(), partial.bytes(), partial.pitch());
      // None where the change lies out of the window, or (shrunk) between the points the
      // window's pixels read.
      const PixelRect r = s.reach({x0, y0, x1, y1});
      s.draw(after.data(), r, partial.bytes(), partial.pitch());
      s.draw(after.data(), s.covered(), whole.bytes(), whole.pitch());
      ASSERT_EQ(partial.pixels, whole.pixels) << "round " << round;
      // And it is no larger than the change scaled, with a pixel of the filter's reach.
      const double kx = g.w / g.sw, ky = g.h / g.sh;
      EXPECT_LE(r.x1 - r.x0, (x1 - x0 + 2) * kx + 2);
      EXPECT_LE(r.y1 - r.y0, (y1 - y0 + 2) * ky + 2);
    }
  }
}

}  // namespace
}  // namespace host::gfx
