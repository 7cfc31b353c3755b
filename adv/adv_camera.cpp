// The story scene's 2D camera: the camera update, the ghost offset and the camera
// effects.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "adv/adv_effect_task.h"
#include "adv/adv_effects.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"

namespace {

using adv_effect::Duration;
using adv_effect::SkipFactor;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The layer object's texture window: 640 x 480 texels from (u, v).
void SetLayerWindow(AdvSceneRecord* record, float u, float v) {
  // The window spans 640 x 480 texels of a 1024-texel texture, that is 0.625 x 0.46875 in texture
  // coordinates.
  adv_effect::SetQuadWindow(record->layer_object, u, v, u + 640.0f / 1024.0f, v + 480.0f / 1024.0f);
}

// A texture coordinate that reached the picture's edge starts over.
float Wrap(float t) { return t >= 1.0f ? 0.001f : t; }

// Clearing camera_busy lets FreeCamera accept the next glide, move or sway.
void EndCameraEffect(AdvSceneRecord* record) { record->camera_busy = 0; }

// ---- Glide, move, move-to --------------------------------------------------------------
struct MoveWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  float step_x, step_y;
  int16_t glide_slot;  // -1 for a plain move
};

// MoveStep adds the same step to the scroll request each frame, so after duration frames the
// camera has moved step * duration. A glide then picks the name plate of its slot.
bool MoveStep(MoveWork& w) {
  Adv_MoveScroll(w.step_x, w.step_y);
  if (++w.counter < w.duration) return false;
  EndCameraEffect(w.record);
  if (w.glide_slot >= 0) Adv_SelectNamePlate(w.glide_slot);
  return true;
}

// camera_busy is set only when the task really started, so a failed start never leaves the camera
// locked.
int StartMove(AdvSceneRecord* record, float step_x, float step_y, int32_t duration, int16_t glide_slot) {
  const MoveWork work{record, 0, duration, step_x, step_y, glide_slot};
  if (adv_effect::Start<MoveWork, MoveStep>(work, "camera move") == TASK_NONE) return 0;
  record->camera_busy = 1;
  return 1;
}

// The refusal shared by the glide, the moves and the sway.
AdvSceneRecord* FreeCamera() {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  // FreeCamera returns null when there is no scene record, or when a glide, move or sway still
  // holds camera_busy.
  if (!record || record->camera_busy) return nullptr;
  return record;
}

// ---- Sway ----------------------------------------------------------------------------------
struct SwayWork {
  AdvSceneRecord* record;
  int32_t direction;
  int32_t counter;
  int32_t swings_done;
  int32_t swings_wanted;
  int32_t period;
  float dx, dy;
  float amount_x, amount_y;
};

// Example with period 3 and one swing: frames 1-2 move +dx, frame 3 flips to -dx, frames 3-5 move
// -dx, and frame 6 flips back, counts the swing, moves +dx and ends. The total is 2dx - 3dx + dx =
// 0.
bool SwayStep(SwayWork& w) {
  if (++w.counter >= w.period) {
    w.direction ^= 1;
    w.counter = 0;
    if (w.direction == 0) ++w.swings_done;
    const float sign = 1.0f - 2.0f * static_cast<float>(w.direction);
    w.amount_x = w.dx * sign;
    w.amount_y = w.dy * sign;
  }
  Adv_MoveScroll(w.amount_x, w.amount_y);
  if (w.swings_done < w.swings_wanted) return false;
  EndCameraEffect(w.record);
  return true;
}

// ---- Shake ---------------------------------------------------------------------------------
struct ShakeWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t interval;
  int32_t duration;  // negative: until stopped
  int16_t range_x, range_y;
  int16_t move_window;
};

// Example: range 10 gives rand() % 10 - 5, an offset from -5 to 4.
int32_t ShakeOffset(int16_t range) {
  if (range == 0) return 0;
  return std::rand() % range - range / 2;
}

void SetWindowOffset(int32_t dx, int32_t dy) {
  Adv_SetMessageFrameOffset(dx, dy);
  Adv_SetNamePlateOffset(dx, dy);
}

