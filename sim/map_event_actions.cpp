// The actions of the map's event records. They change the game state at once and
// queue the map phases that show the change (captions, dialogs, squads coming into
// view, scripts, battles, scene changes); inserted phases run after the pass in the
// order of insertion. An action that hands the game to another scene or a script
// says so in event_took_scene, so that a battle due after a move waits for the map
// to come back. Arguments used as indexes are checked here: out of range, the action
// does nothing and says so in the log.
#include <cstdint>

#include "OBJECT/camera.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "sim/map_events.h"
#include "sim/map_markers.h"
#include "sim/map_moves.h"

namespace {

constexpr int16_t kStageMax = 30;
constexpr int16_t kOptionalFirst = 60;  // action argument of optional list 1

struct Action {
  MapScene* s;
  int32_t op;
  int16_t a1, a2;
  int32_t amount;  // a1 whole: mana and stock amounts take the 32-bit word

  void Insert(int16_t type, int16_t p0 = -1, int16_t p1 = -1, int16_t p2 = -1, int16_t p3 = -1) const {
    Map_InsertEvent(s, type, p0, p1, p2, p3, -1);
  }
  void Took() const { s->event_took_scene = 1; }
  bool Check(bool ok, const char* what, int32_t value) const {
    if (!ok) MapEvent_Refuse("action", op, what, value);
    return ok;
  }
  bool Point(int16_t p) const { return Check(MapEvent_IsPoint(p), "point", p); }
  bool PointOrAll(int16_t p) const { return p == -1 || Point(p); }
  bool Base(int16_t b) const { return Check(MapEvent_IsBase(b), "base", b); }
  bool Squad(int16_t q) const { return Check(MapEvent_IsSquad(q), "squad", q); }
  bool Stage(int16_t st) const { return Check(st >= 1 && st <= kStageMax, "stage", st); }
  // The squad of template a1, -1 (and nothing done) when there is none.
  int16_t TemplateSquad() const {
    const int16_t q = Squad_FindByTemplate(a1);
    if (q == -1) MapEvent_Refuse("action", op, "template without a squad", a1);
    return q;
  }
  // Squad q stands on the point: its unit and its record; a squad not in use is left.
  void PlaceSquad(int16_t q, int16_t point) const {
    if (!Squad_IsInUse(q)) return;
    s->units[q].point = static_cast<uint16_t>(point);
    Squad_SetPoint(q, point);
  }
  // A removal entry for every in-use squad 4 to 59, with its template.
  void InsertRemovals() const {
    for (int16_t q = 4; q < MAP_UNIT_MAX; ++q)
      if (Squad_IsInUse(q)) Insert(MAP_PHASE_REMOVE_SQUAD, -1, Squad_GetTemplate(q));
  }
  void Mark(int16_t mark) const {
    if (!Point(a1)) return;
    if (a2 != 0)
      Marker_SetMark(s, a1, mark);
    else
      Marker_Remove(s, a1);
  }

