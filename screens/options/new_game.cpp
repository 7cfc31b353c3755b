/*
 * Runs the new-game questions as a per-frame state machine over up to three choice popups. They
 * are asked in the sequence `order` gives, with `popup` counting how many have been answered.
 * State 0 zooms the current popup in, or starts the first scenario once `popup` reaches
 * NewGame_GetPopupCount(). State 1 waits for a decided row, state 2 blinks it and slides the popup
 * away, and state 3 drives the save/load window's carry-over list. Answers go through the
 * NewGame_On* handlers, and `proceed` chooses between the next popup and the list.
 */
#include "screens/options/new_game.h"

#include <algorithm>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_world_setup.h"

namespace {

constexpr float kRowW = 100, kRowH = 26;
constexpr float kCentreX = 320, kCentreY = 240;
// Added to a popup's scale each frame of the zoom in, from 0 up to 1.0: 1 / 0.06 takes 17 frames.
constexpr float kZoomStep = 0.06f;
// Used by both slides in UpdateDecided: negated for the caption, which leaves upwards, as is for
// the window, which leaves downwards to kScreenHeight.
constexpr float kSlideAccel = 1.5f;
constexpr float kScreenHeight = 480;
constexpr int16_t kSeDecided = 239;
constexpr int32_t kBlinkPeriod = 5;

struct Source {
  float x, y;
};
struct PopupLook {
  Source rows[3];
  int16_t row_count;  // the difficulty popup's is decided when it is built
  float caption_w;
  Source caption;
};
// Indexed by NewGamePopup. NewGame_Init replaces the difficulty look's row_count of 2 with
// NewGame_GetDifficultyRows(), which is why that look has a third row source.
constexpr PopupLook kLooks[NEW_GAME_POPUP_MAX] = {
    {{{0, 0}, {0, 26}, {0, 52}}, 2, 156, {0, 182}},
    {{{0, 78}, {0, 104}, {0, 0}}, 2, 159, {0, 158}},
    {{{100, 0}, {100, 26}, {0, 0}}, 2, 156, {0, 206}},
};
constexpr float kCaptionH = 24;
constexpr Source kFrameTemplate{100, 230}, kHighlightTemplate{0, 230};

// The popup being asked: `order` maps the question count `popup` to a NewGamePopup index, and
// NewGame_Init makes that map the identity.
ChoicePopup* Current(NewGameScreen* s) { return &s->popups[s->order[s->popup]]; }

// Builds a popup hidden at scale 0 and centred, with `rows` rows; `rows` must be at most 3, the
// size of descs.
void BuildPopup(ChoicePopup* p, const PopupLook& look, int16_t rows) {
  const ChoiceItemDesc templates[2] = {
      {kRowW, kRowH, kFrameTemplate.x, kFrameTemplate.y, 0, 0, NEW_GAME_PICTURE_POPUPS},
      {kRowW, kRowH, kHighlightTemplate.x, kHighlightTemplate.y, 0, 0, NEW_GAME_PICTURE_POPUPS}};
  ChoiceItemDesc descs[3];
  for (int i = 0; i < rows; ++i)
    descs[i] = {kRowW, kRowH, look.rows[i].x, look.rows[i].y, 0, 32.0f * i, NEW_GAME_PICTURE_POPUPS};
  const ChoiceItemDesc caption{look.caption_w,         kCaptionH, look.caption.x, look.caption.y, 0, 0,
                               NEW_GAME_PICTURE_POPUPS};
  Choice_Create(p, templates);
  Choice_SetItems(p, descs, rows);
  Choice_CreateCaption(p, &caption);
  Choice_LayoutRows(p);
  Choice_FitToRows(p);
  Choice_SetPosition(p, kCentreX, kCentreY);
  Choice_SetWindowScale(p, 0);
  Choice_SetCaptionScale(p, 0);
}

void ResetPopup(ChoicePopup* p) {
  Choice_SetPosition(p, kCentreX, kCentreY);
  Choice_SetWindowScale(p, 0);
  Choice_SetCaptionScale(p, 0);
}

void ShowCurrent(NewGameScreen* s) {
  if (s->popup < NewGame_GetPopupCount()) Choice_Show(Current(s));
}

void StartGame(NewGameScreen* s) {
  System_SetAdvScript(1);
  System_RequestScene(SCENE_ADV, 0);
  Sound_StopBgm();
  s->leaving = 1;
}

void UpdateZoomIn(NewGameScreen* s) {
  if (s->popup >= NewGame_GetPopupCount()) {
    StartGame(s);
    return;
  }
  ChoicePopup* p = Current(s);
  const int caption = Choice_ZoomCaption(p, kZoomStep, 1.0f);
  const int window = Choice_ZoomWindow(p, kZoomStep, 1.0f);
  // Both zooms return -1 once at full size; only then are clicks taken.
  if (caption == -1 && window == -1) s->state = 1;
}

void UpdateInput(NewGameScreen* s) {
  ChoicePopup* p = Current(s);
  const uint16_t row =
      Choice_Update(p, static_cast<int16_t>(s->pointer[0]), static_cast<int16_t>(s->pointer[1]));
  if (row == 0xFFFF) return;
  Sound_PlaySe(kSeDecided);
  const auto r = static_cast<int16_t>(row);
  // Dispatches on the popup kind, not the question count, so any order of popups reaches the right
  // handler; the variant popup is the default.
  switch (s->order[s->popup]) {
    case NEW_GAME_DIFFICULTY: NewGame_OnDifficulty(s, r); break;
    case NEW_GAME_CARRY_OVER: NewGame_OnCarryOverAnswer(s, r); break;
    default: NewGame_OnVariantAnswer(s, r); break;
  }
  const int16_t window = static_cast<int16_t>(p->window);
  Window_SetItemAlpha(window, p->highlight, 255);
  Choice_StartBlink(p, window, p->highlight, kBlinkPeriod, -1, 255, 0);
  s->state = 2;
}

void UpdateDecided(NewGameScreen* s) {
  ++s->decided_frame;
  // The first 59 frames after a decision only blink; the slides start on the 60th.
  if (s->decided_frame <= NEW_GAME_DECIDED_QUIET) return;
  ChoicePopup* p = Current(s);
  float caption_size[2] = {0, 0};
  Window_GetSize(caption_size, p->caption_window);
  // The caption slides up until it sits at minus its own height, off the top edge, and the window
  // slides down to the screen's bottom at 480.
  const int caption = Choice_SlideCaption(p, 0, -kSlideAccel, 0, -caption_size[1]);
  const int window = Choice_SlideWindow(p, 0, kSlideAccel, 0, kScreenHeight);
  if (caption != -1 || window != -1) return;
  // Once both slides are done, 10 more frames pass, so the next step runs when `frame` reaches 11.
  if (++s->frame <= NEW_GAME_AFTER_LEAVE) return;
  s->state = 0;
  Choice_StopBlink(p, static_cast<int16_t>(p->window), p->highlight);
  ResetPopup(p);
  // `proceed` holds 1 or the carry-over popup's row; row 0 sends the screen to the list in state 3
  // instead of to the next popup.
  if (s->proceed == 1)
    ++s->popup;
  else
    s->state = 3;
  s->frame = 0;
  s->decided_frame = 0;
  ShowCurrent(s);
}

void UpdateCarryOver(NewGameScreen* s) {
  ChoicePopup* p = &s->popups[NEW_GAME_CARRY_OVER];
  // First frame: the list is opened once and the popup's blink is stopped; later frames wait for
  // the list to close.
  if (s->list_opened == 0) {
    s->list_closed = 0;
    s->count = 0;
    if (s->window) SaveLoad_OpenCarryOver(s->window);
    s->list_opened = 1;
    Choice_StopBlink(p, static_cast<int16_t>(p->window), p->highlight);
    return;
  }
  if (s->list_closed == 0) {
    // Without a window SaveLoad_GetState reports closed at once, so the wait below runs out and
    // the question comes back.
    if (SaveLoad_GetState(s->window) == SAVELOAD_STATE_CLOSED) s->list_closed = 1;
    return;
  }
  if (++s->count < NEW_GAME_LIST_WAIT) return;
  s->list_opened = 0;
  s->state = 0;
  s->list_closed = 0;
  s->count = 0;
  // SaveLoad_IsDone is 1 in carry-over mode only after a cleared slot was carried over; the next
  // popup is then shown.
  if (s->window && SaveLoad_IsDone(s->window)) {
    s->proceed = 1;
    ResetPopup(p);
    ++s->popup;
    s->frame = 0;
    s->decided_frame = 0;
    ShowCurrent(s);
  } else {
    // Left without carrying over: the question comes back.
    s->proceed = 0;
  }
}

}  // namespace

