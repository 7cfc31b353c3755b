// The demo's battle pictures: stages 0 (a meadow under a blue sky, two trees) and 2
// (a shore at dusk, one rock), each with its band picture (near hills above for band
// 0, which scrolls with the floor; far hills below for band 1), three floor strips, props with alpha and a
// backdrop; and the 128 x 128 battle portraits of the characters the demo's battles use.
#include <cmath>
#include <string>

#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kClear = 0;

// Hills along the bottom of one half of a band picture: a wavy ridge repeated so that
// the picture tiles sideways (the band shows it twice across).
void hills(Canvas& c, int top, int height, double amplitude, double waves, uint32_t fill, uint32_t rim) {
  const double w = c.width();
  c.fill({0, static_cast<double>(top), w, static_cast<double>(top + height)}, [&](double x, double y) {
    const double ridge = top + height * 0.45 + amplitude * std::sin(x / w * waves * 2 * M_PI);
    if (y < ridge) return kClear;
    return y < ridge + 3 ? rim : fill;
  });
}

void band_picture(Canvas& c, uint32_t far_fill, uint32_t far_rim, uint32_t near_fill, uint32_t near_rim) {
  const int half = static_cast<int>(c.height()) / 2;
  hills(c, 0, half, 14, 5, near_fill, near_rim);
  hills(c, half, half, 22, 3, far_fill, far_rim);
}

// A floor strip: rows of a colour with a lighter stripe, tiling sideways.
void floor_strip(Canvas& c, uint32_t base, uint32_t stripe, int phase) {
  const double w = c.width(), h = c.height();
  c.fill({0, 0, w, h}, base);
  for (int k = 0; k < 4; ++k) {
    const double x = (k * w / 4 + phase * 8);
    c.line(std::fmod(x, w), 0, std::fmod(x + 20, w), h, 3, stripe);
  }
}

void backdrop(Canvas& c) {
  // The stage tints it with its edge colours; the picture itself stays light.
  c.vertical_gradient({0, 0, static_cast<double>(c.width()), static_cast<double>(c.height())},
                      rgb(255, 255, 255), rgb(225, 230, 240));
}

void tree(Canvas& c, uint32_t crown, uint32_t trunk) {
  c.round_rect({56, 70, 72, 128}, 3, trunk);
  c.circle(64, 48, 40, crown);
  c.circle(44, 62, 24, crown);
  c.circle(84, 62, 24, crown);
}

void rock(Canvas& c) {
  c.polygon({{10, 128}, {24, 70}, {58, 40}, {96, 52}, {120, 96}, {124, 128}}, rgb(96, 88, 104));
  c.polygon({{30, 76}, {58, 48}, {86, 58}, {60, 70}}, rgb(136, 128, 150));
}

// A portrait: a ground in the character's colour with its head and shoulders in the
// top-left 88 x 88 that the portrait box shows.
void portrait(Canvas& c, const CastMember& m) {
  c.vertical_gradient({0, 0, 128, 128}, mix(m.coat, rgb(255, 255, 255), 0.3), rgb(20, 20, 30));
  cast_bust(c, m, {0, 0, 88, 88});
}

}  // namespace

void add_battle_pictures(std::vector<PictureSpec>& t) {
  auto add = [&t](int n, uint32_t w, uint32_t h, const char* what,
                  std::function<void(Canvas&, const Fonts&)> d) {
    t.push_back({n, w, h, what, std::move(d)});
  };
  // Stage 0: the meadow.
  add(319, 512, 256, "stage 0 bands: near and far hills", [](Canvas& c, const Fonts&) {
    band_picture(c, rgb(110, 150, 190), rgb(150, 185, 215), rgb(70, 140, 70), rgb(120, 190, 110));
  });
  add(320, 128, 64, "stage 0 floor, far strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(86, 150, 70), rgb(110, 175, 90), 0); });
  add(321, 128, 64, "stage 0 floor, middle strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(96, 160, 74), rgb(124, 186, 96), 1); });
  add(322, 128, 64, "stage 0 floor, near strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(106, 170, 80), rgb(140, 196, 104), 2); });
  add(323, 128, 128, "stage 0 prop: a tree",
      [](Canvas& c, const Fonts&) { tree(c, rgb(40, 120, 50), rgb(110, 70, 40)); });
  add(324, 128, 128, "stage 0 prop: a small tree",
      [](Canvas& c, const Fonts&) { tree(c, rgb(70, 150, 60), rgb(120, 80, 50)); });
  add(325, 64, 64, "stage 0 backdrop", [](Canvas& c, const Fonts&) { backdrop(c); });
  // Stage 2: the shore at dusk.
  add(330, 512, 256, "stage 2 bands: near dunes and far cliffs", [](Canvas& c, const Fonts&) {
    band_picture(c, rgb(90, 80, 120), rgb(130, 110, 150), rgb(190, 160, 110), rgb(225, 200, 150));
  });
  add(331, 128, 64, "stage 2 floor, far strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(180, 160, 120), rgb(200, 184, 146), 0); });
  add(332, 128, 64, "stage 2 floor, middle strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(196, 174, 130), rgb(214, 196, 156), 1); });
  add(333, 128, 64, "stage 2 floor, near strip",
      [](Canvas& c, const Fonts&) { floor_strip(c, rgb(206, 186, 140), rgb(226, 208, 170), 2); });
  add(334, 128, 128, "stage 2 prop: a rock", [](Canvas& c, const Fonts&) { rock(c); });
  add(335, 64, 64, "stage 2 backdrop", [](Canvas& c, const Fonts&) { backdrop(c); });
  // Battle portraits: picture 2838 + the character's portrait number, of everyone in
  // the cast's battles.
  for (const CastMember& m : demo_cast()) {
    if (m.role == CastRole::Story) continue;
    const CastMember* p = &m;
    add(2838 + m.chara, 128, 128, "battle portrait", [p](Canvas& c, const Fonts&) { portrait(c, *p); });
  }
}

}  // namespace demo
