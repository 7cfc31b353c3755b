// Scene 5, the strategy map: its work record, the phase machine that runs one phase
// handler a frame, the queue of phases that follow one another, the turn cycle of the
// two sides, and the words other parts of the map read and write.
//
// The squads live in the saved game state; while the scene runs its units mirror
// them. Everything the map must keep across another scene (squads, side, the phase
// queue, the view) goes back into the game state before the map leaves.
#pragma once
#include <cstdint>

#include "SYSTEM/game_words.h"
#include "SYSTEM/save_records.h"
#include "sim/map_phases.h"
#include "sim/map_roads.h"
#include "sim/map_route.h"

struct MapMenu;
struct SaveLoadWindow;

constexpr int MAP_UNIT_MAX = 60;
constexpr int MAP_PLAYER_SQUADS = 6;
constexpr int MAP_EVENT_MAX = 256;
constexpr int MAP_TILE_CELLS = 16;
constexpr int MAP_TILE_CACHE = 72;
constexpr int MAP_BASE_WORDS = 37;
constexpr int MAP_OPENING_FRAMES = 9;
constexpr int MAP_POINT_MARKER_MAX = 250;  // points that can carry a mark

// Pictures of the map scene.
constexpr int16_t MAP_PICTURE_TILE0 = 9571;  // variant 0: + 8 row + column
constexpr int16_t MAP_PICTURE_HIGHLIGHTS = 9643;
constexpr int16_t MAP_PICTURE_DEST_MARKER = 9645;
constexpr int16_t MAP_PICTURE_ARRIVAL = 9646;
constexpr int16_t MAP_PICTURE_FLASH = 9647;
constexpr int16_t MAP_PICTURE_PLAYER_UNIT0 = 9698;  // + squad 0..5
constexpr int16_t MAP_PICTURE_ENEMY_UNIT = 9704;    // normal, elite, boss
constexpr int16_t MAP_PICTURE_BEACON = 10351;
constexpr int16_t MAP_PICTURE_EMPHASIS = 24596;
constexpr int16_t MAP_PICTURE_BACKGROUND = 6063;
constexpr int16_t MAP_PICTURE_FRAME_PIECES = 25042;

struct MapUnit {
  uint16_t member[3];  // chara_no, 0 empty
  int32_t x, y;        // map pixels
  uint16_t visible;
  uint16_t point;
  uint16_t in_use;
  uint16_t acted;
  uint16_t object;
  uint16_t texture;
};

// The phase machine: the running phase with its arguments and the frames it has run,
// the phase before it, and the queue of the phases that follow (sim/map_turn.cpp).
struct MapPhaseState {
  int16_t current;  // a MapPhase
  int16_t args[5];
  int32_t frame;
  uint16_t restart;  // the running phase starts again from its first frame
  int16_t previous;
  MapPhaseEvent events[MAP_EVENT_MAX];
  int16_t event_count, event_read, event_inserted;
};

// The board view (sim/map_view.cpp): the tiles with their cache, the layers and the
// board's own objects, the scroll, the look-at request and the tilt.
struct MapBoardView {
  uint16_t tile_objects[MAP_TILE_CELLS];
  int16_t tile_textures[MAP_TILE_CELLS];
  int16_t tile_sources[MAP_TILE_CELLS];
  int16_t tile_cache[MAP_TILE_CACHE];
  int16_t blank_tile_texture;
  // Copies of the tiles made since the scene began (a scroll makes 16).
  uint32_t tile_copies;
  int16_t x, y;
  int16_t scroll_x, scroll_y;
  int16_t look_at_request, look_at_x, look_at_y;
  int16_t tilt_active, mode, tilt_frame;
  uint16_t tilt_object, mesh_object, squad_root_object;
  uint16_t marker_root_object, squad_layer_object;
  uint16_t background_objects[3];
  float background_phase[3];
  int16_t point_highlight_polygons[12];
  // The squad effects' sprites on the board (run by sim/map_squad_fx.cpp).
  uint16_t flash_objects[MAP_UNIT_MAX];
  uint16_t emphasis_object, arrival_object, beacon_object;
};

