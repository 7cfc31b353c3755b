// The demo's pictures of the map's command menu: the sheet of command words and
// plates, the list window's frame, titles and badges, the captions, the detail panels'
// backgrounds and pictures, and the name sheets. Each is drawn at the size of the
// item-texture slot it is copied into whole, with its pieces where the menu's art
// table says they are.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_squad_art.h"
#include "tools/demo/names.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

constexpr uint32_t kInk = rgb(250, 244, 225);
constexpr uint32_t kPlate = rgb(54, 62, 96);
constexpr uint32_t kEdge = rgb(210, 190, 120);

Rect RectOf(const MapMenuArtRect& r) {
  return {double(r.x), double(r.y), double(r.x + r.width), double(r.y + r.height)};
}

// Words centred on their rectangle, in the small font when the medium one is too wide.
void Word(Canvas& c, const Fonts& f, const MapMenuArtRect& r, const std::string& word,
          uint32_t colour = kInk) {
  host::gfx::GlyphFont* font = f.medium.get();
  if (Canvas::text_width(font, word) > r.width - 2 || r.height < 18) font = f.small.get();
  const int w = Canvas::text_width(font, word);
  const int h = font == f.small.get() ? 12 : 16;
  c.text(font, word, r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, colour);
}

void Plate(Canvas& c, const MapMenuArtRect& r, uint32_t fill, uint32_t edge) {
  c.round_rect(RectOf(r), 5, fill);
  c.round_frame(RectOf(r), 5, 2, edge);
}

// A command word in its piece. The menus show a row's piece from x 45 over a plate from
// x 20 to 120, but from x 22 in the information and system menus and for the transfer
// item. A word of a piece shown at x 45 stands centred on the plate (25 pixels into the
// piece) where it has room, and so does the transfer item's among them (48 pixels in);
// the other pieces shown at x 22 keep their words at the plate's left, as all the rows
// of those two menus do, a few pixels in from the plate's rim: 2 pixels in, the word
// would sit flush against it. 閉じる closes both kinds of menu and takes the same
// margin, a little right of the plate's middle in the menus that show it from x 45.
// Every word is in the same font, squeezed where its piece is narrower.
constexpr int kPiecesShownFrom22[] = {12, 14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 26, 27, 28, 29};
bool ShownFrom22(int piece) {
  return std::find(std::begin(kPiecesShownFrom22), std::end(kPiecesShownFrom22), piece) !=
         std::end(kPiecesShownFrom22);
}

void CommandWord(Canvas& c, const Fonts& f, int piece) {
  const MapMenuArtRect& r = MAP_MENU_LABEL_RECTS[piece];
  const std::string word = MAP_MENU_LABEL_WORDS[piece];
  host::gfx::GlyphFont* font = f.medium.get();
  constexpr int kPlateCentreFrom45 = 25, kPlateCentreFrom22 = 48, kMarginFrom22 = 5, kClose = 9;
  const bool from22 = ShownFrom22(piece) || piece == kClose;
  const int room = r.width - 2 - (from22 ? kMarginFrom22 : 2);
  const int w = std::min(Canvas::text_width(font, word), room);
  int left = from22 ? kMarginFrom22 : std::max(2, kPlateCentreFrom45 - w / 2);
  if (piece == 18) left = std::clamp(kPlateCentreFrom22 - w / 2, kMarginFrom22, r.width - 2 - w);
  condensed_text(c, font, word, r.x + left, r.y + (r.height - 16) / 2, room, kInk);
}

