#include "platform/LibFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/FileControl.h"
#include "platform/LibFileSystemInternal.h"
#include "platform/ScriptKey.h"

namespace LibFileSystem {
namespace {

using detail::open_failed_box;
using detail::open_for_reading;
using detail::read_fully;
using detail::seek_to;
using host::file::File;

constexpr size_t kBoxText = 256;             // texts with a path are cut to this
constexpr size_t kBattleMessageBlock = 300;  // one message's three texts

const char* const kMessageIndex = "DATA\\data08.dll";
const char* const kMessageData = "DATA\\data08.gd";
const char* const kVoiceTableIndex = "DATA\\data12.dll";
const char* const kVoiceTableData = "DATA\\data12.gd";

void error_box(const char* text, const char* caption) {
  host::dialog::show(nullptr, text, caption, host::dialog::Buttons::Ok, host::dialog::Icon::Error);
}

void binary_failed_box() { error_box(SJ("バイナリーデータ読み込み失敗"), SJ("読み込みエラー")); }

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Entry n from `skip` bytes on. An entry that holds nothing past `skip` fails as an
// empty entry does; so does one larger than the whole data file (a corrupt index
// must not make us allocate gigabytes).
uint32_t read_entry_from(const char* data_path, const char* index_path, int n, uint32_t skip, Block* out) {
  ArchiveIndexEntry entry;
  if (GetFileOffset(&entry, index_path, n) != 0) {
    binary_failed_box();
    return 0;
  }
  File file = open_for_reading(data_path);
  if (!file.is_open()) {
    open_failed_box(data_path);
    return 0;
  }
  const uint32_t count = entry.size > skip ? entry.size - skip : 0;
  const int64_t file_size = file.size();
  if (count == 0 || file_size < 0 || int64_t(count) > file_size) {
    binary_failed_box();
    return 0;
  }
  // Zeroed, so a data file cut short leaves a defined tail.
  Block block(new (std::nothrow) uint8_t[count]());
  if (!block || !seek_to(file, int64_t(entry.offset) + skip) || read_fully(file, block.get(), count) <= 0) {
    binary_failed_box();
    return 0;
  }
  *out = std::move(block);
  return count;
}

std::string archive_path(int archive, const char* extension) {
  char path[32];
  std::snprintf(path, sizeof path, "DATA\\data%02d.%s", archive, extension);
  return path;
}

enum class EntrySpan { Whole, Body };

// One reader by kind: the archive's entry, whole or without its head, and the
// reader's own box (caption "読み込みエラー") when nothing came back.
uint32_t read_kind(int archive, int n, EntrySpan span, const char* failure_text, Block* out) {
  const std::string data = archive_path(archive, "gd");
  const std::string index = archive_path(archive, "dll");
  const uint32_t size = span == EntrySpan::Whole ? ReadEntry(data.c_str(), index.c_str(), n, out)
                                                 : ReadEntryBody(data.c_str(), index.c_str(), n, out);
  if (size == 0) error_box(failure_text, SJ("読み込みエラー"));
  return size;
}

uint32_t read_script(int archive, int n, const char* failure_text, Block* out) {
  Block block;
  const uint32_t size = read_kind(archive, n, EntrySpan::Whole, failure_text, &block);
  if (size == 0) return 0;
  Descramble(block.get(), size, kScriptKey);
  *out = std::move(block);
  return size;
}

// Copies one text into a slot: at most slot - 1 bytes, never half a two-byte
// character, always terminated.
void copy_text(char* slot, size_t slot_size, const uint8_t* text, size_t length) {
  size_t kept = 0;
  while (kept < length) {
    const size_t width = host::text::cp932_is_lead(text[kept]) && kept + 1 < length ? 2 : 1;
    if (kept + width > slot_size - 1) break;
    kept += width;
  }
  std::memcpy(slot, text, kept);
  slot[kept] = '\0';
}

}  // namespace

namespace detail {

void open_failed_box(const char* path) {
  char text[kBoxText];
  std::snprintf(text, sizeof text, SJ("%sのオープンに失敗！！"), host::path::shown_cp932(path).c_str());
  error_box(text, SJ("読み込みエラー"));
}

File open_for_reading(const char* path) {
  return File::open(path, host::file::kGenericRead, host::file::kShareRead,
                    host::file::Disposition::OpenExisting);
}

int64_t read_fully(File& file, void* buffer, size_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const int64_t got = file.read(p + done, count - done);
    if (got < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool seek_to(File& file, int64_t position) {
  return file.seek(position, host::file::Origin::Begin) == position;
}

}  // namespace detail

int GetFileOffset(ArchiveIndexEntry* out, const char* index_path, int n) {
  File file = open_for_reading(index_path);
  if (!file.is_open()) {
    open_failed_box(index_path);
    return -1;
  }
  // In 64 bits, so a huge entry number cannot wrap past the size test.
  const int64_t record_end = 8 * int64_t(n) + 12;
  if (n < 0 || file.size() < record_end) {
    APP_LOG(0, "GetFileOffset failed.[%s][%d]\n", host::path::shown_cp932(index_path).c_str(), n);
    error_box(SJ("データ取得失敗"), SJ("サイズエラー"));
    return -1;
  }
  uint8_t record[8];
  if (!seek_to(file, record_end - 8) || read_fully(file, record, sizeof record) != sizeof record) {
    APP_LOG(0, "GetFileOffset failed.[%s][%d]\n", host::path::shown_cp932(index_path).c_str(), n);
    error_box(SJ("データ取得失敗"), SJ("読み込みエラー"));
    return -1;
  }
  out->offset = le32(record);
  out->size = le32(record + 4);
  return 0;
}

uint32_t ReadEntry(const char* data_path, const char* index_path, int n, Block* out) {
  return read_entry_from(data_path, index_path, n, 0, out);
}

uint32_t ReadEntryBody(const char* data_path, const char* index_path, int n, Block* out) {
  return read_entry_from(data_path, index_path, n, 4, out);
}

uint32_t ReadAdvScript(int script_no, Block* out) {
  return read_script(5, script_no, SJ("アドヴェンチャースクリプトの取得失敗"), out);
}

uint32_t ReadSimScript(int script_no, Block* out) {
  return read_script(7, script_no, SJ("シミュレーションスクリプトの取得失敗"), out);
}

uint32_t ReadBattleScript(int script_no, Block* out) {
  char text[kBoxText];
  std::snprintf(text, sizeof text, SJ("戦闘スクリプトの取得失敗 ファイル番号 %d"), script_no);
  return read_kind(6, script_no, EntrySpan::Whole, text, out);
}

uint32_t ReadMapEvents(int list_no, Block* out) {
  return read_kind(9, list_no, EntrySpan::Body, SJ("マップイベントデータの取得失敗"), out);
}

uint32_t ReadGrowthTable(int table_no, Block* out) {
  return read_kind(11, table_no, EntrySpan::Body, SJ("成長テーブルの取得失敗"), out);
}

int ReadBattleMessage(int16_t table, int16_t message, BattleMessage& out) {
  ArchiveIndexEntry entry;
  if (GetFileOffset(&entry, kMessageIndex, table) != 0) return -1;
  File file = open_for_reading(kMessageData);
  if (!file.is_open()) {
    open_failed_box(kMessageData);
    return -1;
  }
  uint8_t record[8];
  uint8_t block[kBattleMessageBlock] = {};
  int64_t got = -1;
  // The table has no count; the bodies follow it, so the first body's offset is where
  // it ends (the entry's end when that offset says nothing sensible). The message after
  // a table's last one is asked for, and it is empty, as is a body of size 0; a
  // sub-record past the entry would be another table's bytes.
  int64_t table_end = int64_t(entry.size);
  if (seek_to(file, int64_t(entry.offset)) && read_fully(file, record, sizeof record) == sizeof record) {
    const int64_t first_body = le32(record);
    if (first_body >= 8 && first_body % 8 == 0 && first_body < table_end) table_end = first_body;
  }
  const int64_t record_at = 8 * int64_t(message);
  if (message >= 0 && record_at + 8 > table_end) {
    got = 0;
  } else if (message >= 0 && seek_to(file, int64_t(entry.offset) + record_at) &&
             read_fully(file, record, sizeof record) == sizeof record) {
    const size_t want = std::min<size_t>(le32(record + 4), sizeof block);
    if (want == 0)
      got = 0;
    else if (seek_to(file, int64_t(entry.offset) + le32(record)))
      got = read_fully(file, block, want);
    if (want > 0 && got == 0) got = -1;
  }
  if (got < 0) {
    error_box(SJ("戦闘メッセージ取得失敗"), SJ("読み込みエラー"));
    return -1;
  }
  BattleMessage texts = {};
  const size_t length = static_cast<size_t>(got);
  size_t start = 0;
  for (auto& slot : texts) {
    size_t end = start;
    while (end < length && block[end] != 0) ++end;
    copy_text(slot, sizeof slot, block + start, end - start);
    start = end < length ? end + 1 : length;
  }
  std::memcpy(out, texts, sizeof texts);
  return 0;
}

uint16_t ReadVoiceIndex(int16_t table, int16_t value) {
  if (table < 0) return 0xFFFF;
  ArchiveIndexEntry entry;
  if (GetFileOffset(&entry, kVoiceTableIndex, table) != 0) return 0xFFFF;
  CFileControl file;
  if (file.Open(kVoiceTableData, host::file::kGenericRead, host::file::kShareRead,
                host::file::Disposition::OpenExisting) != 0)
    return 0xFFFF;
  uint16_t result = 0xFFFF;
  // Values past the entry belong to the next table. The file object seeks with
  // 32-bit distances; a table beyond 2 GiB cannot be reached through it.
  const int64_t value_at = 4 * int64_t(value);
  const int64_t position = int64_t(entry.offset) + value_at;
  uint8_t bytes[4];
  if (value >= 0 && value_at + 4 <= int64_t(entry.size) && position <= INT32_MAX &&
      file.Seek(static_cast<int32_t>(position), 0) == position && file.Read(bytes, 4) == 4)
    result = static_cast<uint16_t>(le32(bytes) & 0xFFFF);
  file.Close();
  return result;
}

int Descramble(uint8_t* buffer, size_t count, uint8_t key) {
  if (!buffer) return -1;
  const size_t word_part = count / 4 * 4;
  // Byte 3 of every word keeps its value: the key word holds the key in its three
  // low bytes only.
  for (size_t i = 0; i < word_part; i += 4) {
    buffer[i] ^= key;
    buffer[i + 1] ^= key;
    buffer[i + 2] ^= key;
  }
  for (size_t i = word_part; i < count; ++i) buffer[i] ^= key;
  return 0;
}

}  // namespace LibFileSystem
