// The backlog view of the story scene: the frame that slides down over the screen
// around the message window's backlog rows, its close and voice buttons, the scroll
// arrows, the scrollbar with its draggable thumb, and the line cursor that picks a
// row whose voice can be played again.
#include <algorithm>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_interface.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/AppLog.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"

namespace {

// kHiddenY is the view's height when it is fully out of sight; a slide out, or the fallback when
// no task can be made, ends with the view placed there.
constexpr float kHiddenY = -515.0f;
constexpr float kSlideSpeed = 240.0f / 49.0f;
constexpr float kThumbX = 621.0f;
// kRows is the number of visible backlog rows the cursor can pick from (0 to 5). kPage is how many
// rows one page step moves, whether it comes from a page arrow or a flick.
constexpr int kRows = 6;
constexpr int16_t kPage = 5;

using Rect = AdvRect;
using PieceDesc = AdvPiece;

// The border sources of the frame picture: corners, horizontal and vertical edges.
constexpr Rect kCornerTL{0, 0, 19, 19}, kCornerBL{0, 19, 19, 19}, kCornerTR{19, 0, 19, 19},
    kCornerBR{19, 19, 19, 19};
constexpr Rect kEdgeTop{38, 0, 15, 4}, kEdgeBottom{38, 4, 15, 4}, kEdgeLeft{38, 8, 4, 15},
    kEdgeRight{42, 8, 4, 15};

constexpr Rect kBackdrop{4, 4, 633, 473};
// Pieces 1 to 9 of the backlog frame (0 is the backdrop).
constexpr PieceDesc kFrame[9] = {
    {0, 0, 18, 18, kCornerTL},     {0, 462, 18, 18, kCornerBL},   {622, 0, 18, 18, kCornerTR},
    {622, 462, 18, 18, kCornerBR}, {18, 0, 604, 4, kEdgeTop},     {18, 477, 604, 4, kEdgeBottom},
    {0, 18, 4, 444, kEdgeLeft},    {637, 18, 4, 445, kEdgeRight}, {617, 3, 4, 474, kEdgeLeft},
};
// Each entry gives the control's place in the view (x, y, w, h) and its source rectangle in the
// parts texture. The array index is the control number that Control() maps into
// backlog_frame_objects.
constexpr PieceDesc kControls[ADV_BACKLOG_CONTROLS] = {
    {550, 452, 52, 22, {90, 0, 52, 22}},   {22, 452, 52, 22, {90, 22, 52, 22}},
    {60, 452, 52, 22, {90, 44, 52, 22}},   {550, 452, 52, 22, {142, 0, 52, 22}},
    {22, 452, 52, 22, {142, 22, 52, 22}},  {60, 452, 52, 22, {142, 44, 52, 22}},
    {621, 13, 15, 38, {90, 66, 15, 38}},   {622, 18, 13, 13, {105, 66, 13, 13}},
    {622, 35, 13, 9, {105, 79, 13, 9}},    {621, 429, 15, 38, {118, 66, 15, 38}},
    {622, 449, 13, 13, {133, 66, 13, 13}}, {622, 436, 13, 9, {133, 79, 13, 9}},
};
// The highlights in the order the pointer is tested against them.
constexpr int16_t kHighlights[7] = {ADV_BL_CLOSE_HL,      ADV_BL_STOP_VOICE_HL, ADV_BL_PLAY_VOICE_HL,
                                    ADV_BL_PAGE_OLDER_HL, ADV_BL_LINE_OLDER_HL, ADV_BL_PAGE_NEWER_HL,
                                    ADV_BL_LINE_NEWER_HL};
// The thumb has three pieces: a 6-pixel top cap, a middle piece that Adv_SetThumbLength stretches,
// and a 6-pixel bottom cap.
constexpr Rect kThumbSrc[ADV_THUMB_PIECES] = {{146, 66, 16, 6}, {146, 72, 16, 6}, {146, 78, 16, 6}};
constexpr float kCursorWidth = 592, kCursorHeight = 74;
constexpr Rect kCursorBar{4, 4, 584, 66};

// SlideWork is the slide task's buffer. frame counts the frames done, and x, y are the view's
// position as a float, so the fractional steps add up.
struct SlideWork {
  int16_t frame;
  int16_t mode;  // 1 in, 2 out
  float x, y;
};

// Control numbers are indices into kControls. The objects for them sit from ADV_BACKLOG_CONTROL_AT
// on in the frame list.
int16_t Control(const AdvSceneRecord* record, int16_t c) {
  return record->backlog_frame_objects[ADV_BACKLOG_CONTROL_AT + c];
}
int16_t Thumb(const AdvSceneRecord* record, int i) { return record->backlog_frame_objects[ADV_THUMB_AT + i]; }

// The result is read as [0] = x and [1] = y in screen pixels.
const int32_t* Pointer() { return Key_GetMousePos(); }

bool Hits(int16_t object) {
  const int32_t* p = Pointer();
  return Object_HitTest(object, static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])) != 0;
}

