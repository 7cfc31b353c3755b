// The roads' waypoints of the three map variants: row r of a variant is road r (row 0
// empty). A row's list ends at the first x of -1 or after ten points and runs from the
// lower-numbered point of the road to the higher-numbered one. The game and the demo
// data tool both read these.
#pragma once
#include <cstdint>

constexpr int ROAD_WAYPOINTS_MAX = 10;
constexpr int ROAD_ROWS_VARIANT0 = 256, ROAD_ROWS_VARIANT1 = 138, ROAD_ROWS_VARIANT2 = 135;

struct RoadRow {
  int32_t road;
  int32_t point[ROAD_WAYPOINTS_MAX][2];  // x, y in map pixels
};

// The variant's rows and their number; null and 0 for a variant outside 0..2.
const RoadRow* Road_GetTable(int16_t variant, int16_t* rows);
// The row of a road of the variant, null outside the table.
const RoadRow* Road_GetRow(int16_t variant, int16_t road);
// The waypoints of a row up to the first x of -1, at most ten.
int16_t Road_CountWaypoints(const RoadRow* row);
