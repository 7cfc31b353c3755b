/*
 * Runs the map scene as a task whose buffer holds the MapScene record. Map_SceneEntry creates the
 * task and Map_InitScene builds the board and sprites. Map_RestoreUnits then rebuilds the units
 * from the squad data and the last battle request and queues the first phase. Each frame,
 * Map_RunFrame plays the opening frames and afterwards calls the current phase's handler from
 * MAP_PHASE_TABLE. Map_SetPhase switches phase so the new handler first runs at frame 0, and
 * handlers move on by popping the next queued event. Map_StoreUnits writes the units back to the
 * squads before another scene is requested, and board tints run as their own task.
 */
#include "sim/map_scene.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_events.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_markers.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int16_t kBlendAlpha = 2;

// Task index of the map scene. Map_GetScene checks that it still names a running map task before
// using its buffer.
uint16_t g_MapTask = TASK_NONE;

bool ValidSquad(int16_t squad) { return squad >= 0 && squad < MAP_UNIT_MAX; }
// Object handles are kept as uint16_t in the scene record and cast back for the object calls.
int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// The squad's members into the unit; whether any of them is with a side.
bool CopyMembers(MapScene* s, int16_t squad) {
  // The unit counts as manned when the members' roster numbers add up to more than 0.
  int32_t roster = 0;
  for (int16_t k = 0; k < 3; ++k) {
    const int16_t c = Squad_GetMember(squad, k);
    s->units[squad].member[k] = static_cast<uint16_t>(c);
    roster += Chara_GetRosterNo(c);
  }
  return roster > 0;
}

// The unit's point, position, acted look and visibility from its squad.
void RefreshUnit(MapScene* s, int16_t squad) {
  MapUnit& u = s->units[squad];
  u.point = static_cast<uint16_t>(Squad_GetPoint(squad));
  Map_SetUnitPosFromPoint(s, squad);
  Map_SetUnitActed(s, squad, Squad_HasActed(squad));
  u.visible = static_cast<uint16_t>(Squad_IsVisible(squad));
}

// Moves the winner of a battle onto the point it won and marks the arrival there.
void MoveOnto(MapScene* s, int16_t squad, int16_t point) {
  Squad_SetPoint(squad, point);
  Map_ArriveAtBase(s, World_FindBaseAtPoint(point), squad);
  Squad_SetLastMover(squad);
}

// The squad's unit in use when the squad has members; else hidden with its squad.
bool TakeUnit(MapScene* s, int16_t i) {
  MapUnit& u = s->units[i];
  u.in_use = CopyMembers(s, i) ? 1 : 0;
  if (u.in_use) return true;
  u.visible = 0;
  Squad_SetVisible(i, 0);
  return false;
}

// Acts only after a fought battle of kind 0 led by this squad, outside a resume. An empty enemy
// point is taken. Otherwise the squad stays on its own point, and after a won battle with a hidden
// enemy still there, a further battle against that enemy is requested and queued.
void RestorePlayerSquad(MapScene* s, int16_t i, int16_t resume) {
  if (!TakeUnit(s, i)) return;
  Squad_SetVisible(i, 1);
  BattleRequest* q = System_GetBattleRequest();
  if (q->fought == 1 && q->kind == 0 && !resume && q->player_squad == i) {
    const int16_t enemy_point = q->enemy_point, player_point = q->player_point;
    if (!Squad_AnyAtPoint(enemy_point, 1)) {
      MoveOnto(s, i, enemy_point);
    } else {
      const int16_t enemy = Squad_FindEnemyAt(enemy_point);
      if (s->battle_won && ValidSquad(enemy) && !Squad_IsVisible(enemy)) {
        // The resume and encounter flags set here make Map_RestoreUnits take its chained-battle
        // branch instead of the events phase.
        System_SetMapResume(1);
        World_SetEncounterPending(1);
        System_SetBattleRequest(enemy, i, 0, 0);
        Map_InsertEvent(s, MAP_PHASE_NEW_SQUAD, enemy, -1, -1, -1, -1);
      }
      Squad_SetPoint(i, player_point);
    }
  }
  RefreshUnit(s, i);
}

