// The demo's pictures of the option screens: the settings panel, its marks, button
// highlights and knob in picture 25008 below the load list's background, the
// new-game questions' rows, captions and row templates in picture 25010, and the two
// pictures of the timed sequence. Every cell lies where the screens cut it.
#include <cmath>
#include <string>

#include "host/gfx/glyph.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(236, 228, 250);
constexpr uint32_t kDim = rgb(150, 144, 180);
constexpr uint32_t kRim = argb(170, 0, 0, 20);
constexpr uint32_t kGold = rgb(226, 190, 110);

void label(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& cell, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  const int x = static_cast<int>(std::lround((cell.x0 + cell.x1 - w) / 2));
  const int y = static_cast<int>(std::lround((cell.y0 + cell.y1 - h) / 2));
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) c.text(font, text, x + dx, y + dy, kRim);
  c.text(font, text, x, y, ink);
}

// The panel is drawn at (0, 532) and shown with its top-left at (69, 34): a place on
// the screen is this far from its place in the picture.
constexpr double kPanelDx = -69, kPanelDy = 532 - 34;
Rect OnPanel(double x, double y, double w, double h) {
  return {x + kPanelDx, y + kPanelDy, x + w + kPanelDx, y + h + kPanelDy};
}

void panel(Canvas& c, const Fonts& f) {
  const Rect whole{0, 532, 508, 925};
  c.round_rect(whole, 14, argb(235, 28, 24, 58));
  c.round_frame(whole, 14, 3, kGold);
  label(c, f.large.get(), "設定", OnPanel(69, 44, 508, 40), rgb(255, 240, 200));
  // Sliders: a label left of each 275 px track.
  const char* sliders[5] = {"文字速度", "効果音", "BGM", "ボイス", "マスター"};
  for (int k = 0; k < 5; ++k) {
    const double y = 110 + 40.0 * k;
    label(c, f.medium.get(), sliders[k], OnPanel(90, y, 140, 22), kInk);
    const Rect track = OnPanel(247, y + 8, 275, 6);
    c.round_rect(track, 3, rgb(70, 64, 110));
    c.round_frame(track, 3, 1, kDim);
  }
  // Switches: a label and the two places where the marks of the options lie.
  struct Switch {
    double label_x, y, option_x;
    const char* text;
    const char* on;
    const char* off;
  };
  const Switch switches[4] = {{90, 320, 218, "色数", "32", "16"},
                              {90, 350, 218, "コマ落ち", "ON", "OFF"},
                              {312, 320, 440, "文字なめらか", "ON", "OFF"},
                              {312, 350, 440, "文字の影", "ON", "OFF"}};
  for (const Switch& s : switches) {
    label(c, f.small.get(), s.text, OnPanel(s.label_x, s.y, 120, 22), kInk);
    label(c, f.small.get(), s.on, OnPanel(s.option_x, s.y, 47, 22), kDim);
    label(c, f.small.get(), s.off, OnPanel(s.option_x + 52, s.y, 47, 22), kDim);
  }
  const char* buttons[3] = {"初期値", "OK", "キャンセル"};
  const double button_x[3] = {118, 370, 449};
  for (int k = 0; k < 3; ++k) {
    const Rect b = OnPanel(button_x[k], 383, 80, 30);
    c.round_frame(b, 6, 2, kGold);
    label(c, f.small.get(), buttons[k], b, kInk);
  }
}

// The mark of a chosen option: the option's text lit on a bright plate.
void mark(Canvas& c, const Fonts& f, double x, const char* text) {
  const Rect cell{x, 480, x + 47, 502};
  c.round_rect({x + 1, 481, x + 46, 501}, 5, rgb(196, 132, 52));
  label(c, f.small.get(), text, cell, rgb(255, 250, 236));
}

void settings_cells(Canvas& c, const Fonts& f) {
  // Button highlights first: the cancel one reaches one row into the marks above.
  for (const double x : {0.0, 80.0}) c.round_rect({x + 1, 503, x + 79, 531}, 6, argb(150, 255, 220, 150));
  c.round_rect({161, 502, 239, 530}, 6, argb(150, 255, 220, 150));
  mark(c, f, 0, "32");
  mark(c, f, 47, "16");
  mark(c, f, 94, "ON");
  mark(c, f, 141, "OFF");
  mark(c, f, 201, "ON");
  mark(c, f, 248, "OFF");
  // The knob, 10 x 22.
  c.round_rect({190, 480, 200, 502}, 3, rgb(240, 236, 250));
  c.round_frame({190, 480, 200, 502}, 3, 1, kGold);
}

