// The handler table and the commands that carry text, ask the player, branch, wait,
// end the script and drive music, sound effects and voices. The game-state commands
// are in adv_game_commands.cpp.
#include <array>
#include <cstdio>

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

// Handler for the opcodes that do nothing; the table below points each NOP code at it, so those
// codes have an entry and run without effect.
void OpEmpty(AdvInterpreter*, const uint8_t*) {}

// Returns the interpreter's scenario state pointer, which can be null; every caller in this file
// checks it before touching the stored music or loop list.
ScenarioState* Stored(AdvInterpreter* r) { return static_cast<ScenarioState*>(r->scenario_state); }

void StopOnFault(AdvInterpreter* r, ScriptFault fault) { Adv_StopMalformed(r, ScriptFaultText(fault)); }

// Opcode 0.
void OpMessage(AdvInterpreter* r, const uint8_t*) {
  // The voice that opcode 72 left pending goes with this message, and resetting it to -1 keeps it
  // from attaching to any later message.
  MsgWin_SetVoice(r->pending_voice);
  r->pending_voice = -1;
  Adv_CountMessage();
  // The message body is read from the script stream at the current offset, not from the fixed
  // operand block, so the cursor decides how far the script advances.
  ScriptCursor c(r->script, r->size, r->offset);
  ScriptMessage message;
  const ScriptFault fault = ScriptReadMessage(c, &message);
  // The offset is moved past whatever was read before the fault check, so a fault still leaves the
  // offset where reading stopped.
  r->offset = c.Position();
  if (fault != ScriptFault::None) return StopOnFault(r, fault);
  for (int i = 0; i < message.count; ++i) {
    const ScriptText& line = message.lines[i];
    // A line ending in the pause code is added with the flag 1. The last argument is half the byte
    // count, so a 24-byte line passes 12.
    MsgWin_AddLine(reinterpret_cast<const char*>(line.text), line.code == SCRIPT_CODE_PAUSE ? 1 : 0,
                   static_cast<int16_t>(line.bytes / 2));
  }
  // Set by opcode 105. The lines are loaded and then thrown away, and the window and state are
  // left as they were. The flag covers one message only.
  if (r->drop_next_message) {
    MsgWin_ClearLines();
    r->drop_next_message = 0;
    return;
  }
  // The window is already up and no appearance is forced, so the message is shown at once. A
  // no_log value of exactly 1 picks the no-log variant.
  if (!r->window_must_appear && r->window_shown) {
    if (r->no_log == 1)
      MsgWin_ShowMessageNoLog();
    else
      MsgWin_ShowMessage();
    r->state = ADV_STATE_MESSAGE;
  }
  // The resume flag also clears no_log, so the no-log choice lasts only until a resumed message
  // has been shown.
  if (r->resume == 1) {
    r->resume = 0;
    r->no_log = 0;
    MsgWin_SkipLine();
  }
  // Either the window is hidden or its appearance was forced. A hidden window is opened by the
  // scene and the state waits for it to appear. A shown one displays the message directly. Either
  // way the forced flag is cleared.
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
  // A choice always stops the skip and auto mode, so the player must answer it.
  if (r->skip) Adv_EndSkip();
  r->auto_mode = 0;
  r->auto_counter = 0;
  Adv_CountMessage();
  ScriptCursor c(r->script, r->size, r->offset);
  ScriptChoices list;
  const ScriptFault fault = ScriptReadChoices(c, &list);
  r->offset = c.Position();
  // Checked before the general fault test so that the message can name the code that actually
  // closed the list.
  if (fault == ScriptFault::ChoicesNotClosed) {
    // Only malformed data gets here. The list ends and so does the script, and the
    // game goes on with its read marks.
    char what[64];
    // snprintf truncates at 64 bytes, which fits this text for any 32-bit code.
    std::snprintf(what, sizeof what, "choice list closed by code %u, not 32", list.closing);
    return Adv_StopMalformed(r, what);
  }
  if (fault != ScriptFault::None) return StopOnFault(r, fault);
  for (int i = 0; i < list.count; ++i)
    MsgWin_AddChoice(reinterpret_cast<const char*>(list.choices[i].text),
                     static_cast<int16_t>(list.choices[i].bytes / 2));
  MsgWin_ShowChoices();
  // The frame is 408 wide, with a height of 66 per choice plus 22. Three choices give 66*3+22 =
  // 220.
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
  // The range check keeps the read mark inside SCRIPT_READ_MARKS. A negative current_script marks
  // nothing.
  if (r->current_script >= 0 && r->current_script < SCRIPT_READ_MARKS)
    System_MarkScriptRead(r->current_script);
  if (r->skip) Adv_EndSkip();
  r->state = ADV_STATE_END;
}

