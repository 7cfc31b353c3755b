/*
 * Tests the 12-byte little-endian encoding of the configuration record, and the loading and saving
 * of the global g_Config in a temporary per-user folder with boxes recorded. ResetConfigState runs
 * before and after each test, so shared configuration state does not leak between tests. The cases
 * cover missing, short, long, four-byte and badly marked files. They also cover writing back what
 * was read, the save that runs only once, and the box shown when the file cannot be opened.
 */
#include "platform/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kName = "talvin_kv_cfg.dat";

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() : hooks_(dir_.path(), dir_.path()) { LibFileSystem::ResetConfigState(); }
  ~ConfigTest() override { LibFileSystem::ResetConfigState(); }
  std::vector<uint8_t> File() const { return test::read_file(dir_ / kName); }

  test::TempDir dir_;
  test::ScopedFolderHooks hooks_;
  test::ScopedBoxes boxes_;
};

// Encodes the record to its file bytes, so whole records can be compared byte for byte.
std::vector<uint8_t> Bytes(const ConfigRecord& r) {
  std::array<uint8_t, kConfigFileSize> b = EncodeConfig(r);
  return std::vector<uint8_t>(b.begin(), b.end());
}

// A ConfigFile built from {} gives the reference bytes for the defaults.
void ExpectDefaults(const ConfigRecord& r) { EXPECT_EQ(Bytes(r), test::config_bytes({})); }

TEST(ConfigRecordTest, BytesAreLittleEndianFieldsInFileOrder) {
  // Distinct bytes in every field expose both byte order and field order. The round trip through
  // DecodeConfig must give the same bytes back.
  test::ConfigFile f{0x0102, 0x0304, 0x0506, 0x0001, 0xA1, 0xB2, 0xC3, 0xD4};
  std::vector<uint8_t> expected = test::config_bytes(f);
  ConfigRecord r{0x0102, 0x0304, 0x0506, 0x0001, 0xA1, 0xB2, 0xC3, 0xD4};
  EXPECT_EQ(Bytes(r), expected);
  EXPECT_EQ(Bytes(DecodeConfig(EncodeConfig(r))), expected);
}

TEST_F(ConfigTest, NoFileGivesDefaultsSilentlyAndExitWritesAValidFile) {
  // A result of -1 means the file was not used; a missing file gets no box.
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), -1);
  ExpectDefaults(g_Config);
  EXPECT_EQ(boxes_->count(), 0u);
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  EXPECT_EQ(File(), test::config_bytes({}));
}

TEST_F(ConfigTest, FourByteFileIsDeletedAndReplacedAtExit) {
  // A four-byte file is deleted on load without a box, and a full 12-byte file takes its place at
  // save.
  test::write_config_bytes(dir_, {0, 0, 0x20, 0});
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), -1);
  ExpectDefaults(g_Config);
  EXPECT_FALSE(test::file_exists(dir_ / kName));
  EXPECT_EQ(boxes_->count(), 0u);
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  EXPECT_EQ(File().size(), 12u);
}

TEST_F(ConfigTest, BadMarkerShowsOneBoxRunsWithDefaultsAndKeepsTheFile) {
  test::ConfigFile f;
  // A marker of 2 fails the check, so loading falls back to the defaults and shows one error box.
  f.marker = 2;
  f.wheel = 0;
  test::write_config(dir_, f);
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), -1);
  ExpectDefaults(g_Config);
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->text_utf8(0), "設定データが不適切です 設定を初期化します");
  EXPECT_EQ(boxes_->caption_utf8(0), "読み込みエラー");
  EXPECT_EQ(boxes_->boxes()[0].icon, host::dialog::Icon::Error);
  EXPECT_EQ(boxes_->boxes()[0].owner, nullptr);
  EXPECT_EQ(File(), test::config_bytes(f));  // unchanged until shutdown writes it
}

TEST_F(ConfigTest, ValidFileSetsEveryField) {
  test::ConfigFile f{0, 16, 16, 1, 1, 0, 0, 1};
  test::write_config(dir_, f);
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), 0);
  EXPECT_EQ(Bytes(g_Config), test::config_bytes(f));
  EXPECT_EQ(g_Config.wheel, 0);
  EXPECT_EQ(boxes_->count(), 0u);
  // The game writes back what it read (the switches are never changed by it).
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  EXPECT_EQ(File(), test::config_bytes(f));
}

