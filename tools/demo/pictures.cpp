#include "tools/demo/pictures.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "COMMON_TASK/dialog_art.h"
#include "COMMON_TASK/message_window_art.h"
#include "COMMON_TASK/window_art.h"
#include "host/gfx/glyph.h"
#include "tools/demo/cast.h"

namespace demo {

// Background 0 is picture 18, 1 is 20, 2 is 23; event picture 0 is 262.
const SceneMap kBackgrounds[4] = {{0, 18}, {1, 20}, {2, 23}, {3, 26}};
const SceneMap kEventPictures[1] = {{0, 262}};
// The game's pose tables: character 2's poses start at picture 3780, character 3's
// at 3790; their name plates are 8775 and 8776.
// The story's speakers by their cast numbers: Erin and Gard.
const CharacterMap kCharacters[2] = {{3, {3790, 3791}, 8776}, {11, {3978, 3979}, 8784}};

Fonts::Fonts() {
  auto make = [](int height) { return host::gfx::GlyphFont::create(host::gfx::FontSpec{height, {}}); };
  tiny = make(10);
  digits = make(15);
  digits_large = make(26);
  small = make(12);
  medium = make(16);
  large = make(24);
}
Fonts::~Fonts() = default;

namespace {

// The demo's colours: night blue panels with a gold rim.
constexpr uint32_t kPanelTop = argb(235, 40, 56, 104);
constexpr uint32_t kPanelBottom = argb(235, 18, 24, 56);
constexpr uint32_t kGold = rgb(232, 196, 110);
constexpr uint32_t kGoldDark = rgb(150, 110, 50);
constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kHighlight = argb(255, 255, 240, 200);

void centred_text(Canvas& c, host::gfx::GlyphFont* font, std::string_view text, const Rect& r,
                  uint32_t colour) {
  if (!font) return;
  const int w = Canvas::text_width(font, text);
  const int h = font->metrics().height;
  const int x = static_cast<int>(std::lround((r.x0 + r.x1 - w) / 2));
  const int y = static_cast<int>(std::lround((r.y0 + r.y1 - h) / 2));
  c.text(font, text, x + 1, y + 1, argb(160, 0, 0, 0));
  c.text(font, text, x, y, colour);
}

// As centred_text, squeezed across to the rectangle's width less 2 pixels a side.
void centred_condensed(Canvas& c, host::gfx::GlyphFont* font, std::string_view text, const Rect& r,
                       uint32_t colour) {
  if (!font) return;
  const int room = static_cast<int>(r.x1 - r.x0) - 4;
  const int w = std::min(Canvas::text_width(font, text), room);
  const int h = font->metrics().height;
  const int x = static_cast<int>(std::lround((r.x0 + r.x1 - w) / 2));
  const int y = static_cast<int>(std::lround((r.y0 + r.y1 - h) / 2));
  condensed_text(c, font, text, x + 1, y + 1, room, argb(160, 0, 0, 0));
  condensed_text(c, font, text, x, y, room, colour);
}

// A panel with the gold rim, as buttons, plates and dialogs use it.
void panel(Canvas& c, const Rect& r, double radius, uint32_t top = kPanelTop,
           uint32_t bottom = kPanelBottom) {
  const double h = std::max(1.0, r.y1 - r.y0);
  c.shape(
      r, [&](double x, double y) { return round_rect_distance(r, radius, x, y); },
      [&](double, double y) { return mix(top, bottom, (y - r.y0) / h); });
  c.round_frame(r, radius, 2.0, kGold);
  const Rect inner{r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2};
  c.round_frame(inner, std::max(0.0, radius - 2), 1.0, argb(200, 20, 16, 8));
}

// --- backgrounds (1024 x 1024; the screen shows the top-left 640 x 480 at rest)

void house(Canvas& c, double x, double ground, double w, double h, uint32_t wall, uint32_t roof) {
  c.fill({x, ground - h, x + w, ground}, wall);
  c.polygon({{x - 10, ground - h}, {x + w / 2, ground - h - w * 0.45}, {x + w + 10, ground - h}}, roof);
  c.round_rect({x + w * 0.2, ground - h * 0.7, x + w * 0.4, ground - h * 0.4}, 2, rgb(255, 210, 120));
  c.round_rect({x + w * 0.6, ground - h * 0.7, x + w * 0.8, ground - h * 0.4}, 2, rgb(255, 200, 110));
  c.fill({x + w * 0.42, ground - h * 0.45, x + w * 0.58, ground}, rgb(60, 36, 30));
}

void village_at_dusk(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 1024, 400}, rgb(30, 40, 100), rgb(250, 150, 90));
  c.circle(520, 250, 70, argb(90, 255, 220, 150));
  c.circle(520, 250, 52, rgb(255, 214, 140));
  c.circle(160, 480, 260, rgb(70, 70, 96));
  c.circle(760, 520, 330, rgb(62, 60, 88));
  c.vertical_gradient({0, 380, 1024, 1024}, rgb(60, 54, 66), rgb(30, 26, 34));
  house(c, 40, 380, 120, 90, rgb(120, 90, 80), rgb(90, 40, 40));
  house(c, 210, 380, 90, 70, rgb(110, 96, 86), rgb(70, 50, 60));
  house(c, 450, 380, 150, 110, rgb(128, 100, 84), rgb(96, 46, 42));
  house(c, 680, 380, 110, 80, rgb(112, 92, 80), rgb(80, 44, 50));
  c.polygon({{200, 1024}, {340, 380}, {400, 380}, {600, 1024}}, rgb(96, 84, 80));
  for (int k = 0; k < 5; ++k) {  // lanterns along the street
    const double y = 420 + 60.0 * k, spread = 40 + 40.0 * k;
    c.circle(370 - spread, y, 10 + 2 * k, argb(70, 255, 200, 120));
    c.circle(370 - spread, y, 4 + k, rgb(255, 220, 150));
  }
}

