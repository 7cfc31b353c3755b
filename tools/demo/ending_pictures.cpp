// The ending's pictures: square textures of the sizes the scene's slots copy them
// into (512 or 1024), with the parts its sprites show where its tables look for them.
#include <algorithm>
#include <cmath>
#include <string>

#include "adv/ending/ending_art.h"
#include "host/gfx/glyph.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kGold = rgb(232, 196, 110);
constexpr uint32_t kShadow = argb(170, 0, 0, 0);

// The heroines by heroine index (3, the guide, is the one a game of the demo ends
// with), then the other portraits (the chronicler, the old guard, the last one) with
// their colours.
struct Person {
  const char* name;
  const char* line;
  uint32_t hair, robe;
};
constexpr Person kHeroines[7] = {
    {"リゼ", "北の砦で見張りを続けている", rgb(90, 60, 40), rgb(60, 90, 150)},
    {"ヴェシカ", "川辺に小さな学校をひらいた", rgb(200, 80, 60), rgb(150, 60, 90)},
    {"ティメル", "自分の鍛冶場へ帰っていった", rgb(60, 50, 50), rgb(110, 100, 70)},
    {"エリン", "いまも村の案内役をつとめている", rgb(230, 200, 120), rgb(60, 130, 110)},
    {"パルヴァネ", "新しい評議会の席につき、\nいまも皆と言い争っている", rgb(40, 40, 70), rgb(120, 60, 140)},
    {"ハドリエ", "レッシングの果樹園を守っている", rgb(160, 110, 60), rgb(70, 120, 60)},
    {"ソレル", "癒し手として街道を歩いている。\nあの冬の傷あとを手に残したまま", rgb(220, 220, 230),
     rgb(90, 90, 110)},
};
constexpr const char* kSorrelLost = "峠の雪が解けはじめるころ、\n春ごとに思い出される";

void text_with_shadow(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, int x, int y,
                      uint32_t colour) {
  if (!font) return;
  c.text(font, text, x + 1, y + 1, kShadow);
  c.text(font, text, x, y, colour);
}

void centred(Canvas& c, host::gfx::GlyphFont* font, const std::string& text, double cx, double cy,
             uint32_t colour) {
  if (!font) return;
  const int w = Canvas::text_width(font, text);
  const int h = font->metrics().height;
  text_with_shadow(c, font, text, static_cast<int>(std::lround(cx - w / 2.0)),
                   static_cast<int>(std::lround(cy - h / 2.0)), colour);
}

// A figure from the waist up against a soft sky: the portrait's 640 x 480.
void portrait_scene(Canvas& c, uint32_t hair, uint32_t robe, uint32_t sky_top, uint32_t sky_bottom) {
  c.vertical_gradient({0, 0, 640, 480}, sky_top, sky_bottom);
  c.circle(520, 110, 60, argb(90, 255, 250, 220));
  c.polygon({{180, 480}, {250, 300}, {390, 300}, {460, 480}}, robe);
  c.round_rect({236, 120, 404, 300}, 70, hair);
  c.circle(320, 200, 62, rgb(248, 220, 198));
  c.round_rect({250, 120, 390, 170}, 30, hair);
  c.circle(298, 205, 6, rgb(40, 40, 60));
  c.circle(342, 205, 6, rgb(40, 40, 60));
}

// The caption strip at (0, 512): the name and one or two lines of what became of her.
void caption(Canvas& c, const Fonts& f, const std::string& name, const std::string& line, int height) {
  c.fill({0, 512, 400, 512.0 + height}, argb(150, 10, 12, 30));
  c.fill({0, 512, 4, 512.0 + height}, kGold);
  text_with_shadow(c, f.medium.get(), name, 14, 516, kGold);
  text_with_shadow(c, f.small.get(), line, 130, 520, kWhite);
}

// The glow over the portrait at (512, 512), 512 x 480: a soft light that fades out
// well inside its sprite's edges.
void glow(Canvas& c) {
  constexpr double cx = 512 + 300, cy = 512 + 200, radius = 200;
  c.shape(
      {cx - radius, cy - radius, cx + radius, cy + radius},
      [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; },
      [=](double x, double y) {
        const double d = std::min(1.0, std::hypot(x - cx, y - cy) / radius);
        return argb(static_cast<uint32_t>(std::lround(110 * (1 - d) * (1 - d))), 255, 240, 200);
      });
}

void portrait(Canvas& c, const Fonts& f, const Person& p, const std::string& line, int caption_height) {
  portrait_scene(c, p.hair, p.robe, rgb(150, 180, 220), rgb(240, 220, 200));
  caption(c, f, p.name, line, caption_height);
  glow(c);
}

// A title caption in the 512 x 480 the title sprite shows.
void title(Canvas& c, const Fonts& f, const std::string& big, const std::string& small) {
  centred(c, f.large.get(), big, 256, small.empty() ? 240 : 224, kGold);
  if (!small.empty()) centred(c, f.medium.get(), small, 256, 262, kWhite);
}

