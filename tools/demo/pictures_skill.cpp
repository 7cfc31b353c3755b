// The demo's pictures of the skill screen: its sheet of row frames and character
// panel pieces (3323), the detail panel's sheet (3324), the kind and element cells
// (3575), the caption panel (3224), the modifier boxes (3325), the three level-up
// notices, the explanation pages and labels of the demo's skills, and the panel's
// portraits of the demo's characters. The label pictures are 128 x 128 because the
// battle's name plates copy them whole; a skill row shows their top 128 x 20.
#include <cmath>
#include <set>
#include <string>

#include "host/gfx/glyph.h"
#include "screens/skill/skill_art.h"
#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(240, 236, 226);
constexpr uint32_t kDark = rgb(24, 28, 44);
constexpr uint32_t kRim = rgb(196, 168, 104);
constexpr uint32_t kShade = argb(150, 0, 0, 16);
constexpr uint32_t kTierColour[3] = {rgb(58, 84, 128), rgb(104, 68, 120), rgb(120, 84, 52)};

// The demo's skills by id (their label index).
const char* const kSkillNames[] = {"",     "斬撃", "二段斬り", "烈風斬",   "守りの構え", "鉄壁",
                                   "火球", "業火", "突き",     "疾風突き", "癒しの光",   "祈り",
                                   "氷槍", "吹雪", "爪撃",     "威嚇",     "咆哮"};
constexpr int kSkillCount = 16;
void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, const Rect& r, uint32_t ink) {
  if (!font) return;
  const int w = Canvas::text_width(font, text), h = font->metrics().height;
  const int x = static_cast<int>(std::lround((r.x0 + r.x1 - w) / 2));
  const int y = static_cast<int>(std::lround((r.y0 + r.y1 - h) / 2));
  c.text(font, text, x + 1, y + 1, kShade);
  c.text(font, text, x, y, ink);
}

void plate(Canvas& c, const Rect& r, uint32_t top, uint32_t bottom, uint32_t rim, double radius = 4) {
  c.shape(
      r, [&](double x, double y) { return round_rect_distance(r, radius, x, y); },
      [&](double, double y) { return mix(top, bottom, (y - r.y0) / std::max(1.0, r.y1 - r.y0)); });
  c.round_frame(r, radius, 1.5, rim);
}

// A button and its lit twin: the same face, brighter.
void button(Canvas& c, const Fonts& f, double x, double y, double w, double h, const char* text, bool lit) {
  const Rect r{x, y, x + w, y + h};
  plate(c, r, lit ? rgb(250, 220, 140) : rgb(90, 96, 130), lit ? rgb(200, 150, 60) : rgb(44, 48, 72),
        lit ? rgb(255, 250, 220) : kRim, 5);
  centred(c, f.small.get(), text, r, lit ? kDark : kInk);
}

void arrow(Canvas& c, double x, double y, double w, double h, bool left, uint32_t ink) {
  if (left)
    c.polygon({{x + w * 0.75, y + h * 0.15}, {x + w * 0.75, y + h * 0.85}, {x + w * 0.2, y + h * 0.5}}, ink);
  else
    c.polygon({{x + w * 0.25, y + h * 0.15}, {x + w * 0.25, y + h * 0.85}, {x + w * 0.8, y + h * 0.5}}, ink);
}