void tree(Canvas& c, double x, double ground, double size, uint32_t leaf) {
  c.fill({x - size * 0.08, ground - size * 1.2, x + size * 0.08, ground}, rgb(70, 48, 32));
  c.circle(x, ground - size * 1.3, size * 0.55, leaf);
  c.circle(x - size * 0.35, ground - size * 1.05, size * 0.4, leaf);
  c.circle(x + size * 0.35, ground - size * 1.05, size * 0.4, leaf);
}

// The forest path at the two times the story passes it: at dusk, right after the
// village at dusk, and at night, after night has fallen.
void forest_path(Canvas& c, bool night) {
  if (night) {
    c.vertical_gradient({0, 0, 1024, 420}, rgb(8, 10, 34), rgb(40, 44, 90));
    Lcg stars{0x57A26u};
    for (int i = 0; i < 160; ++i) {
      const Dot d = stars.dot(1024, 0, 360, 0.6, 1);
      c.circle(d.x, d.y, d.radius, argb(210, 255, 255, 230));
    }
    c.circle(760, 120, 40, argb(60, 255, 255, 220));
    c.circle(760, 120, 28, rgb(250, 246, 220));
  } else {
    c.vertical_gradient({0, 0, 1024, 420}, rgb(96, 84, 150), rgb(250, 176, 110));
    c.circle(700, 420, 70, argb(150, 255, 210, 140));
  }
  const uint32_t ground_top = night ? rgb(30, 44, 36) : rgb(84, 100, 60);
  const uint32_t ground_bottom = night ? rgb(10, 18, 14) : rgb(36, 50, 30);
  c.vertical_gradient({0, 420, 1024, 1024}, ground_top, ground_bottom);
  for (int i = 0; i < 12; ++i)
    tree(c, 40 + i * 90.0, 440, 110, night ? rgb(16, 34 + (i % 3) * 6, 28) : rgb(46, 74 + (i % 3) * 10, 50));
  c.polygon({{250, 1024}, {300, 440}, {340, 440}, {520, 1024}}, night ? rgb(62, 58, 64) : rgb(150, 118, 90));
  tree(c, 80, 700, 220, night ? rgb(12, 26, 20) : rgb(36, 62, 40));
  tree(c, 560, 720, 240, night ? rgb(10, 24, 18) : rgb(32, 58, 38));
  // Fireflies at night, the last light on the leaves at dusk.
  Lcg r{0xF0E57u};
  for (int i = 0; i < 200; ++i) {
    const Dot d = r.dot(1024, 450, 574, 2, 3);
    c.circle(d.x, d.y, d.radius, night ? argb(170, 200, 240, 140) : argb(150, 255, 190, 110));
  }
}

void forest_at_dusk(Canvas& c, const Fonts&) { forest_path(c, false); }
void forest_at_night(Canvas& c, const Fonts&) { forest_path(c, true); }

void night_sky(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 1024, 1024}, rgb(6, 8, 30), rgb(40, 40, 90));
  Lcg r{0x57A25u};
  for (int i = 0; i < 400; ++i) {
    const double x = r.unit() * 1024, y = r.unit() * 800, s = 0.6 + r.unit() * 1.4;
    c.circle(x, y, s, argb(static_cast<uint32_t>(140 + r.unit() * 115), 255, 255, 230));
  }
  c.circle(500, 160, 60, argb(60, 255, 255, 220));
  c.circle(500, 160, 44, rgb(250, 246, 220));
  c.circle(518, 150, 40, rgb(10, 14, 40));  // the crescent's shadow
  c.circle(300, 900, 420, rgb(20, 24, 40));
  c.circle(860, 860, 380, rgb(16, 20, 34));
}

