// The story scene's effects and camera in the running scene: the camera clamp and
// the slots' parallax, how long each effect lasts (also in skip mode and with a
// duration of 0), the end states, the refusals that must not leave the script
// waiting, effects whose task cannot be created, and the endless effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_effects.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "tests/adv/scene_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/script/script_asm.h"

namespace {

class AdvEffectsTest : public AdvSceneFixture {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    for (int p : {215, 241}) pictures[p] = Plain(64, 64);
    pictures[164] = Plain(128, 64);
    for (int p : {8775, 8776}) pictures[p] = Plain(256, 64);
    // Two backgrounds and an event picture for the transitions.
    for (int16_t bg : {0, 1})
      if (Adv_BgPicture(bg) > 0) pictures[Adv_BgPicture(bg)] = Plain(1024, 1024);
    if (Adv_EventPicture(0) > 0) pictures[Adv_EventPicture(0)] = Plain(1024, 1024);
  }
  // Enters the scene with a script that runs `body` in frame 33 and then waits at a
  // message, so the scene stays.
  void Enter(const std::string& body = "") {
    Install(".script 0\n" + body + "msg\n  まって\nend\nend\n");
    AdvSceneFixture::Enter(0);
  }
  // Frames until pred holds (at most limit), counting the frame in which it does.
  template <class P>
  int FramesUntil(P pred, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (pred()) return i;
    }
    return -1;
  }
  uint8_t Alpha(int16_t object) {
    const ObjectRecord* o = Object_GetPointer(object);
    return o ? o->alpha : 0;
  }
  bool Visible(int16_t object) {
    const ObjectRecord* o = Object_GetPointer(object);
    return o && o->visible;
  }
};

// ---- Camera ----------------------------------------------------------------------------

TEST_F(AdvEffectsTest, TheScrollIsClampedToTheBackgroundButNotToAnEventPicture) {
  Enter();
  struct Case {
    int16_t event_shown;
    float x, y;
    float want_x, want_y, want_req_x, want_req_y;
  };
  st().origin[0] = 10;
  st().origin[1] = 20;
  for (const Case c : {Case{0, -50, 700, 0, 544, -10, 524}, Case{1, -50, 700, -40, 720, -50, 700},
                       Case{0, 100, 100, 110, 120, 100, 100}, Case{0, 374, 0, 384, 20, 374, 0}}) {
    st().event_shown = c.event_shown;
    Adv_SetScroll(c.x, c.y);
    EXPECT_EQ(st().scroll_pos[0], c.want_x) << c.x << "," << c.y << " event " << c.event_shown;
    EXPECT_EQ(st().scroll_pos[1], c.want_y);
    EXPECT_EQ(st().scroll_request[0], c.want_req_x);
    EXPECT_EQ(st().scroll_request[1], c.want_req_y);
  }
}

TEST_F(AdvEffectsTest, SlotsMoveWithTheirParallax) {
  Enter();
  AdvSlotRecord& slot = st().slot[1];
  slot.x = 300;
  slot.y = 100;
  struct Case {
    int16_t depth, height;
    float per_pixel_x;  // screen pixels per pixel of scroll
  };
  for (const Case c : {Case{0, 160, 2.0f}, Case{1, 160, 2.5f}, Case{2, 160, 3.0f}}) {
    slot.depth = c.depth;
    slot.height = c.height;
    Adv_SetScroll(100, 100);
    const float x0 = slot.screen_x;
    Adv_SetScroll(110, 100);
    EXPECT_FLOAT_EQ(x0 - slot.screen_x, 10 * c.per_pixel_x) << "depth " << c.depth;
    if (slot.object_no[0] >= 0) {
      EXPECT_FLOAT_EQ(Object_GetPointer(slot.object_no[0])->pos_x, slot.screen_x);
    }
  }
  // The height lifts the character by (h - 160) x 512 / 160 before the depth factor.
  slot.depth = 0;
  Adv_SetScroll(100, 100);
  const float y160 = slot.screen_y;
  slot.height = 320;
  Adv_SetScroll(100, 100);
  EXPECT_FLOAT_EQ(y160 - slot.screen_y, 512 * 1.5f);
}

