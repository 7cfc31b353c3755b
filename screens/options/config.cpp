/*
 * Runs the settings screen as a per-frame task. Config_Init builds every part from one texture
 * atlas and applies the values read on entry. Config_Update then steps from the slide-in (state 0)
 * to input (state 1) to leaving (state 2). During input each change takes effect at once through
 * the Config_Set* switches, the sound volume setters or the text-speed setter, and each of these
 * also moves the matching mark or knob. Config_ApplyValues is the shared path for entry, the
 * default button and cancel, and Leave asks once for the previous scene, after which updates stop.
 */
#include "screens/options/config.h"

#include <algorithm>

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/Config.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/MasterVolume.h"
#include "platform/TouchGesture.h"

// In ConfigValues order: 32-bit colour, frame skip on, smoothing on, SE 191, BGM 191, voice 255,
// text speed 4, master 0 (OnDefault replaces it when a mixer exists), shadow on.
const ConfigValues CONFIG_DEFAULTS = {1, 1, 1, 191.0f, 191.0f, 255.0f, 4.0f, 0.0f, 1};

// Rows are src_x, src_y, w, h, final x, y, slides, indexed by ConfigPartIndex; the same rectangles
// serve as hit areas for the buttons and the switch marks.
const ConfigLayout CONFIG_LAYOUT[CONFIG_PART_MAX] = {
    {0, 0, 640, 480, 0, 0, 0},       {0, 532, 508, 393, 69, 34, 1},   {0, 480, 47, 22, 218, 320, 1},
    {47, 480, 47, 22, 270, 320, 1},  {94, 480, 47, 22, 218, 350, 1},  {141, 480, 47, 22, 270, 350, 1},
    {201, 480, 47, 22, 440, 320, 1}, {248, 480, 47, 22, 492, 320, 1}, {0, 502, 80, 30, 118, 383, 0},
    {80, 502, 80, 30, 370, 383, 0},  {160, 501, 80, 30, 449, 383, 0}, {190, 480, 10, 22, 247, 110, 1},
    {190, 480, 10, 22, 247, 150, 1}, {190, 480, 10, 22, 247, 190, 1}, {190, 480, 10, 22, 247, 230, 1},
    {190, 480, 10, 22, 247, 270, 1}, {94, 480, 47, 22, 440, 350, 1},  {141, 480, 47, 22, 492, 350, 1},
};

