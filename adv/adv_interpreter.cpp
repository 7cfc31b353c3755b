#include "adv/adv_interpreter.h"

#include <cstdio>
#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_services.h"
#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystem.h"
#include "platform/TouchGesture.h"

AdvInterpreter g_AdvInterpreter;

namespace {

// Without a scene: no save window (it counts as closed at once), no slides, nothing to
// reload, no layers, no scene to follow and no popup.
void NoSaveWindow() {}
bool SaveWindowClosing() { return true; }
void NoWindow() {}
int NoSlide(int, int) { return 0; }
void NoReload() {}
int NoLayer(int16_t, int16_t) { return 0; }
void NoNextScene(int16_t) {}
void NoPopup(int16_t, int16_t, int16_t) {}
constexpr AdvSceneServices kNoScene = {NoSaveWindow, SaveWindowClosing, NoWindow,    NoSlide,
                                       NoReload,     NoLayer,           NoNextScene, NoPopup};

const AdvHandlerTable* g_handlers = &ADV_INTERPRETER_HANDLERS;
const AdvSceneServices* g_scene = &kNoScene;

bool HasReadMark(int32_t script_no) { return script_no >= 0 && script_no < SCRIPT_READ_MARKS; }

// The read mark is written into the system save that goes to disk: only numbers
// that have a mark may reach it.
void MarkCurrentRead(const AdvInterpreter& r) {
  if (HasReadMark(r.current_script)) System_MarkScriptRead(r.current_script);
}

void StepMessage(AdvInterpreter* r) {
  if (!MsgWin_IsPaused() && !MsgWin_IsIdle()) return;
  if (r->auto_mode && Sound_IsVoicePlaying()) return;
  MsgWin_ShowCursor();
  r->state = ADV_STATE_CLICK;
  r->click_wait = 1;
}

void StepClick(AdvInterpreter* r) {
  if (r->click_wait) return;
  if (MsgWin_IsPaused()) {
    MsgWin_Resume();
    r->state = ADV_STATE_MESSAGE;
  } else if (MsgWin_IsIdle()) {
    MsgWin_HideCursor();
    r->state = ADV_STATE_RUN;
  }
}

void StepChoice(AdvInterpreter* r) {
  r->choice_result = MsgWin_GetChoiceResult();
  float pos[2] = {0.0f, 0.0f};
  MsgWin_GetChoicePosition(pos);
  Window_SetPosition(r->choice_frame_window, pos[0] - 24.0f, pos[1] - 24.0f);
  if (r->choice_result != 0) {
    Window_Show(r->choice_frame_window, 0);
    r->state = ADV_STATE_RUN;
  }
}

// The list starts 388 pixels above the screen, slides down for 30 frames by 30, 29,
// ... 1 pixels (465 in all, ending at y 77), then fades its bar in for 30 more.
void StepChoiceAppear(AdvInterpreter* r) {
  const int16_t c = r->choice_counter;
  if (c == 0) {
    Sound_PlaySe(ADV_SE_CHOICE_APPEAR);
    MsgWin_SetChoicePosition(120.0f, -388.0f);
    Window_SetPosition(r->choice_frame_window, 96.0f, -412.0f);
    Window_Show(r->choice_frame_window, 1);
  }
  if (c < 30) {
    MsgWin_MoveChoices(0.0f, static_cast<float>(30 - c));
    Window_Move(r->choice_frame_window, 0.0f, static_cast<float>(30 - c));
  } else {
    const int alpha = (c - 30) * 255 / 30;
    MsgWin_SetChoiceAlpha(static_cast<uint8_t>(alpha > 255 ? 255 : alpha));
  }
  if (c >= ADV_CHOICE_APPEAR_FRAMES) {
    r->state = ADV_STATE_CHOICE;
    MsgWin_BeginChoiceInput();
  }
  r->choice_counter = static_cast<int16_t>(c + 1);
}

void StepSaveOffer(AdvInterpreter* r) {
  const int16_t answer = Dialog_GetResult();
  if (answer == 1) {
    System_SetScenarioStatePtr(r->scenario_state);
    System_SetSaveScene(1);
    g_scene->open_save_window();
    r->state = ADV_STATE_SAVE_WINDOW;
  } else if (answer == -1) {
    r->state = ADV_STATE_RUN;
  }
}

// ---- Wait task -------------------------------------------------------------------

struct AdvWaitWork {
  AdvInterpreter* record;
  int32_t count;
  int32_t target;
};

void WaitTask() {
  auto* work = static_cast<AdvWaitWork*>(Task_GetBuffer());
  if (!work) return;
  ++work->count;
  // The count is compared with >= so that a wait of 0 frames ends too.
  if (work->count >= work->target || Key_CheckClick(CLICK_DECIDE)) {
    work->record->wait_flag = 0;
    Task_EndSelf();
  }
}

}  // namespace

void Adv_ClearInterpreter(AdvInterpreter* r) {
  std::memset(r, 0, sizeof *r);
  r->state = ADV_STATE_ENDED;
  r->current_script = -1;
  r->next_script = -1;
  r->wait_mode = 1;
  r->pending_voice = -1;
}

