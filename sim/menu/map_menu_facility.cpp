// Pages 2, 6 and 13: the facility types with the detail of a level, the level and
// confirmation window, the facility's illustration; and the rules they share: what a
// city may build, what a level costs and how long a line takes over it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_build_parts.h"

using namespace map_menu_build;

namespace {

constexpr int16_t kCaptionTypes = 4, kCaptionConfirm = 5;
constexpr int16_t kSeStart = 239;
// The file number of type 1's illustration; type t (1-based) reads the file at this number plus t
// - 1, on page 13.
constexpr int16_t kFirstIllustration = 24646;
// Passed to MapMenu_ShowStatRows as its hide count, so detail labels 19 through 22 are hidden.
constexpr int kHiddenBonusLabels = 4;
// The command word on the detail panel's picture button.
constexpr int16_t kViewWord = MAP_MENU_LABEL_VIEW;

// The detail panel's 24 labels: pieces of the panel background in rows of four, and
// where each stands (labels 18..23 at the place of the first bonus label).
constexpr float kLabelPos[MAP_MENU_DETAIL_LABELS][2] = {
    {0, 32},    {0, 54},    {0, 76},    {0, 98},  {0, 120}, {0, 142}, {0, 180},   {140, 180},
    {0, 222},   {92, 222},  {184, 222}, {0, 262}, {0, 292}, {0, 318}, {140, 262}, {0, 346},
    {140, 292}, {140, 318}, {0, 32},    {0, 32},  {0, 32},  {0, 32},  {0, 32},    {0, 32}};
// The twelve value strings: six bonuses, level, space, three requirements, turns.
constexpr float kValuePos[MAP_MENU_DETAIL_VALUES][2] = {{130, 32},  {130, 54},  {130, 76},  {130, 98},
                                                        {130, 120}, {130, 142}, {110, 180}, {270, 180},
                                                        {80, 240},  {172, 240}, {264, 240}, {110, 262}};
// The cost and mana strings share rows 292 and 318 with detail labels 16 and 17, to the right of
// them.
constexpr float kCostPos[2] = {270, 292}, kManaPos[2] = {270, 318};

// Bundles the detail window, the row items, the 24 labels and the 2 dividers so the shared list
// code can open and close page 2's panel in one call.
ListPanel DetailPanel(const MapMenu* m) {
  const MapMenuBuildBlock& b = m->build;
  return {Detail(m),
          b.type_row_item,
          MAP_MENU_FACILITY_KINDS,
          b.detail_label,
          MAP_MENU_DETAIL_LABELS,
          b.detail_divider,
          2};
}

// The detail value string of the space.
constexpr int kValueSpace = 7;

// Red also sets stage mode 3, white sets mode 1, so each call fully resets a string that an
// earlier facility turned red.
void SetStringColour(int16_t s, bool red) {
  if (red) {
    Digit_SetColor(s, 255, 0, 0);
    Digit_SetStageMode(s, 3);
  } else {
    Digit_SetColor(s, 255, 255, 255);
    Digit_SetStageMode(s, 1);
  }
}

// The counter of page 6 moved by one within 1..the type's highest level.
void StepCounter(MapMenu* m, int16_t delta) {
  MapMenuBuildBlock& b = m->build;
  // pick_type is a 0-based row value, and the level table is indexed by the 1-based type less one.
  // A type outside 1..kinds gets a top of 1, so the counter cannot move.
  const int16_t type = static_cast<int16_t>(m->pick_type + 1);
  const int16_t top =
      type >= 1 && type <= MAP_MENU_FACILITY_KINDS ? MAP_MENU_FACILITY_MAX_LEVEL[type - 1] : 1;
  // For example, with count 3, top 3 and delta +1, the clamp gives 3, so the early return skips
  // the redraw. With count 2 and delta -1 it gives 1, and the detail is redrawn for level 1.
  const auto next = static_cast<int16_t>(std::clamp<int>(b.build_count + delta, 1, top));
  if (next == b.build_count) return;
  b.build_count = next;
  Digit_SetNumber(b.confirm_counter, next);
  // Redrawing the detail at the new level also refreshes build_turns and accept_type, which
  // UpdateBuildConfirm and DecideBuildConfirm read for the level the player settled on.
  MapMenu_ShowFacilityDetail(m, m->pick_type, m->pick_line, next);
}

// The slot the illustration item is made on; it draws from the illustration itself.
int16_t PictureSlot(const MapMenu* m) { return m->panel.panel_slot[1]; }

// True when the current mouse position falls inside the item, as the window's hit test judges it.
bool Hit(int16_t w, uint16_t item) {
  const int32_t* p = Key_GetMousePos();
  return Window_HitTestItem(w, Id(item), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])) != 0;
}