void CommandSheet(Canvas& c, const Fonts& f) {
  for (int piece = 4; piece < MAP_MENU_LABEL_PIECES; ++piece) CommandWord(c, f, piece);
  for (int i = 0; i < 8; ++i)
    Word(c, f, MAP_MENU_STATUS_LABEL_RECTS[i], MAP_MENU_STATUS_WORDS[i], rgb(200, 220, 255));
  Plate(c, MAP_MENU_PLATE_NORMAL, with_alpha(kPlate, 200), rgb(120, 130, 170));
  Plate(c, MAP_MENU_PLATE_LIT, rgb(200, 150, 60), rgb(255, 230, 150));
  c.fill(RectOf(MAP_MENU_LEVEL_GROUND), rgb(28, 32, 52));
  // The level window's title and its two buttons, normal and lit.
  Word(c, f, MAP_MENU_LEVEL_TITLE, "建設レベル", rgb(255, 230, 160));
  const MapMenuArtRect* buttons[2] = {MAP_MENU_LEVEL_OK, MAP_MENU_LEVEL_CANCEL};
  const char* button_words[2] = {"決定", "取消"};
  for (int b = 0; b < 2; ++b) {
    Plate(c, buttons[b][0], rgb(54, 62, 96), rgb(150, 160, 200));
    Word(c, f, buttons[b][0], button_words[b]);
    // The lit piece is added over the normal one: a warm light, the word brighter.
    c.round_rect(RectOf(buttons[b][1]), 5, rgb(110, 80, 30));
    Word(c, f, buttons[b][1], button_words[b], rgb(120, 100, 60));
  }
  c.fill(RectOf(MAP_MENU_DIVIDER), rgb(180, 170, 130));
}

void Badges(Canvas& c, const Fonts& f) {
  static const char* kWords[3] = {"建設中", "行動済", "訓練中"};
  static const uint32_t kColours[3] = {rgb(190, 80, 60), rgb(90, 110, 150), rgb(70, 150, 90)};
  for (int16_t b = 1; b <= 3; ++b) {
    const MapMenuArtRect r = MapMenu_BadgeRect(b);
    c.round_rect({double(r.x + 2), double(r.y + 2), double(r.x + r.width - 2), double(r.y + r.height - 2)}, 6,
                 kColours[b - 1]);
    Word(c, f, r, kWords[b - 1]);
  }
  // The facility tip's caption beside its number: the highest level.
  const MapMenuArtRect& tip = MAP_MENU_TIP_CAPTION;
  c.round_rect(RectOf(tip), 4, argb(150, 40, 48, 84));
  Word(c, f, tip, "最高Lv", rgb(200, 220, 255));
}

// The frame parts hang over the list window's corners: each is a gold bracket along
// its two outer edges, clear inside, so the rows under it stay readable.
void CornerBracket(Canvas& c, const MapMenuArtPart& p, bool left, bool top) {
  const double x0 = p.src_x, y0 = p.src_y, x1 = p.src_x + p.width, y1 = p.src_y + p.height;
  const double x = left ? x0 + 3 : x1 - 3, y = top ? y0 + 3 : y1 - 3;
  c.line(x, y0 + 3, x, y1 - 3, 4, kEdge);
  c.line(x0 + 3, y, x1 - 3, y, 4, kEdge);
  c.circle(x, y, 5, rgb(250, 230, 160));
}

void ListFrame(Canvas& c, const Fonts&) {
  // Anchors 1 and 3 hang below the window, 2 and 0 above it; 0 and 1 on the left.
  for (int i = 0; i < 4; ++i) {
    const MapMenuArtPart& p = MAP_MENU_LIST_FRAME_PARTS[i];
    CornerBracket(c, p, p.anchor == 0 || p.anchor == 1, p.anchor == 0 || p.anchor == 2);
  }
  const MapMenuArtRect& bar = MAP_MENU_LIST_CURSOR;
  c.round_rect(RectOf(bar), 6, argb(150, 255, 210, 110));
  for (const MapMenuArtItem& a : MAP_MENU_LIST_ARROWS) {
    const bool up = &a == &MAP_MENU_LIST_ARROWS[0];
    const double x0 = a.src_x, y0 = a.src_y, x1 = a.src_x + a.width, y1 = a.src_y + a.height;
    if (up)
      c.polygon({{x0, y1}, {(x0 + x1) / 2, y0}, {x1, y1}}, rgb(255, 255, 255));
    else
      c.polygon({{x0, y0}, {(x0 + x1) / 2, y1}, {x1, y0}}, rgb(255, 255, 255));
  }
  for (const MapMenuArtItem& g : MAP_MENU_LIST_ARROW_GLOWS)
    c.fill({g.src_x, g.src_y, g.src_x + g.width, g.src_y + g.height}, argb(110, 255, 230, 140));
}

