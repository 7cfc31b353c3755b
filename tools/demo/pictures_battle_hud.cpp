// The demo's pictures of the battle HUD and the battle UI layer: the HUD sheet (6064:
// panel frame, gauge, attribute and terrain labels, terrain box, the pieces of the
// box of terrain words 4 and 5, the overlay swatches), the name-plate sheet (6065)
// with a plate per demo character, the fourteen 8 x 8 glyphs, the effect sheet (316:
// captions, flash, clash and burst labels, the marker), the tag sheet (317: corner
// tags and floating labels), the status sheet (318) and the name plates of the
// battle skills the skill screen has no label for.
#include <cmath>
#include <string>

#include "battle/battle_art.h"
#include "host/gfx/glyph.h"
#include "screens/skill/skill_art.h"
#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"
#include "tools/demo/tables.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(248, 244, 232);
constexpr uint32_t kNight = rgb(20, 24, 44);
constexpr uint32_t kBrass = rgb(200, 170, 100);
constexpr uint32_t kShadow = argb(170, 0, 0, 0);

// A 4 x 7 dot font for the HUD glyphs, by glyph number 0..13 (bit 3 the left column).
constexpr uint8_t kGlyphDots[BATTLE_HUD_PICTURE_GLYPHS][7] = {
    {0x6, 0x9, 0x9, 0x9, 0x9, 0x9, 0x6}, {0x2, 0x6, 0x2, 0x2, 0x2, 0x2, 0x7},
    {0x6, 0x9, 0x1, 0x2, 0x4, 0x8, 0xF}, {0xE, 0x1, 0x1, 0x6, 0x1, 0x1, 0xE},
    {0x2, 0x6, 0xA, 0xA, 0xF, 0x2, 0x2}, {0xF, 0x8, 0xE, 0x1, 0x1, 0x9, 0x6},
    {0x6, 0x8, 0x8, 0xE, 0x9, 0x9, 0x6}, {0xF, 0x1, 0x2, 0x2, 0x4, 0x4, 0x4},
    {0x6, 0x9, 0x9, 0x6, 0x9, 0x9, 0x6}, {0x6, 0x9, 0x9, 0x7, 0x1, 0x1, 0x6},
    {0x0, 0x0, 0x4, 0xE, 0x4, 0x0, 0x0},  // 10 plus
    {0x0, 0x0, 0x0, 0xE, 0x0, 0x0, 0x0},  // 11 minus
    {0xC, 0xD, 0x2, 0x4, 0xB, 0x3, 0x0},  // 12 per cent
    {0x6, 0x9, 0x1, 0x2, 0x4, 0x0, 0x4},  // 13 hidden
};

// Dots of glyph g with their top-left at (x, y), each `dot` pixels, with a shadow.
void dots(Canvas& c, int g, double x, double y, double dot, uint32_t ink) {
  for (int pass = 0; pass < 2; ++pass)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 4; ++col)
        if (kGlyphDots[g][row] & (0x8 >> col)) {
          const double d = pass == 0 ? 1 : 0;
          c.fill({x + col * dot + d, y + row * dot + d, x + (col + 1) * dot + d, y + (row + 1) * dot + d},
                 pass == 0 ? kShadow : ink);
        }
}

void text_in(Canvas& c, host::gfx::GlyphFont* font, const char* text, const Rect& r, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  const int x = static_cast<int>((r.x0 + r.x1 - w) / 2), y = static_cast<int>((r.y0 + r.y1 - h) / 2);
  c.text(font, text, x + 1, y + 1, kShadow);
  c.text(font, text, x, y, ink);
}

// A strip with rounded ends in a gradient, rimmed.
void strip(Canvas& c, const Rect& r, uint32_t top, uint32_t bottom, uint32_t rim, double radius) {
  c.shape(
      r, [&](double x, double y) { return round_rect_distance(r, radius, x, y); },
      [&](double, double y) { return mix(top, bottom, (y - r.y0) / (r.y1 - r.y0)); });
  c.round_frame(r, radius, 1, rim);
}

// Attributes 1..5 (fire, water, wind, earth, light) by their label rows.
struct Attribute {
  double row;
  uint32_t colour;
};
constexpr Attribute kAttributes[5] = {{86, rgb(230, 80, 60)},
                                      {65, rgb(70, 130, 230)},
                                      {58, rgb(90, 190, 110)},
                                      {72, rgb(170, 120, 70)},
                                      {79, rgb(240, 220, 110)}};

