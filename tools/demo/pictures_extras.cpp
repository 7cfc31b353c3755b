// The demo's pictures of the title's extras: the music room's atlas with its
// background, buttons, panels, arrows, bars, exit highlight and the list's row
// labels, the device's and the side parts' frames and the four rising notes.
#include <algorithm>
#include <cmath>
#include <string>

#include "host/gfx/glyph.h"
#include "screens/extras/cg_gallery_art.h"
#include "screens/extras/music_room_art.h"
#include "tools/demo/names.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(236, 228, 250);
constexpr uint32_t kDim = rgb(40, 34, 60);
constexpr double kPi = 3.14159265358979;

void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& cell, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  c.text(font, text, static_cast<int>((cell.x0 + cell.x1 - w) / 2),
         static_cast<int>((cell.y0 + cell.y1 - h) / 2), ink);
}

void button(Canvas& c, const Rect& r, uint32_t face, const std::function<void()>& glyph) {
  c.round_rect(r, 5, face);
  c.round_frame(r, 5, 1.5, rgb(230, 220, 250));
  glyph();
}

void play_glyph(Canvas& c, double x, double y, uint32_t ink) {
  c.polygon({{x + 13, y + 5}, {x + 13, y + 17}, {x + 24, y + 11}}, ink);
}
void stop_glyph(Canvas& c, double x, double y, uint32_t ink) { c.fill({x + 12, y + 6, x + 24, y + 16}, ink); }

void arrow(Canvas& c, double x, double y, bool up, uint32_t ink) {
  if (up)
    c.polygon({{x + 8, y + 13}, {x + 24, y + 13}, {x + 16, y + 3}}, ink);
  else
    c.polygon({{x + 8, y + 3}, {x + 24, y + 3}, {x + 16, y + 13}}, ink);
}

// A bar of the list, 350 x 20 at (590, y) of the atlas, for additive blending: a dim
// band with bright rims along its top and bottom, fading out at both ends.
void list_bar(Canvas& c, double y, uint32_t band, uint32_t rim) {
  c.fill({590, y, 940, y + 20}, [&](double x, double py) {
    const double t = (x - 590) / 350;
    const double ends = std::min(1.0, std::min(t, 1 - t) * 12);
    const bool edge = py < y + 2 || py >= y + 18;
    return with_alpha(edge ? rim : band, static_cast<uint32_t>(255 * ends));
  });
}

