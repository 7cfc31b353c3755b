// Window manager, items, parts, text links and item textures.
#include <gtest/gtest.h>

#include <cmath>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "host/os/dialog.h"
#include "tests/COMMON_TASK/widgets_fixture.h"

namespace {

using WindowTest = WidgetTest;

// Short read-only access to window n in the global window table.
const Window& W(int16_t n) { return g_WindowManager.windows[n]; }

// After all WINDOW_MAX windows are taken, Window_Create returns WINDOW_NONE. Restarting graphics
// and calling Window_InitAll frees the whole table again, so numbering restarts at 0.
TEST_F(WindowTest, HandsOutThirtyTwoWindowsPerScene) {
  for (int16_t n = 0; n < WINDOW_MAX; ++n) EXPECT_EQ(Window_Create(), n);
  EXPECT_EQ(Window_Create(), WINDOW_NONE);
  test::RestartGraphics();
  Window_InitAll();
  EXPECT_EQ(Window_Create(), 0);
}

TEST_F(WindowTest, UnknownWindowNumbersChangeNothing) {
  const int16_t w = Window_Create();
  // 5 lies inside the table but was never created, 32 is one past the thirty-two windows, and
  // 0x7FFF is far out. None of them may touch window w.
  for (int16_t bad : {int16_t{-1}, int16_t{5}, int16_t{32}, int16_t{0x7FFF}}) {
    Window_SetSize(bad, 100, 100);
    Window_Show(bad, 1);
    EXPECT_EQ(Window_CreateItem(bad, -1, 0, 0, 10, 10, 0), -1);
    EXPECT_EQ(Window_AddPart(bad, 0, {0, 0}, {8, 8}, {0, 0}, -1), -1);
    EXPECT_EQ(Window_HitTestItem(bad, 0, 0, 0), 0);
  }
  EXPECT_EQ(W(w).item_count, 0);
  EXPECT_FALSE(Visible(W(w).frame_obj[1]));
}

TEST_F(WindowTest, LaysOutFrameAndShade) {
  const int16_t w = Window_Create();
  Window_SetMargins(w, 16, 16, 16, 16);
  Window_SetSize(w, 260, 128);
  const Window& win = W(w);
  struct Case {
    int sprite;
    Rect r;
  };
  // At 260 by 128 with 16-pixel margins, sprite 0 sits 7 pixels in from each side (260 - 14 = 246,
  // 128 - 14 = 114) and sprite 9 sits 17 in. The 24-pixel corners go at (0, 0) and (236, 104). The
  // right edge is 10 wide and 128 - 48 = 80 high, and the bottom edge is 260 - 48 = 212 long.
  const Case cases[] = {
      {0, {7, 7, 246, 114}},   {9, {17, 17, 226, 94}}, {1, {0, 0, 24, 24}},
      {4, {236, 104, 24, 24}}, {7, {251, 24, 10, 80}}, {8, {24, 120, 212, 10}},
      {10, {14, 22, 3, 84}},   {12, {243, 22, 3, 84}}, {17, {238, 106, 8, 8}},
  };
  for (const Case& c : cases) {
    const Rect r = RectOf(win.frame_obj[c.sprite]);
    EXPECT_FLOAT_EQ(r.x, c.r.x) << c.sprite;
    EXPECT_FLOAT_EQ(r.y, c.r.y) << c.sprite;
    EXPECT_FLOAT_EQ(r.w, c.r.w) << c.sprite;
    EXPECT_FLOAT_EQ(r.h, c.r.h) << c.sprite;
  }
  EXPECT_EQ(win.width, 260);
  EXPECT_EQ(win.height, 128);
}

// The corner lands at the position minus the origin: 330 - 130 = 200 and 264 - 64 = 200.
TEST_F(WindowTest, OriginIsWherePositionAndScaleCentreMeet) {
  const int16_t w = Window_Create();
  Window_SetSize(w, 260, 128);
  Window_SetPosition(w, 330, 264);
  Window_SetOrigin(w, 130, 64);
  const Rect corner = RectOf(W(w).frame_obj[1]);
  EXPECT_FLOAT_EQ(corner.x, 200);
  EXPECT_FLOAT_EQ(corner.y, 200);
  Window_SetScale(w, 0.5f, 0.5f);
  const ObjectRecord* r = Object_GetPointer(W(w).frame_obj[1]);
  EXPECT_FLOAT_EQ(r->scale_x, 0.5f);
  EXPECT_FLOAT_EQ(r->pos_x, 330);  // scaled around the window position
  EXPECT_FLOAT_EQ(r->pos_y, 264);
  int32_t pos[2];
  Window_GetPosition(pos, w);
  EXPECT_EQ(pos[0], 330);
  // Window_Move adds to the position: (330 - 30, 264 + 6) = (300, 270).
  Window_Move(w, -30, 6);
  Window_GetPosition(pos, w);
  EXPECT_EQ(pos[0], 300);
  EXPECT_EQ(pos[1], 270);
}

TEST_F(WindowTest, ShadeFollowsItsFlagAndFilterSparesShadePieces) {
  const int16_t w = Window_Create();
  Window_SetSize(w, 100, 100);
  // With the shade flag at 0, showing the window shows sprite 0 but none of shade sprites 9 to 17.
  Window_SetShadeVisible(w, 0);
  Window_Show(w, 1);
  EXPECT_TRUE(Visible(W(w).frame_obj[0]));
  for (int k = 9; k < 18; ++k) EXPECT_FALSE(Visible(W(w).frame_obj[k])) << k;
  Window_Show(w, 0);
  Window_SetShadeVisible(w, 1);  // at once, on a hidden window too
  for (int k = 9; k < 18; ++k) EXPECT_TRUE(Visible(W(w).frame_obj[k])) << k;
  EXPECT_FALSE(Visible(W(w).frame_obj[0]));

  // The filter mode goes to sprites 0 to 9, while 10 to 17 keep mode 1.
  Window_SetFilter(w, 2);
  for (int k = 0; k < 18; ++k)
    EXPECT_EQ(Object_GetPointer(W(w).frame_obj[k])->filter_mode, k <= 9 ? 2 : 1) << k;
}

// The window scale is copied to items only when it is set, so an item created afterwards keeps a
// scale of 1.
TEST_F(WindowTest, ScaleGivenBeforeAnItemDoesNotReachIt) {
  const int16_t w = Window_Create();
  Window_SetScale(w, 2, 2);
  const int16_t item = Window_CreateItem(w, -1, 0, 0, 10, 10, 0);
  EXPECT_FLOAT_EQ(Object_GetPointer(W(w).items[item].object_no)->scale_x, 1);
}

// Items are clipped at the right limit, width - 10 = 190. An item at x 20 is drawn 190 - 20 = 170
// wide, but Window_GetItemSize still reports the 300 it was given.
TEST_F(WindowTest, ItemsAreClippedOnTheRightWhileKeepingTheirSize) {
  const int16_t w = Window_Create();
  const int16_t item = Window_CreateItem(w, -1, 0, 0, 300, 20, 0);
  Window_SetItemPosition(w, item, 20, 0);
  Window_SetSize(w, 200, 100);
  EXPECT_FLOAT_EQ(RectOf(W(w).items[item].object_no).w, 170);
  float size[2];
  Window_GetItemSize(size, w, item);
  EXPECT_FLOAT_EQ(size[0], 300);
  // Starting past the limit leaves nothing to draw.
  Window_SetItemPosition(w, item, 195, 0);
  // Clipping is recomputed by Window_SetSize, so after moving the item the size is set again.
  Window_SetSize(w, 200, 100);
  EXPECT_FLOAT_EQ(RectOf(W(w).items[item].object_no).w, 0);
}

// Origin mode 0 counts from the margins, (50 + 16, 60 + 16) = (66, 76). Mode 1 counts from the
// window position itself.
TEST_F(WindowTest, OriginModeZeroCountsFromTheMargins) {
  const int16_t w = Window_Create();
  Window_SetMargins(w, 16, 16, 16, 16);
  Window_SetSize(w, 200, 100);
  Window_SetPosition(w, 50, 60);
  const int16_t item = Window_CreateItem(w, -1, 0, 0, 10, 10, 0);
  Window_SetItemOrigin(w, item, 0);
  Rect r = RectOf(W(w).items[item].object_no);
  EXPECT_FLOAT_EQ(r.x, 66);
  EXPECT_FLOAT_EQ(r.y, 76);
  Window_SetItemOrigin(w, item, 1);
  r = RectOf(W(w).items[item].object_no);
  EXPECT_FLOAT_EQ(r.x, 50);
  EXPECT_FLOAT_EQ(r.y, 60);
  float at[2];
  Window_GetItemScreenPos(at, w, item);
  EXPECT_FLOAT_EQ(at[0], 50);
}

// The item's visible flag is stored, but its object is shown only while the window is shown, and
// Window_IsItemVisible reports 0 until then. An item created with texture -1 draws with the frame
// texture.
TEST_F(WindowTest, ItemVisibilityWaitsForTheWindow) {
  const int16_t w = Window_Create();
  const int16_t item = Window_CreateItem(w, -1, 0, 0, 10, 10, 0);
  const int16_t o = W(w).items[item].object_no;
  Window_SetItemVisible(w, item, 1);
  EXPECT_FALSE(Visible(o));
  EXPECT_EQ(Window_IsItemVisible(w, item), 0);
  Window_Show(w, 1);
  EXPECT_TRUE(Visible(o));
  EXPECT_EQ(Object_GetPointer(o)->texture_no, g_WindowManager.frame_texture);
  EXPECT_EQ(Window_IsItemVisible(w, item), 1);
  Window_SetItemVisible(w, item, 0);
  EXPECT_FALSE(Visible(o));
  Window_Show(w, 0);
  Window_Show(w, 1);
  EXPECT_FALSE(Visible(o));
}

// Both edges of the box count as inside. A hit area has no object (object_no -1) and is tested all
// the same.
TEST_F(WindowTest, HitTestIncludesTheEdgesAndIgnoresVisibility) {
  const int16_t w = Window_Create();
  EXPECT_EQ(Window_HitTestItem(w, 0, 0, 0), 0);  // no items at all
  Window_SetMargins(w, 16, 16, 16, 16);
  Window_SetPosition(w, 100, 50);
  const int16_t item = Window_CreateItem(w, -1, 0, 0, 40, 20, 0);
  Window_SetItemPosition(w, item, 10, 5);  // mode 1: (110, 55) to (150, 75)
  const int16_t area = Window_CreateHitArea(w, 40, 20);
  Window_SetItemOrigin(w, area, 0);
  Window_SetItemPosition(w, area, 10, 5);  // mode 0: (126, 71) to (166, 91)
  struct Case {
    int16_t item, x, y;
    int inside;
  };
  const Case cases[] = {
      {item, 110, 55, 1}, {item, 150, 75, 1}, {item, 109, 60, 0}, {item, 151, 60, 0}, {item, 120, 76, 0},
      {area, 126, 71, 1}, {area, 166, 91, 1}, {area, 125, 80, 0}, {area, 140, 92, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Window_HitTestItem(w, c.item, c.x, c.y), c.inside) << c.item << " " << c.x << "," << c.y;
  EXPECT_EQ(W(w).items[area].object_no, -1);
}

TEST_F(WindowTest, PartsFollowTheirAnchor) {
  const int16_t w = Window_Create();
  struct Case {
    int16_t anchor;
    float x, y;
  };
  // Each part is 40 by 32 with offset (0, 4) in a 260 by 128 window. Anchor 3 gives (260 - 40, 128
  // - 32 + 4) = (220, 100). Anchor 5 centres x at 110, anchor 6 centres y at (128 - 32) / 2 + 4 =
  // 52, and anchor 7 combines the centred x with the top offset.
  const Case cases[] = {{0, 0, 4}, {3, 220, 100}, {5, 110, 100}, {6, 220, 52}, {7, 110, 4}};
  int16_t parts[5];
  for (int k = 0; k < 5; ++k) parts[k] = Window_AddPart(w, cases[k].anchor, {0, 4}, {40, 32}, {0, 0}, -1);
  Window_SetSize(w, 260, 128);
  for (int k = 0; k < 5; ++k) {
    const Rect r = RectOf(W(w).parts[parts[k]].object_no);
    EXPECT_FLOAT_EQ(r.x, cases[k].x) << cases[k].anchor;
    EXPECT_FLOAT_EQ(r.y, cases[k].y) << cases[k].anchor;
  }
  // Fill the remaining part slots; the next part is refused with -1.
  for (int k = 5; k < WINDOW_PART_MAX; ++k) Window_AddPart(w, 0, {0, 0}, {8, 8}, {0, 0}, -1);
  EXPECT_EQ(Window_AddPart(w, 0, {0, 0}, {8, 8}, {0, 0}, -1), -1);
}

// Hit areas and pictured items share the 512-entry table, so once hit areas fill it both kinds are
// refused, and item_count stays at WINDOW_ITEM_MAX.
TEST_F(WindowTest, ItemTableEndsAt512) {
  const int16_t w = Window_Create();
  for (int k = 0; k < WINDOW_ITEM_MAX; ++k) ASSERT_EQ(Window_CreateHitArea(w, 1, 1), k);
  EXPECT_EQ(Window_CreateHitArea(w, 1, 1), -1);
  EXPECT_EQ(Window_CreateItem(w, -1, 0, 0, 1, 1, 0), -1);
  EXPECT_EQ(W(w).item_count, WINDOW_ITEM_MAX);
}

// The duplicate copies the record, including origin mode, x, width and the visible flag, and the
// texture coordinates of its picture. It gets its own object, which stays hidden because the
// window is not shown.
TEST_F(WindowTest, DuplicateCopiesRecordAndPicture) {
  const int16_t w = Window_Create();
  const int16_t a = Window_CreateItem(w, -1, 50, 26, 77, 26, 0);
  Window_SetItemOrigin(w, a, 0);
  Window_SetItemPosition(w, a, 12, 8);
  Window_SetItemVisible(w, a, 1);
  const int16_t b = Window_DuplicateItem(w, a);
  const WindowItem& ib = W(w).items[b];
  EXPECT_NE(ib.object_no, W(w).items[a].object_no);
  EXPECT_EQ(ib.origin_mode, 0);
  EXPECT_FLOAT_EQ(ib.x, 12);
  EXPECT_FLOAT_EQ(ib.item_width, 77);
  EXPECT_EQ(ib.visible, 1);
  EXPECT_FALSE(Visible(ib.object_no));
  auto* va = static_cast<VERTEX_2D*>(Polygon_Lock(Object_GetPointer(W(w).items[a].object_no)->polygon_no));
  const float u = va[3].u;
  Polygon_Unlock(Object_GetPointer(W(w).items[a].object_no)->polygon_no);
  auto* vb = static_cast<VERTEX_2D*>(Polygon_Lock(Object_GetPointer(ib.object_no)->polygon_no));
  EXPECT_FLOAT_EQ(vb[3].u, u);
  Polygon_Unlock(Object_GetPointer(ib.object_no)->polygon_no);
}

// Each call with flag 1 makes a separate draw copy. Slot -1 stands for the frame texture and
// cannot be set. Once the table is full, the call returns WINDOW_KOUMOKU_TEXTURE_MAX itself.
TEST_F(WindowTest, ItemTextureSlots) {
  const int16_t pic = Texture_LoadFile(221, -1);
  const int16_t a = Window_AddItemTexture(pic, 1);
  const int16_t b = Window_AddItemTexture(pic, 1);
  EXPECT_NE(Window_GetItemDrawTexture(a), Window_GetItemDrawTexture(b));  // two copies
  EXPECT_EQ(Window_GetItemTexture(-1), g_WindowManager.frame_texture);
  EXPECT_EQ(Window_GetItemDrawTexture(-1), g_WindowManager.frame_texture);
  Window_SetItemTexture(-1, pic);  // nothing
  for (int k = 2; k < WINDOW_KOUMOKU_TEXTURE_MAX; ++k) Window_AddItemTexture(pic, 1);
  EXPECT_EQ(Window_AddItemTexture(pic, 1), WINDOW_KOUMOKU_TEXTURE_MAX);
}

TEST_F(WindowTest, APictureThatCouldNotBeReadTakesItsSlotWithoutACopy) {
  // Records any message boxes so the test can check that the missing picture raised none.
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  const int16_t missing = Window_LoadItemTexture(9999);  // not in the archive
  ASSERT_GE(missing, 0);
  ASSERT_LT(missing, WINDOW_KOUMOKU_TEXTURE_MAX);
  EXPECT_EQ(Window_GetItemTexture(missing), -1);
  EXPECT_EQ(Window_GetItemDrawTexture(missing), -1);
  // What the screens build on the slot is made all the same.
  const int16_t w = Window_Create();
  // A part is still built on the empty slot.
  const int16_t part = Window_AddPart(w, 0, {0, 4}, {40, 32}, {0, 0}, missing);
  ASSERT_GE(part, 0);
  // A texture of no size maps to 0, not to the infinities of a division by 0.
  const int16_t polygon = Object_GetPointer(W(w).parts[part].object_no)->polygon_no;
  const auto* v = static_cast<const VERTEX_2D*>(Polygon_Lock(polygon));
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(v[i].u)) << i;
    EXPECT_TRUE(std::isfinite(v[i].v)) << i;
  }
  Polygon_Unlock(polygon);
  Window_SetItemTexture(missing, Texture_LoadFile(221, -1));
  // The next slot gets its copy as before.
  const int16_t good = Window_LoadItemTexture(221);
  EXPECT_EQ(good, missing + 1);
  EXPECT_NE(GetTexturePointer(Window_GetItemDrawTexture(good)), nullptr);
  EXPECT_EQ(boxes.count(), 0u);
  host::dialog::set_backend(nullptr);
}

