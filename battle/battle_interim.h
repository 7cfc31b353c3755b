// interim: the battle's HUD and UI layer are not built yet. These stand-ins have the
// signatures the battle calls; each records its calls in the battle's stand-in call
// list (for the battle's tests) and does none of the work. The HUD's and the UI
// layer's work replaces the BattleHud_ and BattleUi_ blocks.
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
// interim: the announcements playback makes, recorded only.
void BattleUi_Banner(BattleUi* ui, int16_t a, int16_t kind, int16_t b, int16_t side, int16_t out,
                     int16_t tint);
void BattleUi_DropBanner(BattleUi* ui, int16_t side);
void BattleUi_ShowFloatLabel(BattleUi* ui, int16_t slot, int16_t label, int16_t x, int16_t y);
void BattleUi_ShowClash(BattleUi* ui, int16_t x, int16_t y, int16_t quick);
void BattleUi_ShowFlash(BattleUi* ui, int16_t x, int16_t y);
void BattleUi_ShowBurst(BattleUi* ui, int16_t x, int16_t y);
void BattleUi_ShowStatusLabel(BattleUi* ui, int16_t index, int16_t x, int16_t y, int16_t skip);

// interim: the stand-ins' calls in order, as "Name(arg, ...)".
const std::vector<std::string>& BattleInterim_Calls();
void BattleInterim_ClearCalls();
