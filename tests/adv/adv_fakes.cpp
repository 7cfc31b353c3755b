/*
 * Records every call the story interpreter makes into the message window, the menu windows, the
 * yes/no dialog and the scene services in one global AdvFake, and answers queries from fields the
 * test sets. Calls that report nothing append their name to calls, some with their operands as
 * "(a,b)". Text calls also keep the converted line or choice. Position and size calls store or add
 * to the kept values. Fake_Reset must run before a test: it wipes the record and hands
 * Adv_InstallScene the interpreter's handler table with kRecordingScene.
 */
#include "tests/adv/adv_fakes.h"

#include <algorithm>
#include <string_view>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"
#include "host/os/text.h"

namespace {
// The one record every function here writes or reads; Fake() returns it to tests, and Fake_Reset
// replaces it whole.
AdvFake g_fake;
void Call(const std::string& name) { g_fake.calls.emplace_back(name); }
// The count is in two-byte characters: 5 characters read 10 bytes as CP932, and a count of 0 or
// below converts no bytes. The text must hold at least twice the count.
std::string Utf8(const char* text, int16_t characters) {
  return host::text::cp932_to_utf8(std::string_view(text, characters > 0 ? 2u * characters : 0u));
}
}  // namespace

AdvFake& Fake() { return g_fake; }
// Only exact matches count, so "Adv_StartWindowSlide(1,0)" is not counted under its bare name.
int AdvFake::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int MsgWin_IsIdle() { return g_fake.idle; }
int MsgWin_IsPaused() { return g_fake.paused; }
void MsgWin_Resume() { Call("MsgWin_Resume"); }
void MsgWin_ShowCursor() { Call("MsgWin_ShowCursor"); }
void MsgWin_HideCursor() { Call("MsgWin_HideCursor"); }
void MsgWin_ClearLines() { Call("MsgWin_ClearLines"); }
void MsgWin_AddLine(const char* text, int16_t pause, int16_t characters) {
  Call("MsgWin_AddLine");
  g_fake.lines.push_back({Utf8(text, characters), pause, characters});
}
void MsgWin_SetVoice(int16_t voice) {
  Call("MsgWin_SetVoice");
  g_fake.voice = voice;
}
void MsgWin_ShowMessage() { Call("MsgWin_ShowMessage"); }
void MsgWin_ShowMessageNoLog() { Call("MsgWin_ShowMessageNoLog"); }
void MsgWin_SkipLine() { Call("MsgWin_SkipLine"); }
void MsgWin_FinishLines() { Call("MsgWin_FinishLines"); }
void MsgWin_ClearText() { Call("MsgWin_ClearText"); }
void MsgWin_Redraw() { Call("MsgWin_Redraw"); }
int MsgWin_IsBacklogOpen() { return g_fake.backlog_open; }
void MsgWin_AddChoice(const char* text, int16_t characters) {
  Call("MsgWin_AddChoice");
  g_fake.choices.push_back(Utf8(text, characters));
}
void MsgWin_ShowChoices() { Call("MsgWin_ShowChoices"); }
int16_t MsgWin_GetChoiceResult() { return g_fake.choice_result; }
// Fills the caller's two-element array and returns that same array, so the result lives only as
// long as out.
float* MsgWin_GetChoicePosition(float out[2]) {
  out[0] = g_fake.choice_x;
  out[1] = g_fake.choice_y;
  return out;
}
void MsgWin_SetChoicePosition(float x, float y) {
  g_fake.choice_x = x;
  g_fake.choice_y = y;
}
// Adds to the kept position: from (10, 20), a move by (5, -3) leaves (15, 17).
void MsgWin_MoveChoices(float dx, float dy) {
  g_fake.choice_x += dx;
  g_fake.choice_y += dy;
}
void MsgWin_SetChoiceAlpha(uint8_t alpha) { g_fake.choice_alpha = alpha; }
// Answers with the number of choices added since the last reset: three MsgWin_AddChoice calls give
// 3.
int16_t MsgWin_BeginChoiceInput() {
  Call("MsgWin_BeginChoiceInput");
  return static_cast<int16_t>(g_fake.choices.size());
}

// ---- Menu windows and the yes/no dialog ---------------------------------------------
void Window_SetPosition(int16_t window, float x, float y) {
  // operator[] creates a zeroed entry for a window number not seen before, so a window moved
  // before it is placed starts from (0, 0).
  g_fake.windows[window].pos_x = x;
  g_fake.windows[window].pos_y = y;
}
void Window_Move(int16_t window, float dx, float dy) {
  g_fake.windows[window].pos_x += dx;
  g_fake.windows[window].pos_y += dy;
}
void Window_Show(int16_t window, int16_t visible) { g_fake.windows[window].visible = visible; }
void Window_SetInnerSize(int16_t window, float width, float height) {
  g_fake.windows[window].inner_width = width;
  g_fake.windows[window].inner_height = height;
}

void Dialog_Open(int16_t type, int16_t single_button) {
  ++g_fake.dialog_opens;
  g_fake.dialog_type = type;
  g_fake.dialog_single_button = single_button;
}
int16_t Dialog_GetResult() { return g_fake.dialog_result; }

// ---- The scene's services ------------------------------------------------------------
namespace {

void OpenSaveWindow() { Call("Adv_OpenSaveWindow"); }
bool IsSaveWindowClosing() { return g_fake.save_window_closing; }
void ShowWindow() {
  // Also sets window_shown on g_AdvInterpreter, so after asking for the window the interpreter
  // sees it as shown.
  Call("Adv_ShowWindow");
  g_AdvInterpreter.window_shown = 1;
}
void ReloadAfterSkip() { Call("Adv_ReloadAfterSkip"); }
int StartWindowSlide(int show, int counted) {
  // Always answers 1; the operands go into the recorded name so tests can match them.
  Call("Adv_StartWindowSlide(" + std::to_string(show) + "," + std::to_string(counted) + ")");
  return 1;
}
int SetLayerCombine(int16_t target, int16_t on) {
  Call("Adv_SetLayerCombine(" + std::to_string(target) + "," + std::to_string(on) + ")");
  return 1;
}

void SetNextScene(int16_t scene) { g_fake.next_scene = scene; }
void ShowParamPopup(int16_t chara_no, int16_t parameter, int16_t delta) {
  Call("Adv_ShowParamPopup(" + std::to_string(chara_no) + "," + std::to_string(parameter) + "," +
       std::to_string(delta) + ")");
}

// The initialiser is positional: the functions must keep the order of AdvSceneServices' members.
constexpr AdvSceneServices kRecordingScene = {OpenSaveWindow,   IsSaveWindowClosing, ShowWindow,
                                              StartWindowSlide, ReloadAfterSkip,     SetLayerCombine,
                                              SetNextScene,     ShowParamPopup};

}  // namespace

void Fake_Reset() {
  // Assigning a new AdvFake restores the default answers (idle 1, voice and next_scene -2, dialog
  // type and button mode -1) before the scene is installed.
  g_fake = AdvFake{};
  Adv_InstallScene(&ADV_INTERPRETER_HANDLERS, &kRecordingScene);
}
