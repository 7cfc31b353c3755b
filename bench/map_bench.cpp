// One frame of the strategy map on the demo map after a new game, drawn by the
// renderer: a frame that scrolls the board (the look-at moves to another tile, so
// all 16 tiles are copied into the grid's textures) against a still frame of the
// board with its background layers and squad 0, both in microseconds and their
// ratio (target: a scrolling frame costs at most 1.5 still ones). Then the full map
// frame: the task tree's pass (the map's frame work, the markers' motion and their
// kinds' frame copies) and the drawing of the board, the background layers, 60
// squad sprites, a mark on each of 126 points (all four marks) with one marker of
// every other kind, the beacon and the emphasis, against the still frame (target: at
// most 8 ms, and squads and markers add at most half a still frame). Then one pass over
// full event lists, the base list and 15 optional ones of 1,024 records each, in
// microseconds (target: under 1,000).
//
// Then the route search of the enemy phase: the worst search over many start and goal
// pairs on a 249-point map whose every point is a junction of 3 to 5 neighbours, and
// on the demo map, against a plain breadth-first search over the same graph, with the
// heap allocations counted during the searches (target: the worst search at most
// 200 us, no allocation).
//
// The story scene's frame (render_bench's, bench/story_scene.h) is timed in the same
// process, drawn whole, before the map is entered and after it has gone, and the still
// frame (the board tilted, the clouds drifting; the board itself comes from the device's
// kept pixels, as in the game) is given against it: "map/story frame ratio" (target: at
// most 3), and the full frame too: "full map frame/story frame ratio" (target: at most 4).
// The story frame drawn again unchanged, from the kept pixels, is given beside it. Then
// how a full frame grows: 0, 15, 30 and 60 squads shown, then the 60 squads with the 126
// marks, on one line. The whole runs, as a player meets them, are bench/map_run's.
//
// Every figure is the thread's CPU time, not the wall clock, so that other work on the
// machine shows less in it; each is the median of its rounds.
//
// The last line gathers the figures: the frame ratio, the event pass, the worst
// search with its ratio to the breadth-first one, and the full frame with its ratio
// to the still one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_tables.h"
#include "bench/story_scene.h"
#include "sim/map_events.h"
#include "sim/map_markers.h"
#include "sim/map_route.h"
#include "sim/map_view.h"
#include "tests/sim/map_fixture.h"

namespace {
size_t g_allocations = 0;
}  // namespace

