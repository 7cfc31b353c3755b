// What happens to squads on the map: the effects of phases 6-9 and 18 with the
// emphasis and the beacon that run across phases, the three moves of the play phase
// (a player squad's road walk, its warp between bases, an enemy squad's road walk),
// and the enemy phase that picks each enemy squad's step.
#pragma once
#include <cstdint>

struct MapMenu;
struct MapScene;

constexpr int16_t MAP_WALK_FRAMES = 54;
constexpr int16_t MAP_WARP_FRAMES = 130;
constexpr int16_t MAP_ENEMY_AI_SQUADS = 54;
constexpr int16_t MAP_SE_FLASH = 7, MAP_SE_APPEAR = 10, MAP_SE_WARP = 247, MAP_SE_WALK = 251;
constexpr int16_t MAP_VOICE_WARP = 44;

// Emphasis: mode 1 names the squad without starting the sprite (phase 7 starts it);
// with hold the sprite stays until Map_StopEmphasis.
void Map_SetEmphasis(MapScene* scene, int16_t squad, int16_t mode, int16_t hold);
void Map_StopEmphasis(MapScene* scene);
// A new enemy squad of the template on the point, shown or hidden; its squad, -1 when
// none could be made.
int16_t Map_CreateEnemyUnit(MapScene* scene, int16_t template_no, int16_t point, int16_t visible);

// The road walk's set-up from point `from` to its neighbour `to`, and one frame of it
// that moves the sprite (and the walk position) by the current segment's step.
void Map_StartWalk(MapScene* scene, int16_t from, int16_t to);
void Map_WalkStep(MapScene* scene, int16_t object, int32_t frame);

void Map_EnemyTurn(MapScene* scene);
void Map_EnemyDecide(MapScene* scene, int16_t squad);

// The view glides to a squad (sim/map_viewctl.cpp); an object's screen pixel.
void Map_MoveViewToSquad(MapScene* scene, int16_t squad, int16_t frames, int16_t zoom);
// The zoom the map asks for around moves, withdrawals and battles: `zoom`, or 0 while
// the option that keeps the map's distance is set.
int16_t Map_Zoom(int16_t zoom);
void Map_ObjectToScreen(int16_t object, int16_t out[2]);
// Of the command menu: the point overview window closes.
void MapMenu_HideOverview(MapMenu* menu);
