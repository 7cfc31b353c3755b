// The window manager: the 32 windows of a scene, their frame and shade sprites and
// the window-wide operations that move, size, scale and show everything they hold.
#include "COMMON_TASK/window.h"

#include <cstring>

#include "COMMON_TASK/window_internal.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"

// The single manager; the code in this file reaches it through WM().
WindowManager g_WindowManager;

namespace {

WindowManager& WM() { return g_WindowManager; }

// Frame sprite table: source rectangle in the 128 x 128 frame picture and created size.
struct FrameSpriteDesc {
  float sx, sy, w, h;
  uint8_t alpha;
};
// Window_SetSize lays the slots out this way: 0 is the tiled fill, 1-4 are the 24 x 24 corners,
// 5-8 the 10-pixel edges, 9 the black shade fill, 10-13 the shade's 3-pixel edges and 14-17 its 8
// x 8 corners. Slots 0 and 9 use a 1 x 1 rect rather than their table rectangle.
constexpr FrameSpriteDesc kFrame[WINDOW_FRAME_SPRITES] = {
    {0, 0, 32, 32, 192},   {0, 0, 24, 24, 255},   {0, 25, 24, 24, 255},  {25, 0, 24, 24, 255},
    {25, 25, 24, 24, 255}, {0, 52, 10, 10, 255},  {11, 52, 10, 10, 255}, {22, 52, 10, 10, 255},
    {33, 52, 10, 10, 255}, {0, 0, 0, 0, 128},     {106, 115, 3, 4, 128}, {115, 106, 4, 3, 128},
    {125, 115, 3, 4, 128}, {115, 125, 4, 3, 128}, {106, 106, 8, 8, 128}, {106, 120, 8, 8, 128},
    {120, 106, 8, 8, 128}, {120, 120, 8, 8, 128},
};
constexpr int kTile = 0;
constexpr int kShadeFill = 9;
// Both constants are 9, so the shade group is slot 9 and every slot after it, and
// Window_SetShadeVisible switches slots 9-17.
constexpr int kShadeFirst = 9;

// Slot 0 takes the tile texture and slot 9 takes no texture (-1) with colour 0, 0, 0. Every other
// slot cuts its rectangle from the 128 x 128 frame texture. Each sprite starts hidden at 0, 0.
int16_t CreateFrameSprite(int k) {
  const FrameSpriteDesc& d = kFrame[k];
  int16_t polygon;
  int16_t texture;
  if (k == kTile || k == kShadeFill) {
    polygon = Polygon_CreateRect(0, 0, 1, 1);
    texture = k == kTile ? WM().tile_texture : int16_t{-1};
  } else {
    const FloatPair pos{0, 0}, src{d.sx, d.sy}, size{d.w, d.h};
    polygon = Polygon_CreateQuads(&pos, &src, &size, FloatPair{128, 128}, 1, -1);
    texture = WM().frame_texture;
  }
  const int16_t o = Object_Create2D(-2, polygon, texture);
  Object_SetGeometryMode(o, 1);
  Object_SetBlendMode(o, 2);
  Object_SetFilter(o, 1);
  Object_SetSize(o, d.w, d.h);
  Object_SetAlpha(o, d.alpha);
  if (k == kTile) Object_SetCombineMode(o, 3);
  if (k == kShadeFill) {
    Object_SetColor(o, 0, 0, 0);
    Object_SetCombineMode(o, 2);
  }
  Object_SetPosition(o, 0, 0, 0);
  ui::SetObjectVisible(o, 0);
  return o;
}

// Top-left corner at (x, y) from the window's top-left corner, size (w, h).
void Lay(const Window& win, int k, float x, float y, float w, float h) {
  // Placement goes through the pivot, not the position. This lets Window_SetPosition give every
  // piece the same position, and it is why Window_SetOrigin has to run Window_SetSize again.
  const int16_t o = win.frame_obj[k];
  Object_SetSize(o, w, h);
  Object_SetPivot(o, static_cast<float>(win.origin_x) - x, static_cast<float>(win.origin_y) - y);
}

// The UVs run past 1 by the window size minus 14, over 32. Example: w 78 gives u 2 across the
// 64-pixel fill, so the picture spans twice.
void SetTileUv(int16_t object_no, float w, float h) {
  ObjectRecord* r = Object_GetPointer(object_no);
  if (!r) return;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(r->polygon_no));
  if (!v) return;
  const float u = static_cast<float>((static_cast<double>(w) - 14.0) / 32.0);
  const float tv = static_cast<float>((static_cast<double>(h) - 14.0) / 32.0);
  // 0 left-bottom, 1 left-top, 2 right-bottom, 3 right-top.
  Polygon_SetVertexUv(&v[0], 0, tv);
  Polygon_SetVertexUv(&v[1], 0, 0);
  Polygon_SetVertexUv(&v[2], u, tv);
  Polygon_SetVertexUv(&v[3], u, 0);
  Polygon_Unlock(r->polygon_no);
}

