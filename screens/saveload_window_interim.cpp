// interim: the save/load window is not built yet. It stays closed: opening it for a
// save or a load closes it again at once, so the scenes that own one go on.
#include "screens/saveload_window.h"

#include "platform/AppLog.h"

void SaveLoad_Init(SaveLoadWindow* window, int16_t) {
  window->mode = 0;
  window->state = SAVELOAD_STATE_CLOSED;
  window->done = 0;
}

void SaveLoad_TaskMain() {}

void SaveLoad_OpenSave(SaveLoadWindow* window) {
  APP_LOG(1, "save window: not built yet, nothing saved\n");
  window->state = SAVELOAD_STATE_CLOSED;
}

void SaveLoad_OpenLoad(SaveLoadWindow* window) {
  APP_LOG(1, "load window: not built yet, nothing loaded\n");
  window->state = SAVELOAD_STATE_CLOSED;
}
