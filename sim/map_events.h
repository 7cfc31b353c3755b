// The map's event lists: records of two conditions and two actions read from the
// event archive, the base list of the stage and up to 15 optional lists. A pass over
// the lists runs the actions of every record whose two conditions hold; the actions
// change the game state at once and queue map phases that run after the pass.
// Records are not consumed, so the data guards one-shot records itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sim/map_event_format.h"
#include "sim/map_scene.h"

// The records of list `list` (0 the base list, 1..15 the optional ones) and their count.
MapEventRecord* MapEvent_GetList(MapScene* scene, int list);
int16_t MapEvent_GetCount(const MapScene* scene, int list);

// Reads entry `entry` of the event archive into `buffer` (room for 1,024 records) and
// returns the count of whole records; a failed read gives 0, a longer list is cut to
// the room there is.
int16_t MapEvent_LoadList(int16_t entry, MapEventRecord* buffer);
// Records from the bytes of an entry without its head: (size / 48), at most 1,024.
int16_t MapEvent_DecodeList(const uint8_t* body, size_t size, MapEventRecord* buffer);
// The base list of the current stage, and every enabled optional list.
void MapEvent_LoadLists(MapScene* scene);
// Loads optional list k (1..15) from its entry.
void MapEvent_LoadOptionalList(MapScene* scene, int16_t k);

// One pass: the base list, then on maps of variant 0 the enabled optional lists.
void MapEvent_RunLists(MapScene* scene);
// One condition (1 true, 0 false; an unknown op is false) and one action (an unknown op
// does nothing).
int MapEvent_TestCondition(MapScene* scene, int32_t op, int32_t a1, int32_t a2);
void MapEvent_RunAction(MapScene* scene, int32_t op, int32_t a1, int32_t a2);

// Values the conditions share with the actions.
// The point of a character: -1 while it is with no side, 9 in no squad.
int16_t MapEvent_CharaPoint(int16_t chara);
// Whether an argument names a point of the current map (1..count - 1).
bool MapEvent_IsPoint(int32_t point);
bool MapEvent_IsBase(int32_t base);
bool MapEvent_IsSquad(int32_t squad);
// Logs a refused argument of a condition or an action.
void MapEvent_Refuse(const char* kind, int32_t op, const char* what, int32_t value);
