// The story (ADV) script interpreter: one script at a time, stepped once a frame by
// the scene. It runs commands until one of them leaves the run state, then waits
// for the message window, a click, effects, a choice or the save window, loads the
// script a jump chose, or ends the script.
//
// Malformed script data never reads or writes outside the script buffer: the script
// is stopped (state 999, then 0) with a level-0 log line, without a read mark, and
// the scene goes on to its next scene.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "adv/script_format.h"

enum AdvState : int16_t {
  ADV_STATE_ENDED = 0,
  ADV_STATE_RUN = 2,
  ADV_STATE_MESSAGE = 3,
  ADV_STATE_CLICK = 4,
  ADV_STATE_WAIT = 5,
  ADV_STATE_CHOICE = 6,
  ADV_STATE_WAIT_ALL = 7,
  ADV_STATE_LOAD = 8,
  ADV_STATE_CHOICE_APPEAR = 9,
  ADV_STATE_WINDOW_APPEAR = 10,
  ADV_STATE_SAVE_OFFER = 11,
  ADV_STATE_SAVE_WINDOW = 12,
  ADV_STATE_END = 999,
};

constexpr int16_t ADV_SE_CHOICE_APPEAR = 236;
constexpr int16_t ADV_DIALOG_SAVE_OFFER = 7;
constexpr int16_t ADV_CHOICE_APPEAR_FRAMES = 60;

struct AdvInterpreter {
  uint8_t script[SCRIPT_BUFFER_SIZE];
  uint32_t size;
  int16_t state;
  int16_t click_wait;           // 1 while the cursor waits for a click after a message
  int16_t choice_frame_window;  // window drawn around the choices
  int16_t wait_flag;            // 1 while a command waits for an effect or the wait task
  uint32_t offset;              // the read position, as an offset into script
  int16_t effect_count;         // effects started and not yet ended
  int16_t current_script;       // -1 when no valid script was asked for
  int16_t message_count;        // messages, choices and save offers passed
  int16_t next_script;
  int16_t wait_mode;       // wait for each effect; 1 after the record is reset
  int32_t read_before;     // the current script was marked read when it was loaded
  int16_t pending_voice;   // voice of the next message, -1 none
  int16_t choice_result;   // chosen row + 1
  int16_t choice_counter;  // frames of the choice list's slide-in
  int16_t resume;          // 1 after a resume until the first message
  // Words of the scene that the message and choice commands use.
  int16_t skip;               // the scene's skip runs
  int16_t drop_next_message;  // the next message is read but not shown
  int16_t window_must_appear;
  int16_t window_shown;
  int16_t no_log;  // the next message goes to no backlog
  int16_t auto_mode;
  int16_t auto_counter;
  int16_t interface_busy;  // the scene's interface is sliding
  void* scenario_state;    // the live scenario state, registered for a save
};

using AdvHandler = ScriptHandler<AdvInterpreter>;
using AdvHandlerTable = std::array<AdvHandler, SCRIPT_OPCODE_COUNT>;

// One row of an owner's handler table: an opcode of the format's rows and its handler.
struct AdvCommand {
  ScriptOpcode op;
  AdvHandler handler;
};

// True when the rows give every opcode that the format's rows give the owner a
// handler, once, and no other opcode; the owners hold their tables to it at compile
// time.
template <size_t N>
constexpr bool Adv_CommandsAreTheOwners(const AdvCommand (&commands)[N], ScriptOwner owner) {
  std::array<int, SCRIPT_OPCODE_COUNT> given{};
  for (const AdvCommand& c : commands) {
    // A handler's address is not compared with null here: under GCC's undefined-behaviour
    // sanitizer that comparison is no constant expression. The lists name functions.
    if (c.op >= SCRIPT_OPCODE_COUNT || SCRIPT_OPCODES[c.op].owner != owner) return false;
    if (given[c.op]++ != 0) return false;
  }
  for (int op = 0; op < SCRIPT_OPCODE_COUNT; ++op)
    if (SCRIPT_OPCODES[op].owner == owner && given[op] == 0) return false;
  return true;
}

// `table` with the rows' handlers put in at their opcodes.
template <size_t N>
constexpr AdvHandlerTable Adv_MakeHandlerTable(const AdvCommand (&commands)[N], AdvHandlerTable table = {}) {
  for (const AdvCommand& c : commands) table[c.op] = c.handler;
  return table;
}
// The interpreter's own commands: message, choice, flags, jumps, waits, music, sound
// effects, voices, the window command and the map's shared commands. The picture and
// effect commands are null here; the scene that runs the interpreter fills them in.
extern const AdvHandlerTable ADV_INTERPRETER_HANDLERS;

struct AdvSceneServices;
// The handler table and the scene's services the interpreter runs with from now on
// (both must outlive it). A null handler passes its command over with its operands.
// Until a scene hands its own in, the interpreter runs with its own handlers and
// services that open, slide and reload nothing.
void Adv_InstallScene(const AdvHandlerTable* handlers, const AdvSceneServices* services);
const AdvSceneServices& Adv_Scene();

// The scene's single interpreter record.
extern AdvInterpreter g_AdvInterpreter;

// Zeroes the record: state 0, no script, wait-for-effects mode 1, no voice.
void Adv_ClearInterpreter(AdvInterpreter* record);

void Adv_StepInterpreter(AdvInterpreter* record);
void Adv_RunCommands(AdvInterpreter* record);
void Adv_LoadScript(int16_t script_no);
void Adv_ResetInterpreter();
int Adv_IsScriptEnded();
void Adv_JumpScript(int16_t script_no);
void Adv_JumpByChoice(const uint8_t* operands);
void Adv_SeekResumePoint(int16_t count);
void Adv_ClickAdvance();
void Adv_StartSkip();
void Adv_EndSkip();
void Adv_CountMessage();

// The wait-and-count protocol of the effects.
int16_t Adv_GetWaitMode();
void Adv_SetWaitMode(int16_t mode);
void Adv_EffectStarted();
void Adv_EffectDone();
void Adv_ReleaseWait();
int16_t Adv_GetEffectCount();

// The wait task of the wait command: waits the frames or until a click. 1 when it
// was created (wait flag 1, state 5); 0 when the task tree is full (no wait).
int Adv_StartWait(uint16_t frames);

// The character-parameter test of opcode 100 (the strategy map's interpreter uses it
// too): parameter 0 level, 1 affection, 2 tendency, any other the value itself;
// compare 0 equal, 1 parameter >= value, 2 parameter <= value, any other gives 0.
int Adv_CheckCharaParam(int16_t chara_no, int16_t parameter, int16_t value, int16_t compare);

// Opcode 93, the window command: slides the message frame in (1) or out (2) and, like
// the effect commands, may wait for the slide.
void Adv_OpWindow(AdvInterpreter* r, const uint8_t* operands);

// Stops a malformed script: a level-0 log line with the script and offset, the
// skip ended, state 999. No read mark.
void Adv_StopMalformed(AdvInterpreter* record, const char* what);
