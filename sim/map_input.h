// The player's input on the map and the command menu's words it drives.
#pragma once
#include <cstdint>

struct MapMenu;
struct MapScene;

// Starts choosing a destination for a player squad.
void Map_SelectForMove(MapScene* scene, int16_t squad);

// The command menu's move order: the squad goes from one base to another.
void Map_RequestMenuMove(MapScene* scene, int16_t squad, int16_t from, int16_t to);

void MapMenu_OpenCommandPage(MapMenu* menu);
void MapMenu_OpenPage(MapMenu* menu, int16_t page, int16_t close_mode, int16_t forget);
void MapMenu_SetCloseRequest(MapMenu* menu, int16_t value);
