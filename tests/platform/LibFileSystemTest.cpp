/*
 * Tests LibFileSystem's archive readers, which pair an index file holding a 4-byte part plus 8
 * bytes of offset and size per entry with a data file holding the entry bytes. The file also tests
 * the descrambler, the battle message reader and the voice index reader. Each test runs in a
 * temporary current folder with boxes recorded. Archives come from the test support writer, and
 * boxes are compared as caption and text in UTF-8. Failures are checked for the exact boxes each
 * layer adds, in order: the index read, then the entry read, then the reader's own box.
 */
#include "platform/LibFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/ScriptKey.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

namespace {

using LibFileSystem::ArchiveIndexEntry;
using LibFileSystem::BattleMessage;
using LibFileSystem::Block;
using test::ArchiveBytes;
using test::Bytes;
using test::bytes_of;

// One box as the user would read it: caption and text in UTF-8.
struct Shown {
  std::string caption;
  std::string text;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "[" << s.caption << " | " << s.text << "]";
}

const Shown kSizeError{"サイズエラー", "データ取得失敗"};
const Shown kBinaryFailed{"読み込みエラー", "バイナリーデータ読み込み失敗"};
// The box names the file as the user reads paths, every separator '/'.
Shown open_failed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return {"読み込みエラー", path + "のオープンに失敗！！"};
}

// Every test runs in its own folder, which is the current folder (the readers use
// relative DATA\ paths), with the boxes recorded.
class ArchiveTest : public ::testing::Test {
 protected:
  // Making the temporary folder the current one lets the readers' relative DATA paths find the
  // test archives. The record backend stands in for box display until the destructor resets it.
  ArchiveTest() : cwd_(dir_.path()) { host::dialog::set_backend(&record_); }
  ~ArchiveTest() override { host::dialog::set_backend(nullptr); }

  // Also checks that every recorded box was an error box with no owner window.
  std::vector<Shown> boxes() const {
    std::vector<Shown> out;
    for (size_t i = 0; i < record_.count(); ++i) {
      out.push_back({record_.caption_utf8(i), record_.text_utf8(i)});
      EXPECT_EQ(record_.boxes()[i].icon, host::dialog::Icon::Error);
      EXPECT_EQ(record_.boxes()[i].owner, nullptr);
    }
    return out;
  }

  // Starts a case afresh: no archive files, no boxes.
  void clear_archives() {
    std::filesystem::remove_all(dir_ / "DATA");
    record_.clear();
  }
  void write(int archive, const ArchiveBytes& bytes) { test::write_archive(dir_, archive, bytes); }
  void write_entries(int archive, const std::vector<Bytes>& entries) {
    write(archive, test::build_archive(entries));
  }

  test::TempDir dir_;
  test::ScopedCwd cwd_;
  host::dialog::RecordBackend record_;
};

// Copies the first size bytes of the block, where size is what the reader returned.
Bytes block_bytes(const Block& block, uint32_t size) { return Bytes(block.get(), block.get() + size); }

// ---- index ------------------------------------------------------------------

