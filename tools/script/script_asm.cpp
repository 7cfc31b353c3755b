/*
 * Assembles readable script text into byte scripts for one archive and turns byte scripts back
 * into that text. assemble feeds every source in order to one Assembler. Source splits a source
 * into lines and hands .script lines to StartScript, msg and choice blocks to Text, and other
 * lines to Command. Each of these appends SCRIPT_MARK-led 16-bit codes to the open script.
 * EndScript checks and stores that script when the next one starts or the source ends. Jump
 * operands are only collected along the way; Finish checks them against the script numbers of all
 * sources. Every problem becomes a diagnostic, and any error makes the result not ok.
 */
#include "tools/script/script_asm.h"

#include <charconv>
#include <set>

#include "adv/script_format.h"
#include "host/os/text.h"

namespace script_asm {
namespace {

// Map scripts name the commands whose meaning on the map differs by the map's name
// (the map's rows, SIM_OPCODES); the story names stay accepted there.
const char* MnemonicIn(int opcode, int archive) {
  // On the map, an opcode with no row in SIM_OPCODES falls back to its story name.
  if (archive == kSimArchive)
    for (const SimOpcodeInfo& m : SIM_OPCODES)
      if (m.opcode == opcode) return m.mnemonic;
  return SCRIPT_OPCODES[opcode].mnemonic;
}

// Map names are tried first, so a map name that is also a story name gives the map opcode;
// otherwise the story table decides, and Command rejects any result not below the archive's opcode
// count.
std::optional<int> OpcodeIn(std::string_view name, int archive) {
  if (archive == kSimArchive)
    for (const SimOpcodeInfo& m : SIM_OPCODES)
      if (name == m.mnemonic) return m.opcode;
  return opcode_of(name);
}

// The window shows this many characters of a line, the choice menu this many of a
// choice; longer texts fit the record but are cut on screen.
constexpr int kShownLineChars = 28;
constexpr int kShownChoiceChars = 36;

// These are the commands the interpreter does not fall through; EndScript requires each script's
// last command to be one of them.
bool IsTerminating(int op) {
  return op == SCRIPT_OP_END || op == SCRIPT_OP_JUMP || op == SCRIPT_OP_JUMP_CHOICE ||
         op == SCRIPT_OP_JUMP_IF || op == SCRIPT_OP_JUMP_FLAGS || op == SCRIPT_OP_JUMP_FIRST_FLAG;
}

// Little-endian: 0x1234 is written as 34 12.
void Put16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Each command and each line-end code begins with SCRIPT_MARK, followed by its 16-bit number.
void PutCode(Bytes& out, uint16_t code) {
  out.push_back(SCRIPT_MARK);
  Put16(out, code);
}

// Strips spaces, tabs and carriage returns at both ends, so lines with CRLF endings read the same;
// an all-blank line becomes empty.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Splits on runs of spaces and tabs and never returns an empty piece, so a non-empty trimmed line
// gives at least one word.
std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Decimal (with an optional '-') or 0x hexadecimal.
std::optional<long> ParseNumber(std::string_view t) {
  // "-0x10" gives -16: the sign is taken first, then the prefix. A lone "-" gives nullopt, and so
  // does "0x" (read as decimal, it leaves the x unread), since from_chars must consume the whole
  // token.
  long value = 0;
  int base = 10;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, base);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return negative ? -value : value;
}

// A jump operand kept with the place it was written, checked in Finish once every script number is
// known.
struct JumpRef {
  int target;
  std::string file;
  int line;
};

// The script being assembled; last_op holds the last command written, and its -1 while the script
// is empty counts as not terminating.
struct Script {
  int number = -1;
  std::string file;
  int line = 0;
  Bytes bytes;
  int last_op = -1;
};

// One assembler serves one archive and may take several sources; script numbers and jump
// references are shared across all of them, and Finish, called once at the end, moves the result
// out.
class Assembler {
 public:
  explicit Assembler(int archive) : archive_(archive) {}

  void Source(const script_asm::Source& source);
  Result Finish();

 private:
  enum class Block { None, Message, Choice };

  void Error(int line, std::string message) { Add(line, false, std::move(message)); }
  void Warn(int line, std::string message) { Add(line, true, std::move(message)); }
  // Every diagnostic is tagged with the current source's name; any error makes the whole result
  // fail, a warning never does.
  void Add(int line, bool warning, std::string message) {
    result_.diagnostics.push_back({file_, line, warning, std::move(message)});
    if (!warning) failed_ = true;
  }
  void StartScript(int line, const std::vector<std::string_view>& words);
  void EndScript();
  void Command(int line, const std::vector<std::string_view>& words);
  void Text(int line, std::string_view text);
  // The text as CP932 with two-byte characters only; nullopt after an error.
  std::optional<std::string> Cp932(int line, std::string_view utf8);

