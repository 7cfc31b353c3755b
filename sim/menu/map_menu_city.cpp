// Pages 4, 5 and 15: the training lines for a character, the cities for building and
// demolishing with the city facility window, and the table of every owned city.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "platform/KeyControl.h"
#include "sim/map_view.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_build_parts.h"
#include "sim/menu/map_menu_squad.h"
#include "sim/menu/map_menu_squad_art.h"

using namespace map_menu_build;

namespace {

// Drives three map-menu pages: unlocked training lines with their level caps per attribute, owned
// cities for the build and demolish flows beside a facility window that draws the hovered city's
// facilities as framed groups of cells, and a scrollable table of all owned cities. Build
// functions create the window items once; Enter functions refill row data, retexture and show
// them; Leave functions hide them again. Each page is wired through a MapMenuPageOps record at the
// end. The city list in m->build is rebuilt by both city pages, and g_training_view holds caps
// copied when the training page opens.
constexpr int16_t kCaptionTraining = 1, kCaptionBuildCity = 2, kCaptionDemolishCity = 6;
constexpr int16_t kTitleTraining = 68, kTitleCities = 102;
constexpr int16_t kTrainingBottomMargin = 2;
constexpr int16_t kBusyBadge = 1, kTrainingBadge = 3;
// Bounds the build queue slot index that RunningOrder accepts before it asks for the order.
constexpr int kBuildQueueSlots = 36;
// Four columns for attributes 2 to 5 and one for attribute 1, as CapColumn maps them.
constexpr int kCapColumns = 5;

// The caps of training lines 1..16 by attribute column, copied when page 4 opens.
int16_t g_training_view[MAP_MENU_LINES_MAX + 1][kCapColumns];

// Pieces of the icon picture: the empty cell and the group frame (end, end, middle).
constexpr float kEmptyCell[2] = {96, 64};
// Indices 0 and 1 are the left and right ends, 2 the middle piece that MapMenu_SetCityGroup
// stretches between them.
constexpr float kFrameSrc[3][2] = {{48, 110}, {56, 110}, {64, 110}};
// The frame pieces are 18 high in the picture but drawn 54 high, so each is stretched threefold
// vertically; the ends keep their 8-pixel width.
constexpr float kFrameEnd = 8, kFrameSrcHeight = 18, kFrameHeight = 54;

// Built anew at each call from the current item ids, so entering and leaving the training page
// hand the same rows, ten labels and five dividers to OpenListPanel and CloseListPanel.
ListPanel TrainingPanel(MapMenu* m) {
  const MapMenuBuildBlock& b = m->build;
  return {Id(m->panel.panel_a),
          b.training_row_item,
          MAP_MENU_LINES_MAX,
          b.training_label,
          10,
          b.training_divider,
          5};
}

// Facility pictures sit four to a row in 32-pixel cells: type 6 gives x 32 * ((6 - 1) % 4) = 32
// and, on the next line, y 32 * ((6 - 1) / 4) = 32. Callers pass types that ValidType has
// accepted.
float IconX(int16_t type) { return static_cast<float>(32 * ((type - 1) % 4)); }
float IconY(int16_t type) { return static_cast<float>(32 * ((type - 1) / 4)); }
// Cells fill column by column in two rows 48 apart: cell 0 at (37, 74), cell 1 at (37, 122), cell
// 2 at (79, 74).
float CityCellX(int k) { return static_cast<float>(37 + 42 * (k / 2)); }
float CityCellY(int k) { return static_cast<float>(74 + 48 * (k % 2)); }

// Attribute 1 (none) uses the fifth column, attributes 2..5 the first four.
int CapColumn(int16_t chara) {
  // Anything outside 2..5, attribute 1 included, falls to column 4; attribute 3 gives column 1.
  const int16_t a = Chara_GetAttribute(chara);
  return a >= 2 && a <= 5 ? a - 2 : 4;
}

// The comparison is strict: a character whose level equals the line's cap for its column is no
// longer below it, and the line is refused.
bool LevelBelowCap(int16_t chara, int16_t line) {
  return Chara_GetLevel(chara) < MapMenu_GetTrainingCap(line, static_cast<int16_t>(CapColumn(chara)));
}

// The running order of a city, when its queue slot is one of the queue's.
const BuildOrder* RunningOrder(int16_t city) {
  // Null when the city builds nothing or its queue slot lies outside 0..kBuildQueueSlots - 1;
  // otherwise the queue's order for that slot.
  if (!World_IsBaseBuilding(city)) return nullptr;
  const int16_t slot = World_GetBuildQueueSlot(city);
  return slot >= 0 && slot < kBuildQueueSlots ? World_GetBuildOrder(slot) : nullptr;
}

// Rejects 0, which the table skips as an empty slot, and -1, which callers pass to hide an icon.
bool ValidType(int16_t type) { return type >= 1 && type <= MAP_MENU_FACILITY_KINDS; }

// Unpacks MapMenu_GetLevelPiece's pair into the two source coordinates SetPiece takes.
void LevelPiece(int16_t level, float* sx, float* sy) {
  float piece[2];
  MapMenu_GetLevelPiece(level, piece);
  *sx = piece[0];
  *sy = piece[1];
}

// Hides the city facility window's groups and shows the first `space` cells empty.
void HideCityGroups(MapMenu* m, int16_t space) {
  // Leaves the window blank for MapMenu_SetCityGroup, which then draws groups over it from cell 0
  // on.
  MapMenuBuildBlock& b = m->build;
  const int16_t pb = Id(m->panel.panel_b);
  for (int k = 0; k < MAP_MENU_CITY_CELLS; ++k) {
    // Only cells inside the city's space show the empty-cell picture; with space 0, as on leaving
    // the page, every cell vanishes.
    Window_SetItemVisible(pb, Id(b.city_cell[k]), k < space ? 1 : 0);
    Window_SetItemVisible(pb, Id(b.group_cell[k]), 0);
  }
  for (int g = 0; g < MAP_MENU_CITY_GROUPS; ++g) {
    ShowItems(pb, b.group_frame[g], 3, 0);
    Window_SetItemVisible(pb, Id(b.group_icon[g]), 0);
    Window_SetItemVisible(pb, Id(b.group_badge[g]), 0);
  }
}

void ShowPanel(uint16_t panel, float w, float h, float x, float y) {
  Window_SetSize(Id(panel), w, h);
  Window_SetPosition(Id(panel), x, y);
  Window_Show(Id(panel), 1);
}

}  // namespace