void Adv_InstallScene(const AdvHandlerTable* handlers, const AdvSceneServices* services) {
  g_handlers = handlers ? handlers : &ADV_INTERPRETER_HANDLERS;
  g_scene = services ? services : &kNoScene;
}

const AdvSceneServices& Adv_Scene() { return *g_scene; }

void Adv_StopMalformed(AdvInterpreter* r, const char* what) {
  APP_LOG(0, "ADV script %d stopped at offset %u: %s\n", r->current_script, static_cast<unsigned>(r->offset),
          what);
  if (r->skip) Adv_EndSkip();
  r->state = ADV_STATE_END;
}

void Adv_RunCommands(AdvInterpreter* r) {
  do {
    ScriptCursor c(r->script, r->size, r->offset);
    uint16_t opcode = 0;
    const uint8_t* operands = nullptr;
    const ScriptFault fault = ScriptReadCommand(c, SCRIPT_OPCODE_COUNT, &opcode, &operands);
    if (fault != ScriptFault::None) {
      Adv_StopMalformed(r, fault == ScriptFault::CutOff && c.AtEnd() && c.Position() == r->offset
                               ? "the script has no end command"
                               : ScriptFaultText(fault));
      return;
    }
    // The handler sees the read position at its operands; the operands are passed
    // over after it returns, so a jump still moves the old position on.
    r->offset = static_cast<uint32_t>(operands - r->script);
    if (const AdvHandler handler = (*g_handlers)[opcode]) handler(r, operands);
    const uint32_t advance = 2u * static_cast<uint32_t>(SCRIPT_ARG_COUNT[opcode]);
    r->offset = advance <= r->size - r->offset ? r->offset + advance : r->size;
  } while (r->state == ADV_STATE_RUN);
}

void Adv_StepInterpreter(AdvInterpreter* r) {
  switch (r->state) {
    case ADV_STATE_RUN: Adv_RunCommands(r); break;
    case ADV_STATE_MESSAGE: StepMessage(r); break;
    case ADV_STATE_CLICK: StepClick(r); break;
    case ADV_STATE_WAIT:
      if (r->wait_flag == 0) r->state = ADV_STATE_RUN;
      break;
    case ADV_STATE_CHOICE: StepChoice(r); break;
    case ADV_STATE_WAIT_ALL:
      if (r->effect_count == 0) r->state = ADV_STATE_RUN;
      break;
    case ADV_STATE_LOAD:
      Adv_LoadScript(r->next_script);
      Adv_ResetInterpreter();
      break;
    case ADV_STATE_CHOICE_APPEAR: StepChoiceAppear(r); break;
    case ADV_STATE_WINDOW_APPEAR:
      if (r->interface_busy == 0) {
        MsgWin_ShowMessage();
        r->state = ADV_STATE_MESSAGE;
      }
      break;
    case ADV_STATE_SAVE_OFFER: StepSaveOffer(r); break;
    case ADV_STATE_SAVE_WINDOW:
      if (g_scene->is_save_window_closing()) r->state = ADV_STATE_RUN;
      break;
    case ADV_STATE_END: r->state = ADV_STATE_ENDED; break;
    default: break;
  }
}

void Adv_LoadScript(int16_t script_no) {
  AdvInterpreter& r = g_AdvInterpreter;
  r.message_count = 0;
  r.read_before = 0;
  if (!HasReadMark(script_no)) {
    // Nothing is loaded: the run step then stops the empty script with its log line.
    APP_LOG(0, "ADV script %d: no such script number\n", script_no);
    r.size = 0;
    r.current_script = -1;
    return;
  }
  LibFileSystem::Block block;
  uint32_t size = LibFileSystem::ReadAdvScript(script_no, &block);
  if (size > SCRIPT_BUFFER_SIZE) {
    APP_LOG(0, "ADV script %d: %u bytes do not fit the %u-byte script buffer\n", script_no,
            static_cast<unsigned>(size), static_cast<unsigned>(SCRIPT_BUFFER_SIZE));
    size = 0;
  }
  if (size > 0) std::memcpy(r.script, block.get(), size);
  // A failed read (size 0, after the reader's boxes) leaves nothing to run, so the
  // old script is never run again.
  r.size = size;
  r.read_before = System_IsScriptRead(script_no);
  r.current_script = script_no;
}

void Adv_ResetInterpreter() {
  AdvInterpreter& r = g_AdvInterpreter;
  r.offset = 0;
  r.wait_flag = 0;
  r.effect_count = 0;
  r.state = ADV_STATE_RUN;
}

int Adv_IsScriptEnded() { return g_AdvInterpreter.state == ADV_STATE_ENDED ? 1 : 0; }

void Adv_JumpScript(int16_t target) {
  AdvInterpreter& r = g_AdvInterpreter;
  // A target is also a read-mark index: one without a mark is refused before it
  // could be marked.
  if (!HasReadMark(target)) {
    char what[64];
    std::snprintf(what, sizeof what, "jump target %d has no read mark", target);
    Adv_StopMalformed(&r, what);
    return;
  }
  MarkCurrentRead(r);
  if (r.skip && !System_IsScriptRead(target) && g_Config.skip_unread == 0) Adv_EndSkip();
  r.next_script = target;
  r.state = ADV_STATE_LOAD;
}

