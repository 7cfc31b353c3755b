// The windows and pictures the command menu's pages share: the caption window and the
// header banner, the detail panels, the panel and label picture slots, and the name
// labels cut from the label sheets.
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build_parts.h"

namespace {

// The highest caption kind MapMenu_SetCaption accepts, and the one kind whose picture shows even
// in view-only mode and which never brings the banner with it.
constexpr int16_t kCaptionPlain = 12;

using map_menu_build::Id;
using map_menu_build::ViewOnly;

// A slot whose pictures are copied in whole, made with a blank picture of its size so
// that re-pointing it later has a copy to draw into.
int16_t BlankSlot(int16_t size) { return Window_AddItemTexture(Texture_CreateBlank(size, size, -1), 1); }

// A detail panel framed by the corner pieces of the first panel texture.
uint16_t PanelWindow(float x, float y, float w, float h, int16_t slot) {
  // Builds a detail panel that starts hidden; the four corner pieces all cut from the given slot,
  // and the caller keeps the returned number to show and resize it later.
  const int16_t win = Window_Create();
  Window_SetSize(win, w, h);
  Window_SetPosition(win, x, y);
  Window_SetMargins(win, 16, 16, 16, 16);
  // Corner i of MAP_MENU_PANEL_CORNERS goes to anchor kAnchors[i], so the table's second and third
  // pieces trade places relative to their index.
  constexpr int16_t kAnchors[4] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    const MapMenuArtRect& c = MAP_MENU_PANEL_CORNERS[i];
    Window_AddPart(win, kAnchors[i], {0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)},
                   {static_cast<float>(c.x), static_cast<float>(c.y)}, slot);
  }
  Window_Show(win, 0);
  return static_cast<uint16_t>(win);
}

}  // namespace

// Creates the caption window hidden with its picture item invisible; the per-kind textures start
// at -1 so that MapMenu_SetCaption reads each kind's picture only when it is first shown.
void MapMenu_BuildCaption(MapMenu* m) {
  MapMenuListBlock& l = m->list;
  const int16_t w = Window_Create();
  l.caption_window = static_cast<uint16_t>(w);
  Window_SetSize(w, 262, 80);
  Window_SetPosition(w, 30, 387);
  Window_SetMargins(w, 16, 16, 16, 16);
  // A blank slot of the full slot size, so that MapMenu_SetCaption can re-point it at any kind's
  // picture later.
  l.caption_slot = BlankSlot(MAP_MENU_SLOT_SIZE);
  l.caption_item = static_cast<uint16_t>(Window_CreateItem(w, l.caption_slot, 0, 0, 216, 42, 0));
  Window_SetItemOrigin(w, Id(l.caption_item), 0);
  Window_SetItemVisible(w, Id(l.caption_item), 0);
  Window_Show(w, 0);
  for (int16_t& t : l.caption_textures) t = -1;
  l.caption_texture = -1;
}