// For a kind 1 battle led by this enemy, a wiped player side is turned into battle_won. The enemy
// takes the player's point when Squad_AnyAtPoint finds no squad of side 0 there.
void RestoreEnemySquad(MapScene* s, int16_t i, int16_t resume) {
  if (!TakeUnit(s, i)) return;
  BattleRequest* q = System_GetBattleRequest();
  if (q->fought == 1 && q->kind == 1 && !resume && q->enemy_squad == i) {
    if (q->player_wiped == 1) {
      q->player_wiped = 0;
      s->battle_won = 1;
    }
    if (!Squad_AnyAtPoint(q->player_point, 0)) MoveOnto(s, i, q->player_point);
  }
  RefreshUnit(s, i);
}

// A 32 by 32 quad from x -16 to 16 and y 0 to 32, with its UVs pulled in by 0.001 from the edges.
// It hangs under the squad root, faces the camera, blends with alpha and starts hidden.
int16_t CreateUnitQuad(MapScene* s, int16_t texture) {
  const QuadRect rect{-16, 32, 16, 0}, uv{0.001f, 0.001f, 0.999f, 0.999f};
  const int16_t o = Object_Create3D(INDEXBUF_QUAD, Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1), texture);
  Object_AddChild(Obj(s->view.squad_root_object), o);
  Object_SetBillboard(o, 1);
  Object_SetBlendMode(o, kBlendAlpha);
  Object_Hide(o);
  return o;
}

// The tilt of the view-mode switch: 1 degree a frame for 40 frames.
void TiltStep(MapScene* s) {
  // Turns 1 degree a call, with the direction set by the view mode, and stops once tilt_frame
  // reaches 40; tilt_frame is not reset here.
  if (s->view.tilt_active != 1) return;
  Object_AddRotation(Obj(s->view.tilt_object), s->view.mode == 1 ? -1.0f : 1.0f, 0, 0);
  if (++s->view.tilt_frame >= 40) s->view.tilt_active = 0;
}

void ShowFrame(MapScene* s, bool on) {
  for (uint16_t o : s->frame_objects) on ? Object_Show(Obj(o)) : Object_Hide(Obj(o));
}

// Logs the bad argument and pops the next event, so the queue moves on.
void RefusePhase(MapScene* s, const char* what, int16_t value) {
  APP_LOG(0, "map phase %d: %s %d out of range\n", s->phase.current, what, value);
  Map_PopEvent(s);
}

}  // namespace

// ---- Scene -----------------------------------------------------------------------------

MapScene* Map_GetScene() {
  // A stale index, a freed slot or a slot reused by another task all give null.
  if (g_MapTask >= TASK_MAX) return nullptr;
  const TaskNode& n = g_TaskManager.nodes[g_MapTask];
  if (!n.in_use || n.callback != Map_Task) return nullptr;
  return static_cast<MapScene*>(n.buffer);
}

void Map_SceneEntry() {
  Sound_ReleaseAllSe();
  const uint16_t task = Task_Create(Map_Task, sizeof(MapScene));
  auto* s = static_cast<MapScene*>(Task_GetBufferByIndex(task));
  if (!s) return;
  std::memset(static_cast<void*>(s), 0, sizeof(MapScene));
  g_MapTask = task;
  s->map_task = task;
  Map_InitScene(s);
  s->sim_task = Sim_CreateTask(s->panel_objects[0], s->panel_objects[1], task);
  Map_CreateResultSprites(s);
  Map_CreateCaptionSprite(s);
  MsgWin_Create(32, 400, 576, 3);
  // The message window is placed at the frame's rest position (0, 392) while the menu is built,
  // then moved down to y 512.
  Map_SetMessageFramePos(s, s->frame_x, s->frame_y);
  MsgWin_SetSpeed(0);
  s->menu = MapMenu_Create(s);
  Map_SetMessageFramePos(s, 0, 512);
  // The save window's buffer is zeroed and set up with -1. save_load stays null when no buffer
  // came back.
  const uint16_t save_task = Task_Create(SaveLoad_TaskMain, sizeof(SaveLoadWindow));
  auto* w = static_cast<SaveLoadWindow*>(Task_GetBufferByIndex(save_task));
  if (w) {
    std::memset(static_cast<void*>(w), 0, sizeof(SaveLoadWindow));
    SaveLoad_Init(w, -1);
  }
  s->save_load = w;
  Dialog_Start();
}

