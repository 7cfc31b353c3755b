// The stage's set-up, its per-frame scrolling and its brightness fades.
#include "battle/stage/stage.h"

#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/task_manager.h"
#include "platform/AppLog.h"

namespace {

// Opaque white vertex colour, and the -1 that marks an object slot with nothing built in it.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int16_t kNone = -1;
// The width of a strip from x -960 to 960; Scroll uses it to wrap props that scroll off the left
// edge.
constexpr float kStripWidth = 1920.0f;
// The floor picture repeats 14 times across a strip, since its u runs from 0 to 14.
constexpr float kFloorRepeats = 14.0f;

// Packs three bytes as opaque ARGB, e.g. {0x10, 0x20, 0x30} gives 0xFF102030.
uint32_t Argb(const uint8_t* rgb) {
  return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// Stage_Init builds objects only for a stage number in 0..STAGE_COUNT - 1, so every path that
// touches the stage's objects checks this first.
bool Built(const StageTask* s) { return s->stage_no >= 0 && s->stage_no < STAGE_COUNT; }

int16_t Create3D(int16_t polygon, int16_t texture) {
  const int16_t o = Object_Create3D(INDEXBUF_QUAD, polygon, texture);
  Object_SetBackLayer(o, 0);
  return o;
}

void CreateFloor(StageTask* s, const StageRow& row) {
  for (int i = 0; i < 3; ++i) {
    const int16_t texture = Texture_LoadFileVram(row.floor_pictures[i], -1);
    // The three strips are 160 high and stacked: strip 0 spans y 480..320, strip 1 spans 320..160
    // and strip 2 spans 160..0.
    const QuadRect rect = {-960.0f, 480.0f - 160.0f * i, 960.0f, 320.0f - 160.0f * i};
    const QuadRect uv = {0.0f, 0.0f, kFloorRepeats, 1.0f};
    s->floor[i] = Create3D(Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1), texture);
  }
}

void CreateBackdrop(StageTask* s, const StageRow& row) {
  const int16_t texture = Texture_LoadFileVram(row.backdrop_picture, -1);
  const int16_t polygon = Polygon_Create3DRect(-960.5f, 960.5f, 960.0f, 0.0f);
  if (auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(polygon))) {
    // The rect's vertices 0 and 2 lie on the edge y = 0, 1 and 3 on y = 960.5.
    v[0].color = v[2].color = Argb(row.backdrop_colours);
    // The row's second three bytes colour the edge at y 960.5.
    v[1].color = v[3].color = Argb(row.backdrop_colours + 3);
    Polygon_Unlock(polygon);
  }
  s->backdrop = Create3D(polygon, texture);
  Object_SetBlendMode(s->backdrop, 1);
}

void CreateBands(StageTask* s, const StageRow& row) {
  const int16_t texture = Texture_LoadFileVram(row.band_picture, -1);
  for (int i = 0; i < 2; ++i) {
    // Band 0's top is at y 334 and band 1's at 318. Band 0's v is inset to 0.001..0.499 and band
    // 1's to 0.501..0.999, and u runs 0..2, so each half of the picture repeats twice.
    const QuadRect rect = {-960.0f, 334.0f - 16.0f * i, 960.0f, 0.0f};
    const QuadRect uv = {0.0f, 0.001f + 0.5f * i, 2.0f, 0.499f + 0.5f * i};
    s->band[i] = Create3D(Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1), texture);
  }
}

void CreateProps(StageTask* s, const StageRow& row) {
  for (int i = 0; i < STAGE_PROP_MAX; ++i) {
    // Slots past prop_count stay -1. Scroll and ForFadeObjects stop at the first -1, so the built
    // props must be the leading slots, which this loop keeps.
    if (i >= row.prop_count) {
      s->prop[i] = kNone;
      continue;
    }
    const int16_t texture = Texture_LoadFileVram(row.prop_pictures[i], -1);
    const QuadRect rect = {STAGE_PROP_RECT[0], STAGE_PROP_RECT[1], STAGE_PROP_RECT[2], STAGE_PROP_RECT[3]};
    const QuadRect uv = {STAGE_PROP_UV[0], STAGE_PROP_UV[1], STAGE_PROP_UV[2], STAGE_PROP_UV[3]};
    s->prop[i] = Create3D(Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1), texture);
    // The base position is kept in the task because Scroll recomputes x from it every time.
    for (int k = 0; k < 3; ++k) s->prop_pos[i][k] = row.prop_pos[i][k];
    Object_SetPosition(s->prop[i], s->prop_pos[i][0], s->prop_pos[i][1], s->prop_pos[i][2]);
  }
}

