// interim: stand-ins for the services the core calls before their owners exist (the
// movie object). Each owner deletes its own block here when it lands (the linker then
// reports any duplicate left behind) and the callers include the real header instead.
// None of them creates a task; each records its call in the trace so tests can check
// the order of calls.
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