void MapMenu_GetLevelPiece(int16_t level, float out[2]) {
  // Levels 1 to 10 take 16-by-12 pieces eight to a row from y 98: level 3 gives (32, 98), level 9
  // gives (0, 110).
  if (level >= 1 && level <= 10) {
    out[0] = static_cast<float>(16 * ((level - 1) % 8));
    out[1] = static_cast<float>(98 + 12 * ((level - 1) / 8));
  } else {
    // Any other level, zero included, takes the piece at (32, 110), the same piece the badge items
    // are created with.
    out[0] = 32;
    out[1] = 110;
  }
}

// ---- Page 4 ----------------------------------------------------------------------

int16_t MapMenu_GetTrainingCap(int16_t line, int16_t column) {
  if (line < 1 || line > MAP_MENU_LINES_MAX || column < 0 || column >= kCapColumns) return 0;
  // Reads the copy taken when the training page opened, not g_TrainingLines itself.
  return g_training_view[line][column];
}

// Creates the rows, five dividers at y 78 to 182, five cap strings at x 270 from y 56 to 160, ten
// labels in two columns of five at x 16 and 150, and the line name in the panel's second slot.
void MapMenu_BuildTrainingPanel(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  NewRowItems(m, b.training_row_item, MAP_MENU_LINES_MAX, 4);
  const int16_t a = Id(m->panel.panel_a);
  const int16_t slot = m->panel.panel_slot[0];
  for (int i = 0; i < 5; ++i) {
    b.training_divider[i] = NewItem(a, slot, 188, 0, 26, 4, 10, static_cast<float>(78 + 26 * i));
    Window_SetItemSize(a, Id(b.training_divider[i]), 286, 4);
    b.training_cap[i] = NewInnerString(a, 270, static_cast<float>(56 + 26 * i));
  }
  for (int k = 0; k < 10; ++k) {
    // Each label's picture comes from MapMenu_TrainingLabelRect; labels 0 to 4 stand left and 5 to
    // 9 right, label k on row k % 5.
    const MapMenuArtRect r = MapMenu_TrainingLabelRect(static_cast<int16_t>(k));
    b.training_label[k] = NewItem(a, slot, r.x, r.y, r.width, r.height, k < 5 ? 16 : 150,
                                  static_cast<float>(56 + 26 * (k % 5)));
  }
  b.training_name = NewItem(a, m->panel.panel_slot[1], 0, 44, 126, 22, 28, 16);
}

// Lists the unlocked lines as zero-based row values and copies the caps of every line, locked or
// not.
void MapMenu_BuildTrainingView(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_TRAINING];
  rows.count = 0;
  for (int16_t line = 1; line <= MAP_MENU_LINES_MAX; ++line) {
    if (World_IsTrainingUnlocked(line)) rows.order[rows.count++] = static_cast<int16_t>(line - 1);
    for (int c = 0; c < kCapColumns; ++c) g_training_view[line][c] = g_TrainingLines[line].level_cap[c];
  }
}

void MapMenu_EnterTrainingPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  EnterListPage(m, {.page = MAP_MENU_TRAINING,
                    .caption = kCaptionTraining,
                    .sheet = 2,
                    .title = kTitleTraining,
                    .items = b.training_row_item,
                    .start =
                        [](MapMenu* menu) {
                          // No line picked and none accepted until a row is hovered through
                          // MapMenu_ShowTrainingDetail.
                          menu->pick_training = -1;
                          menu->accept_training = 0;
                          MapMenu_BuildTrainingView(menu);
                        },
                    .rule = [](MapMenu* menu, int16_t v) -> RowLook {
                      // Row values are zero-based; line numbers start at 1.
                      const auto line = static_cast<int16_t>(v + 1);
                      // In view-only mode every row looks offered, busy or not, and no character
                      // is consulted.
                      if (ViewOnly(menu)) return {Row::kOffered, 0};
                      // A busy line is greyed with the training badge before the character's level
                      // is checked.
                      if (World_IsTrainingLineBusy(line)) return {Row::kGrey, kTrainingBadge};
                      // pick_chara is zero-based; the Chara_ calls take the number one higher.
                      const auto chara = static_cast<int16_t>(menu->pick_chara + 1);
                      // Reddish rows are those whose cap the character has reached, the same test
                      // MapMenu_ShowTrainingDetail uses to refuse them.
                      return {LevelBelowCap(chara, line) ? Row::kOffered : Row::kReddish, 0};
                    }});
  // The fifth row of caps stands at y 160 and its divider at 182: the panel keeps a
  // narrow bottom margin on this page so that neither is cut off.
  Window_SetMargins(Id(m->panel.panel_a), 16, kTrainingBottomMargin, 16, 16);
  OpenListPanel(m, TrainingPanel(m), 309, 200, 309, 61, 2, 10);
}

void MapMenu_LeaveTrainingPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  // The list panel closes first; the margins then go back to 16 on every side after this page
  // narrowed the bottom one.
  CloseListPanel(m, TrainingPanel(m));
  Window_SetMargins(Id(m->panel.panel_a), 16, 16, 16, 16);
  const int16_t a = Id(m->panel.panel_a);
  Window_SetItemVisible(a, Id(b.training_name), 0);
  // The cap strings belong to no list panel, so they are hidden here rather than by
  // CloseListPanel.
  for (int16_t s : b.training_cap) Digit_SetVisible(s, 0, -1);
}

