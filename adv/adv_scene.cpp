/*
 * Runs the story scene as one task whose buffer is the scene record. Adv_SceneEntry creates the
 * task and builds the record, the message window, the menu and the save window. On the first frame
 * Adv_Task loads the script and either starts fresh or brings back a stashed or loaded state.
 * After the start frames it steps the interpreter and the input each frame, copying the script
 * position into the record, until the script ends and it requests the next scene. The other
 * entries reach the record through Adv_GetSceneRecord, which finds it by the stored task index.
 */
#include "adv/adv_scene.h"

#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_tables.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene_parts.h"
#include "platform/AppLog.h"
#include "platform/LibD3D.h"
#include "platform/TouchGesture.h"
#include "screens/saveload/saveload_window.h"

namespace {

// Task_CreateScene writes this index; it stays TASK_NONE until then.
uint16_t g_scene_task = TASK_NONE;

// Where the alternative script set replaces a script: from..to maps to to_first on.
struct ScriptRange {
  int16_t first, last, to_first;
};
// Ranges are searched in order and the first match wins. For example, 175 falls in 172..177 and
// becomes 220 + (175 - 172) = 223; a number in no range is kept.
constexpr ScriptRange kAlternativeScripts[] = {
    {1032, 1032, 1033}, {141, 167, 189},    {1034, 1034, 1048}, {169, 169, 217},
    {1037, 1037, 1051}, {1038, 1038, 1052}, {1039, 1039, 1053}, {171, 171, 219},
    {1040, 1040, 1054}, {172, 177, 220},    {1046, 1046, 1060}, {179, 182, 227},
    {1047, 1047, 1061}, {184, 188, 232},    {241, 244, 237},    {265, 265, 326},
};

constexpr float kMessageFrameX = 0.0f;
constexpr float kMessageFrameY = 392.0f;
// The frame's y on a fresh start, used until the first message brings the window up.
constexpr float kMessageFrameBelowScreen = 512.0f;

struct SlotStart {
  int32_t x, y;
};
// Each character slot's x and y after a reset; Adv_ResetRecord copies them in slot order.
constexpr SlotStart kCharaSlotStart[ADV_CHARA_SLOTS] = {{-64, 80}, {96, 80}, {240, 80}, {400, 80}};

}  // namespace

AdvSceneRecord* Adv_GetSceneRecord() {
  // The record is the task's buffer: it is gone once a scene switch freed the task.
  if (g_scene_task >= TASK_MAX) return nullptr;
  const TaskNode& node = g_TaskManager.nodes[g_scene_task];
  // A node that is free, or that another task now uses, fails this check, so an index left from an
  // old scene returns null.
  if (!node.in_use || node.callback != Adv_Task) return nullptr;
  return static_cast<AdvSceneRecord*>(node.buffer);
}

int16_t Adv_AlternativeScript(int16_t n) {
  for (const ScriptRange& r : kAlternativeScripts)
    if (n >= r.first && n <= r.last) return static_cast<int16_t>(r.to_first + (n - r.first));
  return n;
}

// Commands are installed and effects released before the record exists. When the task cannot be
// created nothing else is built. record->saveload may stay null, and every later use checks it.
void Adv_SceneEntry() {
  Adv_InstallSceneCommands();
  Sound_ReleaseAllSe();
  auto* record = static_cast<AdvSceneRecord*>(
      Task_CreateScene(Adv_Task, sizeof(AdvSceneRecord), "ADV scene", &g_scene_task));
  if (!record) return;
  Adv_ResetRecord(record);
  MsgWin_Create(32.0f, 400.0f, 576, 3);
  Adv_PlaceMessageFrame(record, kMessageFrameX, kMessageFrameY);
  Adv_BuildParamPopup(record);
  Adv_CreateMenu(record);

  SaveLoadWindow* window = SaveLoad_CreateWindow(record->choice_frame_texture);
  if (!window) APP_LOG(0, "ADV scene: no task for the save window\n");
  record->saveload = window;
  Dialog_Start();
}

