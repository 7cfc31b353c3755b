// Choosing a squad's destination and the view commands: the markers on the squad's
// neighbours, a locked neighbour that refuses, the move order, the cancel that zooms
// back, the glide of the view with its clamps, the camera placements and phase 19.
#include <cmath>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "sim/map_input.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_player_fixture.h"

namespace {

// The sound numbers counted in the trace: kSeLocked is expected once for each decide on a locked
// neighbour, and kSeHover once each time the pointer arrives on a neighbour.
constexpr int16_t kSeLocked = 237, kSeHover = 242;

class MapSelect : public MapPlayerTest {
 protected:
  // Presses 1: squad 0 (on point 9, neighbours 10 and 14) is chosen; the view's glide
  // and the zoom have ended.
  void Choose() {
    // Key 2 is released for one frame only, which is enough to start the choosing.
    key_.keys[2].released = true;
    // The twenty frames let the glide and the zoom finish, so the tests read the camera distance
    // as settled right after Choose.
    Frame(20);
    // ASSERT, not EXPECT, because every later check in a test presumes the squad is being chosen.
    ASSERT_EQ(s_->move_select, 1);
  }
};

// Squad 0 on point 9 has two neighbours, so two markers show and the third slot stays hidden; the
// ghost takes the squad's texture and the pointer's place.
TEST_F(MapSelect, TheNeighboursPulseTheGhostFollowsThePointerAndTheDestinationIsMarked) {
  Ready();
  const float distance = g_Camera.distance;
  Choose();
  EXPECT_FLOAT_EQ(g_Camera.distance, distance - 200) << "zoomed in";
  EXPECT_EQ(s_->emphasis_squad, 0);
  EXPECT_EQ(s_->route_length, 2);
  for (int i = 0; i < 2; ++i) {
    const ObjectRecord& m = Object(s_->route_marker_objects[i]);
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(m.polygon_no, s_->view.point_highlight_polygons[1]) << "both neighbours are type-2 points";
    // The expected alpha is built from the live counter: the pulse step one behind route_pulse,
    // times four.
    EXPECT_EQ(m.alpha, Map_PulseStep(static_cast<int16_t>(s_->route_pulse - 1)) * 4);
  }
  EXPECT_FALSE(Object(s_->route_marker_objects[2]).visible);
  const ObjectRecord& ghost = Object(s_->ghost_object);
  EXPECT_TRUE(ghost.visible);
  EXPECT_EQ(ghost.texture_no, s_->units[0].texture);
  // The ghost's x is the pointer's map x scaled by 1.25.
  EXPECT_FLOAT_EQ(ghost.pos_x, s_->cursor_map_x * 1.25f);
  EXPECT_FALSE(Object(s_->destination_marker_object).visible);

  // The count is taken before pointing, so sounds played while choosing don't enter the check.
  const int se = SePlaysInTrace(kSeHover);
  PointAtPoint(10);
  Frame(5);
  const ObjectRecord& marker = Object(s_->destination_marker_object);
  EXPECT_TRUE(marker.visible);
  EXPECT_EQ(s_->hover_destination, 10);
  // Five frames on the same neighbour still make one sound, so the sound belongs to the arrival
  // and not to each frame.
  EXPECT_EQ(SePlaysInTrace(kSeHover), se + 1) << "once on arriving";
  EXPECT_GE(marker.alpha, 128);
  // Point 1 is not next to point 9, so the marker hides and hover_destination drops back to 0.
  PointAtPoint(1);  // no neighbour
  Frame();
  EXPECT_FALSE(marker.visible);
  EXPECT_EQ(s_->hover_destination, 0);
}

// Each case locks its point or not, chooses squad 0, points and decides; a refusal leaves the
// choosing open with nothing pending, and a move walks the unit there.
TEST_F(MapSelect, ADecideOnALockedNeighbourRefusesAndOnAnUnlockedOneOrdersTheMove) {
  struct Case {
    const char* name;
    int16_t point;
    bool locked;
    int key;  // 28 Return, -1 a left click
    bool moves;
  };
  const Case cases[] = {
      {"Return on point 10", 10, false, 28, true},
      {"left click on point 14", 14, false, -1, true},
      {"point 10 locked", 10, true, 28, false},
      {"point 1 is no neighbour", 1, false, 28, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lock is set after Again and before Ready and Choose, so the markers are built with it
    // already in place.
    Again(false);
    World_SetPointLocked(c.point, c.locked ? 1 : 0);
    Ready();
    Choose();
    if (c.locked) {
      // The locked point sits in marker slot 0 or 1, depending on its place in the neighbour list.
      const int i = s_->neighbours[0] == c.point ? 0 : 1;
      // A locked neighbour's marker uses highlight polygon 11, where an open type-2 neighbour uses
      // polygon 1.
      EXPECT_EQ(Object(s_->route_marker_objects[i]).polygon_no, s_->view.point_highlight_polygons[11])
          << "the lock sign";
    }
    PointAtPoint(c.point);
    Frame();
    if (c.locked) {
      EXPECT_FALSE(Object(s_->destination_marker_object).visible);
    }
    const int refusals = SePlaysInTrace(kSeLocked);
    // A key of -1 stands for the left button in the case table.
    if (c.key >= 0)
      key_.keys[c.key].released = true;
    else
      key_.mouse[0].released = true;
    Frame();
    // Only a decide on a locked point adds a refusal sound; point 1, which is no neighbour, is
    // ignored silently.
    EXPECT_EQ(SePlaysInTrace(kSeLocked), refusals + (c.locked ? 1 : 0));
    EXPECT_EQ(s_->move_select, c.moves ? 0 : 1);
    // Every refused case is still choosing with no move pending, so the walk checks are skipped.
    if (!c.moves) {
      EXPECT_EQ(s_->move_pending, 0);
      continue;
    }
    EXPECT_EQ(s_->move_destination, c.point);
    EXPECT_EQ(s_->move_squad, 0);
    EXPECT_EQ(s_->move_from_menu, 0);
    EXPECT_FALSE(Object(s_->ghost_object).visible);
    EXPECT_FALSE(Object(s_->route_marker_objects[0]).visible);
    // The walk lasts MAP_WALK_FRAMES; the two extra frames let the arrival be handled.
    Frame(MAP_WALK_FRAMES + 2);
    EXPECT_EQ(s_->move_pending, 0);
    EXPECT_EQ(s_->units[0].point, c.point);
    EXPECT_EQ(s_->units[0].acted, 1);
    World_SetPointLocked(c.point, 0);
  }
}

// The option bits that keep the map's distance: only the map's own; the battle's
// entrance marker leaves the map zooming.
struct ZoomOption {
  const char* name;
  int32_t bits;
  bool zooms;
};
// Each entry runs alone, with option_bits set before Ready and reset to 0 after the case.
constexpr ZoomOption kZoomOptions[] = {
    {"no option", 0, true},
    {"no battle entrance", OPTION_NO_BATTLE_APPEAR, true},
    {"no battle voice", OPTION_NO_BATTLE_VOICE, true},
    {"no map zoom", OPTION_NO_MAP_ZOOM, false},
};

// Both cancel inputs are tried against every option; 20 frames after the cancel the distance is
// back where it was before choosing.
TEST_F(MapSelect, ARightClickOrEscCancelsAndZoomsBack) {
  for (const bool esc : {false, true}) {
    for (const ZoomOption& option : kZoomOptions) {
      const bool no_zoom = !option.zooms;
      SCOPED_TRACE(testing::Message() << (esc ? "Esc" : "right click") << ", " << option.name);
      Again(false);
      // The option is set before Ready, so it already holds when Choose zooms in.
      g_System.option_bits = option.bits;
      Ready();
      const float distance = g_Camera.distance;
      Choose();
      // With OPTION_NO_MAP_ZOOM the distance never moves, so the zoom back has nothing to undo.
      EXPECT_FLOAT_EQ(g_Camera.distance, distance - (no_zoom ? 0 : 200));
      if (esc)
        key_.keys[1].released = true;
      else
        key_.mouse[1].released = true;
      Frame();
      EXPECT_EQ(s_->move_select, 0);
      EXPECT_EQ(s_->move_pending, 0);
      EXPECT_EQ(s_->emphasis_hold, 0);
      for (uint16_t o : s_->route_marker_objects) EXPECT_FALSE(Object(o).visible);
      EXPECT_FALSE(Object(s_->ghost_object).visible);
      Frame(20);
      EXPECT_FLOAT_EQ(g_Camera.distance, distance);
      EXPECT_EQ(s_->menu_open, 0) << "the cancel opens no menu";
      g_System.option_bits = 0;
    }
  }
}

// The zoom back on arrival is a 32-frame camera task whose total change matches the zoom in.
TEST_F(MapSelect, AMoveWithoutAnEnemyZoomsBackOnArrival) {
  for (const ZoomOption& option : kZoomOptions) {
    SCOPED_TRACE(option.name);
    Again(false);
    g_System.option_bits = option.bits;
    Ready();
    const float distance = g_Camera.distance;
    Choose();
    EXPECT_FLOAT_EQ(g_Camera.distance, distance - (option.zooms ? 200 : 0));
    PointAtPoint(10);
    Frame();
    key_.keys[28].released = true;
    // This frame takes the decide; the walk frames follow.
    Frame();
    Frame(MAP_WALK_FRAMES + 2);
    ASSERT_EQ(s_->units[0].point, 10);
    // A zoom_task of -1 would mean no zoom is running.
    ASSERT_NE(g_Camera.zoom_task, -1);
    const auto* zoom = static_cast<const CameraZoomRecord*>(Task_GetBufferByIndex(g_Camera.zoom_task));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->frames, 32);
    // step times 32 is the total change, for example 6.25 × 32 = 200, or 0 when the map zoom is
    // off.
    EXPECT_FLOAT_EQ(zoom->step * 32, option.zooms ? 200 : 0);
    g_System.option_bits = 0;
  }
}

TEST_F(MapSelect, ArrowsMoveThePointerByFourWhileChoosing) {
  Ready();
  Choose();
  const int16_t x = static_cast<int16_t>(g_System.warp_x), y = static_cast<int16_t>(g_System.warp_y);
  // The pointer moves by 4 each frame a key is held.
  key_.keys[200].held = key_.keys[205].held = true;  // Up wins over Right
  Frame();
  key_.keys[200].held = key_.keys[205].held = false;
  // Right was held together with Up, yet x is unchanged.
  EXPECT_EQ(g_System.warp_x, x);
  EXPECT_EQ(g_System.warp_y, y - 4);
  // Key 203 held alone takes 4 off warp_x.
  key_.keys[203].held = true;
  Frame();
  key_.keys[203].held = false;
  EXPECT_EQ(g_System.warp_x, x - 4);
}

// The glide's target: the unit's position kept where the board can be looked at.
TEST_F(MapSelect, TheViewGlidesToASquadWithinItsClamps) {
  // The clamps shown here hold x to 128..1407 in both modes, and y to 240..1679 in mode 0 and to
  // 1..1679 in mode 1.
  struct Case {
    int32_t x, y;
    int16_t view_mode;
    int16_t want_x, want_y;
  };
  const Case cases[] = {
      {50, 100, 0, 128, 240},    {50, 100, 1, 128, 100},    {700, 0, 1, 700, 1},
      {1407, 700, 0, 1407, 700}, {1408, 700, 0, 1407, 700}, {2000, 1679, 0, 1407, 1679},
      {700, 1680, 0, 700, 1679}, {700, 2500, 1, 700, 1679},
  };
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " view mode " << c.view_mode);
    s_->view.mode = c.view_mode;
    // Every case starts at (400, 480), and no wanted x is 400, so the "still on its way" check at
    // frame 15 has meaning.
    MapView_LookAt(s_, 400, 480, 0);
    s_->units[3].x = c.x;
    s_->units[3].y = c.y;
    // The glide lasts 16 frames: after 15 it has not arrived, and the 16th lands it.
    Map_MoveViewToSquad(s_, 3, 16, 0);
    Frame(15);
    EXPECT_NE(s_->view.look_at_x, c.want_x) << "still on its way";
    Frame();
    EXPECT_EQ(s_->view.look_at_x, c.want_x);
    EXPECT_EQ(s_->view.look_at_y, c.want_y);
  }
  s_->view.mode = 0;
}

