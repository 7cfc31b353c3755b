// interim: the battle's HUD, UI layer, action playback and animation manager are not
// built yet. These stand-ins have the signatures the battle calls; each records its
// calls in a list of its own (for the battle's tests) and does none of the work. The HUD's and the UI layer's
// issue replaces the BattleHud_ and BattleUi_ blocks, the playback issue
// Battle_PlayActionStep, the animation issue the Anime_ block (Anime_StopAll included).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_task.h"

// interim: the HUD's record holds only what it was built with.
struct BattleHud {
  int32_t hp_shown[BATTLE_UNITS];
  int32_t hp_max[BATTLE_UNITS];
  int16_t chara_no[BATTLE_UNITS];
  int16_t terrain[8];
  int16_t hidden_numbers;
};
void BattleHud_Task();
void BattleHud_Init(BattleHud* hud, const int32_t hp_shown[BATTLE_UNITS], const int32_t hp_max[BATTLE_UNITS],
                    const int16_t chara_no[BATTLE_UNITS], const int16_t terrain[8], int16_t hidden_numbers);
void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value);

// interim: the UI layer's record is empty.
struct BattleUi {
  int16_t built;
};
void BattleUi_Task();
void BattleUi_Build(BattleUi* ui);

// interim: states 1..6 of playback; the stand-in goes on to the next action at once.
void Battle_PlayActionStep(BattleTask* t);

// interim: the animation manager.
void Anime_Init(int16_t stage_task, int16_t battle_task);
void Anime_SetHold(int32_t flag);
void Anime_Stop(int16_t channel);
void Anime_StopAll();

// interim: the stand-ins' calls in order, as "Name(arg, ...)".
const std::vector<std::string>& BattleInterim_Calls();
void BattleInterim_ClearCalls();
