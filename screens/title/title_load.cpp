#include "screens/title/title_load.h"

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "screens/title/screen_sprites.h"

namespace {

// The window enters its closing state at the start of every close, by back, cancel or a
// load, so the count to the title starts there.
bool WindowIsClosing(const SaveLoadWindow* window) {
  return SaveLoad_GetState(window) == SAVELOAD_STATE_CLOSING;
}

}  // namespace

void TitleLoad_SceneEntry() {
  if (TitleLoadScreen* screen =
          Task_StartScene<TitleLoadScreen>(TitleLoad_TaskMain, TitleLoad_Init, "load from the title"))
    screen->window = SaveLoad_CreateWindow(-1);
}

void TitleLoad_Init(TitleLoadScreen* screen) {
  screen->frame = 0;
  screen->closing = 0;
  screen->after_close = 0;
  screen->window = nullptr;
  screen->back_obj = Screen_CreateBackground(TITLE_LOAD_PICTURE, true);
}

void TitleLoad_TaskMain() { TitleLoad_Update(static_cast<TitleLoadScreen*>(Task_GetBuffer())); }

void TitleLoad_Update(TitleLoadScreen* screen) {
  SaveLoadWindow* window = screen->window;
  if (screen->frame == 0 && window) SaveLoad_OpenLoad(window);
  // Without a window there is nothing to choose from: back as after a cancel.
  if (!window || WindowIsClosing(window)) screen->closing = 1;
  if (screen->closing == 1) {
    if (screen->after_close == TITLE_LOAD_BACK_FRAMES) System_RequestScene(SCENE_TITLE, 0);
    ++screen->after_close;
  }
  ++screen->frame;
}
