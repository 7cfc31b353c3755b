// The save/load window: its layout, the opening and closing slides, the list input
// with keyboard, pointer, wheel and flicks, the back button, and the save, load and
// carry-over of a slot through the save file.
#include "screens/saveload/saveload_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/AppLog.h"
#include "platform/KeyControl.h"
#include "platform/ScanCodes.h"
#include "platform/TouchGesture.h"

namespace {

// The resting corner; slides change only y and end here when opening or at SlideY(24, true) when
// closing.
constexpr float kX = 78, kY = 36;  // where the window rests
constexpr float kWidth = 486, kHeight = 386;
// Frame margins around the inner area where rows, cursor and labels are placed.
constexpr int16_t kMarginTop = 49, kMarginBottom = 54, kMarginLeft = 25, kMarginRight = 23;
constexpr int16_t kSlideFrames = 24;
constexpr int16_t kSeConfirm = 239;

// Slots scrolled per arrow press.
constexpr int16_t kArrowStep = 10;
constexpr int16_t kFlickStep = 10;
constexpr int16_t kDialogOverwrite = 1;
// Where the pointer is warped after the overwrite question is answered.
constexpr int16_t kAfterQuestionX = 480, kAfterQuestionY = 381;

// `button_state` holds one of these; a change restarts `pulse`.
constexpr int16_t kHovered = 0, kNotHovered = 2;  // the back button's hover kinds

constexpr int16_t kFrameTextureNone = -1;  // the window manager's own frame picture
constexpr int16_t kDigitFont = 1;

struct Cell {
  float x, y, w, h;
};
struct Decoration {
  int16_t anchor;
  float dx, dy;
  Cell source;
};
// Six frame pieces from the frame picture, each given to Window_AddPart with its anchor and
// offset.
constexpr Decoration kDecorations[6] = {
    {0, -8, -10, {0, 0, 50, 100}}, {2, 8, -10, {50, 0, 50, 100}}, {4, -8, 5, {0, 100, 48, 56}},
    {6, 8, 5, {48, 100, 48, 56}},  {1, -8, 8, {100, 0, 52, 88}},  {3, 8, 8, {152, 0, 52, 88}},
};
constexpr float kCaptionDx = 32, kCaptionDy = -12;
// Indexed by mode; carry-over has no caption, so captions[2] is -1.
constexpr Cell kCaptions[2] = {{0, 156, 188, 34}, {0, 190, 188, 34}};  // save, load

// Cursor pieces: the source cells and where (inner x) and how wide each is drawn.
struct CursorPiece {
  Cell source;
  float x, width;
};
// Left cap, stretched middle and right cap: 50 + 338 + 50 = 438, the width of a row's hit area, so
// the cursor spans a whole row.
constexpr CursorPiece kCursor[3] = {
    {{0, 224, 50, 20}, 0, 50}, {{100, 224, 50, 20}, 50, 338}, {{50, 224, 50, 20}, 388, 50}};
// Alpha of the second copy of each cursor piece, which BuildCursor draws with a different blend
// over the first.
constexpr uint8_t kGlowAlpha = 128;

// Arrows in window coordinates.
struct Placed {
  Cell source;
  float x, y;
};
// The lit arrows are larger and start 4 further left and 3 higher, so they cover the plain arrows.
constexpr Placed kArrowUp{{216, 28, 26, 8}, 230, 39};
constexpr Placed kArrowDown{{216, 36, 26, 8}, 230, 335};
constexpr Placed kArrowUpLit{{216, 44, 32, 16}, 226, 36};
constexpr Placed kArrowDownLit{{216, 60, 32, 16}, 226, 331};

// The back button: from the window picture in save and carry-over modes, from the
// window manager's frame picture in load mode.
constexpr float kButtonX = 370, kButtonY = 337;
constexpr Cell kButtonSave{188, 182, 65, 26}, kButtonSaveLit{188, 156, 65, 26};
constexpr Cell kButtonLoad{50, 78, 77, 26}, kButtonLoadLit{50, 52, 77, 26};

// Row contents, inner coordinates.
constexpr float kRowHitWidth = 438;
constexpr float kNumberX = 0, kDateX = 32, kTimeX = 148, kLabelX = 214;
constexpr Cell kLabelCell{0, 0, 212, 20};  // chapters 1-15 in the label picture, one under the other
constexpr int16_t kLabelsInLabelPicture = 15;
// Story codes 1 to 15 take their label from the label picture at y = 20 * (code - 1); codes 16 to
// 18 take these cells of the frame picture.
constexpr Cell kWindowLabels[3] = {{116, 94, 98, 20}, {96, 114, 158, 20}, {96, 134, 158, 20}};  // 16-18
// 18 labels in all; a story code above 18, or an empty slot, shows none.
constexpr int16_t kLabelCount = kLabelsInLabelPicture + 3;

struct Rgb {
  uint8_t r, g, b;
};
// Label tints by difficulty and state; kNewest colours the date and time of the newest slot.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kEasy{165, 200, 255};    // difficulty 1
constexpr Rgb kHard{255, 180, 180};    // difficulty 2
constexpr Rgb kCleared{255, 255, 90};  // a cleared game's slot
constexpr Rgb kGreyed{128, 128, 128};  // not choosable in the carry-over list
constexpr Rgb kNewest{255, 0, 0};

// ---- Slots ---------------------------------------------------------------------------

bool IsEmpty(const SaveSlotHeader& h) { return h.story_code == SAVELOAD_EMPTY16; }

// An empty slot (story code 0 in the file) is kept with its code, date and time all -1.
void KeepHeader(SaveSlotHeader* out, const SaveSlotHeader& read) {
  *out = read;
  if (read.story_code != 0) return;
  out->story_code = out->year = out->month = out->day = SAVELOAD_EMPTY16;
  out->hour = out->minute = SAVELOAD_EMPTY8;
}

int64_t DateKey(const SaveSlotHeader& h) {
  // Packs the fields into decimal digit pairs so that one comparison orders by year, then month,
  // day, hour and minute: hour 3 minute 0 ends in 300, above 259 for hour 2 minute 59.
  return (((static_cast<int64_t>(h.year) * 100 + h.month) * 100 + h.day) * 100 + h.hour) * 100 + h.minute;
}

// Keeps the list top where every row indexes a header, since SaveLoad_RefreshRows reads
// headers[top + r].
int16_t ClampTop(int32_t top) { return static_cast<int16_t>(std::clamp<int32_t>(top, 0, SAVE_LIST_TOP_MAX)); }

bool InRange(int16_t slot) { return slot >= 0 && slot < SAVE_SLOT_MAX; }

// ---- Layout --------------------------------------------------------------------------

int16_t Win(const SaveLoadWindow* w) { return static_cast<int16_t>(w->window); }

// Inner items use origin 0 and inner coordinates; WindowItem uses origin 1 and window coordinates.
int16_t InnerItem(SaveLoadWindow* w, int16_t texture, const Cell& c, float x, float y) {
  const int16_t item = Window_CreateItem(Win(w), texture, c.x, c.y, c.w, c.h, 0);
  Window_SetItemOrigin(Win(w), item, 0);
  Window_SetItemPosition(Win(w), item, x, y);
  Window_SetItemVisible(Win(w), item, 1);
  return item;
}

int16_t WindowItem(SaveLoadWindow* w, int16_t texture, const Placed& p, int16_t visible) {
  const int16_t item = Window_CreateItem(Win(w), texture, p.source.x, p.source.y, p.source.w, p.source.h, 0);
  Window_SetItemOrigin(Win(w), item, 1);
  Window_SetItemPosition(Win(w), item, p.x, p.y);
  Window_SetItemVisible(Win(w), item, visible);
  return item;
}

// Each string sits at its row's top, SAVE_LIST_ROW_HEIGHT * row, and its text stays a placeholder
// until SaveLoad_RefreshRows sets it; only the date and time pass `modulated`.
int16_t RowString(SaveLoadWindow* w, const char* text, float x, int row, bool modulated) {
  const int16_t s = Digit_Create(text, kDigitFont);
  Digit_AttachToWindow(Win(w), s);
  Digit_SetOriginMode(s, 0);
  if (modulated) {
    Digit_SetBlend(s, 2);
    Digit_SetStageMode(s, 3);
  }
  Digit_SetPosition(s, x, static_cast<float>(SAVE_LIST_ROW_HEIGHT * row));
  Digit_SetVisible(s, 1, -1);
  return s;
}

void BuildFrame(SaveLoadWindow* w) {
  const int16_t win = Win(w);
  Window_BringFrameToFront(win);
  Window_SetMargins(win, kMarginTop, kMarginBottom, kMarginLeft, kMarginRight);
  for (const Decoration& d : kDecorations)
    Window_AddPart(win, d.anchor, FloatPair{d.dx, d.dy}, FloatPair{d.source.w, d.source.h},
                   FloatPair{d.source.x, d.source.y}, w->frame_texture);
  // Both captions come from frame_texture; ShowCaption later shows the one for the mode.
  for (int m = 0; m < 2; ++m)
    w->captions[m] =
        Window_AddPart(win, 0, FloatPair{kCaptionDx, kCaptionDy}, FloatPair{kCaptions[m].w, kCaptions[m].h},
                       FloatPair{kCaptions[m].x, kCaptions[m].y}, w->frame_texture);
  w->captions[SAVELOAD_MODE_CARRY_OVER] = -1;
}

// Two items per piece, placed at row 0 until PlaceCursor moves them.
void BuildCursor(SaveLoadWindow* w) {
  for (int k = 0; k < 3; ++k) {
    const CursorPiece& p = kCursor[k];
    w->cursor[k] = InnerItem(w, w->frame_texture, p.source, p.x, 0);
    w->cursor_glow[k] = InnerItem(w, w->frame_texture, p.source, p.x, 0);
    Window_SetItemBlend(Win(w), w->cursor_glow[k], 3);
    Window_SetItemAlpha(Win(w), w->cursor_glow[k], kGlowAlpha);
  }
}

// Each row gets its hit area, chapter label and three strings, all at y = row *
// SAVE_LIST_ROW_HEIGHT.
void BuildRows(SaveLoadWindow* w) {
  const int16_t win = Win(w);
  for (int r = 0; r < SAVE_LIST_ROWS; ++r) {
    const float y = static_cast<float>(SAVE_LIST_ROW_HEIGHT * r);
    w->row_hit[r] = Window_CreateHitArea(win, kRowHitWidth, SAVE_LIST_ROW_HEIGHT);
    Window_SetItemOrigin(win, w->row_hit[r], 0);
    Window_SetItemPosition(win, w->row_hit[r], 0, y);
    w->row_label[r] = InnerItem(w, w->label_texture, kLabelCell, kLabelX, y);
    w->row_number[r] = RowString(w, "00", kNumberX, r, false);
    w->row_date[r] = RowString(w, "----/--/--", kDateX, r, true);
    w->row_time[r] = RowString(w, "--:--", kTimeX, r, true);
  }
}

void BuildControls(SaveLoadWindow* w) {
  w->arrow_up = WindowItem(w, w->frame_texture, kArrowUp, 1);
  w->arrow_down = WindowItem(w, w->frame_texture, kArrowDown, 1);
  w->arrow_up_lit = WindowItem(w, w->frame_texture, kArrowUpLit, 0);
  w->arrow_down_lit = WindowItem(w, w->frame_texture, kArrowDownLit, 0);
  // The button starts with the save pictures; SetButtonPictures sets the pictures for the mode at
  // each open.
  w->button = WindowItem(w, w->frame_texture, {kButtonSave, kButtonX, kButtonY}, 1);
  w->button_lit = WindowItem(w, w->frame_texture, {kButtonSaveLit, kButtonX, kButtonY}, 0);
  Window_SetItemBlend(Win(w), w->button_lit, 3);
}

// The cursor sits on `row`; at -1 it is hidden by giving its pieces no height.
void PlaceCursor(SaveLoadWindow* w) {
  // Row -1 is placed at row 0 with height 0, so the cursor keeps a position but shows nothing.
  const float y = static_cast<float>(SAVE_LIST_ROW_HEIGHT * std::max<int16_t>(w->row, 0));
  const float h = w->row < 0 ? 0.0f : static_cast<float>(SAVE_LIST_ROW_HEIGHT);
  for (int k = 0; k < 3; ++k)
    for (const int16_t item : {w->cursor[k], w->cursor_glow[k]}) {
      Window_SetItemPosition(Win(w), item, kCursor[k].x, y);
      Window_SetItemSize(Win(w), item, kCursor[k].width, h);
    }
}

void SetButtonPictures(SaveLoadWindow* w) {
  const bool load = w->mode == SAVELOAD_MODE_LOAD;
  const int16_t texture = load ? kFrameTextureNone : w->frame_texture;
  const Cell& face = load ? kButtonLoad : kButtonSave;
  const Cell& lit = load ? kButtonLoadLit : kButtonSaveLit;
  Window_SetItemRect(Win(w), w->button, texture, face.x, face.y, face.w, face.h);
  Window_SetItemRect(Win(w), w->button_lit, texture, lit.x, lit.y, lit.w, lit.h);
}

void ShowCaption(SaveLoadWindow* w) {
  for (int m = 0; m < 3; ++m)
    if (w->captions[m] >= 0) Window_SetPartVisible(Win(w), w->captions[m], m == w->mode ? 1 : 0);
}

// The chapter label of a row: index = story code - 1; outside the 18 labels there is
// none (an empty slot's index is negative).
void SetRowLabel(SaveLoadWindow* w, int row, int16_t index, uint8_t difficulty, bool cleared) {
  const int16_t item = w->row_label[row];
  if (index < 0 || index >= kLabelCount) {
    Window_SetItemVisible(Win(w), item, 0);
    return;
  }
  // Example: story code 17 gives index 16, past the 15 picture labels, so kWindowLabels[1] is
  // used.
  if (index < kLabelsInLabelPicture) {
    Window_SetItemRect(Win(w), item, w->label_texture, kLabelCell.x, kLabelCell.h * index, kLabelCell.w,
                       kLabelCell.h);
  } else {
    const Cell& c = kWindowLabels[index - kLabelsInLabelPicture];
    Window_SetItemRect(Win(w), item, w->frame_texture, c.x, c.y, c.w, c.h);
  }
  // The cleared tint overrides difficulty; in carry-over mode every slot that is not cleared is
  // greyed, as Decide refuses it there.
  Rgb tint = difficulty == 1 ? kEasy : difficulty == 2 ? kHard : kWhite;
  if (cleared) tint = kCleared;
  if (w->mode == SAVELOAD_MODE_CARRY_OVER && !cleared) tint = kGreyed;
  Window_SetItemColor(Win(w), item, tint.r, tint.g, tint.b);
  Window_SetItemVisible(Win(w), item, 1);
}

// ---- Slides --------------------------------------------------------------------------

struct SlideWork {
  SaveLoadWindow* window;
  int16_t frame;
  int16_t closing;
  int16_t serial;
};

// A parabola: opening uses k = 24 - t, so t = 0 gives 36 - 5 * 576 / 6 = -444 and t = 24 gives 36,
// slowing as it lands; closing uses k = t, the same path backwards, rising faster each frame.
float SlideY(int16_t t, bool closing) {
  const float k = static_cast<float>(closing ? t : kSlideFrames - t);
  return kY - 5.0f * k * k / 6.0f;
}

void EndSlide(SaveLoadWindow* w, bool closing) {
  // The last position is set exactly here, as SlideTask moves the window only for t below 24.
  Window_SetPosition(Win(w), kX, closing ? SlideY(kSlideFrames, true) : kY);
  if (closing) {
    Window_Show(Win(w), 0);
    w->state = SAVELOAD_STATE_CLOSED;
  } else {
    // SaveLoad_Update takes input only once this is set.
    w->ready = 1;
  }
}

void SlideTask() {
  auto* s = static_cast<SlideWork*>(Task_GetBuffer());
  // A later slide of the same window took over.
  if (!s || !s->window || s->window->slide_serial != s->serial) return Task_EndSelf();
  // One step a frame: frames 1 to 23 move the window, and the 24th ends the slide.
  const int16_t t = ++s->frame;
  if (t < kSlideFrames) {
    Window_SetPosition(Win(s->window), kX, SlideY(t, s->closing != 0));
    return;
  }
  Task_EndSelf();
  EndSlide(s->window, s->closing != 0);
}

void StartSlide(SaveLoadWindow* w, bool closing) {
  // A new serial makes any slide still running for this window end without touching it.
  const int16_t serial = ++w->slide_serial;
  const uint16_t task = Task_Create(SlideTask, sizeof(SlideWork));
  auto* s = task == TASK_NONE ? nullptr : static_cast<SlideWork*>(Task_GetBufferByIndex(task));
  if (!s) {
    // No task for the slide: the window goes where the slide would end.
    EndSlide(w, closing);
    return;
  }
  *s = SlideWork{w, 0, static_cast<int16_t>(closing ? 1 : 0), serial};
}

// ---- List input ----------------------------------------------------------------------

void Refresh(SaveLoadWindow* w, int16_t top) {
  // The stored top and the redrawn rows both use the clamped value.
  w->top = ClampTop(top);
  SaveLoad_RefreshRows(w, w->top);
}

void Decide(SaveLoadWindow* w, int16_t slot) {
  if (!InRange(slot)) return;
  const SaveSlotHeader& h = w->headers[slot];
  switch (w->mode) {
    case SAVELOAD_MODE_SAVE:
      // An empty slot is written at once; a used one asks first through the overwrite dialog, and
      // ConfirmInput writes `pending_slot` on a yes.
      if (IsEmpty(h)) {
        Sound_PlaySe(kSeConfirm);
        if (SaveLoad_ApplySlot(w, slot)) w->done = 1;
      } else {
        w->pending_slot = slot;
        Dialog_Open(kDialogOverwrite, 0);
        w->state = SAVELOAD_STATE_CONFIRM;
      }
      break;
    case SAVELOAD_MODE_LOAD:
      // Empty slots and cleared games' slots cannot be loaded.
      if (IsEmpty(h) || h.story_code == SAVELOAD_CODE_CLEARED) return;
      Sound_PlaySe(kSeConfirm);
      if (!SaveLoad_ApplySlot(w, slot)) return;
      // The scene stored in the save decides where play resumes: 1 the scenario scene, any other
      // value the map.
      System_RequestScene(System_GetSaveScene() == 1 ? SCENE_ADV : SCENE_MAP, 0);
      w->state = SAVELOAD_STATE_LOADED;
      // The list position is stored in the save data, and the next SaveLoad_Open starts from it.
      SaveData_SetListPosition(w->top, w->row);
      w->done = 1;
      break;
    case SAVELOAD_MODE_CARRY_OVER:
      // Only a cleared game's slot can be carried over; on success the window starts closing
      // itself.
      if (h.story_code != SAVELOAD_CODE_CLEARED) return;
      Sound_PlaySe(kSeConfirm);
      if (!SaveLoad_ApplySlot(w, slot)) return;
      SaveLoad_Close(w);
      w->done = 1;
      break;
    default: break;
  }
}

// Keyboard: the cursor moves within the 14 rows and the list scrolls at their ends.
// Returns the slot decided, -1 none.
int16_t KeyboardInput(SaveLoadWindow* w) {
  bool moved = false;
  if (Key_CheckRepeat(SCAN_DOWN)) {
    moved = true;
    // Down moves the cursor until the last row, then scrolls; from the hidden row -1 the first
    // press goes to row 0.
    if (w->row < SAVE_LIST_ROWS - 1)
      ++w->row;
    else if (w->top < SAVE_LIST_TOP_MAX)
      Refresh(w, static_cast<int16_t>(w->top + 1));
  }
  if (Key_CheckRepeat(SCAN_UP)) {
    moved = true;
    // Up from row -1 scrolls without showing the cursor, as only row > 0 moves it.
    if (w->row > 0)
      --w->row;
    else if (w->top > 0)
      Refresh(w, static_cast<int16_t>(w->top - 1));
  }
  if (moved) PlaceCursor(w);
  // Releasing Enter decides the slot under the cursor, top + row; a hidden cursor decides nothing.
  if (Key_CheckRelease(SCAN_RETURN) && w->row >= 0) return static_cast<int16_t>(w->top + w->row);
  return -1;
}

bool Hit(const SaveLoadWindow* w, int16_t item, const int32_t* p) {
  return Window_HitTestItem(Win(w), item, static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])) != 0;
}

