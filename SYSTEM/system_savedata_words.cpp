// The save-scene word: which scene a slot saved now was saved from. In a file of its
// own because the scenario library's interim game-state words still define the same
// two functions; the linker then takes theirs and leaves this file out.
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"

int16_t System_GetSaveScene() { return g_System.save_scene; }
void System_SetSaveScene(int16_t scene) { g_System.save_scene = scene; }
