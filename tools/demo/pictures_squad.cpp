// The demo's pictures of the squad organisation and status screens: the squad
// screen's background and its three frame sheets, the status screen's background,
// frames, second panel and label sheets, and the pictures of characters 1 to 10
// (the portrait strip and face cut from the top-left of their 128 x 128 pictures, the
// large portrait, name, profile and, for 3 to 10, the six affection pictures).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "host/gfx/glyph.h"
#include "screens/squad/squad_art.h"
#include "sim/menu/map_menu_squad_art.h"
#include "tools/demo/cast.h"
#include "tools/demo/names.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(236, 228, 250);
constexpr uint32_t kGold = rgb(226, 190, 110);
constexpr uint32_t kFrameFill = argb(230, 30, 40, 84);
constexpr uint32_t kFrameRim = rgb(150, 160, 220);

void text_in(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& cell, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  c.text(font, text, static_cast<int>(std::lround((cell.x0 + cell.x1 - w) / 2)),
         static_cast<int>(std::lround((cell.y0 + cell.y1 - h) / 2)), ink);
}

void frame(Canvas& c, const Rect& r, uint32_t fill, uint32_t rim) {
  c.round_rect(r, 6, fill);
  c.round_frame(r, 6, 2, rim);
}

void squad_background(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(20, 26, 60), rgb(8, 10, 24));
  for (int k = 0; k < 12; ++k) c.line(0, 40.0 * k, 640, 40.0 * k + 120, 1, argb(30, 160, 170, 255));
}

void attribute_icon(Canvas& c, double x, double y, int attribute) {
  static const uint32_t kIcons[5] = {rgb(230, 90, 70), rgb(80, 150, 240), rgb(110, 210, 110),
                                     rgb(240, 220, 90), rgb(190, 120, 230)};
  c.circle(x + 11, y + 11, 9, kIcons[attribute]);
  c.ring(x + 11, y + 11, 9, 1.5, kInk);
}

// Picture 3221: the group strip, the three slot frames, the caption, the badges and
// the icons.
void group_sheet(Canvas& c, const Fonts& f) {
  c.vertical_gradient({0, 0, 20, 180}, rgb(150, 120, 60), rgb(90, 70, 30));
  for (int i = 0; i < 3; ++i) frame(c, {21, 60.0 * i + 1, 239, 60.0 * i + 59}, kFrameFill, kFrameRim);
  frame(c, {1, 181, 225, 213}, argb(240, 40, 30, 70), kGold);
  text_in(c, f.medium.get(), "部隊編成", {1, 181, 225, 213}, rgb(255, 240, 200));
  const double badge_x[6] = {0, 20, 40, 60, 190, 210};
  for (int g = 0; g < 6; ++g) {
    c.circle(badge_x[g] + 10, 225, 9, kGold);
    text_in(c, f.small.get(), std::to_string(g + 1), {badge_x[g], 215, badge_x[g] + 20, 235},
            rgb(40, 30, 10));
  }
  const double icon_x[5] = {80, 102, 124, 146, 168};
  for (int a = 0; a < 5; ++a) attribute_icon(c, icon_x[a], 214, a);
}

// The strip and frame of the one-slot groups 4 and 5, open or closed.
void extra_frames(Canvas& c, bool open) {
  c.vertical_gradient({0, 60, 20, 120}, open ? rgb(150, 120, 60) : rgb(70, 70, 70),
                      open ? rgb(90, 70, 30) : rgb(40, 40, 40));
  frame(c, {21, 61, 239, 119}, open ? kFrameFill : argb(230, 40, 40, 44), open ? kFrameRim : rgb(90, 90, 90));
}

void arrow(Canvas& c, double x, double y, bool up, uint32_t ink) {
  c.round_rect({x, y, x + 36, y + 20}, 4, argb(220, 40, 50, 100));
  if (up)
    c.polygon({{x + 10, y + 15}, {x + 26, y + 15}, {x + 18, y + 5}}, ink);
  else
    c.polygon({{x + 10, y + 5}, {x + 26, y + 5}, {x + 18, y + 15}}, ink);
}

void button(Canvas& c, const Fonts& f, const Rect& r, const char* text) {
  c.round_rect(r, 5, argb(240, 90, 70, 150));
  c.round_frame(r, 5, 1.5, kInk);
  text_in(c, f.small.get(), text, r, kInk);
}