void ListTitles(Canvas& c, const Fonts& f) {
  for (int16_t t = 0; t < MAP_MENU_LIST_TITLES; ++t) {
    const MapMenuArtRect r = MapMenu_ListTitleRect(t);
    c.vertical_gradient(RectOf(r), rgb(90, 70, 40), rgb(50, 40, 25));
    Word(c, f, r, MAP_MENU_LIST_TITLE_WORDS[t], rgb(255, 230, 160));
  }
}

void Caption(Canvas& c, const Fonts& f, const char* words) {
  const MapMenuArtRect r{0, 0, 216, 42};
  c.round_rect(RectOf(r), 8, with_alpha(kPlate, 220));
  Word(c, f, r, words);
}

// The facility icon sheet: type t's 32 x 32 icon at (32 ((t - 1) % 4), 32 ((t - 1) / 4)),
// level l's 16 x 12 piece at (16 ((l - 1) % 8), 98 + 12 ((l - 1) / 8)), level 0's at (32, 110).
constexpr int16_t kIconSheetPicture = 24628;

void IconSheet(Canvas& c, const Fonts& f) {
  for (int t = 1; t <= 11; ++t) {
    const double x = 32 * ((t - 1) % 4), y = 32 * ((t - 1) / 4);
    facility_picture(c, t, x + 1, y + 1, 30);
    c.round_frame({x + 1, y + 1, x + 31, y + 31}, 5, 1, kEdge);
  }
  auto piece = [&](double x, double y, const std::string& words) {
    c.fill({x, y, x + 16, y + 12}, rgb(40, 44, 70));
    Word(c, f, {static_cast<int16_t>(x), static_cast<int16_t>(y), 16, 12}, words, rgb(255, 230, 150));
  };
  for (int l = 1; l <= 10; ++l) piece(16 * ((l - 1) % 8), 98 + 12 * ((l - 1) / 8), std::to_string(l));
  piece(32, 110, "0");
}

// A label of a panel: its word on a faint plate, inside the piece the panel cuts.
void Label(Canvas& c, const Fonts& f, const MapMenuArtRect& r, const std::string& word) {
  c.round_rect(RectOf(r), 4, argb(150, 40, 48, 84));
  Word(c, f, r, word, rgb(200, 220, 255));
}

// The words of the panels' labels. The six stat values of a point or city are its
// terrain words: the four elements, then the physical and the counter bonus; the
// facility pages show the bonuses with those two first.
constexpr const char* kDetailLabels[MAP_MENU_DETAIL_LABEL_PIECES] = {
    "物理", "反撃", "火",     "水",   "風",   "地",   "レベル", "敷地", "建築", "技術", "魔導", "工期",
    "費用", "マナ", "ターン", "外観", "払戻", "在庫", "効果",   "効果", "効果", "効果", "効果", "回復"};
constexpr const char* kTrainingLabels[MAP_MENU_TRAINING_LABEL_PIECES] = {
    "火属性", "水属性", "風属性", "地属性", "無属性", "上限", "上限", "上限", "上限", "上限"};
constexpr const char* kLineCaptions[4] = {"建築力", "技術力", "魔導力", "能力"};
// The overview's labels in the order of its label items: the city, its space, then the
// six values in the places the window gives them.
constexpr const char* kOverviewLabels[8] = {"都市", "敷地", "火", "水", "風", "物理", "地", "反撃"};
// The city overview page's column headings: the city, the six values in their order
// (the four elements, the physical and the counter bonus), the space, the facilities.
constexpr const char* kOverviewHeadings[OVERVIEW_ART_HEADINGS] = {"都市", "火",   "水",   "風",  "地",
                                                                  "物理", "反撃", "敷地", "施設"};
constexpr uint32_t kEmblemColours[6] = {rgb(60, 110, 200), rgb(190, 60, 50),  rgb(70, 150, 80),
                                        rgb(200, 170, 60), rgb(140, 80, 170), rgb(90, 90, 100)};
constexpr const char* kEmblemMarks[6] = {"我", "赤", "緑", "黄", "紫", "黒"};

constexpr int16_t kFacilityBackground = 24665, kLineBackground = 24667, kTrainingBackground = 24668,
                  kOverviewBackground = 24669;

