// The services of other parts of the game that the story interpreter calls: the
// message window with its choice list, menu windows, the yes/no dialog, the save
// window and the scene's own message-window slide and picture restore. The game
// links the real ones (the window library and the scene, talvin_adv_scene); the
// interpreter's tests link a recording fake instead.
#pragma once
#include <cstdint>

// ---- Message window ------------------------------------------------------------
int MsgWin_IsIdle();    // 1 when no message is being drawn (0 while the backlog is open)
int MsgWin_IsPaused();  // 1 while it waits after a line that ends with a pause
void MsgWin_Resume();
void MsgWin_ShowCursor();
void MsgWin_HideCursor();
void MsgWin_ClearLines();
// text: CP932, not terminated; characters: two-byte characters in it.
void MsgWin_AddLine(const char* text, int16_t pause, int16_t characters);
void MsgWin_SetVoice(int16_t voice);
void MsgWin_ShowMessage();
void MsgWin_ShowMessageNoLog();
void MsgWin_SkipLine();
void MsgWin_FinishLines();
void MsgWin_ClearText();
void MsgWin_Redraw();
int MsgWin_IsBacklogOpen();
// Choice list.
void MsgWin_AddChoice(const char* text, int16_t characters);
void MsgWin_ShowChoices();
int16_t MsgWin_GetChoiceResult();  // chosen row + 1 in the frame it is decided, else 0
float* MsgWin_GetChoicePosition(float out[2]);
void MsgWin_SetChoicePosition(float x, float y);
void MsgWin_MoveChoices(float dx, float dy);
void MsgWin_SetChoiceAlpha(uint8_t alpha);
int16_t MsgWin_BeginChoiceInput();

// ---- Menu windows ------------------------------------------------------------------
void Window_SetPosition(int16_t window, float x, float y);
void Window_Move(int16_t window, float dx, float dy);
void Window_Show(int16_t window, int16_t visible);
void Window_SetInnerSize(int16_t window, float width, float height);

// ---- Yes/no dialog and save window -------------------------------------------------
void Dialog_Open(int16_t type, int16_t single_button);
int16_t Dialog_GetResult();  // 1 yes, -1 no, 0 while open
// The scene's save window (the scene owns it): opened by a save offer's yes.
void Adv_OpenSaveWindow();
int16_t Adv_GetSaveWindowState();  // 2 once the save window has closed

// ---- The scene's screen interface and picture stack ---------------------------------
// The message window slides in; the scene's interface is busy until it is in place.
void Adv_ShowWindow();
// The window command's slide of the message frame (show 1 in, 0 out). counted: the
// command raised the effect counter for it, so the slide's end lowers it again (and
// frees the wait while the wait-for-effects mode is on). 0 when nothing started: the
// frame is already so, a slide runs, or no task was free.
int Adv_StartWindowSlide(int show, int counted);
// After the skip: name plates, slot poses, the background or event picture, the
// stored music and looping sound effects are applied again.
void Adv_ReloadAfterSkip();
// The combine mode of the background layer (target 0) or of the left picture of
// slot target - 1: 7 when on, else 3. 0 when the target has no object.
int Adv_SetLayerCombine(int16_t target, int16_t on);