TEST_F(ArchiveTest, GetFileOffsetReadsExactlyUpToTheEightNPlusTwelveBoundary) {
  // Four entries: the index is 4 + 4 x 8 = 36 = 8 x 3 + 12 bytes.
  const ArchiveBytes full = test::build_archive({bytes_of("a"), bytes_of("bc"), {}, bytes_of("defg")});
  ASSERT_EQ(full.index.size(), 8u * 3 + 12);
  ArchiveBytes short_by_one = full;
  // One byte less puts the end of entry 3 (4 + 8 x 4 = 36) outside the index. Entry 2 ends at 28
  // and still fits.
  short_by_one.index.pop_back();

  struct Case {
    const char* name;
    const ArchiveBytes* archive;
    int n;
    bool ok;
  } cases[] = {
      {"last entry, exact size", &full, 3, true},
      {"first entry", &full, 0, true},
      {"last entry, index one byte short", &short_by_one, 3, false},
      {"entry before it still there", &short_by_one, 2, true},
      {"past the end", &full, 4, false},
      {"negative", &full, -1, false},
      {"most negative", &full, INT_MIN, false},
      // 8 x n wraps to 0 in 32 bits and would pass the size test as entry 0.
      {"wraps in 32 bits", &full, 0x20000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record_.clear();
    write(1, *c.archive);
    // Sentinel values show that a failed call leaves the entry untouched.
    ArchiveIndexEntry entry{0xDEAD, 0xBEEF};
    const int result = LibFileSystem::GetFileOffset(&entry, "DATA\\data01.dll", c.n);
    if (c.ok) {
      EXPECT_EQ(result, 0);
      // Offsets are running sums of the sizes: "a" at 0, "bc" at 1, and both the empty entry and
      // "defg" at 3.
      const uint32_t offsets[] = {0, 1, 3, 3}, sizes[] = {1, 2, 0, 4};
      EXPECT_EQ(entry.offset, offsets[c.n]);
      EXPECT_EQ(entry.size, sizes[c.n]);
      EXPECT_EQ(boxes(), std::vector<Shown>{});
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(entry.offset, 0xDEADu);  // untouched
      EXPECT_EQ(boxes(), std::vector<Shown>{kSizeError});
    }
  }
}

TEST_F(ArchiveTest, GetFileOffsetLogsTheFailedEntryAndNamesAMissingIndex) {
  write_entries(1, {bytes_of("x")});
  ArchiveIndexEntry entry;
  EXPECT_EQ(LibFileSystem::GetFileOffset(&entry, "DATA\\data01.dll", -1), -1);
  const Bytes log = test::read_file(dir_ / "TalvinOpus.log");
  // The log names the index with '/' separators and gives the entry number in brackets.
  EXPECT_NE(std::string(log.begin(), log.end()).find("GetFileOffset failed.[DATA/data01.dll][-1]\r\n"),
            std::string::npos);

  record_.clear();
  // With no data02 index at all, the only box is the open failure naming that file.
  EXPECT_EQ(LibFileSystem::GetFileOffset(&entry, "DATA\\data02.dll", 0), -1);
  EXPECT_EQ(boxes(), std::vector<Shown>{open_failed("DATA\\data02.dll")});
}

TEST_F(ArchiveTest, GetFileOffsetFindsTheIndexWhateverTheLetterCase) {
  // An upper-case file inside a lower-case folder must still be found from the mixed-case path the
  // reader is given.
  dir_.write("data/DATA01.DLL", test::raw_index({{7, 9}}));
  ArchiveIndexEntry entry;
  ASSERT_EQ(LibFileSystem::GetFileOffset(&entry, "DATA\\data01.dll", 0), 0);
  EXPECT_EQ(entry.offset, 7u);
  EXPECT_EQ(entry.size, 9u);
}

// ---- whole entries and bodies -------------------------------------------------

TEST_F(ArchiveTest, ReadEntryHandsOverTheEntrysBytes) {
  write_entries(1, {bytes_of("first"), bytes_of("second entry")});
  Block block;
  // ReadEntry takes the data path first and the index path second. It returns the entry's size and
  // hands the bytes over in the block.
  const uint32_t size = LibFileSystem::ReadEntry("DATA\\data01.gd", "DATA\\data01.dll", 1, &block);
  ASSERT_EQ(size, 12u);
  EXPECT_EQ(block_bytes(block, size), bytes_of("second entry"));
  EXPECT_EQ(boxes(), std::vector<Shown>{});
}

TEST_F(ArchiveTest, ReadEntryFromADataFileCutShortKeepsAZeroTail) {
  ArchiveBytes archive = test::build_archive({bytes_of("0123456789"), bytes_of("ABCDEFGH")});
  // The 13 data bytes keep all 10 bytes of entry 0 and "ABC" of entry 1. The block still spans the
  // entry's full 8 bytes, with the five missing bytes read as zero.
  archive.data.resize(13);  // "ABC" of the second entry is left
  write(1, archive);
  Block block;
  const uint32_t size = LibFileSystem::ReadEntry("DATA\\data01.gd", "DATA\\data01.dll", 1, &block);
  ASSERT_EQ(size, 8u);
  EXPECT_EQ(block_bytes(block, size), (Bytes{'A', 'B', 'C', 0, 0, 0, 0, 0}));
}

TEST_F(ArchiveTest, ReadEntryFailuresShowEachLayersBoxAndLeaveTheBlockAlone) {
  const Bytes data = bytes_of("0123456789");
  struct Case {
    const char* name;
    ArchiveBytes archive;
    bool write_data;
    int n;
    std::vector<Shown> boxes;
  } cases[] = {
      {"empty entry", test::build_archive({bytes_of("x"), {}}), true, 1, {kBinaryFailed}},
      {"entry past the index", test::build_archive({bytes_of("x")}), true, 1, {kSizeError, kBinaryFailed}},
      {"missing data file", test::build_archive({bytes_of("x")}), false, 0, {open_failed("DATA\\data01.gd")}},
      // A corrupt index must not make the reader allocate 3 GiB.
      {"entry larger than the data file",
       {test::raw_index({{0, 0xC0000000u}}), data},
       true,
       0,
       {kBinaryFailed}},
      {"entry beyond the data file's end",
       {test::raw_index({{0xFFFFFFF0u, 4}}), data},
       true,
       0,
       {kBinaryFailed}},
  };
  // Each case starts from an empty DATA folder with no boxes. For the missing-data case, the data
  // file just written is removed again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_archives();
    write(1, c.archive);
    if (!c.write_data) std::filesystem::remove(dir_ / "DATA/data01.gd");
    Block block;
    EXPECT_EQ(LibFileSystem::ReadEntry("DATA\\data01.gd", "DATA\\data01.dll", c.n, &block), 0u);
    // On every failure the block stays null and the size returned is 0.
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(boxes(), c.boxes);
  }
}

