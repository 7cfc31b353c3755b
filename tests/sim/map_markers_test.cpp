// Location markers on the demo map: the sprites of each mark, a marked point left
// alone, removal with its shared frame cycling, marks on high point numbers, the
// map start rebuilding them, and phase 22's one-shot effects and its fade stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_map_words.h"
#include "sim/map_events.h"
#include "sim/map_markers.h"
#include "sim/shared/map_location.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_fixture.h"

namespace {

class MapMarkers : public MapSceneTest {
 protected:
  void Ready() {
    Enter();
    ASSERT_TRUE(Settle());
  }
  // The kinds of the point's live markers, in slot order.
  std::vector<int16_t> Kinds(int16_t point) const {
    std::vector<int16_t> out;
    for (int16_t task : s_->point_markers[point])
      if (const MarkerInstance* m = Marker_GetInstance(task)) out.push_back(m->kind);
    return out;
  }
  static const ObjectRecord& Object(int16_t o) { return *Object_GetPointer(o); }
  // The frame-cycling record of a kind, null when it has none.
  static const MarkerCycle* Cycle(int16_t kind) {
    const int16_t task = Marker_GetCycleTask(kind);
    return task == MARKER_NONE
               ? nullptr
               : static_cast<const MarkerCycle*>(Task_GetBufferByIndex(static_cast<uint16_t>(task)));
  }
};

TEST_F(MapMarkers, EachMarkShowsItsKindsOverItsPoint) {
  struct Case {
    int16_t mark;
    std::vector<int16_t> kinds;
    bool on_marker_root[2];  // the flat sprites lie under the marker root
  };
  const Case cases[] = {{1, {4}, {false}}, {2, {6}, {true}}, {3, {8}, {false}}, {4, {9, 10}, {false, true}}};
  Ready();
  const ObjectRecord* root = Object_GetPointer(static_cast<int16_t>(s_->view.marker_root_object));
  const ObjectRecord* layer = Object_GetPointer(static_cast<int16_t>(s_->view.squad_layer_object));
  int16_t point = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    point = static_cast<int16_t>(point + 2);
    Marker_SetMark(s_, point, c.mark);
    EXPECT_EQ(World_GetPointMarker(point), c.mark);
    ASSERT_EQ(Kinds(point), c.kinds);
    for (size_t k = 0; k < c.kinds.size(); ++k) {
      const MarkerInstance* m = Marker_GetInstance(s_->point_markers[point][k]);
      EXPECT_EQ(Object(m->object).parent, c.on_marker_root[k] ? root : layer);
      EXPECT_TRUE(Object(m->object).visible);
      EXPECT_NE(Marker_GetCycleTask(m->kind), MARKER_NONE);
    }
  }
}

TEST_F(MapMarkers, AMarkedPointKeepsItsMarkUntilRemoved) {
  Ready();
  Marker_SetMark(s_, 13, 1);
  const int16_t first = s_->point_markers[13][0];
  Marker_SetMark(s_, 13, 2);
  EXPECT_EQ(World_GetPointMarker(13), 1);
  EXPECT_EQ(s_->point_markers[13][0], first);
  EXPECT_EQ(Marker_GetCount(6), 0) << "no sprite of mark 2";

  Marker_Remove(s_, 13);
  EXPECT_EQ(World_GetPointMarker(13), 0);
  Marker_SetMark(s_, 13, 2);
  EXPECT_EQ(World_GetPointMarker(13), 2);
  EXPECT_EQ(Kinds(13), std::vector<int16_t>{6});
  const int16_t old_object = Marker_GetInstance(first)->object;
  Frame();
  EXPECT_EQ(Marker_GetInstance(first), nullptr) << "the old marker ends at its next frame";
  EXPECT_FALSE(Object(old_object).in_use);
  EXPECT_EQ(Marker_GetCount(4), 0);
  EXPECT_EQ(Marker_GetCycleTask(4), MARKER_NONE);
  EXPECT_EQ(Kinds(13), std::vector<int16_t>{6});
}

