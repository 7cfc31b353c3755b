/*
 * Shows two pictures in sequence as a frame-counted state machine: Intro_Update runs the current
 * state's step, then advances IntroScreen::frame. A step changes state through Enter, whose
 * restart flag makes the next frame frame 0 of the new state. The states run wait, first fade-in,
 * cross-fade to the second, music and second-picture fade-out, first fade-out and leave. The clock
 * checked during the second picture is measured from Intro_Init.
 */
#include "screens/options/intro.h"

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "host/os/time.h"

namespace {

constexpr uint32_t kWaitFrames = 32;
constexpr uint32_t kFirstFadeFrames = 320, kFirstHoldEnd = 384;
constexpr uint32_t kCrossFadeFrames = 64;
constexpr uint32_t kFadeOutFrames = 64;
constexpr float kVolumeSteps = 64;

// Pictures start hidden at alpha 0; each state shows and fades its own.
int16_t CreatePicture(int16_t picture, float x, float y) {
  const int16_t o = Object_CreateFromFile(picture);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 3);
  Object_SetAlpha(o, 0);
  Object_Hide(o);
  Object_SetPosition(o, x, y, 1.0f);
  return o;
}

void Enter(IntroScreen* s, int32_t state) {
  s->state = state;
  s->restart = 1;
}

void StepFirstIn(IntroScreen* s) {
  if (s->frame == 0) Object_Show(s->first_obj);
  // Alpha climbs to 254 by frame 319 (319*255/320) and holds there until frame 384.
  if (s->frame < kFirstFadeFrames)
    Object_SetAlpha(s->first_obj, static_cast<uint8_t>(s->frame * 255 / kFirstFadeFrames));
  if (s->frame == kFirstHoldEnd) Enter(s, INTRO_SECOND);
}

void StepSecond(IntroScreen* s) {
  if (s->frame == 0) Object_Show(s->second_obj);
  if (s->frame < kCrossFadeFrames) {
    // Over 64 frames the first picture loses 128 of its alpha while the second gains 4 a frame.
    Object_AddAlpha(s->first_obj, -2);
    Object_AddAlpha(s->second_obj, 4);
  }
  // The cross-fade is not cut short; after it a click or the clock ends the sequence.
  // The clock is read as an unsigned difference, so a wrap in between does no harm.
  if (s->frame > kCrossFadeFrames && (s->elapsed_ms >= INTRO_TIMEOUT_MS || Key_CheckClick(CLICK_DECIDE)))
    Enter(s, INTRO_MUSIC_OUT);
}

void StepMusicOut(IntroScreen* s) {
  if (s->frame == 0) {
    s->saved_volume = Sound_GetBgmVolume();
    // The step is a whole number: a volume of 191 gives 2, so 64 frames lower it by 128 to 63.
    s->volume_step = static_cast<float>(static_cast<int32_t>(s->saved_volume / kVolumeSteps));
  }
  if (s->frame < kFadeOutFrames) {
    Object_AddAlpha(s->second_obj, -4);
    // Each frame subtracts from the current setting, not from the saved one.
    Sound_SetBgmVolume(static_cast<int16_t>(Sound_GetBgmVolume() - s->volume_step));
    return;
  }
  Sound_StopBgm();
  Object_Hide(s->second_obj);
  Enter(s, INTRO_FIRST_OUT);
}

void StepFirstOut(IntroScreen* s) {
  Object_AddAlpha(s->first_obj, -4);
  // The fade runs 65 frames (0 to 64) at 4 alpha each before the picture is hidden.
  if (s->frame == kFadeOutFrames) {
    Object_Hide(s->first_obj);
    Enter(s, INTRO_LEAVE);
  }
}

void StepLeave(IntroScreen* s) {
  Sound_StopBgm();
  // The fade changed the stored setting; the player's own comes back.
  Sound_SetBgmVolume(static_cast<int16_t>(s->saved_volume));
  System_RequestScene(SCENE_TITLE, 0);
  // INTRO_DONE has no case in the switch, so later frames only advance the counter.
  s->state = INTRO_DONE;
}

}  // namespace

void Intro_SceneEntry() { Task_StartScene<IntroScreen>(Intro_TaskMain, Intro_Init, "picture sequence"); }

void Intro_Init(IntroScreen* s) {
  s->first_obj = CreatePicture(INTRO_PICTURE_FIRST, 0, 0);
  Object_SetBackLayer(s->first_obj, 1);
  s->second_obj = CreatePicture(INTRO_PICTURE_SECOND, 64, -32);
  s->frame = 0;
  s->state = INTRO_WAIT;
  s->restart = 0;
  s->elapsed_ms = 0;
  s->saved_volume = Sound_GetBgmVolume();
  s->volume_step = 0;
  // Start of the 124-second clock that StepSecond checks.
  s->start_ms = host::time::now_ms();
  Sound_PlayBgm(INTRO_BGM, 0, 0);
}

void Intro_TaskMain() { Intro_Update(static_cast<IntroScreen*>(Task_GetBuffer())); }

void Intro_Update(IntroScreen* s) {
  switch (s->state) {
    case INTRO_WAIT:
      // The wait ends at frame 32.
      if (s->frame == kWaitFrames) Enter(s, INTRO_FIRST_IN);
      break;
    case INTRO_FIRST_IN: StepFirstIn(s); break;
    case INTRO_SECOND: StepSecond(s); break;
    case INTRO_MUSIC_OUT: StepMusicOut(s); break;
    case INTRO_FIRST_OUT: StepFirstOut(s); break;
    case INTRO_LEAVE: StepLeave(s); break;
    default: break;
  }
  // Measured after the step, so StepSecond sees the time as of the previous frame.
  s->elapsed_ms = host::time::now_ms() - s->start_ms;
  // A state change resets the counter instead of incrementing it, so the new state's first call
  // sees frame 0.
  if (s->restart) {
    s->restart = 0;
    s->frame = 0;
  } else {
    ++s->frame;
  }
}