// The memory of "a starry night like this": the two under the stars and a full moon,
// its light in soft rings, in the faded colours of a memory.
void memory_scene(Canvas& c, const Fonts&) {
  c.vertical_gradient({0, 0, 1024, 1024}, rgb(24, 26, 60), rgb(96, 80, 96));
  Lcg r{0x3E30Au};
  for (int i = 0; i < 220; ++i) {
    const Dot d = r.dot(640, 0, 300, 0.6, 1.2);
    c.circle(d.x, d.y, d.radius, argb(200, 255, 246, 220));
  }
  for (int k = 0; k < 6; ++k)
    c.ring(320, 200, 60.0 + 40 * k, 6, argb(static_cast<uint32_t>(90 - 14 * k), 255, 240, 200));
  c.circle(320, 200, 50, rgb(250, 240, 214));
  c.fill({0, 400, 1024, 1024}, rgb(40, 36, 48));
  // Two figures hand in hand against the moonlight.
  for (double x : {250.0, 380.0}) {
    c.circle(x, 300, 26, rgb(28, 22, 30));
    c.polygon({{x - 34, 480}, {x - 20, 330}, {x + 20, 330}, {x + 34, 480}}, rgb(28, 22, 30));
  }
  c.line(280, 390, 350, 390, 10, rgb(28, 22, 30));
}

// --- characters (512 x 512 with alpha; the figure stands on the lower edge)

struct Look {
  uint32_t hair, robe, robe_dark, eyes;
  bool long_hair;
};

Look look_of(int chara) {
  const CastMember& m = *cast_member(chara);
  return {m.hair, m.coat, mix(m.coat, rgb(0, 0, 0), 0.35), m.eyes, m.long_hair};
}

void figure(Canvas& c, const Look& look, int pose) {
  const double cx = 256;
  constexpr uint32_t kSkin = rgb(248, 220, 198);
  if (look.long_hair) c.round_rect({cx - 92, 96, cx + 92, 340}, 70, look.hair);
  c.polygon({{cx - 150, 512}, {cx - 70, 260}, {cx + 70, 260}, {cx + 150, 512}}, look.robe);
  c.polygon({{cx - 30, 512}, {cx - 12, 270}, {cx + 12, 270}, {cx + 30, 512}}, look.robe_dark);
  c.round_rect({cx - 84, 250, cx + 84, 300}, 22, look.robe);
  c.fill({cx - 22, 210, cx + 22, 262}, rgb(236, 204, 182));  // neck
  c.circle(cx, 165, 76, kSkin);
  // The fringe: the top of a larger circle, with three locks over the forehead.
  c.shape(
      {cx - 90, 60, cx + 90, 140},
      [=](double x, double y) { return std::max(std::hypot(x - cx, y - 160) - 86, y - 122); }, look.hair);
  for (int k = -1; k <= 1; ++k)
    c.polygon({{cx + 44 * k - 26, 118}, {cx + 44 * k + 26, 118}, {cx + 44 * k + 6 * k, 146}}, look.hair);
  // Eyes and mouth by pose: 0 calm, 1 smiling.
  for (double ex : {cx - 30.0, cx + 30.0}) {
    if (pose == 0) {
      c.circle(ex, 176, 11, kWhite);
      c.circle(ex, 177, 8, look.eyes);
      c.circle(ex + 3, 173, 3, kWhite);
    } else {
      c.shape(
          {ex - 14, 160, ex + 14, 180},
          [=](double x, double y) {
            return std::max(std::fabs(std::hypot(x - ex, y - 182) - 10) - 1.8, y - 180);
          },
          look.eyes);
    }
    c.line(ex - 12, 158, ex + 10, 156, 3, look.hair);  // brows
  }
  if (pose == 0) {
    c.line(cx - 9, 212, cx + 9, 212, 3, rgb(170, 90, 90));
  } else {
    c.shape(
        {cx - 18, 200, cx + 18, 222},
        [=](double x, double y) {
          return std::max(std::fabs(std::hypot(x - cx, y - 200) - 14) - 1.8, 204 - y);
        },
        rgb(190, 80, 80));
    c.circle(cx - 46, 198, 10, argb(90, 255, 120, 120));
    c.circle(cx + 46, 198, 10, argb(90, 255, 120, 120));
  }
}

// The plate stands 26 pixels above the message frame, which covers the rest of its
// strip: the name sits in that top band.
void name_plate(Canvas& c, const Fonts& f, const char* name) {
  panel(c, {2, 1, 200, 44}, 9);
  c.circle(20, 14, 6, kGold);
  c.text(f.large.get(), name, 34, 1, kWhite);
}

// --- window manager and dialogs

// The frame's rim at a distance d inward from the outer edge.
uint32_t rim(double d) {
  if (d < 1) return 0;
  if (d < 2) return argb(220, 30, 20, 10);
  if (d < 5) return mix(kGold, kGoldDark, (d - 2) / 3);
  if (d < 6) return argb(220, 30, 20, 10);
  return 0;
}

