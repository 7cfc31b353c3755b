/*
 * Keeps the single global camera: game code sets a source eye and look-at directly or through yaw,
 * pitch, roll and distance, and Camera_Update composes them with shake into the eye and target the
 * renderer uses. Orbit derives the eye from the look-at and the angles. RecomputeAngles goes the
 * other way, but only after SetEye or SetTarget raised angles_dirty, so angle changes build on
 * where the camera actually is. Move and zoom tasks each keep a record pointing back to g_Camera
 * and end themselves once their frame count is reached; zoom_task and zoom_stop let
 * Camera_StopZoom reach a running zoom.
 */
#include "OBJECT/camera.h"

#include <cmath>

#include "SYSTEM/task_manager.h"

CameraRecord g_Camera;

namespace {

constexpr float kPi = 3.14159265358979f;
float Rad(float deg) { return deg * kPi / 180.0f; }
float Deg(float rad) { return rad * 180.0f / kPi; }

void Orbit(CameraRecord& c) {
  // Places the eye distance units from the source look-at along yaw and pitch; with roll 0 the up
  // vector's x and y become 0 and 1.
  Camera_CalcOrbitEye(&c.src_eye, &c.up, c.src_target, c.distance, {c.yaw, c.pitch, c.roll});
  // The eye now agrees with the angles, so they need no recomputation.
  c.angles_dirty = 0;
}

// Yaw and pitch from the eye's direction. With the eye on the look-at point there is
// no direction: the angles stay as they were instead of becoming NaN.
void RecomputeAngles(CameraRecord& c) {
  // Angles written by the angle functions are kept unless the eye or look-at was set directly
  // since.
  if (!c.angles_dirty) return;
  const float dx = c.src_eye.x - c.src_target.x, dy = c.src_eye.y - c.src_target.y,
              dz = c.src_eye.z - c.src_target.z;
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len > 0.0f) {
    // Yaw is measured in the x-z plane from +x towards +z and pitch is elevation, so an eye
    // straight above the look-at gives pitch 90.
    c.yaw = Deg(std::atan2(dz, dx));
    c.pitch = Deg(std::asin(dy / len));
  }
  c.angles_dirty = 0;
}

// A frame count below 1 would divide by zero: such a move or zoom takes one frame.
int16_t AtLeastOne(int16_t frames) { return frames < 1 ? int16_t{1} : frames; }

}  // namespace

void Camera_Reset() {
  CameraRecord& c = g_Camera;
  c.src_eye = {0, 0, -600};
  c.src_target = {0, 0, 0};
  c.up = {0, 1, 0};
  // Yaw 270 with pitch 0 gives cos 0 and sin -1, so Orbit puts the eye back at (0, 0, -600), the
  // point set above, facing +z.
  c.yaw = 270;
  c.pitch = 0;
  c.roll = 0;
  c.distance = 600;
  c.shake = {0, 0, 0};
  // -1 marks that no zoom task runs.
  c.zoom_task = -1;
  c.zoom_stop = 0;
  Orbit(c);
}

void Camera_Update() {
  CameraRecord& c = g_Camera;
  // Shake shifts eye and look-at alike, so it moves the view without turning it; x also gains and
  // y loses a fixed 0.5.
  c.eye = {c.src_eye.x + c.shake.x + 0.5f, c.src_eye.y + c.shake.y - 0.5f, c.src_eye.z + c.shake.z};
  c.target = {c.src_target.x + c.shake.x + 0.5f, c.src_target.y + c.shake.y - 0.5f,
              c.src_target.z + c.shake.z};
}

void Camera_SetEye(float x, float y, float z) {
  g_Camera.src_eye = {x, y, z};
  // Angles go stale; the next AddYaw or AddPitch derives them again from eye and look-at.
  g_Camera.angles_dirty = 1;
}

void Camera_SetTarget(float x, float y, float z) {
  g_Camera.src_target = {x, y, z};
  g_Camera.angles_dirty = 1;
}

void Camera_AddYaw(float degrees) {
  // Yaw is brought up to date first so the increment applies to the current view; the eye itself
  // moves only at the next Orbit or Camera_PlaceTarget.
  RecomputeAngles(g_Camera);
  g_Camera.yaw += degrees;
}

void Camera_AddPitch(float degrees) {
  RecomputeAngles(g_Camera);
  g_Camera.pitch += degrees;
}

// Inverse of Orbit: keeps the eye and puts the look-at distance units ahead along the angles, e.g.
// yaw 270, pitch 0, distance 600 from eye (0, 0, -600) gives look-at (0, 0, 0).
void Camera_PlaceTarget() {
  CameraRecord& c = g_Camera;
  const float y = Rad(c.yaw), p = Rad(c.pitch), r = Rad(c.roll);
  c.src_target = {c.src_eye.x - c.distance * std::cos(y) * std::cos(p),
                  c.src_eye.y - c.distance * std::sin(p),
                  c.src_eye.z - c.distance * std::sin(y) * std::cos(p)};
  c.up.x = std::sin(r);
  c.up.y = std::cos(r);
  c.angles_dirty = 0;
}

void Camera_CalcOrbitEye(CameraVec* eye, CameraVec* up, const CameraVec& centre, float distance,
                         const CameraVec& angles) {
  const float y = Rad(angles.x), p = Rad(angles.y), r = Rad(angles.z);
  *eye = {centre.x + distance * std::cos(y) * std::cos(p), centre.y + distance * std::sin(p),
          centre.z + distance * std::sin(y) * std::cos(p)};
  up->x = std::sin(r);
  up->y = std::cos(r);
}

