// Page 3: the construction lines with their abilities and, per facility type, the
// highest level each line can build.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_build_parts.h"

using namespace map_menu_build;

namespace {

// kCaptionLines and kTitleLines are the caption and title EnterListPage shows for page 3.
// kBusyBadge is the badge the row rule gives a busy line: MapMenu_ListRefresh draws badge b from
// the strip at y 25*(b-1), so 1 takes the top strip.
constexpr int16_t kCaptionLines = 3;
constexpr int16_t kTitleLines = 34;
constexpr int16_t kBusyBadge = 1;
// Bounds the slot number read back from the world before its build order is fetched in
// MapMenu_ShowLineDetail.
constexpr int kBuildQueueSlots = 36;

// Levels 0..5 per line 1..16 and type 1..10, counted when page 3 opens.
int16_t g_line_level[MAP_MENU_LINES_MAX + 1][MAP_MENU_LINE_TYPES + 1];

// Where panel A's captions stand (their pieces in the art table).
constexpr float kCaptionPos[6][2] = {{25, 70}, {25, 100}, {25, 130}, {134, 70}, {134, 100}, {134, 130}};

// The type cells stand in rows of six, 42 px apart across and 48 down. Type index 7 is column 1 of
// row 1, at (79, 122).
float CellX(int t) { return static_cast<float>(37 + 42 * (t % 6)); }
float CellY(int t) { return static_cast<float>(74 + 48 * (t / 6)); }

// Points type t's level mark at the 16x12 piece MapMenu_GetLevelPiece picks for that level count,
// on the icon texture.
void LevelMark(MapMenu* m, int t, int16_t levels) {
  const int16_t w = Id(m->panel.panel_b);
  float piece[2];
  MapMenu_GetLevelPiece(levels, piece);
  SetPiece(w, m->build.type_level[t], IconTexture(m), piece[0], piece[1], 16, 12);
}

// Bundles panel A's line rows, six captions and two dividers, so that OpenListPanel and
// CloseListPanel always handle the same set.
ListPanel LinePanel(MapMenu* m) {
  const MapMenuBuildBlock& b = m->build;
  return {Id(m->panel.panel_a), b.line_row_item, MAP_MENU_LINES_MAX, b.line_caption, 6, b.line_divider, 2};
}

}  // namespace

// Reads the table MapMenu_BuildLineList filled. A line or type outside the table gives 0, so
// callers may pass unchecked values.
int16_t MapMenu_GetLineLevel(int16_t line, int16_t type) {
  if (line < 1 || line > MAP_MENU_LINES_MAX || type < 1 || type > MAP_MENU_LINE_TYPES) return 0;
  return g_line_level[line][type];
}

// Makes page 3's items. Captions 3, 4 and 5 all use caption piece 3 because of std::min, at the
// three positions of the second column.
void MapMenu_BuildLinePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  NewRowItems(m, b.line_row_item, MAP_MENU_LINES_MAX, 3);
  const int16_t a = Id(m->panel.panel_a);
  for (int i = 0; i < 6; ++i) {
    const MapMenuArtRect& r = MAP_MENU_LINE_CAPTIONS[std::min(i, 3)];
    b.line_caption[i] =
        NewItem(a, m->panel.panel_slot[0], r.x, r.y, r.width, r.height, kCaptionPos[i][0], kCaptionPos[i][1]);
  }
  // Each divider is cut from a 26x4 piece and then stretched to 276x4. They stand at y 95 and 125,
  // between the caption rows at 70, 100 and 130.
  for (int i = 0; i < 2; ++i) {
    b.line_divider[i] =
        NewItem(a, m->panel.panel_slot[0], 188, 0, 26, 4, 16, static_cast<float>(95 + 30 * i));
    Window_SetItemSize(a, Id(b.line_divider[i]), 276, 4);
  }
  b.line_label_item = NewItem(a, m->panel.panel_slot[1], 0, 22, 126, 22, 28, 32);
  // Three number strings at x 187, one beside each caption row, later hold the shown line's three
  // abilities.
  for (int i = 0; i < 3; ++i) b.line_value[i] = NewInnerString(a, 187, static_cast<float>(70 + 30 * i));
  // The icons' slot is taken when a page first shows them; until then the cells are
  // made on the small picture slot.
  b.icon_slot = m->panel.small_slot;
  const int16_t pb = Id(m->panel.panel_b);
  // Each cell takes a 32x32 icon in rows of four from its slot (type 5 comes from (32,32)) and is
  // placed on the six-wide grid. Its level mark is set 16 right and 20 down from the cell's
  // position.
  for (int t = 0; t < MAP_MENU_LINE_TYPES; ++t) {
    b.type_cell[t] = NewItem(pb, b.icon_slot, static_cast<float>(32 * (t % 4)),
                             static_cast<float>(32 * (t / 4)), 32, 32, CellX(t), CellY(t));
    b.type_level[t] = NewItem(pb, b.icon_slot, 32, 110, 16, 12, CellX(t) + 16, CellY(t) + 20);
  }
  // A placeholder until MapMenu_BuildLineList sets the count from OfferedTypes().
  b.line_type_count = 9;
}

