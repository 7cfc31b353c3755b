/*
 * Runs the quit confirmation as a state machine in exit_state, stepped once per pass from the
 * frame step: 0 idle, 1 the panel open, 2 counting passes after a yes, 3 waiting on the system
 * voice, 5 the loop handed to System_ExitFrame, and 4 a no that the frame step turns back to 0.
 * System_OpenExitDialog starts it only from 0. The fades share fade_state, fade_step and the frame
 * counters in the system object, which StartFade sets and System_StepFade advances one step per
 * pass.
 */
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"
#include "platform/ScanCodes.h"
#include "platform/TouchGesture.h"

namespace {

constexpr int32_t kPanelX = 192;
constexpr int32_t kPanelY = 112;
constexpr int16_t kQuitPasses = 16;

// Left and top inside, right and bottom outside, relative to the panel.
struct Button {
  int16_t left, top, right, bottom;
};
// Index 0 answers yes (quit) and index 1 no; the index also picks the cursor polygon, -14 or -15.
constexpr Button kButtons[2] = {{39, 63, 116, 88}, {137, 63, 214, 88}};

// A mouse word of -1 (off the picture) becomes -193, -113 here, outside both buttons, so the
// result is -1.
int HoveredButton(const GameSystem& s) {
  const int16_t x = static_cast<int16_t>(s.mouse[0] - kPanelX);
  const int16_t y = static_cast<int16_t>(s.mouse[1] - kPanelY);
  for (int i = 0; i < 2; ++i) {
    const Button& b = kButtons[i];
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return i;
  }
  return -1;
}

// After the quit: the main loop keeps calling this until the quit message ends it.
int System_IdleFrame(GameSystem*) { return 0; }

void RunOpenDialog(GameSystem& s) {
  s.dialog_shown = 2;
  Object_Show(OBJECT_SYS_PANEL);
  Object_Show(OBJECT_SYS_PANEL_CURSOR);

  const int hovered = HoveredButton(s);
  if (hovered >= 0) s.selection = static_cast<int16_t>(hovered);
  const Button& b = kButtons[s.selection];
  Object_SetPosition(OBJECT_SYS_PANEL_CURSOR, static_cast<float>(b.left + kPanelX),
                     static_cast<float>(b.top + kPanelY), 0.0f);
  Object_SetPolygon(OBJECT_SYS_PANEL_CURSOR, static_cast<int16_t>(-14 - s.selection));

  if (Key_CheckClick(CLICK_CANCEL)) {
    s.selection = 1;
    s.cancel_flag = 1;
  }

  // A decide click counts only over a button, a released Return takes the current selection, and a
  // cancel click ends as no.
  int decided = -1;
  if (Key_CheckClick(CLICK_DECIDE) && hovered >= 0)
    decided = hovered;
  else if (Key_CheckRelease(SCAN_RETURN))
    decided = s.selection;
  else if (s.cancel_flag)
    decided = 1;
  if (decided < 0) return;

  // On yes, dialog_shown stays 2, so the frame step keeps the tasks halted through the fade and
  // the quit.
  if (decided == 0) {
    s.exit_state = 2;
    s.exit_counter = 0;
    System_StopMovie();
    Sound_PlaySe(SE_DECIDE);
    System_FadeOut(0, 0, 0, 16);
  } else {
    s.dialog_shown = 0;
    s.exit_state = 4;
    Sound_PlaySe(SE_CANCEL);
  }
  Object_Hide(OBJECT_SYS_PANEL);
  Object_Hide(OBJECT_SYS_BAR);
  Object_Hide(OBJECT_SYS_PANEL_CURSOR);
}

}  // namespace

void System_OpenExitDialog() {
  GameSystem& s = g_System;
  if (s.exit_state != 0) return;
  s.dialog_shown = 0;
  s.exit_state = 1;
  s.selection = 0;
  s.cancel_flag = 0;
}

void System_UpdateExitDialog() {
  GameSystem& s = g_System;
  switch (s.exit_state) {
    case 1: RunOpenDialog(s); break;
    case 2:
      // exit_counter starts at 0, so the music stops and the save is written on the 16th pass in
      // state 2.
      if (++s.exit_counter == kQuitPasses) {
        Sound_StopBgm();
        Sound_PlaySystemVoice(2);
        SaveData_WriteSystemSave();
        s.exit_state = 3;
      }
      break;
    case 3:
      if (Sound_IsVoicePlaying() == 0 || Key_CheckClick(CLICK_DECIDE)) {
        s.exit_state = 5;
        s.loop = System_ExitFrame;
      }
      break;
    default: break;
  }
}

// Runs once: the window goes, and later passes call System_IdleFrame instead.
int System_ExitFrame(GameSystem* s) {
  g_LibWindow.Destroy();
  s->loop = System_IdleFrame;
  return 0;
}

namespace {

// Lengths of 16, 32 and 256 are what callers pass; a length below 1 would divide by
// zero, so it is taken as one pass.
int16_t ValidFrames(int16_t frames) { return frames < 1 ? int16_t{1} : frames; }

}  // namespace

namespace {

// The step is 256 over the length, negative for a fade-in that starts at 255: 16 passes give 16
// per pass, and 32 give 8. System_StepFade tests the frame count before raising it, so the step is
// added one time more than the length.
void StartFade(uint8_t r, uint8_t g, uint8_t b, int16_t frames, uint8_t alpha, int16_t state) {
  GameSystem& s = g_System;
  frames = ValidFrames(frames);
  Object_SetColor(OBJECT_FADE, r, g, b);
  Object_SetAlpha(OBJECT_FADE, alpha);
  Object_Show(OBJECT_FADE);
  s.fade_step = static_cast<int16_t>((state == 1 ? -256 : 256) / frames);
  s.fade_frames = frames;
  s.fade_state = state;
  s.fade_frame = 0;
}

}  // namespace

void System_FadeIn(uint8_t r, uint8_t g, uint8_t b, int16_t frames) { StartFade(r, g, b, frames, 255, 1); }
void System_FadeOut(uint8_t r, uint8_t g, uint8_t b, int16_t frames) { StartFade(r, g, b, frames, 0, 2); }

void System_StepFade() {
  GameSystem& s = g_System;
  if (s.fade_state == 0) return;
  s.skip_mode = 0;
  Object_AddAlpha(OBJECT_FADE, s.fade_step);
  if (s.fade_frame >= s.fade_frames) {
    if (s.fade_state == 1) {
      Object_Hide(OBJECT_FADE);
      Object_SetAlpha(OBJECT_FADE, 0);
    }
    s.fade_state = 0;
  }
  ++s.fade_frame;
}
