// Window items (koumoku), anchored parts and text links, and what a window resize
// does to them.
#include <cstring>

#include "COMMON_TASK/window.h"
#include "COMMON_TASK/window_internal.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"

namespace {

// Gives an item only when the window is in use and item is below item_count; out_win receives the
// window for callers that need its position or margins.
WindowItem* ItemOf(int16_t window, int16_t item, Window** out_win = nullptr) {
  Window* win = Window_Get(window);
  if (!win || item < 0 || item >= win->item_count) return nullptr;
  if (out_win) *out_win = win;
  return &win->items[item];
}

WindowPart* PartOf(int16_t window, int16_t part) {
  Window* win = Window_Get(window);
  if (!win || part < 0 || part >= win->part_count) return nullptr;
  return &win->parts[part];
}

// Item pictures are treated as square: this height also stands for the width when parts and rects
// scale their UVs.
float TextureHeight(int16_t texture_no) { return static_cast<float>(Texture_GetHeight(texture_no)); }

// The item's top-left corner relative to the window origin, as the sprite pivot sees it.
void ItemOffset(const Window& win, const WindowItem& it, float x, float y, int16_t* px, int16_t* py) {
  // Mode 0 shifts by the margins, so x 5 with margin_left 8 and origin_x 20 gives px -7; results
  // are truncated to int16_t.
  if (it.origin_mode == 0) {
    *px = static_cast<int16_t>(static_cast<float>(win.margin_left) + x - win.origin_x);
    *py = static_cast<int16_t>(static_cast<float>(win.margin_top) + y - win.origin_y);
  } else {
    *px = static_cast<int16_t>(x - win.origin_x);
    *py = static_cast<int16_t>(y - win.origin_y);
  }
}

// Limits a size so that it ends at `limit` on one axis (right or bottom only).
int ClipSpan(int start, int size, int limit) {
  // Example: start 100, size 50, limit 120 gives 20; start 130 gives 0, so anything past the limit
  // vanishes instead of taking a negative size.
  if (start + size <= limit) return size;
  return start > limit ? 0 : limit - start;
}

}  // namespace

