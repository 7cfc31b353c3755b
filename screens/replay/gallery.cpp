/*
 * Shows the replay gallery as a frame-driven state machine: the grid's parts fade in, then the
 * pointer picks among the 34 event cells, the movie cell and the exit area. A cell whose event has
 * a read script replays it through the scenario scene. If both of an event's scripts were read, a
 * two-row popup first zooms in at the pointer, and after a 64-frame blink the chosen row picks
 * script a or b. Cancel leaves for the title and turns replay mode off. The two tables below are
 * indexed by entry and must keep the same order.
 */
#include "screens/replay/gallery.h"

#include <cstring>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/KeyControl.h"

// Per entry, the number of scripts and the script numbers; a one-script entry holds -1 as its
// second.
const ReplayEntry REPLAY_ENTRY_TABLE[REPLAY_ENTRY_MAX] = {
    {1, {1121, -1}},   {2, {1035, 1049}}, {1, {1133, -1}},   {2, {1046, 1060}}, {1, {1069, -1}},
    {1, {1157, -1}},   {1, {1130, -1}},   {2, {1045, 1059}}, {1, {1074, -1}},   {1, {1193, -1}},
    {2, {1040, 1054}}, {1, {1080, -1}},   {1, {1126, -1}},   {1, {1137, -1}},   {1, {1076, -1}},
    {1, {1132, -1}},   {1, {1135, -1}},   {1, {1113, -1}},   {1, {1088, -1}},   {1, {1176, -1}},
    {1, {1083, -1}},   {1, {1172, -1}},   {1, {1082, -1}},   {1, {1077, -1}},   {2, {1032, 1033}},
    {1, {1095, -1}},   {1, {1097, -1}},   {1, {1094, -1}},   {1, {1098, -1}},   {1, {1096, -1}},
    {1, {1105, -1}},   {1, {1102, -1}},   {1, {1168, -1}},   {1, {1170, -1}},
};

// Thumbnail of each entry, drawn in place of the locked picture once the entry is unlocked.
const int16_t REPLAY_THUMB_TABLE[REPLAY_ENTRY_MAX] = {
    25320, 25322, 25323, 25324, 25325, 25326, 25327, 25329, 25330, 25332, 25334, 25335,
    25336, 25337, 25339, 25340, 25341, 25343, 25344, 25346, 25348, 25350, 25352, 25353,
    25354, 25355, 25356, 25357, 25358, 25359, 25360, 25361, 25362, 25364,
};

