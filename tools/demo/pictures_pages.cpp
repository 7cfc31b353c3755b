// The demo's pictures of the map menu's roster and gate pages: the names and pictures
// of the characters the demo enlists, and the pieces the roster's panel and the squad
// rows cut from the panel background and the first name sheet. The class names are
// the status screen's sheet.
#include <string>
#include <vector>

#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(250, 244, 225);
constexpr uint32_t kCaptionInk = rgb(200, 220, 255);

// The characters the demo's new game and its first stage enlist, with a name and the
// colours of their picture.
struct Member {
  int chara;
  const char* name;
  uint32_t hair, coat;
};
constexpr Member kMembers[] = {{3, "エリン", rgb(220, 150, 90), rgb(170, 60, 70)},
                               {5, "カイル", rgb(90, 70, 50), rgb(60, 90, 150)},
                               {7, "ミラ", rgb(240, 220, 150), rgb(70, 130, 80)},
                               {14, "ソラ", rgb(120, 160, 220), rgb(120, 90, 160)}};

// The picture numbers of a character (1..22 here): its name and its picture.
int NamePicture(int chara) { return 3225 + chara; }
int CharaPicture(int chara) { return 24599 + chara; }

// Text centred on a rectangle, in the font that fits.
void Centred(Canvas& c, const Fonts& f, const std::string& text, const Rect& r, uint32_t ink) {
  host::gfx::GlyphFont* font = f.medium.get();
  if (Canvas::text_width(font, text) > r.x1 - r.x0 - 2 || r.y1 - r.y0 < 18) font = f.small.get();
  const int w = Canvas::text_width(font, text), h = font == f.small.get() ? 12 : 16;
  c.text(font, text, static_cast<int>(r.x0 + (r.x1 - r.x0 - w) / 2),
         static_cast<int>(r.y0 + (r.y1 - r.y0 - h) / 2), ink);
}

// A name: the list row and the panel show its top-left 151 x 25.
void Name(Canvas& c, const Fonts& f, const Member& m) {
  c.horizontal_gradient({0, 0, 151, 25}, with_alpha(rgb(60, 70, 110), 200), with_alpha(rgb(30, 34, 60), 120));
  c.text(f.medium.get(), m.name, 10, 4, kInk);
}

// A bust: the character's face and coat over a soft backdrop.
void Portrait(Canvas& c, const Member& m) {
  c.vertical_gradient({0, 0, 128, 128}, rgb(70, 80, 120), rgb(30, 34, 56));
  c.polygon({{20, 128}, {34, 92}, {94, 92}, {108, 128}}, m.coat);
  c.circle(64, 62, 28, rgb(250, 220, 190));
  c.polygon({{34, 58}, {44, 30}, {84, 30}, {94, 58}, {80, 44}, {48, 44}}, m.hair);
  c.circle(54, 66, 3, rgb(40, 40, 60));
  c.circle(74, 66, 3, rgb(40, 40, 60));
}

}  // namespace

void chara_panel_pieces(Canvas& c, const Fonts& f) {
  // Captions 1..7 (level, hit points, the three rates, tendency, class) down x 0.
  static const char* kCaptions[8] = {"Lv", "HP", "攻撃", "防御", "魔力", "", "クラス", "傾向"};
  for (int k = 0; k < 8; ++k) {
    if (!*kCaptions[k]) continue;
    const double y = 32 + 20.0 * k;
    if (k < 6) {
      c.fill({0, y, 60, y + 20}, with_alpha(rgb(30, 36, 60), 160));
      Centred(c, f, kCaptions[k], {0, y, 60, y + 20}, kCaptionInk);
    } else {
      // The tendency and class captions stand 13 pixels apart: their words keep to the
      // top of their pieces.
      c.text(f.small.get(), kCaptions[k], 4, static_cast<int>(y), kCaptionInk);
    }
  }
  // The places in a squad (front, middle, rear, none) and the numbers of squads 0..5.
  static const char* kPlaces[4] = {"前衛", "中衛", "後衛", "待機"};
  for (int s = 0; s < 4; ++s) {
    const double y = 32 + 20.0 * s;
    c.round_rect({61, y + 1, 139, y + 19}, 4, with_alpha(rgb(50, 60, 100), 220));
    Centred(c, f, kPlaces[s], {60, y, 140, y + 20}, kInk);
  }
  const double numbers[6][2] = {{140, 32}, {160, 32}, {140, 52}, {160, 52}, {140, 104}, {160, 104}};
  for (int q = 0; q < 6; ++q) {
    const double x = numbers[q][0], y = numbers[q][1];
    c.circle(x + 10, y + 10, 9, rgb(150, 110, 50));
    Centred(c, f, std::to_string(q + 1), {x, y, x + 20, y + 20}, kInk);
  }
  // The cost and mana captions, and the divider piece.
  Centred(c, f, "マナ", {140, 72, 186, 88}, kCaptionInk);
  Centred(c, f, "費用", {140, 88, 186, 104}, kCaptionInk);
  c.fill({188, 0, 214, 4}, rgb(180, 170, 130));
}

void squad_row_pieces(Canvas& c, const Fonts& f) {
  for (int q = 0; q < 6; ++q) {
    const double y = 22.0 * q;
    c.fill({156, y, 256, y + 22}, with_alpha(rgb(30, 36, 60), 180));
    Centred(c, f, "第" + std::to_string(q + 1) + "部隊", {156, y, 256, y + 22}, kInk);
  }
}

void add_pages_pictures(std::vector<PictureSpec>& t) {
  for (const Member& m : kMembers) {
    t.push_back({NamePicture(m.chara), 256, 32, "name of character " + std::to_string(m.chara),
                 [m](Canvas& c, const Fonts& f) { Name(c, f, m); }});
    t.push_back({CharaPicture(m.chara), 128, 128, "picture of character " + std::to_string(m.chara),
                 [m](Canvas& c, const Fonts&) { Portrait(c, m); }});
  }
}

}  // namespace demo