// The shake runs while shake[0] stays 1 and the duration has not passed. Every interval frames it
// picks new offsets, which Adv_SetScroll adds to the scroll position. When it ends, the offsets
// and windows go back to zero and shake[0] and shake_task are cleared.
bool ShakeStep(ShakeWork& w) {
  AdvSceneRecord* record = w.record;
  ScenarioState& st = record->scenario;
  ++w.counter;
  const bool running = st.shake[0] == 1 && (w.duration < 0 || w.counter <= w.duration);
  if (running) {
    if (w.counter % w.interval == 0) {
      // An endless shake only needs the counter modulo the interval.
      if (w.duration < 0) w.counter = 0;
      record->shake_offset[0] = ShakeOffset(w.range_x);
      record->shake_offset[1] = ShakeOffset(w.range_y);
      // A zero move reapplies the scroll, so the new shake_offset takes effect.
      Adv_MoveScroll(0.0f, 0.0f);
      if (w.move_window) SetWindowOffset(record->shake_offset[0], record->shake_offset[1]);
    }
    return false;
  }
  record->shake_offset[0] = record->shake_offset[1] = 0;
  Adv_MoveScroll(0.0f, 0.0f);
  if (w.move_window) SetWindowOffset(0, 0);
  st.shake[0] = 0;
  record->shake_task = 0;
  return true;
}

// The shake parameters live in the stored scenario words: [1] range x, [2] range y, [3] interval,
// [4] duration and [5] window flag, with [6] and [7] holding the scroll request at start. This is
// what lets a load restart the shake. An interval below 1 becomes 1, which keeps the modulo in
// ShakeStep defined.
int ShakeFromStored(AdvSceneRecord* record) {
  ScenarioState& st = record->scenario;
  int16_t move_window = st.shake[5];
  // The window shakes only when it is shown; the stored flag is cleared to match.
  if (move_window == 1 && !g_AdvInterpreter.window_shown) move_window = 0;
  st.shake[5] = move_window;
  st.shake[6] = static_cast<int16_t>(st.scroll_request[0]);
  st.shake[7] = static_cast<int16_t>(st.scroll_request[1]);
  const ShakeWork work{record,      0,          st.shake[3] < 1 ? 1 : st.shake[3], st.shake[4], st.shake[1],
                       st.shake[2], move_window};
  st.shake[0] = 1;
  const uint16_t task = adv_effect::Start<ShakeWork, ShakeStep, false>(work, "shake");
  if (task == TASK_NONE) {
    st.shake[0] = 0;
    return 0;
  }
  // shake_task holds the task number plus one, so that 0 means no shake task.
  record->shake_task = static_cast<uint16_t>(task + 1);
  return 1;
}

// ---- Zoom, margins, ghost offset --------------------------------------------------------------
struct ZoomWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  float dx, dy;
};

// The same work serves zoom and ghost moves: dx, dy are added once a frame for duration frames.
bool ZoomStep(ZoomWork& w) {
  Adv_AddZoom(w.dx, w.dy);
  return ++w.counter >= w.duration;
}

bool GhostMoveStep(ZoomWork& w) {
  Adv_AddGhostOffset(w.dx, w.dy);
  return ++w.counter >= w.duration;
}

struct MarginWork {
  AdvSceneRecord* record;
  int32_t counter;
  int32_t duration;
  float step[4];
  float target[4];
};

bool MarginStep(MarginWork& w) {
  float* margins = w.record->scenario.margins;
  const bool last = ++w.counter >= w.duration;
  // On the last frame the exact targets are written, so float rounding in the steps cannot leave
  // the margins short.
  for (int i = 0; i < 4; ++i) margins[i] = last ? w.target[i] : margins[i] + w.step[i];
  Adv_MoveScroll(0.0f, 0.0f);
  return last;
}

// ---- Texture scroll and wave ----------------------------------------------------------------
struct TextureWork {
  AdvSceneRecord* record;
  uint16_t task;
  int32_t counter;
  int32_t duration;  // scroll: -1 until stopped; wave: negative until stopped
  int32_t period;    // wave: |duration|, at least 1
  float u, v;
  float step_u, step_v;
  float centre_x, centre_y;
  int16_t amp_x, amp_y, half_turns, camera_mode;
};

