// Pages 10 and 11, the gate transfers: a squad leaves an owned city that holds a gate
// (facility type 10 or 11) for another across the gates. Page 11 lists the cities to
// leave from (flow 1) or to reach (flow 2), page 10 the squads at the source city with
// the squad window beside them; the last decision hands the move to the map scene.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "sim/map_input.h"
#include "sim/map_scene.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build.h"
#include "sim/menu/map_menu_build_parts.h"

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

void MapMenu_EnterTransferSquadPage(MapMenu* m) {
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

void MapMenu_LeaveTransferSquadPage(MapMenu* m) { MapMenu_HideSquadWindow(m); }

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

void MapMenu_EnterTransferCityPage(MapMenu* m) {
  MapMenu_EnterCityList(
      m, MAP_MENU_GATE_CITIES,
      [](MapMenu* menu) {
        const bool sources = menu->transfer_flow == 1;
        if (sources)
          menu->pick_source = 0;
        else
          menu->pick_target = 0;
        MapMenu_BeginCityPage(menu);
        MapMenu_BuildGateCityList(menu);
        MapMenu_TakeCityRows(menu, MAP_MENU_GATE_CITIES);
        // The caption comes with the rows: a page without rows shows none.
        if (menu->rows[MAP_MENU_GATE_CITIES].count > 0)
          MapMenu_ShowCaption(menu, sources ? kCaptionSources : kCaptionTargets);
      },
      [](MapMenu* menu, int16_t v) -> RowLook {
        int16_t (*usable)(int16_t) = menu->transfer_flow == 1 ? MapMenu_HasSquadAtBase : MapMenu_AlwaysTrue;
        return {usable(static_cast<int16_t>(v + 1)) ? Row::kOffered : Row::kGrey, 0};
      });
}

// ---- The rows of pages 10 and 11 --------------------------------------------------

namespace {

void UpdateTransferSquadPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && m->accept_squad == 1) {
    m->pick_squad = value;
    MapMenu_Decide(m);
  }
}

void DecideTransferSquadPage(MapMenu* m) {
  m->transfer_flow = 2;
  MapMenu_OpenPage(m, MAP_MENU_GATE_CITIES, 0, 0);
}

// Back to page 1 with the overview window when the squads were those of the map's
// point, else back to the source cities.
void CancelTransferSquadPage(MapMenu* m) {
  if (Map_IsPointWindowOpen(m->map)) {
    MapMenu_BackWithOverview(m);
  } else {
    m->transfer_flow = 1;
    MapMenu_OpenPage(m, MAP_MENU_GATE_CITIES, 0, 1);
  }
}

void UpdateTransferCityPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && m->accept_city == 1) {
    if (m->transfer_flow == 1)
      m->pick_source = value;
    else
      m->pick_target = value;
    MapMenu_Decide(m);
  }
}

// A source city goes on to its squads; a destination hands the move to the map.
void DecideTransferCityPage(MapMenu* m) {
  if (m->transfer_flow == 1) {
    MapMenu_OpenPage(m, MAP_MENU_TRANSFER_SQUADS, 0, 0);
    return;
  }
  Map_HidePointCursor(m->map);
  Map_RequestMenuMove(m->map, m->pick_squad, static_cast<int16_t>(m->pick_source + 1),
                      static_cast<int16_t>(m->pick_target + 1));
  MapMenu_CloseAll(m);
}

void CancelTransferCityPage(MapMenu* m) {
  if (m->transfer_flow == 1) {
    MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1);
  } else {
    m->pick_base = m->pick_source;
    MapMenu_OpenPage(m, MAP_MENU_TRANSFER_SQUADS, 0, 1);
  }
}

}  // namespace

// Both pages keep their own cancel in the view-only flow.
const MapMenuPageOps MAP_MENU_TRANSFER_SQUADS_OPS = {
    .page = MAP_MENU_TRANSFER_SQUADS,
    .list = true,
    .enter = MapMenu_EnterTransferSquadPage,
    .leave = MapMenu_LeaveTransferSquadPage,
    .update = UpdateTransferSquadPage,
    .decide = DecideTransferSquadPage,
    .cancel = CancelTransferSquadPage,
    .own_view_only_cancel = true,
    .hover = MapMenu_ShowTransferSquad,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->pages.squad_row_item; },
};

// The city list of page 5 with its own rows: its close and row hover are page 5's.
const MapMenuPageOps MAP_MENU_GATE_CITIES_OPS = {
    .page = MAP_MENU_GATE_CITIES,
    .list = true,
    .enter = MapMenu_EnterTransferCityPage,
    .leave = MapMenu_LeaveCityPage,
    .update = UpdateTransferCityPage,
    .decide = DecideTransferCityPage,
    .cancel = CancelTransferCityPage,
    .own_view_only_cancel = true,
    .hover = MapMenu_ShowCityHover,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->build.city_row_item; },
};