void Map_InitScene(MapScene* s) {
  System_ClearBacklog();
  SaveData_ApplyLoadedSlot();
  const int16_t prev = System_GetPrevScene();
  if (prev == SCENE_BATTLE || prev == SCENE_ADV) Key_WarpCursor(320, 240);
  s->side_caption = 1;
  s->phase.previous = 0;
  s->start_frames = 0;
  s->move_battle_due = 0;
  s->battle_won = 0;
  s->hover.point_window_open = s->hover.squad_window_open = 0;
  s->hover.point = s->hover.pulse = 0;
  s->hover.squad = -1;
  s->battle_copy = BattleRequest{};
  s->view.mode = System_GetMapViewMode();
  s->phase.current = MAP_PHASE_PLAY;
  System_LoadMapEventQueue(s->phase.events, &s->phase.event_count, &s->phase.event_read,
                           &s->phase.event_inserted);
  s->phase.frame = 0;
  s->phase.restart = 0;
  s->side = 0;
  int32_t origin[2];
  Map_GetLocationPos(origin, 0);
  // Every unit starts empty at the position of location 0 until Map_RestoreUnits fills it.
  for (MapUnit& u : s->units) {
    u.member[0] = u.member[1] = u.member[2] = 0;
    u.point = u.in_use = u.acted = 0;
    u.x = origin[0];
    u.y = origin[1];
  }
  s->frame_x = 0;
  s->frame_y = 392;
  s->view.scroll_x = s->view.scroll_y = -1;
  s->view.look_at_request = 0;
  s->move_select = 0;
  s->selected_squad = 0;
  s->menu_open = 0;
  s->move_pending = 0;
  s->view.tilt_active = 0;

  // Unit sprites are created before Map_RestoreUnits, which places the attacker's sprite and
  // brings it to the front.
  MapView_CreateBoard(s);
  MapView_CreatePointHighlights(s);
  Map_CreateEnemyUnitSprites(s);
  Map_CreatePlayerUnitSprites(s);
  Map_RestoreUnits(s);
  Map_CreateGhostSprite(s);
  MapView_CreatePointBeacon(s);
  MapView_CreateEmphasisSprite(s);
  MapView_CreateArrivalSprite(s);
  MapView_CreateFlashSprites(s);
  MapView_CreateBackgroundLayers(s);
  Map_CreateDestMarker(s);
  Map_CreateBanners(s);
  Map_CreatePanels(s);
  Map_CreateMessageFrame(s);

  int32_t view[2];
  World_GetStartView(view);
  MapView_LookAt(s, static_cast<float>(view[0]), static_cast<float>(view[1]), 0);

  Map_CreateScrollArrows(s);
  for (int16_t i = 0; i < MAP_UNIT_MAX; ++i) Map_SetUnitActed(s, i, Squad_HasActed(i));
  MapView_SpreadSquads(s);
  MapEvent_LoadLists(s);

  // A resumed map skips the opening. With start_frames at MAP_OPENING_FRAMES, Map_RunFrame goes
  // straight to the phases and past the frame that starts the music. The flag is cleared only
  // after Map_RestoreUnits has read it.
  if (System_GetMapResume()) s->start_frames = MAP_OPENING_FRAMES;
  System_SetMapResume(0);

  Map_StartGameOver(s);
  Marker_InitKinds(s);
  Marker_RestoreAll(s);
  s->warp_squad = -1;
}

// Acts only when system flag 0 is set. Cause 1 or 2 queues a dialog numbered cause + 8 (cause 2
// gives 10), then caption 1000, and pops the first of them. Cause 0 goes to the caption at once,
// and any other cause sets no phase but still returns true.
bool Map_StartGameOver(MapScene* s) {
  if (!System_TestFlag(0)) return false;
  const int16_t cause = System_GetGameOverCause();
  if (cause == 1 || cause == 2) {
    Map_InsertEvent(s, MAP_PHASE_DIALOG, static_cast<int16_t>(cause + 8), 1, -1, -1, -1);
    Map_InsertEvent(s, MAP_PHASE_CAPTION, 1000, -1, -1, -1, -1);
    Map_PopEvent(s);
  } else if (cause == 0) {
    Map_SetPhase(s, MAP_PHASE_CAPTION, 1000, -1, -1, -1);
  }
  return true;
}