void music_room_atlas(Canvas& c, const Fonts& f) {
  // The room: a dark stage on the left, the list's place on the right.
  c.vertical_gradient({0, 0, 640, 480}, rgb(34, 26, 58), rgb(12, 10, 26));
  c.round_rect({24, 20, 216, 460}, 12, argb(200, 54, 44, 88));
  centred(c, f.medium.get(), "音楽鑑賞", {24, 30, 216, 60}, kInk);
  c.round_rect({54, 388, 196, 422}, 8, rgb(70, 58, 110));
  centred(c, f.medium.get(), "戻る", {54, 388, 196, 422}, kInk);

  // Buttons: lit above, normal below.
  button(c, {142, 480, 178, 502}, rgb(150, 120, 210), [&] { play_glyph(c, 142, 480, kDim); });
  button(c, {142, 502, 178, 524}, rgb(80, 66, 120), [&] { play_glyph(c, 142, 502, kInk); });
  button(c, {178, 480, 214, 502}, rgb(150, 120, 210), [&] { stop_glyph(c, 178, 480, kDim); });
  button(c, {178, 502, 214, 524}, rgb(80, 66, 120), [&] { stop_glyph(c, 178, 502, kInk); });
  // Arrows: normal, then lit.
  arrow(c, 142, 524, true, rgb(170, 160, 210));
  arrow(c, 142, 540, true, rgb(255, 236, 170));
  arrow(c, 174, 524, false, rgb(170, 160, 210));
  arrow(c, 174, 540, false, rgb(255, 236, 170));

  // The list panel: a frame with the rows' window and the arrows' places. The device's
  // overlay is cut from (586, 879) on, so the frame keeps clear of x 586 and over.
  const Rect panel{214, 480, 585, 952};
  c.round_rect(panel, 14, argb(230, 46, 38, 78));
  c.round_frame(panel, 14, 3, rgb(150, 130, 200));
  c.fill({214 + 52, 480 + 66, 214 + 332, 480 + 436}, argb(200, 20, 16, 36));
  centred(c, f.medium.get(), "曲目", {214, 480 + 18, 590, 480 + 46}, kInk);

  // Bars: the playing bar, then the hover bar. Both are added over the row, so they
  // light its ground a little and rim it, and leave its white words readable.
  list_bar(c, 483, rgb(80, 52, 12), rgb(240, 180, 80));
  list_bar(c, 503, rgb(28, 36, 90), rgb(130, 150, 255));
  // The left panel in two layers, a plate and its rim, drawn at screen (0, 108). Its
  // 262 pixels would reach into the list panel at x 228, so both layers keep to the
  // room's left column (screen x 24 to 216). The notes rise from the device to 80
  // pixels above it, past the panel's top at y 108: the panel has no top edge, its
  // plate fades up into the column, so the notes float up the column.
  c.fill({590 + 24, 523, 590 + 216, 710}, [](double, double y) {
    const double t = std::clamp((y - 523) / 48, 0.0, 1.0);
    return argb(static_cast<uint32_t>(std::lround(200 * t)), 70, 56, 110);
  });
  // The rim is the column's two sides: the overlay's cut takes the rim layer's rows from
  // y 879 on, so the rim stops above it and the plate's own bottom ends the panel.
  c.fill({590 + 24, 710, 590 + 216, 879}, [](double x, double y) {
    const double edge = std::min(x - (590 + 24), (590 + 216) - x);
    const double t = std::clamp(std::min((y - 710) / 48, (879 - y) / 24), 0.0, 1.0);
    if (edge < 3) return argb(static_cast<uint32_t>(std::lround(230 * t)), 200, 180, 240);
    return 0u;
  });
  // The exit highlight.
  c.round_rect({0, 582, 142, 616}, 8, argb(200, 255, 220, 160));
  // The overlay once the device has opened (112 x 140 at screen (75, 110)): a stage's
  // soft shadow under the device, clear of the device itself.
  c.shape(
      {586, 879, 698, 1019},
      [](double x, double y) { return std::hypot((x - (586 + 74)) / 46, (y - (879 + 130)) / 7) - 1; },
      argb(120, 10, 6, 24));

  // The row labels, one per list index.
  for (int n = 0; n < MUSIC_TRACK_MAX; ++n) {
    const double y = 20.0 * n;
    const std::string text = "No." + std::string(n < 9 ? "0" : "") + std::to_string(n + 1) + "   " +
                             kMusicTitles[MUSIC_TRACK_TABLE[n] & 31];
    if (f.small) c.text(f.small.get(), text, 646, static_cast<int>(y) + 4, kInk);
  }
}

// The device: a box whose lid opens over the opening's frames and whose drum turns
// while it plays. Its 128 x 128 stands at screen (85, 115); the box is centred on
// screen x 149, between the two side parts' speakers.
void device(Canvas& c, double lid, int drum) {
  c.round_rect({30, 60, 98, 118}, 8, rgb(140, 96, 60));
  c.round_frame({30, 60, 98, 118}, 8, 2, rgb(220, 180, 120));
  const double a = lid * kPi / 2;
  c.line(32, 60, 32 + 64 * std::cos(a), 60 - 40 * std::sin(a), 5, rgb(170, 120, 80));
  if (drum >= 0) {
    c.round_rect({40, 74, 88, 98}, 6, rgb(210, 200, 170));
    for (int k = 0; k < 5; ++k)
      c.circle(44 + 9 * k + 2 * drum, 80 + (k + drum) % 3 * 6, 1.6, rgb(90, 60, 40));
  }
}