TEST_F(ArchiveTest, ReadEntryBodySkipsTheHeadAndRefusesEntriesWithoutABody) {
  // Entry sizes run from 0 to 6 over "HEADbo". Up to 4 bytes there is no body and the read fails;
  // size 5 gives "b" and size 6 gives "bo".
  for (size_t size = 0; size <= 6; ++size) {
    SCOPED_TRACE(size);
    record_.clear();
    const Bytes entry = Bytes{'H', 'E', 'A', 'D', 'b', 'o'};
    // A padding entry 0 makes entry 1 start at a non-zero offset.
    write_entries(9, {bytes_of("pad"), Bytes(entry.begin(), entry.begin() + size)});
    Block block;
    const uint32_t got = LibFileSystem::ReadEntryBody("DATA\\data09.gd", "DATA\\data09.dll", 1, &block);
    if (size <= 4) {
      EXPECT_EQ(got, 0u);
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(boxes(), std::vector<Shown>{kBinaryFailed});
    } else {
      ASSERT_EQ(got, size - 4);
      EXPECT_EQ(block_bytes(block, got), Bytes(entry.begin() + 4, entry.begin() + size));
      EXPECT_EQ(boxes(), std::vector<Shown>{});
    }
  }
}

// ---- readers by kind --------------------------------------------------------------

struct KindCase {
  const char* name;
  // The reader under test, called with the entry number and the block to fill.
  std::function<uint32_t(int, Block*)> read;
  // The archive number handed to the support writer and the path helpers.
  int archive;
  bool scrambled;  // stored scrambled, read plain
  bool head4;      // read without the 4-byte head
  std::string failure_text;
};

