// The demo's pictures of the map's squad windows: the two window sheets (header
// plates, row frame and edges, captions, buttons, tabs, labels, boss frame, attribute
// cells), the shortcut sheet, and the name and face plates of the enemy characters of
// template 1. The sheets are drawn by the windows' own art table.
#include <string>

#include "sim/menu/map_menu_squad_art.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(240, 236, 220), kDark = rgb(30, 30, 40);
constexpr uint32_t kLitTop = rgb(200, 140, 50), kLitBottom = rgb(120, 70, 20), kLitRim = rgb(255, 236, 170);
constexpr const char* kWideDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

Rect R(const MapMenuArtRect& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.x + r.width),
          static_cast<double>(r.y + r.height)};
}

void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& r, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text);
  const int h = static_cast<int>(r.y1 - r.y0);
  c.text(font, text, static_cast<int>((r.x0 + r.x1 - w) / 2), static_cast<int>(r.y0 + (h - 12) / 2 - 1), ink);
}

void plate(Canvas& c, const Rect& r, uint32_t top, uint32_t bottom, uint32_t rim) {
  c.vertical_gradient(r, top, bottom);
  c.round_frame(r, 3, 1.2, rim);
}

// A button's word stands centred on its ink between the rims: in a button 16 pixels
// high a word placed by its cell would touch the top rim (and the lit piece's wider
// rim over it) and read as cut off at the top.
void button(Canvas& c, const Fonts& f, const MapMenuArtRect& r, const char* text) {
  plate(c, R(r), rgb(90, 96, 130), rgb(44, 48, 72), rgb(230, 220, 190));
  host::gfx::GlyphFont* font = f.small.get();
  if (!font) return;
  const auto [top, bottom] = Canvas::text_rows(font, text);
  const int w = Canvas::text_width(font, text);
  c.text(font, text, r.x + (r.width - w) / 2, r.y + (r.height - (bottom - top) + 1) / 2 - top, kInk);
}

// A button's lit piece: the windows add it over the button under the pointer, so it is
// a bright rim over a faint warm glow that keeps the button's light words readable.
void lit_glow(Canvas& c, const MapMenuArtRect& r) {
  c.round_rect(R(r), 3, argb(40, 255, 200, 90));
  c.round_frame(R(r), 3, 1.6, rgb(255, 220, 140));
}

// 9795: header plates, the row frame and its edges, the row captions, the white
// highlight, the start and withdraw buttons, tabs and their labels, the two labels
// and the status button.
void window_sheet(Canvas& c, const Fonts& f) {
  const char* headers[2] = {"攻撃側", "防御側"};
  const uint32_t tints[2] = {rgb(170, 60, 50), rgb(50, 80, 160)};
  for (int k = 0; k < 2; ++k) {
    plate(c, R(SQUAD_ART_HEADER[k]), tints[k], rgb(30, 30, 46), rgb(230, 210, 160));
    centred(c, f.small.get(), headers[k], R(SQUAD_ART_HEADER[k]), kInk);
  }
  const Rect frame = R(SQUAD_ART_ROW_FRAME);
  c.fill(frame, argb(200, 26, 30, 52));
  c.round_frame(frame, 4, 1.5, rgb(200, 180, 120));
  for (const MapMenuArtRect& e : SQUAD_ART_EDGE)
    c.vertical_gradient(R(e), rgb(200, 180, 120), rgb(110, 90, 50));
  const char* small[3] = {"Lv", "HP", "傾向"};
  for (int k = 0; k < 3; ++k) centred(c, f.small.get(), small[k], R(SQUAD_ART_SMALL[k]), rgb(250, 220, 140));
  c.fill(R(SQUAD_ART_WHITE), rgb(255, 255, 255));
  button(c, f, SQUAD_ART_START[0], "出撃");
  lit_glow(c, SQUAD_ART_START[1]);
  button(c, f, SQUAD_ART_WITHDRAW[0], "撤退");
  lit_glow(c, SQUAD_ART_WITHDRAW[1]);
  plate(c, R(SQUAD_ART_TAB_FRAME[0]), rgb(60, 64, 90), rgb(34, 36, 54), rgb(150, 150, 170));
  // The lit frame stands under the same light label: a deep amber, not a pale yellow.
  plate(c, R(SQUAD_ART_TAB_FRAME[1]), kLitTop, kLitBottom, kLitRim);
  for (int s = 0; s < SQUAD_EDIT_TABS; ++s) {
    const Rect r{static_cast<double>(SQUAD_ART_TAB_LABEL_X + 43 * (s % 3)),
                 static_cast<double>(SQUAD_ART_TAB_LABEL_Y + 18 * (s / 3)),
                 static_cast<double>(SQUAD_ART_TAB_LABEL_X + 43 * (s % 3) + 43),
                 static_cast<double>(SQUAD_ART_TAB_LABEL_Y + 18 * (s / 3) + 18)};
    // A full-width digit: the small font's half-width 1 reads as an exclamation mark.
    centred(c, f.small.get(), std::string("部隊") + kWideDigits[s + 1], r, kInk);
  }
  const char* labels[2] = {"迎撃", "精鋭部隊"};
  for (int k = 0; k < 2; ++k) {
    plate(c, R(SQUAD_ART_LABEL[k]), rgb(120, 30, 30), rgb(60, 10, 10), rgb(250, 200, 120));
    centred(c, f.medium.get(), labels[k], R(SQUAD_ART_LABEL[k]), kInk);
  }
  button(c, f, SQUAD_ART_STATUS[0], "スキル");
  lit_glow(c, SQUAD_ART_STATUS[1]);
}