TEST_F(AdvEffectsTest, ShadowCopiesSitHalfTheGhostOffsetAwayEitherSide) {
  Enter();
  AdvSlotRecord& slot = st().slot[0];
  if (slot.object_no[2] < 0) GTEST_SKIP() << "the slot has no shadow objects";
  slot.shadow = 1;
  Adv_SetGhostOffset(21, -10);
  EXPECT_EQ(slot.ghost_x, 21);
  Adv_PlaceSlotObjects(&rec(), 0, 200, 100);
  EXPECT_FLOAT_EQ(Object_GetPointer(slot.object_no[0])->pos_x, 190);
  EXPECT_FLOAT_EQ(Object_GetPointer(slot.object_no[2])->pos_x, 210);
  EXPECT_FLOAT_EQ(Object_GetPointer(slot.object_no[2])->pos_y, 95);
  EXPECT_FLOAT_EQ(slot.screen_x, 200);
}

// The double-vision command turns the shadow copies of every character slot on and
// off with the ghost layer, and the scenario keeps it for a restore.
TEST_F(AdvEffectsTest, DoubleVisionDrawsEveryCharacterTwiceAndIsStored) {
  Enter("ghost_offset 20 0\nghost 1\n");
  Frame(34);
  EXPECT_EQ(st().ghost_mode, 1);
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) EXPECT_EQ(st().slot[s].shadow, 1) << s;
  if (rec().ghost_object >= 0) {
    EXPECT_NE(Object_GetPointer(rec().ghost_object)->visible, 0);
  }
  const AdvSlotRecord& slot = st().slot[0];
  if (slot.object_no[2] >= 0) {
    EXPECT_FLOAT_EQ(Object_GetPointer(slot.object_no[2])->pos_x - Object_GetPointer(slot.object_no[0])->pos_x,
                    20.0f);
  }
  Adv_SetDoubleVision(0);
  EXPECT_EQ(st().ghost_mode, 0);
  EXPECT_EQ(st().slot[0].shadow, 0);
  if (rec().ghost_object >= 0) {
    EXPECT_EQ(Object_GetPointer(rec().ghost_object)->visible, 0);
  }
}

TEST_F(AdvEffectsTest, GlideTargetsTheSlotWithinThePicture) {
  struct Case {
    int32_t slot_x;
    float want;
  };
  for (const Case c : {Case{400, 368}, Case{20, 0}, Case{1000, 384}}) {
    Task_DestroyAll();
    Enter();
    st().slot[1].x = c.slot_x;
    st().slot[1].y = 100;
    ASSERT_EQ(Adv_GlideToSlot(1, 4, 0), 1);
    EXPECT_EQ(rec().camera_busy, 1);
    EXPECT_EQ(FramesUntil([&] { return rec().camera_busy == 0; }), 4);
    EXPECT_NEAR(st().scroll_pos[0], c.want, 0.01) << c.slot_x;
    EXPECT_NEAR(st().scroll_pos[1], 100, 0.01);
  }
}

// A camera move while another runs is refused; the script neither counts it nor
// waits for it.
TEST_F(AdvEffectsTest, ASecondCameraMoveIsRefusedWithoutAWait) {
  Enter("waitmode 0\ncam_move 2 0 10\ncam_move 5 0 10\ncam_sway 1 0 1 2\ncam_glide 1 5 0\n");
  Frame(33);
  EXPECT_EQ(Adv_GetEffectCount(), 1);
  EXPECT_NE(r().state, ADV_STATE_WAIT) << "the message after it has run";
  EXPECT_GE(r().message_count, 1);
  Frame(10);
  EXPECT_EQ(Adv_GetEffectCount(), 0);
  EXPECT_EQ(rec().camera_busy, 0);
  EXPECT_FLOAT_EQ(st().scroll_request[0], 20) << "only the first move ran";
}