// 3323: rows, the character panel's pieces, the caption and the navigation arrows.
void atlas(Canvas& c, const Fonts& f) {
  // The piece behind the panel's frame shows only below it (y 186 to 228): the
  // tendency's label and the return and status buttons.
  constexpr uint32_t kLabel = rgb(200, 190, 160);
  plate(c, {236, 0, 480, 228}, rgb(36, 40, 66), rgb(20, 22, 40), kRim, 8);
  c.text(f.small.get(), "傾向", 236 + 60, 197, kLabel);
  button(c, f, 236 + 147, 195, 40, 21, "状態", false);
  button(c, f, 236 + 189, 195, 40, 21, "戻る", false);
  // The frame: the labels of the numbers drawn on it, each left of its number (right-
  // aligned at x 130, the maximum hit points at 210) where the portrait's picture
  // leaves the frame clear. The level's label stands above its number and ends where
  // the number ends (x 58), for the squad-slot strip covers the frame left of it up to
  // x 44 (the rear row's strip, the widest, is 30 pixels wide from x 14).
  plate(c, {0, 0, 236, 186}, rgb(54, 60, 96), rgb(28, 32, 58), kRim, 8);
  constexpr int kLevelRight = 58;
  c.text(f.small.get(), "Lv", kLevelRight - Canvas::text_width(f.small.get(), "Lv"), 30, kLabel);
  const char* names[] = {"HP", kStatNames[0], kStatNames[1], kStatNames[2]};
  const int label_y[] = {62, 98, 122, 147};
  for (int k = 0; k < 4; ++k) c.text(f.small.get(), names[k], 58, label_y[k] + 2, kLabel);
  c.text(f.small.get(), "/", 158, 64, kLabel);
  // Caption.
  plate(c, {0, 186, 235, 220}, rgb(80, 60, 40), rgb(40, 28, 20), kRim, 6);
  centred(c, f.large.get(), "スキル", {0, 186, 235, 220}, kInk);
  // Row frames of the three tiers.
  for (int t = 0; t < 3; ++t) {
    const double y = 228 + 48.0 * t;
    plate(c, {0, y, 292, y + 48}, mix(kTierColour[t], rgb(255, 255, 255), 0.15),
          mix(kTierColour[t], kDark, 0.5), kRim, 6);
    c.text(f.small.get(), "回数", 150, static_cast<int>(y + 26), rgb(210, 200, 170));
    c.text(f.small.get(), "/", 200, static_cast<int>(y + 26), rgb(210, 200, 170));
  }
  // Decorations: the panel sets its three pieces over the frame's corners and edges, at
  // frame offsets (-5, -20), (190, 109) and (-13, -10), so each is ornament only where
  // it hangs outside the frame or along its rim; the labels, the numbers and the
  // portrait inside stay clear. The first: a gold bracket over the top-left corner
  // (the frame's corner at piece (5, 20)).
  c.line(5, 372 + 14, 60, 372 + 14, 2.5, kRim);
  c.line(3, 372 + 16, 3, 372 + 70, 2.5, kRim);
  c.circle(4, 372 + 15, 4, rgb(240, 210, 130));
  c.circle(4, 372 + 15, 1.6, rgb(160, 40, 40));
  // The second (from sheet x 105): a jewel on the frame's right rim (frame x 236 is
  // piece x 46), clear of the portrait, which ends at frame x 226.
  const double jx = 105 + 46, jy = 372;
  c.line(jx, jy + 20, jx, jy + 76, 2, kRim);
  c.polygon({{jx, jy + 36}, {jx + 5, jy + 46}, {jx, jy + 56}, {jx - 5, jy + 46}}, rgb(240, 210, 130));
  c.circle(jx, jy + 46, 2.5, rgb(90, 150, 220));
  // The third: a tassel hanging left of the frame's left rim (frame x 0 is piece x 13).
  const double tx = 157 + 6, ty = 372 + 10;
  c.line(tx, ty, tx, ty + 50, 1.5, kRim);
  c.circle(tx, ty + 52, 4, rgb(240, 210, 130));
  c.polygon({{tx - 4, ty + 56}, {tx + 4, ty + 56}, {tx + 6, ty + 78}, {tx - 6, ty + 78}}, rgb(160, 40, 40));
  // The active mark.
  plate(c, {104, 464, 158, 482}, rgb(250, 210, 90), rgb(190, 120, 30), rgb(255, 245, 200), 6);
  centred(c, f.small.get(), "使用", {104, 464, 158, 482}, kDark);
  // Squad-slot strips: slot 0, 1, 2, none; and the boss's.
  const uint32_t strip[4] = {rgb(200, 60, 60), rgb(60, 160, 80), rgb(60, 100, 200), rgb(90, 90, 90)};
  const double strip_x[4] = {210, 235, 260, 290}, strip_w[4] = {24, 24, 30, 24};
  const char* strip_text[4] = {"前", "中", "後", "—"};
  // The third decoration's piece reaches sheet x 210, the first strip's left column, so
  // that strip's plate starts a column later.
  for (int k = 0; k < 4; ++k) {
    const Rect r{strip_x[k] + (k == 0 ? 1 : 0), 372, strip_x[k] + strip_w[k], 480};
    plate(c, r, strip[k], mix(strip[k], kDark, 0.6), kRim, 3);
    centred(c, f.medium.get(), strip_text[k], r, kInk);
  }
  plate(c, {292, 228, 316, 336}, rgb(120, 20, 20), rgb(40, 0, 0), rgb(255, 200, 80), 3);
  centred(c, f.medium.get(), "将", {292, 228, 316, 336}, rgb(255, 220, 120));
  // The mark and the lit twins of the status and return buttons.
  c.circle(114.5, 493, 8, rgb(230, 200, 110));
  button(c, f, 185, 482, 40, 21, "状態", true);
  button(c, f, 225, 482, 40, 21, "戻る", true);
  // Navigation arrows and their lit twins.
  for (int k = 0; k < 4; ++k) {
    const double x = 320 + 24.0 * k;
    const bool lit = k >= 2;
    plate(c, {x, 400, x + 24, 440}, lit ? rgb(250, 220, 140) : rgb(70, 76, 110),
          lit ? rgb(200, 150, 60) : kDark, kRim, 4);
    arrow(c, x, 400, 24, 40, k % 2 == 0, lit ? kDark : kInk);
  }
}

