// The save/load window: the list of the 50 save slots through which the player saves
// and loads. A scene creates its task once, keeps it hidden and opens it on demand;
// it then watches the record's state word.
#pragma once
#include <cstdint>

// interim: only the words the scenes read exist until the window itself is built.
struct SaveLoadWindow {
  int16_t mode;
  int16_t state;  // 2 closed; 5 a slot was loaded and its scene requested
  int16_t done;   // 1 after a completed save or load
};

constexpr int16_t SAVELOAD_STATE_CLOSED = 2;
constexpr int16_t SAVELOAD_STATE_LOADED = 5;

// frame_texture: the window-item texture of the frame, -1 to load the default.
void SaveLoad_Init(SaveLoadWindow* window, int16_t frame_texture);
void SaveLoad_TaskMain();
void SaveLoad_OpenSave(SaveLoadWindow* window);
void SaveLoad_OpenLoad(SaveLoadWindow* window);
