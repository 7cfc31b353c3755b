// The choice popup over the window manager.
#include "COMMON_TASK/choice_popup.h"

#include <algorithm>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"

namespace {

// Window handles are int16_t in the Window_ calls, while the record keeps the main window as
// uint16_t; every use of the main window goes through this cast.
int16_t Win(const ChoicePopup* p) { return static_cast<int16_t>(p->window); }

// Builds one item on the given window from a description: the picture goes through the popup's
// picture cache, then the rectangle at src_x, src_y of width by height is cut from it, and the
// item's origin mode is set to 0. Choice_Create uses it for both templates and
// Choice_CreateCaption for the caption.
int16_t ItemFromDesc(ChoicePopup* p, int16_t window, const ChoiceItemDesc& d) {
  const int16_t item =
      Window_CreateItem(window, Choice_GetPictureSlot(p, d.picture), d.src_x, d.src_y, d.width, d.height, 0);
  Window_SetItemOrigin(window, item, 0);
  return item;
}

float WindowHeight(int16_t window) {
  float size[2] = {0, 0};
  Window_GetSize(size, window);
  return size[1];
}

// Adds step to *scale once per call and returns 0 while the zoom is still moving, or -1 when it is
// done. Example: scale 0.5, step 0.25, target 1 gives 0.75 and returns 0; the next call gives 1.0,
// which is not below 1, so it snaps to 1 and returns -1.
int Zoom(int16_t window, float* scale, float step, float target) {
  *scale += step;
  // Reaching 0 or below ends the zoom whatever the target is, and the scale is clamped to 0.
  if (*scale <= 0) {
    *scale = 0;
    Window_SetScale(window, 0, 0);
    return -1;
  }
  // A step of 0 returns 0 on every call, so the zoom only finishes if the scale is already 0 or
  // below.
  if ((step > 0 && *scale < target) || (step < 0 && *scale > target) || step == 0) {
    Window_SetScale(window, *scale, *scale);
    return 0;
  }
  *scale = target;
  Window_SetScale(window, *scale, *scale);
  return -1;
}

// Adds ax and ay to the stored speeds, moves the window by those speeds, then compares its top
// edge (pos_y minus half the height) with target_y in the direction of vertical travel. Example:
// height 100, target_y 50, moving down: the slide ends once pos_y minus 50 is at least 50, and the
// window is placed at pos_y 100. Only the vertical speed is zeroed; with a vertical speed of 0 it
// never ends.
int Slide(int16_t window, float* vx, float* vy, float ax, float ay, float target_y) {
  const Window* win = Window_Get(window);
  // A missing window reports "still moving" (0) rather than done.
  if (!win) return 0;
  *vx += ax;
  *vy += ay;
  Window_Move(window, *vx, *vy);
  const float h = WindowHeight(window);
  const float top = win->pos_y - h / 2;
  if ((*vy > 0 && top >= target_y) || (*vy < 0 && top <= target_y)) {
    Window_SetPosition(window, win->pos_x, target_y + h / 2);
    *vy = 0;
    return -1;
  }
  return 0;
}

}  // namespace

// The scan stops at the first -1, so the list must be filled from the front with no gaps. A match
// before that -1 wins. Example: with {5, 7, -1, ...}, looking for 7 gives 1 and index 1, and
// looking for 9 gives 0 and index 2.
uint16_t Choice_FindPicture(const int16_t* list, int16_t n, int16_t picture, int16_t* index) {
  for (int16_t k = 0; k < n; ++k) {
    if (list[k] == picture) {
      *index = k;
      return 1;
    }
    if (list[k] == -1) {
      *index = k;
      return 0;
    }
  }
  return 0xFFFF;
}