void WarpTo(int16_t w, uint16_t item) {
  float pos[2], size[2];
  Window_GetItemScreenPos(pos, w, Id(item));
  Window_GetItemSize(size, w, Id(item));
  // Puts the cursor at the item's centre: its screen position plus half its size.
  Key_WarpCursor(static_cast<int16_t>(pos[0] + size[0] / 2), static_cast<int16_t>(pos[1] + size[1] / 2));
}

}  // namespace

// ---- Rules -----------------------------------------------------------------------

const FacilityRecord* MapMenu_GetFacilityRecord(int16_t type, int16_t level) {
  return World_GetFacilityRecord(type, level);
}

int16_t MapMenu_GetFacilitySpace(int16_t type, int16_t level) {
  // The record pointer is dereferenced without a check, so the type and level must be ones
  // World_GetFacilityRecord knows.
  return World_GetFacilityRecord(type, level)->space;
}

int16_t MapMenu_GetBuildTurns(int16_t type, int16_t line, int16_t level) {
  const FacilityRecord* r = World_GetFacilityRecord(type, level);
  // A first requirement of -1 returns -1 at once, without looking at the line.
  if (r->req[0] == -1) return -1;
  ConstructionLineRecord crew{};
  // A line outside 0..LINE_RECORDS-1 leaves every ability at zero, so each full requirement counts
  // as shortfall.
  if (line >= 0 && line < LINE_RECORDS) crew = g_FacilityTypes[line];
  const int shortfall = std::max(0, r->req[0] - crew.ability1) + std::max(0, r->req[1] - crew.ability2) +
                        std::max(0, r->req[2] - crew.ability3);
  // Each point of missing ability costs four turns. For example, req {5,3,0} against abilities
  // {2,4,0} is a shortfall of 3; with 6 base turns and a highest type-3 level of 2, t = 12 + 6 - 2
  // + 1 = 17. Any result at or below zero becomes 1.
  const int t = 4 * shortfall + r->build_turns - World_GetMaxType3Level() + 1;
  return static_cast<int16_t>(t > 0 ? t : 1);
}

FacilityPreview* MapMenu_GetFacilityPreview(FacilityPreview* out, int16_t type, int16_t line, int16_t level) {
  const FacilityRecord* r = World_GetFacilityRecord(type, level);
  // The preview lists the record's bonuses 4 and 5 first, then 0 to 3; the detail rows and
  // MapMenu_ShowStatRows use that order.
  constexpr int kOrder[6] = {4, 5, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) out->bonus[i] = r->bonus[kOrder[i]];
  out->level = level;
  out->space = r->space;
  for (int i = 0; i < 3; ++i) out->requirement[i] = r->req[i];
  out->turns = MapMenu_GetBuildTurns(type, line, level);
  out->cost = r->cost;
  return out;
}

int16_t MapMenu_CanBuild(MapMenu* m, int16_t city, int16_t type, int16_t level) {
  FacilityPreview p;
  MapMenu_GetFacilityPreview(&p, type, 1, level);
  if (ViewOnly(m)) return 1;
  if (p.space > World_GetFreeSpace(city)) return 0;
  // A city that already holds the type may add it only when the record's kind_value is 1.
  if (World_HasFacilityType(city, type) && World_GetFacilityRecord(type, level)->kind_value != 1) return 0;
  if (p.cost > World_GetMana()) return 0;
  return 1;
}

void MapMenu_FormatBonus(char* out, int size, int16_t value) {
  const char sign = value > 0 ? '+' : value < 0 ? '-' : ' ';
  // The sign is printed apart from a two-wide magnitude: 12 gives "+12%", -5 gives "- 5%" and 0
  // gives "  0%".
  std::snprintf(out, static_cast<size_t>(size), "%c%2d%%", sign, std::abs(static_cast<int>(value)));
}