// Each reader is bound to its own archive number and stored form. The battle script's failure text
// also carries the entry number, which is 1 in these tests.
const KindCase kKinds[] = {
    {"adv script", LibFileSystem::ReadAdvScript, 5, true, false, "アドヴェンチャースクリプトの取得失敗"},
    {"sim script", LibFileSystem::ReadSimScript, 7, true, false, "シミュレーションスクリプトの取得失敗"},
    {"battle script", LibFileSystem::ReadBattleScript, 6, false, false,
     "戦闘スクリプトの取得失敗 ファイル番号 1"},
    {"map events", LibFileSystem::ReadMapEvents, 9, false, true, "マップイベントデータの取得失敗"},
    {"growth table", LibFileSystem::ReadGrowthTable, 11, false, true, "成長テーブルの取得失敗"},
};

TEST_F(ArchiveTest, ReadersByKindReadTheirArchiveInItsOwnForm) {
  const Bytes content = bytes_of("#\x01\x02 script bytes, 27 long");  // 4 x 6 + 3: word part and tail
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    // The stored bytes are the content run through the support scrambler and, for head4 kinds, put
    // behind a 4-byte head, so a matching reader gives back the content unchanged.
    Bytes stored = k.scrambled ? test::scrambled(content) : content;
    if (k.head4) stored = test::with_head4(stored, 0x11223344);
    write_entries(k.archive, {bytes_of("entry 0"), stored});
    Block block;
    const uint32_t size = k.read(1, &block);
    ASSERT_EQ(size, content.size());
    EXPECT_EQ(block_bytes(block, size), content);
  }
  EXPECT_EQ(boxes(), std::vector<Shown>{});
}

TEST_F(ArchiveTest, AFailedReadByKindShowsOneBoxPerLayerInOrder) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string index = test::index_path(k.archive), data = test::data_path(k.archive);
    // The reader's own box comes last, after those of the layers below it.
    const Shown own{"読み込みエラー", k.failure_text};
    struct Layered {
      const char* name;
      std::function<void()> prepare;
      std::vector<Shown> boxes;
    } layers[] = {
        {"no index", [] {}, {open_failed(index), kBinaryFailed, own}},
        {"entry past the index",
         [&] { write_entries(k.archive, {bytes_of("only entry 0")}); },
         {kSizeError, kBinaryFailed, own}},
        {"no data file",
         [&] {
           // substr(5) drops the five-character DATA folder prefix. This writes an index with two
           // entries and no data file beside it.
           dir_.write("DATA/" + index.substr(5), test::raw_index({{0, 1}, {0, 1}}));
         },
         {open_failed(data), own}},
        {"empty entry",
         [&] {
           write_entries(k.archive, {bytes_of("entry 0"), {}});
         },
         {kBinaryFailed, own}},
    };
    // A missing index or a bad entry number adds the entry read's box before the reader's own. A
    // missing data file shows only its open failure and then the reader's box.
    for (const Layered& l : layers) {
      SCOPED_TRACE(l.name);
      clear_archives();
      l.prepare();
      Block block;
      EXPECT_EQ(k.read(1, &block), 0u);
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(boxes(), l.boxes);
    }
  }
}

// ---- descrambling -------------------------------------------------------------------

TEST(Descramble, ChangesThreeBytesOfEachWordAndEveryTailByte) {
  static_assert(kScriptKey != 0, "a zero key would leave the scripts readable");
  // A fixed non-zero test key, so the expectations do not depend on the real key.
  const uint8_t key = 0x5A;
  struct Case {
    Bytes input;
    std::vector<bool> changed;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, {true, true, true, false, true, true, true}},
      {{1, 2, 3}, {true, true, true}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {true, true, true, false, true, true, true, false}},
  };
  // In each 4-byte word, bytes 0 to 2 are XORed and byte 3 is kept; a shorter tail is XORed in
  // full. Seven bytes, for example, give one word with byte 3 kept and then a 3-byte tail that is
  // all changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    Bytes b = c.input;
    ASSERT_EQ(LibFileSystem::Descramble(b.data(), b.size(), key), 0);
    for (size_t i = 0; i < b.size(); ++i)
      EXPECT_EQ(b[i], c.changed[i] ? uint8_t(c.input[i] ^ key) : c.input[i]) << "byte " << i;
    ASSERT_EQ(LibFileSystem::Descramble(b.data(), b.size(), key), 0);
    EXPECT_EQ(b, c.input);  // its own inverse
  }
  // A null buffer is refused with -1.
  EXPECT_EQ(LibFileSystem::Descramble(nullptr, 4, key), -1);
}

