// Game start-up and teardown around the main loop.
#include <cstring>

#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "platform/Config.h"
#include "platform/Hooks.h"
#include "platform/LibD3D.h"
#include "platform/LibSystem.h"
#include "platform/TouchGesture.h"

namespace {

constexpr int32_t kFormatA8R8G8B8 = 21;
constexpr int32_t kFormatA1R5G5B5 = 25;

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
  // The system object is built before the driver runs; from here on its loop
  // function is the frame step.
  s.loop = System_FrameStep;
  // The tail of the system save from the clear count on.
  std::memset(reinterpret_cast<uint8_t*>(&s.sys) + offsetof(SystemSave, clear_count), 0,
              sizeof(SystemSave) - offsetof(SystemSave, clear_count));
  // The system block identifies itself; no quit is under way.
  s.sys.magic = SYSTEM_SAVE_MAGIC;
  s.sys.version = SYSTEM_SAVE_VERSION;
  s.exit_state = 0;
  // The growth tables, the ten table files and the skill tables; a file or table that
  // cannot be read has shown its box or logged itself, and the start-up goes on.
  SeityouTableDataFile_Init();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_OpenDataFile(slot);
  Chara_LoadSkillTable();
  Chara_LoadSkillLists();
  // Words of the running game: no sound release asked, the first pass waits for the
  // window, no slot image loaded, no encounter on the map, the easiest difficulty, no
  // route cleared.
  s.se_release_request = 0;
  s.drawn = 1;
  s.slot_image_pending = 0;
  World_SetEncounterPending(0);
  s.saved.difficulty = 0;
  std::memset(s.sys.route_clear, 0, sizeof s.sys.route_clear);
  // The game state of a new game.
  System_ResetGameState();
  // No movie, nothing seen or read, no redraw or restore pending, no save file kept,
  // no pointer warp, no scene switch drawn, no dialog shown, no draw owed.
  s.movie_playing = 0;
  s.movie_status = 0;
  std::memset(s.sys.cg_seen, 0, sizeof s.sys.cg_seen);
  std::memset(s.sys.script_read, 0, sizeof s.sys.script_read);
  s.forced_redraw = 0;
  s.adv_restore_pending = 0;
  s.sys.render_skip_off = 0;
  SaveData_CloseFile();
  s.warp_x = 0;
  s.warp_y = 0;
  s.warp_request = 0;
  s.first_frame = 0;
  s.dialog_shown = 0;
  s.skip_draw_counter = 0;
  s.gamen_kirikae_wait = 0;
  // The settings a first start begins with.
  SetSystemSaveDefaults(s.sys);
  // The sound effects' cache.
  Sound_InitSeCache();
  // The save list at its top, no clear counted, no difficulty unlocked.
  s.sys.save_list_top = 0;
  s.sys.save_list_selected = 0;
  s.sys.clear_count = 0;
  s.sys.difficulty_unlock = 0;
  // The system block of the save file over these defaults, when it reads.
  SaveData_ReadSystemSave();
  // A system block of another layout or version: the box, then the quit.
  if (s.sys.magic != SYSTEM_SAVE_MAGIC || s.sys.version != SYSTEM_SAVE_VERSION) {
    host::dialog::show(System_GetMainWindowHandle(), SJ("セーブデータが壊れています"), SJ("ゲームの終了確認"),
                       host::dialog::Buttons::Ok, host::dialog::Icon::Question, host::dialog::Modality::Task);
    s.exit_state = 2;
  }
  // The effects play at the stored volume.
  Sound_SetSeVolume(s.sys.se_volume);
  // Textures in 32 bits where the device takes them, else in 16.
  if (LibD3D_ProbeTextureDepth(g_Config.texture_depth) == 32) {
    s.texture_format = kFormatA8R8G8B8;
    s.color16 = 0;
  } else {
    s.texture_format = kFormatA1R5G5B5;
    s.color16 = 1;
  }
  // The task tree, the objects and the fixed buffers and system textures.
  Task_Init();
  Object_Init();
  IndexBuf_ClearFixed();
  Polygon_ClearFixed();
  Texture_ClearSystem();
  // The sound words, no squad moved last, no skip, no fade, no scenario skip.
  Sound_InitWords();
  Squad_SetLastMover(-1);
  s.skip_mode = 0;
  s.fade_state = 0;
  s.fade_frame = 0;
  s.fade_frames = 0;
  s.fade_step = 0;
  s.adv_skip = 0;
}

void System_Shutdown() {
  System_TearDownScene();
  Texture_ReleaseSystem();
  Polygon_ReleaseFixed();
  IndexBuf_ReleaseFixed();
  Sound_ReleaseAllSe();
  SaveData_CloseFile();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_CloseDataFile(slot);
  SeityouTableDataFile_Release();
}

void Driver_InstallPlatformHooks() {
  PlatformHooks& hooks = Platform_Hooks();
  hooks.open_exit_dialog = System_OpenExitDialog;
  hooks.release_platform = LibSystem::Release;
  hooks.is_normal_frame_step = [] { return g_System.loop == System_FrameStep ? 1 : 0; };
}
