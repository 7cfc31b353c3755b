// The battle HUD: along the top of the screen one panel per unit (name plate,
// attribute label, hit-point gauge, current and maximum hit points) and below it the
// terrain values of the battle point. The HUD task itself does nothing each frame;
// every change goes through BattleHud_StartChange, which records the new hit points
// at once and starts a short change task that animates the panel and then redraws its
// number and gauge.
//
// Panels from left to right: player back, middle, front; enemy front, middle, back.
#pragma once
#include <cstdint>

#include "battle/battle_art.h"
#include "battle/battle_task.h"

constexpr int HUD_DIGITS = 5;
constexpr int32_t HUD_NUMBER_MAX = 99999;
constexpr float HUD_GAUGE_WIDTH = 88.0f;
constexpr float HUD_GAUGE_HEIGHT = 5.0f;

// Objects of a panel, each placed relative to the panel's origin.
enum HudPanelObject {
  HUD_FRAME = 0,
  HUD_PLATE = 1,
  HUD_ATTRIBUTE = 2,
  HUD_GAUGE = 3,
  HUD_SPARE = 4,  // made hidden and never shown
  HUD_HP = 5,     // 5..9, ten-thousands to units
  HUD_HP_MAX = 10,
  HUD_OVERLAY_DAMAGE = 15,
  HUD_OVERLAY_RESTORE = 16,
  HUD_OVERLAY_THIRD = 17,
  HUD_PANEL_OBJECTS = 20,  // 18 and 19 stay -1
};

// Change kinds.
enum HudChangeKind : int16_t {
  HUD_CHANGE_DAMAGE = 0,
  HUD_CHANGE_RESTORE = 1,
  HUD_CHANGE_FALLEN = 2,
  HUD_CHANGE_NONE = 3,  // no animation: its task ends at once
  HUD_CHANGE_EMPTY = 4,
  HUD_CHANGE_REVIVE = 5,
};

struct BattleHud {
  int16_t sheet_tex;  // picture 6064
  int16_t plate_tex;  // picture 6065
  int32_t hp_max[BATTLE_UNITS];
  int32_t hp_shown[BATTLE_UNITS];
  int16_t chara_no[BATTLE_UNITS];
  int16_t terrain4, terrain5;
  int16_t terrain0_3[4];
  int16_t glyph_tex[BATTLE_HUD_GLYPHS];
  int16_t panel[BATTLE_UNITS][HUD_PANEL_OBJECTS];
  // Terrain words 0..3: box, label, highlight and five glyphs each.
  int16_t terrain_box[4][3];
  int16_t terrain_glyph[4][HUD_DIGITS];
  // The four-piece box of words 4 and 5 and its two values.
  int16_t pair_box[4];
  int16_t pair_glyph[2][HUD_DIGITS];
  int16_t hidden_numbers;  // 1 in scripted battles
};

// A change task's work record.
struct BattleHudChange {
  int16_t hidden_numbers;
  int16_t amount;  // the animation's running offset
  int16_t state;
  int16_t step;  // frames held
  int16_t panel;
  int16_t kind;
  int32_t old_hp;
  int32_t hp_max;
  int32_t value;
  int16_t glyph_tex[BATTLE_HUD_GLYPHS - 1];
  int16_t blank_glyph;
  int16_t frames;  // frames run, for the kinds that last a fixed time
  // The panel's object numbers (they never change once the HUD is built).
  int16_t objects[HUD_PANEL_OBJECTS];
};

// The HUD task's callback; does nothing.
void BattleHud_Task();
void BattleHud_Init(BattleHud* hud, const int32_t hp_shown[BATTLE_UNITS], const int32_t hp_max[BATTLE_UNITS],
                    const int16_t chara_no[BATTLE_UNITS], const int16_t terrain[8], int16_t hidden_numbers);
// Panel 0..5, kind 0..5; a panel or kind outside them changes nothing.
void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value);
void BattleHudChange_Task();
// The change task's hit points after the change, the current-hp digits redrawn.
void BattleHudChange_ApplyValue(BattleHudChange* c);

// The record of the running HUD task, null when none runs.
BattleHud* BattleHud_Find();
// Origin of panel 0..5.
inline float BattleHud_PanelX(int panel) { return 10.0f + 104.0f * static_cast<float>(panel); }
constexpr float HUD_PANEL_Y = 2.0f;

// Formatting, as glyph numbers: a hit-point number (five glyphs, ten-thousands to
// units) and a terrain value (sign, hundreds, tens, units, suffix).
void BattleHud_NumberGlyphs(int32_t value, int16_t out[HUD_DIGITS]);
void BattleHud_TerrainGlyphs(int32_t value, int16_t out[HUD_DIGITS]);
struct HudColour {
  uint8_t r, g, b;
};
HudColour BattleHud_DigitColour(int32_t hp, int32_t hp_max);
float BattleHud_GaugeWidth(int32_t hp, int32_t hp_max);
