// The effects of the story scene's picture stack: transitions between pictures,
// layer, slot and overlay fades and moves, and the overlay pulse.
#include <cmath>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "adv/adv_effect_task.h"
#include "adv/adv_effects.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"

namespace {

using adv_effect::Duration;
using adv_effect::SkipFactor;

// Blend and combine values passed to Object_SetBlendMode and Object_SetCombineMode by the effects
// below.
constexpr int16_t kBlendOpaque = 1;
constexpr int16_t kBlendAlpha = 2;
constexpr int16_t kCombineColour = 2;
constexpr int16_t kCombineModulate = 3;

// Alpha values that overshoot are written as their low 8 bits, as a byte is.
uint8_t LowByte(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF); }
// Unlike LowByte, saturates instead of wrapping: -5 gives 0 and 300 gives 255.
uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Does nothing when the object number has no record.
void Show(int16_t object_no, bool on) {
  if (ObjectRecord* o = Object_GetPointer(object_no)) o->visible = on ? 1 : 0;
}

// Returns null for a missing scene record or a slot number outside 0..ADV_CHARA_SLOTS-1; every
// slot starter returns 0 on null before changing anything.
AdvSlotRecord* CharaSlot(AdvSceneRecord* record, int16_t s) {
  if (!record || s < 0 || s >= ADV_CHARA_SLOTS) return nullptr;
  return &record->scenario.slot[s];
}

// The slot's left object, and its right one when the slot shows a pair.
template <class F>
void ForHalves(const AdvSlotRecord& slot, F f) {
  // A negative object number means that half has no object and is skipped.
  if (slot.object_no[0] >= 0) f(slot.object_no[0]);
  if (slot.pair && slot.object_no[1] >= 0) f(slot.object_no[1]);
}

// ---- Transitions ----------------------------------------------------------------------------
struct Incoming {
  // The picture index and camera values that TakeIncoming applies when the transition ends.
  int16_t index;
  int16_t scroll_x, scroll_y, origin_x, origin_y;
};

// The incoming picture takes the layer's place.
void TakeIncoming(AdvSceneRecord* record, const Incoming& in) {
  // The layer gets the transition's texture data, so the picture that faded or wiped in stays on
  // screen after the transition object is hidden.
  ZizarezTexture_Copy(record->layer_vram, record->transition_vram);
  ZizarezTexture_Copy(record->layer_texture, record->transition_texture);
  record->scenario.bg_index = in.index;
  Adv_SetTransitionMode(0);
  // Origin is set before scroll because the scroll is computed from the origin plus the request.
  Adv_SetOrigin(in.origin_x, in.origin_y);
  Adv_SetScroll(in.scroll_x, in.scroll_y);
}

// Counter runs from 0; alpha accumulates step per frame until it reaches 255 on the last counted
// frame.
struct CrossFadeWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  float step;
  float alpha;
  Incoming in;
};

bool CrossFadeStep(CrossFadeWork& w) {
  const int16_t object = w.record->transition_object;
  w.alpha += w.step;
  // Runs duration + 1 times. With duration 4, step is 63.75: alpha 63, 127, 191 and 255 on frames
  // 1 to 4, then on frame 5 the object is cleared and hidden and the incoming picture is taken.
  if (++w.counter <= w.duration) {
    Object_SetAlpha(object, LowByte(w.alpha));
    return false;
  }
  Object_SetAlpha(object, 0);
  Show(object, false);
  TakeIncoming(w.record, w.in);
  return true;
}

// position advances by 641 / duration per frame; type chooses the wipe's look and what happens at
// the end.
struct WipeWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t type;
  float step;
  float position;
  Incoming in;
};

