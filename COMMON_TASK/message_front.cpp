/*
 * Gives the story interpreter its interface to the single message window: message lines and
 * choices are staged in g_MessageWindow, then handed to the window's task. Lines are built with
 * MsgWin_ClearLines, MsgWin_AddLine and MsgWin_SetVoice and committed by MsgWin_ShowMessage;
 * choices are built with MsgWin_AddChoice and MsgWin_ShowChoices, then placed, given alpha and
 * released with MsgWin_BeginChoiceInput before the result is polled. Every call reaches the task
 * through g_MessageWindow.task and does nothing, or returns a neutral value, when there is none.
 */
#include <algorithm>
#include <cstring>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"

namespace {

// Characters of a text handed over: -1 means a terminated string of two-byte
// characters. Never more than a text field holds.
int16_t TextChars(const char* text, int16_t characters) {
  int n = characters;
  // With -1 the byte length is halved: 11 bytes give 5 characters and the odd byte is dropped; a
  // null text gives 0.
  if (n == -1) n = text ? static_cast<int>(std::strlen(text) / 2) : 0;
  return static_cast<int16_t>(std::clamp(n, 0, MESSAGE_CHARS_MAX));
}

MessageWindowTask* W() { return MsgWin_GetTask(); }

}  // namespace

MessageWindowTask* MsgWin_GetTask() {
  if (g_MessageWindow.task == TASK_NONE) return nullptr;
  return static_cast<MessageWindowTask*>(Task_GetBufferByIndex(g_MessageWindow.task));
}

void MsgWin_Create(float x, float y, int16_t width, int16_t lines) {
  g_MessageWindow.task = Task_Create(MsgWin_Task, sizeof(MessageWindowTask));
  if (MessageWindowTask* w = W())
    MsgWin_TaskInit(w, x, y, width, lines);
  else
    g_MessageWindow.task = TASK_NONE;  // no free task: the window does not exist
}

// Empties the staged record; the voice set by MsgWin_SetVoice is kept.
void MsgWin_ClearLines() {
  for (MessageLine& l : g_MessageWindow.building.lines) {
    l.count = 0;
    l.pause = 0;
    l.text[0] = 0;
  }
  g_MessageWindow.building.line_count = 0;
  g_MessageWindow.pending_lines = 0;
}

void MsgWin_AddLine(const char* text, int16_t pause, int16_t characters) {
  MessageWindow& m = g_MessageWindow;
  if (m.pending_lines < 0 || m.pending_lines >= MESSAGE_LINE_MAX) return;  // a fourth line is dropped
  MessageLine& l = m.building.lines[m.pending_lines];
  const int16_t n = TextChars(text, characters);
  // Only count characters are copied, with no terminator; later steps read count.
  if (n > 0) std::memcpy(l.text, text, static_cast<size_t>(n) * 2);
  l.count = n;
  l.pause = pause;
  ++m.pending_lines;
}

void MsgWin_SetVoice(int16_t voice) { g_MessageWindow.building.voice = voice; }

static void Show(int log) {
  MessageWindow& m = g_MessageWindow;
  // Staged lines are committed here, and pending_lines resets even without a window so the next
  // message starts empty.
  m.building.line_count = m.pending_lines;
  if (MessageWindowTask* w = W()) {
    MsgWin_TaskShow(w, &m.building, log);
    MsgWin_TaskStartLine(w, 0);
  }
  m.pending_lines = 0;
}

void MsgWin_ShowMessage() { Show(1); }
void MsgWin_ShowMessageNoLog() { Show(0); }

void MsgWin_AddChoice(const char* text, int16_t characters) {
  MessageWindow& m = g_MessageWindow;
  if (m.pending_choices < 0 || m.pending_choices >= MESSAGE_CHOICE_MAX) return;
  MessageChoice& c = m.choices[m.pending_choices];
  // Unlike lines, a choice's text is zero-filled first, so bytes of an earlier, longer choice
  // cannot remain.
  std::memset(c.text, 0, sizeof c.text);
  const int16_t n = TextChars(text, characters);
  if (n > 0) std::memcpy(c.text, text, static_cast<size_t>(n) * 2);
  c.count = n;
  ++m.pending_choices;
}

void MsgWin_ShowChoices() {
  MessageWindow& m = g_MessageWindow;
  m.choice_count = m.pending_choices;
  // m.choices is passed whole because MsgWin_TaskPrepareChoices copies the full array.
  if (MessageWindowTask* w = W()) MsgWin_TaskPrepareChoices(w, m.choices, m.choice_count);
  m.pending_choices = 0;
}

int MsgWin_IsIdle() {
  const MessageWindowTask* w = W();
  // State -1, an open backlog, counts as neither idle nor paused.
  return w && MsgWin_TaskGetState(w) == 0 ? 1 : 0;
}
int MsgWin_IsPaused() {
  const MessageWindowTask* w = W();
  return w && MsgWin_TaskGetState(w) == 4 ? 1 : 0;
}
int MsgWin_IsLineWhole() {
  const MessageWindowTask* w = W();
  // Without a window a line counts as whole, so a caller waiting on it is not held forever.
  if (!w) return 1;
  // 5: the last character has just come in; 0: idle, or emptied.
  const int state = MsgWin_TaskGetState(w);
  return state == 0 || state == 5 ? 1 : 0;
}

#define MSGWIN_FORWARD(call) \
  if (MessageWindowTask* w = W()) call

