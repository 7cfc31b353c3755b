// interim: the battle's action playback and animation manager are not built yet.
// These stand-ins have the signatures the battle calls; each records its calls in a
// list of its own (for the battle's tests) and does none of the work. The playback
// replaces Battle_PlayActionStep, the animation manager the Anime_ block (Anime_StopAll
// included).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_task.h"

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