// Pointer, wheel and flicks. Returns the slot decided, -1 none.
int16_t PointerInput(SaveLoadWindow* w, const int32_t* p) {
  int16_t hovered = -1;
  for (int16_t r = 0; r < SAVE_LIST_ROWS && hovered < 0; ++r)
    if (Hit(w, w->row_hit[r], p)) hovered = r;
  const int16_t old_row = w->row;
  // Hovering a row moves the cursor there; off the rows the cursor keeps its last row.
  if (hovered >= 0) w->row = hovered;
  const bool up = Hit(w, w->arrow_up_lit, p), down = Hit(w, w->arrow_down_lit, p);
  Window_SetItemVisible(Win(w), w->arrow_up_lit, up ? 1 : 0);
  Window_SetItemVisible(Win(w), w->arrow_down_lit, down ? 1 : 0);

  int16_t decided = -1;
  int32_t top = w->top;
  const bool tapped = lpWinApiKey && lpWinApiKey->m_bTapped;
  // A tap or the left button's repeat decides the hovered row, or else scrolls by kArrowStep when
  // an arrow is hovered.
  if (tapped || Key_CheckMouseRepeat(MOUSE_LEFT)) {
    if (hovered >= 0)
      decided = static_cast<int16_t>(w->top + hovered);
    else if (up)
      top -= kArrowStep;
    else if (down)
      top += kArrowStep;
  } else if (const int16_t step = Key_TakeWheelStep(); step != 0) {
    top += step;  // forward (away from the user) is -1: towards the list's start
  } else if (const int32_t flick = lpWinApiKey ? lpWinApiKey->m_nFlick : 0; flick == 1) {
    top -= kFlickStep;
  } else if (flick == 2) {
    top += kFlickStep;
  }
  // `top` may fall outside the range here; ClampTop limits it, and rows are redrawn only when the
  // clamped top changed.
  if (ClampTop(top) != w->top) Refresh(w, static_cast<int16_t>(top));
  if (w->row != old_row) PlaceCursor(w);
  return decided;
}

