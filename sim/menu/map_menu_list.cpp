// The scrolling list window the list pages share: ten visible rows of a list of up to
// fifty, a cursor bar, a badge per row and two arrows, driven by keyboard, mouse,
// wheel and touch. The list keeps no rows of its own: each page hands it its row
// items, order and count every frame.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"
#include "platform/TouchGesture.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build_parts.h"

namespace {

// Rows, badges and the cursor are 26 px apart, with visible row i at y 26*i.
constexpr int16_t kRowHeight = 26;
constexpr int16_t kArrowUp = 0, kArrowDown = 1;
// Bits of list.change: kMoved asks for a hover update with the cursor sound, and kScrolled asks
// for a refresh.
constexpr int16_t kMoved = 1, kScrolled = 2;

int16_t Win(const MapMenu* m) { return static_cast<int16_t>(m->list.list_window); }
using map_menu_build::Id;

// Decides list row scroll + cursor, with the refusal sound for a disabled row.
int16_t DecideRow(MapMenu* m) {
  const int16_t row = static_cast<int16_t>(m->scroll + m->cursor);
  Sound_PlaySe(m->list.row_enabled[row] ? SE_DECIDE : SE_REFUSED);
  return row;
}

// A missing key state counts as no tap and no flick.
bool Tapped() { return lpWinApiKey && lpWinApiKey->m_bTapped; }
int32_t Flick() { return lpWinApiKey ? lpWinApiKey->m_nFlick : 0; }

}  // namespace

// The ten hit areas are 194x24, one row apart, and row hits are tested against them. Badges are
// made per list row, because MapMenu_ListRefresh indexes them by list position. The cursor bar and
// its glow share one piece; the glow is drawn additive at alpha 64.
void MapMenu_BuildListWindow(MapMenu* m) {
  MapMenuListBlock& l = m->list;
  l.list_frame_slot = Window_LoadItemTexture(MAP_MENU_PICTURE_LIST_FRAME);
  l.list_title_texture = Texture_LoadFile(MAP_MENU_PICTURE_LIST_TITLES, -1);
  // The pages re-point these at their label sheets, which are copied in whole: each
  // starts with a blank picture of that size to copy into.
  for (int16_t& slot : l.row_strip_slot)
    slot = Window_AddItemTexture(Texture_CreateBlank(MAP_MENU_SLOT_SIZE, MAP_MENU_SLOT_SIZE, -1), 1);
  l.badge_slot = Window_LoadItemTexture(MAP_MENU_PICTURE_BADGES);

  const int16_t w = Window_Create();
  l.list_window = static_cast<uint16_t>(w);
  Window_SetMargins(w, 40, 24, 21, 24);
  for (const MapMenuArtPart& p : MAP_MENU_LIST_FRAME_PARTS)
    Window_AddPart(w, p.anchor, {static_cast<float>(p.x), static_cast<float>(p.y)},
                   {static_cast<float>(p.width), static_cast<float>(p.height)},
                   {static_cast<float>(p.src_x), static_cast<float>(p.src_y)}, l.list_frame_slot);
  // A window anchors its parts when it is sized, so the size comes after them.
  Window_SetSize(w, 262, 326);
  Window_SetPosition(w, 30, 61);
  for (int i = 0; i < MAP_MENU_VISIBLE_ROWS; ++i) {
    const int16_t hit = Window_CreateHitArea(w, 194, 24);
    Window_SetItemOrigin(w, hit, 0);
    Window_SetItemPosition(w, hit, 0, static_cast<float>(kRowHeight * i));
    l.hit_area[i] = static_cast<uint16_t>(hit);
  }
  for (int i = 0; i < MAP_MENU_LIST_ROWS; ++i) {
    const int16_t badge = Window_CreateItem(w, l.badge_slot, 0, 0, 75, 25, 0);
    Window_SetItemOrigin(w, badge, 0);
    Window_SetItemVisible(w, badge, 0);
    l.badge_item[i] = static_cast<uint16_t>(badge);
  }
  for (int a = 0; a < 2; ++a) {
    const MapMenuArtItem& glow = MAP_MENU_LIST_ARROW_GLOWS[a];
    const int16_t g =
        Window_CreateItem(w, l.list_frame_slot, glow.src_x, glow.src_y, glow.width, glow.height, 0);
    Window_SetItemPosition(w, g, glow.x, glow.y);
    Window_SetItemVisible(w, g, 0);
    l.arrow_glow_item[a] = static_cast<uint16_t>(g);
    const MapMenuArtItem& arrow = MAP_MENU_LIST_ARROWS[a];
    const int16_t i =
        Window_CreateItem(w, l.list_frame_slot, arrow.src_x, arrow.src_y, arrow.width, arrow.height, 0);
    Window_SetItemPosition(w, i, arrow.x, arrow.y);
    Window_SetItemVisible(w, i, 1);
    l.arrow_item[a] = static_cast<uint16_t>(i);
  }
  for (uint16_t* bar : {&l.cursor_bar, &l.cursor_glow}) {
    const int16_t i = Window_CreateItem(w, l.list_frame_slot, 0, 36, 194, 24, 0);
    Window_SetItemOrigin(w, i, 0);
    Window_SetItemSize(w, i, 218, 25);
    Window_SetItemVisible(w, i, 0);
    *bar = static_cast<uint16_t>(i);
  }
  Window_SetItemBlend(w, Id(l.cursor_glow), MAP_MENU_BLEND_ADDITIVE);
  Window_SetItemAlpha(w, Id(l.cursor_glow), 64);
  Window_Show(w, 0);
  MapMenu_BuildCaption(m);
}

