/*
 * Runs the logo splash as a single frame counter. Logo_Init builds the background sprite at alpha
 * 0, and each Logo_Update advances the counter and works out from it when to play the voice, fade
 * in, hold, fade out and request the title.
 */
#include "screens/title/logo.h"

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/ScanCodes.h"
#include "screens/title/screen_sprites.h"

namespace {

// Alpha added each frame from frame 33 to 63; frame 64 then adds 255 outright.
constexpr int16_t kFadeInStep = 32;
// Alpha taken away each frame after frame 300, until the end frame.
constexpr int16_t kFadeOutStep = 31;

}  // namespace

void Logo_SceneEntry() { Task_StartScene<LogoScreen>(Logo_TaskMain, Logo_Init, "logo"); }

void Logo_Init(LogoScreen* logo) {
  logo->back_obj = Screen_CreateBackground(LOGO_PICTURE);
  Object_SetBlendMode(logo->back_obj, 2);
  Object_SetCombineMode(logo->back_obj, 3);
  Object_SetAlpha(logo->back_obj, 0);
  logo->frame = 0;
}

void Logo_TaskMain() { Logo_Update(static_cast<LogoScreen*>(Task_GetBuffer())); }

void Logo_Update(LogoScreen* logo) {
  ++logo->frame;
  // Only a let-go counts, so holding a button down leaves the splash running. Every
  // later one requests the title again, which restarts the change's countdown.
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN) || Key_CheckRelease(SCAN_LEFT_CTRL))
    logo->frame = LOGO_END_FRAME;
  // A cut-short jump to the end frame skips the voice and fade-in, and fades and requests the
  // title on that same frame.
  if (logo->frame < LOGO_VOICE_FRAME) return;
  if (logo->frame == LOGO_VOICE_FRAME) Sound_PlaySystemVoice(1);
  if (logo->frame < LOGO_SHOWN_FRAME)
    Object_AddAlpha(logo->back_obj, kFadeInStep);
  else if (logo->frame == LOGO_SHOWN_FRAME)
    Object_AddAlpha(logo->back_obj, 255);
  if (logo->frame > LOGO_FADE_OUT_AFTER) Object_AddAlpha(logo->back_obj, -kFadeOutStep);
  if (logo->frame == LOGO_END_FRAME) System_RequestScene(SCENE_TITLE, 0);
}
