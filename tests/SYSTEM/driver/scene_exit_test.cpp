#include <string>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/camera.h"
#include "SYSTEM/system_savedata.h"
#include "platform/LibWindow.h"
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

using Calls = std::vector<std::string>;

int g_old_scene_task_runs = 0;
void OldSceneTask() { ++g_old_scene_task_runs; }

class SceneTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    g_old_scene_task_runs = 0;
  }
  // Passes until the scene changes; returns how many it took (0 when it never did).
  int PassesUntilSwitch(int16_t from, int limit = 40) {
    for (int n = 1; n <= limit; ++n) {
      PacedPass();
      if (System_GetScene() != from) return n;
    }
    return 0;
  }
};

TEST_F(SceneTest, CountdownStartDecidesTheSwitchPass) {
  struct Case {
    int16_t start;
    int passes;
    bool fades;
  };
  for (const Case& c : {Case{0, 17, true}, Case{1, 16, true}, Case{-1, 18, false}}) {
    g_System.scene = SCENE_TITLE;
    System_RequestScene(SCENE_MAP, c.start);
    EXPECT_EQ(g_System.fade_state != 0, c.fades) << "start " << c.start;
    EXPECT_EQ(PassesUntilSwitch(SCENE_TITLE), c.passes) << "start " << c.start;
    EXPECT_EQ(System_GetPrevScene(), SCENE_TITLE);
    // A fade-in follows the switch only when a fade-out led to it.
    EXPECT_EQ(g_System.fade_state, c.fades ? 1 : 0) << "start " << c.start;
    EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->visible, c.fades ? 1 : 0) << "start " << c.start;
    while (g_System.fade_state) PacedPass();
  }
}

void RequestsTitleOnce() {
  if (!g_old_scene_task_runs++) System_RequestScene(SCENE_TITLE, 1);
}

TEST_F(SceneTest, FadeOutIsFullyBlackBeforeTheSwitch) {
  // Made by a task: the pass of the request already steps the fade.
  Task_Create(RequestsTitleOnce, 0);
  for (int i = 0; i < 16; ++i) PacedPass();
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->alpha, 255);
  EXPECT_EQ(System_GetScene(), 0);
  PacedPass();
  EXPECT_EQ(System_GetScene(), SCENE_TITLE);
}

TEST_F(SceneTest, SecondRequestReplacesTheFirst) {
  g_System.scene = SCENE_LOGO;
  System_RequestScene(SCENE_MAP, 0);
  for (int i = 0; i < 5; ++i) PacedPass();
  System_RequestScene(SCENE_TITLE, 0);
  EXPECT_EQ(PassesUntilSwitch(SCENE_LOGO), 17);
  EXPECT_EQ(System_GetScene(), SCENE_TITLE);
  EXPECT_EQ(Count("Map_SceneEntry"), 0);
  EXPECT_EQ(Count("Title_SceneEntry"), 1);
}

TEST_F(SceneTest, SwitchTearsDownInOrderAndTheFirstPassDrawsNothing) {
  Task_Create(OldSceneTask, 64);
  g_System.se_release_request = 1;
  System_RequestScene(SCENE_NONE, -1);
  for (int i = 0; i < 17; ++i) PacedPass();
  const int old_runs = g_old_scene_task_runs;
  const int16_t old_object = Object_Alloc2D();
  ASSERT_GE(old_object, 0);
  Camera_SetEye(1, 2, 3);
  Sound_CacheSe(5);          // cached in slot 0; the requested release frees it
  g_MessageWindow.task = 7;  // a window of the old scene
  CallTrace().clear();
  const int renders = Renders();

  PacedPass();  // the switch pass
  EXPECT_EQ(System_GetScene(), SCENE_NONE);
  EXPECT_EQ(CallTrace(), (Calls{"Anime_StopAll", "LibDSound::ReleaseSe(0)"}));
  EXPECT_EQ(g_MessageWindow.task, 0xFFFF) << "the message window is forgotten";
  EXPECT_EQ(g_SoundControl.se_count, 0);
  // The graphics managers were emptied and set up again: objects free and numbered
  // from 0, the 2D root without children, the camera at its default.
  // The old object is gone: its number now belongs to one of the new frame sprites.
  EXPECT_LT(old_object, WINDOW_MAX * WINDOW_FRAME_SPRITES);
  // The window manager's frame sprites are the first objects of every scene.
  EXPECT_EQ(g_ObjectManager.next_no, WINDOW_MAX * WINDOW_FRAME_SPRITES);
  EXPECT_EQ(g_ObjectManager.root_2d.first_child, &g_ObjectManager.objects[0]);
  EXPECT_FLOAT_EQ(g_Camera.src_eye.z, -600.0f);
  EXPECT_EQ(g_System.se_release_request, 0);
  EXPECT_EQ(g_TaskManager.root.first_child, nullptr);
  EXPECT_EQ(g_System.last_frame, 0u);
  EXPECT_EQ(g_LibWindow.m_bShowCursor, 0);

  PacedPass();  // the new scene's first pass: no draw
  EXPECT_EQ(Renders(), renders);
  PacedPass();
  EXPECT_EQ(Renders(), renders + 1);
  EXPECT_EQ(g_old_scene_task_runs, old_runs);
}