bool WipeStep(WipeWork& w) {
  AdvSceneRecord* record = w.record;
  w.position += w.step;
  if (++w.counter <= w.duration) {
    const float x = std::trunc(w.position);
    // The edge is clamped to the screen width. With duration 2 the positions are 320.5 and 641,
    // drawn at 320 and 640.
    Adv_DrawWipeEdge(w.type, x > 640.0f ? 640.0f : x);
    return false;
  }
  Show(record->transition_object, false);
  // Type 2 (wipe to black) leaves the layer fully transparent under alpha blending instead of
  // taking a new picture, so no incoming index is used.
  if (w.type == 2) {
    const int16_t layer = record->layer_object;
    Object_SetAlpha(layer, 0);
    Object_SetColor(layer, 255, 255, 255);
    Object_SetBlendMode(layer, kBlendAlpha);
    Object_SetCombineMode(layer, kCombineModulate);
  } else {
    TakeIncoming(record, w.in);
    Object_SetAlpha(record->layer_object, 255);
    record->scenario.layer_hidden = 0;
  }
  Show(record->cover_object, false);
  Adv_ResetLayerQuad();
  return true;
}

// The fan's border points, clockwise from three o'clock.
constexpr float kFanX[6] = {639.5f, 639.5f, -0.5f, -0.5f, 639.5f, 639.5f};
// Six points give one triangle per adjacent pair, each paired with the screen centre in
// Adv_BuildClockFan.
constexpr float kFanY[6] = {239.5f, 479.5f, 479.5f, -0.5f, -0.5f, 239.5f};
// The screen's corners seen from its centre (atan(240 / 320) and its mirrors).
constexpr double kCornerAngle[4] = {36.869896, 143.130102, 216.869896, 323.130102};

// angle starts below zero so the sweep begins after a short lead-in; sector counts the fan
// triangles already shown whole.
struct ClockWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t total;
  int32_t sector;
  double step;
  double angle;
  Incoming in;
};

// Counts the corner angles passed: 8 degrees gives 0, 100 gives 1, 350 gives 4, and 360 or more
// gives 5, past every triangle.
int32_t SectorOf(double angle) {
  int32_t sector = 0;
  while (sector < 4 && angle >= kCornerAngle[sector]) ++sector;
  if (angle >= 360.0) sector = 5;
  return sector;
}

bool ClockStep(ClockWork& w) {
  AdvSceneRecord* record = w.record;
  const Incoming& in = w.in;
  // total includes the lead-in and two spare frames so the angle passes 360 before the end. With
  // duration 36 the step is 10 and total 41: the angle is 358 at frame 39, 368 at frame 40, and
  // frame 42 ends.
  if (++w.counter > w.total) {
    for (int16_t object : record->clock_objects) Show(object, false);
    TakeIncoming(record, in);
    Object_SetAlpha(record->layer_object, 255);
    Adv_ResetLayerQuad();
    return true;
  }
  w.angle += w.step;
  // Lead-in frames draw nothing.
  if (w.angle < 0.0) return false;
  const int32_t sector = SectorOf(w.angle);
  // Every sector passed since the last frame is made whole (a large step passes
  // more than one).
  for (; w.sector < sector && w.sector < ADV_CLOCK_TRIANGLES; ++w.sector) {
    const int k = w.sector;
    Show(record->clock_objects[k], true);
    // The whole triangle's moving vertex is set to the far border point, so the triangle shows its
    // full wedge.
    Adv_SetClockVertex(static_cast<int16_t>(k), 2, kFanX[k + 1], kFanY[k + 1], in.scroll_x, in.scroll_y,
                       in.origin_x, in.origin_y);
  }
  // Once past the last triangle, only the end frame remains.
  if (sector >= ADV_CLOCK_TRIANGLES) return false;
  const double a = w.angle * 3.14159265358979323846 / 180.0;
  double x = 0.0, y = 0.0;
  // Projects the sweep ray onto the screen border from the centre. At 8 degrees (sector 0) x is
  // 320 and y is 320 * tan(8) = 45, so the vertex lands at (639.5, 284.5).
  switch (sector) {
    case 0:
    case 4:
      x = 320.0;
      y = 320.0 * std::tan(a);
      break;
    case 1:
      y = 240.0;
      x = 240.0 / std::tan(a);
      break;
    case 2:
      x = -320.0;
      y = -320.0 * std::tan(a);
      break;
    default:
      y = -240.0;
      x = -240.0 / std::tan(a);
      break;
  }
  // The current triangle is shown with its moving vertex on the ray, so it grows until the next
  // corner.
  Show(record->clock_objects[sector], true);
  Adv_SetClockVertex(static_cast<int16_t>(sector), 2, static_cast<float>(x + 319.5),
                     static_cast<float>(y + 239.5), in.scroll_x, in.scroll_y, in.origin_x, in.origin_y);
  return false;
}