void window_frame(Canvas& c, const Fonts& f) {
  // Corners of 24 x 24 at (0,0), (0,25), (25,0), (25,25); the rim is rounded with
  // radius 12 and runs straight into the 10 x 10 edges.
  struct Corner {
    int x, y;
    bool right, bottom;
  };
  for (const Corner k : {Corner{0, 0, false, false}, Corner{0, 25, false, true}, Corner{25, 0, true, false},
                         Corner{25, 25, true, true}}) {
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const double px = (k.right ? 23 - x : x) + 0.5, py = (k.bottom ? 23 - y : y) + 0.5;
        const double R = 12;
        double d;
        if (px < R && py < R)
          d = R - std::hypot(R - px, R - py);
        else
          d = std::min(px, py);
        c.set(k.x + x, k.y + y, rim(d));
      }
  }
  // Edges: left, top, right, bottom, 10 x 10 each at y 52.
  for (int i = 0; i < 4; ++i)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const double d = i == 0 ? x + 0.5 : i == 1 ? y + 0.5 : i == 2 ? 9.5 - x : 9.5 - y;
        c.set(i * 11 + x, 52 + y, rim(d));
      }
  // Dialog buttons, 77 x 26: yes highlight (50,0), yes (50,26), no highlight (50,52), no (50,78).
  // The no button is also the save window's back button in load mode, so its label
  // reads for both.
  const char* labels[2] = {"はい", "キャンセル"};
  for (int b = 0; b < 2; ++b) {
    const double top = 52.0 * b;
    const Rect hl{50, top, 127, top + 26};
    const Rect bt{50, top + 26, 127, top + 52};
    c.round_rect(hl, 8, argb(255, 120, 100, 60));
    c.round_frame(hl, 8, 2, kHighlight);
    panel(c, bt, 8);
    host::gfx::GlyphFont* font =
        Canvas::text_width(f.medium.get(), labels[b]) > 70 ? f.small.get() : f.medium.get();
    centred_text(c, font, labels[b], bt, kWhite);
  }
  // Shade pieces around (106,106)-(128,128): corners 8 x 8, edges 3 or 4 wide.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      for (const auto& [ox, oy, rx, by] :
           {std::tuple{106, 106, false, false}, std::tuple{106, 120, false, true},
            std::tuple{120, 106, true, false}, std::tuple{120, 120, true, true}}) {
        const double px = (rx ? 7 - x : x) + 0.5, py = (by ? 7 - y : y) + 0.5;
        const double d = std::hypot(8 - px, 8 - py);
        const double a = std::clamp(8.5 - d, 0.0, 1.0);
        c.set(ox + x, oy + y, argb(static_cast<uint32_t>(std::lround(a * 255)), 0, 0, 0));
      }
    }
  c.fill({106, 115, 109, 119}, rgb(0, 0, 0));
  c.fill({115, 106, 119, 109}, rgb(0, 0, 0));
  c.fill({125, 115, 128, 119}, rgb(0, 0, 0));
  c.fill({115, 125, 119, 128}, rgb(0, 0, 0));
}

void window_tile(Canvas& c, const Fonts&) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // A quiet diagonal weave that repeats without seams.
      const bool light = ((x + y) / 8 + (x - y + 32) / 8) % 2 == 0;
      c.set(x, y, light ? rgb(40, 50, 92) : rgb(34, 42, 80));
    }
}

// The yes/no dialog's questions by type. A type that several callers open carries a
// question true for all of them: type 0 asks before a facility is built or demolished,
// a training starts and before going back to the title; the types no caller of the
// demo opens stay neutral too. Type 2 is the turn-3 question of the stage-0 events,
// whose yes sends for reinforcements; type 8's yes takes the reward as mana, its no
// as tendency for the squad. Two lines at most, clear of the buttons (type 9, the
// tall dialog, has room for a third), and lines short enough to stay inside the frame.
const char* const kDialogQuestions[DIALOG_TYPE_COUNT] = {
    "よろしいですか？",
    "上書きしますか？",
    "援軍を呼びますか？",
    "よろしいですか？",
    "よろしいですか？",
    "ターンを終了しますか？",
    "よろしいですか？",
    "ここまでの記録を\nセーブしますか？",
    "報酬はマナにしますか？\n（いいえ：部隊の傾向）",
    "この内容で\nよろしいですか？\n変更はあとで戻せません。",
    "よろしいですか？",
    "このキャラクターを\nマナに還しますか？",
    "チェックポイントから\nやり直しますか？",
};

void dialog_question(Canvas& c, const Fonts& f, const char* question) {
  c.text(f.medium.get(), question, 16, 20, kWhite);
}

// --- message window and choice list

void wait_cursor(Canvas& c, const Fonts&) {
  c.polygon({{8, 10}, {24, 10}, {16, 24}}, kGold);
  c.polygon({{11, 12}, {21, 12}, {16, 20}}, argb(255, 255, 236, 170));
}

void choice_bar(Canvas& c, const Fonts&) {
  // 64 x 48, drawn at half height: left cap 0-16, middle 16-48, right cap 48-64.
  // The row's first character stands on the left cap and its glyphs fill the top 21
  // of the 24 rows the bar is drawn in, so the bar has no rim: a warm, dark band that
  // fades in at its ends and its top, with a bright line only under the glyphs.
  c.fill({0, 0, 64, 48}, [](double x, double y) {
    const double ends = std::clamp(std::min(x, 64 - x) / 14.0, 0.0, 1.0);
    const double top = std::clamp(y / 6.0, 0.0, 1.0);
    const double a = 200 * ends * top;
    if (y >= 43 && y < 46) return argb(static_cast<uint32_t>(std::lround(230 * ends)), 255, 236, 180);
    return argb(static_cast<uint32_t>(std::lround(a)), 150, 90, 20);
  });
}

