// What the renderer offers besides Object_RenderFrame (declared in object.h).
#pragma once

// The marks around the drawing of one frame. An observer (a profiler, a test that
// makes a draw take time on a fake clock) may watch them; null removes it.
void System_MarkDrawBegin();
void System_MarkDrawEnd();
using DrawMarkObserver = void (*)(int is_end);
void Object_SetDrawMarkObserver(DrawMarkObserver observer);