// ---- Layer fades ------------------------------------------------------------------------------
struct LayerFadeWork {
  // value starts at 0 or 255 and moves by step toward the other end; the ghost object follows at
  // half the layer's value.
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  float step;
  float value;
  int16_t fade_in;
};

bool LayerFadeStep(LayerFadeWork& w) {
  const int16_t layer = w.record->layer_object;
  const int16_t ghost = w.record->ghost_object;
  w.value += w.step;
  // Runs duration times, the last setting the end values. With 4 frames the step is 63.75: layer
  // alpha 63, 127, 191 and ghost 31, 63, 95, then 255 and 128.
  if (++w.counter < w.duration) {
    Object_SetAlpha(layer, LowByte(w.value));
    Object_SetAlpha(ghost, LowByte(w.value / 2.0f));
    return false;
  }
  if (w.fade_in) {
    Object_SetAlpha(layer, 255);
    // A faded-in layer goes back to opaque blending; a faded-out one keeps alpha blending at 0.
    Object_SetBlendMode(layer, kBlendOpaque);
    Object_SetCombineMode(layer, kCombineModulate);
    Object_SetAlpha(ghost, 128);
  } else {
    Object_SetAlpha(layer, 0);
    Object_SetAlpha(ghost, 0);
  }
  return true;
}

int StartLayerFade(int32_t frames, bool fade_in) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  const int16_t layer = record->layer_object;
  // The hidden flag is set at the start, so the stored state already shows the end the fade is
  // heading to.
  record->scenario.layer_hidden = fade_in ? 0 : 1;
  Object_SetAlpha(layer, fade_in ? 0 : 255);
  // Alpha blending is needed for the partial alpha values to show during the fade.
  Object_SetBlendMode(layer, kBlendAlpha);
  Object_SetCombineMode(layer, kCombineModulate);
  Object_SetAlpha(record->ghost_object, fade_in ? 0 : 128);
  LayerFadeWork work{};
  work.record = record;
  work.duration = Duration(frames);
  work.value = fade_in ? 0.0f : 255.0f;
  work.step = (fade_in ? 255.0f : -255.0f) / static_cast<float>(work.duration);
  work.fade_in = fade_in ? 1 : 0;
  return adv_effect::Start<LayerFadeWork, LayerFadeStep>(work, "layer fade") != TASK_NONE;
}

// ---- Slot effects ------------------------------------------------------------------------------
struct SlotFadeWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t slot;
  int16_t fade_in;
  float step;
  float value;
};

// Both halves of a paired slot get the same alpha; the slot's stored alpha is written only at the
// end.
bool SlotFadeStep(SlotFadeWork& w) {
  AdvSlotRecord& slot = w.record->scenario.slot[w.slot];
  w.value += w.step;
  if (++w.counter < w.duration) {
    ForHalves(slot, [&](int16_t o) { Object_SetAlpha(o, LowByte(w.value)); });
    return false;
  }
  const uint8_t end = w.fade_in ? 255 : 0;
  ForHalves(slot, [&](int16_t o) {
    Object_SetAlpha(o, end);
    Object_SetCombineMode(o, kCombineModulate);
  });
  slot.alpha = end;
  return true;
}

