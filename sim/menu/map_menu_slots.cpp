// Page 8, demolishing: the facilities of the chosen city by slot, each with what it
// gives and what taking it down returns to the mana stock.
#include "COMMON_TASK/window.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build_parts.h"
#include "sim/menu/map_menu_pages_parts.h"

using namespace map_menu_build;

namespace map_menu_pages {

// The colour and stage mode go on the item chosen by value (items are indexed by value), while the
// badge and enabled flag go on list row k; for Look::kTraining the item turns 128, 128, 255 in
// stage mode 3, and the row gets badge 3 and is disabled.
void SetRow(MapMenu* m, const uint16_t* items, int16_t k, int16_t value, Look look) {
  struct Style {
    uint8_t r, g, b;
    int16_t stage_mode, badge, enabled;
  };
  // Indexed by the Look value, so the order must stay kOffered, kGrey, kTraining.
  constexpr Style kStyles[3] = {{255, 255, 255, 1, 0, 1}, {128, 128, 128, 3, 0, 0}, {128, 128, 255, 3, 3, 0}};
  const Style& s = kStyles[static_cast<int>(look)];
  const int16_t list = ListWinOf(m);
  Window_SetItemColor(list, Id(items[value]), s.r, s.g, s.b);
  Window_SetItemStageMode(list, Id(items[value]), s.stage_mode);
  MapMenu_SetRowBadge(m, k, s.badge);
  MapMenu_SetRowEnabled(m, k, s.enabled);
}

}  // namespace map_menu_pages

using namespace map_menu_pages;

namespace {

// The caption kind handed to BeginListPage for this page.
constexpr int16_t kCaptionDemolish = 7;
// The facility type a training order draws on.
constexpr int16_t kTrainingType = 2;
// Page 8 hides one label more than page 2: the last alternative of the first bonus.
constexpr int16_t kHiddenBonusLabels = 5;
constexpr int kShownValues = 8;  // six bonuses, level and space; no requirements or turns

// pick_base is 0-based while world cities are 1-based: pick_base 4 names city 5.
int16_t City(const MapMenu* m) { return static_cast<int16_t>(m->pick_base + 1); }

// A training order draws on the city's training facility: it cannot come down while
// one names the city.
bool HeldByTraining(int16_t city, int16_t type) {
  // Only a type-2 facility is ever held, and only while the city both has a type-2 facility and is
  // training.
  return type == kTrainingType && World_HasFacilityType2(city) && World_IsBaseTraining(city);
}

// Plain white in stage mode 1, the same mode an offered row uses.
void White(int16_t s) {
  Digit_SetColor(s, 255, 255, 255);
  Digit_SetStageMode(s, 1);
}

}  // namespace

// One item for each of the 12 slots, all cut 152 x 22 from the first row strip;
// MapMenu_EnterSlotPage points each at its facility's name.
void MapMenu_BuildSlotRows(MapMenu* m) {
  const int16_t list = ListWinOf(m);
  for (uint16_t& item : m->pages.slot_row_item)
    item = NewItem(list, m->list.row_strip_slot[0], 0, 0, 152, 22, 0, 0);
}

// The rows hold slot numbers of the non-empty slots in slot order: a city with slots 0, 3 and 7
// filled gives order {0, 3, 7} and count 3; an empty city gives count 0.
void MapMenu_BuildSlotList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_DEMOLISH];
  rows.count = 0;
  for (int16_t slot = 0; slot < MAP_MENU_SLOTS; ++slot)
    if (World_GetFacilityType(City(m), slot) != 0) rows.order[rows.count++] = slot;
}

// Resets the pick and its acceptance before listing, names each listed slot's item and colours it:
// training comes first, then removable ones are offered, the rest greyed. Row k and slot differ,
// so items are indexed by slot and the look by k.
void MapMenu_EnterSlotPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const uint16_t* items = m->pages.slot_row_item;
  BeginListPage(m, kCaptionDemolish, 0);
  m->pick_slot = -1;
  m->accept_slot = 0;
  MapMenu_BuildSlotList(m);
  const int16_t city = City(m);
  const int16_t list = ListWinOf(m);
  const MapMenuRows& rows = m->rows[MAP_MENU_DEMOLISH];
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t slot = rows.order[k];
    const int16_t type = World_GetFacilityType(city, slot);
    // Facility types are 1-based and name rows 0-based: type 3 takes name row 2.
    SetName(m, list, items[slot], 0, static_cast<int16_t>(type - 1));
    const Look look = HeldByTraining(city, type)              ? Look::kTraining
                      : World_IsFacilityRemovable(city, slot) ? Look::kOffered
                                                              : Look::kGrey;
    SetRow(m, items, k, slot, look);
  }
  ShowListWithTitle(m, 0);
  // MapMenu_ShowSlotDetail reads pictures[type - 1], and the line below reads backgrounds[0], so
  // the pictures must be read before the detail panel is dressed.
  MapMenu_LoadPanelPictures(m);
  // The detail panel is page 2's, resized to 308 x 400 at 309, 61; only labels 0..7 and 16..23 and
  // the two dividers are shown, labels 8..15 being left as they were.
  const int16_t w = Detail(m);
  Window_SetSize(w, 308, 400);
  Window_SetPosition(w, 309, 61);
  Window_SetItemTexture(m->panel.panel_slot[0], m->panel.backgrounds[0]);
  Retexture(w, b.detail_label, MAP_MENU_DETAIL_LABELS, m->panel.panel_slot[0]);
  Retexture(w, b.detail_divider, 2, m->panel.panel_slot[0]);
  Window_Show(w, 1);
  ShowItems(w, b.detail_label, 8, 1);
  ShowItems(w, b.detail_label + 16, 8, 1);
  ShowItems(w, b.detail_divider, 2, 1);
}

