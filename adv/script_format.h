// The byte format of the story (archive 05) and map (archive 07) scripts, shared by
// both interpreters and by talvin-script: commands are '#', a 16-bit opcode and the
// opcode's fixed number of 16-bit operands; Shift-JIS text follows only the message
// and choice commands, with '#'-codes inside it. Everything here reads through a
// cursor that never leaves the loaded bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/ScriptKey.h"

constexpr int SCRIPT_OPCODE_COUNT = 147;  // story scripts: opcodes 0 to 146
constexpr int SIM_OPCODE_COUNT = 132;     // map scripts: opcodes 0 to 131
constexpr uint32_t SCRIPT_BUFFER_SIZE = 65536;
constexpr int SCRIPT_READ_MARKS = 4096;  // story script numbers that have a read mark

constexpr uint8_t SCRIPT_MARK = 0x23;  // '#': starts every command and inline code

// Inline codes. They share their numbers with opcodes that have no operands, so the
// resume scan, which reads every '#' as a command, steps over them.
constexpr uint16_t SCRIPT_CODE_MESSAGE_END = 1;
constexpr uint16_t SCRIPT_CODE_LINE = 2;   // a line without a pause; also after each choice
constexpr uint16_t SCRIPT_CODE_PAUSE = 3;  // a line after which the window waits for a click
constexpr uint16_t SCRIPT_CODE_CHOICES_END = 32;

constexpr int SCRIPT_MESSAGE_LINES = 3;
constexpr int SCRIPT_CHOICES = 4;
constexpr int SCRIPT_TEXT_CHARS = 50;  // two-byte characters per line or choice

// Who supplies an opcode's handler. The interpreter runs its own commands (with the
// map's handlers it shares) and passes the scene's over with their operands until
// the story scene hands in its table.
enum class ScriptOwner : uint8_t {
  Interpreter,  // the story interpreter (talvin_adv)
  Scene,        // the story scene: picture stack, layer view, effects and camera
};

