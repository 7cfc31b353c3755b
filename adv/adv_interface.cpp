// The message frame of the story scene: its panel, tab and border pieces, the auto,
// skip and backlog buttons on it, and the slides that hide and show it.
#include "adv/adv_interface.h"

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/ScanCodes.h"

namespace {

// The piece tables are laid out for the frame at this position. Pieces subtract it so that each
// pivot is an offset inside the frame: panel y 396 - 392 = 4.
constexpr float kFrameX = 0.0f, kFrameY = 392.0f;
constexpr float kPlateY = 366.0f;
// Name plates start here before a show slide. The fallback in Adv_StartWindowSlide moves them 270
// right at once, the same total as the animated slide.
constexpr float kPlateHiddenX = -270.0f;

using Rect = AdvRect;
// Pieces stand where they are with the frame at (0, 392).
using PieceDesc = AdvPiece;

// Pieces 2 to 11 of the frame (0 is the panel, 1 the tab), from the frame picture.
constexpr PieceDesc kBorder[10] = {
    {0, 392, 19, 19, {0, 0, 19, 19}},    {0, 461, 19, 19, {0, 19, 19, 19}},
    {621, 374, 19, 19, {19, 0, 19, 19}}, {621, 461, 19, 19, {19, 19, 19, 19}},
    {19, 392, 621, 4, {38, 0, 15, 4}},   {19, 476, 602, 4, {38, 4, 15, 4}},
    {0, 411, 4, 50, {38, 8, 4, 15}},     {636, 392, 4, 69, {42, 8, 4, 15}},
    {504, 374, 19, 19, {0, 0, 19, 19}},  {523, 374, 98, 4, {38, 0, 15, 4}},
};
// The panel and tab are flat colour pieces in the record's panel colour, not cut from a picture.
constexpr Rect kPanel{4, 396, 632, 80};
constexpr Rect kTab{507, 378, 128, 14};
// The buttons, then their highlights, from the parts picture.
constexpr PieceDesc kButtons[6] = {
    {521, 378, 33, 15, {0, 120, 33, 15}},  {555, 378, 33, 15, {33, 120, 33, 15}},
    {589, 378, 33, 15, {66, 120, 33, 15}}, {521, 378, 33, 15, {0, 136, 33, 15}},
    {555, 378, 33, 15, {33, 136, 33, 15}}, {589, 378, 33, 15, {66, 136, 33, 15}},
};

// Button indices follow the kButtons order and are added to ADV_FRAME_BUTTON_AT and
// ADV_FRAME_HIGHLIGHT_AT.
enum Button : int16_t { kAuto = 0, kSkip = 1, kBacklog = 2 };

// The slide's work: where the frame and plates stand, and whether a script command
// counted the slide as one of its effects.
struct SlideWork {
  // Counts the frames of the slide already done; it is raised before each step.
  int16_t frame;
  int16_t show;
  int16_t counted;
  float frame_x, frame_y;
  float plate_x, plate_y;
};

// Puts the frame and plates at their final place, then clears interface_busy and window_slide so
// input and the next slide can run.
void FinishSlide(AdvSceneRecord* record, const SlideWork& w, bool waiting) {
  AdvInterpreter& r = g_AdvInterpreter;
  Adv_PlaceMessageFrame(record, w.frame_x, w.frame_y);
  if (record->plate_shown) Adv_PlaceNamePlates(w.plate_x, w.plate_y);
  if (w.counted) {
    // A slide counted by a script command releases any wait before it reports its effect as done.
    if (Adv_GetWaitMode() != 0) Adv_ReleaseWait();
    Adv_EffectDone();
  }
  // The hide slide marks the menu open on each frame outside the wait state; at its end that mark
  // is lifted again.
  if (!waiting && !w.show) System_SetAdvMenuOpen(0);
  r.window_shown = w.show;
  r.interface_busy = 0;
  record->window_slide = 0;
}

void WindowSlideTask() {
  auto* w = static_cast<SlideWork*>(Task_GetBuffer());
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!w || !record) return Task_EndSelf();
  AdvInterpreter& r = g_AdvInterpreter;
  const bool waiting = r.state == ADV_STATE_WAIT;
  // Step k moves a show slide up by 16 - k, with steps shrinking 15, 14, and so on. A hide slide
  // moves down by k, with steps growing 1, 2, and so on.
  const int16_t k = ++w->frame;
  if (w->show) {
    w->frame_y -= static_cast<float>(16 - k);
    w->plate_x += static_cast<float>(34 - 2 * k);
  } else {
    w->frame_y += static_cast<float>(k);
    w->plate_x -= static_cast<float>(2 + 2 * k);
    if (!waiting) System_SetAdvMenuOpen(1);
  }
  if (k >= ADV_SLIDE_FRAMES) {
    Task_EndSelf();
    FinishSlide(record, *w, waiting);
    return;
  }
  Adv_PlaceMessageFrame(record, w->frame_x, w->frame_y);
  if (record->plate_shown) Adv_PlaceNamePlates(w->plate_x, w->plate_y);
}

