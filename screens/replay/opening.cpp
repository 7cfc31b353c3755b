#include "screens/replay/opening.h"

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "platform/AppLog.h"
#include "platform/LibDShow.h"

namespace {

// The name the scene's log lines carry.
constexpr const char* kLogSource = "opning";

}  // namespace

void Opening_SceneEntry() { Task_StartScene<OpeningScreen>(Opening_TaskMain, Opening_Init, "opening"); }

void Opening_Init(OpeningScreen* opening) {
  opening->finished = 0;
  if (g_lpLibDShow) {
    if (!g_lpLibDShow->HasStream()) {
      CAppLog(kLogSource, __LINE__, 1).Write("movie init.\n");
      g_lpLibDShow->Init();
    }
    // A file that cannot be opened has shown its box; the player's negative status at
    // the first frame then ends the scene as the movie's end would.
    g_lpLibDShow->Open(OPENING_MOVIE_PATH);
  }
  System_StartMovie();
}

void Opening_TaskMain() { Opening_Update(static_cast<OpeningScreen*>(Task_GetBuffer())); }

void Opening_Update(OpeningScreen* opening) {
  if (opening->finished) return;
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckClick(CLICK_CANCEL)) {
    CAppLog(kLogSource, __LINE__, 1).Write("movie skip.\n");
    Opening_Finish(opening);
    return;
  }
  if (System_GetMovieStatus() < 0) Opening_Finish(opening);
}

void Opening_Finish(OpeningScreen* opening) {
  System_StopMovie();
  opening->finished = 1;
  if (System_IsReplayMode() == 1) {
    System_RequestScene(SCENE_GALLERY, 1);
    return;
  }
  const int16_t script = System_GetScriptAfterMovie();
  if (script == -1) {
    System_RequestScene(SCENE_TITLE, 1);
    return;
  }
  System_SetAdvScript(script);
  System_RequestScene(SCENE_ADV, 1);
}