void MapMenu_BuildLineList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_LINES];
  rows.count = 0;
  for (int16_t line = 1; line <= MAP_MENU_LINES_MAX; ++line)
    if (World_IsFacilityUnlocked(line)) rows.order[rows.count++] = static_cast<int16_t>(line - 1);
  const int16_t types = OfferedTypes();
  m->build.line_type_count = types;
  for (auto& row : g_line_level) std::fill(std::begin(row), std::end(row), 0);
  for (int16_t line = 1; line <= MAP_MENU_LINES_MAX; ++line) {
    const ConstructionLineRecord& crew = g_FacilityTypes[line];
    const int16_t ability[3] = {crew.ability1, crew.ability2, crew.ability3};
    for (int16_t type = 1; type <= types; ++type) {
      int16_t n = 0;
      // The count never exceeds MAP_MENU_LINE_LEVELS_MAX, even when every level fits.
      while (n < MAP_MENU_LINE_LEVELS_MAX) {
        const FacilityRecord* r = World_GetFacilityRecord(type, static_cast<int16_t>(n + 1));
        if (r->req[0] == -1 || r->req[0] > ability[0] || r->req[1] > ability[1] || r->req[2] > ability[2])
          break;
        ++n;
      }
      g_line_level[line][type] = n;
    }
  }
}

void MapMenu_EnterLinePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  // The start hook clears the tip, the pick and the acceptance before the list is counted. The
  // rule greys a row and gives it the busy badge only outside view-only mode, when line v+1 is
  // busy.
  EnterListPage(m, {.page = MAP_MENU_LINES,
                    .caption = kCaptionLines,
                    .sheet = 1,
                    .title = kTitleLines,
                    .items = b.line_row_item,
                    .start =
                        [](MapMenu* menu) {
                          menu->tip_row = -1;
                          menu->pick_line = -1;
                          menu->accept_line = 0;
                          MapMenu_BuildLineList(menu);
                        },
                    .rule = [](MapMenu* menu, int16_t v) -> RowLook {
                      if (ViewOnly(menu) || !World_IsBuildLineBusy(static_cast<int16_t>(v + 1)))
                        return {Row::kOffered, 0};
                      return {Row::kGrey, kBusyBadge};
                    }});
  OpenListPanel(m, LinePanel(m), 309, 188, 309, 61, 1, 6);
  const int16_t pb = Id(m->panel.panel_b);
  Window_SetSize(pb, 335, 186);
  Window_SetPosition(pb, 299, 263);
  Window_Show(pb, 1);
  // The cells were made on the small picture slot, so they are re-pointed at the icon texture
  // here. Only the offered types are shown.
  RetextureTo(pb, b.type_cell, MAP_MENU_LINE_TYPES, IconTexture(m));
  ShowItems(pb, b.type_cell, b.line_type_count, 1);
}

// Undoes everything enter and hover showed: the list panel, tip, panel B, name label, ability
// numbers, every cell and mark, and the assignment.
void MapMenu_LeaveLinePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  CloseListPanel(m, LinePanel(m));
  MapMenu_HideFacilityTip(m);
  const int16_t a = Id(m->panel.panel_a), pb = Id(m->panel.panel_b);
  Window_Show(pb, 0);
  Window_SetItemVisible(a, Id(b.line_label_item), 0);
  for (int16_t s : b.line_value) Digit_SetVisible(s, 0, -1);
  ShowItems(pb, b.type_cell, MAP_MENU_LINE_TYPES, 0);
  ShowItems(pb, b.type_level, MAP_MENU_LINE_TYPES, 0);
  MapMenu_HideAssignment(m);
}

