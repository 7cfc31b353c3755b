/*
 * Runs the strategy map's event scripts as a per-frame task. A script is read whole into the
 * task's buffer, and Sim_Step decodes its commands, each a '#' byte, a little-endian opcode word
 * and operand words counted by the story scripts' table, calling handlers until one leaves the run
 * state. The state then decides each frame's work: waiting for the message frame to slide in, for
 * the window to finish or pause, for a click, for an effect, or for the next script to load.
 * Sim_Start requests a script from idle, and Sim_TakeDone reports its end.
 */
#include "sim/sim_script.h"

#include <cstdlib>
#include <cstring>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_layers.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"
#include "platform/ScanCodes.h"
#include "sim/map_scene.h"

// Sim_Step indexes SCRIPT_ARG_COUNT by every map opcode, so the story table must reach that far.
static_assert(SIM_OPCODE_COUNT <= SCRIPT_OPCODE_COUNT, "map scripts take the story scripts' operand counts");

namespace {

// The message frame slides in or out over 15 frames.
struct SimFrameSlide {
  SimScriptTask* owner;
  uint16_t mode;  // 1 in, 2 out
  int16_t x, y;
  uint16_t count;
  uint16_t frames;
};

// Mode 1 adds count - 16 each frame, -15 up to -1 over 15 frames, 120 pixels up and slowing; mode
// 2 adds count, 1 to 15, 120 pixels down and speeding. At the end the ready mark the frame state
// waits for is set (in) or cleared (out), and an owner in the wait state runs again.
void FrameSlideTask() {
  auto* f = static_cast<SimFrameSlide*>(Task_GetBuffer());
  MapScene* map = f ? Sim_GetMap(f->owner) : nullptr;
  if (!map) return Task_EndSelf();
  ++f->count;
  f->y = static_cast<int16_t>(f->y + (f->mode == 1 ? f->count - 16 : f->count));
  Map_SetMessageFramePos(map, f->x, f->y);
  if (f->count < f->frames) return;
  if (f->owner->state == SIM_STATE_WAIT) f->owner->state = SIM_STATE_RUN;
  Map_SetMessageReady(map, f->mode == 1 ? 1 : 0);
  Task_EndSelf();
}

// Return down or repeating, a click, skip mode or the wheel turned back: asked once a
// frame, since the wheel notch is taken by the asking.
bool Advance() {
  return Key_CheckRepeat(SCAN_RETURN) || Key_CheckClick(CLICK_DECIDE) || System_IsSkipMode() ||
         Key_CheckWheelDown();
}

void StartFromTop(SimScriptTask* t) {
  t->pc = t->script;
  t->offset = 0;
  t->effect_wait = 0;
}

// Clearing the ready mark makes the next message slide the frame in again; done is what
// Sim_TakeDone reports.
void EndScript(SimScriptTask* t) {
  if (MapScene* map = Sim_GetMap(t)) Map_SetMessageReady(map, 0);
  MsgWin_ClearText();
  for (const SimPortraitSlot& slot : t->slots) Object_Hide(static_cast<int16_t>(slot.object));
  t->state = SIM_STATE_IDLE;
  t->start_request = 0;
  t->start_script = 0;
  t->done = 1;
}

// A message goes to the click state once the window pauses or empties; click_wait holds it there
// until Sim_RunFrame sees an advance input, then a pause resumes the text and an empty window
// returns to the commands.
void RunState(SimScriptTask* t) {
  switch (t->state) {
    case SIM_STATE_RUN: Sim_Step(t); break;
    case SIM_STATE_MESSAGE:
      if (MsgWin_IsPaused() || MsgWin_IsIdle()) {
        MsgWin_ShowCursor();
        t->state = SIM_STATE_CLICK;
        t->click_wait = 1;
      }
      break;
    case SIM_STATE_CLICK:
      if (t->click_wait == 1) break;
      if (MsgWin_IsPaused()) {
        MsgWin_Resume();
        t->state = SIM_STATE_MESSAGE;
      } else if (MsgWin_IsIdle()) {
        MsgWin_HideCursor();
        t->state = SIM_STATE_RUN;
      }
      break;
    case SIM_STATE_WAIT:
      if (t->effect_wait == 0) t->state = SIM_STATE_RUN;
      break;
    case SIM_STATE_LOAD:
      // StartFromTop runs even when the load fails, where script_size is 0; the end state then
      // closes the script next frame.
      t->state = Sim_LoadScript(t, t->next_script) ? SIM_STATE_RUN : SIM_STATE_END;
      StartFromTop(t);
      break;
    case SIM_STATE_FRAME: {
      const MapScene* map = Sim_GetMap(t);
      if (map && Map_IsMessageReady(map)) {
        MsgWin_ShowMessageNoLog();
        t->state = SIM_STATE_MESSAGE;
      }
      break;
    }
    case SIM_STATE_END: t->state = SIM_STATE_IDLE; break;
    default: break;
  }
}

}  // namespace