// Picture 3222: list row frame, the open extra-squad frames, the panel strip, the
// panel, the arrows and the two buttons.
void list_sheet(Canvas& c, const Fonts& f) {
  frame(c, {1, 1, 139, 59}, argb(230, 36, 50, 96), kFrameRim);
  extra_frames(c, true);
  // The panel's numbers stand right-aligned at 90 and 190 of the strip, and at 34 and
  // 164 of the panel beside it, 7 below their tops. Each label stands left of its
  // number on the same line: the third stat's at the strip's right end, for the panel
  // is covered below its first 40 rows by group 3 and the buttons. The caption covers
  // the strip's first 40 columns, so the stats' labels take one character each.
  // The two pieces stand side by side on the screen, their tops level: each is rimmed
  // but where it meets the other (the strip's rim runs on past its right end, the
  // panel's past its left), so that they read as one bar of the member under the
  // pointer, apart from the groups' rows below it.
  constexpr uint32_t kBarFill = argb(220, 24, 30, 64), kBarRim = argb(200, 150, 160, 220);
  frame(c, {1, 123, 280, 157}, kBarFill, kBarRim);
  text_in(c, f.small.get(), kStatShortNames[0], {42, 130, 58, 150}, kGold);
  text_in(c, f.small.get(), kStatShortNames[1], {142, 130, 158, 150}, kGold);
  text_in(c, f.small.get(), kStatShortNames[2], {238, 130, 254, 150}, kGold);
  frame(c, {-30, 161, 193, 226}, kBarFill, kBarRim);
  text_in(c, f.small.get(), "傾向", {92, 168, 128, 188}, kGold);
  arrow(c, 184, 0, true, kInk);
  arrow(c, 220, 0, true, rgb(255, 230, 120));
  arrow(c, 184, 24, false, kInk);
  arrow(c, 220, 24, false, rgb(255, 230, 120));
  button(c, f, {200, 188, 256, 209}, "スキル");
  button(c, f, {200, 209, 256, 230}, "戻る");
}

// A character's portrait strip (71 x 25: a head and the name; the squad windows show
// it as the name plate) and face (72 x 18) at the top-left.
void portrait(Canvas& c, const Fonts& f, const CastMember& m) {
  c.horizontal_gradient({0, 0, 71, 25}, mix(m.coat, rgb(0, 0, 0), 0.3), mix(m.coat, rgb(0, 0, 0), 0.75));
  c.circle(11, 13, 8, rgb(250, 220, 190));
  c.shape(
      {2, 3, 20, 12}, [](double x, double y) { return std::max(std::hypot(x - 11, y - 13) - 9, y - 10); },
      m.hair);
  text_in(c, f.small.get(), m.name, {21, 0, 71, 25}, kInk);
}

// A second form's face carries the mark of its name at the right, where the squad
// windows' 70 x 16 cut still shows it.
void face(Canvas& c, const Fonts& f, const CastMember& m) {
  c.fill({0, 0, 72, 18}, rgb(250, 220, 190));
  c.fill({0, 0, 72, 5}, m.hair);
  c.circle(24, 10, 3, m.eyes);
  c.circle(48, 10, 3, m.eyes);
  if (!is_second_form(m.chara)) return;
  c.round_rect({55, 2, 70, 17}, 3, mix(m.coat, rgb(0, 0, 0), 0.5));
  text_in(c, f.small.get(), kSecondFormMark, {55, 2, 70, 17}, kInk);
}

// The large portrait: a figure standing at the bottom centre of 512 x 512.
void big_portrait(Canvas& c, const CastMember& m) {
  if (m.long_hair) c.round_rect({170, 150, 342, 360}, 60, m.hair);
  c.polygon({{156, 512}, {356, 512}, {316, 300}, {196, 300}}, m.coat);
  c.circle(256, 230, 80, rgb(250, 220, 190));
  c.shape(
      {160, 140, 352, 230},
      [](double x, double y) { return std::hypot(x - 256, y - 220) - 92 + (y > 200 ? 1e3 : 0); }, m.hair);
  c.circle(226, 240, 8, m.eyes);
  c.circle(286, 240, 8, m.eyes);
}

void name_picture(Canvas& c, const Fonts& f, const CastMember& m) {
  text_in(c, f.large.get(), m.name, {0, 0, 256, 26}, kInk);
}

void profile(Canvas& c, const Fonts& f, const CastMember& m) {
  frame(c, {1, 1, 209, 215}, argb(220, 24, 30, 64), m.coat);
  text_in(c, f.medium.get(), m.name, {1, 10, 209, 34}, kGold);
  for (int k = 0; k < 6; ++k)
    c.fill({20, 50.0 + 24 * k, 190.0 - 17 * k, 56.0 + 24 * k}, argb(160, 200, 200, 240));
}