// 3324: the detail panel's frame, title, badge, arrows, buttons, phase-code cells
// and the markers of a new and an old skill.
void detail_sheet(Canvas& c, const Fonts& f) {
  const Rect frame{0, 0, 305, 469};
  plate(c, frame, rgb(40, 44, 72), rgb(18, 20, 36), kRim, 10);
  c.fill({25, 222, 281, 388}, argb(90, 0, 0, 0));
  const struct {
    const char* text;
    double x, y;
  } labels[] = {{"ランク", 20, 96}, {"威力", 20, 119},      {"回数", 140, 105},
                {"戦闘", 230, 105}, {"傾向変化", 190, 147}, {"種類", 20, 169},
                {"防御", 190, 170}, {"傾向", 20, 192},      {"〜", 190, 192}};
  for (const auto& l : labels)
    c.text(f.small.get(), l.text, static_cast<int>(l.x), static_cast<int>(l.y), rgb(200, 190, 160));
  c.line(20, 90, 285, 90, 1, argb(120, 196, 168, 104));
  c.line(20, 214, 285, 214, 1, argb(120, 196, 168, 104));
  plate(c, {0, 469, 92, 495}, rgb(80, 60, 40), rgb(40, 28, 20), kRim, 5);
  centred(c, f.medium.get(), "詳細", {0, 469, 92, 495}, kInk);
  button(c, f, 92, 469, 56, 27, "使用", false);
  plate(c, {148, 469, 209, 489}, rgb(230, 90, 60), rgb(150, 40, 20), rgb(255, 220, 160), 8);
  centred(c, f.small.get(), "強化", {148, 469, 209, 489}, kInk);
  button(c, f, 305, 0, 56, 27, "使用", true);
  // The close button of the detail is also the caption panel's no button.
  button(c, f, 361, 0, 56, 27, "戻る", true);
  button(c, f, 361, 27, 56, 27, "戻る", false);
  button(c, f, 417, 0, 56, 27, "はい", true);
  button(c, f, 417, 27, 56, 27, "はい", false);
  // Page arrows and their lit twins.
  for (int k = 0; k < 4; ++k) {
    const double x = 305 + 20.0 * (k % 2), y = 30 + 20.0 * (k / 2);
    const bool lit = k >= 2;
    c.circle(x + 10, y + 10, 9, lit ? rgb(250, 220, 140) : rgb(70, 76, 110));
    arrow(c, x, y, 20, 20, k % 2 == 0, lit ? kDark : kInk);
  }
  // Phase-code cells: 1 to 8 from y 67, 9 to 15 from y 247.
  const char* phases[] = {"",     "先制", "前衛攻撃", "中衛攻撃", "反撃", "後衛攻撃", "全体攻撃", "回復",
                          "補助", "奇襲", "追撃",     "防御",     "援護", "連携",     "必殺",     "終撃"};
  for (int code = 1; code <= 15; ++code) {
    const double y = code <= 8 ? 67 + 20.0 * (code - 1) : 247 + 20.0 * (code - 9);
    const Rect r{305, y, 433, y + 20};
    plate(c, r, rgb(60, 70, 100), rgb(34, 40, 60), argb(160, 196, 168, 104), 3);
    centred(c, f.small.get(), phases[code], r, kInk);
  }
  // Markers: the new skill and the skill it would replace, as small tags in the
  // cells' top-left corners, between a row's value and its uses.
  plate(c, {305, 389, 345, 405}, rgb(250, 200, 80), rgb(200, 110, 20), rgb(255, 250, 210), 7);
  centred(c, f.small.get(), "新", {305, 389, 345, 405}, kDark);
  plate(c, {305, 429, 345, 445}, rgb(120, 130, 160), rgb(60, 66, 90), rgb(230, 230, 240), 7);
  centred(c, f.small.get(), "旧", {305, 429, 345, 445}, kInk);
}