void MapMenu_ShowStatRows(MapMenu* m, const int16_t* values, int16_t type_row, int16_t hide, int16_t show) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Detail(m);
  const int16_t type = static_cast<int16_t>(type_row + 1);
  char text[256];
  for (int i = 0; i < 6; ++i) {
    int16_t v = values[i];
    // For types 5 to 8 the first two bonuses are shown as zero, whatever the record holds.
    if (type >= 5 && type <= 8 && i < 2) v = 0;
    // Type 9 always shows 25 in the first bonus; its second bonus is hidden, both here and again
    // below even when show is 0.
    if (type == 9 && i == 0) v = 25;
    MapMenu_FormatBonus(text, sizeof text, v);
    Digit_SetText(b.detail_value[i], text);
    if (show) Digit_SetVisible(b.detail_value[i], type == 9 && i == 1 ? 0 : 1, -1);
  }
  if (type == 9) Digit_SetVisible(b.detail_value[1], 0, -1);
  // Values 6 to 11 are plain numbers: level, space, the three requirements and turns.
  for (int i = 6; i < MAP_MENU_DETAIL_VALUES; ++i) {
    Digit_SetNumber(b.detail_value[i], values[i]);
    if (show) Digit_SetVisible(b.detail_value[i], 1, -1);
  }
  // With hide 4 this hides labels 19 to 22. Label 18 is hidden unconditionally on the next line,
  // and label 23 is shown only for type 9, in place of the first two labels.
  for (int k = 19; k <= 18 + hide && k < MAP_MENU_DETAIL_LABELS; ++k)
    Window_SetItemVisible(w, Id(b.detail_label[k]), 0);
  Window_SetItemVisible(w, Id(b.detail_label[18]), 0);
  const int16_t first_two = type == 9 ? 0 : 1;
  Window_SetItemVisible(w, Id(b.detail_label[0]), first_two);
  Window_SetItemVisible(w, Id(b.detail_label[1]), first_two);
  Window_SetItemVisible(w, Id(b.detail_label[23]), type == 9 ? 1 : 0);
}

// ---- Page 2 ----------------------------------------------------------------------

void MapMenu_BuildFacilityPanel(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  // One row item is made for every facility kind, even when fewer are offered.
  NewRowItems(m, b.type_row_item, MAP_MENU_FACILITY_KINDS, 0);
  const int16_t w = Detail(m);
  const int16_t slot = m->panel.panel_slot[0];
  for (int k = 0; k < MAP_MENU_DETAIL_LABELS; ++k) {
    const MapMenuArtRect r = MapMenu_DetailLabelRect(static_cast<int16_t>(k));
    // Each label is a piece of the panel background, cut by MapMenu_DetailLabelRect and placed at
    // its kLabelPos entry.
    b.detail_label[k] = NewItem(w, slot, r.x, r.y, r.width, r.height, kLabelPos[k][0], kLabelPos[k][1]);
  }
  b.detail_divider[0] = NewItem(w, slot, 188, 0, 26, 4, 28, 170);
  b.detail_divider[1] = NewItem(w, slot, 188, 0, 26, 4, 28, 212);
  // Both dividers are cut as a 26 by 4 piece and stretched to 266 wide.
  for (uint16_t d : b.detail_divider) Window_SetItemSize(w, Id(d), 266, 4);
  b.detail_picture = NewItem(w, m->panel.small_slot, 0, 0, 128, 128, 148, 24);
  b.detail_name = NewItem(w, m->list.row_strip_slot[0], 0, 0, 152, 22, 0, 0);
  // The command sheet is loaded after this panel is made: the button's piece is cut
  // from it when page 2 opens.
  b.picture_button = NewItem(w, Id(m->command.sheet), 0, 0, 0, 0, 192, 346);
  for (int i = 0; i < MAP_MENU_DETAIL_VALUES; ++i)
    b.detail_value[i] = NewInnerString(w, kValuePos[i][0], kValuePos[i][1]);
  // Cost and mana stand apart from the twelve values so they can be coloured and hidden on their
  // own.
  b.detail_cost = NewInnerString(w, kCostPos[0], kCostPos[1]);
  b.detail_mana = NewInnerString(w, kManaPos[0], kManaPos[1]);
}

