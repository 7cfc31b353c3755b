// interim: the pieces of the map scene that later pieces of work build. Each block
// names what replaces it and is deleted by it; the linker then finds anything left
// over. Until then the battle set-up offers no choice.
#include "OBJECT/object.h"
#include "SYSTEM/system_battle_request.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "SYSTEM/task_manager.h"
#include "sim/map_input.h"
#include "sim/map_menu.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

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
