// The yes/no dialog, run by its own task: opening (16 frames), input, closing (26
// frames), with the result readable once the closing animation has ended.
#include "COMMON_TASK/dialog.h"

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/ScanCodes.h"

// The single dialog record; every function below works on it through D().
ConfirmDialog g_ConfirmDialog;

namespace {

ConfirmDialog& D() { return g_ConfirmDialog; }

// Type 9 gets a window 160 high with its buttons at y 112 instead of 128 and 80.
constexpr int16_t kTallType = 9;

// Dialog_Task increments state_frame after running a step. The state_changed flag makes its next
// run zero the frame again, so each new state's first step sees frame 0.
void SetState(int16_t state) {
  D().state = state;
  D().state_frame = 0;
  D().state_changed = 1;
}

void Scale(float s) { Window_SetScale(D().window, s, s); }

}  // namespace

void Dialog_Reset() {
  D().task_no = -1;
  D().built = 0;
  D().closed = 0;
}

// Only one dialog task runs; calls while task_no is set do nothing. The task buffer holds a
// pointer to the record.
void Dialog_Start() {
  if (D().task_no != -1) return;
  const uint16_t task = Task_Create(Dialog_Task, sizeof(ConfirmDialog*));
  if (task == 0xFFFF) return;
  *static_cast<ConfirmDialog**>(Task_GetBufferByIndex(task)) = &g_ConfirmDialog;
  D().task_no = static_cast<int16_t>(task);
  D().state = 0;
  D().state_changed = 1;
}

// Requests made while the dialog is not idle are ignored. Clearing closed and result lets the
// caller poll Dialog_IsClosed and then read Dialog_GetResult.
void Dialog_Open(int16_t type, int16_t single_button) {
  // A type without question picture is refused like a request while busy.
  if (D().state != 0 || type < 0 || type >= DIALOG_TYPE_COUNT) return;
  D().dialog_type = type;
  D().single_button = single_button;
  D().answer = 0;
  D().result = 0;
  D().closed = 0;
  SetState(1);
}

int16_t Dialog_GetResult() { return D().result; }
int16_t Dialog_IsClosed() { return D().closed; }

void Dialog_Task() {
  if (D().state_changed == 1) {
    D().state_frame = 0;
    D().state_changed = 0;
  }
  switch (D().state) {
    case 1: Dialog_StepOpening(); break;
    case 2: Dialog_StepClosing(); break;
    case 3: Dialog_StepInput(); break;
    default: break;
  }
  ++D().state_frame;
}

// The window is built once (the built flag), then the question picture is swapped in on every
// opening. The scale grows as frame/16, from 0 to 1 at frame 16, where input starts with the
// cursor moved to a fixed point.
void Dialog_StepOpening() {
  if (D().state_frame == 0) {
    if (D().built == 0) {
      Dialog_Build();
      D().built = 1;
    }
    Dialog_SetMessage();
  }
  const float s = static_cast<float>(D().state_frame) / 16.0f;
  Scale(s);
  if (D().state_frame == 16) {
    Scale(1);
    SetState(3);
    if (D().single_button == 1)
      Key_WarpCursor(280, 288);
    else
      Key_WarpCursor(288, 296);
    D().pulse = 0;
  }
}

// The message item is 256 by 96 at the top left. The four button items are 77 by 26 cuts at x 50
// and y 0, 26, 52 and 78. The highlights use blend mode 3. Dialog_LayoutButtons later sets the
// button positions and the width.
void Dialog_Build() {
  ConfirmDialog& d = D();
  d.window = Window_Create();
  Window_BringFrameToFront(d.window);
  d.message_texture = Texture_LoadFile(DIALOG_QUESTION_PICTURES[0], -1);
  d.message_slot = Window_AddItemTexture(d.message_texture, 1);
  d.message_item = Window_CreateItem(d.window, d.message_slot, 0, 0, 256, 96, 0);
  Window_SetItemPosition(d.window, d.message_item, 0, 0);
  Window_SetItemVisible(d.window, d.message_item, 1);
  Window_SetItemOrigin(d.window, d.message_item, 0);
  struct Button {
    int16_t* item;
    float sy;
    int highlight;
    float x;
  };
  const Button buttons[4] = {{&d.yes_item, 26, 0, 40},
                             {&d.yes_highlight, 0, 1, 40},
                             {&d.no_item, 78, 0, 140},
                             {&d.no_highlight, 52, 1, 140}};
  for (const Button& b : buttons) {
    *b.item = Window_CreateItem(d.window, -1, 50, b.sy, 77, 26, 0);
    if (b.highlight) {
      Window_SetItemBlend(d.window, *b.item, 3);
      Window_SetItemAlpha(d.window, *b.item, 255);
    }
    Window_SetItemOrigin(d.window, *b.item, 1);
    Window_SetItemPosition(d.window, *b.item, b.x, 80);
    Window_SetItemVisible(d.window, *b.item, 1);
  }
  Window_SetSize(d.window, 270, 128);
  Window_SetPosition(d.window, 330, 264);
  Window_SetMargins(d.window, 16, 16, 16, 16);
  Window_SetShadeVisible(d.window, 1);
  Window_Show(d.window, 0);
  Window_SetOrigin(d.window, 130, 64);
}