// --- ADV screen interface

void adv_frame_pieces(Canvas& c, const Fonts&) {
  // Corners of 19 x 19 at (0,0), (0,19), (19,0), (19,19); edges 15 x 4 (top, bottom)
  // at (38,0) and (38,4), 4 x 15 (left, right) at (38,8) and (42,8).
  for (int k = 0; k < 4; ++k) {
    const bool right = k >= 2, bottom = k % 2 == 1;
    const int ox = right ? 19 : 0, oy = bottom ? 19 : 0;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 19; ++x) {
        const double px = (right ? 18 - x : x) + 0.5, py = (bottom ? 18 - y : y) + 0.5;
        const double R = 10;
        const double d = px < R && py < R ? R - std::hypot(R - px, R - py) : std::min(px, py);
        uint32_t v = 0;
        if (d >= 0 && d < 1.5)
          v = kGold;
        else if (d >= 1.5 && d < 4)
          v = kGoldDark;
        c.set(ox + x, oy + y, v);
      }
  }
  for (int x = 38; x < 53; ++x) {
    c.set(x, 0, kGold);
    c.set(x, 1, kGoldDark);
    c.set(x, 2, kGoldDark);
    c.set(x, 3, kGoldDark);
    c.set(x, 4, kGoldDark);
    c.set(x, 5, kGoldDark);
    c.set(x, 6, kGoldDark);
    c.set(x, 7, kGold);
  }
  for (int y = 8; y < 23; ++y) {
    c.set(38, y, kGold);
    c.set(39, y, kGoldDark);
    c.set(40, y, kGoldDark);
    c.set(41, y, kGoldDark);
    c.set(42, y, kGoldDark);
    c.set(43, y, kGoldDark);
    c.set(44, y, kGoldDark);
    c.set(45, y, kGold);
  }
}

void icon_play(Canvas& c, double x, double y, double s, uint32_t col) {
  c.polygon({{x - s * 0.4, y - s * 0.5}, {x + s * 0.5, y}, {x - s * 0.4, y + s * 0.5}}, col);
}

// A button's face (a panel) or its hover highlight (a light wash the game draws
// over the face); returns the colour of the icon on it.
uint32_t button_face(Canvas& c, const Rect& r, double radius, bool highlight) {
  if (!highlight) {
    panel(c, r, radius);
    return kGold;
  }
  c.round_rect(r, radius, argb(110, 255, 240, 200));
  return kWhite;
}

void adv_interface_sheet(Canvas& c, const Fonts& f) {
  // Menu labels, 90 x 20, at x 0 and the y of each item: all in one font, the long
  // ones squeezed across to the label's width.
  struct Label {
    int y;
    const char* text;
  };
  for (const Label l : {Label{0, "ウィンドウ消去"}, Label{20, "セーブ"}, Label{40, "ロード"},
                        Label{60, "設定"}, Label{80, "ゲーム終了"}, Label{100, "閉じる"},
                        Label{150, "回想を終える"}, Label{170, "タイトルへ"}, Label{190, "画面モード"}})
    centred_condensed(c, f.medium.get(), l.text, {0, static_cast<double>(l.y), 90, l.y + 20.0}, kWhite);
  // Message-frame buttons 33 x 15 at y 120 (auto, skip, backlog), highlights at y 136.
  for (int b = 0; b < 3; ++b)
    for (int h = 0; h < 2; ++h) {
      const Rect r{33.0 * b, 120.0 + 16 * h, 33.0 * b + 33, 135.0 + 16 * h};
      const uint32_t col = button_face(c, r, 5, h == 1);
      const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
      if (b == 0) icon_play(c, cx, cy, 9, col);
      if (b == 1) {
        icon_play(c, cx - 4, cy, 8, col);
        icon_play(c, cx + 4, cy, 8, col);
      }
      if (b == 2)
        for (int k = -1; k <= 1; ++k) c.line(cx - 7, cy + 3 * k, cx + 7, cy + 3 * k, 1.5, col);
    }
  // Backlog buttons 52 x 22 at (90, 0/22/44) (close, stop voice, play voice) and
  // their highlights at x 142.
  for (int b = 0; b < 3; ++b)
    for (int h = 0; h < 2; ++h) {
      const Rect r{90.0 + 52 * h, 22.0 * b, 142.0 + 52 * h, 22.0 * b + 22};
      const uint32_t col = button_face(c, r, 6, h == 1);
      const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
      if (b == 0) {
        c.line(cx - 5, cy - 5, cx + 5, cy + 5, 2, col);
        c.line(cx - 5, cy + 5, cx + 5, cy - 5, 2, col);
      }
      if (b == 1) c.fill({cx - 5, cy - 5, cx + 5, cy + 5}, col);
      if (b == 2) icon_play(c, cx, cy, 11, col);
    }
  // Arrow columns 15 x 38 at (90,66) (older) and (118,66) (newer); the highlights
  // 13 x 13 and 13 x 9 at (105,66), (105,79), (133,66), (133,79).
  for (int k = 0; k < 2; ++k) {
    const double x0 = 90.0 + 28 * k;
    c.round_rect({x0, 66, x0 + 15, 104}, 4, kPanelBottom);
    const double dir = k == 0 ? -1 : 1;
    for (double cy : {76.0, 92.0}) {
      const double tip = cy + dir * 4;
      c.polygon({{x0 + 3, cy - dir * 3}, {x0 + 12, cy - dir * 3}, {x0 + 7.5, tip}}, kGold);
    }
    c.round_rect({x0 + 15, 66, x0 + 28, 79}, 3, argb(120, 255, 240, 200));
    c.round_rect({x0 + 15, 79, x0 + 28, 88}, 3, argb(120, 255, 240, 200));
  }
  // Scrollbar thumb: caps and middle, 16 x 6 each, at (146, 66/72/78).
  c.round_rect({147, 66, 161, 78}, 5, kGold);
  c.fill({147, 72, 161, 78}, kGold);
  c.round_rect({147, 78, 161, 84}, 3, kGold);
  c.fill({147, 78, 161, 81}, kGold);
  // Menu item frame (100,228) and its hover highlight (0,228), 100 x 28. The highlight
  // lies over the frame and under the white label: a warm, dark ground with a bright
  // rim, so that the label keeps its contrast.
  panel(c, {100, 228, 200, 256}, 6);
  c.round_rect({0, 228, 100, 256}, 6, argb(200, 150, 90, 20));
  c.round_frame({0, 228, 100, 256}, 6, 2, kHighlight);
}

