// The demo's pictures of the event-replay gallery: its atlas (background, panel, the
// labels of the 35 cells, the exit highlight), the locked and movie cells, the
// thumbnails of the events the demo's scripts unlock, and the popup's rows.
#include <cmath>
#include <string>

#include "host/gfx/glyph.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kPaper = rgb(240, 232, 250);
constexpr uint32_t kGlow = rgb(255, 226, 150);
constexpr uint32_t kDark = argb(200, 10, 8, 30);

void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& r, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  const int x = static_cast<int>(std::lround((r.x0 + r.x1 - w) / 2));
  const int y = static_cast<int>(std::lround((r.y0 + r.y1 - h) / 2));
  c.text(font, text, x + 1, y + 1, kDark);
  c.text(font, text, x, y, ink);
}

std::string label_text(int cell) {
  if (cell == 34) return "オープニングムービー";
  const char* names[] = {"村の鐘", "森の入口"};
  std::string n = "イベント " + std::to_string(cell + 1);
  if (cell < 2) n += "  " + std::string(names[cell]);
  return n;
}

void atlas(Canvas& c, const Fonts& f) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(24, 18, 60), rgb(90, 40, 90));
  for (int k = 0; k < 60; ++k) c.circle((k * 97) % 640, (k * 53) % 200, 1 + k % 2, argb(180, 255, 255, 255));
  // The exit button where its highlight lights, so that the way back shows unlit too.
  c.round_rect({54, 428, 122, 462}, 6, argb(220, 60, 40, 100));
  c.round_frame({54, 428, 122, 462}, 6, 1.5, kGlow);
  centred(c, f.medium.get(), "戻る", {54, 428, 122, 462}, kPaper);
  c.round_rect({0, 480, 611, 894}, 14, argb(210, 20, 24, 56));
  c.round_frame({0, 480, 611, 894}, 14, 3, kGlow);
  centred(c, f.large.get(), "イベント回想", {0, 488, 611, 528}, kGlow);
  for (int e = 0; e < 35; ++e) {
    const Rect cell{640, 28.0 * e, 942, 28.0 * e + 28};
    c.fill(cell, argb(150, 10, 10, 40));
    centred(c, f.medium.get(), label_text(e), cell, kPaper);
  }
  c.round_rect({0, 894, 68, 928}, 6, argb(160, 255, 226, 150));
  centred(c, f.medium.get(), "戻る", {0, 894, 68, 928}, rgb(40, 20, 40));
}

// A cell's picture: the 64 x 64 texture's top 64 x 48 (the events' pictures' shape),
// so that cells 58 pixels apart keep a gap between them; the rest stays clear.
void cell(Canvas& c, uint32_t top, uint32_t bottom) {
  c.vertical_gradient({0, 0, 64, kThumbHeight}, top, bottom);
  c.round_frame({0, 0, 64, kThumbHeight}, 4, 2, kPaper);
}

}  // namespace

void add_replay_pictures(std::vector<PictureSpec>& t) {
  t.push_back(
      {9708, 1024, 1024, "replay gallery atlas: background, panel, cell labels at (640, 28 e), exit", atlas});
  // The locked cell, 3710, is the one the picture gallery draws too.
  t.push_back({3779, 64, 64, "replay gallery movie cell", [](Canvas& c, const Fonts&) {
                 cell(c, rgb(40, 30, 90), rgb(120, 50, 110));
                 c.polygon({{24, 10}, {24, 38}, {46, 24}}, kGlow);
               }});
  // The popup rows, 25010, are the new-game questions' picture: its two story rows
  // at (100, 0) and (100, 26) are the two versions of an event.
  t.push_back({25320, 64, 64, "replay thumbnail: the village bell", [](Canvas& c, const Fonts&) {
                 cell(c, rgb(250, 170, 110), rgb(120, 60, 90));
                 c.circle(32, 22, 12, rgb(230, 200, 90));
               }});
  t.push_back({25322, 64, 64, "replay thumbnail: the forest path", [](Canvas& c, const Fonts&) {
                 cell(c, rgb(40, 90, 60), rgb(20, 40, 30));
                 c.polygon({{26, 47}, {38, 47}, {33, 12}, {31, 12}}, rgb(150, 130, 90));
               }});
}

}  // namespace demo