namespace {

constexpr float kAtlasSize = 1024.0f;
// Sliding parts start one screen height above their place and fall at 30 pixels a frame, slowed by
// the 0.97 factor each frame until they settle at y 0.
constexpr float kSlideStartY = -480.0f;
constexpr float kSlideVelocity = 30.0f;
constexpr float kSlideDecel = 0.97f;
constexpr int16_t kMarkAlpha = 210;
constexpr float kVolumeMax = 255.0f, kMasterMax = 100.0f;
// The speed track is split into 15 steps; a speed maps to step 16 minus the speed.
constexpr int32_t kSpeedSteps = 15;

// The "on"/"32" part of each switch; the other option's part follows it.
constexpr int kOptionFirst[] = {CONFIG_DEPTH_32, CONFIG_SKIP_ON, CONFIG_SMOOTH_ON, CONFIG_SHADOW_ON};
// Parts moved by the slide-in; the background and the button highlights stay in place.
constexpr int kSliding[] = {CONFIG_PANEL,      CONFIG_DEPTH_32,   CONFIG_DEPTH_16,   CONFIG_SKIP_ON,
                            CONFIG_SKIP_OFF,   CONFIG_SMOOTH_ON,  CONFIG_SMOOTH_OFF, CONFIG_SHADOW_ON,
                            CONFIG_SHADOW_OFF, CONFIG_SPEED_KNOB, CONFIG_SE_KNOB,    CONFIG_BGM_KNOB,
                            CONFIG_VOICE_KNOB, CONFIG_MASTER_KNOB};

// Side 0 shows for a nonzero option and the other part otherwise, so exactly one mark of a pair is
// visible.
void ShowOption(ConfigScreen* s, int first, int32_t option) {
  Part_SetVisible(&s->parts[first], option != 0 ? 1 : 0);
  Part_SetVisible(&s->parts[first + 1], option != 0 ? 0 : 1);
}

// The mark of the depth the display has now, none for a depth other than 16 or 32.
void ShowDepthOption(ConfigScreen* s) {
  Part_SetVisible(&s->parts[CONFIG_DEPTH_32], g_nColorDepth == 32 ? 1 : 0);
  Part_SetVisible(&s->parts[CONFIG_DEPTH_16], g_nColorDepth == 16 ? 1 : 0);
}

void PlaceKnob(ConfigScreen* s, int knob, float x) {
  Part* p = &s->parts[knob];
  // Positions are relative to the origin set in CreatePart, so x is the offset from the track's
  // left end at 247, clamped to 0..275; the y left by the slide is kept.
  Part_SetPosition(p, std::clamp(x, 0.0f, static_cast<float>(CONFIG_TRACK_W)), p->pos_y);
}

void SetMasterVolume(float percent) {
  // Does nothing when there is no mixer; a fraction of a percent is dropped.
  if (lpMasterVolume) lpMasterVolume->SetVolume(static_cast<uint32_t>(percent));
}

void SetTextSpeed(ConfigScreen* s, int32_t speed) {
  System_SetTextSpeed(static_cast<int16_t>(speed));
  // Speed 1 also turns on instant text, and the knob snaps to the step of the speed rather than
  // staying under the pointer.
  System_SetInstantText(speed == 1 ? 1 : 0);
  PlaceKnob(s, CONFIG_SPEED_KNOB, Config_TextSpeedKnobX(speed));
}

float TrackOffset(int32_t pointer_x) {
  // Pointer x relative to the track, e.g. 100 gives 0 and 600 gives 275.
  return static_cast<float>(std::clamp(pointer_x - CONFIG_TRACK_X, 0, static_cast<int32_t>(CONFIG_TRACK_W)));
}

void DragVolume(ConfigScreen* s, int knob, float max) {
  const float d = TrackOffset(s->pointer[0]);
  // The right end gives exactly max; e.g. pointer x 384 gives d 137 and value 137*255/275 ≈
  // 127.04, so the volume is set to 127.
  const float value = d == CONFIG_TRACK_W ? max : std::min(max, d * max / CONFIG_TRACK_W);
  const auto v = static_cast<int16_t>(value);
  switch (knob) {
    case CONFIG_SE_KNOB: Sound_SetSeVolume(v); break;
    case CONFIG_BGM_KNOB: Sound_SetBgmVolume(v); break;
    case CONFIG_VOICE_KNOB: Sound_SetVoiceVolume(v); break;
    // The master knob takes this branch, with max 100.
    default: SetMasterVolume(v); break;
  }
  // The knob is placed from the untruncated value, so it stays under the pointer (offset 137 in
  // the example).
  PlaceKnob(s, knob, value * CONFIG_TRACK_W / max);
}

void DragTextSpeed(ConfigScreen* s) {
  // Example: d 137 gives k 7.47 and speed int(8.53) = 8; the left end gives speed 15 and the right
  // end speed 1.
  const float k = std::clamp(TrackOffset(s->pointer[0]) * kSpeedSteps / CONFIG_TRACK_W, 1.0f,
                             static_cast<float>(kSpeedSteps));
  SetTextSpeed(s, std::max(1, static_cast<int32_t>(16.0f - k)));
}

bool Touches(const ConfigLayout& l, const int32_t* pointer) {
  return Part_HitTestRect(l.x, l.y, l.w, l.h, pointer) != 0;
}

void Leave(ConfigScreen* s) {
  // The leaving flag makes the scene request happen once; Config_Update does nothing further after
  // it.
  if (s->leaving) return;
  System_RequestScene(System_GetPrevScene(), 1);
  s->leaving = 1;
}

void Cancel(ConfigScreen* s) {
  // Puts back every value found on entry, including the colour depth, which in full screen resets
  // the device again.
  Config_ApplyValues(s, s->entry_values);
  Leave(s);
}

void OnDefault(ConfigScreen* s) {
  ConfigValues v = CONFIG_DEFAULTS;
  // The master volume goes back to the mixer's cached level, not to a fixed one.
  if (lpMasterVolume) v.master_volume = static_cast<float>(lpMasterVolume->GetCachedVolume());
  Config_ApplyValues(s, v);
}

bool CheckButtons(ConfigScreen* s) {
  constexpr int kLit[] = {CONFIG_DEFAULT_LIT, CONFIG_OK_LIT, CONFIG_CANCEL_LIT};
  constexpr int16_t kSe[] = {SE_DECIDE, SE_DECIDE, SE_CANCEL};
  for (int i = 0; i < 3; ++i) {
    // Buttons are hit-tested with the rectangles of their lit parts.
    if (!Touches(CONFIG_LAYOUT[kLit[i]], s->pointer)) continue;
    Part_SetVisible(&s->parts[kLit[i]], 1);
    if (Key_CheckClick(CLICK_DECIDE)) {
      Sound_PlaySe(kSe[i]);
      if (i == 0)
        OnDefault(s);
      else if (i == 1)
        s->state = 2;
      else
        Cancel(s);
    }
    // Hovering a button claims the frame even without a click, so switches and sliders under it
    // are not checked.
    return true;
  }
  return false;
}

bool CheckOptions(ConfigScreen* s) {
  using Switch = void (*)(ConfigScreen*, int32_t);
  constexpr Switch kSwitch[] = {Config_SetColourDepth, Config_SetFrameSkip, Config_SetFontSmoothing,
                                Config_SetTextShadow};
  // Switches react only to a click, never to holding.
  if (!Key_CheckClick(CLICK_DECIDE)) return false;
  for (int i = 0; i < 4; ++i)
    for (int side = 0; side < 2; ++side)
      if (Touches(CONFIG_LAYOUT[kOptionFirst[i] + side], s->pointer)) {
        // The first part of a pair (32-bit or on) means option 1, the second means 0.
        kSwitch[i](s, side == 0 ? 1 : 0);
        return true;
      }
  return false;
}

bool CheckSliders(ConfigScreen* s) {
  // A touch tap counts as holding, so a tap on a track moves the knob as a drag would.
  const bool tapped = lpWinApiKey && lpWinApiKey->m_bTapped;
  const bool held = tapped || Key_CheckMouseHold(MOUSE_LEFT);
  for (int knob = CONFIG_SPEED_KNOB; knob <= CONFIG_MASTER_KNOB; ++knob) {
    const ConfigLayout& l = CONFIG_LAYOUT[knob];
    // The hit area is the whole track at the knob's row, so pressing anywhere on it jumps the knob
    // there.
    if (Part_HitTestRect(CONFIG_TRACK_X, l.y, CONFIG_TRACK_W, CONFIG_TRACK_H, s->pointer) == 0) continue;
    if (held) {
      if (knob == CONFIG_SPEED_KNOB)
        DragTextSpeed(s);
      else
        DragVolume(s, knob, knob == CONFIG_MASTER_KNOB ? kMasterMax : kVolumeMax);
    }
    // Returns true over a track even when nothing is held.
    return true;
  }
  return false;
}

void UpdateSlide(ConfigScreen* s) {
  for (int i : kSliding) Part_SlideDecel(&s->parts[i], 0.0f, kSlideDecel, 1, 1);
  // Only the panel, the speed knob and the switch marks are checked; input starts once all of them
  // have settled.
  bool done = s->parts[CONFIG_PANEL].slide_done && s->parts[CONFIG_SPEED_KNOB].slide_done;
  for (int first : kOptionFirst) done = done && s->parts[first].slide_done && s->parts[first + 1].slide_done;
  if (done) s->state = 1;
}

void UpdateInput(ConfigScreen* s) {
  // Cancel is checked before the pointer is read and ends the frame.
  if (Key_CheckClick(CLICK_CANCEL)) {
    Cancel(s);
    return;
  }
  const int32_t* mouse = Key_GetMousePos();
  s->pointer[0] = mouse[0];
  s->pointer[1] = mouse[1];
  // Highlights are hidden every frame and shown again only while hovered.
  for (int lit = CONFIG_DEFAULT_LIT; lit <= CONFIG_CANCEL_LIT; ++lit) Part_SetVisible(&s->parts[lit], 0);
  // Refreshed each frame so the depth marks match g_nColorDepth whatever the switch did.
  ShowDepthOption(s);
  // The order sets priority: buttons, then switches, then sliders.
  if (CheckButtons(s)) return;
  if (CheckOptions(s)) return;
  CheckSliders(s);
}

void CreatePart(ConfigScreen* s, int i) {
  const ConfigLayout& l = CONFIG_LAYOUT[i];
  Part* p = &s->parts[i];
  Part_CreateFromTexture(p, s->atlas, l.src_x, l.src_y, l.w, l.h, 1);
  // The origin is the negated layout position, so position (0, 0) draws the part at its layout
  // place and the slide only has to bring y to 0.
  Part_SetOrigin(p, -static_cast<float>(l.x), -static_cast<float>(l.y));
  Part_SetPosition(p, 0.0f, l.slides ? kSlideStartY : 0.0f);
  Part_SetVelocity(p, 0.0f, kSlideVelocity);
}

}  // namespace

