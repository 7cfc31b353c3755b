// The ending's pictures: square textures of the sizes the scene's slots copy them
// into (512 or 1024), with the parts its sprites show where its tables look for them.
#include <algorithm>
#include <cmath>
#include <string>

#include "adv/ending/ending_art.h"
#include "host/gfx/glyph.h"
#include "tools/demo/cast.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kGold = rgb(232, 196, 110);
constexpr uint32_t kShadow = argb(170, 0, 0, 0);

// The ending tells what became of the demo's own cast. Its heroine slots (by heroine
// index; 3, the guide, is the one a game of the demo ends with) and its other portraits
// (the one after the first six, the one of the later portraits, and the hero with the
// heroine beside him) each take a member of the cast, drawn in the cast's colours.
struct Person {
  int16_t chara;  // the cast member drawn
  const char* line;
  int16_t beside = 0;  // a second member drawn beside the first, 0 for none
};
constexpr Person kHeroines[7] = {
    {7, "村の子らに魔術を教えている"},
    {5, "北の見張り塔をあずかっている"},
    {14, "癒し手として街道を歩いている"},
    {3, "いまも村の案内役をつとめている"},
    {11, "砦の守りを若い者にゆずり、\nいまは畑を耕している"},
    {101, "槍をおき、粉ひき小屋で働いている"},
    {100, "帝国へ帰り、\n村へ長い手紙を書いている"},
};
constexpr const char* kScoutLost = "北の森に眠る。\n春ごとに村の子らが花をそえる";
constexpr Person kAfterFirstSix = {3, "この旅のことを、\n村の記録に書きのこした"};
constexpr Person kLaterPortrait = {5, "ふたりで村の学び舎をひらき、\n子らに剣と魔術を教えている", 7};
constexpr Person kHero = {1, "そして、そのとなりに"};

std::string name_of(const Person& p) {
  std::string name = cast_member(p.chara)->name;
  if (p.beside != 0) name += std::string("と") + cast_member(p.beside)->name;
  return name;
}

// The cast roll and the cast names: the demo's cast in the order they meet the player,
// then the village the story is about. The cast names show the first seventeen.
struct Credit {
  const char* name;
  const char* role;
};
constexpr Credit kCredits[ENDING_CAST_ITEMS] = {
    {"レオン", "旅の剣士"},         {"エリン", "村の案内役"},
    {"ガルド", "砦の守り手"},       {"カイル", "村の若者"},
    {"ミラ", "村の魔術師"},         {"ソラ", "旅の癒し手"},
    {"斥候", "帝国の斥候"},         {"槍兵", "帝国の槍兵"},
    {"帝国軍", "北から来た軍勢"},   {"第1部隊", "レオンたちの部隊"},
    {"北の森", "ガルドの森"},       {"星の夜", "あの日の空"},
    {"祭りの灯り", "村の広場"},     {"村長", "タルヴィンの村長"},
    {"鐘つき", "広場の鐘"},         {"村の子どもたち", "祭りの広場で"},
    {"村の人々", "タルヴィンの村"}, {"宿屋の主人", "旅人の宿"},
    {"粉屋", "川辺の粉ひき小屋"},   {"羊飼い", "丘の牧場"},
    {"森番", "森の小屋"},           {"大工の組", "見張り塔の普請"},
    {"石工の組", "石の防壁"},       {"旅の商人", "街道の市"},
    {"そして", "あなた"},
};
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