// Fills the caps, the name and accept_training for the hovered row; UpdateTrainingPage requires
// accept_training before it asks for confirmation.
void MapMenu_ShowTrainingDetail(MapMenu* m, int16_t row) {
  MapMenuBuildBlock& b = m->build;
  const auto line = static_cast<int16_t>(row + 1);
  // Row values outside the lines leave the last detail as it was.
  if (line < 1 || line > MAP_MENU_LINES_MAX) return;
  // Every column starts white in stage mode 1, undoing the red of an earlier hover.
  for (int c = 0; c < kCapColumns; ++c) {
    Digit_SetNumber(b.training_cap[c], MapMenu_GetTrainingCap(line, static_cast<int16_t>(c)));
    Digit_SetColor(b.training_cap[c], 255, 255, 255);
    Digit_SetStageMode(b.training_cap[c], 1);
    Digit_SetVisible(b.training_cap[c], 1, -1);
  }
  const int16_t a = Id(m->panel.panel_a);
  // The name item shows only when SetName succeeded for this row.
  Window_SetItemVisible(a, Id(b.training_name), SetName(m, a, b.training_name, 4, row) ? 1 : 0);
  // A busy line is refused in every mode; the level test below applies only outside view-only
  // mode.
  m->accept_training = World_IsTrainingLineBusy(line) ? 0 : 1;
  const auto chara = static_cast<int16_t>(m->pick_chara + 1);
  if (!ViewOnly(m) && !LevelBelowCap(chara, line)) {
    m->accept_training = 0;
    // For a character of attribute 4, CapColumn gives 2, so the third cap turns red.
    const int16_t s = b.training_cap[CapColumn(chara)];
    Digit_SetColor(s, 255, 0, 0);
    Digit_SetStageMode(s, 3);
  }
}

// ---- Page 5 and the city facility window ------------------------------------------

void MapMenu_BuildCityList(MapMenu* m) {
  // Ascending zero-based numbers of the cities whose ownership value is nonzero; page 5 copies
  // them into its rows and page 15 reads them by index.
  MapMenuBuildBlock& b = m->build;
  b.city_count = 0;
  for (int16_t city = 1; city <= MAP_MENU_CITIES_MAX; ++city)
    if (World_GetBaseOwnership(city) != 0) b.city_list[b.city_count++] = static_cast<int16_t>(city - 1);
}

// Creates each window item once; MapMenu_EnterCityList later retextures them and
// MapMenu_SetCityGroup moves and fills them.
void MapMenu_BuildCityWindows(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  NewRowItems(m, b.city_row_item, MAP_MENU_CITIES_MAX, 5);
  const int16_t pb = Id(m->panel.panel_b);
  // The icons' slot is page 3's, which is built first.
  for (int k = 0; k < MAP_MENU_CITY_CELLS; ++k) {
    // Each cell position carries two items on one spot: the empty-cell picture and the facility
    // icon drawn when a group covers it.
    b.city_cell[k] =
        NewItem(pb, b.icon_slot, kEmptyCell[0], kEmptyCell[1], 32, 32, CityCellX(k), CityCellY(k));
    b.group_cell[k] = NewItem(pb, b.icon_slot, 0, 0, 32, 32, CityCellX(k), CityCellY(k));
  }
  for (int g = 0; g < MAP_MENU_CITY_GROUPS; ++g) {
    // Frame pieces, icon and badge all start at x 0; MapMenu_SetCityGroup places them over their
    // group's cells.
    for (int p = 0; p < 3; ++p)
      b.group_frame[g][p] =
          NewItem(pb, b.icon_slot, kFrameSrc[p][0], kFrameSrc[p][1], kFrameEnd, kFrameSrcHeight, 0, 86);
    b.group_icon[g] = NewItem(pb, b.icon_slot, 0, 0, 32, 32, 0, 98);
    b.group_badge[g] = NewItem(pb, b.icon_slot, 32, 110, 16, 12, 0, 118);
  }
}

int16_t MapMenu_IsCityAccepted(MapMenu* m, int16_t city) {
  // The build flow refuses a city already building or with fewer than 2 free space, the demolish
  // flow one with no facilities, and any other flow accepts every city. These tests match the
  // page-5 row rule, so an offered row is an accepted one.
  if (m->command_menu == COMMAND_MENU_FACILITY)
    return World_IsBaseBuilding(city) || World_GetFreeSpace(city) < 2 ? 0 : 1;
  if (m->command_menu == COMMAND_FLOW_DEMOLISH) return World_CountFacilities(city) == 0 ? 0 : 1;
  return 1;
}

void MapMenu_BeginCityPage(MapMenu* m) {
  // -1 means no tip row; accept_city stays 0 until MapMenu_ShowCityHover judges a hovered city.
  m->tip_row = -1;
  m->accept_city = 0;
  // Strips 1 and 2 take sheet textures 4 and 5; strip 0 is left as it is.
  for (int i = 1; i < 3; ++i) Window_SetItemTexture(m->list.row_strip_slot[i], SheetTexture(m, 3 + i));
}

// Call after MapMenu_BuildCityList, as the page-5 start does: the rows copy whatever city_list
// holds.
void MapMenu_TakeCityRows(MapMenu* m, int16_t page) {
  const MapMenuBuildBlock& b = m->build;
  MapMenuRows& rows = m->rows[page];
  rows.count = b.city_count;
  std::copy(b.city_list, b.city_list + b.city_count, rows.order);
}