  int archive_;
  int opcode_count() const { return archive_ == kSimArchive ? SIM_OPCODE_COUNT : SCRIPT_OPCODE_COUNT; }
  std::string file_;
  Result result_;
  bool failed_ = false;
  std::optional<Script> current_;
  // While a block is open, each non-comment line is its text until end; block_line_ is where it
  // opened, for the unclosed-block error, and block_items_ counts its lines or choices.
  Block block_ = Block::None;
  int block_line_ = 0;
  int block_items_ = 0;
  int last_pause_line_ = 0;  // the line of the block's last text when it pauses, else 0
  std::vector<JumpRef> jumps_;
  // Script number to the file and line of its .script, used both for duplicate errors and for jump
  // checks.
  std::map<int, std::pair<std::string, int>> defined_;
};

void Assembler::Source(const script_asm::Source& source) {
  file_ = source.name;
  std::string_view text = source.text;
  int line_no = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    // The last line needs no newline, and a final newline adds no extra empty line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    std::string_view line = Trim(raw);
    // Inside a block, ';' marks a comment only at the start of a line; anywhere else it is part of
    // the text.
    if (block_ != Block::None) {
      if (line.empty() || line[0] == ';') continue;
      if (line == "end") {
        if (block_items_ == 0)
          Error(line_no,
                block_ == Block::Message ? "a message needs a line" : "a choice list needs a choice");
        // The end of a message already waits for a click; a pause just before it is a
        // second wait with nothing new shown, a click the player seems to lose.
        if (last_pause_line_ != 0)
          Warn(last_pause_line_, "/p on a message's last line makes the player click twice");
        // The end code is written even after errors in the block. The block's own opcode becomes
        // last_op, so a script that ends on a block is reported as not terminating.
        if (current_)
          PutCode(current_->bytes,
                  block_ == Block::Message ? SCRIPT_CODE_MESSAGE_END : SCRIPT_CODE_CHOICES_END);
        if (current_) current_->last_op = block_ == Block::Message ? SCRIPT_OP_MESSAGE : SCRIPT_OP_CHOICE;
        block_ = Block::None;
        continue;
      }
      Text(line_no, line);
      continue;
    }
    // Outside blocks, everything from ';' on is a comment.
    const size_t comment = line.find(';');
    if (comment != std::string_view::npos) line = Trim(line.substr(0, comment));
    if (line.empty()) continue;
    const auto words = Split(line);
    if (words[0] == ".script") {
      StartScript(line_no, words);
      continue;
    }
    // current_ is also empty after a rejected .script line, so each command after it is reported
    // here until a valid .script.
    if (!current_) {
      Error(line_no, "a command before the first .script line");
      continue;
    }
    if (words[0] == "msg" || words[0] == "choice") {
      if (words.size() != 1)
        Error(line_no, std::string(words[0]) + " takes no operands: its text follows in a block");
      block_ = words[0] == "msg" ? Block::Message : Block::Choice;
      block_line_ = line_no;
      block_items_ = 0;
      last_pause_line_ = 0;
      // The block's opcode is written with no operands; its lines and the end code follow as the
      // text lines and the end line arrive.
      PutCode(current_->bytes, block_ == Block::Message ? SCRIPT_OP_MESSAGE : SCRIPT_OP_CHOICE);
      continue;
    }
    Command(line_no, words);
  }
  // A block left open at the end of a source is closed here, so the next source starts outside any
  // block.
  if (block_ != Block::None) {
    Error(block_line_,
          block_ == Block::Message ? "message block not closed by end" : "choice block not closed by end");
    block_ = Block::None;
  }
  // A script never runs on across sources: it ends with its file.
  EndScript();
}

void Assembler::StartScript(int line, const std::vector<std::string_view>& words) {
  // The previous script is closed first even if this line is rejected, so a bad .script line
  // leaves no script open.
  EndScript();
  const auto number = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
  if (!number || *number < 0 || *number >= SCRIPT_READ_MARKS) {
    Error(line, ".script needs one script number from 0 to 4095");
    return;
  }
  const int n = static_cast<int>(*number);
  // The first definition wins; a second one is reported with the first one's place, and its body
  // then draws a no-script error for each command.
  const auto [it, fresh] = defined_.emplace(n, std::make_pair(file_, line));
  if (!fresh) {
    Error(line, "script " + std::to_string(n) + " is already defined at " + it->second.first + ":" +
                    std::to_string(it->second.second));
    return;
  }
  current_ = Script{n, file_, line, {}, -1};
}

