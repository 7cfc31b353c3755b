// Fixture writer for the ten table files and the growth tables of archive 11: the
// image of tools/common/table_files.h written into a test folder, with files left
// out, cut short, or growth entries given raw bodies.
#pragma once
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/common/table_files.h"

namespace test {

struct TableFixture {
  table_files::Image image;
  std::set<int> missing;             // slots whose file is not written
  std::map<int, size_t> cut;         // slot -> file length (the file cut short)
  std::map<int, Bytes> growth_body;  // table 1..39 -> the entry's bytes after its head

  // Writes <folder>/DATA/dataNN.gd and the archive-11 pair below dir (folder "" is dir
  // itself) and returns the folder's native path.
  std::string write(const TempDir& dir, std::string_view folder = "") const;
};

}  // namespace test