// Shared entry for city lists: the caller's page, start and row rule go to EnterListPage, then
// panel a, the overview frame, panel b and the facility window's pictures are set up.
void MapMenu_EnterCityList(MapMenu* m, int16_t page, void (*start)(MapMenu* menu),
                           RowLook (*rule)(MapMenu* menu, int16_t value)) {
  MapMenuBuildBlock& b = m->build;
  EnterListPage(m, {.page = page,
                    .caption = kNoCaption,
                    .sheet = 3,
                    .title = kTitleCities,
                    .items = b.city_row_item,
                    .start = start,
                    .rule = rule});
  MapMenu_LoadPanelPictures(m);
  ShowPanel(m->panel.panel_a, 309, 188, 309, 61);
  MapMenu_ShowOverviewFrame(m);
  Window_SetItemTexture(m->panel.panel_slot[0], m->panel.backgrounds[3]);
  // The first 22 rows take strip 0's texture and the remaining MAP_MENU_CITIES_MAX - 22 take strip
  // 1's.
  Retexture(ListWinOf(m), b.city_row_item, 22, m->list.row_strip_slot[0]);
  Retexture(ListWinOf(m), b.city_row_item + 22, MAP_MENU_CITIES_MAX - 22, m->list.row_strip_slot[1]);
  // Cells and frame pieces are pointed at the icon picture here; group cells, icons and badges get
  // it through SetPiece when a group is drawn.
  RetextureTo(Id(m->panel.panel_b), b.city_cell, MAP_MENU_CITY_CELLS, IconTexture(m));
  for (const auto& frame : b.group_frame) RetextureTo(Id(m->panel.panel_b), frame, 3, IconTexture(m));
  ShowPanel(m->panel.panel_b, 335, 186, 299, 263);
}

void MapMenu_EnterCityPage(MapMenu* m) {
  MapMenu_EnterCityList(
      m, MAP_MENU_CITIES,
      [](MapMenu* menu) {
        // The list is rebuilt on each entry, so ownership changes since the last visit show;
        // pick_base -1 means no city chosen yet.
        MapMenu_BeginCityPage(menu);
        menu->pick_base = -1;
        MapMenu_BuildCityList(menu);
        MapMenu_TakeCityRows(menu, MAP_MENU_CITIES);
        // Only the build and demolish flows get a caption; other flows enter without one.
        if (menu->command_menu == COMMAND_MENU_FACILITY) MapMenu_ShowCaption(menu, kCaptionBuildCity);
        if (menu->command_menu == COMMAND_FLOW_DEMOLISH) MapMenu_ShowCaption(menu, kCaptionDemolishCity);
      },
      [](MapMenu* menu, int16_t v) -> RowLook {
        // City numbers start at 1, row values at 0.
        const auto city = static_cast<int16_t>(v + 1);
        // Building is tested before free space, so a building city shows grey with the busy badge
        // even when it also lacks space.
        if (menu->command_menu == COMMAND_MENU_FACILITY && World_IsBaseBuilding(city))
          return {Row::kGrey, kBusyBadge};
        if (menu->command_menu == COMMAND_MENU_FACILITY && World_GetFreeSpace(city) < 2)
          return {Row::kGreenish, 0};
        if (menu->command_menu == COMMAND_FLOW_DEMOLISH && World_CountFacilities(city) == 0)
          return {Row::kGrey, 0};
        return {Row::kOffered, 0};
      });
}

// Ends the list, then hides the tip, the overview items, both panels, every cell (space 0) and the
// assignment.
void MapMenu_LeaveCityPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  EndListPage(m, b.city_row_item, MAP_MENU_CITIES_MAX);
  MapMenu_HideFacilityTip(m);
  MapMenu_HideOverviewItems(m);
  Window_Show(Id(m->panel.panel_a), 0);
  Window_Show(Id(m->panel.panel_b), 0);
  HideCityGroups(m, 0);
  MapMenu_HideAssignment(m);
}

void MapMenu_ShowCityHover(MapMenu* m, int16_t row) {
  // Row values outside the cities leave the window as it was.
  const auto city = static_cast<int16_t>(row + 1);
  if (city < 1 || city > MAP_MENU_CITIES_MAX) return;
  // The overview fills the city facility window as well.
  MapMenu_ShowPoint(m, World_GetBasePoint(city), m->page);
  // Page 11's own rules are the overview window's to apply.
  if (m->page == MAP_MENU_CITIES) m->accept_city = MapMenu_IsCityAccepted(m, city);
}

// Redraws the window for one city: it blanks it and shows the city's space, appends one group per
// facility slot holding a valid type, in slot order, until MAP_MENU_CITY_GROUPS groups are drawn,
// then adds the running order as a fainter group.
void MapMenu_ShowCityFacilities(MapMenu* m, int16_t city) {
  MapMenuBuildBlock& b = m->build;
  HideCityGroups(m, World_GetBaseSpace(city));
  // Both reset so MapMenu_SetCityGroup appends from group 0 and cell 0; each call advances them.
  b.city_group_count = 0;
  b.city_cell_next = 0;
  for (int16_t slot = 0; slot < BASE_FACILITY_SLOTS && b.city_group_count < MAP_MENU_CITY_GROUPS; ++slot) {
    const int16_t type = World_GetFacilityType(city, slot);
    if (!ValidType(type)) continue;
    const int16_t level = World_GetFacilityLevel(city, slot);
    // The group covers as many cells as MapMenu_GetFacilitySpace gives for its type and level.
    MapMenu_SetCityGroup(m, b.city_group_count, type, level, MapMenu_GetFacilitySpace(type, level), 0);
  }
  const BuildOrder* order = RunningOrder(city);
  // The running order gets a group only when its type is valid and a group is left; its assignment
  // shows either way.
  if (order && ValidType(order->type) && b.city_group_count < MAP_MENU_CITY_GROUPS)
    MapMenu_SetCityGroup(m, b.city_group_count, order->type, order->level,
                         MapMenu_GetFacilitySpace(order->type, order->level), 1);
  // With an order, the assignment shows its line, type, level and remaining time, needed minus
  // elapsed: 10 needed and 4 elapsed shows 6. Without one it is hidden.
  if (order)
    MapMenu_ShowAssignment(m, 1, order->line, order->type,
                           static_cast<int16_t>(order->needed - order->elapsed), order->level);
  else
    MapMenu_HideAssignment(m);
}

