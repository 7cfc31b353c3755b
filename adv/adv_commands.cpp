// The handler table and the commands that drive the interpreter itself: message,
// choice, waits, jumps, end and save offer.
#include <array>
#include <cstdio>
#include <utility>

#include "SYSTEM/system.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"

namespace {

void OpEmpty(AdvInterpreter*, const uint8_t*) {}

// interim: the commands of the picture stack, effects, camera, sound and game state
// come with the full opcode table; until then they do nothing (their operands are
// still passed over, so the script stays in step).
void OpNotYet(AdvInterpreter*, const uint8_t*) {}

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
      Adv_ShowWindow();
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

// Opcode 107.
void OpSaveOffer(AdvInterpreter* r, const uint8_t*) {
  if (r->skip) Adv_EndSkip();
  Adv_CountMessage();
  Dialog_Open(ADV_DIALOG_SAVE_OFFER, 0);
  r->state = ADV_STATE_SAVE_OFFER;
}

constexpr AdvHandler Handler(int op) {
  switch (op) {
    case 0: return OpMessage;
    case 1: case 2: case 3: case 32: case 94: return OpEmpty;
    case 23: return OpWaitMode;
    case 30: return OpWait;
    case 31: return OpChoice;
    case 33: return OpEnd;
    case 34: return OpWaitEffects;
    case 43: return OpJump;
    case 44: return OpJumpByChoice;
    case 47: return OpJumpIf;
    case 48: return OpSkipEnd;
    case 101: return OpJumpFlags;
    case 102: return OpJumpFirstFlag;
    case 107: return OpSaveOffer;
    default: return OpNotYet;
  }
}

template <int... I>
constexpr auto MakeTable(std::integer_sequence<int, I...>) {
  return std::array<AdvHandler, sizeof...(I)>{Handler(I)...};
}

}  // namespace

const std::array<AdvHandler, SCRIPT_OPCODE_COUNT> ADV_HANDLER_TABLE =
    MakeTable(std::make_integer_sequence<int, SCRIPT_OPCODE_COUNT>{});