// ---- The task ----------------------------------------------------------------------------

uint16_t Sim_CreateTask(uint16_t panel_a, uint16_t panel_b, uint16_t map_task) {
  const uint16_t task = Task_Create(Sim_Task, sizeof(SimScriptTask));
  auto* t = static_cast<SimScriptTask*>(Task_GetBufferByIndex(task));
  if (!t) return TASK_NONE;
  Sim_InitTask(t, panel_a, panel_b);
  t->map_task = map_task;
  return task;
}

// Everything is zeroed first, so fields not set here start at 0; a missing panel object or texture
// leaves the slot's texture numbers at -1.
void Sim_InitTask(SimScriptTask* t, uint16_t panel_a, uint16_t panel_b) {
  std::memset(static_cast<void*>(t), 0, sizeof(SimScriptTask));
  t->state = SIM_STATE_IDLE;
  t->pending_voice = -1;
  t->pc = t->script;
  t->map_task = TASK_NONE;
  // Indices without a table of their own share the story scene's empty list.
  for (int16_t c = 0; c < SIM_CHARA_TABLES; ++c) {
    const AdvPoseList list = Adv_GetPoseList(c);
    t->picture_tables[c] = list.pictures;
    t->picture_counts[c] = list.count;
  }
  const uint16_t panels[SIM_SLOTS] = {panel_a, panel_b};
  for (int i = 0; i < SIM_SLOTS; ++i) {
    SimPortraitSlot& slot = t->slots[i];
    slot.chara = -1;
    slot.expression = 0;
    slot.object = panels[i];
    const ObjectRecord* o = Object_GetPointer(static_cast<int16_t>(panels[i]));
    slot.vram_texture = static_cast<uint16_t>(o ? o->texture_no : -1);
    const TextureRecord* vram = GetTexturePointer(static_cast<int16_t>(slot.vram_texture));
    slot.picture_texture = vram ? vram->restore_source : int16_t{-1};
  }
}

void Sim_Task() {
  if (auto* t = static_cast<SimScriptTask*>(Task_GetBuffer())) Sim_RunFrame(t);
}

void Sim_RunFrame(SimScriptTask* t) {
  // A failed load goes to the end state, so the next frame runs EndScript and sets done for a
  // caller waiting on Sim_TakeDone.
  if (t->state == SIM_STATE_IDLE) {
    if (t->start_request != 1) return;
    StartFromTop(t);
    if (!Sim_LoadScript(t, t->start_script)) {
      t->state = SIM_STATE_END;
      return;
    }
    t->state = SIM_STATE_RUN;
    if (!t->no_dim) {
      // The opening dim goes through the tint handler with operand bytes made up here, since no
      // command supplies them.
      const uint8_t dim[4] = {0, 0, SIM_DIM_FRAMES, 0};
      SIM_HANDLERS[SIM_OP_TINT](t, dim);
    }
    return;
  }
  if (t->state == SIM_STATE_END) return EndScript(t);
  RunState(t);
  // Advance is asked after RunState, so a message that stopped this frame already takes the click;
  // while text is printing the same input skips the line.
  if (t->state == SIM_STATE_CLICK) {
    if (Advance()) {
      Sound_StopVoice();
      if (t->state == SIM_STATE_CLICK) t->click_wait = 0;
    }
  } else if (t->state == SIM_STATE_MESSAGE) {
    if (Advance() && !MsgWin_IsIdle()) MsgWin_SkipLine();
  }
}

SimScriptTask* Sim_GetTask(const MapScene* s) {
  return s ? static_cast<SimScriptTask*>(Task_GetBufferByIndex(s->sim_task)) : nullptr;
}

MapScene* Sim_GetMap(const SimScriptTask* t) {
  return t ? static_cast<MapScene*>(Task_GetBufferByIndex(t->map_task)) : nullptr;
}

// Returns 1 without a task or while a script runs, 0 once the request is stored; flags 3 sets both
// pop_at_end and no_dim.
int Sim_Start(MapScene* s, int16_t script, int16_t flags) {
  SimScriptTask* t = Sim_GetTask(s);
  if (!t || t->state != SIM_STATE_IDLE) return 1;
  t->done = 0;
  t->start_request = 1;
  t->start_script = script;
  t->pop_at_end = static_cast<uint16_t>(flags & 1);
  t->no_dim = static_cast<uint16_t>(flags & 2);
  return 0;
}