int StartSlotFade(int16_t s, int32_t frames, bool fade_in) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  AdvSlotRecord* slot = CharaSlot(record, s);
  if (!slot) return 0;
  // Start values are set before the task exists, so the first frame already fades from the right
  // alpha.
  ForHalves(*slot, [&](int16_t o) {
    Object_SetAlpha(o, fade_in ? 0 : 255);
    Object_SetCombineMode(o, kCombineModulate);
  });
  SlotFadeWork work{};
  work.record = record;
  work.duration = Duration(frames);
  work.slot = s;
  work.fade_in = fade_in ? 1 : 0;
  work.value = fade_in ? 0.0f : 255.0f;
  work.step = (fade_in ? 255.0f : -255.0f) / static_cast<float>(work.duration);
  return adv_effect::Start<SlotFadeWork, SlotFadeStep>(work, "slot fade") != TASK_NONE;
}

struct SlotMoveWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t slot;
  int16_t stepped;
  int16_t mode;
  int32_t dx, dy;
  int32_t last_dx, last_dy;  // the stepped move's last frame
};

// Moves the slot's stored position by whole pixels each frame. In a stepped move the last frame
// adds last_dx and last_dy instead; they stay 0 unless mode is 0.
bool SlotMoveStep(SlotMoveWork& w) {
  AdvSlotRecord& slot = w.record->scenario.slot[w.slot];
  const bool last = ++w.counter >= w.duration;
  if (w.stepped && last) {
    slot.x += w.last_dx;
    slot.y += w.last_dy;
  } else {
    slot.x += w.dx;
    slot.y += w.dy;
  }
  // A zero camera move that reruns the camera update, which places the slots from their stored
  // positions.
  Adv_MoveScroll(0.0f, 0.0f);
  return last;
}

struct SlotScaleWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t slot;
  float dx, dy;
};

// Scale is added before the counter check, so the slot is scaled on each of its duration frames.
bool SlotScaleStep(SlotScaleWork& w) {
  AdvSlotRecord& slot = w.record->scenario.slot[w.slot];
  ForHalves(slot, [&](int16_t o) { Object_AddScale(o, w.dx, w.dy, 0.0f); });
  if (++w.counter < w.duration) return false;
  // The slot's stored scale is read back from the left object only.
  if (const ObjectRecord* left = Object_GetPointer(slot.object_no[0])) {
    slot.scale_x = left->scale_x;
    slot.scale_y = left->scale_y;
  }
  return true;
}

struct SlotAlphaWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t slot;
  uint8_t delta;
};

// Only the left object's alpha changes; delta is unsigned, so alpha only rises and stops at 255.
bool SlotAlphaStep(SlotAlphaWork& w) {
  AdvSlotRecord& slot = w.record->scenario.slot[w.slot];
  const ObjectRecord* left = Object_GetPointer(slot.object_no[0]);
  if (left) Object_SetAlpha(slot.object_no[0], ClampByte(left->alpha + w.delta));
  if (++w.counter < w.duration) return false;
  // left->alpha is read after the last set, so the stored slot alpha is the new value.
  if (left) slot.alpha = left->alpha;
  return true;
}

// ---- Overlay effects ---------------------------------------------------------------------------
void SetOverlay(AdvSceneRecord* record, int16_t i, uint8_t alpha) {
  // Keeps the object and the scenario's stored alpha equal; OverlayStep reads the stored one.
  Object_SetAlpha(record->overlay_object[i], alpha);
  record->scenario.overlay[i].alpha = alpha;
}

struct OverlayWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  int16_t overlay;
  int16_t has_target;
  int32_t step;
  int32_t target;
};

// Each frame adds step to the stored alpha; on the last frame an effect with a target sets it
// exactly, making up for the truncated step.
bool OverlayStep(OverlayWork& w) {
  const int32_t alpha = w.record->scenario.overlay[w.overlay].alpha;
  const bool last = ++w.counter >= w.duration;
  // Example from Adv_FadeOverlayTo with alpha 200, target 50 and 4 frames: step -37 gives 163,
  // 126, 89 and then 50.
  SetOverlay(w.record, w.overlay, last && w.has_target ? ClampByte(w.target) : ClampByte(alpha + w.step));
  return last;
}