// On the first frame the saved position is kept only if restore_position is set and the cursor
// fits the count; otherwise the list starts at the top. That frame decides nothing and returns -1.
int16_t MapMenu_ListRun(MapMenu* m, const uint16_t* row_items, const int16_t* order, int16_t count) {
  MapMenuListBlock& l = m->list;
  l.count = count;
  if (m->list_first_frame == 1) {
    m->list_first_frame = 0;
    if (m->restore_position == 1 && m->cursor < count) {
      m->restore_position = 0;
    } else {
      m->scroll = 0;
      m->cursor = 0;
    }
    m->scroll = MapMenu_ListRefresh(m, row_items, order, count, m->scroll);
    // An empty list has no row to show the cursor on.
    if (count > 0) MapMenu_ListHover(m, order);
    return -1;
  }
  g_InputMode.Update();
  const int16_t old_scroll = m->scroll, old_cursor = m->cursor;
  // Both arrows fall back to dim each frame; the handlers below raise the ones in use.
  l.arrow_state[0] = l.arrow_state[1] = 1;
  l.change = 0;
  int16_t result = -1;
  // Keyboard: Down and Up auto-repeat, and Return decides on release only when there is a cursor
  // and a non-empty list.
  if (g_InputMode.m_nMode == CInputMode::kKeyboard) {
    if (Key_CheckRepeat(SCAN_DOWN))
      MapMenu_ListKeyDown(m, count);
    else if (Key_CheckRepeat(SCAN_UP))
      MapMenu_ListKeyUp(m, count);
    else if (Key_CheckRelease(SCAN_RETURN) && m->cursor >= 0 && count > 0)
      result = DecideRow(m);
  } else {
    // A row hit is tested before the arrows, but a flick, or else a wheel step, overrides both.
    // The wheel is read only when there is no flick.
    const int32_t* p = Key_GetMousePos();
    enum { kNone, kRow, kArrow, kFlick, kWheel } what = kNone;
    const int16_t row = MapMenu_ListHitRow(m, p[0], p[1], count);
    const int16_t arrow = row < 0 ? MapMenu_ListHitArrow(m, p[0], p[1]) : -1;
    if (row >= 0)
      what = kRow;
    else if (arrow >= 0)
      what = kArrow;
    const int32_t flick = Flick();
    int16_t wheel = 0;
    if (flick != 0) {
      what = kFlick;
    } else {
      wheel = Key_TakeWheelStep();
      if (wheel != 0) what = kWheel;
    }
    // Only a row hit sets the cursor. Anything else restores old_cursor, so moving the pointer off
    // the rows keeps the cursor where it was.
    m->cursor = -1;
    switch (what) {
      case kRow:
        m->cursor = row;
        // On touch, the first tap moves the cursor and a tap on the row already under it decides.
        // With a mouse, a click decides.
        if (Tapped() ? row == old_cursor : Key_CheckClick(CLICK_DECIDE) != 0) result = DecideRow(m);
        break;
      case kArrow:
        MapMenu_ListArrowStep(m, arrow, static_cast<int16_t>(Key_CheckMouseRepeat(MOUSE_LEFT) ? 1 : 0));
        break;
      // A flick of 1 scrolls up and any other flick down; a positive wheel step scrolls down.
      case kFlick: MapMenu_ListArrowStep(m, flick == 1 ? kArrowUp : kArrowDown, 1); break;
      case kWheel: MapMenu_ListArrowStep(m, wheel > 0 ? kArrowDown : kArrowUp, 1); break;
      case kNone: break;
    }
    if (m->cursor == -1) m->cursor = old_cursor;
  }
  // Refreshes on a scroll flag or a changed scroll. The sound and hover fire only for a non-empty
  // list whose cursor moved.
  if ((l.change & kScrolled) || (m->scroll >= 0 && m->scroll != old_scroll))
    m->scroll = MapMenu_ListRefresh(m, row_items, order, count, m->scroll);
  if (count > 0 && ((l.change & kMoved) || (m->cursor >= 0 && m->cursor != old_cursor))) {
    Sound_PlaySe(SE_CURSOR_MOVE);
    MapMenu_ListHover(m, order);
  }
  MapMenu_ListSetArrow(m, kArrowUp, l.arrow_state[0]);
  MapMenu_ListSetArrow(m, kArrowDown, l.arrow_state[1]);
  // The position is saved with flag 1 for the current page so that it can be restored on return.
  // current_row is the list index.
  if (m->page >= 0 && m->page < MAP_MENU_PAGE_COUNT) m->saved_position[m->page] = {1, m->scroll, m->cursor};
  m->current_row = static_cast<int16_t>(m->scroll + m->cursor);
  return result;
}