// Every story opcode, once, in opcode order: X(number, NAME, mnemonic, operands, owner).
// The opcode enumerators, the operand counts, the owners and talvin-script's names
// all come from these rows; each owner's handler table is checked against them when
// it is compiled. Map scripts use the first 132 rows with the same operand counts.
// clang-format off
#define SCRIPT_OPCODE_ROWS(X) \
  X(  0, MESSAGE,             "msg",                  0, Interpreter) \
  X(  1, NOP1,                "nop1",                 0, Interpreter) \
  X(  2, NOP2,                "nop2",                 0, Interpreter) \
  X(  3, NOP3,                "nop3",                 0, Interpreter) \
  X(  4, CAM_GLIDE,           "cam_glide",            3, Scene      ) \
  X(  5, SLOT_CHARA,          "slot_chara",           2, Scene      ) \
  X(  6, SLOT_POSE,           "slot_pose",            2, Scene      ) \
  X(  7, BG,                  "bg",                   1, Scene      ) \
  X(  8, SLOT_SHOW,           "slot_show",            1, Scene      ) \
  X(  9, SLOT_HIDE,           "slot_hide",            1, Scene      ) \
  X( 10, SLOT_FADEIN,         "slot_fadein",          2, Scene      ) \
  X( 11, SLOT_FADEOUT,        "slot_fadeout",         2, Scene      ) \
  X( 12, LAYER_FADEIN,        "layer_fadein",         1, Scene      ) \
  X( 13, LAYER_FADEOUT,       "layer_fadeout",        1, Scene      ) \
  X( 14, PLATE_SELECT,        "plate_select",         1, Scene      ) \
  X( 15, PLATE_SHOW,          "plate_show",           0, Scene      ) \
  X( 16, PLATE_HIDE,          "plate_hide",           0, Scene      ) \
  X( 17, SLOT_POS,            "slot_pos",             3, Scene      ) \
  X( 18, SLOT_HEIGHT,         "slot_height",          2, Scene      ) \
  X( 19, CAM_TO,              "cam_to",               3, Scene      ) \
  X( 20, TEX_SCROLL,          "tex_scroll",           2, Scene      ) \
  X( 21, BGM,                 "bgm",                  1, Interpreter) \
  X( 22, SE,                  "se",                   1, Interpreter) \
  X( 23, WAITMODE,            "waitmode",             1, Interpreter) \
  X( 24, OVL_SHOW,            "ovl_show",             2, Scene      ) \
  X( 25, OVL_COLOR,           "ovl_color",            4, Scene      ) \
  X( 26, OVL_ALPHA,           "ovl_alpha",            2, Scene      ) \
  X( 27, OVL_FILTER,          "ovl_filter",           2, Scene      ) \
  X( 28, OVL_ALPHA_STEP,      "ovl_alpha_step",       3, Scene      ) \
  X( 29, SLOT_MOVE,           "slot_move",            4, Scene      ) \
  X( 30, WAIT,                "wait",                 1, Interpreter) \
  X( 31, CHOICE,              "choice",               0, Interpreter) \
  X( 32, NOP32,               "nop32",                0, Interpreter) \
  X( 33, END,                 "end",                  0, Interpreter) \
  X( 34, WAIT_EFFECTS,        "wait_effects",         0, Interpreter) \
  X( 35, CAM_MOVE,            "cam_move",             3, Scene      ) \
  X( 36, SLOT_SCREENPOS,      "slot_screenpos",       3, Scene      ) \
  X( 37, ORIGIN,              "origin",               2, Scene      ) \
  X( 38, CAM_SWAY,            "cam_sway",             4, Scene      ) \
  X( 39, CAM_TO_ORIGIN,       "cam_to_origin",        3, Scene      ) \
  X( 40, TEX_STOP,            "tex_stop",             0, Scene      ) \
  X( 41, TEX_WAVE,            "tex_wave",             5, Scene      ) \
  X( 42, TEX_STOP_B,          "tex_stop_b",           0, Scene      ) \
  X( 43, JUMP,                "jump",                 1, Interpreter) \
  X( 44, JUMP_CHOICE,         "jump_choice",          4, Interpreter) \
  X( 45, PARAM_ADD_POPUP,     "param_add_popup",      3, Interpreter) \
  X( 46, FLAG,                "flag",                 2, Interpreter) \
  X( 47, JUMP_IF,             "jump_if",              3, Interpreter) \
  X( 48, SKIP_END,            "skip_end",             0, Interpreter) \
  X( 49, TINT_SCENE,          "tint_scene",           3, Scene      ) \
  X( 50, TINT_LAYER,          "tint_layer",           3, Scene      ) \
  X( 51, TINT_SLOTS,          "tint_slots",           3, Scene      ) \
  X( 52, OVL_FADEIN,          "ovl_fadein",           3, Scene      ) \
  X( 53, OVL_FADETO,          "ovl_fadeto",           3, Scene      ) \
  X( 54, BGM_STOP,            "bgm_stop",             0, Interpreter) \
  X( 55, TILT,                "tilt",                 1, Scene      ) \
  X( 56, SLOT_DEPTH,          "slot_depth",           2, Scene      ) \
  X( 57, EVENT,               "event",                2, Scene      ) \
  X( 58, SLOT_MOVE_STEPPED,   "slot_move_stepped",    5, Scene      ) \
  X( 59, CROSSFADE,           "crossfade",            7, Scene      ) \
  X( 60, COMBINE,             "combine",              2, Interpreter) \
  X( 61, OVL_PULSE,           "ovl_pulse",            4, Scene      ) \
  X( 62, OVL_PULSE_STOP,      "ovl_pulse_stop",       0, Scene      ) \
  X( 63, ZOOM,                "zoom",                 2, Scene      ) \
  X( 64, ZOOM_ADD,            "zoom_add",             2, Scene      ) \
  X( 65, SLOT_PIVOT,          "slot_pivot",           3, Scene      ) \
  X( 66, SLOT_SCALE,          "slot_scale",           3, Scene      ) \
  X( 67, SLOT_SCALE_ADD,      "slot_scale_add",       3, Scene      ) \
  X( 68, SLOT_ROT,            "slot_rot",             2, Scene      ) \
  X( 69, SLOT_ROT_ADD,        "slot_rot_add",         2, Scene      ) \
  X( 70, SE_LOOP,             "se_loop",              1, Interpreter) \
  X( 71, SE_LOOP_STOP,        "se_loop_stop",         1, Interpreter) \
  X( 72, VOICE,               "voice",                1, Interpreter) \
  X( 73, VOICE_STOP,          "voice_stop",           0, Interpreter) \
  X( 74, SLOT_ALPHA,          "slot_alpha",           2, Scene      ) \
  X( 75, SLOT_ALPHA_STEP,     "slot_alpha_step",      3, Scene      ) \
  X( 76, SLOT_SCALE_ANIM,     "slot_scale_anim",      4, Scene      ) \
  X( 77, ZOOM_ANIM,           "zoom_anim",            3, Scene      ) \
  X( 78, GHOST,               "ghost",                1, Scene      ) \
  X( 79, GHOST_OFFSET,        "ghost_offset",         2, Scene      ) \
  X( 80, GHOST_OFFSET_ADD,    "ghost_offset_add",     2, Scene      ) \
  X( 81, GHOST_OFFSET_ANIM,   "ghost_offset_anim",    3, Scene      ) \
  X( 82, SCROLL,              "scroll",               2, Scene      ) \
  X( 83, SCROLL_CENTER,       "scroll_center",        2, Scene      ) \
  X( 84, SLOT_PAIR,           "slot_pair",            2, Scene      ) \
  X( 85, SHAKE,               "shake",                5, Scene      ) \
  X( 86, SHAKE_STOP,          "shake_stop",           0, Scene      ) \
  X( 87, WIPE,                "wipe",                 8, Scene      ) \
  X( 88, WIPE_BLACK,          "wipe_black",           1, Scene      ) \
  X( 89, CLOCKWIPE,           "clockwipe",            7, Scene      ) \
  X( 90, WIPE_BG0,            "wipe_bg0",             1, Scene      ) \
  X( 91, EVENT_BATTLE,        "event_battle",         1, Interpreter) \
  X( 92, REPLAY_END,          "replay_end",           0, Interpreter) \
  X( 93, WINDOW,              "window",               1, Interpreter) \
  X( 94, NOP94,               "nop94",                2, Interpreter) \
  X( 95, IGNORE95,            "ignore95",             1, Interpreter) \
  X( 96, SLOT_FILTER,         "slot_filter",          2, Scene      ) \
  X( 97, MSG_CLEAR,           "msg_clear",            0, Interpreter) \
  X( 98, STAGE_BY_CHOICE,     "stage_by_choice",      4, Interpreter) \
  X( 99, STAGE,               "stage",                1, Interpreter) \
  X(100, FLAG_PARAM,          "flag_param",           5, Interpreter) \
  X(101, JUMP_FLAGS,          "jump_flags",          10, Interpreter) \
  X(102, JUMP_FIRST_FLAG,     "jump_first_flag",     15, Interpreter) \
  X(103, SQUADS_RECOVER,      "squads_recover",       0, Interpreter) \
  X(104, MARGINS,             "margins",              5, Scene      ) \
  X(105, DROP_NEXT_MSG,       "drop_next_msg",        0, Interpreter) \
  X(106, SLOT_BLEND,          "slot_blend",           2, Scene      ) \
  X(107, SAVE_OFFER,          "save_offer",           0, Interpreter) \
  X(108, TO_STATUS,           "to_status",            2, Interpreter) \
  X(109, TO_SQUAD_EDIT,       "to_squad_edit",        2, Interpreter) \
  X(110, FLAG_NOT,            "flag_not",             2, Interpreter) \
  X(111, BATTLE_UNIT,         "battle_unit",          8, Interpreter) \
  X(112, BATTLE_SETUP,        "battle_setup",         4, Interpreter) \
  X(113, CHARA_SLOT_LOCK,     "chara_slot_lock",      2, Interpreter) \
  X(114, SQUAD_MEMBER,        "squad_member",         3, Interpreter) \
  X(115, CHARA_JOIN,          "chara_join",           2, Interpreter) \
  X(116, FORMATION_SAVE,      "formation_save",       0, Interpreter) \
  X(117, FORMATION_RESTORE,   "formation_restore",    0, Interpreter) \
  X(118, REMOVE_CHARAS_14_22, "remove_charas_14_22",  0, Interpreter) \
  X(119, SCRIPTED_BATTLE,     "scripted_battle",      9, Interpreter) \
  X(120, SQUAD_ACTED,         "squad_acted",          2, Interpreter) \
  X(121, FLAG_PRESENT,        "flag_present",         2, Interpreter) \
  X(122, CHAPTER,             "chapter",              1, Interpreter) \
  X(123, TO_MOVIE,            "to_movie",             1, Interpreter) \
  X(124, TO_TITLE,            "to_title",             0, Interpreter) \
  X(125, TO_ENDING,           "to_ending",            1, Interpreter) \
  X(126, UNLOCK_FACILITY,     "unlock_facility",      2, Interpreter) \
  X(127, UNLOCK_TRAINING,     "unlock_training",      2, Interpreter) \
  X(128, PARAM_ADD,           "param_add",            3, Interpreter) \
  X(129, SQUAD_LOCK,          "squad_lock",           2, Interpreter) \
  X(130, SQUAD_POINT,         "squad_point",          2, Interpreter) \
  X(131, MAP_VIEW,            "map_view",             1, Interpreter) \
  X(132, CHARA_UNSQUAD,       "chara_unsquad",        1, Interpreter) \
  X(133, BASE_OWNER,          "base_owner",           2, Interpreter) \
  X(134, STORY_VALUE,         "story_value",          2, Interpreter) \
  X(135, MANA_ADD,            "mana_add",             2, Interpreter) \
  X(136, CHARA3_BASE,         "chara3_base",          1, Interpreter) \
  X(137, CHARA6_BASE,         "chara6_base",          1, Interpreter) \
  X(138, SECOND_FORMS,        "second_forms",         0, Interpreter) \
  X(139, MAP_HIDDEN,          "map_hidden",           1, Interpreter) \
  X(140, EXTRA_SQUADS,        "extra_squads",         1, Interpreter) \
  X(141, FORMATION_LOCK,      "formation_lock",       1, Interpreter) \
  X(142, FACILITY_ADD,        "facility_add",         3, Interpreter) \
  X(143, FACILITY_REMOVE,     "facility_remove",      2, Interpreter) \
  X(144, MENU_RESTRICT,       "menu_restrict",        1, Interpreter) \
  X(145, MAP_SETUP,           "map_setup",            1, Interpreter) \
  X(146, CHARA_CLASS8,        "chara_class8",         1, Interpreter)
