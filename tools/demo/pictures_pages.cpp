// The demo's pictures of the map menu's roster and gate pages: the names and pictures
// of the characters the demo enlists, and the pieces the roster's panel and the squad
// rows cut from the panel background and the first name sheet. The class names are
// the status screen's sheet.
#include <string>
#include <vector>

#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(250, 244, 225);
constexpr uint32_t kCaptionInk = rgb(200, 220, 255);

// The name and picture numbers of characters 1..26: the second forms 23..26 stand in
// reverse order after the others. The roster loads all 26: characters outside the
// demo's party get empty pictures.
constexpr int kRosterCharas = 26;
int NamePicture(int chara) {
  constexpr int kSecondForms[4] = {3251, 3250, 3249, 3252};
  return chara <= 22 ? 3225 + chara : kSecondForms[chara - 23];
}
int CharaPicture(int chara) {
  constexpr int kSecondForms[4] = {24624, 24623, 24622, 24625};
  return chara <= 22 ? 24599 + chara : kSecondForms[chara - 23];
}

// Text centred on a rectangle, in the font that fits.
void Centred(Canvas& c, const Fonts& f, const std::string& text, const Rect& r, uint32_t ink) {
  host::gfx::GlyphFont* font = f.medium.get();
  if (Canvas::text_width(font, text) > r.x1 - r.x0 - 2 || r.y1 - r.y0 < 18) font = f.small.get();
  const int w = Canvas::text_width(font, text), h = font == f.small.get() ? 12 : 16;
  c.text(font, text, static_cast<int>(r.x0 + (r.x1 - r.x0 - w) / 2),
         static_cast<int>(r.y0 + (r.y1 - r.y0 - h) / 2), ink);
}

// A name: the list row and the panel show its top-left 151 x 25.
void Name(Canvas& c, const Fonts& f, const CastMember& m) {
  c.horizontal_gradient({0, 0, 151, 25}, with_alpha(rgb(60, 70, 110), 200), with_alpha(rgb(30, 34, 60), 120));
  c.text(f.medium.get(), m.name, 10, 4, kInk);
}

// A bust over a soft backdrop.
void Portrait(Canvas& c, const CastMember& m) {
  c.vertical_gradient({0, 0, 128, 128}, rgb(70, 80, 120), rgb(30, 34, 56));
  cast_bust(c, m, {0, 0, 128, 128});
}

}  // namespace

void chara_panel_pieces(Canvas& c, const Fonts& f) {
  // Captions 1..7 (level, hit points, the three rates, tendency, class) down x 0.
  static const char* kCaptions[8] = {"Lv",          "HP", kStatNames[0], kStatNames[1],
                                     kStatNames[2], "",   "クラス",      "傾向"};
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
  for (int chara = 1; chara <= kRosterCharas; ++chara) {
    const CastMember* m = cast_member(chara);
    const std::string who = "character " + std::to_string(chara);
    if (!m || m->role != CastRole::Party) {
      t.push_back({NamePicture(chara), 256, 32, "name of " + who + " (not in the demo: empty)",
                   [](Canvas&, const Fonts&) {}});
      t.push_back({CharaPicture(chara), 128, 128, "picture of " + who + " (not in the demo: empty)",
                   [](Canvas&, const Fonts&) {}});
      continue;
    }
    t.push_back({NamePicture(chara), 256, 32, "name of " + who + ": " + m->name,
                 [m](Canvas& c, const Fonts& f) { Name(c, f, *m); }});
    t.push_back({CharaPicture(chara), 128, 128, "picture of " + who,
                 [m](Canvas& c, const Fonts&) { Portrait(c, *m); }});
  }
}

}  // namespace demo