// Every highlight is hidden each frame; Adv_UpdateBacklog then shows again at most the hovered
// one, plus the play-voice one while a voice plays.
void HideHighlights(AdvSceneRecord* record) {
  for (int16_t h : kHighlights) Object_Hide(Control(record, h));
}

void ShowPieces(AdvSceneRecord* record, int on) { Adv_ShowBacklogFrame(record, on); }
void PlaceView(AdvSceneRecord* record, float x, float y) { Adv_PlaceBacklogFrame(record, x, y); }

// SlideTask runs once a frame. With N = ADV_SLIDE_FRAMES, a slide in moves down by (N - k) *
// kSlideSpeed on frame k, so it slows as it arrives and covers kSlideSpeed * N(N-1)/2 in all. A
// slide out moves up by k * kSlideSpeed, so it speeds up and covers kSlideSpeed * N(N+1)/2.
void SlideTask() {
  auto* w = static_cast<SlideWork*>(Task_GetBuffer());
  AdvSceneRecord* record = Adv_GetSceneRecord();
  // With no buffer or no scene record, the task ends at once and moves nothing.
  if (!w || !record) return Task_EndSelf();
  const int16_t k = ++w->frame;
  if (w->mode == 1)
    w->y += static_cast<float>(ADV_SLIDE_FRAMES - k) * kSlideSpeed;
  else
    w->y -= static_cast<float>(k) * kSlideSpeed;
  PlaceView(record, w->x, w->y);
  if (k < ADV_SLIDE_FRAMES) return;
  Task_EndSelf();
  // The slide is over, so the interface takes input again; Adv_SlideBacklog set interface_busy
  // when it started the task.
  g_AdvInterpreter.interface_busy = 0;
  // The view rests on the whole pixel the record keeps.
  PlaceView(record, record->backlog_frame_x, record->backlog_frame_y);
  // A finished slide out parks the view off screen, hides its pieces and tells the message window
  // the backlog is closed.
  if (w->mode == 2) {
    PlaceView(record, w->x, kHiddenY);
    ShowPieces(record, 0);
    MsgWin_CloseBacklog();
  }
}

// MsgWin_GetBacklogState fills three words in this order: scroll offset, entry count and wrapped
// flag. The scrollbar code treats an offset of 0 as the newest page.
struct BacklogState {
  int16_t offset, count, wrapped;
};
BacklogState State() {
  int16_t s[3] = {0, 0, 0};
  MsgWin_GetBacklogState(s);
  return {s[0], s[1], s[2]};
}

// A negative amount scrolls toward older lines, a positive one toward newer lines. Afterwards the
// selected entry is looked for again among the visible rows, and the thumb is recomputed from the
// new offset.
void Scroll(AdvSceneRecord* record, int16_t amount) {
  if (amount < 0)
    MsgWin_ScrollBacklogOlder(static_cast<int16_t>(-amount));
  else
    MsgWin_ScrollBacklogNewer(amount);
  Adv_ReselectBacklogLine(record);
  Adv_UpdateScrollbar(record);
}