// Opcode 34.
void OpWaitEffects(AdvInterpreter* r, const uint8_t*) {
  // With no counted effects running, the command does nothing and the script goes straight on.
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
  // Operand 0 is the flag. Operand 1 is the script taken when the flag is set, and operand 2 the
  // script taken when it is clear.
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
  // Layout: operand 0 is the mode, operands 1 to 7 are flags, operand 8 is the true script and
  // operand 9 the false script.
  const uint16_t mode = ScriptOperandU16(ops, 0);
  const int16_t if_true = ScriptOperandS16(ops, 8);
  const int16_t if_false = ScriptOperandS16(ops, 9);
  int listed = 0;
  while (listed < kFlagListMax && ScriptOperandU16(ops, 1 + listed) != kFlagListEnd) ++listed;
  // Mode 0 is "any flag set". An empty list has nothing to find, so it takes if_false.
  if (mode == 0) {
    for (int i = 0; i < listed; ++i)
      if (System_TestFlag(ScriptOperandU16(ops, 1 + i))) return Adv_JumpScript(if_true);
    return Adv_JumpScript(if_false);
  }
  // Mode 1 is "all flags set" and needs at least one flag. For example, flags 5 and 9 followed by
  // 0xFFFF go to if_true only when both are set.
  if (mode == 1 && listed > 0) {
    for (int i = 0; i < listed; ++i)
      if (!System_TestFlag(ScriptOperandU16(ops, 1 + i))) return Adv_JumpScript(if_false);
    return Adv_JumpScript(if_true);
  }
  // Any other mode, and mode 1 with an empty list, takes if_false.
  Adv_JumpScript(if_false);
}

// Opcode 102: seven flags (ended by 0xFFFF), seven scripts, default script.
void OpJumpFirstFlag(AdvInterpreter*, const uint8_t* ops) {
  // Flags are operands 0 to 6, their scripts are operands 7 to 13 and the default is operand 14.
  // If the flag at index 2 is the first one set, the jump uses operand 9.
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
  // Playback is gated on the ADV skip flag. Sound effects and voices use System_IsSkipMode
  // instead.
  const int16_t bgm = ScriptOperandS16(ops, 0);
  if (ScenarioState* st = Stored(r)) st->bgm = bgm;
  if (!System_IsAdvSkip()) Sound_PlayBgm(bgm, 0, 0);
}

// Opcode 54.
void OpBgmStop(AdvInterpreter* r, const uint8_t*) {
  // The stored music is cleared even if no music was playing.
  if (ScenarioState* st = Stored(r)) st->bgm = -1;
  Sound_StopBgm();
}

// Opcode 70: a looping effect takes the first free entry; with none free it neither
// plays nor is stored.
void OpSeLoop(AdvInterpreter* r, const uint8_t* ops) {
  // Entries are scanned in order and -1 marks a free one. The same effect can be stored twice if
  // it is started twice.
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
  // If no entry holds the effect, nothing is stopped. When an effect is stored twice, each stop
  // frees only the first entry holding it.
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
  // Playback is skipped in skip mode, but pending_voice is still set, and OpMessage hands it to
  // the message window.
  const int16_t voice = ScriptOperandS16(ops, 0);
  if (!System_IsSkipMode()) Sound_PlayVoice(voice, 0);
  r->pending_voice = voice;
}

