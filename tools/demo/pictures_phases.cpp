// The demo's pictures of the map's showing phases: the banners that turn in over the
// board (two to a picture), the side banners of the two phases, the briefing and
// game-over captions, the result sheet with its labels, digits and rank letters, and
// the portraits the result screen shows for the demo's top scorers.
#include <string>

#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kPanel = argb(230, 20, 36, 80);
constexpr uint32_t kRim = rgb(200, 180, 110);

void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, double cx, double y,
             uint32_t col) {
  const int w = Canvas::text_width(font, text);
  c.text(font, text, static_cast<int>(cx) - w / 2, static_cast<int>(y), col);
}

// A banner over the lower or upper half of a picture, drawn on black for additive
// blending: a glowing band with its word.
void banner(Canvas& c, const Fonts& f, int half, const std::string& word, uint32_t glow) {
  const double top = 128.0 * half;
  for (int k = 0; k < 6; ++k) {
    const double inset = 6.0 * k;
    c.round_rect({8 + inset, top + 30 + inset / 2, 248 - inset, top + 98 - inset / 2}, 20,
                 with_alpha(glow, 40 + 30 * static_cast<uint32_t>(k)));
  }
  c.line(16, top + 34, 240, top + 34, 2, kWhite);
  c.line(16, top + 94, 240, top + 94, 2, kWhite);
  centred(c, f.large.get(), word, 128, top + 52, kWhite);
}

void banner_pair(Canvas& c, const Fonts& f, const char* a, const char* b, uint32_t glow) {
  c.fill({0, 0, 256, 256}, rgb(0, 0, 0));
  banner(c, f, 0, a, glow);
  banner(c, f, 1, b, glow);
}

void side_banner(Canvas& c, const Fonts& f, const char* word, uint32_t glow) {
  c.fill({0, 0, 256, 256}, rgb(0, 0, 0));
  for (int k = 0; k < 5; ++k)
    c.ring(128, 128, 40 + 16 * k, 6, with_alpha(glow, 200 - 35 * static_cast<uint32_t>(k)));
  c.round_rect({16, 104, 240, 152}, 12, with_alpha(glow, 200));
  centred(c, f.large.get(), word, 128, 116, kWhite);
}

// A caption: a framed 480 x 384 panel at (16, 100) of a 512 x 512 picture.
void caption(Canvas& c, const Fonts& f, const char* title, const char* line1, const char* line2,
             uint32_t tint) {
  const Rect r{16, 100, 496, 484};
  c.vertical_gradient(r, with_alpha(tint, 235), argb(235, 10, 10, 20));
  c.round_frame({20, 104, 492, 480}, 10, 3, kRim);
  centred(c, f.large.get(), title, 256, 200, kWhite);
  c.line(96, 240, 416, 240, 2, kRim);
  centred(c, f.medium.get(), line1, 256, 290, kWhite);
  centred(c, f.medium.get(), line2, 256, 330, kWhite);
}

// A label piece of the result sheet.
void label(Canvas& c, const Fonts& f, Rect r, const char* text) {
  c.round_rect(r, 6, kPanel);
  c.text(f.medium.get(), text, static_cast<int>(r.x0) + 8, static_cast<int>(r.y0) + 6, kWhite);
}

void result_sheet(Canvas& c, const Fonts& f) {
  // The title block.
  c.round_rect({131, 0, 389, 121}, 12, kPanel);
  c.round_frame({133, 2, 387, 119}, 10, 3, kRim);
  centred(c, f.large.get(), "戦果報告", 260, 46, kWhite);
  label(c, f, {0, 0, 131, 28}, "撃破部隊");
  label(c, f, {0, 28, 131, 56}, "獲得拠点");
  label(c, f, {0, 56, 131, 84}, "獲得物資");
  label(c, f, {0, 84, 131, 112}, "経過ターン");
  // The rank badge stands over the right 37 pixels of this piece (sheet x 94 on), so the
  // label's plate stops short of it and the badge reads as the label's value.
  label(c, f, {0, 389, 90, 417}, "評価");
  // The top scorer's line: two pieces that overlap on screen, so only their words.
  c.text(f.medium.get(), "MVP", 8, 118, rgb(255, 220, 120));
  c.text(f.medium.get(), "傾向 +", 8, 455, kWhite);
  // The prompt under the figures.
  c.round_rect({148, 121, 392, 191}, 10, kPanel);
  centred(c, f.medium.get(), "クリックで次へ", 270, 146, kWhite);
  static const char* const kBonus[4] = {"物資ボーナス", "マナボーナス", "主人公の傾向", "仲間の傾向"};
  for (int i = 0; i < 4; ++i) label(c, f, {0, 140.0 + 28 * i, 148, 168.0 + 28 * i}, kBonus[i]);
  // Digits 12 pixels apart in 19-pixel cells: the glyph in the cell's left part.
  for (int d = 0; d < 10; ++d) c.text(f.medium.get(), std::to_string(d), 19 * d + 1, 368, rgb(255, 240, 160));
  static const char* const kRanks[5] = {"S", "A", "B", "C", "D"};
  static constexpr uint32_t kRankColours[5] = {rgb(255, 210, 60), rgb(240, 120, 80), rgb(120, 200, 255),
                                               rgb(150, 220, 150), rgb(190, 190, 190)};
  for (int r = 0; r < 5; ++r) {
    c.round_rect({37.0 * r, 417, 37.0 * r + 37, 449}, 6, kPanel);
    centred(c, f.large.get(), kRanks[r], 37 * r + 18.5, 421, kRankColours[r]);
  }
}