TEST_F(SceneTest, CachedSoundsSurviveUnlessReleaseWasRequested) {
  Sound_CacheSe(5);
  System_RequestScene(SCENE_MAP, -1);
  PassesUntilSwitch(0);
  EXPECT_EQ(Count("LibDSound::ReleaseSe(0)"), 0);
  EXPECT_EQ(g_SoundControl.se_count, 1);
  EXPECT_EQ(Count("Map_SceneEntry"), 1);
}

TEST_F(SceneTest, SceneNumberOutsideTheTableEntersNothing) {
  System_SwitchScene(21);
  System_SwitchScene(-1);
  EXPECT_EQ(g_TaskManager.root.first_child, nullptr);
}

// ---- Quit confirmation ----

class ExitTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Task_Create(OldSceneTask, 0);
    PacedPass();
    g_old_scene_task_runs = 0;
  }
  void PointAt(int32_t x, int32_t y) { window_.set_cursor(x, y); }
  // Times effect `se` was played once: plays of the slot the cache gave it.
  int SePlays(int16_t se) const {
    for (uint16_t i = 0; i < g_SoundControl.se_count; ++i)
      if (g_SoundControl.se_cache[i].se == se)
        return Count("LibDSound::PlaySe(" + std::to_string(g_SoundControl.se_cache[i].slot) + ",-1)");
    return 0;
  }
  // Passes of the quit sequence up to the farewell voice.
  void RunQuitToVoice() {
    for (int i = 0; i < 16; ++i) PacedPass();
  }
};

TEST_F(ExitTest, YesByClickQuitsThroughFadeVoiceAndWindowDestroy) {
  Sound_PlayBgm(3, 0, 0);  // music in slot 0, faded by the quit
  System_OpenExitDialog();
  PointAt(192 + 50, 112 + 70);  // on Yes
  PacedPass();
  EXPECT_EQ(g_System.dialog_shown, 2);
  EXPECT_EQ(Object_GetPointer(OBJECT_SYS_PANEL)->visible, 1);
  EXPECT_EQ(g_old_scene_task_runs, 0);  // the game is paused under the panel
  EXPECT_EQ(Key_GetMousePos()[0], -1);

  key_.mouse[0].released = true;
  sound_->voice_playing = 1;
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 2);
  EXPECT_EQ(SePlays(238), 1);
  EXPECT_EQ(Object_GetPointer(OBJECT_SYS_PANEL)->visible, 0);
  EXPECT_EQ(Object_GetPointer(OBJECT_SYS_PANEL_CURSOR)->visible, 0);
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->visible, 1);
  EXPECT_EQ(g_System.fade_state, 2);

  RunQuitToVoice();
  EXPECT_EQ(g_System.exit_state, 3);
  EXPECT_EQ(Count("LibDSound::StopBgm(0)"), 1) << "the music started below fades";
  EXPECT_EQ(Count("LibDSound::PlayData10Voice(2407,-1)"), 1) << "system voice 2";
  EXPECT_EQ(SaveData_IsTransferComplete(), 1);  // the system save was written
  EXPECT_NE(System_GetSaveFileHandle(), nullptr);
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 3);  // the voice still plays

  sound_->voice_playing = 0;
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 5);
  EXPECT_EQ(g_System.loop, System_ExitFrame);
  PassNow();
  g_LibWindow.PumpMessages();  // the close request, the destroy and the quit message
  EXPECT_NE(g_LibWindow.m_nState & 2, 0u);
  EXPECT_EQ(g_LibWindow.PumpMessages(), 0);
  EXPECT_NE(g_System.loop, System_ExitFrame);
  EXPECT_EQ(g_old_scene_task_runs, 0);
}