void choice_frame(Canvas& c, const Fonts&) {
  // Parts: left 50 x 100 at (0,0), right 50 x 100 at (50,0), and two ornaments of
  // 52 x 88 at (100,0) and (152,0).
  for (int k = 0; k < 2; ++k) {
    const double x0 = 50.0 * k;
    const double ox = k == 0 ? x0 + 8 : x0 + 42;
    c.line(ox, 6, ox, 94, 3, kGold);
    c.circle(ox, 50, 8, kGold);
    c.circle(ox, 50, 4, kGoldDark);
    c.line(ox, 6, k == 0 ? ox + 26 : ox - 26, 6, 3, kGold);
    c.line(ox, 94, k == 0 ? ox + 26 : ox - 26, 94, 3, kGold);
  }
  for (int k = 0; k < 2; ++k) {
    const double cx = 126.0 + 52 * k;
    c.polygon({{cx, 8}, {cx + 18, 44}, {cx, 80}, {cx - 18, 44}}, argb(200, 232, 196, 110));
    c.polygon({{cx, 22}, {cx + 10, 44}, {cx, 66}, {cx - 10, 44}}, argb(255, 255, 240, 200));
  }
}

// The save window's cells on the same sheet, at the places the window cuts them.
void save_window_cells(Canvas& c, const Fonts& f) {
  // Side ornaments 48 x 56 at (0,100) and (48,100): a gold bar with a jewel.
  for (int k = 0; k < 2; ++k) {
    const double ox = k == 0 ? 12.0 : 48.0 + 36;
    c.line(ox, 104, ox, 152, 3, kGold);
    c.circle(ox, 128, 9, kGold);
    c.circle(ox, 128, 5, rgb(120, 180, 255));
  }
  // Captions 188 x 34: save at (0,156), load at (0,190).
  const char* captions[2] = {"セーブ", "ロード"};
  for (int k = 0; k < 2; ++k) {
    const Rect r{2, 158.0 + 34 * k, 186, 188.0 + 34 * k};
    panel(c, r, 8);
    centred_text(c, f.large.get(), captions[k], r, kGold);
  }
  // Cursor pieces 50 x 20 in one row at y 224: left cap (0), right cap (50), middle
  // (100); each cap is cut from a long bar, so it is round only at its outer end.
  const auto bar = [](double, double y) {
    return mix(argb(170, 140, 180, 255), argb(120, 60, 90, 200), (y - 225) / 18);
  };
  const auto cap = [&](const Rect& bounds, const Rect& long_bar) {
    c.shape(
        bounds,
        [&](double x, double y) {
          return std::max(round_rect_distance(long_bar, 8, x, y), round_rect_distance(bounds, 0, x, y));
        },
        bar);
  };
  cap({0, 224, 50, 244}, {2, 225, 90, 243});
  cap({50, 224, 100, 244}, {10, 225, 98, 243});
  // The middle is stretched: a few columns past its cell keep its right edge from
  // fading into the empty texels next to it.
  c.fill({100, 225, 156, 243}, bar);
  // Arrows 26 x 8 (up at (216,28), down at (216,36)) and their lights 32 x 16 below.
  c.polygon({{229, 29}, {238, 35}, {220, 35}}, kGold);
  c.polygon({{220, 37}, {238, 37}, {229, 43}}, kGold);
  for (const double top : {44.0, 60.0})
    c.round_rect({217, top + 1, 247, top + 15}, 6, argb(120, 255, 240, 200));
  // Back button 65 x 26 at (188,182) and its light at (188,156).
  const Rect face{188, 182, 253, 208};
  panel(c, face, 8);
  centred_text(c, f.medium.get(), "戻る", face, kWhite);
  c.round_rect({188, 156, 253, 182}, 8, argb(110, 255, 240, 200));
  // Chapter labels 16 (98 x 20 at (116,94)), 17 and 18 (158 x 20 at (96,114), (96,134)).
  struct Label {
    Rect r;
    const char* text;
  };
  // In the rows' font size, as labels 1 to 15 are.
  for (const Label l : {Label{{116, 94, 214, 114}, "第16章"}, Label{{96, 114, 254, 134}, "クリアデータ"},
                        Label{{96, 134, 254, 154}, "終章"}})
    centred_text(c, f.medium.get(), l.text, l.r, kWhite);
}