template <typename F>
void ForEachObject(Window& win, F f) {
  // Visits all frame sprites, the first part_count parts, and only those items with an object
  // (object_no >= 0).
  for (int16_t o : win.frame_obj) f(o);
  for (int i = 0; i < win.part_count; ++i) f(win.parts[i].object_no);
  for (int i = 0; i < win.item_count; ++i)
    if (win.items[i].object_no >= 0) f(win.items[i].object_no);
}

template <typename F>
void ForEachLinkedString(Window& win, F f) {
  // Only links with in_use 1 are visited; the callback also receives the link so it can keep
  // per-link state there.
  for (int i = 0; i < WINDOW_LINK_MAX; ++i)
    if (win.links[i].in_use == 1) f(win.links[i].string_id, win.links[i]);
}

}  // namespace

namespace ui {

// Unknown object numbers are ignored, and any nonzero value is stored as 1.
void SetObjectVisible(int16_t object_no, int visible) {
  if (ObjectRecord* r = Object_GetPointer(object_no)) r->visible = visible != 0 ? 1 : 0;
}

}  // namespace ui

// Out-of-range numbers and free slots both give null, so each window operation below does nothing
// for such a handle.
Window* Window_Get(int16_t window) {
  if (window < 0 || window >= WINDOW_MAX) return nullptr;
  Window& w = WM().windows[window];
  return w.in_use == 1 ? &w : nullptr;
}

// The two shared pictures are loaded before any sprite is made, because CreateFrameSprite reads
// their texture numbers. Each window gets its sprites once here, and Window_Create only reuses
// them.
void Window_InitAll() {
  WM().frame_texture = Texture_LoadFileVram(WINDOW_FRAME_PICTURE, -1);
  WM().tile_texture = Texture_LoadFileVram(WINDOW_TILE_PICTURE, -1);
  WM().glyph_alloc_mode = 0;
  WM().glyph_next = 0;
  Window_ResetItemTextures();
  for (Window& win : WM().windows) {
    win.in_use = 0;
    for (int k = 0; k < WINDOW_FRAME_SPRITES; ++k) win.frame_obj[k] = CreateFrameSprite(k);
    win.part_count = 0;
    win.item_count = 0;
    for (WindowItem& it : win.items) ui::ResetItem(it);
    win.link_count = 0;
    for (WindowTextLink& l : win.links) l = WindowTextLink{-1, 0, 0};
  }
  Digit_InitAll();
  Window_ResetAllItems();
}

// Takes the lowest free slot, or returns WINDOW_NONE when all WINDOW_MAX slots are used. The frame
// sprites keep their last size and pivots until Window_SetSize runs.
int16_t Window_Create() {
  for (int16_t n = 0; n < WINDOW_MAX; ++n) {
    Window& w = WM().windows[n];
    if (w.in_use != 0) continue;
    w.in_use = 1;
    w.visible = 0;
    w.width = w.height = 0;
    w.origin_x = w.origin_y = 0;
    w.pos_x = 0;
    w.shade = 1;
    w.margin_left = w.margin_top = w.margin_right = w.margin_bottom = 0;
    return n;
  }
  return WINDOW_NONE;
}