void Adv_ResetRecord(AdvSceneRecord* record) {
  // Every word starts from zero: fields the reset does not name must not hold what
  // the allocator left.
  std::memset(record, 0, sizeof *record);
  // The interpreter is shared across scenes, so it is cleared here along with the record.
  AdvInterpreter& r = g_AdvInterpreter;
  Adv_ClearInterpreter(&r);
  ScenarioState& st = record->scenario;

  r.auto_mode = 0;
  r.auto_counter = 0;
  record->auto_wait = ADV_AUTO_WAIT;
  // -1 marks "none" for these scene numbers, hover indices, window and task handles, voice, music
  // and looping effects.
  record->next_scene = -1;
  record->hovered_button = -1;
  record->menu_hovered = -1;
  record->menu_window = -1;
  record->param_popup_task = -1;
  record->plate_slide_task = -1;
  r.pending_voice = -1;
  st.bgm = -1;
  for (int16_t& se : st.loop_se) se = -1;
  st.bg_index = -1;
  st.event_shown = 0;
  r.window_shown = 1;
  r.wait_mode = 1;
  r.next_script = 0;
  // ADV_STATE_ENDED holds until Adv_StartOrRestore resets the interpreter on the first frame.
  r.state = ADV_STATE_ENDED;
  for (AdvSlotRecord& slot : st.slot) {
    slot.chara_no = -1;
    slot.texture_no = -1;
    slot.texture_no2 = -1;
    slot.scale_x = 1.0f;
    slot.scale_y = 1.0f;
  }
  st.zoom[0] = st.zoom[1] = 1.0f;
  record->message_frame_x = static_cast<int16_t>(kMessageFrameX);
  record->message_frame_y = static_cast<int16_t>(kMessageFrameY);
  record->backlog_frame_x = 0;
  record->backlog_frame_y = -515;
  record->plate_x = 0;
  record->plate_y = 366;
  // The interpreter now writes its stored state into this record.
  r.scenario_state = &st;

  const int16_t prev = System_GetPrevScene();
  // Coming back from the settings or the status screen, the music keeps playing.
  if (prev != SCENE_CONFIG && prev != SCENE_STATUS) Sound_StopBgm();

  Adv_CreateLayers(record);
  // These values are set after Adv_CreateLayers has built the slot objects and before the camera
  // is applied.
  for (int i = 0; i < ADV_CHARA_SLOTS; ++i) {
    AdvSlotRecord& slot = st.slot[i];
    slot.visible = 0;
    slot.depth = 0;
    slot.height = 160;
    slot.x = kCharaSlotStart[i].x;
    slot.y = kCharaSlotStart[i].y;
    slot.filter = 1;
  }
  st.slot[0].pair = 0;
  st.slot[1].pair = 0;
  st.scroll_request[0] = 0.0f;
  st.scroll_request[1] = 44.0f;
  Adv_ApplyCamera(record);
  Adv_BuildChoiceFrame(record);
  Adv_CreateScreenInterface(record);
  Window_BringAllToFront();
}

// Runs every frame and before a save or the settings, so the stored position follows the
// interpreter.
void Adv_SyncScenarioState(AdvSceneRecord* record) {
  record->scenario.script = g_AdvInterpreter.current_script;
  record->scenario.message_count = g_AdvInterpreter.message_count;
}

namespace {

// The stored state is applied again in the order the pictures depend on each other:
// the background before the origin and camera that place it, the slots after the
// tint they take, the effects last.
void ReapplyStoredState(AdvSceneRecord* record) {
  ScenarioState& st = record->scenario;
  // A bg_index of -1 means no picture was stored. event_shown chooses between the event table and
  // the background table for the same index.
  if (st.bg_index >= 0) {
    if (st.event_shown == 0)
      Adv_SetBackground(st.bg_index);
    else
      Adv_SetEventPicture(st.bg_index, 0);
  }
  Adv_ApplyOrigin(record);
  Adv_ApplyCamera(record);
  if (st.layer_hidden) Adv_HideLayers(record);
  Adv_SetSceneTint(st.tint_r, st.tint_g, st.tint_b);
  for (int16_t s = 0; s < ADV_CHARA_SLOTS; ++s) Adv_RestoreCharaSlot(record, s);
  // Slots below ADV_CHARA_SLOTS are character slots; the rest up to ADV_SLOT_MAX hold name plates.
  for (int16_t s = ADV_CHARA_SLOTS; s < ADV_SLOT_MAX; ++s) Adv_RestorePlateSlot(record, s);
  Adv_RestorePair(record, 0);
  Adv_RestorePair(record, 1);
  // A scroll may have started while a wave ran, so both can be stored running.
  if (st.scroll[0]) Adv_StartTextureScroll(record);
  if (st.wave[0]) Adv_StartTextureWave(record);
  if (st.shake[0]) Adv_StartShake(record);
  Adv_RestoreOverlay(record, 0);
  Adv_RestoreOverlay(record, 1);
  if (st.pulse[0]) Adv_StartOverlayPulse(record);
  if (st.ghost_mode) Adv_SetGhostMode(record, 1);
}

}  // namespace