// clang-format on

enum ScriptOpcode : uint16_t {
#define SCRIPT_OPCODE_ENUMERATOR(number, name, mnemonic, operands, owner) SCRIPT_OP_##name = number,
  SCRIPT_OPCODE_ROWS(SCRIPT_OPCODE_ENUMERATOR)
#undef SCRIPT_OPCODE_ENUMERATOR
};

struct ScriptOpcodeInfo {
  uint16_t opcode;
  const char* mnemonic;  // talvin-script's name of the command
  int16_t operands;
  ScriptOwner owner;
};

inline constexpr ScriptOpcodeInfo SCRIPT_OPCODES[] = {
#define SCRIPT_OPCODE_INFO(number, name, mnemonic, operands, owner) \
  {number, mnemonic, operands, ScriptOwner::owner},
    SCRIPT_OPCODE_ROWS(SCRIPT_OPCODE_INFO)
#undef SCRIPT_OPCODE_INFO
};

// Operands per opcode (the map interpreter uses the first 132).
inline constexpr int16_t SCRIPT_ARG_COUNT[] = {
#define SCRIPT_OPCODE_OPERANDS(number, name, mnemonic, operands, owner) operands,
    SCRIPT_OPCODE_ROWS(SCRIPT_OPCODE_OPERANDS)
#undef SCRIPT_OPCODE_OPERANDS
};