// The previous picture is released before the new one loads into the same slot, so the message
// item is reused. The first opening releases the picture Dialog_Build loaded.
void Dialog_SetMessage() {
  ConfirmDialog& d = D();
  Texture_Release(d.message_texture);
  d.message_texture = Texture_LoadFile(DIALOG_QUESTION_PICTURES[d.dialog_type], -1);
  Window_SetItemTexture(d.message_slot, d.message_texture);
  Dialog_LayoutButtons();
  Sound_PlaySe(236);
}

// In single-button mode No is hidden and Yes moves to x 80. Both highlights stay hidden until the
// cursor hovers a button.
void Dialog_LayoutButtons() {
  ConfirmDialog& d = D();
  const float y = d.dialog_type == kTallType ? 112.0f : 80.0f;
  Window_SetItemVisible(d.window, d.yes_highlight, 0);
  Window_SetItemVisible(d.window, d.no_highlight, 0);
  if (d.single_button == 1) {
    Window_SetItemVisible(d.window, d.no_item, 0);
    Window_SetItemPosition(d.window, d.yes_item, 80, y);
    Window_SetItemPosition(d.window, d.yes_highlight, 80, y);
  } else {
    Window_SetItemVisible(d.window, d.no_item, 1);
    Window_SetItemPosition(d.window, d.yes_item, 40, y);
    Window_SetItemPosition(d.window, d.yes_highlight, 40, y);
    Window_SetItemPosition(d.window, d.no_item, 140, y);
    Window_SetItemPosition(d.window, d.no_highlight, 140, y);
  }
  Window_SetSize(d.window, 260, d.dialog_type == kTallType ? 160.0f : 128.0f);
  Window_Show(d.window, 1);
}

void Dialog_StepInput() {
  D().answer = Dialog_ReadInput();
  if (D().answer != 0) SetState(2);
}

// Left and right arrows move the cursor onto Yes, or onto No (Yes with one button). With two
// buttons, a later hit overrides an earlier one. Over a button, the highlight pulses with period
// 60: 0 to 255 in 30 frames and back; for example, pulse 45 gives 127. Decide or Return gives 1 on
// Yes and -1 on No. A cancel click gives -1 only with two buttons. The return value is 0 while
// nothing is chosen.
int16_t Dialog_ReadInput() {
  ConfirmDialog& d = D();
  const int32_t* mouse = Key_GetMousePos();
  const int16_t mx = static_cast<int16_t>(mouse[0]), my = static_cast<int16_t>(mouse[1]);
  const int buttons = d.single_button == 1 ? 1 : 2;
  float at[2] = {0, 0};
  if (Key_CheckRelease(SCAN_LEFT)) {
    Window_GetItemScreenPos(at, d.window, d.yes_highlight);
    Key_WarpCursor(static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1]));
  } else if (Key_CheckRelease(SCAN_RIGHT)) {
    Window_GetItemScreenPos(at, d.window, buttons == 1 ? d.yes_highlight : d.no_highlight);
    Key_WarpCursor(static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1]));
  }
  const int16_t items[2] = {d.yes_item, d.no_item};
  const int16_t highlights[2] = {d.yes_highlight, d.no_highlight};
  int hovered = -1;
  for (int k = 0; k < buttons; ++k) {
    if (Window_HitTestItem(d.window, items[k], mx, my)) hovered = k;
    Window_SetItemVisible(d.window, highlights[k], 0);
  }
  int16_t answer = 0;
  if (hovered < 0) {
    d.pulse = 0;
  } else {
    Window_SetItemVisible(d.window, highlights[hovered], 1);
    ++d.pulse;
    const int k = d.pulse % 60;
    const int alpha = k < 30 ? k * 255 / 30 : (60 - k) * 255 / 30;
    Window_SetItemAlpha(d.window, highlights[hovered], static_cast<uint8_t>(alpha));
    if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
      answer = hovered == 0 ? 1 : -1;
      d.pulse = 0;
    }
  }
  if (buttons == 2 && Key_CheckClick(CLICK_CANCEL)) {
    answer = -1;
    d.pulse = 0;
  }
  if (answer == 1) Sound_PlaySe(SE_DECIDE);
  if (answer == -1) Sound_PlaySe(SE_CANCEL);
  return answer;
}

void Dialog_StepClosing() {
  ConfirmDialog& d = D();
  if (d.state_frame == 0) Scale(1);
  if (d.state_frame >= 10) Scale(static_cast<float>(26 - d.state_frame) / 16.0f);
  const int k = d.pulse % 10;
  const int alpha = k < 5 ? k * 51 : (10 - k) * 255 / 5;
  Window_SetItemAlpha(d.window, d.answer == -1 ? d.no_item : d.yes_item, static_cast<uint8_t>(alpha));
  ++d.pulse;
  if (d.state_frame == 26) {
    Window_SetItemVisible(d.window, d.yes_highlight, 0);
    Window_SetItemVisible(d.window, d.no_highlight, 0);
    Window_Show(d.window, 0);
    d.result = d.answer;
    SetState(0);
    d.closed = 1;
  }
}
