// What the construction, training and city pages share: item and string helpers, the
// list row colours and title strip, the facility tip and the assignment detail.
#include "sim/menu/map_menu_build.h"

#include <algorithm>
#include <map>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build_parts.h"

namespace map_menu_build {

namespace {
// The source rectangle of an item, in pixels of the picture it was cut from, kept so the item can
// be cut again from another texture at the same place.
struct Piece {
  float x, y, w, h;
};
// The piece each item of these pages was made with, by window and item.
std::map<int32_t, Piece>& Pieces() {
  // One map shared by every window of these pages; making an item again under the same window and
  // item number overwrites its entry, and entries are never erased here.
  static std::map<int32_t, Piece> pieces;
  return pieces;
}
// Window in the high 16 bits, item in the low ones: window 3, item 5 gives 3 * 65536 + 5 = 196613.
int32_t Key(int16_t window, int16_t item) { return window * 65536 + item; }
}  // namespace

// Records the piece before anything else so RetextureTo and SetPiece can find it later; the item
// starts hidden, and callers show it with ShowItems or Window_SetItemVisible.
uint16_t NewItem(int16_t window, int16_t slot, float sx, float sy, float w, float h, float x, float y,
                 int16_t origin) {
  const int16_t item = Window_CreateItem(window, slot, sx, sy, w, h, 0);
  Pieces()[Key(window, item)] = {sx, sy, w, h};
  Window_SetItemOrigin(window, item, origin);
  Window_SetItemPosition(window, item, x, y);
  Window_SetItemVisible(window, item, 0);
  return static_cast<uint16_t>(item);
}

// Makes one item per list row; city rows from index 22 on (cities 23..36) take the second row
// strip slot, because those names live on their own sheet. For example, i = 25 with label type 5
// uses row_strip_slot[1].
void NewRowItems(MapMenu* m, uint16_t* items, int count, int16_t label_type) {
  const int16_t list = Id(m->list.list_window);
  for (int16_t i = 0; i < count; ++i) {
    // A row without a label piece of its own gets an empty item, so that every row
    // still has one to show and hide.
    float r[4] = {0, 0, 0, 0};
    LabelPiece(label_type, i, r);
    const int16_t slot = m->list.row_strip_slot[label_type == 5 && i >= 22 ? 1 : 0];
    items[i] = NewItem(list, slot, r[0], r[1], r[2], r[3], 0, 0);
  }
}

// The string starts as "0" and hidden; Digit_SetNumber and Digit_SetVisible fill and show it
// later.
int16_t NewString(int16_t window, float x, float y, int16_t font, int16_t align) {
  const int16_t s = Digit_Create("0", font);
  Digit_AttachToWindow(window, s);
  Digit_SetAlign(s, align);
  Digit_SetPosition(s, x, y);
  Digit_SetVisible(s, 0, -1);
  return s;
}

// The position is set again after the origin mode changes, so x and y are applied under mode 0 and
// not under the mode NewString placed them in.
int16_t NewInnerString(int16_t window, float x, float y) {
  const int16_t s = NewString(window, x, y);
  Digit_SetOriginMode(s, 0);
  Digit_SetPosition(s, x, y);
  return s;
}

// Prefers the slot's draw texture and falls back to its plain texture when the draw texture is
// negative.
void Retexture(int16_t window, const uint16_t* items, int count, int16_t slot) {
  int16_t t = Window_GetItemDrawTexture(slot);
  if (t < 0) t = Window_GetItemTexture(slot);
  RetextureTo(window, items, count, t);
}

// UVs are the recorded piece divided by the texture's height on both axes, so the texture is taken
// as square. A piece {0, 88, 152, 22} on a 256 texture gives u 0..0.59375 and v
// 0.34375..0.4296875. Items with no recorded piece or no object are skipped, and nothing is done
// for a missing window or a texture of height 0 or less.
void RetextureTo(int16_t window, const uint16_t* items, int count, int16_t t) {
  const float size = Texture_GetHeight(t);
  const Window* w = Window_Get(window);
  if (!w || size <= 0) return;
  for (int i = 0; i < count; ++i) {
    const auto piece = Pieces().find(Key(window, Id(items[i])));
    if (piece == Pieces().end() || items[i] >= WINDOW_ITEM_MAX) continue;
    const int16_t object = w->items[items[i]].object_no;
    const ObjectRecord* r = Object_GetPointer(object);
    if (!r) continue;
    const Piece& p = piece->second;
    Object_SetTexture(object, t);
    Polygon_SetQuadUv(r->polygon_no,
                      QuadRect{p.x / size, p.y / size, (p.x + p.w) / size, (p.y + p.h) / size});
  }
}

// The piece is stored first so RetextureTo reads the new rectangle; the item is then resized to
// the piece so it shows at one pixel per texel.
void SetPiece(int16_t window, uint16_t item, int16_t texture, float sx, float sy, float w, float h) {
  Pieces()[Key(window, Id(item))] = {sx, sy, w, h};
  RetextureTo(window, &item, 1, texture);
  Window_SetItemSize(window, Id(item), w, h);
}

// Loads icon sheet k on first use and caches it in m->panel.icon_sheets, where a negative value
// means not yet loaded; k outside 0..5 gives -1.
int16_t SheetTexture(MapMenu* m, int k) {
  if (k < 0 || k >= 6) return -1;
  int16_t& t = m->panel.icon_sheets[k];
  if (t < 0) t = Texture_LoadFile(MAP_MENU_ICON_SHEETS[k], -1);
  return t;
}

// Returns false and leaves the item untouched when the type has no label at that index; callers
// use the result to decide whether to show the item.
bool SetName(MapMenu* m, int16_t window, uint16_t item, int16_t label_type, int16_t index) {
  float r[4];
  if (!LabelPiece(label_type, index, r)) return false;
  // Type 3 uses sheet 1, type 4 sheet 2, type 5 sheet 3 for index below 22 and sheet 4 otherwise,
  // and any other type sheet 0. For example, type 5 with index 30 uses sheet 4.
  const int sheet = label_type == 3 ? 1 : label_type == 4 ? 2 : label_type == 5 ? (index < 22 ? 3 : 4) : 0;
  SetPiece(window, item, SheetTexture(m, sheet), r[0], r[1], r[2], r[3]);
  return true;
}

// Makes sure the panel pictures are loaded, then returns entry 11 of them.
int16_t IconTexture(MapMenu* m) {
  MapMenu_LoadPanelPictures(m);
  return m->panel.pictures[11];
}

void ShowItems(int16_t window, const uint16_t* items, int count, int16_t visible) {
  for (int i = 0; i < count; ++i) Window_SetItemVisible(window, Id(items[i]), visible);
}

// k is the row on screen and value the item index in items. The Row's numeric value picks the
// tint. Only kOffered rows get stage mode 1 and are enabled; every other look gets mode 3 and is
// disabled.
void SetListRow(MapMenu* m, const uint16_t* items, int16_t k, int16_t value, Row look, int16_t badge) {
  struct Look {
    uint8_t r, g, b;
  };
  constexpr Look kLooks[4] = {{255, 255, 255}, {128, 128, 128}, {255, 128, 128}, {128, 255, 128}};
  const Look& c = kLooks[static_cast<int>(look)];
  const int16_t w = Id(m->list.list_window);
  const bool offered = look == Row::kOffered;
  Window_SetItemColor(w, Id(items[value]), c.r, c.g, c.b);
  Window_SetItemStageMode(w, Id(items[value]), offered ? 1 : 3);
  MapMenu_SetRowBadge(m, k, badge);
  MapMenu_SetRowEnabled(m, k, offered ? 1 : 0);
}

// kNoCaption skips the caption; the row strip slot is given the sheet texture, which loads it if
// it is not loaded yet.
void BeginListPage(MapMenu* m, int16_t caption, int16_t sheet) {
  if (caption != kNoCaption) MapMenu_ShowCaption(m, caption);
  MapMenu_SetHeaderBanner(m, 0);
  Window_SetItemTexture(m->list.row_strip_slot[0], SheetTexture(m, sheet));
}

// Rows are read only after e.start has run, and e.rule is asked about each row by its item value,
// not by its place on screen; the list is shown last, once every row has its look.
void EnterListPage(MapMenu* m, const ListEntry& e) {
  BeginListPage(m, e.caption, e.sheet);
  e.start(m);
  const MapMenuRows& rows = m->rows[e.page];
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t v = rows.order[k];
    const RowLook look = e.rule(m, v);
    SetListRow(m, e.items, k, v, look.look, look.badge);
  }
  ShowListWithTitle(m, e.title);
}

