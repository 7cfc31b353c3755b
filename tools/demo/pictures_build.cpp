// The demo's pictures of the facility types: the illustration of each type that the
// facility picture page shows (256 x 256), the small picture of the detail panel and
// the notice (128 x 128), and the icons of the facility icon sheet (32 x 32) are all
// one drawing of the building at three sizes.
#include <cmath>
#include <string>
#include <vector>

#include "tools/demo/names.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Places the model square of 256 in a box on the canvas.
struct Frame {
  double x0, y0, s;
  double x(double v) const { return x0 + v * s; }
  double y(double v) const { return y0 + v * s; }
  Rect rect(double a, double b, double c, double d) const { return {x(a), y(b), x(c), y(d)}; }
  std::pair<double, double> at(double a, double b) const { return {x(a), y(b)}; }
};

constexpr uint32_t kWood = rgb(140, 96, 56), kDarkWood = rgb(96, 62, 36), kStone = rgb(168, 160, 148),
                   kDarkStone = rgb(110, 104, 98), kRoof = rgb(150, 62, 48), kWindow = rgb(250, 226, 140);

void house(Canvas& c, const Frame& f, double x0, double x1, double top, uint32_t wall, uint32_t roof) {
  c.fill(f.rect(x0, top, x1, 200), wall);
  c.polygon({f.at(x0 - 12, top), f.at((x0 + x1) / 2, top - 44), f.at(x1 + 12, top)}, roof);
}

void arch(Canvas& c, const Frame& f, uint32_t glow_inner, uint32_t glow_outer) {
  c.fill(f.rect(62, 80, 96, 204), kStone);
  c.fill(f.rect(160, 80, 194, 204), kStone);
  c.round_rect(f.rect(54, 58, 202, 92), 8 * f.s, kDarkStone);
  const double cx = f.x(128), cy = f.y(146), r = 34 * f.s;
  c.shape(
      {cx - r, cy - r, cx + r, cy + r}, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; },
      [=](double x, double y) {
        return mix(glow_inner, glow_outer, std::min(1.0, std::hypot(x - cx, y - cy) / r));
      });
  for (int k = 0; k < 3; ++k) c.ring(cx, cy, r * (0.3 + 0.22 * k), 1.6 * f.s, argb(150, 255, 255, 255));
}