// Six bands of affection: a heart that fills from empty to full.
void affection_picture(Canvas& c, const CastMember& m, int band) {
  c.round_rect({1, 1, 241, 231}, 12, argb(200, 30, 20, 40));
  const uint32_t col = m.coat;
  // Two round lobes over a point: the nearest of the two circles and the triangle.
  const auto heart = [](double x, double y) {
    const double lobes = std::min(std::hypot(x - 91, y - 92) - 34, std::hypot(x - 151, y - 92) - 34);
    const double left = ((x - 121) * 90 + (y - 186) * 62) / std::hypot(90, 62);
    const double right = (-(x - 121) * 90 + (y - 186) * 62) / std::hypot(90, 62);
    const double point = std::max({left, right, 104 - y});
    return std::min(lobes, point);
  };
  c.shape({40, 30, 202, 200}, heart, argb(80, 255, 255, 255));
  const double top = 200 - 34.0 * band;
  c.shape({40, top, 202, 200}, heart, mix(col, rgb(255, 80, 120), 0.5));
}

void status_background(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 640, 480}, rgb(40, 30, 70), rgb(10, 8, 24));
  c.ring(320, 300, 220, 2, argb(80, 226, 190, 110));
}

// Picture 24510: panel 1, the name banner, the navigation buttons and the return button.
void status_frames(Canvas& c, const Fonts& f) {
  frame(c, {1, 1, 235, 159}, argb(220, 24, 30, 64), kGold);
  text_in(c, f.small.get(), "総コスト", {10, 14, 100, 34}, kGold);
  text_in(c, f.small.get(), "クラス価値", {10, 62, 100, 82}, kGold);
  text_in(c, f.small.get(), "所属", {10, 108, 100, 128}, kGold);
  c.round_rect({0, 174, 254, 205}, 10, argb(200, 20, 16, 40));
  c.round_frame({0, 174, 254, 205}, 10, 2, kGold);
  const double nav_x[4] = {112, 132, 152, 172};
  for (int k = 0; k < 4; ++k) {
    const bool left = k % 2 == 0, lit = k >= 2;
    const double x = nav_x[k];
    c.round_rect({x, 205, x + 20, 256}, 4, lit ? argb(240, 160, 130, 60) : argb(220, 60, 50, 100));
    if (left)
      c.polygon({{x + 15, 218}, {x + 15, 243}, {x + 5, 230.5}}, kInk);
    else
      c.polygon({{x + 5, 218}, {x + 5, 243}, {x + 15, 230.5}}, kInk);
  }
  button(c, f, {0, 235, 56, 256}, "戻る");
}

void status_panel2(Canvas& c, const Fonts& f) {
  frame(c, {1, 1, 183, 183}, argb(220, 24, 30, 64), kGold);
  text_in(c, f.small.get(), "クラス", {20, 8, 100, 26}, kGold);
  text_in(c, f.small.get(), "属性", {20, 56, 100, 74}, kGold);
  text_in(c, f.small.get(), "状態", {20, 104, 100, 122}, kGold);
}

// A sheet of text cells: rows of `h` pixels in columns at `xs`, each cell's text given.
void cells(Canvas& c, host::gfx::GlyphFont* font, double x, double y, double w, double h,
           const std::string& text, uint32_t fill) {
  c.round_rect({x + 1, y + 1, x + w - 1, y + h - 1}, 4, fill);
  text_in(c, font, text, {x, y, x + w, y + h}, kInk);
}

void faction_sheet(Canvas& c, const Fonts& f) {
  for (int k = 0; k < 12; ++k)
    cells(c, f.small.get(), 0, 20.0 * k, 178, 20, kFactionNames[k], argb(200, 60, 40, 90));
}

void class_sheet(Canvas& c, const Fonts& f) {
  for (int n = 1; n <= 20; ++n) {
    const double x = n <= 10 ? 0 : 122, y = n <= 10 ? 20.0 * (n - 1) : 20.0 * (n - 11);
    cells(c, f.small.get(), x, y, 122, 20, kClassNames[n - 1], argb(200, 40, 60, 110));
  }
}

void label_sheet(Canvas& c, const Fonts& f) {
  for (int m = 1; m <= 10; ++m)
    cells(c, f.small.get(), 0, 20.0 * (m - 1), 52, 20, kCraftNames[m - 1], argb(200, 90, 60, 40));
  for (int n = 1; n <= 30; ++n) {
    const double x = n <= 10 ? 52 : (n <= 20 ? 104 : 156);
    const double y = 20.0 * ((n - 1) % 10);
    cells(c, f.small.get(), x, y, 52, 20, kNatureNames[n - 1], argb(200, 40, 90, 60));
  }
  cells(c, f.small.get(), 50, 200, 52, 20, kNatureNames[30], argb(200, 40, 90, 60));
  cells(c, f.small.get(), 156, 200, 52, 20, kNatureNames[31], argb(200, 40, 90, 60));
  cells(c, f.small.get(), 156, 220, 52, 20, kNatureNames[32], argb(200, 40, 90, 60));
}