// value is a row value, so the line is value+1. The name label shows only when SetName succeeds.
// accept_line stays 1 unless the line is busy outside view-only mode. A busy line with a readable
// order shows its assignment with the time left (needed 10, elapsed 4 gives 6). A busy line whose
// slot is out of range or has no order hides the assignment, and accept_line stays 0.
void MapMenu_ShowLineDetail(MapMenu* m, int16_t value) {
  MapMenuBuildBlock& b = m->build;
  const int16_t line = static_cast<int16_t>(value + 1);
  if (line < 1 || line > MAP_MENU_LINES_MAX) return;
  const ConstructionLineRecord& crew = g_FacilityTypes[line];
  const int16_t ability[3] = {crew.ability1, crew.ability2, crew.ability3};
  for (int i = 0; i < 3; ++i) {
    Digit_SetNumber(b.line_value[i], ability[i]);
    Digit_SetVisible(b.line_value[i], 1, -1);
  }
  const int16_t a = Id(m->panel.panel_a);
  Window_SetItemVisible(a, Id(b.line_label_item), SetName(m, a, b.line_label_item, 3, value) ? 1 : 0);
  const int16_t pb = Id(m->panel.panel_b);
  for (int t = 0; t < b.line_type_count; ++t) {
    LevelMark(m, t, MapMenu_GetLineLevel(line, static_cast<int16_t>(t + 1)));
    Window_SetItemVisible(pb, Id(b.type_level[t]), 1);
  }
  m->accept_line = 1;
  if (!ViewOnly(m) && World_IsBuildLineBusy(line)) {
    m->accept_line = 0;
    // The slot comes from the saved state, which need not agree with itself.
    const int16_t slot = World_GetBuildLineSlot(line);
    const BuildOrder* order = slot >= 0 && slot < kBuildQueueSlots ? World_GetBuildOrder(slot) : nullptr;
    if (order) {
      MapMenu_ShowAssignment(m, 0, order->base, order->type,
                             static_cast<int16_t>(order->needed - order->elapsed), order->level);
      return;
    }
  }
  MapMenu_HideAssignment(m);
}

// The first cell under the mouse wins. With no hit the tip hides and tip_row resets, so coming
// back to the same cell shows it again. The same cell as last frame returns early, so the tip is
// not rebuilt every frame.
void MapMenu_UpdateLineTip(MapMenu* m, int16_t value) {
  MapMenuBuildBlock& b = m->build;
  const int32_t* p = Key_GetMousePos();
  const int16_t pb = Id(m->panel.panel_b);
  int16_t hit = -1;
  for (int16_t t = 0; t < b.line_type_count && hit < 0; ++t)
    if (Window_HitTestItem(pb, Id(b.type_cell[t]), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])))
      hit = t;
  if (hit < 0) {
    MapMenu_HideFacilityTip(m);
    m->tip_row = -1;
    return;
  }
  if (hit == m->tip_row) return;
  m->tip_row = hit;
  const auto type = static_cast<int16_t>(hit + 1);
  MapMenu_ShowFacilityTip(m, type, MapMenu_GetLineLevel(static_cast<int16_t>(value + 1), type), 0);
  MapMenu_PlaceFacilityTip(m, type);
}

// ---- The row of page 3 ------------------------------------------------------------

namespace {

// The tip follows the cursor's row every frame. A decided row is taken only outside view-only mode
// and while accept_line is 1, which the last hover of ShowLineDetail set; then pick_line is stored
// before MapMenu_Decide.
void UpdateLinePage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (const int16_t line = MapMenu_GetCursorValue(m); line >= 0) MapMenu_UpdateLineTip(m, line);
  if (value >= 0 && !ViewOnly(m) && m->accept_line == 1) {
    m->pick_line = value;
    MapMenu_Decide(m);
  }
}

}  // namespace

// Page 3's hooks: deciding opens the facility-type page, cancelling goes back to the cities, and
// hovering a row shows its line's detail.
const MapMenuPageOps MAP_MENU_LINES_OPS = {
    .page = MAP_MENU_LINES,
    .list = true,
    .enter = MapMenu_EnterLinePage,
    .leave = MapMenu_LeaveLinePage,
    .update = UpdateLinePage,
    .decide = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0); },
    .cancel = MapMenu_BackToCities,
    .hover = MapMenu_ShowLineDetail,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->build.line_row_item; },
};