TEST_F(AdvEffectsTest, WaitModeOneHoldsTheScriptUntilTheEffectEnds) {
  Enter("cam_move 1 0 5\n");
  Frame(33);
  EXPECT_EQ(r().state, ADV_STATE_WAIT);
  EXPECT_EQ(Adv_GetEffectCount(), 1);
  EXPECT_GT(FramesUntil([&] { return r().state != ADV_STATE_WAIT; }, 20), 0);
  EXPECT_EQ(Adv_GetEffectCount(), 0);
}

TEST_F(AdvEffectsTest, SlotAlphaStepIsCountedButNeverWaited) {
  Enter("slot_alpha_step 1 10 4\n");
  Frame(33);
  EXPECT_EQ(Adv_GetEffectCount(), 1);
  EXPECT_NE(r().state, ADV_STATE_WAIT) << "the message after it has run";
  EXPECT_GE(r().message_count, 1);
  Frame(5);
  EXPECT_EQ(Adv_GetEffectCount(), 0);
}

TEST_F(AdvEffectsTest, ACrossFadeToAnUnknownEventPictureShowsTheBoxAndDoesNothing) {
  Enter("crossfade 1 514 10 0 0 0 0\n");
  Frame(33);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.caption_utf8(0), "読み込みエラー");
  EXPECT_EQ(boxes_.text_utf8(0), "イベント画像の読み込みに失敗しました。");
  EXPECT_EQ(Adv_GetEffectCount(), 0);
  EXPECT_NE(r().state, ADV_STATE_WAIT) << "the message after it has run";
  EXPECT_GE(r().message_count, 1);
  EXPECT_EQ(rec().transition_mode, 0);
}

TEST_F(AdvEffectsTest, ScrollCommands) {
  Enter("scroll_center 320 240\n");
  Frame(33);
  EXPECT_EQ(st().scroll_request[0], 0);
  EXPECT_EQ(st().scroll_request[1], 0);
}

TEST_F(AdvEffectsTest, SwayDriftsAndComesBack) {
  Enter();
  Adv_SetScroll(100, 100);
  ASSERT_EQ(Adv_StartSway(2, 1, 2, 3), 1);
  const int frames = FramesUntil([&] { return rec().camera_busy == 0; });
  EXPECT_EQ(frames, 12) << "two swings of three frames out and three back";
  EXPECT_FLOAT_EQ(st().scroll_request[0], 100);
  EXPECT_FLOAT_EQ(st().scroll_request[1], 100);
}

TEST_F(AdvEffectsTest, ShakeDrawsOffsetsInItsRangeAtItsInterval) {
  Enter();
  std::srand(7);
  Adv_SetScroll(100, 100);
  ASSERT_EQ(Adv_StartShake(8, 0, 2, -1, 0), 1);
  EXPECT_EQ(Adv_StartShake(8, 0, 1, -1, 0), 0) << "one shake at a time";
  std::set<int32_t> seen;
  int32_t last = 0;
  for (int f = 1; f <= 400; ++f) {
    Frame();
    const int32_t dx = rec().shake_offset[0];
    if (f % 2 == 1) {
      EXPECT_EQ(dx, last) << "frame " << f << ": changes only every second frame";
    }
    last = dx;
    seen.insert(dx);
    EXPECT_FLOAT_EQ(st().scroll_pos[0], 100 + dx);
  }
  EXPECT_EQ(*seen.begin(), -4);
  EXPECT_EQ(*seen.rbegin(), 3);
  EXPECT_EQ(st().shake[0], 1) << "runs until stopped";
  Adv_StopShake();
  Frame();
  EXPECT_EQ(rec().shake_offset[0], 0);
  EXPECT_FLOAT_EQ(st().scroll_pos[0], 100);
  EXPECT_EQ(rec().shake_task, 0);
}

TEST_F(AdvEffectsTest, ShakeStartedWhileTheWindowIsHiddenNeverMovesIt) {
  Enter();
  r().window_shown = 0;
  ASSERT_EQ(Adv_StartShake(8, 8, 1, 10, 1), 1);
  EXPECT_EQ(st().shake[5], 0);
  r().window_shown = 1;
  Frame(3);
  EXPECT_EQ(rec().message_frame_offset[0], 0);
  EXPECT_EQ(rec().message_frame_offset[1], 0);
  EXPECT_EQ(FramesUntil([&] { return st().shake[0] == 0; }), 8) << "ends after its 10 frames";
}