// A staff or chronology item: a heading and lines, drawn inside its rectangle.
void block(Canvas& c, const Fonts& f, const EndingRollItem& it, const std::string& heading,
           const std::string& lines) {
  const int x = it.u + 8, y = it.v + 6;
  text_with_shadow(c, f.medium.get(), heading, x, y, kGold);
  text_with_shadow(c, f.small.get(), lines, x + 12, y + 26, kWhite);
}

constexpr const char* kStaffHeadings[ENDING_STAFF_ITEMS] = {
    "タルヴィン",
    "監督",
    "原作",
    "シナリオ",
    "キャラクターデザイン",
    "原画",
    "背景",
    "音楽",
    "プログラム",
    "効果音",
    "音声",
    "ムービー",
    "テスト",
    "協力",
    "スペシャルサンクス",
    "",
    "プロデューサー",
    "宣伝",
    "",
    "謝辞",
    "企画",
    "制作",
    "そして、あなたへ",
};
constexpr const char* kChronology[3] = {
    "一年目\n  北の峠が閉ざされる。\n  リゼが見張りにつく。\n\n二年目\n  レッシング包囲戦。",
    "三年目\n  評議会がふたたび開かれる。\n  街道がひらかれる。\n\n四年目\n  香料の船団が帰ってくる。",
    "六年目\n  川辺に学校ができる。\n\n九年目\n  七つの誓いが果たされる。",
};

}  // namespace

