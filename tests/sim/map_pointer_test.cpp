// The pointer on the map: the hit tests of squads and points, the pointer's ray onto
// the board and back, the click that opens the command menu, the edge scroll, the
// pointer that follows a chosen squad and the hover over squads and points.
#include <cstdlib>
#include <memory>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_tables.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_route.h"
#include "sim/map_view.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_player_fixture.h"

namespace {

constexpr int16_t kSeOpenMenu = 236, kSeHover = 242;

using MapPointer = MapPlayerTest;

// The squad's hit box reaches from 8 pixels above its foot up to a top that lies
// further up for sprites lower on the tilted board (nearer the viewer).
TEST(MapHitSquad, TheTopEdgeDependsOnTheSpritesHeightWhileTilted) {
  struct Case {
    int16_t view_mode;
    int32_t sy;  // the unit's y on the shown screen
    int32_t dy;  // the pointer relative to it
    bool hit;
  };
  const Case cases[] = {
      // tilted, sprite at y 240: top -32 - 240 x 7 / 120 = -46
      {0, 240, -46, true},
      {0, 240, -47, false},
      {0, 240, -9, true},
      {0, 240, -8, false},
      // tilted, at y 300: -42.5 truncated towards zero
      {0, 300, -42, true},
      {0, 300, -43, false},
      // tilted, at the bottom of the screen, and flat at either height: -32
      {0, 480, -32, true},
      {0, 480, -33, false},
      {1, 240, -32, true},
      {1, 240, -33, false},
      {1, 300, -33, false},
  };
  auto s = std::make_unique<MapScene>();
  s->view.scroll_x = 1;
  s->view.scroll_y = 2;
  MapUnit& u = s->units[7];
  u.in_use = u.visible = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view mode " << c.view_mode << ", y " << c.sy << ", dy " << c.dy);
    s->view.mode = c.view_mode;
    u.x = 256 + 100;
    u.y = 480 + c.sy;
    EXPECT_EQ(Map_HitSquad(s.get(), 100, c.sy + c.dy), c.hit ? 7 : -1);
  }
}

TEST(MapHitSquad, TheFirstSquadInUseAndShownWithinElevenPixelsEitherSide) {
  auto s = std::make_unique<MapScene>();
  s->view.mode = 1;
  for (int16_t i : {3, 9, 12}) {
    s->units[i].in_use = 1;
    s->units[i].x = 200;
    s->units[i].y = 300;
  }
  s->units[9].visible = s->units[12].visible = 1;
  s->units[3].visible = 0;
  EXPECT_EQ(Map_HitSquad(s.get(), 200, 280), 9) << "squad 3 is hidden";
  EXPECT_EQ(Map_HitSquad(s.get(), 189, 280), 9);
  EXPECT_EQ(Map_HitSquad(s.get(), 188, 280), -1);
  EXPECT_EQ(Map_HitSquad(s.get(), 210, 280), 9);
  EXPECT_EQ(Map_HitSquad(s.get(), 211, 280), -1);
  s->units[9].in_use = 0;
  EXPECT_EQ(Map_HitSquad(s.get(), 200, 280), 12);
}

// Point 10 of the demo (type 2, a 20 x 20 box) at (520, 480).
TEST_F(MapPointer, APointsHitBoxIsCentredOnItAndTheLowestNumberWins) {
  Enter();
  struct Case {
    int32_t x, y;
    int16_t point;
  };
  const Case cases[] = {{509, 480, 0}, {510, 480, 10}, {529, 480, 10}, {530, 480, 0},
                        {520, 469, 0}, {520, 470, 10}, {520, 489, 10}, {520, 490, 0}};
  for (const Case& c : cases) EXPECT_EQ(Map_HitPoint(c.x, c.y), c.point) << c.x << ", " << c.y;
  // Two boxes over one pixel: point 12 moved onto point 10.
  g_PointRecords[12].x = 520;
  g_PointRecords[12].y = 480;
  EXPECT_EQ(Map_HitPoint(520, 480), 10);
  g_PointRecords[1].x = 520;
  g_PointRecords[1].y = 480;
  EXPECT_EQ(Map_HitPoint(520, 480), 1);
  EXPECT_EQ(Map_HitPoint(0, 0), 0) << "point 0 is no point";
}

