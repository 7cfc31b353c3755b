// The player's input on the map and the command menu's words it drives.
#pragma once
#include <cstdint>

struct MapMenu;
struct MapScene;

// Starts choosing a destination for a player squad.
void Map_SelectForMove(MapScene* scene, int16_t squad);

void MapMenu_OpenCommandPage(MapMenu* menu);
void MapMenu_OpenPage(MapMenu* menu, int16_t page, int16_t a, int16_t b);
void MapMenu_SetCloseRequest(MapMenu* menu, int16_t value);