TEST_F(ExitTest, EnterWithoutTheMouseQuitsAndAClickCutsTheVoice) {
  PointAt(700, 10);
  System_OpenExitDialog();
  PacedPass();
  key_.keys[28].released = true;
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 2);
  sound_->voice_playing = 1;
  RunQuitToVoice();
  key_.mouse[0].released = true;
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 5);
}

TEST_F(ExitTest, CancelByRightClickOrEscapeResumesTheGameNextPass) {
  for (int how = 0; how < 2; ++how) {
    CallTrace().clear();
    g_old_scene_task_runs = 0;
    System_OpenExitDialog();
    PointAt(192 + 50, 112 + 70);  // hovering Yes does not matter
    PacedPass();
    if (how == 0)
      key_.mouse[1].released = true;
    else
      key_.keys[1].repeat = true;
    PacedPass();
    EXPECT_EQ(g_System.exit_state, 0) << how;
    EXPECT_EQ(g_System.dialog_shown, 0) << how;
    EXPECT_EQ(SePlays(254), 1) << how;
    EXPECT_EQ(g_old_scene_task_runs, 0) << how;
    PacedPass();
    EXPECT_EQ(g_old_scene_task_runs, 1) << how;
  }
}

TEST_F(ExitTest, HoverMovesTheHighlightAndAClickOutsideDoesNothing) {
  System_OpenExitDialog();
  PointAt(192 + 140, 112 + 64);  // on No
  PacedPass();
  const ObjectRecord* hl = Object_GetPointer(OBJECT_SYS_PANEL_CURSOR);
  EXPECT_EQ(g_System.selection, 1);
  EXPECT_EQ(hl->polygon_no, -15);
  EXPECT_EQ(hl->pos_x, 137 + 192);
  EXPECT_EQ(hl->pos_y, 63 + 112);

  PointAt(192 + 116, 112 + 70);  // right edge of Yes is outside
  key_.mouse[0].released = true;
  PacedPass();
  EXPECT_EQ(g_System.exit_state, 1);
  EXPECT_EQ(g_System.selection, 1);
}

TEST_F(ExitTest, OpeningTwiceOrWhileQuittingChangesNothing) {
  System_OpenExitDialog();
  PointAt(192 + 140, 112 + 64);
  PacedPass();
  System_OpenExitDialog();
  EXPECT_EQ(g_System.selection, 1);
  System_RequestExit();
  System_OpenExitDialog();
  EXPECT_EQ(g_System.exit_state, 2);
}

TEST_F(ExitTest, RequestExitShowsNoPanelAndStartsNoFade) {
  System_RequestExit();
  for (int i = 0; i < 15; ++i) PacedPass();
  EXPECT_EQ(Object_GetPointer(OBJECT_SYS_PANEL)->visible, 0);
  EXPECT_EQ(g_System.fade_state, 0);
  EXPECT_EQ(Count("LibDSound::PlayData10Voice(2407,-1)"), 0);
  PacedPass();
  EXPECT_EQ(Count("LibDSound::PlayData10Voice(2407,-1)"), 1);
}

TEST_F(ExitTest, FadeStepsCountFramesPlusOne) {
  System_FadeOut(0, 0, 0, 256);
  PacedPass();
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->alpha, 1);

  System_FadeIn(0, 0, 0, 16);
  for (int i = 0; i < 16; ++i) PacedPass();
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->alpha, 0);
  EXPECT_EQ(g_System.fade_state, 1);
  PacedPass();
  EXPECT_EQ(g_System.fade_state, 0);
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->visible, 0);
}

}  // namespace