// Reads the two panel backgrounds and gives each a slot, then resets the picture, icon-sheet and
// icon-slot tables to -1 so the lazy loaders below know nothing is read yet.
void MapMenu_BuildPanels(MapMenu* m) {
  MapMenuPanelBlock& p = m->panel;
  p.panel_texture[0] = Texture_LoadFile(MAP_MENU_PANEL_BACKGROUNDS[0], -1);
  p.panel_texture[1] = Texture_LoadFile(MAP_MENU_PANEL_BACKGROUNDS[1], -1);
  // The canvas MapMenu_DrawLabel copies label pieces into before re-pointing the second panel slot
  // at it.
  p.label_texture = Texture_CreateBlank(MAP_MENU_SLOT_SIZE, MAP_MENU_SLOT_SIZE, -1);
  for (int i = 0; i < 2; ++i) p.panel_slot[i] = Window_AddItemTexture(p.panel_texture[i], 1);
  p.small_slot = BlankSlot(MAP_MENU_SMALL_SLOT_SIZE);
  for (int16_t& t : p.backgrounds) t = -1;
  for (int16_t& t : p.pictures) t = -1;
  for (int16_t& t : p.icon_sheets) t = -1;
  for (int16_t& s : p.icon_slots) s = -1;
  // Panels A and B frame themselves with the first panel texture's corners; panel C is created at
  // zero size at the origin and sized by whoever uses it.
  p.panel_a = PanelWindow(309, 61, 309, 188, p.panel_slot[0]);
  p.panel_b = PanelWindow(299, 263, 335, 186, p.panel_slot[0]);
  p.panel_c = PanelWindow(0, 0, 0, 0, p.panel_slot[0]);

  MapMenuListBlock& l = m->list;
  const MapMenuArtRect& b = MAP_MENU_BANNER_RECTS[0];
  // The header banner is cut from the first panel texture at banner rect 0 and stays hidden until
  // a caption shows it; MapMenu_SetHeaderBanner swaps its texture and rect later.
  l.banner_object =
      Object_CreateFromTextureRect({static_cast<float>(b.x), static_cast<float>(b.y)},
                                   {static_cast<float>(b.width), static_cast<float>(b.height)}, {16, 16},
                                   {MAP_MENU_SLOT_SIZE, MAP_MENU_SLOT_SIZE}, p.panel_texture[0]);
  Object_Hide(l.banner_object);
}

void MapMenu_SetCaption(MapMenu* m, int16_t show, int16_t kind) {
  MapMenuListBlock& l = m->list;
  const int16_t w = Id(l.caption_window);
  if (!show || kind < 0 || kind > kCaptionPlain) {
    Window_Show(w, 0);
    Window_SetItemVisible(w, Id(l.caption_item), 0);
    Object_Hide(l.banner_object);
    return;
  }
  // Each kind's picture is read once a scene; a page that opens again re-points the slot.
  if (l.caption_textures[kind] < 0)
    l.caption_textures[kind] = Texture_LoadFile(MAP_MENU_CAPTION_PICTURES[kind], -1);
  l.caption_texture = l.caption_textures[kind];
  Window_SetItemTexture(l.caption_slot, l.caption_texture);
  Window_Show(w, 1);
  Window_SetItemVisible(w, Id(l.caption_item), kind == kCaptionPlain || !ViewOnly(m) ? 1 : 0);
  if (kind != kCaptionPlain && !ViewOnly(m))
    Object_Show(l.banner_object);
  else
    Object_Hide(l.banner_object);
}

void MapMenu_ShowCaption(MapMenu* m, int16_t kind) { MapMenu_SetCaption(m, 1, kind); }

// The kind 0 is never looked at, as show 0 takes the hiding branch first.
void MapMenu_HideCaption(MapMenu* m) { MapMenu_SetCaption(m, 0, 0); }

// Index 0 uses banner rect 0 on the first panel texture, 1 uses rect 1 on the first, 2 uses rect 0
// on the second; any other index changes nothing. Whether the banner shows is left to
// MapMenu_SetCaption.
void MapMenu_SetHeaderBanner(MapMenu* m, int16_t index) {
  if (index < 0 || index > 2) return;
  const MapMenuArtRect& b = MAP_MENU_BANNER_RECTS[index == 1 ? 1 : 0];
  const int16_t o = m->list.banner_object;
  Object_SetTexture(o, m->panel.panel_texture[index == 2 ? 1 : 0]);
  // Without an object record the texture is still swapped but the UV rect is left as it was.
  if (const ObjectRecord* r = Object_GetPointer(o))
    Polygon_SetUvRect(r->polygon_no, {static_cast<float>(b.x), static_cast<float>(b.y)},
                      {static_cast<float>(b.width), static_cast<float>(b.height)},
                      {MAP_MENU_SLOT_SIZE, MAP_MENU_SLOT_SIZE});
}