  void Battle() const;
  void Run() const;
};

// A battle: an event battle by its set-up (a1 -1), or the squads on point a1, the
// enemy attacking, the player squad back where its last move began.
void Action::Battle() const {
  if (a1 == -1) {
    System_SetEventBattle();
    System_SetEventBattleNo(a2);
    Insert(MAP_PHASE_BANNER, 2);
    return;
  }
  if (!Point(a1)) return;
  int16_t player = -1, enemy = -1;
  for (int16_t q = 0; q < MAP_PLAYER_SQUADS && player == -1; ++q)
    if (Squad_IsAtPoint(q, a1)) player = q;
  for (int16_t q = MAP_PLAYER_SQUADS; q < MAP_UNIT_MAX && enemy == -1; ++q)
    if (Squad_IsAtPoint(q, a1)) enemy = q;
  // The request takes the point of each side's squad, and this battle's background
  // and the squads offered for it come from the player's: with either side missing
  // they would come from no point at all, so there is no battle (and nobody steps
  // back).
  if (player == -1 || enemy == -1) {
    MapEvent_Refuse("action", op, "point without both sides", a1);
    return;
  }
  System_SetBattleRequest(enemy, player, 0, 1);
  PlaceSquad(player, s->previous_point);
  Insert(MAP_PHASE_BATTLE_SETUP);
}

void Action::Run() const {
  switch (op) {
    case 0:
    case 20:
    case 36:
    case 40:
    case 56:
    case 60: break;
    case 1:
      a2 != 0 ? System_SetFlag(static_cast<uint16_t>(a1)) : System_ClearFlag(static_cast<uint16_t>(a1));
      break;
    case 2: Insert(MAP_PHASE_NEW_SQUAD, -1, a1, a2, 0); break;
    case 3:
      if (a1 == -1)
        InsertRemovals();
      else
        Insert(MAP_PHASE_REMOVE_SQUAD, -1, a1);
      break;
    case 4:
    case 29:
      if (const int16_t q = TemplateSquad(); q != -1) Squad_SetAiType(q, a2);
      break;
    case 5: World_UnlockFacility(a1); break;
    case 6: World_UnlockTraining(a1); break;
    case 7: Squad_EnlistChara(a1); break;
    case 8: World_AddMana(amount); break;
    case 9: World_AddManaStock(amount); break;
    case 10:
      if (PointOrAll(a1)) World_SetPointLocked(a1, 0);
      break;
    case 11: Insert(MAP_PHASE_SCRIPT, a1, a2); break;
    case 12: Insert(MAP_PHASE_TO_SCENARIO, a1), Took(); break;
    case 13: Battle(); break;
    case 14: Insert(MAP_PHASE_HAND_OVER, SCENE_SQUAD_EDIT), Took(); break;
    case 15: Insert(MAP_PHASE_HAND_OVER, SCENE_SKILL, -1, a1, 2), Took(); break;
    case 16: Insert(MAP_PHASE_HAND_OVER, SCENE_STATUS, -1, a1, 3), Took(); break;
    // Affection has no limit here, unlike tendency.
    case 17: Chara_AddAffection(a1, a2); break;
    case 18: Chara_AddTendency(a1, a2); break;
    case 19: Chara_SetLevel(a1, static_cast<int16_t>(Chara_GetLevel(a1) + 1), 0); break;
    case 21: {
      static constexpr int16_t kRows[5][2] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}};
      if (Check(a1 >= 0 && a1 < 5, "dialog row", a1))
        Insert(MAP_PHASE_DIALOG, kRows[a1][0], kRows[a1][1], a2);
      break;
    }
    case 22:
      System_SetEventBattle();
      System_SetEventBattleNo(a1);
      if (a1 == -1) System_SetAdvScript(a2);
      break;
    case 23: Insert(MAP_PHASE_NEW_SQUAD, -1, static_cast<int16_t>(-2 - a1), a2, 0); break;
    case 24: {
      const int16_t q = a2 == 0 ? a1 : TemplateSquad();
      if (q == -1 || !Squad(q)) break;
      Map_SetEmphasis(s, q, 1, 0);
      Insert(MAP_PHASE_EMPHASIS);
      break;
    }
    case 25:
      if (a2 == 1) Insert(MAP_PHASE_VIEW, 2, 0, 1);
      Insert(MAP_PHASE_VIEW, 0, a1, 1);
      Insert(MAP_PHASE_POINT_BEACON, a1);
      if (a2 == 1) Insert(MAP_PHASE_VIEW, 3, 0, 1);
      break;
    case 26: World_StartTimer(a1); break;
    case 27:
    case 28:
      if (Squad(a1) && Check(a2 >= 0 && a2 < 3, "slot", a2)) Squad_SetSlotLocked(a1, a2, op == 27 ? 1 : 0);
      break;
    case 30:
      if (const int16_t q = TemplateSquad(); q != -1) Squad_SetDestination(q, a2);
      break;
    case 31:
      Sound_PlayBgm(a1, 0, 0);
      World_SetMapBgm(a1);
      break;
    case 32:
      Insert(MAP_PHASE_CAPTION, a1);
      SaveData_TakeCheckpoint();
      break;
    case 33:
      if (Base(a1) && !World_IsBaseOwned(a1)) World_CaptureBase(a1, 0);
      break;
    case 34:
      if (PointOrAll(a1)) World_SetPointLocked(a1, a2);
      break;
    case 35:
      Insert(MAP_PHASE_RESULT);
      if (a1 == 1) InsertRemovals();
      break;
    case 37: System_SetBattleBgm(a1, a2); break;
    case 38: Insert(MAP_PHASE_CAPTION, 1000), Took(); break;
    case 39: Insert(MAP_PHASE_HAND_OVER, SCENE_ENDING), Took(); break;
    case 41:
      if (const int16_t q = TemplateSquad(); q != -1) Squad_SetRetreatDestination(q, a2);
      break;
    case 42:
      if (const int16_t q = TemplateSquad(); q != -1) Squad_SetWaitTurns(q, a2);
      break;
    case 43: Insert(MAP_PHASE_BATTLE_AT_POINT, a2, a1); break;
    case 44: {
      if (!Check(a1 >= 0 && a1 < BATTLE_SEQUENCE_ROWS, "battle sequence", a1)) break;
      System_StartBattleSequence(a1);
      const BattleSequenceRow& row = BATTLE_SEQUENCE_TABLE[a1];
      for (int i = 0; i < row.count && i < BATTLE_SEQUENCE_MAX; ++i)
        Insert(MAP_PHASE_NEW_SQUAD, -1, row.enemy_template[i], row.point[i], 0);
      break;
    }
    case 45:
      if (Stage(a1)) World_SetStageNo(a1);
      break;
    case 46:
      Camera_StopZoom();
      Insert(MAP_PHASE_VIEW, 0, a1, 1);
      break;
    case 47:
      if (a1 == 0)
        Insert(MAP_PHASE_VIEW, 1, 0, 1);
      else if (TemplateSquad() != -1)
        Insert(MAP_PHASE_VIEW, 4, a1, 1);
      break;
    case 48:
      if (!Point(a2)) break;
      if (a1 == -1) {
        for (int16_t q = 0; q < MAP_PLAYER_SQUADS; ++q) PlaceSquad(q, a2);
      } else if (Squad(a1)) {
        PlaceSquad(a1, a2);
      }
      break;
    case 49:
      if (a1 == 0 || a1 == 1) Insert(MAP_PHASE_VIEW, static_cast<int16_t>(2 + a1), 0, 1);
      break;
    case 50:
      if (Stage(a1)) Insert(MAP_PHASE_LOAD_STAGE, a1);
      break;
    case 51: {
      const int16_t last = Squad_GetLastMover();
      if (Point(a1) && Squad(last)) PlaceSquad(last, a1);
      break;
    }
    case 52:
      Map_CreateEnemyUnit(s, a1, a2, 0);
      Took();
      break;
    case 53: World_SetEventVar(a1, a2); break;
    case 54: World_SetEventVar(a1, static_cast<int16_t>(World_GetEventVar(a1) + a2)); break;
    case 55: World_SetEventVar(a1, static_cast<int16_t>(World_GetEventVar(a1) - a2)); break;
    case 57: Insert(MAP_PHASE_MARKER_EFFECT, a1, a2); break;
    case 58:
    case 59:
      if (const int16_t q = TemplateSquad(); q != -1) Squad_SetMembersLevel(q, a2, op == 59 ? 1 : 0);
      break;
    case 61: Insert(MAP_PHASE_SAVE_PROMPT); break;
    case 62: s->side_caption = static_cast<uint16_t>(a1); break;
    case 63:
      if (a1 == -1 || Squad(a1)) Insert(MAP_PHASE_SET_ACTED, a1, a2);
      break;
    case 64:
    case 65: {
      if (!Check(a1 >= kOptionalFirst && a1 < kOptionalFirst + MAP_EVENT_OPTIONAL_LISTS, "optional list", a1))
        break;
      const auto k = static_cast<int16_t>(a1 - kOptionalFirst + 1);
      if (op == 64) {
        MapEvent_LoadOptionalList(s, k);
      } else {
        s->event_list_counts[k] = 0;
      }
      World_SetEventListEnabled(k, op == 64 ? 1 : 0);
      break;
    }
    case 66: Squad_SetSlotLocked(Chara_GetSquad(a1), Chara_GetSlot(a1), a2); break;
    case 67:
      if (Squad(a1)) Squad_SetLocked(a1, a2);
      break;
    case 68:
      if (!Base(a1)) break;
      if (a2 == 1)
        World_IsBaseOwned(a1) ? World_SetBaseOwner(a1, 1) : World_CaptureBase(a1, 1);
      else
        World_IsBaseOwned(a1) ? World_LoseBase(a1, a2) : World_SetBaseOwner(a1, a2);
      break;
    case 69:
      if (Check(a1 >= 0 && a1 < STORY_VALUE_MAX, "story index", a1)) World_SetStoryValue(a1, a2);
      break;
    case 70: Insert(MAP_PHASE_NEW_SQUAD, -1, a1, a2, 1); break;
    case 71:
      if (Base(a1) && World_IsBaseOwned(a1)) World_LoseBase(a1, a2);
      break;
    case 72: Insert(MAP_PHASE_REWARD_CHOICE, Squad_FindPlayerAt(a1), a2); break;
    case 73:
      Mark(1);
      if (MapEvent_IsPoint(a1)) World_SetPointState(a1, a2 != 0 ? 2 : 0);
      break;
    case 74: Mark(2); break;
    case 75:
      Mark(3);
      if (MapEvent_IsPoint(a1)) World_SetPointLocked(a1, a2 != 0 ? 1 : 0);
      break;
    case 76: Mark(4); break;
    default: MapEvent_Refuse("action", op, "op", op); break;
  }
}

}  // namespace

void MapEvent_RunAction(MapScene* s, int32_t op, int32_t a1, int32_t a2) {
  Action{s, op, static_cast<int16_t>(a1), static_cast<int16_t>(a2), a1}.Run();
}
