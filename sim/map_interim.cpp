// interim: the pieces of the map scene that later pieces of work build. Each block
// names what replaces it and is deleted by it; the linker then finds anything left
// over. Until then the map runs its turn cycle on a still board: squads neither walk
// nor fight, the player has only the keys that end the phase and select a squad, and
// notices, banners and captions are skipped over.
#include <cstring>

#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

// interim: squad effects, moves, the enemy phase and the base arrival marks (the
// squad moves, routes and enemy phase work). An enemy phase ends at once, as it does
// without an enemy squad.
void Map_PhasePointBeacon(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseEmphasis(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseNewSquad(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseRemoveSquad(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseBlink(MapScene* s) { Map_PopEvent(s); }
void Map_WalkEnemySquad(MapScene* s) { s->move_pending = 0; }
void Map_WalkPlayerSquad(MapScene* s) { s->move_pending = 0; }
void Map_WarpPlayerSquad(MapScene* s) { s->move_pending = 0; }
void Map_UpdatePointBeacon(MapScene*) {}
void Map_UpdateEmphasis(MapScene*) {}
void Map_EnemyStep(MapScene* s) { Map_EndSidePhase(s); }
void Map_SetEmphasis(MapScene*, int16_t, int16_t, int16_t) {}
int16_t Map_CreateEnemyUnit(MapScene*, int16_t, int16_t, int16_t) { return -1; }
void Map_ClearBaseCaptures(MapScene* s) { std::memset(s->base_capture, 0, sizeof(s->base_capture)); }
int16_t Map_GetBaseCapture(const MapScene* s, int16_t base) {
  return base >= 0 && base < MAP_BASE_WORDS ? s->base_capture[base] : 0;
}
void Map_SetBaseCapture(MapScene* s, int16_t base, int16_t value) {
  if (base >= 0 && base < MAP_BASE_WORDS) s->base_capture[base] = value;
}

// interim: the player's pointer, keys, clicks, view commands and the view toggle, the
// location markers and their phase (the player control and markers work).
void Map_UpdateCursorMapPos(MapScene*) {}
void Map_ToggleViewMode(MapScene*) {}
int Map_HandleKeys(MapScene*) { return 0; }
void Map_HandleClick(MapScene*) {}
void Map_HandlePointer(MapScene*) {}
void Map_HideEdgeArrow(MapScene* s) { Object_Hide(static_cast<int16_t>(s->arrow_object)); }
void Map_PhaseView(MapScene* s) { Map_PopEvent(s); }
void Marker_InitKinds(MapScene*) {}
void Marker_RestoreAll(MapScene*) {}
void Map_PhaseMarkerEffect(MapScene* s) { Map_PopEvent(s); }
void Marker_SetMark(MapScene*, int16_t, int16_t) {}
void Marker_Remove(MapScene*, int16_t) {}

// interim: banners, notices, captions, the result screen, battle set-up, the save
// prompt and the reward (the map phase handlers and notices work). A notice is queued
// as its phase but shows nothing; the board colour reaches the tiles only.
void Map_CreateResultSprites(MapScene*) {}
void Map_CreateCaptionSprite(MapScene*) {}
void Map_CreateBanners(MapScene*) {}
void Map_PhaseBanner(MapScene* s) { Map_PopEvent(s); }
void Map_PhaseBattleSetup(MapScene* s) { Map_PopEvent(s); }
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

// interim: the command menu (the command menu work): a record with no page open, whose
// windows do nothing.
struct MapMenu {
  MapScene* scene;
  int16_t page;
};
namespace {
void MapMenuTaskMain() {}
}  // namespace
MapMenu* MapMenu_Create(MapScene* s) {
  auto* menu = static_cast<MapMenu*>(Task_GetBufferByIndex(Task_Create(MapMenuTaskMain, sizeof(MapMenu))));
  if (menu) *menu = {s, 0};
  return menu;
}
int16_t MapMenu_GetPage(const MapMenu* menu) { return menu ? menu->page : 0; }
void MapMenu_ClosePointWindow(MapMenu*) {}
void MapMenu_CloseHoverWindow(MapMenu*) {}