// Resets the cursor to row 0 as well as hiding it, so the next page opens at its top row.
void EndListPage(MapMenu* m, const uint16_t* items, int count) {
  MapMenu_HideCaption(m);
  ShowItems(Id(m->list.list_window), items, count, 0);
  Window_Show(Id(m->list.list_window), 0);
  MapMenu_ShowListCursor(m, 0);
  MapMenu_SetListCursorRow(m, 0);
}

// y is a pixel offset into the title sheet, as MapMenu_ListTitleRect gives it: the roster at 136
// copies rows 136..170. The strip is copied into both the frame's texture and its draw texture
// when they differ, so both show the same title.
void ShowListWithTitle(MapMenu* m, int16_t y) {
  const MapMenuListBlock& l = m->list;
  const TextureRect strip{0, y, MAP_MENU_TITLE_SHEET_WIDTH, y + 34};
  const int16_t frame = Window_GetItemTexture(l.list_frame_slot);
  const int16_t drawn = Window_GetItemDrawTexture(l.list_frame_slot);
  if (frame >= 0) Texture_CopyRect(frame, {0, 0}, l.list_title_texture, strip);
  if (drawn >= 0 && drawn != frame) Texture_CopyRect(drawn, {0, 0}, l.list_title_texture, strip);
  Window_Show(Id(l.list_window), 1);
}