int StartOverlay(int16_t i, int32_t step, int32_t duration, int16_t has_target, int32_t target) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || i < 0 || i >= ADV_OVERLAY_COUNT) return 0;
  // The work is copied into the task buffer, so it holds no pointer but the scene record.
  const OverlayWork work{record, 0, duration, i, has_target, step, target};
  return adv_effect::Start<OverlayWork, OverlayStep>(work, "overlay fade") != TASK_NONE;
}

// up chooses the direction; counter counts frames since the last turn.
struct PulseWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t frames;
  int16_t overlay;
  int16_t up;
  float step;
  float value;
};

// Never returns true, so the pulse runs until its task is removed.
bool PulseStep(PulseWork& w) {
  w.value += w.up ? w.step : -w.step;
  // Kept within a byte: a wrapped value would flash the overlay at the turns.
  SetOverlay(w.record, w.overlay, ClampByte(static_cast<int32_t>(w.value)));
  // The direction turns every frames + 1 steps, since the counter must pass frames.
  if (++w.counter > w.frames) {
    w.up = w.up ? 0 : 1;
    w.counter = 0;
  }
  return false;
}

int PulseFromStored(AdvSceneRecord* record) {
  // pulse[0] is the running flag, pulse[1] the overlay, pulse[2] and pulse[3] the from and to
  // alphas, pulse[4] the frames per ramp; the values live in the scenario so a load can start the
  // pulse again.
  ScenarioState& st = record->scenario;
  const int16_t i = st.pulse[1];
  if (i < 0 || i >= ADV_OVERLAY_COUNT) {
    st.pulse[0] = 0;
    return 0;
  }
  // A second pulse replaces the first.
  if (record->pulse_task) Task_Remove(static_cast<uint16_t>(record->pulse_task - 1));
  record->pulse_task = 0;
  const int32_t frames = st.pulse[4] < 1 ? 1 : st.pulse[4];
  PulseWork work{};
  work.record = record;
  work.frames = frames;
  work.overlay = i;
  work.up = 1;
  work.value = st.pulse[2];
  // The division is done in integers before the float conversion: from 0 to 100 over 30 frames
  // gives 3 per frame.
  work.step = static_cast<float>((st.pulse[3] - st.pulse[2]) / frames);
  // Not counted, and with no task nothing is run at once, so a pulse never holds the script's
  // wait.
  const uint16_t task = adv_effect::Start<PulseWork, PulseStep, false>(work, "overlay pulse");
  if (task == TASK_NONE) {
    st.pulse[0] = 0;
    return 0;
  }
  st.pulse[0] = 1;
  record->pulse_task = static_cast<uint16_t>(task + 1);
  return 1;
}

// The four texture coordinates of a clock vertex at screen point (x, y).
float FanU(float x, float scroll, float origin) { return (x + scroll + origin + 0.5f) / 1024.0f; }

// polygon_no is written only when a pointer is returned; the caller must unlock that polygon.
VERTEX_2D* LockTriangle(int16_t object_no, int16_t* polygon_no) {
  ObjectRecord* object = Object_GetPointer(object_no);
  if (!object || Polygon_GetVertexCount(object->polygon_no) < 3) return nullptr;
  *polygon_no = object->polygon_no;
  return static_cast<VERTEX_2D*>(Polygon_Lock(object->polygon_no));
}

// Checks a transition's picture; 0 when it cannot be shown.
int Prepare(int16_t is_event, int16_t index) { return Adv_PrepareTransitionPicture(is_event, index); }

}  // namespace

// ---- Transitions ----------------------------------------------------------------------------------