int Sim_TakeDone(MapScene* s) {
  SimScriptTask* t = Sim_GetTask(s);
  // Without an interpreter no script can run, so none is waited for.
  if (!t) return 1;
  // Cleared as it is read, so each end is reported once.
  const int done = t->done;
  t->done = 0;
  return done;
}

void Sim_ResumeFromEffect(MapScene* s) {
  if (SimScriptTask* t = Sim_GetTask(s)) t->effect_wait = 0;
}

// ---- Loading and jumps -------------------------------------------------------------------

bool Sim_LoadScript(SimScriptTask* t, int16_t script) {
  // The number is stored before loading, so Sim_StopMalformed and Sim_JumpToScript name it even
  // after a failed load, which leaves script_size 0.
  if (MapScene* map = Sim_GetMap(t)) map->sim_script_no = script;
  t->script_size = 0;
  LibFileSystem::Block block;
  const uint32_t size = LibFileSystem::ReadSimScript(script, &block);
  if (size == 0) return false;
  // The buffer holds 65,536 bytes; a larger entry is not a script this map can run.
  if (size > SCRIPT_BUFFER_SIZE) {
    APP_LOG(0, "map script %d has %u bytes, more than the buffer holds.\n", script, size);
    return false;
  }
  std::memcpy(t->script, block.get(), size);
  t->script_size = static_cast<int32_t>(size);
  return true;
}

void Sim_JumpToScript(SimScriptTask* t, int16_t script) {
  // The script being left is marked seen; the load waits for the load state next frame, and
  // leaving the run state stops Sim_Step's loop.
  if (const MapScene* map = Sim_GetMap(t)) System_SetSimScriptSeen(map->sim_script_no, 1);
  if (script == -1) {
    t->state = SIM_STATE_END;
    return;
  }
  t->next_script = script;
  t->state = SIM_STATE_LOAD;
}

void Sim_StopMalformed(SimScriptTask* t, const char* what) {
  const MapScene* map = Sim_GetMap(t);
  APP_LOG(0, "map script %d at offset %d: %s; the script ends.\n", map ? map->sim_script_no : -1, t->offset,
          what);
  MsgWin_ClearLines();
  t->state = SIM_STATE_END;
}

// ---- The command loop --------------------------------------------------------------------

uint16_t Sim_ReadWord(SimScriptTask* t) {
  // Bytes 0x05 0x01 give 0x0105, 261; callers check that two bytes remain.
  const uint16_t w = static_cast<uint16_t>(t->pc[0] | (t->pc[1] << 8));
  Sim_Skip(t, 2);
  return w;
}

void Sim_Skip(SimScriptTask* t, int32_t n) {
  t->pc += n;
  t->offset += n;
}

void Sim_Step(SimScriptTask* t) {
  // A byte other than '#' at pc runs no command this frame.
  if (t->offset >= t->script_size) return Sim_StopMalformed(t, "the script has no end command");
  if (*t->pc != SCRIPT_MARK) return;
  // Commands stand back to back: after the first one no '#' is looked for.
  do {
    if (t->script_size - t->offset < 3) return Sim_StopMalformed(t, "the script has no end command");
    Sim_Skip(t, 1);
    const uint16_t op = Sim_ReadWord(t);
    if (op >= SIM_OPCODE_COUNT) return Sim_StopMalformed(t, "an opcode above 131");
    // The handler gets pc at its first operand, and the operand bytes are added to wherever it
    // leaves pc; the loop goes on only while the state stays run.
    const int32_t operand_bytes = 2 * SCRIPT_ARG_COUNT[op];
    if (t->script_size - t->offset < operand_bytes) return Sim_StopMalformed(t, "a command cut off");
    const uint8_t* operands = t->pc;
    SIM_HANDLERS[op](t, operands);
    Sim_Skip(t, operand_bytes);
  } while (t->state == SIM_STATE_RUN);
}

// ---- Messages ----------------------------------------------------------------------------

namespace {

// Bytes of the CP932 character at p, of at most `left` bytes.
int32_t CharBytes(const uint8_t* p, int32_t left) {
  // E.g. 0x82 0xA0 is one two-byte character; a lead byte as the last byte counts as one.
  const uint8_t b = p[0];
  const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead && left >= 2 ? 2 : 1;
}

// The bytes of a line up to 100, cut before a character that would not fit whole.
int32_t CutLine(const uint8_t* text, int32_t bytes) {
  // E.g. 99 one-byte characters then a two-byte one: 99 + 2 > 100, so 99 bytes are kept.
  int32_t kept = 0;
  while (kept < bytes) {
    const int32_t n = CharBytes(text + kept, bytes - kept);
    if (kept + n > SIM_LINE_BYTES) break;
    kept += n;
  }
  return kept;
}

// Reads '#' and its code at pc; false when the script ends first.
bool ReadCode(SimScriptTask* t, uint16_t* code) {
  if (t->script_size - t->offset < 3) return false;
  Sim_Skip(t, 1);
  *code = Sim_ReadWord(t);
  return true;
}

}  // namespace

