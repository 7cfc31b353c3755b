// The new-game options: once a game has been cleared, the title's start leads here.
// Small choice popups ask one after the other for the difficulty, whether to carry
// characters over from a cleared game's save (through the save/load window's carry-
// over list) and, after two clears, whether the story's variant is to be played; then
// the first scenario starts. Only clicks decide.
#pragma once
#include <cstdint>

#include "COMMON_TASK/choice_popup.h"
#include "screens/saveload/saveload_window.h"

constexpr int NEW_GAME_POPUP_MAX = 3;
constexpr int16_t NEW_GAME_PICTURE_BACK = 25008;
constexpr int16_t NEW_GAME_PICTURE_POPUPS = 25010;
// Game flag of the story's variant, read by the scenario scene.
constexpr int32_t NEW_GAME_VARIANT_FLAG = 50;

enum NewGamePopup : int16_t {
  NEW_GAME_DIFFICULTY = 0,
  NEW_GAME_CARRY_OVER = 1,
  NEW_GAME_VARIANT = 2,
};

// Frames of the decision blink before the popup leaves, and after it has left.
constexpr int16_t NEW_GAME_DECIDED_QUIET = 59;
constexpr uint32_t NEW_GAME_AFTER_LEAVE = 10;
// Frames after the carry-over list closed before the screen goes on.
constexpr int16_t NEW_GAME_LIST_WAIT = 24;

struct NewGameScreen {
  uint32_t frame;  // frames after a popup has left
  int16_t back_obj;
  int16_t state;  // 0 zoom in, 1 input, 2 decided, 3 carry-over list
  int16_t popup;  // index of the current popup in `order`
  int16_t decided_frame;
  int16_t list_closed;
  int16_t count;  // frames since the carry-over list closed
  int16_t list_opened;
  int32_t leaving;
  int32_t proceed;  // 1 go on to the next popup, 0 open the carry-over list
  int32_t pointer[2];
  ChoicePopup popups[NEW_GAME_POPUP_MAX];
  int16_t order[NEW_GAME_POPUP_MAX];
  SaveLoadWindow* window;
};

// Popups asked: min(clear count, 2) + 1.
int16_t NewGame_GetPopupCount();
// Rows of the difficulty popup: 3 after three clears or a difficulty unlock of 2.
int16_t NewGame_GetDifficultyRows();

void NewGame_SceneEntry();
void NewGame_Init(NewGameScreen* s);
void NewGame_TaskMain();
void NewGame_Update(NewGameScreen* s);

void NewGame_OnDifficulty(NewGameScreen* s, int16_t row);
void NewGame_OnCarryOverAnswer(NewGameScreen* s, int16_t row);
void NewGame_OnVariantAnswer(NewGameScreen* s, int16_t row);
