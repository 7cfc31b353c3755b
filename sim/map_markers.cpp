// Location markers and phase 22, the one-shot marker effect on a point.
#include "sim/map_markers.h"

#include <cmath>

#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_map_words.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_events.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

// Ties the scene's marker table to the point-marker limit, so the bound that MarkablePoint and
// Marker_RestoreAll check is also a valid index into `point_markers`.
static_assert(MAP_POINT_MARKER_MAX == POINT_MARKER_MAX,
              "a task slot pair for every point that can be marked");

namespace {

constexpr int16_t kBlendAdd = 3, kCombineModulate = 3, kFilterLinear = 2;
// Kinds 0 and 1 end once their counter reaches the period. A marker made at phase frame 0
// therefore lasts about 160 frames, the same as kEffectFrames, at which Map_PhaseMarkerEffect pops
// its event on ordinary stages.
constexpr uint32_t kPeriod = 160, kShortPeriod = 24;
constexpr int32_t kEffectFrames = 160, kFadeFrames = 256;

enum class Parent { kSquadLayer, kMarkerRoot };

// The fixed look of one marker kind, indexed by kind number. StartCycle loads `frame_count`
// pictures from `first_picture` on into `MarkerCycle::frames`, so `frame_count` must stay at or
// below MARKER_CYCLE_FRAMES_MAX (30). `frames_per_picture` is how many frames each picture is
// shown.
struct Kind {
  float x0, y0, x1, y1;  // the quad in sprite units
  uint16_t size;         // the texture is size x size
  int16_t frame_count;
  int16_t first_picture;
  int16_t frames_per_picture;
  Parent parent;
  bool billboard;
};

// For example, kind 0 cycles 20 pictures at 8 frames each, so one loop is 160 frames, the same as
// kPeriod. Kind 2 cycles 7 pictures at 4 frames, a 28-frame loop.
constexpr Kind kKinds[MARKER_KIND_MAX] = {
    {-64, 128, 64, 0, 128, 20, 9664, 8, Parent::kSquadLayer, true},
    {-64, -64, 64, 64, 128, 16, 9648, 4, Parent::kSquadLayer, false},
    {-64, 0, 64, 128, 128, 7, 9684, 4, Parent::kSquadLayer, true},
    {-16, 0, 16, 32, 32, 6, 9691, 4, Parent::kSquadLayer, true},
    {-16, 0, 16, 32, 32, 12, 8910, 4, Parent::kSquadLayer, true},
    {-16, -16, 16, 16, 32, 1, 8907, 4, Parent::kSquadLayer, false},
    {-32, -32, 32, 32, 64, 1, 8923, 4, Parent::kMarkerRoot, false},
    {-16, -16, 16, 16, 32, 1, 8909, 4, Parent::kSquadLayer, false},
    {-32, -8, 32, 56, 64, 1, 8922, 4, Parent::kSquadLayer, true},
    {-16, 32, 16, 64, 32, 1, 8906, 4, Parent::kSquadLayer, true},
    {-16, -16, 16, 16, 32, 1, 8907, 4, Parent::kMarkerRoot, false},
};

// The kinds that show each mark; mark 4 has two sprites.
constexpr int16_t kMarkKinds[MARKER_MARK_MAX + 1][2] = {
    {MARKER_NONE, MARKER_NONE}, {4, MARKER_NONE}, {6, MARKER_NONE}, {8, MARKER_NONE}, {9, 10}};

// The per-kind state shared by every marker of the scene.
struct KindState {
  // Set to -1 until Marker_InitKinds builds the kind's quad and its blank texture.
  int16_t polygon = -1;
  int16_t texture = -1;
  // `cycle_task` holds the task number of the kind's frame-cycling task, or MARKER_NONE. `count`
  // is the number of live markers of the kind; the cycle runs while it is above zero.
  int16_t cycle_task = MARKER_NONE;
  int16_t count = 0;
};
// Shared by every marker of a kind and rebuilt by each Marker_InitKinds.
KindState g_kinds[MARKER_KIND_MAX];

bool ValidKind(int16_t kind) { return kind >= 0 && kind < MARKER_KIND_MAX; }
// Points that can carry a mark on this map.
bool MarkablePoint(int16_t point) {
  // Point 0 is never markable. The upper bound is whichever limit is lower: with 10 world points,
  // points 1..9 qualify.
  return point >= 1 && point < World_GetPointCount() && point < MAP_POINT_MARKER_MAX;
}

// The stored number alone is not trusted. The slot must be in use and run Marker_CycleTask, so a
// slot that has since gone to another task is not read as a cycle record.
MarkerCycle* CycleOf(int16_t kind) {
  const int16_t task = g_kinds[kind].cycle_task;
  if (task < 0 || task >= TASK_MAX) return nullptr;
  const TaskNode& n = g_TaskManager.nodes[task];
  return n.in_use && n.callback == Marker_CycleTask ? static_cast<MarkerCycle*>(n.buffer) : nullptr;
}

void StartCycle(MapScene* s, int16_t kind) {
  // A later marker of a kind does not load its pictures again. It only restarts the existing cycle
  // at picture 0, which keeps all markers of that kind showing one shared sequence.
  if (MarkerCycle* c = CycleOf(kind)) {
    c->counter = 0;
    return;
  }
  const uint16_t task = Task_Create(Marker_CycleTask, sizeof(MarkerCycle));
  auto* c = static_cast<MarkerCycle*>(Task_GetBufferByIndex(task));
  // When no task buffer is given, nothing is stored and `cycle_task` keeps its old value.
  if (!c) return;
  const Kind& k = kKinds[kind];
  *c = MarkerCycle{};
  c->kind = kind;
  c->scene = s;
  c->frame_count = k.frame_count;
  c->frames_per_picture = k.frames_per_picture;
  // Kind 0, for instance, loads pictures first_picture through first_picture + 19 into
  // frames[0..19].
  for (int16_t f = 0; f < k.frame_count; ++f)
    c->frames[f] = Texture_LoadFile(static_cast<int16_t>(k.first_picture + f), -1);
  // Recorded so that CycleOf, StopCycle and later StartCycle calls find this task.
  g_kinds[kind].cycle_task = static_cast<int16_t>(task);
}

// The last marker of a kind takes its frame cycling with it.
void StopCycle(int16_t kind) {
  KindState& k = g_kinds[kind];
  // The pictures are released only while the task is still a verified cycle. The task number is
  // removed whenever one is stored.
  if (MarkerCycle* c = CycleOf(kind))
    for (int16_t f = 0; f < c->frame_count; ++f) Texture_Release(c->frames[f]);
  if (k.cycle_task != MARKER_NONE) Task_Remove(static_cast<uint16_t>(k.cycle_task));
  k.cycle_task = MARKER_NONE;
}

// The sprite is unlinked from its parent before it is freed. The count never drops below zero, and
// the last marker of a kind stops the kind's cycle, so the pictures are held only while a marker
// of that kind lives.
void EndMarker(MarkerInstance* m) {
  Object_Unlink(m->object);
  Object_Free(m->object);
  Task_EndSelf();
  KindState& k = g_kinds[m->kind];
  if (k.count > 0) --k.count;
  if (k.count == 0) StopCycle(m->kind);
}

bool Ended(const MarkerInstance* m) {
  // Kinds 0 and 1 end on time after one period (160 frames), and kind 2 ends two frames earlier,
  // at 158. Every other kind lives until Marker_Remove sets `end_request`.
  switch (m->kind) {
    case 0:
    case 1: return m->counter >= m->period;
    case 2: return m->counter >= m->period - 2;
    default: return m->end_request != 0;
  }
}

// The motion of one frame at t = counter mod period, the sprite at (X, Y) of the
// squad layer.
void Move(MarkerInstance* m, float X, float Y) {
  // X and Y already include the scroll and flip from Marker_InstanceTask. `place` resets the
  // position every frame, so each later AddPosition is an offset for that frame only, not an
  // accumulated one.
  const int16_t o = m->object;
  const uint32_t t = m->counter % m->period;
  auto place = [o](float x, float y) { Object_SetPosition(o, x, y, 0); };
  // The pulse of kinds 5, 7 and 10: it grows over 256 frames and fades in the second half.
  auto pulse = [&] {
    // Worked values: u = 0 gives scale 1/128, u = 127 gives 1.0 and u = 255 gives 2.0. Alpha is
    // 255 below u = 128. At u = 192 it is trunc(63 / 128 * 255) = 125.
    const uint32_t u = m->counter % 256;
    const float scale = static_cast<float>(u + 1) / 128.0f;
    Object_SetScale(o, scale, scale, 1);
    place(X, Y);
    Object_SetAlpha(o, u < 128 ? 255 : static_cast<uint8_t>(std::trunc((255.0f - u) / 128.0f * 255.0f)));
  };
  switch (m->kind) {
    case 0:
      place(X, Y);
      // At t = 0 the sprite is hidden, tiny, transparent and 96 units up.
      if (t == 0) {
        Object_Hide(o);
        Object_SetScale(o, 0.01f, 0.01f, 0);
        Object_SetPivot(o, 0, -64);
        Object_AddPosition(o, 0, -96, 0);
        Object_SetAlpha(o, 0);
      }
      // From t = 30 it shows and gains 25 alpha a frame for ten frames, up to 250. The t - 126
      // offset runs from -96 at t = 30 to -87 at t = 39. Scale grows 0.05 a frame, and from t =
      // 141 alpha falls 13 a frame over the last 19 frames.
      if (t >= 30) {
        Object_Show(o);
        if (t < 40) {
          Object_AddAlpha(o, 25);
          Object_AddPosition(o, 0, static_cast<float>(t) - 126.0f, 0);
        }
        if (t > 140) Object_AddAlpha(o, -13);
        Object_AddScale(o, 0.05f, 0.05f, 0);
      }
      break;
    case 1: {
      float dx = 0, dy = 0;
      if (t >= 30) {
        // rand() % 9 is 0..8, so each shake offset is -4..4 pixels. The shake starts at t = 30,
        // once the shrink from 0.3 by 0.01 a frame has run for 29 frames down to 0.01.
        dx = static_cast<float>(4 - host::time::rand() % 9);
        dy = static_cast<float>(4 - host::time::rand() % 9);
      }
      place(X + dx, Y + dy);
      if (t == 0) {
        Object_SetScale(o, 0.3f, 0.3f, 0);
        Object_SetAlpha(o, 255);
      } else if (t < 30) {
        Object_AddScale(o, -0.01f, -0.01f, 0);
      } else {
        if (t > 140) Object_AddAlpha(o, -13);
        Object_AddScale(o, 0.05f, 0.05f, 0);
        if (t == 30) Sound_PlaySe(MARKER_SE_SHAKE);
      }
      break;
    }
    case 2:
      place(X, Y);
      if (t == 0) {
        Object_SetScale(o, 1, 1, 1);
        Sound_PlaySe(MARKER_SE_RISE);
      }
      // Restarting the kind-2 cycle every 16 frames means only about the first four pictures (16 /
      // 4) of its seven are shown. Meanwhile the sprite stretches upward by 0.1 a frame.
      if (m->counter % 16 == 0)
        if (MarkerCycle* c = CycleOf(2)) c->counter = 0;
      Object_AddScale(o, 0, 0.1f, 0);
      break;
    case 3: {
      // A jitter of -1..1 pixels on each axis every frame; kind 3 ends only on request.
      const float dx = static_cast<float>(1 - host::time::rand() % 3);
      const float dy = static_cast<float>(1 - host::time::rand() % 3);
      place(X + dx, Y + dy);
      break;
    }
    case 6: {
      // `fold` rises 0..150 and falls back over 300 frames, so the scale swings between 1.0 and
      // 1.25 while the sprite turns one unit a frame.
      const uint32_t u = m->counter % 300;
      const float fold = static_cast<float>(u <= 150 ? u : 300 - u);
      const float scale = 1.0f + 0.25f * fold / 150.0f;
      place(X, Y);
      Object_SetScale(o, scale, scale, 1);
      Object_AddRotation(o, 0, 0, 1);
      break;
    }
    case 9: {
      // A bob of 0..4 map pixels down and back over 128 frames.
      const uint32_t v = (m->counter / 16) % 8;
      // v steps once every 16 frames: 0, 1, 2, 3, 4, then 3, 2, 1 (v = 5 gives 3, v = 7 gives 1).
      place(X, Y - static_cast<float>(v <= 4 ? v : 8 - v));
      break;
    }
    case 5:
    case 7:
    case 10: pulse(); break;
    default: place(X, Y); break;  // kinds 4 and 8 stand still
  }
}

void RefuseEffect(MapScene* s, const char* what, int16_t value) {
  // Popping the event ends the phase at once, instead of waiting out its frames with no markers
  // made.
  APP_LOG(0, "map phase 22: %s %d out of range\n", what, value);
  Map_PopEvent(s);
}

}  // namespace