TEST_F(AdvEffectsTest, TextureWaveInCameraModeMakesOneCircle) {
  Enter();
  Adv_SetScroll(100, 100);
  ASSERT_EQ(Adv_StartTextureWave(20, 20, 2, 60, 1), 1);
  EXPECT_EQ(Adv_StartTextureWave(20, 20, 2, 60, 1), 0) << "one wave at a time";
  Frame(15);
  EXPECT_NEAR(st().scroll_request[0], 120, 0.01);
  EXPECT_NEAR(st().scroll_request[1], 100, 0.01);
  Frame(45);
  EXPECT_NEAR(st().scroll_request[0], 100, 0.01);
  EXPECT_NEAR(st().scroll_request[1], 120, 0.01);
  Frame();
  EXPECT_EQ(st().wave[0], 0) << "ends after its duration";
}

TEST_F(AdvEffectsTest, TextureScrollRunsUntilStoppedAndWraps) {
  Enter();
  ASSERT_EQ(Adv_StartTextureScroll(512, 0, -1), 1);
  Frame(3);
  EXPECT_EQ(st().scroll[0], 1);
  Adv_StopTextureEffect();
  EXPECT_EQ(st().scroll[0], 0);
  EXPECT_EQ(rec().texture_task, 0);
  Frame();
}

// A load brings back the stored words of the endless effects; the restore starts
// them again although their words already say they run.
TEST_F(AdvEffectsTest, TheStoredEndlessEffectsStartAgainAfterALoad) {
  Enter();
  Adv_SetScroll(100, 100);
  const int16_t shake[8] = {1, 8, 8, 1, -1, 0, 100, 100};
  std::copy(std::begin(shake), std::end(shake), st().shake);
  st().scroll[0] = 1;
  st().scroll[1] = 10;
  st().scroll[2] = 0;
  const int16_t pulse[5] = {1, 0, 0, 100, 10};
  std::copy(std::begin(pulse), std::end(pulse), st().pulse);
  Adv_StartTextureScroll(&rec());
  Adv_StartShake(&rec());
  Adv_StartOverlayPulse(&rec());
  EXPECT_NE(rec().texture_task, 0);
  EXPECT_NE(rec().shake_task, 0);
  EXPECT_NE(rec().pulse_task, 0);
  Frame(2);
  EXPECT_EQ(st().overlay[0].alpha, 20);
  EXPECT_EQ(st().shake[0], 1);
  EXPECT_EQ(st().scroll[0], 1);
}

// A saved game can hold a texture scroll and a texture wave at once (the scroll may
// start while a wave runs); the scene started from it runs both again. A wave that
// did not run again would keep its word set for good and refuse every later wave.
TEST_F(AdvEffectsTest, AfterALoadAStoredTextureScrollAndAStoredWaveBothRunAgain) {
  Install(".script 0\nmsg\n  一\nend\nmsg\n  二\nend\nend\n");
  AdvSceneFixture::Enter(0);
  ScenarioState saved = st();
  saved.script = 0;
  saved.message_count = 1;
  const int16_t scroll[3] = {1, 8, 0};          // endless, 8 pixels a frame across
  const int16_t wave[6] = {1, 0, 0, 2, 10, 0};  // 10 frames on the texture, standing still
  std::copy(std::begin(scroll), std::end(scroll), saved.scroll);
  std::copy(std::begin(wave), std::end(wave), saved.wave);

  Task_DestroyAll();
  SaveData_StashScenarioState(&saved);
  System_SetAdvScript(0);
  Adv_SceneEntry();
  ASSERT_NE(Adv_GetSceneRecord(), nullptr);
  const auto layer_u = [&] {
    const int16_t polygon = Object_GetPointer(rec().layer_object)->polygon_no;
    const float u = static_cast<const VERTEX_2D*>(Polygon_Lock(polygon))[1].u;
    Polygon_Unlock(polygon);
    return u;
  };
  Frame(12);
  EXPECT_EQ(st().wave[0], 0) << "the wave ran its 10 frames and ended";
  EXPECT_EQ(st().scroll[0], 1);
  const float u = layer_u();
  Frame();
  EXPECT_NEAR(layer_u() - u, 8.0f / 1024.0f, 1e-5f) << "the scroll goes on";
  Adv_StopTextureEffect();
  EXPECT_EQ(Adv_StartTextureWave(4, 4, 2, 20, 0), 1) << "a later wave is not refused";
}