// Caches up to CHOICE_ROW_MAX picture-to-slot pairs so a picture is loaded and registered only
// once per popup. A hit returns the stored slot without touching textures.
int16_t Choice_GetPictureSlot(ChoicePopup* p, int16_t picture) {
  int16_t k = 0;
  const uint16_t found = Choice_FindPicture(p->pictures, CHOICE_ROW_MAX, picture, &k);
  if (found == 1) return p->slots[k];
  const int16_t slot = Window_AddItemTexture(Texture_LoadFile(picture, -1), 1);
  // A full cache still registers the picture; only the caching is skipped.
  if (found == 0) {
    p->pictures[k] = picture;
    p->slots[k] = slot;
  }
  return slot;
}

// Must run before every other Choice_ call. The cache is emptied first because ItemFromDesc
// already reads it. templates[0] describes a row frame and templates[1] the highlight.
void Choice_Create(ChoicePopup* p, const ChoiceItemDesc* templates) {
  for (int16_t& pic : p->pictures) pic = -1;
  for (int16_t& s : p->slots) s = -1;
  p->window = static_cast<uint16_t>(Window_Create());
  const int16_t w = Win(p);
  Window_BringFrameToFront(w);
  for (int k = 0; k < 2; ++k) p->templates[k] = ItemFromDesc(p, w, templates[k]);
  Window_SetShadeVisible(w, 1);
  Window_SetMargins(w, 24, 24, 24, 24);
  Window_SetPosition(w, 128, 128);
  Window_Show(w, 0);
  // Scales start at 1 so a later zoom begins from full size. A caption_window of -1 means no
  // caption, which Choice_SetPosition, Choice_Show, Choice_Hide and Choice_SetCaptionScale all
  // check.
  p->window_scale = p->caption_scale = 1;
  p->window_speed_x = p->window_speed_y = p->caption_speed_x = p->caption_speed_y = 0;
  p->caption_window = -1;
  p->caption_item = -1;
  p->hovered = -1;
  p->blink_task = -1;
  p->row_count = 0;
  p->pulse = 0;
}

void Choice_SetItems(ChoicePopup* p, const ChoiceItemDesc* descs, int16_t n) {
  const int16_t w = Win(p);
  // The row arrays hold CHOICE_ROW_MAX entries, so n is clamped to 0..10.
  n = std::clamp<int16_t>(n, 0, CHOICE_ROW_MAX);
  p->row_count = n;
  for (int k = 0; k < n; ++k) {
    p->frames[k] = Window_DuplicateItem(w, p->templates[0]);
    Window_SetItemPosition(w, p->frames[k], descs[k].pos_x, descs[k].pos_y);
    Window_SetItemVisible(w, p->frames[k], 1);
  }
  // The highlight is made even with no rows, so Choice_Update always has an item to move and fade.
  p->highlight = Window_DuplicateItem(w, p->templates[1]);
  if (n == 0) return;
  // Every label is cut from the first description's picture.
  const int16_t slot = Choice_GetPictureSlot(p, descs[0].picture);
  for (int k = 0; k < n; ++k) {
    const ChoiceItemDesc& d = descs[k];
    p->labels[k] = Window_CreateItem(w, slot, d.src_x, d.src_y, d.width, d.height, 0);
    Window_SetItemOrigin(w, p->labels[k], 0);
    Window_SetItemPosition(w, p->labels[k], d.pos_x, d.pos_y);
    Window_SetItemVisible(w, p->labels[k], 1);
  }
}

// Stacks the rows at x 4, one frame height plus 4 apart. Example: a frame 20 high puts rows at y
// 4, 28 and 52. This overrides the positions given to Choice_SetItems.
void Choice_LayoutRows(ChoicePopup* p) {
  const int16_t w = Win(p);
  float size[2] = {0, 0};
  Window_GetItemSize(size, w, p->templates[0]);
  for (int k = 0; k < p->row_count; ++k) {
    const float y = 4 + static_cast<float>(k) * (size[1] + 4);
    Window_SetItemPosition(w, p->labels[k], 4, y);
    Window_SetItemPosition(w, p->frames[k], 4, y);
  }
}

