/*
 * Answers questions about the map's point graph from g_PointRecords, each checked against the
 * point count, and finds routes between points. Route_Find clears the search state and seeds one
 * route per neighbour of the start. It then hands the active list to Route_Expand, which walks
 * each route with Route_Walk until the route reaches the goal, is cut or stops at a junction. At a
 * junction, Route_AllocPath appends one child per other neighbour at the tail, so routes are
 * walked in the order they were made. best_count prunes routes longer than the best one found, and
 * g_RouteVisited with g_VisitSlot keeps the fewest points seen at each junction.
 */
#include "sim/map_route.h"

#include <algorithm>
#include <cstring>

#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"
#include "sim/map_roads.h"
#include "sim/map_scene.h"

RouteVisit g_RouteVisited[ROUTE_VISIT_MAX];

// Indexed by point type. Type 0 has a zero box, which the test in Map_HitNeighbourPoint never
// matches.
const int16_t POINT_HIT_SIZE[POINT_HIT_TYPES][2] = {
    {0, 0},   {25, 25},  {20, 20}, {95, 31}, {48, 32}, {50, 33},
    {93, 61}, {119, 76}, {32, 40}, {29, 38}, {42, 52}, {39, 58},
};

namespace {

// Where each point stands in the visited table (-1 not there) and how many entries
// are taken: the table fills from its start and never empties during a search, so
// this finds the entry a scan of the table would find.
int16_t g_VisitSlot[POINT_MAX];
int16_t g_VisitsUsed;

// Marks the record free and lowers free_hint to it, so the next Route_AllocPath scans from here.
// It does not unlink the record; Route_Expand does that after the walk.
void FreePath(MapScene* s, RoutePath* r) {
  r->point = -1;
  const auto i = static_cast<int16_t>(r - s->route.paths);
  if (i < s->route.free_hint) s->route.free_hint = i;
}

int16_t PointCount() { return std::min<int16_t>(World_GetPointCount(), static_cast<int16_t>(POINT_MAX)); }
bool ValidPoint(int16_t point) { return point >= 0 && point < PointCount(); }

bool UnitAt(const MapScene* s, int i, int16_t point, bool visible) {
  const MapUnit& u = s->units[i];
  return u.in_use == 1 && (u.visible != 0) == visible && u.point == static_cast<uint16_t>(point);
}

// The route's points end with `point`: whether it stands among the earlier ones.
bool OnRouteBefore(const RoutePath* r, int16_t point) {
  for (int i = 0; i + 1 < r->count; ++i)
    if (r->points[i] == point) return true;
  return false;
}

// Appends to the end of the active list (kept in `route.tail`).
void Append(MapScene* s, RoutePath* r) {
  RoutePath* tail = s->route.tail ? s->route.tail : &s->route.head;
  tail->next = r;
  r->prev = tail;
  r->next = nullptr;
  s->route.tail = r;
}

}  // namespace

int16_t Map_GetPointType(int16_t point) { return ValidPoint(point) ? g_PointRecords[point].type : 0; }

// Slots run 0 to 4. A bad slot, a bad point or a neighbour outside the points all read as 0, so
// point 0 means no neighbour throughout.
int16_t Map_GetNeighbour(int16_t point, int16_t slot) {
  if (!ValidPoint(point) || slot < 0 || slot >= 5) return 0;
  const int16_t n = g_PointRecords[point].neighbour[slot];
  return ValidPoint(n) ? n : 0;
}

int16_t Map_GetRoad(int16_t point, int16_t slot) {
  if (!ValidPoint(point) || slot < 0 || slot >= 5) return 0;
  const int16_t road = g_PointRecords[point].road[slot];
  int16_t rows = 0;
  Road_GetTable(World_GetMapVariant(), &rows);
  return road >= 0 && road < rows ? road : 0;
}

int16_t Map_GetNeighbours(int16_t point, int16_t out[5]) {
  int16_t n = 0;
  for (int16_t k = 0; k < 5; ++k) {
    const int16_t p = Map_GetNeighbour(point, k);
    if (p == 0) break;
    out[n++] = p;
  }
  return n;
}

int16_t Map_GetOtherNeighbours(int16_t exclude, int16_t point, int16_t out[5]) {
  int16_t n = 0;
  for (int16_t k = 0; k < 5; ++k) {
    const int16_t p = Map_GetNeighbour(point, k);
    if (p == 0) break;
    if (p != exclude) out[n++] = p;
  }
  return n;
}

