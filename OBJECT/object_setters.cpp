// Setters store values and raise dirty flags; the renderer does the work once per
// drawn frame however often they were called.
#include <algorithm>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "SYSTEM/task_manager.h"

// Declares the record pointer o in the calling function and returns from it when Object_GetPointer
// finds no record, so every setter below does nothing for an unknown number. The bare return takes
// the caller's semicolon, so the macro only fits functions that return void.
#define WITH_OBJECT(n)                    \
  ObjectRecord* o = Object_GetPointer(n); \
  if (!o) return

namespace {

// Position, rotation and scale are set or moved as triples.
void Store3(float* v, float x, float y, float z, bool add) {
  // With add true the triple is moved by (x, y, z); otherwise it is replaced. Adding (5, 0, 0) to
  // {10, 0, 0} gives {15, 0, 0}.
  v[0] = add ? v[0] + x : x;
  v[1] = add ? v[1] + y : y;
  v[2] = add ? v[2] + z : z;
}

void Position(int16_t n, float x, float y, float z, bool add) {
  WITH_OBJECT(n);
  // The three fields are copied into an array so that one helper serves position, rotation and
  // scale alike, then copied back.
  float v[3] = {o->pos_x, o->pos_y, o->pos_z};
  Store3(v, x, y, z, add);
  o->pos_x = v[0], o->pos_y = v[1], o->pos_z = v[2];
  o->pos_dirty = 1;
}

void Rotation(int16_t n, float x, float y, float z, bool add) {
  WITH_OBJECT(n);
  float v[3] = {o->rot_x, o->rot_y, o->rot_z};
  Store3(v, x, y, z, add);
  o->rot_x = v[0], o->rot_y = v[1], o->rot_z = v[2];
  o->rot_dirty = 1;
  // Object_BuildQuad2D never clears rotated. From here on it turns the corners by rot_z whenever
  // it rewrites them.
  o->rotated = 1;
}

void Scale(int16_t n, float x, float y, float z, bool add) {
  WITH_OBJECT(n);
  float v[3] = {o->scale_x, o->scale_y, o->scale_z};
  Store3(v, x, y, z, add);
  o->scale_x = v[0], o->scale_y = v[1], o->scale_z = v[2];
  o->scale_dirty = 1;
  // scaled also stays set. Object_BuildQuad2D multiplies the corners by scale_x and scale_y, and
  // Object_DrawTree folds scale_matrix into final_matrix for a 3D object.
  o->scaled = 1;
}

}  // namespace

void Object_SetPosition(int16_t n, float x, float y, float z) { Position(n, x, y, z, false); }
void Object_AddPosition(int16_t n, float dx, float dy, float dz) { Position(n, dx, dy, dz, true); }
void Object_SetRotation(int16_t n, float x, float y, float z) { Rotation(n, x, y, z, false); }
void Object_AddRotation(int16_t n, float dx, float dy, float dz) { Rotation(n, dx, dy, dz, true); }
void Object_SetScale(int16_t n, float x, float y, float z) { Scale(n, x, y, z, false); }
void Object_AddScale(int16_t n, float dx, float dy, float dz) { Scale(n, dx, dy, dz, true); }

void Object_SetAlpha(int16_t n, uint8_t a) {
  WITH_OBJECT(n);
  o->alpha = a;
  o->alpha_dirty = 1;
}

void Object_AddAlpha(int16_t n, int16_t d) {
  WITH_OBJECT(n);
  // The sum is taken in int before clamping. 250 + 10 gives 255 and 5 - 20 gives 0, instead of
  // wrapping around in uint8_t.
  o->alpha = static_cast<uint8_t>(std::clamp(o->alpha + d, 0, 255));
  o->alpha_dirty = 1;
}

void Object_SetColor(int16_t n, uint8_t r, uint8_t g, uint8_t b) {
  WITH_OBJECT(n);
  o->red = r;
  o->green = g;
  o->blue = b;
  o->color_dirty = 1;
}

void Object_SetPivot(int16_t n, float x, float y) {
  WITH_OBJECT(n);
  o->pivot_x = x;
  o->pivot_y = y;
  // pivot_mode makes Object_BuildRotationMatrix place the object at pos minus pivot, and makes
  // Object_BuildScaleMatrix offset by scale times pivot. pos_dirty is raised too, because
  // Object_Draw2D's dirty test does not look at pivot_dirty.
  o->pivot_mode = 1;
  o->pos_dirty = 1;
  o->pivot_dirty = 1;
}

void Object_SetSize(int16_t n, float width, float height) {
  WITH_OBJECT(n);
  // Only Object_BuildQuad2D reads width and height; pos_dirty makes it rebuild the corners from
  // them.
  o->width = width;
  o->height = height;
  o->pos_dirty = 1;
}

void Object_SetTexture(int16_t n, int16_t texture_no) {
  WITH_OBJECT(n);
  // No flag is needed: Object_DrawPrimitive compares texture_no with the last bound texture on
  // every draw.
  o->texture_no = texture_no;
}

// A new polygon holds its creator's corners, colour and alpha: the object's own
// values must be written into it at the next draw, so the flags are raised.
void Object_SetPolygon(int16_t n, int16_t polygon_no) {
  WITH_OBJECT(n);
  o->polygon_no = polygon_no;
  o->pos_dirty = o->alpha_dirty = o->color_dirty = 1;
}

void Object_SetIndexBuffer(int16_t n, int16_t index_buffer_no) {
  WITH_OBJECT(n);
  // Object_DrawPrimitive rebinds the index buffer whenever this number differs from the one drawn
  // before.
  o->index_buffer_no = index_buffer_no;
}

