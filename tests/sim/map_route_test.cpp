// The map's graph: point lookups and the route search on small graphs written into
// the point table, and one route on the demo map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tools/demo/tables.h"

namespace {

std::vector<std::string> g_log;
void Observe(int, const char* text) { g_log.emplace_back(text); }

class MapRouteTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    s_ = std::make_unique<MapScene>();
    g_log.clear();
    CAppLog::SetObserver(Observe);
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    for (PointRecord& r : g_PointRecords) r = PointRecord{};
    CoreTest::TearDown();
  }
  // The graph of the edges; each point lists its neighbours in the order the edges
  // name them. The junction list is rebuilt as the board builds it.
  void Graph(const std::vector<std::pair<int16_t, int16_t>>& edges) {
    for (PointRecord& r : g_PointRecords) r = PointRecord{};
    auto link = [](int16_t a, int16_t b) {
      for (int16_t& n : g_PointRecords[a].neighbour)
        if (n == 0) {
          n = b;
          return;
        }
    };
    for (const auto& [a, b] : edges) {
      link(a, b);
      link(b, a);
    }
    World_BuildFlaggedPointList();
    s_->route.junction_points = World_GetFlaggedPoints();
    s_->route.junction_count = World_GetFlaggedPointCount();
  }
  std::vector<int16_t> Find(int16_t start, int16_t goal) {
    int16_t out[ROUTE_POINTS_MAX];
    std::fill(std::begin(out), std::end(out), int16_t{-7});
    const int16_t n = Route_Find(s_.get(), start, goal, out);
    if (n == 0) {
      EXPECT_EQ(out[0], -7) << "no route leaves out untouched";
      return {};
    }
    return std::vector<int16_t>(out, out + n);
  }
  std::unique_ptr<MapScene> s_;
};

TEST_F(MapRouteTest, RoutesOnSmallGraphs) {
  using Edges = std::vector<std::pair<int16_t, int16_t>>;
  struct Case {
    const char* name;
    Edges edges;
    int16_t start, goal;
    std::vector<int16_t> route;
  };
  const Case cases[] = {
      {"two neighbours", {{1, 2}}, 1, 2, {1, 2}},
      {"equal lengths: the earlier slot", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, 1, 4, {1, 2, 4}},
      {"equal lengths: the earlier slot, other order", {{1, 3}, {1, 2}, {2, 4}, {3, 4}}, 1, 4, {1, 3, 4}},
      {"deeper: the branch queued first",
       {{1, 2}, {2, 3}, {2, 4}, {3, 5}, {4, 5}, {5, 6}},
       1,
       6,
       {1, 2, 3, 5, 6}},
      {"deeper: the branch queued first, other order",
       {{1, 2}, {2, 4}, {2, 3}, {3, 5}, {4, 5}, {5, 6}},
       1,
       6,
       {1, 2, 4, 5, 6}},
      {"the shorter of two roads through junctions",
       {{1, 2}, {1, 3}, {1, 9}, {2, 7}, {7, 8}, {8, 6}, {3, 6}, {6, 5}, {6, 4}},
       1,
       5,
       {1, 3, 6, 5}},
      {"a road-point goal stops the walk", {{1, 2}, {2, 3}, {3, 4}}, 1, 3, {1, 2, 3}},
      {"a junction start", {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {5, 6}}, 1, 6, {1, 2, 5, 6}},
      {"a loop through a junction is cut", {{1, 2}, {2, 3}, {2, 4}, {3, 4}, {5, 6}}, 1, 6, {}},
      {"an unreachable goal", {{1, 2}, {3, 4}}, 1, 4, {}},
      {"a start without neighbours", {{2, 3}}, 1, 3, {}},
      {"start = goal", {{1, 2}}, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph(c.edges);
    EXPECT_EQ(Find(c.start, c.goal), c.route);
  }
  EXPECT_TRUE(g_log.empty()) << g_log.front();
}

TEST_F(MapRouteTest, AJunctionStartIsRecordedWithNoPoints) {
  Graph({{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {5, 6}});
  Find(1, 6);
  EXPECT_EQ(g_RouteVisited[0].point, 1);
  EXPECT_EQ(g_RouteVisited[0].best, 0);
}

// A 16 x 15 grid of junctions whose equally short routes outnumber the records (each
// junction reached again with as few points branches again): the children that find
// no record are skipped, one log line says so, and the search still ends on a route.
TEST_F(MapRouteTest, ExhaustedRecordsAreLoggedAndTheSearchFinishes) {
  std::vector<std::pair<int16_t, int16_t>> edges;
  auto id = [](int x, int y) { return static_cast<int16_t>(1 + y * 16 + x); };
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) {
      if (x + 1 < 16) edges.emplace_back(id(x, y), id(x + 1, y));
      if (y + 1 < 15) edges.emplace_back(id(x, y), id(x, y + 1));
    }
  Graph(edges);
  const std::vector<int16_t> route = Find(id(0, 0), id(4, 4));
  ASSERT_EQ(route.size(), 9u) << "the fewest points still";
  EXPECT_EQ(route.front(), id(0, 0));
  EXPECT_EQ(route.back(), id(4, 4));
  EXPECT_GT(s_->route.skipped, 0);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("route records in use"), std::string::npos) << g_log[0];
}