namespace script_format_detail {
constexpr bool RowsInOrderWithDistinctNames() {
  for (int i = 0; i < SCRIPT_OPCODE_COUNT; ++i) {
    if (SCRIPT_OPCODES[i].opcode != i) return false;
    for (int j = 0; j < i; ++j)
      if (std::string_view(SCRIPT_OPCODES[i].mnemonic) == SCRIPT_OPCODES[j].mnemonic) return false;
  }
  return true;
}
}  // namespace script_format_detail
static_assert(std::size(SCRIPT_OPCODES) == SCRIPT_OPCODE_COUNT &&
                  std::size(SCRIPT_ARG_COUNT) == SCRIPT_OPCODE_COUNT,
              "one row per opcode");
static_assert(script_format_detail::RowsInOrderWithDistinctNames(),
              "the rows run 0 to 146 in order, each with a name of its own");

// The commands that act on the map, once, in opcode order: X(number, NAME, mnemonic).
// A map script's opcode keeps its story row's operand count; every opcode below 132
// without a row here does nothing on the map. The map's handler list is checked
// against these rows when it is compiled. Where a command means something else on the
// map its name and mnemonic are the map's own (talvin-script takes both names in map
// scripts); elsewhere the mnemonic is the story row's.
// clang-format off
#define SIM_OPCODE_ROWS(X) \
  X(  0, MESSAGE,             "msg"                ) \
  X(  5, SLOT_CHARA,          "slot_chara"         ) \
  X(  6, SLOT_POSE,           "slot_pose"          ) \
  X(  8, SLOT_SHOW,           "slot_show"          ) \
  X(  9, SLOT_HIDE,           "slot_hide"          ) \
  X( 10, SLOT_FADEIN,         "slot_fadein"        ) \
  X( 11, SLOT_FADEOUT,        "slot_fadeout"       ) \
  X( 17, SLOT_POS,            "slot_pos"           ) \
  X( 21, BGM,                 "bgm"                ) \
  X( 22, SE,                  "se"                 ) \
  X( 30, WAIT,                "wait"               ) \
  X( 33, END,                 "end"                ) \
  X( 36, SLOT_SCREENPOS,      "slot_screenpos"     ) \
  X( 43, JUMP,                "jump"               ) \
  X( 46, FLAG,                "flag"               ) \
  X( 47, JUMP_IF,             "jump_if"            ) \
  X( 70, SE_LOOP,             "se_loop"            ) \
  X( 71, SE_LOOP_STOP,        "se_loop_stop"       ) \
  X( 72, VOICE,               "voice"              ) \
  X( 73, VOICE_STOP,          "voice_stop"         ) \
  X( 74, SLOT_ALPHA,          "slot_alpha"         ) \
  X( 75, SLOT_ALPHA_STEP,     "slot_alpha_step"    ) \
  X( 92, STOP_POINT,          "stop_point"         ) \
  X( 93, FRAME,               "frame"              ) \
  X( 94, TINT,                "tint"               ) \
  X( 95, IGNORE95,            "ignore95"           ) \
  X( 97, MSG_CLEAR,           "msg_clear"          ) \
  X( 99, STAGE,               "stage"              ) \
  X(100, FLAG_PARAM,          "flag_param"         ) \
  X(102, JUMP_FIRST_FLAG,     "jump_first_flag"    ) \
  X(116, FORMATION_SAVE,      "formation_save"     ) \
  X(117, FORMATION_RESTORE,   "formation_restore"  ) \
  X(118, REMOVE_CHARAS_14_22, "remove_charas_14_22") \
  X(126, UNLOCK_FACILITY,     "unlock_facility"    ) \
  X(127, UNLOCK_TRAINING,     "unlock_training"    ) \
  X(131, LOOK_AT_POINT,       "look_at_point"      )
