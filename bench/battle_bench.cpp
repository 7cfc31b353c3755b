// One frame of the demo battle at its busiest, on the headless device: stage 0
// scrolling with both its trees in view, the six HUD panels each with a change
// running, a name plate sliding, a clash converging, floating labels rising, and
// all 16 animation channels playing the demo's scripts at once (every script of
// the demo, and the skill, burst, hop and blow again), each with its sprites and
// its shadow on the floor. A real action holds at most 16 channels and runs one
// stage of each unit at a time, so this is the upper bound of a battle frame.
//
// A frame is the task pass, the camera's eye and Object_RenderFrame, as the game's
// frame runs them. The channels are started again every 9 frames, before the
// shortest script ends (outside the timing), so every timed frame shows them all.
// The same battle without its channels is timed too, to tell their share.
// render_bench's story frame is timed in the same process, and the last line gives
// both and their ratio (target: a battle frame under 8,000 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "battle/anime_engine.h"
#include "battle/battle_hud.h"
#include "bench/story_scene.h"
#include "tests/battle/demo_battle_fixture.h"

namespace {

// The twelve scripts of the demo's characters, then the busiest four again.
constexpr int16_t kScripts[ANIME_CHANNEL_MAX] = {3481, 942,  200,  2260, 3288, 3092, 1713, 1135,
                                                 1520, 1327, 2674, 2489, 3288, 1135, 942,  2489};
constexpr int kCycle = 9;  // frames 1..9 of every script show all its sprites

class BattleBench : public DemoBattleTest {
 public:
  void TestBody() override {}
  explicit BattleBench(int channels) : channels_(channels) {}
  bool Start() {
    SetUp();
    if (HasFatalFailure()) return false;
    BuildBattle();
    Restart();
    return Busy() == channels_;
  }
  void Stop() { TearDown(); }

  // Every channel from its first frame again, the pieces whose tasks ended started
  // again, the stage scrolled back so that both trees stay in view.
  void Restart() {
    for (int16_t ch = 0; ch < ANIME_CHANNEL_MAX; ++ch) Anime_Stop(ch);
    Frame();
    Camera_Reset();
    for (int16_t ch = 0; ch < channels_; ++ch) Play(kScripts[ch], -240.0f + 32.0f * static_cast<float>(ch));
    Stage_SetScroll(stage_, -100, 0);
    if (CountTasks(BattleHudChange_Task) == 0) {
      damage_ = !damage_;
      for (int16_t p = 0; p < BATTLE_UNITS; ++p)
        BattleHud_StartChange(p, damage_ ? HUD_CHANGE_DAMAGE : HUD_CHANGE_RESTORE, 4, 30);
    }
    if (CountTasks(BattleUiSlide_Task) == 0) {
      plate_out_ = plate_out_ == 0 ? 1 : 0;
      BattleUi_Banner(ui_, 0, 0, 8, 0, plate_out_, 0);
    }
    if (CountTasks(BattleUiClash_Task) == 0) BattleUi_ShowClash(ui_, 286, 231, 0);
    if (CountTasks(BattleUiFloat_Task) == 0)
      for (int16_t k = 0; k < 4; ++k) BattleUi_ShowFloatLabel(ui_, k, k, 200.0f + 80 * k, 240);
    Frame();  // the players load their pictures and show frame 0
    frame_ = 0;
  }
  int Busy() const {
    int running = 0;
    for (int16_t ch = 0; ch < ANIME_CHANNEL_MAX; ++ch) running += Anime_GetState(ch) == ANIME_STATE_RUN;
    return running;
  }
  int Objects() const {
    int n = 0;
    for (int16_t ch = 0; ch < ANIME_CHANNEL_MAX; ++ch)
      for (const AnimeSlot& s : Anime_GetPlayer(ch)->slots)
        n += (s.sprite >= 0 && Object_GetPointer(s.sprite)->visible ? 1 : 0) + (s.shadow >= 0 ? 1 : 0);
    return n;
  }
  bool Due() const { return frame_ >= kCycle; }
  void Step() {
    Task_RunAll();
    Camera_Update();
    Object_RenderFrame();
    ++frame_;
  }

 private:
  int channels_;
  int frame_ = 0;
  bool damage_ = false;
  int16_t plate_out_ = 1;
};

void BM_BattleFrame(benchmark::State& state) {
  BattleBench b(static_cast<int>(state.range(0)));
  if (!b.Start()) {
    state.SkipWithError("the demo battle could not be built with every channel running");
    return;
  }
  const int objects = b.Objects();
  int least = b.Busy();
  for (auto _ : state) {
    if (b.Due()) {
      state.PauseTiming();
      b.Restart();
      least = std::min(least, b.Busy());
      state.ResumeTiming();
    }
    b.Step();
  }
  state.counters["channels"] = least;
  state.counters["sprites_and_shadows"] = objects;
  b.Stop();
}

void BM_StoryFrame(benchmark::State& state) {
  bench::StoryScene s;
  s.SetSize(true);
  for (auto _ : state) bench::StoryFrame(s);
}

// The two scenes cannot live at once, so each is built in its own run.
// The busiest frame, then the same battle without its animations.
BENCHMARK(BM_BattleFrame)
    ->Arg(ANIME_CHANNEL_MAX)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCycle * 200);
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Keeps each run's time per frame for the last line.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) us[r.benchmark_name()] = r.real_accumulated_time * 1e6 / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  // The time per frame of the run whose name starts so, negative when none ran.
  double Find(const std::string& prefix) const {
    for (const auto& [name, t] : us)
      if (name.rfind(prefix, 0) == 0) return t;
    return -1;
  }
  std::map<std::string, double> us;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  const double battle = recorder.Find("BM_BattleFrame/16/"), still = recorder.Find("BM_BattleFrame/0/"),
               story = recorder.Find("BM_StoryFrame/");
  if (battle < 0 || story < 0) {
    std::printf("battle frame: not measured\n");
    return 1;
  }
  if (still >= 0) std::printf("battle frame without its animations: %.1f us\n", still);
  std::printf("battle frame %.1f us, story frame %.1f us, ratio %.2f\n", battle, story, battle / story);
  return 0;
}