// The text up to the next '#' is one line; the code after it is consumed, and the pause code sets
// the line's pause flag.
bool Sim_ReadLine(SimScriptTask* t, int* lines) {
  const uint8_t* text = t->pc;
  const void* mark = std::memchr(text, SCRIPT_MARK, static_cast<size_t>(t->script_size - t->offset));
  if (!mark) {
    Sim_StopMalformed(t, "a message line runs past the end of the script");
    return false;
  }
  const auto bytes = static_cast<int32_t>(static_cast<const uint8_t*>(mark) - text);
  Sim_Skip(t, bytes);
  uint16_t code = 0;
  if (!ReadCode(t, &code)) {
    Sim_StopMalformed(t, "a message line without its code");
    return false;
  }
  // Extra lines are still consumed and true is returned, so the message finds its end.
  if (*lines >= SCRIPT_MESSAGE_LINES) {
    APP_LOG(0, "map script: a message line after the third is dropped.\n");
    return true;
  }
  const int32_t kept = CutLine(text, bytes);
  if (kept < bytes) APP_LOG(0, "map script: a message line of %d bytes is cut at %d.\n", bytes, kept);
  // The length goes in two-byte units: 100 bytes give 50.
  MsgWin_AddLine(reinterpret_cast<const char*>(text), code == SCRIPT_CODE_PAUSE ? 1 : 0,
                 static_cast<int16_t>(kept / 2));
  ++*lines;
  return true;
}

// Opcode 0: the lines up to code 1 after a line. One message in ten gets a random
// voice.
void Sim_OpMessage(SimScriptTask* t, const uint8_t*) {
  // A queued voice plays unless the one-in-ten roll replaces it with 0..99; the queue is emptied
  // either way.
  int16_t voice = t->pending_voice;
  if (std::rand() % 10 == 0) voice = static_cast<int16_t>(std::rand() % 100);
  MsgWin_SetVoice(voice);
  t->pending_voice = -1;
  int lines = 0;
  // Lines consume their own codes, so a '#' where a line would start is a free code and ends the
  // message when it is the end code.
  for (;;) {
    while (t->offset < t->script_size && *t->pc != SCRIPT_MARK)
      if (!Sim_ReadLine(t, &lines)) return;
    uint16_t code = 0;
    if (!ReadCode(t, &code)) return Sim_StopMalformed(t, "a message without its end code");
    if (code == SCRIPT_CODE_MESSAGE_END) break;
    // Any other code is passed over with every code right after it.
    while (t->offset < t->script_size && *t->pc == SCRIPT_MARK)
      if (!ReadCode(t, &code)) return Sim_StopMalformed(t, "a message without its end code");
    if (t->offset >= t->script_size) return Sim_StopMalformed(t, "a message without its end code");
  }
  MapScene* map = Sim_GetMap(t);
  // A frame already up shows the text at once; otherwise the frame state shows it when the slide
  // marks the frame ready.
  if (map && Map_IsMessageReady(map)) {
    MsgWin_ShowMessageNoLog();
    t->state = SIM_STATE_MESSAGE;
    return;
  }
  Sim_StartFrameSlide(t, 1);
  t->state = SIM_STATE_FRAME;
}

// Without a task the frame jumps to its end position and the ready mark is set at once, so the
// frame state still proceeds.
bool Sim_StartFrameSlide(SimScriptTask* t, uint16_t mode) {
  MapScene* map = Sim_GetMap(t);
  if (!map) return false;
  const uint16_t task = Task_Create(FrameSlideTask, sizeof(SimFrameSlide));
  auto* f = static_cast<SimFrameSlide*>(Task_GetBufferByIndex(task));
  if (!f) {
    Map_SetMessageFramePos(map, map->frame_pos_x, mode == 1 ? SIM_FRAME_UP_Y : SIM_FRAME_DOWN_Y);
    Map_SetMessageReady(map, mode == 1 ? 1 : 0);
    return false;
  }
  *f = SimFrameSlide{t,
                     mode,
                     static_cast<int16_t>(map->frame_pos_x),
                     static_cast<int16_t>(map->frame_pos_y),
                     0,
                     SIM_SLIDE_FRAMES};
  return true;
}