namespace {

constexpr int16_t kTitleBgm = 0;
// Cleared whenever the gallery is entered; it has the same value as NEW_GAME_VARIANT_FLAG, so that
// flag is off while replaying.
constexpr int32_t kStoryVariantFlag = 50;
constexpr int16_t kRowSe = 239;
constexpr int16_t kFadeStep = 4;
constexpr uint8_t kDim = 180;
constexpr float kCell = 64;
constexpr float kLabelW = 302, kLabelH = 28;
constexpr float kExitX = 54, kExitY = 428, kExitW = 68, kExitH = 34;
constexpr float kMovieX = 519, kMovieY = 342;
constexpr float kPopupZoomStep = 0.1f;
constexpr int32_t kBlinkPeriod = 5;
// Frames the decided popup row blinks before its script starts.
constexpr int32_t kDecidedFrames = 64;

// Seven cells to a row, 77 apart across and 58 down: entry 9 is column 2, row 1, at (211, 168).
float EntryX(int e) { return 57.0f + 77.0f * static_cast<float>(e % 7); }
float EntryY(int e) { return 110.0f + 58.0f * static_cast<float>(e / 7); }

// An entry opens once at least one of its scripts was read; locked cells get no sound, label or
// light on hover.
bool Unlocked(int e) { return Gallery_CountReadScripts(e) != 0; }

void AtlasPart(Part* p, int16_t atlas, float sx, float sy, float w, float h, float x, float y) {
  Part_CreateFromTexture(p, atlas, sx, sy, w, h, 1);
  Part_SetPosition(p, x, y);
}

void PicturePart(Part* p, int16_t picture, float x, float y) {
  std::memset(p, 0, sizeof *p);
  Part_LoadImage(p, picture);
  Part_CreateSprite(p, 0, 0, kCell, kCell);
  Part_SetPosition(p, x, y);
}

// The parts that fade in with the screen.
template <class F>
void ForEachFaded(GalleryScreen* g, F f) {
  // These parts start dim and at alpha 0 in Gallery_Init; the label and exit are left out and
  // shown only on hover.
  f(&g->background);
  f(&g->panel);
  for (Part& e : g->entries) f(&e);
  f(&g->movie);
}

void Leave(GalleryScreen* g) {
  System_SetReplayMode(0);
  System_RequestScene(SCENE_TITLE, 1);
  g->leaving = 1;
}

void StartScript(GalleryScreen* g, int16_t script) {
  System_SetAdvScript(script);
  System_RequestScene(SCENE_ADV, 1);
  g->leaving = 1;
}

bool Tapped() { return lpWinApiKey && lpWinApiKey->m_bTapped != 0; }

// Hover of a cell that reacts: the sound when newly hovered, its label, white. True
// when it is decided this frame (a click, or a tap on the cell hovered before).
bool HoverCell(GalleryScreen* g, Part* cell, int16_t number, int label_row, bool tap, bool click) {
  const int16_t previous = g->hovered;
  g->hovered = number;
  if (previous != number) Sound_PlaySe(SE_CURSOR_MOVE);
  const FloatPair src{640, kLabelH * static_cast<float>(label_row)};
  Part_SetSourcePos(&g->label, &src);
  Part_SetVisible(&g->label, 1);
  Part_SetColor(cell, 255, 255, 255);
  return tap ? previous == number : click;
}

void UpdateFadeIn(GalleryScreen* g) {
  int16_t done = 0;
  // `done` keeps the result for the last part, the movie cell, and its -1 ends the fade.
  ForEachFaded(g, [&](Part* p) { done = Part_Fade(p, 1, 255); });
  if (done == -1) g->state = GALLERY_INPUT;
}

void UpdateInput(GalleryScreen* g) {
  // Each frame starts with the label and exit hidden and every cell dim; only the cell under the
  // pointer is lit again below.
  Part_SetVisible(&g->label, 0);
  Part_SetVisible(&g->exit, 0);
  for (Part& e : g->entries) Part_SetColor(&e, kDim, kDim, kDim);
  Part_SetColor(&g->movie, kDim, kDim, kDim);
  const bool tap = Tapped();
  // A tap replaces a click in this frame, so one touch is not counted as both.
  const bool click = !tap && Key_CheckClick(CLICK_DECIDE);
  // Cancel leaves from anywhere in the grid, even over a cell.
  if (Key_CheckClick(CLICK_CANCEL)) {
    Leave(g);
    return;
  }
  for (int e = 0; e < REPLAY_ENTRY_MAX; ++e) {
    if (!Part_HitTestRect(EntryX(e), EntryY(e), kCell, kCell, g->pointer)) continue;
    // A locked cell is marked hovered without sound or label, so moving from it onto an unlocked
    // cell still plays the hover sound.
    if (!Unlocked(e)) {
      g->hovered = static_cast<int16_t>(e + 1);
      return;
    }
    if (HoverCell(g, &g->entries[e], static_cast<int16_t>(e + 1), e, tap, click)) {
      Sound_PlaySe(SE_DECIDE);
      Gallery_OpenEntry(g, e);
    }
    return;
  }
  // The movie cell is number 35 and uses label row 34; deciding it stops the music and requests
  // the opening scene.
  if (Part_HitTestRect(kMovieX, kMovieY, kCell, kCell, g->pointer)) {
    if (HoverCell(g, &g->movie, REPLAY_MOVIE_CELL + 1, REPLAY_MOVIE_CELL, tap, click)) {
      Sound_StopBgm();
      Sound_PlaySe(SE_DECIDE);
      System_RequestScene(SCENE_OPENING, 1);
      g->leaving = 1;
    }
    return;
  }
  // Off every cell the hover is cleared, so the next tap on any cell first only hovers it.
  g->hovered = 0;
  if (Part_HitTestRect(kExitX, kExitY, kExitW, kExitH, g->pointer)) {
    Part_SetVisible(&g->exit, 1);
    if (tap || click) Leave(g);
  }
}

void UpdatePopupIn(GalleryScreen* g) {
  // Grows the popup by 0.1 a frame to full size, about 10 frames, before its rows take clicks.
  if (Choice_ZoomWindow(&g->popup, kPopupZoomStep, 1) == -1) g->state = GALLERY_POPUP_INPUT;
}

void UpdatePopupInput(GalleryScreen* g) {
  // Cancel zooms the popup out without choosing.
  if (Key_CheckClick(CLICK_CANCEL)) {
    g->state = GALLERY_POPUP_OUT;
    return;
  }
  const uint16_t row =
      Choice_Update(&g->popup, static_cast<int16_t>(g->pointer[0]), static_cast<int16_t>(g->pointer[1]));
  if (row == 0xFFFF) return;
  Sound_PlaySe(kRowSe);
  // Row 1 picks script b, any other row script a (see UpdateDecided).
  g->chosen_row = static_cast<int16_t>(row);
  const int16_t w = static_cast<int16_t>(g->popup.window);
  Window_SetItemAlpha(w, g->popup.highlight, 255);
  Choice_StartBlink(&g->popup, w, g->popup.highlight, kBlinkPeriod, -1, 255, 0);
  g->frame = 0;
  g->state = GALLERY_DECIDED;
}

void UpdatePopupOut(GalleryScreen* g) {
  // Zooms down to 0, then hides the popup and hands input back to the grid.
  if (Choice_ZoomWindow(&g->popup, kPopupZoomStep, 0) != -1) return;
  Choice_Hide(&g->popup);
  g->state = GALLERY_INPUT;
}

void UpdateDecided(GalleryScreen* g) {
  // Counts 64 frames from the `frame` = 0 set in UpdatePopupInput.
  if (++g->frame < kDecidedFrames) return;
  Choice_StopBlink(&g->popup, static_cast<int16_t>(g->popup.window), g->popup.highlight);
  const ReplayEntry& entry = REPLAY_ENTRY_TABLE[g->popup_entry];
  StartScript(g, entry.script[g->chosen_row == 1 ? 1 : 0]);
}

}  // namespace