void MapMenu_BuildFacilityList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_FACILITY_TYPES];
  rows.count = 0;
  const int16_t types = OfferedTypes();
  // Row values run 0..types-1, one below the type number; an OfferedTypes of zero or less leaves
  // the list empty.
  for (int16_t t = 1; t <= types; ++t) rows.order[rows.count++] = static_cast<int16_t>(t - 1);
}

void MapMenu_EnterFacilityPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  // A type is refused when level 1 on line 1 does not fit the city, the city holds
  // the type already, or the mana stock cannot pay for it.
  EnterListPage(m, {.page = MAP_MENU_FACILITY_TYPES,
                    .caption = kCaptionTypes,
                    .sheet = 0,
                    .title = 0,
                    .items = b.type_row_item,
                    .start =
                        [](MapMenu* menu) {
                          // No type is picked and nothing is accepted until a row is hovered and
                          // its detail drawn.
                          menu->pick_type = -1;
                          menu->accept_type = 0;
                          MapMenu_BuildFacilityList(menu);
                        },
                    .rule = [](MapMenu* menu, int16_t v) -> RowLook {
                      // Both the city and the type are 1-based, one above the picked base and the
                      // row value.
                      const auto city = static_cast<int16_t>(menu->pick_base + 1);
                      const auto type = static_cast<int16_t>(v + 1);
                      FacilityPreview p;
                      MapMenu_GetFacilityPreview(&p, type, 1, 1);
                      const bool refused =
                          !ViewOnly(menu) && (p.space > World_GetFreeSpace(city) ||
                                              (World_HasFacilityType(city, type) &&
                                               World_GetFacilityRecord(type, 1)->kind_value != 1) ||
                                              p.cost > World_GetMana());
                      // A grey row can still be hovered, but its detail leaves accept_type at 0,
                      // so UpdateFacilityPage will not decide on it.
                      return {refused ? Row::kGrey : Row::kOffered, 0};
                    }});
  OpenListPanel(m, DetailPanel(m), 308, 400, 309, 61, 0, 16);
  const MapMenuArtRect& view = MAP_MENU_LABEL_RECTS[kViewWord];
  // The picture button, made with an empty rect, gets its view-word piece here because the command
  // sheet exists only by now.
  Window_SetItemRect(Detail(m), Id(b.picture_button), Id(m->command.sheet), view.x, view.y, view.width,
                     view.height);
  Window_SetItemVisible(Detail(m), Id(b.picture_button), 1);
}

void MapMenu_LeaveFacilityPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  CloseListPanel(m, DetailPanel(m));
  const int16_t w = Detail(m);
  for (uint16_t item : {b.detail_picture, b.detail_name, b.picture_button})
    Window_SetItemVisible(w, Id(item), 0);
  // The value strings are separate from the window items, so they must be hidden one by one.
  for (int16_t s : b.detail_value) Digit_SetVisible(s, 0, -1);
  Digit_SetVisible(b.detail_cost, 0, -1);
  Digit_SetVisible(b.detail_mana, 0, -1);
}

void MapMenu_ShowFacilityDetail(MapMenu* m, int16_t row, int16_t line_row, int16_t level) {
  MapMenuBuildBlock& b = m->build;
  const auto type = static_cast<int16_t>(row + 1);
  // A row outside the facility kinds returns before anything changes, so the previous detail stays
  // on screen.
  if (type < 1 || type > MAP_MENU_FACILITY_KINDS) return;
  FacilityPreview p;
  // The line row is 0-based, and the preview takes it one higher.
  MapMenu_GetFacilityPreview(&p, type, static_cast<int16_t>(line_row + 1), level);
  const int16_t w = Detail(m);
  MapMenu_LoadPanelPictures(m);
  SetPiece(w, b.detail_picture, m->panel.pictures[type - 1], 0, 0, 128, 128);
  Window_SetItemVisible(w, Id(b.detail_picture), 1);
  // The name is shown only when SetName reports success; otherwise it keeps whatever visibility it
  // had.
  if (SetName(m, w, b.detail_name, 0, row)) Window_SetItemVisible(w, Id(b.detail_name), 1);
  const int16_t values[MAP_MENU_DETAIL_VALUES] = {
      p.bonus[0], p.bonus[1], p.bonus[2],       p.bonus[3],       p.bonus[4],       p.bonus[5],
      p.level,    p.space,    p.requirement[0], p.requirement[1], p.requirement[2], p.turns};
  MapMenu_ShowStatRows(m, values, row, kHiddenBonusLabels, 1);
  Digit_SetNumber(b.detail_cost, p.cost);
  Digit_SetNumber(b.detail_mana, World_GetMana());
  Digit_SetVisible(b.detail_cost, 1, -1);
  // Kept for DecideBuildConfirm, so the turns started are those of the level last drawn here.
  m->build_turns = p.turns;
  // Cleared first so that a level that fails MapMenu_CanBuild leaves the page refusing.
  m->accept_type = 0;
  const auto city = static_cast<int16_t>(m->pick_base + 1);
  if (ViewOnly(m)) {
    SetStringColour(b.detail_value[kValueSpace], false);
    SetStringColour(b.detail_cost, false);
    Digit_SetVisible(b.detail_mana, 0, -1);
    // In view-only mode nothing is affordable or not, so colours go white and the mana string and
    // label 13 are hidden.
    Window_SetItemVisible(w, Id(b.detail_label[13]), 0);
  } else {
    // Space and cost turn red on their own when the city's free space or the mana stock falls
    // short.
    SetStringColour(b.detail_value[kValueSpace], World_GetFreeSpace(city) < p.space);
    SetStringColour(b.detail_cost, World_GetMana() < p.cost);
    Digit_SetVisible(b.detail_mana, 1, -1);
  }
  if (MapMenu_CanBuild(m, city, type, level)) m->accept_type = 1;
}

