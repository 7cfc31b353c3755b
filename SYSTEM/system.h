// The system object: the whole game state, and the words of it that every floor reads.
// The per-frame driver that steps it (pacing, input, cursor, quit confirmation, scene
// changes, task pass, fades, drawing) is SYSTEM/driver/driver.h.
#pragma once
#include <cstdint>
#include <string>

#include "SYSTEM/game_words.h"
#include "SYSTEM/message_record.h"
#include "SYSTEM/save_records.h"
#include "SYSTEM/world/system_tables.h"
#include "host/os/file.h"
#include "platform/FileControl.h"
#include "platform/ScanCodes.h"

struct GameSystem;
using SystemLoopFunction = int (*)(GameSystem*);

constexpr int SYSTEM_TABLE_FILES = 10;
constexpr int SYSTEM_PATH_MAX = 260;

// Option bits: the first two computed at construction from the marker files. No marker
// sets the third; the map only reads it.
constexpr int32_t OPTION_NO_BATTLE_VOICE = 1;
constexpr int32_t OPTION_NO_BATTLE_APPEAR = 2;
constexpr int32_t OPTION_NO_MAP_ZOOM = 4;

struct GameSystem {
  GameSystem();  // System_Construct

  // 1. Table-file handles, and the growth tables 1..39 read from archive 11.
  CFileControl data_files[SYSTEM_TABLE_FILES];
  GrowthTable growth[GROWTH_TABLE_MAX];

  // 2. The character queue and the other words of the game that no save keeps.
  GameWords game{};
  // 3. The slot image being loaded.
  alignas(8) SaveSlot slot_image{};

  // 4. Scene-independent words.
  int32_t se_release_request;
  int32_t movie_playing;
  int32_t movie_status;  // 0 frame shown, negative ended or failed, -1 after a stop
  int16_t drawn;         // set after every draw; the next pass waits for activation
  int32_t forced_redraw;
  int16_t first_frame;  // set by a scene switch: the next pass draws nothing
  int16_t return_scene;
  int32_t warp_x;
  int32_t warp_y;
  int16_t warp_request;
  int16_t map_view_mode = 0;  // the strategy map's view: 0 tilted, 1 flat
  // Save file.
  int32_t slot_image_pending = 0;
  int16_t adv_restore_pending = 0;
  int16_t save_scene = 0;  // 1 a scenario saves, 0 the map
  // Scenario words.
  int16_t replay_mode = 0;     // 1 while a scenario runs from the event-replay gallery
  int16_t adv_menu_open = 0;   // 1 while an overlay of the scenario screen takes the input
  host::file::File save_file;  // the kept read handle, closed when none

  // 5. The message backlog ring (the story since the last map scene).
  alignas(8) MessageBacklog backlog{};
  // 6. The ADV script the scenario scene starts with and its resume count.
  int16_t adv_script = 0;
  int16_t adv_resume_line = 0;
  // 7. The scenario state kept while the scenario is away, and its flag.
  alignas(8) ScenarioState stash{};
  int16_t stash_flag = 0;

  // 8. The saved game state.
  alignas(8) SavedGameState saved;  // aligned so that its words lie on their natural boundaries
  // 9. Kept across games.
  alignas(8) SystemSave sys;
  // 10. The checkpoint copy.
  alignas(8) CheckpointCopy checkpoint{};

  // 11. Scene and frame state.
  int16_t scene;
  int16_t change_pending;
  int16_t countdown;
  int16_t fade_in_after;
  int16_t next_scene;
  int16_t skip_mode;
  int16_t prev_scene;
  uint32_t pass_start;
  uint32_t last_frame;  // 0 = none since start-up or the last scene switch
  int32_t mouse[2];     // game coordinates, (-1, -1) outside the picture or while quitting
  int32_t texture_format;
  int16_t color16;
  // Quit confirmation and fade.
  int16_t selection;  // 0 Yes, 1 No
  int16_t exit_counter;
  int16_t fade_state;  // 0 none, 1 fading in, 2 fading out
  int16_t fade_frame;
  int16_t fade_frames;
  int16_t fade_step;
  int16_t dialog_shown;  // 2 while the panel is up
  int16_t exit_state;    // 0 closed, 1 open, 2 quitting, 3 farewell voice, 4 cancelled, 5 done
  int16_t cancel_flag;
  // ADV words read by the frame step and the scene switch.
  int16_t adv_skip;
  void* scenario_state;  // the registered ScenarioState, null when none
  char voice_paths[3][SYSTEM_PATH_MAX];
  int32_t option_bits;
  std::string save_folder;  // CP932, empty until the folder is set up
  uint8_t save_ok = 0;      // the last slot read or system-block write moved its full size
  SystemLoopFunction loop;
  uint32_t skip_draw_counter;
  uint32_t gamen_kirikae_wait;
};

// The single system object.
extern GameSystem g_System;

// The cursor sprite switch: on from the start; the strategy map turns it off and on.
extern int32_t cursor_shown;

// Words of the frame step.
int16_t System_IsSkipMode();
void System_SetSkipMode(int16_t on);
void System_ForceRedraw();
void System_StartMovie();
void System_UpdateMovie();
void System_StopMovie();
int32_t System_IsMoviePlaying();
int32_t System_GetMovieStatus();
void* System_GetMainWindowHandle();