// The chosen background goes into panel slot 0 before labels and dividers are cut again from that
// slot; rows are cut again from row strip 0. Only the first shown_labels labels are shown, but
// every divider is.
void OpenListPanel(MapMenu* m, const ListPanel& p, float w, float h, float x, float y, int background,
                   int shown_labels) {
  MapMenu_LoadPanelPictures(m);
  Window_SetSize(p.window, w, h);
  Window_SetPosition(p.window, x, y);
  Window_SetItemTexture(m->panel.panel_slot[0], m->panel.backgrounds[background]);
  Retexture(ListWinOf(m), p.rows, p.row_count, m->list.row_strip_slot[0]);
  Retexture(p.window, p.labels, p.label_count, m->panel.panel_slot[0]);
  Retexture(p.window, p.dividers, p.divider_count, m->panel.panel_slot[0]);
  Window_Show(p.window, 1);
  ShowItems(p.window, p.labels, shown_labels, 1);
  ShowItems(p.window, p.dividers, p.divider_count, 1);
}

// Hides every label, not only the ones OpenListPanel showed.
void CloseListPanel(MapMenu* m, const ListPanel& p) {
  EndListPage(m, p.rows, p.row_count);
  Window_Show(p.window, 0);
  ShowItems(p.window, p.labels, p.label_count, 0);
  ShowItems(p.window, p.dividers, p.divider_count, 0);
}

// Turns the corner form (left, top, right, bottom) from MapMenu_GetLabelRect into x, y, width,
// height: {0, 22, 152, 44} becomes 0, 22, 152, 22.
bool LabelPiece(int16_t type, int16_t index, float out[4]) {
  int16_t r[4];
  if (!MapMenu_GetLabelRect(type, index, r)) return false;
  out[0] = r[0];
  out[1] = r[1];
  out[2] = static_cast<float>(r[2] - r[0]);
  out[3] = static_cast<float>(r[3] - r[1]);
  return true;
}