void Marker_InitKinds(MapScene*) {
  // Each kind gets one quad and one blank texture that all its markers share; the kind's cycle
  // task fills that texture later. The count and cycle number are reset here, so this runs before
  // any marker of the map is made.
  for (int16_t kind = 0; kind < MARKER_KIND_MAX; ++kind) {
    const Kind& k = kKinds[kind];
    KindState& state = g_kinds[kind];
    state.polygon = Polygon_Create3DRect(k.x0, k.y0, k.x1, k.y1);
    state.texture = Texture_CreateBlankVram(k.size, k.size, -1);
    state.cycle_task = MARKER_NONE;
    state.count = 0;
  }
}

void Marker_RestoreAll(MapScene* s) {
  // Every slot is cleared first, so points without a mark hold MARKER_NONE in both slots.
  for (auto& slots : s->point_markers) slots[0] = slots[1] = MARKER_NONE;
  const int16_t count = World_GetPointCount();
  for (int16_t p = 1; p < count && p < MAP_POINT_MARKER_MAX; ++p) {
    const int16_t mark = World_GetPointMarker(p);
    if (mark < 1 || mark > MARKER_MARK_MAX) continue;  // unmarked, or no mark this map stores
    int32_t pos[2];
    Map_GetLocationPos(pos, p);
    // Mark 1 makes kind 4 in slot 0 only. Mark 4 makes kind 9 in slot 0 and kind 10 in slot 1.
    for (int k = 0; k < 2; ++k)
      if (kMarkKinds[mark][k] != MARKER_NONE)
        s->point_markers[p][k] = Marker_Create(s, kMarkKinds[mark][k], pos[0], pos[1]);
  }
}

