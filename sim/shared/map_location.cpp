/*
 * Writes the point record's x and y for a location; an index outside 0..POINT_MAX - 1 logs and
 * gives 0, 0.
 */
#include "sim/shared/map_location.h"

#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"

int32_t* Map_GetLocationPos(int32_t out[2], int16_t location) {
  if (location < 0 || location >= POINT_MAX) {
    APP_LOG(0, "map location %d out of range: position 0, 0.\n", location);
    out[0] = out[1] = 0;
    return out;
  }
  out[0] = g_PointRecords[location].x;
  out[1] = g_PointRecords[location].y;
  return out;
}
