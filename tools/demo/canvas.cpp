/*
 * Draws into a software canvas of 0xAARRGGBB pixels with straight alpha. All drawing goes through
 * blend, which composes a colour over the pixel, scaled by a coverage factor. Shapes are given as
 * signed distance functions: shape samples the distance at each pixel centre, and coverage 0.5 - d
 * gives about one pixel of antialiasing. Text is first converted to CP932 and then drawn from a
 * GlyphFont's 8-bit gray outlines. png encodes the pixels with libpng into memory. condensed_text
 * squeezes a string that is too wide by drawing it on a scratch canvas and resampling its columns.
 */
#include "tools/demo/canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "host/gfx/glyph.h"
#include "host/os/text.h"

namespace demo {
namespace {

uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct PngSink {
  Bytes* out;
};

// libpng calls this with each piece of output, and it is appended to the sink's vector. Because
// nothing is buffered elsewhere, the flush callback does nothing.
void png_write_mem(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + length);
}

void png_flush_mem(png_structp) {}

}  // namespace

// Interpolates each of the four channels, alpha included, and rounds the result. For example,
// mix(0xFF000000, 0xFFFFFFFF, 0.5) gives 127.5, which rounds to 128, so 0xFF808080.
uint32_t mix(uint32_t a, uint32_t b, double t) {
  t = clamp01(t);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = channel(a, shift) + (static_cast<double>(channel(b, shift)) - channel(a, shift)) * t;
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// The signed distance to a rectangle with corners of the given radius: negative inside, zero on
// the edge. For a 0..10 square with radius 2, the point (5, 5) gives qx = qy = -3, so -3 - 2 = -5.
double round_rect_distance(const Rect& r, double radius, double x, double y) {
  const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
  const double hx = (r.x1 - r.x0) / 2 - radius, hy = (r.y1 - r.y0) / 2 - radius;
  const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Every pixel starts as fill.
Canvas::Canvas(uint32_t width, uint32_t height, uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::set(int x, int y, uint32_t c) {
  // Pixels outside the canvas are ignored, so drawing may run past its edges.
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width_ || static_cast<uint32_t>(y) >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] = c;
}

void Canvas::blend(int x, int y, uint32_t c, double coverage) {
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width_ || static_cast<uint32_t>(y) >= height_) return;
  uint32_t& d = pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)];
  // "Over" composition with straight (not premultiplied) alpha.
  const double sa = channel(c, 24) / 255.0 * clamp01(coverage);
  // Returning here also keeps oa above zero for the division below.
  if (sa <= 0) return;
  const double da = channel(d, 24) / 255.0;
  // Over an opaque pixel with sa = 0.5, oa is 1 and the colour is an even mix. Over a fully
  // transparent pixel, oa = sa and the colour is exactly c.
  const double oa = sa + da * (1 - sa);
  uint32_t out = static_cast<uint32_t>(std::lround(oa * 255)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = (channel(c, shift) * sa + channel(d, shift) * da * (1 - sa)) / oa;
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  d = out;
}

