// The demo's battle lines from their readable source (demo/battle/lines.txt): the
// message sets of archive 08, the voice tables of archive 12 and the voices they
// name, for archive 10.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

// Records in every set: every line number playback asks for or probes lies inside.
constexpr int kBattleLineRecords = 460;

struct BattleLines {
  std::map<int, Bytes> messages;      // archive 08 entry by set
  std::map<int, Bytes> voice_tables;  // archive 12 entry by set
  std::map<int, int> voice_chars;     // voice number -> characters of its longest line
};

// Parses the source text and lays out one set for each number of `sets`. False, with
// the line and its fault in *error, for a malformed line, a set that is neither "*", a
// number nor a range "a-b", a line number outside
// 1..kBattleLineRecords, a text over 99 bytes, more than three texts or a voice
// outside 0..0xFFFE.
bool make_battle_lines(const std::string& source, const std::vector<int16_t>& sets, BattleLines* out,
                       std::string* error);

}  // namespace demo