void Adv_SetTransitionUv() {
  // The window is centred on the scroll position plus half the screen and spans 640 / zoom by 480
  // / zoom texels of a 1024 texture. At zoom 1 and scroll 0 that is u 0 to 0.625 and v 0 to
  // 0.46875; at zoom 2, u is 160/1024 to 480/1024.
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  const ScenarioState& st = record->scenario;
  const float sx = st.scroll_pos[0], sy = st.scroll_pos[1];
  const float hw = 320.0f / st.zoom[0], hh = 240.0f / st.zoom[1];
  adv_effect::SetQuadWindow(record->transition_object, (sx + 320.0f - hw) / 1024.0f,
                            (sy + 240.0f - hh) / 1024.0f, (sx + 320.0f + hw) / 1024.0f,
                            (sy + 240.0f + hh) / 1024.0f);
}

int Adv_CrossFade(int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x, int16_t scroll_y,
                  int16_t origin_x, int16_t origin_y) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  // A refused picture returns 0 before any object is changed.
  if (!record || !Prepare(is_event, index)) return 0;
  Object_SetAlpha(record->transition_object, 0);
  Adv_SetTransitionUv();
  CrossFadeWork work{};
  work.record = record;
  work.duration = Duration(frames);
  // The incoming picture starts invisible on the transition object and rises to 255.
  work.step = 255.0f / static_cast<float>(work.duration);
  work.in = Incoming{index, scroll_x, scroll_y, origin_x, origin_y};
  return adv_effect::Start<CrossFadeWork, CrossFadeStep>(work, "cross-fade") != TASK_NONE;
}

int Adv_StartWipe(int16_t type, int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x,
                  int16_t scroll_y, int16_t origin_x, int16_t origin_y) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  const int16_t transition = record->transition_object;
  const int16_t cover = record->cover_object;
  // The black wipe needs no picture, so it skips Prepare; the transition and cover objects are
  // drawn as plain black.
  if (type == 2) {
    for (int16_t o : {transition, cover}) {
      Object_SetColor(o, 0, 0, 0);
      Object_SetCombineMode(o, kCombineColour);
      Show(o, true);
    }
    record->scenario.layer_hidden = 1;
  } else {
    if (!Prepare(is_event, index)) return 0;
    // Types 0 and 3 draw the cover in white under modulate; type 1 leaves the cover hidden.
    if (type == 0 || type == 3) {
      Object_SetColor(cover, 255, 255, 255);
      Object_SetCombineMode(cover, kCombineModulate);
    }
    if (type != 1) Show(cover, true);
  }
  Object_SetAlpha(transition, 255);
  // The offset is the incoming picture's camera position, scroll plus origin.
  record->transition_offset[0] = static_cast<float>(scroll_x + origin_x);
  record->transition_offset[1] = static_cast<float>(scroll_y + origin_y);
  WipeWork work{};
  work.record = record;
  work.duration = Duration(frames);
  work.type = type;
  // 641 makes the edge pass the last column, 640, on the last frame.
  work.step = 641.0f / static_cast<float>(work.duration);
  work.in = Incoming{index, scroll_x, scroll_y, origin_x, origin_y};
  return adv_effect::Start<WipeWork, WipeStep>(work, "wipe") != TASK_NONE;
}

void Adv_BuildClockFan(float scroll_x, float scroll_y, float origin_x, float origin_y, int textured) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  // Each triangle joins the centre to two adjacent border points and starts hidden until the sweep
  // reaches it; with textured 0 every coordinate is 0.
  for (int k = 0; k < ADV_CLOCK_TRIANGLES; ++k) {
    const int16_t object = record->clock_objects[k];
    int16_t polygon = -1;
    VERTEX_2D* v = LockTriangle(object, &polygon);
    if (!v) continue;
    const float xs[3] = {319.5f, kFanX[k], kFanX[k + 1]};
    const float ys[3] = {239.5f, kFanY[k], kFanY[k + 1]};
    for (int i = 0; i < 3; ++i) {
      const float u = textured ? FanU(xs[i], scroll_x, origin_x) : 0.0f;
      const float t = textured ? FanU(ys[i], scroll_y, origin_y) : 0.0f;
      Polygon_SetVertex2D(&v[i], xs[i], ys[i], 0.0f, 1.0f, 0xFFFFFFFFu, u, t);
    }
    Polygon_Unlock(polygon);
    Object_SetCombineMode(object, kCombineModulate);
    Show(object, false);
  }
}