// Sizes the window from the last frame's position and size. Example: last frame at y 52, 20 high
// and 100 wide gives an inner size of 108 by 80. Centring the origin makes the position given to
// Choice_SetPosition the window's centre. Run Choice_LayoutRows first so the last frame sits where
// it is measured.
void Choice_FitToRows(ChoicePopup* p) {
  if (p->row_count <= 0) return;
  const int16_t w = Win(p);
  const int16_t last = p->frames[p->row_count - 1];
  float size[2] = {0, 0}, pos[2] = {0, 0};
  Window_GetItemSize(size, w, last);
  Window_GetItemPosition(pos, w, last);
  Window_SetInnerSize(w, size[0] + 8, pos[1] + size[1] + 8);
  float ws[2] = {0, 0};
  Window_GetSize(ws, w);
  Window_SetOrigin(w, ws[0] / 2, ws[1] / 2);
}

void Choice_CreateCaption(ChoicePopup* p, const ChoiceItemDesc* d) {
  const int16_t w = Window_Create();
  // The handle is stored even when negative, so the later checks for caption_window >= 0 skip a
  // caption that failed to open.
  p->caption_window = w;
  if (w < 0) return;
  p->caption_item = ItemFromDesc(p, w, *d);
  Window_SetItemPosition(w, p->caption_item, 4, 4);
  Window_SetItemVisible(w, p->caption_item, 1);
  Window_SetInnerSize(w, d->width + 8, d->height + 8);
  float ws[2] = {0, 0};
  Window_GetSize(ws, w);
  Window_SetOrigin(w, ws[0] / 2, ws[1] / 2);
}

void Choice_SetPosition(ChoicePopup* p, float x, float y) {
  p->pos_x = x;
  p->pos_y = y;
  Window_SetPosition(Win(p), x, y);
  if (p->caption_window >= 0) {
    // Puts the caption's centre above the main window. Example: y 240, main height 80 and caption
    // height 30 give 240 - 40 - 30 - 8 = 162.
    p->caption_y = y - WindowHeight(Win(p)) / 2 - WindowHeight(p->caption_window) - 8;
    Window_SetPosition(p->caption_window, x, p->caption_y);
  }
}

void Choice_Show(ChoicePopup* p) {
  Window_Show(Win(p), 1);
  if (p->caption_window >= 0) Window_Show(p->caption_window, 1);
}

void Choice_Hide(ChoicePopup* p) {
  Window_Show(Win(p), 0);
  if (p->caption_window >= 0) Window_Show(p->caption_window, 0);
}

// Call once per frame with the cursor; the first row whose label is under it counts as hovered. It
// returns that row on a CLICK_DECIDE click and 0xFFFF otherwise, including a click off the rows.
uint16_t Choice_Update(ChoicePopup* p, int16_t x, int16_t y) {
  const int16_t w = Win(p);
  int16_t hovered = -1;
  for (int16_t k = 0; k < p->row_count; ++k)
    if (Window_HitTestItem(w, p->labels[k], x, y)) {
      hovered = k;
      break;
    }
  // Only a change of row restarts the pulse and moves the highlight onto that row's frame.
  if (hovered != p->hovered) {
    p->hovered = hovered;
    p->pulse = 0;
    if (hovered >= 0) {
      float pos[2] = {0, 0};
      Window_GetItemPosition(pos, w, p->frames[hovered]);
      Window_SetItemPosition(w, p->highlight, pos[0], pos[1]);
    }
    Window_SetItemVisible(w, p->highlight, hovered >= 0 ? 1 : 0);
  }
  // A triangle wave of period 128: alpha is 4 times the distance from 0, peaking at 64, where 256
  // is capped to 255. Example: pulse 100 becomes 28, giving alpha 112.
  int pulse = p->pulse % 128;
  if (pulse > 64) pulse = 128 - pulse;
  Window_SetItemAlpha(w, p->highlight, static_cast<uint8_t>(std::min(255, 4 * pulse)));
  ++p->pulse;
  if (Key_CheckClick(CLICK_DECIDE)) return p->hovered >= 0 ? static_cast<uint16_t>(p->hovered) : 0xFFFF;
  return 0xFFFF;
}