// Draws group `group` over the cells from city_cell_next: each cell swaps its empty picture for
// the facility icon, a three-piece frame spans the cells, and icon and level badge are centred
// above. Bad group numbers and invalid types are ignored.
void MapMenu_SetCityGroup(MapMenu* m, int16_t group, int16_t type, int16_t level, int16_t cells,
                          int16_t building) {
  MapMenuBuildBlock& b = m->build;
  if (group < 0 || group >= MAP_MENU_CITY_GROUPS || !ValidType(type)) return;
  const int16_t pb = Id(m->panel.panel_b);
  const int first = b.city_cell_next;
  // A negative cell count takes no cells, and the run stops at the window's last cell.
  const int last = std::min<int>(first + std::max<int>(cells, 0), MAP_MENU_CITY_CELLS);
  // A facility being built draws fainter: cells and frame at 64 instead of 128, icon and badge at
  // 128 instead of 255.
  const uint8_t cell_alpha = building ? 64 : 128, icon_alpha = building ? 128 : 255;
  for (int k = first; k < last; ++k) {
    SetPiece(pb, b.group_cell[k], IconTexture(m), IconX(type), IconY(type), 32, 32);
    Window_SetItemAlpha(pb, Id(b.group_cell[k]), cell_alpha);
    Window_SetItemVisible(pb, Id(b.group_cell[k]), 1);
    Window_SetItemVisible(pb, Id(b.city_cell[k]), 0);
  }
  // A space-2 facility takes one column of two cells, a space-4 one two columns.
  const int columns = std::max(1, (last - first + 1) / 2);
  // The frame starts 5 left of the first cell, and each column is 42 wide, the cell step.
  const float x0 = CityCellX(first) - 5, width = static_cast<float>(42 * columns);
  // For one column from cell 0, x0 32 and width 42 put the left end at 32, the right end at 66 and
  // the 26-wide middle at 40.
  const float part_x[3] = {x0, x0 + width - kFrameEnd, x0 + kFrameEnd};
  const float part_w[3] = {kFrameEnd, kFrameEnd, width - 2 * kFrameEnd};
  for (int p = 0; p < 3; ++p) {
    const int16_t item = Id(b.group_frame[group][p]);
    Window_SetItemPosition(pb, item, part_x[p], 86);
    Window_SetItemSize(pb, item, part_w[p], kFrameHeight);
    Window_SetItemAlpha(pb, item, cell_alpha);
    Window_SetItemVisible(pb, item, 1);
  }
  const int16_t icon = Id(b.group_icon[group]), badge = Id(b.group_badge[group]);
  SetPiece(pb, b.group_icon[group], IconTexture(m), IconX(type), IconY(type), 32, 32);
  // Centred in the frame: with one column the icon stands at x0 + 5 and the badge at x0 + 13.
  Window_SetItemPosition(pb, icon, x0 + (width - 32) / 2, 98);
  float sx, sy;
  LevelPiece(level, &sx, &sy);
  SetPiece(pb, b.group_badge[group], IconTexture(m), sx, sy, 16, 12);
  Window_SetItemPosition(pb, badge, x0 + (width - 16) / 2, 118);
  for (int16_t item : {icon, badge}) {
    Window_SetItemAlpha(pb, item, icon_alpha);
    Window_SetItemVisible(pb, item, 1);
  }
  // Kept for MapMenu_RunFacilityTip, which reads each group's type, level and building flag.
  b.city_groups[group] = {type, level, building};
  b.city_cell_next = static_cast<int16_t>(last);
  // The count only grows, so redrawing a lower group keeps the groups above it counted.
  b.city_group_count = std::max<int16_t>(b.city_group_count, static_cast<int16_t>(group + 1));
}

void MapMenu_RunCityPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  // Tips come from the group icons up to city_group_count, with details from city_groups.
  MapMenu_RunFacilityTip(m, Id(m->panel.panel_b), b.group_icon, b.city_groups, b.city_group_count, -80, -96);
}

// ---- Page 15 ---------------------------------------------------------------------