TEST_F(ConfigTest, ShortOrLongFileOverlaysOnlyTheBytesItHas) {
  // At program start the record is all zero: a file that stops before the marker's
  // low byte leaves marker 0 (invalid); from 7 bytes on the marker reads 1.
  struct Case {
    size_t size;
    int result;
    size_t boxes;
  } cases[] = {{0, -1, 1}, {1, -1, 1}, {3, -1, 1}, {5, -1, 1}, {6, -1, 1},
               {7, 0, 0},  {8, 0, 0},  {11, 0, 0}, {12, 0, 0}, {20, 0, 0}};
  test::ConfigFile f{0, 16, 16, 1, 1, 0, 0, 1};
  std::vector<uint8_t> full = test::config_bytes(f);
  // Bytes past the 12-byte record are 0xEE, so any of them leaking into the record would fail the
  // byte comparison.
  full.resize(20, 0xEE);
  for (const Case& c : cases) {
    LibFileSystem::ResetConfigState();
    boxes_->clear();
    test::write_config_bytes(dir_, std::vector<uint8_t>(full.begin(), full.begin() + c.size));
    EXPECT_EQ(LibFileSystem::LoadConfig(kName), c.result) << c.size;
    EXPECT_EQ(boxes_->count(), c.boxes) << c.size;
    if (c.result == 0) {
      // Each case starts from the zero record, so bytes the file lacks stay zero. For example,
      // size 8 gives the first 8 file bytes followed by four zeros.
      std::vector<uint8_t> expected(full.begin(), full.begin() + std::min<size_t>(c.size, 12));
      expected.resize(12, 0);
      EXPECT_EQ(Bytes(g_Config), expected) << c.size;
    }
  }
}

TEST_F(ConfigTest, ShortFileKeepsTheValuesFromBefore) {
  LibFileSystem::DefaultConfig();
  g_Config.wheel = 0;
  test::write_config_bytes(dir_, {0, 0, 16, 0, 16, 0});  // window mode 0, depths 16
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), 0);        // marker still 1 from before
  EXPECT_EQ(g_Config.window_mode, 0);
  EXPECT_EQ(g_Config.colour_depth, 16);
  EXPECT_EQ(g_Config.wheel, 0);
}

TEST_F(ConfigTest, FullScreenChosenInGameIsWrittenAndReadNextTime) {
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), -1);
  g_Config.window_mode = 0;
  g_Config.colour_depth = 16;
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  LibFileSystem::ResetConfigState();
  EXPECT_EQ(LibFileSystem::LoadConfig(kName), 0);
  EXPECT_EQ(g_Config.window_mode, 0);
  EXPECT_EQ(g_Config.colour_depth, 16);
  // Nothing but the configuration file is left in the folder.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(e.path().filename(), kName);
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST_F(ConfigTest, SaveOnceWritesOnlyOnTheFirstCall) {
  LibFileSystem::DefaultConfig();
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  g_Config.window_mode = 0;
  // The once-only save has already written, so the changed window mode stays unsaved.
  EXPECT_EQ(LibFileSystem::SaveConfig(1), 0);
  EXPECT_EQ(File()[0], 1);  // the second once-call wrote nothing
  // SaveConfig(0) writes on every call, so each change to the first byte reaches the file.
  EXPECT_EQ(LibFileSystem::SaveConfig(0), 0);
  EXPECT_EQ(File()[0], 0);
  g_Config.window_mode = 1;
  EXPECT_EQ(LibFileSystem::SaveConfig(0), 0);
  EXPECT_EQ(File()[0], 1);
}

TEST_F(ConfigTest, WriteFailureShowsTheOpenBox) {
  // Folders that point at a missing folder make the open fail. The box names the full path and the
  // file name.
  test::ScopedFolderHooks missing(dir_ / "no-such-folder", dir_ / "no-such-folder");
  LibFileSystem::DefaultConfig();
  EXPECT_EQ(LibFileSystem::WriteConfig(kName), -1);
  ASSERT_EQ(boxes_->count(), 1u);
  std::string text = boxes_->text_utf8(0);
  EXPECT_NE(text.find("no-such-folder"), std::string::npos);
  EXPECT_NE(text.find("talvin_kv_cfg.dat"), std::string::npos);
  EXPECT_TRUE(text.ends_with("のオープンに失敗！！")) << text;
  EXPECT_EQ(boxes_->caption_utf8(0), "読み込みエラー");
}

}  // namespace
