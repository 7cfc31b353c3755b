// The effect tasks the commands start: each changes one sprite (and its shadow
// while it is on) or the camera a little every frame and ends itself. Unless a
// kind says otherwise an effect with count n makes n + 1 steps.
#include <cmath>
#include <cstdlib>
#include <new>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "battle/anime_engine.h"

namespace {

float F(int16_t v) { return static_cast<float>(v); }

template <typename Record>
Record* Start(TaskCallback callback, const Record& record) {
  const uint16_t task = Task_Create(callback, sizeof(Record));
  if (task == TASK_NONE) return nullptr;
  return new (Task_GetBufferByIndex(task)) Record(record);
}

template <typename Record>
Record* Self() {
  return static_cast<Record*>(Task_GetBuffer());
}

// The common ending: after the step at which the counter reaches n.
template <typename Record>
void CountStep(Record* r) {
  if (r->counter == r->n) {
    Task_EndSelf();
    return;
  }
  r->counter += 1;
}

struct MoveRecord {
  AnimeSlot* slot;
  int16_t dx, dy, dz, n, counter;
};
void MoveTask() {
  auto* r = Self<MoveRecord>();
  Object_AddPosition(r->slot->sprite, F(r->dx), F(r->dy), F(r->dz));
  if (r->slot->shadow_on == 1) Object_AddPosition(r->slot->shadow, F(r->dx), F(r->dy), F(r->dz));
  CountStep(r);
}

struct RotateRecord {
  AnimeSlot* slot;
  int16_t rx, ry, rz, n, counter;
};
void RotateTask() {
  auto* r = Self<RotateRecord>();
  Object_AddRotation(r->slot->sprite, F(r->rx), F(r->ry), F(r->rz));
  if (r->slot->shadow_on == 1) Object_AddRotation(r->slot->shadow, F(r->rx) + 270.0f, F(r->ry), F(r->rz));
  CountStep(r);
}

struct ScaleRecord {
  AnimeSlot* slot;
  float sx, sy, sz;
  int16_t n, counter;
};
void ScaleTask() {
  auto* r = Self<ScaleRecord>();
  Object_AddScale(r->slot->sprite, r->sx, r->sy, r->sz);
  if (r->slot->shadow_on == 1) Object_AddScale(r->slot->shadow, r->sx, r->sy, r->sz);
  CountStep(r);
}

struct FadeRecord {
  AnimeSlot* slot;
  int16_t delta, n, counter;
};
void FadeTask() {
  auto* r = Self<FadeRecord>();
  Object_AddAlpha(r->slot->sprite, r->delta);
  if (r->slot->shadow_on == 1) Object_AddAlpha(r->slot->shadow, static_cast<int16_t>(r->delta / 2));
  CountStep(r);
}

struct HopRecord {
  AnimeSlot* slot;
  int16_t height, quarter_waves, frames, counter;
  float step_x, last_y;
};
void HopTask() {
  auto* r = Self<HopRecord>();
  // A hop of no frames lands at its end point in one step (it would divide by zero).
  const int frames = r->frames < 1 ? 1 : r->frames;
  const double phase = r->quarter_waves * 3.14159265358979323846 * 0.5 * (r->counter + 1) / frames;
  const float v = static_cast<float>(r->height * std::sin(phase));
  const float dy = v - r->last_y;
  r->last_y = v;
  Object_AddPosition(r->slot->sprite, r->step_x, dy, 0.0f);
  if (r->slot->shadow_on == 1) Object_AddPosition(r->slot->shadow, r->step_x, dy, 0.0f);
  if (r->counter + 1 >= frames) {
    Task_EndSelf();
    return;
  }
  r->counter += 1;
}

struct FlipRecord {
  AnimePlayer* player;
  AnimeSlot* slot;
  int16_t first, pictures, per_picture, cycles;
  int16_t change, total, counter, picture_counter, cycle_counter, position;
};
// Flip is a flip loop of one cycle: both show pictures first + position in turn,
// per_picture frames each, and end on the last picture of the last cycle.
void FlipTask() {
  auto* r = Self<FlipRecord>();
  bool end = false;
  if (r->counter >= r->total) {
    r->position += 1;
    r->change = 1;
    end = true;
  } else if (r->picture_counter >= r->per_picture) {
    r->position += 1;
    r->change = 1;
    r->picture_counter = 0;
  }
  if (r->position >= r->pictures) {
    r->cycle_counter += 1;
    r->position = 0;
  }
  if (r->change == 1) {
    AnimePlayer_ShowPicture(r->player, r->slot, r->first + r->position);
    r->change = 0;
  }
  if (end) {
    Task_EndSelf();
    return;
  }
  r->counter += 1;
  r->picture_counter += 1;
}

struct ShakeRecord {
  int16_t amplitude, n, counter;
};
void ShakeTask() {
  auto* r = Self<ShakeRecord>();
  // No amplitude keeps the offset at 0 (and never divides by zero).
  const float x = r->amplitude > 0 ? F(static_cast<int16_t>(std::rand() % r->amplitude)) : 0.0f;
  const float y = r->amplitude > 0 ? F(static_cast<int16_t>(std::rand() % r->amplitude)) : 0.0f;
  g_Camera.shake.z = 0.0f;
  if (r->counter == r->n) {
    g_Camera.shake.x = g_Camera.shake.y = 0.0f;
    Task_EndSelf();
    return;
  }
  g_Camera.shake.x = x;
  g_Camera.shake.y = y;
  r->counter += 1;
}

struct TurnRecord {
  float pitch_step, yaw_step, distance_step;
  int16_t n, counter;
};
void TurnTask() {
  auto* r = Self<TurnRecord>();
  Camera_AddYaw(r->yaw_step);
  Camera_AddPitch(r->pitch_step);
  CameraRecord& c = g_Camera;
  c.distance += r->distance_step;
  Camera_CalcOrbitEye(&c.src_eye, &c.up, c.src_target, c.distance, {c.yaw, c.pitch, c.roll});
  c.angles_dirty = 0;
  CountStep(r);
}

struct CameraStepRecord {
  float dx, dy, dz;
  int16_t n, counter;
};
void CameraMoveTask() {
  auto* r = Self<CameraStepRecord>();
  Camera_MoveLocal(r->dx, r->dy, r->dz);
  CountStep(r);
}

// The shift moves the carrier where the move moves the sprite.
using ShiftRecord = MoveRecord;
void ShiftTask() {
  auto* r = Self<ShiftRecord>();
  Object_AddPosition(r->slot->carrier, F(r->dx), F(r->dy), F(r->dz));
  CountStep(r);
}

}  // namespace

