// The scenario words of the system object.
#include "SYSTEM/system.h"

// The script number is also set by SaveData_StoreSlotImage and SaveData_StashScenarioState from
// the scenario they are given.
int16_t System_GetAdvScript() { return g_System.adv_script; }
void System_SetAdvScript(int16_t script) { g_System.adv_script = script; }
// The resume line is that scenario's message_count, stored by the same two calls.
int16_t System_GetAdvResumeLine() { return g_System.adv_resume_line; }
void System_SetAdvResumeLine(int16_t count) { g_System.adv_resume_line = count; }
// SaveData_StoreSlotImage raises this mark; applying or carrying over the loaded slot, a refused
// pending image and System_Init clear it.
int16_t System_IsAdvRestorePending() { return g_System.adv_restore_pending; }
int16_t System_IsReplayMode() { return g_System.replay_mode; }
void System_SetReplayMode(int16_t on) { g_System.replay_mode = on; }
int16_t System_IsAdvMenuOpen() { return g_System.adv_menu_open; }
void System_SetAdvMenuOpen(int16_t open) { g_System.adv_menu_open = open; }
int16_t System_IsAdvSkip() { return g_System.adv_skip; }
void System_SetAdvSkip(int16_t on) { g_System.adv_skip = on; }
// Only the pointer is kept: slot saves copy a whole ScenarioState out of it and an applied slot
// copies one into it.
void System_SetScenarioStatePtr(void* state) { g_System.scenario_state = state; }