int16_t MapMenu_CheckPictureButton(MapMenu* m) {
  const int16_t w = Detail(m);
  // A hidden button never counts as pressed, even under the mouse.
  if (!Window_IsItemVisible(w, Id(m->build.picture_button))) return 0;
  return Hit(w, m->build.picture_button) && Key_CheckClick(CLICK_DECIDE) ? 1 : 0;
}

// ---- Page 6 ----------------------------------------------------------------------

void MapMenu_BuildConfirmWindow(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Window_Create();
  b.confirm_window = static_cast<uint16_t>(w);
  Window_SetMargins(w, 16, 16, 16, 16);
  // The 160 by 120 window sits at 64,200, and its 16-pixel margins leave a 128 by 88 inner area.
  Window_SetSize(w, 160, 120);
  Window_SetPosition(w, 64, 200);
  // The window's pieces stand in window coordinates, as its counter does: the buttons
  // at y 80 reach below the inner area. The sheet's pieces are cut when the window
  // opens (the sheet is loaded after this window is made).
  const int16_t sheet = Id(m->command.sheet);
  constexpr int16_t kWindowOrigin = 1;
  const MapMenuArtRect& ground = MAP_MENU_LEVEL_GROUND;
  b.confirm_back = NewItem(w, sheet, ground.x, ground.y, ground.width, ground.height, 8, 8, kWindowOrigin);
  Window_SetItemSize(w, Id(b.confirm_back), 144, 104);
  const MapMenuArtRect& title = MAP_MENU_LEVEL_TITLE;
  b.confirm_title = NewItem(w, sheet, title.x, title.y, title.width, title.height, 20, 12, kWindowOrigin);
  // The level counter starts at 1 in MapMenu_EnterBuildConfirm and is stepped by StepCounter.
  b.confirm_counter = NewString(w, 100, 40, 1, 1);
  const int16_t frame = m->list.list_frame_slot;
  const float arrow_y[2] = {30, 62};
  for (int a = 0; a < 2; ++a) {
    const MapMenuArtItem& g = MAP_MENU_LIST_ARROW_GLOWS[a];
    const MapMenuArtItem& r = MAP_MENU_LIST_ARROWS[a];
    b.confirm_arrow_glow[a] =
        NewItem(w, frame, g.src_x, g.src_y, g.width, g.height, 106, arrow_y[a] - 4, kWindowOrigin);
    Window_SetItemBlend(w, Id(b.confirm_arrow_glow[a]), MAP_MENU_BLEND_ADDITIVE);
    b.confirm_arrow[a] =
        NewItem(w, frame, r.src_x, r.src_y, r.width, r.height, 110, arrow_y[a], kWindowOrigin);
  }
  auto button = [&](const MapMenuArtRect& r, float x) {
    return NewItem(w, sheet, r.x, r.y, r.width, r.height, x, 80, kWindowOrigin);
  };
  // Each button and its glow share a place, OK at x 40 and cancel at x 90; only the glows get
  // additive blending.
  b.confirm_ok = button(MAP_MENU_LEVEL_OK[0], 40);
  b.confirm_ok_glow = button(MAP_MENU_LEVEL_OK[1], 40);
  b.confirm_cancel = button(MAP_MENU_LEVEL_CANCEL[0], 90);
  b.confirm_cancel_glow = button(MAP_MENU_LEVEL_CANCEL[1], 90);
  Window_SetItemBlend(w, Id(b.confirm_ok_glow), MAP_MENU_BLEND_ADDITIVE);
  Window_SetItemBlend(w, Id(b.confirm_cancel_glow), MAP_MENU_BLEND_ADDITIVE);
  // The window stays hidden until page 6 is entered.
  Window_Show(w, 0);
}