// Scenes.
constexpr int SCENE_MAX = 21;
enum SceneNo : int16_t {
  SCENE_BATTLE = 0,
  SCENE_STATUS = 1,
  SCENE_SKILL = 2,
  SCENE_ADV = 3,
  SCENE_SQUAD_EDIT = 4,
  SCENE_MAP = 5,
  SCENE_TITLE = 6,
  SCENE_BATTLE_HUD = 7,
  SCENE_MUSIC_ROOM = 8,
  SCENE_CG_GALLERY = 9,
  SCENE_POPUP_QUEUE = 10,
  SCENE_SAVE_LOAD = 11,
  SCENE_LOGO = 12,
  SCENE_ENDING = 13,
  SCENE_GALLERY = 14,
  SCENE_OPENING = 15,
  SCENE_CONFIG = 16,
  SCENE_TITLE_LOAD = 17,
  SCENE_NEW_GAME = 18,
  SCENE_NONE = 19,
  SCENE_INTRO = 20,
};
int16_t System_GetScene();
int16_t System_GetPrevScene();
void System_SetReturnScene(int16_t scene);
int16_t System_GetReturnScene();

// The quit sequence: 2 asks for it (the frame step runs it), the exit state as it is.
void System_RequestExit();
int16_t System_GetExitState();
// The box of a fault the game cannot go on from: the device reset, the task-modal
// question box captioned "ゲームの終了確認" (OK, or Yes and No), then the end request;
// the answer is not looked at.
void System_ShowEndBox(const char* text, bool yes_no);

// The difficulty (0, 1 or 2) of the game being played; it picks the table records.
int16_t System_GetDifficulty();

// The install folder (registry value, else the program's folder) with the voice
// archive: it becomes the current folder and gives the voice paths. 1 usable, 0 after
// a box.
int System_InitInstallPaths();
// After System_InitInstallPaths gave 0: which folders were looked at and what was
// missing there (UTF-8, one line, the folders as the user knows them), for the
// program to write where a user who never saw the box can read it. Empty before a
// failure.
const std::string& System_InstallFailure();
// Fills the platform's calls into the core: the voice paths, the skip mode and the
// game pointer.
void System_InstallPlatformHooks();
const char* System_GetVoicePath(int16_t index);
int16_t System_IsColor16();
int32_t System_GetTextureFormat();

// The message backlog ring and the text settings the message window reads.
MessageBacklog* System_GetBacklog();
// Empties the ring: every entry without lines and voice, the three words 0.
void System_ClearBacklog();
int32_t System_GetTextShadow();
int32_t System_GetInstantText();
int16_t System_GetTextSpeed();

// Game flags and the progress bit arrays.
extern const int16_t ROUTE_CLEAR_MARKS[7];
int System_TestFlag(int32_t flag);
void System_SetFlag(int32_t flag);
void System_ClearFlag(int32_t flag);
int System_IsScriptRead(int16_t script);
void System_MarkScriptRead(int16_t script);
int System_IsCgSeen(int16_t cg);
void System_MarkCgSeen(int16_t cg);
int System_IsSimScriptSeen(int16_t script);
void System_SetSimScriptSeen(int16_t script, int32_t on);
int16_t System_GetRoute();
int System_RecordGameClear();
int System_CheckAllRoutesCleared();
int System_AreRoutes11And13Cleared();
int16_t System_GetClearCount();
int16_t System_GetDifficultyUnlock();

// A click of CLICK_CANCEL is the right button or Escape (Key_CheckClick takes both);
// CLICK_DECIDE is the left button alone, the scenes that take Return as well ask for it
// beside. The mouse buttons (MOUSE_*) are the input object's, platform/ScanCodes.h.
constexpr MouseButton CLICK_DECIDE = MOUSE_LEFT;
constexpr MouseButton CLICK_CANCEL = MOUSE_RIGHT;

// Input wrappers. They take the keys and buttons by their names (platform/ScanCodes.h):
// a bare number does not convert to either, so a key cannot be asked for by a number
// that only looks like its scan code.
int Key_CheckRepeat(ScanCode key);
int Key_CheckRelease(ScanCode key);
int Key_CheckPress(ScanCode key);
int Key_CheckHold(ScanCode key);
int Key_CheckMouseRepeat(MouseButton button);
int Key_CheckMousePress(MouseButton button);
int Key_CheckMouseHold(MouseButton button);
int Key_CheckClick(MouseButton button);
int32_t* Key_GetMousePos();
int16_t Key_TakeWheel();
int16_t Key_TakeWheelStep();
int Key_CheckWheelUp();
int Key_CheckWheelDown();
void Key_WarpCursor(int16_t x, int16_t y);
void Key_MoveCursor(int16_t dx, int16_t dy);

// Scenario words: the script the scenario scene starts with, its resume count, the
// replay mode, the overlay word, the scenario skip and the registered scenario state.
int16_t System_GetAdvScript();
void System_SetAdvScript(int16_t script);
int16_t System_GetAdvResumeLine();
void System_SetAdvResumeLine(int16_t count);
int16_t System_IsAdvRestorePending();
int16_t System_IsReplayMode();
void System_SetReplayMode(int16_t on);
int16_t System_IsAdvMenuOpen();
void System_SetAdvMenuOpen(int16_t open);
int16_t System_IsAdvSkip();
void System_SetAdvSkip(int16_t on);
void System_SetScenarioStatePtr(void* state);

// Services of the neighbouring subsystems that live in the core.
void System_SetCommandLine(int argc, const char* const* argv);
int Battle_GetTestSwitch();
void Sim_EmptyOp(int32_t arg);
// The new game's first squad: characters 3, 7 and 5 in player squad 0 on point 9, shown.
void Map_InitFirstSquad();