void Map_RestoreUnits(MapScene* s) {
  s->side = static_cast<uint16_t>(World_GetPhaseSide());
  BattleRequest* q = System_GetBattleRequest();
  // A wiped-out enemy squad pays its template's worth into the mana stock, counts a defeat and
  // marks the battle won.
  if (q->enemy_wiped) {
    World_AddManaStock(Squad_GetTemplateWorth(Squad_GetTemplate(q->enemy_squad)));
    q->enemy_wiped = 0;
    World_CountSquadDefeated(0);
    s->battle_won = 1;
  }
  const int16_t resume = System_GetMapResume();
  for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i) RestorePlayerSquad(s, i, resume);
  for (int16_t i = MAP_PLAYER_SQUADS; i < MAP_UNIT_MAX; ++i) RestoreEnemySquad(s, i, resume);

  const int16_t encounter = World_IsEncounterPending();
  // The resume flag is read again because RestorePlayerSquad may have just set it. With no pending
  // encounter, no resume and no unfinished chain, the request is kept in battle_copy, cleared, and
  // the events phase is queued.
  if (!encounter && !System_GetMapResume() &&
      (!System_IsBattleChain() || System_GetBattleRequestState() == 1)) {
    System_SetBattleRequestState(0);
    std::memcpy(&s->battle_copy, System_GetBattleRequest(), sizeof(BattleRequest));
    System_ClearBattleRequest();
    Map_InsertEvent(s, MAP_PHASE_EVENTS, -1, -1, -1, -1, -1);
    Map_PopEvent(s);
    return;
  }
  // A chained battle follows: the attacker already stands on the point it attacks.
  q = System_GetBattleRequest();
  // The attacker is the enemy squad when the kind is not 0 and there is no encounter, otherwise
  // the player squad. Its sprite is put on the point it attacks.
  const bool enemy_attacks = q->kind != 0 && !encounter;
  const int16_t attacker = enemy_attacks ? q->enemy_squad : q->player_squad;
  const int16_t point = enemy_attacks ? q->player_point : q->enemy_point;
  if (ValidSquad(attacker)) {
    int32_t pos[2];
    Map_GetLocationPos(pos, point);
    Map_SetUnitPos(s, attacker, pos[0], pos[1]);
    MapView_PlaceUnitSprite(s, attacker);
    Object_BringToFront(Obj(s->units[attacker].object));
  } else {
    APP_LOG(0, "battle request squad %d out of range\n", attacker);
  }
  const int16_t zoom = Map_Zoom(-200);
  // Only a player attack zooms, and only when the amount is not 0.
  if (!enemy_attacks && zoom != 0) Camera_ZoomBy(zoom, 1);
  // In an encounter, the player's squad is shown as not yet acted.
  if (encounter && ValidSquad(q->player_squad)) Map_SetUnitActed(s, q->player_squad, 0);
  Map_InsertEvent(s, MAP_PHASE_BATTLE_SETUP, -1, -1, -1, -1, -1);
  Map_PopEvent(s);
}

void Map_Task() {
  auto* s = static_cast<MapScene*>(Task_GetBuffer());
  if (s) Map_RunFrame(s);
}

void Map_RunFrame(MapScene* s) {
  // A phase set by Map_SetPhase restarts here: its frame becomes 0 before its handler runs.
  if (s->phase.restart == 1) {
    s->phase.frame = 0;
    s->phase.restart = 0;
  }
  // The music starts on the last opening frame, except after the status scene or during a battle
  // chain.
  if (s->start_frames == MAP_OPENING_FRAMES - 1 && System_GetPrevScene() != SCENE_STATUS &&
      System_IsBattleChain() == 0)
    Sound_PlayBgm(World_GetMapBgm(), 0, 0);
  // During the opening frames no phase handler runs and the phase frame is held at 0.
  if (s->start_frames < MAP_OPENING_FRAMES) {
    s->phase.frame = 0;
    ++s->start_frames;
    MapView_AnimateBackground(s);
    TiltStep(s);
    return;
  }
  // A finished load skips the whole frame.
  if (SaveLoad_GetState(s->save_load) == SAVELOAD_STATE_LOADED) return;
  if (s->view.look_at_request) {
    MapView_LookAt(s, s->view.look_at_x, s->view.look_at_y, 0);
    s->view.look_at_request = 0;
  }
  Map_UpdateCursorMapPos(s);
  // Phases are numbered from 1, so phase p uses entry p - 1. An out-of-range phase or an empty
  // entry runs nothing.
  if (s->phase.current >= 1 && s->phase.current <= MAP_PHASE_MAX) {
    const MapPhaseHandler h = MAP_PHASE_TABLE[s->phase.current - 1];
    if (h) h(s);
  }
  Map_UpdatePointBeacon(s);
  Map_UpdateEmphasis(s);
  // A handler that switched phase left the frame at -1, which this step brings to 0.
  ++s->phase.frame;
  MapView_AnimateBackground(s);
  TiltStep(s);
}