int16_t Marker_Create(MapScene* s, int16_t kind, int32_t x, int32_t y) {
  if (!ValidKind(kind)) return MARKER_NONE;
  const uint16_t task = Task_Create(Marker_InstanceTask, sizeof(MarkerInstance));
  auto* m = static_cast<MarkerInstance*>(Task_GetBufferByIndex(task));
  // The task is checked before the sprite is made. On failure no object exists, and neither the
  // count nor the cycle is touched.
  if (!m) return MARKER_NONE;
  const Kind& k = kKinds[kind];
  KindState& state = g_kinds[kind];
  const int16_t o = Object_Create3D(INDEXBUF_QUAD, state.polygon, state.texture);
  MapView_PlaceSprite(s, o, x, y, 0);
  Object_Show(o);
  Object_SetScale(o, 1, 1, 1);
  // Kind 2 starts at alpha 200 and every other kind at 255.
  Object_SetAlpha(o, kind == 2 ? 200 : 255);
  Object_SetBlendMode(o, kBlendAdd);
  Object_SetCombineMode(o, kCombineModulate);
  Object_SetBillboard(o, k.billboard ? 1 : 0);
  if (kind != 1) Object_SetFilter(o, kFilterLinear);
  // Kinds 6 and 10 hang under the marker root; every other kind hangs under the squad layer.
  Object_AddChild(static_cast<int16_t>(k.parent == Parent::kMarkerRoot ? s->view.marker_root_object
                                                                       : s->view.squad_layer_object),
                  o);
  *m = MarkerInstance{};
  m->kind = kind;
  // Kind 3 gets a 24-frame period and all other kinds 160.
  m->period = kind == 3 ? kShortPeriod : kPeriod;
  m->scene = s;
  m->object = o;
  m->x = static_cast<float>(x);
  m->y = static_cast<float>(y);
  // The count is raised before StartCycle, so the count is already at least one whenever a cycle
  // is running.
  ++state.count;
  StartCycle(s, kind);
  return static_cast<int16_t>(task);
}