// Picture 25010: rows 100 x 26 (difficulty at x 0, y 0/26/52; carry-over at x 0, y
// 78/104; the variant at x 100, y 0/26), the captions at (0, 158), (0, 182), (0, 206)
// and the row frame (100, 230) and highlight (0, 230) templates.
void new_game_cells(Canvas& c, const Fonts& f) {
  struct Cell {
    double x, y;
    const char* text;
  };
  const Cell rows[7] = {{0, 0, "ふつう"},     {0, 26, "やさしい"},      {0, 52, "むずかしい"},
                        {0, 78, "引き継ぐ"},  {0, 104, "引き継がない"}, {100, 0, "新しい物語"},
                        {100, 26, "元の物語"}};
  for (const Cell& r : rows) label(c, f.medium.get(), r.text, {r.x, r.y, r.x + 100, r.y + 26}, kInk);
  const Cell captions[3] = {{0, 158, "データを引き継ぎますか"},
                            {0, 182, "難易度を選んでください"},
                            {0, 206, "物語を選んでください"}};
  const double caption_w[3] = {159, 156, 156};
  for (int k = 0; k < 3; ++k) {
    const Rect r{captions[k].x, captions[k].y, captions[k].x + caption_w[k], captions[k].y + 24};
    c.round_rect(r, 6, argb(220, 40, 30, 80));
    label(c, f.small.get(), captions[k].text, r, rgb(255, 240, 200));
  }
  c.round_rect({100, 230, 200, 256}, 6, argb(200, 24, 22, 60));
  c.round_frame({100, 230, 200, 256}, 6, 2, kGold);
  c.round_rect({1, 231, 99, 255}, 6, argb(140, 255, 220, 150));
}

// The timed sequence's two pictures: a night shore (640 x 480, the back layer) and a
// moonlit tower over it (512 x 512, shown at (64, -32), so its top 32 rows are off
// screen).
void shore(Canvas& c, const Fonts& f) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(10, 14, 40), rgb(40, 54, 96));
  c.fill({0, 330, 640, 480},
         [](double, double y) { return mix(rgb(30, 50, 90), rgb(8, 16, 36), (y - 330) / 150); });
  for (int k = 0; k < 12; ++k)
    c.line(120 + 30.0 * k, 350 + 9.0 * k, 200 + 24.0 * k, 350 + 9.0 * k, 1, argb(90, 220, 230, 255));
  c.circle(470, 120, 40, rgb(246, 240, 214));
  label(c, f.large.get(), "遠い岸辺", {0, 400, 640, 450}, rgb(230, 230, 250));
}

void tower(Canvas& c, const Fonts& f) {
  c.round_rect({40, 60, 472, 500}, 24, argb(200, 16, 18, 46));
  c.round_frame({40, 60, 472, 500}, 24, 3, kGold);
  c.fill({226, 150, 286, 420}, rgb(60, 56, 96));
  c.polygon({{216, 150}, {256, 90}, {296, 150}}, rgb(80, 70, 120));
  for (int k = 0; k < 4; ++k) c.round_rect({248, 180 + 60.0 * k, 264, 204 + 60.0 * k}, 4, rgb(255, 214, 130));
  c.fill({60, 420, 452, 480}, rgb(30, 34, 70));
  label(c, f.medium.get(), "塔に灯がともる", {40, 440, 472, 480}, rgb(255, 240, 200));
}

}  // namespace

void settings_parts(Canvas& c, const Fonts& f) {
  panel(c, f);
  settings_cells(c, f);
}

void add_option_screen_pictures(std::vector<PictureSpec>& t) {
  t.push_back({9793, 640, 480, "first picture of the timed sequence", shore});
  t.push_back({9794, 512, 512, "second picture of the timed sequence, shown at (64, -32)", tower});
  t.push_back({25010, 256, 256, "new-game question rows, captions and row templates", new_game_cells});
}

}  // namespace demo