// With more than ten rows the cursor walks to the bottom visible row, then the list scrolls up to
// count-10. With 14 rows the cursor stops at 9 and scroll at 4, showing rows 4..13. A shorter list
// stops the cursor at count-1.
void MapMenu_ListKeyDown(MapMenu* m, int16_t count) {
  if (count > MAP_MENU_VISIBLE_ROWS) {
    if (m->cursor < MAP_MENU_VISIBLE_ROWS - 1) {
      ++m->cursor;
      m->list.change |= kMoved;
    } else if (m->scroll < count - MAP_MENU_VISIBLE_ROWS) {
      ++m->scroll;
      m->list.arrow_state[kArrowDown] = 2;
      m->list.change |= kScrolled;
    }
  } else if (m->cursor < count - 1) {
    ++m->cursor;
    m->list.change |= kMoved;
  }
}

// Mirrors MapMenu_ListKeyDown: the cursor walks up to row 0, then the list scrolls back, but only
// when it is longer than ten rows.
void MapMenu_ListKeyUp(MapMenu* m, int16_t count) {
  if (m->cursor > 0) {
    --m->cursor;
    m->list.change |= kMoved;
  } else if (count > MAP_MENU_VISIBLE_ROWS && m->scroll > 0) {
    --m->scroll;
    m->list.arrow_state[kArrowUp] = 2;
    m->list.change |= kScrolled;
  }
}

// Does nothing when the list fits. Hovering lights the arrow (state 2); a press scrolls one row
// and adds the glow (state 3). At either end the press leaves state 2 and sets no scroll flag.
void MapMenu_ListArrowStep(MapMenu* m, int16_t arrow, int16_t pressed) {
  MapMenuListBlock& l = m->list;
  if (l.count <= MAP_MENU_VISIBLE_ROWS || arrow < 0 || arrow > 1) return;
  l.arrow_state[arrow] = 2;
  if (!pressed) return;
  if (arrow == kArrowDown && m->scroll < l.count - MAP_MENU_VISIBLE_ROWS)
    ++m->scroll;
  else if (arrow == kArrowUp && m->scroll > 0)
    --m->scroll;
  else
    return;
  l.arrow_state[arrow] = 3;
  l.change |= kScrolled;
}

// The count is clamped to the list size. Every row item in the clamped count and every badge is
// hidden first, then rows scroll..scroll+n-1 are shown, with n = min(count-scroll, 10). Badge b>0
// takes the 75x25 strip at y 25*(b-1), so badge 2 reads from y 25. Null row_items redraws the
// badges only. The scroll is returned unchanged.
int16_t MapMenu_ListRefresh(MapMenu* m, const uint16_t* row_items, const int16_t* order, int16_t count,
                            int16_t scroll) {
  MapMenuListBlock& l = m->list;
  const int16_t w = Win(m);
  count = std::clamp<int16_t>(count, 0, MAP_MENU_LIST_ROWS);
  if (row_items)
    for (int k = 0; k < count; ++k) Window_SetItemVisible(w, Id(row_items[order[k]]), 0);
  for (uint16_t badge : l.badge_item) Window_SetItemVisible(w, Id(badge), 0);
  const int n = std::min<int>(count - scroll, MAP_MENU_VISIBLE_ROWS);
  for (int i = 0; i < n; ++i) {
    const int k = scroll + i;
    const float y = static_cast<float>(kRowHeight * i);
    if (row_items) {
      Window_SetItemPosition(w, Id(row_items[order[k]]), 0, y);
      Window_SetItemVisible(w, Id(row_items[order[k]]), 1);
    }
    const int16_t badge = Id(l.badge_item[k]);
    Window_SetItemPosition(w, badge, 140, y);
    if (l.badge[k] == 0) {
      Window_SetItemVisible(w, badge, 0);
    } else {
      Window_SetItemRect(w, badge, l.badge_slot, 0, static_cast<float>(25 * (l.badge[k] - 1)), 75, 25);
      Window_SetItemVisible(w, badge, 1);
    }
  }
  return scroll;
}

