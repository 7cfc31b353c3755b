// interim: the animation manager until the battle's animation engine replaces this
// file. It reads no script: a play takes the lowest free of the 16 channels and, once
// run, raises one signal at its 10th running frame and ends at its 20th. Positions are
// the play's origin plus the shifts. Anime_Init, Anime_SetHold and the stops of
// channels are recorded (BattleInterim_Calls).
#include <initializer_list>
#include <string>
#include <vector>

#include "SYSTEM/task_manager.h"
#include "battle/anime.h"
#include "battle/battle_interim.h"

namespace {

// Log of recorded calls, each kept as text such as "Anime_SetHold(1)". Anime_Init does not empty
// it; only BattleInterim_ClearCalls does.
std::vector<std::string> g_calls;
void BattleInterim_Trace(const char* name, std::initializer_list<int> args) {
  std::string s = std::string(name) + "(";
  // The string starts as the name plus "(", so its length passes name length + 1 only once an
  // argument is written, and the separator goes between arguments only. For example,
  // Trace("Anime_Init", {3, 5}) gives "Anime_Init(3, 5)", and an empty list gives "Anime_Init()".
  for (int x : args) s += (s.size() > std::string(name).size() + 1 ? ", " : "") + std::to_string(x);
  g_calls.push_back(s + ")");
}

// Counted in running frames only: a held channel does not advance, so the signal comes 10 ticks
// after Anime_Run, not after Anime_Play.
constexpr int kSignalFrame = 10;
constexpr int kEndFrame = 20;

// kFree goes to kHeld or kRunning in Anime_Play, and kHeld goes to kRunning in Anime_Run. Tick
// turns kRunning into kFinished. Anime_Stop, Anime_CheckFinished and a manager reset return a
// channel to kFree.
enum class ChannelState { kFree, kHeld, kRunning, kFinished };

struct Channel {
  ChannelState state = ChannelState::kFree;
  int frames = 0;  // running frames so far
  // Raised once per run at kSignalFrame; cleared by Anime_PollSignal or Anime_Replay.
  bool signal = false;
  float origin[3] = {};
  float shift[3] = {};
};

struct Manager {
  bool initialised = false;
  int32_t hold = 0;
  int16_t battle_task = -1;
  Channel channels[ANIME_CHANNEL_MAX];
};
// Anime_Init and Anime_StopAll replace the whole manager, which frees every channel and clears the
// hold flag at once.
Manager g_manager;

// Null before Anime_Init, after Anime_StopAll, and for any number outside 0..ANIME_CHANNEL_MAX-1.
// The public calls below rely on this to do nothing or report 0 in those cases.
Channel* Get(int16_t channel) {
  if (!g_manager.initialised || channel < 0 || channel >= ANIME_CHANNEL_MAX) return nullptr;
  return &g_manager.channels[channel];
}

// Called once per task frame. Only running channels advance, so a channel reaches frame 10
// (signal) and frame 20 (finished) after that many ticks. A finished channel no longer counts.
void Tick() {
  for (Channel& c : g_manager.channels) {
    if (c.state != ChannelState::kRunning) continue;
    c.frames += 1;
    if (c.frames == kSignalFrame) c.signal = true;
    if (c.frames >= kEndFrame) c.state = ChannelState::kFinished;
  }
}

}  // namespace

const std::vector<std::string>& BattleInterim_Calls() { return g_calls; }
void BattleInterim_ClearCalls() { g_calls.clear(); }

void Anime_Init(int16_t stage_task, int16_t battle_task) {
  BattleInterim_Trace("Anime_Init", {stage_task, battle_task});
  // Resetting before marking it initialised drops any channels from an earlier battle.
  g_manager = Manager{};
  g_manager.initialised = true;
  g_manager.battle_task = battle_task;
  Task_Create(Tick, sizeof(int32_t));
}

// Not traced, and it leaves initialised false, so every later Play returns -1 until Anime_Init
// runs again.
void Anime_StopAll() { g_manager = Manager{}; }