// Each box is centred with integer halves: a type 1 point at (100, 100) has a 25 by 25 box
// covering 88 to 112 on both axes. The first neighbour slot whose box holds (x, y) wins, and an
// unknown type uses type 0's empty box.
int16_t Map_HitNeighbourPoint(int16_t point, int16_t x, int16_t y) {
  for (int16_t k = 0; k < 5; ++k) {
    const int16_t n = Map_GetNeighbour(point, k);
    if (n == 0) continue;
    const PointRecord& r = g_PointRecords[n];
    const int16_t type = r.type >= 0 && r.type < POINT_HIT_TYPES ? r.type : 0;
    const int16_t w = POINT_HIT_SIZE[type][0], h = POINT_HIT_SIZE[type][1];
    const auto dx = static_cast<int16_t>(x - static_cast<int16_t>(r.x - w / 2));
    const auto dy = static_cast<int16_t>(y - static_cast<int16_t>(r.y - h / 2));
    if (dx >= 0 && dx < w && dy >= 0 && dy < h) return n;
  }
  return 0;
}

int Route_IsJunction(const MapScene* s, int16_t point) {
  if (!s->route.junction_points) return 0;
  for (int16_t i = 0; i < s->route.junction_count; ++i)
    if (s->route.junction_points[i] == point) return 1;
  return 0;
}

int16_t Map_FindPlayerUnitAt(const MapScene* s, int16_t point) {
  for (int i = 0; i < MAP_PLAYER_SQUADS; ++i)
    if (UnitAt(s, i, point, true)) return static_cast<int16_t>(i);
  return -1;
}

// Visible enemies are searched first, so a hidden one is returned only when no visible enemy
// stands on the point.
int16_t Map_FindEnemyUnitAt(const MapScene* s, int16_t point) {
  for (const bool visible : {true, false})
    for (int i = MAP_PLAYER_SQUADS; i < MAP_UNIT_MAX; ++i)
      if (UnitAt(s, i, point, visible)) return static_cast<int16_t>(i);
  return -1;
}

// A squad below MAP_PLAYER_SQUADS looks for enemy units, any other looks for player units. The
// first neighbour slot holding one decides, and the result is a unit index.
int16_t Map_FindAdjacentOpponent(const MapScene* s, int16_t squad) {
  if (squad < 0 || squad >= MAP_UNIT_MAX) return -1;
  const int16_t point = Squad_GetPoint(squad);
  for (int16_t k = 0; k < 5; ++k) {
    const int16_t n = Map_GetNeighbour(point, k);
    if (n == 0) continue;
    const int16_t found = squad < MAP_PLAYER_SQUADS ? Map_FindEnemyUnitAt(s, n) : Map_FindPlayerUnitAt(s, n);
    if (found != -1) return found;
  }
  return -1;
}

// ---- Base arrivals -----------------------------------------------------------------------

void Map_ClearBaseCaptures(MapScene* s) { std::memset(s->base_capture, 0, sizeof(s->base_capture)); }

int16_t Map_GetBaseCapture(const MapScene* s, int16_t base) {
  return base >= 0 && base < MAP_BASE_WORDS ? s->base_capture[base] : 0;
}

void Map_SetBaseCapture(MapScene* s, int16_t base, int16_t value) {
  if (base >= 0 && base < MAP_BASE_WORDS) s->base_capture[base] = value;
}

// ---- Route search ------------------------------------------------------------------------

int16_t Route_Find(MapScene* s, int16_t start, int16_t goal, int16_t* out) {
  if (start == goal) return 0;
  // The bound starts at the point count, so a route with more points than the map has is cut.
  s->route.best_count = PointCount();
  s->route.best = nullptr;
  s->route.skipped = 0;
  for (RoutePath& r : s->route.paths) {
    r.from_point = r.point = r.first_hop = r.count = -1;
    std::fill(std::begin(r.points), std::end(r.points), int16_t{-1});
    r.next = r.prev = nullptr;
  }
  s->route.head = RoutePath{};
  s->route.tail = nullptr;
  for (RouteVisit& v : g_RouteVisited) v = {-1, 0xFFFF};
  std::fill(std::begin(g_VisitSlot), std::end(g_VisitSlot), int16_t{-1});
  g_VisitsUsed = 0;
  // A junction start is recorded with 0 points, so any route that loops back to it arrives with
  // more and is cut.
  if (Route_IsJunction(s, start) && start >= 0 && start < POINT_MAX) {
    g_RouteVisited[0] = {start, 0};
    g_VisitSlot[start] = 0;
    g_VisitsUsed = 1;
  }

  int16_t first[5];
  const int16_t n = Map_GetNeighbours(start, first);
  // A start without roads has nowhere to go.
  if (n == 0) return 0;
  for (int16_t i = 0; i < n; ++i) {
    RoutePath& r = s->route.paths[i];
    r.from_point = -1;
    r.point = start;
    r.first_hop = first[i];
    r.points[0] = start;
    r.count = 1;
    Append(s, &r);
  }
  s->route.free_hint = n;
  const RoutePath* best = Route_Expand(s, s->route.head.next, goal);
  if (s->route.skipped > 0)
    APP_LOG(0, "route %d -> %d: all %d route records in use, %d branches skipped\n", start, goal,
            ROUTE_PATH_MAX, s->route.skipped);
  // No route reached the goal: no move.
  if (!best) return 0;
  // Example: a best route 1, 5, 7 has count 3, so out receives 1, 5, 7 and 3 is returned, since
  // best_count equals best->count here.
  std::copy(best->points, best->points + best->count, out);
  return s->route.best_count;
}

