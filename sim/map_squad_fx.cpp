// The squad effects of the map: a set of squads blinking (phase 18), the emphasis of
// one squad (phase 7 and the running update), the beacon on a point (phase 6 and its
// update), a squad leaving the map (phase 9) and a squad arriving on it (phase 8).
#include <cstdint>

#include "OBJECT/object.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/AppLog.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

// Frame counts for each phase. The emphasis and beacon phases pop their event one frame after the
// update hides their sprite: the emphasis hides at frame 120 and the beacon at frame 190.
constexpr int16_t kBlinkFrames = 40, kEmphasisFrames = 121, kBeaconPhaseFrames = 191;
constexpr int16_t kBeaconHideFrame = 190, kRemoveFrames = 10, kArrivalFrames = 20;

// Object handles are stored as uint16_t in the scene, but the object calls take int16_t, so they
// are cast back here.
int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }
bool ValidSquad(int16_t squad) { return squad >= 0 && squad < MAP_UNIT_MAX; }

// Logs why the phase has nothing to do, then pops the event so the queue moves on instead of
// staying in this phase. Callers return right after.
void Refuse(MapScene* s, const char* what, int16_t value) {
  APP_LOG(0, "map phase %d: %s %d, nothing to do\n", s->phase.current, what, value);
  Map_PopEvent(s);
}

// Looks up the map position of a location point and places the sprite there, at depth z.
void PlaceOnPoint(const MapScene* s, int16_t object, int16_t point, float z) {
  int32_t pos[2];
  Map_GetLocationPos(pos, point);
  MapView_PlaceSprite(s, object, pos[0], pos[1], z);
}

// The arrival picture scrolls sideways through its texture.
void ScrollArrival(const MapScene* s, int32_t frame) {
  // u moves 0.05 per frame, so by frame 20 it reaches 1.001, which is one full width of the
  // texture. v stays pinned inside 0.001..0.999.
  const ObjectRecord* r = Object_GetPointer(Obj(s->view.arrival_object));
  if (!r) return;
  const float u = 0.05f * static_cast<float>(frame) + 0.001f;
  const float uv[4][2] = {{u, 0.999f}, {u, 0.001f}, {u + 1.0f, 0.999f}, {u + 1.0f, 0.001f}};
  MapView_SetQuadUv(r->polygon_no, uv);
}

void SpreadTwice(MapScene* s) {
  MapView_SpreadSquads(s);
  MapView_SpreadSquads(s);
}

// Frame 0 of a new squad: the squad made (or the hidden one named), -1 when none.
int16_t MakeNewSquad(MapScene* s) {
  // Argument layout: args[0] names an existing squad (-1 for none), args[1] gives the template and
  // args[2] gives the point.
  const int16_t* p = s->phase.args;
  if (p[0] != -1) return ValidSquad(p[0]) ? p[0] : int16_t{-1};
  int16_t squad;
  // A value below -1 encodes a player template as -2 - p[1]. For example, -2 gives template 0 and
  // -5 gives template 3. Otherwise p[1] is an enemy template.
  if (p[1] < -1) {
    squad = Squad_CreatePlayer(static_cast<int16_t>(-2 - p[1]));
    if (squad < 0 || squad >= MAP_PLAYER_SQUADS) return -1;
    MapUnit& u = s->units[squad];
    Map_SetUnitMembers(s, squad);
    // Each non-zero member of the new unit is enlisted with the squad system.
    for (uint16_t m : u.member)
      if (m != 0) Squad_EnlistChara(static_cast<int16_t>(m));
    Squad_SetPoint(squad, p[2]);
    u.point = static_cast<uint16_t>(p[2]);
    u.in_use = 1;
    u.visible = 1;
    Squad_SetVisible(squad, 1);
  } else {
    squad = Map_CreateEnemyUnit(s, p[1], p[2], 1);
    if (!ValidSquad(squad)) return -1;
  }
  // Only newly made squads reach the sound. A squad named in args[0] returned earlier without it.
  Sound_PlaySe(MAP_SE_APPEAR);
  return squad;
}

}  // namespace