void Anime_SetHold(int32_t flag) {
  BattleInterim_Trace("Anime_SetHold", {flag});
  g_manager.hold = flag;
}
int32_t Anime_GetHold() { return g_manager.hold; }
int16_t Anime_GetBattleTask() { return g_manager.initialised ? g_manager.battle_task : int16_t{-1}; }

// Only the sign of script_no matters, and the second argument is ignored. Channel -1 takes the
// lowest free one: with 0 and 1 busy it takes 2, and with all 16 busy it returns -1.
int16_t Anime_Play(int16_t script_no, int16_t, int16_t channel, float x, float y, float z) {
  if (script_no < 0 || !g_manager.initialised) return -1;
  int16_t n = channel;
  if (n == -1) {
    for (int16_t i = 0; i < ANIME_CHANNEL_MAX && n == -1; ++i)
      if (g_manager.channels[i].state == ChannelState::kFree) n = i;
    if (n == -1) return -1;
  }
  Channel* c = Get(n);
  if (!c) return -1;
  // A busy channel keeps its play, and its number is still returned, so the return value does not
  // tell whether a new play began.
  if (c->state != ChannelState::kFree) return n;
  *c = Channel{};
  // The hold flag is read at play time: a channel started under hold waits in kHeld until
  // Anime_Run.
  c->state = g_manager.hold ? ChannelState::kHeld : ChannelState::kRunning;
  c->origin[0] = x;
  c->origin[1] = y;
  c->origin[2] = z;
  return n;
}

void Anime_Run(int16_t channel) {
  if (Channel* c = Get(channel); c && c->state == ChannelState::kHeld) c->state = ChannelState::kRunning;
}

void Anime_Stop(int16_t channel) {
  // A channel of -1 is dropped before tracing, so the log shows only real stops. Out-of-range
  // numbers are logged but change nothing.
  if (channel == -1) return;
  BattleInterim_Trace("Anime_Stop", {channel});
  if (Channel* c = Get(channel)) *c = Channel{};
}

int16_t Anime_CheckFinished(int16_t channel) {
  // No channel counts as finished, so a caller waiting on "no play" goes on at once.
  if (channel == -1) return 1;
  Channel* c = Get(channel);
  // A finished channel is freed as it is reported, so a second check on it returns 0.
  if (!c || c->state != ChannelState::kFinished) return 0;
  *c = Channel{};
  return 1;
}

int16_t Anime_PollSignal(int16_t channel, float out[3]) {
  Channel* c = Get(channel);
  if (!c || !c->signal) return 0;
  c->signal = false;
  // The stand-in's signal carries no position.
  if (out) out[0] = out[1] = out[2] = 0.0f;
  return 1;
}

void Anime_GetSlotPosition(int16_t channel, int16_t, float out[3]) {
  const Channel* c = Get(channel);
  if (!c || !out) return;
  // Example: origin (1, 2, 3) after two shifts of (0, 5, 0) reports (1, 12, 3). The slot argument
  // is ignored.
  for (int i = 0; i < 3; ++i) out[i] = c->origin[i] + c->shift[i];
}

void Anime_SetOrigin(int16_t channel, const float vec[3]) {
  Channel* c = Get(channel);
  if (!c) return;
  for (int i = 0; i < 3; ++i) {
    // A null vector puts the origin at zero. Either way, earlier shifts are dropped.
    c->origin[i] = vec ? vec[i] : 0.0f;
    c->shift[i] = 0.0f;
  }
}

void Anime_Shift(int16_t channel, const float vec[3]) {
  Channel* c = Get(channel);
  if (!c || !vec) return;
  for (int i = 0; i < 3; ++i) c->shift[i] += vec[i];
}

void Anime_Replay(int16_t channel) {
  // Any channel in use, whether held, running or finished, restarts as running from frame 0. Its
  // origin and shifts are kept.
  if (Channel* c = Get(channel); c && c->state != ChannelState::kFree) {
    c->frames = 0;
    c->signal = false;
    c->state = ChannelState::kRunning;
  }
}
