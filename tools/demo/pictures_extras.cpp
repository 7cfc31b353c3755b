// The demo's pictures of the title's extras: the music room's atlas with its
// background, buttons, panels, arrows, bars, exit highlight and the list's row
// labels, the device's and the side parts' frames and the four rising notes.
#include <cmath>
#include <string>

#include "host/gfx/glyph.h"
#include "screens/music_room.h"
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

void music_room_atlas(Canvas& c, const Fonts& f) {
  // The room: a dark stage on the left, the list's place on the right.
  c.vertical_gradient({0, 0, 640, 480}, rgb(34, 26, 58), rgb(12, 10, 26));
  c.round_rect({24, 20, 216, 460}, 12, argb(200, 54, 44, 88));
  centred(c, f.medium.get(), "MUSIC ROOM", {24, 30, 216, 60}, kInk);
  c.round_rect({54, 388, 196, 422}, 8, rgb(70, 58, 110));
  centred(c, f.medium.get(), "EXIT", {54, 388, 196, 422}, kInk);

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

  // The list panel: a frame with the rows' window and the arrows' places.
  const Rect panel{214, 480, 590, 952};
  c.round_rect(panel, 14, argb(230, 46, 38, 78));
  c.round_frame(panel, 14, 3, rgb(150, 130, 200));
  c.fill({214 + 52, 480 + 66, 214 + 332, 480 + 436}, argb(200, 20, 16, 36));
  centred(c, f.medium.get(), "TRACKS", {214, 480 + 18, 590, 480 + 46}, kInk);

  // Bars: the playing bar, then the hover bar.
  c.horizontal_gradient({590, 483, 940, 503}, argb(200, 255, 200, 120), argb(40, 255, 200, 120));
  c.horizontal_gradient({590, 503, 940, 523}, argb(160, 150, 170, 255), argb(30, 150, 170, 255));
  // The left panel in two layers: a plate and its rim.
  c.round_rect({590, 523, 852, 710}, 18, argb(220, 70, 56, 110));
  c.round_frame({590, 710, 852, 897}, 18, 4, rgb(200, 180, 240));
  // The exit highlight.
  c.round_rect({0, 582, 142, 616}, 8, argb(200, 255, 220, 160));
  // The overlay over the device once it has opened: a glass dome's rim.
  c.fill({586, 879, 698, 1019}, 0u);
  c.ring(642, 949, 52, 3, argb(180, 220, 230, 255));

  // The row labels, one per list index.
  for (int n = 0; n < MUSIC_TRACK_MAX; ++n) {
    const double y = 20.0 * n;
    const std::string text = "No." + std::string(n < 9 ? "0" : "") + std::to_string(n + 1) + "   music " +
                             std::to_string(MUSIC_TRACK_TABLE[n]);
    if (f.small) c.text(f.small.get(), text, 646, static_cast<int>(y) + 4, kInk);
  }
}

// The device: a box whose lid opens over the opening's frames and whose drum turns
// while it plays.
void device(Canvas& c, double lid, int drum) {
  c.round_rect({14, 60, 114, 118}, 8, rgb(140, 96, 60));
  c.round_frame({14, 60, 114, 118}, 8, 2, rgb(220, 180, 120));
  const double a = lid * kPi / 2;
  c.line(16, 60, 16 + 96 * std::cos(a), 60 - 96 * std::sin(a) * 0.5, 6, rgb(170, 120, 80));
  if (drum >= 0) {
    c.round_rect({34, 74, 94, 98}, 6, rgb(210, 200, 170));
    for (int k = 0; k < 6; ++k)
      c.circle(38 + 10 * k + 2.5 * drum, 80 + (k + drum) % 3 * 6, 1.6, rgb(90, 60, 40));
  }
}

void side(Canvas& c, int frame, bool left) {
  const double r = 14 + 6 * frame;
  const double cx = left ? 64 : 64, cy = 80;
  c.circle(cx, cy, r, rgb(90, 70, 140));
  c.ring(cx, cy, r, 2, rgb(200, 180, 240));
  c.circle(cx, cy, r * 0.4, rgb(40, 30, 70));
}

void note(Canvas& c, int k) {
  const uint32_t colours[MUSIC_ROOM_NOTES] = {rgb(255, 220, 120), rgb(160, 220, 255), rgb(255, 160, 200),
                                              rgb(180, 255, 170)};
  c.circle(24, 46, 9, colours[k]);
  c.line(32, 46, 32, 12, 3, colours[k]);
  if (k % 2) c.line(32, 12, 44, 18, 3, colours[k]);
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
}

}  // namespace demo
