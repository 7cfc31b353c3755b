// Archive pairs for tests: the index and data bytes built from a list of entries,
// shaped into the broken forms the readers must survive, and written as
// DATA/dataNN.dll + DATA/dataNN.gd under a test folder.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

using Bytes = std::vector<uint8_t>;

struct ArchiveBytes {
  Bytes index;  // 4-byte head (the entry count), then {offset, size} per entry
  Bytes data;   // the entries one after another
};

// Entries laid out in order; an empty entry gets size 0 at the current end.
ArchiveBytes build_archive(const std::vector<Bytes>& entries);
// The same from entries held elsewhere (null: an empty entry), without copying them.
ArchiveBytes build_archive(const std::vector<const Bytes*>& entries);

// Index bytes from raw records, for offsets and sizes no real archive has.
struct IndexRecord {
  uint32_t offset;
  uint32_t size;
};
Bytes raw_index(const std::vector<IndexRecord>& records, uint32_t head = 0);

// Writes the pair under dir as DATA/dataNN.dll and DATA/dataNN.gd.
void write_archive(const TempDir& dir, int archive, const ArchiveBytes& bytes);
// The pair's paths as the game writes them ("DATA\\dataNN.dll", "DATA\\dataNN.gd").
std::string index_path(int archive);
std::string data_path(int archive);

// Entry builders.
Bytes bytes_of(std::string_view text);
Bytes with_head4(const Bytes& body, uint32_t head = 0);
Bytes scrambled(Bytes script);  // with the game's script key
Bytes u32_table(const std::vector<uint32_t>& values);
// A battle message table: one sub-record {relative offset, size} per message, then
// each message's three texts with their terminating zeros.
Bytes battle_message_table(const std::vector<std::array<std::string, 3>>& messages);

}  // namespace test
