// The story (ADV) scene, scene 3: one task that runs the script interpreter and the
// player's input every frame, starts a script or restores a saved scenario, and asks
// for the next scene when the script has ended.
//
// The scene's work record is the task's buffer. The interpreter block (with its
// 64 KiB script buffer) is the scene's single static record, g_AdvInterpreter, so
// that the interpreter and the commands reach it without the task.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"
#include "adv/adv_interpreter.h"

constexpr int16_t ADV_AUTO_WAIT = 30;
constexpr int32_t ADV_START_FRAMES = 32;  // the script starts in the frame after these
constexpr int16_t ADV_SE_MENU_OPEN = 236;
constexpr int ADV_LOOP_SE_MAX = 10;
constexpr int ADV_SLOT_MAX = 16;
constexpr int ADV_CHARA_SLOTS = 4;
constexpr int16_t ADV_CHOICE_FRAME_PICTURE = 25013;

// Game flags the scene reads.
constexpr int16_t ADV_GAME_FLAG_RELOAD_BASE = 8;   // character base data read again at the end
constexpr int16_t ADV_GAME_FLAG_ALT_SCRIPTS = 50;  // the alternative script set

struct AdvSceneRecord {
  int16_t reserved;
  int16_t next_scene;  // after the script; -1 the strategy map
  void* saveload;      // the save/load window's work record
  // Right-click menu (screen interface).
  int16_t menu_window;
  int16_t menu_items[24];
  int16_t menu_hovered;
  int16_t hovered_button;  // -1 none
  int16_t auto_wait;
  int16_t param_popup_running;
  int16_t param_popup_task;
  int16_t ended;         // the script has ended and the next scene was requested
  int32_t window_slide;  // the message frame slides
  int16_t plate_slide_task;
  int16_t plate_slide;
  int32_t frame;  // frames since the scene entry
  int32_t started;
  int16_t exit_dialog;  // the back-to-title confirmation is open
  int32_t backlog_open;
  int32_t plate_shown;
  int32_t menu_open;
  int32_t saveload_mode;  // 1 save window, 2 load window
  // Layer objects of the picture stack (run-time handles, -1 none).
  int16_t layer_object;
  int16_t ghost_object;
  int16_t transition_object;
  // Frame positions.
  int16_t message_frame_x, message_frame_y;
  int16_t backlog_frame_x, backlog_frame_y;
  int16_t plate_x, plate_y;
  int16_t choice_frame_texture;  // window-item texture of the choice frame
  // ---- Picture stack and layer view (adv_layers.h); run-time handles, -1 none ----
  int16_t cover_object;      // the wipe edge and the transitions' cover
  int16_t clock_objects[5];  // clock-wipe triangles (laid out by the effects)
  int16_t overlay_object[2];
  int16_t layer_vram, layer_texture;  // the 1024 x 1024 layer picture and its source
  int16_t transition_mode;            // the slot textures are given up for the transition
  int16_t transition_vram, transition_texture;
  float transition_offset[2];  // the transition picture's view offset
  int16_t plate_vram[4], plate_texture[4];
  int16_t plate_selected;
  int32_t plate_offset[2];
  int32_t message_frame_offset[2];
  // Filled by the screen interface when it builds them (-1 until then): the 12
  // message-frame pieces, then the 6 buttons and highlights that ride on the frame;
  // the 10 + 12 + 3 backlog-frame objects; the backlog's scroll bar.
  int16_t message_frame_objects[18];
  int16_t backlog_frame_objects[25];
  int16_t backlog_bar_objects[3];
  // Parameter popup: face, three labels, up and down arrow; the digits; the work
  // texture and its VRAM copy that the sprites show; the slide position.
  int16_t popup_objects[6];
  int16_t popup_digits;
  int16_t popup_texture, popup_vram;
  float popup_x, popup_y;
  // ---- Screen interface (message frame, backlog view, line cursor) --------------------
  int16_t iface_frame_texture;  // the frame pieces' picture
  int16_t iface_parts_texture;  // buttons, arrows, thumb and menu labels
  int16_t menu_texture_index;   // the parts picture as a window-item texture
  // The frame pieces, buttons, backlog controls and thumb are message_frame_objects
  // and backlog_frame_objects (adv_interface.h names their places).
  int16_t cursor_piece[9];    // eight border pieces, then the bar
  float cursor_offset[9][2];  // the pieces' offsets in the cursor box
  float cursor_size[8][2];    // the border pieces' drawn sizes
  float cursor_x, cursor_y;   // the box's top-left in the backlog frame
  uint8_t panel_r, panel_g, panel_b, panel_a;
  int16_t thumb_top, thumb_length;
  int16_t thumb_dragging, thumb_last_y, thumb_grab, thumb_drag_start;
  int16_t cursor_state;  // 1 moving, 2 ready
  int16_t cursor_counter;
  float cursor_step;                                     // pixels a frame
  int16_t cursor_target, cursor_selected, cursor_entry;  // -1 none
  int16_t backlog_hovered;                               // -1 none
  // ---- Effects and camera (adv_effects.h); run-time words, not saved -----------------
  int32_t shake_offset[2];
  int16_t camera_busy;  // a glide, move, move-to or sway runs
  // Tasks of the effects that run until stopped: task number + 1, 0 none.
  uint16_t texture_task;
  uint16_t shake_task;
  uint16_t pulse_task;
  // What a save or another scene keeps of the scenario.
  ScenarioState scenario;
  // The slot records as this scene built them, while a restore replaces them.
  AdvSlotRecord slot_copy[ADV_SLOT_MAX];
};

// The scene's record while the scene runs, else null.
AdvSceneRecord* Adv_GetSceneRecord();

void Adv_SceneEntry();
void Adv_Task();
// The interpreter's commands with the scene's own filled in; the entry hands them and
// the scene's services to the interpreter (Adv_InstallSceneCommands).
const AdvHandlerTable& Adv_SceneHandlers();
void Adv_InstallSceneCommands();
// Zero-fills the record and the interpreter block, then sets every start value.
void Adv_ResetRecord(AdvSceneRecord* record);
void Adv_StartOrRestore(AdvSceneRecord* record);
void Adv_StopAllSound(AdvSceneRecord* record);
// The player's input after the interpreter step.
void Adv_InputStep(AdvSceneRecord* record);
// The script that runs in place of n while the alternative script set is on.
int16_t Adv_AlternativeScript(int16_t n);

// The ScenarioState's current script and message count follow the interpreter.
void Adv_SyncScenarioState(AdvSceneRecord* record);
