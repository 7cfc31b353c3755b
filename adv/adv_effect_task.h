// The task frame shared by the story scene's effects: each effect is a work record
// and a step function that advances it one frame and returns true on its last one
// (with its end values in place). The task ends itself after that step and, for a
// counted effect, releases the wait and lowers the effect counter.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_interpreter.h"
#include "platform/AppLog.h"

namespace adv_effect {

// At least one frame, and one frame in skip mode.
inline int32_t Duration(int32_t frames) {
  if (System_IsSkipMode()) return 1;
  return frames < 1 ? 1 : frames;
}
// The frame count a per-frame amount is multiplied by when skip mode shortens the
// effect to one frame (1 otherwise).
inline int32_t SkipFactor(int32_t frames) {
  if (!System_IsSkipMode()) return 1;
  return frames < 1 ? 1 : frames;
}

// The texture window of a quad object (corners bottom-left, top-left,
// bottom-right, top-right, as the layer quads are laid out).
inline void SetQuadWindow(int16_t object_no, float u0, float v0, float u1, float v1) {
  ObjectRecord* object = Object_GetPointer(object_no);
  if (!object || Polygon_GetVertexCount(object->polygon_no) < 4) return;
  auto* q = static_cast<VERTEX_2D*>(Polygon_Lock(object->polygon_no));
  if (!q) return;
  Polygon_SetVertexUv(&q[0], u0, v1);
  Polygon_SetVertexUv(&q[1], u0, v0);
  Polygon_SetVertexUv(&q[2], u1, v1);
  Polygon_SetVertexUv(&q[3], u1, v0);
  Polygon_Unlock(object->polygon_no);
}

// The end of a counted effect.
inline void EndCounted() {
  if (Adv_GetWaitMode() != 0) Adv_ReleaseWait();
  Adv_EffectDone();
}

template <class Work, bool (*Step)(Work&), bool kCounted>
void Task() {
  auto* work = static_cast<Work*>(Task_GetBuffer());
  if (!work) return;
  if (!Step(*work)) return;
  Task_EndSelf();
  if (kCounted) EndCounted();
}

// Creates the effect's task with a copy of work. Without a task a counted effect's
// steps run to the end at once, so its end state is in place and nothing waits for
// it; an endless one (or one whose end state is its start, kFinishWithoutTask
// false) is not started. Returns the task number, or TASK_NONE.
template <class Work, bool (*Step)(Work&), bool kCounted = true, bool kFinishWithoutTask = kCounted>
uint16_t Start(const Work& work, const char* what) {
  static_assert(std::is_trivially_copyable_v<Work>);
  const uint16_t task = Task_Create(Task<Work, Step, kCounted>, sizeof(Work));
  void* buffer = task == TASK_NONE ? nullptr : Task_GetBufferByIndex(task);
  if (!buffer) {
    APP_LOG(0, "ADV: no task for the effect %s, its end state is set at once\n", what);
    if (kFinishWithoutTask) {
      Work local = work;
      while (!Step(local)) {
      }
    }
    return TASK_NONE;
  }
  std::memcpy(buffer, &work, sizeof(Work));
  return task;
}

}  // namespace adv_effect