// ---- battle messages ------------------------------------------------------------------

std::vector<std::string> texts_of(const BattleMessage& m) { return {m[0], m[1], m[2]}; }

TEST_F(ArchiveTest, BattleMessageCopiesThreeTextsAnEmptyOneIncluded) {
  // Entry 0 is filler. Entry 1 holds two messages of three texts each, the first with an empty
  // middle text.
  write_entries(8, {bytes_of("table 0"),
                    test::battle_message_table({{SJ("一行目"), "", SJ("三行目")}, {"a", "b", "c"}})});
  BattleMessage m;
  // The arguments are the table entry and the message number; the call fills the three slots of m.
  ASSERT_EQ(LibFileSystem::ReadBattleMessage(1, 0, m), 0);
  EXPECT_EQ(texts_of(m), (std::vector<std::string>{SJ("一行目"), "", SJ("三行目")}));
  ASSERT_EQ(LibFileSystem::ReadBattleMessage(1, 1, m), 0);
  EXPECT_EQ(texts_of(m), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(boxes(), std::vector<Shown>{});
}

TEST_F(ArchiveTest, BattleMessageStaysInsideItsBuffers) {
  const std::string long_text(150, 'L');
  // 98 single bytes and then a two-byte character that would end at byte 100.
  const std::string split_char = std::string(98, 's') + SJ("字");
  struct Case {
    const char* name;
    std::array<std::string, 3> texts;
    std::vector<std::string> expect;
  } cases[] = {
      {"a text over 99 bytes is cut to 99", {long_text, "b", "c"}, {std::string(99, 'L'), "b", "c"}},
      {"no half character at the cut", {split_char, "b", "c"}, {std::string(98, 's'), "b", "c"}},
      // 150 + 1 + 150 + 1 = 302: the third text lies past the 300-byte block.
      {"texts past 300 bytes are empty",
       {long_text, long_text, "c"},
       {std::string(99, 'L'), std::string(99, 'L'), ""}},
  };
  // A slot keeps at most 99 text bytes. A two-byte character at bytes 98 and 99 is dropped whole
  // rather than split.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_entries(8, {test::battle_message_table({c.texts})});
    BattleMessage m;
    ASSERT_EQ(LibFileSystem::ReadBattleMessage(0, 0, m), 0);
    EXPECT_EQ(texts_of(m), c.expect);
  }
}