void ListInput(SaveLoadWindow* w) {
  const int32_t* p = Key_GetMousePos();
  // The back button is checked first, so a click on it never also decides a row.
  const int16_t back = SaveLoad_UpdateButton(w, static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]));
  if (back != 0) {
    // A decide on the button sounds SE_DECIDE in save and carry-over modes; load mode and cancel
    // sound SE_CANCEL. The button then blinks in SAVELOAD_STATE_DECIDED before the window closes.
    Sound_PlaySe(back == 1 && w->mode != SAVELOAD_MODE_LOAD ? SE_DECIDE : SE_CANCEL);
    w->state = SAVELOAD_STATE_DECIDED;
    return;
  }
  g_InputMode.Update();
  // One input path per frame: keyboard, or pointer with wheel and flicks.
  const int16_t slot = g_InputMode.m_nMode == CInputMode::kKeyboard ? KeyboardInput(w) : PointerInput(w, p);
  if (slot >= 0) Decide(w, slot);
}

void ConfirmInput(SaveLoadWindow* w) {
  const int16_t answer = Dialog_GetResult();
  // 0: the dialog has no answer yet.
  if (answer == 0) return;
  if (answer == 1) {
    Sound_PlaySe(kSeConfirm);
    if (SaveLoad_ApplySlot(w, w->pending_slot)) w->done = 1;
  }
  // Any other answer returns to the list without writing.
  w->state = SAVELOAD_STATE_LIST;
  Key_WarpCursor(kAfterQuestionX, kAfterQuestionY);
}

}  // namespace