// Zoom 0 sets distance 400 and zoom 1 sets 600; zooms 2 and -1 keep the distance. The eye stays
// that far from the target, and the angles are not marked dirty.
TEST_F(MapSelect, ALookAtAPointOrSquadIsImmediateAtTheDistanceOfItsZoom) {
  struct Case {
    int16_t zoom;
    float distance;  // 0: unchanged
  };
  const Case cases[] = {{0, 400}, {1, 600}, {2, 0}, {-1, 0}};
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    // 523 differs from both zoom distances, so the cases that keep the distance show it untouched.
    g_Camera.distance = 523;
    Map_LookAtPoint(s_, 20, c.zoom);
    const float want = c.distance == 0 ? 523 : c.distance;
    EXPECT_FLOAT_EQ(g_Camera.distance, want);
    int32_t at[2];
    MapView_GetLookAt(s_, at);
    // Point 20 lies at x 880 on the demo map, as in phase 19's first case.
    EXPECT_EQ(at[0], 880);
    const CameraVec& e = g_Camera.src_eye;
    const CameraVec& t = g_Camera.src_target;
    EXPECT_NEAR(std::sqrt((e.x - t.x) * (e.x - t.x) + (e.y - t.y) * (e.y - t.y) + (e.z - t.z) * (e.z - t.z)),
                want, 0.01);
    EXPECT_EQ(g_Camera.angles_dirty, 0);
  }
  // Looking at squad 0 puts the look-at on the squad's own x.
  Map_LookAtSquad(s_, 0, 0);
  int32_t at[2];
  MapView_GetLookAt(s_, at);
  EXPECT_EQ(at[0], s_->units[0].x);
}