void Adv_StartOrRestore(AdvSceneRecord* record) {
  AdvInterpreter& r = g_AdvInterpreter;
  int16_t n = System_GetAdvScript();
  // The alternative set applies only while ADV_GAME_FLAG_ALT_SCRIPTS is set.
  if (System_TestFlag(ADV_GAME_FLAG_ALT_SCRIPTS)) n = Adv_AlternativeScript(n);
  Adv_LoadScript(n);
  Adv_ResetInterpreter();

  const int16_t count = System_GetAdvResumeLine();
  // A resume line of 0 means a fresh start; any other value is the message count to seek to.
  if (count == 0) {
    // A fresh start: the window stays below the screen until the first message.
    r.window_shown = 0;
    Adv_PlaceMessageFrame(record, kMessageFrameX, kMessageFrameBelowScreen);
    r.window_must_appear = 1;
    return;
  }

  // This copy of the slots as the reset built them is taken before a stashed or loaded state
  // overwrites record->scenario.
  std::memcpy(record->slot_copy, record->scenario.slot, sizeof record->slot_copy);
  // A stashed state from the settings wins over a pending load. Only that path sets no_log.
  if (SaveData_HasStashedScenarioState()) {
    SaveData_TakeScenarioState(&record->scenario);
    Adv_SeekResumePoint(count);
    r.no_log = 1;
  } else if (System_IsAdvRestorePending()) {
    System_SetScenarioStatePtr(&record->scenario);
    SaveData_ApplyLoadedSlot();
    Adv_SeekResumePoint(count);
  }
  // The object and texture numbers are handles of this scene, not stored state.
  for (int i = 0; i < ADV_SLOT_MAX; ++i) {
    AdvSlotRecord& slot = record->scenario.slot[i];
    const AdvSlotRecord& built = record->slot_copy[i];
    std::memcpy(slot.object_no, built.object_no, sizeof slot.object_no);
    slot.vram_texture_no = built.vram_texture_no;
    slot.vram_texture_no2 = built.vram_texture_no2;
    slot.texture_no = built.texture_no;
    slot.texture_no2 = built.texture_no2;
    slot.plate_object = built.plate_object;
  }
  ReapplyStoredState(record);

  ScenarioState& st = record->scenario;
  // Back from the settings the music never stopped. The looping effects did stop
  // (the scene entry released every effect), so they start again in any case.
  if (System_GetPrevScene() != SCENE_CONFIG) Sound_PlayBgm(st.bgm, 0, 0);
  for (int16_t se : st.loop_se)
    if (se != -1) Sound_PlaySeLoop(se);
}

void Adv_StopAllSound(AdvSceneRecord* record) {
  Sound_StopVoice();
  Sound_StopBgm();
  for (int16_t se : record->scenario.loop_se)
    if (se != -1) Sound_StopSe(se);
  Sound_RequestSeRelease();
}

// The first frame starts or restores the script, and up to ADV_START_FRAMES frames only sync.
// After the end the task does nothing while the scene switch is pending.
void Adv_Task() {
  auto* record = static_cast<AdvSceneRecord*>(Task_GetBuffer());
  if (!record) return;
  AdvInterpreter& r = g_AdvInterpreter;
  ++record->frame;
  // Skip mode is only turned on here, on each frame the interpreter skips.
  if (r.skip) System_SetSkipMode(1);
  if (!record->started) {
    if (record->frame == 1) Adv_StartOrRestore(record);
    Adv_SyncScenarioState(record);
    if (record->frame <= ADV_START_FRAMES) return;
    record->started = 1;
  }
  if (record->ended) return;
  if (Adv_IsScriptEnded()) {
    record->ended = 1;
    // Base records are reloaded and sound stopped once, since the flag is cleared after.
    if (System_TestFlag(ADV_GAME_FLAG_RELOAD_BASE)) {
      Chara_ReadAllBaseRecords();
      Adv_StopAllSound(record);
      System_ClearFlag(ADV_GAME_FLAG_RELOAD_BASE);
    }
    // A replay always returns to the gallery. Otherwise a scene set through Adv_SetNextScene wins
    // over the map.
    if (System_IsReplayMode())
      System_RequestScene(SCENE_GALLERY, 0);
    else if (record->next_scene != -1)
      System_RequestScene(record->next_scene, 0);
    else
      System_RequestScene(SCENE_MAP, 0);
    return;
  }
  Adv_StepInterpreter(&r);
  Adv_InputStep(record);
  Adv_SyncScenarioState(record);
}

// ---- The save window that a save offer opens -----------------------------------------

void Adv_OpenSaveWindow() {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (record && record->saveload) SaveLoad_OpenSave(static_cast<SaveLoadWindow*>(record->saveload));
}

bool Adv_IsSaveWindowClosing() {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  // Without a window there is nothing to wait for.
  if (!record || !record->saveload) return true;
  return SaveLoad_GetState(static_cast<const SaveLoadWindow*>(record->saveload)) == SAVELOAD_STATE_CLOSING;
}

int Adv_SetLayerCombine(int16_t target, int16_t on) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record || target < 0 || target > ADV_SLOT_MAX) return 0;
  const int16_t object = target == 0 ? record->layer_object : record->scenario.slot[target - 1].object_no[0];
  if (object < 0) return 0;
  Object_SetCombineMode(object, on ? 7 : 3);
  return 1;
}

void Adv_SetNextScene(int16_t scene) {
  if (AdvSceneRecord* record = Adv_GetSceneRecord()) record->next_scene = scene;
}

// The popup values are set before the popup starts.
void Adv_ShowParamPopup(int16_t chara_no, int16_t parameter, int16_t delta) {
  Adv_SetParamPopup(chara_no, parameter, delta);
  Adv_StartParamPopup();
}
