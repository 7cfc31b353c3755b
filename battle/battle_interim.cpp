// interim: stand-ins of the action playback and the animation manager (see
// battle_interim.h for what replaces each).
#include "battle/battle_interim.h"

#include <string>
#include <vector>

#include "battle/battle_scene.h"

namespace {
std::vector<std::string> g_calls;
void Trace(const std::string& call) { g_calls.push_back(call); }
std::string Args(std::initializer_list<int> v) {
  std::string s = "(";
  for (int x : v) s += (s.size() > 1 ? ", " : "") + std::to_string(x);
  return s + ")";
}
}  // namespace

const std::vector<std::string>& BattleInterim_Calls() { return g_calls; }
void BattleInterim_ClearCalls() { g_calls.clear(); }

// interim: no animation, message or hit is played; the next action follows at once.
void Battle_PlayActionStep(BattleTask* t) { Battle_NextAction(t); }

// interim: the animation manager plays nothing.
void Anime_Init(int16_t stage_task, int16_t battle_task) {
  Trace("Anime_Init" + Args({stage_task, battle_task}));
}
void Anime_SetHold(int32_t flag) { Trace("Anime_SetHold" + Args({flag})); }
void Anime_Stop(int16_t channel) {
  if (channel != -1) Trace("Anime_Stop" + Args({channel}));
}
void Anime_StopAll() {}