TEST_F(MapMarkers, BothSpritesOfMarkFourEndOnRemoval) {
  Ready();
  Marker_SetMark(s_, 43, 4);
  const int16_t tasks[2] = {s_->point_markers[43][0], s_->point_markers[43][1]};
  const int16_t objects[2] = {Marker_GetInstance(tasks[0])->object, Marker_GetInstance(tasks[1])->object};
  Frame(3);
  Marker_Remove(s_, 43);
  Frame();
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Marker_GetInstance(tasks[k]), nullptr) << k;
    EXPECT_FALSE(Object(objects[k]).in_use) << k;
  }
  for (int16_t kind : {9, 10}) {
    EXPECT_EQ(Marker_GetCount(kind), 0) << kind;
    EXPECT_EQ(Marker_GetCycleTask(kind), MARKER_NONE) << kind;
  }
}

TEST_F(MapMarkers, RemovingOneOfTwoKeepsTheKindCycling) {
  Ready();
  Marker_SetMark(s_, 41, 4);
  Marker_SetMark(s_, 43, 4);
  const int16_t cycle = Marker_GetCycleTask(9);
  Frame(2);
  Marker_Remove(s_, 41);
  Frame();
  EXPECT_EQ(Marker_GetCount(9), 1);
  ASSERT_EQ(Marker_GetCycleTask(9), cycle);
  const uint32_t counter = Cycle(9)->counter;
  Frame(5);
  EXPECT_EQ(Cycle(9)->counter, counter + 5);
  EXPECT_EQ(Kinds(43), (std::vector<int16_t>{9, 10}));
}

// Marks go as far as the saved game keeps them (249), beyond the 127 point states.
TEST_F(MapMarkers, MarksOnHighPointsAreShownRestoredAndRemoved) {
  World_SetPointMarker(200, 3);
  World_SetPointMarker(249, 4);
  World_SetPointMarker(45, 7);  // a mark no map sets: nothing to show
  Ready();
  EXPECT_EQ(Kinds(200), std::vector<int16_t>{8});
  EXPECT_EQ(Kinds(249), (std::vector<int16_t>{9, 10}));
  EXPECT_TRUE(Kinds(45).empty());

  // Action 73 marks the point; its state word does not exist above 126 and is left.
  MapEvent_RunAction(s_, 73, 180, 1);
  EXPECT_EQ(World_GetPointMarker(180), 1);
  EXPECT_EQ(Kinds(180), std::vector<int16_t>{4});
  EXPECT_EQ(World_TakePointState(180), 0);
  Marker_Remove(s_, 249);
  Frame();
  EXPECT_EQ(World_GetPointMarker(249), 0);
  EXPECT_EQ(Marker_GetCount(9), 0);

  // Points the map has no place for are refused.
  for (int16_t point : {0, -3, 250}) {
    Marker_SetMark(s_, point, 1);
    Marker_Remove(s_, point);
  }
  EXPECT_EQ(Marker_GetCount(4), 1);
  EXPECT_EQ(World_GetPointMarker(0), 0);
}