// All 12 slot items are hidden, not just the listed count, because the items are indexed by slot
// and any of them may have been shown.
void MapMenu_LeaveSlotPage(MapMenu* m) {
  // The panel is page 2's and closes as there.
  MapMenu_LeaveFacilityPage(m);
  ShowItems(ListWinOf(m), m->pages.slot_row_item, MAP_MENU_SLOTS, 0);
}

// The standing facility's preview at its current level; turns is forced to 0 since nothing is
// built. Returns null and leaves out untouched for an empty slot.
FacilityPreview* MapMenu_GetSlotPreview(MapMenu* m, FacilityPreview* out, int16_t slot) {
  const int16_t city = City(m);
  const int16_t type = World_GetFacilityType(city, slot);
  if (type == 0) return nullptr;
  MapMenu_GetFacilityPreview(out, type, 1, World_GetFacilityLevel(city, slot));
  out->turns = 0;
  return out;
}

// accept_slot is cleared first so an empty slot, which returns early, can never be decided.
void MapMenu_ShowSlotDetail(MapMenu* m, int16_t slot) {
  MapMenuBuildBlock& b = m->build;
  m->accept_slot = 0;
  FacilityPreview p;
  if (!MapMenu_GetSlotPreview(m, &p, slot)) return;
  const int16_t city = City(m);
  const int16_t type = World_GetFacilityType(city, slot);
  const auto row = static_cast<int16_t>(type - 1);
  const int16_t w = Detail(m);
  SetPiece(w, b.detail_picture, m->panel.pictures[row], 0, 0, 128, 128);
  Window_SetItemVisible(w, Id(b.detail_picture), 1);
  Window_SetItemVisible(w, Id(b.detail_name), SetName(m, w, b.detail_name, 0, row) ? 1 : 0);
  // Laid out in page 2's order so the shared stat rows read the same positions; the requirement
  // and turn values are filled but the loop below only decides the first eight.
  const int16_t values[MAP_MENU_DETAIL_VALUES] = {
      p.bonus[0], p.bonus[1], p.bonus[2],       p.bonus[3],       p.bonus[4],       p.bonus[5],
      p.level,    p.space,    p.requirement[0], p.requirement[1], p.requirement[2], p.turns};
  MapMenu_ShowStatRows(m, values, row, kHiddenBonusLabels, 0);
  // Type 9 prints no second bonus.
  for (int i = 0; i < kShownValues; ++i) Digit_SetVisible(b.detail_value[i], type == 9 && i == 1 ? 0 : 1, -1);
  // The eighth value (space) and the cost are forced to plain white in stage mode 1, whatever
  // colour the stat rows gave them.
  for (int16_t s : {b.detail_value[kShownValues - 1], b.detail_cost}) White(s);
  Digit_SetNumber(b.detail_cost, p.cost);
  Digit_SetNumber(b.detail_mana, World_GetManaStock());
  Digit_SetVisible(b.detail_cost, 1, -1);
  Digit_SetVisible(b.detail_mana, 1, -1);
  // Clears the build state page 2 shares so no build carries into this page's panel.
  m->build_turns = 0;
  m->accept_type = 0;
  m->accept_slot = World_IsFacilityRemovable(city, slot) && !HeldByTraining(city, type) ? 1 : 0;
}

// ---- The row of page 8 ------------------------------------------------------------

namespace {

constexpr int16_t kSeRemove = 241;

// MapMenu_RunPageList gives the decided row's value (a slot) or a negative number; the confirm is
// asked only if the detail of the hovered slot accepted it, and pick_slot is stored first because
// DecideSlotPage reads it.
void UpdateSlotPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && m->accept_slot == 1) {
    m->pick_slot = value;
    MapMenu_AskConfirm(m);
  }
}

// The facility comes down with its refund.
void DecideSlotPage(MapMenu* m) {
  World_RemoveFacility(City(m), m->pick_slot, 0);
  Sound_PlaySe(kSeRemove);
  MapMenu_CloseAll(m);
}

}  // namespace

// Cancel goes back to the city list; the row items are looked up by value, so they are the
// slot-indexed items.
const MapMenuPageOps MAP_MENU_DEMOLISH_OPS = {
    .page = MAP_MENU_DEMOLISH,
    .list = true,
    .enter = MapMenu_EnterSlotPage,
    .leave = MapMenu_LeaveSlotPage,
    .update = UpdateSlotPage,
    .decide = DecideSlotPage,
    .cancel = MapMenu_BackToCities,
    .hover = MapMenu_ShowSlotDetail,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->pages.slot_row_item; },
};
