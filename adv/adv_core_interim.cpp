// interim: the system object's ADV words that the interpreter needs before they are
// built with the rest of the game-state words; that work deletes this file.
#include "SYSTEM/system.h"
#include "adv/adv_services.h"

int16_t System_IsAdvSkip() { return g_System.adv_skip; }
void System_SetAdvSkip(int16_t on) { g_System.adv_skip = on; }
void System_SetScenarioStatePtr(void* state) { g_System.scenario_state = state; }