float Config_TextSpeedKnobX(int32_t speed) {
  // Example: speed 8 gives n 8 and 8*275/15 ≈ 146.7; speeds 15 and 16 both give 0, and speed 1
  // gives 275.
  int32_t n = 16 - speed;
  if (n <= 1) n = 0;
  n = std::min(n, kSpeedSteps);
  return static_cast<float>(n) * CONFIG_TRACK_W / kSpeedSteps;
}

void Config_SceneEntry() { Task_StartScene<ConfigScreen>(Config_TaskMain, Config_Init, "settings"); }

void Config_Init(ConfigScreen* s) {
  s->leaving = 0;
  // While building, Config_SetColourDepth only shows the marks, so applying the entry values does
  // not reset the device.
  s->building = 1;
  s->state = 0;
  Config_ReadValues(&s->entry_values);
  s->atlas = Texture_LoadFileVram(CONFIG_PICTURE, -1);
  // The atlas is 1024 pixels square; the layout's source rectangles are in its pixels.
  Part_SetTextureSize(s->atlas, -1, kAtlasSize, kAtlasSize);
  CreatePart(s, CONFIG_BACK);
  CreatePart(s, CONFIG_PANEL);
  for (int first : kOptionFirst)
    for (int side = 0; side < 2; ++side) {
      CreatePart(s, first + side);
      // Switch marks are drawn partly transparent.
      Part_SetAlpha(&s->parts[first + side], kMarkAlpha, 0);
    }
  for (int lit = CONFIG_DEFAULT_LIT; lit <= CONFIG_CANCEL_LIT; ++lit) {
    CreatePart(s, lit);
    Object_SetBlendMode(s->parts[lit].object_no, 3);
    Part_SetVisible(&s->parts[lit], 0);
  }
  for (int knob = CONFIG_SE_KNOB; knob <= CONFIG_MASTER_KNOB; ++knob) CreatePart(s, knob);
  CreatePart(s, CONFIG_SPEED_KNOB);
  // Knobs are placed while the parts are still above the screen; PlaceKnob keeps their y, so they
  // slide in with the panel.
  Config_ApplyValues(s, s->entry_values);
  s->building = 0;
}

