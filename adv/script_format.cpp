/*
 * Parses the script byte format declared in the header. ScriptCursor does bounds-checked reads:
 * raw 16-bit values, '#'-prefixed codes, and text up to the next '#'. ScriptReadCommand uses it to
 * read one opcode and step over that opcode's operands. ScriptReadMessage and ScriptReadChoices
 * then read the text that follows a message or choice command. Each reader returns a ScriptFault,
 * and ScriptFaultText turns that fault into a sentence.
 */
#include "adv/script_format.h"

#include <cstring>

#include "platform/LibFileSystem.h"

bool ScriptCursor::Skip(uint32_t n) {
  // Comparing with size_ - pos_ cannot overflow the way pos_ + n could; pos_ never exceeds size_.
  // Example: size 10, pos 8, n 3 fails because only 2 bytes remain.
  if (n > size_ - pos_) return false;
  pos_ += n;
  return true;
}

bool ScriptCursor::ReadU16(uint16_t* out) {
  if (size_ - pos_ < 2) return false;
  *out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool ScriptCursor::ReadCode(uint16_t* out) {
  if (size_ - pos_ < 3 || data_[pos_] != SCRIPT_MARK) return false;
  *out = static_cast<uint16_t>(data_[pos_ + 1] | (data_[pos_ + 2] << 8));
  pos_ += 3;
  return true;
}

bool ScriptCursor::ReadText(const uint8_t** text, uint32_t* bytes) {
  // With nothing left, memchr searches 0 bytes and finds no mark. If the cursor already stands on
  // '#', the text is empty (0 bytes).
  const void* mark = std::memchr(data_ + pos_, SCRIPT_MARK, size_ - pos_);
  if (!mark) return false;
  const uint32_t end = static_cast<uint32_t>(static_cast<const uint8_t*>(mark) - data_);
  *text = data_ + pos_;
  *bytes = end - pos_;
  pos_ = end;
  return true;
}

const char* ScriptFaultText(ScriptFault fault) {
  switch (fault) {
    case ScriptFault::None: return "no fault";
    case ScriptFault::NoMark: return "a command does not start with '#'";
    case ScriptFault::CutOff: return "the script ends inside a command or its text";
    case ScriptFault::BadOpcode: return "opcode out of range";
    case ScriptFault::TooManyLines: return "a message has more than 3 lines";
    case ScriptFault::LineTooLong: return "a message line has more than 50 characters";
    case ScriptFault::TooManyChoices: return "a choice list has more than 4 choices";
    case ScriptFault::ChoiceTooLong: return "a choice has more than 50 characters";
    case ScriptFault::NoChoices: return "a choice list has no choice";
    case ScriptFault::ChoicesNotClosed: return "a choice list is not closed by code 32";
  }
  return "unknown fault";
}

ScriptFault ScriptReadCommand(ScriptCursor& cursor, int opcode_count, uint16_t* opcode,
                              const uint8_t** operands) {
  // AtEnd is checked first, so an exhausted script reports CutOff rather than NoMark.
  if (cursor.AtEnd()) return ScriptFault::CutOff;
  if (!cursor.AtMark()) return ScriptFault::NoMark;
  uint16_t op = 0;
  if (!cursor.ReadCode(&op)) return ScriptFault::CutOff;
  // This range check runs before SCRIPT_ARG_COUNT is indexed.
  if (op >= opcode_count) return ScriptFault::BadOpcode;
  const uint8_t* first = cursor.Here();
  // Each operand is 2 bytes; opcode 4 has 3 operands, so 6 bytes are skipped. On failure the
  // cursor stays just after the opcode.
  if (!cursor.Skip(2u * static_cast<uint32_t>(SCRIPT_ARG_COUNT[op]))) return ScriptFault::CutOff;
  *opcode = op;
  *operands = first;
  return ScriptFault::None;
}

namespace {

// One text run and the code after it.
ScriptFault ReadTextAndCode(ScriptCursor& c, ScriptText* out) {
  if (!c.ReadText(&out->text, &out->bytes)) return ScriptFault::CutOff;
  if (!c.ReadCode(&out->code)) return ScriptFault::CutOff;
  return ScriptFault::None;
}

}  // namespace

ScriptFault ScriptReadMessage(ScriptCursor& c, ScriptMessage* out) {
  out->count = 0;
  out->ignored_runs = 0;
  for (;;) {
    while (!c.AtMark()) {
      ScriptText line{};
      if (ReadTextAndCode(c, &line) != ScriptFault::None) return ScriptFault::CutOff;
      // The check runs after a line is read, so a fourth line reports TooManyLines.
      if (out->count == SCRIPT_MESSAGE_LINES) return ScriptFault::TooManyLines;
      // Characters are two bytes: 100 bytes is 50 characters and passes, while 102 bytes fails.
      if (line.bytes / 2 > SCRIPT_TEXT_CHARS) return ScriptFault::LineTooLong;
      out->lines[out->count++] = line;
    }
    uint16_t code = 0;
    if (!c.ReadCode(&code)) return ScriptFault::CutOff;
    if (code == SCRIPT_CODE_MESSAGE_END) return ScriptFault::None;
    // Any other code here starts a run that swallows every code after it, 1
    // included; a line must follow.
    ++out->ignored_runs;
    // Every following code is consumed; then at least one byte must remain for the next line.
    while (c.AtMark())
      if (!c.ReadCode(&code)) return ScriptFault::CutOff;
    if (c.AtEnd()) return ScriptFault::CutOff;
  }
}

ScriptFault ScriptReadChoices(ScriptCursor& c, ScriptChoices* out) {
  out->count = 0;
  out->closing = 0;
  while (!c.AtMark()) {
    ScriptText choice{};
    if (ReadTextAndCode(c, &choice) != ScriptFault::None) return ScriptFault::CutOff;
    if (out->count == SCRIPT_CHOICES) return ScriptFault::TooManyChoices;
    if (choice.bytes / 2 > SCRIPT_TEXT_CHARS) return ScriptFault::ChoiceTooLong;
    out->choices[out->count++] = choice;
  }
  // The closing code is checked before the count, so an empty list with a wrong code reports
  // ChoicesNotClosed.
  if (!c.ReadCode(&out->closing)) return ScriptFault::CutOff;
  if (out->closing != SCRIPT_CODE_CHOICES_END) return ScriptFault::ChoicesNotClosed;
  if (out->count == 0) return ScriptFault::NoChoices;
  return ScriptFault::None;
}

void ScriptScramble(uint8_t* bytes, size_t count) {
  // A zero count skips the library call.
  if (count > 0) LibFileSystem::Descramble(bytes, count, kScriptKey);
}