void MapMenu_BuildOverviewWindow(MapMenu* m) {
  // Builds the page-15 table window once and leaves it hidden: scroll arrows with their glows, a
  // grid of rules, heading items and, per row, a name plate, small facility icons with badges, six
  // stat strings and a used/total space triple.
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Window_Create();
  b.overview_window = static_cast<uint16_t>(w);
  Window_SetSize(w, 608, 448);
  Window_SetPosition(w, 16, 16);
  Window_SetMargins(w, 40, 24, 24, 24);
  const int16_t frame = m->list.list_frame_slot;
  const float arrow_pos[2][2] = {{304, 10}, {304, 428}}, glow_pos[2][2] = {{300, 7}, {300, 425}};
  for (int a = 0; a < 2; ++a) {
    const MapMenuArtItem& r = MAP_MENU_LIST_ARROWS[a];
    const MapMenuArtItem& g = MAP_MENU_LIST_ARROW_GLOWS[a];
    // overview_arrows keeps the two arrows at 0 and 1 and their glows at 2 and 3, the layout
    // MapMenu_SetArrowState expects.
    b.overview_arrows[2 + a] =
        NewItem(w, frame, g.src_x, g.src_y, g.width, g.height, glow_pos[a][0], glow_pos[a][1], 1);
    Window_SetItemBlend(w, Id(b.overview_arrows[2 + a]), 1);
    b.overview_arrows[a] =
        NewItem(w, frame, r.src_x, r.src_y, r.width, r.height, arrow_pos[a][0], arrow_pos[a][1], 1);
  }
  const MapMenuArtRect& d = MAP_MENU_DIVIDER;
  const int16_t sheet = Id(m->command.sheet);
  constexpr float kColumns[8] = {99, 141, 183, 225, 267, 309, 351, 399};
  // Eleven horizontal rules 32 apart from y 28, then eight vertical ones at kColumns: 19 in all,
  // the count MapMenu_EnterOverviewPage shows.
  for (int k = 0; k < 11; ++k) {
    b.overview_rule[k] = NewItem(w, sheet, d.x, d.y, d.width, d.height, 0, static_cast<float>(28 + 32 * k));
    Window_SetItemSize(w, Id(b.overview_rule[k]), 560, 4);
  }
  for (int j = 0; j < 8; ++j) {
    b.overview_rule[11 + j] = NewItem(w, sheet, d.x, d.y, d.width, d.height, kColumns[j], 0);
    Window_SetItemSize(w, Id(b.overview_rule[11 + j]), 4, 384);
  }
  // The headings stand above the first rule, each in the middle of its column: the
  // city's left of the first vertical rule, the facilities' right of the last.
  static_assert(sizeof b.overview_heading / sizeof b.overview_heading[0] == OVERVIEW_ART_HEADINGS);
  constexpr float kHeadingX[OVERVIEW_ART_HEADINGS] = {30, 103, 145, 187, 229, 271, 313, 358, 462};
  // Headings start with no picture; MapMenu_EnterOverviewPage gives each its piece once the window
  // shows.
  for (int h = 0; h < OVERVIEW_ART_HEADINGS; ++h)
    b.overview_heading[h] = NewItem(w, sheet, 0, 0, 0, 0, kHeadingX[h], 4);
  for (int k = 0; k < MAP_MENU_OVERVIEW_ROWS; ++k) {
    MapMenuOverviewRow& row = b.overview_rows[k];
    // Row k stands at y 36 + 32 * k, between two horizontal rules.
    const auto y = static_cast<float>(36 + 32 * k);
    row.plate = NewItem(w, m->list.row_strip_slot[0], 0, 0, 90, 22, 0, y);
    // Icons and badges are drawn smaller than their pieces, so they are filtered linearly.
    for (int j = 0; j < MAP_MENU_OVERVIEW_ICONS; ++j) {
      // Icons step 24 from x 404 and are drawn at 24 by 24; each badge sits 12 right of its icon
      // and near its bottom.
      row.icon[j] = NewItem(w, b.icon_slot, 0, 0, 32, 32, static_cast<float>(404 + 24 * j), y - 4);
      Window_SetItemSize(w, Id(row.icon[j]), 24, 24);
      Window_SetItemFilter(w, Id(row.icon[j]), 2);
      row.badge[j] = NewItem(w, b.icon_slot, 32, 110, 16, 12, static_cast<float>(416 + 24 * j), y + 11);
      Window_SetItemSize(w, Id(row.badge[j]), 12, 9);
      Window_SetItemFilter(w, Id(row.badge[j]), 2);
    }
    // The "/" is never written again: it must take its origin mode before its place.
    auto string_at = [w](float x, float sy) { return NewInnerString(w, x, sy); };
    // Six stats at x 138 to 348, one per column between the vertical rules.
    for (int j = 0; j < 6; ++j) row.stat[j] = string_at(static_cast<float>(138 + 42 * j), y);
    // Used space at 368, the "/" at 376 and the total at 396, filled by
    // MapMenu_RefreshOverviewRows.
    row.space[0] = string_at(368, y);
    row.space[1] = string_at(376, y);
    Digit_SetText(row.space[1], "/");
    row.space[2] = string_at(396, y);
  }
  // The scroll position starts at the top; later entries keep it and MapMenu_ScrollOverview clamps
  // it.
  b.overview_top = 0;
  Window_Show(w, 0);
}

// Rebuilds the city list, so the table follows ownership changes, then shows arrows, rules, window
// and headings and fills the rows from the kept scroll position.
void MapMenu_EnterOverviewPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  MapMenu_BuildCityList(m);
  MapMenu_LoadPanelPictures(m);
  // Unlike page 5, all three strips are retextured here.
  for (int i = 0; i < 3; ++i) Window_SetItemTexture(m->list.row_strip_slot[i], SheetTexture(m, 3 + i));
  b.overview_count = b.city_count;
  const int16_t w = Id(b.overview_window);
  for (int a = 0; a < 2; ++a) {
    Window_SetItemVisible(w, Id(b.overview_arrows[a]), 1);
    // Both arrows start in state 2: full colour, no glow.
    MapMenu_SetArrowState(w, b.overview_arrows, static_cast<int16_t>(a), 2);
  }
  ShowItems(w, b.overview_rule, 19, 1);
  // Showing a window points each item back at its slot's picture; the headings draw
  // from the overview's panel picture and the icons from the icon picture instead, so
  // they are set once the window shows.
  Window_Show(w, 1);
  const int16_t headings = m->panel.backgrounds[3];
  static_assert(MAP_MENU_PANEL_BACKGROUNDS[3] == OVERVIEW_BACKGROUND_PICTURE);
  for (int h = 0; h < OVERVIEW_ART_HEADINGS; ++h) {
    const MapMenuArtRect r = OverviewHeadingRect(h);
    SetPiece(w, b.overview_heading[h], headings, r.x, r.y, r.width, r.height);
    Window_SetItemVisible(w, Id(b.overview_heading[h]), 1);
  }
  // A zero step only clamps overview_top to the new city count and fills the rows.
  MapMenu_ScrollOverview(m, 0);
}

void MapMenu_LeaveOverviewPage(MapMenu* m) { Window_Show(Id(m->build.overview_window), 0); }