void Canvas::fill(const Rect& r, const std::function<uint32_t(double, double)>& colour) {
  // A pixel is filled if its index lies in [floor(x0), ceil(x1)). Its colour is sampled at the
  // pixel centre.
  const int x0 = std::max(0, static_cast<int>(std::floor(r.x0)));
  const int y0 = std::max(0, static_cast<int>(std::floor(r.y0)));
  const int x1 = std::min(static_cast<int>(width_), static_cast<int>(std::ceil(r.x1)));
  const int y1 = std::min(static_cast<int>(height_), static_cast<int>(std::ceil(r.y1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) blend(x, y, colour(x + 0.5, y + 0.5));
}

void Canvas::fill(const Rect& r, uint32_t c) {
  fill(r, [c](double, double) { return c; });
}

void Canvas::vertical_gradient(const Rect& r, uint32_t top, uint32_t bottom) {
  // Dividing by the height minus one gives t = 0 at the first row's centre and t = 1 at the last.
  // For y0 = 0 and y1 = 11, row 10 (y = 10.5) gets t = 1. The floor of 1 keeps a one-row rectangle
  // from dividing by zero.
  const double h = std::max(1.0, r.y1 - r.y0 - 1);
  fill(r, [&](double, double y) { return mix(top, bottom, (y - 0.5 - r.y0) / h); });
}

void Canvas::horizontal_gradient(const Rect& r, uint32_t left, uint32_t right) {
  // The same spacing as vertical_gradient, across the columns.
  const double w = std::max(1.0, r.x1 - r.x0 - 1);
  fill(r, [&](double x, double) { return mix(left, right, (x - 0.5 - r.x0) / w); });
}

void Canvas::shape(const Rect& bounds, const std::function<double(double, double)>& distance, uint32_t c) {
  shape(bounds, distance, [c](double, double) { return c; });
}

void Canvas::shape(const Rect& bounds, const std::function<double(double, double)>& distance,
                   const std::function<uint32_t(double, double)>& colour) {
  // One pixel of padding, because coverage stays positive until the distance reaches +0.5, which
  // is beyond the bounds.
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x0)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y0)) - 1);
  const int x1 = std::min(static_cast<int>(width_), static_cast<int>(std::ceil(bounds.x1)) + 1);
  const int y1 = std::min(static_cast<int>(height_), static_cast<int>(std::ceil(bounds.y1)) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // d = -0.5 gives full coverage, 0 gives half and +0.5 gives none.
      const double coverage = clamp01(0.5 - distance(x + 0.5, y + 0.5));
      if (coverage > 0) blend(x, y, colour(x + 0.5, y + 0.5), coverage);
    }
}

void Canvas::circle(double cx, double cy, double radius, uint32_t c) {
  shape(
      {cx - radius, cy - radius, cx + radius, cy + radius},
      [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; }, c);
}

void Canvas::ring(double cx, double cy, double radius, double thickness, uint32_t c) {
  // The stroke is centred on radius and extends thickness / 2 to either side.
  const double outer = radius + thickness / 2;
  shape(
      {cx - outer, cy - outer, cx + outer, cy + outer},
      [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness / 2; }, c);
}

void Canvas::round_rect(const Rect& r, double radius, uint32_t c) {
  shape(
      r, [=](double x, double y) { return round_rect_distance(r, radius, x, y); }, c);
}

void Canvas::round_frame(const Rect& r, double radius, double thickness, uint32_t c) {
  shape(
      r,
      [=](double x, double y) {
        const double d = round_rect_distance(r, radius, x, y);
        // Non-positive only where -thickness <= d <= 0, which is a band of that width just inside
        // the rounded outline.
        return std::max(d, -d - thickness);
      },
      c);
}

void Canvas::polygon(const std::vector<std::pair<double, double>>& p, uint32_t c) {
  // Fewer than three points draw nothing.
  if (p.size() < 3) return;
  Rect bounds{p[0].first, p[0].second, p[0].first, p[0].second};
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    bounds.x0 = std::min(bounds.x0, a.first);
    bounds.y0 = std::min(bounds.y0, a.second);
    bounds.x1 = std::max(bounds.x1, a.first);
    bounds.y1 = std::max(bounds.y1, a.second);
    // This is the shoelace sum, twice the signed area. Its sign gives the winding, and orientation
    // uses it so edge distances come out positive outside for either point order.
    area += a.first * b.second - b.first * a.second;
  }
  const double orientation = area < 0 ? -1 : 1;
  shape(
      bounds,
      [&](double x, double y) {
        // Taking the largest edge distance fills the intersection of the edges' inner half-planes.
        // That intersection is the polygon itself when the polygon is convex.
        double d = -1e9;
        for (size_t i = 0; i < p.size(); ++i) {
          const auto& a = p[i];
          const auto& b = p[(i + 1) % p.size()];
          const double ex = b.first - a.first, ey = b.second - a.second;
          const double len = std::hypot(ex, ey);
          // A repeated point gives a zero-length edge, which has no direction.
          if (len == 0) continue;
          // Positive on the outer side of the edge.
          d = std::max(d, orientation * ((x - a.first) * ey - (y - a.second) * ex) / len);
        }
        return d;
      },
      c);
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, uint32_t c) {
  const double half = thickness / 2;
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  shape(
      {std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half},
      [=](double x, double y) {
        // t projects the point onto the segment, clamped to its ends, so the ends are round. A
        // zero-length line draws a disc of diameter thickness.
        const double t = len2 > 0 ? clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0;
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - half;
      },
      c);
}