// A texture task that ends by itself no longer names the running texture effect.
void ForgetTextureTask(TextureWork& w) {
  if (w.record->texture_task == w.task + 1) w.record->texture_task = 0;
}

// ScrollStep ends when a set duration runs out or when scroll[0] is cleared from outside. Each
// frame it advances u and v by their steps and wraps them at the texture's edge.
bool ScrollStep(TextureWork& w) {
  ScenarioState& st = w.record->scenario;
  ++w.counter;
  if (w.duration != -1 && w.counter >= w.duration) {
    st.scroll[0] = 0;
    ForgetTextureTask(w);
    return true;
  }
  if (st.scroll[0] == 0) {
    ForgetTextureTask(w);
    return true;
  }
  if (w.duration == -1) w.counter = 0;  // never compared, so it never wraps
  w.u = Wrap(w.u + w.step_u);
  w.v = Wrap(w.v + w.step_v);
  SetLayerWindow(w.record, w.u, w.v);
  return false;
}

// The phase is half_turns * pi * counter / period. Example: half_turns 2 and period 60 give phase
// pi at counter 30. x follows sine and y follows cosine around the centre, so equal amplitudes
// trace a circle. Camera mode moves the scroll; otherwise the texture window moves, in 1024ths.
bool WaveStep(TextureWork& w) {
  ScenarioState& st = w.record->scenario;
  const bool endless = w.duration < 0;
  ++w.counter;
  if ((!endless && w.counter > w.duration) || st.wave[0] == 0) {
    st.wave[0] = 0;
    ForgetTextureTask(w);
    return true;
  }
  // Whole turns drop out of the phase, so an endless wave keeps its counter small.
  if (endless) w.counter %= 2 * w.period;
  const double phase = static_cast<double>(w.half_turns) * std::numbers::pi * w.counter / w.period;
  const float x = w.centre_x + static_cast<float>(w.amp_x * std::sin(phase));
  const float y = w.centre_y + static_cast<float>(w.amp_y * std::cos(phase));
  if (w.camera_mode) {
    Adv_SetScroll(x, y);
  } else {
    SetLayerWindow(w.record, Wrap(x / 1024.0f), Wrap(y / 1024.0f));
  }
  return false;
}

// The active word is set before the start and reset if the start fails. The task's number is
// written into its buffer so ForgetTextureTask can recognise it, and texture_task holds that
// number plus one.
template <bool (*Step)(TextureWork&)>
int StartTextureTask(AdvSceneRecord* record, TextureWork work, int16_t* word, const char* what) {
  *word = 1;
  // The task learns its own number before its first frame.
  const uint16_t task = adv_effect::Start<TextureWork, Step, false>(work, what);
  if (task == TASK_NONE) {
    *word = 0;
    return 0;
  }
  static_cast<TextureWork*>(Task_GetBufferByIndex(task))->task = task;
  record->texture_task = static_cast<uint16_t>(task + 1);
  return 1;
}

int ScrollFromStored(AdvSceneRecord* record, int32_t duration) {
  ScenarioState& st = record->scenario;
  TextureWork work{};
  work.record = record;
  work.duration = duration;
  work.u = work.v = 0.001f;
  // The steps are stored in texels and turned into texture coordinates of a 1024-texel texture. u
  // and v start at 0.001, the same value Wrap restarts them from.
  work.step_u = st.scroll[1] / 1024.0f;
  work.step_v = st.scroll[2] / 1024.0f;
  return StartTextureTask<ScrollStep>(record, work, &st.scroll[0], "texture scroll");
}

