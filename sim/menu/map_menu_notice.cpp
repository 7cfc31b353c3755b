/*
 * Runs a notice window that pairs a picture with up to three captions, a city plate, a line or
 * squad name and one or two numbers, plus a banner object cut from the same sheet.
 * MapMenu_BuildNoticeWindow makes every item once, hidden; MapMenu_ShowNoticeWindow loads the
 * notice sheet on its first call; MapMenu_SetNotice fills the items for one kind from kKinds;
 * MapMenu_HideNoticeWindow hides them. City and line names are copied from their own pictures into
 * areas of the notice sheet, and the items show those areas. The last setters move, turn and scale
 * the window, with the banner placed on its own.
 */
#include "sim/menu/map_menu_notice.h"

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build_parts.h"

namespace {

constexpr int16_t kNoticeSheet = 9798;
// Plate sheets hold cities 1..22 and 23..36 in columns of eleven 90x22 plates. City 25 is k=2 on
// the second sheet: column 0, y 44.
constexpr int16_t kPlatesLow = 24643, kPlatesHigh = 24644;  // cities 1..22, 23..36
constexpr int16_t kTrainingLines = 24642, kConstructionLines = 24627;
constexpr float kSheetSize = 256;

struct Piece {
  float x, y, w, h;
};
// Caption pieces P0..P6 of the notice sheet.
constexpr Piece kCaptions[7] = {{0, 92, 69, 25},   {70, 92, 69, 25},   {0, 117, 69, 25},  {70, 117, 69, 25},
                                {140, 92, 69, 25}, {140, 117, 69, 25}, {176, 142, 69, 25}};
constexpr Piece kSquads[4] = {{0, 142, 88, 25}, {88, 142, 88, 25}, {0, 167, 88, 25}, {88, 167, 88, 25}};
// These are the areas of the sheet that CopyInto writes the plate and line names into, and also
// the pieces the plate and line items show.
constexpr Piece kPlateArea{0, 186, 90, 22}, kLineArea{90, 186, 126, 22};
constexpr int16_t kNone = -1;

// A kind's row of the window: the caption of each row (-1 hidden), which items show
// and where the plate and line items stand.
struct KindRow {
  int16_t kind;
  int16_t rows[3];
  bool plate, line, squad;
  float line_y;     // 103 beside row 3, 47 beside row 1
  int16_t numbers;  // 0 none, 1 first only, 2 second > first
};
// A kind not listed here makes MapMenu_SetNotice do nothing and MapMenu_IsNoticeShowable return
// false. Kind 1, for example, shows captions 0, 1 and 3, the plate and line, and "second > first".
constexpr KindRow kKinds[] = {
    {1, {0, 1, 3}, true, true, false, 103, 2},       {2, {0, 1, 2}, true, true, false, 103, 1},
    {4, {4, 1, kNone}, true, false, false, 103, 2},  {6, {6, kNone, kNone}, false, false, false, 103, 1},
    {7, {2, 1, kNone}, true, true, false, 47, 0},    {8, {3, 1, kNone}, true, true, false, 47, 0},
    {10, {4, 5, kNone}, false, false, true, 103, 2},
};

// Returns a linear-search match, or null for a kind not in kKinds.
const KindRow* RowOf(int16_t kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return &r;
  return nullptr;
}

using map_menu_build::Id;

// Items start hidden; MapMenu_SetNotice decides which ones show.
uint16_t Item(int16_t win, int16_t slot, const Piece& p, float x, float y) {
  const int16_t item = Window_CreateItem(win, slot, p.x, p.y, p.w, p.h, 0);
  Window_SetItemPosition(win, item, x, y);
  Window_SetItemVisible(win, item, 0);
  return static_cast<uint16_t>(item);
}

int16_t Number(int16_t win, float x, float y, const char* text) {
  const int16_t s = Digit_Create(text, 1);
  Digit_AttachToWindow(win, s);
  Digit_SetAlign(s, 1);
  Digit_SetPosition(s, x, y);
  Digit_SetVisible(s, 0, -1);
  return s;
}

// Copies a piece of a picture into an area of the notice sheet and of the copy the
// window draws, so that both keep it across a device reset.
void CopyInto(const MapMenuNoticeBlock& n, int16_t picture, float sx, float sy, const Piece& area) {
  const int16_t source = Texture_LoadFile(picture, -1);
  if (source < 0) return;
  const TextureRect rect{static_cast<int32_t>(sx), static_cast<int32_t>(sy),
                         static_cast<int32_t>(sx + area.w), static_cast<int32_t>(sy + area.h)};
  const TexturePoint at{static_cast<int32_t>(area.x), static_cast<int32_t>(area.y)};
  const int16_t sheet = Window_GetItemTexture(n.sheet_slot), drawn = Window_GetItemDrawTexture(n.sheet_slot);
  if (sheet >= 0) Texture_CopyRect(sheet, at, source, rect);
  if (drawn >= 0 && drawn != sheet) Texture_CopyRect(drawn, at, source, rect);
  Texture_Release(source);
}

// The character's picture, as the roster page loads them on first use.
int16_t PortraitOf(MapMenu* m, int16_t chara) {
  if (chara < 1 || chara > MAP_MENU_ROSTER_PICTURES) return -1;
  if (!m->pages.names_loaded) MapMenu_LoadCharaNames(m);
  return m->pages.chara_picture[chara - 1];
}

}  // namespace