void MapMenu_EnterBuildConfirm(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.confirm_window);
  MapMenu_ShowCaption(m, kCaptionConfirm);
  // pick_level stays 0 until OK is chosen, so leaving by cancel starts nothing with a stale level.
  m->pick_level = 0;
  b.build_count = 1;
  Digit_SetNumber(b.confirm_counter, 1);
  Digit_SetVisible(b.confirm_counter, 1, -1);
  // The window is made before the command menus load their sheet, so its pieces of
  // that sheet are cut once it is there.
  const int16_t sheet = Id(m->command.sheet);
  const struct {
    uint16_t item;
    const MapMenuArtRect& piece;
  } pieces[] = {
      {b.confirm_back, MAP_MENU_LEVEL_GROUND},      {b.confirm_title, MAP_MENU_LEVEL_TITLE},
      {b.confirm_ok, MAP_MENU_LEVEL_OK[0]},         {b.confirm_ok_glow, MAP_MENU_LEVEL_OK[1]},
      {b.confirm_cancel, MAP_MENU_LEVEL_CANCEL[0]}, {b.confirm_cancel_glow, MAP_MENU_LEVEL_CANCEL[1]}};
  for (const auto& p : pieces)
    Window_SetItemRect(w, Id(p.item), sheet, p.piece.x, p.piece.y, p.piece.width, p.piece.height);
  // The back piece is stretched to 144 by 104 again after its rect is set.
  Window_SetItemSize(w, Id(b.confirm_back), 144, 104);
  Window_Show(w, 1);
  Window_SetItemVisible(w, Id(b.confirm_back), 1);
  Window_SetItemVisible(w, Id(b.confirm_title), 1);
  Window_SetItemVisible(w, Id(b.confirm_arrow[0]), 1);
  Window_SetItemVisible(w, Id(b.confirm_arrow[1]), 1);
  // OK is hidden in view-only mode, and RunBuildConfirm never treats it as hit there.
  Window_SetItemVisible(w, Id(b.confirm_ok), ViewOnly(m) ? 0 : 1);
  Window_SetItemVisible(w, Id(b.confirm_cancel), 1);
  WarpTo(w, b.confirm_ok);
}

void MapMenu_LeaveBuildConfirm(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.confirm_window);
  // Every item, glows included, is hidden so that no glow lit on the last frame shows when the
  // window is opened again.
  Window_Show(w, 0);
  for (uint16_t item :
       {b.confirm_back, b.confirm_title, b.confirm_arrow[0], b.confirm_arrow[1], b.confirm_arrow_glow[0],
        b.confirm_arrow_glow[1], b.confirm_ok, b.confirm_ok_glow, b.confirm_cancel, b.confirm_cancel_glow})
    Window_SetItemVisible(w, Id(item), 0);
  Digit_SetVisible(b.confirm_counter, 0, -1);
}

