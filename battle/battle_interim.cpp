// interim: stand-ins of the battle HUD and the UI layer (see battle_interim.h for what
// replaces each).
#include "battle/battle_interim.h"

#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/interim_calls.h"

namespace {
// Calls are appended in the order they happen to the shared list that BattleInterim_Calls exposes.
void Trace(const std::string& call) { BattleInterim_CallList().push_back(call); }
// The comma goes in only once s holds more than "(": {3, 4} gives "(3, 4)" and an empty list gives
// "()".
std::string Args(std::initializer_list<int> v) {
  std::string s = "(";
  for (int x : v) s += (s.size() > 1 ? ", " : "") + std::to_string(x);
  return s + ")";
}
}  // namespace

const std::vector<std::string>& BattleInterim_Calls() { return BattleInterim_CallList(); }
void BattleInterim_ClearCalls() { BattleInterim_CallList().clear(); }

// interim: the HUD draws nothing.
void BattleHud_Task() {}

// Copies the values into the record and records the six character numbers; no textures or objects
// are made.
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

// Only the four arguments are recorded; hp_shown is not changed, so BattleHud_Find callers see the
// starting values.
void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value) {
  Trace("BattleHud_StartChange" + Args({panel, kind, step, value}));
}

// interim: the UI layer shows nothing.
void BattleUi_Task() {}
// Marks the layer as built and records the call.
void BattleUi_Build(BattleUi* ui) {
  ui->built = 1;
  Trace("BattleUi_Build()");
}

// Like each BattleUi call here, only the name and arguments are recorded; the layer pointer is not
// read.
void BattleUi_Banner(BattleUi*, int16_t a, int16_t kind, int16_t b, int16_t side, int16_t out, int16_t tint) {
  Trace("BattleUi_Banner" + Args({a, kind, b, side, out, tint}));
}
void BattleUi_DropBanner(BattleUi*, int16_t side) { Trace("BattleUi_DropBanner" + Args({side})); }
void BattleUi_ShowFloatLabel(BattleUi*, int16_t slot, int16_t label, int16_t x, int16_t y) {
  Trace("BattleUi_ShowFloatLabel" + Args({slot, label, x, y}));
}
void BattleUi_ShowClash(BattleUi*, int16_t x, int16_t y, int16_t quick) {
  Trace("BattleUi_ShowClash" + Args({x, y, quick}));
}
void BattleUi_ShowFlash(BattleUi*, int16_t x, int16_t y) { Trace("BattleUi_ShowFlash" + Args({x, y})); }
void BattleUi_ShowBurst(BattleUi*, int16_t x, int16_t y) { Trace("BattleUi_ShowBurst" + Args({x, y})); }
void BattleUi_ShowStatusLabel(BattleUi*, int16_t index, int16_t x, int16_t y, int16_t skip) {
  Trace("BattleUi_ShowStatusLabel" + Args({index, x, y, skip}));
}