// Opcode 46: flag, on.
void OpFlag(AdvInterpreter*, const uint8_t* ops) {
  // Any nonzero value in operand 1 sets the flag, and zero clears it.
  const uint16_t flag = ScriptOperandU16(ops, 0);
  if (ScriptOperandU16(ops, 1) != 0)
    System_SetFlag(flag);
  else
    System_ClearFlag(flag);
}

// Opcode 100: chara_no, parameter, value, compare, flag.
void OpFlagByCharaParam(AdvInterpreter*, const uint8_t* ops) {
  // The flag is set only on a result of 1. Every other result clears it, including an unknown
  // compare mode.
  const uint16_t flag = ScriptOperandU16(ops, 4);
  if (Adv_CheckCharaParam(ScriptOperandS16(ops, 0), ScriptOperandS16(ops, 1), ScriptOperandS16(ops, 2),
                          ScriptOperandS16(ops, 3)) == 1)
    System_SetFlag(flag);
  else
    System_ClearFlag(flag);
}

// Opcode 110: flag b := not flag a.
void OpFlagNot(AdvInterpreter*, const uint8_t* ops) {
  // Operand 0 is read and operand 1 is written. If both name the same flag, this toggles it.
  const uint16_t b = ScriptOperandU16(ops, 1);
  if (System_TestFlag(ScriptOperandU16(ops, 0)))
    System_ClearFlag(b);
  else
    System_SetFlag(b);
}

// Opcode 92: the end of a script run from the replay gallery.
void OpReplayEnd(AdvInterpreter* r, const uint8_t*) {
  // Outside replay mode the command is ignored and the script continues.
  if (!System_IsReplayMode()) return;
  if (r->skip) Adv_EndSkip();
  r->state = ADV_STATE_END;
}

// Opcode 105.
void OpDropNextMessage(AdvInterpreter* r, const uint8_t*) { r->drop_next_message = 1; }

// Opcode 60: target, on.
void OpLayerCombine(AdvInterpreter* r, const uint8_t* ops) {
  // A target with no picture is only logged, and the script goes on.
  const int16_t target = ScriptOperandS16(ops, 0);
  if (!Adv_Scene().set_layer_combine(target, ScriptOperandS16(ops, 1)))
    APP_LOG(0, "ADV script %d: combine mode for target %d, which has no picture\n", r->current_script,
            target);
}

// The handlers shared with the strategy map's interpreter take the operand pointer only.
template <void (*SimOp)(const uint8_t*)>
void OpShared(AdvInterpreter*, const uint8_t* ops) {
  // Adapts a handler that takes only the operand pointer to the AdvCommand signature. The
  // interpreter argument is dropped.
  SimOp(ops);
}

// Opcode 107.
void OpSaveOffer(AdvInterpreter* r, const uint8_t*) {
  // Like a choice, the save offer ends the skip. The state then waits on the dialog.
  if (r->skip) Adv_EndSkip();
  Adv_CountMessage();
  Dialog_Open(ADV_DIALOG_SAVE_OFFER, 0);
  r->state = ADV_STATE_SAVE_OFFER;
}

