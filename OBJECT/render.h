// What the renderer offers besides Object_RenderFrame (declared in object.h).
#pragma once
#include <cstdint>

#include "host/gfx/math.h"

// The marks around the drawing of one frame. An observer (a profiler, a test that
// makes a draw take time on a fake clock) may watch them; null removes it.
void System_MarkDrawBegin();
void System_MarkDrawEnd();
using DrawMarkObserver = void (*)(int is_end);
void Object_SetDrawMarkObserver(DrawMarkObserver observer);

// The view and projection a frame is drawn with, from the camera's composed eye and
// look-at (Camera_Update composes them).
void Object_GetViewProjection(host::gfx::Mat4* view, host::gfx::Mat4* projection);
// The world matrix of an object as it stands now, from its own and its parents'
// positions and turns rather than from the last frame drawn; with_scale adds its own
// scale as its drawing does. A billboard's turn is left out: its origin is the same.
host::gfx::Mat4 Object_ComputeWorldMatrix(int16_t object_no, bool with_scale);