int Gallery_CountReadScripts(int entry) {
  // Out-of-range entries count as nothing read, so Unlocked() is false for them.
  if (entry < 0 || entry >= REPLAY_ENTRY_MAX) return 0;
  const ReplayEntry& e = REPLAY_ENTRY_TABLE[entry];
  int n = 0;
  // At most two scripts are checked, and -1 is skipped, whatever `count` says.
  for (int k = 0; k < e.count && k < 2; ++k)
    n += e.script[k] >= 0 && System_IsScriptRead(e.script[k]) ? 1 : 0;
  return n;
}

void Gallery_SceneEntry() { Task_StartScene<GalleryScreen>(Gallery_TaskMain, Gallery_Init, "gallery"); }

void Gallery_Init(GalleryScreen* g) {
  // Replay mode stays on until Leave turns it off.
  Sound_PlayBgm(kTitleBgm, 0, 0);
  System_SetReplayMode(1);
  System_ClearFlag(kStoryVariantFlag);
  g->leaving = 0;
  g->state = GALLERY_FADE_IN;
  g->popup_entry = -1;
  g->chosen_row = -1;
  g->frame = 0;
  g->hovered = 0;
  g->atlas = Texture_LoadFileVram(GALLERY_ATLAS_PICTURE, -1);
  // The atlas is laid out on 1024 x 1024 whatever size the picture file has.
  Part_SetTextureSize(g->atlas, -1, 1024, 1024);
  g->locked = Texture_LoadFileVram(GALLERY_LOCKED_PICTURE, -1);

  AtlasPart(&g->background, g->atlas, 0, 0, 640, 480, 0, 0);
  AtlasPart(&g->panel, g->atlas, 0, 480, 611, 414, 30, 6);
  // Each cell's look is chosen once, here, from the scripts read so far.
  for (int e = 0; e < REPLAY_ENTRY_MAX; ++e) {
    if (Unlocked(e))
      PicturePart(&g->entries[e], REPLAY_THUMB_TABLE[e], EntryX(e), EntryY(e));
    else
      AtlasPart(&g->entries[e], g->locked, 0, 0, kCell, kCell, EntryX(e), EntryY(e));
  }
  PicturePart(&g->movie, GALLERY_MOVIE_PICTURE, kMovieX, kMovieY);
  // Every faded part starts invisible and dim, with kFadeStep passed alongside the alpha of 0.
  ForEachFaded(g, [](Part* p) {
    Part_SetAlpha(p, 0, kFadeStep);
    Part_SetColor(p, kDim, kDim, kDim);
  });
  // The label starts hidden at row 0 of its column; HoverCell moves its source to the hovered
  // cell's row.
  AtlasPart(&g->label, g->atlas, 640, 0, kLabelW, kLabelH, 286, 64);
  Part_SetAlpha(&g->label, 255, 0);
  Part_SetVisible(&g->label, 0);
  AtlasPart(&g->exit, g->atlas, 0, 894, kExitW, kExitH, kExitX, kExitY);
  Part_SetAlpha(&g->exit, 255, 0);
  Part_SetVisible(&g->exit, 0);

  std::memset(&g->popup, 0, sizeof g->popup);
  const ChoiceItemDesc templates[2] = {{100, 26, 100, 230, 0, 0, GALLERY_POPUP_PICTURE},
                                       {100, 26, 0, 230, 0, 0, GALLERY_POPUP_PICTURE}};
  Choice_Create(&g->popup, templates);
  // Row 0 is drawn from (100, 26) and row 1 from (100, 0) of the popup picture; UpdateDecided maps
  // row 1 to script b.
  const ChoiceItemDesc rows[2] = {{100, 26, 100, 26, 0, 0, GALLERY_POPUP_PICTURE},
                                  {100, 26, 100, 0, 0, 0, GALLERY_POPUP_PICTURE}};
  Choice_SetItems(&g->popup, rows, 2);
  Choice_LayoutRows(&g->popup);
  Choice_FitToRows(&g->popup);
  Choice_SetPosition(&g->popup, 320, 240);
  Choice_SetWindowScale(&g->popup, 0);
  // Hidden until Gallery_OpenEntry moves it to the pointer and shows it.
  Choice_Hide(&g->popup);
}

