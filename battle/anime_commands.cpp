// The 52 script commands. "Also the shadow" commands act on the shadow too while
// the slot's shadow is on at that moment.
#include <array>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "battle/anime_engine.h"
#include "battle/anime_messages.h"

namespace {

using P = AnimePlayer*;
using S = AnimeSlot*;
using C = const AnimeCommand&;

// Every 16-bit word converts exactly, so a word of -5 gives -5.0f.
float F(int16_t v) { return static_cast<float>(v); }

// Calls fn on the sprite, and on the shadow only if shadow_on is 1 at the moment of the call; a
// shadow turned on later is not caught up.
template <typename Fn>
void Both(S s, Fn fn) {
  fn(s->sprite);
  if (s->shadow_on == 1) fn(s->shadow);
}

void Show(P, S s, C) {
  Both(s, [](int16_t o) { Object_Show(o); });
}
void Hide(P, S s, C) {
  Both(s, [](int16_t o) { Object_Hide(o); });
}
void Position(P, S s, C c) {
  Both(s, [&](int16_t o) { Object_SetPosition(o, F(c.a1), F(c.a2), F(c.a3)); });
}
void Move(P, S s, C c) { AnimeFx_StartMove(s, c.a1, c.a2, c.a3, c.a4); }
void Picture(P p, S s, C c) { AnimePlayer_ShowPicture(p, s, c.a1); }
// The effect tasks the AnimeFx starters create are children of the running task, so killing the
// children first stops any move, fade, flip or camera effect still in progress before the player
// is marked finished.
void End(P p, S, C) {
  Task_KillChildren();
  p->state = ANIME_STATE_FINISHED;
}
// The shadow's x angle is offset by 270, as RotateTask also does, so a1 = 90 gives the sprite 90
// and the shadow 360.
void Rotation(P, S s, C c) {
  Object_SetRotation(s->sprite, F(c.a1), F(c.a2), F(c.a3));
  if (s->shadow_on == 1) Object_SetRotation(s->shadow, F(c.a1) + 270.0f, F(c.a2), F(c.a3));
}
void Rotate(P, S s, C c) { AnimeFx_StartRotate(s, c.a1, c.a2, c.a3, c.a4); }
// Words are thousandths: 1000 gives scale 1.0 and 500 gives 0.5.
void Scale(P, S s, C c) {
  Both(s, [&](int16_t o) { Object_SetScale(o, F(c.a1) / 1000.0f, F(c.a2) / 1000.0f, F(c.a3) / 1000.0f); });
}
void Grow(P, S s, C c) { AnimeFx_StartScale(s, c.a1, c.a2, c.a3, c.a4); }
// The sprite takes the word's low byte and the shadow half the whole word: a1 = 200 gives 200 and
// 100, while a1 = 300 gives 44 and 150.
void Alpha(P, S s, C c) {
  Object_SetAlpha(s->sprite, static_cast<uint8_t>(c.a1 & 0xFF));
  if (s->shadow_on == 1) Object_SetAlpha(s->shadow, static_cast<uint8_t>(c.a1 / 2));
}
void Fade(P, S s, C c) { AnimeFx_StartFade(s, c.a1, c.a2); }
// Blend, combine and filter change only the sprite; the shadow keeps the modes ShadowOn gave it.
void Blend(P, S s, C c) { Object_SetBlendMode(s->sprite, c.a1); }
void Combine(P, S s, C c) { Object_SetCombineMode(s->sprite, c.a1); }
void Filter(P, S s, C c) { Object_SetFilter(s->sprite, c.a1); }
// The stage takes the words as thousandths of a band; they go to it as they are.
void ScrollSpeed(P, S, C c) { Anime_SetStageScrollSpeed(F(c.slot), F(c.a1)); }
// These value commands have no slot, so the slot word (word 2) is read as their first value.
void ScrollAccel(P, S, C c) { Anime_SetStageScrollAccel(F(c.slot), F(c.a1)); }
void ScrollStop(P, S, C) { Anime_StopStageScroll(); }
void Scroll(P, S, C c) { Anime_SetStageScroll(F(c.slot), F(c.a1)); }
void StageShow(P, S, C) { Anime_ShowStage(); }
void StageHide(P, S, C) { Anime_HideStage(); }
// The plain forms always take 500 frames; the _FOR forms take the count from word 3.
void Brighten(P, S, C c) { Anime_BrightenStage(c.slot, 500); }
void Darken(P, S, C c) { Anime_DarkenStage(c.slot, 500); }
void BrightenFor(P, S, C c) { Anime_BrightenStage(c.slot, c.a1); }
void DarkenFor(P, S, C c) { Anime_DarkenStage(c.slot, c.a1); }
// Word 2 is the music number; the other two arguments are always 0.
void Bgm(P, S, C c) { Sound_PlayBgm(c.slot, 0, 0); }
void Eye(P, S, C c) { Camera_SetEye(F(c.slot), F(c.a1), F(c.a2)); }
void LookAt(P, S, C c) { Camera_SetTarget(F(c.slot), F(c.a1), F(c.a2)); }

// Recomputes the eye and up vector from the kept target, distance and angles, then clears
// angles_dirty, the same sequence TurnTask runs each step.
void OrbitEye() {
  CameraRecord& cam = g_Camera;
  Camera_CalcOrbitEye(&cam.src_eye, &cam.up, cam.src_target, cam.distance, {cam.yaw, cam.pitch, cam.roll});
  cam.angles_dirty = 0;
}
// Word 2 becomes yaw and word 3 pitch; the target stays and the eye is moved around it.
void Orbit(P, S, C c) {
  g_Camera.yaw = F(c.slot);
  g_Camera.pitch = F(c.a1);
  OrbitEye();
}
// The same angles as Orbit, but the placement is left to Camera_PlaceTarget instead of recomputing
// the eye.
void Look(P, S, C c) {
  g_Camera.yaw = F(c.slot);
  g_Camera.pitch = F(c.a1);
  Camera_PlaceTarget();
}
void OrbitDistance(P, S, C c) {
  g_Camera.distance = F(c.slot);
  OrbitEye();
}
void LookDistance(P, S, C c) {
  g_Camera.distance = F(c.slot);
  Camera_PlaceTarget();
}
// The row gives nop three words, but none of them is read.
void Nop(P, S, C) {}
void Message(P p, S, C c) { Anime_ShowBattleMessage(p->chara_no, c.slot, c.a1); }

// Builds the chain carrier, shadow_pivot, shadow_mount, shadow. The early return keeps a second
// call from allocating another chain over the first.
void ShadowOn(P, S s, C) {
  if (s->shadow_on == 1) return;
  const ObjectRecord* sprite = Object_GetPointer(s->sprite);
  // No sprite record gives texture -1, hence height 0, a zero-size quad and texture -1 on the
  // shadow.
  const int16_t texture = sprite == nullptr ? int16_t{-1} : sprite->texture_no;
  const int h = texture >= 0 ? Texture_GetHeight(texture) : 0;
  // The height is halved in integers: 64 and 65 both give a half of 32, so the quad spans -32..32.
  const float half = static_cast<float>(h / 2);
  s->shadow_pivot = Object_Alloc();
  Object_AddChild(s->carrier, s->shadow_pivot);
  s->shadow_mount = Object_Alloc();
  Object_AddChild(s->shadow_pivot, s->shadow_mount);
  VERTEX_3D v[4];
  const uint32_t colour = 0x80000000u;  // alpha 128, black
  Polygon_SetVertex3D(&v[0], -half, half, 1.0f, colour, 0.001f, 0.001f);
  Polygon_SetVertex3D(&v[1], -half, -half, 1.0f, colour, 0.001f, 0.999f);
  Polygon_SetVertex3D(&v[2], half, half, 1.0f, colour, 0.999f, 0.001f);
  Polygon_SetVertex3D(&v[3], half, -half, 1.0f, colour, 0.999f, 0.999f);
  const int16_t polygon = Polygon_Alloc(4, VERTEX_TYPE_3D);
  Polygon_Write(polygon, v, VERTEX_TYPE_3D, sizeof v);
  s->shadow = Object_Alloc();
  Object_AddChild(s->shadow_mount, s->shadow);
  Object_SetIndexBuffer(s->shadow, -2);
  Object_SetPolygon(s->shadow, polygon);
  Object_SetColor(s->shadow, 0, 0, 0);
  Object_SetAlpha(s->shadow, 128);
  Object_SetBlendMode(s->shadow, 2);
  Object_SetCombineMode(s->shadow, 3);
  Object_SetFilter(s->shadow, 2);
  Object_SetTexture(s->shadow, texture);
  // The pivot sits 128 below the carrier and is turned 270 on x; the mount then lifts the quad by
  // half its height.
  Object_SetPosition(s->shadow_pivot, 0.0f, -128.0f, 0.0f);
  Object_SetRotation(s->shadow_pivot, 270.0f, 0.0f, 0.0f);
  Object_SetPosition(s->shadow_mount, 0.0f, half, 0.0f);
  // shadow_on is set before the last steps, so from here every Both call and effect task also
  // drives the shadow.
  s->shadow_on = 1;
  Object_Show(s->shadow);
  // The shadow starts at the sprite's current position.
  if (sprite != nullptr) Object_SetPosition(s->shadow, sprite->pos_x, sprite->pos_y, sprite->pos_z);
}

// Only an active shadow is torn down, so a repeated call does nothing.
void ShadowOff(P, S s, C) {
  if (s->shadow_on != 1) return;
  // The quad's polygon is freed and unmarked on the record before the object itself is freed.
  if (ObjectRecord* r = Object_GetPointer(s->shadow); r != nullptr && r->polygon_no >= 0) {
    Polygon_Free(r->polygon_no);
    r->polygon_no = -1;
  }
  Object_Hide(s->shadow);
  // All three objects are unlinked before any is freed, and each handle goes back to -1, the
  // slot's default.
  for (int16_t* o : {&s->shadow_pivot, &s->shadow_mount, &s->shadow}) Object_Unlink(*o);
  for (int16_t* o : {&s->shadow_pivot, &s->shadow_mount, &s->shadow}) {
    Object_Free(*o);
    *o = -1;
  }
  s->shadow_on = 0;
}

// a1 is the first picture's table index (set by the preload), a2 the count and a3 the frames per
// picture.
void Flip(P p, S s, C c) { AnimeFx_StartFlip(p, s, c.a1, c.a2, c.a3); }
// A second signal overwrites the three values of the first.
void Signal(P p, S, C c) {
  p->signal = 1;
  p->signal_value[0] = F(c.a1);
  p->signal_value[1] = F(c.a2);
  p->signal_value[2] = F(c.a3);
}
void PositionRelative(P p, S s, C c) {
  // A reference word outside the slots means slot 0, as the slot word does.
  const int ref = c.a4 < 0 || c.a4 >= ANIME_SLOT_MAX ? 0 : c.a4;
  const ObjectRecord* r = Object_GetPointer(p->slots[ref].sprite);
  // The offset is added to the reference sprite's position, or to 0 if that sprite has no record:
  // a1 = 10 with the reference at x = 100 gives x = 110.
  const float x = F(c.a1) + (r ? r->pos_x : 0.0f), y = F(c.a2) + (r ? r->pos_y : 0.0f),
              z = F(c.a3) + (r ? r->pos_z : 0.0f);
  Both(s, [&](int16_t o) { Object_SetPosition(o, x, y, z); });
}
void Loop(P p, S, C) { p->frame_counter = -1; }
void Pause(P p, S, C) { p->state = ANIME_STATE_HELD; }
void FlipLoop(P p, S s, C c) { AnimeFx_StartFlipLoop(p, s, c.a1, c.a2, c.a3, c.a4); }
// The shadow takes the negated pivot: (10, -4) gives the shadow (-10, 4).
void Pivot(P, S s, C c) {
  Object_SetPivot(s->sprite, F(c.a1), F(c.a2));
  if (s->shadow_on == 1) Object_SetPivot(s->shadow, -F(c.a1), -F(c.a2));
}
// Camera slot 0 is saved before the shake starts; word 2 is the amplitude and a1 the step count.
void Shake(P, S, C c) {
  Camera_SaveSlot(0);
  AnimeFx_StartCameraShake(c.slot, c.a1);
}
void CameraReset(P, S, C) { Camera_Reset(); }
// The steps are hundredths: the starters divide them by 100.
void CameraTurn(P, S, C c) { AnimeFx_StartCameraTurn(c.slot, c.a1, c.a2, c.a3); }
void CameraMove(P, S, C c) { AnimeFx_StartCameraMove(c.slot, c.a1, c.a2, c.a3); }
void Se(P, S, C c) { Sound_PlaySe(c.slot); }
void Back(P, S s, C c) { Object_SetBackLayer(s->sprite, c.a1); }
// a1 is the height, a2 the quarter waves, a3 the distance and a4 the frames.
void Hop(P, S s, C c) { AnimeFx_StartHop(s, c.a1, c.a2, c.a3, c.a4); }
void SeLoop(P, S, C c) { Sound_PlaySeLoop(c.slot); }
void SeStop(P, S, C c) { Sound_StopSe(c.slot); }

// Every command's handler, by its row's name; the check below holds the list to the
// rows.
struct AnimeHandlerRow {
  AnimeCommandNumber cmd;
  AnimeCommandHandler handler;
};
// The order here is free; MakeTable places each handler by its cmd.
constexpr AnimeHandlerRow kCommands[] = {
    {ANIME_CMD_SHOW, Show},
    {ANIME_CMD_HIDE, Hide},
    {ANIME_CMD_POSITION, Position},
    {ANIME_CMD_MOVE, Move},
    {ANIME_CMD_PICTURE, Picture},
    {ANIME_CMD_END, End},
    {ANIME_CMD_ROTATION, Rotation},
    {ANIME_CMD_TURN, Rotate},
    {ANIME_CMD_SCALE, Scale},
    {ANIME_CMD_GROW, Grow},
    {ANIME_CMD_ALPHA, Alpha},
    {ANIME_CMD_FADE, Fade},
    {ANIME_CMD_BLEND, Blend},
    {ANIME_CMD_COMBINE, Combine},
    {ANIME_CMD_FILTER, Filter},
    {ANIME_CMD_SCROLL_SPEED, ScrollSpeed},
    {ANIME_CMD_SCROLL_ACCEL, ScrollAccel},
    {ANIME_CMD_SCROLL_STOP, ScrollStop},
    {ANIME_CMD_SCROLL, Scroll},
    {ANIME_CMD_STAGE_SHOW, StageShow},
    {ANIME_CMD_STAGE_HIDE, StageHide},
    {ANIME_CMD_BRIGHTEN, Brighten},
    {ANIME_CMD_DARKEN, Darken},
    {ANIME_CMD_BRIGHTEN_FOR, BrightenFor},
    {ANIME_CMD_DARKEN_FOR, DarkenFor},
    {ANIME_CMD_BGM, Bgm},
    {ANIME_CMD_EYE, Eye},
    {ANIME_CMD_LOOK_AT, LookAt},
    {ANIME_CMD_ORBIT, Orbit},
    {ANIME_CMD_LOOK, Look},
    {ANIME_CMD_ORBIT_DISTANCE, OrbitDistance},
    {ANIME_CMD_LOOK_DISTANCE, LookDistance},
    {ANIME_CMD_NOP, Nop},
    {ANIME_CMD_MESSAGE, Message},
    {ANIME_CMD_SHADOW_ON, ShadowOn},
    {ANIME_CMD_SHADOW_OFF, ShadowOff},
    {ANIME_CMD_FLIP, Flip},
    {ANIME_CMD_SIGNAL, Signal},
    {ANIME_CMD_POSITION_REL, PositionRelative},
    {ANIME_CMD_LOOP, Loop},
    {ANIME_CMD_PAUSE, Pause},
    {ANIME_CMD_FLIP_LOOP, FlipLoop},
    {ANIME_CMD_PIVOT, Pivot},
    {ANIME_CMD_SHAKE, Shake},
    {ANIME_CMD_CAMERA_RESET, CameraReset},
    {ANIME_CMD_CAMERA_TURN, CameraTurn},
    {ANIME_CMD_CAMERA_MOVE, CameraMove},
    {ANIME_CMD_SE, Se},
    {ANIME_CMD_BACK, Back},
    {ANIME_CMD_HOP, Hop},
    {ANIME_CMD_SE_LOOP, SeLoop},
    {ANIME_CMD_SE_STOP, SeStop},
};

// True when every row of the format has a handler in the list, once, and the list
// names no other number. (A handler's address is not compared with null: under GCC's
// undefined-behaviour sanitizer that is no constant expression. The list names
// functions.)
constexpr bool EveryRowHasOneHandler() {
  // Counts how often each number appears in the list.
  std::array<int, ANIME_COMMAND_SLOTS> given{};
  for (const AnimeHandlerRow& c : kCommands) {
    // The range is checked first so that given[c.cmd] always indexes inside 0..54.
    if (c.cmd < ANIME_COMMAND_FIRST || c.cmd > ANIME_COMMAND_LAST) return false;
    // The post-increment yields the earlier count, so any nonzero value means a duplicate.
    if (given[c.cmd]++ != 0) return false;
  }
  // Every format row must be counted exactly once, so the list holds one handler per row and
  // nothing else.
  for (const AnimeCommandInfo& row : ANIME_COMMANDS)
    if (given[row.number] != 1) return false;
  return true;
}
static_assert(EveryRowHasOneHandler(), "a command row without its handler, or a handler of no row");

constexpr std::array<AnimeCommandHandler, ANIME_COMMAND_SLOTS> MakeTable() {
  // Value-initialised, so 0, 53 and 54 stay null.
  std::array<AnimeCommandHandler, ANIME_COMMAND_SLOTS> table{};
  for (const AnimeHandlerRow& c : kCommands) table[c.cmd] = c.handler;
  return table;
}

}  // namespace

// The initializer is a constant expression, so the table is filled before any dynamic
// initialisation runs.
const std::array<AnimeCommandHandler, ANIME_COMMAND_SLOTS> ANIME_COMMAND_TABLE = MakeTable();
