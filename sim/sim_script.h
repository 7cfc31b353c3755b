// The strategy map's script interpreter: short scenes (briefings, remarks between the
// map's characters) played over the map from archive 07, with two portrait panels,
// the message window in the map's sliding frame, music, sounds, voices and a few map
// effects. It shares the story scripts' byte format and operand counts and a handful
// of their commands, and nothing else: no choices, no backlog, no save offer.
//
// Script data never reads outside the loaded bytes: a script that runs past its end,
// names an opcode above 131 or cannot be read ends at once (a level-0 log line) and
// the map goes on as after any other script.
#pragma once
#include <array>
#include <cstdint>

#include "adv/script_format.h"

struct MapScene;

constexpr int SIM_CHARA_TABLES = 62;  // character indices 0..61 of the portrait commands
constexpr int SIM_SLOTS = 2;
constexpr int SIM_LINE_BYTES = 100;        // a message line is cut here
constexpr int16_t SIM_FRAME_DOWN_Y = 512;  // the message frame below the screen
constexpr int16_t SIM_FRAME_UP_Y = 392;    // and in place
constexpr uint16_t SIM_SLIDE_FRAMES = 15;
constexpr int16_t SIM_DIM_FRAMES = 12;  // the map dims this long as a script starts

enum SimState : int16_t {
  SIM_STATE_IDLE = 0,
  SIM_STATE_RUN = 2,
  SIM_STATE_MESSAGE = 3,  // the window types the message
  SIM_STATE_CLICK = 4,    // the message is complete and waits for the player
  SIM_STATE_WAIT = 5,     // waits until an effect task clears effect_wait
  SIM_STATE_LOAD = 8,     // loads next_script and runs it from the next frame
  SIM_STATE_FRAME = 10,   // waits for the message frame to be in place
  SIM_STATE_END = 999,
};

struct SimPortraitSlot {
  int16_t chara;  // character index into picture_tables, -1 none
  int16_t expression;
  uint16_t object;          // one of the map's two panel sprites
  uint16_t vram_texture;    // the panel's texture
  int16_t picture_texture;  // the loaded picture (the panel's restore source), -1 none
};

struct SimScriptTask {
  uint8_t script[SCRIPT_BUFFER_SIZE];
  int32_t script_size;
  int16_t state;
  uint16_t click_wait;
  uint16_t effect_wait;
  const uint8_t* pc;  // script + offset
  int32_t offset;
  int16_t pending_voice;  // -1 none
  int16_t next_script;
  uint16_t start_request;
  int16_t start_script;
  uint16_t done;
  // Picture numbers by expression for each character index, and their counts.
  const int16_t* picture_tables[SIM_CHARA_TABLES];
  int16_t picture_counts[SIM_CHARA_TABLES];
  SimPortraitSlot slots[SIM_SLOTS];
  uint16_t map_task;
  uint16_t pop_at_end;  // flags bit 0 of Sim_Start
  uint16_t no_dim;      // flags bit 1 of Sim_Start
};

using SimHandler = ScriptHandler<SimScriptTask>;
using SimHandlerTable = std::array<SimHandler, SIM_OPCODE_COUNT>;
// One handler for every opcode 0..131; operand counts are the story scripts' own.
extern const SimHandlerTable SIM_HANDLERS;

// Creates the task with the map's two panel sprites; its index.
uint16_t Sim_CreateTask(uint16_t panel_a, uint16_t panel_b, uint16_t map_task);
void Sim_InitTask(SimScriptTask* task, uint16_t panel_a, uint16_t panel_b);
void Sim_Task();
// One frame of the task on its record (the task's body).
void Sim_RunFrame(SimScriptTask* task);

// 1 (and nothing changes) while a script runs; else the script starts next frame.
// flags bit 0: pop the map's next event at the end; bit 1: do not dim the map.
int Sim_Start(MapScene* scene, int16_t script, int16_t flags);
// Whether a script ended since the last call.
int Sim_TakeDone(MapScene* scene);
void Sim_ResumeFromEffect(MapScene* scene);
// The scene's interpreter record, null when it has none.
SimScriptTask* Sim_GetTask(const MapScene* scene);
MapScene* Sim_GetMap(const SimScriptTask* task);

// Reads the script into the buffer; false (size 0) when it cannot be read or is
// larger than the buffer.
bool Sim_LoadScript(SimScriptTask* task, int16_t script);
// Marks the running script seen; -1 ends the script, any other loads that one.
void Sim_JumpToScript(SimScriptTask* task, int16_t script);
// Ends a script whose data the interpreter cannot follow (log, state 999, no mark).
void Sim_StopMalformed(SimScriptTask* task, const char* what);
void Sim_Step(SimScriptTask* task);
uint16_t Sim_ReadWord(SimScriptTask* task);
void Sim_Skip(SimScriptTask* task, int32_t n);
// One message line at pc and its '#'-code, added to the window unless it is a fourth
// line; false (the script stopped) when the script ends inside it.
bool Sim_ReadLine(SimScriptTask* task, int* lines);

// Opcode 0, the message: its lines follow the opcode and the command moves pc past
// them itself.
void Sim_OpMessage(SimScriptTask* task, const uint8_t* operands);

// The frame slide of the message (mode 1 in, 2 out). False when no task was free; the
// frame is then put at its end at once.
bool Sim_StartFrameSlide(SimScriptTask* task, uint16_t mode);