// Playback asks for the line after a set's last one; neither it nor a record with no
// body is a read error.
TEST_F(ArchiveTest, BattleMessageWithoutABodyOrPastTheTableIsEmpty) {
  Bytes zero_size = test::battle_message_table({{"a", "b", "c"}});
  std::fill(zero_size.begin() + 4, zero_size.begin() + 8, 0);  // the body size
  struct Case {
    const char* name;
    std::vector<Bytes> entries;
    int16_t message;
  } cases[] = {
      {"body of size 0", {zero_size}, 0},
      // Its sub-record would be the next table's bytes.
      {"message past its table", {test::battle_message_table({{"a", "b", "c"}}), bytes_of("next table")}, 1},
      // Its sub-record would be the bodies' bytes: the first body's offset ends the table.
      {"message after the last one", {test::battle_message_table({{"a", "b", "c"}, {"d", "e", "f"}})}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record_.clear();
    write_entries(8, c.entries);
    BattleMessage m;
    // The '?' fill shows that the reader writes an empty string into every slot instead of leaving
    // them as they were.
    std::memset(m, '?', sizeof m);
    EXPECT_EQ(LibFileSystem::ReadBattleMessage(0, c.message, m), 0);
    EXPECT_EQ(texts_of(m), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(boxes(), std::vector<Shown>{});
  }
}

TEST_F(ArchiveTest, BattleMessageFailuresLeaveTheSlotsUnchanged) {
  const Shown kMessageFailed{"読み込みエラー", "戦闘メッセージ取得失敗"};
  struct Case {
    const char* name;
    std::vector<Bytes> entries;
    int16_t table, message;
    std::vector<Shown> boxes;
  } cases[] = {
      {"no such table", {test::battle_message_table({{"a", "b", "c"}})}, 1, 0, {kSizeError}},
      {"negative table", {test::battle_message_table({{"a", "b", "c"}})}, -1, 0, {kSizeError}},
      {"negative message",
       {bytes_of("table 0 is long"), test::battle_message_table({{"a", "b", "c"}})},
       1,
       -1,
       {kMessageFailed}},
  };
  // These failures return -1 and leave every slot's '?' in place. A bad table shows only the index
  // layer's size box, while a negative message shows only the message box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record_.clear();
    write_entries(8, c.entries);
    BattleMessage m;
    std::memset(m, '?', sizeof m);
    EXPECT_EQ(LibFileSystem::ReadBattleMessage(c.table, c.message, m), -1);
    EXPECT_EQ(boxes(), c.boxes);
    for (const auto& slot : m) EXPECT_EQ(slot[0], '?');
  }

  record_.clear();
  // Removing the data file after the cases makes the open fail in the file layer.
  std::filesystem::remove(dir_ / "DATA/data08.gd");
  BattleMessage m;
  EXPECT_EQ(LibFileSystem::ReadBattleMessage(0, 0, m), -1);
  EXPECT_EQ(boxes(), std::vector<Shown>{open_failed("DATA\\data08.gd")});
}

// ---- voice index -------------------------------------------------------------------------

TEST_F(ArchiveTest, VoiceIndexGivesTheLow16BitsOfAValueInsideItsTable) {
  // Entry 0 holds 1 and 2. Entry 1 holds three 32-bit values, the second with its high bits set,
  // which shows that only the low 16 bits are returned.
  write_entries(12, {test::u32_table({1, 2}), test::u32_table({0x12345678, 0xFFFF0007, 9})});
  struct Case {
    int16_t table, value;
    uint16_t expect;
  } cases[] = {
      {1, 0, 0x5678},  {1, 1, 0x0007}, {1, 2, 9},
      {0, 1, 2},       {0, 2, 0xFFFF},  // past its entry: the next table's first value
      {1, 3, 0xFFFF},                   // past the data
      {1, -1, 0xFFFF},                  // before its entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table << "/" << c.value);
    EXPECT_EQ(LibFileSystem::ReadVoiceIndex(c.table, c.value), c.expect);
  }
  EXPECT_EQ(boxes(), std::vector<Shown>{});
}

TEST_F(ArchiveTest, VoiceIndexWithANegativeTableTouchesNoFile) {
  // No archive at all: any open would show a box.
  EXPECT_EQ(LibFileSystem::ReadVoiceIndex(-1, 0), 0xFFFF);
  // INT16_MIN is likewise refused before any file is opened.
  EXPECT_EQ(LibFileSystem::ReadVoiceIndex(INT16_MIN, 5), 0xFFFF);
  EXPECT_EQ(boxes(), std::vector<Shown>{});
}

TEST_F(ArchiveTest, VoiceIndexFailuresShowTheFileBoxes) {
  EXPECT_EQ(LibFileSystem::ReadVoiceIndex(0, 0), 0xFFFF);
  EXPECT_EQ(boxes(), std::vector<Shown>{open_failed("DATA\\data12.dll")});

  record_.clear();
  // An index with no data file beside it gets past the index read.
  dir_.write("DATA/data12.dll", test::raw_index({{0, 4}}));
  EXPECT_EQ(LibFileSystem::ReadVoiceIndex(0, 0), 0xFFFF);
  // The data file is opened through the file object, with its own caption.
  EXPECT_EQ(boxes(), (std::vector<Shown>{{"エラー", "DATA/data12.gdのオープンに失敗！！"}}));
}

}  // namespace