// 3575: kind cells (63 x 20) and element cells (20 x 20).
void cells(Canvas& c, const Fonts& f) {
  // A skill's kind is its target rule: 1-5 the own side (the weakest, the front, middle
  // and back, all), 6-10 the other side the same way, 13 the other side's back, 15 a
  // revival, the others no target.
  const char* kinds[17] = {"",       "味方単体", "味方前列", "味方中列", "味方後列", "味方全体",
                           "敵単体", "敵前列",   "敵中列",   "敵後列",   "敵全体",   "特殊",
                           "特殊",   "敵後衛",   "補助",     "復活",     "補助"};
  for (int k = 1; k <= 16; ++k) {
    double x = 0, y = 20.0 * (k - 1);
    if (k == 11) x = 63, y = 0;
    if (k == 12) x = 63, y = 20;
    if (k == 13) y = 200;
    if (k == 14 || k == 16) y = 220;
    if (k == 15) x = 63, y = 40;
    const Rect r{x, y, x + 63, y + 20};
    plate(c, r, rgb(70, 80, 120), rgb(40, 46, 70), argb(160, 196, 168, 104), 3);
    centred(c, f.small.get(), kinds[k], r, kInk);
  }
  const uint32_t elements[6] = {rgb(160, 160, 160), rgb(220, 70, 40),  rgb(60, 130, 230),
                                rgb(90, 190, 80),   rgb(230, 200, 60), rgb(150, 90, 200)};
  for (int e = 0; e < 6; ++e) {
    const double y = 60 + 20.0 * e;
    c.circle(63 + 10, y + 10, 8.5, elements[e]);
    c.ring(63 + 10, y + 10, 8.5, 1.2, rgb(250, 250, 240));
  }
}

// 3224: the caption panel and its four captions.
void confirm_sheet(Canvas& c, const Fonts& f) {
  plate(c, {0, 0, 256, 106}, argb(235, 36, 40, 66), argb(235, 18, 20, 36), kRim, 10);
  const struct {
    double y, h;
    const char* text;
  } captions[] = {{106, 44, "入れ替えるスキルを選んでください"},
                  {150, 20, "このスキルと入れ替えますか？"},
                  {170, 36, "新しいスキルを覚えずにおきますか？"},
                  {206, 35, "スキルを覚えました"}};
  for (const auto& k : captions) centred(c, f.small.get(), k.text, {0, k.y, 256, k.y + k.h}, kInk);
}