void Assembler::EndScript() {
  if (!current_) return;
  Script s = std::move(*current_);
  current_.reset();
  const std::string name = "script " + std::to_string(s.number);
  // These diagnostics carry the line of the script's .script rather than the line being read,
  // which Error would use.
  if (!IsTerminating(s.last_op))
    result_.diagnostics.push_back(
        {s.file, s.line, false,
         name + " does not end with end or a jump (the interpreter would run past it)"});
  const uint32_t limit = SCRIPT_BUFFER_SIZE;
  if (s.bytes.size() > limit)
    result_.diagnostics.push_back(
        {s.file, s.line, false,
         name + " has " + std::to_string(s.bytes.size()) + " bytes, more than " + std::to_string(limit)});
  if (!IsTerminating(s.last_op) || s.bytes.size() > limit) failed_ = true;
  // The bytes are stored under the script's number even when it failed; the result's ok flag
  // carries the failure.
  result_.scripts[s.number] = std::move(s.bytes);
}

void Assembler::Command(int line, const std::vector<std::string_view>& words) {
  size_t first_operand = 1;
  std::optional<int> op;
  // "op N" writes an opcode by number, with its operands starting at the third word; any other
  // first word is a mnemonic.
  if (words[0] == "op") {
    const auto n = words.size() > 1 ? ParseNumber(words[1]) : std::nullopt;
    if (!n) return Error(line, "op needs an opcode number");
    if (*n < 0 || *n >= opcode_count())
      return Error(line,
                   "opcode " + std::to_string(*n) + " is outside 0 to " + std::to_string(opcode_count() - 1));
    op = static_cast<int>(*n);
    first_operand = 2;
  } else {
    op = OpcodeIn(words[0], archive_);
    if (!op) return Error(line, "unknown command " + std::string(words[0]));
    if (*op >= opcode_count())
      return Error(
          line, std::string(words[0]) + " (opcode " + std::to_string(*op) + ") is not a map-script command");
  }
  // Messages and choices need their text blocks, so their opcodes are refused even when given by
  // number.
  if (*op == SCRIPT_OP_MESSAGE || *op == SCRIPT_OP_CHOICE)
    return Error(line, "messages and choices are written as msg and choice blocks");
  const size_t given = words.size() - first_operand;
  const int wanted = SCRIPT_ARG_COUNT[*op];
  // The operand count must match the opcode's entry in SCRIPT_ARG_COUNT exactly.
  if (given != static_cast<size_t>(wanted))
    return Error(line, std::string(MnemonicIn(*op, archive_)) + " takes " + std::to_string(wanted) +
                           " operand" + (wanted == 1 ? "" : "s") + ", not " + std::to_string(given));
  std::vector<uint16_t> values;
  for (size_t i = first_operand; i < words.size(); ++i) {
    const auto v = ParseNumber(words[i]);
    // Signed and unsigned 16-bit spellings are both accepted: -1 and 65535 both become 0xFFFF.
    if (!v || *v < -32768 || *v > 65535)
      return Error(line, "operand " + std::string(words[i]) + " is not a number from -32768 to 65535");
    values.push_back(static_cast<uint16_t>(*v));
  }
  // Nothing is written until every operand has parsed, so a rejected command leaves the script
  // unchanged.
  current_->bytes.push_back(SCRIPT_MARK);
  Put16(current_->bytes, static_cast<uint16_t>(*op));
  for (uint16_t v : values) Put16(current_->bytes, v);
  current_->last_op = *op;
  // Jump targets are read-mark indices and script numbers: each must be a script. On
  // the map -1 ends the script, and the map has no choice or flag-pair jumps.
  std::vector<int> targets;
  if (archive_ == kSimArchive) {
    switch (*op) {
      case SCRIPT_OP_JUMP: targets = {0}; break;
      case SCRIPT_OP_JUMP_IF: targets = {1, 2}; break;
      case SCRIPT_OP_JUMP_FIRST_FLAG:
        // Operands 0 to 6 are scanned up to the first 0xFFFF; each operand i before it makes
        // operand 7 + i a target, and operand 14 is a target in every case. With 0xFFFF in operand
        // 2, the targets are operands 7, 8 and 14.
        for (int i = 0; i < 7 && values[i] != 0xFFFF; ++i) targets.push_back(7 + i);
        targets.push_back(14);
        break;
      default: break;
    }
    // On the map, a target of 0xFFFF (written -1) is skipped rather than checked, since it ends
    // the script.
    for (int t : targets)
      if (values[t] != 0xFFFF) jumps_.push_back({values[t], file_, line});
    return;
  }
  switch (*op) {
    case SCRIPT_OP_JUMP: targets = {0}; break;
    case SCRIPT_OP_JUMP_CHOICE: targets = {0, 1, 2, 3}; break;
    case SCRIPT_OP_JUMP_IF: targets = {1, 2}; break;
    case SCRIPT_OP_JUMP_FLAGS: targets = {8, 9}; break;
    case SCRIPT_OP_JUMP_FIRST_FLAG:
      for (int i = 0; i < 7 && values[i] != 0xFFFF; ++i) targets.push_back(7 + i);
      targets.push_back(14);
      break;
    default: break;
  }
  // Outside the map, every target is recorded and checked; no value is set aside.
  for (int t : targets) jumps_.push_back({values[t], file_, line});
}