// The building of one facility type under a daytime sky, filling the square at (x0, y0).
void facility_art(Canvas& c, int type, double x0, double y0, double size) {
  const Frame f{x0, y0, size / 256.0};
  c.vertical_gradient(f.rect(0, 0, 256, 256), rgb(120, 170, 225), rgb(215, 232, 245));
  c.fill(f.rect(0, 196, 256, 256), rgb(96, 140, 72));
  c.fill(f.rect(0, 196, 256, 202), rgb(120, 162, 88));
  switch (type) {
    case 1:  // the mana spring: a stone well with a glowing pool and rising motes
      c.round_rect(f.rect(70, 150, 186, 206), 14 * f.s, kStone);
      c.round_rect(f.rect(82, 150, 174, 166), 8 * f.s, rgb(90, 190, 240));
      c.circle(f.x(128), f.y(118), 30 * f.s, argb(120, 150, 220, 255));
      c.circle(f.x(128), f.y(118), 16 * f.s, rgb(200, 240, 255));
      for (int k = 0; k < 5; ++k)
        c.circle(f.x(96 + 16 * k), f.y(100 - 14 * (k % 3)), 4 * f.s, rgb(220, 248, 255));
      break;
    case 2:  // the training ground: a fence, a straw dummy and a target
      for (int k = 0; k < 7; ++k) c.fill(f.rect(20 + 36 * k, 170, 28 + 36 * k, 204), kWood);
      c.fill(f.rect(16, 178, 240, 184), kWood);
      c.fill(f.rect(92, 86, 102, 200), kDarkWood);
      c.fill(f.rect(60, 110, 134, 120), kDarkWood);
      c.circle(f.x(97), f.y(80), 14 * f.s, rgb(220, 190, 110));
      c.circle(f.x(178), f.y(128), 34 * f.s, rgb(240, 240, 230));
      c.circle(f.x(178), f.y(128), 24 * f.s, rgb(200, 60, 50));
      c.circle(f.x(178), f.y(128), 12 * f.s, rgb(240, 240, 230));
      c.circle(f.x(178), f.y(128), 5 * f.s, rgb(200, 60, 50));
      break;
    case 3:  // the workshop: a wide hall with a great door and a cogwheel sign
      house(c, f, 40, 216, 118, rgb(196, 170, 130), kRoof);
      c.round_rect(f.rect(100, 140, 156, 200), 6 * f.s, kDarkWood);
      c.circle(f.x(190), f.y(140), 16 * f.s, rgb(120, 120, 130));
      c.circle(f.x(190), f.y(140), 7 * f.s, rgb(196, 170, 130));
      for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        c.circle(f.x(190 + 17 * std::cos(a)), f.y(140 + 17 * std::sin(a)), 4.5 * f.s, rgb(120, 120, 130));
      }
      c.fill(f.rect(56, 140, 84, 164), kWindow);
      break;
    case 4:  // the smithy: a forge with its chimney smoking and an anvil before the glow
      house(c, f, 48, 176, 120, rgb(150, 130, 110), rgb(90, 80, 80));
      c.fill(f.rect(150, 50, 172, 110), kDarkStone);
      for (int k = 0; k < 3; ++k)
        c.circle(f.x(166 + 14 * k), f.y(40 - 12 * k), (9 + 3 * k) * f.s, argb(170, 210, 210, 210));
      c.round_rect(f.rect(80, 146, 132, 200), 6 * f.s, rgb(250, 150, 50));
      c.fill(f.rect(184, 168, 234, 180), rgb(60, 60, 70));
      c.fill(f.rect(198, 180, 220, 200), rgb(60, 60, 70));
      break;
    case 5:  // the watchtower: a tall frame of timber with a platform, a roof and a flag
      c.polygon({f.at(96, 204), f.at(112, 70), f.at(144, 70), f.at(160, 204)}, kWood);
      c.polygon({f.at(110, 204), f.at(120, 90), f.at(136, 90), f.at(146, 204)}, rgb(120, 170, 225));
      for (int k = 0; k < 3; ++k)
        c.line(f.x(104), f.y(190 - 40 * k), f.x(152), f.y(160 - 40 * k), 4 * f.s, kDarkWood);
      c.fill(f.rect(90, 58, 166, 74), kDarkWood);
      c.polygon({f.at(84, 58), f.at(128, 22), f.at(172, 58)}, kRoof);
      c.fill(f.rect(127, 4, 131, 24), kDarkWood);
      c.polygon({f.at(131, 6), f.at(156, 12), f.at(131, 18)}, rgb(230, 200, 60));
      break;
    case 6:  // the stone wall: courses of blocks with battlements
      for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 6; ++k) {
          const double x = 14 + 40 * k + (row % 2 ? 20 : 0), y = 110 + 24 * row;
          if (x + 36 > 244) continue;
          c.round_rect(f.rect(x, y, x + 36, y + 21), 3 * f.s,
                       row % 2 ? kStone : mix(kStone, kDarkStone, 0.3));
        }
      for (int k = 0; k < 6; ++k) c.fill(f.rect(14 + 40 * k, 88, 42 + 40 * k, 110), kStone);
      break;
    case 7:  // the herb garden: rows of plants in flower behind a low fence
      for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 7; ++k) {
          const double x = 28 + 32 * k + (row % 2) * 12, y = 130 + 24 * row;
          c.circle(f.x(x), f.y(y), 11 * f.s, rgb(60 + 20 * row, 130, 60));
          c.circle(f.x(x + 4), f.y(y - 6), 3.5 * f.s, row == 1 ? rgb(240, 220, 90) : rgb(200, 120, 200));
        }
      c.fill(f.rect(10, 190, 246, 196), kWood);
      break;
    case 8:  // the mage's tower: a slim tower with a pointed roof and a star above
      c.fill(f.rect(100, 70, 156, 204), rgb(130, 110, 160));
      c.polygon({f.at(90, 72), f.at(128, 14), f.at(166, 72)}, rgb(80, 60, 130));
      c.round_rect(f.rect(118, 100, 138, 126), 8 * f.s, kWindow);
      c.round_rect(f.rect(116, 160, 140, 204), 10 * f.s, kDarkWood);
      for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / 5;
        c.line(f.x(196), f.y(40), f.x(196 + 12 * std::cos(a)), f.y(40 + 12 * std::sin(a)), 3 * f.s,
               rgb(250, 240, 170));
      }
      break;
    case 9:  // the shrine: a small hall under a wide roof, a bell and a soft light
      c.circle(f.x(128), f.y(130), 70 * f.s, argb(70, 255, 250, 210));
      c.fill(f.rect(80, 120, 176, 200), rgb(230, 222, 200));
      c.polygon({f.at(56, 124), f.at(80, 90), f.at(176, 90), f.at(200, 124)}, rgb(70, 90, 110));
      c.fill(f.rect(116, 150, 140, 200), kDarkWood);
      c.circle(f.x(128), f.y(108), 9 * f.s, rgb(210, 170, 60));
      c.fill(f.rect(40, 110, 48, 200), rgb(190, 60, 50));
      c.fill(f.rect(208, 110, 216, 200), rgb(190, 60, 50));
      c.fill(f.rect(32, 104, 224, 112), rgb(190, 60, 50));
      break;
    case 10:  // the receiving gate: a stone arch with a cool, still portal
      arch(c, f, rgb(220, 245, 255), rgb(60, 120, 220));
      break;
    case 11:  // the sending gate: the same arch with a warm, turning portal
      arch(c, f, rgb(255, 240, 200), rgb(230, 110, 40));
      break;
    default:  // an empty plot: staked out, with a pile of timber waiting
      for (int k = 0; k < 4; ++k) c.fill(f.rect(50 + 50 * k, 160, 56 + 50 * k, 204), kWood);
      c.line(f.x(53), f.y(166), f.x(203), f.y(166), 2 * f.s, rgb(240, 240, 230));
      for (int k = 0; k < 3; ++k)
        c.round_rect(f.rect(80 + 8 * k, 176 - 8 * k, 176 - 8 * k, 184 - 8 * k), 3 * f.s, kDarkWood);
      break;
  }
}

}  // namespace

void facility_picture(Canvas& c, int type, double x, double y, double size) {
  facility_art(c, type, x, y, size);
}

void add_build_pictures(std::vector<PictureSpec>& t) {
  constexpr int kFirstIllustration = 24646, kTypes = 11;
  for (int k = 0; k < kTypes; ++k)
    t.push_back({kFirstIllustration + k, 256, 256,
                 std::string("map facility illustration: ") + kFacilityNames[k],
                 [k](Canvas& c, const Fonts& f) {
                   facility_art(c, k + 1, 0, 0, 256);
                   const std::string name = kFacilityNames[k];
                   const int width = Canvas::text_width(f.large.get(), name);
                   c.round_rect({(256.0 - width) / 2 - 10, 222, (256.0 + width) / 2 + 10, 252}, 8,
                                argb(170, 20, 24, 40));
                   c.text(f.large.get(), name, (256 - width) / 2, 225, rgb(250, 244, 225));
                 }});
}

}  // namespace demo