// 3325: the modifier boxes (eight marks, and four for the third), the three looks
// of a mark, the boxes' titles, the tendency-end mark and the closed mark.
void modifier_sheet(Canvas& c, const Fonts& f) {
  const char* mark_names[8] = {"火", "水", "風", "土", "力", "技", "速", "回"};
  const double mark_x[8] = {70, 116, 162, 208, 83, 143, 203, 93},
               mark_y[8] = {13, 13, 13, 13, 39, 39, 39, 65};
  // The boxes stand over the character panel: opaque, so that its words stay under them.
  plate(c, {0, 0, 256, 105}, rgb(30, 34, 56), rgb(16, 18, 30), kRim, 8);
  // Each mark's name stands right of its mark: the box's title covers the frame's top
  // left (4 to 68 across, 4 to 24 down), where the first mark's name would stand.
  for (int k = 0; k < 8; ++k)
    c.text(f.small.get(), mark_names[k], static_cast<int>(mark_x[k] + 19), static_cast<int>(mark_y[k] + 8),
           rgb(200, 190, 160));
  plate(c, {0, 132, 256, 186}, rgb(30, 34, 56), rgb(16, 18, 30), kRim, 8);
  for (int k = 0; k < 4; ++k)
    c.text(f.small.get(), mark_names[k], static_cast<int>(mark_x[k] + 19),
           static_cast<int>(132 + mark_y[k] + 8), rgb(200, 190, 160));
  // Looks: up, down, none.
  c.polygon({{9, 108}, {16, 128}, {2, 128}}, rgb(90, 220, 110));
  c.polygon({{20, 108}, {34, 108}, {27, 128}}, rgb(230, 80, 70));
  // No change: a quiet "±0" rather than a bare bar, so a box of unchanged values reads
  // as such.
  centred(c, f.small.get(), "±0", {36, 105, 54, 132}, rgb(176, 176, 190));
  const char* titles[3] = {"攻撃", "回復", "補助"};
  for (int b = 0; b < 3; ++b) {
    const Rect r{64.0 * b, 186, 64.0 * b + 64, 206};
    plate(c, r, rgb(80, 60, 40), rgb(40, 28, 20), kRim, 4);
    centred(c, f.small.get(), titles[b], r, kInk);
  }
  c.round_frame({192, 186, 232, 206}, 8, 2, rgb(240, 80, 60));
  plate(c, {0, 206, 80, 230}, rgb(110, 40, 40), rgb(60, 20, 20), rgb(240, 120, 100), 5);
  centred(c, f.small.get(), "使用不可", {0, 206, 80, 230}, kInk);
}

void notice(Canvas& c, const Fonts& f, const char* text, uint32_t colour) {
  const Rect r{1, 1, 255, 98};
  plate(c, r, mix(colour, rgb(255, 255, 255), 0.25), mix(colour, kDark, 0.5), rgb(255, 240, 200), 14);
  centred(c, f.large.get(), text, r, kInk);
}

void page(Canvas& c, const Fonts& f, int n) {
  c.fill({0, 0, 256, 256}, argb(0, 0, 0, 0));
  const char* lines[2][3] = {{"剣を振るって前の敵を斬る。", "威力は力に応じて上がる。", "（1/2）"},
                             {"傾向が範囲の外にあると", "このスキルは使えない。", "（2/2）"}};
  for (int k = 0; k < 3; ++k) c.text(f.small.get(), lines[n][k], 10, 10 + 22 * k, kInk);
  c.line(10, 90, 246, 90, 1, argb(120, 196, 168, 104));
}

void label(Canvas& c, const Fonts& f, int id) { skill_label(c, f, kSkillNames[id]); }