// ---- Phases ----------------------------------------------------------------------------

const MapPhaseHandler MAP_PHASE_TABLE[] = {
    Map_PhaseScript,       Map_PhasePlay,         Map_PhaseBanner,     Map_PhaseToAdv,
    Map_PhaseHandOver,     Map_PhasePointBeacon,  Map_PhaseEmphasis,   Map_PhaseNewSquad,
    Map_PhaseRemoveSquad,  Map_PhaseBattleSetup,  Map_PhaseNotice,     Map_PhaseEvents,
    Map_PhaseDialog,       Map_PhaseCaption,      Map_PhaseToScenario, Map_PhaseResult,
    Map_PhaseTint,         Map_PhaseBlink,        Map_PhaseView,       Map_PhaseLoadStage,
    Map_PhaseSavePrompt,   Map_PhaseMarkerEffect, Map_PhaseSetActed,   Map_PhaseBattleAtPoint,
    Map_PhaseRewardChoice,
};
static_assert(std::size(MAP_PHASE_TABLE) == MAP_PHASE_MAX, "one handler a phase, in the order of MapPhase");

void Map_SetPhase(MapScene* s, int16_t phase, int16_t a0, int16_t a1, int16_t a2, int16_t a3) {
  const int16_t args[5] = {a0, a1, a2, a3, -1};
  Map_SetPhaseFromEvent(s, phase, args);
}

// Records the phase being left, copies five arguments and flags a restart. The frame of -1 keeps
// this frame's increment from reaching 1.
void Map_SetPhaseFromEvent(MapScene* s, int16_t type, const int16_t* args) {
  s->phase.previous = s->phase.current;
  for (int k = 0; k < 5; ++k) s->phase.args[k] = args[k];
  s->phase.current = type;
  s->phase.restart = 1;
  s->phase.frame = -1;
  s->phase.event_inserted = 0;
}

// Only units in use are written back, after the phase side.
void Map_StoreUnits(MapScene* s) {
  World_SetPhaseSide(static_cast<int16_t>(s->side));
  for (int16_t i = 0; i < MAP_UNIT_MAX; ++i) {
    const MapUnit& u = s->units[i];
    if (u.in_use != 1) continue;
    for (int16_t k = 0; k < 3; ++k) Squad_SetMember(i, k, static_cast<int16_t>(u.member[k]));
    Squad_SetPoint(i, static_cast<int16_t>(u.point));
    Squad_SetActed(i, static_cast<int16_t>(u.acted));
    Squad_SetVisible(i, static_cast<int16_t>(u.visible));
  }
}

void Map_LeaveScene(MapScene* s, int16_t next_scene, int16_t fade) {
  Map_StoreUnits(s);
  Map_SaveEventQueue(s);
  System_RequestScene(next_scene, fade);
}

// On frame 0 it shows the frame, records the script number and starts the script with both
// arguments; later frames wait for Sim_TakeDone. Then the map music restarts, and bit 0 of args[1]
// chooses between popping the next event and a tint of mode 1 over 12 frames.
void Map_PhaseScript(MapScene* s) {
  if (s->phase.frame == 0) {
    ShowFrame(s, true);
    s->script_no = s->phase.args[0];
    Map_SetMessageFramePos(s, 0, 512);
    Sim_Start(s, s->phase.args[0], s->phase.args[1]);
    return;
  }
  if (!Sim_TakeDone(s)) return;
  Sound_PlayBgm(World_GetMapBgm(), 0, 0);
  ShowFrame(s, false);
  if (s->phase.args[1] & 1)
    Map_PopEvent(s);
  else
    Map_SetPhase(s, MAP_PHASE_TINT, 1, 12, -1, -1);
}

void Map_PhaseToAdv(MapScene* s) {
  if (s->phase.frame == 0) Map_SetPhase(s, MAP_PHASE_HAND_OVER, SCENE_ADV, -1, -1, -1);
}

