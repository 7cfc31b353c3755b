// interim: the save window and the scene's screen interface do not exist yet.
// These stand-ins let a script run to its end in the game: the save window reads
// as closed. Each later piece deletes its block here.
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"

// interim: save window.
void SaveLoad_OpenSave() {}
int16_t SaveLoad_GetWindowState() { return 2; }

// interim: the scene's screen interface and picture stack.
void Adv_ShowWindow() { g_AdvInterpreter.window_shown = 1; }
void Adv_ReloadAfterSkip() {}