// Records below free_hint are not rechecked. A new record goes to the tail, so the running
// Route_Expand pass reaches it, and its points and count are left to the caller. When all records
// are taken, the hint parks at ROUTE_PATH_MAX and null comes back.
RoutePath* Route_AllocPath(MapScene* s, int16_t point, int16_t first_hop) {
  // Records below the hint are all taken: only a freed record lowers it.
  for (int16_t i = s->route.free_hint; i < ROUTE_PATH_MAX; ++i) {
    RoutePath& r = s->route.paths[i];
    if (r.point != -1) continue;
    s->route.free_hint = static_cast<int16_t>(i + 1);
    r.from_point = -1;
    r.point = point;
    r.first_hop = first_hop;
    Append(s, &r);
    return &r;
  }
  s->route.free_hint = ROUTE_PATH_MAX;
  return nullptr;
}

// A fresh route steps to its first_hop. After that it leaves a point by neighbour slot 0, or by
// slot 1 when slot 0 is where it came from, which carries it along a road point's two links.
int Route_Walk(MapScene* s, RoutePath* r, int16_t goal) {
  for (;;) {
    int16_t next;
    if (r->from_point == -1) {
      next = r->first_hop;
      r->first_hop = -1;
    } else {
      next = Map_GetNeighbour(r->point, 0);
      if (next == r->from_point) next = Map_GetNeighbour(r->point, 1);
    }
    // A route longer than the map's points has looped among road points.
    if (r->count >= ROUTE_POINTS_MAX) {
      FreePath(s, r);
      return 2;
    }
    r->points[r->count++] = next;
    // The goal is tested before the bound, so a route reaching it with more points still returns
    // 1, and Route_Expand keeps it only if it is shorter. A next of 0 is a dead end.
    if (next == goal) return 1;
    if (next == 0 || r->count > s->route.best_count) {
      FreePath(s, r);
      return 2;
    }
    r->from_point = r->point;
    r->point = next;
    if (!Route_IsJunction(s, next)) continue;
    if (OnRouteBefore(r, next)) return 2;
    const int16_t slot = g_VisitSlot[next];
    if (slot >= 0) {
      RouteVisit& v = g_RouteVisited[slot];
      // Example: a junction recorded at 6 points cuts a route arriving with 7. A route arriving
      // with 6 or fewer lowers the record and branches.
      if (v.best < static_cast<uint16_t>(r->count)) return 2;
      v.best = static_cast<uint16_t>(r->count);
      return 3;
    }
    // Only the first point-count entries are ever used.
    if (g_VisitsUsed < std::min<int16_t>(PointCount(), static_cast<int16_t>(ROUTE_VISIT_MAX))) {
      g_RouteVisited[g_VisitsUsed] = {next, static_cast<uint16_t>(r->count)};
      g_VisitSlot[next] = g_VisitsUsed++;
    }
    return 3;
  }
}

// The list grows at its tail while this loop walks it, so children are walked after every route
// queued before them. The strict less-than keeps the first of equally short routes. A route that
// reached the goal is not freed, so the best route's points stay readable after the search.
RoutePath* Route_Expand(MapScene* s, RoutePath* path, int16_t goal) {
  while (path) {
    const int r = Route_Walk(s, path, goal);
    if (r == 3) {
      int16_t others[5];
      const int16_t n = Map_GetOtherNeighbours(path->from_point, path->point, others);
      for (int16_t i = 0; i < n; ++i) {
        RoutePath* child = Route_AllocPath(s, path->point, others[i]);
        if (!child) {
          ++s->route.skipped;
          continue;
        }
        std::copy(path->points, path->points + path->count, child->points);
        child->count = path->count;
      }
    } else if (r == 1 && (!s->route.best || path->count < s->route.best_count)) {
      s->route.best = path;
      s->route.best_count = path->count;
    }
    RoutePath* next = path->next;
    Route_Unlink(s, path);
    path = next;
  }
  return s->route.best;
}

void Route_Unlink(MapScene* s, RoutePath* r) {
  // The tail steps back to the previous route, or to null when that is the head sentinel, which
  // keeps Append's empty-list test working.
  if (s->route.tail == r) s->route.tail = r->prev == &s->route.head ? nullptr : r->prev;
  if (r->prev) r->prev->next = r->next;
  if (r->next) r->next->prev = r->prev;
  r->next = r->prev = nullptr;
}
