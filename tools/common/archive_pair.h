// Archive pairs as the tools write and read them: DIR/dataNN.dll (a 4-byte head
// holding the entry count, then {offset, size} per entry) and DIR/dataNN.gd (the
// entries one after another). Reading goes through the game's own archive reader.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive_pair {

using Bytes = std::vector<uint8_t>;

struct Paths {
  std::string index;  // native paths
  std::string data;
};

// DIR/dataNN.dll and .gd for NN 0 to 99 written as a number ("5", "05").
std::optional<Paths> paths_for(const std::string& dir, std::string_view nn);
std::optional<Paths> paths_for(const std::string& dir, int nn);

bool read_whole(const std::string& path, Bytes* out);
bool write_whole(const std::string& path, const Bytes& bytes);

// The index and data bytes of entries 0, 1, ...; false (with *error) when the data
// would pass what 32-bit offsets can address.
bool build(const std::vector<Bytes>& entries, Bytes* index, Bytes* data, std::string* error);
// The same from entries held elsewhere; a null entry is an empty one.
bool build(const std::vector<const Bytes*>& entries, Bytes* index, Bytes* data, std::string* error);
// Builds and writes the pair, creating DIR when needed.
bool write(const std::string& dir, const Paths& paths, const std::vector<Bytes>& entries, std::string* error);

// A pair checked as a whole, so a bad one is named before anything is read through it.
struct Opened {
  Paths paths;
  std::string index_cp932;  // the paths as the archive reader takes them
  std::string data_cp932;
  uint32_t count = 0;
  uint64_t data_size = 0;
};
std::optional<Opened> open(const Paths& paths, std::string* error);

struct Entry {
  uint32_t offset = 0;
  uint32_t size = 0;
};
// Entry n's record, checked against the data file's size.
std::optional<Entry> entry_of(const Opened& archive, uint32_t n, std::string* error);
// Entry n's bytes (an empty entry is an empty result, not a failure).
std::optional<Bytes> read_entry(const Opened& archive, uint32_t n, std::string* error);

}  // namespace archive_pair