void icon_sheet(Canvas& c, const Fonts& f) {
  const char* names[3] = {"毒", "麻痺", "封印"};
  for (int k = 0; k < 3; ++k) cells(c, f.small.get(), 0, 20.0 * k, 100, 20, names[k], argb(220, 120, 40, 60));
}

}  // namespace

void add_squad_pictures(std::vector<PictureSpec>& t) {
  t.push_back({SQUAD_EDIT_BACK_PICTURE, 1024, 1024, "squad screen: background", squad_background});
  t.push_back({SQUAD_EDIT_FRAMES_PICTURE, 256, 256,
               "squad screen: group and slot frames, caption, badges, icons", group_sheet});
  t.push_back({SQUAD_EDIT_ROWS_PICTURE, 256, 256,
               "squad screen: rows, arrows, buttons, panel, open extra squads", list_sheet});
  t.push_back({SQUAD_EDIT_CLOSED_PICTURE, 256, 256, "squad screen: closed extra squads",
               [](Canvas& c, const Fonts&) { extra_frames(c, false); }});
  // Of the party: the portrait strips (characters 1 to 10 share theirs with their
  // second forms), faces, large portraits, names, profiles and, for those with a set,
  // the six affection pictures; of the enemies the strips and faces the squad windows
  // show.
  std::set<int> portraits, affections;
  for (const CastMember& m : demo_cast()) {
    if (m.role == CastRole::Story) continue;
    const auto n = m.chara;
    const std::string who = "character " + std::to_string(n) + " (" + m.name + ")";
    const CastMember* p = &m;
    if (m.role == CastRole::Enemy && n >= 200) continue;  // in no squad window
    // The squad screen takes the pairs' shared strip, the squad windows the strip of
    // the portrait number itself; both take the face of the face number.
    for (const int16_t strip :
         {SquadEdit_PortraitPicture(n), static_cast<int16_t>(SQUAD_NAME_PLATE_PICTURE + n)})
      if (strip >= 0 && portraits.insert(strip).second)
        t.push_back({strip, 128, 128, "portrait strip of " + who,
                     [p](Canvas& c, const Fonts& f) { portrait(c, f, *p); }});
    t.push_back({static_cast<int16_t>(SQUAD_FACE_PLATE_PICTURE + n), 128, 128, "face of " + who,
                 [p](Canvas& c, const Fonts& f) { face(c, f, *p); }});
    if (m.role != CastRole::Party) continue;
    t.push_back({Status_BigPortraitPicture(n), 512, 512, "large portrait of " + who,
                 [p](Canvas& c, const Fonts&) { big_portrait(c, *p); }});
    t.push_back({Status_NamePicture(n), 256, 32, "name of " + who,
                 [p](Canvas& c, const Fonts& f) { name_picture(c, f, *p); }});
    t.push_back({Status_ProfilePicture(n), 256, 256, "profile of " + who,
                 [p](Canvas& c, const Fonts& f) { profile(c, f, *p); }});
    if (Status_AffectionPicture(n, -1) < 0 || !affections.insert(Status_AffectionPicture(n, -1)).second)
      continue;
    for (int band = 0; band < 6; ++band) {
      const int16_t affection = static_cast<int16_t>(band == 0 ? -1 : 25 * (band - 1));
      t.push_back({Status_AffectionPicture(n, affection), 256, 256,
                   "affection of " + who + ", band " + std::to_string(band),
                   [p, band](Canvas& c, const Fonts&) { affection_picture(c, *p, band); }});
    }
  }
  t.push_back({STATUS_BACK_PICTURE, 1024, 1024, "status screen: background", status_background});
  t.push_back({STATUS_FRAMES_PICTURE, 256, 256,
               "status screen: panel 1, banner, navigation and return buttons", status_frames});
  t.push_back({STATUS_PANEL2_PICTURE, 256, 256, "status screen: panel 2", status_panel2});
  t.push_back({STATUS_FACTION_PICTURE, 256, 256, "status screen: faction labels", faction_sheet});
  t.push_back({STATUS_CLASS_PICTURE, 256, 256, "status screen: class names", class_sheet});
  t.push_back({STATUS_LABEL_PICTURE, 256, 256, "status screen: labels and second labels", label_sheet});
  t.push_back({STATUS_ICON_PICTURE, 256, 256, "status screen: status icons", icon_sheet});
}

}  // namespace demo