namespace ui {

// Leaves texture_index as it was; origin mode 1 matches what Window_CreateItem sets.
void ResetItem(WindowItem& it) {
  it.object_no = -1;
  it.visible = 0;
  it.origin_mode = 1;
  it.x = it.y = 0;
  it.item_width = it.item_height = 0;
}

// Reads origin_x, origin_y and, through Window_SetItemPosition, pos_x, pos_y and the margins, so
// the window record must already hold its new values before this runs.
void LayoutContents(int16_t window, Window& win, float w, float h, int16_t iw, int16_t ih) {
  const float ox = win.origin_x, oy = win.origin_y;
  for (int i = 0; i < win.part_count; ++i) {
    const WindowPart& p = win.parts[i];
    const float dx = p.offset_x, dy = p.offset_y, pw = p.part_width, ph = p.part_height;
    // Halves use integer division, so a 15-pixel part centres as if it were 14 wide.
    const float hw = static_cast<float>(p.part_width / 2), hh = static_cast<float>(p.part_height / 2);
    float X, Y;
    // Example for anchor 3 on a 200 by 100 window with a 16 by 16 part and offset (-4, -4): X = -4
    // + 200 - 16 = 180, Y = -4 + 100 - 16 = 80.
    switch (p.anchor) {
      case 0:
        X = dx;
        Y = dy;
        break;
      case 1:
        X = dx;
        Y = dy + h - ph;
        break;
      case 2:
        X = dx + w - pw;
        Y = dy;
        break;
      case 3:
        X = dx + w - pw;
        Y = dy + h - ph;
        break;
      case 4:
        X = dx;
        Y = dy + h / 2 - hh;
        break;
      case 5:
        X = dx + w / 2 - hw;
        Y = dy + h - ph;
        break;
      case 6:
        X = dx + w - pw;
        Y = dy + h / 2 - hh;
        break;
      case 7:
        X = dx + w / 2 - hw;
        Y = dy;
        break;
      // Unknown anchors skip the pivot update and keep the part's last place.
      default: continue;
    }
    // The pivot carries the whole offset, origin included; the part's position is not touched
    // here.
    Object_SetPivot(p.object_no, ox - X, oy - Y);
  }

  const int wi = static_cast<int>(w), hi = static_cast<int>(h);
  // Mode 1 clips to the window size less 10, any other mode to the inner size; only the right and
  // bottom are trimmed, never the start.
  auto clip = [&](int16_t mode, int x, int y, int* sw, int* sh) {
    if (mode == 1) {
      *sw = ClipSpan(x, *sw, wi - 10);
      *sh = ClipSpan(y, *sh, hi - 10);
    } else {
      *sw = ClipSpan(x, *sw, iw);
      *sh = ClipSpan(y, *sh, ih);
    }
  };
  for (int16_t i = 0; i < win.item_count; ++i) {
    WindowItem& it = win.items[i];
    // Clipping starts from the stored unclipped size each time, so earlier clips do not pile up.
    int sw = static_cast<int>(it.item_width), sh = static_cast<int>(it.item_height);
    clip(it.origin_mode, static_cast<int>(it.x), static_cast<int>(it.y), &sw, &sh);
    // Hit areas have no sprite, and their stored size is never clipped.
    if (it.object_no >= 0) Object_SetSize(it.object_no, static_cast<float>(sw), static_cast<float>(sh));
    // Re-places the sprite against the window's current origin, position and margins.
    Window_SetItemPosition(window, i, it.x, it.y);
  }

  // Walks every link entry rather than the first link_count of them.
  for (const WindowTextLink& link : win.links) {
    if (link.in_use != 1) continue;
    DigitString* d = Digit_Get(link.string_id);
    if (!d) continue;
    const float c = Digit_CellSize(d->font);
    for (int g = 0; g < d->count; ++g) {
      // Cell positions: align 0 counts right from pos_x; otherwise the string ends at pos_x, so 3
      // glyphs of cell 16 at pos_x 100 start at 52, 68 and 84.
      const float gx = d->align == 0 ? d->pos_x + c * g : d->pos_x - d->count * c + c * g;
      int sw = static_cast<int>(c), sh = static_cast<int>(c);
      clip(d->origin_mode, static_cast<int>(gx), static_cast<int>(d->pos_y), &sw, &sh);
      // Each glyph sprite gets its clipped cell as size; a glyph wholly past the limit gets size
      // 0.
      Object_SetSize(g_WindowManager.glyph_slots[d->glyphs[g]].object_no, static_cast<float>(sw),
                     static_cast<float>(sh));
    }
    Digit_SetPosition(link.string_id, d->pos_x, d->pos_y);
  }
}

}  // namespace ui

int16_t Window_CreateItem(int16_t window, int16_t texture_index, float src_x, float src_y, float w, float h,
                          int32_t flip) {
  Window* win = Window_Get(window);
  if (!win || win->item_count >= WINDOW_ITEM_MAX) return -1;
  // Size comes from the slot's source picture, not its VRAM copy; an out-of-table slot gives -1
  // after the assertion.
  const int16_t t = Window_GetItemTexture(texture_index);
  const FloatPair tex{static_cast<float>(Texture_GetWidth(t)), TextureHeight(t)};
  const int16_t polygon = Polygon_CreateSprite(FloatPair{src_x, src_y}, FloatPair{w, h}, tex, flip, -1);
  const int16_t o = Object_Create2D(-2, polygon, -1);
  Object_SetGeometryMode(o, 1);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 3);
  Object_SetSize(o, w, h);
  // The sprite stays hidden until Window_SetItemVisible runs on a visible window.
  ui::SetObjectVisible(o, 0);
  const int16_t n = win->item_count++;
  WindowItem& it = win->items[n];
  it.object_no = o;
  it.item_width = w;
  it.item_height = h;
  it.origin_mode = 1;
  it.texture_index = texture_index;
  return n;
}