// a and b are the left and top margins minus 2. iw and ih are the size minus both margins plus 4,
// clamped to 0. Example: Window_SetInnerSize with 200 x 100 sets margins of 24, giving w 248, a =
// b = 22, iw 204 and ih 104.
void Window_SetSize(int16_t window, float w, float h) {
  Window* p = Window_Get(window);
  if (!p) return;
  Window& win = *p;
  const int16_t a = static_cast<int16_t>(win.margin_left - 2);
  const int16_t b = static_cast<int16_t>(win.margin_top - 2);
  int16_t iw = static_cast<int16_t>(w - static_cast<float>(a + win.margin_right - 2));
  int16_t ih = static_cast<int16_t>(h - static_cast<float>(b + win.margin_bottom - 2));
  if (iw < 0) iw = 0;
  if (ih < 0) ih = 0;

  // Frame pieces: the fill is inset 7 pixels, the corners are 24 x 24, and the 10-pixel edges run
  // between the corners.
  Lay(win, 0, 7, 7, w - 14, h - 14);
  SetTileUv(win.frame_obj[0], w, h);
  Lay(win, 9, a + 3, b + 3, iw - 6, ih - 6);
  Lay(win, 5, 0, 24, 10, h - 48);
  Lay(win, 6, 24, 0, w - 48, 10);
  Lay(win, 7, w - 9, 24, 10, h - 48);
  Lay(win, 8, 24, h - 8, w - 48, 10);
  Lay(win, 1, 0, 0, 24, 24);
  Lay(win, 2, 0, h - 24, 24, 24);
  Lay(win, 3, w - 24, 0, 24, 24);
  Lay(win, 4, w - 24, h - 24, 24, 24);
  // The shade box starts at (a, b) with size iw x ih. Its 3-pixel edges stop 8 pixels short of
  // each end to leave room for the 8 x 8 corners.
  Lay(win, 10, a, b + 8, 3, ih - 16);
  Lay(win, 11, a + 8, b, iw - 16, 3);
  Lay(win, 12, a + iw - 3, b + 8, 3, ih - 16);
  Lay(win, 13, a + 8, b + ih - 3, iw - 16, 3);
  Lay(win, 14, a, b, 8, 8);
  Lay(win, 15, a, b + ih - 8, 8, 8);
  Lay(win, 16, a + iw - 8, b, 8, 8);
  Lay(win, 17, a + iw - 8, b + ih - 8, 8, 8);

  // LayoutContents receives the new sizes while win.width/win.height still hold the previous ones.
  ui::LayoutContents(window, win, w, h, iw, ih);
  win.width = static_cast<int16_t>(w);
  win.height = static_cast<int16_t>(h);
}

// Adds 24 pixels on every side and overwrites any margins set by Window_SetMargins.
void Window_SetInnerSize(int16_t window, float width, float height) {
  Window* win = Window_Get(window);
  if (!win) return;
  win->margin_left = win->margin_top = win->margin_right = win->margin_bottom = 24;
  Window_SetSize(window, width + 48, height + 48);
}

// The margins are only stored; the frame changes at the next Window_SetSize.
void Window_SetMargins(int16_t window, int16_t top, int16_t bottom, int16_t left, int16_t right) {
  Window* win = Window_Get(window);
  if (!win) return;
  win->margin_top = top;
  win->margin_bottom = bottom;
  win->margin_left = left;
  win->margin_right = right;
}

// The origin is truncated to whole pixels. Pivots depend on it, so the layout is redone and the
// position sent again.
void Window_SetOrigin(int16_t window, float origin_x, float origin_y) {
  Window* win = Window_Get(window);
  if (!win) return;
  win->origin_x = static_cast<int16_t>(origin_x);
  win->origin_y = static_cast<int16_t>(origin_y);
  Window_SetSize(window, win->width, win->height);
  Window_SetPosition(window, win->pos_x, win->pos_y);
}

// Every object gets the same position, with the offsets coming from the pivots set in Lay. Each
// linked digit string is given its own stored position again after pos_x/pos_y change.
void Window_SetPosition(int16_t window, float x, float y) {
  Window* win = Window_Get(window);
  if (!win) return;
  ForEachObject(*win, [&](int16_t o) { Object_SetPosition(o, x, y, 0); });
  win->pos_x = x;
  win->pos_y = y;
  ForEachLinkedString(*win, [](int16_t s, WindowTextLink&) {
    if (DigitString* d = Digit_Get(s)) Digit_SetPosition(s, d->pos_x, d->pos_y);
  });
}

void Window_Move(int16_t window, float dx, float dy) {
  Window* win = Window_Get(window);
  if (!win) return;
  Window_SetPosition(window, win->pos_x + dx, win->pos_y + dy);
}

// out is left untouched for an invalid window.
void Window_GetSize(float* out, int16_t window) {
  Window* win = Window_Get(window);
  if (!win) return;
  out[0] = win->width;
  out[1] = win->height;
}

void Window_GetPosition(int32_t* out, int16_t window) {
  Window* win = Window_Get(window);
  if (!win) return;
  out[0] = static_cast<int32_t>(win->pos_x);
  out[1] = static_cast<int32_t>(win->pos_y);
}