// Runs only on frame 0, with the arguments scene, fade, chara and menu context, and refuses an
// out-of-range scene. Fade -2 stores the units and event queue and requests the scene with -1.
// Fade -1 becomes 0. Status and skill scenes also take the context and the chara.
void Map_PhaseHandOver(MapScene* s) {
  if (s->phase.frame != 0) return;
  const int16_t scene = s->phase.args[0], fade = s->phase.args[1];
  const int16_t chara = s->phase.args[2], context = s->phase.args[3];
  if (scene < 0 || scene >= SCENE_MAX) return RefusePhase(s, "scene", scene);
  if (fade == -2) {
    Map_StoreUnits(s);
    Map_SaveEventQueue(s);
    System_RequestScene(scene, -1);
  } else {
    Map_LeaveScene(s, scene, fade == -1 ? int16_t{0} : fade);
  }
  System_SetReturnScene(SCENE_MAP);
  System_SetMenuContext(0);
  if (scene == SCENE_STATUS || scene == SCENE_SKILL) {
    System_SetMenuContext(context);
    System_SetReturnScene(SCENE_MAP);
    System_SetMenuChara(chara);
  }
  if (scene == SCENE_BATTLE || scene == SCENE_ADV || scene == SCENE_TITLE) Sound_RequestSeRelease();
}

void Map_PhaseTint(MapScene* s) {
  if (s->phase.frame == 0) Map_StartTint(s, s->phase.args[0], s->phase.args[1], 1);
}

// Squad -1 sets the acted flag of every player squad.
void Map_PhaseSetActed(MapScene* s) {
  const int16_t squad = s->phase.args[0], value = s->phase.args[1];
  if (squad == -1) {
    for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i) Squad_SetActed(i, value);
  } else if (ValidSquad(squad)) {
    Squad_SetActed(squad, value);
  } else {
    return RefusePhase(s, "squad", squad);
  }
  Map_PopEvent(s);
}

void Map_PhaseBattleAtPoint(MapScene* s) {
  const int16_t point = s->phase.args[0];
  // Point 0, and points at or past the point count, are refused.
  if (point < 1 || point >= World_GetPointCount()) return RefusePhase(s, "point", point);
  System_RequestBattleAtPoint(point, s->phase.args[1]);
  Map_InsertEvent(s, MAP_PHASE_BATTLE_SETUP, -1, -1, -1, -1, -1);
  Map_PopEvent(s);
}

// ---- Tint ------------------------------------------------------------------------------

void Map_StartTint(MapScene* s, int16_t mode, int16_t frames, int16_t pop_when_done) {
  // The tint runs as its own task that holds a pointer back to the scene; a frame count below 1
  // becomes 1.
  const uint16_t task = Task_Create(Map_TintTask, sizeof(MapTint));
  auto* t = static_cast<MapTint*>(Task_GetBufferByIndex(task));
  if (!t) return;
  *t = MapTint{};
  t->scene = s;
  // Script data can ask for no frames at all; one frame still ends the tint.
  t->frames = static_cast<uint16_t>(frames < 1 ? 1 : frames);
  t->pop_when_done = static_cast<uint16_t>(pop_when_done);
  t->mode = static_cast<uint16_t>(mode);
}

void Map_TintTask() {
  auto* t = static_cast<MapTint*>(Task_GetBuffer());
  if (!t || !t->scene) return Task_EndSelf();
  MapScene* s = t->scene;
  // Kept at least 1 so the division below never divides by zero.
  if (t->frames < 1) t->frames = 1;
  ++t->count;
  const float f = static_cast<float>(t->count) / static_cast<float>(t->frames);
  // Mode 1 brightens from 128 toward 255, and any other mode darkens from 255 toward 127. Over 12
  // frames, count 6 gives 191 in both: 63.5 + 128 truncated, and 255 - 64.
  const float level = t->mode == 1 ? f * 127.0f + 128.0f : 255.0f - f * 128.0f;
  const auto l = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, std::trunc(level))));
  Map_SetBoardColour(s, l, l, l);
  if (t->count < t->frames) return;
  // Mode 1 ends at full colour and greys the acted units again to 128; other modes end at 128. The
  // task then pops the next event or resumes the script, and ends itself.
  if (t->mode == 1) {
    Map_SetBoardColour(s, 255, 255, 255);
    for (const MapUnit& u : s->units)
      if (u.acted) Object_SetColor(Obj(u.object), 128, 128, 128);
  } else {
    Map_SetBoardColour(s, 128, 128, 128);
  }
  if (t->pop_when_done)
    Map_PopEvent(s);
  else
    Sim_ResumeFromEffect(s);
  Task_EndSelf();
}

