// interim: stand-ins for the services the core calls before their owners exist (the
// movie object, the world words, the new-game reset). Each owner deletes its own
// block here when it lands (the linker then reports any duplicate left behind) and the callers include the
// real header instead. None of them creates a task; each records its call in the trace so tests can check the
// order of calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Trace of interim calls (for tests) --------------------------------------
std::vector<std::string>& Interim_Trace();
void Interim_ResetState();  // trace, objects, flags below back to their start values

// ---- Platform layer: device and movie -----------------------------------------
// The device's reset and texture-depth probe are real: platform/LibD3D.h; the
// movie object is real: platform/LibDShow.h.
#include "platform/LibD3D.h"
// LibSystem_LoadGestureApi is real: platform/TouchGesture.h.
#include "platform/TouchGesture.h"

// ---- Game core pieces not built yet ----------------------------------------------
// interim: the world words the shared map handlers set, until the world state
// exists; each records its call.
void World_SetStageNo(int16_t stage);
void World_UnlockFacility(int16_t type);
// interim: the world-state services the characters and the point table call, until
// the bases, queues and map words exist. Each records its call (with its argument)
// and does nothing else: the stock gains nothing, no training order is dropped
// (-1: none), the turn-script word is not set. The counts read the saved words as
// they stand and the point count follows the map variant word (250, 115, 127).
int World_AddManaStock(int amount);
int World_CancelTraining(int16_t chara);
int16_t World_GetFallenCharaCount();
int16_t World_GetReturnedCharaCount();
void World_SetTurnScriptPending(int16_t flag);
int16_t World_GetPointCount();
// interim: System_ResetGameState, until the game-state words and the new-game reset exist.
void System_ResetGameState();
// interim: the script-after-ending word, until the game-state words exist. It holds the
// ADV script the ending starts when it leaves (-1 as in a new game, and after
// Interim_ResetState); the getter and the setter record their calls.
int16_t System_GetScriptAfterEnding();
void System_SetScriptAfterEnding(int16_t script);
