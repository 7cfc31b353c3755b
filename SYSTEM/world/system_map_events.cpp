// The saved map event queue and the point-stat and float helpers.
#include "SYSTEM/world/system_map_events.h"

#include <algorithm>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"

namespace {

// The value each queue entry takes when the queue is cleared: a first word of 0 and five words of
// -1.
constexpr MapPhaseEvent kCleared = {0, {-1, -1, -1, -1, -1}};

}  // namespace

// Every entry is overwritten, not only those below the count, so a later save that copies fewer
// entries leaves no stale ones behind.
void System_ClearMapEventQueue() {
  SavedGameState& s = g_System.saved;
  std::fill(std::begin(s.map_events), std::end(s.map_events), kCleared);
  s.event_queue_count = 0;
  s.event_queue_read = 0;
  s.event_queue_pending = 0;
}

void System_SaveMapEventQueue(const MapPhaseEvent* source, int16_t count, int16_t first, int16_t pending) {
  SavedGameState& s = g_System.saved;
  System_ClearMapEventQueue();
  // count is an end index into source, not a length. With count 10 and first 3, source[3..9] land
  // in entries 0..6 and the stored count is 7; a first at or past count copies nothing.
  const int end = std::min<int>(count, MAP_PHASE_EVENT_MAX);
  const int begin = std::max<int>(first, 0);
  int n = 0;
  // A null source still leaves the queue cleared and still stores pending.
  if (source)
    for (int i = begin; i < end; ++i) s.map_events[n++] = source[i];
  s.event_queue_count = static_cast<int16_t>(n);
  s.event_queue_read = 0;
  s.event_queue_pending = pending;
}

void System_LoadMapEventQueue(MapPhaseEvent* destination, int16_t* count, int16_t* read, int16_t* pending) {
  const SavedGameState& s = g_System.saved;
  // The whole array is copied, cleared entries included, so destination must hold
  // MAP_PHASE_EVENT_MAX entries.
  if (destination) std::copy(std::begin(s.map_events), std::end(s.map_events), destination);
  if (count) *count = s.event_queue_count;
  if (read) *read = s.event_queue_read;
  if (pending) *pending = s.event_queue_pending;
}

void World_SumBaseFacilityBonuses(int16_t point, int16_t* out) {
  // out must hold six words. Zeroing them first makes a point without a base yield six zeros.
  for (int k = 0; k < 6; ++k) out[k] = 0;
  if (!World_IsBasePoint(point)) return;
  const int16_t base = World_FindBaseAtPoint(point);
  int16_t bonus[6];
  for (int16_t slot = 0; slot < BASE_FACILITY_SLOTS; ++slot) {
    const int16_t type = World_GetFacilityType(base, slot);
    if (type == 0) continue;
    World_GetFacilityBonuses(bonus, type, World_GetFacilityLevel(base, slot));
    // Each running sum is cut back to 16 bits.
    for (int k = 0; k < 6; ++k) out[k] = static_cast<int16_t>(out[k] + bonus[k]);
  }
}

void World_GetPointStats(int16_t point, int16_t* out) {
  World_SumBaseFacilityBonuses(point, out);
  // A point outside 0..POINT_MAX - 1 reads record 0's values, while the bonus sum above still used
  // the given point.
  const PointRecord& p = g_PointRecords[point >= 0 && point < POINT_MAX ? point : 0];
  for (int k = 0; k < 6; ++k) out[k] = static_cast<int16_t>(out[k] + p.value[k]);
}

void System_SetFloat2(float* out, float a, float b) {
  out[0] = a;
  out[1] = b;
}

void System_SetFloat4(float* out, float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}