// ---- Words -----------------------------------------------------------------------------

void Map_SetMessageFramePos(MapScene* s, float x, float y) {
  // All nine frame objects move together, the text sits 32 right of and 8 below the frame, and the
  // position is kept in frame_pos_x and frame_pos_y.
  for (uint16_t o : s->frame_objects) Object_SetPosition(Obj(o), x, y, 0);
  MsgWin_SetTextPosition(x + 32, y + 8);
  s->frame_pos_x = x;
  s->frame_pos_y = y;
}

int16_t Map_IsMessageReady(const MapScene* s) { return static_cast<int16_t>(s->message_ready); }
void Map_SetMessageReady(MapScene* s, int16_t ready) { s->message_ready = static_cast<uint16_t>(ready); }
int16_t Map_GetStopRequest(const MapScene* s) { return static_cast<int16_t>(s->script_stop_request); }
void Map_SetStopRequest(MapScene* s, int16_t stop) { s->script_stop_request = static_cast<uint16_t>(stop); }
void Map_GetCursorMapPos(const MapScene* s, float out[2]) {
  out[0] = s->cursor_map_x;
  out[1] = s->cursor_map_y;
}
int16_t Map_IsPointWindowOpen(const MapScene* s) { return static_cast<int16_t>(s->hover.point_window_open); }
int16_t Map_GetHoverWindowOpen(const MapScene* s) { return static_cast<int16_t>(s->hover.squad_window_open); }
void Map_HidePointCursor(MapScene* s) { Object_Hide(Obj(s->hover.cursor_object)); }
int Map_IsUnitInUse(const MapScene* s, int16_t squad) {
  return ValidSquad(squad) && s->units[squad].in_use == 1;
}
void Map_SetUnitMembers(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  for (int16_t k = 0; k < 3; ++k)
    s->units[squad].member[k] = static_cast<uint16_t>(Squad_GetMember(squad, k));
}
void Map_SetUnitPos(MapScene* s, int16_t squad, int32_t x, int32_t y) {
  if (!ValidSquad(squad)) return;
  s->units[squad].x = x;
  s->units[squad].y = y;
}
void Map_SetUnitPosFromPoint(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  int32_t pos[2];
  Map_GetLocationPos(pos, static_cast<int16_t>(s->units[squad].point));
  Map_SetUnitPos(s, squad, pos[0], pos[1]);
}
// Only kinds 0 to 2, the enemy textures, are accepted. The unit's stored texture and its object
// change together.
void Map_SetUnitTexture(MapScene* s, int16_t squad, int16_t kind) {
  if (!ValidSquad(squad) || kind < 0 || kind > 2) return;
  s->units[squad].texture = s->enemy_textures[kind];
  Object_SetTexture(Obj(s->units[squad].object), Obj(s->enemy_textures[kind]));
}
int16_t Map_GetPreviousPhase(const MapScene* s) { return s->phase.previous; }

// ---- Scene sprites ---------------------------------------------------------------------

void Map_CreatePanels(MapScene* s) {
  // Two hidden blank 512 by 512 sheets, at x -128 and 256, which Map_SceneEntry hands to the
  // script task.
  for (int i = 0; i < 2; ++i) {
    const int16_t o = Object_CreateFromTexture(Texture_CreateBlankVram(512, 512, -1));
    Object_SetSize(o, 512, 512);
    Object_SetPosition(o, static_cast<float>(i * 384 - 128), 0, 0);
    Object_Hide(o);
    s->panel_objects[i] = static_cast<uint16_t>(o);
  }
}