// The interpreter's own commands, in opcode order; the story scene supplies the others.
constexpr AdvCommand kOwnCommands[] = {
    {SCRIPT_OP_MESSAGE, OpMessage},
    {SCRIPT_OP_NOP1, OpEmpty},
    {SCRIPT_OP_NOP2, OpEmpty},
    {SCRIPT_OP_NOP3, OpEmpty},
    {SCRIPT_OP_BGM, OpBgm},
    {SCRIPT_OP_SE, OpShared<Adv_OpPlaySe>},
    {SCRIPT_OP_WAITMODE, OpWaitMode},
    {SCRIPT_OP_WAIT, OpWait},
    {SCRIPT_OP_CHOICE, OpChoice},
    {SCRIPT_OP_NOP32, OpEmpty},
    {SCRIPT_OP_END, OpEnd},
    {SCRIPT_OP_WAIT_EFFECTS, OpWaitEffects},
    {SCRIPT_OP_JUMP, OpJump},
    {SCRIPT_OP_JUMP_CHOICE, OpJumpByChoice},
    {SCRIPT_OP_PARAM_ADD_POPUP, Adv_OpCharaParamPopup},
    {SCRIPT_OP_FLAG, OpFlag},
    {SCRIPT_OP_JUMP_IF, OpJumpIf},
    {SCRIPT_OP_SKIP_END, OpSkipEnd},
    {SCRIPT_OP_BGM_STOP, OpBgmStop},
    {SCRIPT_OP_COMBINE, OpLayerCombine},
    {SCRIPT_OP_SE_LOOP, OpSeLoop},
    {SCRIPT_OP_SE_LOOP_STOP, OpSeLoopStop},
    {SCRIPT_OP_VOICE, OpVoice},
    {SCRIPT_OP_VOICE_STOP, OpShared<Adv_OpStopVoice>},
    {SCRIPT_OP_EVENT_BATTLE, Adv_OpEventBattle},
    {SCRIPT_OP_REPLAY_END, OpReplayEnd},
    {SCRIPT_OP_WINDOW, Adv_OpWindow},
    {SCRIPT_OP_NOP94, OpEmpty},
    {SCRIPT_OP_IGNORE95, OpShared<Sim_OpIgnore>},
    {SCRIPT_OP_MSG_CLEAR, OpShared<Adv_OpClearMessage>},
    {SCRIPT_OP_STAGE_BY_CHOICE, Adv_OpStageByChoice},
    {SCRIPT_OP_STAGE, OpShared<Sim_OpSetStage>},
    {SCRIPT_OP_FLAG_PARAM, OpFlagByCharaParam},
    {SCRIPT_OP_JUMP_FLAGS, OpJumpFlags},
    {SCRIPT_OP_JUMP_FIRST_FLAG, OpJumpFirstFlag},
    {SCRIPT_OP_SQUADS_RECOVER, Adv_OpSquadsRecover},
    {SCRIPT_OP_DROP_NEXT_MSG, OpDropNextMessage},
    {SCRIPT_OP_SAVE_OFFER, OpSaveOffer},
    {SCRIPT_OP_TO_STATUS, Adv_OpToStatus},
    {SCRIPT_OP_TO_SQUAD_EDIT, Adv_OpToSquadEdit},
    {SCRIPT_OP_FLAG_NOT, OpFlagNot},
    {SCRIPT_OP_BATTLE_UNIT, Adv_OpBattleUnit},
    {SCRIPT_OP_BATTLE_SETUP, Adv_OpBattleSetup},
    {SCRIPT_OP_CHARA_SLOT_LOCK, Adv_OpCharaSlotLock},
    {SCRIPT_OP_SQUAD_MEMBER, Adv_OpSquadMember},
    {SCRIPT_OP_CHARA_JOIN, Adv_OpCharaJoin},
    {SCRIPT_OP_FORMATION_SAVE, OpShared<Sim_OpSaveFormation>},
    {SCRIPT_OP_FORMATION_RESTORE, OpShared<Sim_OpRestoreFormation>},
    {SCRIPT_OP_REMOVE_CHARAS_14_22, OpShared<Adv_OpRemoveCharas14To22>},
    {SCRIPT_OP_SCRIPTED_BATTLE, Adv_OpScriptedBattle},
    {SCRIPT_OP_SQUAD_ACTED, Adv_OpSquadActed},
    {SCRIPT_OP_FLAG_PRESENT, Adv_OpFlagPresent},
    {SCRIPT_OP_CHAPTER, Adv_OpChapter},
    {SCRIPT_OP_TO_MOVIE, Adv_OpToMovie},
    {SCRIPT_OP_TO_TITLE, Adv_OpToTitle},
    {SCRIPT_OP_TO_ENDING, Adv_OpToEnding},
    {SCRIPT_OP_UNLOCK_FACILITY, OpShared<Sim_OpUnlockFacility>},
    {SCRIPT_OP_UNLOCK_TRAINING, OpShared<Adv_OpUnlockTraining>},
    {SCRIPT_OP_PARAM_ADD, Adv_OpCharaParam},
    {SCRIPT_OP_SQUAD_LOCK, Adv_OpSquadLock},
    {SCRIPT_OP_SQUAD_POINT, Adv_OpSquadPoint},
    {SCRIPT_OP_MAP_VIEW, Adv_OpMapView},
    {SCRIPT_OP_CHARA_UNSQUAD, Adv_OpCharaUnsquad},
    {SCRIPT_OP_BASE_OWNER, Adv_OpBaseOwner},
    {SCRIPT_OP_STORY_VALUE, Adv_OpStoryValue},
    {SCRIPT_OP_MANA_ADD, Adv_OpManaAdd},
    {SCRIPT_OP_CHARA3_BASE, Adv_OpChara3Base},
    {SCRIPT_OP_CHARA6_BASE, Adv_OpChara6Base},
    {SCRIPT_OP_SECOND_FORMS, Adv_OpSecondForms},
    {SCRIPT_OP_MAP_HIDDEN, Adv_OpMapHidden},
    {SCRIPT_OP_EXTRA_SQUADS, Adv_OpExtraSquads},
    {SCRIPT_OP_FORMATION_LOCK, Adv_OpFormationLock},
    {SCRIPT_OP_FACILITY_ADD, Adv_OpFacilityAdd},
    {SCRIPT_OP_FACILITY_REMOVE, Adv_OpFacilityRemove},
    {SCRIPT_OP_MENU_RESTRICT, Adv_OpMenuRestrict},
    {SCRIPT_OP_MAP_SETUP, Adv_OpMapSetup},
    {SCRIPT_OP_CHARA_CLASS8, Adv_OpFinalClass},
};
// Compilation fails unless the ownership check accepts every entry of this table as belonging to
// the interpreter.
static_assert(Adv_CommandsAreTheOwners(kOwnCommands, ScriptOwner::Interpreter));

}  // namespace

