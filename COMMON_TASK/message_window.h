// The message window: up to three lines of text revealed character by character with
// a diagonal fade, a shadow copy, a wait cursor, the backlog view and the choice list.
// One task holds the state; game code goes through the front object g_MessageWindow.
#pragma once
#include <cstdint>

#include "COMMON_TASK/message_window_art.h"
#include "SYSTEM/message_record.h"

constexpr int MSGWIN_LINES = 3;
constexpr int MSGWIN_CELL = 20;
constexpr int MSGWIN_TEXTURE_SIZE = 256;
constexpr int MSGWIN_CELLS_PER_ROW = MSGWIN_TEXTURE_SIZE / MSGWIN_CELL;    // 12
constexpr int MSGWIN_CELLS = MSGWIN_CELLS_PER_ROW * MSGWIN_CELLS_PER_ROW;  // 144
constexpr int MSGWIN_CHOICE_ROW = 36;
constexpr int MSGWIN_BACKLOG_ROWS = 6;

struct MessageWindowTask {
  float x, y;
  int16_t width, lines;
  uint16_t line_objects[MSGWIN_LINES][2];  // shadow, text
  // Choice list.
  MessageChoice choices[MESSAGE_CHOICE_MAX];
  int16_t choice_count;
  int16_t row_length;
  uint16_t choice_objects[MESSAGE_CHOICE_MAX][2];
  int32_t choice_x, choice_y;
  int16_t choice_state;
  uint32_t pulse_frame;
  uint32_t decided_counter;
  int16_t chosen_row;
  uint16_t bar[6];  // left, middle, right, then the additive copies
  int16_t row_top[MESSAGE_CHOICE_MAX];
  int16_t highlighted;
  int16_t moving, move_target, move_frames;
  float move_step;
  int16_t release;
  int16_t choices_shown;
  // Backlog view.
  MessageBacklog* backlog;
  uint16_t backlog_objects[4][2];  // per text texture: shadow, text
  int16_t backlog_scroll;
  int16_t backlog_open;
  // Text.
  float text_x, text_y;
  uint16_t cursor_object;
  int32_t skip_request;
  int32_t instant;
  int16_t cell;
  int16_t chars_per_line;
  MessageRecord shown;
  int32_t shadow;
  int16_t line_chars, line;
  int16_t state, pause_wait;
  int16_t texture_width, texture_height;
  uint16_t sys_textures[4], vram_textures[4];
  int16_t progress, frame;
  int16_t speed;
  int16_t vertices_per_line;
  int16_t cursor_task;
  int32_t texture_format;
  // Quad lists made at creation.
  int16_t line_index_list;
};

struct MessageWindow {
  MessageRecord building;
  int16_t pending_lines;
  MessageChoice choices[MESSAGE_CHOICE_MAX];
  int16_t choice_count;
  int16_t pending_choices;
  uint16_t task;  // 0xFFFF: no window
};

extern MessageWindow g_MessageWindow;

// ---- Task operations --------------------------------------------------------------
void MsgWin_TaskInit(MessageWindowTask* w, float x, float y, int16_t width, int16_t lines);
void MsgWin_Task();
void MsgWin_TaskRun(MessageWindowTask* w);  // one frame: display step, then choice step
void MsgWin_TaskShow(MessageWindowTask* w, const MessageRecord* record, int log);
void MsgWin_TaskStartLine(MessageWindowTask* w, int16_t line);
void MsgWin_TaskStepDisplay(MessageWindowTask* w);
void MsgWin_TaskStepLine(MessageWindowTask* w);
void MsgWin_TaskFadePreviousLine(MessageWindowTask* w, int16_t line, int16_t position);
void MsgWin_TaskFinishLines(MessageWindowTask* w);
void MsgWin_TaskRenderText(MessageWindowTask* w, int which, const void* source, int16_t per_row);
void MsgWin_TaskRedraw(MessageWindowTask* w);
void MsgWin_TaskClearText(MessageWindowTask* w);
void MsgWin_TaskResume(MessageWindowTask* w);
void MsgWin_TaskSkipLine(MessageWindowTask* w);
void MsgWin_TaskSetInstant(MessageWindowTask* w, int32_t flag);
int32_t MsgWin_TaskIsInstant(const MessageWindowTask* w);
void MsgWin_TaskSetSpeed(MessageWindowTask* w, int16_t frames);
void MsgWin_TaskSetShadow(MessageWindowTask* w, int32_t flag);
int16_t MsgWin_TaskGetState(const MessageWindowTask* w);
void MsgWin_TaskSetTextPosition(MessageWindowTask* w, float x, float y);
void MsgWin_TaskCreateCursor(MessageWindowTask* w);
void MsgWin_TaskShowCursor(MessageWindowTask* w);
void MsgWin_TaskHideCursor(MessageWindowTask* w);
void MsgWin_CursorTask();
// The characters of a line the window shows: its count, cut at the window's width.
int16_t MsgWin_VisibleChars(const MessageWindowTask* w, const MessageLine& line);