void Adv_SetClockVertex(int16_t triangle, int16_t vertex, float x, float y, float scroll_x, float scroll_y,
                        float origin_x, float origin_y) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  // Out-of-range triangles or vertices (valid vertices are 0 to 2) are ignored.
  if (!record || triangle < 0 || triangle >= ADV_CLOCK_TRIANGLES || vertex < 0 || vertex > 2) return;
  int16_t polygon = -1;
  VERTEX_2D* v = LockTriangle(record->clock_objects[triangle], &polygon);
  if (!v) return;
  v[vertex].x = x;
  v[vertex].y = y;
  // The texture coordinates follow the moved point, so the picture stays fixed on screen while the
  // triangle changes shape.
  Polygon_SetVertexUv(&v[vertex], FanU(x, scroll_x, origin_x), FanU(y, scroll_y, origin_y));
  Polygon_Unlock(polygon);
}

int Adv_StartClockWipe(int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x, int16_t scroll_y,
                       int16_t origin_x, int16_t origin_y) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || !Prepare(is_event, index)) return 0;
  // The clock triangles carry the incoming picture themselves, so the usual transition and cover
  // objects are hidden.
  Show(record->transition_object, false);
  Show(record->cover_object, false);
  for (int16_t object : record->clock_objects) Object_SetTexture(object, record->transition_vram);
  Adv_BuildClockFan(scroll_x, scroll_y, origin_x, origin_y, 1);
  ClockWork work{};
  work.record = record;
  const int32_t duration = Duration(frames);
  // A full turn of 360 degrees spread over the duration; the lead-in of 32 degrees adds frames to
  // total.
  work.step = 360.0 / duration;
  work.angle = -32.0;
  work.total = duration + static_cast<int32_t>(32.0 / work.step) + 2;
  work.in = Incoming{index, scroll_x, scroll_y, origin_x, origin_y};
  return adv_effect::Start<ClockWork, ClockStep>(work, "clock wipe") != TASK_NONE;
}

int Adv_FadeInLayer(int32_t frames) { return StartLayerFade(frames, true); }
int Adv_FadeOutLayer(int32_t frames) { return StartLayerFade(frames, false); }

// ---- Slots ------------------------------------------------------------------------------------------

int Adv_FadeInSlot(int16_t s, int32_t frames) { return StartSlotFade(s, frames, true); }
int Adv_FadeOutSlot(int16_t s, int32_t frames) { return StartSlotFade(s, frames, false); }

int Adv_MoveSlot(int16_t s, float dx, float dy, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!CharaSlot(record, s)) return 0;
  // In skip mode the whole move is done in the one frame: dx 3 over 10 frames moves 30 at once; dx
  // is truncated, so 2.7 moves 2 per frame.
  const int32_t k = SkipFactor(frames);
  SlotMoveWork work{};
  work.record = record;
  work.duration = Duration(frames);
  work.slot = s;
  work.dx = static_cast<int32_t>(dx * static_cast<float>(k));
  work.dy = static_cast<int32_t>(dy * static_cast<float>(k));
  return adv_effect::Start<SlotMoveWork, SlotMoveStep>(work, "slot move") != TASK_NONE;
}

int Adv_MoveSlotStepped(int16_t s, float dx, float dy, int32_t frames, int16_t mode) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!CharaSlot(record, s)) return 0;
  SlotMoveWork work{};
  work.record = record;
  // Not passed through Duration, so skip mode does not shorten this move.
  work.duration = frames < 1 ? 1 : frames;
  work.slot = s;
  work.stepped = 1;
  work.mode = mode;
  work.dx = static_cast<int32_t>(dx);
  work.dy = static_cast<int32_t>(dy);
  if (mode == 0) {
    // The last frame adds the whole move again: dx 2 over 5 frames adds 2 four times and then 10.
    work.last_dx = static_cast<int32_t>(dx * static_cast<float>(work.duration));
    work.last_dy = static_cast<int32_t>(dy * static_cast<float>(work.duration));
  }
  return adv_effect::Start<SlotMoveWork, SlotMoveStep>(work, "stepped slot move") != TASK_NONE;
}

