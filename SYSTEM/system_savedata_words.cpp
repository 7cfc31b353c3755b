// The save-scene word: which scene a slot saved now was saved from (1 a scenario, 0
// the map).
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"

int16_t System_GetSaveScene() { return g_System.save_scene; }
void System_SetSaveScene(int16_t scene) { g_System.save_scene = scene; }
