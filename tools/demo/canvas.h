// A picture being drawn: 32-bit ARGB pixels with anti-aliased shapes composed over
// what is already there, text from the game's own glyph source, and PNG output.
// Everything is computed in integers or plain doubles in a fixed order, so the same
// calls give the same pixels and the same PNG bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace host::gfx {
class GlyphFont;
}

namespace demo {

using Bytes = std::vector<uint8_t>;

// 0xAARRGGBB
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return argb(255, r, g, b); }
// c with its alpha replaced by a.
constexpr uint32_t with_alpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }
// The colour t of the way from a to b (t 0 to 1), every channel alpha included.
uint32_t mix(uint32_t a, uint32_t b, double t);

struct Rect {
  double x0, y0, x1, y1;  // pixel edges: the rectangle covers x0 <= x < x1
};

class Canvas {
 public:
  Canvas(uint32_t width, uint32_t height, uint32_t fill = 0);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t pixel(uint32_t x, uint32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

  // Composes colour c with coverage (0 to 1) over the pixel; outside pixels are ignored.
  void blend(int x, int y, uint32_t c, double coverage = 1.0);
  // Replaces the pixel (no composition).
  void set(int x, int y, uint32_t c);

  // Colour by position, composed over the rectangle's pixels.
  void fill(const Rect& r, const std::function<uint32_t(double x, double y)>& colour);
  void fill(const Rect& r, uint32_t c);
  void vertical_gradient(const Rect& r, uint32_t top, uint32_t bottom);
  void horizontal_gradient(const Rect& r, uint32_t left, uint32_t right);

  // A shape given by its signed distance (negative inside, in pixels); the edge is
  // smoothed over one pixel. Only pixels of `bounds` are visited.
  void shape(const Rect& bounds, const std::function<double(double x, double y)>& distance, uint32_t c);
  void shape(const Rect& bounds, const std::function<double(double x, double y)>& distance,
             const std::function<uint32_t(double x, double y)>& colour);
  void circle(double cx, double cy, double radius, uint32_t c);
  void ring(double cx, double cy, double radius, double thickness, uint32_t c);
  void round_rect(const Rect& r, double radius, uint32_t c);
  // The outline of a rounded rectangle, `thickness` wide, inside its edges.
  void round_frame(const Rect& r, double radius, double thickness, uint32_t c);
  // A convex polygon with its corners in clockwise or counter-clockwise order.
  void polygon(const std::vector<std::pair<double, double>>& points, uint32_t c);
  void line(double x0, double y0, double x1, double y1, double thickness, uint32_t c);

  // Text in UTF-8 with its top-left at (x, y); each line of `font`'s height. Nothing
  // is drawn without a font. Returns the width of the widest line in pixels.
  int text(host::gfx::GlyphFont* font, std::string_view utf8, int x, int y, uint32_t c);
  // The width text() would give.
  static int text_width(host::gfx::GlyphFont* font, std::string_view utf8);
  // The rows a one-line text's ink covers, counted from the line's top: {top, bottom},
  // bottom excluded; {0, 0} for no ink. A word is centred on its ink, not on its cell,
  // for the cell's empty rows above and below the glyphs differ.
  static std::pair<int, int> text_rows(host::gfx::GlyphFont* font, std::string_view utf8);

  // The picture as a PNG file. The data set's files take the smallest form, with fixed
  // settings, so that a build writes the same bytes every time. `fast` writes the same
  // pixels in a larger file in a small part of the time: for test fixtures that draw
  // the pictures in every test process only to decode them again at once.
  Bytes png(bool fast = false) const;

 private:
  uint32_t width_, height_;
  std::vector<uint32_t> pixels_;
};

// Text of one colour as Canvas::text, squeezed across to at most `max_width` pixels when
// it is wider, at its font's height; returns the width drawn.
int condensed_text(Canvas& c, host::gfx::GlyphFont* font, std::string_view utf8, int x, int y, int max_width,
                   uint32_t colour);

// Signed distance of a point to a rounded rectangle.
double round_rect_distance(const Rect& r, double radius, double x, double y);

// A dot scattered by Lcg::dot.
struct Dot {
  double x, y, radius;
};

// A deterministic sequence for scattered stars, leaves and lights.
struct Lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  double unit() { return (next() >> 8) / 16777216.0; }
  // A dot at x in [0, width), y in [top, top + height), of radius [radius, radius +
  // spread): the radius is drawn first, then y, then x, the order the pictures were
  // made in. Three draws in one call's arguments follow no order the language sets
  // (gcc and clang take them the other way round), so the dots depend on no compiler.
  Dot dot(double width, double top, double height, double radius, double spread) {
    const double r = radius + unit() * spread;
    const double y = top + unit() * height;
    return {unit() * width, y, r};
  }
};

}  // namespace demo