void param_labels(Canvas& c, const Fonts& f) {
  const char* labels[3] = {"レベル", "好感度", "傾向"};
  for (int k = 0; k < 3; ++k) {
    const Rect r{0, 20.0 * k, 44, 20.0 * k + 20};
    c.round_rect(r, 4, kPanelBottom);
    centred_text(c, f.small.get(), labels[k], r, kWhite);
  }
  c.polygon({{54, 4}, {62, 16}, {46, 16}}, rgb(120, 220, 120));   // up (44, 0)
  c.polygon({{46, 24}, {62, 24}, {54, 36}}, rgb(230, 100, 100));  // down (44, 20)
}

void param_popup(Canvas& c, const Fonts&) { panel(c, {0, 0, 128, 128}, 10); }

// --- digits: codes 0-9, '.', ':', '/', '%', '+', '-', '>'

// A digit font's glyph: the character's ink centred on the font's cell (from the
// picture's top-left), with a shadow below right. The strings place glyphs an advance
// apart, which is less than the cell. Every glyph of a font has the one stroke weight
// of its ink: a narrow glyph made bold would stand out of a number.
void digit_glyph(Canvas& c, host::gfx::GlyphFont* font, int code, double cell, uint32_t colour) {
  static const char* const kText[17] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                        "9", ".", ":", "/", "%", "+", "-", ">"};
  if (!font) return;
  Canvas ink(64, 64);
  ink.text(font, kText[code], 8, 8, colour);
  int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (ink.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 24) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return;
  const int dx = static_cast<int>(std::lround(cell / 2 - (x0 + x1 + 1) / 2.0));
  const int dy = static_cast<int>(std::lround(cell / 2 - (y0 + y1 + 1) / 2.0));
  for (int pass = 0; pass < 2; ++pass)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const uint32_t p = ink.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        if (!(p >> 24)) continue;
        const int s = pass == 0 ? 1 : 0;
        c.blend(x + dx + s, y + dy + s, pass == 0 ? argb(170, 0, 0, 0) : p, 1.0);
      }
}