// clang-format on

enum SimOpcode : uint16_t {
#define SIM_OPCODE_ENUMERATOR(number, name, mnemonic) SIM_OP_##name = number,
  SIM_OPCODE_ROWS(SIM_OPCODE_ENUMERATOR)
#undef SIM_OPCODE_ENUMERATOR
};

struct SimOpcodeInfo {
  uint16_t opcode;
  const char* mnemonic;  // talvin-script's name of the command in a map script
};

inline constexpr SimOpcodeInfo SIM_OPCODES[] = {
#define SIM_OPCODE_INFO(number, name, mnemonic) {number, mnemonic},
    SIM_OPCODE_ROWS(SIM_OPCODE_INFO)
#undef SIM_OPCODE_INFO
};

namespace script_format_detail {
// In order below 132; each mnemonic is its story row's or one that no story row has,
// so that a name in a map script stands for one opcode.
constexpr bool SimRowsInOrderWithTheirNames() {
  int previous = -1;
  for (const SimOpcodeInfo& row : SIM_OPCODES) {
    if (row.opcode <= previous || row.opcode >= SIM_OPCODE_COUNT) return false;
    previous = row.opcode;
    for (const SimOpcodeInfo& other : SIM_OPCODES)
      if (other.opcode != row.opcode && std::string_view(row.mnemonic) == other.mnemonic) return false;
    if (std::string_view(row.mnemonic) == SCRIPT_OPCODES[row.opcode].mnemonic) continue;
    for (const ScriptOpcodeInfo& story : SCRIPT_OPCODES)
      if (std::string_view(row.mnemonic) == story.mnemonic) return false;
  }
  return true;
}
}  // namespace script_format_detail
static_assert(
    script_format_detail::SimRowsInOrderWithTheirNames(),
    "the map's rows run in opcode order below 132, each named as its story row or by a name of its own");

