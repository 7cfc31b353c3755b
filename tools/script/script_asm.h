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
// opcodes 0-131, at most 32,767 bytes, no jump-target checks).
Result assemble(const std::vector<Source>& sources, int archive);

// The readable form of one unscrambled script. nullopt (with *error) for bytes that
// the readable form cannot express or that no interpreter could run.
std::optional<std::string> disassemble(const Bytes& script, int number, int archive, std::string* error);

// Mnemonic of an opcode, and the opcode of a mnemonic.
const char* mnemonic(int opcode);
std::optional<int> opcode_of(std::string_view name);

}  // namespace script_asm