// The view does not vanish here. The slide task hides it once the slide out ends, and backlog_open
// is cleared at once.
void CloseBacklog(AdvSceneRecord* record) {
  Adv_ShowWindow();
  Adv_SlideBacklog(record, 2);
  record->backlog_open = 0;
}

// The row under the pointer (0 to 5), or -1.
int16_t RowUnderPointer(const AdvSceneRecord* record) {
  // The pointer is turned into view coordinates. Both bounds are inclusive, and a y on the shared
  // edge of two rows goes to the earlier row, because the loop returns the first match.
  const int32_t* p = Pointer();
  const int32_t x = p[0] - record->backlog_frame_x, y = p[1] - record->backlog_frame_y;
  if (x < ADV_ROW_LEFT || x > ADV_ROW_RIGHT) return -1;
  for (int16_t k = 0; k < kRows; ++k) {
    const int32_t top = ADV_ROW_TOP + ADV_ROW_PITCH * k;
    if (y >= top && y <= top + ADV_ROW_HEIGHT) return k;
  }
  return -1;
}

// Tapped is false when no key object exists.
bool Tapped() { return lpWinApiKey && lpWinApiKey->m_bTapped; }

}  // namespace

// Every piece stands at the view's position; its place in the view is its pivot.
void Adv_CreateBacklogView(AdvSceneRecord* record) {
  // The objects are created in a fixed order that the rest of the file indexes by: 0 is the
  // backdrop, 1 to 9 are the frame, then the controls from ADV_BACKLOG_CONTROL_AT and the thumb
  // from ADV_THUMB_AT.
  const int16_t frame_tex = record->iface_frame_texture, parts_tex = record->iface_parts_texture;
  int16_t* objects = record->backlog_frame_objects;
  objects[0] =
      Adv_CreateColourPiece(kBackdrop, record->panel_r, record->panel_g, record->panel_b, record->panel_a);
  for (int i = 0; i < 9; ++i) {
    const PieceDesc& d = kFrame[i];
    objects[1 + i] = Adv_CreatePiece(frame_tex, 64, d.src, d.x, d.y, d.w, d.h);
  }
  for (int i = 0; i < ADV_BACKLOG_CONTROLS; ++i) {
    const PieceDesc& d = kControls[i];
    objects[ADV_BACKLOG_CONTROL_AT + i] = Adv_CreatePiece(parts_tex, 256, d.src, d.x, d.y, d.w, d.h);
  }
  for (int i = 0; i < ADV_THUMB_PIECES; ++i)
    objects[ADV_THUMB_AT + i] = Adv_CreatePiece(parts_tex, 256, kThumbSrc[i], kThumbX, 0, 16, 6);
  for (int16_t& o : record->backlog_bar_objects) o = -1;  // the thumb is in the frame list
  // The thumb starts full length at the top of the track, which is what Adv_UpdateScrollbar gives
  // for six rows or fewer.
  record->thumb_length = ADV_TRACK_SPAN;
  record->thumb_top = ADV_TRACK_TOP;
  Adv_CreateBacklogCursor(record);
  record->cursor_selected = -1;
  record->cursor_entry = -1;
  record->cursor_target = -1;
  // cursor_state 2 is idle and takes row clicks; state 1 is a glide between rows (see
  // Adv_UpdateBacklogCursor).
  record->cursor_state = 2;
  record->backlog_hovered = -1;
  // The length must be set before the top, because Adv_SetThumbTop clamps using thumb_length.
  Adv_SetThumbLength(record, record->thumb_length);
  Adv_SetThumbTop(record, record->thumb_top);
  PlaceView(record, record->backlog_frame_x, record->backlog_frame_y);
}