int WaveFromStored(AdvSceneRecord* record) {
  ScenarioState& st = record->scenario;
  TextureWork work{};
  work.record = record;
  work.amp_x = st.wave[1];
  work.amp_y = st.wave[2];
  work.half_turns = st.wave[3];
  work.duration = st.wave[4];
  // The period is |duration|, at least 1, so an endless wave with a negative duration still has a
  // period and the phase never divides by zero.
  work.period = std::abs(work.duration) < 1 ? 1 : std::abs(work.duration);
  work.camera_mode = st.wave[5];
  // A camera wave circles the scroll request; a texture wave circles the current scroll position.
  const float* centre = work.camera_mode ? st.scroll_request : st.scroll_pos;
  work.centre_x = centre[0];
  work.centre_y = centre[1];
  return StartTextureTask<WaveStep>(record, work, &st.wave[0], "texture wave");
}

}  // namespace

// ---- Camera update ------------------------------------------------------------------------------

void Adv_SetScroll(float x, float y) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  ScenarioState& st = record->scenario;
  st.scroll_request[0] = x;
  st.scroll_request[1] = y;
  const float max[2] = {ADV_SCROLL_MAX_X, ADV_SCROLL_MAX_Y};
  for (int i = 0; i < 2; ++i) {
    const float origin = static_cast<float>(st.origin[i]);
    float scroll = origin + st.scroll_request[i] + static_cast<float>(record->shake_offset[i]);
    if (st.event_shown != 1) {
      if (scroll < 0.0f) {
        scroll = 0.0f;
        st.scroll_request[i] = -origin;
      } else if (scroll >= max[i]) {
        scroll = max[i];
        st.scroll_request[i] = max[i] - origin;
      }
    }
    st.scroll_pos[i] = scroll;
  }
  for (int16_t s = 0; s < ADV_CHARA_SLOTS; ++s) {
    const AdvSlotRecord& slot = st.slot[s];
    const float d = static_cast<float>(slot.depth);
    // Example: height 320 gives a lift of 512, and height 160 gives 0.
    const int32_t lift = (static_cast<int32_t>(slot.height) - 160) * 512 / 160;
    // Depth scales the slot's distance from the scroll: depth 0 gives factors 2.0 horizontally and
    // 1.5 vertically, depth 2 gives 3.0 and 2.1.
    const float sx = (static_cast<float>(slot.x) - st.scroll_pos[0]) * (0.5f * d + 2.0f) + slot.pivot_x;
    const float sy =
        (static_cast<float>(slot.y) - st.scroll_pos[1] - static_cast<float>(lift)) * (0.3f * d + 1.5f) +
        slot.pivot_y;
    Adv_PlaceSlotObjects(record, s, sx, sy);
  }
  Adv_UpdateLayerQuads();
}

void Adv_MoveScroll(float dx, float dy) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  // Moves are relative to the request, not to the clamped position. Adv_MoveScroll(0, 0) reapplies
  // the shake, margins and ghost changes without moving.
  Adv_SetScroll(record->scenario.scroll_request[0] + dx, record->scenario.scroll_request[1] + dy);
}

void Adv_ApplyCamera(AdvSceneRecord*) { Adv_MoveScroll(0.0f, 0.0f); }

void Adv_PlaceSlotObjects(AdvSceneRecord* record, int16_t s, float x, float y) {
  if (!record || s < 0 || s >= ADV_CHARA_SLOTS) return;
  AdvSlotRecord& slot = record->scenario.slot[s];
  float main_x = x, main_y = y;
  // With the shadow on, objects 0-1 and 2-3 part by the ghost offset, half each way. Example:
  // ghost_x 10 puts the main pair at x - 5 and the shadow pair at x + 5. An odd offset loses its
  // remainder in the halving.
  if (slot.shadow == 1) {
    const float hx = static_cast<float>(slot.ghost_x / 2);
    const float hy = static_cast<float>(slot.ghost_y / 2);
    main_x = x - hx;
    main_y = y - hy;
    for (int i = 2; i < 4; ++i)
      if (slot.object_no[i] >= 0) Object_SetPosition(slot.object_no[i], x + hx, y + hy, 0.0f);
  }
  for (int i = 0; i < 2; ++i)
    if (slot.object_no[i] >= 0) Object_SetPosition(slot.object_no[i], main_x, main_y, 0.0f);
  slot.screen_x = x;
  slot.screen_y = y;
}