void hud_sheet(Canvas& c, const Fonts&) {
  // The panel frame: a dark plate with a brass rim, wells for the name plate, the
  // gauge and the label, and the stroke between the two numbers.
  strip(c, {0, 0, 104, 53}, argb(235, 36, 42, 72), argb(235, 16, 18, 36), kBrass, 5);
  c.fill({6, 5, 93, 17}, rgb(8, 10, 20));
  c.fill({7, 19, 97, 26}, rgb(8, 10, 20));
  c.line(66, 27, 63, 34, 1, kInk);
  c.fill({18, 38, 88, 47}, argb(200, 8, 10, 20));
  // The gauge.
  c.vertical_gradient({0, 53, 88, 58}, rgb(160, 250, 140), rgb(40, 150, 60));
  // The attribute labels: an emblem, then a band the terrain labels share.
  for (const Attribute& a : kAttributes) {
    const double y = a.row;
    c.fill({0, y, 68, y + 7}, argb(255, 24, 28, 48));
    c.circle(7.5, y + 3.5, 3.2, a.colour);
    c.horizontal_gradient({16, y + 1, 68, y + 6}, a.colour, with_alpha(a.colour, 90));
    for (double x = 20; x < 64; x += 8) c.fill({x, y + 3, x + 4, y + 4}, argb(200, 255, 255, 255));
  }
  // The terrain box.
  // The boxes stand 66 px apart: the box keeps 4 px clear on either side.
  strip(c, {4, 93, 70, 121}, argb(225, 30, 36, 64), argb(225, 14, 16, 32), kBrass, 4);
  // The box of words 4 and 5 in four pieces: left cap, body, body with the divider,
  // right cap.
  const uint32_t top = argb(225, 30, 36, 64), bottom = argb(225, 14, 16, 32);
  c.vertical_gradient({104, 0, 128, 28}, top, bottom);
  c.fill({104, 0, 106, 28}, kBrass);
  c.fill({104, 0, 128, 1}, kBrass);
  c.fill({104, 27, 128, 28}, kBrass);
  c.circle(114, 9, 4, rgb(120, 200, 230));
  c.vertical_gradient({104, 28, 128, 56}, top, bottom);
  c.fill({104, 28, 128, 29}, kBrass);
  c.fill({104, 55, 128, 56}, kBrass);
  c.vertical_gradient({68, 58, 128, 86}, top, bottom);
  c.fill({68, 58, 128, 59}, kBrass);
  c.fill({68, 85, 128, 86}, kBrass);
  c.fill({88, 62, 89, 82}, kBrass);
  c.circle(94, 66, 4, rgb(230, 150, 200));
  c.vertical_gradient({106, 86, 128, 114}, top, bottom);
  c.fill({126, 86, 128, 114}, kBrass);
  c.fill({106, 86, 128, 87}, kBrass);
  c.fill({106, 113, 128, 114}, kBrass);
  // The overlay swatches, half transparent so that a flashed panel stays readable:
  // restore, the third, damage.
  c.fill({104, 120, 112, 128}, argb(128, 120, 255, 160));
  c.fill({112, 120, 120, 128}, argb(128, 120, 160, 255));
  c.fill({120, 120, 128, 128}, argb(128, 255, 60, 40));
}

void plate_sheet(Canvas& c, const Fonts& f) {
  const std::vector<int16_t> charas = demo_characters();
  for (size_t k = 0; k < charas.size(); ++k) {
    const double x = static_cast<double>(k % 3) * 85, y = static_cast<double>(k / 3) * 10;
    const bool enemy = charas[k] >= 27;
    const uint32_t left = enemy ? rgb(150, 40, 40) : rgb(40, 80, 150);
    c.horizontal_gradient({x, y, x + 85, y + 10}, left, with_alpha(left, 60));
    c.fill({x, y + 9, x + 85, y + 10}, kBrass);
    const CastMember* m = cast_member(charas[k]);
    if (m && f.tiny) c.text(f.tiny.get(), m->name, static_cast<int>(x) + 4, static_cast<int>(y), kInk);
  }
}

void glyph(Canvas& c, int g) { dots(c, g, 0, 0, 1, g == HUD_GLYPH_HIDDEN ? rgb(255, 220, 120) : kInk); }

// A 128 x 20 cell: a band fading to the right with a label.
void cell(Canvas& c, const Fonts& f, double x, double y, double w, double h, const char* text,
          uint32_t band) {
  c.horizontal_gradient({x, y + 1, x + w, y + h - 1}, band, with_alpha(band, 0));
  c.fill({x, y + h - 2, x + w * 0.8, y + h - 1}, with_alpha(kBrass, 200));
  text_in(c, f.small.get(), text, {x, y, x + w * 0.7, y + h}, kInk);
}

// A bold effect label: a rimmed plate with the text.
void badge(Canvas& c, const Fonts& f, const Rect& r, const char* text, uint32_t face) {
  strip(c, r, face, mix(face, kNight, 0.5), kInk, 6);
  text_in(c, f.small.get(), text, r, kInk);
}

// The hit flash: light gathered at the two ends of its cell and clear in the middle,
// where the hit's numbers rise over it (they stand at the flash's height).
void flash_streak(Canvas& c, const Rect& r, uint32_t face) {
  const double middle = (r.x0 + r.x1) / 2, half = (r.x1 - r.x0) / 2;
  c.fill(r, [&](double x, double y) {
    const double d = std::fabs(x + 0.5 - middle) / half;  // 0 in the middle, 1 at the ends
    const double v = 1 - std::fabs(y + 0.5 - (r.y0 + r.y1) / 2) / ((r.y1 - r.y0) / 2);
    const double a = d < 0.6 ? 0.0 : std::pow((d - 0.6) / 0.4, 1.5) * (0.4 + 0.6 * v);
    return with_alpha(face, static_cast<uint32_t>(230 * a));
  });
}

