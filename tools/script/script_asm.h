// The readable form of story and map scripts and its translation to the script
// bytes and back. One command a line; messages and choices are blocks; text is
// UTF-8 here and CP932 in the bytes. The assembler checks everything the game's
// interpreter relies on and names each problem by file and line.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script_asm {

using Bytes = std::vector<uint8_t>;

constexpr int kAdvArchive = 5;
constexpr int kSimArchive = 7;

struct Source {
  std::string name;  // shown in diagnostics
  std::string text;  // UTF-8
};

struct Diagnostic {
  std::string file;
  int line = 0;
  bool warning = false;
  std::string message;
};
std::string format(const Diagnostic& d);  // "FILE:LINE: error: MESSAGE"

struct Result {
  std::map<int, Bytes> scripts;  // script number -> unscrambled bytes
  std::vector<Diagnostic> diagnostics;
  bool ok = false;  // no errors (warnings allowed)
};

// archive: kAdvArchive (story scripts, opcodes 0-146) or kSimArchive (map scripts,
// opcodes 0-131, where 92, 93, 94 and 131 are also stop_point, frame, tint and
// look_at_point, and a jump to -1 ends the script). Either holds at most 65,536
// bytes a script, and every jump target must be a script of the set.
Result assemble(const std::vector<Source>& sources, int archive);

// The readable form of one unscrambled script. nullopt (with *error) for bytes that
// the readable form cannot express or that no interpreter could run.
std::optional<std::string> disassemble(const Bytes& script, int number, int archive, std::string* error);

// Mnemonic of an opcode, and the opcode of a mnemonic (the story scripts' names).
const char* mnemonic(int opcode);
std::optional<int> opcode_of(std::string_view name);

}  // namespace script_asm