// Setting a new picture on a fixed slot keeps its source texture, while its draw texture's
// restore_source points at the new picture.
TEST_F(WindowTest, FixedSlotKeepsItsSourceButShowsTheNewPicture) {
  const int16_t vram = Texture_LoadFileVram(221, -1);
  const int16_t slot = Window_AddFixedItemTexture(vram);
  const int16_t first = Window_GetItemTexture(slot);
  const int16_t other = Texture_LoadFile(222, -1);
  Window_SetItemTexture(slot, other);
  EXPECT_EQ(Window_GetItemTexture(slot), first);
  const TextureRecord* draw = GetTexturePointer(Window_GetItemDrawTexture(slot));
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->restore_source, other);
}

// Glyphs of a string linked to a hidden window stay hidden. The first hide has already cleared the
// glyphs, so the second hide saves a cleared flag, and the next show leaves them hidden.
TEST_F(WindowTest, LinkedStringsHideWithTheWindowAndRememberTheirFlag) {
  const int16_t w = Window_Create();
  Window_SetSize(w, 200, 100);
  const int16_t s = Digit_Create("12", 0);
  Digit_AttachToWindow(w, s);
  Digit_SetPosition(s, 20, 10);
  Digit_SetVisible(s, 1, -1);
  const int16_t glyph = g_WindowManager.glyph_slots[g_WindowManager.strings[s].glyphs[0]].object_no;
  EXPECT_FALSE(Visible(glyph));  // the window is hidden
  Window_Show(w, 1);
  EXPECT_TRUE(Visible(glyph));
  Window_Show(w, 0);
  Window_Show(w, 0);  // the second hide saves the cleared flag
  Window_Show(w, 1);
  EXPECT_FALSE(Visible(glyph));
}

TEST_F(WindowTest, LinkedStringFollowsTheWindow) {
  const int16_t w = Window_Create();
  Window_SetSize(w, 200, 100);
  Window_SetPosition(w, 100, 50);
  const int16_t s = Digit_Create("7", 0);
  Digit_AttachToWindow(w, s);
  Digit_SetPosition(s, 20, 10);
  const int16_t glyph = g_WindowManager.glyph_slots[g_WindowManager.strings[s].glyphs[0]].object_no;
  // A linked glyph sits at the window position plus its own: (100 + 20, 50 + 10) = (120, 60).
  EXPECT_FLOAT_EQ(RectOf(glyph).x, 120);
  EXPECT_FLOAT_EQ(RectOf(glyph).y, 60);
  Window_Move(w, 5, 5);
  EXPECT_FLOAT_EQ(RectOf(glyph).x, 125);
  // A glyph reaching past the right limit (w - 10) is cut there.
  Digit_SetPosition(s, 180, 10);
  Window_SetSize(w, 200, 100);
  // At x 180 against the limit of 200 - 10 = 190, the glyph is left 10 wide.
  EXPECT_FLOAT_EQ(RectOf(glyph).w, 10);
}

}  // namespace
