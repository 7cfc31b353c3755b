// interim: stand-ins of the battle HUD, the UI layer, the action playback and the
// animation manager (see battle_interim.h for what replaces each).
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

// interim: the HUD draws nothing.
void BattleHud_Task() {}

void BattleHud_Init(BattleHud* hud, const int32_t hp_shown[BATTLE_UNITS], const int32_t hp_max[BATTLE_UNITS],
                    const int16_t chara_no[BATTLE_UNITS], const int16_t terrain[8], int16_t hidden_numbers) {
  for (int i = 0; i < BATTLE_UNITS; ++i) {
    hud->hp_shown[i] = hp_shown[i];
    hud->hp_max[i] = hp_max[i];
    hud->chara_no[i] = chara_no[i];
  }
  for (int i = 0; i < 8; ++i) hud->terrain[i] = terrain[i];
  hud->hidden_numbers = hidden_numbers;
  Trace("BattleHud_Init" +
        Args({chara_no[0], chara_no[1], chara_no[2], chara_no[3], chara_no[4], chara_no[5]}));
}

void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value) {
  Trace("BattleHud_StartChange" + Args({panel, kind, step, value}));
}

// interim: the UI layer shows nothing.
void BattleUi_Task() {}
void BattleUi_Build(BattleUi* ui) {
  ui->built = 1;
  Trace("BattleUi_Build()");
}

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