// The road walk of a moving squad (sim/map_move.cpp): `road` points at the variant's
// row, or at `straight` for a road without waypoints.
struct MapWalk {
  const RoadRow* road;
  RoadRow straight;
  int16_t segments, index, step;
  float dx, dy, x, y;
};

// The phase banners and the result screen (sim/map_banners.cpp, sim/map_result.cpp):
// the banner of the running phase, the six banner sprites over two-banner pictures
// (the pair now in `texture` and its loaded picture), the side banners of the player
// and the enemy; the result sprites, the bonus labels, the digit groups and the rank
// entry the result screen pays.
struct MapBanners {
  int16_t current;
  uint16_t objects[6], side_objects[2];
  int16_t texture, pair, picture;
  uint16_t result_objects[15], bonus_objects[4];
  uint16_t result_digits[4][3], result_long_digits[5][9];
  int32_t result_bonus[4];  // stock, mana, character 1's and the party's tendency
  int16_t result_rank;
};

// The enemy phase's steps (sim/map_enemy.cpp): which enemy squad is on, whether it is
// done or moving, and the frames of its step.
struct MapEnemyPhase {
  int16_t index, done, moving, frames;
};

// What the pointer rests on (sim/map_pointer.cpp): the point and squad under it, the
// pulse of the point cursor, and whether their windows are open.
struct MapHover {
  int16_t point, pulse, squad;
  uint16_t point_window_open, squad_window_open;
  uint16_t cursor_object;
};

struct MapScene {
  MapPhaseState phase;
  uint16_t side;
  uint16_t side_caption;
  MapBoardView view;
  MapRouteSearch route;
  MapWalk walk;
  MapBanners banners;
  MapEnemyPhase enemy;
  MapHover hover;

  MapUnit units[MAP_UNIT_MAX];
  uint16_t enemy_textures[3];
  MapMenu* menu;
  SaveLoadWindow* save_load;
  uint16_t menu_open;
  uint16_t map_task;
  uint16_t sim_task;
  int16_t start_frames;

  // The map's scripts and their message frame: the script numbers, the stop request,
  // the frame's position, pieces and panels.
  int16_t script_no;
  int16_t sim_script_no;
  uint16_t script_stop_request;
  uint16_t message_ready;
  float frame_pos_x, frame_pos_y;
  int16_t frame_x, frame_y;
  uint16_t frame_objects[9];  // 8 border pieces, then the background
  uint16_t panel_objects[2];
  uint16_t caption_object;

  // Input: both buttons, the pointer on the map, the scroll arrows.
  uint16_t both_buttons_held;
  uint16_t shift_with_r;  // 1 while R is down and Shift was down as it went down
  float cursor_map_x, cursor_map_y;
  uint16_t arrow_texture[8];
  uint16_t arrow_object;

  // Event lists: the stage's base list and the optional lists with their counts, and
  // what the last pass and battle left for the next one.
  void* event_list_base;
  void* event_lists[15];
  int16_t event_list_counts[16];
  uint16_t event_took_scene;
  uint16_t move_battle_due;
  BattleRequest battle_copy;
  uint16_t battle_won;

  // The destination choice and the squad move it asks for (sim/map_select.cpp,
  // sim/map_move.cpp), and the jump of a squad between bases.
  int16_t move_select, selected_squad, hover_destination;
  int16_t route_length, move_pending, move_destination, move_squad, move_from_menu;
  int16_t menu_move_args[3];
  int16_t route_pulse;     // frames of the destination choice; a scroll starts it again
  int16_t previous_point;  // where the last squad move began
  int16_t neighbours[5];   // the neighbours of the squad whose destination is chosen
  uint16_t ghost_object;
  uint16_t route_marker_objects[5];
  uint16_t destination_marker_object;
  int16_t warp_squad, warp_frames;

  // Squad effects: the squad of a phase's effect, the emphasis and the beacon that run
  // across phases.
  int16_t effect_squad;
  int16_t emphasis_active, emphasis_frame, emphasis_squad, emphasis_hold;
  int16_t beacon_active, beacon_frame, beacon_point;