void BuildTree(StageTask* s, const StageRow& row) {
  // Floors 1 and 2 draw with floor 0's transform, so the three strips lie side by side
  // on one plane.
  Object_AddChild(OBJECT_ROOT_3D, s->floor[0]);
  Object_AddChild(s->floor[0], s->floor[1]);
  Object_AddChild(s->floor[1], s->floor[2]);
  Object_SetMatrixMode(s->floor[1], 2);
  Object_SetMatrixMode(s->floor[2], 2);
  Object_SetPosition(s->floor[0], 0.0f, -124.0f, 160.0f);
  Object_SetRotation(s->floor[0], 90.0f, 0.0f, 0.0f);

  Object_AddChild(OBJECT_ROOT_3D, s->backdrop);
  Object_SetPosition(s->backdrop, 0.0f, -126.0f, 256.0f);
  Object_SetRotation(s->backdrop, 0.0f, 0.0f, 0.0f);
  Object_AddChild(s->backdrop, s->band[1]);
  // The order of AddChild calls differs between the modes: in mode 2 the props hang under band 0,
  // otherwise under band 1.
  if (row.band_mode == 2) {
    Object_AddChild(s->band[1], s->band[0]);
    for (int16_t p : s->prop)
      if (p != kNone) Object_AddChild(s->band[0], p);
  } else {
    for (int16_t p : s->prop)
      if (p != kNone) Object_AddChild(s->band[1], p);
    Object_AddChild(s->band[1], s->band[0]);
  }
  // Stages 3 and 6 lift band 1 by 200 and lower band 0 by 200; every other stage leaves both at y
  // 0.
  const bool raised = s->stage_no == 3 || s->stage_no == 6;
  Object_SetPosition(s->band[1], 0.0f, raised ? 200.0f : 0.0f, -2.0f);
  Object_SetPosition(s->band[0], 0.0f, raised ? -200.0f : 0.0f, -2.0f);
  for (int16_t p : s->prop) Object_SetBlendMode(p, 2);
  Object_SetBlendMode(s->band[0], 2);
  Object_SetBlendMode(s->band[1], 2);
}

// The floor is reset to z -224 and the backdrop to z 258, not BuildTree's 160 and 256. Stage_Step
// writes these fields to the objects every frame, so these values replace BuildTree's from the
// first step on.
void ResetScroll(StageTask* s) {
  for (int i = 0; i < 2; ++i) {
    s->scroll_speed[i] = s->scroll_accel[i] = 0.0f;
    s->band_offset[0][i] = s->band_offset[1][i] = 0.0f;
  }
  // This makes the first Stage_Step run Scroll even at zero speed, so the bands, floor and props
  // get their u values and positions.
  s->dirty = 1;
  const float floor_pos[3] = {0.0f, -124.0f, -224.0f}, floor_rot[3] = {90.0f, 0.0f, 0.0f};
  const float backdrop_pos[3] = {0.0f, -126.0f, 258.0f};
  for (int k = 0; k < 3; ++k) {
    s->floor_pos[k] = floor_pos[k];
    s->floor_rot[k] = floor_rot[k];
    s->backdrop_pos[k] = backdrop_pos[k];
    s->backdrop_rot[k] = 0.0f;
  }
}

// Texture u of a quad's left and right vertices (0, 1 left; 2, 3 right).
void WriteU(int16_t object, float left, float right, const float* v_left = nullptr) {
  // Returns without writing when the object is missing or the lock fails.
  const ObjectRecord* o = Object_GetPointer(object);
  if (!o) return;
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(o->polygon_no));
  if (!v) return;
  v[0].u = v[1].u = left;
  v[2].u = v[3].u = right;
  if (v_left) {
    v[0].v = v[2].v = v_left[0];
    v[1].v = v[3].v = v_left[1];
  }
  Polygon_Unlock(o->polygon_no);
}