// Uses the same index space as sprite items, so hit areas and sprites share item_count and
// WINDOW_ITEM_MAX.
int16_t Window_CreateHitArea(int16_t window, float w, float h) {
  Window* win = Window_Get(window);
  if (!win || win->item_count >= WINDOW_ITEM_MAX) return -1;
  const int16_t n = win->item_count++;
  WindowItem& it = win->items[n];
  it.item_width = w;
  it.item_height = h;
  it.texture_index = -1;
  return n;
}

int16_t Window_DuplicateItem(int16_t window, int16_t item) {
  Window* win = nullptr;
  WindowItem* src = ItemOf(window, item, &win);
  if (!src) return -1;
  // A 1 by 1 placeholder sprite on the same slot; its vertices and size are overwritten below.
  const int16_t n = Window_CreateItem(window, src->texture_index, 0, 0, 1, 1, 0);
  if (n < 0) return -1;
  src = &win->items[item];
  WindowItem& dst = win->items[n];
  if (src->object_no >= 0) {
    ObjectRecord* so = Object_GetPointer(src->object_no);
    ObjectRecord* d = Object_GetPointer(dst.object_no);
    if (so && d) {
      // Copies four vertices from the source polygon; when the lock fails the duplicate keeps the
      // placeholder's vertices but still takes the source's texture.
      const void* sv = Polygon_Lock(so->polygon_no);
      VERTEX_2D copy[4];
      if (sv) {
        std::memcpy(copy, sv, sizeof copy);
        Polygon_Unlock(so->polygon_no);
        Polygon_Write(d->polygon_no, copy, VERTEX_TYPE_2D, sizeof copy);
      }
      Object_SetTexture(dst.object_no, so->texture_no);
    }
  }
  // Sizes are truncated to whole pixels first.
  Object_SetSize(dst.object_no, static_cast<float>(static_cast<int>(src->item_width)),
                 static_cast<float>(static_cast<int>(src->item_height)));
  const int16_t o = dst.object_no;
  // Copies every field, then restores the duplicate's own sprite number so the two items never
  // share a sprite.
  dst = *src;
  dst.object_no = o;
  return n;
}

// The anchor is only stored here; the part is placed by ui::LayoutContents at the next resize.
int16_t Window_AddPart(int16_t window, int16_t anchor, FloatPair offset, FloatPair size, FloatPair source,
                       int16_t texture_index) {
  Window* win = Window_Get(window);
  if (!win || win->part_count >= WINDOW_PART_MAX) return -1;
  const float s = TextureHeight(Window_GetItemTexture(texture_index));
  const int16_t polygon = Polygon_CreateQuads(&offset, &source, &size, FloatPair{s, s}, 1, -1);
  const int16_t o = Object_Create2D(-2, polygon, -1);
  Object_SetGeometryMode(o, 1);
  Object_SetBlendMode(o, 2);
  Object_SetSize(o, size.x, size.y);
  const int16_t n = win->part_count++;
  win->parts[n] = WindowPart{o,
                             anchor,
                             static_cast<int16_t>(offset.x),
                             static_cast<int16_t>(offset.y),
                             static_cast<int16_t>(size.x),
                             static_cast<int16_t>(size.y),
                             texture_index};
  return n;
}

void Window_SetItemVisible(int16_t window, int16_t item, int16_t v) {
  Window* win = nullptr;
  WindowItem* it = ItemOf(window, item, &win);
  if (!it) return;
  // While the window is hidden only the flag is stored.
  if (win->visible != 0 && it->object_no >= 0) ui::SetObjectVisible(it->object_no, v);
  it->visible = v;
}

void Window_SetItemPosition(int16_t window, int16_t item, float x, float y) {
  Window* win = nullptr;
  WindowItem* it = ItemOf(window, item, &win);
  if (!it) return;
  int16_t px, py;
  // The pivot holds the negated offset and the position is the window's; Window_GetItemScreenPos
  // reads it back as pos_x - pivot_x, so window 100 with px 10 gives 110.
  ItemOffset(*win, *it, x, y, &px, &py);
  if (it->object_no >= 0) {
    Object_SetPivot(it->object_no, -px, -py);
    Object_SetPosition(it->object_no, win->pos_x, win->pos_y, 0);
  }
  // Stored even for hit areas, which Window_HitTestItem reads.
  it->x = x;
  it->y = y;
}

