// The map as a graph of points: lookups over the point records (type, neighbours,
// hit boxes, which squad stands where), the per-base arrival words of a side's phase,
// and the route search with which enemy squads find their next step.
//
// A route search advances a whole road at a time and branches only at junctions
// (points with three or more neighbours); among routes with equally few points the
// one queued first wins. All its state lives in the scene record (`MapRouteSearch`)
// and one table here: a search allocates nothing.
#pragma once
#include <cstdint>

struct MapScene;

constexpr int ROUTE_PATH_MAX = 500;
constexpr int ROUTE_POINTS_MAX = 251;
constexpr int ROUTE_VISIT_MAX = 500;
constexpr int POINT_HIT_TYPES = 12;

// One partial route of a search; `point` -1 marks a free record.
struct RoutePath {
  int16_t from_point;  // the point before `point`; -1 while the route has not left its start
  int16_t point;
  int16_t first_hop;  // the neighbour a fresh route steps to first; -1 once taken
  int16_t count;
  int16_t points[ROUTE_POINTS_MAX];
  RoutePath* next;
  RoutePath* prev;
};

// A junction and the fewest points with which a route has reached it.
struct RouteVisit {
  int16_t point;
  uint16_t best;
};
extern RouteVisit g_RouteVisited[ROUTE_VISIT_MAX];

// The route search's words in the scene record: its records, the head and tail of the
// active list, the bound and the best route, the first record that may be free, the
// branches a search skipped for want of a record, and the junctions it branches at
// (the variant's flagged points, set by the board view).
struct MapRouteSearch {
  RoutePath paths[ROUTE_PATH_MAX];
  RoutePath head;
  RoutePath* tail;
  int16_t best_count;
  RoutePath* best;
  int16_t free_hint;
  int16_t skipped;
  const int16_t* junction_points;
  int16_t junction_count;
};

// Hit box (width, height) of each point type, centred on the point.
extern const int16_t POINT_HIT_SIZE[POINT_HIT_TYPES][2];

int16_t Map_GetPointType(int16_t point);
// The neighbour in a slot; a number outside the map's points reads as none.
int16_t Map_GetNeighbour(int16_t point, int16_t slot);
// The road in a slot; a number outside the variant's road table reads as none.
int16_t Map_GetRoad(int16_t point, int16_t slot);
int16_t Map_GetNeighbours(int16_t point, int16_t out[5]);
int16_t Map_GetOtherNeighbours(int16_t exclude, int16_t point, int16_t out[5]);
int16_t Map_HitNeighbourPoint(int16_t point, int16_t x, int16_t y);
int Route_IsJunction(const MapScene* scene, int16_t point);
int16_t Map_FindPlayerUnitAt(const MapScene* scene, int16_t point);
int16_t Map_FindEnemyUnitAt(const MapScene* scene, int16_t point);
int16_t Map_FindAdjacentOpponent(const MapScene* scene, int16_t squad);

// The number of points of the fewest-points route from start to goal, both
// included, with its points in out (start first); 0 when start = goal, when the
// goal cannot be reached or the start has no neighbours (out untouched then).
int16_t Route_Find(MapScene* scene, int16_t start, int16_t goal, int16_t* out);
RoutePath* Route_AllocPath(MapScene* scene, int16_t point, int16_t first_hop);
// 1 the goal reached, 2 the route cut, 3 stopped at a junction to branch.
int Route_Walk(MapScene* scene, RoutePath* path, int16_t goal);
RoutePath* Route_Expand(MapScene* scene, RoutePath* path, int16_t goal);
void Route_Unlink(MapScene* scene, RoutePath* path);