// A top scorer's portrait. The result screen shows the whole 256 x 256 at (192, 180),
// under the report's labels and figures; the one place of it that no word, figure or
// plate of the report covers is the corner left of and below the MVP line (screen x
// 192 to 288, y 284 to 388), so the figure stands there, beside the word MVP, and the
// rest of the picture is clear.
void portrait(Canvas& c, const CastMember& m) {
  const Rect place{6, 104, 94, 206};
  Canvas figure(256, 256);
  figure.circle(50, 160, 44, argb(150, 20, 24, 48));
  figure.ring(50, 160, 44, 2, argb(220, 232, 196, 110));
  Canvas bust(256, 256);
  cast_bust(bust, m, {8, 112, 92, 212});
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      const double dx = x + 0.5 - 50, dy = y + 0.5 - 160;
      if (dx * dx + dy * dy <= 42.0 * 42.0)
        figure.blend(static_cast<int>(x), static_cast<int>(y), bust.pixel(x, y));
    }
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      const bool inside = x >= place.x0 && x < place.x1 && y >= place.y0 && y < place.y1;
      c.set(static_cast<int>(x), static_cast<int>(y), inside ? figure.pixel(x, y) : 0);
    }
}

// The top scorers' portraits by character 0..22, as the result screen looks them up.
constexpr int16_t kTopScorerPortraits[23] = {-1,    23672, 14755, 10547, 13824, 20061, 14292, 14449,
                                             13994, 23440, 14666, 19633, 19553, 23298, 13153, 12936,
                                             13153, 22843, 22722, 17265, 17156, 19374, 19451};

// The notice sheet: the caption block, the seven row captions, the four squad pieces,
// the empty plate and line areas the notices copy names into, and the banner.
void notice_sheet(Canvas& c, const Fonts& f) {
  c.round_rect({0, 0, 224, 92}, 8, argb(200, 16, 28, 64));
  struct Caption {
    double x, y;
    const char* text;
  };
  static constexpr Caption kCaptions[7] = {{0, 92, "レベル"}, {70, 92, "拠点"},  {0, 117, "建設"},
                                           {70, 117, "訓練"}, {140, 92, "傾向"}, {140, 117, "部隊"},
                                           {176, 142, "マナ"}};
  for (const Caption& k : kCaptions) {
    c.round_rect({k.x + 1, k.y + 1, k.x + 68, k.y + 24}, 5, argb(230, 60, 90, 160));
    c.text(f.medium.get(), k.text, static_cast<int>(k.x) + 8, static_cast<int>(k.y) + 4, kWhite);
  }
  static const char* const kSquads[4] = {"第1部隊", "第2部隊", "第3部隊", "第4部隊"};
  for (int i = 0; i < 4; ++i) {
    const double x = 88.0 * (i % 2), y = 142.0 + 25 * (i / 2);
    c.text(f.medium.get(), kSquads[i], static_cast<int>(x) + 6, static_cast<int>(y) + 4, rgb(255, 240, 160));
  }
  c.round_rect({0, 223, 256, 256}, 8, argb(230, 30, 60, 140));
  c.line(8, 227, 248, 227, 1, kRim);
  centred(c, f.medium.get(), "お知らせ", 128, 231, kWhite);
}

}  // namespace

void add_phase_pictures(std::vector<PictureSpec>& t) {
  t.push_back({9806, 256, 256, "map banners 0 and 1", [](Canvas& c, const Fonts& f) {
                 banner_pair(c, f, "作戦開始", "拠点防衛", rgb(80, 140, 255));
               }});
  t.push_back({9807, 256, 256, "map banners 2 and 3", [](Canvas& c, const Fonts& f) {
                 banner_pair(c, f, "戦闘開始", "ターン開始", rgb(255, 120, 60));
               }});
  t.push_back({9808, 256, 256, "map banners 4 and 5",
               [](Canvas& c, const Fonts& f) { banner_pair(c, f, "勝利", "撤退", rgb(120, 220, 140)); }});
  t.push_back({9707, 256, 256, "side banner of the player's phase",
               [](Canvas& c, const Fonts& f) { side_banner(c, f, "味方フェイズ", rgb(60, 120, 255)); }});
  t.push_back({9697, 256, 256, "side banner of the enemy's phase",
               [](Canvas& c, const Fonts& f) { side_banner(c, f, "敵フェイズ", rgb(255, 60, 50)); }});
  t.push_back({9709, 512, 512, "map caption 1: the stage-0 briefing", [](Canvas& c, const Fonts& f) {
                 caption(c, f, "作戦目標", "村へ向かう敵部隊を", "すべて撃破せよ", rgb(40, 70, 140));
               }});
  t.push_back(
      {9739, 512, 512, "map caption 101: the stage-0 briefing's terms", [](Canvas& c, const Fonts& f) {
         caption(c, f, "勝敗条件", "勝利: 敵部隊の全滅", "敗北: 主人公の撃破", rgb(40, 110, 80));
       }});
  t.push_back({8975, 512, 512, "game-over caption", [](Canvas& c, const Fonts& f) {
                 caption(c, f, "GAME OVER", "戦いは終わった", "タイトルへ戻ります", rgb(120, 20, 20));
               }});
  t.push_back({9805, 512, 512, "map result sheet", result_sheet});
  t.push_back({9798, 256, 256, "map notice sheet", notice_sheet});
  for (const CastMember& m : demo_cast()) {
    if (m.role != CastRole::Party || m.chara > 22) continue;
    const CastMember* p = &m;
    t.push_back({kTopScorerPortraits[m.chara], 256, 256,
                 "result portrait of character " + std::to_string(m.chara),
                 [p](Canvas& c, const Fonts&) { portrait(c, *p); }});
  }
}

}  // namespace demo