int16_t NewGame_GetPopupCount() {
  return static_cast<int16_t>(std::min<int16_t>(System_GetClearCount(), 2) + 1);
}

int16_t NewGame_GetDifficultyRows() {
  return System_GetClearCount() >= 3 || System_GetDifficultyUnlock() >= 2 ? 3 : 2;
}

void NewGame_SceneEntry() {
  // NewGame_Init leaves `window` null; it is set here once the scene's buffer exists, with -1 so
  // the window loads its own frame picture.
  if (NewGameScreen* s = Task_StartScene<NewGameScreen>(NewGame_TaskMain, NewGame_Init, "new game"))
    s->window = SaveLoad_CreateWindow(-1);
}

void NewGame_Init(NewGameScreen* s) {
  s->frame = 0;
  s->state = 0;
  s->popup = 0;
  s->decided_frame = 0;
  s->list_closed = 0;
  s->count = 0;
  s->list_opened = 0;
  s->leaving = 0;
  s->proceed = 1;
  s->window = nullptr;
  s->back_obj = Object_CreateFromFile(NEW_GAME_PICTURE_BACK);
  for (int i = 0; i < NEW_GAME_POPUP_MAX; ++i) {
    s->order[i] = static_cast<int16_t>(i);
    BuildPopup(&s->popups[i], kLooks[i],
               i == NEW_GAME_DIFFICULTY ? NewGame_GetDifficultyRows() : kLooks[i].row_count);
  }
  // Only the first popup is shown here; ShowCurrent shows each later one as `popup` advances.
  if (System_GetClearCount() >= 1) Choice_Show(&s->popups[NEW_GAME_DIFFICULTY]);
}