// ---- Blink -------------------------------------------------------------------------------

void Map_PhaseBlink(MapScene* s) {
  // The words are unsigned: a squad in bit 15 of a word must not spill into the others.
  uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) mask |= uint64_t{static_cast<uint16_t>(s->phase.args[k])} << (16 * k);
  const int32_t f = s->phase.frame;
  // Bit i of the mask selects unit i. For example, args[1] = 1 sets bit 16 and so blinks unit 16.
  for (int16_t i = 0; i < MAP_UNIT_MAX; ++i) {
    if ((mask >> i & 1) == 0) continue;
    const MapUnit& u = s->units[i];
    const int16_t o = Obj(s->view.flash_objects[i]);
    // On frame 0 each selected squad gets its flash sprite reset and shown on its unit. A squad
    // whose point is below 1 is passed over, so its sprite is never shown.
    if (f == 0) {
      if (u.point < 1) continue;
      MapView_PlaceSprite(s, o, u.x, u.y, 0);
      Object_Show(o);
      Object_SetScale(o, 1, 1, 1);
      Object_SetAlpha(o, 255);
      Sound_PlaySe(MAP_SE_FLASH);
    }
    // Each frame the flash rises 0.2, flips its x scale between about +2 and -2, and loses 4
    // alpha. Over frames 0..39 the alpha goes from 255 down to 95.
    if (f < kBlinkFrames) {
      static constexpr float kFlip[4] = {2.0f, -2.04f, 2.0f, -2.0f};
      Object_AddPosition(o, 0, 0.2f, 0);
      Object_SetScale(o, kFlip[f % 4], 2, 1);
      Object_AddAlpha(o, -4);
    } else if (f == kBlinkFrames) {
      Object_Hide(o);
    }
  }
  // The event is popped once, after every flash has been hidden on the same frame.
  if (f == kBlinkFrames) Map_PopEvent(s);
}

// ---- Emphasis ----------------------------------------------------------------------------

void Map_SetEmphasis(MapScene* s, int16_t squad, int16_t mode, int16_t hold) {
  // Mode 1 only retargets the squad and the hold, so an effect already running keeps its frame.
  // Any other mode restarts it from frame 0.
  s->emphasis_squad = squad;
  s->emphasis_hold = hold;
  if (mode == 1) return;
  s->emphasis_active = 1;
  s->emphasis_frame = 0;
}

// Setting frame 120 with a zero hold makes the next Map_UpdateEmphasis hide the sprite at once.
void Map_StopEmphasis(MapScene* s) {
  s->emphasis_hold = 0;
  s->emphasis_frame = 120;
}

// The phase only starts the running effect. Map_UpdateEmphasis animates it, and the event pops at
// frame 121, after that update has hidden it.
void Map_PhaseEmphasis(MapScene* s) {
  if (s->phase.frame == 0) {
    s->emphasis_active = 1;
    s->emphasis_frame = 0;
  }
  if (s->phase.frame == kEmphasisFrames) Map_PopEvent(s);
}

// Runs every frame while emphasis_active is set. The sprite follows the squad's object each frame;
// with an invalid squad or a missing record it keeps its last position. While emphasis_hold is
// non-zero it never hides.
void Map_UpdateEmphasis(MapScene* s) {
  if (!s->emphasis_active) return;
  const int16_t o = Obj(s->view.emphasis_object);
  if (s->emphasis_frame == 0) {
    Object_Show(o);
    Object_SetAlpha(o, 255);
    Object_BringToFront(o);
  }
  if (ValidSquad(s->emphasis_squad))
    if (const ObjectRecord* r = Object_GetPointer(Obj(s->units[s->emphasis_squad].object)))
      Object_SetPosition(o, r->pos_x, r->pos_y, 0);
  // The rotation step cycles through 0..7 as the frame counts up.
  Object_AddRotation(o, 0, static_cast<float>(s->emphasis_frame % 8), 0);
  if (s->emphasis_hold == 0 && s->emphasis_frame > 119) {
    Object_Hide(o);
    s->emphasis_active = 0;
  }
  ++s->emphasis_frame;
}