void Marker_SetMark(MapScene* s, int16_t point, int16_t mark) {
  // An already-marked point keeps its mark and sprites. The mark is written to the world before
  // its sprites are made, so Marker_RestoreAll would rebuild the same sprites.
  if (!MarkablePoint(point) || World_GetPointMarker(point) != 0) return;
  if (mark < 1 || mark > MARKER_MARK_MAX) {
    APP_LOG(0, "marker: mark %d on point %d refused\n", mark, point);
    return;
  }
  World_SetPointMarker(point, mark);
  int32_t pos[2];
  Map_GetLocationPos(pos, point);
  for (int k = 0; k < 2; ++k) {
    const int16_t kind = kMarkKinds[mark][k];
    s->point_markers[point][k] = kind == MARKER_NONE ? MARKER_NONE : Marker_Create(s, kind, pos[0], pos[1]);
  }
}

void Marker_SetMark1(MapScene* s, int16_t point) { Marker_SetMark(s, point, 1); }
void Marker_SetMark2(MapScene* s, int16_t point) { Marker_SetMark(s, point, 2); }
void Marker_SetMark3(MapScene* s, int16_t point) { Marker_SetMark(s, point, 3); }
void Marker_SetMark4(MapScene* s, int16_t point) { Marker_SetMark(s, point, 4); }

