// The demo's front-end pictures: the logo, the title's background, items, sub-menu
// and sparkle, the background of the load list and the chapter labels of its rows.
// Every cell lies where the screens cut it.
#include <cmath>
#include <string>

#include "host/gfx/glyph.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(236, 228, 250);
constexpr uint32_t kLitInk = rgb(255, 236, 170);
constexpr uint32_t kShadow = argb(170, 0, 0, 20);

struct Seq {
  uint32_t state;
  double unit() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Text laid in a cell, left-aligned with a small indent or centred, over a dark rim
// that keeps it readable on any background.
void label(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& cell, uint32_t ink,
           bool centred) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  const int x =
      static_cast<int>(centred ? std::lround((cell.x0 + cell.x1 - w) / 2) : std::lround(cell.x0 + 6));
  const int y = static_cast<int>(std::lround((cell.y0 + cell.y1 - h) / 2));
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) c.text(font, text, x + dx, y + dy, kShadow);
  c.text(font, text, x, y, ink);
}

void starfield(Canvas& c, uint32_t seed, int count, double height) {
  Seq r{seed};
  for (int i = 0; i < count; ++i) {
    const double x = r.unit() * 640, y = r.unit() * height, s = 0.5 + r.unit() * 1.3;
    c.circle(x, y, s, argb(static_cast<uint32_t>(120 + r.unit() * 135), 255, 250, 235));
  }
}

void logo(Canvas& c, const Fonts& f) {
  c.fill({0, 0, 640, 480}, rgb(250, 248, 244));
  // An emblem of three arcs around a dot.
  for (int k = 0; k < 3; ++k) c.ring(320, 200, 34.0 + 16 * k, 5, argb(255 - 60 * k, 60, 70, 140));
  c.circle(320, 200, 18, rgb(200, 90, 70));
  if (f.large) {
    const std::string name = "PELLAM";
    const int w = Canvas::text_width(f.large.get(), name);
    c.text(f.large.get(), name, 320 - w / 2, 290, rgb(40, 44, 80));
  }
  if (f.small) {
    const std::string tag = "interactive stories";
    const int w = Canvas::text_width(f.small.get(), tag);
    c.text(f.small.get(), tag, 320 - w / 2, 324, rgb(110, 112, 140));
  }
}

void title_back(Canvas& c, const Fonts& f) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(8, 10, 36), rgb(60, 44, 96));
  starfield(c, 0x7171Eu, 260, 360);
  c.circle(520, 110, 48, rgb(246, 240, 214));
  c.circle(540, 100, 44, rgb(19, 18, 49));  // the crescent's shadow, the sky's colour there
  // Hills and a castle against the sky.
  c.circle(120, 640, 330, rgb(22, 20, 44));
  c.circle(560, 700, 380, rgb(18, 16, 38));
  for (const double x : {430.0, 470.0, 520.0}) {
    const double top = x == 470.0 ? 250 : 290;
    c.fill({x, top, x + 30, 400}, rgb(30, 28, 58));
    c.polygon({{x - 6, top}, {x + 15, top - 40}, {x + 36, top}}, rgb(36, 32, 66));
    c.round_rect({x + 10, top + 20, x + 20, top + 34}, 3, rgb(255, 210, 130));
  }
  c.fill({430, 330, 550, 400}, rgb(30, 28, 58));
  // The title, right of the menu.
  label(c, f.large.get(), "タルヴィン", {250, 150, 640, 200}, rgb(255, 240, 200), true);
  label(c, f.medium.get(), "― Nocturne Folio ―", {250, 198, 640, 224}, rgb(210, 200, 240), true);
}

void load_back(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(36, 30, 62), rgb(12, 12, 28));
  starfield(c, 0x10AD5u, 120, 480);
  // Shelves of books behind the list.
  for (int row = 0; row < 5; ++row) {
    const double y = 40 + row * 92.0;
    c.fill({0, y + 80, 640, y + 88}, rgb(70, 50, 40));
    Seq r{static_cast<uint32_t>(row * 977 + 5)};
    for (double x = 6; x < 634;) {
      const double w = 8 + r.unit() * 12, h = 50 + r.unit() * 28;
      c.fill({x, y + 80 - h, x + w, y + 80}, argb(120, 90 + static_cast<uint32_t>(r.unit() * 100), 60, 70));
      x += w + 2;
    }
  }
}

