/*
 * Switches scenes in steps. System_RequestScene only records the wanted scene and a countdown. The
 * frame step counts that countdown up to SCENE_CHANGE_FRAMES and then calls System_SwitchScene,
 * which frees the old scene, resets the managers and enters the new one through the installed
 * table.
 */
#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"
#include "platform/TouchGesture.h"

namespace {
SceneHooks g_scenes;
}  // namespace

void System_InstallScenes(const SceneHooks& hooks) { g_scenes = hooks; }

// The countdown starts at start and rises by one per pass. Start 0, with its 16-pass fade-out,
// switches on the 17th pass; -1, with no fade, switches on the 18th.
int16_t System_RequestScene(int16_t scene, int16_t start) {
  GameSystem& s = g_System;
  if (start != -1) {
    System_FadeOut(0, 0, 0, SCENE_CHANGE_FRAMES);
    s.fade_in_after = 1;
  } else {
    s.fade_in_after = 0;
  }
  s.countdown = start;
  s.change_pending = 1;
  s.next_scene = scene;
  return scene;
}

void System_SwitchScene(int16_t scene) {
  GameSystem& s = g_System;
  s.prev_scene = s.scene;
  s.scene = scene;
  System_TearDownScene();
  if (s.se_release_request) {
    Sound_ReleaseAllSe();
    s.se_release_request = 0;
  }
  System_ResetScene();
  s.skip_mode = 0;
  s.first_frame = 1;
  // Callers pass 0..20; anything else would call through a wild pointer, so it
  // enters no scene (the screen stays empty as with scene 19).
  if (scene >= 0 && scene < SCENE_MAX && g_scenes.entries && g_scenes.entries[scene])
    g_scenes.entries[scene]();
}

// end_period here and begin_period in System_ResetScene keep the 1 ms timer period paired across
// every switch.
void System_TearDownScene() {
  if (g_scenes.stop_animations) g_scenes.stop_animations();
  Texture_FreeAll();
  Polygon_FreeAll();
  IndexBuf_FreeAll();
  Object_FreeAll();
  Task_DestroyAll();
  host::time::end_period(1);
}

void System_ResetScene() {
  GameSystem& s = g_System;
  // A box seen in the scene before may be shown again, once, in this one.
  CAppLog::EndBoxScene();
  host::time::begin_period(1);
  Task_Reset();
  Object_InitScene();
  IndexBuf_InitScene();
  Polygon_InitScene();
  Texture_InitScene();
  Camera_Reset();
  Window_InitAll();
  Dialog_Reset();
  MsgWin_Detach();
  s.change_pending = 0;
  s.scenario_state = nullptr;
  s.pass_start = 0;
  // A zero last_frame makes the new scene's first pass add no play time.
  s.last_frame = 0;
  Sim_EmptyOp(0);
  LibSystem_SetCursorFlags(8);
}
