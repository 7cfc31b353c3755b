// interim: the message window, menu windows, yes/no dialog, save window and the
// scene's screen interface do not exist yet. These stand-ins let a script run to
// its end in the game: the window is always idle, a choice takes its first row at
// once, the save offer is answered no. Each later piece deletes its block here.
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"

// interim: message window and choice list.
int MsgWin_IsIdle() { return 1; }
int MsgWin_IsPaused() { return 0; }
void MsgWin_Resume() {}
void MsgWin_ShowCursor() {}
void MsgWin_HideCursor() {}
void MsgWin_ClearLines() {}
void MsgWin_AddLine(const char*, int16_t, int16_t) {}
void MsgWin_SetVoice(int16_t) {}
void MsgWin_ShowMessage() {}
void MsgWin_ShowMessageNoLog() {}
void MsgWin_SkipLine() {}
void MsgWin_FinishLines() {}
void MsgWin_ClearText() {}
void MsgWin_Redraw() {}
int MsgWin_IsBacklogOpen() { return 0; }
void MsgWin_AddChoice(const char*, int16_t) {}
void MsgWin_ShowChoices() {}
int16_t MsgWin_GetChoiceResult() { return 1; }
float* MsgWin_GetChoicePosition(float out[2]) {
  out[0] = 120.0f;
  out[1] = 77.0f;
  return out;
}
void MsgWin_SetChoicePosition(float, float) {}
void MsgWin_MoveChoices(float, float) {}
void MsgWin_SetChoiceAlpha(uint8_t) {}
int16_t MsgWin_BeginChoiceInput() { return 0; }

// interim: menu windows.
void Window_SetPosition(int16_t, float, float) {}
void Window_Move(int16_t, float, float) {}
void Window_Show(int16_t, int16_t) {}
void Window_SetInnerSize(int16_t, float, float) {}

// interim: yes/no dialog and save window.
void Dialog_Open(int16_t, int16_t) {}
int16_t Dialog_GetResult() { return -1; }
void SaveLoad_OpenSave() {}
int16_t SaveLoad_GetWindowState() { return 2; }

// interim: the scene's screen interface and picture stack.
void Adv_ShowWindow() { g_AdvInterpreter.window_shown = 1; }
void Adv_ReloadAfterSkip() {}
