// Where the map's camera looks: the glide to a squad over some frames, the immediate
// looks at a point or a squad at one of the two distances, and the view commands that
// other parts of the map queue as phase 19.
#include <cmath>

#include "OBJECT/camera.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/AppLog.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"

namespace {

constexpr int16_t kFirstSquadFrames = 16;

struct MapViewMove {
  MapScene* scene;
  uint16_t count, frames;
  float x, y;
  float step_x, step_y;
  float target_x, target_y;
};

void ViewMoveTask() {
  auto* m = static_cast<MapViewMove*>(Task_GetBuffer());
  m->x += m->step_x;
  m->y += m->step_y;
  // The sum of the steps may fall short of the target by a rounding error, which the
  // look-at's whole pixels would keep: the last step lands on the target itself.
  if (++m->count >= m->frames) {
    MapView_RequestLookAt(m->scene, m->target_x, m->target_y);
    return Task_EndSelf();
  }
  MapView_RequestLookAt(m->scene, m->x, m->y);
}

void LookAt(MapScene* s, int32_t x, int32_t y, int16_t zoom) {
  MapView_LookAt(s, static_cast<float>(x), static_cast<float>(y), 0);
  CameraRecord& c = g_Camera;
  if (zoom == 0) c.distance = 400.0f;
  if (zoom == 1) c.distance = 600.0f;
  Camera_CalcOrbitEye(&c.src_eye, &c.up, c.src_target, c.distance, {c.yaw, c.pitch, c.roll});
  c.angles_dirty = 0;
}

bool ValidPoint(int16_t point) { return point >= 1 && point < World_GetPointCount(); }

}  // namespace

int16_t Map_Zoom(int16_t zoom) {
  return (g_System.option_bits & OPTION_NO_MAP_ZOOM) != 0 ? int16_t{0} : zoom;
}

void Map_MoveViewToSquad(MapScene* s, int16_t squad, int16_t frames, int16_t zoom) {
  if (squad < 0 || squad >= MAP_UNIT_MAX) return;
  if (frames < 1) frames = 1;
  const MapUnit& u = s->units[squad];
  float x = std::fmax(128.0f, static_cast<float>(u.x));
  if (x >= 1408.0f) x = 1407.0f;
  const float low = s->view.mode == 1 || World_GetMapVariant() != 0 ? 1.0f : 240.0f;
  float y = std::fmax(low, static_cast<float>(u.y));
  if (y >= 1680.0f) y = 1679.0f;
  const uint16_t task = Task_Create(ViewMoveTask, sizeof(MapViewMove));
  if (auto* m = static_cast<MapViewMove*>(Task_GetBufferByIndex(task))) {
    int32_t at[2];
    MapView_GetLookAt(s, at);
    const float n = static_cast<float>(frames);
    *m = {s,
          0,
          static_cast<uint16_t>(frames),
          static_cast<float>(at[0]),
          static_cast<float>(at[1]),
          (x - static_cast<float>(at[0])) / n,
          (y - static_cast<float>(at[1])) / n,
          x,
          y};
  }
  Camera_ZoomBy(zoom, frames);
}

void Map_LookAtPoint(MapScene* s, int16_t point, int16_t zoom) {
  int32_t pos[2];
  Map_GetLocationPos(pos, point);
  LookAt(s, pos[0], pos[1], zoom);
}

void Map_LookAtSquad(MapScene* s, int16_t squad, int16_t zoom) {
  if (squad < 0 || squad >= MAP_UNIT_MAX) return;
  LookAt(s, s->units[squad].x, s->units[squad].y, zoom);
}

void Map_MoveViewToFirstSquad(MapScene* s) {
  // With no player squad on the map the view goes to the first enemy squad's slot.
  int16_t squad = MAP_PLAYER_SQUADS;
  for (int16_t i = 0; i < MAP_PLAYER_SQUADS; ++i)
    if (s->units[i].in_use) {
      squad = i;
      break;
    }
  Map_MoveViewToSquad(s, squad, kFirstSquadFrames, 0);
}

void Map_PlaceUnitSprite(MapScene* s, int16_t squad) { MapView_PlaceUnitSprite(s, squad); }

void Map_PhaseView(MapScene* s) {
  const int16_t command = s->phase.args[0], a = s->phase.args[1], b = s->phase.args[2];
  if (s->phase.frame == 0) {
    switch (command) {
      case 0:
        if (ValidPoint(a))
          Map_LookAtPoint(s, a, b);
        else
          APP_LOG(0, "map view: point %d out of range, no look\n", a);
        break;
      case 1: Map_LookAtSquad(s, a, b); break;
      case 2: {
        int32_t at[2];
        MapView_GetLookAt(s, at);
        World_SaveViewPosition(at[0], at[1]);
        break;
      }
      case 3: {
        int32_t at[2];
        World_GetSavedViewPosition(at);
        MapView_LookAt(s, static_cast<float>(at[0]), static_cast<float>(at[1]), 0);
        break;
      }
      case 4: {
        const int16_t squad = Squad_FindByTemplate(a);
        if (squad >= 0)
          Map_LookAtSquad(s, squad, b);
        else
          APP_LOG(0, "map view: template %d has no squad, no look\n", a);
        break;
      }
      case 5: Map_MoveViewToFirstSquad(s); break;
      default: break;
    }
  }
  if (command != 5 || s->phase.frame >= kFirstSquadFrames) Map_PopEvent(s);
}