std::optional<std::string> Assembler::Cp932(int line, std::string_view utf8) {
  std::string text = host::text::utf8_to_cp932(utf8);
  for (size_t i = 0; i < text.size();) {
    const size_t n = host::text::cp932_char_length(text, i);
    // Every character must convert to two bytes. The first one-byte character, ASCII or half-width
    // kana, ends the check with a single error.
    if (n != 2) {
      Error(line, "text must be full-width CP932 characters only (no ASCII, no half-width kana)");
      return std::nullopt;
    }
    i += n;
  }
  return text;
}

void Assembler::Text(int line, std::string_view text) {
  bool pause = false;
  // Only message lines take the /p suffix; in a choice it stays in the text and then fails the
  // full-width check, since '/' and 'p' are ASCII.
  if (block_ == Block::Message && text.size() >= 2 && text.substr(text.size() - 2) == "/p") {
    pause = true;
    text = Trim(text.substr(0, text.size() - 2));
    if (text.empty()) return Error(line, "/p needs a line before it");
  }
  const auto cp932 = Cp932(line, text);
  // The item is counted before its text is checked, so a line that fails conversion still meets
  // the block's need for a line and still counts toward the limit.
  ++block_items_;
  // Only the latest line's pause is kept, so the warning at end concerns the block's last line
  // alone.
  last_pause_line_ = pause ? line : 0;
  if (!cp932) return;
  // After the check every character is two bytes: a 60-byte line has 30 characters, within the
  // record's limit, but the window cuts it after 28.
  const int chars = static_cast<int>(cp932->size() / 2);
  if (block_ == Block::Message) {
    if (block_items_ > SCRIPT_MESSAGE_LINES) return Error(line, "a message has at most 3 lines");
    if (chars > SCRIPT_TEXT_CHARS)
      return Error(line, "a line has at most 50 characters, this one " + std::to_string(chars));
    if (chars > kShownLineChars) Warn(line, "the window shows only the first 28 characters of this line");
  } else {
    if (block_items_ > SCRIPT_CHOICES) return Error(line, "a choice list has at most 4 choices");
    if (chars > SCRIPT_TEXT_CHARS)
      return Error(line, "a choice has at most 50 characters, this one " + std::to_string(chars));
    if (chars > kShownChoiceChars) Warn(line, "the menu shows only the first 36 characters of this choice");
  }
  // A line is its CP932 bytes followed by a marked line-end code: the pause code for /p lines, the
  // plain line code otherwise.
  current_->bytes.insert(current_->bytes.end(), cp932->begin(), cp932->end());
  PutCode(current_->bytes, pause ? SCRIPT_CODE_PAUSE : SCRIPT_CODE_LINE);
}

Result Assembler::Finish() {
  // Targets are checked only now, so a jump may name a script defined later or in another source;
  // a number whose .script line was accepted counts even if its body had errors.
  for (const JumpRef& j : jumps_) {
    if (defined_.count(j.target)) continue;
    result_.diagnostics.push_back(
        {j.file, j.line, false,
         "jump target " + std::to_string(j.target) +
             (j.target >= SCRIPT_READ_MARKS ? " is outside 0 to 4095" : " is no script of this set")});
    failed_ = true;
  }
  result_.ok = !failed_;
  return std::move(result_);
}

}  // namespace

