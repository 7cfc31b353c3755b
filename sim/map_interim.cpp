// interim: the pieces of the map scene that later pieces of work build. Each block
// names what replaces it and is deleted by it; the linker then finds anything left
// over. Until then the player has only the keys that end the phase and select a
// squad.
#include "OBJECT/object.h"
#include "SYSTEM/system_battle_request.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/task_manager.h"
#include "platform/AppLog.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

// interim: the player's pointer, clicks and hover, the view commands of phase 19, the
// location markers and their phase (the player control and markers work; the keys and
// the view toggle are in map_input.cpp).
void Map_UpdateCursorMapPos(MapScene*) {}
void Map_HandleClick(MapScene*) {}
void Map_HandlePointer(MapScene*) {}
void Map_HideEdgeArrow(MapScene* s) { Object_Hide(static_cast<int16_t>(s->arrow_object)); }
void Map_PhaseView(MapScene* s) { Map_PopEvent(s); }
void Marker_InitKinds(MapScene*) {}
void Marker_RestoreAll(MapScene*) {}
void Map_PhaseMarkerEffect(MapScene* s) { Map_PopEvent(s); }
// interim: choosing a destination (the move selection): the pointer goes to the squad
// and no selection starts.
void Map_SelectForMove(MapScene* s, int16_t squad) {
  s->warp_squad = squad;
  s->warp_frames = 0;
}
// interim: the view jumps to the squad instead of gliding there; the pointer goes to
// the middle of the screen instead of onto the object.
void Map_MoveViewToSquad(MapScene* s, int16_t squad, int16_t, int16_t) { MapView_LookAtUnit(s, squad); }
void Map_ObjectToScreen(int16_t, int16_t out[2]) {
  out[0] = 320;
  out[1] = 240;
}
void Marker_SetMark(MapScene*, int16_t, int16_t) {}
void Marker_Remove(MapScene*, int16_t) {}

// interim: the battle set-up offers no squad choice: the acting squad is marked acted,
// an elite enemy starts a chain, the encounter is over and the battle banner leads to
// the battle (scene 0) at once.
void Map_PhaseBattleSetup(MapScene* s) {
  if (s->phase_frame != 0) return;
  const BattleRequest* q = System_GetBattleRequest();
  const int16_t acting = q->kind == 0 ? q->player_squad : q->enemy_squad;
  if (acting >= 0 && acting < MAP_UNIT_MAX) Map_MarkActed(s, acting);
  if (q->enemy_squad >= MAP_PLAYER_SQUADS && q->enemy_squad < MAP_UNIT_MAX && Squad_IsElite(q->enemy_squad))
    System_SetBattleChain(1);
  World_SetEncounterPending(0);
  Map_SetPhase(s, 3, 2, -1, -1, -1);
}

// interim: the menu's move order between two gate cities (the player control work):
// the order is logged and no squad moves.
void Map_RequestMenuMove(MapScene*, int16_t squad, int16_t from, int16_t to) {
  APP_LOG(0, "map: menu move of squad %d from base %d to %d not carried out\n", squad, from, to);
}
