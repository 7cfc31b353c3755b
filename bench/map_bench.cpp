// One frame of the strategy map on the demo map after a new game, drawn by the
// renderer: a frame that scrolls the board (the look-at moves to another tile, so
// all 16 tiles are copied into the grid's textures) against a still frame of the
// board with its background layers and squad 0, both in microseconds and their
// ratio (target: a scrolling frame costs at most 1.5 still ones). The last line
// gives one pass over full event lists, the base list and 15 optional ones of
// 1,024 records each, in microseconds (target: under 1,000).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/system_map_words.h"
#include "sim/map_events.h"
#include "sim/map_view.h"
#include "tests/sim/map_fixture.h"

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
  MapScene* scene() const { return s_; }
};

using Clock = std::chrono::steady_clock;

// The median of `rounds` timings of `frame`, in microseconds.
template <class F>
double MedianUs(int rounds, F frame) {
  std::vector<double> us;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    frame(i);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

void Draw() {
  Camera_Update();
  Object_RenderFrame();
}

}  // namespace

int main() {
  MapBench bench;
  bench.Start();
  MapScene* s = bench.scene();
  if (!s) {
    std::printf("the map scene could not be entered\n");
    return 1;
  }
  constexpr int kRounds = 300;
  // Two look-ats three tiles apart: every frame refills the whole grid.
  const uint32_t copies = s->tile_copies;
  const double scrolling = MedianUs(kRounds, [s](int i) {
    MapView_LookAt(s, i % 2 ? 400.0f : 1200.0f, i % 2 ? 480.0f : 1400.0f, 0);
    MapView_AnimateBackground(s);
    Draw();
  });
  const uint32_t per_frame = (s->tile_copies - copies) / kRounds;
  MapView_LookAt(s, 640, 480, 0);
  const double still = MedianUs(kRounds, [s](int) {
    MapView_LookAt(s, 640, 480, 0);
    MapView_AnimateBackground(s);
    Draw();
  });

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
  bench.Stop();
  std::printf("tile copies per scrolling frame: %u\n", per_frame);
  std::printf("map frame: scrolling %.1f us, still %.1f us, ratio %.2f\n", scrolling, still,
              scrolling / still);
  std::printf("event pass over %d records: %.1f us\n", (1 + MAP_EVENT_OPTIONAL_LISTS) * MAP_EVENT_RECORD_MAX,
              pass);
  return 0;
}
