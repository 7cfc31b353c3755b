// The driver's words: the screen projection through the object manager's matrices,
// the text settings, and the map's saved event queue across a scene switch.
#include <cmath>
#include <limits>
#include <vector>

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/world/system_map_events.h"
#include "host/gfx/math.h"
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

using UiWordsTest = DriverTest;

TEST_F(UiWordsTest, APointIsProjectedToGamePixelsAndOneBehindTheEyeIsOffTheScreen) {
  namespace gfx = host::gfx;
  struct Case {
    gfx::Vec3 p;
    int32_t sx, sy;
  };
  // A camera at the origin looking along +z with a 90-degree view on a 4:3 screen.
  g_ObjectManager.view_matrix = gfx::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  g_ObjectManager.projection_matrix = gfx::MatrixPerspectiveFovLH(1.5707964f, 4.0f / 3.0f, 1, 100);
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{0, 0, 10}, 320, 240},           // the centre
      {{0, 5, 10}, 320, 120},           // halfway up
      {{-10, 0, 7.5f}, 0, 240},         // the left edge
      {{0, 0, 0}, -65536, -65536},      // in the eye plane (w = 0)
      {{0, 0, -10}, -65536, -65536},    // behind the eye
      {{1e30f, 0, 1}, -65536, -65536},  // no int32 holds its pixel
      {{inf, 0, 10}, -65536, -65536},   // no number at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x * 1000 + c.p.y * 100 + c.p.z);
    const ScreenPoint s = System_ProjectToScreen(c.p.x, c.p.y, c.p.z);
    EXPECT_NEAR(s.sx, c.sx, 1);
    EXPECT_NEAR(s.sy, c.sy, 1);
  }
  // Truncated toward zero: a point just left of the screen gives 0, not -1.
  g_ObjectManager.view_matrix = gfx::MatrixIdentity();
  g_ObjectManager.projection_matrix = gfx::MatrixIdentity();
  EXPECT_EQ(System_ProjectToScreen(-1.001f, 1.001f, 0).sx, 0);
  EXPECT_EQ(System_ProjectToScreen(-1.001f, 1.001f, 0).sy, 0);
  EXPECT_EQ(System_ProjectToScreen(0, 0, 0).sx, 320);
}

TEST_F(UiWordsTest, TheTextSettingsAreKeptInTheSystemSaveAndHandedOn) {
  System_SetInstantText(1);
  System_SetTextShadow(0);
  System_SetTextSpeed(9);
  System_SetFontSmoothing(0);
  EXPECT_EQ(System_GetInstantText(), 1);
  EXPECT_EQ(System_GetTextShadow(), 0);
  EXPECT_EQ(System_GetTextSpeed(), 9);
  EXPECT_EQ(System_GetFontSmoothing(), 0);
  EXPECT_EQ(g_System.sys.font_smoothing, 0);
  EXPECT_EQ(g_TextureManager.antialias, 0) << "the glyphs are drawn without smoothing";
  System_SetFontSmoothing(1);
  EXPECT_EQ(g_TextureManager.antialias, 1);
}

TEST_F(UiWordsTest, TheSavedEventQueueSurvivesASceneSwitch) {
  std::vector<MapPhaseEvent> queue(MAP_PHASE_EVENT_MAX);
  for (int16_t i = 0; i < 10; ++i) queue[i] = {static_cast<int16_t>(i + 1), {i, 2, 3, 4, 5}};
  System_SaveMapEventQueue(queue.data(), 10, 4, 3);
  System_SwitchScene(SCENE_BATTLE);
  System_SwitchScene(SCENE_MAP);
  std::vector<MapPhaseEvent> back(MAP_PHASE_EVENT_MAX);
  int16_t count = 0, read = -1, pending = 0;
  System_LoadMapEventQueue(back.data(), &count, &read, &pending);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(pending, 3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back[i].type, queue[i + 4].type) << i;
    EXPECT_EQ(back[i].arg[0], queue[i + 4].arg[0]) << i;
  }
  EXPECT_EQ(back[6].type, 0);
  EXPECT_EQ(back[6].arg[2], -1);
}

}  // namespace