namespace {

// Calls each(code) for the CP932 characters of one line; '\n' starts a new line.
template <typename Each, typename NewLine>
void for_each_char(std::string_view utf8, Each each, NewLine new_line) {
  const std::string cp = host::text::utf8_to_cp932(utf8);
  for (size_t i = 0; i < cp.size();) {
    // A length of 0 still advances by one byte below, so the loop always ends.
    const size_t n = host::text::cp932_char_length(cp, i);
    const uint8_t b0 = static_cast<uint8_t>(cp[i]);
    if (b0 == '\n') {
      new_line();
    } else {
      // A two-byte character is packed with its lead byte high: code = b0 << 8 | b1.
      each(n == 2 ? (static_cast<uint32_t>(b0) << 8 | static_cast<uint8_t>(cp[i + 1])) : b0);
    }
    i += n == 0 ? 1 : n;
  }
}

}  // namespace

// Returns the width in pixels of the widest line, measured from x. Each '\n' returns the pen to x
// and moves down by the font's height.
int Canvas::text(host::gfx::GlyphFont* font, std::string_view utf8, int x, int y, uint32_t c) {
  if (!font) return 0;
  const auto& tm = font->metrics();
  int pen = x, line_top = y, widest = 0;
  std::vector<uint8_t> bitmap;
  for_each_char(
      utf8,
      [&](uint32_t code) {
        host::gfx::GlyphMetrics m;
        // The first call, with no buffer, asks for the bitmap size. The second call fills the
        // bitmap.
        const uint32_t need = font->outline(code, host::gfx::GlyphFormat::Gray8, &m, nullptr, 0);
        // A character the font cannot outline is skipped without moving the pen. A glyph with no
        // pixels, where need is 0, still advances.
        if (need == host::gfx::kGlyphError) return;
        if (need > 0) {
          bitmap.assign(need, 0);
          font->outline(code, host::gfx::GlyphFormat::Gray8, &m, bitmap.data(), bitmap.size());
          // Bitmap rows are padded to a multiple of 4 bytes.
          const uint32_t pitch = (m.black_box_x + 3) & ~3u;
          const int left = pen + m.origin_x;
          const int top = line_top + tm.ascent - m.origin_y;
          for (uint32_t gy = 0; gy < m.black_box_y; ++gy)
            for (uint32_t gx = 0; gx < m.black_box_x; ++gx) {
              const uint8_t v = bitmap[static_cast<size_t>(gy) * pitch + gx];
              // Each byte is divided by 64 to get coverage, so 64 means fully covered. blend
              // clamps anything above.
              if (v) blend(left + static_cast<int>(gx), top + static_cast<int>(gy), c, v / 64.0);
            }
        }
        pen += m.cell_inc_x;
        widest = std::max(widest, pen - x);
      },
      [&] {
        pen = x;
        line_top += tm.height;
      });
  return widest;
}

// Uses the same advances and skips as text without drawing, so it matches what text returns.
int Canvas::text_width(host::gfx::GlyphFont* font, std::string_view utf8) {
  if (!font) return 0;
  int pen = 0, widest = 0;
  for_each_char(
      utf8,
      [&](uint32_t code) {
        host::gfx::GlyphMetrics m;
        if (font->outline(code, host::gfx::GlyphFormat::Gray8, &m, nullptr, 0) == host::gfx::kGlyphError)
          return;
        pen += m.cell_inc_x;
        widest = std::max(widest, pen);
      },
      [&] { pen = 0; });
  return widest;
}

