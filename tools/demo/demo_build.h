// Builds the demo data set: an install tree whose DATA folder holds the archive
// pairs the game reads, made from the readable scripts of demo/scripts and from
// pictures and sounds this program draws and encodes itself.
#pragma once
#include <string>
#include <vector>

#include "tools/demo/anime_scripts.h"

namespace demo {

// What one archive of the tree holds.
struct ArchiveSummary {
  int archive;
  size_t entries;  // index records, empty ones included
  size_t filled;   // entries with data
  std::string what;
};

struct BuildResult {
  bool ok = false;
  std::vector<std::string> messages;  // diagnostics and errors, one a line
  std::vector<ArchiveSummary> archives;
};

// The voice archive (archive 04) lies in the install tree's DATA folder like the
// others; the game looks for it there to find its install folder.
BuildResult build(const std::string& out_dir, const std::string& scripts_dir);

// Writes the story scripts of scripts_dir (script 1 opens) over those of an install
// tree that build() made, and leaves its pictures, sounds and map data as they are: a
// test that plays scripts of its own on the demo's data takes a copy of a built tree
// instead of drawing and encoding the whole set again. Fails, writing nothing, when
// the scripts have errors or play a voice or music the tree does not hold.
BuildResult replace_story_scripts(const std::string& out_dir, const std::string& scripts_dir);

// Archive 06 as the data set holds it, from the sources in demo/battle/anime.
bool demo_anime_scripts(AnimeScripts* out, std::string* error);

}  // namespace demo