int Adv_ScaleSlot(int16_t s, float dsx, float dsy, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!CharaSlot(record, s)) return 0;
  // Scale per frame multiplied as with Adv_MoveSlot, so skip mode reaches the same end scale in
  // one frame.
  const float k = static_cast<float>(SkipFactor(frames));
  const SlotScaleWork work{record, 0, Duration(frames), s, dsx * k, dsy * k};
  return adv_effect::Start<SlotScaleWork, SlotScaleStep>(work, "slot scale") != TASK_NONE;
}

int Adv_ChangeSlotAlpha(int16_t s, uint8_t delta, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  AdvSlotRecord* slot = CharaSlot(record, s);
  if (!slot) return 0;
  // Both halves are set to modulate, though only the left object's alpha is stepped.
  ForHalves(*slot, [](int16_t o) { Object_SetCombineMode(o, kCombineModulate); });
  const SlotAlphaWork work{record, 0, Duration(frames), s, delta};
  return adv_effect::Start<SlotAlphaWork, SlotAlphaStep>(work, "slot alpha") != TASK_NONE;
}

// ---- Overlays -------------------------------------------------------------------------------------

int Adv_ChangeOverlayAlpha(int16_t i, int16_t delta, int32_t frames) {
  // No target, so in skip mode the one frame adds delta * frames: delta 5 over 10 frames adds 50
  // at once.
  return StartOverlay(i, delta * SkipFactor(frames), Duration(frames), 0, 0);
}

int Adv_FadeInOverlay(int16_t i, int16_t target, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || i < 0 || i >= ADV_OVERLAY_COUNT) return 0;
  // The fade starts from 0 whatever the overlay showed.
  SetOverlay(record, i, 0);
  const int32_t n = frames < 1 ? 1 : frames;
  // The step uses the unshortened frame count; target 200 over 3 frames gives 66, 132 and then
  // 200, and in skip mode the only frame sets 200.
  return StartOverlay(i, target / n, Duration(frames), 1, target);
}

int Adv_FadeOverlayTo(int16_t i, int16_t target, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || i < 0 || i >= ADV_OVERLAY_COUNT) return 0;
  const int32_t n = frames < 1 ? 1 : frames;
  const int32_t current = record->scenario.overlay[i].alpha;
  // The difference is divided before negating, so the step truncates toward zero in either
  // direction.
  return StartOverlay(i, -((current - target) / n), Duration(frames), 1, target);
}

int Adv_StartOverlayPulse(int16_t i, int16_t from, int16_t to, int16_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || i < 0 || i >= ADV_OVERLAY_COUNT) return 0;
  ScenarioState& st = record->scenario;
  // The values are stored before the start so that a load can restart the same pulse.
  st.pulse[1] = i;
  st.pulse[2] = from;
  st.pulse[3] = to;
  st.pulse[4] = frames;
  return PulseFromStored(record);
}

// After a load: the stored pulse runs again.
void Adv_StartOverlayPulse(AdvSceneRecord* record) {
  // Starts the pulse from the values held in the record, replacing any pulse task still running.
  if (record) PulseFromStored(record);
}

void Adv_StopOverlayPulse() {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  ScenarioState& st = record->scenario;
  // Nothing is changed when no pulse is running.
  if (!st.pulse[0]) return;
  if (record->pulse_task) Task_Remove(static_cast<uint16_t>(record->pulse_task - 1));
  record->pulse_task = 0;
  st.pulse[0] = 0;
  const int16_t i = st.pulse[1];
  if (i < 0 || i >= ADV_OVERLAY_COUNT) return;
  // The overlay ends transparent, hidden and marked not visible in the scenario.
  SetOverlay(record, i, 0);
  Show(record->overlay_object[i], false);
  st.overlay[i].visible = 0;
}