void SaveLoad_Init(SaveLoadWindow* w, int16_t frame_texture) {
  if (!w) return;
  // Zeroed first, so every field not set below starts at 0.
  std::memset(w, 0, sizeof *w);
  // -1 loads the window's own picture; any other value is used as given.
  w->frame_texture = frame_texture == -1 ? Window_LoadItemTexture(SAVELOAD_WINDOW_PICTURE) : frame_texture;
  w->label_texture = Window_LoadItemTexture(SAVELOAD_LABEL_PICTURE);
  w->window = static_cast<uint16_t>(Window_Create());
  if (!Window_Get(Win(w))) APP_LOG(0, "save window: no window left\n");
  BuildFrame(w);
  BuildCursor(w);
  BuildRows(w);
  BuildControls(w);
  Window_SetSize(Win(w), kWidth, kHeight);
  Window_SetPosition(Win(w), kX, kY);
  // Built hidden and closed; SaveLoad_Open shows it.
  Window_Show(Win(w), 0);
  w->state = SAVELOAD_STATE_CLOSED;
  w->done = 0;
  w->row = 0;
  w->top = 0;
  w->newest = -1;
  w->pending_slot = -1;
  w->button_state = kNotHovered;
}

void SaveLoad_Open(SaveLoadWindow* w, int16_t mode) {
  if (!w) return;
  int16_t top = 0, row = 0;
  SaveData_GetListPosition(&top, &row);
  // The position comes from the save file: it must index the headers.
  w->top = ClampTop(top);
  // The cursor starts hidden; the pointer or keyboard gives it a row.
  w->row = -1;
  w->done = 0;
  w->mode = mode;

  // A mark on a slot that has since become empty is no mark.
  if (!InRange(w->newest)) w->newest = -1;
  // Headers are read from the save file again at each open.
  for (int16_t s = 0; s < SAVE_SLOT_MAX; ++s) {
    SaveSlotHeader read{};
    SaveData_ReadSlotHeader(&read, s);
    KeepHeader(&w->headers[s], read);
  }
  // A mark kept from an earlier open is dropped once its slot is empty, and any newer slot then
  // takes the mark.
  if (w->newest >= 0 && IsEmpty(w->headers[w->newest])) w->newest = -1;
  for (int16_t s = 0; s < SAVE_SLOT_MAX; ++s) {
    if (IsEmpty(w->headers[s])) continue;
    // Strictly greater: among equal dates the slot already marked, else the lowest, keeps it.
    if (w->newest < 0 || DateKey(w->headers[s]) > DateKey(w->headers[w->newest])) w->newest = s;
  }

  SaveLoad_RefreshRows(w, w->top);
  w->state = SAVELOAD_STATE_LIST;
  // Input waits for the opening slide; EndSlide sets `ready`.
  w->ready = 0;
  Window_Show(Win(w), 1);
  Window_SetItemVisible(Win(w), w->button_lit, 0);
  Window_SetItemVisible(Win(w), w->arrow_up_lit, 0);
  Window_SetItemVisible(Win(w), w->arrow_down_lit, 0);
  PlaceCursor(w);
  SetButtonPictures(w);
  ShowCaption(w);
  // Placed at the opening slide's first position, 480 above the resting y, before the slide
  // starts.
  Window_SetPosition(Win(w), kX, SlideY(0, false));
  StartSlide(w, false);
}

