/*
 * Stands in for the animation manager's C entry points in tests, keeping every channel in one
 * shared Fake that reset() replaces whole. Anime_Play takes the first free channel and holds it,
 * Anime_Run starts it, and frame() then counts its frames, raises its signal on the frames its
 * Script lists and finishes it at the Script's end, after which Anime_CheckFinished frees it.
 * Play, Run, Stop, SetOrigin, Shift and Replay each append a text line to calls, which tests read
 * and clear.
 */
#include "tests/battle/anime_fake.h"

#include "battle/anime.h"

namespace anime_fake {
namespace {

// A channel goes kFree to kHeld (Play), to kRunning (Run or Replay), to kFinished (frame), and
// back to kFree when Stop or CheckFinished overwrites it with a default Channel.
enum class State { kFree, kHeld, kRunning, kFinished };

struct Channel {
  State state = State::kFree;
  int script = -1;
  int chara = 0;
  // Frames run since Play or the last Replay; signal stays set until Anime_PollSignal consumes it.
  int frames = 0;
  bool signal = false;
  float origin[3] = {0, 0, 0};
  float shift[3] = {0, 0, 0};
};

struct Fake {
  Channel channels[ANIME_CHANNEL_MAX];
  std::map<int, Script> scripts;
  std::vector<std::string> calls;
  int32_t hold = 0;
  int16_t battle_task = -1;
};
// A function-local static, so the Fake exists before any test touches it; reset() assigns a
// default Fake over it.
Fake& F() {
  static Fake f;
  return f;
}

// Null for a channel outside 0 to ANIME_CHANNEL_MAX - 1, which every caller turns into a no-op, 0,
// false or -1.
Channel* Get(int16_t c) { return c >= 0 && c < ANIME_CHANNEL_MAX ? &F().channels[c] : nullptr; }
void Record(const std::string& s) { F().calls.push_back(s); }
// Truncates for the call log: 100.9 is written as 100 and -0.5 as 0.
std::string Num(float v) { return std::to_string(static_cast<int>(v)); }

}  // namespace

void reset() { F() = Fake{}; }
std::map<int, Script>& scripts() { return F().scripts; }
const std::vector<std::string>& calls() { return F().calls; }
void clear_calls() { F().calls.clear(); }
int script_of(int channel) {
  const Channel* c = Get(static_cast<int16_t>(channel));
  return c && c->state != State::kFree ? c->script : -1;
}
bool running(int channel) {
  const Channel* c = Get(static_cast<int16_t>(channel));
  return c && c->state == State::kRunning;
}

void frame() {
  for (Channel& c : F().channels) {
    if (c.state != State::kRunning) continue;
    c.frames += 1;
    // Play has already added a Script for each number it starts; if a test erased it, operator[]
    // inserts a default one here.
    const Script& s = F().scripts[c.script];
    for (int f : s.signals)
      if (f == c.frames) c.signal = true;
    // With Play's default Script (signals {2}, end 3): after Run, the first frame() makes frames
    // 1, the second sets the signal, the third finishes the channel. An end of 0 never finishes.
    if (s.end > 0 && c.frames >= s.end) c.state = State::kFinished;
  }
}

}  // namespace anime_fake

using anime_fake::F;
using anime_fake::Get;
using anime_fake::Record;

void Anime_Init(int16_t, int16_t battle_task) { F().battle_task = battle_task; }
void Anime_StopAll() {}
void Anime_SetHold(int32_t flag) { F().hold = flag; }
int32_t Anime_GetHold() { return F().hold; }
int16_t Anime_GetBattleTask() { return F().battle_task; }