void Adv_CreateBacklogCursor(AdvSceneRecord* record) {
  const Rect src[8] = {kCornerTL, kCornerTR,   kCornerBL, kCornerBR,
                       kEdgeTop,  kEdgeBottom, kEdgeLeft, kEdgeRight};
  // The nine-slice layout must come first, since the loop takes each piece's size from
  // cursor_size.
  Adv_LayoutNineSlice(record, kCursorWidth, kCursorHeight);
  for (int i = 0; i < 8; ++i)
    record->cursor_piece[i] = Adv_CreatePiece(record->iface_frame_texture, 64, src[i], 0, 0,
                                              record->cursor_size[i][0], record->cursor_size[i][1]);
  // The ninth piece is a half-transparent white bar. Adv_LayoutNineSlice fills only the eight
  // border offsets, so this one's offset is set here.
  record->cursor_piece[8] = Adv_CreateColourPiece({0, 0, kCursorBar.w, kCursorBar.h}, 255, 255, 255, 128);
  record->cursor_offset[8][0] = kCursorBar.x;
  record->cursor_offset[8][1] = kCursorBar.y;
  Adv_ShowBacklogCursor(record, 0);
}

// Example for the 592 x 74 cursor: the top-right corner sits at x 573, the top edge spans 554
// pixels from x 19, the left and right edges are 36 tall from y 19, and the right edge sits at x
// 588.
void Adv_LayoutNineSlice(AdvSceneRecord* record, float width, float height) {
  constexpr float c = 19, e = 4;
  // Corners top-left, top-right, bottom-left, bottom-right; edges top, bottom, left, right.
  const float layout[8][4] = {
      {0, 0, c, c},
      {width - c, 0, c, c},
      {0, height - c, c, c},
      {width - c, height - c, c, c},
      {c, 0, width - 2 * c, e},
      {c, height - e, width - 2 * c, e},
      {0, c, e, height - 2 * c},
      {width - e, c, e, height - 2 * c},
  };
  for (int i = 0; i < 8; ++i) {
    record->cursor_offset[i][0] = layout[i][0];
    record->cursor_offset[i][1] = layout[i][1];
    record->cursor_size[i][0] = layout[i][2];
    record->cursor_size[i][1] = layout[i][3];
  }
}

void Adv_PlaceBacklogFrame(AdvSceneRecord* record, float x, float y) {
  // Every frame object gets the view's position; its place inside the view comes from its pivot.
  // The record keeps the position truncated to int16.
  for (int16_t o : record->backlog_frame_objects) Object_SetPosition(o, x, y, 0);
  record->backlog_frame_x = static_cast<int16_t>(x);
  record->backlog_frame_y = static_cast<int16_t>(y);
  // The cursor is placed relative to backlog_frame_x/y, so these must be updated before it is
  // re-placed at its same view-relative spot.
  Adv_PlaceBacklogCursor(record, record->cursor_x, record->cursor_y);
  MsgWin_PlaceBacklog(x + 32.0f, y + 10.0f);
}

void Adv_ShowBacklogFrame(AdvSceneRecord* record, int on) {
  // The highlights follow the pointer and the cursor the selection: showing leaves
  // them hidden, hiding hides them too.
  const int16_t* objects = record->backlog_frame_objects;
  // The indices below ADV_BACKLOG_CONTROL_AT are the backdrop and the nine frame pieces.
  for (int i = 0; i < ADV_BACKLOG_CONTROL_AT; ++i) on ? Object_Show(objects[i]) : Object_Hide(objects[i]);
  // Only these five controls are shown; the highlight controls stay hidden until Adv_UpdateBacklog
  // shows them.
  for (int16_t c :
       {ADV_BL_CLOSE, ADV_BL_STOP_VOICE, ADV_BL_PLAY_VOICE, ADV_BL_UPPER_ARROWS, ADV_BL_LOWER_ARROWS})
    on ? Object_Show(Control(record, c)) : Object_Hide(Control(record, c));
  for (int i = 0; i < ADV_THUMB_PIECES; ++i)
    on ? Object_Show(Thumb(record, i)) : Object_Hide(Thumb(record, i));
  HideHighlights(record);
  Adv_ShowBacklogCursor(record, 0);
}

