// The demo's battle animation scripts (archive 06) from their readable sources
// (demo/battle/anime/NNNN-name.txt, the entry number first): one command a line,
// "frame mnemonic operands...", '#' starts a comment. The sources give the scripts of
// sprite set 1; the monsters' sets get them again with their own pictures.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/anime_sets.h"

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

// The script numbers of sprite set 1, which the sources give, and those of them an
// actor's third step plays (each must raise the hit signal at least once).
const std::set<int>& anime_scripts_played();
const std::set<int>& anime_scripts_hitting();

// A figure's three battle pictures: standing, striking and hit.
struct FigurePictures {
  int stand, strike, hit;
};
inline constexpr FigurePictures kPersonPictures = {31500, 31501, 31502};
// The sprite sets of the figures that are no people, and their pictures: each plays
// set 1's scripts, given again at its own numbers with its pictures for a person's.
struct FigureSet {
  BattleSpriteFamily family;
  FigurePictures pictures;
};
inline constexpr FigureSet kWolfSprites = {BATTLE_BEAST_SPRITES, {31506, 31507, 31508}};
inline constexpr FigureSet kGolemSprites = {BATTLE_STONE_SPRITES, {31509, 31510, 31511}};
inline constexpr FigureSet kFigureSets[] = {kWolfSprites, kGolemSprites};

// False, with the file, line and fault in *error, for an unknown command, a wrong
// operand count, a slot outside 0..19, a script without its end (command 6 at or
// after its last frame), a hitting script without a signal, a played script that no
// source gives, or a source at a number a monster's copy of a played script takes.
bool make_anime_scripts(const std::vector<AnimeSource>& sources, AnimeScripts* out, std::string* error);

}  // namespace demo