// Showing first makes all frame sprites visible, then reapplies the saved shade state. Parts and
// items get their texture rebound from texture_index on every call. An item shows only if its own
// visible flag is set. Linked strings save their visibility when hidden and return only if they
// were visible at that time.
void Window_Show(int16_t window, int16_t v) {
  Window* p = Window_Get(window);
  if (!p) return;
  Window& win = *p;
  win.visible = v;
  for (int16_t o : win.frame_obj) ui::SetObjectVisible(o, v);
  if (v != 0) Window_SetShadeVisible(window, win.shade);
  for (int i = 0; i < win.part_count; ++i) {
    const WindowPart& part = win.parts[i];
    Object_SetTexture(part.object_no, Window_GetItemDrawTexture(part.texture_index));
    ui::SetObjectVisible(part.object_no, v);
  }
  for (int i = 0; i < win.item_count; ++i) {
    const WindowItem& it = win.items[i];
    if (it.object_no < 0) continue;
    Object_SetTexture(it.object_no, Window_GetItemDrawTexture(it.texture_index));
    if (v == 0)
      ui::SetObjectVisible(it.object_no, 0);
    else if (it.visible != 0)
      ui::SetObjectVisible(it.object_no, 1);
  }
  ForEachLinkedString(win, [&](int16_t s, WindowTextLink& link) {
    DigitString* d = Digit_Get(s);
    if (!d) return;
    if (v == 0) {
      link.saved_visible = d->visible;
      Digit_SetVisible(s, 0, 0);
    } else if (link.saved_visible == 1) {
      Digit_SetVisible(s, 1, 0);
    }
  });
}

// The state is kept in shade, so the next Window_Show with nonzero v reapplies it.
void Window_SetShadeVisible(int16_t window, int16_t on) {
  Window* win = Window_Get(window);
  if (!win) return;
  win->shade = on;
  for (int k = kShadeFirst; k < WINDOW_FRAME_SPRITES; ++k) ui::SetObjectVisible(win->frame_obj[k], on);
}

void Window_SetScale(int16_t window, float sx, float sy) {
  Window* win = Window_Get(window);
  if (!win) return;
  // Scale goes to x and y with z 0, matching Window_SetPosition's z of 0.
  ForEachObject(*win, [&](int16_t o) { Object_SetScale(o, sx, sy, 0); });
  ForEachLinkedString(*win, [&](int16_t s, WindowTextLink&) { Digit_SetScale(s, sx, sy); });
}

void Window_SetRotation(int16_t window, float degrees) {
  Window* win = Window_Get(window);
  if (!win) return;
  ForEachObject(*win, [&](int16_t o) { Object_SetRotation(o, 0, 0, degrees); });
  ForEachLinkedString(*win, [&](int16_t s, WindowTextLink&) { Digit_SetRotation(s, degrees); });
}

void Window_SetFilter(int16_t window, int16_t filter) {
  Window* win = Window_Get(window);
  if (!win) return;
  // The eight shade pieces keep point filtering: their edges are one texel wide.
  for (int k = 0; k <= kShadeFill; ++k) Object_SetFilter(win->frame_obj[k], filter);
  for (int i = 0; i < win->part_count; ++i) Object_SetFilter(win->parts[i].object_no, filter);
  for (int i = 0; i < win->item_count; ++i)
    if (win->items[i].object_no >= 0) Object_SetFilter(win->items[i].object_no, filter);
  ForEachLinkedString(*win, [&](int16_t s, WindowTextLink&) { Digit_SetFilter(s, filter); });
}

// Raises only the frame sprites; parts, items and linked strings keep their order.
void Window_BringFrameToFront(int16_t window) {
  Window* win = Window_Get(window);
  if (!win) return;
  for (int16_t o : win->frame_obj) Object_MoveTo2DRoot(o);
}

// Goes through every window slot, free ones included, then every glyph slot in use that has an
// object.
void Window_BringAllToFront() {
  for (Window& win : WM().windows) ForEachObject(win, [](int16_t o) { Object_MoveTo2DRoot(o); });
  for (const DigitGlyph& g : WM().glyph_slots)
    if (g.in_use != 0 && g.object_no >= 0) Object_MoveTo2DRoot(g.object_no);
}

// Clears the items of every slot, whether the window is in use or not.
void Window_ResetAllItems() {
  for (Window& win : WM().windows) {
    win.item_count = 0;
    for (WindowItem& it : win.items) ui::ResetItem(it);
  }
}
