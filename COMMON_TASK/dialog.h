// The shared yes/no dialog: one framed window that grows open in the middle of the
// screen, asks with a question picture and one or two buttons, and shrinks away.
#pragma once
#include <cstdint>

#include "COMMON_TASK/dialog_art.h"

struct ConfirmDialog {
  int16_t window;
  int16_t message_slot;
  int16_t message_texture;
  int16_t message_item;
  int16_t yes_item, yes_highlight, no_item, no_highlight;
  int16_t built;
  int16_t task_no;
  int16_t state;  // 0 idle, 1 opening, 2 closing, 3 input
  int16_t state_frame;
  int16_t state_changed;
  int16_t answer;
  int16_t result;
  int16_t closed;
  int16_t single_button;
  int16_t dialog_type;
  int16_t pulse;
};
extern ConfirmDialog g_ConfirmDialog;

void Dialog_Reset();
void Dialog_Start();
void Dialog_Open(int16_t type, int16_t single_button);
int16_t Dialog_GetResult();
int16_t Dialog_IsClosed();

// The steps the task runs (exposed for the task callback and for tests).
void Dialog_Task();
void Dialog_StepOpening();
void Dialog_StepInput();
void Dialog_StepClosing();
void Dialog_Build();
void Dialog_SetMessage();
void Dialog_LayoutButtons();
int16_t Dialog_ReadInput();
