// The map waiting for the player's input, with the pointer put onto map pixels as the
// camera draws them.
#pragma once
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"
#include "tests/sim/map_fixture.h"

class MapPlayerTest : public MapSceneTest {
 protected:
  // The player's phase waiting, the pointer away from every point and squad.
  void Ready() {
    Enter();
    ASSERT_TRUE(Settle());
    g_System.mouse[0] = 600;
    g_System.mouse[1] = 100;
    Frame();
  }
  // A new game on a fresh scene, as a scene switch leaves it; the map waits when ready.
  void Again(bool ready = true) {
    System_TearDownScene();
    System_ResetScene();
    NewGame();
    if (ready) Ready();
  }
  // The screen pixel of map pixel (x, y) on the board's plane with the current camera
  // (the squads' layer stands 1 in front of it), from a hidden sprite put there.
  void ScreenOf(int32_t x, int32_t y, int16_t out[2]) {
    const int16_t probe = static_cast<int16_t>(s_->view.arrival_object);
    MapView_PlaceSprite(s_, probe, x, y, 1);
    Map_ObjectToScreen(probe, out);
  }
  void PointAt(int32_t x, int32_t y) {
    int16_t at[2];
    ScreenOf(x, y, at);
    g_System.mouse[0] = at[0];
    g_System.mouse[1] = at[1];
  }
  void PointAtPoint(int16_t point) {
    int32_t pos[2];
    Map_GetLocationPos(pos, point);
    PointAt(pos[0], pos[1]);
  }
  const ObjectRecord& Object(uint16_t o) const { return *Object_GetPointer(static_cast<int16_t>(o)); }
};