// Storing the scale makes the next zoom continue from it.
void Choice_SetWindowScale(ChoicePopup* p, float scale) {
  p->window_scale = scale;
  Window_SetScale(Win(p), scale, scale);
}

void Choice_SetCaptionScale(ChoicePopup* p, float scale) {
  p->caption_scale = scale;
  if (p->caption_window >= 0) Window_SetScale(p->caption_window, scale, scale);
}

// Call each frame until it returns -1.
int Choice_ZoomWindow(ChoicePopup* p, float step, float target) {
  return Zoom(Win(p), &p->window_scale, step, target);
}

int Choice_ZoomCaption(ChoicePopup* p, float step, float target) {
  return Zoom(p->caption_window, &p->caption_scale, step, target);
}

// The fourth argument is unused; only the vertical target ends the slide.
int Choice_SlideWindow(ChoicePopup* p, float ax, float ay, float, float target_y) {
  return Slide(Win(p), &p->window_speed_x, &p->window_speed_y, ax, ay, target_y);
}

int Choice_SlideCaption(ChoicePopup* p, float ax, float ay, float, float target_y) {
  return Slide(p->caption_window, &p->caption_speed_x, &p->caption_speed_y, ax, ay, target_y);
}

// Fades an item between alphas a and b, starting from a and reversing every period frames; a
// period of 0 or less is treated as 1. The step uses integer division. Example: a 255, b 55,
// period 20 gives a step of -10, but b - a smaller than period gives 0. Only the last started task
// is remembered in blink_task.
void Choice_StartBlink(ChoicePopup* p, int16_t window, int16_t item, int32_t period, int32_t turns, uint8_t a,
                       uint8_t b) {
  const uint16_t task = Task_Create(Choice_BlinkTask, sizeof(ChoiceBlinkTask));
  if (task == 0xFFFF) return;
  const int32_t n = period > 0 ? period : 1;
  auto* w = static_cast<ChoiceBlinkTask*>(Task_GetBufferByIndex(task));
  *w = ChoiceBlinkTask{window,
                       item,
                       0,
                       n,
                       0,
                       turns,
                       static_cast<float>(a),
                       static_cast<float>((static_cast<int>(b) - static_cast<int>(a)) / n),
                       std::max(a, b),
                       std::min(a, b)};
  p->blink_task = static_cast<int16_t>(task);
}

// Each time the frame count reaches the period, the step is reversed and a turn is counted. A
// turns value of -1 blinks forever. Otherwise, once turns_done reaches it, alpha is set to 255 and
// the task ends. Example: turns 0 ends on the first run; period 20 and turns 2 end on the 40th
// frame.
void Choice_BlinkTask() {
  auto* w = static_cast<ChoiceBlinkTask*>(Task_GetBuffer());
  if (w->frame >= w->period) {
    ++w->turns_done;
    w->frame = 0;
    w->step = -w->step;
  }
  w->alpha = std::clamp(w->alpha + w->step, static_cast<float>(w->lower), static_cast<float>(w->upper));
  Window_SetItemAlpha(w->window, w->item, static_cast<uint8_t>(w->alpha));
  if (w->turns_wanted != -1 && w->turns_done >= w->turns_wanted) {
    Window_SetItemAlpha(w->window, w->item, 255);
    Task_EndSelf();
    return;
  }
  ++w->frame;
}

// Always forgets the task and sets the item passed in to alpha 255, then returns 0.
int Choice_StopBlink(ChoicePopup* p, int16_t window, int16_t item) {
  if (p->blink_task < 0) return 0;
  const uint16_t task = static_cast<uint16_t>(p->blink_task);
  // Only a blink that still runs is removed; a finished one's node may be another task's.
  const TaskNode& node = g_TaskManager.nodes[task];
  if (node.in_use != 0 && node.kill == 0 && node.callback == Choice_BlinkTask) Task_Remove(task);
  p->blink_task = -1;
  Window_SetItemAlpha(window, item, 255);
  return 0;
}
