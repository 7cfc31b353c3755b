// Load from the title: a background behind the save/load window opened for loading.
// Choosing a slot leaves through the window's own scene change; backing out returns
// to the title once the window has slid away.
#pragma once
#include <cstdint>

#include "screens/saveload/saveload_window.h"

constexpr int16_t TITLE_LOAD_PICTURE = 25008;
// Frames from the start of the window's close to the title's request.
constexpr int16_t TITLE_LOAD_BACK_FRAMES = 64;

struct TitleLoadScreen {
  uint32_t frame;
  int16_t closing;      // 1 once the window started closing
  int16_t after_close;  // frames since then
  int16_t back_obj;
  SaveLoadWindow* window;  // the record of the window task
};

// Entry of scene 17 in the scene table: the screen's task, then the window's, so the
// screen runs first in every frame.
void TitleLoad_SceneEntry();
void TitleLoad_Init(TitleLoadScreen* screen);
void TitleLoad_TaskMain();
void TitleLoad_Update(TitleLoadScreen* screen);
