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

// Archive 06 as the data set holds it, from the sources in demo/battle/anime.
bool demo_anime_scripts(AnimeScripts* out, std::string* error);

}  // namespace demo