// A cast member from the chest up against a soft sky: the portrait's 640 x 480.
// Two members stand side by side, each in a narrower box.
void portrait_scene(Canvas& c, const CastMember& m, uint32_t sky_top, uint32_t sky_bottom,
                    const CastMember* beside = nullptr) {
  c.vertical_gradient({0, 0, 640, 480}, sky_top, sky_bottom);
  c.circle(520, 110, 60, argb(90, 255, 250, 220));
  if (beside) {
    cast_bust(c, m, {20, 160, 320, 480});
    cast_bust(c, *beside, {320, 160, 620, 480});
  } else {
    cast_bust(c, m, {160, 100, 480, 480});
  }
  // The bust's shoulders run on below its box; the caption strips start at y 512, so
  // nothing of the figure may stand below the portrait's 480 rows.
  for (int y = 480; y < 600; ++y)
    for (int x = 0; x < 640; ++x) c.set(x, y, 0);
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
  portrait_scene(c, *cast_member(p.chara), rgb(150, 180, 220), rgb(240, 220, 200),
                 p.beside != 0 ? cast_member(p.beside) : nullptr);
  caption(c, f, name_of(p), line, caption_height);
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
// A page a string, two years a page; a page too long for a line goes on in a second
// literal, in parentheses so that the two read as one string and not as a lost comma.
constexpr const char* kChronology[3] = {
    ("一年目\n  帝国の斥候が北の森を去る。\n  タルヴィンの村に祭りがもどる。\n\n二年目\n  "
     "見張り塔に門がひらかれる。"),
    "三年目\n  森の門まで街道がのびる。\n  ソラが癒し手の旅に出る。\n\n四年目\n  広場に新しい鐘がかかる。",
    "六年目\n  ミラが村に学び舎をひらく。\n\n九年目\n  七つの誓いが果たされる。",
};

// The chronology's close, below the last page's years: the tenth year, and the
// village under its festival lights, a lantern string over the roofs and the bell
// tower.
void chronology_close(Canvas& c, const Fonts& f) {
  text_with_shadow(c, f.medium.get(), "十年目\n  タルヴィンの村に、ふたたび祭りの灯がともる。", 20, 224,
                   kWhite);
  c.round_rect({20, 300, 492, 500}, 14, rgb(14, 18, 44));
  c.vertical_gradient({24, 304, 488, 488}, rgb(18, 24, 60), rgb(80, 56, 84));
  for (int k = 0; k < 14; ++k) c.circle(40 + 33 * k, 314 + 17 * (k * 7 % 5), 1.2, argb(200, 255, 255, 230));
  // The roofs and, in the middle, the bell tower.
  const uint32_t roof = rgb(30, 24, 40);
  for (int k = 0; k < 6; ++k) {
    const double x = 40 + 76 * k, w = 58, top = 410 - 14 * (k % 3);
    c.fill({x, top, x + w, 496}, roof);
    c.polygon({{x - 6, top}, {x + w / 2, top - 26}, {x + w + 6, top}}, roof);
    c.fill({x + 12, top + 16, x + 22, top + 28}, rgb(250, 200, 110));
    c.fill({x + w - 22, top + 16, x + w - 12, top + 28}, rgb(250, 200, 110));
  }
  c.fill({242, 340, 270, 496}, roof);
  c.polygon({{236, 340}, {256, 308}, {276, 340}}, roof);
  c.circle(256, 356, 7, kGold);
  c.fill({24, 488, 488, 500}, rgb(20, 16, 28));
  // The lantern string, hung from the tower to both ends of the street.
  auto lantern_y = [](int k) { return 352 + 28 * std::sin(3.14159265 * k / 7); };
  for (int side : {-1, 1})
    for (int k = 1; k <= 6; ++k) {
      const double x = 256 + side * 36.0 * k, y = lantern_y(k);
      c.line(x - side * 36.0, lantern_y(k - 1), x, y, 1, rgb(90, 70, 60));
      c.circle(x, y, 9, argb(70, 255, 190, 90));
      c.circle(x, y, 4, rgb(255, 200, 110));
    }
}

// A made-up name for the k-th line of the staff roll, the same on every build.
std::string staff_name(int k) {
  static const char* kFamily[] = {"森", "川", "石", "高", "小", "田", "山", "中", "原", "北", "西", "岡"};
  static const char* kFamily2[] = {"田", "野", "本", "川", "原", "村", "井", "沢", "谷"};
  static const char* kGiven[] = {"ゆう", "あき", "ひろ", "みな", "けい",  "さと",
                                 "なお", "はる", "まり", "しん", "りょう"};
  static const char* kGiven2[] = {"こ", "と", "み", "し", "や", "き", "え"};
  const unsigned h = static_cast<unsigned>(k) * 2654435761u;
  return std::string(kFamily[h % 12]) + kFamily2[(h / 12) % 9] + "　" + kGiven[(h / 108) % 11] +
         kGiven2[(h / 1188) % 7];
}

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
        text_with_shadow(c, f.medium.get(), kCredits[k].name, it.u + 6, it.v + 8, kGold);
        text_with_shadow(c, f.small.get(), kCredits[k].role, it.u + 16, it.v + 38, kWhite);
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
    add(6212 + h, 1024, std::string("portrait of ") + name_of(kHeroines[h]),
        [h, height](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[h], kHeroines[h].line, height); });
  }
  add(6218, 1024, "portrait of the chronicler",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kAfterFirstSix, kAfterFirstSix.line, 50); });
  add(6219, 1024, "portrait of Sorrel (survived)",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[6], kHeroines[6].line, 90); });
  add(6220, 1024, "portrait of Sorrel (lost)",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kHeroines[6], kScoutLost, 90); });
  add(6221, 1024, "portrait of the teachers",
      [](Canvas& c, const Fonts& f) { portrait(c, f, kLaterPortrait, kLaterPortrait.line, 90); });
  // The last portrait: the hero, with the chosen heroine's name strip under the caption.
  add(6222, 1024, "portrait of the hero, with the heroines' name strips", [](Canvas& c, const Fonts& f) {
    portrait_scene(c, *cast_member(kHero.chara), rgb(250, 190, 140), rgb(120, 80, 120));
    caption(c, f, name_of(kHero), kHero.line, 50);
    glow(c);
    for (int h = 0; h < 7; ++h) {
      const double v = Ending_HeroineNameV(h);
      c.fill({0, v, 400, v + 50}, argb(150, 10, 12, 30));
      text_with_shadow(c, f.medium.get(), name_of(kHeroines[h]), 150, static_cast<int>(v) + 14, kGold);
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
      if (f.large) c.text(f.large.get(), kCredits[k].name, x, y, kGold);
      if (f.small) c.text(f.small.get(), kCredits[k].role, x + 20, y + 34, rgb(200, 200, 220));
    });
  // The chronology: three pages of years; the last closes on the village it tells of,
  // in the lower half that the roll shows after the last year has gone by.
  for (int k = 0; k < 3; ++k)
    add(6244 + k, 512, "chronology page " + std::to_string(k), [k](Canvas& c, const Fonts& f) {
      text_with_shadow(c, f.medium.get(), kChronology[k], 20, 40, kWhite);
      if (k == 2) chronology_close(c, f);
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
          text += staff_name(i * 20 + l);
        }
        block(c, f, it, kStaffHeadings[i][0] ? kStaffHeadings[i] : "ほか", text);
      }
    });
}

}  // namespace demo
