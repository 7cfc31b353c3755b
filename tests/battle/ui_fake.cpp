/*
 * Stands in for the battle HUD and UI layer in tests, and draws nothing. Each function whose calls
 * the tests check appends a "Name(arg, ...)" string to one process-wide list through record. The
 * other functions do nothing. A test empties the list with clear_calls before acting and reads it
 * with calls() afterwards. Float positions are cast to int first, so 12.9 is recorded as 12.
 */
#include "tests/battle/ui_fake.h"

#include <initializer_list>

#include "battle/battle_hud.h"
#include "battle/battle_ui.h"

namespace ui_fake {
namespace {

// The function-local static is built on first use, so recording works even from code that runs
// during static initialisation of other files.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

const std::vector<std::string>& calls() { return Calls(); }
void clear_calls() { Calls().clear(); }

void record(const char* name, std::initializer_list<int> args) {
  std::string s = std::string(name) + "(";
  bool first = true;
  for (int x : args) {
    // The separator goes only before the second and later arguments, so {1, 2} gives "F(1, 2)" and
    // an empty list gives "F()".
    s += (first ? "" : ", ") + std::to_string(x);
    first = false;
  }
  Calls().push_back(s + ")");
}

}  // namespace ui_fake

using ui_fake::record;

void BattleHud_Task() {}
void BattleHud_Init(BattleHud*, const int32_t[BATTLE_UNITS], const int32_t[BATTLE_UNITS],
                    const int16_t[BATTLE_UNITS], const int16_t[8], int16_t) {}
void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value) {
  record("BattleHud_StartChange", {panel, kind, step, value});
}

void BattleUi_Task() {}
void BattleUi_Build(BattleUiLayer*) {}
void BattleUi_Banner(BattleUiLayer*, int16_t a, int16_t kind, int16_t b, int16_t side, int16_t out,
                     int16_t tint) {
  record("BattleUi_Banner", {a, kind, b, side, out, tint});
}
void BattleUi_DropBanner(BattleUiLayer*, int16_t side) { record("BattleUi_DropBanner", {side}); }
void BattleUi_ShowFloatLabel(BattleUiLayer*, int16_t slot, int16_t label, float x, float y) {
  record("BattleUi_ShowFloatLabel", {slot, label, static_cast<int>(x), static_cast<int>(y)});
}
void BattleUi_ShowClash(BattleUiLayer*, float x, float y, int16_t quick) {
  record("BattleUi_ShowClash", {static_cast<int>(x), static_cast<int>(y), quick});
}
void BattleUi_ShowFlash(BattleUiLayer*, float x, float y) {
  record("BattleUi_ShowFlash", {static_cast<int>(x), static_cast<int>(y)});
}
void BattleUi_ShowBurst(BattleUiLayer*, float x, float y) {
  record("BattleUi_ShowBurst", {static_cast<int>(x), static_cast<int>(y)});
}
void BattleUi_ShowStatusLabel(BattleUiLayer*, int16_t index, float x, float y, int16_t skip) {
  record("BattleUi_ShowStatusLabel", {index, static_cast<int>(x), static_cast<int>(y), skip});
}
