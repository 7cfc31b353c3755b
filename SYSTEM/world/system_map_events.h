// The saved copy of the strategy map's event queue (the map keeps its queue in its
// own task and stores it here when it leaves, so that it survives battles and
// scenarios and goes into every save), and small helpers the map and the battle
// share: a point's stats with the bonuses of its base, and float-array setters.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"

// Every entry {0, -1, -1, -1, -1, -1}; count, read index and pending index 0.
void System_ClearMapEventQueue();
// Clears the copy, then copies source[first .. count - 1] to entries 0 onward (count
// taken at most 256, first at least 0): count := the number copied, read index := 0,
// pending index := pending.
void System_SaveMapEventQueue(const MapPhaseEvent* source, int16_t count, int16_t first, int16_t pending);
// All 256 entries and the three words; a null output is passed over.
void System_LoadMapEventQueue(MapPhaseEvent* destination, int16_t* count, int16_t* read, int16_t* pending);

// out := the six bonuses of the facilities of the base on the point (0 without one).
void World_SumBaseFacilityBonuses(int16_t point, int16_t* out);
// out := the point's six values plus its base's facility bonuses.
void World_GetPointStats(int16_t point, int16_t* out);

void System_SetFloat2(float* out, float a, float b);
void System_SetFloat4(float* out, float a, float b, float c, float d);