// A panel background: the pieces its panel cuts (the labels, the overview's own
// background and emblems), the divider, the frame corners and, on the two banner
// textures, the header banners.
void PanelBackground(Canvas& c, const Fonts& f, int k) {
  const int16_t picture = MAP_MENU_PANEL_BACKGROUNDS[k];
  if (picture == kFacilityBackground || picture == kLineBackground) {
    static const char* kBanners[2] = {"命令", "詳細"};
    for (int b = 0; b < 2; ++b) {
      const MapMenuArtRect& r = MAP_MENU_BANNER_RECTS[b];
      c.horizontal_gradient(RectOf(r), rgb(140, 100, 40), rgb(60, 40, 20));
      Word(c, f, r, kBanners[b], rgb(255, 235, 170));
    }
  }
  if (picture == kFacilityBackground)
    for (int16_t i = 0; i < MAP_MENU_DETAIL_LABEL_PIECES; ++i)
      Label(c, f, MapMenu_DetailLabelRect(i), kDetailLabels[i]);
  if (picture == kTrainingBackground)
    for (int16_t i = 0; i < MAP_MENU_TRAINING_LABEL_PIECES; ++i)
      Label(c, f, MapMenu_TrainingLabelRect(i), kTrainingLabels[i]);
  if (picture == kLineBackground)
    for (int i = 0; i < 4; ++i) Label(c, f, MAP_MENU_LINE_CAPTIONS[i], kLineCaptions[i]);
  if (picture == kOverviewBackground) {
    const MapMenuArtRect& bg = OVERVIEW_ART_BACKGROUND;
    c.vertical_gradient(RectOf(bg), argb(200, 40, 46, 70), argb(200, 20, 22, 34));
    for (int i = 0; i < 8; ++i)
      Label(c, f,
            {0, static_cast<int16_t>(OVERVIEW_ART_LABEL_Y + OVERVIEW_ART_LABEL_H * i), OVERVIEW_ART_LABEL_W,
             OVERVIEW_ART_LABEL_H},
            kOverviewLabels[i]);
    for (int h = 0; h < OVERVIEW_ART_HEADINGS; ++h) Label(c, f, OverviewHeadingRect(h), kOverviewHeadings[h]);
    for (int e = 0; e < OVERVIEW_ART_EMBLEMS; ++e) {
      const double x = OVERVIEW_ART_EMBLEM_X, y = OVERVIEW_ART_EMBLEM_Y + OVERVIEW_ART_EMBLEM_STEP * e;
      c.circle(x + 16, y + 16, 15, kEmblemColours[e]);
      c.ring(x + 16, y + 16, 14, 2, rgb(240, 220, 160));
      Word(c, f, {static_cast<int16_t>(x), static_cast<int16_t>(y), 32, 32}, kEmblemMarks[e]);
    }
  }
  c.fill(RectOf(MAP_MENU_PANEL_DIVIDER), rgb(180, 170, 130));
  for (const MapMenuArtRect& r : MAP_MENU_PANEL_CORNERS) {
    c.fill(RectOf(r), with_alpha(kPlate, 230));
    c.round_frame(RectOf(r), 3, 2, kEdge);
  }
}

// A sheet of names: `count` labels of the given rectangle function.
template <typename RectFn>
void NameSheet(Canvas& c, const Fonts& f, int count, RectFn rect, const char* const* names) {
  for (int i = 0; i < count; ++i) {
    const MapMenuArtRect r = rect(i);
    c.fill(RectOf(r), with_alpha(rgb(30, 36, 60), 180));
    Word(c, f, r, names[i]);
  }
}

MapMenuArtRect LabelRect(int16_t type, int16_t i) {
  MapMenuArtRect r{};
  MapMenu_LabelArtRect(type, i, &r);
  return r;
}

}  // namespace