// ---- Beacon ------------------------------------------------------------------------------

void Map_PhasePointBeacon(MapScene* s) {
  // The point is taken from args[0] on frame 0 only. Map_UpdatePointBeacon draws the beacon, and
  // the event pops at frame 191, one frame after the beacon hides.
  if (s->phase.frame == 0) {
    s->beacon_point = s->phase.args[0];
    s->beacon_active = 1;
    s->beacon_frame = 0;
  }
  if (s->phase.frame == kBeaconPhaseFrames) Map_PopEvent(s);
}

void Map_UpdatePointBeacon(MapScene* s) {
  if (!s->beacon_active) return;
  const int16_t o = Obj(s->view.beacon_object), f = s->beacon_frame;
  if (f == 0) {
    PlaceOnPoint(s, o, s->beacon_point, -1);
    Object_Show(o);
  }
  // The alpha fades in as 4 f (0..252) over frames 0..63, snaps to 255 at 64 and holds. It then
  // fades out over 121..183: f = 121 gives 255 - (516 % 256) = 251, and f = 183 gives 255 - (764 %
  // 256) = 3.
  if (f < 64)
    Object_SetAlpha(o, static_cast<uint8_t>(4 * f));
  else if (f == 64)
    Object_SetAlpha(o, 255);
  else if (f >= 121 && f <= 183)
    Object_SetAlpha(o, static_cast<uint8_t>(255 - (4 * (f + 8)) % 256));
  if (f == kBeaconHideFrame) {
    Object_Hide(o);
    s->beacon_active = 0;
  }
  ++s->beacon_frame;
}

// ---- Removal -----------------------------------------------------------------------------

void Map_PhaseRemoveSquad(MapScene* s) {
  // f is a copy of the frame, so frame 0 can jump it straight to the final step.
  int32_t f = s->phase.frame;
  if (f == 0) {
    // args[0] names the squad directly. When it is -1, the squad is looked up by the template in
    // args[1].
    const int16_t squad = s->phase.args[0] != -1 ? s->phase.args[0] : Squad_FindByTemplate(s->phase.args[1]);
    if (!ValidSquad(squad)) return Refuse(s, "no squad to remove for template", s->phase.args[1]);
    s->effect_squad = squad;
    // A squad nobody sees goes at once and silently.
    if (!Squad_IsVisible(squad))
      f = kRemoveFrames;
    else
      Sound_PlaySe(MAP_SE_APPEAR);
  }
  const int16_t squad = s->effect_squad;
  // Later frames rely on effect_squad as stored on frame 0.
  if (!ValidSquad(squad)) return Refuse(s, "squad", squad);
  MapUnit& u = s->units[squad];
  const int16_t o = Obj(u.object);
  // Frames 0..9 squash the sprite: x drops 0.01 and y grows 0.1 each frame, 0.1 and 1.0 in total.
  if (f < kRemoveFrames) {
    Object_AddScale(o, -0.01f, 0.1f, 0);
    return;
  }
  if (f != kRemoveFrames) return;
  Object_Hide(o);
  Object_SetScale(o, 1, 1, 1);
  // The unit slot is emptied, so Map_SpreadSquads and the turn code no longer count it.
  u.member[0] = u.member[1] = u.member[2] = 0;
  u.visible = 0;
  u.point = 9;
  u.in_use = 0;
  // Only enemy squads are cleared in the squad system. A player squad keeps its record there.
  if (squad >= MAP_PLAYER_SQUADS) Squad_Clear(squad);
  SpreadTwice(s);
  Map_PopEvent(s);
}

// ---- Arrival -----------------------------------------------------------------------------

