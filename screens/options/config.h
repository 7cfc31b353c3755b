// The settings screen: a panel slides in over a background and changes the text
// speed, the volumes, the colour depth (full screen only), frame skipping, text
// anti-aliasing and the text shadow, each at once. OK keeps them, cancel (the button,
// a right click or Esc) puts back what was found on entry; both return to the scene
// that came before.
#pragma once
#include <cstdint>

#include "COMMON_TASK/part.h"

constexpr int16_t CONFIG_PICTURE = 25008;

struct ConfigValues {
  int32_t colour32;    // 1 = 32-bit colour, 0 = 16-bit
  int32_t frame_skip;  // 1 = frames may be skipped after a slow draw
  int32_t font_smoothing;
  float se_volume;      // 0..255
  float bgm_volume;     // 0..255
  float voice_volume;   // 0..255
  float text_speed;     // frames per character, 1..16
  float master_volume;  // 0..100
  int32_t text_shadow;
};

// The values the default button applies; the master volume is the mixer's level at
// start-up and is filled in when they are applied.
extern const ConfigValues CONFIG_DEFAULTS;

enum ConfigPartIndex : int {
  CONFIG_BACK = 0,
  CONFIG_PANEL = 1,
  CONFIG_DEPTH_32 = 2,
  CONFIG_DEPTH_16 = 3,
  CONFIG_SKIP_ON = 4,
  CONFIG_SKIP_OFF = 5,
  CONFIG_SMOOTH_ON = 6,
  CONFIG_SMOOTH_OFF = 7,
  CONFIG_DEFAULT_LIT = 8,
  CONFIG_OK_LIT = 9,
  CONFIG_CANCEL_LIT = 10,
  CONFIG_SPEED_KNOB = 11,
  CONFIG_SE_KNOB = 12,
  CONFIG_BGM_KNOB = 13,
  CONFIG_VOICE_KNOB = 14,
  CONFIG_MASTER_KNOB = 15,
  CONFIG_SHADOW_ON = 16,
  CONFIG_SHADOW_OFF = 17,
  CONFIG_PART_MAX = 18,
};

struct ConfigLayout {
  int16_t src_x, src_y, w, h;
  int16_t x, y;  // final top-left on screen; for a knob, the start of its track
  int16_t slides;
};
extern const ConfigLayout CONFIG_LAYOUT[CONFIG_PART_MAX];

// Tracks: 275 x 22 from x 247.
constexpr int16_t CONFIG_TRACK_X = 247;
constexpr int16_t CONFIG_TRACK_W = 275;
constexpr int16_t CONFIG_TRACK_H = 22;

struct ConfigScreen {
  int32_t leaving;
  int32_t building;
  int16_t atlas;
  int16_t state;  // 0 opening slide, 1 input, 2 leave
  Part parts[CONFIG_PART_MAX];
  ConfigValues entry_values;
  int32_t pointer[2];
};

void Config_SceneEntry();
void Config_Init(ConfigScreen* s);
void Config_TaskMain();
// One frame of the screen.
void Config_Update(ConfigScreen* s);

void Config_ReadValues(ConfigValues* v);
void Config_ApplyValues(ConfigScreen* s, const ConfigValues& v);

// Switches, option 0 or 1 (for the depth 0 = 16-bit, 1 = 32-bit).
void Config_SetColourDepth(ConfigScreen* s, int32_t option);
void Config_SetFrameSkip(ConfigScreen* s, int32_t option);
void Config_SetFontSmoothing(ConfigScreen* s, int32_t option);
void Config_SetTextShadow(ConfigScreen* s, int32_t option);
// The text-speed knob's offset along its track for a speed.
float Config_TextSpeedKnobX(int32_t speed);
