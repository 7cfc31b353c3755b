// Where the pointer is on the board and what it rests on: the pointer's ray onto the
// board's plane, an object's screen pixel, and the hit tests of squads and points.
#include <cmath>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "OBJECT/render.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_map_words.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_route.h"
#include "sim/map_scene.h"
#include "sim/shared/map_location.h"

namespace {

using namespace host::gfx;

// The hit tests and the pointer math treat the screen as 640 by 480 pixels.
constexpr float kScreenW = 640.0f, kScreenH = 480.0f;

// Row 3 of the world matrix holds its translation, so this is the object's origin in world space.
Vec3 WorldOrigin(int16_t object) {
  const Mat4 w = Object_ComputeWorldMatrix(object, false);
  return {w.m[3][0], w.m[3][1], w.m[3][2]};
}

// The camera's composed eye as the next frame draws it.
Mat4 ViewProjection() {
  Camera_Update();
  Mat4 view, projection;
  Object_GetViewProjection(&view, &projection);
  return MatrixMultiply(view, projection);
}

}  // namespace

// Unprojects the pixel at depths 0 and 1 into a world-space ray, meets it with the mesh's plane
// and returns the hit in mesh coordinates. It returns false, leaving out unset, when either matrix
// has no inverse or the ray misses the plane.
bool Map_ProjectPointer(int16_t object, float x, float y, float out[2]) {
  const auto inverse = MatrixInverse(ViewProjection());
  const Mat4 mesh = Object_ComputeWorldMatrix(object, true);
  const auto to_mesh = MatrixInverse(mesh);
  if (!inverse || !to_mesh) return false;
  // Pixels to normalized device coordinates, with y flipped: x 320 gives 0 and x 0 gives -1; y 0
  // gives 1 and y 480 gives -1.
  const float nx = x / (kScreenW / 2) - 1.0f, ny = 1.0f - y / (kScreenH / 2);
  const Vec3 near_point = Vec3TransformCoord({nx, ny, 0.0f}, *inverse);
  const Vec3 far_point = Vec3TransformCoord({nx, ny, 1.0f}, *inverse);
  // The mesh is flat in its own z = 0.
  const Plane plane =
      PlaneFromPoints(Vec3TransformCoord({0, 0, 0}, mesh), Vec3TransformCoord({1, 0, 0}, mesh),
                      Vec3TransformCoord({0, 1, 0}, mesh));
  const auto hit = PlaneIntersectLine(plane, near_point, far_point);
  if (!hit) return false;
  const Vec3 local = Vec3TransformCoord(*hit, *to_mesh);
  out[0] = local.x;
  out[1] = local.y;
  return true;
}

void Map_UpdateCursorMapPos(MapScene* s) {
  const int32_t* mouse = Key_GetMousePos();
  float p[2];
  if (!Map_ProjectPointer(static_cast<int16_t>(s->view.mesh_object), static_cast<float>(mouse[0]),
                          static_cast<float>(mouse[1]), p))
    return;
  // Mesh-local coordinates become view pixels with y turned downward: local (0, 0) gives (256,
  // 240), and local y 240 gives 0.
  s->cursor_map_x = p[0] + 256.0f;
  s->cursor_map_y = 240.0f - p[1];
}

void Map_GetPointerMapPixel(const MapScene* s, int32_t out[2]) {
  // Each scroll step is one 256 by 240 view, so cursor x 100 with scroll_x 2 gives 612.
  out[0] = static_cast<int32_t>(s->cursor_map_x) + 256 * s->view.scroll_x;
  out[1] = static_cast<int32_t>(s->cursor_map_y) + 240 * s->view.scroll_y;
}

void Map_ObjectToScreen(int16_t object, int16_t out[2]) {
  const Vec3 p = Vec3TransformCoord(WorldOrigin(object), ViewProjection());
  // The inverse of the pixel mapping in Map_ProjectPointer: x -1..1 spreads over 0..640, and y is
  // flipped.
  out[0] = static_cast<int16_t>((p.x + 1.0f) * (kScreenW / 2));
  out[1] = static_cast<int16_t>((1.0f - p.y) * (kScreenH / 2));
}

void Map_ObjectToScreenCentred(int16_t object, int16_t out[2]) {
  const Vec3 o = WorldOrigin(object);
  // Keeps the live projection but swaps in a view orbiting the object at distance 400, so the
  // pixel is where the object would show with the camera centred on it.
  CameraVec eye, up{0, 1, 0};
  Camera_CalcOrbitEye(&eye, &up, {o.x, o.y, o.z}, 400.0f, {40.0f, 0.0f, 0.0f});
  Mat4 view, projection;
  Object_GetViewProjection(&view, &projection);
  view = MatrixLookAtLH({eye.x, eye.y, eye.z}, o, {up.x, up.y, up.z});
  const Vec3 p = Vec3TransformCoord(o, MatrixMultiply(view, projection));
  out[0] = static_cast<int16_t>((p.x + 1.0f) * 0.5f * kScreenW);
  out[1] = static_cast<int16_t>((1.0f - p.y) * 0.5f * kScreenH);
}

int16_t Map_HitSquad(const MapScene* s, int32_t x, int32_t y) {
  for (int16_t i = 0; i < MAP_UNIT_MAX; ++i) {
    const MapUnit& u = s->units[i];
    if (!u.in_use || !u.visible) continue;
    const int32_t sx = u.x - 256 * s->view.scroll_x, sy = u.y - 240 * s->view.scroll_y;
    // Tilted, a sprite lower on the screen stands taller above its foot.
    const int32_t top =
        s->view.mode == 0 ? static_cast<int32_t>(-32.0f - static_cast<float>(480 - sy) * 7.0f / 120.0f) : -32;
    const int32_t dx = x - sx, dy = y - sy;
    // The box is 22 pixels wide, from top down to 9 pixels above the foot. The lowest index wins.
    if (dx >= -11 && dx < 11 && dy >= top && dy < -8) return i;
  }
  return -1;
}

int16_t Map_HitPoint(int32_t x, int32_t y) {
  const int16_t count = World_GetPointCount();
  for (int16_t p = 1; p < count; ++p) {
    int16_t type = Map_GetPointType(p);
    // A type outside the table takes the size of type 0.
    if (type < 0 || type >= POINT_HIT_TYPES) type = 0;
    const int32_t w = POINT_HIT_SIZE[type][0], h = POINT_HIT_SIZE[type][1];
    int32_t pos[2];
    Map_GetLocationPos(pos, p);
    // The box is centred on the point: with w 16 and x 100, x 92..107 hit. Point 0 is never
    // tested, so 0 means no hit.
    const int32_t dx = x - (pos[0] - w / 2), dy = y - (pos[1] - h / 2);
    if (dx >= 0 && dx < w && dy >= 0 && dy < h) return p;
  }
  return 0;
}

int16_t Map_SquadUnderPointer(const MapScene* s) {
  // Cursor coordinates carry no scroll, to match the scroll that Map_HitSquad subtracts from unit
  // positions.
  return Map_HitSquad(s, static_cast<int32_t>(s->cursor_map_x), static_cast<int32_t>(s->cursor_map_y));
}
