// The handler table and the commands that carry text, ask the player, branch, wait,
// end the script and drive music, sound effects and voices. The game-state commands
// are in adv_game_commands.cpp.
#include <array>
#include <cstdio>
#include <utility>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "adv/adv_game_commands.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"
#include "adv/adv_shared_ops.h"
#include "platform/AppLog.h"
#include "sim/shared/sim_shared_ops.h"

namespace {

void OpEmpty(AdvInterpreter*, const uint8_t*) {}

ScenarioState* Stored(AdvInterpreter* r) { return static_cast<ScenarioState*>(r->scenario_state); }

void StopOnFault(AdvInterpreter* r, ScriptFault fault) { Adv_StopMalformed(r, ScriptFaultText(fault)); }

// Opcode 0.
void OpMessage(AdvInterpreter* r, const uint8_t*) {
  MsgWin_SetVoice(r->pending_voice);
  r->pending_voice = -1;
  Adv_CountMessage();
  ScriptCursor c(r->script, r->size, r->offset);
  ScriptMessage message;
  const ScriptFault fault = ScriptReadMessage(c, &message);
  r->offset = c.Position();
  if (fault != ScriptFault::None) return StopOnFault(r, fault);
  for (int i = 0; i < message.count; ++i) {
    const ScriptText& line = message.lines[i];
    MsgWin_AddLine(reinterpret_cast<const char*>(line.text), line.code == SCRIPT_CODE_PAUSE ? 1 : 0,
                   static_cast<int16_t>(line.bytes / 2));
  }
  if (r->drop_next_message) {
    MsgWin_ClearLines();
    r->drop_next_message = 0;
    return;
  }
  if (!r->window_must_appear && r->window_shown) {
    if (r->no_log == 1)
      MsgWin_ShowMessageNoLog();
    else
      MsgWin_ShowMessage();
    r->state = ADV_STATE_MESSAGE;
  }
  if (r->resume == 1) {
    r->resume = 0;
    r->no_log = 0;
    MsgWin_SkipLine();
  }
  if (r->window_must_appear || !r->window_shown) {
    if (!r->window_shown) {
      Adv_Scene().show_window();
      r->state = ADV_STATE_WINDOW_APPEAR;
    } else {
      MsgWin_ShowMessage();
      r->state = ADV_STATE_MESSAGE;
    }
    r->window_must_appear = 0;
  }
}

// Opcode 31.
void OpChoice(AdvInterpreter* r, const uint8_t*) {
  if (r->skip) Adv_EndSkip();
  r->auto_mode = 0;
  r->auto_counter = 0;
  Adv_CountMessage();
  ScriptCursor c(r->script, r->size, r->offset);
  ScriptChoices list;
  const ScriptFault fault = ScriptReadChoices(c, &list);
  r->offset = c.Position();
  if (fault == ScriptFault::ChoicesNotClosed) {
    // Only malformed data gets here. The list ends and so does the script, and the
    // game goes on with its read marks.
    char what[64];
    std::snprintf(what, sizeof what, "choice list closed by code %u, not 32", list.closing);
    return Adv_StopMalformed(r, what);
  }
  if (fault != ScriptFault::None) return StopOnFault(r, fault);
  for (int i = 0; i < list.count; ++i)
    MsgWin_AddChoice(reinterpret_cast<const char*>(list.choices[i].text),
                     static_cast<int16_t>(list.choices[i].bytes / 2));
  MsgWin_ShowChoices();
  Window_SetInnerSize(r->choice_frame_window, 408.0f, static_cast<float>(66 * list.count + 22));
  r->choice_counter = 0;
  r->state = ADV_STATE_CHOICE_APPEAR;
}

// Opcode 23.
void OpWaitMode(AdvInterpreter*, const uint8_t* ops) { Adv_SetWaitMode(ScriptOperandS16(ops, 0)); }

// Opcode 30.
void OpWait(AdvInterpreter*, const uint8_t* ops) { Adv_StartWait(ScriptOperandU16(ops, 0)); }

// Opcode 33.
void OpEnd(AdvInterpreter* r, const uint8_t*) {
  if (r->current_script >= 0 && r->current_script < SCRIPT_READ_MARKS)
    System_MarkScriptRead(r->current_script);
  if (r->skip) Adv_EndSkip();
  r->state = ADV_STATE_END;
}

// Opcode 34.
void OpWaitEffects(AdvInterpreter* r, const uint8_t*) {
  if (r->effect_count > 0) {
    r->wait_flag = 1;
    r->state = ADV_STATE_WAIT_ALL;
  }
}

// Opcode 43.
void OpJump(AdvInterpreter*, const uint8_t* ops) { Adv_JumpScript(ScriptOperandS16(ops, 0)); }

// Opcode 44.
void OpJumpByChoice(AdvInterpreter*, const uint8_t* ops) { Adv_JumpByChoice(ops); }

// Opcode 47: flag, script if set, script if clear.
void OpJumpIf(AdvInterpreter*, const uint8_t* ops) {
  const bool set = System_TestFlag(ScriptOperandU16(ops, 0)) != 0;
  Adv_JumpScript(ScriptOperandS16(ops, set ? 1 : 2));
}

// Opcode 48.
void OpSkipEnd(AdvInterpreter* r, const uint8_t*) {
  if (r->skip) Adv_EndSkip();
}

constexpr uint16_t kFlagListEnd = 0xFFFF;
constexpr int kFlagListMax = 7;

// Opcode 101: mode, seven flags (the list ends at 0xFFFF), script if true, if false.
void OpJumpFlags(AdvInterpreter*, const uint8_t* ops) {
  const uint16_t mode = ScriptOperandU16(ops, 0);
  const int16_t if_true = ScriptOperandS16(ops, 8);
  const int16_t if_false = ScriptOperandS16(ops, 9);
  int listed = 0;
  while (listed < kFlagListMax && ScriptOperandU16(ops, 1 + listed) != kFlagListEnd) ++listed;
  if (mode == 0) {
    for (int i = 0; i < listed; ++i)
      if (System_TestFlag(ScriptOperandU16(ops, 1 + i))) return Adv_JumpScript(if_true);
    return Adv_JumpScript(if_false);
  }
  if (mode == 1 && listed > 0) {
    for (int i = 0; i < listed; ++i)
      if (!System_TestFlag(ScriptOperandU16(ops, 1 + i))) return Adv_JumpScript(if_false);
    return Adv_JumpScript(if_true);
  }
  Adv_JumpScript(if_false);
}

// Opcode 102: seven flags (ended by 0xFFFF), seven scripts, default script.
void OpJumpFirstFlag(AdvInterpreter*, const uint8_t* ops) {
  for (int i = 0; i < kFlagListMax; ++i) {
    const uint16_t flag = ScriptOperandU16(ops, i);
    if (flag == kFlagListEnd) break;
    if (System_TestFlag(flag)) return Adv_JumpScript(ScriptOperandS16(ops, 7 + i));
  }
  Adv_JumpScript(ScriptOperandS16(ops, 14));
}

// Opcode 21: the stored music follows the script even while the skip passes over it,
// so that the end of the skip can play it.
void OpBgm(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t bgm = ScriptOperandS16(ops, 0);
  if (ScenarioState* st = Stored(r)) st->bgm = bgm;
  if (!System_IsAdvSkip()) Sound_PlayBgm(bgm, 0, 0);
}

// Opcode 54.
void OpBgmStop(AdvInterpreter* r, const uint8_t*) {
  if (ScenarioState* st = Stored(r)) st->bgm = -1;
  Sound_StopBgm();
}

// Opcode 70: a looping effect takes the first free entry; with none free it neither
// plays nor is stored.
void OpSeLoop(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t se = ScriptOperandS16(ops, 0);
  ScenarioState* st = Stored(r);
  if (!st) return;
  for (int16_t& entry : st->loop_se) {
    if (entry != -1) continue;
    entry = se;
    if (!System_IsAdvSkip()) Sound_PlaySeLoop(se);
    return;
  }
}

// Opcode 71: frees the first entry holding the effect.
void OpSeLoopStop(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t se = ScriptOperandS16(ops, 0);
  ScenarioState* st = Stored(r);
  if (!st) return;
  for (int16_t& entry : st->loop_se) {
    if (entry != se) continue;
    entry = -1;
    if (!System_IsAdvSkip()) Sound_StopSe(se);
    return;
  }
}

// Opcode 72: the voice goes with the next message into the backlog even when the
// skip keeps it silent.
void OpVoice(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t voice = ScriptOperandS16(ops, 0);
  if (!System_IsSkipMode()) Sound_PlayVoice(voice, 0);
  r->pending_voice = voice;
}

// Opcode 46: flag, on.
void OpFlag(AdvInterpreter*, const uint8_t* ops) {
  const uint16_t flag = ScriptOperandU16(ops, 0);
  if (ScriptOperandU16(ops, 1) != 0)
    System_SetFlag(flag);
  else
    System_ClearFlag(flag);
}

// Opcode 100: chara_no, parameter, value, compare, flag.
void OpFlagByCharaParam(AdvInterpreter*, const uint8_t* ops) {
  const uint16_t flag = ScriptOperandU16(ops, 4);
  if (Adv_CheckCharaParam(ScriptOperandS16(ops, 0), ScriptOperandS16(ops, 1), ScriptOperandS16(ops, 2),
                          ScriptOperandS16(ops, 3)) == 1)
    System_SetFlag(flag);
  else
    System_ClearFlag(flag);
}

// Opcode 110: flag b := not flag a.
void OpFlagNot(AdvInterpreter*, const uint8_t* ops) {
  const uint16_t b = ScriptOperandU16(ops, 1);
  if (System_TestFlag(ScriptOperandU16(ops, 0)))
    System_ClearFlag(b);
  else
    System_SetFlag(b);
}

// Opcode 92: the end of a script run from the replay gallery.
void OpReplayEnd(AdvInterpreter* r, const uint8_t*) {
  if (!System_IsReplayMode()) return;
  if (r->skip) Adv_EndSkip();
  r->state = ADV_STATE_END;
}

// Opcode 105.
void OpDropNextMessage(AdvInterpreter* r, const uint8_t*) { r->drop_next_message = 1; }

// Opcode 60: target, on.
void OpLayerCombine(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t target = ScriptOperandS16(ops, 0);
  if (!Adv_Scene().set_layer_combine(target, ScriptOperandS16(ops, 1)))
    APP_LOG(0, "ADV script %d: combine mode for target %d, which has no picture\n", r->current_script,
            target);
}

// The handlers shared with the strategy map's interpreter take the operand pointer only.
template <void (*SimOp)(const uint8_t*)>
void OpShared(AdvInterpreter*, const uint8_t* ops) {
  SimOp(ops);
}

// Opcode 107.
void OpSaveOffer(AdvInterpreter* r, const uint8_t*) {
  if (r->skip) Adv_EndSkip();
  Adv_CountMessage();
  Dialog_Open(ADV_DIALOG_SAVE_OFFER, 0);
  r->state = ADV_STATE_SAVE_OFFER;
}

template <int Op>
constexpr AdvHandler Handler() {
  switch (Op) {
    case 0: return OpMessage;
    case 1:
    case 2:
    case 3:
    case 32:
    case 94: return OpEmpty;
    case 21: return OpBgm;
    case 22: return OpShared<Adv_OpPlaySe>;
    case 23: return OpWaitMode;
    case 30: return OpWait;
    case 31: return OpChoice;
    case 33: return OpEnd;
    case 34: return OpWaitEffects;
    case 43: return OpJump;
    case 44: return OpJumpByChoice;
    case 46: return OpFlag;
    case 47: return OpJumpIf;
    case 48: return OpSkipEnd;
    case 54: return OpBgmStop;
    case 60: return OpLayerCombine;
    case 70: return OpSeLoop;
    case 71: return OpSeLoopStop;
    case 72: return OpVoice;
    case 73: return OpShared<Adv_OpStopVoice>;
    case 92: return OpReplayEnd;
    case 93: return Adv_OpWindow;
    case 95: return OpShared<Sim_OpIgnore>;
    case 97: return OpShared<Adv_OpClearMessage>;
    case 99: return OpShared<Sim_OpSetStage>;
    case 100: return OpFlagByCharaParam;
    case 101: return OpJumpFlags;
    case 102: return OpJumpFirstFlag;
    case 105: return OpDropNextMessage;
    case 107: return OpSaveOffer;
    case 110: return OpFlagNot;
    case 116: return OpShared<Sim_OpSaveFormation>;
    case 117: return OpShared<Sim_OpRestoreFormation>;
    case 126: return OpShared<Sim_OpUnlockFacility>;
    case 118: return OpShared<Adv_OpRemoveCharas14To22>;
    case 127: return OpShared<Adv_OpUnlockTraining>;
    // The game state that outlives the scene.
    case 45: return Adv_OpCharaParamPopup;
    case 91: return Adv_OpEventBattle;
    case 98: return Adv_OpStageByChoice;
    case 103: return Adv_OpSquadsRecover;
    case 108: return Adv_OpToStatus;
    case 109: return Adv_OpToSquadEdit;
    case 111: return Adv_OpBattleUnit;
    case 112: return Adv_OpBattleSetup;
    case 113: return Adv_OpCharaSlotLock;
    case 114: return Adv_OpSquadMember;
    case 115: return Adv_OpCharaJoin;
    case 119: return Adv_OpScriptedBattle;
    case 120: return Adv_OpSquadActed;
    case 121: return Adv_OpFlagPresent;
    case 122: return Adv_OpChapter;
    case 123: return Adv_OpToMovie;
    case 124: return Adv_OpToTitle;
    case 125: return Adv_OpToEnding;
    case 128: return Adv_OpCharaParam;
    case 129: return Adv_OpSquadLock;
    case 130: return Adv_OpSquadPoint;
    case 131: return Adv_OpMapView;
    case 132: return Adv_OpCharaUnsquad;
    case 133: return Adv_OpBaseOwner;
    case 134: return Adv_OpStoryValue;
    case 135: return Adv_OpManaAdd;
    case 136: return Adv_OpChara3Base;
    case 137: return Adv_OpChara6Base;
    case 138: return Adv_OpSecondForms;
    case 139: return Adv_OpMapHidden;
    case 140: return Adv_OpExtraSquads;
    case 141: return Adv_OpFormationLock;
    case 142: return Adv_OpFacilityAdd;
    case 143: return Adv_OpFacilityRemove;
    case 144: return Adv_OpMenuRestrict;
    case 145: return Adv_OpMapSetup;
    case 146: return Adv_OpFinalClass;
    // The picture stack, the layer view, the effects and the camera: the scene's.
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 96:
    case 104:
    case 106:
    default: return nullptr;
  }
}

template <int... I>
constexpr auto MakeTable(std::integer_sequence<int, I...>) {
  return std::array<AdvHandler, sizeof...(I)>{Handler<I>()...};
}

}  // namespace

const AdvHandlerTable ADV_INTERPRETER_HANDLERS =
    MakeTable(std::make_integer_sequence<int, SCRIPT_OPCODE_COUNT>{});

void Adv_OpClearMessage(const uint8_t*) { MsgWin_ClearText(); }

void Adv_OpPlaySe(const uint8_t* ops) {
  if (!System_IsSkipMode()) Sound_PlaySe(ScriptOperandS16(ops, 0));
}

void Adv_OpStopVoice(const uint8_t*) { Sound_StopVoice(); }

int Adv_CheckCharaParam(int16_t chara_no, int16_t parameter, int16_t value, int16_t compare) {
  // The record lookup comes first for its range check (its box and the exit request).
  Chara_GetRecord(chara_no);
  int16_t actual = value;
  switch (parameter) {
    case 0: actual = Chara_GetLevel(chara_no); break;
    case 1: actual = Chara_GetAffection(chara_no); break;
    case 2: actual = Chara_GetTendency(chara_no); break;
    default: break;
  }
  switch (compare) {
    case 0: return actual == value ? 1 : 0;
    case 1: return actual >= value ? 1 : 0;
    case 2: return actual <= value ? 1 : 0;
    default: return 0;
  }
}