void SaveLoad_OpenSave(SaveLoadWindow* w) { SaveLoad_Open(w, SAVELOAD_MODE_SAVE); }
void SaveLoad_OpenLoad(SaveLoadWindow* w) { SaveLoad_Open(w, SAVELOAD_MODE_LOAD); }
void SaveLoad_OpenCarryOver(SaveLoadWindow* w) { SaveLoad_Open(w, SAVELOAD_MODE_CARRY_OVER); }

void SaveLoad_Close(SaveLoadWindow* w) {
  if (!w) return;
  // Input stops at once; the state turns to SAVELOAD_STATE_CLOSED only when the closing slide
  // ends.
  w->ready = 0;
  Window_SetPosition(Win(w), kX, kY);
  StartSlide(w, true);
  SaveData_CloseFile();
}

// Null counts as not done and as closed, so callers may poll without a window.
int16_t SaveLoad_IsDone(const SaveLoadWindow* w) { return w ? w->done : 0; }

int16_t SaveLoad_GetState(const SaveLoadWindow* w) { return w ? w->state : SAVELOAD_STATE_CLOSED; }

void SaveLoad_TaskMain() { SaveLoad_Update(static_cast<SaveLoadWindow*>(Task_GetBuffer())); }

void SaveLoad_Update(SaveLoadWindow* w) {
  // No input before the opening slide ends, and none once a close has begun.
  if (!w || w->ready == 0) return;
  switch (w->state) {
    case SAVELOAD_STATE_LIST: ListInput(w); break;
    case SAVELOAD_STATE_DECIDED: {
      const int32_t* p = Key_GetMousePos();
      // Waits for the blink begun when the button was decided; its 1 then starts the close.
      if (SaveLoad_UpdateButton(w, static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])) != 0) {
        w->state = SAVELOAD_STATE_CLOSING;
        SaveLoad_Close(w);
      }
      break;
    }
    case SAVELOAD_STATE_CONFIRM: ConfirmInput(w); break;
    default: break;
  }
}