std::vector<PictureSpec> build_table() {
  std::vector<PictureSpec> t;
  auto add = [&t](int number, uint32_t w, uint32_t h, std::string what,
                  std::function<void(Canvas&, const Fonts&)> draw) {
    t.push_back({number, w, h, std::move(what), std::move(draw)});
  };

  // Backgrounds and the event picture: the layer's 1024 x 1024 texture.
  add(kBackgrounds[0].picture, 1024, 1024, "background 0: village at dusk", village_at_dusk);
  add(kBackgrounds[1].picture, 1024, 1024, "background 1: forest path at dusk", forest_at_dusk);
  add(kBackgrounds[2].picture, 1024, 1024, "background 2: night sky", night_sky);
  add(kBackgrounds[3].picture, 1024, 1024, "background 3: forest path at night", forest_at_night);
  add(kEventPictures[0].picture, 1024, 1024, "event picture 0: a memory", memory_scene);

  // Character poses (512 x 512) and name plates (the 256 x 64 strip of a plate texture).
  for (int k = 0; k < 2; ++k) {
    const CharacterMap& ch = kCharacters[k];
    for (size_t pose = 0; pose < ch.poses.size(); ++pose)
      add(ch.poses[pose], 512, 512,
          "character " + std::to_string(ch.chara_no) + " pose " + std::to_string(pose),
          [k, pose](Canvas& c, const Fonts&) {
            figure(c, look_of(kCharacters[k].chara_no), static_cast<int>(pose));
          });
    add(ch.name_plate, 256, 64, "name plate of character " + std::to_string(ch.chara_no),
        [k](Canvas& c, const Fonts& f) { name_plate(c, f, cast_member(kCharacters[k].chara_no)->name); });
  }

  // The three system textures: the mouse cursor, the system bar, the exit-dialog panel.
  add(6188, 32, 32, "system: mouse cursor", [](Canvas& c, const Fonts&) {
    c.line(9, 15, 15, 27, 6, rgb(20, 20, 30));
    c.polygon({{1, 1}, {1, 25}, {19, 18}}, rgb(20, 20, 30));
    c.line(9, 15, 15, 27, 3, kWhite);
    c.polygon({{3, 5}, {3, 21}, {15, 17}}, kWhite);
  });
  add(24599, 64, 64, "system: bar (left cap above, middle and right cap below)", [](Canvas& c, const Fonts&) {
    c.vertical_gradient({0, 0, 64, 32}, argb(220, 40, 56, 104), argb(220, 18, 24, 56));
    c.fill({0, 30, 64, 32}, kGold);
    c.vertical_gradient({0, 32, 64, 64}, argb(220, 40, 56, 104), argb(220, 18, 24, 56));
    c.fill({0, 62, 64, 64}, kGold);
  });
  add(184, 256, 256, "system: exit-dialog panel and its button highlights", [](Canvas& c, const Fonts& f) {
    panel(c, {0, 0, 256, 109}, 12);
    centred_text(c, f.medium.get(), "ゲームを終了しますか？", {0, 14, 256, 50}, kWhite);
    const char* labels[2] = {"はい", "いいえ"};
    const Rect buttons[2] = {{39, 63, 116, 88}, {137, 63, 214, 88}};
    for (int b = 0; b < 2; ++b) {
      c.round_rect(buttons[b], 6, argb(255, 28, 36, 72));
      c.round_frame(buttons[b], 6, 1.5, kGoldDark);
      centred_text(c, f.medium.get(), labels[b], buttons[b], kWhite);
    }
    for (const double top : {110.0, 136.0}) {
      c.round_rect({0, top, 78, top + 25}, 6, argb(90, 255, 240, 200));
      c.round_frame({0, top, 78, top + 25}, 6, 2, kHighlight);
    }
  });

  // The window manager's frame sheet and background tile.
  add(WINDOW_FRAME_PICTURE, 128, 128, "window frame: corners, edges, dialog buttons, shade", window_frame);
  add(WINDOW_TILE_PICTURE, 32, 32, "window background tile", window_tile);

  // Yes/no dialog questions: one size for all, since a dialog hands each type's
  // picture to the same item slot, and square, as every item texture is.
  for (int type = 0; type < DIALOG_TYPE_COUNT; ++type)
    add(DIALOG_QUESTION_PICTURES[type], 256, 256, "dialog question, type " + std::to_string(type),
        [type](Canvas& c, const Fonts& f) { dialog_question(c, f, kDialogQuestions[type]); });

  // Digit fonts: font 2 (cell 32) at 8924, font 1 (cell 18) at 8941, font 0 (cell 16)
  // at 8958, codes 0 to 16 each.
  struct DigitFont {
    int first;
    uint32_t size;
    double cell;
    uint32_t colour;
    std::unique_ptr<host::gfx::GlyphFont> Fonts::*font;
  };
  for (const DigitFont d :
       {DigitFont{8924, 32, 32, rgb(255, 236, 170), &Fonts::digits_large},
        DigitFont{8941, 32, 18, kWhite, &Fonts::digits}, DigitFont{8958, 16, 16, kWhite, &Fonts::digits}})
    for (int code = 0; code < 17; ++code)
      add(d.first + code, d.size, d.size, "digit font glyph " + std::to_string(code),
          [d, code](Canvas& c, const Fonts& f) {
            digit_glyph(c, (f.*d.font).get(), code, d.cell, d.colour);
          });

  // Message window: wait cursor and the choice highlight bar.
  add(PICTURE_WAIT_CURSOR, 32, 32, "message wait cursor", wait_cursor);
  add(PICTURE_CHOICE_BAR, 64, 48, "choice highlight bar", choice_bar);

  // ADV scene interface.
  add(25042, 64, 64, "message and backlog frame pieces", adv_frame_pieces);
  add(25041, 256, 256, "interface sheet: buttons, arrows, thumb, menu labels", adv_interface_sheet);
  add(25013, 256, 256, "choice frame and save window parts (an item texture, so square)",
      [](Canvas& c, const Fonts& f) {
        choice_frame(c, f);
        save_window_cells(c, f);
      });
  add(215, 64, 64, "parameter popup labels and arrows", param_labels);
  add(241, 128, 128, "parameter popup panel", param_popup);
  add_front_end_pictures(t);

  add_ending_pictures(t);
  add_extras_pictures(t);
  add_replay_pictures(t);
  add_squad_pictures(t);
  add_option_screen_pictures(t);
  add_skill_screen_pictures(t);
  add_battle_pictures(t);
  add_battle_hud_pictures(t);
  add_anime_pictures(t);
  add_map_pictures(t);
  add_marker_pictures(t);
  add_phase_pictures(t);
  add_menu_pictures(t);
  add_squad_window_pictures(t);
  add_build_pictures(t);
  add_pages_pictures(t);
  add_help_pictures(t);

  std::sort(t.begin(), t.end(),
            [](const PictureSpec& a, const PictureSpec& b) { return a.number < b.number; });
  return t;
}

}  // namespace

const std::vector<PictureSpec>& demo_pictures() {
  static const std::vector<PictureSpec> table = build_table();
  return table;
}

}  // namespace demo