// Both arrows are dim when the list fits in ten rows, and lit otherwise.
void MapMenu_ListInitArrows(MapMenu* m, int16_t count) {
  const int16_t state = count <= MAP_MENU_VISIBLE_ROWS ? 1 : 2;
  MapMenu_ListSetArrow(m, kArrowUp, state);
  MapMenu_ListSetArrow(m, kArrowDown, state);
}

// Out-of-range arrows or states are ignored. State 1 tints the arrow grey 128, the others draw it
// full, and only state 3 shows the glow.
void MapMenu_ListSetArrow(MapMenu* m, int16_t arrow, int16_t state) {
  if (arrow < 0 || arrow > 1 || state < 1 || state > 3) return;
  const int16_t w = Win(m);
  const uint8_t c = state == 1 ? 128 : 255;
  Window_SetItemColor(w, Id(m->list.arrow_item[arrow]), c, c, c);
  Window_SetItemVisible(w, Id(m->list.arrow_glow_item[arrow]), state == 3 ? 1 : 0);
}

// Tests only the hit areas of shown rows and returns the visible index, not the list index.
int16_t MapMenu_ListHitRow(const MapMenu* m, int32_t x, int32_t y, int16_t count) {
  const int n = std::min<int>(count, MAP_MENU_VISIBLE_ROWS);
  for (int i = 0; i < n; ++i)
    if (Window_HitTestItem(Win(m), Id(m->list.hit_area[i]), static_cast<int16_t>(x), static_cast<int16_t>(y)))
      return static_cast<int16_t>(i);
  return -1;
}

int16_t MapMenu_ListHitArrow(const MapMenu* m, int32_t x, int32_t y) {
  for (int16_t a = 0; a < 2; ++a)
    if (Window_HitTestItem(Win(m), Id(m->list.arrow_item[a]), static_cast<int16_t>(x),
                           static_cast<int16_t>(y)))
      return a;
  return -1;
}

// Tells the page which value is under the cursor through order[scroll+cursor], then moves the
// cursor bar to the visible row.
void MapMenu_ListHover(MapMenu* m, const int16_t* order) {
  const int row = m->scroll + m->cursor;
  if (order && row >= 0 && row < MAP_MENU_LIST_ROWS) MapMenu_HoverRow(m, m->page, order[row]);
  MapMenu_ShowListCursor(m, 1);
  MapMenu_SetListCursorRow(m, m->cursor);
}

void MapMenu_ShowListCursor(MapMenu* m, int16_t visible) {
  Window_SetItemVisible(Win(m), Id(m->list.cursor_bar), visible);
  Window_SetItemVisible(Win(m), Id(m->list.cursor_glow), visible);
}

void MapMenu_SetListCursorRow(MapMenu* m, int16_t row) {
  MapMenu_SetListCursorPos(m, 0, static_cast<float>(kRowHeight * row));
}

void MapMenu_SetListCursorPos(MapMenu* m, float x, float y) {
  Window_SetItemPosition(Win(m), Id(m->list.cursor_bar), x, y);
  Window_SetItemPosition(Win(m), Id(m->list.cursor_glow), x, y);
}

// Rows outside 0..MAP_MENU_LIST_ROWS-1 are ignored by both setters.
void MapMenu_SetRowEnabled(MapMenu* m, int16_t row, int16_t enabled) {
  if (row >= 0 && row < MAP_MENU_LIST_ROWS) m->list.row_enabled[row] = enabled;
}

void MapMenu_SetRowBadge(MapMenu* m, int16_t row, int16_t badge) {
  if (row >= 0 && row < MAP_MENU_LIST_ROWS) m->list.badge[row] = badge;
}