std::string format(const Diagnostic& d) {
  // Gives file:line: warning: message, or file:line: error: message.
  return d.file + ":" + std::to_string(d.line) + ": " + (d.warning ? "warning: " : "error: ") + d.message;
}

const char* mnemonic(int opcode) {
  // Story mnemonics only; nullptr for any number outside the story table.
  return opcode >= 0 && opcode < SCRIPT_OPCODE_COUNT ? SCRIPT_OPCODES[opcode].mnemonic : nullptr;
}

std::optional<int> opcode_of(std::string_view name) {
  for (int i = 0; i < SCRIPT_OPCODE_COUNT; ++i)
    if (name == SCRIPT_OPCODES[i].mnemonic) return i;
  return std::nullopt;
}

Result assemble(const std::vector<Source>& sources, int archive) {
  // Sources are assembled in the given order, so a duplicate script number is reported at the
  // later definition.
  Assembler a(archive);
  for (const Source& s : sources) a.Source(s);
  return a.Finish();
}

std::optional<std::string> disassemble(const Bytes& script, int number, int archive, std::string* error) {
  const int count = archive == kSimArchive ? SIM_OPCODE_COUNT : SCRIPT_OPCODE_COUNT;
  ScriptCursor c(script.data(), static_cast<uint32_t>(script.size()));
  std::string out = ".script " + std::to_string(number) + "\n";
  // Errors name the offset where the failing command began, not where reading stopped; any fault
  // ends the disassembly with no partial text.
  auto fail = [&](uint32_t at, const std::string& what) -> std::optional<std::string> {
    *error = "offset " + std::to_string(at) + ": " + what;
    return std::nullopt;
  };
  auto text_of = [](const ScriptText& t) {
    return host::text::cp932_to_utf8(std::string_view(reinterpret_cast<const char*>(t.text), t.bytes));
  };
  while (!c.AtEnd()) {
    const uint32_t at = c.Position();
    uint16_t op = 0;
    const uint8_t* ops = nullptr;
    const ScriptFault fault = ScriptReadCommand(c, count, &op, &ops);
    if (fault != ScriptFault::None) return fail(at, ScriptFaultText(fault));
    if (op == SCRIPT_OP_MESSAGE) {
      ScriptMessage m;
      const ScriptFault f = ScriptReadMessage(c, &m);
      if (f != ScriptFault::None) return fail(at, ScriptFaultText(f));
      // A message with codes after a line is refused, because the assembler could not write it
      // back.
      if (m.ignored_runs > 0) return fail(at, "a message with ignored codes after a line");
      out += "msg\n";
      for (int i = 0; i < m.count; ++i) {
        const uint16_t code = m.lines[i].code;
        // Only the plain and pause line codes are accepted, the only two Text ever writes.
        if (code != SCRIPT_CODE_LINE && code != SCRIPT_CODE_PAUSE)
          return fail(
              at, "line-end code " + std::to_string(code) + " (only 2 and 3 keep the resume scan in step)");
        // A pause line gets " /p", which Text strips again on reassembly.
        out += "  " + text_of(m.lines[i]) + (code == SCRIPT_CODE_PAUSE ? " /p\n" : "\n");
      }
      out += "end\n";
    } else if (op == SCRIPT_OP_CHOICE) {
      ScriptChoices list;
      const ScriptFault f = ScriptReadChoices(c, &list);
      if (f != ScriptFault::None) return fail(at, ScriptFaultText(f));
      out += "choice\n";
      for (int i = 0; i < list.count; ++i) {
        // Text writes choices only with the plain line code, so any other code is refused.
        if (list.choices[i].code != SCRIPT_CODE_LINE)
          return fail(at,
                      "choice code " + std::to_string(list.choices[i].code) + " (talvin-script writes 2)");
        out += "  " + text_of(list.choices[i]) + "\n";
      }
      out += "end\n";
    } else {
      // Other commands print their mnemonic and then each operand as unsigned 16-bit, so -1 comes
      // back as 65535, which assemble accepts again.
      out += MnemonicIn(op, archive);
      // Appended piece by piece: GCC 12 at -O3 takes " " + std::to_string(...) for an
      // overlapping copy (a false -Wrestrict).
      for (int i = 0; i < SCRIPT_ARG_COUNT[op]; ++i) {
        out += ' ';
        out += std::to_string(ScriptOperandU16(ops, i));
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace script_asm