void Scroll(StageTask* s) {
  for (int i = 0; i < 2; ++i) {
    // f is 1.0 for band 0 and 0.8 for band 1, so band 1 moves at 0.8 of band 0's speed, the same
    // factor Stage_SetScroll uses.
    const float f = 1.0f - 0.2f * i;
    float* off = s->band_offset[i];
    off[0] += f * s->scroll_speed[0];
    off[1] += f * s->scroll_speed[1];
    // This wraps a growing offset back below 1, e.g. 0.98 + 0.05 = 1.03 becomes 0.03.
    if (off[0] > 1.0f) off[0] -= 1.0f;
    if (off[1] > 1.0f) off[1] -= 1.0f;
    // Only the horizontal offset reaches the picture: {edge y 0, top edge}.
    const float v[2] = {0.5f + 0.499f * i, 0.001f + 0.5f * i};
    // The u span stays 2 wide and shifts by twice the offset; an offset of 0.25 gives u 0.5..2.5.
    WriteU(s->band[i], 2.0f * off[0], 2.0f * off[0] + 2.0f, v);
  }
  const float u0 = s->band_offset[0][0];
  // Every floor strip follows band 0's offset scaled by the 14 repeats; an offset of 0.25 gives u
  // 3.5..17.5.
  for (int16_t f : s->floor) WriteU(f, kFloorRepeats * u0, kFloorRepeats * u0 + kFloorRepeats);
  for (int i = 0; i < STAGE_PROP_MAX && s->prop[i] != kNone; ++i) {
    // A prop at x -800 with offset 0.25 moves to -800 - 480 = -1280, which is below -960, so it
    // wraps to 640.
    float x = s->prop_pos[i][0] - kStripWidth * u0;
    if (x < -960.0f) x += kStripWidth;
    Object_SetPosition(s->prop[i], x, s->prop_pos[i][1], s->prop_pos[i][2]);
  }
}

// Band 0, band 1, backdrop, the floors, then the props up to the first -1.
template <class F>
void ForFadeObjects(const StageTask* s, F f) {
  f(s->band[0]);
  f(s->band[1]);
  f(s->backdrop);
  for (int16_t o : s->floor) f(o);
  for (int i = 0; i < STAGE_PROP_MAX && s->prop[i] != kNone; ++i) f(s->prop[i]);
}

void SetColour(const StageTask* s, int16_t value) {
  // Only the low byte is used, so callers keep the value in 0..255; both fade tasks clamp to that
  // range.
  const auto c = static_cast<uint8_t>(value);
  ForFadeObjects(s, [c](int16_t o) { Object_SetColor(o, c, c, c); });
}

uint16_t StartFade(TaskCallback callback, StageTask* stage, int16_t step, int16_t frames) {
  const uint16_t task = Task_Create(callback, sizeof(StageFadeTask));
  auto* f = static_cast<StageFadeTask*>(Task_GetBufferByIndex(task));
  // Without a buffer the index is still returned, but fading is not set.
  if (!f) return task;
  *f = {stage, stage->brightness, step, frames, 0};
  stage->fading = 1;
  return task;
}

// The common end of a fade's frame: the colour, then the frame limit.
void FadeFrame(StageFadeTask* f) {
  SetColour(f->stage, f->value);
  // When the frame limit is reached, the fade ends and its last value becomes the stage's
  // brightness.
  if (++f->frame >= f->frames) {
    f->stage->fading = 0;
    f->stage->brightness = f->value;
    Task_EndSelf();
  }
}

}  // namespace

void Stage_Task() { Stage_Step(static_cast<StageTask*>(Task_GetBuffer())); }

void Stage_Init(StageTask* s, int16_t stage_no) {
  *s = StageTask{};
  s->stage_no = stage_no;
  s->fading = 0;
  s->brightness = 255;
  s->band[0] = s->band[1] = s->backdrop = kNone;
  for (int16_t& f : s->floor) f = kNone;
  for (int16_t& p : s->prop) p = kNone;
  ResetScroll(s);
  // ResetScroll runs before this check, so an unbuilt stage still starts with zeroed scroll state,
  // and Stage_Step only adds speeds and counts frames for it.
  if (!Built(s)) {
    APP_LOG(0, "battle stage: stage %d is not one of 0..%d; nothing is built.\n", stage_no, STAGE_COUNT - 1);
    return;
  }
  const StageRow& row = STAGE_ROWS[stage_no];
  CreateFloor(s, row);
  CreateBackdrop(s, row);
  CreateBands(s, row);
  CreateProps(s, row);
  BuildTree(s, row);
}

