// The board of the strategy map: a tilted 4 x 4 grid of 256 x 240 tiles refilled as
// the view scrolls, the drifting background behind it, the squad sprites on their
// points and the effect sprites, and the camera rule of the map.
//
// Map positions are map pixels, x right and y down. A sprite under the squad root at
// map pixel (x, y) stands at ((x - 256 scroll_x) 1.25, -(y - 240 scroll_y), 0).
#pragma once
#include <cstdint>

struct MapScene;

void MapView_CreateBoard(MapScene* scene);
void MapView_CreatePointHighlights(MapScene* scene);
void MapView_CreateFlashSprites(MapScene* scene);
void MapView_CreateEmphasisSprite(MapScene* scene);
void MapView_CreateArrivalSprite(MapScene* scene);
void MapView_CreatePointBeacon(MapScene* scene);
void MapView_CreateBackgroundLayers(MapScene* scene);
void MapView_AnimateBackground(MapScene* scene);

void MapView_LookAt(MapScene* scene, float x, float y, int16_t smooth);
void MapView_LookAtRelative(MapScene* scene, float dx, float dy, int16_t smooth);
void MapView_LookAtUnit(MapScene* scene, int16_t squad);
void MapView_RequestLookAt(MapScene* scene, float x, float y);
void MapView_ScrollToTile(MapScene* scene, int16_t column, int16_t row);
void MapView_GetScrollTile(const MapScene* scene, int32_t out[2]);
void MapView_GetLookAt(const MapScene* scene, int32_t out[2]);
// The picture of map tile (column, row) of the variant and its cache index; -1 and -1
// for a cell without a picture (it shows the blank tile).
void MapView_TilePicture(int16_t variant, int16_t column, int16_t row, int16_t* picture, int16_t* cache);

void MapView_SpreadSquads(MapScene* scene);
// Offsets of n squads on one point (out holds n pairs).
void MapView_GetSpreadOffsets(int32_t (*out)[2], int16_t n);
// Places the unit's sprite at the unit's position.
void MapView_PlaceUnitSprite(MapScene* scene, int16_t squad);
// Places a sprite under the squad root at map pixel (x, y) and depth z.
void MapView_PlaceSprite(const MapScene* scene, int16_t object, int32_t x, int32_t y, float z);
// Sets the four texture coordinates of a one-quad polygon in its vertex order.
void MapView_SetQuadUv(int16_t polygon, const float (&uv)[4][2]);

void Map_MarkActed(MapScene* scene, int16_t squad);
void Map_SetUnitActed(MapScene* scene, int16_t squad, int16_t flag);
void Map_PlaceUnitAtSquadPoint(MapScene* scene, int16_t squad);
