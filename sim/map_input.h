// The player's input on the map and the command menu's words it drives.
#pragma once
#include <cstdint>

// The command menu and the hover windows the map's input opens.
#include "sim/menu/map_menu.h"

struct MapMenu;
struct MapScene;

// Starts choosing a destination for a player squad.
void Map_SelectForMove(MapScene* scene, int16_t squad);
// Hides what the choice shows: the hover windows, the point cursor, the route and
// destination markers and the ghost.
void Map_EndSelection(MapScene* scene);
// One frame of the choice (while move_select is set).
void Map_RunSelection(MapScene* scene);
// The command menu's base-to-base move order, carried out by the play phase.
void Map_RequestMenuMove(MapScene* scene, int16_t squad, int16_t from_base, int16_t to_base);

// The pointer: the squad and the point it rests on, whether one is hovered.
int Map_HoverSquad(MapScene* scene);
void Map_HoverPoint(MapScene* scene);

// Hit tests. x, y of Map_HitSquad are relative to the shown screen, those of
// Map_HitPoint map pixels; -1 and 0 when nothing is hit.
int16_t Map_HitSquad(const MapScene* scene, int32_t x, int32_t y);
int16_t Map_HitPoint(int32_t x, int32_t y);
int16_t Map_SquadUnderPointer(const MapScene* scene);
// The map pixel under the pointer.
void Map_GetPointerMapPixel(const MapScene* scene, int32_t out[2]);
// The point of the object's plane under screen pixel (x, y), in the object's own
// space; false when the pointer's ray runs parallel to it.
bool Map_ProjectPointer(int16_t object, float x, float y, float out[2]);
// The screen pixel of an object's origin with a camera that looks at it.
void Map_ObjectToScreenCentred(int16_t object, int16_t out[2]);

// Camera placement: zoom 0 sets the camera's distance to 400, 1 to 600, others keep it.
void Map_LookAtPoint(MapScene* scene, int16_t point, int16_t zoom);
void Map_LookAtSquad(MapScene* scene, int16_t squad, int16_t zoom);
void Map_MoveViewToFirstSquad(MapScene* scene);
void Map_PlaceUnitSprite(MapScene* scene, int16_t squad);

// The command menu's move order: the squad goes from one base to another.
void Map_RequestMenuMove(MapScene* scene, int16_t squad, int16_t from, int16_t to);

// The pulse of the point highlights: the step of a frame counter (0..64 and back) and
// the highlight's size at that step on the point.
int16_t Map_PulseStep(int16_t counter);
float Map_PulseScale(int16_t point, int16_t step);
// Puts a highlight sprite on a point with the shape of its type, or the lock sign.
void Map_PlacePointHighlight(MapScene* scene, int16_t object, int16_t point, bool locked);