void Map_CreateMessageFrame(MapScene* s) {
  struct Piece {
    float x, y, w, h, sx, sy, sw, sh;
  };
  // Corners, top and bottom edges, side edges, as the story screen cuts them.
  static constexpr Piece kPieces[8] = {
      {0, 392, 19, 19, 0, 0, 19, 19},     {0, 461, 19, 19, 0, 19, 19, 19}, {621, 392, 19, 19, 19, 0, 19, 19},
      {621, 461, 19, 19, 19, 19, 19, 19}, {19, 392, 602, 4, 38, 0, 15, 4}, {19, 476, 602, 4, 38, 4, 15, 4},
      {0, 411, 4, 50, 38, 8, 4, 15},      {636, 411, 4, 50, 42, 8, 4, 15},
  };
  const float fx = s->frame_x, fy = s->frame_y;
  const int16_t back = Object_Create2D(INDEXBUF_QUAD, Polygon_CreateRect(0, 0, 1, 1), -1);
  Object_SetGeometryMode(back, 1);
  Object_SetBlendMode(back, kBlendAlpha);
  Object_SetCombineMode(back, 2);
  Object_SetSize(back, 632, 80);
  // Pivots are offset by the frame position. With the frame at (0, 392), the back gets pivot (-4,
  // -4) and piece 0 gets pivot (0, 0), so Map_SetMessageFramePos moves every piece with a single
  // position.
  Object_SetPivot(back, -(4 - fx), -(396 - fy));
  Object_SetColor(back, 0, 0, 255);
  Object_SetAlpha(back, 128);
  Object_Hide(back);
  // The back is entry 8 of frame_objects, and the eight pieces fill entries 0 to 7.
  s->frame_objects[8] = static_cast<uint16_t>(back);
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_FRAME_PIECES, -1);
  for (int i = 0; i < 8; ++i) {
    const Piece& p = kPieces[i];
    // Each piece cuts its source rectangle from the pieces sheet and is stretched to its size on
    // screen.
    const int16_t o = Object_CreateFromTextureRect({p.sx, p.sy}, {p.sw, p.sh}, {0, 0}, {64, 64}, texture);
    Object_SetSize(o, p.w, p.h);
    Object_SetPivot(o, -(p.x - fx), -(p.y - fy));
    Object_Hide(o);
    s->frame_objects[i] = static_cast<uint16_t>(o);
  }
}

// A unit quad that does not face the camera.
void Map_CreateDestMarker(MapScene* s) {
  s->destination_marker_object =
      static_cast<uint16_t>(CreateUnitQuad(s, Texture_LoadFileVram(MAP_PICTURE_DEST_MARKER, -1)));
  Object_SetBillboard(Obj(s->destination_marker_object), 0);
}

void Map_CreatePlayerUnitSprites(MapScene* s) {
  for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i) {
    const int16_t texture = Texture_LoadFileVram(static_cast<int16_t>(MAP_PICTURE_PLAYER_UNIT0 + i), -1);
    s->units[i].texture = static_cast<uint16_t>(texture);
    s->units[i].object = static_cast<uint16_t>(CreateUnitQuad(s, texture));
  }
}

void Map_CreateEnemyUnitSprites(MapScene* s) {
  for (int k = 0; k < 3; ++k)
    s->enemy_textures[k] =
        static_cast<uint16_t>(Texture_LoadFileVram(static_cast<int16_t>(MAP_PICTURE_ENEMY_UNIT + k), -1));
  for (int16_t i = MAP_PLAYER_SQUADS; i < MAP_UNIT_MAX; ++i) {
    // Kind 2 when the second member is a boss, else 1 for an elite squad, else 0. The same index
    // picks among the textures Map_SetUnitTexture uses.
    const int kind = Chara_IsBoss(Squad_GetMember(i, 1)) ? 2 : Squad_IsElite(i) ? 1 : 0;
    s->units[i].texture = s->enemy_textures[kind];
    s->units[i].object = static_cast<uint16_t>(CreateUnitQuad(s, Obj(s->enemy_textures[kind])));
  }
}

// The ghost is a unit quad with no texture at alpha 128.
void Map_CreateGhostSprite(MapScene* s) {
  const int16_t o = CreateUnitQuad(s, -1);
  Object_SetAlpha(o, 128);
  s->ghost_object = static_cast<uint16_t>(o);
}

void Map_CreateScrollArrows(MapScene* s) {
  static constexpr int16_t kArrows[8] = {6192, 6191, 6189, 6196, 6193, 6190, 6195, 6194};
  // Eight arrow textures are loaded. The single arrow object starts with the first of them, 32 by
  // 32 and hidden.
  for (int d = 0; d < 8; ++d)
    s->arrow_texture[d] = static_cast<uint16_t>(Texture_LoadFileVram(kArrows[d], -1));
  const int16_t o = Object_CreateFromTexture(Obj(s->arrow_texture[0]));
  Object_SetSize(o, 32, 32);
  Object_SetAlpha(o, 255);
  Object_Hide(o);
  s->arrow_object = static_cast<uint16_t>(o);
}
