// interim: the pieces of the map scene that later pieces of work build. Each block
// names what replaces it and is deleted by it; the linker then finds anything left
// over. Until then notices, banners and captions are skipped over and the command
// menu and the hover windows show nothing.
#include "OBJECT/object.h"
#include "SYSTEM/system_battle_request.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "SYSTEM/task_manager.h"
#include "screens/saveload_window.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"


// interim: banners, notices, captions, the result screen, battle set-up, the save
// prompt and the reward (the map phase handlers and notices work). A notice is queued
// as its phase but shows nothing; the board colour reaches the tiles only.
void Map_CreateResultSprites(MapScene*) {}
void Map_CreateCaptionSprite(MapScene*) {}
void Map_CreateBanners(MapScene*) {}
void Map_PhaseBanner(MapScene* s) { Map_PopEvent(s); }
// interim: the battle set-up offers no squad choice: the acting squad is marked acted,
// an elite enemy starts a chain, the encounter is over and the map leaves for the
// battle (scene 0) at once.
void Map_PhaseBattleSetup(MapScene* s) {
  if (s->phase_frame != 0) return;
  const BattleRequest* q = System_GetBattleRequest();
  const int16_t acting = q->kind == 0 ? q->player_squad : q->enemy_squad;
  if (acting >= 0 && acting < MAP_UNIT_MAX) Map_MarkActed(s, acting);
  if (q->enemy_squad >= MAP_PLAYER_SQUADS && q->enemy_squad < MAP_UNIT_MAX && Squad_IsElite(q->enemy_squad))
    System_SetBattleChain(1);
  World_SetEncounterPending(0);
  Map_SetPhase(s, 5, 0, -1, -1, -1);
}
void Map_PhaseNotice(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseCaption(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseToScenario(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseResult(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseSavePrompt(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseRewardChoice(MapScene* s) { Map_PopEvent(s); }
void Map_QueueNotice(MapScene* s, int16_t kind, int16_t a, int16_t b, int16_t c, int16_t d) {
  Map_InsertEvent(s, 11, kind, a, b, c, d);
}
void Map_SetBoardColour(MapScene* s, uint8_t r, uint8_t g, uint8_t b) {
  // Tiles draw their texture alone when white and take the colour otherwise.
  const int16_t combine = r == 255 && g == 255 && b == 255 ? 1 : 3;
  for (uint16_t o : s->tile_objects) {
    Object_SetColor(static_cast<int16_t>(o), r, g, b);
    Object_SetCombineMode(static_cast<int16_t>(o), combine);
  }
}

// interim: the command menu (the command menu work): a record of its page and close
// request. The save/load page holds the menu open until the window has closed; the
// command page, its placement and the windows do nothing.
struct MapMenu {
  MapScene* scene;
  int16_t page;
  int16_t close_request;
};
namespace {
constexpr int16_t kSaveLoadPage = 14;
void MapMenuTaskMain() {
  auto* menu = static_cast<MapMenu*>(Task_GetBuffer());
  if (!menu || menu->page != kSaveLoadPage || !menu->close_request) return;
  if (SaveLoad_GetState(menu->scene->save_load) != SAVELOAD_STATE_CLOSED) return;
  menu->page = 0;
  menu->close_request = 0;
}
}  // namespace
MapMenu* MapMenu_Create(MapScene* s) {
  auto* menu = static_cast<MapMenu*>(Task_GetBufferByIndex(Task_Create(MapMenuTaskMain, sizeof(MapMenu))));
  if (menu) *menu = {s, 0, 0};
  return menu;
}
int16_t MapMenu_GetPage(const MapMenu* menu) { return menu ? menu->page : 0; }
void MapMenu_OpenCommandPage(MapMenu*) {}
void MapMenu_OpenPage(MapMenu* menu, int16_t page, int16_t, int16_t) {
  if (menu) menu->page = page;
}
void MapMenu_SetCloseRequest(MapMenu* menu, int16_t value) {
  if (menu) menu->close_request = value;
}
void MapMenu_HideOverview(MapMenu*) {}
void MapMenu_ClosePointWindow(MapMenu*) {}
void MapMenu_CloseHoverWindow(MapMenu*) {}

// interim: the command menu's placement and the hover windows, until the command menu
// and the squad and point windows: the map's hover words change and nothing is shown;
// the windows only take the places their placement gives them, which the map's click
// reads back.
namespace {
struct HoverWindows {
  int32_t squad_x, squad_y, overview_x, overview_y;
} g_HoverWindows;
}  // namespace
void MapMenu_PlaceCommandMenus(MapMenu*, int32_t, int32_t) {}
void MapMenu_OpenSquadWindow(MapMenu*, int16_t) {}
void MapMenu_PlaceSquadWindow(MapMenu*, int32_t x, int32_t y) {
  g_HoverWindows.squad_x = x < 320 ? 364 : 0;
  g_HoverWindows.squad_y = y < 240 ? 96 : 16;
}
void MapMenu_HideSquadWindow(MapMenu*) {}
void MapMenu_GetSquadWindowPos(const MapMenu*, int32_t out[2]) {
  out[0] = g_HoverWindows.squad_x;
  out[1] = g_HoverWindows.squad_y;
}
void MapMenu_ResetOverview(MapMenu*) {}
void MapMenu_ShowPoint(MapMenu*, int16_t, int16_t) {}
void MapMenu_PlaceOverview(MapMenu* menu, int32_t x, int32_t y) {
  g_HoverWindows.overview_x = x < 320 ? 331 : 0;
  const MapScene* s = menu ? menu->scene : nullptr;
  const bool city = s && World_IsBasePoint(s->hover_point);
  g_HoverWindows.overview_y = y >= 240 ? 16 : MapMenu_GetPage(menu) != 0 ? 292 : city ? 260 : 356;
}
void MapMenu_GetOverviewPosition(const MapMenu*, int32_t out[2]) {
  out[0] = g_HoverWindows.overview_x;
  out[1] = g_HoverWindows.overview_y;
}