// The message window is hidden and its backlog opened before the pieces are shown and the slide in
// starts. The selection is cleared, so each opening starts with no line chosen.
void Adv_OpenBacklog(AdvSceneRecord* record) {
  Sound_PlaySe(ADV_SE_BACKLOG_OPEN);
  HideHighlights(record);
  Adv_HideWindow();
  MsgWin_OpenBacklog();
  ShowPieces(record, 1);
  Adv_SlideBacklog(record, 1);
  record->cursor_selected = -1;
  record->cursor_entry = -1;
  Adv_ShowBacklogCursor(record, 0);
  record->cursor_state = 2;
  g_AdvInterpreter.interface_busy = 1;
  // The thumb is derived from the backlog state that MsgWin_OpenBacklog has just set up.
  Adv_UpdateScrollbar(record);
}

// The slide starts from the view's current position. Mode 1 slides in and mode 2 slides out,
// matching SlideWork::mode.
void Adv_SlideBacklog(AdvSceneRecord* record, int mode) {
  const uint16_t task = Task_Create(SlideTask, sizeof(SlideWork));
  auto* w = task == TASK_NONE ? nullptr : static_cast<SlideWork*>(Task_GetBufferByIndex(task));
  if (!w) {
    // Without its task the view goes where the slide would have put it.
    APP_LOG(0, "ADV scene: no task for the backlog slide, placed at once\n");
    if (mode == 1) {
      PlaceView(record, record->backlog_frame_x, 0);
    } else {
      PlaceView(record, record->backlog_frame_x, kHiddenY);
      ShowPieces(record, 0);
      MsgWin_CloseBacklog();
    }
    g_AdvInterpreter.interface_busy = 0;
    return;
  }
  // The buffer is filled after Task_Create, so this must happen before the task's first frame
  // runs.
  w->frame = 0;
  w->mode = static_cast<int16_t>(mode);
  w->x = record->backlog_frame_x;
  w->y = record->backlog_frame_y;
  g_AdvInterpreter.interface_busy = 1;
}

