// The save/load window: the list of the 50 save slots through which the player saves,
// loads and picks the game to carry over into a new one. A scene creates its task
// once (SaveLoad_TaskMain with a buffer of sizeof (SaveLoadWindow)), builds it with
// SaveLoad_Init, keeps it hidden and opens it on demand; it then watches the state
// word through SaveLoad_GetState and the done word through SaveLoad_IsDone.
//
// A window slides in from above over 24 frames, takes no input until it rests, and
// slides out again over 24 frames. States: list input, the back button's decision
// blink, closing (entered at the start of every close by back or cancel), the
// overwrite question, closed, and loaded (a load requested the slot's scene; the
// window stays on screen until the scene changes).
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"

constexpr int16_t SAVE_LIST_ROWS = 14;
constexpr int16_t SAVE_LIST_ROW_HEIGHT = 20;
constexpr int16_t SAVE_LIST_TOP_MAX = SAVE_SLOT_MAX - SAVE_LIST_ROWS;  // 36

constexpr int16_t SAVELOAD_STATE_LIST = 0;
constexpr int16_t SAVELOAD_STATE_DECIDED = 1;  // the back button blinks
constexpr int16_t SAVELOAD_STATE_CLOSING = 2;
constexpr int16_t SAVELOAD_STATE_CONFIRM = 3;  // the overwrite question is up
constexpr int16_t SAVELOAD_STATE_CLOSED = 4;
constexpr int16_t SAVELOAD_STATE_LOADED = 5;

constexpr int16_t SAVELOAD_MODE_SAVE = 0;
constexpr int16_t SAVELOAD_MODE_LOAD = 1;
constexpr int16_t SAVELOAD_MODE_CARRY_OVER = 2;

// The window's own picture (an item texture: frame decorations, captions, cursor,
// arrows, the save back button, labels 16-18) and the chapter labels 1-15.
constexpr int16_t SAVELOAD_WINDOW_PICTURE = 25013;
constexpr int16_t SAVELOAD_LABEL_PICTURE = 25015;

// Story codes: the chapter a slot was saved in, 1..18; 17 marks a cleared game, the
// only kind the carry-over list takes and a load passes over.
constexpr uint16_t SAVELOAD_CODE_CLEARED = 17;
// A header field that reads this (its type's all-ones) marks an empty slot.
constexpr uint16_t SAVELOAD_EMPTY16 = 0xFFFF;
constexpr uint8_t SAVELOAD_EMPTY8 = 0xFF;

// The task's work record. Items are window item numbers, strings digit strings.
struct SaveLoadWindow {
  int16_t state;
  int16_t ready;  // 1 once the opening slide ended; no input is read while 0
  int16_t done;   // 1 after a save, load or carry-over that fully reached the disk
  int16_t row;    // cursor row 0..13, -1 none
  uint16_t window;
  int16_t mode;
  // Read at every opening; an empty slot has story code, date and time all -1.
  SaveSlotHeader headers[SAVE_SLOT_MAX];
  int16_t cursor[3];       // left, middle, right
  int16_t cursor_glow[3];  // additive copies
  int16_t button, button_lit;
  int16_t arrow_up, arrow_down, arrow_up_lit, arrow_down_lit;  // the lit ones are the hit areas
  int16_t captions[3];                                         // window parts by mode; -1 none
  int16_t frame_texture;                                       // item-texture slots
  int16_t label_texture;
  int16_t row_hit[SAVE_LIST_ROWS];
  int16_t row_label[SAVE_LIST_ROWS];
  int16_t row_date[SAVE_LIST_ROWS];
  int16_t row_time[SAVE_LIST_ROWS];
  int16_t row_number[SAVE_LIST_ROWS];
  int16_t button_state;    // hover kind of the last frame: 0 hovered, 2 not
  int16_t pulse;           // frames since it changed
  int16_t button_decided;  // 1 during the decision blink
  int16_t blink;           // frames of that blink
  int16_t top;             // first visible slot, 0..SAVE_LIST_TOP_MAX
  int16_t pending_slot;    // the slot the overwrite question is about
  int16_t newest;          // newest occupied slot, -1 none
  // Counts the slides begun; a slide that is no longer the latest one stops, so a
  // window opened again while it still slides out is not closed behind the owner.
  int16_t slide_serial;
};

// frame_texture: the item-texture slot of the window's picture, -1 to load the default.
void SaveLoad_Init(SaveLoadWindow* window, int16_t frame_texture);
// A scene's window: its task, built with SaveLoad_Init; null when the task tree is full.
SaveLoadWindow* SaveLoad_CreateWindow(int16_t frame_texture);
void SaveLoad_Open(SaveLoadWindow* window, int16_t mode);
void SaveLoad_OpenSave(SaveLoadWindow* window);
void SaveLoad_OpenLoad(SaveLoadWindow* window);
void SaveLoad_OpenCarryOver(SaveLoadWindow* window);
void SaveLoad_Close(SaveLoadWindow* window);
int16_t SaveLoad_IsDone(const SaveLoadWindow* window);
// The state word; a missing window (its task could not be made) reads as closed.
int16_t SaveLoad_GetState(const SaveLoadWindow* window);

// The task callback: SaveLoad_Update on the task's record.
void SaveLoad_TaskMain();
void SaveLoad_Update(SaveLoadWindow* window);
// The back button against the pointer: 1 decided, -1 cancelled (right click or Esc
// anywhere), 0 nothing; during the decision blink 1 once the blink has ended.
int16_t SaveLoad_UpdateButton(SaveLoadWindow* window, int16_t x, int16_t y);
// The save, load or carry-over of the slot by mode: 1 when every transfer of it
// completed (a save: slot image, header and system block; a carry-over: the slot read
// and the system block), else 0.
int16_t SaveLoad_ApplySlot(SaveLoadWindow* window, int16_t slot);
void SaveLoad_RefreshRows(SaveLoadWindow* window, int16_t top);

// Scene 11: the window alone with its default pictures, closed.
void SaveLoad_SceneEntry();