// Returns the rows from the line top that hold ink, as {top, bottom}, or {0, 0} if there is none.
// Newlines are ignored, so every character is measured as if it were on the first line.
std::pair<int, int> Canvas::text_rows(host::gfx::GlyphFont* font, std::string_view utf8) {
  if (!font) return {0, 0};
  const int ascent = font->metrics().ascent;
  int top = 0, bottom = 0;
  for_each_char(
      utf8,
      [&](uint32_t code) {
        host::gfx::GlyphMetrics m;
        const uint32_t need = font->outline(code, host::gfx::GlyphFormat::Gray8, &m, nullptr, 0);
        if (need == host::gfx::kGlyphError || need == 0 || m.black_box_y == 0) return;
        const int t = ascent - m.origin_y, b = t + static_cast<int>(m.black_box_y);
        // top == bottom means no ink has been seen yet.
        if (top == bottom) {
          top = t;
          bottom = b;
        } else {
          top = std::min(top, t);
          bottom = std::max(bottom, b);
        }
      },
      [] {});
  return {top, bottom};
}

Bytes Canvas::png(bool fast) const {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  // On a libpng error, control jumps back here; the structs are freed and empty bytes are
  // returned.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return Bytes();
  }
  PngSink sink{&out};
  png_set_write_fn(png, &sink, png_write_mem, png_flush_mem);
  // Fixed settings: no time chunk, no text, one compression level.
  png_set_compression_level(png, fast ? 1 : 9);
  // The fast mode also turns off row filtering. The default mode keeps libpng's filter choice at
  // level 9.
  if (fast) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width_) * 4);
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      const uint32_t c = pixel(x, y);
      // Converts the stored ARGB word into PNG's R, G, B, A byte order.
      row[x * 4 + 0] = static_cast<uint8_t>(c >> 16);
      row[x * 4 + 1] = static_cast<uint8_t>(c >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(c);
      row[x * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Draws normally if the text fits, or if max_width is not positive. Otherwise it squeezes the text
// into exactly max_width columns, and rows from y down by the font's height, and returns
// max_width.
int condensed_text(Canvas& c, host::gfx::GlyphFont* font, std::string_view utf8, int x, int y, int max_width,
                   uint32_t colour) {
  if (!font) return 0;
  const int w = Canvas::text_width(font, utf8);
  if (w <= max_width || max_width <= 0) return c.text(font, utf8, x, y, colour);
  const int h = font->metrics().height;
  Canvas wide(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  // Coverage is later read from the scratch pixels' alpha byte alone.
  wide.text(font, utf8, 0, 0, rgb(255, 255, 255));
  // Each narrow column takes the mean coverage of the wide columns it spans. The mean
  // thins the vertical strokes as much as the word is narrowed, so it is raised by the
  // square root of the squeeze: a squeezed word keeps nearly the weight of its
  // neighbours and does not read as a smaller font.
  const double weight = std::sqrt(static_cast<double>(w) / max_width);
  for (int tx = 0; tx < max_width; ++tx) {
    // [a, b) is the span of wide columns that narrow column tx covers. With w = 150 and max_width
    // = 100, tx = 0 covers 0..1.5: all of column 0 and half of column 1.
    const double a = static_cast<double>(tx) * w / max_width, b = static_cast<double>(tx + 1) * w / max_width;
    for (int ty = 0; ty < h; ++ty) {
      double sum = 0;
      for (int sx = static_cast<int>(a); sx < static_cast<int>(std::ceil(b)) && sx < w; ++sx) {
        // The part of wide column sx that lies inside [a, b).
        const double part = std::min<double>(sx + 1, b) - std::max<double>(sx, a);
        sum += part * (wide.pixel(static_cast<uint32_t>(sx), static_cast<uint32_t>(ty)) >> 24) / 255.0;
      }
      // The sum divided by the span's width is the mean coverage. It is raised by the weight and
      // capped at 1.
      if (sum > 0) c.blend(x + tx, y + ty, colour, std::min(1.0, weight * sum / (b - a)));
    }
  }
  return max_width;
}

}  // namespace demo