int16_t SaveLoad_UpdateButton(SaveLoadWindow* w, int16_t x, int16_t y) {
  const int16_t win = Win(w);
  if (w->button_decided) {
    // While decided the lit button blinks with a period of 10: blink % 10 of 0 to 4 gives alpha 0
    // to 204 in steps of 51, and 5 to 9 gives 255 down to 51. The 21st call returns 1.
    const int16_t b = static_cast<int16_t>(++w->blink % 10);
    Window_SetItemAlpha(win, w->button_lit, static_cast<uint8_t>(b < 5 ? b * 51 : (10 - b) * 255 / 5));
    if (w->blink <= 20) return 0;
    Window_SetItemAlpha(win, w->button_lit, 255);
    w->button_decided = 0;
    return 1;
  }
  Window_SetItemVisible(win, w->button_lit, 0);
  const bool hovered = Window_HitTestItem(win, w->button, x, y) != 0;
  int16_t result = 0;
  if (hovered) {
    Window_SetItemVisible(win, w->button_lit, 1);
    // Decide needs the pointer on the button; cancel works anywhere.
    if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) result = 1;
  }
  if (result == 0 && Key_CheckClick(CLICK_CANCEL)) result = -1;
  const int16_t kind = hovered ? kHovered : kNotHovered;
  if (kind != w->button_state) {
    w->button_state = kind;
    // A change of hover restarts the pulse, so the glow starts from dark.
    w->pulse = 0;
  }
  if (result == 0) {
    ++w->pulse;
    if (hovered) {
      // A 60-frame triangle: pulse 0 gives alpha 0, 30 gives 255 and 45 gives 127.
      const int p = w->pulse % 60;
      Window_SetItemAlpha(win, w->button_lit, static_cast<uint8_t>((p < 30 ? p : 60 - p) * 255 / 30));
    }
    return 0;
  }
  Window_SetItemAlpha(win, w->button_lit, 255);
  w->button_decided = 1;
  w->blink = 0;
  // Decide and cancel both store the list position and start the blink above; this call returns
  // the answer, later calls 0 until the blink ends.
  SaveData_SetListPosition(w->top, w->row);
  return result;
}