void add_ending_pictures(std::vector<PictureSpec>& t) {
  auto add = [&t](int number, uint32_t size, std::string what,
                  std::function<void(Canvas&, const Fonts&)> draw) {
    t.push_back({number, size, size, "ending: " + std::move(what), std::move(draw)});
  };

  // The staff roll's tall picture: 640 x 1024 of dawn, shown as it scrolls up.
  add(ENDING_PICTURE_STAFF_BACK, 1024, "staff roll background", [](Canvas& c, const Fonts&) {
    c.vertical_gradient({0, 0, 640, 1024}, rgb(20, 30, 80), rgb(250, 200, 150));
    for (int k = 0; k < 5; ++k) c.circle(120 + 110 * k, 1024, 180 + 20 * (k % 2), rgb(70, 60, 90));
  });
  // The cast roll: 196 x 70 cells, seven to a column.
  for (int pic = 0; pic < 2; ++pic)
    add(6206 + pic, 512, "cast roll " + std::to_string(pic), [pic](Canvas& c, const Fonts& f) {
      for (int k = pic * 14; k < ENDING_CAST_ITEMS && k < pic * 14 + 14; ++k) {
        const EndingRollItem& it = ENDING_CAST_ROLL[k];
        const std::string role = k < 7 ? kHeroines[k].name : "村人 " + std::to_string(k - 6);
        text_with_shadow(c, f.medium.get(), role, it.u + 6, it.v + 8, kGold);
        text_with_shadow(c, f.small.get(), "出演　キャスト " + std::to_string(k + 1), it.u + 16, it.v + 38,
                         kWhite);
      }
    });
  const char* titles[4][2] = {
      {"タルヴィン", ""}, {"エピローグ", "七つの誓い"}, {"それから数年後", ""}, {"キャスト", ""}};
  for (int k = 0; k < 4; ++k)
    add(6208 + k, 512, std::string("title ") + titles[k][0],
        [k, titles](Canvas& c, const Fonts& f) { title(c, f, titles[k][0], titles[k][1]); });
  // The heroines' portraits (6212 to 6217 in heroine order but Sorrel's), then the others.
  for (int h = 0; h < 6; ++h) {
    const int height = h == 4 ? 90 : 50;
    add(6212 + h, 1024, std::string("portrait of ") + kHeroines[h].name,
        [h, height](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[h], kHeroines[h].line, height); });
  }
  add(6218, 1024, "portrait of the chronicler", [](Canvas& c, const Fonts& f) {
    portrait(c, f, {"ケッサ", "年代記を書きつづけている", rgb(30, 30, 30), rgb(40, 40, 60)},
             "年代記を書きつづけている", 50);
  });
  add(6219, 1024, "portrait of Sorrel (survived)",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[6], kHeroines[6].line, 90); });
  add(6220, 1024, "portrait of Sorrel (lost)",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[6], kSorrelLost, 90); });
  add(6221, 1024, "portrait of the old guard", [](Canvas& c, const Fonts& f) {
    portrait(c, f,
             {"オリン隊長", "海辺の町に退いて、\n長い手紙を書いている", rgb(150, 150, 150), rgb(100, 60, 40)},
             "海辺の町に退いて、\n長い手紙を書いている", 90);
  });
  // The last portrait: the hero, with the chosen heroine's name strip under the caption.
  add(6222, 1024, "portrait of the hero, with the heroines' name strips", [](Canvas& c, const Fonts& f) {
    portrait_scene(c, rgb(50, 40, 30), rgb(50, 70, 120), rgb(250, 190, 140), rgb(120, 80, 120));
    caption(c, f, "アレン", "そして、そのとなりに", 50);
    glow(c);
    for (int h = 0; h < 7; ++h) {
      const double v = Ending_HeroineNameV(h);
      c.fill({0, v, 400, v + 50}, argb(150, 10, 12, 30));
      text_with_shadow(c, f.medium.get(), kHeroines[h].name, 150, static_cast<int>(v) + 14, kGold);
    }
  });
  // The photographs: the second one's lower part (at 0, 512) lies along the screen's foot.
  add(ENDING_PICTURE_PHOTO_1, 1024, "photograph: the company", [](Canvas& c, const Fonts& f) {
    c.fill({0, 0, 640, 480}, rgb(60, 50, 40));
    c.vertical_gradient({30, 30, 610, 450}, rgb(230, 210, 170), rgb(170, 140, 100));
    for (int k = 0; k < 6; ++k) {
      const double x = 100 + 88 * k;
      c.circle(x, 250, 26, rgb(90, 70, 50));
      c.polygon({{x - 36, 450}, {x - 22, 280}, {x + 22, 280}, {x + 36, 450}}, rgb(90, 70, 50));
    }
    centred(c, f.small.get(), "あくる春、仲間たちと", 320, 60, rgb(80, 60, 40));
  });
  add(ENDING_PICTURE_PHOTO_2, 1024, "photograph: the wedding, and its strip", [](Canvas& c, const Fonts& f) {
    c.fill({0, 0, 640, 480}, rgb(50, 40, 40));
    c.vertical_gradient({30, 30, 610, 450}, rgb(240, 230, 210), rgb(190, 170, 150));
    c.circle(320, 200, 120, argb(120, 255, 255, 240));
    for (double x : {280.0, 360.0}) {
      c.circle(x, 240, 28, rgb(80, 60, 60));
      c.polygon({{x - 40, 450}, {x - 24, 272}, {x + 24, 272}, {x + 40, 450}}, rgb(80, 60, 60));
    }
    c.fill({0, 512, 512, 592}, argb(160, 20, 16, 12));
    text_with_shadow(c, f.medium.get(), "誓いの年、レッシングにて", 40, 540, kWhite);
  });
  add(ENDING_PICTURE_CLOSING, 1024, "closing picture", [](Canvas& c, const Fonts& f) {
    c.vertical_gradient({0, 0, 640, 480}, rgb(250, 200, 150), rgb(110, 70, 110));
    c.circle(320, 300, 90, argb(160, 255, 240, 200));
    c.circle(320, 300, 60, rgb(255, 236, 190));
    c.fill({0, 380, 640, 480}, rgb(60, 40, 60));
    centred(c, f.large.get(), "こうして、年代記は閉じられる", 320, 120, kWhite);
  });
  // The cast names, drawn where their sprites put them: even names on the left
  // (the sprite at x -50), odd ones lower and right (at x 50); added on the screen.
  for (int k = 0; k < ENDING_CAST_NAME_COUNT; ++k)
    add(ENDING_PICTURE_FIRST_NAME + k, 512, "cast name " + std::to_string(k), [k](Canvas& c, const Fonts& f) {
      const int x = 90, y = k % 2 ? 300 : 160;
      const std::string name = k < 7 ? kHeroines[k].name : "キャスト " + std::to_string(k + 1);
      if (f.large) c.text(f.large.get(), name, x, y, kGold);
      if (f.small) c.text(f.small.get(), name + " 役", x + 20, y + 34, rgb(200, 200, 220));
    });
  // The chronology: three pages of years.
  for (int k = 0; k < 3; ++k)
    add(6244 + k, 512, "chronology page " + std::to_string(k), [k](Canvas& c, const Fonts& f) {
      text_with_shadow(c, f.medium.get(), kChronology[k], 20, 40, kWhite);
    });
  // The staff roll: each item's heading and lines in the rectangle it shows.
  for (int pic : {6247, 6248, 6249, 6250, 25368})
    add(pic, 512, "staff roll " + std::to_string(pic), [pic](Canvas& c, const Fonts& f) {
      for (int i = 0; i < ENDING_STAFF_ITEMS; ++i) {
        const EndingRollItem& it = ENDING_STAFF_ROLL[i];
        if (it.picture != pic) continue;
        const int lines = std::max(1, (it.height - 30) / 16);
        std::string text;
        for (int l = 0; l < lines && l < 20; ++l) {
          // Appended piece by piece, as GCC 12 at -O3 reads a sum of a literal and a
          // string for an overlapping copy (a false -Wrestrict).
          if (l) text += '\n';
          text += "スタッフ ";
          text += std::to_string(i * 20 + l + 1);
        }
        block(c, f, it, kStaffHeadings[i][0] ? kStaffHeadings[i] : "ほか", text);
      }
    });
}

}  // namespace demo
