// The demo's pictures of the map's location markers: the frames of each marker kind
// at its texture's size (the map copies whole frames into the kind's texture). They
// are drawn added onto the board, so black is clear and brightness is light.
#include <cmath>
#include <vector>

#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979;

// Rays of light from the middle, `length` of the half size long, turned by `turn`.
void rays(Canvas& c, double length, double turn, int count, uint32_t colour) {
  const double m = c.width() / 2.0;
  for (int k = 0; k < count; ++k) {
    const double a = turn + 2 * kPi * k / count;
    c.line(m, m, m + std::cos(a) * length * m, m + std::sin(a) * length * m, 3, colour);
  }
}

// The burst of the one-shot effect: a bright core whose rays grow and fade.
void burst(Canvas& c, int frame, int frames) {
  const double u = static_cast<double>(frame + 1) / frames;
  const auto fade = static_cast<uint32_t>(255 * (1 - 0.6 * u));
  rays(c, 0.3 + 0.6 * u, 0.2 * frame, 12, argb(fade, 255, 220, 120));
  c.circle(64, 64, 10 + 14 * u, argb(fade, 255, 250, 210));
  c.ring(64, 64, 20 + 36 * u, 3, argb(fade / 2, 255, 180, 80));
}

// The shock ring of the one-shot effect, widening frame by frame.
void shock(Canvas& c, int frame, int frames) {
  const double u = static_cast<double>(frame + 1) / frames;
  const auto a = static_cast<uint32_t>(240 * (1 - 0.7 * u));
  c.ring(64, 64, 8 + 52 * u, 4 + 6 * (1 - u), argb(a, 255, 140, 60));
  c.ring(64, 64, 4 + 40 * u, 2, argb(a / 2, 255, 230, 160));
}

// The column of light of the rising effect: a flame that flickers upwards.
void column(Canvas& c, int frame) {
  for (int k = 0; k < 5; ++k) {
    const double w = 26 - 4 * k + 3 * std::sin(frame + k);
    const double top = 8 + 20 * k - 4 * std::cos(0.7 * frame + k);
    c.round_rect({64 - w, top, 64 + w, 124}, w, argb(60 + 30 * k, 120 + 25 * k, 200, 255));
  }
}

// A sparkle that twinkles at one of six angles.
void sparkle(Canvas& c, int frame) {
  const double a = kPi / 6 * frame;
  const double r = 6 + 5 * std::fabs(std::sin(frame * 0.9));
  for (int k = 0; k < 4; ++k) {
    const double b = a + kPi / 2 * k;
    c.line(16, 16, 16 + std::cos(b) * r * 1.6, 16 + std::sin(b) * r * 1.6, 2, argb(230, 255, 250, 190));
  }
  c.circle(16, 16, 3, rgb(255, 255, 230));
}

// A flag on its pole, its cloth waving with the frame.
void flag(Canvas& c, int frame) {
  c.line(9, 30, 9, 3, 2, rgb(220, 200, 160));
  const double phase = 2 * kPi * frame / 12;
  for (int k = 0; k <= 4; ++k) {
    const double x = 10 + 4.5 * k;
    const double dy = 2.0 * std::sin(phase + 0.9 * k);
    c.line(x, 5 + dy, x, 15 + dy, 5, rgb(255, 90, 70));
  }
}

// The pulse ring laid flat on the board.
void pulse_ring(Canvas& c) {
  c.ring(16, 16, 13, 3, rgb(120, 220, 255));
  c.circle(16, 16, 4, argb(200, 200, 240, 255));
}

// A ring of five points laid flat on the board.
void star_ring(Canvas& c) {
  c.ring(16, 16, 13, 2, rgb(255, 220, 90));
  for (int k = 0; k < 5; ++k) {
    const double a = -kPi / 2 + 2 * kPi * k / 5;
    c.circle(16 + 10 * std::cos(a), 16 + 10 * std::sin(a), 2.5, rgb(255, 240, 160));
  }
}

// The magic circle of mark 2, laid flat on the board and turning.
void magic_circle(Canvas& c) {
  c.ring(32, 32, 29, 2.5, rgb(200, 120, 255));
  c.ring(32, 32, 21, 1.5, rgb(170, 100, 240));
  for (int k = 0; k < 6; ++k) {
    const double a = 2 * kPi * k / 6, b = a + 2 * kPi / 3;
    c.line(32 + 21 * std::cos(a), 32 + 21 * std::sin(a), 32 + 21 * std::cos(b), 32 + 21 * std::sin(b), 1.5,
           rgb(220, 160, 255));
  }
}

// The standing banner of mark 3: a shield with a bar across it.
void shield(Canvas& c) {
  c.polygon({{12, 6}, {52, 6}, {52, 30}, {32, 56}, {12, 30}}, argb(200, 60, 140, 255));
  c.polygon({{16, 10}, {48, 10}, {48, 28}, {32, 50}, {16, 28}}, argb(220, 30, 70, 160));
  c.fill({20, 22, 44, 28}, rgb(255, 230, 120));
}

// The arrow of mark 4 that bobs above the point.
void arrow_down(Canvas& c) {
  c.polygon({{4, 12}, {28, 12}, {16, 29}}, rgb(255, 210, 60));
  c.fill({11, 2, 21, 13}, rgb(255, 210, 60));
}

}  // namespace

void add_marker_pictures(std::vector<PictureSpec>& t) {
  for (int f = 0; f < 20; ++f)
    t.push_back(
        {9664 + f, 128, 128, "marker burst frame", [f](Canvas& c, const Fonts&) { burst(c, f, 20); }});
  for (int f = 0; f < 16; ++f)
    t.push_back(
        {9648 + f, 128, 128, "marker shock ring frame", [f](Canvas& c, const Fonts&) { shock(c, f, 16); }});
  for (int f = 0; f < 7; ++f)
    t.push_back(
        {9684 + f, 128, 128, "marker light column frame", [f](Canvas& c, const Fonts&) { column(c, f); }});
  for (int f = 0; f < 6; ++f)
    t.push_back({9691 + f, 32, 32, "marker sparkle frame", [f](Canvas& c, const Fonts&) { sparkle(c, f); }});
  for (int f = 0; f < 12; ++f)
    t.push_back({8910 + f, 32, 32, "marker flag frame", [f](Canvas& c, const Fonts&) { flag(c, f); }});
  t.push_back({8906, 32, 32, "marker arrow", [](Canvas& c, const Fonts&) { arrow_down(c); }});
  t.push_back({8907, 32, 32, "marker pulse ring", [](Canvas& c, const Fonts&) { pulse_ring(c); }});
  t.push_back({8909, 32, 32, "marker star ring", [](Canvas& c, const Fonts&) { star_ring(c); }});
  t.push_back({8922, 64, 64, "marker shield", [](Canvas& c, const Fonts&) { shield(c); }});
  t.push_back({8923, 64, 64, "marker magic circle", [](Canvas& c, const Fonts&) { magic_circle(c); }});
}

}  // namespace demo