bool MapMenu_IsNoticeShowable(int16_t kind, int16_t city, int16_t line) {
  return RowOf(kind) && city >= 1 && city <= 36 && line >= 0 && line <= 16;
}

// sheet -1 marks the notice sheet as not yet loaded. The caption rows stand 28 px apart from y 46.
// The second number at x 288, the arrow at 310 and the first at 342 read "second > first".
void MapMenu_BuildNoticeWindow(MapMenu* m) {
  MapMenuNoticeBlock& n = m->notice;
  n.sheet = -1;
  n.sheet_slot = Window_AddItemTexture(Texture_CreateBlank(256, 256, -1), 1);
  n.picture_slot = Window_AddItemTexture(Texture_CreateBlank(128, 128, -1), 1);
  const int16_t w = Window_Create();
  n.window = static_cast<uint16_t>(w);
  Window_SetSize(w, 414, 171);
  Window_SetPosition(w, 113, 145);
  Window_SetMargins(w, 16, 16, 16, 16);
  Window_SetShadeVisible(w, 1);
  Window_SetFilter(w, 2);
  n.background_item = Item(w, n.sheet_slot, {0, 0, 224, 92}, 166, 42);
  Window_SetItemVisible(w, Id(n.background_item), 1);
  for (int r = 0; r < 3; ++r) n.row_items[r] = Item(w, n.sheet_slot, kCaptions[r], 172, 46.0f + 28 * r);
  n.plate_item = Item(w, n.sheet_slot, kPlateArea, 269, 75);
  n.line_item = Item(w, n.sheet_slot, kLineArea, 250, 103);
  n.squad_item = Item(w, n.sheet_slot, kSquads[0], 250, 103);
  n.picture_item = Item(w, n.picture_slot, {0, 0, 128, 128}, 24, 19);
  n.first_string = Number(w, 342, 49, "0");
  Digit_SetStageMode(n.first_string, 3);
  n.second_string = Number(w, 288, 49, "0");
  n.arrow_string = Number(w, 310, 49, ">");
  n.banner_object =
      Object_CreateFromTextureRect({0, 223}, {256, 33}, {192, 54}, {kSheetSize, kSheetSize}, -1);
  Object_SetBlendMode(n.banner_object, 2);
  Object_SetCombineMode(n.banner_object, 3);
  Object_Hide(n.banner_object);
  Window_Show(w, 0);
}

// The sheet is loaded only once. The banner is re-pointed at the slot's draw texture on every
// show.
void MapMenu_ShowNoticeWindow(MapMenu* m) {
  MapMenuNoticeBlock& n = m->notice;
  if (n.sheet < 0) {
    n.sheet = Texture_LoadFile(kNoticeSheet, -1);
    if (n.sheet >= 0) Window_SetItemTexture(n.sheet_slot, n.sheet);
  }
  Window_Show(Id(n.window), 1);
  Object_SetTexture(n.banner_object, Window_GetItemDrawTexture(n.sheet_slot));
  Object_Show(n.banner_object);
}

void MapMenu_HideNoticeWindow(MapMenu* m) {
  MapMenuNoticeBlock& n = m->notice;
  const int16_t w = Id(n.window);
  Window_Show(w, 0);
  for (uint16_t item : n.row_items) Window_SetItemVisible(w, Id(item), 0);
  for (uint16_t item : {n.picture_item, n.plate_item, n.line_item}) Window_SetItemVisible(w, Id(item), 0);
  for (int16_t s : {n.first_string, n.second_string, n.arrow_string}) Digit_SetVisible(s, 0, -1);
  Object_Hide(n.banner_object);
}

