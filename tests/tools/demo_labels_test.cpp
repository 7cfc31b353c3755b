// The demo's words on buttons, plates and panels read whole where the screens show
// them: the screens place the pieces, the demo's pictures place the words inside them.
// A word's ink is what the picture gains when it is drawn with its font rather than
// without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/gfx/glyph.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_squad.h"
#include "sim/menu/map_menu_squad_art.h"
#include "tools/demo/canvas.h"
#include "tools/demo/pictures.h"

namespace {

struct Pictures {
  demo::Canvas with_words, without_words;
};

// Picture `number` drawn twice: with the demo's fonts and with the font of its words
// (`which`) left out.
Pictures Draw(int number, std::unique_ptr<host::gfx::GlyphFont> demo::Fonts::*which) {
  const auto& table = demo::demo_pictures();
  const auto spec = std::find_if(table.begin(), table.end(),
                                 [&](const demo::PictureSpec& p) { return p.number == number; });
  EXPECT_NE(spec, table.end()) << "picture " << number;
  if (spec == table.end()) return {demo::Canvas(1, 1), demo::Canvas(1, 1)};
  Pictures p{demo::Canvas(spec->width, spec->height), demo::Canvas(spec->width, spec->height)};
  demo::Fonts fonts;
  spec->draw(p.with_words, fonts);
  (fonts.*which).reset();
  spec->draw(p.without_words, fonts);
  return p;
}

// A pixel is ink when the word changes one of its channels by more than this: the
// faintest edges of the glyphs' smoothing do not count.
constexpr int kVisible = 16;
bool Differs(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > kVisible)
      return true;
  return false;
}

// The ink's bounding box inside [x0, x1) x [y0, y1) (clipped to the picture); empty
// (x1 <= x0) when there is none.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0; }
};
Box Ink(const Pictures& p, int x0, int y0, int x1, int y1) {
  Box b{x1, y1, x0, y0};
  const int w = static_cast<int>(p.with_words.width()), h = static_cast<int>(p.with_words.height());
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
      const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
      if (!Differs(p.with_words.pixel(ux, uy), p.without_words.pixel(ux, uy))) continue;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    }
  return b;
}

bool HaveFonts() { return demo::Fonts().small && demo::Fonts().medium; }

// The start and withdraw buttons under the squad windows are 46 x 16 pieces, framed by
// a rim of a row and a bit (the lit piece added over them: nearly two). Each word keeps
// a clear row from either rim and stands in the middle of its button: the word of a
// 16-pixel button placed by its font's cell touched the top rim and read as cut off.
TEST(DemoLabels, TheSquadWindowButtonsWordsStandInsideTheirRims) {
  if (!HaveFonts()) GTEST_SKIP() << "no font to draw the words with";
  const Pictures p = Draw(SQUAD_WINDOW_SHEET_PICTURES[0], &demo::Fonts::small);
  const struct {
    const char* word;
    MapMenuArtRect piece;
  } buttons[] = {{"出撃", SQUAD_ART_START[0]}, {"撤退", SQUAD_ART_WITHDRAW[0]}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.word);
    const MapMenuArtRect& r = b.piece;
    ASSERT_EQ(std::make_pair(r.width, r.height), std::make_pair(int16_t{46}, int16_t{16}));
    // One pixel round the piece as well: ink that leaves the piece is cut on screen.
    const Box ink = Ink(p, r.x - 1, r.y - 1, r.x + r.width + 1, r.y + r.height + 1);
    ASSERT_FALSE(ink.empty()) << "no word";
    EXPECT_GE(ink.y0, r.y + 3) << "touches the top rim";
    EXPECT_LE(ink.y1, r.y + r.height - 3) << "touches the bottom rim";
    EXPECT_GE(ink.x0, r.x + 3);
    EXPECT_LE(ink.x1, r.x + r.width - 3);
    const int above = ink.y0 - r.y, below = r.y + r.height - ink.y1;
    EXPECT_LE(std::abs(above - below), 1) << above << " rows above the word, " << below << " below";
  }
}