// The speakers beside the device, growing over the side parts' frames. The left part
// stands at screen x 30 and the right one at 103, so their centres (screen x 97 and
// 201) lie 52 pixels either side of the box's and clear of it.
void side(Canvas& c, int frame, bool left) {
  const double r = 5 + 3 * frame;
  const double cx = left ? 67 : 98, cy = 88;
  c.circle(cx, cy, r, rgb(90, 70, 140));
  c.ring(cx, cy, r, 1.5, rgb(200, 180, 240));
  c.circle(cx, cy, r * 0.4, rgb(40, 30, 70));
}

void note(Canvas& c, int k) {
  const uint32_t colours[MUSIC_ROOM_NOTES] = {rgb(255, 220, 120), rgb(160, 220, 255), rgb(255, 160, 200),
                                              rgb(180, 255, 170)};
  c.circle(24, 46, 9, colours[k]);
  c.line(32, 46, 32, 12, 3, colours[k]);
  if (k % 2) c.line(32, 12, 44, 18, 3, colours[k]);
}

// The gallery's atlas: background, panel, exit highlight, page arrows, the nine tab
// markers and the tab captions.
void gallery_atlas(Canvas& c, const Fonts& f) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(26, 30, 56), rgb(10, 12, 26));
  centred(c, f.medium.get(), "CG鑑賞", {40, 20, 200, 50}, kInk);
  c.round_rect({54, 428, 112, 462}, 6, rgb(70, 58, 110));
  centred(c, f.small.get(), "戻る", {54, 428, 112, 462}, kInk);
  for (int i = 0; i < CG_TAB_MAX; ++i) {
    c.round_rect({52, 65.0 + 40 * i, 182, 101.0 + 40 * i}, 6, rgb(50, 46, 86));
    centred(c, f.small.get(), "第" + std::to_string(i + 1) + "章", {52, 65.0 + 40 * i, 182, 101.0 + 40 * i},
            kInk);
  }
  const Rect panel{214, 485, 590, 957};
  c.round_rect(panel, 14, argb(230, 40, 40, 76));
  c.round_frame(panel, 14, 3, rgb(140, 140, 200));
  // The completion percentage's label and sign round its number, which the gallery
  // writes right-aligned at screen (387, 405), up to three digits (the panel stands at
  // screen (228, 0): screen x, y is panel x - 14, y + 485).
  if (f.medium) {
    const int label_w = Canvas::text_width(f.medium.get(), "達成率");
    c.text(f.medium.get(), "達成率", 387 - 14 - 40 - label_w, 405 + 485, rgb(200, 196, 230));
    c.text(f.medium.get(), "%", 387 - 14 + 6, 405 + 485, rgb(200, 196, 230));
  }
  c.round_rect({0, 582, 58, 616}, 6, argb(200, 255, 220, 160));
  // Page arrows: normal, then lit; previous below next.
  auto page_arrow = [&c](double x, double y, bool left, uint32_t ink) {
    if (left)
      c.polygon({{x + 18, y + 5}, {x + 18, y + 25}, {x + 5, y + 15}}, ink);
    else
      c.polygon({{x + 6, y + 5}, {x + 6, y + 25}, {x + 19, y + 15}}, ink);
  };
  page_arrow(142, 510, true, rgb(170, 160, 210));
  page_arrow(166, 510, true, rgb(255, 236, 170));
  page_arrow(142, 480, false, rgb(170, 160, 210));
  page_arrow(166, 480, false, rgb(255, 236, 170));
  const double tab_x[CG_TAB_MAX] = {640, 640, 640, 640, 640, 640, 770, 770, 640};
  const double tab_y[CG_TAB_MAX] = {0, 40, 80, 120, 160, 200, 0, 40, 240};
  for (int i = 0; i < CG_TAB_MAX; ++i) {
    const Rect r{tab_x[i], tab_y[i], tab_x[i] + 130, tab_y[i] + 36};
    c.round_rect(r, 6, rgb(120, 100, 190));
    centred(c, f.small.get(), "第" + std::to_string(i + 1) + "章", r, rgb(255, 250, 230));
  }
  const double caption_y[CG_TAB_MAX] = {276, 302, 354, 328, 380, 406, 458, 484, 432};
  for (int i = 0; i < CG_TAB_MAX; ++i)
    centred(c, f.small.get(), "第" + std::to_string(i + 1) + "章のCG",
            {640, caption_y[i], 802, caption_y[i] + 26}, kInk);
}