// 10 when the owned bases include type 11, else 9.
int16_t OfferedTypes() { return World_OwnedBasesHaveType11() ? 10 : 9; }

}  // namespace map_menu_build

using namespace map_menu_build;

namespace {
// Where the assignment detail stands in panel B, and its caption pieces of the command
// sheet (the line and city words).
constexpr float kAssignY = 0;
// Indices into MAP_MENU_LABEL_RECTS for the two assignment captions.
constexpr int kLineWord = MAP_MENU_LABEL_LINES, kCityWord = MAP_MENU_LABEL_CITIES;
// 88 is 4 * 22, the fifth row of 22-high label rows; SetName replaces this piece before the tip is
// shown.
constexpr int16_t kNameTypeRowY = 88;
}  // namespace

// ---- The facility tip --------------------------------------------------------------

void MapMenu_BuildFacilityTip(MapMenu* m) {
  // 192 x 96 with 16-pixel margins leaves 160 x 64 inside, enough for the 152-wide name. The
  // caption sits at x 0, the number at 68 and the badge at 80, all 32 down, and the tip starts
  // hidden.
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Window_Create();
  b.tip_window = static_cast<uint16_t>(w);
  Window_SetSize(w, 192, 96);
  Window_SetMargins(w, 16, 16, 16, 16);
  Window_SetPosition(w, 0, 0);
  b.tip_label = NewItem(w, m->panel.panel_slot[1], 0, kNameTypeRowY, 152, 22, 0, 0);
  const MapMenuArtRect& caption = MAP_MENU_TIP_CAPTION;
  b.tip_caption = NewItem(w, m->list.badge_slot, caption.x, caption.y, caption.width, caption.height, 0, 32);
  const MapMenuArtRect badge = MapMenu_BadgeRect(1);
  b.tip_badge = NewItem(w, m->list.badge_slot, badge.x, badge.y, badge.width, badge.height, 80, 32);
  b.tip_number = NewInnerString(w, 68, 32);
  Window_Show(w, 0);
}

// A negative type or number leaves the tip as it was. Type is 1-based: type 3 uses label index 2.
// The badge item is shown only for badge 1.
void MapMenu_ShowFacilityTip(MapMenu* m, int16_t type, int16_t number, int16_t badge) {
  if (type < 0 || number < 0) return;
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.tip_window);
  Window_Show(w, 1);
  Window_SetItemVisible(w, Id(b.tip_label),
                        SetName(m, w, b.tip_label, 0, static_cast<int16_t>(type - 1)) ? 1 : 0);
  Window_SetItemVisible(w, Id(b.tip_caption), 1);
  Window_SetItemVisible(w, Id(b.tip_badge), badge == 1 ? 1 : 0);
  Digit_SetNumber(b.tip_number, number);
  Digit_SetVisible(b.tip_number, 1, -1);
}

void MapMenu_HideFacilityTip(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.tip_window);
  Window_Show(w, 0);
  for (uint16_t item : {b.tip_label, b.tip_caption, b.tip_badge}) Window_SetItemVisible(w, Id(item), 0);
  Digit_SetVisible(b.tip_number, 0, -1);
}

void MapMenu_MoveFacilityTip(MapMenu* m, float x, float y) {
  Window_SetPosition(Id(m->build.tip_window), x, y);
}

// Six columns 42 apart and rows 48 apart, offset by 240 and 233. For example, type 8 gives t = 7,
// so x = 37 + 42 + 203 = 282 and y = 74 + 48 + 159 = 281.
void MapMenu_PlaceFacilityTip(MapMenu* m, int16_t type) {
  if (type < 1 || type > MAP_MENU_LINE_TYPES) return;
  const int t = type - 1;
  MapMenu_MoveFacilityTip(m, static_cast<float>(37 + 42 * (t % 6) + 203),
                          static_cast<float>(74 + 48 * (t / 6) + 159));
}