void add_menu_pictures(std::vector<PictureSpec>& t) {
  constexpr uint32_t kSlot = MAP_MENU_SLOT_SIZE;
  t.push_back({MAP_MENU_PICTURE_COMMAND_SHEET, kSlot, kSlot, "map command words and plates", CommandSheet});
  t.push_back({MAP_MENU_PICTURE_BADGES, kSlot, kSlot, "map list badges", Badges});
  t.push_back({MAP_MENU_PICTURE_LIST_FRAME, kSlot, kSlot, "map list frame, cursor and arrows", ListFrame});
  t.push_back({MAP_MENU_PICTURE_LIST_TITLES, MAP_MENU_TITLE_SHEET_WIDTH, MAP_MENU_TITLE_SHEET_HEIGHT,
               "map list titles", ListTitles});
  static const char* kCaptions[13] = {"人物を選択",     "訓練を選択",     "建設する都市", "建設班を選択",
                                      "施設を選択",     "建設しますか？", "取壊す都市",   "取壊す施設",
                                      "マナに還す人物", "出発する門都市", "送り出す部隊", "到着する門都市",
                                      "作戦説明"};
  for (int k = 0; k < 13; ++k)
    t.push_back({MAP_MENU_CAPTION_PICTURES[k], kSlot, kSlot, "map menu caption",
                 [k](Canvas& c, const Fonts& f) { Caption(c, f, kCaptions[k]); }});
  for (int k = 0; k < 5; ++k)
    t.push_back({MAP_MENU_PANEL_BACKGROUNDS[k], kSlot, kSlot, "map detail panel background",
                 [k](Canvas& c, const Fonts& f) {
                   PanelBackground(c, f, k);
                   if (MAP_MENU_PANEL_BACKGROUNDS[k] == 24666) chara_panel_pieces(c, f);
                 }});
  // The small pictures and the icon sheet go through the 128 x 128 slot (the notice's
  // picture slot among them), so they are drawn at that size.
  constexpr uint32_t kSmall = MAP_MENU_SMALL_SLOT_SIZE;
  for (int k = 0; k < 13; ++k) {
    if (MAP_MENU_PANEL_PICTURES[k] == kIconSheetPicture) {
      t.push_back({kIconSheetPicture, kSmall, kSmall, "map facility icons and level pieces", IconSheet});
      continue;
    }
    t.push_back({MAP_MENU_PANEL_PICTURES[k], kSmall, kSmall, "map detail panel picture",
                 [k](Canvas& c, const Fonts&) { facility_picture(c, k + 1, 0, 0, 128); }});
  }
  t.push_back(
      {MAP_MENU_ICON_SHEETS[0], kSlot, kSlot, "map facility type names", [](Canvas& c, const Fonts& f) {
         NameSheet(
             c, f, 11, [](int i) { return LabelRect(0, static_cast<int16_t>(i)); }, kFacilityNames);
         squad_row_pieces(c, f);
       }});
  t.push_back(
      {MAP_MENU_ICON_SHEETS[1], kSlot, kSlot, "map construction line names", [](Canvas& c, const Fonts& f) {
         NameSheet(
             c, f, 16, [](int i) { return LabelRect(3, static_cast<int16_t>(i)); }, kCrewNames);
       }});
  t.push_back(
      {MAP_MENU_ICON_SHEETS[2], kSlot, kSlot, "map training line names", [](Canvas& c, const Fonts& f) {
         NameSheet(
             c, f, 16, [](int i) { return LabelRect(3, static_cast<int16_t>(i)); }, kTrainingNames);
       }});
  t.push_back({MAP_MENU_ICON_SHEETS[3], kSlot, kSlot, "map city names 1-22", [](Canvas& c, const Fonts& f) {
                 NameSheet(
                     c, f, 22, [](int i) { return LabelRect(5, static_cast<int16_t>(i)); }, kCityNames);
               }});
  t.push_back({MAP_MENU_ICON_SHEETS[4], kSlot, kSlot, "map city names 23-36", [](Canvas& c, const Fonts& f) {
                 NameSheet(
                     c, f, 14, [](int i) { return LabelRect(5, static_cast<int16_t>(22 + i)); },
                     kCityNames + 22);
               }});
  t.push_back({MAP_MENU_ICON_SHEETS[5], kSlot, kSlot, "map city page strip", [](Canvas& c, const Fonts& f) {
                 NameSheet(
                     c, f, 11, [](int i) { return LabelRect(5, static_cast<int16_t>(i)); }, kCityNames);
               }});
}

}  // namespace demo
