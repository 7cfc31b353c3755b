// The layout of the map's event lists in the event archive: every entry a 4-byte head,
// then records of two conditions and two actions, three words a clause; the base list
// of stage n is entry n and optional list k (1..15) entry k + 29. The map reads the
// lists by this layout and talvin-demo writes them by the same one.
#pragma once
#include <cstdint>

constexpr int MAP_EVENT_RECORD_MAX = 1024;  // room of each list
constexpr int MAP_EVENT_OPTIONAL_LISTS = 15;
constexpr int MAP_EVENT_CONDITIONS = 39;
constexpr int MAP_EVENT_ACTIONS = 77;
constexpr int MAP_EVENT_RECORD_BYTES = 48;
// Optional list k (1..15) is the archive entry k + 29.
constexpr int MAP_EVENT_OPTIONAL_ENTRY0 = 29;

struct MapEventClause {
  int32_t op;
  int32_t a1, a2;
};
// Clauses 0 and 1 are conditions, 2 and 3 actions.
struct MapEventRecord {
  MapEventClause clause[4];
};
static_assert(sizeof(MapEventRecord) == MAP_EVENT_RECORD_BYTES);
