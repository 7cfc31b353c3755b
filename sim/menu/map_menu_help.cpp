// Page 16, the help page: the explanations the player has already seen, after the
// current stage's briefing; deciding one replays it on the map as a script phase.
#include <iterator>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_map_words.h"
#include "sim/map_scene.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build_parts.h"
#include "sim/menu/map_menu_help_art.h"
#include "sim/menu/map_menu_pages_parts.h"

using namespace map_menu_build;
using namespace map_menu_pages;

namespace {

constexpr int16_t kCaptionHelp = 12;
constexpr int16_t kHelpTitleY = 204;

// The briefing of the stage being played; -1 when the stage number is outside the
// table (then there is no briefing to replay).
int16_t StageBriefing() {
  const int16_t stage = World_GetStageNo();
  return stage >= 0 && stage < static_cast<int16_t>(std::size(STAGE_BRIEFING_SCRIPT))
             ? STAGE_BRIEFING_SCRIPT[stage]
             : -1;
}

// The name sheet (0 or 1) an entry's name is on.
int16_t EntrySheet(int16_t entry) {
  int16_t sheet = 0;
  MapMenuArtRect r{};
  MapMenu_HelpEntryArtRect(entry, &sheet, &r);
  return sheet;
}

}  // namespace

void MapMenu_BuildHelpEntries(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  const int16_t list = ListWinOf(m);
  // Each entry is made on the row strip its sheet is put in when the page opens.
  for (int16_t e = 0; e < MAP_MENU_HELP_ENTRIES; ++e) {
    int16_t sheet = 0;
    MapMenuArtRect r{};
    MapMenu_HelpEntryArtRect(e, &sheet, &r);
    p.help_row_item[e] = NewItem(list, m->list.row_strip_slot[sheet], r.x, r.y, r.width, r.height, 0, 0);
  }
  for (int16_t& t : p.help_names) t = -1;
}

void MapMenu_LoadHelpNames(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  for (int k = 0; k < 2; ++k)
    if (p.help_names[k] < 0) p.help_names[k] = Texture_LoadFile(MAP_MENU_HELP_SHEETS[k], -1);
}

void MapMenu_BuildHelpList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_HELP];
  rows.count = 0;
  if (StageBriefing() >= 0) rows.order[rows.count++] = 0;
  for (int16_t e = 1; e < MAP_MENU_HELP_ENTRIES; ++e)
    if (System_IsSimScriptSeen(HELP_SCRIPT[e - 1])) rows.order[rows.count++] = e;
}

void MapMenu_EnterHelpPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  MapMenu_ShowCaption(m, kCaptionHelp);
  MapMenu_SetHeaderBanner(m, 0);
  m->pick_page16 = -1;
  MapMenu_LoadHelpNames(m);
  const int16_t list = ListWinOf(m);
  for (int k = 0; k < 2; ++k) {
    Window_SetItemTexture(m->list.row_strip_slot[k], p.help_names[k]);
    for (int16_t e = 0; e < MAP_MENU_HELP_ENTRIES; ++e)
      if (EntrySheet(e) == k) Retexture(list, p.help_row_item + e, 1, m->list.row_strip_slot[k]);
  }
  MapMenu_BuildHelpList(m);
  const MapMenuRows& rows = m->rows[MAP_MENU_HELP];
  for (int16_t k = 0; k < rows.count; ++k) SetRow(m, p.help_row_item, k, rows.order[k], Look::kOffered);
  ShowListWithTitle(m, kHelpTitleY);
}

void MapMenu_LeaveHelpPage(MapMenu* m) {
  EndListPage(m, m->pages.help_row_item, MAP_MENU_HELP_ENTRIES);
  MapMenu_HideFacilityTip(m);
}

void MapMenu_PlayHelpScript(MapMenu* m, int16_t entry) {
  if (entry < 0 || entry >= MAP_MENU_HELP_ENTRIES) return;
  const int16_t script = entry == 0 ? StageBriefing() : HELP_SCRIPT[entry - 1];
  if (script < 0) return;
  Map_SetStopRequest(m->map, 1);
  Map_SetPhase(m->map, MAP_PHASE_SCRIPT, script, -1, -1, -1);
  Map_PushEvent(m->map, MAP_PHASE_PLAY, -1, -1, -1, -1);
}

// ---- The row of page 16 -----------------------------------------------------------

namespace {

void UpdateHelpPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0) {
    m->pick_page16 = value;
    MapMenu_Decide(m);
  }
}

void DecideHelpPage(MapMenu* m) {
  MapMenu_PlayHelpScript(m, m->pick_page16);
  MapMenu_CloseAll(m);
}

}  // namespace

const MapMenuPageOps MAP_MENU_HELP_OPS = {
    .page = MAP_MENU_HELP,
    .list = true,
    .enter = MapMenu_EnterHelpPage,
    .leave = MapMenu_LeaveHelpPage,
    .update = UpdateHelpPage,
    .decide = DecideHelpPage,
    .cancel = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_COMMAND, 0, 1); },
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->pages.help_row_item; },
};