void Adv_SetGhostOffset(float gx, float gy) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  ScenarioState& st = record->scenario;
  st.ghost_offset[0] = gx;
  st.ghost_offset[1] = gy;
  for (AdvSlotRecord& slot : st.slot) {
    // Each slot gets the offset truncated to a whole pixel, while the scenario keeps the float for
    // the next relative add.
    slot.ghost_x = static_cast<int32_t>(gx);
    slot.ghost_y = static_cast<int32_t>(gy);
  }
  Adv_MoveScroll(0.0f, 0.0f);
}

void Adv_AddGhostOffset(float dx, float dy) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  Adv_SetGhostOffset(record->scenario.ghost_offset[0] + dx, record->scenario.ghost_offset[1] + dy);
}

void Adv_SetDoubleVision(int16_t on) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  Adv_SetGhostMode(record, on);
  // Only 1 turns the slot shadows on; any other value turns them off.
  for (int16_t s = 0; s < ADV_CHARA_SLOTS; ++s) Adv_SetSlotShadow(s, on == 1 ? 1 : 0);
  Adv_MoveScroll(0.0f, 0.0f);
  record->scenario.ghost_mode = on;
}

// ---- Camera effects -------------------------------------------------------------------------

int Adv_GlideToSlot(int16_t s, int32_t frames, int16_t use_height) {
  AdvSceneRecord* record = FreeCamera();
  if (!record || s < 0 || s >= ADV_CHARA_SLOTS) return 0;
  const ScenarioState& st = record->scenario;
  const AdvSlotRecord& slot = st.slot[s];
  const int32_t duration = Duration(frames);
  // The camera aims 32 pixels left of the slot and, when use_height is 1, above it by the same
  // lift Adv_SetScroll uses. The target is clamped to the scroll range, and the step is the
  // remaining distance divided by the duration.
  const float target_x = Clamp(static_cast<float>(slot.x) - 32.0f, 0.0f, ADV_SCROLL_MAX_X);
  const float lift = use_height == 1 ? (static_cast<float>(slot.height) - 160.0f) * 512.0f / 160.0f : 0.0f;
  const float target_y = Clamp(static_cast<float>(slot.y) - lift, 0.0f, ADV_SCROLL_MAX_Y);
  const float n = static_cast<float>(duration);
  return StartMove(record, (target_x - st.scroll_pos[0]) / n, (target_y - st.scroll_pos[1]) / n, duration, s);
}

int Adv_MoveCamera(float dx, float dy, int32_t frames) {
  AdvSceneRecord* record = FreeCamera();
  if (!record) return 0;
  const float k = static_cast<float>(SkipFactor(frames));
  return StartMove(record, dx * k, dy * k, Duration(frames), -1);
}

int Adv_MoveCameraTo(float x, float y, int32_t frames, int16_t from_origin) {
  AdvSceneRecord* record = FreeCamera();
  if (!record) return 0;
  const ScenarioState& st = record->scenario;
  // With from_origin 1 the target is given relative to the scene origin. It is clamped only after
  // the origin is added.
  if (from_origin == 1) {
    x += static_cast<float>(st.origin[0]);
    y += static_cast<float>(st.origin[1]);
  }
  const int32_t duration = Duration(frames);
  const float n = static_cast<float>(duration);
  return StartMove(record, (Clamp(x, 0.0f, ADV_SCROLL_MAX_X) - st.scroll_pos[0]) / n,
                   (Clamp(y, 0.0f, ADV_SCROLL_MAX_Y) - st.scroll_pos[1]) / n, duration, -1);
}

int Adv_StartSway(float dx, float dy, int32_t swings, int32_t period) {
  AdvSceneRecord* record = FreeCamera();
  if (!record) return 0;
  SwayWork work{};
  work.record = record;
  // In skip mode the sway makes one swing only, and the period is at least 1 frame.
  work.swings_wanted = System_IsSkipMode() ? 1 : swings;
  work.period = period < 1 ? 1 : period;
  work.dx = work.amount_x = dx;
  work.dy = work.amount_y = dy;
  // Without a task the camera simply stays: a whole sway comes back where it began.
  if (adv_effect::Start<SwayWork, SwayStep, true, false>(work, "camera sway") == TASK_NONE) return 0;
  record->camera_busy = 1;
  return 1;
}

