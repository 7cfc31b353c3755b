// The player's input in the story scene, after the interpreter step of each frame:
// decide and cancel, auto mode, the skip, and which open element takes the input.
#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"
#include "screens/saveload/saveload_window.h"

namespace {

// Decide is asked at most once a frame: the wheel notch it may take is gone after.
class Decide {
 public:
  bool operator()() {
    if (!asked_) {
      asked_ = true;
      value_ = Key_CheckRelease(SCAN_RETURN) || Key_CheckClick(CLICK_DECIDE) || System_IsSkipMode() ||
               Key_CheckWheelDown();
    }
    return value_;
  }

 private:
  bool asked_ = false;
  bool value_ = false;
};

void StepSaveLoadWindow(AdvSceneRecord* record) {
  AdvInterpreter& r = g_AdvInterpreter;
  System_SetAdvMenuOpen(1);
  const auto* window = static_cast<const SaveLoadWindow*>(record->saveload);
  // The window is done with at the start of its closing slide; without one, at once.
  const int16_t state = window ? SaveLoad_GetState(window) : SAVELOAD_STATE_CLOSING;
  if (state == SAVELOAD_STATE_LOADED) {
    // The loaded slot's scene was requested: nothing of this scenario may go on sounding.
    Adv_StopAllSound(record);
    record->saveload_mode = 0;
  } else if (state == SAVELOAD_STATE_CLOSING) {
    // A save from the choice list stored one message less; the list is still up.
    if (r.state == ADV_STATE_CHOICE) ++r.message_count;
    record->saveload_mode = 0;
    Adv_ShowWindow();
    System_SetAdvMenuOpen(0);
  }
}

void StepExitDialog(AdvSceneRecord* record) {
  AdvInterpreter& r = g_AdvInterpreter;
  System_SetAdvMenuOpen(1);
  if (Dialog_GetResult() == 1) {
    Adv_StopAllSound(record);
    System_RequestScene(System_IsReplayMode() ? SCENE_GALLERY : SCENE_TITLE, 0);
    // The scene is left: nothing may take the input again.
    r.interface_busy = 1;
  }
  if (Dialog_IsClosed()) {
    record->exit_dialog = 0;
    System_SetAdvMenuOpen(0);
  }
}

void StepWaitingForClick(AdvSceneRecord* record, Decide& decide) {
  AdvInterpreter& r = g_AdvInterpreter;
  if (r.interface_busy) return;
  if (record->saveload_mode != 0) return StepSaveLoadWindow(record);
  if (record->backlog_open) {
    if (!Adv_DragThumb(record)) Adv_UpdateBacklog(record);
    return;
  }
  if (!r.window_shown) {
    if (Key_CheckClick(CLICK_CANCEL) || Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
      System_SetAdvMenuOpen(0);
      Adv_ShowWindow();
    }
    return;
  }
  if (record->menu_open) return Adv_UpdateMenu(record);
  if (record->exit_dialog) return StepExitDialog(record);
  if (r.auto_mode == 2) {
    if (++r.auto_counter >= record->auto_wait) {
      Adv_ClickAdvance();
      r.auto_counter = 0;
    }
    return;
  }
  if (r.skip) return Adv_ClickAdvance();
  if (MsgWin_GetChoiceState() == 3) return;  // the decided row's animation
  if (Key_CheckClick(CLICK_CANCEL)) {
    Sound_PlaySe(ADV_SE_MENU_OPEN);
    record->menu_open = 1;
    Adv_OpenMenu(record);
    const int32_t* pointer = Key_GetMousePos();
    Adv_SetMenuPosition(record, pointer[0], pointer[1]);
  } else if (Key_CheckClick(MOUSE_MIDDLE)) {
    Sound_PlaySe(SE_DECIDE);
    Adv_HideWindow();
  } else if (r.state == ADV_STATE_CHOICE) {
    // The choice list takes its own input.
  } else if (!Adv_UpdateButtons(record) && decide()) {
    Sound_StopVoice();
    Adv_ClickAdvance();
  }
}

}  // namespace

void Adv_InputStep(AdvSceneRecord* record) {
  AdvInterpreter& r = g_AdvInterpreter;
  Decide decide;
  // Cancel is worked out against the auto mode as it stood before this frame.
  const bool tapped = lpWinApiKey && lpWinApiKey->m_bTapped;
  const bool cancel =
      Key_CheckRelease(SCAN_RETURN) || Key_CheckMousePress(MOUSE_LEFT) || (tapped && r.auto_mode == 2);

  if (r.state == ADV_STATE_MESSAGE) {
    if (r.auto_mode == 0 && !r.skip && decide() && !MsgWin_IsIdle()) MsgWin_SkipLine();
  } else if (r.state == ADV_STATE_CLICK || r.state == ADV_STATE_CHOICE) {
    StepWaitingForClick(record, decide);
  }

  if (r.auto_mode == 1) r.auto_mode = 2;
  if (r.auto_mode == 2) {
    if (cancel) {
      Sound_PlaySe(SE_CANCEL);
      r.auto_mode = 0;
      r.auto_counter = 0;
    } else if (Key_CheckWheelDown()) {
      Adv_ClickAdvance();
      r.auto_counter = 0;
    }
  } else if (r.skip && cancel) {
    Sound_PlaySe(SE_CANCEL);
    Adv_EndSkip();
    if (!MsgWin_IsIdle()) MsgWin_SkipLine();
  }
}