TEST_F(MapMarkers, TheKindsKeepMovingThroughTheirPeriods) {
  Ready();
  // One marker of every kind on point 41, and a kind-4 marker beside them that stands
  // still at the point's placement (X, Y). Each frame's look of each marker is kept,
  // by its counter t (the first frame runs t = 0), while the marker lives.
  int32_t pos[2];
  Map_GetLocationPos(pos, 41);
  const int16_t still = Marker_Create(s_, 4, pos[0], pos[1]);
  int16_t tasks[MARKER_KIND_MAX];
  for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) tasks[k] = Marker_Create(s_, k, pos[0], pos[1]);
  struct Look {
    float x, y, scale_x, scale_y, rot_z;
    int alpha;
    bool visible;
  };
  constexpr int kFrames = 400;
  std::vector<Look> seen[MARKER_KIND_MAX];
  int lived[MARKER_KIND_MAX] = {};  // frames each marker ran
  Frame();
  const float X = Object(Marker_GetInstance(still)->object).pos_x;
  const float Y = Object(Marker_GetInstance(still)->object).pos_y;
  for (int f = 0; f < kFrames; ++f) {
    if (f > 0) Frame();
    for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) {
      const MarkerInstance* m = Marker_GetInstance(tasks[k]);
      if (!m) continue;
      const ObjectRecord& o = Object(m->object);
      seen[k].push_back({o.pos_x, o.pos_y, o.scale_x, o.scale_y, o.rot_z, o.alpha, o.visible != 0});
      lived[k] = f + 1;
    }
  }
  // Kinds 0 and 1 end when the counter reaches 160, kind 2 at 158; the others live on.
  const int lives[MARKER_KIND_MAX] = {160,     160,     158,     kFrames, kFrames, kFrames,
                                      kFrames, kFrames, kFrames, kFrames, kFrames};
  for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) EXPECT_EQ(lived[k], lives[k]) << "kind " << k;
  const auto at = [&](int16_t kind, int t) -> const Look& { return seen[kind][static_cast<size_t>(t)]; };

  // Kind 0, the burst: hidden and clear until t = 30, then rising into view.
  EXPECT_FALSE(at(0, 29).visible);
  EXPECT_EQ(at(0, 29).alpha, 0);
  EXPECT_FLOAT_EQ(at(0, 29).scale_x, 0.01f);
  EXPECT_TRUE(at(0, 30).visible);
  EXPECT_EQ(at(0, 30).alpha, 25);
  EXPECT_FLOAT_EQ(at(0, 30).y, Y + 30 - 126);
  EXPECT_EQ(at(0, 39).alpha, 250);
  EXPECT_FLOAT_EQ(at(0, 39).y, Y + 39 - 126);
  EXPECT_FLOAT_EQ(at(0, 40).y, Y);
  EXPECT_NEAR(at(0, 39).scale_x, 0.01f + 0.05f * 10, 1e-4f);
  EXPECT_EQ(at(0, 141).alpha, 250 - 13);
  // Kind 1, the shock ring: shrinks from 0.3, then grows and shakes by up to 4.
  EXPECT_FLOAT_EQ(at(1, 0).scale_x, 0.3f);
  EXPECT_NEAR(at(1, 29).scale_x, 0.01f, 1e-4f);
  EXPECT_NEAR(at(1, 30).scale_x, 0.06f, 1e-4f);
  EXPECT_FLOAT_EQ(at(1, 29).x, X);
  for (int t = 30; t < 160; ++t) {
    EXPECT_LE(std::abs(at(1, t).x - X), 4.0f) << t;
    EXPECT_LE(std::abs(at(1, t).y - Y), 4.0f) << t;
  }
  EXPECT_EQ(at(1, 141).alpha, 255 - 13);
  // Kind 2, the rising light: at alpha 200, it stretches 0.1 a frame upwards only.
  EXPECT_EQ(at(2, 0).alpha, 200);
  EXPECT_NEAR(at(2, 9).scale_y, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(at(2, 9).scale_x, 1.0f);
  // Kind 3 trembles by a pixel at most, past its 24-frame period.
  for (int t = 0; t < kFrames; ++t) {
    EXPECT_LE(std::abs(at(3, t).x - X), 1.0f) << t;
    EXPECT_LE(std::abs(at(3, t).y - Y), 1.0f) << t;
  }
  // Kinds 4 and 8 stand still.
  for (int16_t k : {4, 8}) {
    EXPECT_FLOAT_EQ(at(k, 300).x, X) << k;
    EXPECT_FLOAT_EQ(at(k, 300).y, Y) << k;
  }
  // Kinds 5, 7 and 10 pulse every 256 frames, fading in the second half.
  for (int16_t k : {5, 7, 10}) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(at(k, 64).scale_x, 65.0f / 128);
    EXPECT_EQ(at(k, 64).alpha, 255);
    EXPECT_FLOAT_EQ(at(k, 200).scale_x, 201.0f / 128);
    EXPECT_EQ(at(k, 200).alpha, 109);
    EXPECT_FLOAT_EQ(at(k, 64 + 256).scale_x, 65.0f / 128);
    EXPECT_FLOAT_EQ(at(k, 64).x, X);
  }
  // Kind 6 swells to 1.25 and back over 300 frames and turns a degree a frame.
  EXPECT_FLOAT_EQ(at(6, 64).scale_x, 1.0f + 0.25f * 64 / 150);
  EXPECT_FLOAT_EQ(at(6, 250).scale_x, 1.0f + 0.25f * 50 / 150);
  EXPECT_FLOAT_EQ(at(6, 250).scale_y, at(6, 250).scale_x);
  EXPECT_FLOAT_EQ(at(6, 299).rot_z, 300);
  // Kind 9 bobs 0 to 4 map pixels down over 128 frames.
  EXPECT_FLOAT_EQ(at(9, 15).y, Y);
  EXPECT_FLOAT_EQ(at(9, 64).y, Y - 4);
  EXPECT_FLOAT_EQ(at(9, 100).y, Y - 2);
  EXPECT_FLOAT_EQ(at(9, 128 + 64).y, Y - 4);
}

