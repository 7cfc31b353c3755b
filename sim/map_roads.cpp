/*
 * Builds three constant road tables at compile time, one per map variant. Every row starts empty
 * and carries its own number, and only variant 0 fills rows, roads 1 to 12. Road_GetTable picks a
 * table and its row count by variant, Road_GetRow adds a bounds check on the road number, and
 * Road_CountWaypoints reads a row's length up to its -1 terminator.
 */
#include "sim/map_roads.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

// The empty row has road 0 and every x and y set to -1, so Road_CountWaypoints finds no waypoint
// in it.
constexpr RoadRow kEmpty = {
    0, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};

// A variant's table: every row empty but those given (a road's row is its number).
template <std::size_t N>
constexpr std::array<RoadRow, N> Table(std::initializer_list<RoadRow> filled) {
  std::array<RoadRow, N> t{};
  // Every row first becomes empty and takes its index as its road number, so an unfilled road r
  // still reads back with road r.
  for (std::size_t r = 0; r < N; ++r) {
    t[r] = kEmpty;
    t[r].road = static_cast<int32_t>(r);
  }
  // A given row lands at the index of its road number. Road 0, or a number at or past N, is
  // dropped, which keeps row 0 empty; a later row with the same number replaces an earlier one.
  for (const RoadRow& row : filled)
    if (row.road > 0 && static_cast<std::size_t>(row.road) < N) t[static_cast<std::size_t>(row.road)] = row;
  return t;
}

// The campaign map's roads around the first base, each with a slight bend so that a
// walk along it turns from segment to segment.
constexpr auto kVariant0 = Table<ROAD_ROWS_VARIANT0>({
    {1,
     {{400, 480},
      {413, 482},
      {427, 484},
      {440, 485},
      {453, 486},
      {467, 486},
      {480, 485},
      {493, 484},
      {507, 482},
      {520, 480}}},  // 9 -> 10
    {2,
     {{640, 480},
      {627, 482},
      {613, 484},
      {600, 485},
      {587, 486},
      {573, 486},
      {560, 485},
      {547, 484},
      {533, 482},
      {520, 480}}},  // 1 -> 10
    {3,
     {{640, 480},
      {653, 482},
      {667, 484},
      {680, 485},
      {693, 486},
      {707, 486},
      {720, 485},
      {733, 484},
      {747, 482},
      {760, 480}}},  // 1 -> 11
    {4,
     {{760, 480},
      {773, 478},
      {787, 476},
      {800, 475},
      {813, 474},
      {827, 474},
      {840, 475},
      {853, 476},
      {867, 478},
      {880, 480}}},  // 11 -> 20
    {5,
     {{640, 480},
      {642, 469},
      {644, 458},
      {645, 447},
      {646, 436},
      {646, 424},
      {645, 413},
      {644, 402},
      {642, 391},
      {640, 380}}},  // 1 -> 12
    {6,
     {{640, 380},
      {638, 370},
      {636, 360},
      {635, 350},
      {634, 340},
      {634, 330},
      {635, 320},
      {636, 310},
      {638, 300},
      {640, 290}}},  // 12 -> 15
    {7,
     {{640, 480},
      {638, 491},
      {636, 502},
      {635, 513},
      {634, 524},
      {634, 536},
      {635, 547},
      {636, 558},
      {638, 569},
      {640, 580}}},  // 1 -> 13
    {8,
     {{640, 580},
      {642, 591},
      {644, 602},
      {645, 613},
      {646, 624},
      {646, 636},
      {645, 647},
      {644, 658},
      {642, 669},
      {640, 680}}},  // 13 -> 41
    {9,
     {{400, 480},
      {398, 493},
      {396, 507},
      {395, 520},
      {394, 533},
      {394, 547},
      {395, 560},
      {396, 573},
      {398, 587},
      {400, 600}}},  // 9 -> 14
    {10,
     {{400, 600},
      {402, 612},
      {404, 624},
      {405, 637},
      {406, 649},
      {406, 661},
      {405, 673},
      {404, 686},
      {402, 698},
      {400, 710}}},  // 14 -> 45
    {11,
     {{760, 480},
      {765, 498},
      {770, 517},
      {775, 535},
      {781, 553},
      {788, 571},
      {795, 588},
      {803, 606},
      {811, 623},
      {820, 640}}},  // 11 -> 43
    {12,
     {{640, 680},
      {660, 674},
      {679, 667},
      {699, 662},
      {719, 656},
      {739, 652},
      {759, 648},
      {779, 645},
      {800, 642},
      {820, 640}}},  // 41 -> 43
});
// The tables of variants 1 and 2 hold only empty rows, so every road of theirs counts zero
// waypoints.
constexpr auto kVariant1 = Table<ROAD_ROWS_VARIANT1>({});
constexpr auto kVariant2 = Table<ROAD_ROWS_VARIANT2>({});

}  // namespace

// The row count is written on every path, so an out-of-range variant also leaves a count of 0
// behind.
const RoadRow* Road_GetTable(int16_t variant, int16_t* rows) {
  switch (variant) {
    case 0: *rows = ROAD_ROWS_VARIANT0; return kVariant0.data();
    case 1: *rows = ROAD_ROWS_VARIANT1; return kVariant1.data();
    case 2: *rows = ROAD_ROWS_VARIANT2; return kVariant2.data();
    default: *rows = 0; return nullptr;
  }
}

const RoadRow* Road_GetRow(int16_t variant, int16_t road) {
  int16_t rows = 0;
  const RoadRow* t = Road_GetTable(variant, &rows);
  // Example: variant 0, road 12 gives the bend from (640, 680) to (820, 640). Road 256, a negative
  // road or any road of variant 3 gives null.
  return t && road >= 0 && road < rows ? &t[road] : nullptr;
}

int16_t Road_CountWaypoints(const RoadRow* row) {
  // A null row counts 0. A filled row of variant 0 has all ten x values set and counts 10; an
  // empty row stops at its first x.
  if (!row) return 0;
  int16_t n = 0;
  while (n < ROAD_WAYPOINTS_MAX && row->point[n][0] != -1) ++n;
  return n;
}
