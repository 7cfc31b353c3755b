// The frame step: pacing, input, pointer, quit confirmation, skip mode, the pending
// scene change, the task pass, the fade and the draw decision, once per pass.
#include <cstring>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"
#include "platform/ScanCodes.h"
#include "platform/TouchGesture.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kSkipDrawEvery = 20;  // passes without drawing between skip-mode draws
constexpr uint32_t kSlowDrawLogLimit = 180;

// The wait of steps 1 and 14: the active flag never drops in practice.
void WaitForActivation() {
  while (g_LibWindow.m_bActive == 0) g_LibWindow.PumpMessages();
}

void UpdateSkipMode(GameSystem* s) {
  const bool ctrl = Key_CheckHold(SCAN_LEFT_CTRL) != 0;
  const bool caps = g_LibWindow.IsCapsLockToggled() && g_Config.caps_lock_skip != 0;
  if (ctrl || caps) {
    if (s->skip_mode == 0) Sound_StopVoice();
    s->skip_mode = 1;
  } else {
    s->skip_mode = 0;
  }
}

void UpdatePointer(GameSystem* s) {
  int32_t x = g_TouchPointer.last_x;
  int32_t y = g_TouchPointer.last_y;
  if (!g_TouchPointer.active) {
    g_LibWindow.GetCursorGamePos(&x, &y);  // on failure the last position stays
    g_TouchPointer.last_x = x;
    g_TouchPointer.last_y = y;
  }
  const bool inside = static_cast<uint32_t>(x) <= 639 && static_cast<uint32_t>(y) <= 479;
  // Off the picture (the letterbox's border, beyond the window) the window reports
  // 0x80000000, a place no quad can be drawn at, and the system pointer shows there
  // instead: the sprite waits hidden where the pointer left the picture.
  if (inside) Object_SetPosition(OBJECT_CURSOR, static_cast<float>(x), static_cast<float>(y), 0.0f);
  if (cursor_shown && inside)
    Object_Show(OBJECT_CURSOR);
  else
    Object_Hide(OBJECT_CURSOR);
  if (inside) {
    LibSystem_SetCursorFlags(8);
    s->mouse[0] = x;
    s->mouse[1] = y;
  } else {
    LibSystem_SetCursorFlags(4);
    s->mouse[0] = -1;
    s->mouse[1] = -1;
  }
}

void DrawDecision(GameSystem* s, uint32_t elapsed) {
  if (s->adv_skip) s->skip_mode = 1;
  if (s->skip_mode == 1) {
    if (s->adv_skip) {
      s->skip_draw_counter = 0;
    } else if (s->skip_draw_counter != kSkipDrawEvery && !s->forced_redraw) {
      ++s->skip_draw_counter;
    } else {
      Object_RenderFrame();
      s->drawn = 1;
      s->skip_draw_counter = 0;
    }
    s->gamen_kirikae_wait = 0;
  } else {
    if (elapsed > kFrameMs) {
      // Lines the frame up on the 17 ms grid the game was tuned for.
      uint32_t r = elapsed % 17;
      while (r < 17) r += host::time::now_ms() - s->pass_start;
    }
    s->pass_start = host::time::now_ms();
    if (s->gamen_kirikae_wait == 0 || s->forced_redraw) {
      Object_RenderFrame();
      const uint32_t d = host::time::now_ms() - s->pass_start;
      s->drawn = 1;
      s->skip_draw_counter = 0;
      s->gamen_kirikae_wait = d > kFrameMs ? (d >> 4) + 1 : 1;
      if (s->gamen_kirikae_wait >= kSlowDrawLogLimit) {
        APP_LOG(1, "gamen_kirikae_wait = %u\n", s->gamen_kirikae_wait);
        s->gamen_kirikae_wait = 0;
      }
      // The settings screen's "draw every frame": never catch up after a slow draw.
      if (s->sys.render_skip_off == 1) s->gamen_kirikae_wait = 0;
    }
  }
  s->forced_redraw = 0;
}

}  // namespace

int System_FrameStep(GameSystem* s) {
  WaitForActivation();

  s->pass_start = host::time::now_ms();
  const uint32_t elapsed = s->pass_start - s->last_frame;
  if (elapsed < kFrameMs && s->skip_mode != 1 && s->gamen_kirikae_wait <= 1) return 0;
  if (s->gamen_kirikae_wait != 0) --s->gamen_kirikae_wait;

  if (s->last_frame != 0) {
    s->saved.play_time_ms += elapsed;
    if (s->saved.play_time_ms > 60000) {
      s->saved.play_time_min += s->saved.play_time_ms / 60000;
      s->saved.play_time_ms %= 60000;
    }
  }
  s->last_frame = s->pass_start;

  // Start-up may leave the input object absent; the input steps are skipped then.
  if (lpWinApiKey) lpWinApiKey->Update();
  if (!g_LibWindow.IsGameWindowActive()) {
    if (lpWinApiKey) lpWinApiKey->Clear();
    s->warp_request = 0;
  }
  if (s->warp_request) {
    g_LibWindow.SetCursorGamePos(s->warp_x, s->warp_y);
    s->warp_request = 0;
  }
  UpdatePointer(s);

  System_UpdateExitDialog();
  if (s->dialog_shown || s->exit_state != 0) {
    s->mouse[0] = -1;
    s->mouse[1] = -1;
  }

  UpdateSkipMode(s);

  if (s->change_pending) {
    s->skip_mode = 0;
    if (s->countdown == SCENE_CHANGE_FRAMES) {
      s->change_pending = 0;
      System_SwitchScene(s->next_scene);
      if (s->fade_in_after == 1) System_FadeIn(0, 0, 0, SCENE_CHANGE_FRAMES);
      return 0;
    }
    s->countdown = static_cast<int16_t>(s->countdown + 1);
  }
  if (s->fade_state != 0) s->skip_mode = 0;

  if (s->drawn) {
    WaitForActivation();
    s->drawn = 0;
  }

  if (!s->dialog_shown && s->exit_state == 0) {
    Task_RunAll();
    Camera_Update();
  } else if (s->exit_state == 4) {
    s->exit_state = 0;
  }

  System_StepFade();

  // A flick is seen by game code during one frame only.
  if (lpWinApiKey) {
    lpWinApiKey->m_nFlick = 0;
    lpWinApiKey->m_nFlickLength = 0;
  }

  if (s->first_frame) {
    s->first_frame = 0;
    return 0;
  }
  DrawDecision(s, elapsed);
  return 0;
}