int16_t SaveLoad_ApplySlot(SaveLoadWindow* w, int16_t slot) {
  if (!InRange(slot)) return 0;
  switch (w->mode) {
    // Load succeeds only when the transfer completed.
    case SAVELOAD_MODE_LOAD: SaveData_LoadSlot(slot); return SaveData_IsTransferComplete() ? 1 : 0;
    case SAVELOAD_MODE_SAVE: {
      // Only a save whose slot image, header and system block all reached the disk
      // counts; the row shows what the file holds either way.
      SaveSlotHeader written{};
      SaveData_SaveSlot(&written, slot);
      const bool saved = SaveData_IsTransferComplete() != 0;
      KeepHeader(&w->headers[slot], written);
      SaveLoad_RefreshRows(w, w->top);
      SaveData_WriteSystemSave();
      // Success needs both the slot write and the system save write to complete.
      return saved && SaveData_IsTransferComplete() ? 1 : 0;
    }
    case SAVELOAD_MODE_CARRY_OVER: {
      SaveData_LoadSlotForCarryOver(slot);
      const bool read = SaveData_IsTransferComplete() != 0;
      SaveData_ApplyCarryOver();
      SaveData_WriteSystemSave();
      // Success needs both the read and the system save write to complete.
      return read && SaveData_IsTransferComplete() ? 1 : 0;
    }
    default: return 0;
  }
}