// Every piece stands at the frame position; its place in the frame is its pivot.
int16_t FramePiece(int16_t texture, const PieceDesc& d, float tex_size) {
  // tex_size is the picture's side: 64 for the frame picture and 256 for the parts picture.
  return Adv_CreatePiece(texture, tex_size, d.src, d.x - kFrameX, d.y - kFrameY, d.w, d.h);
}

int16_t FrameColour(const AdvSceneRecord* record, const Rect& r) {
  return Adv_CreateColourPiece({r.x - kFrameX, r.y - kFrameY, r.w, r.h}, record->panel_r, record->panel_g,
                               record->panel_b, record->panel_a);
}

int16_t Button(const AdvSceneRecord* record, int16_t b) {
  return record->message_frame_objects[ADV_FRAME_BUTTON_AT + b];
}
int16_t Highlight(const AdvSceneRecord* record, int16_t b) {
  return record->message_frame_objects[ADV_FRAME_HIGHLIGHT_AT + b];
}

// The pointer is narrowed to int16_t for the hit test.
bool Hits(int16_t object, const int32_t* pointer) {
  return Object_HitTest(object, static_cast<int16_t>(pointer[0]), static_cast<int16_t>(pointer[1])) != 0;
}

void PressButton(AdvSceneRecord* record, int16_t button) {
  AdvInterpreter& r = g_AdvInterpreter;
  switch (button) {
    case kAuto:
      Sound_PlaySe(SE_DECIDE);
      // Mode 1 is raised to 2 by the input step at the end of the frame. A press while auto mode
      // is already on only restarts the counter.
      if (r.auto_mode == 0) r.auto_mode = 1;
      r.auto_counter = 0;
      break;
    case kSkip:
      // Skipping needs the message to have been read before, or the config to allow skipping
      // unread text; otherwise the refusal sound plays.
      if (r.read_before || g_Config.skip_unread) {
        Sound_PlaySe(SE_DECIDE);
        Adv_StopAllSound(record);
        Adv_StartSkip();
      } else {
        Sound_PlaySe(SE_REFUSED);
      }
      break;
    case kBacklog:
      Adv_OpenBacklog(record);
      record->backlog_open = 1;
      break;
    default: break;
  }
}

}  // namespace

// The pivot is the negated offset, so an object placed at the frame position draws its piece at
// (x, y) inside the frame.
int16_t Adv_CreatePiece(int16_t texture, float tex_size, const AdvRect& src, float x, float y, float w,
                        float h) {
  const int16_t o =
      Object_CreateFromTextureRect({src.x, src.y}, {src.w, src.h}, {0, 0}, {tex_size, tex_size}, texture);
  Object_SetSize(o, w, h);
  Object_SetPivot(o, -x, -y);
  return o;
}

// A 1 by 1 rectangle is scaled to the rect's size. It starts hidden, and Adv_CreateMessageFrame
// shows it.
int16_t Adv_CreateColourPiece(const AdvRect& at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const int16_t o = Object_Create2D(INDEXBUF_QUAD, Polygon_CreateRect(0, 0, 1, 1), -1);
  Object_SetGeometryMode(o, 1);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 2);
  Object_SetSize(o, at.w, at.h);
  Object_SetPosition(o, 0, 0, 0);
  Object_SetPivot(o, -at.x, -at.y);
  Object_SetColor(o, r, g, b);
  Object_SetAlpha(o, a);
  Object_Hide(o);
  return o;
}

void Adv_CreateScreenInterface(AdvSceneRecord* record) {
  record->iface_frame_texture = Texture_LoadFileVram(ADV_PICTURE_FRAME_PIECES, -1);
  record->iface_parts_texture = Texture_LoadFileVram(ADV_PICTURE_IFACE_PARTS, -1);
  record->panel_r = 50;
  record->panel_g = 47;
  record->panel_b = 114;
  record->panel_a = 192;
  Adv_CreateMessageFrame(record);
  Adv_CreateBacklogView(record);
}