// Type -1 or any type outside 1..MAP_MENU_FACILITY_KINDS hides the pair; otherwise both get their
// pieces from the icon picture at the table's small sizes, half transparent while building.
void MapMenu_SetFacilityIcon(MapMenu* m, int16_t w, uint16_t icon, uint16_t badge, int16_t type,
                             int16_t level, int16_t building) {
  if (type == -1 || !ValidType(type)) {
    Window_SetItemVisible(w, Id(icon), 0);
    Window_SetItemVisible(w, Id(badge), 0);
    return;
  }
  float sx, sy;
  SetPiece(w, icon, IconTexture(m), IconX(type), IconY(type), 32, 32);
  // The sizes are set after each SetPiece, keeping the table's 24-by-24 icon and 12-by-9 badge.
  Window_SetItemSize(w, Id(icon), 24, 24);
  LevelPiece(level, &sx, &sy);
  SetPiece(w, badge, IconTexture(m), sx, sy, 16, 12);
  Window_SetItemSize(w, Id(badge), 12, 9);
  const uint8_t alpha = building ? 128 : 255;
  for (uint16_t item : {icon, badge}) {
    Window_SetItemAlpha(w, Id(item), alpha);
    Window_SetItemVisible(w, Id(item), 1);
  }
}

// Fills each table row from the city at overview_top + k; rows past the last city are hidden
// whole.
void MapMenu_RefreshOverviewRows(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const int16_t w = Id(b.overview_window);
  for (int k = 0; k < MAP_MENU_OVERVIEW_ROWS; ++k) {
    MapMenuOverviewRow& row = b.overview_rows[k];
    const int i = b.overview_top + k;
    if (i >= b.overview_count) {
      Window_SetItemVisible(w, Id(row.plate), 0);
      for (int j = 0; j < MAP_MENU_OVERVIEW_ICONS; ++j)
        MapMenu_SetFacilityIcon(m, w, row.icon[j], row.badge[j], -1, 0, 0);
      for (int16_t s : row.stat) Digit_SetVisible(s, 0, -1);
      for (int16_t s : row.space) Digit_SetVisible(s, 0, -1);
      continue;
    }
    // city_list is zero-based; the World_ calls take the number one higher, and SetName takes it
    // zero-based again.
    const auto city = static_cast<int16_t>(b.city_list[i] + 1);
    if (SetName(m, w, row.plate, 5, static_cast<int16_t>(city - 1)))
      Window_SetItemVisible(w, Id(row.plate), 1);
    int shown = 0;
    // Facilities in slot order fill the icon places from the left; once the places run out,
    // further facilities are not shown.
    for (int16_t slot = 0; slot < BASE_FACILITY_SLOTS && shown < MAP_MENU_OVERVIEW_ICONS; ++slot) {
      const int16_t type = World_GetFacilityType(city, slot);
      if (type == 0) continue;
      MapMenu_SetFacilityIcon(m, w, row.icon[shown], row.badge[shown], type,
                              World_GetFacilityLevel(city, slot), 0);
      ++shown;
    }
    // A running order takes the next free place, drawn half transparent.
    if (const BuildOrder* order = RunningOrder(city); order && shown < MAP_MENU_OVERVIEW_ICONS) {
      MapMenu_SetFacilityIcon(m, w, row.icon[shown], row.badge[shown], order->type, order->level, 1);
      ++shown;
    }
    // Leftover places are hidden and their alpha set back to full.
    for (int j = shown; j < MAP_MENU_OVERVIEW_ICONS; ++j) {
      MapMenu_SetFacilityIcon(m, w, row.icon[j], row.badge[j], -1, 0, 0);
      Window_SetItemAlpha(w, Id(row.icon[j]), 255);
      Window_SetItemAlpha(w, Id(row.badge[j]), 255);
    }
    int16_t stats[6] = {};
    World_GetBaseStats(stats, city);
    for (int j = 0; j < 6; ++j) {
      Digit_SetNumber(row.stat[j], stats[j]);
      Digit_SetVisible(row.stat[j], 1, -1);
    }
    const int16_t total = World_GetBaseSpace(city);
    // Used space is total minus free: with 8 space and 3 free the row reads 5 / 8.
    Digit_SetNumber(row.space[0], total - World_GetFreeSpace(city));
    Digit_SetNumber(row.space[2], total);
    for (int16_t s : row.space) Digit_SetVisible(s, 1, -1);
  }
}

// Moves the table by delta rows and refills it; the top row is held between 0 and the city count
// minus the visible rows.
void MapMenu_ScrollOverview(MapMenu* m, int16_t delta) {
  MapMenuBuildBlock& b = m->build;
  // With fewer cities than visible rows the bound is 0 and the table cannot scroll; with three
  // more cities than rows, the top runs 0 to 3.
  const int top = std::max(0, b.overview_count - MAP_MENU_OVERVIEW_ROWS);
  b.overview_top = static_cast<int16_t>(std::clamp(b.overview_top + delta, 0, top));
  MapMenu_RefreshOverviewRows(m);
}

// State 1 dims the arrow to 128 grey, 2 draws it in full colour, 3 does so and shows its glow at
// arrows[2 + arrow]. Other arrows or states are ignored.
void MapMenu_SetArrowState(int16_t w, const uint16_t* arrows, int16_t arrow, int16_t state) {
  if (arrow < 0 || arrow > 1 || state < 1 || state > 3) return;
  const uint8_t c = state == 1 ? 128 : 255;
  Window_SetItemColor(w, Id(arrows[arrow]), c, c, c);
  Window_SetItemVisible(w, Id(arrows[2 + arrow]), state == 3 ? 1 : 0);
}

// The first of the two arrows under the point, or -1; the glows at 2 and 3 are not tested.
int16_t MapMenu_HitArrowPair(int16_t w, const uint16_t* arrows, int32_t x, int32_t y) {
  for (int16_t a = 0; a < 2; ++a)
    if (Window_HitTestItem(w, Id(arrows[a]), static_cast<int16_t>(x), static_cast<int16_t>(y))) return a;
  return -1;
}