TEST_F(MapRouteTest, Lookups) {
  // Point 5's second neighbour lies outside the map's 250 points and reads as none.
  Graph({{1, 2}, {1, 3}, {1, 4}, {5, 6}});
  g_PointRecords[5].neighbour[1] = 400;
  g_PointRecords[5].neighbour[2] = 7;
  int16_t out[5] = {};
  EXPECT_EQ(Map_GetNeighbours(1, out), 3);
  EXPECT_EQ((std::vector<int16_t>(out, out + 3)), (std::vector<int16_t>{2, 3, 4}));
  EXPECT_EQ(Map_GetOtherNeighbours(3, 1, out), 2);
  EXPECT_EQ((std::vector<int16_t>(out, out + 2)), (std::vector<int16_t>{2, 4}));
  EXPECT_EQ(Map_GetNeighbours(5, out), 1) << "slots end at the first empty one";
  EXPECT_EQ(Route_IsJunction(s_.get(), 1), 1);
  EXPECT_EQ(Route_IsJunction(s_.get(), 2), 0);

  // Hit boxes centred on the neighbour: type 1 is 25 x 25, its half 12.
  g_PointRecords[2] = {0, 1, {}, 100, 100, {1}, {}, {}, 0};
  g_PointRecords[3] = {0, 2, {}, 100, 100, {1}, {}, {}, 0};
  struct Hit {
    int16_t x, y, point;
  };
  for (const Hit& h : {Hit{88, 88, 2}, Hit{112, 112, 2}, Hit{113, 100, 0}, Hit{87, 100, 0}, Hit{100, 113, 0}})
    EXPECT_EQ(Map_HitNeighbourPoint(1, h.x, h.y), h.point) << h.x << "," << h.y;

  // Units: a visible enemy before a hidden one; the player's only when visible.
  MapUnit* u = s_->units;
  u[0] = {{1}, 0, 0, 0, 2, 1, 0, 0, 0};
  u[3] = {{1}, 0, 0, 1, 2, 1, 0, 0, 0};
  u[7] = {{1}, 0, 0, 0, 2, 1, 0, 0, 0};
  u[9] = {{1}, 0, 0, 1, 2, 1, 0, 0, 0};
  EXPECT_EQ(Map_FindPlayerUnitAt(s_.get(), 2), 3);
  EXPECT_EQ(Map_FindEnemyUnitAt(s_.get(), 2), 9);
  u[9].visible = 0;
  EXPECT_EQ(Map_FindEnemyUnitAt(s_.get(), 2), 7) << "failing a visible one, the first hidden";
  EXPECT_EQ(Map_FindEnemyUnitAt(s_.get(), 3), -1);

  Map_SetBaseCapture(s_.get(), 36, 2);
  Map_SetBaseCapture(s_.get(), 37, 1);
  EXPECT_EQ(Map_GetBaseCapture(s_.get(), 36), 2);
  EXPECT_EQ(Map_GetBaseCapture(s_.get(), 37), 0);
  Map_ClearBaseCaptures(s_.get());
  EXPECT_EQ(Map_GetBaseCapture(s_.get(), 36), 0);
}

TEST_F(MapRouteTest, OnTheDemoMap41To20GoesThrough43And11) {
  test::TableFixture tables;
  tables.image = demo::demo_tables();
  LoadTables(tables);
  World_LoadPointRecords(0);
  World_BuildFlaggedPointList();
  s_->route.junction_points = World_GetFlaggedPoints();
  s_->route.junction_count = World_GetFlaggedPointCount();
  EXPECT_EQ(Find(41, 20), (std::vector<int16_t>{41, 43, 11, 20}));
  EXPECT_EQ(Find(20, 9), (std::vector<int16_t>{20, 11, 1, 10, 9}));
}

}  // namespace