// Backlog.
void MsgWin_AppendBacklog(MessageBacklog* log, const MessageRecord* record);
int16_t MsgWin_BacklogFirstEntry(const MessageBacklog* log, int16_t offset);
void MsgWin_TaskBuildBacklog(MessageWindowTask* w);
void MsgWin_TaskOpenBacklog(MessageWindowTask* w);
void MsgWin_TaskCloseBacklog(MessageWindowTask* w);
void MsgWin_TaskDrawBacklog(MessageWindowTask* w, int16_t offset);
void MsgWin_TaskScrollBacklogNewer(MessageWindowTask* w, int16_t n);
void MsgWin_TaskScrollBacklogOlder(MessageWindowTask* w, int16_t n);
void MsgWin_TaskSetBacklogScroll(MessageWindowTask* w, int16_t offset);
void MsgWin_TaskPlaceBacklog(MessageWindowTask* w, float x, float y);
void MsgWin_TintBacklogRows(MessageWindowTask* w, const int16_t flags[MSGWIN_BACKLOG_ROWS]);
void MsgWin_DrawBacklogGlyph(uint32_t code, int16_t cell, uint16_t texture, int16_t size);
int16_t MsgWin_TaskBacklogEntry(const MessageWindowTask* w, int16_t row);
int16_t MsgWin_TaskBacklogHasVoice(const MessageWindowTask* w, int16_t row);
void MsgWin_TaskPlayBacklogVoice(const MessageWindowTask* w, int16_t row);
void MsgWin_TaskGetBacklogState(const MessageWindowTask* w, int16_t out[3]);

// Choice list.
void MsgWin_TaskBuildChoices(MessageWindowTask* w);
void MsgWin_TaskPrepareChoices(MessageWindowTask* w, const MessageChoice* choices, int16_t count);
void MsgWin_TaskSetChoicePosition(MessageWindowTask* w, int32_t x, int32_t y);
void MsgWin_TaskPlaceChoiceRows(MessageWindowTask* w);
void MsgWin_TaskGetChoicePosition(const MessageWindowTask* w, int32_t out[2]);
int MsgWin_TaskStepChoiceAppear(MessageWindowTask* w);
int MsgWin_TaskStepChoiceInput(MessageWindowTask* w);
int MsgWin_TaskStepChoiceDecided(MessageWindowTask* w);
void MsgWin_TaskStepChoices(MessageWindowTask* w);
int16_t MsgWin_TaskChoiceResult(const MessageWindowTask* w);
int16_t MsgWin_TaskGetChoiceState(const MessageWindowTask* w);

// ---- Front object -----------------------------------------------------------------
MessageWindowTask* MsgWin_GetTask();  // null when no window exists
void MsgWin_Create(float x, float y, int16_t width, int16_t lines);
// Forgets the window at a scene change, after the old scene's tasks are gone.
void MsgWin_Detach();
void MsgWin_ClearLines();
void MsgWin_AddLine(const char* text, int16_t pause, int16_t characters);
void MsgWin_SetVoice(int16_t voice);
void MsgWin_ShowMessage();
void MsgWin_ShowMessageNoLog();
void MsgWin_AddChoice(const char* text, int16_t characters);
void MsgWin_ShowChoices();
int MsgWin_IsIdle();
int MsgWin_IsPaused();
// Every character of the shown lines is in (or nothing is shown, or there is no window).
// A line waiting at a pause mark is not whole: a caller that waits for this must add
// its lines without pauses or let a press go on.
int MsgWin_IsLineWhole();
void MsgWin_Resume();
void MsgWin_SkipLine();
void MsgWin_FinishLines();
void MsgWin_ClearText();
void MsgWin_Redraw();
void MsgWin_SetTextPosition(float x, float y);
void MsgWin_ShowCursor();
void MsgWin_HideCursor();
int32_t MsgWin_IsInstant();
void MsgWin_SetInstant(int32_t flag);
void MsgWin_SetSpeed(int16_t frames);
void MsgWin_SetShadow(int32_t flag);
void MsgWin_OpenBacklog();
void MsgWin_CloseBacklog();
int MsgWin_IsBacklogOpen();
void MsgWin_ScrollBacklogNewer(int16_t n);
void MsgWin_ScrollBacklogOlder(int16_t n);
void MsgWin_SetBacklogScroll(int16_t offset);
void MsgWin_PlaceBacklog(float x, float y);
void MsgWin_PlayBacklogVoice(int16_t row);
int16_t MsgWin_BacklogHasVoice(int16_t row);
int16_t MsgWin_BacklogEntry(int16_t row);
int16_t* MsgWin_GetBacklogState(int16_t out[3]);
int16_t MsgWin_GetChoiceState();
int16_t MsgWin_GetChoiceResult();
int16_t MsgWin_GetChoiceCount();
float* MsgWin_GetChoicePosition(float out[2]);
void MsgWin_SetChoicePosition(float x, float y);
void MsgWin_MoveChoices(float dx, float dy);
void MsgWin_SetChoiceAlpha(uint8_t alpha);
int16_t MsgWin_BeginChoiceInput();