void Window_MoveItem(int16_t window, int16_t item, float dx, float dy) {
  if (WindowItem* it = ItemOf(window, item)) Window_SetItemPosition(window, item, it->x + dx, it->y + dy);
}

void Window_SetItemOrigin(int16_t window, int16_t item, int16_t mode) {
  WindowItem* it = ItemOf(window, item);
  if (!it) return;
  it->origin_mode = mode;
  Window_SetItemPosition(window, item, it->x, it->y);
}

void Window_SetItemSize(int16_t window, int16_t item, float w, float h) {
  WindowItem* it = ItemOf(window, item);
  if (!it) return;
  it->item_width = w;
  it->item_height = h;
  // The sprite gets the size unclipped until the next layout clips it.
  if (it->object_no >= 0) Object_SetSize(it->object_no, w, h);
}

void Window_SetItemRect(int16_t window, int16_t item, int16_t texture_index, float src_x, float src_y,
                        float w, float h) {
  WindowItem* it = ItemOf(window, item);
  if (!it) return;
  if (it->object_no >= 0) {
    const int16_t t = Window_GetItemDrawTexture(texture_index);
    Object_SetTexture(it->object_no, t);
    const float s = TextureHeight(t);
    // UVs divide by the picture height on both axes: src_x 64 and width 32 on a 256 picture give u
    // from 0.25 to 0.375; a height of 0 keeps the old UVs.
    if (ObjectRecord* r = Object_GetPointer(it->object_no); r && s > 0)
      Polygon_SetQuadUv(r->polygon_no, QuadRect{src_x / s, src_y / s, (src_x + w) / s, (src_y + h) / s});
    Object_SetSize(it->object_no, w, h);
  }
  it->item_width = w;
  it->item_height = h;
  // The slot is recorded even when the item has no sprite.
  it->texture_index = texture_index;
}

// Each setter passes to the sprite only when the item exists and has one; otherwise it does
// nothing.
#define ITEM_SPRITE_SETTER(name, call)     \
  void name {                              \
    WindowItem* it = ItemOf(window, item); \
    if (it && it->object_no >= 0) call;    \
  }
ITEM_SPRITE_SETTER(Window_SetItemColor(int16_t window, int16_t item, uint8_t r, uint8_t g, uint8_t b),
                   Object_SetColor(it->object_no, r, g, b))
ITEM_SPRITE_SETTER(Window_SetItemAlpha(int16_t window, int16_t item, uint8_t alpha),
                   Object_SetAlpha(it->object_no, alpha))
ITEM_SPRITE_SETTER(Window_SetItemBlend(int16_t window, int16_t item, int16_t mode),
                   Object_SetBlendMode(it->object_no, mode))
ITEM_SPRITE_SETTER(Window_SetItemStageMode(int16_t window, int16_t item, int16_t mode),
                   Object_SetCombineMode(it->object_no, mode))
ITEM_SPRITE_SETTER(Window_SetItemFilter(int16_t window, int16_t item, int16_t filter),
                   Object_SetFilter(it->object_no, filter))
ITEM_SPRITE_SETTER(Window_BringItemToFront(int16_t window, int16_t item), Object_MoveTo2DRoot(it->object_no))
#undef ITEM_SPRITE_SETTER

void Window_RotateItemQuarter(int16_t window, int16_t item) {
  WindowItem* it = ItemOf(window, item);
  if (!it) return;
  if (it->object_no >= 0) Object_RotateTexture90(it->object_no);
  // Swaps the stored size, which later layouts and hit tests use.
  const float w = it->item_width;
  it->item_width = it->item_height;
  it->item_height = w;
}