// The character panel's portrait (its top-left 176 x 169, at (50, 8) on the frame):
// clear where the frame's labels and numbers stand (its left 84 columns and the row
// of the hit points), the bust on a backdrop at the bottom right.
void portrait(Canvas& c, const CastMember& m) {
  const Rect backdrop{86, 72, 176, 169};
  c.shape(
      backdrop, [&](double x, double y) { return round_rect_distance(backdrop, 10, x, y); },
      [&](double, double y) {
        return mix(argb(170, 70, 80, 110), argb(170, 30, 34, 50),
                   (y - backdrop.y0) / (backdrop.y1 - backdrop.y0));
      });
  cast_bust(c, m, {88, 74, 174, 169});
}

}  // namespace

void skill_label(Canvas& c, const Fonts& f, const char* name) {
  // Only the top 128 x 20 is shown by a row; the plates of the battle show it all.
  // Light words on a dark ground: the skill screen's hover highlight is added over the
  // row, which turns a pale ground white and dark words pale, but leaves light words
  // light on a ground that turns blue.
  plate(c, {0, 0, 128, 20}, rgb(62, 58, 52), rgb(30, 28, 26), rgb(200, 176, 120), 3);
  centred(c, f.small.get(), name, {0, 0, 128, 20}, kInk);
}

void add_skill_screen_pictures(std::vector<PictureSpec>& t) {
  t.push_back({SKILL_ATLAS_PICTURE, 512, 512, "skill screen: rows, character panel, caption, arrows", atlas});
  t.push_back({SKILL_DETAIL_PICTURE, 512, 512, "skill screen: detail panel, buttons, phase cells, markers",
               detail_sheet});
  t.push_back({SKILL_CELL_PICTURE, 256, 256, "skill screen: kind and element cells", cells});
  t.push_back({SKILL_CONFIRM_PICTURE, 256, 256, "skill screen: caption panel and captions", confirm_sheet});
  t.push_back(
      {SKILL_MODIFIER_PICTURE, 256, 256, "skill screen: modifier boxes and mark looks", modifier_sheet});
  t.push_back({SKILL_NOTICE_NEW_PICTURE, 256, 128, "skill screen: new skill notice",
               [](Canvas& c, const Fonts& f) { notice(c, f, "新スキル習得！", rgb(200, 120, 40)); }});
  t.push_back({SKILL_NOTICE_CLASS_PICTURE, 256, 128, "skill screen: class change notice",
               [](Canvas& c, const Fonts& f) { notice(c, f, "クラスチェンジ！", rgb(120, 60, 170)); }});
  t.push_back({SKILL_NOTICE_NONE_PICTURE, 256, 128, "skill screen: level-up notice",
               [](Canvas& c, const Fonts& f) { notice(c, f, "レベルアップ！", rgb(50, 110, 170)); }});
  // The demo's skills use page set 0, which shows row 1's two pages.
  const SkillPageRow& row = SKILL_PAGE_TABLE[1];
  for (int k = 0; k < row.count; ++k)
    t.push_back({row.pictures[k], 256, 256, "skill screen: explanation page " + std::to_string(k + 1),
                 [k](Canvas& c, const Fonts& f) { page(c, f, k); }});
  for (int id = 1; id <= kSkillCount; ++id)
    t.push_back({Skill_LabelPicture(id), 128, 128, std::string("skill label: ") + kSkillNames[id],
                 [id](Canvas& c, const Fonts& f) { label(c, f, id); }});
  // The portraits of the cast's party and enemies (characters 1 to 10 share theirs
  // with their second forms); the names are the status screen's.
  std::set<int16_t> portraits;
  for (const CastMember& m : demo_cast()) {
    const int16_t picture = SkillChara_PortraitPicture(m.chara);
    if (m.role == CastRole::Story || picture < 0 || !portraits.insert(picture).second) continue;
    const CastMember* p = &m;
    t.push_back({picture, 256, 256, "skill screen: portrait of character " + std::to_string(m.chara),
                 [p](Canvas& c, const Fonts&) { portrait(c, *p); }});
  }
}

}  // namespace demo