  // Words of the notices' skill visit and the base captures.
  int16_t skill_visit_pending;
  int16_t base_capture[MAP_BASE_WORDS];
  // The marker task numbers of each point's mark (the second only for mark 4).
  int16_t point_markers[MAP_POINT_MARKER_MAX][2];
};

// Tint task: dims the board to half or brightens it back.
struct MapTint {
  MapScene* scene;
  uint16_t count;
  uint16_t frames;
  uint16_t pop_when_done;
  uint16_t mode;  // 0 dim, 1 brighten
};

using MapPhaseHandler = void (*)(MapScene*);
// Handlers of the phases by phase - 1 (MAP_PHASE_MAX of them).
extern const MapPhaseHandler MAP_PHASE_TABLE[];

// The scene.
void Map_SceneEntry();
void Map_InitScene(MapScene* scene);
void Map_RestoreUnits(MapScene* scene);
// With the game-over flag set: the game-over dialog and caption of its cause, and true.
bool Map_StartGameOver(MapScene* scene);
void Map_Task();
// One frame of the scene's work on its record (the task's body).
void Map_RunFrame(MapScene* scene);
// The live scene's record, null when scene 5 is not running.
MapScene* Map_GetScene();

// Phases.
void Map_SetPhase(MapScene* scene, int16_t phase, int16_t a0, int16_t a1, int16_t a2, int16_t a3);
void Map_SetPhaseFromEvent(MapScene* scene, int16_t type, const int16_t* args);
void Map_LeaveScene(MapScene* scene, int16_t next_scene, int16_t fade);
void Map_StoreUnits(MapScene* scene);
void Map_StartTint(MapScene* scene, int16_t mode, int16_t frames, int16_t pop_when_done);
void Map_TintTask();
void Map_SetMessageFramePos(MapScene* scene, float x, float y);
void Map_PhaseScript(MapScene* scene);
void Map_PhasePlay(MapScene* scene);
void Map_PhaseToAdv(MapScene* scene);
void Map_PhaseHandOver(MapScene* scene);
void Map_PhaseTint(MapScene* scene);
void Map_PhaseSetActed(MapScene* scene);
void Map_PhaseBattleAtPoint(MapScene* scene);
// The handlers of the other phases, each in the file of the part of the map it
// belongs to.
void Map_PhaseBanner(MapScene* scene);
void Map_PhasePointBeacon(MapScene* scene);
void Map_PhaseEmphasis(MapScene* scene);
void Map_PhaseNewSquad(MapScene* scene);
void Map_PhaseRemoveSquad(MapScene* scene);
void Map_PhaseBattleSetup(MapScene* scene);
void Map_PhaseNotice(MapScene* scene);
void Map_PhaseEvents(MapScene* scene);
void Map_PhaseDialog(MapScene* scene);
void Map_PhaseCaption(MapScene* scene);
void Map_PhaseToScenario(MapScene* scene);
void Map_PhaseResult(MapScene* scene);
void Map_PhaseBlink(MapScene* scene);
void Map_PhaseView(MapScene* scene);
void Map_PhaseLoadStage(MapScene* scene);
void Map_PhaseSavePrompt(MapScene* scene);
void Map_PhaseMarkerEffect(MapScene* scene);
void Map_PhaseRewardChoice(MapScene* scene);

// Word accessors.
int16_t Map_IsMessageReady(const MapScene* scene);
void Map_SetMessageReady(MapScene* scene, int16_t ready);
int16_t Map_GetStopRequest(const MapScene* scene);
void Map_SetStopRequest(MapScene* scene, int16_t stop);
void Map_GetCursorMapPos(const MapScene* scene, float out[2]);
int16_t Map_IsPointWindowOpen(const MapScene* scene);
int16_t Map_GetHoverWindowOpen(const MapScene* scene);
void Map_HidePointCursor(MapScene* scene);
int Map_IsUnitInUse(const MapScene* scene, int16_t squad);
void Map_SetUnitMembers(MapScene* scene, int16_t squad);
void Map_SetUnitPos(MapScene* scene, int16_t squad, int32_t x, int32_t y);
void Map_SetUnitPosFromPoint(MapScene* scene, int16_t squad);
void Map_SetUnitTexture(MapScene* scene, int16_t squad, int16_t kind);
int16_t Map_GetPreviousPhase(const MapScene* scene);