// Adv_UpdateBacklog runs once a frame while the backlog is open. The first highlight in
// kHighlights under the pointer counts as hovered. The stop-voice highlight shows only while a
// voice plays, and the play-voice highlight shows whenever one plays, hovered or not.
void Adv_UpdateBacklog(AdvSceneRecord* record) {
  const bool voice = Sound_IsVoicePlaying() != 0;
  int16_t hovered = -1;
  for (int16_t h : kHighlights)
    if (hovered < 0 && Hits(Control(record, h))) hovered = h;
  HideHighlights(record);
  if (hovered >= 0 && (hovered != ADV_BL_STOP_VOICE_HL || voice)) Object_Show(Control(record, hovered));
  if (voice) Object_Show(Control(record, ADV_BL_PLAY_VOICE_HL));
  record->backlog_hovered = hovered;

  // A flick of 1 pages older and a flick of 2 pages newer; otherwise the wheel amount is taken.
  int16_t amount = 0;
  const int32_t flick = lpWinApiKey ? lpWinApiKey->m_nFlick : 0;
  if (flick == 1)
    amount = -kPage;
  else if (flick == 2)
    amount = kPage;
  else if (lpWinApiKey && lpWinApiKey->HasWheel())
    amount = Key_TakeWheel();

  // kind is 1 for a decide click, 2 for a decide click that was a tap, and 3 for a left-button
  // repeat. Buttons act on kinds 1 and 2; arrows act on kinds 2 and 3.
  int kind = 0;
  if (Key_CheckClick(CLICK_DECIDE))
    kind = Tapped() ? 2 : 1;
  else if (Key_CheckMouseRepeat(MOUSE_LEFT))
    kind = 3;

  // The checks run in a fixed order: cancel first, then the up and down keys, then flick or wheel,
  // and only then the pointer. Cancel while a voice plays only stops the voice; a second cancel
  // closes the backlog.
  if (Key_CheckClick(CLICK_CANCEL)) {
    Sound_PlaySe(SE_CANCEL);
    if (voice) {
      Object_Hide(Control(record, ADV_BL_PLAY_VOICE_HL));
      Sound_StopVoice();
    } else {
      CloseBacklog(record);
    }
  } else if (Key_CheckRepeat(SCAN_UP)) {
    Scroll(record, -1);
  } else if (Key_CheckRepeat(SCAN_DOWN)) {
    Scroll(record, 1);
  } else if (amount != 0) {
    Scroll(record, amount);
  } else {
    const bool click = kind == 1 || kind == 2;
    const bool held = kind == 2 || kind == 3;
    switch (hovered) {
      case ADV_BL_CLOSE_HL:
        if (!click) break;
        Sound_PlaySe(SE_CANCEL);
        if (voice) Sound_StopVoice();
        CloseBacklog(record);
        break;
      case ADV_BL_STOP_VOICE_HL:
        if (!click || !voice) break;
        Sound_PlaySe(SE_CANCEL);
        Sound_StopVoice();
        break;
      case ADV_BL_PLAY_VOICE_HL:
        // A voice is replayed only when none is playing and a line is selected.
        if (click && !voice && record->cursor_selected >= 0) MsgWin_PlayBacklogVoice(record->cursor_selected);
        break;
      case ADV_BL_PAGE_OLDER_HL:
      case ADV_BL_LINE_OLDER_HL:
      case ADV_BL_PAGE_NEWER_HL:
      case ADV_BL_LINE_NEWER_HL: {
        if (!held) break;
        Sound_PlaySe(SE_CURSOR_MOVE);
        // Example: page older gives step 5 and amount -5, which becomes
        // MsgWin_ScrollBacklogOlder(5). Line newer gives amount 1.
        const int16_t step = hovered == ADV_BL_PAGE_OLDER_HL || hovered == ADV_BL_PAGE_NEWER_HL ? kPage : 1;
        Scroll(record, hovered == ADV_BL_PAGE_OLDER_HL || hovered == ADV_BL_LINE_OLDER_HL ? -step : step);
        break;
      }
      default: break;
    }
  }
  // The cursor is updated after the input, every frame, even on the frame the backlog starts
  // closing.
  Adv_UpdateBacklogCursor(record);
}

// Adv_DragThumb returns 1 when it used the pointer this frame (a press on the thumb, a drag, or
// the release) and 0 otherwise. thumb_grab keeps the grabbed point under the pointer. Example:
// with thumb_top 100, a press at y 110 gives a grab of 10, and moving to y 150 sets the top to
// 140.
int Adv_DragThumb(AdvSceneRecord* record) {
  const int32_t y = Pointer()[1] - record->backlog_frame_y;
  if (!record->thumb_dragging) {
    if (!Key_CheckMousePress(MOUSE_LEFT)) return 0;
    bool on_thumb = false;
    for (int i = 0; i < ADV_THUMB_PIECES; ++i) on_thumb = on_thumb || Hits(Thumb(record, i));
    if (!on_thumb) return 0;
    record->thumb_dragging = 1;
    record->thumb_grab = static_cast<int16_t>(y - record->thumb_top);
    record->thumb_drag_start = record->thumb_top;
    record->thumb_last_y = static_cast<int16_t>(y);
    return 1;
  }
  // Releasing the button ends the drag and looks for the selected entry again among the rows now
  // shown.
  if (!Key_CheckMouseHold(MOUSE_LEFT)) {
    record->thumb_dragging = 0;
    Adv_ReselectBacklogLine(record);
    return 1;
  }
  // Work is done only when the pointer's y changes. Outside the track the thumb snaps back to
  // where the drag began.
  if (y != record->thumb_last_y) {
    record->thumb_last_y = static_cast<int16_t>(y);
    if (y >= ADV_TRACK_TOP && y <= ADV_TRACK_LAST)
      Adv_SetThumbTop(record, static_cast<int16_t>(y - record->thumb_grab));
    else
      Adv_SetThumbTop(record, record->thumb_drag_start);
    Adv_ScrollFromThumb(record);
    Adv_ReselectBacklogLine(record);
  }
  return 1;
}