void effect_sheet(Canvas& c, const Fonts& f) {
  const char* captions[BATTLE_CAPTION_COUNT] = {"単体",     "味方全体", "敵全体", "味方前列", "味方中列",
                                                "味方後列", "敵前列",   "敵中列", "敵後列"};
  for (int k = 0; k < BATTLE_CAPTION_COUNT; ++k)
    cell(c, f, 0, 20.0 * k, 128, 20, captions[k], rgb(60, 90, 160));
  flash_streak(c, {128, 0, 193, 18}, rgb(255, 220, 120));
  badge(c, f, {128, 20, 196, 38}, "迎撃", rgb(200, 60, 60));
  badge(c, f, {128, 40, 186, 58}, "反撃", rgb(200, 90, 200));
  c.fill({128, 60, 228, 80}, argb(120, 40, 40, 40));
  // The marker under a greyed plate: the skill lies outside the tendency.
  cell(c, f, 0, 180, 128, 20, "傾向外", rgb(150, 150, 150));
}

void tag_sheet(Canvas& c, const Fonts& f) {
  const char* tags[BATTLE_TAG_COUNT] = {"先手", "攻撃", "反撃", "支援", "迎撃", "応答", "回復", "追撃"};
  for (int k = 0; k < BATTLE_TAG_COUNT; ++k) cell(c, f, 0, 20.0 * k, 128, 20, tags[k], rgb(120, 70, 40));
  const char* floats[BATTLE_FLOAT_COUNT] = {"攻撃UP",   "防御UP",   "速さUP",   "命中UP",    "回避UP",
                                            "魔力UP",   "全能力UP", "攻撃DOWN", "防御DOWN",  "速さDOWN",
                                            "命中DOWN", "回避DOWN", "魔力DOWN", "全能力DOWN"};
  for (int k = 0; k < BATTLE_FLOAT_COUNT; ++k) {
    const FloatPair at = BATTLE_FLOAT_CELLS[k];
    const bool up = BATTLE_FLOAT_RISES[k] == 1;
    text_in(c, f.small.get(), floats[k], {at.x, at.y, at.x + 128, at.y + 20},
            up ? rgb(140, 230, 255) : rgb(255, 150, 130));
  }
}

void status_sheet(Canvas& c, const Fonts& f) {
  const char* labels[BATTLE_UI_STATUS_LABELS] = {"前衛", "中衛", "後衛", "大将"};
  const double rows[BATTLE_UI_STATUS_LABELS] = {0, 18, 36, 74};
  for (int k = 0; k < BATTLE_UI_STATUS_LABELS; ++k)
    badge(c, f, {0, rows[k], 83, rows[k] + 18}, labels[k], rgb(50, 110, 90));
  c.circle(10, 64, 9, rgb(250, 210, 80));
  c.circle(10, 64, 5, rgb(200, 120, 30));
}

// The battle skills beyond the skill screen's labels, by label number.
struct BattlePlate {
  int label;
  const char* name;
};
constexpr BattlePlate kBattlePlates[] = {{20, "攻撃"},   {21, "反撃"}, {22, "癒しの風"}, {23, "引っかき"},
                                         {24, "返し技"}, {25, "奇襲"}, {26, "見切り"}};

}  // namespace

void add_battle_hud_pictures(std::vector<PictureSpec>& t) {
  t.push_back(
      {BATTLE_HUD_SHEET_PICTURE, 128, 128, "battle HUD: frame, gauge, labels, terrain boxes", hud_sheet});
  t.push_back(
      {BATTLE_HUD_PLATE_PICTURE, 256, 256, "battle HUD: name plates of the demo's characters", plate_sheet});
  for (int g = 0; g < BATTLE_HUD_PICTURE_GLYPHS; ++g)
    t.push_back({BattleHud_GlyphPicture(g), 8, 8, "battle HUD: glyph " + std::to_string(g),
                 [g](Canvas& c, const Fonts&) { glyph(c, g); }});
  t.push_back(
      {BATTLE_UI_EFFECT_PICTURE, 256, 256, "battle UI: captions, effect labels, marker", effect_sheet});
  t.push_back({BATTLE_UI_TAG_PICTURE, 256, 256, "battle UI: corner tags and floating labels", tag_sheet});
  t.push_back({BATTLE_UI_STATUS_PICTURE, 128, 128, "battle UI: status labels and icon", status_sheet});
  for (const BattlePlate& p : kBattlePlates)
    t.push_back({Skill_LabelPicture(p.label), 128, 128, std::string("skill label: ") + p.name,
                 [p](Canvas& c, const Fonts& f) { skill_label(c, f, p.name); }});
}

}  // namespace demo
