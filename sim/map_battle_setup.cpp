// The squad choice before a battle: which player squads may fight, the two squad
// windows while the player reorders, looks at skills or picks a squad, and the battle
// banner on start or the way back to the map on withdrawal.
#include "OBJECT/camera.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "platform/ScanCodes.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/menu/map_menu.h"

namespace {

constexpr ScanCode kSkillKeys[3] = {SCAN_Z, SCAN_X, SCAN_C};  // the members of slots 1 to 3
constexpr int16_t kSkillContext = 2;
constexpr int16_t kBattleBanner = 2;

// The in-use player squads standing on a point, in squad order.
int16_t SquadsOnPoint(int16_t point, int16_t out[MAP_PLAYER_SQUADS]) {
  int16_t n = 0;
  for (int16_t q = 0; q < MAP_PLAYER_SQUADS; ++q)
    if (Squad_IsInUse(q) && Squad_GetPoint(q) == point) out[n++] = q;
  return n;
}

// The player squads the windows offer, -1 when the battle has no player squad to
// fight it.
int16_t Offer(MapScene* s, int16_t out[MAP_PLAYER_SQUADS]) {
  BattleRequest* q = System_GetBattleRequest();
  int16_t n = 0;
  if (!System_IsBattleChain() || System_GetBattleRequestState() == 0) {
    if (q->kind == 0) {
      out[n++] = q->player_squad;
    } else {
      n = SquadsOnPoint(q->player_point, out);
    }
  } else {
    if (System_GetBattleRequestState() == 1) {
      System_PrepareBattle();
      System_SetBattleRequestState(2);
    }
    const int16_t point = q->kind == 0 ? q->enemy_point : q->player_point;
    Map_LookAtPoint(s, point, 0);
    n = SquadsOnPoint(point, out);
    // A chained fight whose squad has gone since it was asked for takes the first
    // squad on the point.
    if (!Squad_IsInUse(q->player_squad) && n > 0) q->player_squad = out[0];
  }
  return Squad_IsInUse(q->player_squad) ? n : int16_t{-1};
}

void Withdraw(MapScene* s) {
  Camera_ZoomBy(Map_Zoom(200), 32);
  if (s->menu) SquadEdit_Close(s->menu);
  Map_PlaceUnitAtSquadPoint(s, System_GetBattleRequest()->player_squad);
  System_ClearBattleRequest();
  Map_ClearEventQueue(s);
  MapView_SpreadSquads(s);
  Map_SetPhase(s, MAP_PHASE_PLAY, -1, -1, -1, -1);
}

void Start(MapScene* s, int16_t squad) {
  BattleRequest* q = System_GetBattleRequest();
  q->player_squad = squad;
  SquadEdit_Close(s->menu);
  Map_MarkActed(s, q->kind == 0 ? q->player_squad : q->enemy_squad);
  Map_SetPhase(s, MAP_PHASE_BANNER, kBattleBanner, -1, -1, -1);
  if (q->enemy_squad >= MAP_PLAYER_SQUADS && q->enemy_squad < MAP_UNIT_MAX && Squad_IsElite(q->enemy_squad))
    System_SetBattleChain(1);
  World_SetEncounterPending(0);
}

// Leaves for the member's skill screen, the map to resume on this choice afterwards;
// false for an empty slot or a character without a roster number.
bool OpenSkillScreen(MapScene* s, int16_t chara) {
  if (chara <= 0 || Chara_GetRosterNo(chara) == 0) return false;
  System_SetMapResume(1);
  Map_SetPhase(s, MAP_PHASE_HAND_OVER, SCENE_SKILL, -1, chara, kSkillContext);
  return true;
}

}  // namespace

void Map_PhaseBattleSetup(MapScene* s) {
  MapMenu* m = s->menu;
  if (s->phase.frame == 0) {
    const BattleRequest* q = System_GetBattleRequest();
    int16_t offered[MAP_PLAYER_SQUADS];
    const int16_t n = m ? Offer(s, offered) : int16_t{-1};
    if (n < 0) {
      APP_LOG(0, "battle of squad %d against %d: no player squad can fight\n", q->player_squad,
              q->enemy_squad);
      return Withdraw(s);
    }
    SquadEdit_Open(m, offered, n, q->enemy_squad, q->kind);
  }
  const int16_t r = SquadEdit_Update(m);
  const int16_t shown = SquadEdit_GetShownSquad(m);
  for (int16_t k = 0; k < 3; ++k)
    if (Key_CheckRelease(kSkillKeys[k]) && shown >= 0 && shown < MAP_PLAYER_SQUADS &&
        OpenSkillScreen(s, Squad_GetMember(shown, k)))
      return;
  if (r == -1) {
    const MapMenuSquadBlock& b = m->squad;
    if (b.picked_window >= 0 && b.picked_window < 2 && b.picked_row >= 0 && b.picked_row < SQUAD_WINDOW_ROWS)
      OpenSkillScreen(s, b.windows[b.picked_window].rows[b.picked_row].chara_no);
    return;
  }
  if (r != 0) return;
  SquadEdit_PickTab(m);
  const int16_t button = SquadEdit_GetButton(m);
  if (button > 0) return Start(s, static_cast<int16_t>(button - 1));
  if (button == -1) Withdraw(s);
}