void Camera_MoveLocal(float dx, float dy, float dz) {
  CameraRecord& c = g_Camera;
  // Turns a move given in view space into world space: a is the yaw measured from the reset yaw
  // 270, and p tilts the forward and up axes by the pitch.
  const float p = Rad(c.pitch), a = Rad(270.0f - c.yaw);
  const float fwd = dy * std::sin(p) + dz * std::cos(p);
  const float X = dx * std::cos(a) + fwd * std::sin(a);
  const float Y = dy * std::cos(p) - dz * std::sin(p);
  // At yaw 270 and pitch 0 both angles are 0, so (dx, dy, dz) is added unchanged; at pitch 90, dz
  // moves along world -y.
  const float Z = -dx * std::sin(a) + fwd * std::cos(a);
  // Eye and look-at shift by the same amount, so angles and distance stay as they were.
  c.src_eye = {c.src_eye.x + X, c.src_eye.y + Y, c.src_eye.z + Z};
  c.src_target = {c.src_target.x + X, c.src_target.y + Y, c.src_target.z + Z};
}

void Camera_MoveTargetTo(float x, float y, float z, int16_t frames) {
  frames = AtLeastOne(frames);
  const uint16_t task = Task_Create(Camera_MoveTargetTask, sizeof(CameraMoveRecord));
  // Without a task slot the camera is left as it is.
  if (task == TASK_NONE) return;
  auto* r = static_cast<CameraMoveRecord*>(Task_GetBufferByIndex(task));
  if (!r) return;
  CameraRecord& c = g_Camera;
  r->camera = &c;
  // The step starts from the composed target of the last Camera_Update, e.g. from x 0 to 100 over
  // 4 frames each frame adds 25.
  r->step = {(x - c.target.x) / frames, (y - c.target.y) / frames, (z - c.target.z) / frames};
  r->target = {x, y, z};
  r->frame = 0;
  r->frames = frames;
}

CameraZoomRecord* Camera_ZoomBy(float delta, int16_t frames) {
  frames = AtLeastOne(frames);
  const uint16_t task = Task_Create(Camera_ZoomTask, sizeof(CameraZoomRecord));
  if (task == TASK_NONE) return nullptr;
  auto* r = static_cast<CameraZoomRecord*>(Task_GetBufferByIndex(task));
  if (!r) return nullptr;
  r->camera = &g_Camera;
  // E.g. delta 100 over 4 frames lengthens the distance by 25 each frame; a negative delta brings
  // the eye closer.
  r->step = delta / frames;
  r->frame = 0;
  r->frames = frames;
  // Only the latest zoom's task number is kept; Camera_StopZoom and Camera_ZoomTask use it.
  g_Camera.zoom_task = static_cast<int16_t>(task);
  g_Camera.zoom_stop = 0;
  return r;
}

void Camera_StopZoom() {
  // Only raises a flag: the running zoom sees it on its next frame and ends there, keeping the
  // distance reached so far.
  if (g_Camera.zoom_task != -1) g_Camera.zoom_stop = 1;
}

void Camera_SaveSlot(int i) {
  if (i < 0 || i > 3) return;
  // The source eye and look-at are saved, without shake.
  g_Camera.save[i] = {g_Camera.src_eye, g_Camera.src_target, g_Camera.up};
}

// Perspective matrix in the row-vector layout where w takes the view z; fov_h and fov_v are full
// angles in degrees.
void Camera_BuildProjection(host::gfx::Mat4* out, float fov_h, float fov_v, float zn, float zf) {
  *out = host::gfx::Mat4{};
  // A 90 degree field gives tan 45 = 1, so a scale of 1.
  out->m[0][0] = 1.0f / std::tan(Rad(fov_h) / 2.0f);
  out->m[1][1] = 1.0f / std::tan(Rad(fov_v) / 2.0f);
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  // With these two terms depth zn maps to 0 and zf to 1 after the divide by w; e.g. zn 1 and zf
  // 1000 give 1000/999 and -1000/999.
  out->m[3][2] = -zn * zf / (zf - zn);
}

// Runs once per frame: moves the source look-at one step and re-orbits, so the eye follows at the
// same angles and distance, and ends after frames steps.
void Camera_MoveTargetTask() {
  auto* r = static_cast<CameraMoveRecord*>(Task_GetBuffer());
  CameraRecord& c = *r->camera;
  ++r->frame;
  c.src_target = {c.src_target.x + r->step.x, c.src_target.y + r->step.y, c.src_target.z + r->step.z};
  Orbit(c);
  if (r->frame >= r->frames) Task_EndSelf();
}

void Camera_ZoomTask() {
  auto* r = static_cast<CameraZoomRecord*>(Task_GetBuffer());
  CameraRecord& c = *r->camera;
  ++r->frame;
  if (!c.zoom_stop) {
    c.distance += r->step;
    Orbit(c);
  } else {
    // A stop request skips the step and makes the end test below pass this frame.
    r->frame = r->frames;
  }
  if (r->frame >= r->frames) {
    // Clearing zoom_task makes a later Camera_StopZoom do nothing.
    c.zoom_task = -1;
    Task_EndSelf();
  }
}
