// Game start-up and teardown around the main loop. Steps whose owners are not built
// yet call their interim stand-ins (interim_services.h) or are marked "later:".
#include <cstring>

#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/interim_services.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "platform/Config.h"

namespace {

// Stored in texture_format by step 13: the first when the probe answers 32, the second otherwise,
// with color16 set.
constexpr int32_t kFormatA8R8G8B8 = 21;
constexpr int32_t kFormatA1R5G5B5 = 25;

// Set before step 10 because a missing file is created from s.sys as it then stands, and the read
// then returns early, keeping these values. An existing file's block replaces them.
void SetSystemSaveDefaults(SystemSave& sys) {
  sys.text_speed = 4;
  sys.se_volume = 191;
  sys.voice_volume = 255;
  sys.bgm_volume = 191;
  sys.font_smoothing = 1;
  sys.text_shadow = 1;
}

}  // namespace

void System_Init() {
  GameSystem& s = g_System;
  // 1. The tail of the system save from the clear count on.
  std::memset(reinterpret_cast<uint8_t*>(&s.sys) + offsetof(SystemSave, clear_count), 0,
              sizeof(SystemSave) - offsetof(SystemSave, clear_count));
  // 2.
  s.sys.magic = SYSTEM_SAVE_MAGIC;
  // Set before the read so that a newly created file carries a matching magic and version. An
  // existing file's block replaces them, and step 11 checks what it held.
  s.sys.version = SYSTEM_SAVE_VERSION;
  s.exit_state = 0;
  // 3. later: growth tables, table files 0..9, skill tables (table files work).
  // 4.
  s.se_release_request = 0;
  s.drawn = 1;
  s.slot_image_pending = 0;
  s.saved.difficulty = 0;
  std::memset(s.sys.route_clear, 0, sizeof s.sys.route_clear);
  // 5.
  System_ResetGameState();
  // 6.
  s.movie_playing = 0;
  s.movie_status = 0;
  std::memset(s.sys.cg_seen, 0, sizeof s.sys.cg_seen);
  std::memset(s.sys.script_read, 0, sizeof s.sys.script_read);
  s.forced_redraw = 0;
  s.adv_restore_pending = 0;
  s.sys.render_skip_off = 0;
  // Closing here makes step 10 open the file afresh, since SaveData_OpenFile does nothing while a
  // handle is open.
  SaveData_CloseFile();
  s.warp_x = 0;
  s.warp_y = 0;
  s.warp_request = 0;
  s.first_frame = 0;
  s.dialog_shown = 0;
  s.skip_draw_counter = 0;
  s.gamen_kirikae_wait = 0;
  // 7.
  SetSystemSaveDefaults(s.sys);
  // 8.
  Sound_InitSeCache();
  // 9.
  s.sys.save_list_top = 0;
  s.sys.save_list_selected = 0;
  // These stand only when step 10 creates the file; otherwise the block read from disk replaces
  // them.
  s.sys.clear_count = 0;
  s.sys.difficulty_unlock = 0;
  // 10.
  SaveData_ReadSystemSave();
  // 11.
  if (s.sys.magic != SYSTEM_SAVE_MAGIC || s.sys.version != SYSTEM_SAVE_VERSION) {
    host::dialog::show(System_GetMainWindowHandle(), SJ("セーブデータが壊れています"),
                       SJ("ゲームの終了確認"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Question, host::dialog::Modality::Task);
    // A block read short or refused as too large stays zero, so it fails this check too and ends
    // in exit state 2.
    s.exit_state = 2;
  }
  // 12.
  Sound_SetSeVolume(s.sys.se_volume);
  // 13.
  if (LibD3D_ProbeTextureDepth(g_Config.texture_depth) == 32) {
    s.texture_format = kFormatA8R8G8B8;
    s.color16 = 0;
  } else {
    s.texture_format = kFormatA1R5G5B5;
    s.color16 = 1;
  }
  // 14.
  Task_Init();
  Object_Init();
  IndexBuf_ClearFixed();
  Polygon_ClearFixed();
  Texture_ClearSystem();
  // 15. later: the last mover (squads).
  Sound_InitWords();
  s.skip_mode = 0;
  s.fade_state = 0;
  s.fade_frame = 0;
  s.fade_frames = 0;
  s.fade_step = 0;
  s.adv_skip = 0;
}

void System_Shutdown() {
  System_TearDownScene();
  // Released in the reverse of the order step 14 cleared them: textures, then polygons, then index
  // buffers.
  Texture_ReleaseSystem();
  Polygon_ReleaseFixed();
  IndexBuf_ReleaseFixed();
  Sound_ReleaseAllSe();
  SaveData_CloseFile();
  // later: close the table files and free the growth tables (table files).
}

const char* System_GetVoicePath(int16_t index) {
  // Index 0 is the voice archive path, 1 its index file, and 2 the program folder, as
  // System_InitInstallPaths fills them. Any other index gives null.
  if (index < 0 || index > 2) return nullptr;
  return g_System.voice_paths[index];
}

int16_t System_IsColor16() { return g_System.color16; }
int32_t System_GetTextureFormat() { return g_System.texture_format; }