int16_t Anime_Play(int16_t script_no, int16_t chara_no, int16_t, float x, float y, float z) {
  // Negative script numbers take no channel; -1 is also returned when every channel is busy.
  if (script_no < 0) return -1;
  for (int16_t n = 0; n < ANIME_CHANNEL_MAX; ++n) {
    anime_fake::Channel& c = F().channels[n];
    if (c.state != anime_fake::State::kFree) continue;
    // Clears what a previous use left, such as shift and signal.
    c = anime_fake::Channel{};
    c.state = anime_fake::State::kHeld;
    c.script = script_no;
    c.chara = chara_no;
    c.origin[0] = x, c.origin[1] = y, c.origin[2] = z;
    if (!F().scripts.count(script_no)) F().scripts[script_no] = anime_fake::Script{{2}, 3};
    Record("Play(" + std::to_string(script_no) + ", " + std::to_string(chara_no) + ", " + anime_fake::Num(x) +
           ") -> " + std::to_string(n));
    return n;
  }
  return -1;
}

void Anime_Run(int16_t channel) {
  // Only a held channel starts; Run on a running or finished channel logs nothing.
  if (anime_fake::Channel* c = Get(channel); c && c->state == anime_fake::State::kHeld) {
    c->state = anime_fake::State::kRunning;
    Record("Run(" + std::to_string(channel) + ")");
  }
}

void Anime_Stop(int16_t channel) {
  // A free channel is not logged, so stopping twice records one Stop.
  if (anime_fake::Channel* c = Get(channel); c && c->state != anime_fake::State::kFree) {
    Record("Stop(" + std::to_string(channel) + ")");
    *c = anime_fake::Channel{};
  }
}

int16_t Anime_CheckFinished(int16_t channel) {
  // -1, what a failed Play returns, counts as already finished.
  if (channel == -1) return 1;
  anime_fake::Channel* c = Get(channel);
  // A finished channel is freed on the first check, so a second check returns 0.
  if (!c || c->state != anime_fake::State::kFinished) return 0;
  *c = anime_fake::Channel{};
  return 1;
}

int16_t Anime_PollSignal(int16_t channel, float out[3]) {
  anime_fake::Channel* c = Get(channel);
  // The signal is consumed: polling again before the next signalling frame returns 0 and leaves
  // out untouched.
  if (!c || !c->signal) return 0;
  c->signal = false;
  const anime_fake::Script& s = F().scripts[c->script];
  for (int i = 0; i < 3; ++i) out[i] = s.signal_value[i];
  return 1;
}

void Anime_GetSlotPosition(int16_t channel, int16_t, float out[3]) {
  const anime_fake::Channel* c = Get(channel);
  if (!c || !out) return;
  for (int i = 0; i < 3; ++i) out[i] = c->origin[i] + c->shift[i];
}

void Anime_SetOrigin(int16_t channel, const float vec[3]) {
  anime_fake::Channel* c = Get(channel);
  if (!c) return;
  // A null vec puts the origin at zero; either way the shifts added by Anime_Shift are dropped.
  for (int i = 0; i < 3; ++i) c->origin[i] = vec ? vec[i] : 0.0f, c->shift[i] = 0.0f;
  Record("SetOrigin(" + std::to_string(channel) + ", " + anime_fake::Num(c->origin[0]) + ")");
}

void Anime_Shift(int16_t channel, const float vec[3]) {
  anime_fake::Channel* c = Get(channel);
  if (!c || !vec) return;
  // Shifts add up: two Shift calls of x 5 leave the slot position 10 past the origin.
  for (int i = 0; i < 3; ++i) c->shift[i] += vec[i];
  Record("Shift(" + std::to_string(channel) + ", " + anime_fake::Num(vec[0]) + ")");
}

void Anime_Replay(int16_t channel) {
  anime_fake::Channel* c = Get(channel);
  // Restarts at frame 0 from held, running or finished, so a held channel runs without Run; a
  // pending signal is kept.
  if (!c || c->state == anime_fake::State::kFree) return;
  c->frames = 0;
  c->state = anime_fake::State::kRunning;
  Record("Replay(" + std::to_string(channel) + ")");
}