int Adv_StartShake(int16_t range_x, int16_t range_y, int16_t interval, int16_t duration,
                   int16_t move_window) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  ScenarioState& st = record->scenario;
  // A shake is refused while a texture scroll, a wave or another shake is running.
  if (st.wave[0] || st.scroll[0] || st.shake[0]) return 0;
  st.shake[1] = range_x;
  st.shake[2] = range_y;
  st.shake[3] = interval;
  st.shake[4] = duration;
  st.shake[5] = move_window;
  return ShakeFromStored(record);
}

// After a load: the stored shake runs again (nothing runs yet to refuse it).
void Adv_StartShake(AdvSceneRecord* record) {
  if (record && !record->shake_task) ShakeFromStored(record);
}

void Adv_StopShake() {
  // Only the word is cleared; ShakeStep sees it on its next frame and restores the offsets itself.
  if (AdvSceneRecord* record = Adv_GetSceneRecord()) record->scenario.shake[0] = 0;
}

int Adv_ZoomBy(float dzx, float dzy, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  const float k = static_cast<float>(SkipFactor(frames));
  const ZoomWork work{record, 0, Duration(frames), dzx * k, dzy * k};
  return adv_effect::Start<ZoomWork, ZoomStep>(work, "zoom") != TASK_NONE;
}

int Adv_MoveMargins(float left, float top, float right, float bottom, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  MarginWork work{};
  work.record = record;
  work.duration = Duration(frames);
  const float target[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i) {
    work.target[i] = target[i];
    // The steps run from the current margins, and MarginStep writes the exact targets on the last
    // frame.
    work.step[i] = (target[i] - record->scenario.margins[i]) / static_cast<float>(work.duration);
  }
  return adv_effect::Start<MarginWork, MarginStep>(work, "margins") != TASK_NONE;
}

int Adv_MoveGhostOffset(float dx, float dy, int32_t frames) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  const float k = static_cast<float>(SkipFactor(frames));
  const ZoomWork work{record, 0, Duration(frames), dx * k, dy * k};
  return adv_effect::Start<ZoomWork, GhostMoveStep>(work, "ghost offset") != TASK_NONE;
}

int Adv_StartTextureScroll(int16_t du, int16_t dv, int32_t duration) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  ScenarioState& st = record->scenario;
  if (st.scroll[0] && st.wave[0]) return 0;
  // The steps are stored in the scenario so a load can restart the scroll.
  st.scroll[1] = du;
  st.scroll[2] = dv;
  return ScrollFromStored(record, duration);
}

void Adv_StartTextureScroll(AdvSceneRecord* record) {
  // After a load the scroll restarts without an end, whatever duration it first had.
  if (record) ScrollFromStored(record, -1);
}

int Adv_StartTextureWave(int16_t amp_x, int16_t amp_y, int16_t half_turns, int16_t duration,
                         int16_t camera_mode) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return 0;
  ScenarioState& st = record->scenario;
  if (st.wave[0] || st.scroll[0]) return 0;
  st.wave[1] = amp_x;
  st.wave[2] = amp_y;
  st.wave[3] = half_turns;
  st.wave[4] = duration;
  st.wave[5] = camera_mode;
  return WaveFromStored(record);
}

void Adv_StartTextureWave(AdvSceneRecord* record) {
  if (record) WaveFromStored(record);
}

void Adv_StopTextureEffect() {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  ScenarioState& st = record->scenario;
  // Nothing happens when neither a scroll nor a wave is active. Otherwise the running task is
  // removed through texture_task - 1, and both words are cleared.
  if (!st.scroll[0] && !st.wave[0]) return;
  if (record->texture_task) Task_Remove(static_cast<uint16_t>(record->texture_task - 1));
  record->texture_task = 0;
  st.scroll[0] = 0;
  st.wave[0] = 0;
}
