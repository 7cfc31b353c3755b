// The demo's battle animation scripts (archive 06) from their readable sources
// (demo/battle/anime/NNNN-name.txt, the entry number first): one command a line,
// "frame mnemonic operands...", '#' starts a comment.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

struct AnimeSource {
  std::string name;  // the file's name; it starts with the entry number
  std::string text;
};

struct AnimeScripts {
  std::map<int, Bytes> entries;  // archive 06 entry by script number
  std::set<int> se;              // sound effects the scripts play
};

// The script numbers the demo's battles play, and those of them an actor's third
// step plays (each must raise the hit signal at least once).
const std::set<int>& anime_scripts_played();
const std::set<int>& anime_scripts_hitting();

// False, with the file, line and fault in *error, for an unknown command, a wrong
// operand count, a slot outside 0..19, a script without its end (command 6 at or
// after its last frame), a hitting script without a signal, or a played script
// that no source gives.
bool make_anime_scripts(const std::vector<AnimeSource>& sources, AnimeScripts* out, std::string* error);

}  // namespace demo