void NewGame_TaskMain() { NewGame_Update(static_cast<NewGameScreen*>(Task_GetBuffer())); }

void NewGame_Update(NewGameScreen* s) {
  const int32_t* mouse = Key_GetMousePos();
  s->pointer[0] = mouse[0];
  s->pointer[1] = mouse[1];
  if (s->leaving) return;
  switch (s->state) {
    case 0: UpdateZoomIn(s); break;
    case 1: UpdateInput(s); break;
    case 2: UpdateDecided(s); break;
    case 3: UpdateCarryOver(s); break;
    default: break;
  }
}

void NewGame_OnDifficulty(NewGameScreen*, int16_t row) {
  System_SetDifficulty(row);
  // The new game is set up for the difficulty chosen, without the last game's
  // checkpoint.
  System_ResetGameState();
  SaveData_ClearCheckpoint();
}

// Row 1 goes on to the next popup; row 0 opens the carry-over list (see UpdateDecided).
void NewGame_OnCarryOverAnswer(NewGameScreen* s, int16_t row) { s->proceed = row; }

void NewGame_OnVariantAnswer(NewGameScreen*, int16_t row) {
  // Row 0 turns the variant on; any other row turns it off, so a flag left from an earlier game is
  // cleared.
  if (row == 0)
    System_SetFlag(NEW_GAME_VARIANT_FLAG);
  else
    System_ClearFlag(NEW_GAME_VARIANT_FLAG);
}