void Object_SetBlendMode(int16_t n, int16_t mode) {
  WITH_OBJECT(n);
  // Read by Object_ApplyBlendMode at each draw; the device changes only when the mode differs from
  // the previous object's.
  o->blend_mode = mode;
}

void Object_SetCombineMode(int16_t n, int16_t mode) {
  WITH_OBJECT(n);
  o->combine_mode = mode;
}

void Object_SetFilter(int16_t n, int16_t mode) {
  WITH_OBJECT(n);
  o->filter_mode = mode;
}

void Object_SetGeometryMode(int16_t n, int16_t mode) {
  WITH_OBJECT(n);
  // Mode 1 makes Object_Draw2D rebuild the corners from size, pivot, scale and rotation. Any other
  // value writes only colours.
  o->geometry_mode = mode;
}

void Object_SetBillboard(int16_t n, int16_t flag) {
  WITH_OBJECT(n);
  // Object_ComposeWorldMatrix swaps the object's parent-combined rotation for the camera-facing
  // billboard_matrix.
  o->billboard = flag;
}

void Object_SetBackLayer(int16_t n, int16_t flag) {
  WITH_OBJECT(n);
  // A 2D object with back_layer 1 is drawn only in pass 5, which runs before the 3D passes.
  o->back_layer = flag;
}

void Object_SetMatrixMode(int16_t n, int16_t mode) {
  if (static_cast<uint16_t>(n) >= OBJECT_MAX) return;
  Object_GetPointer(n)->matrix_mode = mode;
}

void Object_RotateTexture90(int16_t n) {
  WITH_OBJECT(n);
  // The UVs are turned a quarter and width and height are swapped, so the quad's shape follows the
  // turned picture. pos_dirty makes the corners be rebuilt.
  if (o->kind != OBJECT_KIND_2D) return;
  Polygon_RotateUv(o->polygon_no);
  std::swap(o->width, o->height);
  o->pos_dirty = 1;
}

// ---- blink

void Object_StartBlink(int16_t n, int16_t period, int16_t limit, uint8_t a, uint8_t b) {
  ObjectRecord* o = Object_GetPointer(n);
  if (!o) return;
  // A period of 0 would divide by zero; such a blink reverses every frame.
  if (period < 1) period = 1;
  // The blink runs as a task that calls Object_BlinkTask with a BlinkRecord in its buffer.
  // blink_task keeps the task number so that Object_StopBlink can remove it.
  const uint16_t task = Task_Create(Object_BlinkTask, sizeof(BlinkRecord));
  if (task == TASK_NONE) return;
  auto* r = static_cast<BlinkRecord*>(Task_GetBufferByIndex(task));
  if (!r) return;
  o->blink_task = static_cast<int16_t>(task);
  r->object_no = static_cast<uint16_t>(n);
  // The bounds hold whichever of a and b is larger; the blink starts at a and heads toward b.
  r->upper = std::max(a, b);
  r->lower = std::min(a, b);
  r->period = period;
  // The difference is divided as integers, so the step is truncated. With a 0, b 255 and period
  // 10, the step is 25, and alpha reaches 250 after ten steps.
  r->step = static_cast<float>((static_cast<int32_t>(b) - static_cast<int32_t>(a)) / period);
  r->frame = 0;
  r->reversals = 0;
  r->limit = limit;
  r->alpha = static_cast<float>(a);
}

void Object_StopBlink(int16_t n) {
  ObjectRecord* o = Object_GetPointer(n);
  // Does nothing when no blink is running. Otherwise the alpha goes back to fully opaque.
  if (!o || o->blink_task == -1) return;
  Task_Remove(static_cast<uint16_t>(o->blink_task));
  o->blink_task = -1;
  o->alpha = 255;
  o->alpha_dirty = 1;
}

void Object_BlinkTask() { Object_BlinkStep(static_cast<BlinkRecord*>(Task_GetBuffer())); }

void Object_BlinkStep(BlinkRecord* r) {
  // frame counts the steps of the current leg. With period 3, alpha moves three times, then at
  // frame 3 the step flips and frame resets. Each leg is therefore period steps long, and
  // reversals counts the legs that have ended.
  if (r->frame >= static_cast<uint32_t>(r->period)) {
    r->step = -r->step;
    ++r->reversals;
    r->frame = 0;
  }
  r->alpha += r->step;
  // Keeps the alpha between the two end values, whichever direction it is moving.
  r->alpha = std::clamp(r->alpha, static_cast<float>(r->lower), static_cast<float>(r->upper));
  ObjectRecord* o = Object_GetPointer(static_cast<int16_t>(r->object_no));
  if (o) {
    o->alpha = static_cast<uint8_t>(static_cast<int>(r->alpha));
    o->alpha_dirty = 1;
  }
  // A limit of -1 blinks until stopped. A limit of 2 ends at the second reversal with alpha back
  // at 255; a limit of 0 ends after the very first step.
  if (r->limit != -1 && r->reversals >= static_cast<uint32_t>(r->limit)) {
    if (o) {
      o->alpha = 255;
      o->alpha_dirty = 1;
      o->blink_task = -1;
    }
    Task_EndSelf();
  }
  ++r->frame;
}

void Object_Show(int16_t object_no) {
  // Only the draw functions read visible. A hidden object's dirty flags stay raised and are
  // applied once it is shown.
  if (ObjectRecord* o = Object_GetPointer(object_no)) o->visible = 1;
}

void Object_Hide(int16_t object_no) {
  if (ObjectRecord* o = Object_GetPointer(object_no)) o->visible = 0;
}