void Adv_CreateMessageFrame(AdvSceneRecord* record) {
  int16_t* objects = record->message_frame_objects;
  objects[0] = FrameColour(record, kPanel);
  objects[1] = FrameColour(record, kTab);
  // Object slots: 0 is the panel, 1 the tab, 2 to 11 the border, then the buttons at
  // ADV_FRAME_BUTTON_AT followed by their highlights.
  for (int i = 0; i < 10; ++i) objects[2 + i] = FramePiece(record->iface_frame_texture, kBorder[i], 64);
  for (int i = 0; i < 6; ++i)
    objects[ADV_FRAME_BUTTON_AT + i] = FramePiece(record->iface_parts_texture, kButtons[i], 256);
  // Every slot before the highlights is shown. Highlights stay hidden until Adv_UpdateButtons
  // finds a hovered button.
  for (int i = 0; i < ADV_FRAME_HIGHLIGHT_AT; ++i) Object_Show(objects[i]);
  for (int i = ADV_FRAME_HIGHLIGHT_AT; i < ADV_FRAME_HIGHLIGHT_AT + ADV_FRAME_BUTTONS; ++i)
    Object_Hide(objects[i]);
  Adv_PlaceMessageFrame(record, record->message_frame_x, record->message_frame_y);
}

// Returns 1 only when a slide task was started. It returns 0 with no record, while a slide runs,
// when the frame is already in the requested state, or when no task could be made.
int Adv_StartWindowSlide(int show, int counted) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  AdvInterpreter& r = g_AdvInterpreter;
  if (record->window_slide) return 0;
  if ((r.window_shown != 0) == (show != 0)) return 0;
  // The plates are moved to their hidden place first, so a show slide brings them in from off
  // screen.
  if (show) Adv_PlaceNamePlates(kPlateHiddenX, kPlateY);
  SlideWork start{};
  start.show = static_cast<int16_t>(show ? 1 : 0);
  start.counted = static_cast<int16_t>(counted ? 1 : 0);
  start.frame_x = record->message_frame_x;
  start.frame_y = record->message_frame_y;
  start.plate_x = record->plate_x;
  start.plate_y = record->plate_y;
  const uint16_t task = Task_Create(WindowSlideTask, sizeof(SlideWork));
  auto* w = task == TASK_NONE ? nullptr : static_cast<SlideWork*>(Task_GetBufferByIndex(task));
  if (!w) {
    // Without its task the frame goes where the slide would have put it, at once.
    APP_LOG(0, "ADV scene: no task for the window slide, placed at once\n");
    // The whole slide's totals are applied at once. counted is cleared, so FinishSlide releases no
    // wait and reports no effect.
    start.frame_y += show ? -120.0f : 120.0f;
    start.plate_x += show ? 270.0f : -270.0f;
    start.counted = 0;
    FinishSlide(record, start, r.state == ADV_STATE_WAIT);
    return 0;
  }
  *w = start;
  record->window_slide = 1;
  // Keeps the click-waiting input idle until FinishSlide clears this flag.
  r.interface_busy = 1;
  return 1;
}

void Adv_ShowWindow() { Adv_StartWindowSlide(1, 0); }
void Adv_HideWindow() { Adv_StartWindowSlide(0, 0); }

int Adv_UpdateButtons(AdvSceneRecord* record) {
  const int32_t* pointer = Key_GetMousePos();
  int16_t hovered = -1;
  // The first button under the pointer wins. The cursor sound plays only when the hovered button
  // changes to a new one.
  for (int16_t b = 0; b < ADV_FRAME_BUTTONS && hovered < 0; ++b)
    if (Hits(Button(record, b), pointer)) hovered = b;
  for (int16_t b = 0; b < ADV_FRAME_BUTTONS; ++b) Object_Hide(Highlight(record, b));
  if (hovered >= 0) Object_Show(Highlight(record, hovered));
  if (hovered >= 0 && hovered != record->hovered_button) Sound_PlaySe(SE_CURSOR_MOVE);
  record->hovered_button = hovered;

  int used = 0;
  // Page Down presses auto wherever the pointer is. Page Up or the wheel opens the backlog in the
  // same frame unless it is already open.
  if (Key_CheckRelease(SCAN_PAGE_DOWN)) {
    PressButton(record, kAuto);
    used = 1;
  } else if (hovered >= 0 && Key_CheckClick(CLICK_DECIDE)) {
    PressButton(record, hovered);
    used = 1;
  }
  if (!record->backlog_open && (Key_CheckRelease(SCAN_PAGE_UP) || Key_CheckWheelUp())) {
    PressButton(record, kBacklog);
    used = 1;
  }
  return used;
}