void MapMenu_SetNotice(MapMenu* m, int16_t kind, int16_t a, int16_t b, int16_t city, int16_t line) {
  MapMenuNoticeBlock& n = m->notice;
  const KindRow* row = RowOf(kind);
  if (!row) return;
  const int16_t w = Id(n.window);
  Window_SetItemVisible(w, Id(n.picture_item), 1);
  for (uint16_t item : n.row_items) Window_SetItemVisible(w, Id(item), 1);
  if (city >= 1 && city <= 36) {
    const int k = city <= 22 ? city - 1 : city - 23;
    CopyInto(n, city <= 22 ? kPlatesLow : kPlatesHigh, 90.0f * (k / 11), 22.0f * (k % 11), kPlateArea);
  }
  if (kind == 4 || kind == 10) {
    if (line >= 0 && line < 4)
      Window_SetItemRect(w, Id(n.squad_item), n.sheet_slot, kSquads[line].x, kSquads[line].y, kSquads[line].w,
                         kSquads[line].h);
  } else if (line >= 1) {
    CopyInto(n, kind == 1 || kind == 8 ? kTrainingLines : kConstructionLines, 126.0f * ((line - 1) / 8),
             22.0f * ((line - 1) % 8), kLineArea);
  }
  // The numbers: kinds 2 and 7 write the first alone in white, the others read
  // "second > first" in blue.
  const bool alone = kind == 2 || kind == 7;
  // Alone, the first number moves left to 328, where "second >" would otherwise stand.
  Digit_SetPosition(n.first_string, alone ? 328 : 342, 49);
  if (alone)
    Digit_SetColor(n.first_string, 255, 255, 255);
  else
    Digit_SetColor(n.first_string, 96, 160, 255);
  // The picture: a panel picture for a construction or mana, else the character.
  int16_t picture = -1;
  // Kinds 2 and 6 take panel picture 1..13; others take character a's portrait. With no picture
  // found, the slot keeps whatever it showed before.
  if (kind == 2 || kind == 6) {
    MapMenu_LoadPanelPictures(m);
    if (a >= 1 && a <= 13) picture = m->panel.pictures[a - 1];
  } else {
    picture = PortraitOf(m, a);
  }
  if (picture >= 0) Window_SetItemTexture(n.picture_slot, picture);

  // Each row takes its caption piece from kCaptions, or hides on -1.
  for (int r = 0; r < 3; ++r) {
    const int16_t c = row->rows[r];
    const uint16_t item = n.row_items[r];
    if (c == kNone) {
      Window_SetItemVisible(w, Id(item), 0);
      continue;
    }
    Window_SetItemRect(w, Id(item), n.sheet_slot, kCaptions[c].x, kCaptions[c].y, kCaptions[c].w,
                       kCaptions[c].h);
  }
  Window_SetItemVisible(w, Id(n.plate_item), row->plate ? 1 : 0);
  Window_SetItemPosition(w, Id(n.plate_item), 269, 75);
  Window_SetItemVisible(w, Id(n.line_item), row->line ? 1 : 0);
  Window_SetItemPosition(w, Id(n.line_item), 250, row->line_y);
  Window_SetItemVisible(w, Id(n.squad_item), row->squad && line >= 0 && line < 4 ? 1 : 0);
  if (row->squad) Window_SetItemPosition(w, Id(n.squad_item), 269, 75);

  // Kind 1 shows b-1 > b, so b=5 reads "4 > 5". Kind 6 shows ten times b. Kinds 4 and 10 show the
  // tendency t beside t-b, so t=30 and b=5 read "25 > 30". Other kinds leave 0.
  int32_t first = 0, second = 0;
  switch (kind) {
    case 1: first = b, second = b - 1; break;
    case 2: first = b; break;
    case 6: first = 10 * b; break;
    case 4:
    case 10: {
      const int16_t t = Chara_GetTendency(a);
      first = t;
      // Character 1 while game flag 1 is set shows the tendency on both sides.
      second = a == 1 && System_TestFlag(1) ? t : t - b;
      break;
    }
    default: break;
  }
  Digit_SetNumber(n.first_string, first);
  Digit_SetNumber(n.second_string, second);
  // The row's numbers field alone decides which strings show; the values are set whether or not
  // they show.
  Digit_SetVisible(n.first_string, row->numbers >= 1 ? 1 : 0, -1);
  Digit_SetVisible(n.second_string, row->numbers == 2 ? 1 : 0, -1);
  Digit_SetVisible(n.arrow_string, row->numbers == 2 ? 1 : 0, -1);
}

// These setters transform the window alone; the banner object moves only through
// MapMenu_SetBannerPosition.
void MapMenu_SetNoticeOrigin(MapMenu* m, float x, float y) { Window_SetOrigin(Id(m->notice.window), x, y); }
void MapMenu_SetNoticePosition(MapMenu* m, float x, float y) {
  Window_SetPosition(Id(m->notice.window), x, y);
}
void MapMenu_SetNoticeRotation(MapMenu* m, float degrees) {
  Window_SetRotation(Id(m->notice.window), degrees);
}
void MapMenu_SetNoticeScale(MapMenu* m, float sx, float sy) { Window_SetScale(Id(m->notice.window), sx, sy); }
void MapMenu_SetBannerPosition(MapMenu* m, float x, float y) {
  Object_SetPosition(m->notice.banner_object, x, y, 0);
}
