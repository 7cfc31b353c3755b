// The commands of the map's scripts and the effect tasks they start.
#include <array>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_shared_ops.h"
#include "platform/AppLog.h"
#include "sim/map_input.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
#include "sim/shared/map_location.h"
#include "sim/shared/sim_shared_ops.h"
#include "sim/sim_script.h"

namespace {
constexpr int16_t kCombineModulate = 3;

int16_t S(const uint8_t* ops, int i) { return ScriptOperandS16(ops, i); }
int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// The slot of a 1-based slot operand; null (the command does nothing) for any other.
SimPortraitSlot* Slot(SimScriptTask* t, int16_t operand) {
  if (operand == 1 || operand == 2) return &t->slots[operand - 1];
  APP_LOG(0, "map script: slot %d is neither 1 nor 2; the command does nothing.\n", operand);
  return nullptr;
}

void Wait(SimScriptTask* t) {
  t->effect_wait = 1;
  t->state = SIM_STATE_WAIT;
}

// Portrait fades and alpha steps take one frame in skip mode; none takes less.
uint16_t EffectFrames(int16_t frames) {
  if (System_IsSkipMode() || frames < 1) return 1;
  return static_cast<uint16_t>(frames);
}

// Fade (commands 10, 11) and alpha step (75): a step added to the sprite's alpha each
// frame; a fade ends on its final alpha (-1 for none).
struct SimAlphaTask {
  SimScriptTask* owner;
  uint16_t object;
  uint16_t count;
  uint16_t frames;
  int16_t step;
  int16_t final_alpha;
};

void AlphaTask() {
  auto* a = static_cast<SimAlphaTask*>(Task_GetBuffer());
  if (!a) return Task_EndSelf();
  ++a->count;
  Object_AddAlpha(Obj(a->object), a->step);
  if (a->count < a->frames) return;
  if (a->final_alpha >= 0) {
    Object_SetAlpha(Obj(a->object), static_cast<uint8_t>(a->final_alpha));
    Object_SetCombineMode(Obj(a->object), kCombineModulate);
  }
  a->owner->effect_wait = 0;
  Task_EndSelf();
}

// False when no task was free: the effect then takes its end at once.
bool StartAlpha(SimScriptTask* t, uint16_t object, uint16_t frames, int16_t step, int16_t final_alpha) {
  auto* a = static_cast<SimAlphaTask*>(Task_GetBufferByIndex(Task_Create(AlphaTask, sizeof(SimAlphaTask))));
  if (!a) {
    if (final_alpha >= 0) Object_SetAlpha(Obj(object), static_cast<uint8_t>(final_alpha));
    return false;
  }
  *a = SimAlphaTask{t, object, 0, frames, step, final_alpha};
  return true;
}

struct SimWaitTask {
  SimScriptTask* owner;
  uint16_t count;
  uint16_t frames;
};

void WaitTask() {
  auto* w = static_cast<SimWaitTask*>(Task_GetBuffer());
  if (!w) return Task_EndSelf();
  ++w->count;
  if (w->count < w->frames && !Key_CheckClick(CLICK_DECIDE)) return;
  w->owner->effect_wait = 0;
  Task_EndSelf();
}

// ---- Commands ----------------------------------------------------------------------------

void OpSlotChara(SimScriptTask* t, const uint8_t* ops) {
  if (SimPortraitSlot* slot = Slot(t, S(ops, 0))) slot->chara = S(ops, 1);
}

// The new picture is loaded and copied before the old one goes, so the panel never
// keeps a released picture as its restore source.
void OpSlotPicture(SimScriptTask* t, const uint8_t* ops) {
  SimPortraitSlot* slot = Slot(t, S(ops, 0));
  if (!slot || slot->chara == -1) return;
  const int16_t chara = slot->chara, expression = S(ops, 1);
  const bool has_list = chara >= 0 && chara < SIM_CHARA_TABLES;
  const int16_t* pictures = has_list ? t->picture_tables[chara] : t->picture_tables[0];
  const int16_t count = has_list ? t->picture_counts[chara] : t->picture_counts[0];
  if (expression < 0 || expression >= count) {
    APP_LOG(0, "map script: expression %d of character %d has no picture.\n", expression, chara);
    return;
  }
  slot->expression = expression;
  // Picture 0 is a blank picture: the empty list's entries clear the panel.
  const int16_t vram = Obj(slot->vram_texture);
  const int16_t picture = pictures[expression];
  const int16_t loaded = picture > 0
                             ? Texture_LoadFile(picture, -1)
                             : Texture_CreateBlank(Texture_GetWidth(vram), Texture_GetHeight(vram), -1);
  if (loaded < 0) return;
  ZizarezTexture_Copy(vram, loaded);
  const TextureRecord* panel = GetTexturePointer(vram);
  if (!panel || panel->restore_source != loaded) {
    Texture_Release(loaded);
    return;
  }
  // The same picture again took a reference of its own: the old one still goes.
  if (slot->picture_texture != -1) Texture_Release(slot->picture_texture);
  slot->picture_texture = loaded;
}

void OpSlotShow(SimScriptTask* t, const uint8_t* ops) {
  if (SimPortraitSlot* slot = Slot(t, S(ops, 0))) Object_Show(Obj(slot->object));
}

void OpSlotHide(SimScriptTask* t, const uint8_t* ops) {
  if (SimPortraitSlot* slot = Slot(t, S(ops, 0))) Object_Hide(Obj(slot->object));
}

void Fade(SimScriptTask* t, const uint8_t* ops, bool in) {
  SimPortraitSlot* slot = Slot(t, S(ops, 0));
  if (!slot) return;
  const uint16_t frames = EffectFrames(S(ops, 1));
  const auto step = static_cast<int16_t>(255 / frames);
  Object_SetAlpha(Obj(slot->object), in ? 0 : 255);
  Object_SetCombineMode(Obj(slot->object), kCombineModulate);
  if (StartAlpha(t, slot->object, frames, in ? step : static_cast<int16_t>(-step), in ? 255 : 0)) Wait(t);
}

void OpFadeIn(SimScriptTask* t, const uint8_t* ops) { Fade(t, ops, true); }
void OpFadeOut(SimScriptTask* t, const uint8_t* ops) { Fade(t, ops, false); }

void OpSlotPos(SimScriptTask* t, const uint8_t* ops) {
  if (SimPortraitSlot* slot = Slot(t, S(ops, 0)))
    Object_SetPosition(Obj(slot->object), static_cast<float>(S(ops, 1)), static_cast<float>(S(ops, 2)), 0);
}

void OpBgm(SimScriptTask*, const uint8_t* ops) { Sound_PlayBgm(S(ops, 0), 0, 0); }

void OpWait(SimScriptTask* t, const uint8_t* ops) {
  auto* w = static_cast<SimWaitTask*>(Task_GetBufferByIndex(Task_Create(WaitTask, sizeof(SimWaitTask))));
  if (!w) return;
  *w = SimWaitTask{t, 0, ScriptOperandU16(ops, 0)};
  Wait(t);
}

void OpEnd(SimScriptTask* t, const uint8_t*) {
  if (const MapScene* map = Sim_GetMap(t)) System_SetSimScriptSeen(map->sim_script_no, 1);
  t->state = SIM_STATE_END;
}

void OpJump(SimScriptTask* t, const uint8_t* ops) { Sim_JumpToScript(t, S(ops, 0)); }

void OpFlag(SimScriptTask*, const uint8_t* ops) { System_SetFlag(ScriptOperandU16(ops, 0)); }

void OpJumpIf(SimScriptTask* t, const uint8_t* ops) {
  Sim_JumpToScript(t, System_TestFlag(ScriptOperandU16(ops, 0)) ? S(ops, 1) : S(ops, 2));
}

void OpSeLoop(SimScriptTask*, const uint8_t* ops) { Sound_PlaySeLoop(S(ops, 0)); }
void OpSeStop(SimScriptTask*, const uint8_t* ops) { Sound_StopSe(S(ops, 0)); }

void OpVoice(SimScriptTask*, const uint8_t* ops) {
  if (!System_IsSkipMode()) Sound_PlayVoice(S(ops, 0), 0);
}

void OpSlotAlpha(SimScriptTask* t, const uint8_t* ops) {
  if (SimPortraitSlot* slot = Slot(t, S(ops, 0)))
    Object_SetAlpha(Obj(slot->object), static_cast<uint8_t>(ScriptOperandU16(ops, 1)));
}

// The script goes on at once; the task still clears effect_wait at its end, also
// while another command waits.
void OpSlotAlphaStep(SimScriptTask* t, const uint8_t* ops) {
  SimPortraitSlot* slot = Slot(t, S(ops, 0));
  if (!slot) return;
  const auto step = static_cast<int16_t>(static_cast<uint8_t>(ScriptOperandU16(ops, 1)));
  StartAlpha(t, slot->object, EffectFrames(S(ops, 2)), step, -1);
}

void OpStopPoint(SimScriptTask* t, const uint8_t*) {
  MapScene* map = Sim_GetMap(t);
  if (!map || !Map_GetStopRequest(map)) return;
  t->state = SIM_STATE_END;
  Map_SetStopRequest(map, 0);
}

void OpFrame(SimScriptTask* t, const uint8_t* ops) {
  const MapScene* map = Sim_GetMap(t);
  if (!map) return;
  const int16_t mode = S(ops, 0);
  const bool up = Map_IsMessageReady(map) != 0;
  if ((mode == 1 && up) || (mode == 2 && !up) || (mode != 1 && mode != 2)) return;
  MsgWin_ClearText();
  if (Sim_StartFrameSlide(t, static_cast<uint16_t>(mode))) Wait(t);
}

void OpTint(SimScriptTask* t, const uint8_t* ops) {
  MapScene* map = Sim_GetMap(t);
  if (!map) return;
  Map_StartTint(map, S(ops, 0), S(ops, 1), 0);
  Wait(t);
}

void OpFlagByCharaParam(SimScriptTask*, const uint8_t* ops) {
  const uint16_t flag = ScriptOperandU16(ops, 4);
  if (Adv_CheckCharaParam(S(ops, 0), S(ops, 1), S(ops, 2), S(ops, 3)) == 1)
    System_SetFlag(flag);
  else
    System_ClearFlag(flag);
}

void OpJumpFirstFlag(SimScriptTask* t, const uint8_t* ops) {
  int16_t target = S(ops, 14);
  for (int i = 0; i < 7; ++i) {
    const int16_t flag = S(ops, i);
    if (flag == -1) break;
    if (System_TestFlag(static_cast<uint16_t>(flag))) {
      target = S(ops, 7 + i);
      break;
    }
  }
  Sim_JumpToScript(t, target);
}

// The look at a point from the far distance.
void OpLookAtPoint(SimScriptTask* t, const uint8_t* ops) {
  MapScene* map = Sim_GetMap(t);
  if (map) Map_LookAtPoint(map, S(ops, 0), 1);
}

void OpEmpty(SimScriptTask*, const uint8_t*) { Sim_EmptyOp(0); }

template <void (*Op)(const uint8_t*)>
void OpShared(SimScriptTask*, const uint8_t* ops) {
  Op(ops);
}

// Every map command's handler, by its row's name (adv/script_format.h); the check
// below holds the list to the rows, and every other opcode gets the empty command.
struct SimCommand {
  SimOpcode op;
  SimHandler handler;
};
constexpr SimCommand kMapCommands[] = {
    {SIM_OP_MESSAGE, Sim_OpMessage},
    {SIM_OP_SLOT_CHARA, OpSlotChara},
    {SIM_OP_SLOT_POSE, OpSlotPicture},
    {SIM_OP_SLOT_SHOW, OpSlotShow},
    {SIM_OP_SLOT_HIDE, OpSlotHide},
    {SIM_OP_SLOT_FADEIN, OpFadeIn},
    {SIM_OP_SLOT_FADEOUT, OpFadeOut},
    {SIM_OP_SLOT_POS, OpSlotPos},
    {SIM_OP_BGM, OpBgm},
    {SIM_OP_SE, OpShared<Adv_OpPlaySe>},
    {SIM_OP_WAIT, OpWait},
    {SIM_OP_END, OpEnd},
    {SIM_OP_SLOT_SCREENPOS, OpSlotPos},  // on the map it places the slot as 17 does
    {SIM_OP_JUMP, OpJump},
    {SIM_OP_FLAG, OpFlag},
    {SIM_OP_JUMP_IF, OpJumpIf},
    {SIM_OP_SE_LOOP, OpSeLoop},
    {SIM_OP_SE_LOOP_STOP, OpSeStop},
    {SIM_OP_VOICE, OpVoice},
    {SIM_OP_VOICE_STOP, OpShared<Adv_OpStopVoice>},
    {SIM_OP_SLOT_ALPHA, OpSlotAlpha},
    {SIM_OP_SLOT_ALPHA_STEP, OpSlotAlphaStep},
    {SIM_OP_STOP_POINT, OpStopPoint},
    {SIM_OP_FRAME, OpFrame},
    {SIM_OP_TINT, OpTint},
    {SIM_OP_IGNORE95, OpShared<Sim_OpIgnore>},
    {SIM_OP_MSG_CLEAR, OpShared<Adv_OpClearMessage>},
    {SIM_OP_STAGE, OpShared<Sim_OpSetStage>},
    {SIM_OP_FLAG_PARAM, OpFlagByCharaParam},
    {SIM_OP_JUMP_FIRST_FLAG, OpJumpFirstFlag},
    {SIM_OP_FORMATION_SAVE, OpShared<Sim_OpSaveFormation>},
    {SIM_OP_FORMATION_RESTORE, OpShared<Sim_OpRestoreFormation>},
    {SIM_OP_REMOVE_CHARAS_14_22, OpShared<Adv_OpRemoveCharas14To22>},
    {SIM_OP_UNLOCK_FACILITY, OpShared<Sim_OpUnlockFacility>},
    {SIM_OP_UNLOCK_TRAINING, OpShared<Adv_OpUnlockTraining>},
    {SIM_OP_LOOK_AT_POINT, OpLookAtPoint},
};

// True when every row of the map has a handler in the list, once, and the list names
// no opcode without a row. (A handler's address is not compared with null: under
// GCC's undefined-behaviour sanitizer that is no constant expression.)
constexpr bool EveryMapRowHasOneHandler() {
  std::array<int, SIM_OPCODE_COUNT> given{}, rows{};
  for (const SimOpcodeInfo& row : SIM_OPCODES) rows[row.opcode] = 1;
  for (const SimCommand& c : kMapCommands) {
    if (c.op >= SIM_OPCODE_COUNT || rows[c.op] == 0) return false;
    if (given[c.op]++ != 0) return false;
  }
  return given == rows;
}
static_assert(EveryMapRowHasOneHandler(), "a map command row without its handler, or a handler of no row");

constexpr SimHandlerTable MakeTable() {
  SimHandlerTable table{};
  for (SimHandler& h : table) h = OpEmpty;
  for (const SimCommand& c : kMapCommands) table[c.op] = c.handler;
  return table;
}

}  // namespace

const SimHandlerTable SIM_HANDLERS = MakeTable();