// The skill screen's character panel lays its pieces over its frame at the frame's
// offsets: the squad-slot strip at (14, 24) (24 x 108 from (210, 372), (235, 372) and
// (290, 372) for the front, the middle and no row, 30 x 108 from (260, 372) for the rear
// row, 24 x 108 from (292, 228) for a boss), the mark (19 x 22 from (105, 482)) at
// (14, 148) and the three decorations ((0, 372) 104 x 126 at (-5, -20), (105, 372)
// 52 x 88 at (190, 109), (157, 372) 54 x 92 at (-13, -10)), all from the sheet that
// holds the frame (picture 3323, frame (0, 0) 236 x 186). No word of the frame lies
// under a pixel of those pieces: the rear row's strip hid half of "Lv".
TEST(DemoLabels, TheSkillPanelsWordsStandClearOfThePiecesLaidOverTheFrame) {
  if (!HaveFonts()) GTEST_SKIP() << "no font to draw the words with";
  constexpr int kSheet = 3323, kFrameW = 236, kFrameH = 186;
  const Pictures words = Draw(kSheet, &demo::Fonts::small);
  const struct {
    const char* what;
    int src_x, src_y, w, h, x, y;
  } pieces[] = {
      {"front row strip", 210, 372, 24, 108, 14, 24}, {"middle row strip", 235, 372, 24, 108, 14, 24},
      {"rear row strip", 260, 372, 30, 108, 14, 24},  {"no row strip", 290, 372, 24, 108, 14, 24},
      {"boss strip", 292, 228, 24, 108, 14, 24},      {"mark", 105, 482, 19, 22, 14, 148},
      {"decoration 1", 0, 372, 104, 126, -5, -20},    {"decoration 2", 105, 372, 52, 88, 190, 109},
      {"decoration 3", 157, 372, 54, 92, -13, -10},
  };
  // The frame's words: Lv, HP, the three stats and the "/" of the hit points.
  const Box all = Ink(words, 0, 0, kFrameW, kFrameH);
  ASSERT_FALSE(all.empty()) << "the frame has no words";
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.what);
    int covered = 0, first_x = -1, first_y = -1;
    for (int py = 0; py < piece.h; ++py)
      for (int px = 0; px < piece.w; ++px) {
        const int fx = piece.x + px, fy = piece.y + py;
        if (fx < 0 || fy < 0 || fx >= kFrameW || fy >= kFrameH) continue;
        const auto sx = static_cast<uint32_t>(piece.src_x + px), sy = static_cast<uint32_t>(piece.src_y + py);
        if ((words.with_words.pixel(sx, sy) >> 24) == 0) continue;
        if (Ink(words, fx, fy, fx + 1, fy + 1).empty()) continue;
        if (covered++ == 0) first_x = fx, first_y = fy;
      }
    EXPECT_EQ(covered, 0) << "word pixels under the piece, the first at frame (" << first_x << ", " << first_y
                          << ")";
  }
}

// The command menus show a row's word piece at x 45 over a plate from x 20 to 120, at
// x 22 in the information and system menus (4 and 5) and for the transfer item (piece
// 18). Every word of every menu keeps 7 pixels from the plate's left edge and from its
// right edge: at x 22 a word 2 pixels into its piece sat flush against the rim.
TEST(DemoLabels, EveryCommandWordKeepsAMarginInsideItsPlate) {
  if (!HaveFonts()) GTEST_SKIP() << "no font to draw the words with";
  constexpr int kPlateLeft = 20, kPlateRight = 120, kMargin = 7;
  const Pictures p = Draw(MAP_MENU_PICTURE_COMMAND_SHEET, &demo::Fonts::medium);
  const struct {
    int menu;
    std::vector<int> pieces;  // the menu's rows, gaps left out
  } menus[] = {
      {0, {4, 5, 18, 6, 7, 22, 8, 9}},
      {1, {13, 6, 8, 9}},
      {2, {4, 10, 9}},
      {3, {5, 11, 9}},
      {4, {12, 14, 15, 16, 17, 27, 25, 9}},
      {5, {19, 20, 21, 26, 29, 23, 28, 9}},
      {6, {4, 10, 18, 9}},
      {7, {24, 5, 9}},
  };
  for (const auto& m : menus)
    for (const int piece : m.pieces) {
      SCOPED_TRACE(testing::Message()
                   << "menu " << m.menu << ", piece " << piece << " (" << MAP_MENU_LABEL_WORDS[piece] << ")");
      const MapMenuArtRect& r = MAP_MENU_LABEL_RECTS[piece];
      const int shown_at = m.menu == 4 || m.menu == 5 || piece == 18 ? 22 : 45;
      const Box ink = Ink(p, r.x, r.y, r.x + r.width, r.y + r.height);
      ASSERT_FALSE(ink.empty()) << "no word";
      EXPECT_GE(shown_at + ink.x0 - r.x, kPlateLeft + kMargin);
      EXPECT_LE(shown_at + ink.x1 - r.x, kPlateRight - kMargin);
    }
}

}  // namespace
