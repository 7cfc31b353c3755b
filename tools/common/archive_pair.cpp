/*
 * Builds archive pairs from entry bytes and opens existing pairs for reading through
 * LibFileSystem. Writing goes from paths_for to write, which calls build to lay out the index and
 * the data file, then writes both. The index is a 4-byte count, then a little-endian 32-bit offset
 * and size per entry; the data file holds the entries back to back. Reading starts with open,
 * which checks both files' sizes and keeps the entry count and the reader's form of both paths in
 * an Opened. entry_of and read_entry take that Opened, so open must succeed first.
 */
#include "tools/common/archive_pair.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/os/path.h"
#include "platform/LibFileSystem.h"

namespace fs = std::filesystem;

namespace archive_pair {
namespace {

// Appends v little-endian: 0x12345678 becomes 78 56 34 12.
void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<Paths> paths_for(const std::string& dir, int nn) {
  // NN is formatted with two digits, so 5 gives DIR/data05.dll and DIR/data05.gd.
  if (nn < 0 || nn > 99) return std::nullopt;
  char name[16];
  std::snprintf(name, sizeof name, "data%02d", nn);
  const std::string base = (fs::path(dir) / name).string();
  return Paths{base + ".dll", base + ".gd"};
}

std::optional<Paths> paths_for(const std::string& dir, std::string_view nn) {
  int number = 0;
  // The whole text must parse. '5', '05' and '005' all give data05, while '', '5a' and ' 5' fail.
  // '-1' parses but is refused by the range check.
  const auto [end, ec] = std::from_chars(nn.data(), nn.data() + nn.size(), number);
  if (ec != std::errc() || end != nn.data() + nn.size()) return std::nullopt;
  return paths_for(dir, number);
}

bool read_whole(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Success needs the file to open and the stream not to report a hard error; an empty file gives
  // an empty out.
  return !in.bad();
}

bool write_whole(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check makes a failed final flush count as a failed write.
  out.close();
  return !out.fail();
}

// Only pointers to the entries are collected, so the bytes are not copied before build lays them
// out.
bool build(const std::vector<Bytes>& entries, Bytes* index, Bytes* data, std::string* error) {
  std::vector<const Bytes*> by_no;
  by_no.reserve(entries.size());
  for (const Bytes& entry : entries) by_no.push_back(&entry);
  return build(by_no, index, data, error);
}

bool build(const std::vector<const Bytes*>& entries, Bytes* index, Bytes* data, std::string* error) {
  index->clear();
  data->clear();
  if (entries.size() > UINT32_MAX) {
    *error = "too many entries";
    return false;
  }
  uint64_t total = 0;
  // The sizes are summed in 64 bits so the total cannot wrap before it is compared with the 32-bit
  // limit.
  for (const Bytes* entry : entries) total += entry ? entry->size() : 0;
  if (total > UINT32_MAX) {
    *error = "the data file would pass 4 GiB, which 32-bit offsets cannot address";
    return false;
  }
  index->reserve(4 + entries.size() * 8);
  data->reserve(static_cast<size_t>(total));
  put32(*index, static_cast<uint32_t>(entries.size()));  // the head: the game never reads it
  // Each offset is the data size so far. Sizes 3, 0, 5 give records (0,3), (3,0), (3,5) and 8 data
  // bytes, so an empty entry shares its offset with the next.
  for (const Bytes* entry : entries) {
    put32(*index, static_cast<uint32_t>(data->size()));
    put32(*index, static_cast<uint32_t>(entry ? entry->size() : 0));
    if (entry) data->insert(data->end(), entry->begin(), entry->end());
  }
  return true;
}

bool write(const std::string& dir, const Paths& paths, const std::vector<Bytes>& entries,
           std::string* error) {
  Bytes index;
  Bytes data;
  if (!build(entries, &index, &data, error)) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  // The data file is written before the index, and each write truncates any file already there.
  if (!write_whole(paths.data, data)) {
    *error = "cannot write " + paths.data;
    return false;
  }
  if (!write_whole(paths.index, index)) {
    *error = "cannot write " + paths.index;
    return false;
  }
  return true;
}

std::optional<Opened> open(const Paths& pair, std::string* error) {
  Opened archive;
  archive.paths = pair;
  std::error_code ec;
  const uintmax_t index_size = fs::file_size(pair.index, ec);
  if (ec) {
    *error = "cannot read index " + pair.index + ": " + ec.message();
    return std::nullopt;
  }
  archive.data_size = fs::file_size(pair.data, ec);
  if (ec) {
    *error = "cannot read data file " + pair.data + ": " + ec.message();
    return std::nullopt;
  }
  // The count comes from the index size, not from its head: 28 bytes give (28-4)/8 = 3 entries,
  // while 30 bytes are refused.
  if (index_size < 4 || (index_size - 4) % 8 != 0) {
    *error = "bad archive: index " + pair.index + " has " + std::to_string(index_size) +
             " bytes, not a 4-byte head plus 8 bytes per entry";
    return std::nullopt;
  }
  if ((index_size - 4) / 8 > UINT32_MAX) {
    *error = "bad archive: index " + pair.index + " is too large";
    return std::nullopt;
  }
  archive.count = static_cast<uint32_t>((index_size - 4) / 8);
  // The reader takes paths in its own form, so they are converted once here and reused for every
  // entry.
  archive.index_cp932 = host::path::from_native(pair.index);
  archive.data_cp932 = host::path::from_native(pair.data);
  return archive;
}

std::optional<Entry> entry_of(const Opened& archive, uint32_t n, std::string* error) {
  LibFileSystem::ArchiveIndexEntry entry;
  // The record is read by the game's reader, and a nonzero result means it could not be read.
  if (LibFileSystem::GetFileOffset(&entry, archive.index_cp932.c_str(), static_cast<int>(n)) != 0) {
    *error = "cannot read entry " + std::to_string(n) + " of " + archive.paths.index;
    return std::nullopt;
  }
  // offset + size is summed in 64 bits. Offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
  // bits and pass the check.
  if (uint64_t(entry.offset) + entry.size > archive.data_size) {
    *error = "bad archive: entry " + std::to_string(n) + " (offset " + std::to_string(entry.offset) +
             ", size " + std::to_string(entry.size) + ") lies outside " + archive.paths.data + " (" +
             std::to_string(archive.data_size) + " bytes)";
    return std::nullopt;
  }
  return Entry{entry.offset, entry.size};
}

std::optional<Bytes> read_entry(const Opened& archive, uint32_t n, std::string* error) {
  // The reader is only asked about entries that the index size says exist.
  if (n >= archive.count) {
    *error = "no entry " + std::to_string(n) + " in " + archive.paths.index + " (it has " +
             std::to_string(archive.count) + " entries)";
    return std::nullopt;
  }
  const auto entry = entry_of(archive, n, error);
  if (!entry) return std::nullopt;
  Bytes bytes;
  // The game's reader treats an empty entry as a failed read; for a tool it is
  // just empty.
  if (entry->size > 0) {
    LibFileSystem::Block block;
    const uint32_t size = LibFileSystem::ReadEntry(archive.data_cp932.c_str(), archive.index_cp932.c_str(),
                                                   static_cast<int>(n), &block);
    // A short or failed read shows up as a size that differs from the record's.
    if (size != entry->size) {
      *error = "cannot read entry " + std::to_string(n) + " of " + archive.paths.data;
      return std::nullopt;
    }
    bytes.assign(block.get(), block.get() + size);
  }
  return bytes;
}

}  // namespace archive_pair