// A command handler: the interpreter's record and a pointer to operand 0, read in
// place. A text-bearing handler moves the read position past its text itself.
template <typename Record>
using ScriptHandler = void (*)(Record* record, const uint8_t* operands);

inline uint16_t ScriptOperandU16(const uint8_t* operands, int i) {
  return static_cast<uint16_t>(operands[2 * i] | (operands[2 * i + 1] << 8));
}
inline int16_t ScriptOperandS16(const uint8_t* operands, int i) {
  return static_cast<int16_t>(ScriptOperandU16(operands, i));
}

// A read position over loaded script bytes. Every read checks the size first and
// leaves the position unchanged when it fails.
class ScriptCursor {
 public:
  ScriptCursor(const uint8_t* data, uint32_t size, uint32_t position = 0)
      : data_(data), size_(size), pos_(position > size ? size : position) {}

  uint32_t Position() const { return pos_; }
  uint32_t Size() const { return size_; }
  const uint8_t* Here() const { return data_ + pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool AtMark() const { return pos_ < size_ && data_[pos_] == SCRIPT_MARK; }

  bool Skip(uint32_t n);
  bool ReadU16(uint16_t* out);
  // '#' and its 16-bit value (a command's opcode or an inline code).
  bool ReadCode(uint16_t* out);
  // The text from here up to the next '#', which must exist; the '#' stays unread.
  bool ReadText(const uint8_t** text, uint32_t* bytes);

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t pos_;
};

enum class ScriptFault {
  None,
  NoMark,            // a command must start with '#'
  CutOff,            // the script ends inside a command, its operands or its text
  BadOpcode,         // past the interpreter's opcode range
  TooManyLines,      // more than 3 lines in a message
  LineTooLong,       // more than 50 characters in a line
  TooManyChoices,    // more than 4 choices
  ChoiceTooLong,     // more than 50 characters in a choice
  NoChoices,         // a choice list without a choice
  ChoicesNotClosed,  // the code after the last choice is not 32
};
const char* ScriptFaultText(ScriptFault fault);

// One command at the cursor: opcode and operand pointer; the cursor ends after the
// operands. opcode_count bounds the opcodes (147 or 132).
ScriptFault ScriptReadCommand(ScriptCursor& cursor, int opcode_count, uint16_t* opcode,
                              const uint8_t** operands);

struct ScriptText {
  const uint8_t* text;  // into the script, not terminated
  uint32_t bytes;
  uint16_t code;  // the line-end code, or the code after a choice
};

// The text of a message command, from just after its opcode to just after its end
// code. ignored_runs counts the runs of codes after a line-end code that the
// format skips (a well-formed script from talvin-script has none).
struct ScriptMessage {
  ScriptText lines[SCRIPT_MESSAGE_LINES];
  int count;
  int ignored_runs;
};
ScriptFault ScriptReadMessage(ScriptCursor& cursor, ScriptMessage* out);

// The choices of a choice command, from just after its opcode to just after code 32.
// On ChoicesNotClosed the cursor stands after the wrong code and *closing holds it.
struct ScriptChoices {
  ScriptText choices[SCRIPT_CHOICES];
  int count;
  uint16_t closing;
};
ScriptFault ScriptReadChoices(ScriptCursor& cursor, ScriptChoices* out);

// Applies or removes the scrambling of stored scripts (its own inverse).
void ScriptScramble(uint8_t* bytes, size_t count);