void Config_TaskMain() { Config_Update(static_cast<ConfigScreen*>(Task_GetBuffer())); }

void Config_Update(ConfigScreen* s) {
  // After leaving is set, frames do nothing while the scene change is pending.
  if (s->leaving == 1) return;
  switch (s->state) {
    case 0: UpdateSlide(s); break;
    case 1: UpdateInput(s); break;
    case 2: Leave(s); break;
    default: break;
  }
}

void Config_ReadValues(ConfigValues* v) {
  v->se_volume = Sound_GetSeVolume();
  v->bgm_volume = Sound_GetBgmVolume();
  v->voice_volume = Sound_GetVoiceVolume();
  v->colour32 = g_nColorDepth == 32 ? 1 : 0;
  // Frame skip is stored inverted as render_skip_off, so 0 there means skipping is on.
  v->frame_skip = g_System.sys.render_skip_off ^ 1;
  v->font_smoothing = System_GetFontSmoothing();
  v->text_shadow = System_GetTextShadow();
  v->text_speed = System_GetTextSpeed();
  uint32_t master = 0;
  // With no mixer the master volume reads 0.
  if (lpMasterVolume) lpMasterVolume->GetVolume(&master);
  v->master_volume = static_cast<float>(master);
}

void Config_ApplyValues(ConfigScreen* s, const ConfigValues& v) {
  Config_SetColourDepth(s, v.colour32);
  Config_SetFontSmoothing(s, v.font_smoothing);
  Config_SetFrameSkip(s, v.frame_skip);
  Config_SetTextShadow(s, v.text_shadow);
  Sound_SetSeVolume(static_cast<int16_t>(v.se_volume));
  Sound_SetBgmVolume(static_cast<int16_t>(v.bgm_volume));
  Sound_SetVoiceVolume(static_cast<int16_t>(v.voice_volume));
  SetMasterVolume(v.master_volume);
  // Each value is scaled to the 275-pixel track, e.g. volume 191 gives 191*275/255 ≈ 206.
  PlaceKnob(s, CONFIG_SE_KNOB, v.se_volume * CONFIG_TRACK_W / kVolumeMax);
  PlaceKnob(s, CONFIG_BGM_KNOB, v.bgm_volume * CONFIG_TRACK_W / kVolumeMax);
  PlaceKnob(s, CONFIG_VOICE_KNOB, v.voice_volume * CONFIG_TRACK_W / kVolumeMax);
  PlaceKnob(s, CONFIG_MASTER_KNOB, v.master_volume * CONFIG_TRACK_W / kMasterMax);
  // The text speed is truncated to a whole number.
  SetTextSpeed(s, static_cast<int32_t>(v.text_speed));
}