void* operator new(size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

class MapBench : public MapSceneTest {
 public:
  void TestBody() override {}
  bool LandscapeTiles() const override { return true; }
  void Start() {
    SetUp();
    Enter();
    Frame(MAP_OPENING_FRAMES + 4);
  }
  void Stop() { TearDown(); }
  void RunTasks() { Frame(); }
  MapScene* scene() const { return s_; }
};

// The calling thread's CPU time in microseconds.
double CpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The median of `rounds` timings of `frame`, in microseconds of CPU.
template <class F>
double MedianUs(int rounds, F frame) {
  std::vector<double> us;
  for (int i = 0; i < rounds; ++i) {
    const double t0 = CpuUs();
    frame(i);
    us.push_back(CpuUs() - t0);
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

// The story frame of render_bench on a device of its own, drawn whole every time (a
// story frame's work), or as the game draws it again unchanged, from the kept pixels.
double StoryUs(int rounds, bool kept = false) {
  bench::StoryScene story;
  story.SetSize(true);
  story.SetKept(kept);
  return MedianUs(rounds, [&story](int) { bench::StoryFrame(story); });
}

void Draw() {
  Camera_Update();
  Object_RenderFrame();
}

// The fewest-points route by a plain breadth-first search over the point table.
int16_t Bfs(int16_t start, int16_t goal, int16_t count) {
  static int16_t from[POINT_MAX], queue[POINT_MAX];
  std::fill(from, from + count, int16_t{-1});
  int head = 0, tail = 0;
  queue[tail++] = start;
  from[start] = start;
  while (head < tail) {
    const int16_t p = queue[head++];
    if (p == goal) break;
    for (int16_t n : g_PointRecords[p].neighbour)
      if (n > 0 && n < count && from[n] == -1) {
        from[n] = p;
        queue[tail++] = n;
      }
  }
  int16_t n = 0;
  if (from[goal] != -1)
    for (int16_t p = goal; p != start; p = from[p]) ++n;
  return from[goal] == -1 ? 0 : static_cast<int16_t>(n + 1);
}

struct Worst {
  double route_us = 0, bfs_us = 0, exhausted_us = 0;
  int exhausted = 0, searches = 0, longer = 0;
  size_t allocations = 0;  // in searches that logged nothing
};

// Every start in steps of `step` against every goal: the slowest search of each kind,
// each pair timed as the fastest of three runs. A search that ran out of records logs
// a line, which is timed apart.
Worst Searches(MapScene* s, const std::vector<int16_t>& points, size_t step) {
  Worst w;
  int16_t out[ROUTE_POINTS_MAX];
  const auto count = static_cast<int16_t>(World_GetPointCount());
  for (size_t i = 0; i < points.size(); i += step)
    for (int16_t goal : points) {
      const int16_t start = points[i];
      if (goal == start) continue;
      double route = 1e9, bfs = 1e9;
      int16_t n = 0, b = 0;
      for (int k = 0; k < 3; ++k) {
        const size_t allocated = g_allocations;
        double t0 = CpuUs();
        n = Route_Find(s, start, goal, out);
        route = std::min(route, CpuUs() - t0);
        if (s->route.skipped == 0) w.allocations += g_allocations - allocated;
        t0 = CpuUs();
        b = Bfs(start, goal, count);
        bfs = std::min(bfs, CpuUs() - t0);
      }
      if (s->route.skipped > 0) {
        w.exhausted_us = std::max(w.exhausted_us, route);
        ++w.exhausted;
      } else {
        w.route_us = std::max(w.route_us, route);
      }
      w.bfs_us = std::max(w.bfs_us, bfs);
      w.longer += n != b ? 1 : 0;
      ++w.searches;
    }
  return w;
}

// 249 points on a ring, each with chords to random others until it has 3 to 5
// neighbours: every point a junction.
void JunctionGraph(MapScene* s) {
  for (PointRecord& r : g_PointRecords) r = PointRecord{};
  constexpr int kPoints = 249;
  auto degree = [](int p) {
    int d = 0;
    while (d < 5 && g_PointRecords[p].neighbour[d] != 0) ++d;
    return d;
  };
  auto linked = [](int a, int b) {
    for (int16_t n : g_PointRecords[a].neighbour)
      if (n == b) return true;
    return false;
  };
  auto link = [&](int a, int b) {
    g_PointRecords[a].neighbour[degree(a)] = static_cast<int16_t>(b);
    g_PointRecords[b].neighbour[degree(b)] = static_cast<int16_t>(a);
  };
  for (int p = 1; p <= kPoints; ++p) link(p, p % kPoints + 1);
  uint32_t seed = 12345;
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int p = 1; p <= kPoints; ++p) {
    const int want = 3 + rnd(3);
    for (int tries = 0; degree(p) < want && tries < 50; ++tries) {
      const int q = 1 + rnd(kPoints);
      if (q != p && degree(q) < 5 && !linked(p, q)) link(p, q);
    }
  }
  World_BuildFlaggedPointList();
  s->route.junction_points = World_GetFlaggedPoints();
  s->route.junction_count = World_GetFlaggedPointCount();
}

// The first n squads in use and shown, in rows over the view; the others hidden.
void ShowSquads(MapScene* s, int n) {
  for (int16_t i = 0; i < MAP_UNIT_MAX; ++i) {
    MapUnit& u = s->units[i];
    u.in_use = 1;
    u.visible = i < n ? 1 : 0;
    Map_SetUnitPos(s, i, 380 + 48 * (i % 10), 330 + 50 * (i / 10));
    if (i < n)
      Object_Show(static_cast<int16_t>(u.object));
    else
      Object_Hide(static_cast<int16_t>(u.object));
    MapView_PlaceUnitSprite(s, i);
  }
}

// Every squad in use and shown; a mark on points 1..126 in a
// grid over the view (marks 1 to 4 in turn), one marker of each kind no mark shows,
// the beacon on a point and the emphasis on squad 0, both held.
void Populate(MapScene* s) {
  ShowSquads(s, MAP_UNIT_MAX);
  for (int16_t p = 1; p <= 126; ++p) {
    g_PointRecords[p].x = static_cast<int16_t>(360 + 40 * ((p - 1) % 14));
    g_PointRecords[p].y = static_cast<int16_t>(300 + 36 * ((p - 1) / 14));
    World_SetPointMarker(p, 0);
    Marker_SetMark(s, p, static_cast<int16_t>(1 + p % 4));
  }
  for (int16_t kind : {0, 1, 2, 3, 5, 7}) Marker_Create(s, kind, 640, 480);
  s->beacon_active = 1;
  s->beacon_point = 20;
  s->emphasis_active = s->emphasis_hold = 1;
  s->emphasis_squad = 0;
  s->emphasis_frame = 0;
}

}  // namespace

int main(int argc, char** argv) {
  // `map_bench still N`, `map_bench full N` or `map_bench story N`: only N frames of one
  // kind, for a profiler.
  const std::string only = argc == 3 ? argv[1] : "";
  if (only == "story") {
    StoryUs(std::atoi(argv[2]));
    return 0;
  }
  const bool profile = only == "still";
  const double story_before = profile ? 0 : StoryUs(600);
  const double story_kept = profile ? 0 : StoryUs(600, true);
  MapBench bench;
  bench.Start();
  MapScene* s = bench.scene();
  if (!s) {
    std::printf("the map scene could not be entered\n");
    return 1;
  }
  if (profile) {
    MapView_LookAt(s, 640, 480, 0);
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
      MapView_AnimateBackground(s);
      Draw();
    }
    bench.Stop();
    return 0;
  }
  if (only == "full") {
    Populate(s);
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
      s->beacon_frame = 100;
      bench.RunTasks();
      Draw();
    }
    bench.Stop();
    return 0;
  }
  constexpr int kRounds = 300;
  // Two look-ats three tiles apart: every frame refills the whole grid.
  const uint32_t copies = s->view.tile_copies;
  const double scrolling = MedianUs(kRounds, [s](int i) {
    MapView_LookAt(s, i % 2 ? 400.0f : 1200.0f, i % 2 ? 480.0f : 1400.0f, 0);
    MapView_AnimateBackground(s);
    Draw();
  });
  const uint32_t per_frame = (s->view.tile_copies - copies) / kRounds;
  MapView_LookAt(s, 640, 480, 0);
  const double still = MedianUs(kRounds, [s](int) {
    MapView_LookAt(s, 640, 480, 0);
    MapView_AnimateBackground(s);
    Draw();
  });

  // How the full frame grows with the squads shown, without marks.
  double with_squads[4] = {};
  const int kSquads[4] = {0, 15, 30, 60};
  for (int k = 0; k < 4; ++k) {
    ShowSquads(s, kSquads[k]);
    with_squads[k] = MedianUs(150, [&bench](int) {
      bench.RunTasks();
      Draw();
    });
  }

  Populate(s);
  int live = 0;
  for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) live += Marker_GetCount(k);
  // Fewer rounds than the one-shot kinds' 158 frames of life: every frame draws every kind.
  const double full = MedianUs(150, [&bench, s](int) {
    s->beacon_frame = 100;  // the beacon's hold
    bench.RunTasks();
    Draw();
  });
  int live_after = 0;
  for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) live_after += Marker_GetCount(k);

  // Every list full of records of two plain reads of the game state, the first false
  // and the second true: both are tested, no action runs and every pass is the same.
  const MapEventRecord record{{{25, 5, 1}, {28, 0, 0}, {53, 5, 0}, {0, 0, 0}}};
  for (int list = 0; list <= MAP_EVENT_OPTIONAL_LISTS; ++list) {
    MapEventRecord* out = MapEvent_GetList(s, list);
    for (int i = 0; i < MAP_EVENT_RECORD_MAX; ++i) out[i] = record;
    s->event_list_counts[list] = MAP_EVENT_RECORD_MAX;
    if (list > 0) World_SetEventListEnabled(static_cast<int16_t>(list), 1);
  }
  const double pass = MedianUs(kRounds, [s](int) { MapEvent_RunLists(s); });

  // The route search on the demo map's twelve points, then on the junction map.
  std::vector<int16_t> demo_points;
  for (int16_t p = 1; p < World_GetPointCount(); ++p)
    if (g_PointRecords[p].neighbour[0] != 0) demo_points.push_back(p);
  const Worst demo = Searches(s, demo_points, 1);
  JunctionGraph(s);
  std::vector<int16_t> all;
  for (int16_t p = 1; p <= 249; ++p) all.push_back(p);
  const Worst dense = Searches(s, all, 8);
  bench.Stop();
  const double story = 0.5 * (story_before + StoryUs(600));
  std::printf("tile copies per scrolling frame: %u\n", per_frame);
  std::printf("map frame: scrolling %.1f us, still %.1f us, ratio %.2f\n", scrolling, still,
              scrolling / still);
  std::printf("event pass over %d records: %.1f us\n", (1 + MAP_EVENT_OPTIONAL_LISTS) * MAP_EVENT_RECORD_MAX,
              pass);
  std::printf("route search, demo map: %d searches, worst %.1f us (breadth-first %.2f us), allocations %zu\n",
              demo.searches, demo.route_us, demo.bfs_us, demo.allocations);
  std::printf(
      "route search, 249 junctions: %d searches, worst %.1f us (breadth-first %.2f us), allocations %zu; "
      "%d ran out of records (worst %.1f us with its log line), %d longer than breadth-first\n",
      dense.searches, dense.route_us, dense.bfs_us, dense.allocations, dense.exhausted, dense.exhausted_us,
      dense.longer);
  const double worst = std::max(dense.route_us, demo.route_us), bfs = std::max(dense.bfs_us, demo.bfs_us);
  std::printf("route search: worst %.1f us, breadth-first %.2f us, ratio %.1f\n", worst, bfs, worst / bfs);
  std::printf("full map frame: %.1f us, still %.1f us, ratio %.2f; %d markers at the start, %d at the end\n",
              full, still, full / still, live, live_after);
  std::printf(
      "story frame %.1f us (again unchanged, from the kept pixels, %.1f us), still map frame %.1f us\n",
      story, story_kept, still);
  std::printf("map/story frame ratio: %.2f\n", still / story);
  std::printf("full map frame/story frame ratio: %.2f\n", full / story);
  std::printf(
      "map frame by squads shown: 0 %.0f us, 15 %.0f us, 30 %.0f us, 60 %.0f us; 60 and 126 marks %.0f us\n",
      with_squads[0], with_squads[1], with_squads[2], with_squads[3], full);
  std::printf("map: frame ratio %.2f, event pass %.1f us, route search worst %.1f us (ratio %.1f), ",
              scrolling / still, pass, worst, worst / bfs);
  std::printf("full frame %.1f us (ratio %.2f)\n", full, full / still);
  return 0;
}