// The first icon under the mouse wins. With none, tip_row goes back to -1 and the tip hides; with
// the same icon as last time it returns early, so the tip is not rebuilt while the mouse stays
// put. x is clamped to 0..448, which keeps the 192-wide tip's right edge at 640 or less.
void MapMenu_RunFacilityTip(MapMenu* m, int16_t window, const uint16_t* icons, const MapMenuCityGroup* groups,
                            int16_t count, float dx, float dy) {
  const int32_t* p = Key_GetMousePos();
  int16_t hit = -1;
  for (int16_t i = 0; i < count && hit < 0; ++i)
    if (Window_HitTestItem(window, Id(icons[i]), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])))
      hit = i;
  if (hit < 0) {
    m->tip_row = -1;
    MapMenu_HideFacilityTip(m);
    return;
  }
  if (hit == m->tip_row) return;
  m->tip_row = hit;
  const MapMenuCityGroup& g = groups[hit];
  MapMenu_ShowFacilityTip(m, g.type, g.level, g.building);
  float pos[2] = {0, 0};
  Window_GetItemScreenPos(pos, window, Id(icons[hit]));
  MapMenu_MoveFacilityTip(m, std::clamp(pos[0] + dx, 0.0f, 448.0f), pos[1] + dy);
}

// ---- The assignment detail ---------------------------------------------------------

void MapMenu_BuildAssignPanel(MapMenu* m) {
  // Both captions are made at the same place, and only one is shown at a time: [1] is the
  // construction line word and [0] the city word. The name sits right of them at x 88, the
  // facility one row down, and the two numbers at x 220 and 270.
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(m->panel.panel_b);
  const MapMenuArtRect& line = MAP_MENU_LABEL_RECTS[kLineWord];
  const MapMenuArtRect& city = MAP_MENU_LABEL_RECTS[kCityWord];
  const int16_t sheet = Id(m->command.sheet);
  b.assign_caption[1] = NewItem(w, sheet, line.x, line.y, line.width, line.height, 0, kAssignY);
  b.assign_caption[0] = NewItem(w, sheet, city.x, city.y, city.width, city.height, 0, kAssignY);
  b.assign_name = NewItem(w, m->panel.panel_slot[1], 0, 22, 126, 22, 88, kAssignY);
  b.assign_facility = NewItem(w, m->panel.panel_slot[1], 0, 0, 152, 22, 0, kAssignY + 26);
  b.assign_number[0] = NewInnerString(w, 220, kAssignY + 28);
  b.assign_number[1] = NewInnerString(w, 270, kAssignY + 28);
}

void MapMenu_ShowAssignment(MapMenu* m, int16_t kind, int16_t a, int16_t type, int16_t first,
                            int16_t second) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(m->panel.panel_b);
  // Hides everything first, so the caption and name left from the other kind do not stay on
  // screen.
  MapMenu_HideAssignment(m);
  // Kind 1 names a construction line (label type 3); any other kind names a city (type 5). a and
  // type are both 1-based.
  if (SetName(m, w, b.assign_name, kind == 1 ? 3 : 5, static_cast<int16_t>(a - 1)))
    Window_SetItemVisible(w, Id(b.assign_name), 1);
  Window_SetItemVisible(w, Id(b.assign_caption[kind == 1 ? 1 : 0]), 1);
  if (SetName(m, w, b.assign_facility, 0, static_cast<int16_t>(type - 1)))
    Window_SetItemVisible(w, Id(b.assign_facility), 1);
  Digit_SetNumber(b.assign_number[0], first);
  Digit_SetNumber(b.assign_number[1], second);
  Digit_SetVisible(b.assign_number[0], 1, -1);
  Digit_SetVisible(b.assign_number[1], 1, -1);
}

void MapMenu_HideAssignment(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(m->panel.panel_b);
  for (uint16_t item : {b.assign_caption[0], b.assign_caption[1], b.assign_name, b.assign_facility})
    Window_SetItemVisible(w, Id(item), 0);
  Digit_SetVisible(b.assign_number[0], 0, -1);
  Digit_SetVisible(b.assign_number[1], 0, -1);
}