void MsgWin_Resume() { MSGWIN_FORWARD(MsgWin_TaskResume(w)); }
void MsgWin_SkipLine() { MSGWIN_FORWARD(MsgWin_TaskSkipLine(w)); }
void MsgWin_FinishLines() { MSGWIN_FORWARD(MsgWin_TaskFinishLines(w)); }
void MsgWin_ClearText() { MSGWIN_FORWARD(MsgWin_TaskClearText(w)); }
void MsgWin_Redraw() { MSGWIN_FORWARD(MsgWin_TaskRedraw(w)); }
void MsgWin_SetTextPosition(float x, float y) { MSGWIN_FORWARD(MsgWin_TaskSetTextPosition(w, x, y)); }
void MsgWin_ShowCursor() { MSGWIN_FORWARD(MsgWin_TaskShowCursor(w)); }
void MsgWin_HideCursor() { MSGWIN_FORWARD(MsgWin_TaskHideCursor(w)); }
int32_t MsgWin_IsInstant() {
  const MessageWindowTask* w = W();
  return w ? MsgWin_TaskIsInstant(w) : 0;
}
void MsgWin_SetInstant(int32_t flag) { MSGWIN_FORWARD(MsgWin_TaskSetInstant(w, flag)); }
void MsgWin_SetSpeed(int16_t frames) { MSGWIN_FORWARD(MsgWin_TaskSetSpeed(w, frames)); }
void MsgWin_SetShadow(int32_t flag) { MSGWIN_FORWARD(MsgWin_TaskSetShadow(w, flag)); }
void MsgWin_OpenBacklog() { MSGWIN_FORWARD(MsgWin_TaskOpenBacklog(w)); }
void MsgWin_CloseBacklog() { MSGWIN_FORWARD(MsgWin_TaskCloseBacklog(w)); }
int MsgWin_IsBacklogOpen() {
  const MessageWindowTask* w = W();
  return w ? w->backlog_open : 0;
}
void MsgWin_ScrollBacklogNewer(int16_t n) { MSGWIN_FORWARD(MsgWin_TaskScrollBacklogNewer(w, n)); }
void MsgWin_ScrollBacklogOlder(int16_t n) { MSGWIN_FORWARD(MsgWin_TaskScrollBacklogOlder(w, n)); }
void MsgWin_SetBacklogScroll(int16_t offset) { MSGWIN_FORWARD(MsgWin_TaskSetBacklogScroll(w, offset)); }
void MsgWin_PlaceBacklog(float x, float y) { MSGWIN_FORWARD(MsgWin_TaskPlaceBacklog(w, x, y)); }
void MsgWin_PlayBacklogVoice(int16_t row) { MSGWIN_FORWARD(MsgWin_TaskPlayBacklogVoice(w, row)); }
int16_t MsgWin_BacklogHasVoice(int16_t row) {
  const MessageWindowTask* w = W();
  return w ? MsgWin_TaskBacklogHasVoice(w, row) : 0;
}
int16_t MsgWin_BacklogEntry(int16_t row) {
  const MessageWindowTask* w = W();
  return w ? MsgWin_TaskBacklogEntry(w, row) : -1;
}
int16_t* MsgWin_GetBacklogState(int16_t out[3]) {
  if (const MessageWindowTask* w = W()) MsgWin_TaskGetBacklogState(w, out);
  return out;
}
int16_t MsgWin_GetChoiceState() {
  const MessageWindowTask* w = W();
  return w ? MsgWin_TaskGetChoiceState(w) : 0;
}
int16_t MsgWin_GetChoiceResult() {
  const MessageWindowTask* w = W();
  // Reads 0 except in the single frame the menu is in state 4.
  return w && w->choice_state == 4 ? MsgWin_TaskChoiceResult(w) : 0;
}
int16_t MsgWin_GetChoiceCount() {
  const MessageWindowTask* w = W();
  return w ? w->choices_shown : 0;
}
// The interpreter works in floats; the window keeps whole pixels.
float* MsgWin_GetChoicePosition(float out[2]) {
  int32_t p[2] = {0, 0};
  if (const MessageWindowTask* w = W()) MsgWin_TaskGetChoicePosition(w, p);
  out[0] = static_cast<float>(p[0]);
  out[1] = static_cast<float>(p[1]);
  return out;
}
void MsgWin_SetChoicePosition(float x, float y) {
  // Coordinates truncate toward zero: 10.7 becomes 10, -3.5 becomes -3.
  MSGWIN_FORWARD(MsgWin_TaskSetChoicePosition(w, static_cast<int32_t>(x), static_cast<int32_t>(y)));
}
void MsgWin_MoveChoices(float dx, float dy) {
  // Each call truncates its deltas, so steps under one pixel, such as 0.5 per frame, never move
  // the menu.
  MSGWIN_FORWARD(MsgWin_TaskSetChoicePosition(w, w->choice_x + static_cast<int32_t>(dx),
                                              w->choice_y + static_cast<int32_t>(dy)));
}
void MsgWin_SetChoiceAlpha(uint8_t alpha) {
  MessageWindowTask* w = W();
  if (!w) return;
  // Alpha 200 gives 200 to the first three bar pieces and 100 to the second set.
  for (int i = 0; i < 3; ++i) Object_SetAlpha(static_cast<int16_t>(w->bar[i]), alpha);
  for (int i = 3; i < 6; ++i)
    Object_SetAlpha(static_cast<int16_t>(w->bar[i]), static_cast<uint8_t>(alpha / 2));
}
int16_t MsgWin_BeginChoiceInput() {
  MessageWindowTask* w = W();
  if (!w) return 0;
  // Lets choice state 1 pass to input on the window's next step; the return is the number of rows
  // shown.
  w->release = 1;
  return w->choices_shown;
}