int Window_IsItemVisible(int16_t window, int16_t item) {
  Window* win = nullptr;
  WindowItem* it = ItemOf(window, item, &win);
  return it && win->visible != 0 && it->visible != 0 ? 1 : 0;
}

void Window_GetItemPosition(float* out, int16_t window, int16_t item) {
  if (WindowItem* it = ItemOf(window, item)) {
    out[0] = it->x;
    out[1] = it->y;
  }
}

void Window_GetItemSize(float* out, int16_t window, int16_t item) {
  if (WindowItem* it = ItemOf(window, item)) {
    out[0] = it->item_width;
    out[1] = it->item_height;
  }
}

void Window_GetItemScreenPos(float* out, int16_t window, int16_t item) {
  WindowItem* it = ItemOf(window, item);
  if (!it) return;
  ObjectRecord* r = Object_GetPointer(it->object_no);
  if (!r) return;
  out[0] = r->pos_x - r->pivot_x;
  out[1] = r->pos_y - r->pivot_y;
}

int Window_HitTestItem(int16_t window, int16_t item, int16_t x, int16_t y) {
  Window* win = nullptr;
  WindowItem* it = ItemOf(window, item, &win);
  if (!it) return 0;
  const int wx = static_cast<int>(win->pos_x), wy = static_cast<int>(win->pos_y);
  int16_t left, top;
  if (it->origin_mode == 0) {
    // Same placement as ItemOffset with the window position added, so the test runs in screen
    // coordinates.
    left = static_cast<int16_t>(static_cast<float>(win->margin_left + wx) + it->x - win->origin_x);
    top = static_cast<int16_t>(static_cast<float>(win->margin_top + wy) + it->y - win->origin_y);
  } else {
    left = static_cast<int16_t>(static_cast<float>(wx) + it->x - win->origin_x);
    top = static_cast<int16_t>(static_cast<float>(wy) + it->y - win->origin_y);
  }
  // Right and bottom are inclusive: left 10 and width 20 hit for x 10 through 30.
  const int right = static_cast<int>(left + it->item_width);
  const int bottom = static_cast<int>(top + it->item_height);
  return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

void Window_SetPartRect(int16_t window, int16_t part, FloatPair size, FloatPair source,
                        int16_t texture_index) {
  WindowPart* p = PartOf(window, part);
  if (!p) return;
  const int16_t t = Window_GetItemDrawTexture(texture_index);
  Object_SetTexture(p->object_no, t);
  const float s = TextureHeight(t);
  // As for items, the UVs scale by the picture height on both axes; offset and anchor stay as they
  // were.
  if (ObjectRecord* r = Object_GetPointer(p->object_no))
    Polygon_SetUvRect(r->polygon_no, source, size, FloatPair{s, s});
  Object_SetSize(p->object_no, size.x, size.y);
  // These sizes feed the anchoring math at the next layout.
  p->texture_index = texture_index;
  p->part_width = static_cast<int16_t>(size.x);
  p->part_height = static_cast<int16_t>(size.y);
}

void Window_SetPartVisible(int16_t window, int16_t part, int16_t visible) {
  // Only the sprite changes; parts keep no visible flag, so this acts whether or not the window is
  // shown.
  if (WindowPart* p = PartOf(window, part)) ui::SetObjectVisible(p->object_no, visible);
}

void Window_SetPartOffset(int16_t window, int16_t part, int16_t x, int16_t y) {
  if (WindowPart* p = PartOf(window, part)) {
    p->offset_x = x;
    p->offset_y = y;
  }
}

// Takes the first free link; both records must exist, and with no free link the string is left as
// it was.
void Digit_AttachToWindow(int16_t window, int16_t string) {
  Window* win = Window_Get(window);
  DigitString* d = Digit_Get(string);
  if (!win || !d) return;
  for (WindowTextLink& link : win->links) {
    if (link.in_use != 0) continue;
    link.in_use = 1;
    link.string_id = string;
    ++win->link_count;
    d->window = window;
    d->origin_mode = 1;
    return;
  }
}
