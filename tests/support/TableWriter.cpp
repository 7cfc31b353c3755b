/*
 * Writes a table fixture: each table file slot not listed as missing, cut to its given length
 * where one is set, then the growth tables as an archive-11 pair. A growth table given a raw body
 * is stored as that body behind a zero head, in place of the image's entry.
 */
#include "tests/support/TableWriter.h"

namespace test {

std::string TableFixture::write(const TempDir& dir, std::string_view folder) const {
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  for (int slot = 0; slot < TABLE_FILE_COUNT; ++slot) {
    if (missing.count(slot)) continue;
    Bytes bytes = image.file_bytes(slot);
    // A cut at or past the file's length changes nothing.
    if (const auto c = cut.find(slot); c != cut.end() && c->second < bytes.size()) bytes.resize(c->second);
    dir.write(prefix + "DATA/" + table_files::file_name(slot), bytes);
  }
  std::vector<Bytes> entries;
  // Tables are numbered from 1, so table t becomes entry t-1 of the archive.
  for (int t = 1; t <= GROWTH_TABLE_MAX; ++t) {
    const auto raw = growth_body.find(t);
    entries.push_back(raw == growth_body.end() ? image.growth_entry(t) : with_head4(raw->second));
  }
  const ArchiveBytes archive = build_archive(entries);
  dir.write(prefix + "DATA/data11.dll", archive.index);
  dir.write(prefix + "DATA/data11.gd", archive.data);
  return folder.empty() ? dir.path() : dir / folder;
}

}  // namespace test
