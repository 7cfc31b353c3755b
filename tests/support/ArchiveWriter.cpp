/*
 * Builds archive pairs and single entry bodies as little-endian byte vectors for tests. The two
 * build_archive overloads pass the entries to archive_pair::build; raw_index writes index bytes by
 * hand, and write_archive stores a pair below a TempDir. The remaining helpers shape one entry
 * each.
 */
#include "tests/support/ArchiveWriter.h"

#include <algorithm>
#include <cstdio>

#include "platform/LibFileSystem.h"
#include "platform/ScriptKey.h"
#include "tools/common/archive_pair.h"

namespace test {
namespace {

void put32(Bytes& out, uint32_t v) {
  // Little-endian: byte i holds bits 8i to 8i+7, so 0x01020304 appends 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string pair_path(int archive, const char* separator, const char* extension) {
  char name[32];
  // The number is padded to two digits, so archive 5 with "/" and "dll" gives DATA/data05.dll.
  std::snprintf(name, sizeof name, "DATA%sdata%02d.%s", separator, archive, extension);
  return name;
}

}  // namespace

ArchiveBytes build_archive(const std::vector<Bytes>& entries) {
  // Laid out exactly as the tools lay out a real pair.
  ArchiveBytes out;
  std::string error;
  // The error text is not looked at, so a failed build shows only in the bytes returned.
  archive_pair::build(entries, &out.index, &out.data, &error);
  return out;
}

ArchiveBytes build_archive(const std::vector<const Bytes*>& entries) {
  ArchiveBytes out;
  std::string error;
  archive_pair::build(entries, &out.index, &out.data, &error);
  return out;
}

Bytes raw_index(const std::vector<IndexRecord>& records, uint32_t head) {
  Bytes out;
  // The head is written as given and defaults to 0, so it need not match the record count; each
  // record then adds 8 bytes.
  put32(out, head);
  for (const IndexRecord& r : records) {
    put32(out, r.offset);
    put32(out, r.size);
  }
  return out;
}

void write_archive(const TempDir& dir, int archive, const ArchiveBytes& bytes) {
  // The '/' form lets TempDir create the DATA folder; index_path and data_path give the same names
  // with a backslash.
  dir.write(pair_path(archive, "/", "dll"), bytes.index);
  dir.write(pair_path(archive, "/", "gd"), bytes.data);
}

std::string index_path(int archive) { return pair_path(archive, "\\", "dll"); }
std::string data_path(int archive) { return pair_path(archive, "\\", "gd"); }

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes with_head4(const Bytes& body, uint32_t head) {
  // Sized once and copied into: gcc 12 at -O3 took the copy of the body after a head
  // pushed into the vector for a read past the head's four bytes (-Wstringop-overread).
  Bytes out(4 + body.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(head >> (8 * i));
  std::copy(body.begin(), body.end(), out.begin() + 4);
  return out;
}

Bytes scrambled(Bytes script) {
  LibFileSystem::Descramble(script.data(), script.size(), kScriptKey);
  return script;
}

Bytes u32_table(const std::vector<uint32_t>& values) {
  Bytes out;
  for (uint32_t v : values) put32(out, v);
  return out;
}

Bytes battle_message_table(const std::vector<std::array<std::string, 3>>& messages) {
  Bytes records;
  Bytes texts;
  // The texts start after all the 8-byte records, so with 2 messages the first text is at byte 16.
  const size_t texts_at = 8 * messages.size();
  for (const auto& m : messages) {
    const size_t start = texts.size();
    for (const std::string& t : m) {
      texts.insert(texts.end(), t.begin(), t.end());
      texts.push_back(0);
    }
    // Offsets count from the table's start: if message 0 holds "ab", "" and "c", its texts take
    // 3+1+2 = 6 bytes, so message 1's offset is 16+6 = 22.
    put32(records, static_cast<uint32_t>(texts_at + start));
    // The size covers the message's three texts with their three zeros, 6 in that example.
    put32(records, static_cast<uint32_t>(texts.size() - start));
  }
  records.insert(records.end(), texts.begin(), texts.end());
  return records;
}

}  // namespace test