void Gallery_TaskMain() { Gallery_Update(static_cast<GalleryScreen*>(Task_GetBuffer())); }

void Gallery_Update(GalleryScreen* g) {
  const int32_t* mouse = Key_GetMousePos();
  g->pointer[0] = mouse[0];
  g->pointer[1] = mouse[1];
  // After a scene request the screen takes no more input.
  if (g->leaving) return;
  switch (g->state) {
    case GALLERY_FADE_IN: UpdateFadeIn(g); break;
    case GALLERY_INPUT: UpdateInput(g); break;
    case GALLERY_POPUP_IN: UpdatePopupIn(g); break;
    case GALLERY_POPUP_INPUT: UpdatePopupInput(g); break;
    case GALLERY_POPUP_OUT: UpdatePopupOut(g); break;
    case GALLERY_DECIDED: UpdateDecided(g); break;
    default: break;
  }
}

void Gallery_OpenEntry(GalleryScreen* g, int entry) {
  const ReplayEntry& e = REPLAY_ENTRY_TABLE[entry];
  // The popup is offered only when the entry has two scripts and both were read; otherwise the
  // first read script starts at once.
  if (e.count == 2 && Gallery_CountReadScripts(entry) == 2) {
    g->popup_entry = static_cast<int16_t>(entry);
    Choice_SetPosition(&g->popup, static_cast<float>(g->pointer[0]), static_cast<float>(g->pointer[1]));
    Choice_Show(&g->popup);
    g->state = GALLERY_POPUP_IN;
    return;
  }
  // Takes the first read script in a, b order; with none read nothing happens.
  for (int k = 0; k < e.count && k < 2; ++k)
    if (e.script[k] >= 0 && System_IsScriptRead(e.script[k])) {
      StartScript(g, e.script[k]);
      return;
    }
}