void AnimeFx_StartMove(AnimeSlot* slot, int16_t dx, int16_t dy, int16_t dz, int16_t n) {
  Start(MoveTask, MoveRecord{slot, dx, dy, dz, n, 0});
}
void AnimeFx_StartRotate(AnimeSlot* slot, int16_t rx, int16_t ry, int16_t rz, int16_t n) {
  Start(RotateTask, RotateRecord{slot, rx, ry, rz, n, 0});
}
void AnimeFx_StartScale(AnimeSlot* slot, int16_t sx, int16_t sy, int16_t sz, int16_t n) {
  Start(ScaleTask, ScaleRecord{slot, F(sx) / 1000.0f, F(sy) / 1000.0f, F(sz) / 1000.0f, n, 0});
}
void AnimeFx_StartFade(AnimeSlot* slot, int16_t delta, int16_t n) {
  Start(FadeTask, FadeRecord{slot, delta, n, 0});
}
void AnimeFx_StartHop(AnimeSlot* slot, int16_t height, int16_t quarter_waves, int16_t distance,
                      int16_t frames) {
  const float step_x = frames >= 1 ? F(distance) / F(frames) : F(distance);
  Start(HopTask, HopRecord{slot, height, quarter_waves, frames, 0, step_x, 0.0f});
}
void AnimeFx_StartFlip(AnimePlayer* player, AnimeSlot* slot, int16_t first, int16_t count,
                       int16_t per_picture) {
  AnimeFx_StartFlipLoop(player, slot, first, count, per_picture, 1);
}
void AnimeFx_StartFlipLoop(AnimePlayer* player, AnimeSlot* slot, int16_t first, int16_t count,
                           int16_t per_picture, int16_t cycles) {
  // A first picture the preload could not take leaves the sprite as it is.
  if (first < 0) return;
  // Fewer than 2 pictures, less than a frame each or no cycle: the first picture is
  // shown and the flip ends (else its first step would leave the range).
  if (count < 2 || per_picture < 1 || cycles < 1) {
    AnimePlayer_ShowPicture(player, slot, first);
    return;
  }
  const int16_t total = static_cast<int16_t>((count * cycles - 1) * per_picture);
  Start(FlipTask, FlipRecord{player, slot, first, count, per_picture, cycles, 1, total, 0, 0, 0, 0});
}
void AnimeFx_StartCameraShake(int16_t amplitude, int16_t n) {
  Start(ShakeTask, ShakeRecord{amplitude, n, 0});
}
void AnimeFx_StartCameraTurn(int16_t pitch_step, int16_t yaw_step, int16_t distance_step, int16_t n) {
  Start(TurnTask, TurnRecord{F(pitch_step) / 100.0f, F(yaw_step) / 100.0f, F(distance_step) / 100.0f, n, 0});
}
void AnimeFx_StartCameraMove(int16_t dx, int16_t dy, int16_t dz, int16_t n) {
  Start(CameraMoveTask, CameraStepRecord{F(dx) / 100.0f, F(dy) / 100.0f, F(dz) / 100.0f, n, 0});
}
void AnimeFx_StartShift(AnimeSlot* slot, int16_t dx, int16_t dy, int16_t dz, int16_t n) {
  Start(ShiftTask, ShiftRecord{slot, dx, dy, dz, n, 0});
}