void Marker_Remove(MapScene* s, int16_t point) {
  if (!MarkablePoint(point) || World_GetPointMarker(point) == 0) return;
  World_SetPointMarker(point, 0);
  // The kinds a mark uses (4, 6, 8, 9, 10) all end on `end_request` in Ended, so each marker
  // removes itself at its next frame. The slots are cleared right away.
  for (int16_t& task : s->point_markers[point]) {
    if (MarkerInstance* m = Marker_GetInstance(task)) m->end_request = 1;
    task = MARKER_NONE;
  }
}

void Marker_CycleTask() {
  auto* c = static_cast<MarkerCycle*>(Task_GetBuffer());
  if (!c || c->frame_count <= 0) return;
  // Worked values for kind 0: counter 17 gives 17 / 8 = 2, so picture 2; counter 165 gives 20 % 20
  // = 0, back to picture 0.
  const int16_t frame = static_cast<int16_t>((c->counter / static_cast<uint32_t>(c->frames_per_picture)) %
                                             static_cast<uint32_t>(c->frame_count));
  // The picture is copied into the kind's shared texture, so every marker of the kind shows the
  // same picture this frame.
  ZizarezTexture_Copy(g_kinds[c->kind].texture, c->frames[frame]);
  ++c->counter;
}

void Marker_InstanceTask() {
  auto* m = static_cast<MarkerInstance*>(Task_GetBuffer());
  if (!m) return;
  MapScene* s = m->scene;
  // A load from the map's window is about to replace the scene.
  if (s->save_load && SaveLoad_GetState(s->save_load) == SAVELOAD_STATE_LOADED) return;
  // A marker that ends is not moved in its last frame.
  if (Ended(m)) return EndMarker(m);
  int32_t tile[2];
  MapView_GetScrollTile(s, tile);
  // Map pixels become squad-layer units relative to the scroll tile (256 by 240), with x stretched
  // by 1.25 and y flipped. For example, x = 300 on tile 1 gives (300 - 256) * 1.25 = 55, and y =
  // 250 on tile 1 gives -10.
  const float X = (m->x - 256.0f * static_cast<float>(tile[0])) * 1.25f;
  const float Y = -(m->y - 240.0f * static_cast<float>(tile[1]));
  Move(m, X, Y);
  ++m->counter;
}

int16_t Marker_GetCount(int16_t kind) { return ValidKind(kind) ? g_kinds[kind].count : int16_t{0}; }
int16_t Marker_GetCycleTask(int16_t kind) { return ValidKind(kind) ? g_kinds[kind].cycle_task : MARKER_NONE; }

// Runs the same in-use and callback check as CycleOf, so a stale task number yields null.
MarkerInstance* Marker_GetInstance(int16_t task) {
  if (task < 0 || task >= TASK_MAX) return nullptr;
  const TaskNode& n = g_TaskManager.nodes[task];
  return n.in_use && n.callback == Marker_InstanceTask ? static_cast<MarkerInstance*>(n.buffer) : nullptr;
}

void Map_PhaseMarkerEffect(MapScene* s) {
  // Reads args[0] as the effect (0 or 1) and args[1] as the point.
  const int16_t effect = s->phase.args[0], point = s->phase.args[1];
  const bool fade_stage = World_GetStageNo() == MARKER_FADE_STAGE;
  if (s->phase.frame == 0) {
    // The arguments may come from a saved queue.
    if (effect != 0 && effect != 1) return RefuseEffect(s, "effect", effect);
    if (!MapEvent_IsPoint(point)) return RefuseEffect(s, "point", point);
    int32_t pos[2];
    Map_GetLocationPos(pos, point);
    // Effect 0 shows the rising kind 2. Effect 1 shows kinds 0 and 1 together on the point.
    if (effect == 0) {
      Marker_Create(s, 2, pos[0], pos[1]);
    } else {
      Marker_Create(s, 0, pos[0], pos[1]);
      Marker_Create(s, 1, pos[0], pos[1]);
    }
    if (fade_stage) Sound_StopBgm();
  }
  // On the fade stage the event pops at frame 416 (160 + 256), once the fade has run. On other
  // stages it pops at frame 160.
  if (fade_stage && s->phase.frame == kEffectFrames) System_FadeOut(0, 0, 0, kFadeFrames);
  if (s->phase.frame == (fade_stage ? kEffectFrames + kFadeFrames : kEffectFrames)) Map_PopEvent(s);
}