// Thumbnails fill the top 64 x 48 of their 64 x 64 textures (the pictures' shape):
// the galleries set them 58 pixels apart, so the rows keep a gap between them.
void locked_thumbnail(Canvas& c, const Fonts& f) {
  c.fill({0, 0, 64, kThumbHeight}, rgb(40, 40, 52));
  c.round_frame({1, 1, 63, kThumbHeight - 1}, 4, 2, rgb(90, 90, 110));
  centred(c, f.medium.get(), "?", {0, 0, 64, kThumbHeight}, rgb(140, 140, 160));
}

// A gallery picture: a sky over hills, `width` wide, in the top-left of its texture.
void gallery_picture(Canvas& c, int width, uint32_t sky, uint32_t hill) {
  c.vertical_gradient({0, 0, static_cast<double>(width), 480}, sky, rgb(250, 220, 180));
  for (int k = 0; k < width / 160 + 1; ++k) c.circle(160.0 * k + 80, 520, 160, hill);
  c.circle(width - 90.0, 90, 30, rgb(255, 250, 220));
}

// The gallery's first picture, the memory the campaign shows at the festival: the
// village square at night under strings of lanterns, a bonfire and the villagers
// around it, 640 wide; drawn at any scale from the 640 x 480 model.
void festival_night(Canvas& c, double scale) {
  const auto X = [scale](double v) { return v * scale; };
  c.vertical_gradient({0, 0, X(640), X(480)}, rgb(10, 14, 44), rgb(50, 40, 80));
  Lcg r{0xFE57u};
  for (int i = 0; i < 120; ++i) {
    const Dot d = r.dot(640, 0, 220, 0.6, 1);
    c.circle(X(d.x), X(d.y), X(d.radius), argb(200, 255, 255, 230));
  }
  for (int k = 0; k < 5; ++k) {  // the houses around the square, their windows lit
    const double x = 20 + 130 * k, top = 230 + 20 * (k % 2);
    c.fill({X(x), X(top), X(x + 100), X(380)}, rgb(40, 34, 50));
    c.polygon({{X(x - 10), X(top)}, {X(x + 50), X(top - 40)}, {X(x + 110), X(top)}}, rgb(56, 36, 50));
    c.fill({X(x + 40), X(top + 30), X(x + 60), X(top + 50)}, rgb(250, 200, 110));
  }
  c.fill({0, X(380), X(640), X(480)}, rgb(60, 44, 40));
  for (int k = 0; k < 2; ++k)  // two strings of lanterns across the square
    for (int i = 0; i < 12; ++i) {
      const double x = 30 + 53 * i, y = 120 + 40 * k + 26 * std::sin(kPi * (i / 11.0));
      c.circle(X(x), X(y), X(12), argb(90, 255, 170, 80));
      c.circle(X(x), X(y), X(6), i % 2 ? rgb(255, 120, 80) : rgb(255, 210, 110));
    }
  c.circle(X(320), X(400), X(90), argb(90, 255, 170, 80));  // the bonfire and its glow
  c.polygon({{X(290), X(420)}, {X(320), X(330)}, {X(350), X(420)}}, rgb(255, 160, 60));
  c.polygon({{X(305), X(420)}, {X(320), X(360)}, {X(335), X(420)}}, rgb(255, 230, 140));
  for (int k = 0; k < 6; ++k) {  // the villagers in the firelight
    const double x = 120 + 80 * k + (k >= 3 ? 40 : 0);
    c.circle(X(x), X(392), X(12), rgb(30, 22, 28));
    c.polygon({{X(x - 16), X(470)}, {X(x - 9), X(402)}, {X(x + 9), X(402)}, {X(x + 16), X(470)}},
              rgb(30, 22, 28));
  }
}