// Runs once per pictures_loaded: backgrounds 0 and 1 reuse the textures MapMenu_BuildPanels
// already read, 2..4 are read from file, then the 13 facility pictures.
void MapMenu_LoadPanelPictures(MapMenu* m) {
  MapMenuPanelBlock& p = m->panel;
  if (p.pictures_loaded) return;
  for (int i = 0; i < 5; ++i)
    p.backgrounds[i] = i < 2 ? p.panel_texture[i] : Texture_LoadFile(MAP_MENU_PANEL_BACKGROUNDS[i], -1);
  for (int i = 0; i < 13; ++i) p.pictures[i] = Texture_LoadFile(MAP_MENU_PANEL_PICTURES[i], -1);
  p.pictures_loaded = 1;
}

// Reads all six icon sheets at once and gives each its own slot; the flag is set before the help
// names are read along with them.
void MapMenu_LoadIconSheets(MapMenu* m) {
  MapMenuPanelBlock& p = m->panel;
  if (p.icons_loaded) return;
  for (int i = 0; i < 6; ++i) {
    p.icon_sheets[i] = Texture_LoadFile(MAP_MENU_ICON_SHEETS[i], -1);
    p.icon_slots[i] = Window_AddItemTexture(p.icon_sheets[i], 1);
  }
  p.icons_loaded = 1;
  MapMenu_LoadHelpNames(m);
}

// Turns the art table's x, y, width, height into left, top, right, bottom: a rect at 10, 20 sized
// 30 x 5 gives {10, 20, 40, 25}. On failure out is left untouched.
bool MapMenu_GetLabelRect(int16_t type, int16_t index, int16_t out[4]) {
  MapMenuArtRect r{};
  if (!MapMenu_LabelArtRect(type, index, &r)) return false;
  out[0] = r.x;
  out[1] = r.y;
  out[2] = static_cast<int16_t>(r.x + r.width);
  out[3] = static_cast<int16_t>(r.y + r.height);
  return true;
}

namespace {
// The sheet of a label: its index in the six icon sheets, -1 for a type without one.
int16_t SheetOf(int16_t type, int16_t index) {
  // Types 0 and 2 share sheet 0; type 5 splits at index 22, so indices 0..21 use sheet 3 and 22
  // onwards sheet 4. Type 1 and every other type have no sheet.
  switch (type) {
    case 0:
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return index < 22 ? 3 : 4;
    default: return -1;
  }
}
}  // namespace

int16_t MapMenu_GetLabelSlot(MapMenu* m, int16_t type, int16_t index) {
  const int16_t sheet = SheetOf(type, index);
  if (sheet < 0) return -1;
  // icon_slots start at -1 from MapMenu_BuildPanels, so the first label needed reads all six
  // sheets.
  if (m->panel.icon_slots[sheet] < 0) MapMenu_LoadIconSheets(m);
  return m->panel.icon_slots[sheet];
}

void MapMenu_DrawLabel(MapMenu* m, int16_t type, int16_t index) {
  int16_t r[4];
  const int16_t which = SheetOf(type, index);
  if (which < 0 || !MapMenu_GetLabelRect(type, index, r)) return;
  // Called only so that the label's sheet is read before icon_sheets is used below.
  MapMenu_GetLabelSlot(m, type, index);
  const int16_t sheet = m->panel.icon_sheets[which];
  // Each type has its own 22-pixel line of the label canvas (type 2 at 0, 3 at 22, 4 at 44, 5 at
  // 66, 0 at 88), so drawing a label replaces only the previous label of the same type.
  const int32_t y = type == 0 ? 88 : type == 3 ? 22 : type == 4 ? 44 : type == 5 ? 66 : 0;
  Texture_CopyRect(m->panel.label_texture, {0, y}, sheet, {r[0], r[1], r[2], r[3]});
  Window_SetItemTexture(m->panel.panel_slot[1], m->panel.label_texture);
}