void Config_SetColourDepth(ConfigScreen* s, int32_t option) {
  // During Init only the marks follow the current depth; the option is ignored.
  if (s->building == 1) {
    ShowDepthOption(s);
    return;
  }
  // In a window the desktop's depth is used, so there is nothing to switch.
  if (g_nWindowMode == 1) return;
  const int32_t depth = option != 0 ? 32 : 16;
  g_nColorDepth = depth;
  // The choice is also stored in g_Config, together with full-screen mode.
  g_Config.colour_depth = static_cast<uint16_t>(depth);
  g_Config.window_mode = 0;
  // The device is rebuilt even for the depth it has, which also brings back a
  // display that another program changed.
  LibD3D_ResetDevice(1);
  ShowDepthOption(s);
}

void Config_SetFrameSkip(ConfigScreen* s, int32_t option) {
  // Option 1 allows skipping, so it is stored inverted.
  g_System.sys.render_skip_off = static_cast<int16_t>(option ^ 1);
  ShowOption(s, CONFIG_SKIP_ON, option);
}

void Config_SetFontSmoothing(ConfigScreen* s, int32_t option) {
  System_SetFontSmoothing(option);
  ShowOption(s, CONFIG_SMOOTH_ON, option);
}

void Config_SetTextShadow(ConfigScreen* s, int32_t option) {
  System_SetTextShadow(option);
  ShowOption(s, CONFIG_SHADOW_ON, option);
}