// ---- Effects of the picture stack ----------------------------------------------------------

// Frames from the start of each effect to its end state, in normal and skip mode
// and with a duration of 0.
TEST_F(AdvEffectsTest, EffectDurations) {
  struct Case {
    const char* name;
    int skip;
    int (*start)();
    bool (*ended)(AdvSceneRecord&);
    int frames;
  };
  const Case cases[] = {
      {"cross-fade 16", 0, [] { return Adv_CrossFade(0, 1, 16, 0, 0, 0, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.bg_index == 1; }, 17},
      {"cross-fade 16 in skip mode", 1, [] { return Adv_CrossFade(0, 1, 16, 0, 0, 0, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.bg_index == 1; }, 2},
      {"wipe 10", 0, [] { return Adv_StartWipe(0, 0, 1, 10, 0, 0, 0, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.bg_index == 1; }, 11},
      {"clock wipe 36", 0, [] { return Adv_StartClockWipe(0, 1, 36, 0, 0, 0, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.bg_index == 1; }, 42},
      {"overlay fade-in 0 frames", 0, [] { return Adv_FadeInOverlay(0, 200, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.overlay[0].alpha == 200; }, 1},
      {"overlay fade-to 4", 0, [] { return Adv_FadeOverlayTo(0, 99, 4); },
       [](AdvSceneRecord& rc) { return rc.scenario.overlay[0].alpha == 99; }, 4},
      {"slot fade-out 0 frames", 0, [] { return Adv_FadeOutSlot(0, 0); },
       [](AdvSceneRecord& rc) { return rc.scenario.slot[0].alpha == 0; }, 1},
      {"slot fade-in 8 in skip mode", 1, [] { return Adv_FadeInSlot(0, 8); },
       [](AdvSceneRecord& rc) { return rc.scenario.slot[0].alpha == 255; }, 1},
  };
  for (const Case& c : cases) {
    NewScene();
    Enter();
    st().slot[0].alpha = 128;
    st().overlay[0].alpha = 10;
    System_SetSkipMode(static_cast<int16_t>(c.skip));
    ASSERT_EQ(c.start(), 1) << c.name;
    EXPECT_EQ(FramesUntil([&] { return c.ended(rec()); }), c.frames) << c.name;
    System_SetSkipMode(0);
  }
}

TEST_F(AdvEffectsTest, ClockWipeShowsNothingBeforeItsRadiusPassesThreeOClock) {
  Enter();
  ASSERT_EQ(Adv_StartClockWipe(0, 1, 36, 0, 0, 0, 0), 1);
  EXPECT_EQ(rec().transition_mode, 1);
  Frame(3);
  for (int16_t o : rec().clock_objects) EXPECT_FALSE(Visible(o));
  Frame();
  EXPECT_TRUE(Visible(rec().clock_objects[0]));
  EXPECT_FALSE(Visible(rec().clock_objects[1]));
  Frame(38);
  EXPECT_EQ(st().bg_index, 1);
  EXPECT_EQ(rec().transition_mode, 0);
  for (int16_t o : rec().clock_objects) EXPECT_FALSE(Visible(o));
}

TEST_F(AdvEffectsTest, CrossFadeEndsWithTheNewPictureAndItsView) {
  Enter();
  ASSERT_EQ(Adv_CrossFade(0, 1, 4, 30, 40, 5, 6), 1);
  EXPECT_EQ(rec().transition_mode, 1);
  Frame();
  EXPECT_EQ(Alpha(rec().transition_object), 63);
  Frame(4);
  EXPECT_EQ(st().bg_index, 1);
  EXPECT_EQ(rec().transition_mode, 0);
  EXPECT_FALSE(Visible(rec().transition_object));
  EXPECT_EQ(st().origin[0], 5);
  EXPECT_EQ(st().scroll_request[0], 30);
  EXPECT_EQ(st().scroll_pos[1], 46);
}

TEST_F(AdvEffectsTest, AWipeToBlackKeepsTheOldPictureForALaterFadeIn) {
  Enter();
  Adv_SetBackground(0);
  ASSERT_EQ(Adv_StartWipe(2, 0, 1, 5, 0, 0, 0, 0), 1);
  Frame(6);
  EXPECT_EQ(st().layer_hidden, 1);
  EXPECT_EQ(st().bg_index, 0);
  EXPECT_EQ(Alpha(rec().layer_object), 0);
  EXPECT_FALSE(Visible(rec().cover_object));
  ASSERT_EQ(Adv_FadeInLayer(4), 1);
  EXPECT_EQ(st().layer_hidden, 0);
  Frame(4);
  EXPECT_EQ(Alpha(rec().layer_object), 255);
  EXPECT_EQ(Alpha(rec().ghost_object), 128);
}

TEST_F(AdvEffectsTest, SlotMoves) {
  struct Case {
    const char* name;
    int skip;
    int stepped_mode;  // -1 plain move
    float dx;
    int32_t frames;
    int want_frames;
    int32_t want_dx;
  };
  for (const Case c : {Case{"move in skip mode", 1, -1, 3, 10, 1, 30}, Case{"move", 0, -1, 3, 10, 10, 30},
                       Case{"stepped mode 0", 0, 0, 2, 5, 5, 18}, Case{"stepped mode 1", 0, 1, 2, 5, 4, 8},
                       Case{"stepped in skip mode", 1, 0, 2, 5, 5, 18}}) {
    Task_DestroyAll();
    Enter();
    const int32_t x0 = st().slot[2].x;
    System_SetSkipMode(static_cast<int16_t>(c.skip));
    const int started = c.stepped_mode < 0
                            ? Adv_MoveSlot(2, c.dx, 0, c.frames)
                            : Adv_MoveSlotStepped(2, c.dx, 0, c.frames, static_cast<int16_t>(c.stepped_mode));
    ASSERT_EQ(started, 1) << c.name;
    EXPECT_EQ(FramesUntil([&] { return st().slot[2].x - x0 == c.want_dx; }), c.want_frames) << c.name;
    Frame(3);
    EXPECT_EQ(st().slot[2].x - x0, c.want_dx) << c.name << ": nothing after the end";
    System_SetSkipMode(0);
  }
}

TEST_F(AdvEffectsTest, SlotAlphaChangeRaisesOnlyTheLeftHalfAndStopsAt255) {
  Enter();
  AdvSlotRecord& slot = st().slot[0];
  if (slot.object_no[0] < 0) GTEST_SKIP() << "no slot objects";
  slot.pair = 1;
  Object_SetAlpha(slot.object_no[0], 200);
  Object_SetAlpha(slot.object_no[1], 200);
  ASSERT_EQ(Adv_ChangeSlotAlpha(0, 30, 3), 1);
  Frame(3);
  EXPECT_EQ(Alpha(slot.object_no[0]), 255);
  EXPECT_EQ(Alpha(slot.object_no[1]), 200);
  EXPECT_EQ(slot.alpha, 255);
}

TEST_F(AdvEffectsTest, OverlayPulseTurnsOneStepPastItsTarget) {
  Enter();
  ASSERT_EQ(Adv_StartOverlayPulse(1, 0, 128, 32), 1);
  Frame(32);
  EXPECT_EQ(st().overlay[1].alpha, 128);
  Frame();
  EXPECT_EQ(st().overlay[1].alpha, 132);
  Frame();
  EXPECT_EQ(st().overlay[1].alpha, 128);
  EXPECT_EQ(st().pulse[0], 1);
  Adv_StopOverlayPulse();
  EXPECT_EQ(st().pulse[0], 0);
  EXPECT_EQ(st().overlay[1].alpha, 0);
  EXPECT_EQ(st().overlay[1].visible, 0);
  Frame();
  EXPECT_EQ(st().overlay[1].alpha, 0) << "the pulse's task is gone";
}

// With the task tree full an effect cannot run: its end state is put in place at
// once and the script neither counts nor waits.
TEST_F(AdvEffectsTest, AnEffectWithoutATaskDoesNotHangTheScript) {
  Enter();
  Frame(33);
  while (Task_Create([] {}, 0) != TASK_NONE) {
  }
  r().state = ADV_STATE_RUN;
  const uint8_t ops[] = {1, 0, 20, 0};  // slot 1, 20 frames
  OpSlotFadeOut(&r(), ops);
  EXPECT_EQ(r().state, ADV_STATE_RUN);
  EXPECT_EQ(r().wait_flag, 0);
  EXPECT_EQ(Adv_GetEffectCount(), 0);
  EXPECT_EQ(st().slot[0].alpha, 0);

  EXPECT_EQ(Adv_CrossFade(0, 1, 8, 0, 0, 0, 0), 0);
  EXPECT_EQ(st().bg_index, 1) << "the picture is changed at once";
  EXPECT_EQ(rec().transition_mode, 0);
  EXPECT_EQ(Adv_StartShake(4, 4, 1, -1, 0), 0);
  EXPECT_EQ(st().shake[0], 0);
}

// ---- The ADV skip ---------------------------------------------------------------------------

// During the ADV skip the picture commands set their picture at once (the skip's end
// loads it) and mark an event picture seen, with no effect, count or wait. The two
// commands that wipe to black (88, and 87 with type 2) and the wipe to background 0
// (90) darken the layer in one frame instead: that fade counts and is waited for.
TEST_F(AdvEffectsTest, TheTransitionCommandsDuringTheAdvSkip) {
  struct Case {
    const char* name;
    int op;
    std::vector<uint16_t> operands;
    int16_t bg_index, event_shown;
    int16_t seen_cg;  // -1: none is marked
    bool fades_out;
  };
  const Case cases[] = {
      {"59 cross-fade to a background", 59, {0, 1, 30, 0, 0, 0, 0}, 1, 0, -1, false},
      {"59 cross-fade to an event picture", 59, {1, 5, 30, 0, 0, 0, 0}, 5, 1, 5, false},
      {"87 wipe to a background", 87, {0, 0, 1, 30, 0, 0, 0, 0}, 1, 0, -1, false},
      {"87 wipe to an event picture", 87, {3, 1, 6, 30, 0, 0, 0, 0}, 6, 1, 6, false},
      {"87 wipe to black", 87, {2, 0, 1, 30, 0, 0, 0, 0}, 0, 0, -1, true},
      {"88 wipe to black", 88, {30}, 0, 0, -1, true},
      {"89 clock wipe to a background", 89, {0, 1, 30, 0, 0, 0, 0}, 1, 0, -1, false},
      {"89 clock wipe to an event picture", 89, {1, 7, 30, 0, 0, 0, 0}, 7, 1, 7, false},
      {"90 wipe to background 0", 90, {30}, 0, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    Enter();
    Frame(33);
    Adv_SetBackground(0);
    const auto seen = [] {
      std::set<int16_t> cgs;
      for (int16_t cg = 0; cg < 10; ++cg)
        if (System_IsCgSeen(cg)) cgs.insert(cg);
      return cgs;
    };
    std::set<int16_t> want = seen();
    if (c.seen_cg >= 0) want.insert(c.seen_cg);
    System_SetAdvSkip(1);
    r().state = ADV_STATE_RUN;
    r().wait_flag = 0;
    std::vector<uint8_t> ops;
    for (uint16_t v : c.operands) {
      ops.push_back(static_cast<uint8_t>(v));
      ops.push_back(static_cast<uint8_t>(v >> 8));
    }
    Adv_SceneHandlers()[c.op](&r(), ops.data());

    EXPECT_EQ(st().bg_index, c.bg_index);
    EXPECT_EQ(st().event_shown, c.event_shown);
    EXPECT_EQ(seen(), want);
    ASSERT_NE(GetTexturePointer(rec().layer_texture), nullptr);
    EXPECT_EQ(GetTexturePointer(rec().layer_texture)->file_no, Adv_BgPicture(0))
        << "loaded when the skip ends";
    EXPECT_EQ(rec().transition_mode, 0) << "no transition started";
    EXPECT_FALSE(Visible(rec().transition_object));
    EXPECT_EQ(Adv_GetEffectCount(), c.fades_out ? 1 : 0);
    EXPECT_EQ(r().wait_flag, c.fades_out ? 1 : 0);
    EXPECT_EQ(r().state == ADV_STATE_WAIT, c.fades_out);
    Frame();
    EXPECT_EQ(Adv_GetEffectCount(), 0);
    EXPECT_EQ(r().wait_flag, 0);
    EXPECT_EQ(st().layer_hidden, c.fades_out ? 1 : 0);
    EXPECT_EQ(Alpha(rec().layer_object), c.fades_out ? 0 : 255);
    System_SetAdvSkip(0);
  }
}

// ---- Pictures the archive cannot give ------------------------------------------------------

// Background 0 is a colour; background 2 and event picture 1 are missing from the
// archive, background 3 and event picture 2 are of another size.
class AdvMissingPictureTest : public AdvEffectsTest {
 protected:
  static constexpr uint32_t kOld = 0xFF3060C0u;
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    AdvEffectsTest::AddPictures(pictures);
    pictures[Adv_BgPicture(0)] = test::tga(1024, 1024, [](uint32_t, uint32_t) { return kOld; });
    pictures[Adv_BgPicture(3)] = Plain(640, 480);
    pictures[Adv_EventPicture(2)] = Plain(512, 512);
    pictures.erase(Adv_BgPicture(2));
    pictures.erase(Adv_EventPicture(1));
  }
  uint32_t LayerPixel() {
    Object_RenderFrame();
    return gfx_->frame()[100 * 640 + 100];
  }
};

// A transition whose picture cannot be loaded runs its course to the picture already
// shown: the layer keeps it, the camera values are applied, and the count and the wait
// are given back, so the script goes on; a log line names the picture. A background
// change at once keeps the old picture too. Nothing asks the user anything.
TEST_F(AdvMissingPictureTest, ATransitionWithoutItsPictureKeepsTheOldOneAndLetsTheScriptGoOn) {
  test::LogLines log;
  struct Case {
    const char* name;
    const char* command;
    int16_t index;
    bool camera;  // the command carries scroll 30, 40 and origin 5, 6
    const char* logged;
  };
  const Case cases[] = {
      {"cross-fade to a missing background", "crossfade 0 2 8 30 40 5 6", 2, true, "picture 23 could not"},
      {"cross-fade to an event picture of another size", "crossfade 1 2 8 30 40 5 6", 2, true,
       "is 512 x 512"},
      {"wipe to a background of another size", "wipe 0 0 3 8 30 40 5 6", 3, true, "is 640 x 480"},
      {"clock wipe to a missing event picture", "clockwipe 1 1 8 30 40 5 6", 1, true, "could not be loaded"},
      {"background at once", "bg 2", 2, false, "could not be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    log.clear();
    Enter(std::string("bg 0\n") + c.command + "\n");
    Frame(33);
    const int frames =
        FramesUntil([&] { return r().state != ADV_STATE_WAIT && r().message_count >= 1; }, 100);
    EXPECT_GT(frames, 0) << "the script went on";
    Frame(2);
    EXPECT_EQ(Adv_GetEffectCount(), 0);
    EXPECT_EQ(r().wait_flag, 0);
    EXPECT_EQ(rec().transition_mode, 0);
    EXPECT_EQ(st().bg_index, c.index);
    if (c.camera) {
      EXPECT_EQ(st().origin[0], 5);
      EXPECT_EQ(st().scroll_request[0], 30);
    }
    EXPECT_EQ(LayerPixel(), kOld);
    ASSERT_TRUE(test::LoseAndRestore(gfx_->device()));
    EXPECT_EQ(LayerPixel(), kOld) << "restored from the old picture after a lost device";
    EXPECT_EQ(boxes_.count(), 0u);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
  }
}

}  // namespace