void Adv_JumpByChoice(const uint8_t* operands) {
  const int16_t result = g_AdvInterpreter.choice_result;
  if (result < 1 || result > SCRIPT_CHOICES) {
    // No choice was decided: there is no operand for it, so nothing jumps.
    APP_LOG(0, "ADV script %d: jump by choice without a decided choice (%d)\n",
            g_AdvInterpreter.current_script, result);
    return;
  }
  Adv_JumpScript(ScriptOperandS16(operands, result - 1));
}

void Adv_SeekResumePoint(int16_t count) {
  AdvInterpreter& r = g_AdvInterpreter;
  if (count <= 0) {
    // Nothing was passed yet: the script runs from where it was loaded.
    r.state = ADV_STATE_RUN;
    r.message_count = 0;
    return;
  }
  uint32_t pos = r.offset;
  int32_t seen = 0;
  bool found = false;
  while (pos < r.size) {
    if (r.script[pos] != SCRIPT_MARK) {
      ++pos;
      continue;
    }
    if (r.size - pos < 3) break;
    const uint16_t value = static_cast<uint16_t>(r.script[pos + 1] | (r.script[pos + 2] << 8));
    // The save offer is counted like the message count counts it; otherwise every
    // save after an offer would resume one message late.
    if (value == SCRIPT_OP_MESSAGE || value == SCRIPT_OP_CHOICE || value == SCRIPT_OP_END ||
        value == SCRIPT_OP_SAVE_OFFER) {
      if (++seen == count) {
        found = true;
        break;
      }
    }
    // Inline codes are read as commands too; a value past the table has no operands.
    const uint32_t operands = value < SCRIPT_OPCODE_COUNT ? 2u * SCRIPT_ARG_COUNT[value] : 0u;
    pos += 3 + operands;
  }
  if (!found) {
    APP_LOG(0, "ADV script %d: resume point %d not found, resuming from the start\n", r.current_script,
            count);
    r.offset = 0;
    r.message_count = 0;
    r.resume = 0;
    r.state = ADV_STATE_RUN;
    return;
  }
  r.state = ADV_STATE_RUN;
  r.resume = 1;
  if (r.script[pos + 1] == SCRIPT_OP_SAVE_OFFER && r.script[pos + 2] == 0) {
    // A save made at the offer goes on at the message after it; the offer itself
    // has been passed.
    r.offset = pos + 3;
    r.message_count = count;
    return;
  }
  r.offset = pos;
  r.message_count = static_cast<int16_t>(count - 1);
}

void Adv_ClickAdvance() {
  AdvInterpreter& r = g_AdvInterpreter;
  if (!MsgWin_IsBacklogOpen() && r.state == ADV_STATE_CLICK) {
    Sound_StopVoice();
    r.click_wait = 0;
  }
}

void Adv_StartSkip() {
  AdvInterpreter& r = g_AdvInterpreter;
  Sound_StopVoice();
  r.drop_next_message = 0;
  System_SetAdvSkip(1);
  r.skip = 1;
}

void Adv_EndSkip() {
  AdvInterpreter& r = g_AdvInterpreter;
  if (!r.skip) return;
  MsgWin_ClearText();
  MsgWin_Redraw();
  MsgWin_FinishLines();
  System_SetAdvSkip(0);
  r.skip = 0;
  g_scene->reload_after_skip();
}

void Adv_CountMessage() { ++g_AdvInterpreter.message_count; }

int16_t Adv_GetWaitMode() { return g_AdvInterpreter.wait_mode; }
void Adv_SetWaitMode(int16_t mode) { g_AdvInterpreter.wait_mode = mode; }
void Adv_EffectStarted() { ++g_AdvInterpreter.effect_count; }
void Adv_EffectDone() {
  // The counter is zeroed at every load while effects of the old script may still
  // be running; their ends must not take it below 0.
  if (g_AdvInterpreter.effect_count > 0) --g_AdvInterpreter.effect_count;
}
void Adv_ReleaseWait() { g_AdvInterpreter.wait_flag = 0; }
int16_t Adv_GetEffectCount() { return g_AdvInterpreter.effect_count; }

int Adv_StartWait(uint16_t frames) {
  AdvInterpreter& r = g_AdvInterpreter;
  const uint16_t task = Task_Create(WaitTask, sizeof(AdvWaitWork));
  auto* work = task == TASK_NONE ? nullptr : static_cast<AdvWaitWork*>(Task_GetBufferByIndex(task));
  if (!work) {
    // Without its task nothing would ever clear the wait flag.
    APP_LOG(0, "ADV script %d: no task for a wait, not waiting\n", r.current_script);
    return 0;
  }
  work->record = &r;
  work->count = 0;
  work->target = frames;
  r.wait_flag = 1;
  r.state = ADV_STATE_WAIT;
  return 1;
}
