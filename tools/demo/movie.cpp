/*
 * Renders the opening movie frame by frame and passes the frames, with a generated stereo track,
 * to movie_encode::encode. make_opening_movie draws the card and light sprites once from the
 * fonts. The encoder then calls draw_frame for each frame number, which paints the drifting bands
 * row by row and composes both sprites at positions taken from that frame's time. chord fills
 * samples from an absolute sample index. Each callback depends only on its index, never on earlier
 * calls.
 */
#include "tools/demo/movie.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/glyph.h"
#include "tools/common/movie_encode.h"
#include "tools/demo/canvas.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kGold = rgb(232, 196, 110);
constexpr uint32_t kCardTop = argb(230, 40, 56, 104);
constexpr uint32_t kCardBottom = argb(230, 18, 24, 56);
constexpr double kCardWidth = 420, kCardHeight = 132;

double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The card's left edge at time t (seconds): in from the left, a rest, out to the right.
double card_x(double t) {
  // rest is (640 - 420) / 2 = 110. The card starts at x = -420, fully off the left edge, and
  // reaches 110 at 1.5 s. From 4.5 s it slides to x = 640, leaving the screen at 6 s, which is
  // where 360 frames at 60 fps end.
  const double rest = (kMovieWidth - kCardWidth) / 2;
  if (t < 1.5) return -kCardWidth + (rest + kCardWidth) * smoothstep(t / 1.5);
  if (t < 4.5) return rest;
  return rest + (kMovieWidth - rest) * smoothstep((t - 4.5) / 1.5);
}

// What stays the same from frame to frame, drawn once: the card and the light.
struct Sprites {
  explicit Sprites(const Fonts& fonts)
      : card(static_cast<uint32_t>(kCardWidth), static_cast<uint32_t>(kCardHeight)), light(64, 64) {
    const Rect r{0, 0, kCardWidth, kCardHeight};
    card.shape(
        r, [&](double x, double y) { return round_rect_distance(r, 14, x, y); },
        [&](double, double y) { return mix(kCardTop, kCardBottom, y / kCardHeight); });
    card.round_frame(r, 14, 3, kGold);
    if (fonts.large) {
      const std::string_view title = "タルヴィン";
      const int w = Canvas::text_width(fonts.large.get(), title);
      card.text(fonts.large.get(), title, static_cast<int>(std::lround((kCardWidth - w) / 2)), 32, kGold);
    }
    if (fonts.medium) {
      const std::string_view sub = "― Nocturne Folio ―";
      const int w = Canvas::text_width(fonts.medium.get(), sub);
      card.text(fonts.medium.get(), sub, static_cast<int>(std::lround((kCardWidth - w) / 2)), 76,
                rgb(230, 230, 240));
    }
    // The wide faint halo goes first so that the brighter core is blended on top of it.
    light.circle(32, 32, 26, argb(90, 255, 240, 200));
    light.circle(32, 32, 12, argb(200, 255, 250, 230));
  }
  Canvas card, light;
};

// Composes a sprite with straight alpha over the opaque frame, its top-left at (x0, y0).
void compose(const Canvas& sprite, int x0, int y0, uint32_t* frame) {
  for (uint32_t sy = 0; sy < sprite.height(); ++sy) {
    const int y = y0 + static_cast<int>(sy);
    if (y < 0 || y >= kMovieHeight) continue;
    for (uint32_t sx = 0; sx < sprite.width(); ++sx) {
      const int x = x0 + static_cast<int>(sx);
      if (x < 0 || x >= kMovieWidth) continue;
      // Straight alpha is mixed per channel with rounding: for a = 128, sc = 255 and dc = 0, the
      // result is (32640 + 127) / 255 = 128. The output alpha is forced to 255 because the frame
      // is opaque.
      const uint32_t s = sprite.pixel(sx, sy), a = s >> 24;
      if (a == 0) continue;
      // Row-major with kMovieWidth as the stride; the clipping above keeps the index inside the
      // frame.
      uint32_t& d = frame[static_cast<size_t>(y) * kMovieWidth + static_cast<size_t>(x)];
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
        out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
      }
      d = out;
    }
  }
}

void draw_frame(int n, const Sprites& sprites, uint32_t* out) {
  const double t = static_cast<double>(n) / kMovieFps;
  // Colour bands drifting upwards.
  for (int y = 0; y < kMovieHeight; ++y) {
    // Phase falls as t grows, so the bands move upward by one full screen height every 3 seconds.
    const double phase = static_cast<double>(y) / kMovieHeight - t / 3;
    const uint32_t row = mix(rgb(16, 20, 60), rgb(110, 52, 120), 0.5 + 0.5 * std::sin(2 * M_PI * phase));
    std::fill(out + static_cast<size_t>(y) * kMovieWidth, out + static_cast<size_t>(y + 1) * kMovieWidth,
              row);
  }
  // A light crossing the lower third over the whole movie, and the title card.
  compose(sprites.light, static_cast<int>(std::lround(-72 + (kMovieWidth + 80) * t / 6.0)), 348, out);
  compose(sprites.card, static_cast<int>(std::lround(card_x(t))), 150, out);
}

// A soft A minor chord that swells in and fades out with the movie.
void chord(int64_t first, int16_t* out, int count) {
  const double total = static_cast<double>(kMovieFrames) / kMovieFps;
  for (int i = 0; i < count; ++i) {
    // first is an absolute sample index, so the envelope and the phase carry on across separate
    // calls.
    const double s = static_cast<double>(first + i) / 44100;
    // The envelope rises over the first 0.8 s and falls over the last 1.2 s. For example, s = 0.4
    // gives 0.5 and s = 5.4 gives (6 - 5.4) / 1.2 = 0.5. After the end it stays at 0.
    const double level = std::min({1.0, s / 0.8, std::max(0.0, (total - s) / 1.2)});
    const double v = std::sin(2 * M_PI * 220.0 * s) + 0.6 * std::sin(2 * M_PI * 261.63 * s) +
                     0.5 * std::sin(2 * M_PI * 329.63 * s);
    // |v| is at most 2.1, so samples stay within ±10920, inside the int16 range.
    const auto sample = static_cast<int16_t>(std::lround(5200 * level * v));
    // The left and right channels get the same value, so out must hold 2 * count values.
    out[2 * i] = out[2 * i + 1] = sample;
  }
}

}  // namespace

std::vector<uint8_t> make_opening_movie(const Fonts& fonts, std::string* error) {
  movie_encode::Settings s;
  s.width = kMovieWidth;
  s.height = kMovieHeight;
  s.fps = kMovieFps;
  s.frames = kMovieFrames;
  s.video_kbps = 3000;
  s.gop = 30;
  // The lambda captures sprites by reference, which holds only because encode returns before this
  // scope ends.
  const Sprites sprites(fonts);
  return movie_encode::encode(
      s, [&](int n, uint32_t* argb) { draw_frame(n, sprites, argb); }, &chord, error);
}

}  // namespace demo