// Returns 1 when OK is chosen, -1 when cancel is chosen, and 0 otherwise, including after a
// counter step.
int16_t MapMenu_RunBuildConfirm(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.confirm_window);
  const bool view_only = ViewOnly(m);
  const bool on_ok = !view_only && Hit(w, b.confirm_ok);
  const bool on_cancel = Hit(w, b.confirm_cancel);
  Window_SetItemVisible(w, Id(b.confirm_ok_glow), on_ok ? 1 : 0);
  Window_SetItemVisible(w, Id(b.confirm_cancel_glow), on_cancel ? 1 : 0);
  // Left goes to OK, or to cancel when OK is hidden in view-only mode; right always goes to
  // cancel.
  if (Key_CheckRelease(SCAN_LEFT))
    WarpTo(w, view_only ? b.confirm_cancel : b.confirm_ok);
  else if (Key_CheckRelease(SCAN_RIGHT))
    WarpTo(w, b.confirm_cancel);
  int16_t arrow = -1;
  for (int16_t a = 0; a < 2; ++a) {
    const bool on = Hit(w, b.confirm_arrow[a]);
    if (on) arrow = a;
    // A glow is lit only while its arrow is under the mouse and the left button is held.
    Window_SetItemVisible(w, Id(b.confirm_arrow_glow[a]), on && Key_CheckMouseHold(MOUSE_LEFT) ? 1 : 0);
  }
  // Return counts as a click on whatever the cursor is over. That is why the keys above only move
  // the cursor.
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
    if (arrow == 0) {
      StepCounter(m, 1);
      return 0;
    }
    if (arrow == 1) {
      StepCounter(m, -1);
      return 0;
    }
    if (on_ok) {
      // The chosen level is the counter's value, which StepCounter kept within 1..the type's top.
      m->pick_level = b.build_count;
      return 1;
    }
    if (on_cancel) {
      Sound_PlaySe(SE_CANCEL);
      return -1;
    }
    return 0;
  }
  // Up and down step the counter without moving the cursor, unless a click or Return was handled
  // this frame.
  if (Key_CheckRelease(SCAN_UP))
    StepCounter(m, 1);
  else if (Key_CheckRelease(SCAN_DOWN))
    StepCounter(m, -1);
  return 0;
}

// ---- Page 13 ---------------------------------------------------------------------

void MapMenu_BuildPictureWindow(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Window_Create();
  b.picture_window = static_cast<uint16_t>(w);
  Window_SetSize(w, 320, 384);
  Window_SetPosition(w, 0, 64);
  Window_SetMargins(w, 16, 16, 16, 16);
  b.picture_item = NewItem(w, PictureSlot(m), 0, 0, 256, 256, 0, 32);
  b.picture_name = NewItem(w, m->list.row_strip_slot[0], 0, 0, 152, 22, 0, 0);
  const int16_t sheet = Id(m->command.sheet);
  const MapMenuArtRect& close = MAP_MENU_LABEL_RECTS[MAP_MENU_LABEL_CLOSE];
  const MapMenuArtRect& lit = MAP_MENU_PLATE_LIT;
  b.picture_close_glow = NewItem(w, sheet, lit.x, lit.y, lit.width, lit.height, 192, 314);
  Window_SetItemSize(w, Id(b.picture_close_glow), close.width, close.height);
  Window_SetItemBlend(w, Id(b.picture_close_glow), 1);
  b.picture_close = NewItem(w, sheet, close.x, close.y, close.width, close.height, 192, 314);
  // -1 marks an illustration not yet loaded; each is read on first opening of page 13.
  for (int16_t& t : b.picture_texture) t = -1;
  Window_Show(w, 0);
}

void MapMenu_EnterPicturePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.picture_window);
  const int16_t t = m->pick_type;
  // For a type out of range only the close button and the window are shown.
  if (t >= 0 && t < MAP_MENU_FACILITY_KINDS) {
    // Each illustration is read once a scene.
    if (b.picture_texture[t] < 0)
      b.picture_texture[t] = Texture_LoadFile(static_cast<int16_t>(kFirstIllustration + t), -1);
    SetPiece(w, b.picture_item, b.picture_texture[t], 0, 0, 256, 256);
    Window_SetItemVisible(w, Id(b.picture_item), 1);
    if (SetName(m, w, b.picture_name, 0, t)) Window_SetItemVisible(w, Id(b.picture_name), 1);
  }
  Window_SetItemVisible(w, Id(b.picture_close), 1);
  Window_Show(w, 1);
}

void MapMenu_LeavePicturePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.picture_window);
  Window_Show(w, 0);
  for (uint16_t item : {b.picture_item, b.picture_name, b.picture_close, b.picture_close_glow})
    Window_SetItemVisible(w, Id(item), 0);
}

