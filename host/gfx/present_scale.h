// The picture scaled into the window in software, as a GPU's linear filter would draw a
// textured quad: each window pixel whose centre lies inside the quad takes the
// bilinear blend of the four texels around the point it maps to, edges clamped. It
// draws any rectangle of window pixels on its own, so that a frame in which a few
// pixels changed is redrawn only where those pixels reach.
#pragma once
#include <cstdint>
#include <vector>

namespace host::gfx {

struct PixelRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const PixelRect&) const = default;
};

class LinearScaler {
 public:
  // A picture of sw x sh pixels drawn as the quad (x, y, w, h) into a window of ow x oh.
  void set(int32_t sw, int32_t sh, float x, float y, float w, float h, int32_t ow, int32_t oh);
  // The window pixels the quad covers, within the window.
  PixelRect covered() const { return covered_; }
  // The covered window pixels that read any picture pixel in `changed`.
  PixelRect reach(const PixelRect& changed) const;
  // Draws the window pixels of `dst` (inside covered()) from the picture's rows of sw
  // 0xAARRGGBB pixels into `window`, whose rows are `pitch` bytes apart and whose
  // pixels are 32-bit with the channels where the picture has them.
  void draw(const uint32_t* picture, const PixelRect& dst, uint8_t* window, int32_t pitch);

 private:
  // Per window column (row) of the covered span: the two texels it blends and the
  // second one's weight in 256ths.
  struct Axis {
    int32_t begin = 0;
    std::vector<int32_t> t0, t1;
    std::vector<uint16_t> weight;
    void set(int32_t texels, float at, float size, int32_t window);
    int32_t end() const { return begin + static_cast<int32_t>(t0.size()); }
    // The covered pixels reading a texel of [a, b).
    void reach(int32_t a, int32_t b, int32_t* p0, int32_t* p1) const;
  };
  int32_t sw_ = 0, sh_ = 0;
  Axis x_, y_;
  PixelRect covered_;
  // Picture rows scaled across for the columns being drawn, by picture row.
  std::vector<uint32_t> across_[2];
  int32_t across_row_[2] = {-1, -1};
};

}  // namespace host::gfx
