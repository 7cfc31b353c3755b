// The system object and the words of it that every floor reads: skip mode, redraw,
// movie status, the window handle, the scenes, the exit state, the voice paths, the
// texture format and the backlog ring with the text settings.
#include "SYSTEM/system.h"

#include "SYSTEM/system_savedata.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"
#include "platform/LibDShow.h"
#include "platform/LibWindow.h"

// The single system object. Every accessor below reads or writes its words directly, and none of
// them keeps a copy.
GameSystem g_System;
int32_t cursor_shown = 1;

// Every word starts at zero: pointers are null, and saved, sys and voice_paths are
// value-initialised. Only option_bits is then changed, by the two marker-file checks in the body.
GameSystem::GameSystem()
    : se_release_request(0),
      movie_playing(0),
      movie_status(0),
      drawn(0),
      forced_redraw(0),
      first_frame(0),
      return_scene(0),
      warp_x(0),
      warp_y(0),
      warp_request(0),
      saved{},
      sys{},
      scene(0),
      change_pending(0),
      countdown(0),
      fade_in_after(0),
      next_scene(0),
      skip_mode(0),
      prev_scene(0),
      pass_start(0),
      last_frame(0),
      mouse{0, 0},
      texture_format(0),
      color16(0),
      selection(0),
      exit_counter(0),
      fade_state(0),
      fade_frame(0),
      fade_frames(0),
      fade_step(0),
      dialog_shown(0),
      exit_state(0),
      cancel_flag(0),
      adv_skip(0),
      scenario_state(nullptr),
      voice_paths{},
      option_bits(0),
      loop(nullptr),
      skip_draw_counter(0),
      gamen_kirikae_wait(0) {
  // Each marker file sets its bit only when the check returns exactly 1. Any other result leaves
  // the bit clear, so after construction option_bits holds at most these two bits.
  if (SaveData_CheckMarkerFile("no-battleVoice") == 1) option_bits |= OPTION_NO_BATTLE_VOICE;
  if (SaveData_CheckMarkerFile("no-battleAppear") == 1) option_bits |= OPTION_NO_BATTLE_APPEAR;
}

// Skip mode is a plain word, so any non-zero value given to System_SetSkipMode reads back here
// unchanged.
int16_t System_IsSkipMode() { return g_System.skip_mode; }
void System_SetSkipMode(int16_t on) { g_System.skip_mode = on; }
// Only sets the word to 1. Nothing in this file clears it again.
void System_ForceRedraw() { g_System.forced_redraw = 1; }

// The status goes back to 0 so that the -1 left by the previous System_StopMovie is not read as
// the state of the new movie.
void System_StartMovie() {
  g_System.movie_playing = 1;
  g_System.movie_status = 0;
}

// Without the playback library the status keeps its last value, which is 0 right after
// System_StartMovie.
void System_UpdateMovie() {
  if (g_lpLibDShow) g_System.movie_status = LibDShow_Calls().update_frame();
}

// The status becomes -1 and the playing flag drops even when no library exists, so every stop
// reads as ended. When the library is present, it is released first.
void System_StopMovie() {
  if (g_lpLibDShow) LibDShow_Calls().release();
  g_System.movie_status = -1;
  g_System.movie_playing = 0;
}

int32_t System_IsMoviePlaying() { return g_System.movie_playing; }
int32_t System_GetMovieStatus() { return g_System.movie_status; }

// The handle comes from the window library, not from a word of g_System.
void* System_GetMainWindowHandle() { return g_LibWindow.m_hWnd; }

int16_t System_GetScene() { return g_System.scene; }
int16_t System_GetPrevScene() { return g_System.prev_scene; }
void System_SetReturnScene(int16_t scene) { g_System.return_scene = scene; }
int16_t System_GetReturnScene() { return g_System.return_scene; }

// Exit state 2 is the only value this file writes. System_GetExitState returns whatever the word
// holds.
void System_RequestExit() { g_System.exit_state = 2; }
int16_t System_GetExitState() { return g_System.exit_state; }

// The device is reset first so the box can be seen. The answer is never read, so Yes, No and Ok
// all end in System_RequestExit; yes_no only picks which buttons are shown.
void System_ShowEndBox(const char* text, bool yes_no) {
  LibD3D_ResetDevice(1);
  host::dialog::show(System_GetMainWindowHandle(), text, SJ("ゲームの終了確認"),
                     yes_no ? host::dialog::Buttons::YesNo : host::dialog::Buttons::Ok,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
  System_RequestExit();
}

int16_t System_GetDifficulty() { return g_System.saved.difficulty; }

// Indexes outside 0..2 return null before voice_paths is read.
const char* System_GetVoicePath(int16_t index) {
  if (index < 0 || index > 2) return nullptr;
  return g_System.voice_paths[index];
}

int16_t System_IsColor16() { return g_System.color16; }
int32_t System_GetTextureFormat() { return g_System.texture_format; }

MessageBacklog* System_GetBacklog() { return &g_System.backlog; }

// Every record is reset and its voice set to -1. The ring indexes then return to 0 with wrapped
// cleared, so the log reads as empty from the next entry on.
void System_ClearBacklog() {
  MessageBacklog& log = g_System.backlog;
  for (MessageRecord& entry : log.entries) {
    entry = MessageRecord{};
    entry.voice = -1;
  }
  log.next = 0;
  log.oldest = 0;
  log.wrapped = 0;
}

// The three text settings come from the sys block of the system object.
int32_t System_GetTextShadow() { return g_System.sys.text_shadow; }
int32_t System_GetInstantText() { return g_System.sys.instant_text; }
int16_t System_GetTextSpeed() { return g_System.sys.text_speed; }