void thumbnail(Canvas& c, uint32_t sky, uint32_t hill) {
  c.vertical_gradient({0, 0, 64, kThumbHeight}, sky, rgb(250, 220, 180));
  c.shape(
      {0, 0, 64, kThumbHeight}, [](double x, double y) { return std::hypot(x - 32, y - 64) - 28; }, hill);
}

}  // namespace

void add_extras_pictures(std::vector<PictureSpec>& t) {
  t.push_back({MUSIC_ROOM_ATLAS, 1024, 1024, "music room: atlas", music_room_atlas});
  for (int k = 0; k < MUSIC_ROOM_NOTES; ++k)
    t.push_back({MUSIC_ROOM_NOTE_PICTURE + k, 64, 64, "music room: note " + std::to_string(k),
                 [k](Canvas& c, const Fonts&) { note(c, k); }});
  // The opening's frames open the lid; the play frames turn the drum.
  for (int k = 0; k < MUSIC_ROOM_DEVICE_FRAMES - 1; ++k)
    t.push_back({MUSIC_ROOM_OPEN_PICTURES[k], 128, 128, "music room: device opening " + std::to_string(k),
                 [k](Canvas& c, const Fonts&) { device(c, k / 5.0, k == 5 ? 0 : -1); }});
  for (int k = 1; k < MUSIC_ROOM_DEVICE_FRAMES; ++k)
    t.push_back({MUSIC_ROOM_PLAY_PICTURES[k], 128, 128, "music room: device playing " + std::to_string(k),
                 [k](Canvas& c, const Fonts&) { device(c, 1.0, k); }});
  t.push_back({MUSIC_ROOM_DEVICE_PICTURE, 128, 128, "music room: device at rest",
               [](Canvas& c, const Fonts&) { device(c, 1.0, 0); }});
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < MUSIC_ROOM_SIDE_FRAMES; ++k)
      t.push_back({MUSIC_ROOM_SIDE_PICTURES[s][k], 128, 128,
                   std::string("music room: ") + (s ? "right" : "left") + " side " + std::to_string(k),
                   [s, k](Canvas& c, const Fonts&) { side(c, k, s == 0); }});

  // The gallery: its atlas, the locked thumbnail, and two pictures with their
  // thumbnails (tab 0's first entry and its wide one).
  t.push_back({CG_GALLERY_ATLAS, 1024, 1024, "gallery: atlas", gallery_atlas});
  t.push_back({CG_GALLERY_LOCKED, 64, 64, "gallery: locked thumbnail", locked_thumbnail});
  const CgEntry& first = CG_TAB_TABLE[0].entries[0];
  const CgEntry& wide = CG_TAB_TABLE[0].entries[15];
  t.push_back({first.thumbnail, 64, 64, "gallery: thumbnail of tab 0 entry 0 (the festival at night)",
               [](Canvas& c, const Fonts&) { festival_night(c, 0.1); }});
  t.push_back({wide.thumbnail, 64, 64, "gallery: thumbnail of tab 0 entry 15",
               [](Canvas& c, const Fonts&) { thumbnail(c, rgb(200, 110, 90), rgb(90, 70, 60)); }});
  t.push_back({first.pictures[0], 1024, 1024, "gallery: tab 0 entry 0 (640 x 480, the festival at night)",
               [](Canvas& c, const Fonts&) { festival_night(c, 1.0); }});
  t.push_back({wide.pictures[0], 1024, 1024, "gallery: tab 0 entry 15 (960 x 480)",
               [](Canvas& c, const Fonts&) { gallery_picture(c, 960, rgb(200, 110, 90), rgb(90, 70, 60)); }});
}

}  // namespace demo