// The pointer's map pixel is where an object at that pixel is drawn, tilted and flat,
// at the look-at and away from it.
TEST_F(MapPointer, ThePointerFindsTheMapPixelThatIsDrawnUnderIt) {
  for (const int16_t mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "tilted" : "flat");
    System_TearDownScene();
    System_ResetScene();
    System_SetMapViewMode(mode);
    Enter();
    ASSERT_TRUE(Settle());
    struct Pixel {
      int32_t x, y;
    };
    for (const Pixel p : {Pixel{400, 480}, Pixel{300, 380}, Pixel{560, 620}}) {
      SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
      PointAt(p.x, p.y);
      Map_UpdateCursorMapPos(s_);
      int32_t at[2];
      Map_GetPointerMapPixel(s_, at);
      EXPECT_NEAR(at[0], p.x, 2) << "screen " << g_System.mouse[0] << ", " << g_System.mouse[1];
      EXPECT_NEAR(at[1], p.y, 2);
    }
  }
  System_SetMapViewMode(0);
}

TEST_F(MapPointer, AnObjectSeenByACameraThatLooksAtItIsInTheMiddle) {
  Ready();
  int16_t at[2];
  Map_ObjectToScreenCentred(static_cast<int16_t>(s_->units[0].object), at);
  EXPECT_NEAR(at[0], 320, 1);
  EXPECT_NEAR(at[1], 240, 1);
}

TEST_F(MapPointer, TheChosenSquadTakesThePointerTwoFramesLaterAboveItsSprite) {
  Ready();
  int16_t sprite[2];
  Map_ObjectToScreen(static_cast<int16_t>(s_->units[0].object), sprite);
  g_System.warp_request = 0;
  s_->warp_squad = 0;
  s_->warp_frames = 0;
  Map_HandlePointer(s_);
  EXPECT_EQ(g_System.warp_request, 0);
  Map_HandlePointer(s_);
  EXPECT_EQ(g_System.warp_request, 1);
  EXPECT_EQ(g_System.warp_x, sprite[0]);
  EXPECT_EQ(g_System.warp_y, sprite[1] - 5);
  EXPECT_EQ(s_->warp_squad, -1);
}

TEST_F(MapPointer, ThePointerAtAnEdgeScrollsByFourAndShowsTheArrowPushedToTheEdge) {
  struct Case {
    int32_t x, y;
    int dx, dy;
    int direction;  // 0 no arrow
    float ax, ay;
  };
  const Case cases[] = {
      {10, 200, -4, 0, 1, 0, 200}, {630, 200, 4, 0, 2, 608, 200}, {300, 10, 0, -4, 3, 300, 0},
      {10, 10, -4, -4, 4, 0, 0},   {630, 10, 4, -4, 5, 608, 0},   {300, 470, 0, 4, 6, 300, 448},
      {10, 470, -4, 4, 7, 0, 448}, {630, 470, 4, 4, 8, 608, 448}, {32, 32, 0, 0, 0, 0, 0},
      {608, 448, 0, 0, 0, 0, 0},
  };
  Ready();
  MapView_LookAt(s_, 700, 700, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    int32_t before[2], after[2];
    MapView_GetLookAt(s_, before);
    g_System.mouse[0] = c.x;
    g_System.mouse[1] = c.y;
    Map_HandlePointer(s_);
    MapView_GetLookAt(s_, after);
    EXPECT_EQ(after[0] - before[0], c.dx);
    EXPECT_EQ(after[1] - before[1], c.dy);
    const ObjectRecord& arrow = Object(s_->arrow_object);
    EXPECT_EQ(arrow.visible != 0, c.direction != 0);
    if (c.direction == 0) continue;
    EXPECT_EQ(arrow.texture_no, s_->arrow_texture[c.direction - 1]);
    EXPECT_FLOAT_EQ(arrow.pos_x, c.ax);
    EXPECT_FLOAT_EQ(arrow.pos_y, c.ay);
  }
}

TEST_F(MapPointer, HoveringASquadOpensItsWindowOnceAndClosesThePointWindow) {
  Ready();
  const int base_se = SePlaysInTrace(kSeHover);
  PointAt(520, 480);  // point 10
  Frame();
  EXPECT_EQ(s_->hover.point, 10);
  EXPECT_EQ(s_->hover.point_window_open, 1);
  EXPECT_TRUE(Object(s_->hover.cursor_object).visible);
  EXPECT_EQ(SePlaysInTrace(kSeHover), base_se + 1);
  PointAt(s_->units[0].x, s_->units[0].y - 20);  // above squad 0's foot
  Frame(3);
  EXPECT_EQ(s_->hover.squad, 0);
  EXPECT_EQ(s_->hover.squad_window_open, 1);
  EXPECT_EQ(s_->hover.point_window_open, 0);
  EXPECT_EQ(s_->hover.point, 0);
  EXPECT_FALSE(Object(s_->hover.cursor_object).visible);
  EXPECT_EQ(SePlaysInTrace(kSeHover), base_se + 2) << "one sound for the squad, not one a frame";
  PointAt(700, 300);
  Frame();
  EXPECT_EQ(s_->hover.squad, -1);
  EXPECT_EQ(s_->hover.squad_window_open, 0);
}