// Example, not wrapped, with 20 entries: the length is 372 and f = offset / 14. Offset 0 gives f
// 0, which puts the thumb at the bottom of the track; offset 14 puts it at ADV_TRACK_TOP. With six
// entries or fewer the thumb fills the track.
void Adv_UpdateScrollbar(AdvSceneRecord* record) {
  const BacklogState s = State();
  int16_t length;
  float f;
  if (s.wrapped) {
    length = 32;
    f = static_cast<float>(s.offset) / ADV_RING_SPAN;
  } else if (s.count > kRows) {
    length = static_cast<int16_t>(392 - s.count);
    f = static_cast<float>(s.offset) / static_cast<float>(s.count - kRows);
  } else {
    length = ADV_TRACK_SPAN;
    f = 1.0f;
  }
  Adv_SetThumbLength(record, length);
  // The clamped record->thumb_length is used here, not the local length, so a length below 12 is
  // placed as 12.
  Adv_SetThumbTop(
      record, static_cast<int16_t>(static_cast<float>(ADV_TRACK_SPAN - record->thumb_length) * (1.0f - f) +
                                   ADV_TRACK_TOP));
}

// The middle piece gets length - 12 (never below 0). The recorded length is never below 12, the
// height of the two caps.
void Adv_SetThumbLength(AdvSceneRecord* record, int16_t length) {
  Object_SetSize(Thumb(record, 0), 16, 6);
  Object_SetSize(Thumb(record, 1), 16, static_cast<float>(std::max(length - 12, 0)));
  Object_SetSize(Thumb(record, 2), 16, 6);
  record->thumb_length = std::max<int16_t>(length, 12);
}

void Adv_SetThumbTop(AdvSceneRecord* record, int16_t top) {
  // The bottom bound is applied first and the top bound second, so a thumb longer than the track
  // ends up at ADV_TRACK_TOP.
  if (top + record->thumb_length > ADV_TRACK_LAST + 1)
    top = static_cast<int16_t>(ADV_TRACK_LAST + 1 - record->thumb_length);
  top = std::max(top, ADV_TRACK_TOP);
  record->thumb_top = top;
  // The pieces ride on the view: their place in it is their pivot.
  const float y = top;
  // Example: top 100 with length 40 puts the caps at 100 and 134, and the middle piece at 106,
  // which Adv_SetThumbLength sized to 28.
  Object_SetPivot(Thumb(record, 0), -kThumbX, -y);
  Object_SetPivot(Thumb(record, 1), -kThumbX, -(y + 6));
  Object_SetPivot(Thumb(record, 2), -kThumbX, -(y + static_cast<float>(record->thumb_length - 6)));
}

// Adv_ScrollFromThumb is the inverse of Adv_UpdateScrollbar. The thumb at the top gives the oldest
// offset, count - 6 (or ADV_RING_SPAN when wrapped), and the thumb at the bottom gives 0. The
// result is truncated toward zero.
void Adv_ScrollFromThumb(AdvSceneRecord* record) {
  const BacklogState s = State();
  const int16_t room = static_cast<int16_t>(ADV_TRACK_SPAN - record->thumb_length);
  // A thumb that fills the track has nowhere to go: the newest page.
  const float f = room > 0 ? static_cast<float>(record->thumb_top - ADV_TRACK_TOP) / room : 1.0f;
  int16_t offset;
  if (s.wrapped)
    offset = static_cast<int16_t>((1.0f - f) * ADV_RING_SPAN);
  else
    offset = static_cast<int16_t>(static_cast<float>(std::max(s.count - kRows, 0)) * (1.0f - f));
  MsgWin_SetBacklogScroll(offset);
}

