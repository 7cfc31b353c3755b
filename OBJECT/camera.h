// The single 3D camera: source eye and look-at as game code sets them, the composed
// pair the renderer looks through (plus shake), orbit angles and the move/zoom tasks.
#pragma once
#include <cstdint>

#include "host/gfx/math.h"

struct CameraVec {
  float x, y, z;
};

struct CameraSaveSlot {
  CameraVec eye, target, up;
};

struct CameraRecord {
  CameraVec eye, target;          // composed
  CameraVec src_eye, src_target;  // as set
  CameraVec up;
  CameraSaveSlot save[4];
  CameraVec shake;
  int32_t angles_dirty;
  float yaw, pitch, roll;  // degrees
  float distance;
  int16_t zoom_task;
  int32_t zoom_stop;
};
extern CameraRecord g_Camera;

struct CameraMoveRecord {
  CameraRecord* camera;
  CameraVec step;
  CameraVec target;
  int16_t frame;
  int16_t frames;
};
struct CameraZoomRecord {
  CameraRecord* camera;
  float step;
  int16_t frame;
  int16_t frames;
};

void Camera_Reset();
void Camera_Update();
void Camera_SetEye(float x, float y, float z);
void Camera_SetTarget(float x, float y, float z);
void Camera_AddYaw(float degrees);
void Camera_AddPitch(float degrees);
void Camera_PlaceTarget();
// angles: (yaw, pitch, roll) in degrees. Writes eye and the up vector's x and y.
void Camera_CalcOrbitEye(CameraVec* eye, CameraVec* up, const CameraVec& centre, float distance,
                         const CameraVec& angles);
void Camera_MoveLocal(float dx, float dy, float dz);
void Camera_MoveTargetTo(float x, float y, float z, int16_t frames);
CameraZoomRecord* Camera_ZoomBy(float delta, int16_t frames);
void Camera_StopZoom();
void Camera_SaveSlot(int i);
void Camera_BuildProjection(host::gfx::Mat4* out, float fov_h, float fov_v, float zn, float zf);
void Camera_MoveTargetTask();
void Camera_ZoomTask();