// The hovered point's cursor takes the point's shape and pulses: bigger on the small
// type-2 points.
TEST_F(MapPointer, TheHoveredPointsCursorPulses) {
  struct Case {
    int16_t counter, step;
  };
  const Case steps[] = {{0, 0},    {1, 1},   {63, 63}, {64, 63}, {65, 63},
                        {100, 28}, {127, 1}, {128, 0}, {129, 1}};
  for (const Case& c : steps) EXPECT_EQ(Map_PulseStep(c.counter), c.step) << c.counter;

  Ready();
  PointAt(520, 480);  // point 10, type 2
  Frame(11);
  const ObjectRecord& cursor = Object(s_->hover.cursor_object);
  EXPECT_EQ(cursor.polygon_no, s_->view.point_highlight_polygons[1]);
  EXPECT_EQ(s_->hover.pulse, 11);
  EXPECT_FLOAT_EQ(cursor.scale_y, 1.0f + 10 * 0.03f);
  EXPECT_FLOAT_EQ(cursor.scale_x, 1.25f * (1.0f + 10 * 0.03f));
  PointAt(400, 480);  // point 9, type 6
  Frame(11);
  EXPECT_EQ(cursor.polygon_no, s_->view.point_highlight_polygons[5]);
  EXPECT_FLOAT_EQ(cursor.scale_y, 1.0f + 10 * 0.005f);
}

TEST_F(MapPointer, AClickOpensTheMenuOnAHoveredBaseOrSquadAndAnyOtherTriggerAnywhere) {
  struct Case {
    const char* name;
    int32_t x, y;  // map pixel of the pointer
    int button;    // mouse button, or -1 for the key
    int key;
    bool opens, windows_closed;
  };
  const Case cases[] = {
      {"left click on nothing", 700, 300, 0, -1, false, false},
      {"Return on nothing", 700, 300, -1, 28, false, false},
      {"left click on a base", 400, 480, 0, -1, true, false},
      {"Return on a base", 400, 480, -1, 28, true, false},
      {"left click on a point that is no base", 520, 480, 0, -1, false, false},
      {"left click on a squad", 400, 460, 0, -1, true, false},
      {"right click on nothing", 700, 300, 1, -1, true, true},
      {"right click on a base", 400, 480, 1, -1, true, true},
      {"the application key", 400, 480, -1, 221, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    PointAt(c.x, c.y);
    Frame(2);
    const bool hovered = s_->hover.point_window_open || s_->hover.squad_window_open;
    const int se = SePlaysInTrace(kSeOpenMenu);
    if (c.button >= 0) key_.mouse[c.button].released = true;
    if (c.key >= 0) key_.keys[c.key].released = true;
    EXPECT_EQ(Map_HandleClick(s_), c.opens ? 1 : 0);
    key_.ClearEdges();
    EXPECT_EQ(s_->menu_open == 1, c.opens);
    EXPECT_EQ(SePlaysInTrace(kSeOpenMenu), se + (c.opens ? 1 : 0));
    if (c.windows_closed) {
      EXPECT_EQ(s_->hover.point_window_open, 0);
      EXPECT_EQ(s_->hover.squad_window_open, 0);
      EXPECT_FALSE(Object(s_->hover.cursor_object).visible);
    } else if (c.opens) {
      EXPECT_TRUE(hovered) << "a window stays up over what was decided";
    }
  }
}

TEST_F(MapPointer, EscOpensTheMenuWithTheWindowsClosed) {
  Ready();
  PointAt(400, 480);
  Frame(2);
  ASSERT_EQ(s_->hover.point_window_open, 1);
  key_.keys[1].pressed = key_.keys[1].repeat = true;
  EXPECT_EQ(Map_HandleClick(s_), 1);
  EXPECT_EQ(s_->menu_open, 1);
  EXPECT_EQ(s_->hover.point_window_open, 0);
}

}  // namespace
