// Helpers the construction, training and city pages share among their files: item and
// string creation, list row colours and the list title strip.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu.h"

namespace map_menu_build {

inline int16_t Id(uint16_t n) { return static_cast<int16_t>(n); }
inline int16_t ListWinOf(const MapMenu* m) { return Id(m->list.list_window); }
inline bool ViewOnly(const MapMenu* m) { return m->command_menu == COMMAND_MENU_INFO; }
// The detail panel beside the facility and demolition lists.
inline int16_t Detail(const MapMenu* m) { return Id(m->panel.panel_c); }

// A hidden item cut from `slot` at (sx, sy) and placed at (x, y) with the origin mode.
uint16_t NewItem(int16_t window, int16_t slot, float sx, float sy, float w, float h, float x, float y,
                 int16_t origin = 0);
// The hidden row items of a label type's first `count` names, in the list window
// (cities from 23 on through the second row strip).
void NewRowItems(MapMenu* m, uint16_t* items, int count, int16_t label_type);
// A hidden digit string in a window, right-aligned unless align says otherwise.
int16_t NewString(int16_t window, float x, float y, int16_t font = 1, int16_t align = 1);
// The same string placed inside the window's margins, as the items in origin mode 0: it
// takes that mode before its place, since a string lays its glyphs out when placed.
int16_t NewInnerString(int16_t window, float x, float y);
// Points items made by NewItem at `slot`'s picture again, with the pieces they were
// made with: an item keeps the picture its slot showed when it was made, and the
// pages re-point their slots as they open.
void Retexture(int16_t window, const uint16_t* items, int count, int16_t slot);
void RetextureTo(int16_t window, const uint16_t* items, int count, int16_t texture);
// Shows a piece of a picture in an item, at the piece's size. The scene's item-texture
// slots are all taken once the menu's name sheets are loaded and a yes/no question
// still needs one, so these pages draw their names, icons and pictures straight from
// the pictures, without slots of their own.
void SetPiece(int16_t window, uint16_t item, int16_t texture, float sx, float sy, float w, float h);
// A name of a label type (0, 2 facility types, 3 construction lines, 4 training lines,
// 5 cities) in an item; false when the type has no such name.
bool SetName(MapMenu* m, int16_t window, uint16_t item, int16_t label_type, int16_t index);
// The name sheet k (0..5 of the menu's six), read on first use.
int16_t SheetTexture(MapMenu* m, int k);
// The picture of the facility icons and level pieces.
int16_t IconTexture(MapMenu* m);
void ShowItems(int16_t window, const uint16_t* items, int count, int16_t visible);
// How a list row shows: offered white, or refused grey, red-tinted or green-tinted.
enum class Row { kOffered, kGrey, kReddish, kGreenish };
// The list row k showing value's item: its colour and stage mode, badge and enabled flag.
void SetListRow(MapMenu* m, const uint16_t* items, int16_t k, int16_t value, Row look, int16_t badge = 0);
// The opening common to the list pages: caption, banner 0, and the label sheet
// (0..5 of the icon sheets) in the first row strip.
// No caption: the page's own first steps show one, or none.
constexpr int16_t kNoCaption = -1;
void BeginListPage(MapMenu* m, int16_t caption, int16_t sheet);
// A list row's look as a page's rule gives it for a row value.
struct RowLook {
  Row look;
  int16_t badge;
};
// The entry the construction and training list pages share: the opening of
// BeginListPage; the page's first steps (`start`: its pick and accept flag cleared and
// its rows rebuilt); every row in the look its `rule` gives; the list with the title
// strip at `title`. The page opens its panel after it.
struct ListEntry {
  int16_t page;
  int16_t caption, sheet, title;
  const uint16_t* items;
  void (*start)(MapMenu* m);
  RowLook (*rule)(MapMenu* m, int16_t value);
};
void EnterListPage(MapMenu* m, const ListEntry& entry);
// The closing common to the list pages: caption, the page's rows, the list and its
// cursor bar.
void EndListPage(MapMenu* m, const uint16_t* items, int count);
// The panel beside a list: its window, the list's row items, and the panel's labels and
// dividers cut from the first panel slot.
struct ListPanel {
  int16_t window;
  const uint16_t* rows;
  int row_count;
  const uint16_t* labels;
  int label_count;
  const uint16_t* dividers;
  int divider_count;
};
// Lays the panel out at (x, y) in w x h on panel background `background` and shows it:
// the panel pictures loaded, the rows re-pointed at the first row strip, the labels and
// dividers at the first panel slot, the first `shown_labels` labels and every divider
// shown. The window shows once its slot holds the background, so its parts draw it.
void OpenListPanel(MapMenu* m, const ListPanel& p, float w, float h, float x, float y, int background,
                   int shown_labels);
// The list page's closing (EndListPage) with the panel, its labels and dividers hidden.
void CloseListPanel(MapMenu* m, const ListPanel& p);
// Copies the 188 x 34 title strip at `y` of the title sheet into the list frame and
// shows the list window.
void ShowListWithTitle(MapMenu* m, int16_t y);
// The label rectangle of a name, false when it has none.
bool LabelPiece(int16_t type, int16_t index, float out[4]);
// Whether facility type 10 is on offer: an owned base holds type 11.
int16_t OfferedTypes();

}  // namespace map_menu_build

// The entry the city lists share (page 5 and the gate cities of page 11): the list
// page's entry with the city name sheets in the three row strips, the city list as
// its rows and the city title, then the two panels. The page's `start` begins with
// MapMenu_BeginCityPage and ends with MapMenu_TakeCityRows.
void MapMenu_EnterCityList(MapMenu* menu, int16_t page, void (*start)(MapMenu* menu),
                           map_menu_build::RowLook (*rule)(MapMenu* menu, int16_t value));
// A city list's first steps: no tip row, no city accepted yet, and the second and
// third city name sheets in their row strips (the list's entry put the first).
void MapMenu_BeginCityPage(MapMenu* menu);
// The city list just built as the rows of `page`.
void MapMenu_TakeCityRows(MapMenu* menu, int16_t page);