// Picks the arrow to act on this frame from a flick, else the wheel, else the pointer. A flick of
// 1 picks arrow 0 and any other positive flick arrow 1; a negative wheel value picks arrow 0, any
// other arrow 1. The chosen arrow glows.
int16_t MapMenu_RunArrowPair(MapMenu*, int16_t w, const uint16_t* arrows) {
  // Both arrows are reset to plain each frame, so a glow lasts only while its arrow is chosen.
  MapMenu_SetArrowState(w, arrows, 0, 2);
  MapMenu_SetArrowState(w, arrows, 1, 2);
  int16_t result = -1;
  const int32_t flick = lpWinApiKey ? lpWinApiKey->m_nFlick : 0;
  if (flick > 0) {
    result = flick == 1 ? 0 : 1;
  } else if (lpWinApiKey && lpWinApiKey->HasWheel()) {
    result = Key_TakeWheel() < 0 ? 0 : 1;
  } else {
    const int32_t* p = Key_GetMousePos();
    const int16_t hit = MapMenu_HitArrowPair(w, arrows, p[0], p[1]);
    // Pointing elsewhere gives -1 with both arrows plain.
    if (hit < 0) return -1;
    MapMenu_SetArrowState(w, arrows, hit, 3);
    // A pointed-at arrow glows at once but acts only while the left button repeats or a touch is
    // held.
    return Key_CheckMouseRepeat(MOUSE_LEFT) || (lpWinApiKey && lpWinApiKey->m_bTouchHold) ? hit : -1;
  }
  MapMenu_SetArrowState(w, arrows, result, 3);
  return result;
}

int16_t MapMenu_RunOverviewArrows(MapMenu* m) {
  return MapMenu_RunArrowPair(m, Id(m->build.overview_window), m->build.overview_arrows);
}

// ---- The rows of pages 4, 5 and 15 ------------------------------------------------

namespace {

constexpr int16_t kSeStart = 239;

void BackToCommandPage(MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1); }

// Only a row that MapMenu_ShowTrainingDetail accepted is taken, never in view-only mode; the
// zero-based line goes to pick_training before the confirmation.
void UpdateTrainingPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && !ViewOnly(m) && m->accept_training == 1) {
    m->pick_training = value;
    MapMenu_AskConfirm(m);
  }
}

// The character's squad has acted once its member starts training.
void DecideTrainingPage(MapMenu* m) {
  // A character in no squad gives a negative squad and marks nothing.
  const int16_t squad = World_GetCharaSquad(static_cast<int16_t>(m->pick_chara + 1));
  if (squad >= 0) Map_MarkActed(m->map, squad);
  // Starts training at the picked city for the picked character on the picked line, both made
  // one-based; then the start sound plays and every page closes.
  World_StartTraining(m->pick_base, static_cast<int16_t>(m->pick_chara + 1), 1,
                      static_cast<int16_t>(m->pick_training + 1));
  Sound_PlaySe(kSeStart);
  MapMenu_CloseAll(m);
}

// The tip runs every frame; a row is taken only when MapMenu_ShowCityHover judged its city
// accepted on this page.
void UpdateCityPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  MapMenu_RunCityPage(m);
  if (value >= 0 && !ViewOnly(m) && m->accept_city == 1) {
    // pick_base keeps the zero-based city for the next page.
    m->pick_base = value;
    MapMenu_Decide(m);
  }
}

// The build flow goes on to the construction lines, the demolish flow to the city's
// facilities.
void DecideCityPage(MapMenu* m) {
  // Flows other than build and demolish go nowhere from here.
  if (m->command_menu == COMMAND_MENU_FACILITY)
    MapMenu_OpenPage(m, MAP_MENU_LINES, 0, 0);
  else if (m->command_menu == COMMAND_FLOW_DEMOLISH)
    MapMenu_OpenPage(m, MAP_MENU_DEMOLISH, 0, 0);
}

void UpdateOverviewPage(MapMenu* m) {
  // Arrow 0 scrolls one row back and arrow 1 one row on; -1 leaves the table.
  const int16_t arrow = MapMenu_RunOverviewArrows(m);
  if (arrow == 0)
    MapMenu_ScrollOverview(m, -1);
  else if (arrow != -1)
    MapMenu_ScrollOverview(m, 1);
}

}  // namespace

// Cancel returns to the character list, and hovering a row shows that line's details.
const MapMenuPageOps MAP_MENU_TRAINING_OPS = {
    .page = MAP_MENU_TRAINING,
    .list = true,
    .enter = MapMenu_EnterTrainingPage,
    .leave = MapMenu_LeaveTrainingPage,
    .update = UpdateTrainingPage,
    .decide = DecideTrainingPage,
    .cancel = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_CHARAS, 0, 1); },
    .hover = MapMenu_ShowTrainingDetail,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->build.training_row_item; },
};

// Cancel returns to the command page with the second argument set to 1.
const MapMenuPageOps MAP_MENU_CITIES_OPS = {
    .page = MAP_MENU_CITIES,
    .list = true,
    .enter = MapMenu_EnterCityPage,
    .leave = MapMenu_LeaveCityPage,
    .update = UpdateCityPage,
    .decide = DecideCityPage,
    .cancel = BackToCommandPage,
    .hover = MapMenu_ShowCityHover,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->build.city_row_item; },
};

// The table page has no list, decide or hover; only its arrows move it.
const MapMenuPageOps MAP_MENU_CITY_OVERVIEW_OPS = {
    .page = MAP_MENU_CITY_OVERVIEW,
    .enter = MapMenu_EnterOverviewPage,
    .leave = MapMenu_LeaveOverviewPage,
    .update = UpdateOverviewPage,
    .cancel = BackToCommandPage,
};