void Adv_UpdateBacklogCursor(AdvSceneRecord* record) {
  // In state 1 the cursor glides cursor_step pixels a frame for ADV_CURSOR_FRAMES frames. The
  // final select then places it exactly on the target row.
  if (record->cursor_state == 1) {
    Adv_MoveBacklogCursor(record, 0, record->cursor_step);
    if (++record->cursor_counter >= ADV_CURSOR_FRAMES) {
      record->cursor_state = 2;
      Adv_SelectBacklogLine(record, record->cursor_target);
    }
    return;
  }
  if (record->cursor_state != 2) return;
  const int16_t row = RowUnderPointer(record);
  if (row < 0) return;
  // A row changes only on a decide click or a tap over it.
  if (!(Key_CheckClick(CLICK_DECIDE) || Tapped())) return;
  // Rows without a voice cannot be selected.
  if (!MsgWin_BacklogHasVoice(row)) return;
  // Clicking the selected row again replays its voice, unless a voice is already playing.
  if (row == record->cursor_selected) {
    if (!Sound_IsVoicePlaying()) MsgWin_PlayBacklogVoice(row);
    return;
  }
  Sound_PlaySe(SE_CURSOR_MOVE);
  if (record->cursor_selected < 0) {
    Adv_SelectBacklogLine(record, row);
    return;
  }
  // Example: going from row 1 to row 4 spreads 3 * ADV_ROW_PITCH pixels evenly over
  // ADV_CURSOR_FRAMES frames.
  record->cursor_state = 1;
  record->cursor_counter = 0;
  record->cursor_step =
      static_cast<float>((row - record->cursor_selected) * ADV_ROW_PITCH) / ADV_CURSOR_FRAMES;
  record->cursor_target = row;
}

void Adv_SelectBacklogLine(AdvSceneRecord* record, int16_t row) {
  // Clearing the selection leaves cursor_entry unchanged, which is what lets
  // Adv_ReselectBacklogLine find the entry again later.
  if (row < 0 || row >= kRows) {
    record->cursor_selected = -1;
    Adv_ShowBacklogCursor(record, 0);
    return;
  }
  record->cursor_selected = row;
  // The position is relative to the view: row k sits at x 16 and y 6 + ADV_ROW_PITCH * k.
  Adv_PlaceBacklogCursor(record, 16, static_cast<float>(6 + ADV_ROW_PITCH * row));
  Adv_ShowBacklogCursor(record, 1);
  record->cursor_entry = MsgWin_BacklogEntry(row);
}

// After a scroll or drag, the remembered entry is reselected on whichever visible row now shows
// it. If it has scrolled out of view, the cursor hides but the entry is kept, so it comes back
// when scrolled into view.
void Adv_ReselectBacklogLine(AdvSceneRecord* record) {
  Adv_SelectBacklogLine(record, -1);
  if (record->cursor_entry < 0) return;
  for (int16_t row = 0; row < kRows; ++row) {
    if (MsgWin_BacklogEntry(row) == record->cursor_entry) {
      Adv_SelectBacklogLine(record, row);
      return;
    }
  }
}

void Adv_MoveBacklogCursor(AdvSceneRecord* record, float dx, float dy) {
  Adv_PlaceBacklogCursor(record, record->cursor_x + dx, record->cursor_y + dy);
}

void Adv_ShowBacklogCursor(AdvSceneRecord* record, int on) {
  for (int16_t o : record->cursor_piece) on ? Object_Show(o) : Object_Hide(o);
}

void Adv_PlaceBacklogCursor(AdvSceneRecord* record, float x, float y) {
  record->cursor_x = x;
  record->cursor_y = y;
  const float fx = record->backlog_frame_x + x, fy = record->backlog_frame_y + y;
  // Each piece goes to the view's position plus the cursor's view-relative spot plus its own
  // offset.
  for (int i = 0; i < ADV_CURSOR_PIECES; ++i)
    Object_SetPosition(record->cursor_piece[i], fx + record->cursor_offset[i][0],
                       fy + record->cursor_offset[i][1], 0);
}