// Built once from kOwnCommands during static initialisation.
const AdvHandlerTable ADV_INTERPRETER_HANDLERS = Adv_MakeHandlerTable(kOwnCommands);

void Adv_OpClearMessage(const uint8_t*) { MsgWin_ClearText(); }

void Adv_OpPlaySe(const uint8_t* ops) {
  // Sound effects stay silent in skip mode, and nothing about them is recorded.
  if (!System_IsSkipMode()) Sound_PlaySe(ScriptOperandS16(ops, 0));
}

void Adv_OpStopVoice(const uint8_t*) { Sound_StopVoice(); }

int Adv_CheckCharaParam(int16_t chara_no, int16_t parameter, int16_t value, int16_t compare) {
  // The record lookup comes first for its range check (its box and the exit request).
  Chara_GetRecord(chara_no);
  // Any parameter other than 0, 1 or 2 leaves actual equal to value, so compare modes 0, 1 and 2
  // all return 1.
  int16_t actual = value;
  switch (parameter) {
    case 0: actual = Chara_GetLevel(chara_no); break;
    case 1: actual = Chara_GetAffection(chara_no); break;
    case 2: actual = Chara_GetTendency(chara_no); break;
    default: break;
  }
  // Mode 0 tests equal, mode 1 tests at least and mode 2 tests at most. For example, level 12
  // against value 10 gives 0, 1 and 0. Any other mode returns 0.
  switch (compare) {
    case 0: return actual == value ? 1 : 0;
    case 1: return actual >= value ? 1 : 0;
    case 2: return actual <= value ? 1 : 0;
    default: return 0;
  }
}