// The phase queue.
void Map_PushEvent(MapScene* scene, int16_t type, int16_t a0, int16_t a1, int16_t a2, int16_t a3);
void Map_InsertEvent(MapScene* scene, int16_t type, int16_t a0, int16_t a1, int16_t a2, int16_t a3,
                     int16_t a4);
void Map_InsertEventRecord(MapScene* scene, int16_t type, const int16_t* args);
void Map_PopEvent(MapScene* scene);
void Map_ClearEventQueue(MapScene* scene);
void Map_SaveEventQueue(MapScene* scene);
int16_t Map_PeekEventType(const MapScene* scene);
int16_t Map_FindQueuedEvent(const MapScene* scene, int16_t type);
void Map_QueueDialog(MapScene* scene, int16_t type, int16_t mode, int16_t game_flag);

// The turn cycle.
void Map_StartSidePhase(MapScene* scene);
void Map_EndSidePhase(MapScene* scene);
void Map_ClearActed(MapScene* scene, int16_t side);
int Map_CountDoneSquads(const MapScene* scene);
void Map_HealOnBases(MapScene* scene);
void Map_HealSquad(int16_t squad);
void Map_QueueSkillCharas();
void Map_ArriveAtBase(MapScene* scene, int16_t base, int16_t squad);
int16_t Map_GetBaseShare(int16_t kind);

// Squad sprites.
void Map_CreatePlayerUnitSprites(MapScene* scene);
void Map_CreateEnemyUnitSprites(MapScene* scene);
void Map_CreateGhostSprite(MapScene* scene);
void Map_CreateDestMarker(MapScene* scene);
void Map_CreatePanels(MapScene* scene);
void Map_CreateMessageFrame(MapScene* scene);
void Map_CreateScrollArrows(MapScene* scene);

// The map's script interpreter (sim/sim_script.h).
uint16_t Sim_CreateTask(uint16_t panel_a, uint16_t panel_b, uint16_t map_task);
int Sim_Start(MapScene* scene, int16_t script, int16_t flags);
int Sim_TakeDone(MapScene* scene);
void Sim_ResumeFromEffect(MapScene* scene);

// The result screen's and the full-screen caption's sprites (map_result.cpp, map_phases_misc.cpp).
void Map_CreateResultSprites(MapScene* scene);
void Map_CreateCaptionSprite(MapScene* scene);
// The command menu (sim/menu/map_menu.h).
MapMenu* MapMenu_Create(MapScene* scene);
int16_t MapMenu_GetPage(const MapMenu* menu);
void MapMenu_ClosePointWindow(MapMenu* menu);
void MapMenu_CloseHoverWindow(MapMenu* menu);
void Map_CreateBanners(MapScene* scene);
void MapEvent_LoadLists(MapScene* scene);
void Map_UpdateCursorMapPos(MapScene* scene);
void Map_UpdatePointBeacon(MapScene* scene);
void Map_UpdateEmphasis(MapScene* scene);
void Map_WalkEnemySquad(MapScene* scene);
void Map_WalkPlayerSquad(MapScene* scene);
void Map_WarpPlayerSquad(MapScene* scene);
void Map_EnemyStep(MapScene* scene);
void Map_ToggleViewMode(MapScene* scene);
int Map_HandleKeys(MapScene* scene);
int Map_HandleClick(MapScene* scene);
void Map_HandlePointer(MapScene* scene);
void Map_HideEdgeArrow(MapScene* scene);
void Map_ClearBaseCaptures(MapScene* scene);
int16_t Map_GetBaseCapture(const MapScene* scene, int16_t base);
void Map_SetBaseCapture(MapScene* scene, int16_t base, int16_t value);
void Map_QueueNotice(MapScene* scene, int16_t kind, int16_t a, int16_t b, int16_t c, int16_t d);
void Map_SetBoardColour(MapScene* scene, uint8_t r, uint8_t g, uint8_t b);