int16_t MapMenu_RunPicturePage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.picture_window);
  // The close glow follows the mouse, and a decide click over the button ends the page.
  const bool on = Hit(w, b.picture_close);
  Window_SetItemVisible(w, Id(b.picture_close_glow), on ? 1 : 0);
  return on && Key_CheckClick(CLICK_DECIDE) ? 1 : 0;
}

// ---- The rows of pages 2, 6 and 13 ------------------------------------------------

namespace {

void UpdateFacilityPage(MapMenu* m) {
  // The list runs first, so hovering has already refreshed accept_type and the detail before the
  // button is checked.
  const int16_t value = MapMenu_RunPageList(m);
  if (MapMenu_CheckPictureButton(m)) {
    // The hovered row becomes the picked type; with no row under the cursor, the previous pick is
    // kept.
    if (const int16_t type = MapMenu_GetCursorValue(m); type >= 0) m->pick_type = type;
    MapMenu_OpenPage(m, MAP_MENU_FACILITY_PICTURE, 1, 0);
    return;
  }
  // A decided row is taken only if its last drawn detail, at level 1, was buildable.
  if (value >= 0 && m->accept_type == 1) {
    m->pick_type = value;
    MapMenu_Decide(m);
  }
}

// Pages 6 and 13 lie over page 2 and go back to it.
void BackToFacilityPage(MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 0); }
// It differs from BackToFacilityPage only in the last argument to MapMenu_OpenPage.
void CancelToFacilityPage(MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_FACILITY_TYPES, 0, 1); }

void UpdateBuildConfirm(MapMenu* m) {
  const int16_t result = MapMenu_RunBuildConfirm(m);
  // In view-only mode any result, even a counter step's 0 being non-zero is excluded, leaves
  // nothing but the way back to page 2.
  if (ViewOnly(m)) {
    if (result != 0) BackToFacilityPage(m);
  } else if (result == 1) {
    // accept_type reflects the level shown last by StepCounter, so a level the city cannot afford
    // plays the refusal sound and keeps the window open.
    if (m->accept_type) {
      Sound_PlaySe(SE_DECIDE);
      MapMenu_AskConfirm(m);
    } else {
      Sound_PlaySe(SE_REFUSED);
    }
  } else if (result == -1) {
    BackToFacilityPage(m);
  }
}

void DecideBuildConfirm(MapMenu* m) {
  // City, type and line are passed 1-based. Level and turns come from the OK choice and the last
  // drawn detail.
  World_StartConstruction(static_cast<int16_t>(m->pick_base + 1), static_cast<int16_t>(m->pick_type + 1),
                          m->pick_level, m->build_turns, static_cast<int16_t>(m->pick_line + 1));
  Sound_PlaySe(kSeStart);
  MapMenu_CloseAll(m);
}

void UpdatePicturePage(MapMenu* m) {
  if (MapMenu_RunPicturePage(m) != 0) BackToFacilityPage(m);
}

}  // namespace

const MapMenuPageOps MAP_MENU_FACILITY_TYPES_OPS = {
    .page = MAP_MENU_FACILITY_TYPES,
    .list = true,
    .enter = MapMenu_EnterFacilityPage,
    .leave = MapMenu_LeaveFacilityPage,
    .update = UpdateFacilityPage,
    .decide = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_BUILD_CONFIRM, 1, 0); },
    .cancel = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_LINES, 0, 1); },
    .hover = [](MapMenu* m, int16_t value) { MapMenu_ShowFacilityDetail(m, value, m->pick_line, 1); },
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->build.type_row_item; },
};

// Its cancel keeps to page 2 in the view-only flow too.
const MapMenuPageOps MAP_MENU_BUILD_CONFIRM_OPS = {
    .page = MAP_MENU_BUILD_CONFIRM,
    .enter = MapMenu_EnterBuildConfirm,
    .leave = MapMenu_LeaveBuildConfirm,
    .update = UpdateBuildConfirm,
    .decide = DecideBuildConfirm,
    .cancel = CancelToFacilityPage,
    .own_view_only_cancel = true,
};

const MapMenuPageOps MAP_MENU_FACILITY_PICTURE_OPS = {
    .page = MAP_MENU_FACILITY_PICTURE,
    .enter = MapMenu_EnterPicturePage,
    .leave = MapMenu_LeavePicturePage,
    .update = UpdatePicturePage,
    .decide = BackToFacilityPage,
    .cancel = CancelToFacilityPage,
    .own_view_only_cancel = true,
};
