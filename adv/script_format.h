// The byte format of the story (archive 05) and map (archive 07) scripts, shared by
// both interpreters and by talvin-script: commands are '#', a 16-bit opcode and the
// opcode's fixed number of 16-bit operands; Shift-JIS text follows only the message
// and choice commands, with '#'-codes inside it. Everything here reads through a
// cursor that never leaves the loaded bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ScriptKey.h"

constexpr int SCRIPT_OPCODE_COUNT = 147;  // story scripts: opcodes 0 to 146
constexpr int SIM_OPCODE_COUNT = 132;     // map scripts: opcodes 0 to 131
constexpr uint32_t SCRIPT_BUFFER_SIZE = 65536;
constexpr int SCRIPT_READ_MARKS = 4096;  // story script numbers that have a read mark

constexpr uint8_t SCRIPT_MARK = 0x23;  // '#': starts every command and inline code

constexpr uint16_t SCRIPT_OP_MESSAGE = 0;
constexpr uint16_t SCRIPT_OP_CHOICE = 31;
constexpr uint16_t SCRIPT_OP_END = 33;

// Inline codes. They share their numbers with opcodes that have no operands, so the
// resume scan, which reads every '#' as a command, steps over them.
constexpr uint16_t SCRIPT_CODE_MESSAGE_END = 1;
constexpr uint16_t SCRIPT_CODE_LINE = 2;   // a line without a pause; also after each choice
constexpr uint16_t SCRIPT_CODE_PAUSE = 3;  // a line after which the window waits for a click
constexpr uint16_t SCRIPT_CODE_CHOICES_END = 32;

constexpr int SCRIPT_MESSAGE_LINES = 3;
constexpr int SCRIPT_CHOICES = 4;
constexpr int SCRIPT_TEXT_CHARS = 50;  // two-byte characters per line or choice

// Operands per opcode (the map interpreter uses the first 132).
extern const int16_t SCRIPT_ARG_COUNT[SCRIPT_OPCODE_COUNT];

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