TEST_F(MapMarkers, PhaseTwentyTwoPlaysItsEffectAndPops) {
  struct Case {
    const char* name;
    int16_t stage, effect, point;
    int frames;  // until the phase behind it runs; 1 for a refused phase
    std::vector<int16_t> kinds;
    int16_t se;
    bool black;
  };
  const Case cases[] = {
      {"rising light", 0, 0, 20, 161, {2}, MARKER_SE_RISE, false},
      {"burst and shock ring", 3, 1, 20, 161, {0, 1}, MARKER_SE_SHAKE, false},
      {"the fade stage", MARKER_FADE_STAGE, 1, 20, 417, {0, 1}, MARKER_SE_SHAKE, true},
      {"effect 2", 0, 2, 20, 1, {}, -1, false},
      {"effect -1", 0, -1, 20, 1, {}, -1, false},
      {"point 0", 0, 0, 0, 1, {}, -1, false},
      {"point 250", 0, 1, 250, 1, {}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    World_SetStageNo(static_cast<int16_t>(c.stage + 1));
    Ready();
    // The fade of an earlier case stays on the fade sprite.
    g_System.fade_state = 0;
    Object_Hide(OBJECT_FADE);
    Object_SetAlpha(OBJECT_FADE, 0);
    const int se_before = c.se < 0 ? 0 : SePlaysInTrace(c.se);
    const int bgm_stops = CountPrefix("LibDSound::StopBgm");
    Map_SetPhase(s_, 22, c.effect, c.point, -1, -1);
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
    Frame();
    std::vector<int16_t> kinds;
    for (int16_t k = 0; k < MARKER_KIND_MAX; ++k)
      if (Marker_GetCount(k) > 0) kinds.push_back(k);
    EXPECT_EQ(kinds, c.kinds);
    int frames = 1;
    for (; frames < 500 && s_->phase.current == 22; ++frames) {
      Frame();
      System_StepFade();
    }
    EXPECT_EQ(frames, c.frames);
    for (int16_t k = 0; k < MARKER_KIND_MAX; ++k) EXPECT_EQ(Marker_GetCount(k), 0) << "one-shot kind " << k;
    EXPECT_EQ(Marker_GetCycleTask(c.kinds.empty() ? 0 : c.kinds[0]), MARKER_NONE);
    if (c.se >= 0) {
      EXPECT_EQ(SePlaysInTrace(c.se) - se_before, 1);
    }
    EXPECT_EQ(CountPrefix("LibDSound::StopBgm") - bgm_stops, c.black ? 1 : 0);
    const ObjectRecord& fade = Object(OBJECT_FADE);
    EXPECT_EQ(fade.visible && fade.alpha == 255 && fade.red == 0 && fade.green == 0 && fade.blue == 0,
              c.black);
  }
}

}  // namespace