void Stage_Step(StageTask* s) {
  s->scroll_speed[0] += s->scroll_accel[0];
  s->scroll_speed[1] += s->scroll_accel[1];
  // Acceleration is added first, so a nonzero acceleration starts the scrolling on the same frame.
  if (Built(s) && (s->scroll_speed[0] != 0.0f || s->scroll_speed[1] != 0.0f || s->dirty)) {
    s->dirty = 0;
    Scroll(s);
  }
  s->frame_count += 1;
  if (!Built(s)) return;
  // These fields are pushed to the objects every frame, so moving the floor or backdrop only
  // requires changing the fields.
  Object_SetPosition(s->floor[0], s->floor_pos[0], s->floor_pos[1], s->floor_pos[2]);
  Object_SetRotation(s->floor[0], s->floor_rot[0], s->floor_rot[1], s->floor_rot[2]);
  Object_SetPosition(s->backdrop, s->backdrop_pos[0], s->backdrop_pos[1], s->backdrop_pos[2]);
  Object_SetRotation(s->backdrop, s->backdrop_rot[0], s->backdrop_rot[1], s->backdrop_rot[2]);
}

namespace {
void SetVisible(const StageTask* s, bool on) {
  // The props are left out, so their visibility stays as it was.
  auto set = [on](int16_t o) { on ? Object_Show(o) : Object_Hide(o); };
  set(s->backdrop);
  set(s->band[0]);
  set(s->band[1]);
  for (int16_t f : s->floor) set(f);
}
}  // namespace

void Stage_Show(StageTask* s) { SetVisible(s, true); }
void Stage_Hide(StageTask* s) { SetVisible(s, false); }

void Stage_SetScrollSpeed(StageTask* s, float u, float v) {
  // A speed of 5 gives 0.005 per frame, so band 0 wraps once every 200 frames.
  s->scroll_speed[0] = u / 1000.0f;
  s->scroll_speed[1] = v / 1000.0f;
}

void Stage_SetScrollAccel(StageTask* s, float u, float v) {
  s->scroll_accel[0] = u / 1000.0f;
  s->scroll_accel[1] = v / 1000.0f;
}

void Stage_SetScroll(StageTask* s, float u, float v) {
  s->band_offset[0][0] = u / 1000.0f;
  s->band_offset[0][1] = v / 1000.0f;
  s->band_offset[1][0] = 0.8f * s->band_offset[0][0];
  s->band_offset[1][1] = 0.8f * s->band_offset[0][1];
  s->dirty = 1;
}

uint16_t Stage_Brighten(StageTask* stage, int16_t step, int16_t frames) {
  return StartFade(Stage_BrightenTask, stage, step, frames);
}

uint16_t Stage_Darken(StageTask* stage, int16_t step, int16_t frames) {
  const uint16_t task = StartFade(Stage_DarkenTask, stage, step, frames);
  // Darkening switches every fade object to combine mode 3; only a brighten that reaches 255 sets
  // mode 1 again.
  ForFadeObjects(stage, [](int16_t o) { Object_SetCombineMode(o, 3); });
  return task;
}

void Stage_BrightenTask() {
  auto* f = static_cast<StageFadeTask*>(Task_GetBuffer());
  StageTask* s = f->stage;
  f->value = static_cast<int16_t>(f->value + f->step);
  // Another fade that ended cleared fading, so this one stops at its own current value.
  if (!s->fading) {
    s->brightness = f->value;
    Task_EndSelf();
    return;
  }
  // Brightening clamps at 255 and restores combine mode 1 before ending.
  if (f->value >= 255) {
    f->value = 255;
    s->fading = 0;
    s->brightness = 255;
    ForFadeObjects(s, [](int16_t o) { Object_SetCombineMode(o, 1); });
    SetColour(s, f->value);
    Task_EndSelf();
    return;
  }
  FadeFrame(f);
}

void Stage_DarkenTask() {
  auto* f = static_cast<StageFadeTask*>(Task_GetBuffer());
  StageTask* s = f->stage;
  f->value = static_cast<int16_t>(f->value - f->step);
  if (!s->fading) {
    s->brightness = f->value;
    Task_EndSelf();
    return;
  }
  // Only values below 0 clamp, while 0 itself goes on to FadeFrame; from brightness 10 with step 4
  // the values run 6, 2, then -2 clamped to 0.
  if (f->value < 0) {
    f->value = 0;
    s->brightness = 0;
    s->fading = 0;
    SetColour(s, f->value);
    Task_EndSelf();
    return;
  }
  FadeFrame(f);
}