// 9796: the boss frame and the attribute cells.
void window_sheet2(Canvas& c, const Fonts& f) {
  const Rect boss = R(SQUAD_ART_BOSS_FRAME);
  c.fill(boss, argb(210, 40, 20, 30));
  c.round_frame(boss, 4, 2, rgb(230, 170, 70));
  const uint32_t colours[SQUAD_ART_ATTRIBUTES] = {rgb(160, 160, 160), rgb(220, 70, 40),  rgb(60, 130, 230),
                                                  rgb(90, 190, 80),   rgb(230, 200, 60), rgb(150, 90, 200)};
  const char* names[SQUAD_ART_ATTRIBUTES] = {"無", "火", "水", "風", "地", "闇"};
  for (int a = 0; a < SQUAD_ART_ATTRIBUTES; ++a) {
    const double x = SQUAD_ART_ATTRIBUTE_X + SQUAD_ART_ATTRIBUTE_SIZE * a, y = SQUAD_ART_ATTRIBUTE_Y;
    c.circle(x + 11, y + 11, 10, colours[a]);
    c.ring(x + 11, y + 11, 10, 1.2, rgb(250, 250, 240));
    centred(c, f.small.get(), names[a], {x, y, x + 22, y + 22}, kDark);
  }
}

// 9797: the shortcut buttons' frames and marks, and the four squads' labels.
void shortcut_sheet(Canvas& c, const Fonts& f) {
  plate(c, R(SHORTCUT_ART_FRAME[0]), rgb(70, 74, 100), rgb(36, 38, 58), rgb(170, 170, 190));
  plate(c, R(SHORTCUT_ART_FRAME[1]), rgb(250, 220, 140), rgb(200, 150, 60), rgb(255, 250, 220));
  for (int k = 0; k < 2; ++k) {
    const Rect m = R(SHORTCUT_ART_MARK[k]);
    c.polygon({{m.x0 + 6, m.y0 + 4}, {m.x1 - 5, (m.y0 + m.y1) / 2}, {m.x0 + 6, m.y1 - 4}},
              k == 1 ? rgb(255, 250, 200) : rgb(150, 150, 170));
  }
  for (int s = 0; s < SQUAD_SHORTCUTS; ++s)
    centred(c, f.small.get(), "第" + std::to_string(s + 1) + "部隊", {0, 40.0 + 20 * s, 66, 60.0 + 20 * s},
            kInk);
}

}  // namespace

void add_squad_window_pictures(std::vector<PictureSpec>& t) {
  t.push_back({SQUAD_WINDOW_SHEET_PICTURES[0], 256, 256,
               "squad windows: plates, frames, buttons, tabs, labels", window_sheet});
  t.push_back({SQUAD_WINDOW_SHEET_PICTURES[1], 256, 256, "squad windows: boss frame, attribute cells",
               window_sheet2});
  t.push_back({SQUAD_SHORTCUT_PICTURE, 256, 256, "squad shortcuts: frames, marks, labels", shortcut_sheet});
  // The enemies' name and face plates are their portrait strips and faces, drawn with
  // the squad screens' pictures from the demo's cast.
}

}  // namespace demo
