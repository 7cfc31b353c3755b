// Object_RenderFrame over a story-scene object tree of about 100 objects: a background,
// four character pictures, a message window of glyph sprites with their shadows, a
// name plate, buttons and the cursor. The same tree is then drawn with every sprite
// shrunk to nothing, which keeps all the managers' work (tree walk, state checks,
// quad rebuilds, draw calls) but leaves the rasterizer almost nothing to fill: the
// ratio of the two is the share of a frame spent outside the rasterizer. Last, how a
// frame grows with 100, 400 and 1,600 objects, on one line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/story_scene.h"

namespace {

using Scene = bench::StoryScene;

Scene* g_scene = nullptr;

void RunFrames(benchmark::State& state, bool full) {
  if (!g_scene) g_scene = new Scene();
  g_scene->SetSize(full);
  for (auto _ : state) bench::StoryFrame(*g_scene);
  state.counters["objects"] = static_cast<double>(g_scene->sprites.size());
}

void BM_RenderFrame(benchmark::State& state) { RunFrames(state, true); }
void BM_RenderFrameNoFill(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameNoFill)->Unit(benchmark::kMicrosecond);

// The ratio from interleaved runs in the same process.
void ReportShare() {
  Scene& s = *g_scene;
  using clock = std::chrono::steady_clock;
  double full = 0, empty = 0;
  for (int round = 0; round < 20; ++round) {
    for (int which = 0; which < 2; ++which) {
      s.SetSize(which == 0);
      Object_RenderFrame();  // settles the rebuilt quads
      const auto t0 = clock::now();
      for (int i = 0; i < 10; ++i) bench::StoryFrame(s);
      const double us = std::chrono::duration<double, std::micro>(clock::now() - t0).count() / 10;
      (which == 0 ? full : empty) += us / 20;
    }
  }
  std::printf(
      "story scene, %zu objects: %.1f us per frame, %.1f us without filling pixels; "
      "share outside the rasterizer about %.0f%%\n",
      s.sprites.size(), full, empty, 100.0 * empty / full);
}

// How a frame grows with the objects drawn: glyph sprites added until the tree holds
// 100, 400 and 1,600 objects; the thread's CPU time per frame, the median of 60.
void ReportScaling() {
  Scene& s = *g_scene;
  s.SetSize(true);
  std::string line = "render frame by objects:";
  for (int objects : {100, 400, 1600}) {
    s.AddGlyphs(objects - static_cast<int>(s.sprites.size()));
    bench::StoryFrame(s);
    std::vector<double> us;
    for (int i = 0; i < 60; ++i) {
      timespec t0{}, t1{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
      bench::StoryFrame(s);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
      us.push_back((t1.tv_sec - t0.tv_sec) * 1e6 + (t1.tv_nsec - t0.tv_nsec) / 1e3);
    }
    std::sort(us.begin(), us.end());
    char part[64];
    std::snprintf(part, sizeof part, " %d %.0f us%s", objects, us[us.size() / 2], objects < 1600 ? "," : "");
    line += part;
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!g_scene) g_scene = new Scene();
  ReportShare();
  ReportScaling();
  delete g_scene;
  benchmark::Shutdown();
  return 0;
}