// Commands 0, 1, 3, 4 and 5 are tried, with refused and unknown ones leaving the look-at at 700.
// Command 5 glides for 16 frames, so the phase lasts 17.
TEST_F(MapSelect, ViewCommandsOfPhase19) {
  struct Case {
    const char* name;
    int16_t command, a, b;
    int frames;    // until the next event runs
    int32_t at_x;  // the look-at afterwards, -1 unchanged
  };
  const Case cases[] = {
      {"look at point 20", 0, 20, 0, 1, 880},
      {"look at point 0 is refused", 0, 0, 0, 1, -1},
      {"look at a point past the table is refused", 0, 300, 0, 1, -1},
      {"look at squad 0", 1, 0, 0, 1, 400},
      {"look at squad 70 is refused", 1, 70, 0, 1, -1},
      {"the saved view", 3, 0, 0, 1, 640},
      {"a template without a squad", 4, 999, 0, 1, -1},
      {"the first squad over 16 frames", 5, 0, 0, 17, 400},
      {"an unknown command", 9, 20, 0, 1, -1},
  };
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapView_LookAt(s_, 700, 900, 0);
    // Saving (640, 600) first gives command 3 a known view to restore.
    World_SaveViewPosition(640, 600);
    // Event 2 is queued so there is a next event to run once phase 19 ends.
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
    Map_SetPhase(s_, 19, c.command, c.a, c.b, -1);
    int frames = 0;
    // The cap of 40 frames ends a phase that never leaves; such a case fails with frames equal to
    // 40.
    while (s_->phase.current == 19 && frames < 40) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    Frame();
    int32_t at[2];
    MapView_GetLookAt(s_, at);
    // A case with -1 expects the 700 set at the start of the case.
    EXPECT_EQ(at[0], c.at_x == -1 ? 700 : c.at_x);
  }
}

// Command 2 stores the current look-at as the saved view, which command 3 restores.
TEST_F(MapSelect, Phase19SavesTheLookAtForALaterCommand) {
  Ready();
  MapView_LookAt(s_, 820, 700, 0);
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  Map_SetPhase(s_, 19, 2, -1, -1, -1);
  Frame(2);
  int32_t saved[2];
  World_GetSavedViewPosition(saved);
  EXPECT_EQ(saved[0], 820);
  EXPECT_EQ(saved[1], 700);
}

// With every player squad out of use, the view glides to unit 6 and arrives after 16 frames.
TEST_F(MapSelect, WithNoPlayerSquadTheViewGoesToSquad6) {
  Ready();
  for (int i = 0; i < MAP_PLAYER_SQUADS; ++i) s_->units[i].in_use = 0;
  s_->units[6].x = 900;
  s_->units[6].y = 800;
  Map_MoveViewToFirstSquad(s_);
  Frame(16);
  EXPECT_EQ(s_->view.look_at_x, 900);
  EXPECT_EQ(s_->view.look_at_y, 800);
}

}  // namespace