void SaveLoad_RefreshRows(SaveLoadWindow* w, int16_t top) {
  // Clamped again here, as callers may pass raw tops; rows show slots top to top + SAVE_LIST_ROWS
  // - 1.
  top = ClampTop(top);
  for (int r = 0; r < SAVE_LIST_ROWS; ++r) {
    const int16_t slot = static_cast<int16_t>(top + r);
    const SaveSlotHeader& h = w->headers[slot];
    const bool empty = IsEmpty(h);
    const bool cleared = !empty && h.story_code == SAVELOAD_CODE_CLEARED;
    // Story code c shows label index c - 1; an empty slot passes -1 and gets no label.
    SetRowLabel(w, r, empty ? int16_t{-1} : static_cast<int16_t>(h.story_code - 1), h.difficulty, cleared);
    char text[32];
    // An empty slot's date and time hold the empty values from KeepHeader and are shown as dashes.
    if (h.year == SAVELOAD_EMPTY16)
      std::snprintf(text, sizeof text, "----/--/--");
    else
      std::snprintf(text, sizeof text, "%04d/%02d/%02d", h.year, h.month, h.day);
    Digit_SetText(w->row_date[r], text);
    if (h.hour == SAVELOAD_EMPTY8)
      std::snprintf(text, sizeof text, "--:--");
    else
      std::snprintf(text, sizeof text, "%02d:%02d", h.hour, h.minute);
    Digit_SetText(w->row_time[r], text);
    // Slots are numbered from 1: slot 0 shows "01".
    std::snprintf(text, sizeof text, "%02d", slot + 1);
    Digit_SetText(w->row_number[r], text);
    // Only the newest slot's date and time are drawn red.
    const Rgb c = slot == w->newest ? kNewest : kWhite;
    Digit_SetColor(w->row_date[r], c.r, c.g, c.b);
    Digit_SetColor(w->row_time[r], c.r, c.g, c.b);
  }
}

SaveLoadWindow* SaveLoad_CreateWindow(int16_t frame_texture) {
  // The window lives in its own task's buffer, and SaveLoad_TaskMain updates it each frame.
  auto* w = static_cast<SaveLoadWindow*>(
      Task_GetBufferByIndex(Task_Create(SaveLoad_TaskMain, sizeof(SaveLoadWindow))));
  // A null buffer is returned as is; the SaveLoad_ calls that check for null then treat it as no
  // window.
  if (w) SaveLoad_Init(w, frame_texture);
  return w;
}

void SaveLoad_SceneEntry() {
  // Runs the window as a scene of its own, with its own frame picture.
  Task_StartScene<SaveLoadWindow>(
      SaveLoad_TaskMain, [](SaveLoadWindow* w) { SaveLoad_Init(w, -1); }, "save window scene");
}