// Main items: normal look at the source, lit look 22 px below it.
struct Item {
  double x, y, w;
  const char* text;
};
constexpr Item kItems[6] = {{1, 1, 88, "はじめから"}, {91, 1, 81, "つづきから"}, {174, 1, 60, "設定"},
                            {1, 45, 63, "おまけ"},    {66, 45, 64, "説明書"},    {132, 45, 92, "ゲーム終了"}};

void title_items(Canvas& c, const Fonts& f) {
  for (const Item& it : kItems) {
    label(c, f.medium.get(), it.text, {it.x, it.y, it.x + it.w, it.y + 20}, kInk, false);
    const Rect lit{it.x, it.y + 22, it.x + it.w, it.y + 42};
    c.round_rect(lit, 6, argb(90, 255, 220, 150));
    label(c, f.medium.get(), it.text, lit, kLitInk, false);
  }
  // The sparkle, 124 x 124 at (0, 128): a soft glow with a four-pointed star.
  const double cx = 62, cy = 190;
  for (int k = 6; k >= 1; --k)
    c.circle(cx, cy, 10.0 * k, argb(static_cast<uint32_t>(28 + 10 * (6 - k)), 255, 240, 210));
  c.polygon({{cx, cy - 60}, {cx + 7, cy}, {cx, cy + 60}, {cx - 7, cy}}, argb(230, 255, 255, 240));
  c.polygon({{cx - 60, cy}, {cx, cy - 7}, {cx + 60, cy}, {cx, cy + 7}}, argb(230, 255, 255, 240));
  c.circle(cx, cy, 8, rgb(255, 255, 255));
}

void title_sub_items(Canvas& c, const Fonts& f) {
  const char* texts[3] = {"音楽鑑賞", "CG鑑賞", "回想鑑賞"};
  for (int k = 0; k < 3; ++k) {
    const Rect normal{0, 32.0 * k, 146, 32.0 * k + 32};
    c.round_rect({2, normal.y0 + 3, 144, normal.y1 - 3}, 8, argb(180, 24, 22, 60));
    label(c, f.medium.get(), texts[k], normal, kInk, true);
    const Rect lit{0, 96 + 32.0 * k, 146, 128 + 32.0 * k};
    c.round_rect({2, lit.y0 + 3, 144, lit.y1 - 3}, 8, argb(220, 90, 70, 140));
    label(c, f.medium.get(), texts[k], lit, kLitInk, true);
  }
  // The sub-menu frame, 59 x 90 at (156, 0), drawn additively: a bracket of light.
  c.line(160, 44, 212, 44, 2, argb(200, 255, 220, 160));
  c.line(162, 6, 162, 84, 3, argb(220, 255, 230, 180));
  for (const double y : {6.0, 84.0}) c.line(162, y, 176, y, 3, argb(220, 255, 230, 180));
  c.circle(162, 44, 5, argb(255, 255, 240, 200));
}

void chapter_labels(Canvas& c, const Fonts& f) {
  for (int n = 1; n <= 15; ++n) {
    const Rect r{0, 20.0 * (n - 1), 212, 20.0 * n};
    // A 16 px font in the 20 px row: the rows' digits are 18 px cells.
    label(c, f.medium.get(), "第" + std::to_string(n) + "章", r, rgb(255, 255, 255), false);
  }
}

}  // namespace

void add_front_end_pictures(std::vector<PictureSpec>& t) {
  t.push_back({25007, 1024, 1024, "title background (the screen shows its top-left 640 x 480)", title_back});
  t.push_back({25008, 1024, 1024,
               "background behind the load list and the settings screen, the settings panel below it",
               [](Canvas& c, const Fonts& f) {
                 load_back(c, f);
                 settings_parts(c, f);
               }});
  t.push_back({25011, 256, 256, "title items in both looks, the sparkle at (0, 128)", title_items});
  t.push_back(
      {25014, 256, 256, "title sub-items in both looks, the sub-menu frame at (156, 0)", title_sub_items});
  t.push_back({25015, 512, 512, "chapter labels 1 to 15, 212 x 20, one under the other", chapter_labels});
  t.push_back({25043, 1024, 1024, "logo (top-left 640 x 480)", logo});
}

}  // namespace demo