int16_t Map_CreateEnemyUnit(MapScene* s, int16_t template_no, int16_t point, int16_t visible) {
  // Any index outside the enemy range [MAP_PLAYER_SQUADS, MAP_UNIT_MAX), including a failure,
  // gives -1.
  const int16_t squad = Squad_CreateEnemy(template_no);
  if (squad < MAP_PLAYER_SQUADS || squad >= MAP_UNIT_MAX) return -1;
  MapUnit& u = s->units[squad];
  Map_SetUnitMembers(s, squad);
  Squad_SetPoint(squad, point);
  u.point = static_cast<uint16_t>(point);
  u.in_use = 1;
  u.visible = static_cast<uint16_t>(visible);
  Squad_SetVisible(squad, visible);
  // The texture kind is 2 when member 1 is a boss, otherwise 1 for an elite squad, otherwise 0.
  const int16_t kind = Chara_IsBoss(Squad_GetMember(squad, 1)) ? 2 : Squad_IsElite(squad) ? 1 : 0;
  Map_SetUnitTexture(s, squad, kind);
  return squad;
}

// Frame 0 makes or finds the squad, puts it unacted and full-white on its point, and shows it at a
// tiny scale with the half-transparent arrival picture under it. Later frames grow it, and frame
// 20 finishes it.
void Map_PhaseNewSquad(MapScene* s) {
  const int32_t f = s->phase.frame;
  if (f == 0) {
    const int16_t squad = MakeNewSquad(s);
    if (squad < 0) return Refuse(s, "no squad made from template", s->phase.args[1]);
    s->effect_squad = squad;
    Map_SetUnitPosFromPoint(s, squad);
    Map_SetUnitActed(s, squad, 0);
    MapUnit& u = s->units[squad];
    const int16_t arrival = Obj(s->view.arrival_object), o = Obj(u.object);
    Object_SetColor(o, 255, 255, 255);
    MapView_PlaceSprite(s, arrival, u.x, u.y, -1);
    Object_Show(arrival);
    Object_SetAlpha(arrival, 128);
    MapView_PlaceUnitSprite(s, squad);
    Object_Show(o);
    Object_SetScale(o, 0.01f, 0.1f, 1);
  }
  const int16_t squad = s->effect_squad;
  if (!ValidSquad(squad)) return Refuse(s, "squad", squad);
  MapUnit& u = s->units[squad];
  const int16_t arrival = Obj(s->view.arrival_object), o = Obj(u.object);
  if (f <= kArrivalFrames) ScrollArrival(s, f);
  // The squad scale starts at (0.01, 0.1). After frames 0..9 it is (0.21, 1.9), and after frames
  // 10..19 it is (0.21 + 0.79, 1.9 - 0.9) = (1, 1). The arrival picture's y scale rises by 1.0 and
  // falls back the same way.
  if (f < 10) {
    Object_AddScale(o, 0.02f, 0.18f, 0);
    Object_AddScale(arrival, 0, 0.1f, 0);
  } else if (f < kArrivalFrames) {
    Object_AddScale(o, 0.079f, -0.09f, 0);
    Object_AddScale(arrival, 0, -0.1f, 0);
  }
  if (f != kArrivalFrames) return;
  Object_Hide(arrival);
  Object_SetScale(arrival, 1, 1, 1);
  Object_SetScale(o, 1, 1, 1);
  u.visible = 1;
  // args[3] == 1 marks an enemy arrival that can start a fight.
  if (s->phase.args[3] == 1 && squad >= MAP_PLAYER_SQUADS) {
    MapView_SpreadSquads(s);
    // An enemy arriving where a player squad stands fights it.
    if (Squad_AnyAtPoint(static_cast<int16_t>(u.point), 0))
      Map_InsertEvent(s, MAP_PHASE_BATTLE_AT_POINT, static_cast<int16_t>(u.point), 1, -1, -1, -1);
  } else {
    SpreadTwice(s);
  }
  Map_PopEvent(s);
}
