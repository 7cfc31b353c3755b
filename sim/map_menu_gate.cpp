// Pages 10 and 11, the gate transfers: a squad leaves an owned city that holds a gate
// (facility type 10 or 11) for another across the gates. Page 11 lists the cities to
// leave from (flow 1) or to reach (flow 2), page 10 the squads at the source city with
// the squad window beside them; the last decision hands the move to the map scene.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "sim/map_menu.h"
#include "sim/map_menu_build.h"
#include "sim/map_menu_build_parts.h"
#include "sim/map_scene.h"

using namespace map_menu_build;

namespace {

constexpr int16_t kCaptionSquads = 10, kCaptionSources = 9, kCaptionTargets = 11;
constexpr int16_t kSquadsBanner = 2;
constexpr int16_t kSquadsTitleY = 136;
constexpr int16_t kActedBadge = 2;
constexpr float kSquadRowSrcX = 156, kSquadRowPitch = 22;
// Where page 10 shows the squad window, and the offset of its contents.
constexpr float kWindowX = 309, kWindowY = 61, kWindowW = 308, kWindowH = 400;
constexpr int16_t kContentX = 20, kContentY = 16;

bool ValidSquad(int16_t squad) { return squad >= 0 && squad < MAP_PLAYER_SQUADS; }

int16_t SquadWindowOf(const MapMenu* m) { return Id(m->squad.windows[0].window); }

}  // namespace

int16_t MapMenu_HasSquadAtBase(int16_t base) {
  for (int16_t q = 0; q < MAP_PLAYER_SQUADS; ++q) {
    if (!Squad_IsInUse(q) || !Squad_IsVisible(q)) continue;
    const int16_t point = Squad_GetPoint(q);
    if (World_IsBasePoint(point) && World_FindBaseAtPoint(point) == base) return 1;
  }
  return 0;
}

int16_t MapMenu_AlwaysTrue(int16_t) { return 1; }

int16_t MapMenu_CanTransferSquad(int16_t squad) {
  if (!ValidSquad(squad)) return 0;
  const int16_t point = Squad_GetPoint(squad);
  return World_IsBasePoint(point) && World_HasFacilityType10Or11(World_FindBaseAtPoint(point)) &&
                 !Squad_HasActed(squad)
             ? 1
             : 0;
}

// ---- Page 10 ----------------------------------------------------------------------

void MapMenu_BuildSquadRows(MapMenu* m) {
  for (int s = 0; s < MAP_PLAYER_SQUADS; ++s)
    m->pages.squad_row_item[s] = NewItem(ListWinOf(m), m->list.row_strip_slot[0], kSquadRowSrcX,
                                         kSquadRowPitch * static_cast<float>(s), 100, 22, 0, 0);
}

void MapMenu_BuildSquadList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_TRANSFER_SQUADS];
  rows.count = 0;
  const auto source = static_cast<int16_t>(m->pick_source + 1);
  for (int16_t q = 0; q < MAP_PLAYER_SQUADS; ++q)
    if (Squad_IsInUse(q) && World_FindBaseAtPoint(Squad_GetPoint(q)) == source) rows.order[rows.count++] = q;
}

void MapMenu_OpenTransferSquadPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  MapMenu_ShowCaption(m, kCaptionSquads);
  MapMenu_SetHeaderBanner(m, kSquadsBanner);
  m->pick_squad = -1;
  m->accept_squad = 0;
  if (Map_IsPointWindowOpen(m->map)) m->pick_source = m->pick_base;
  Window_SetItemTexture(m->list.row_strip_slot[0], SheetTexture(m, 0));
  Retexture(ListWinOf(m), p.squad_row_item, MAP_PLAYER_SQUADS, m->list.row_strip_slot[0]);
  MapMenu_BuildSquadList(m);
  const MapMenuRows& rows = m->rows[MAP_MENU_TRANSFER_SQUADS];
  // A squad that cannot pass the gates now is listed but refused; the window still
  // shows it when hovered.
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t q = rows.order[k];
    if (MapMenu_CanTransferSquad(q))
      SetListRow(m, p.squad_row_item, k, q, Row::kOffered);
    else
      SetListRow(m, p.squad_row_item, k, q, Row::kGrey, kActedBadge);
  }
  ShowListWithTitle(m, kSquadsTitleY);
  const int16_t win = SquadWindowOf(m);
  if (rows.count == 0) {
    // No squad at the source: no window, rather than one filled from an earlier list.
    Window_Show(win, 0);
    return;
  }
  MapMenu_FillSquadWindow(m, rows.order[0], kContentX, kContentY);
  MapMenu_LayoutSquadWindow(m, kContentX, kContentY);
  Window_SetItemVisible(win, Id(m->squad.status_button), 0);
  Window_SetPosition(win, kWindowX, kWindowY);
  Window_SetSize(win, kWindowW, kWindowH);
  Window_Show(win, 1);
}

void MapMenu_ShowTransferSquad(MapMenu* m, int16_t squad) {
  if (!ValidSquad(squad)) return;
  MapMenu_FillSquadWindow(m, squad, kContentX, kContentY);
}

// ---- Page 11 ----------------------------------------------------------------------

void MapMenu_BuildGateCityList(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  b.city_count = 0;
  int (*qualifies)(int16_t) = nullptr;
  if (m->transfer_flow == 1)
    qualifies = World_HasFacilityType10Or11;
  else if (m->transfer_flow == 2)
    qualifies = World_HasFacilityType11(static_cast<int16_t>(m->pick_source + 1)) ? World_HasFacilityType10
                                                                                  : World_HasFacilityType11;
  if (!qualifies) return;
  for (int16_t base = 1; base <= MAP_MENU_CITIES_MAX; ++base)
    if (World_IsBaseOwned(base) && qualifies(base))
      b.city_list[b.city_count++] = static_cast<int16_t>(base - 1);
}

void MapMenu_OpenTransferCityPage(MapMenu* m) {
  MapMenuBuildBlock& b = m->build;
  const bool sources = m->transfer_flow == 1;
  if (sources)
    m->pick_source = 0;
  else
    m->pick_target = 0;
  MapMenu_BeginCityPage(m);
  MapMenu_BuildGateCityList(m);
  MapMenuRows& rows = m->rows[MAP_MENU_GATE_CITIES];
  rows.count = b.city_count;
  std::copy(b.city_list, b.city_list + b.city_count, rows.order);
  int16_t (*usable)(int16_t) = sources ? MapMenu_HasSquadAtBase : MapMenu_AlwaysTrue;
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t v = rows.order[k];
    // The caption comes with the rows: a page without rows shows none.
    MapMenu_ShowCaption(m, sources ? kCaptionSources : kCaptionTargets);
    SetListRow(m, b.city_row_item, k, v, usable(static_cast<int16_t>(v + 1)) ? Row::kOffered : Row::kGrey);
  }
  MapMenu_FinishCityPage(m);
}
