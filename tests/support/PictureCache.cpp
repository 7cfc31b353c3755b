/*
 * Keeps a drawn picture set in a file beside the test program, so later processes of the same
 * build read it instead of drawing it again. The file holds the magic, a count, then for each
 * picture its number, size and bytes, with every number as 32-bit little-endian.
 * cached_picture_set tries the file first; on a miss it draws, removes the files of other builds,
 * and renames a per-process temporary into place.
 */
#include "tests/support/PictureCache.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'T', 'P', 'S', '1'};

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

bool get32(const std::string& in, size_t& at, uint32_t& v) {
  // Comparing the remainder instead of at+4 cannot wrap, given that callers keep at within the
  // string.
  if (in.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  at += 4;
  return true;
}

bool parse(const std::string& in, PictureSet& out) {
  // Eight bytes is the magic plus the count; a shorter file, or one with other magic, is a miss.
  if (in.size() < 8 || std::memcmp(in.data(), kMagic, 4) != 0) return false;
  size_t at = 4;
  uint32_t count = 0;
  if (!get32(in, at, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t no = 0, size = 0;
    // A size running past the end fails the whole parse rather than keeping a partial picture.
    if (!get32(in, at, no) || !get32(in, at, size) || in.size() - at < size) return false;
    out[static_cast<int>(no)].assign(in.begin() + static_cast<std::ptrdiff_t>(at),
                                     in.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  // Bytes left after the last picture also make a miss, so such a file is drawn again.
  return at == in.size();
}

// The cache file's path for this build of the running program; empty when the
// program cannot be found.
fs::path cache_file(const std::string& name) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto size = fs::file_size(exe, ec);
  if (ec) return {};
  // The executable's size and write time name its build, so a relinked program with a new time
  // reads a new file.
  const auto stamp = fs::last_write_time(exe, ec).time_since_epoch().count();
  if (ec) return {};
  // For program map_test, set demo and size 1234, this is
  // picture-cache/map_test.demo.1234-<stamp>.
  return exe.parent_path() / "picture-cache" /
         (exe.filename().string() + "." + name + "." + std::to_string(size) + "-" +
          std::to_string(static_cast<unsigned long long>(stamp)));
}

}  // namespace

PictureSet cached_picture_set(const std::string& name, const std::function<PictureSet()>& draw) {
  const fs::path file = cache_file(name);
  if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureSet set;
    // A failed read or an empty file counts as a miss.
    if (in && !bytes.empty() && parse(bytes, set)) return set;
  }
  PictureSet set = draw();
  // With no path, the set is drawn every time and never stored.
  if (file.empty()) return set;
  std::string bytes(kMagic, 4);
  put32(bytes, static_cast<uint32_t>(set.size()));
  for (const auto& [no, picture] : set) {
    put32(bytes, static_cast<uint32_t>(no));
    put32(bytes, static_cast<uint32_t>(picture.size()));
    bytes.append(reinterpret_cast<const char*>(picture.data()), picture.size());
  }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Files of earlier builds of this program go: each is a whole set.
  const std::string prefix = file.filename().string().substr(0, file.filename().string().rfind('.') + 1);
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string other = entry.path().filename().string();
    // Names containing .tmp are left alone, since another process may still be writing one.
    if (other.rfind(prefix, 0) == 0 && entry.path() != file && other.find(".tmp") == std::string::npos)
      fs::remove(entry.path(), ec);
  }
  // The pid keeps concurrent writers from sharing one temporary file.
  const fs::path temp = file.string() + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      fs::remove(temp, ec);
      return set;
    }
  }
  // rename replaces the target in one step, so a reader sees either a whole old file or a whole
  // new one.
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
  return set;
}

}  // namespace test
