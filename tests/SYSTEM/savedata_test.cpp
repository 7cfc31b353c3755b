// The save file against real files in a per-test home folder: first start, damaged
// and short files, slot offsets, the save/load round trip, an interrupted replace,
// refused slots, failed reads, marker files, folders and the two story tables.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_game_state.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tests/support/SaveFileWriter.h"

namespace {

// Collects the level-0 log lines through the observer that SetUp installs. SetUp also empties it,
// so every count is per test.
std::vector<std::string> g_level0_lines;
void RecordLevel0(int level, const char* text) {
  if (level == 0) g_level0_lines.emplace_back(text);
}

// A replace that dies halfway through the temporary file, before the rename.
bool CrashBeforeRename(std::string_view cp932_path, uint64_t size, const host::file::FillPiece& fill) {
  // Writes the first half of the image that fill gives from offset 0 to a side file, then reports
  // failure with errno EIO. The real file is never opened, so the old contents must survive.
  std::ofstream temp(host::path::to_native(cp932_path) + ".tmp-crashed", std::ios::binary);
  std::vector<char> half(static_cast<size_t>(size / 2));
  if (fill(0, half.data(), half.size())) temp.write(half.data(), static_cast<std::streamsize>(half.size()));
  errno = EIO;
  return false;
}

// The process's resident memory in bytes, now and at its peak since the last
// ResetPeakMemory (the kernel's high-water mark), from /proc/self/status.
uint64_t StatusKb(const char* field) {
  // Takes the number after the field name, which the kernel gives in kB. It returns 0 when the
  // field or the file is missing.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10);
  return 0;
}
uint64_t ResidentBytes() { return StatusKb("VmRSS:") * 1024; }
uint64_t PeakResidentBytes() { return StatusKb("VmHWM:") * 1024; }
bool ResetPeakMemory() {
  // Writing 5 to clear_refs resets VmHWM to the current resident size. A failed write leaves the
  // stream false, and PeakGrowth reports that.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// How much the resident memory rose above its level at the start while f ran.
template <class F>
uint64_t PeakGrowth(F f) {
  EXPECT_TRUE(ResetPeakMemory()) << "the kernel's peak-memory reset is needed";
  const uint64_t before = ResidentBytes();
  f();
  const uint64_t peak = PeakResidentBytes();
  // The guard keeps the result at 0 instead of wrapping when memory fell while f ran.
  return peak > before ? peak - before : 0;
}

class SaveTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The folder must exist before every test; folder_ and file_ are its native paths.
    ASSERT_EQ(SaveData_InitFolder(), 1);
    folder_ = host::path::to_native(SaveData_GetFolder());
    file_ = folder_ + "/savedata_kv.dat";
    // A fixed clock makes the date fields of every saved header predictable.
    SaveData_SetLocalTimeForTest(test::fixed_save_time);
    g_level0_lines.clear();
    CAppLog::SetObserver(RecordLevel0);
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    CoreTest::TearDown();
  }

  // The start-up in a folder that holds the table files, as the install folder does.
  void Init() {
    tables_.write(tables_dir_);
    // The working folder is changed only for System_Init and is restored when cwd goes out of
    // scope.
    test::ScopedCwd cwd(tables_dir_.path());
    System_Init();
  }
  std::vector<uint8_t> FileBytes() const { return test::read_file(file_); }
  std::string BoxText(size_t i = 0) const { return boxes_.text_utf8(i); }
  // The file as a program start finds it: nothing held open.
  void WriteFile(const test::SaveFileImage& image) {
    // Closing first makes the next access open the file anew instead of using a handle that still
    // sees the old contents.
    SaveData_CloseFile();
    image.write(folder_);
  }
  // A slot that loads: a small game on difficulty 1, map variant 1.
  static std::unique_ptr<SaveSlot> ValidSlot() {
    auto slot = std::make_unique<SaveSlot>();
    slot->story_code = 3;
    slot->state.difficulty = 1;
    slot->state.map_variant = 1;
    slot->state.squads[0].member[0] = 3;
    slot->state.squads[8].member[2] = 300;
    slot->state.mana = 1200;
    // Every party record gets -1 in these three fields, values the loader accepts, so the unspoilt
    // slot below loads.
    for (CharaRecord& r : slot->party) r.squad = r.slot = r.training_slot = -1;
    return slot;
  }

  test::TableFixture tables_;
  test::SaveHome home_;
  std::string folder_;
  std::string file_;
};

TEST_F(SaveTest, FirstStartCreatesTheWholeFileWithTheDefaults) {
  // A first start with no file shows no box and writes the whole layout.
  Init();
  EXPECT_EQ(System_GetExitState(), 0);
  EXPECT_EQ(boxes_.count(), 0u);
  const std::vector<uint8_t> bytes = FileBytes();
  ASSERT_EQ(bytes.size(), SAVE_FILE_SIZE);
  // A fixed four-byte pattern at offset 970, the offset that the cut cases of the next test
  // straddle.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 970, bytes.begin() + 974),
            (std::vector<uint8_t>{0xB3, 0xE7, 0x01, 0x00}));
  SystemSave sys;
  // The file begins with the SystemSave block, and everything after it is zero.
  std::memcpy(&sys, bytes.data(), sizeof sys);
  EXPECT_EQ(sys.text_speed, 4);
  EXPECT_EQ(sys.se_volume, 191);
  EXPECT_EQ(sys.voice_volume, 255);
  EXPECT_EQ(sys.bgm_volume, 191);
  EXPECT_EQ(sys.font_smoothing, 1);
  EXPECT_EQ(sys.text_shadow, 1);
  EXPECT_TRUE(std::all_of(bytes.begin() + sizeof(SystemSave), bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(SaveData_IsTransferComplete(), 1);
  // Only the file itself is left in the folder: the temporary file was renamed.
  int entries = 0;
  // One entry means the temporary file was renamed and nothing else was left.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(SaveTest, StartUpReadsTheSystemSaveAndRefusesADamagedOne) {
  struct Case {
    const char* name;
    uint16_t magic, version;
    size_t cut;  // file size, SAVE_FILE_SIZE for a whole file
    int16_t exit_state;
  };
  // The cuts at 969 and 971 are refused like a wrong magic or version. The cuts at 1000 and inside
  // slot 3 load, keeping text speed 2 and clear count 5.
  const Case cases[] = {
      {"whole", SYSTEM_SAVE_MAGIC, 1, SAVE_FILE_SIZE, 0},
      {"other magic", 0xE7B4, 1, SAVE_FILE_SIZE, 2},
      {"other version", SYSTEM_SAVE_MAGIC, 2, SAVE_FILE_SIZE, 2},
      {"cut before the magic", SYSTEM_SAVE_MAGIC, 1, 969, 2},
      {"cut inside the magic", SYSTEM_SAVE_MAGIC, 1, 971, 2},
      {"cut after the magic", SYSTEM_SAVE_MAGIC, 1, 1000, 0},
      {"cut in slot 3", SYSTEM_SAVE_MAGIC, 1, SaveSlotOffset(3) + 777, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    SystemSave sys = test::default_system_save();
    sys.magic = c.magic;
    sys.version = c.version;
    sys.text_speed = 2;
    sys.clear_count = 5;
    test::SaveFileImage image;
    image.system(sys).truncate(c.cut);
    WriteFile(image);
    // These are the bytes as written, after truncation, to compare with the padded file.
    const std::vector<uint8_t> kept = image.bytes();

    Init();
    EXPECT_EQ(System_GetExitState(), c.exit_state);
    if (c.exit_state == 2) {
      ASSERT_EQ(boxes_.count(), 1u);
      EXPECT_EQ(BoxText(), "セーブデータが壊れています");
      EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
    } else {
      EXPECT_EQ(boxes_.count(), 0u);
      EXPECT_EQ(g_System.sys.text_speed, 2);
      EXPECT_EQ(g_System.sys.clear_count, 5);
    }
    // A short file keeps every byte it had and is padded with zeros.
    const std::vector<uint8_t> now = FileBytes();
    ASSERT_EQ(now.size(), SAVE_FILE_SIZE);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), now.begin()));
    EXPECT_TRUE(std::all_of(now.begin() + static_cast<std::ptrdiff_t>(kept.size()), now.end(),
                            [](uint8_t b) { return b == 0; }));
    // Level-0 lines appear only for a short file, when it is padded. A whole file with a wrong
    // magic logs none.
    EXPECT_EQ(g_level0_lines.empty(), c.cut == SAVE_FILE_SIZE);
    g_level0_lines.clear();
  }
}

TEST(SaveProgram, ADamagedSaveEndsTheProgramWithExitCodeOne) {
  struct Case {
    const char* name;
    uint16_t magic;
    uint64_t size;  // the file's length: the layout, or far more with a sparse tail
  };
  // The second case has the right magic, but its length of 1 GiB alone makes it damaged.
  const Case cases[] = {
      {"other magic", 0, SAVE_FILE_SIZE},
      {"far longer than the layout", SYSTEM_SAVE_MAGIC, uint64_t{1} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    test::SaveFileImage image;
    SystemSave sys = test::default_system_save();
    sys.magic = c.magic;
    const std::string file =
        image.system(sys).write(home.path() + "/Pellam/タルヴィン　― Nocturne Folio ―/Savedata");
    // Extending the file leaves a sparse hole. For the first case the size is unchanged.
    std::filesystem::resize_file(file, c.size);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // The install folder is found by the voice archive's data file; the tables keep
    // their boxes out of the run.
    home.write("install/DATA/data04.gd", "");
    test::TableFixture{}.write(home, "install");
    const std::string out = home.path() + "/out.txt";
    // The real program runs headless for one frame, with HOME, the runtime folder and the install
    // folder all under the temporary home. XDG_CONFIG_HOME points at a folder that does not exist.
    // Its output goes to out.txt.
    const std::string command =
        "HOME='" + home.path() + "' XDG_CONFIG_HOME='" + home.path() + "/no-config' XDG_RUNTIME_DIR='" +
        home.path() + "' TALVIN_INSTALL_DIR='" + home.path() +
        "/install' TALVIN_HEADLESS=1 TALVIN_FRAMES=1 '" TALVIN_PROGRAM "' >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<uint8_t> text = test::read_file(out);
    EXPECT_NE(std::string(text.begin(), text.end()).find("セーブデータが壊れています"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode and size show that the program neither replaced nor padded the file.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file is left alone";
    EXPECT_EQ(static_cast<uint64_t>(after.st_size), c.size);
  }
}

TEST_F(SaveTest, SavingSlot49WritesOnlyItsSlotItsHeaderAndTheSystemBlock) {
  Init();
  const std::vector<uint8_t> before = FileBytes();
  g_System.saved.story_syou = 3;
  System_SetFlag(1);
  g_System.saved.difficulty = 2;
  g_System.saved.mana = 4321;
  g_System.sys.text_speed = 3;
  // save_scene 0 means no scenario state is written, so the slot's scenario block stays zero.
  g_System.save_scene = 0;  // from the map: no scenario state registered

  SaveSlotHeader header{};
  EXPECT_EQ(SaveData_SaveSlot(&header, 49), &header);
  EXPECT_EQ(SaveData_IsTransferComplete(), 1);
  EXPECT_EQ(boxes_.count(), 0u);
  const std::vector<uint8_t> after = FileBytes();
  ASSERT_EQ(after.size(), SAVE_FILE_SIZE);
  for (size_t i = 0; i < after.size(); ++i) {
    // Only three ranges may change: the start of the file, which holds the system block (byte 790
    // is checked below), the twelve bytes at 2416 where the header is read back, and everything
    // from 4979260 on, which must hold slot 49's data.
    const bool allowed = i < 1828 || (i >= 2416 && i < 2428) || i >= 4979260;
    if (!allowed && before[i] != after[i]) FAIL() << "byte " << i << " changed";
  }
  SaveSlotHeader on_disk;
  std::memcpy(&on_disk, after.data() + 2416, sizeof on_disk);
  EXPECT_EQ(std::memcmp(&on_disk, &header, sizeof header), 0);
  // Chapter 3 with flag 1 gives story code 14, as in the StoryCodes table. The date and time
  // fields come from the fixed clock set in SetUp.
  EXPECT_EQ(on_disk.story_code, 14);
  EXPECT_EQ(on_disk.year, 2024);
  EXPECT_EQ(on_disk.month, 5);
  EXPECT_EQ(on_disk.day, 6);
  EXPECT_EQ(on_disk.hour, 7);
  EXPECT_EQ(on_disk.minute, 8);
  EXPECT_EQ(on_disk.save_scene, 0);
  EXPECT_EQ(on_disk.difficulty, 2);
  auto slot = std::make_unique<SaveSlot>();
  test::read_slot(after, 49, slot.get());
  EXPECT_EQ(slot->story_code, 14);
  const auto* scenario = reinterpret_cast<const uint8_t*>(&slot->scenario);
  EXPECT_TRUE(std::all_of(scenario, scenario + sizeof(ScenarioState), [](uint8_t b) { return b == 0; }));
  // The slot holds an exact copy of the in-memory SavedGameState.
  EXPECT_EQ(std::memcmp(&slot->state, &g_System.saved, sizeof(SavedGameState)), 0);
  EXPECT_EQ(after[790], 3);  // the system block went with the slot
}

TEST_F(SaveTest, SaveThenLoadRoundTripsTheGame) {
  // A point of the table image is changed so that the test can tell which variant's points are
  // applied after the load.
  tables_.image.point(1, 1).x = 249;
  Init();
  GameSystem& s = g_System;
  s.saved.story_syou = 2;
  System_SetFlag(100);
  System_SetFlag(65535);
  s.saved.map_variant = 1;
  s.saved.difficulty = 1;
  s.saved.squads[0].member[0] = 3;
  s.saved.squads[0].member[1] = 5;
  s.saved.squads[7].member[0] = 30;
  s.saved.squads[7].member[2] = 31;
  s.saved.roster[3] = 3;
  s.saved.bases[14].owner = 1;
  s.saved.bases[14].base_mana = 1234;
  s.saved.bases[14].slot[0] = {1, 3, 0};
  s.saved.bases[14].build_slot = -1;
  s.saved.mana = 5000;
  s.saved.mana_stock = 28000;
  s.saved.play_time_min = 90;
  Chara(3).level = 12;
  Chara(3).hp = 345;
  Chara(3).skill[1][2] = 7;
  Chara(30).level = 40;
  Chara(31).level = 41;
  s.checkpoint.state.mana = 777;
  s.checkpoint.party[5].level = 9;
  ScenarioState live{};
  live.script = 120;
  live.message_count = 7;
  live.slot[2].chara_no = 11;
  // The live scenario state is registered, so the save copies it into the slot and the apply later
  // writes it back through the same pointer.
  s.scenario_state = &live;
  s.save_scene = 1;

  const auto expected = std::make_unique<SavedGameState>(s.saved);
  const CharaRecord r3 = Chara(3), r30 = Chara(30), r31 = Chara(31);
  const auto checkpoint = std::make_unique<CheckpointCopy>(s.checkpoint);
  SaveSlotHeader header{};
  SaveData_SaveSlot(&header, 3);
  ASSERT_EQ(SaveData_IsTransferComplete(), 1);
  EXPECT_EQ(header.save_scene, 1);

  // Another game in memory, and a restart in between.
  s.saved = SavedGameState{};
  s.checkpoint = CheckpointCopy{};
  System_ClearTablesForTest();
  live = ScenarioState{};
  s.save_scene = 0;
  SaveData_CloseFile();
  System_SetMenuChara(9);
  s.backlog.next = 5;
  s.backlog.entries[4].line_count = 2;

  // The load alone only starts a new game, empties the backlog and stages the slot. The pending
  // flags and the scenario script and line taken from the slot wait for SaveData_ApplyLoadedSlot.
  SaveData_LoadSlot(3);
  EXPECT_EQ(SaveData_IsTransferComplete(), 1);
  EXPECT_EQ(System_GetMenuChara(), 1) << "a load starts from a new game";
  EXPECT_EQ(s.backlog.next, 0) << "a load empties the backlog";
  EXPECT_EQ(s.backlog.entries[4].line_count, 0);
  EXPECT_EQ(s.backlog.entries[4].voice, -1);
  EXPECT_EQ(s.slot_image_pending, 1);
  EXPECT_EQ(s.adv_restore_pending, 1);
  EXPECT_EQ(s.adv_script, 120);
  EXPECT_EQ(s.adv_resume_line, 7);
  EXPECT_EQ(s.saved.story_syou, 2);  // story code 3 is chapter 2
  EXPECT_EQ(System_GetSaveScene(), 1);

  System_SetMenuChara(9);
  // Applying clears both pending flags and writes the saved game, characters, checkpoint and
  // scenario state over the new game.
  SaveData_ApplyLoadedSlot();
  EXPECT_EQ(System_GetMenuChara(), 1) << "the loaded game is applied over a new game";
  EXPECT_EQ(g_PointRecords[1].x, 249) << "the points of the loaded game's variant";
  EXPECT_EQ(std::memcmp(&s.saved, expected.get(), sizeof(SavedGameState)), 0);
  EXPECT_EQ(System_TestFlag(100), 1);
  EXPECT_EQ(System_TestFlag(65535), 1);
  EXPECT_EQ(std::memcmp(&Chara(3), &r3, sizeof r3), 0);
  EXPECT_EQ(std::memcmp(&Chara(30), &r30, sizeof r30), 0);
  EXPECT_EQ(std::memcmp(&Chara(31), &r31, sizeof r31), 0);
  EXPECT_EQ(std::memcmp(&s.checkpoint, checkpoint.get(), sizeof(CheckpointCopy)), 0);
  EXPECT_EQ(live.script, 120);
  EXPECT_EQ(live.slot[2].chara_no, 11);
  EXPECT_EQ(s.slot_image_pending, 0);
  EXPECT_EQ(s.adv_restore_pending, 0);
  EXPECT_EQ(boxes_.count(), 0u);

  SaveSlotHeader again{};
  SaveData_ReadSlotHeader(&again, 3);
  EXPECT_EQ(std::memcmp(&again, &header, sizeof header), 0);
  // A slot never saved reads back with story code 0.
  SaveData_ReadSlotHeader(&again, 4);
  EXPECT_EQ(again.story_code, 0);  // an empty slot
}

TEST_F(SaveTest, AnInterruptedReplaceLeavesTheOldFileIntactAndLoadable) {
  Init();
  g_System.saved.mana = 4242;
  SaveSlotHeader old_header{};
  SaveData_SaveSlot(&old_header, 0);
  const std::vector<uint8_t> old = FileBytes();

  // From here on every replace fails before its rename, as CrashBeforeRename does.
  SaveData_SetCommitForTest(CrashBeforeRename);
  g_System.saved.mana = 1;
  g_System.saved.story_syou = 4;
  SaveSlotHeader header{};
  SaveData_SaveSlot(&header, 0);
  EXPECT_EQ(SaveData_IsTransferComplete(), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(BoxText(), "セーブに失敗しました mode = 0");
  EXPECT_EQ(boxes_.caption_utf8(0), "エラー");
  // The failed save fills the header with what slot 0 still holds, and the system-save write fails
  // the same way. The file stays byte for byte as before.
  EXPECT_EQ(std::memcmp(&header, &old_header, sizeof header), 0);  // what the slot still holds
  EXPECT_EQ(SaveData_WriteSystemSave(), 0);
  EXPECT_EQ(FileBytes(), old);

  // With the normal commit back, a reopened file still loads the first save's mana.
  SaveData_SetCommitForTest(nullptr);
  SaveData_CloseFile();
  SaveData_LoadSlot(0);
  SaveData_ApplyLoadedSlot();
  EXPECT_EQ(g_System.saved.mana, 4242);
}

// A file longer than the layout (up to the limit) keeps every byte after it, and a
// write copies it piece by piece: the memory a save takes does not grow with the
// file's length.
TEST_F(SaveTest, ALongFileKeepsItsTailAndIsWrittenWithoutHoldingItInMemory) {
  // A 48 MiB tail written in 64 KiB pieces. Byte i of the tail is (i * 13 / 7) truncated to 8
  // bits; for example, i = 7 gives 13.
  constexpr size_t kTail = size_t{48} << 20;
  test::SaveFileImage image;
  WriteFile(image);
  {
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    std::vector<char> piece(size_t{1} << 16);
    for (size_t at = 0; at < kTail; at += piece.size()) {
      for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((at + i) * 13 / 7);
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
  }
  Init();
  ASSERT_EQ(System_GetExitState(), 0);
  g_System.saved.mana = 777;
  SaveSlotHeader header{};
  // Peak growth is measured over one slot save and one system-save write. Holding the whole file
  // would need more than the 8 MiB limit.
  const uint64_t growth = PeakGrowth([&] {
    SaveData_SaveSlot(&header, 12);
    SaveData_WriteSystemSave();
  });
  EXPECT_EQ(SaveData_IsTransferComplete(), 1);
  EXPECT_EQ(boxes_.count(), 0u);
  EXPECT_LT(growth, uint64_t{8} << 20) << "a file of " << (SAVE_FILE_SIZE + kTail) << " bytes";

  const std::vector<uint8_t> after = FileBytes();
  // The length is unchanged and every tail byte is checked against the same formula.
  ASSERT_EQ(after.size(), SAVE_FILE_SIZE + kTail);
  for (size_t i = 0; i < kTail; ++i)
    if (after[SAVE_FILE_SIZE + i] != static_cast<uint8_t>(i * 13 / 7))
      FAIL() << "tail byte " << i << " changed";
  auto slot = std::make_unique<SaveSlot>();
  test::read_slot(after, 12, slot.get());
  EXPECT_EQ(slot->state.mana, 777);
}

// A file far longer than anything the game writes is not read: the start-up takes
// it as damaged and ends, and no write touches it (it stays sparse and unchanged).
TEST_F(SaveTest, AFileFarLongerThanTheLayoutIsRefusedAsDamagedAndLeftAlone) {
  // 1 GiB, made sparse by resize_file, so reading it would show in the peak memory.
  constexpr uint64_t kSize = uint64_t{1} << 30;
  test::SaveFileImage image;
  WriteFile(image);
  std::filesystem::resize_file(file_, kSize);
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);

  // The start-up and both writes are measured together. Each write fails, and the second box comes
  // from the slot save.
  const uint64_t growth = PeakGrowth([&] {
    Init();
    SaveData_WriteSystemSave();
    SaveSlotHeader header{};
    SaveData_SaveSlot(&header, 0);
  });
  EXPECT_EQ(System_GetExitState(), 2);
  ASSERT_GE(boxes_.count(), 1u);
  EXPECT_EQ(BoxText(0), "セーブデータが壊れています");
  EXPECT_EQ(BoxText(1), "セーブに失敗しました mode = 0");
  EXPECT_EQ(SaveData_IsTransferComplete(), 0);
  EXPECT_LT(growth, uint64_t{8} << 20);
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_EQ(static_cast<uint64_t>(after.st_size), kSize);
  EXPECT_EQ(after.st_ino, before.st_ino) << "never replaced";
  // Unchanged blocks and mtime show that nothing was written into the hole, and no replace
  // happened.
  EXPECT_EQ(after.st_blocks, before.st_blocks) << "still sparse";
  EXPECT_EQ(after.st_mtime, before.st_mtime);
}

TEST_F(SaveTest, ASlotWithAnImpossibleValueIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    void (*spoil)(SaveSlot&);
  };
  // Each case spoils one field of an otherwise valid slot. Only the first case spoils nothing.
  const Case cases[] = {
      {"nothing", [](SaveSlot&) {}},
      {"member beyond the table", [](SaveSlot& s) { s.state.squads[7].member[1] = 5000; }},
      {"negative member", [](SaveSlot& s) { s.state.squads[2].member[0] = -3; }},
      {"difficulty", [](SaveSlot& s) { s.state.difficulty = 3; }},
      {"map variant", [](SaveSlot& s) { s.state.map_variant = -1; }},
      {"story chapter", [](SaveSlot& s) { s.state.story_syou = 8; }},
      {"character class", [](SaveSlot& s) { s.party[4].chara_class = 11; }},
      {"enemy record squad", [](SaveSlot& s) { s.enemy_members[0].squad = 60; }},
      {"skill position", [](SaveSlot& s) { s.party[3].skill[0][1] = 30; }},
      {"event queue count", [](SaveSlot& s) { s.state.event_queue_count = 257; }},
      {"battle sequence step", [](SaveSlot& s) { s.state.battle_sequence.step = 5; }},
      {"base construction slot", [](SaveSlot& s) { s.state.bases[3].build_slot = 36; }},
      {"checkpoint member", [](SaveSlot& s) { s.checkpoint.state.squads[10].member[0] = 4092; }},
      {"save scene", [](SaveSlot& s) { s.save_scene = 2; }},
      // The floats of a scenario save: drawn as positions, scales and texture coordinates.
      {"scenario zoom",
       [](SaveSlot& s) {
         // The scenario cases also set save_scene 1, so that the slot counts as a scenario save.
         s.save_scene = 1;
         s.scenario.zoom[1] = std::nanf("");
       }},
      {"scenario ghost offset",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.ghost_offset[0] = -HUGE_VALF;
       }},
      {"scenario scroll request",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.scroll_request[1] = HUGE_VALF;
       }},
      {"scenario scroll position",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.scroll_pos[0] = std::nanf("");
       }},
      {"scenario margins",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.margins[3] = std::nanf("");
       }},
      {"picture slot scale",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.slot[15].scale_y = std::nanf("");
       }},
      {"picture slot rotation",
       [](SaveSlot& s) {
         s.save_scene = 1;
         s.scenario.slot[2].rotation = HUGE_VALF;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address comparison marks only the first case as the one that must load.
    const bool valid = &c == &cases[0];
    auto slot = ValidSlot();
    c.spoil(*slot);
    test::SaveFileImage image;
    WriteFile(image.slot(2, *slot));
    // Both read paths must accept or refuse the same slot. The mode in the box tells them apart: 0
    // for a load, 1 for a carry-over.
    for (const bool carry_over : {false, true}) {
      // These values are set before each read so that a refused read can be seen to change none of
      // them.
      g_System.saved.mana = 31337;
      g_System.slot_image_pending = 0;
      g_System.adv_restore_pending = 0;
      boxes_.clear();
      System_SetMenuChara(9);
      if (carry_over)
        SaveData_LoadSlotForCarryOver(2);
      else
        SaveData_LoadSlot(2);
      EXPECT_EQ(SaveData_IsTransferComplete(), valid ? 1 : 0);
      EXPECT_EQ(g_System.slot_image_pending, valid ? 1 : 0);
      // A valid read starts a new game, resetting the menu character to 1. A refused one leaves 9.
      EXPECT_EQ(System_GetMenuChara(), valid ? 1 : 9) << "a new game under the loaded one, or nothing";
      if (valid) continue;
      EXPECT_EQ(g_System.adv_restore_pending, 0);
      EXPECT_EQ(g_System.saved.mana, 31337);
      ASSERT_EQ(boxes_.count(), 1u);
      EXPECT_EQ(BoxText(), carry_over ? "ロードに失敗しました mode = 1" : "ロードに失敗しました mode = 0");
    }
  }
}

TEST_F(SaveTest, AFileThatCannotBeReadShowsTheBoxesAndIsNeverReplaced) {
  // A folder in the file's place makes every open of the file fail.
  std::filesystem::create_directories(file_);  // a folder where the file should be
  g_System.saved.mana = 31337;
  System_SetMenuChara(9);
  SaveData_LoadSlot(1);
  SaveData_LoadSlotForCarryOver(1);
  SaveSlotHeader header{};
  header.year = 99;
  // The header is zeroed on failure, so year 99 becomes 0.
  SaveData_ReadSlotHeader(&header, 1);
  EXPECT_EQ(header.year, 0);
  std::vector<std::string> texts;
  for (size_t i = 0; i < boxes_.count(); ++i) texts.push_back(BoxText(i));
  // Each of the three reads shows its own box, with mode 0, 1 or 2. Only their presence is
  // checked, not their order.
  for (const char* want :
       {"ロードに失敗しました mode = 0", "ロードに失敗しました mode = 1", "ロードに失敗しました mode = 2"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  EXPECT_EQ(g_System.saved.mana, 31337);
  EXPECT_EQ(g_System.slot_image_pending, 0);
  EXPECT_EQ(System_GetMenuChara(), 9) << "no new game was started";
  EXPECT_TRUE(std::filesystem::is_directory(file_));
  // The write fails without removing the folder that stands in the file's place.
  EXPECT_EQ(SaveData_WriteSystemSave(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

TEST_F(SaveTest, CarryOverTakesLevelsTendencyAndSkillsIntoTheFormInUse) {
  // Characters 1, 2, 5, 11, 23 and 25 level by growth table 1 and draw their skills
  // from list 1, whose entry 4 is skill 20 of 5 uses.
  tables_.image.growth_table(1).assign(1000, GrowthRow{});
  tables_.image.skill_lists[1].entry[4].skill = 20;
  tables_.image.skill(20).max_uses = 5;
  for (int16_t c : {1, 2, 5, 11, 23, 25}) {
    tables_.image.class_of(c).growth_table = 1;
    tables_.image.class_of(c).skill_list = 1;
    tables_.image.class_of(c).worth[2] = 3000 + c;
  }
  LoadTables(tables_);
  // Every character's class record is loaded from the changed tables before the carry-over.
  for (int16_t c = 1; c < PARTY_CHARA_MAX; ++c) Chara_LoadClassRecord(c);

  auto slot = ValidSlot();
  slot->state.play_time_min = 123;
  slot->state.play_time_ms = 456;
  slot->party[1].chara_class = 2;
  slot->party[11].chara_class = 4;
  slot->state.roster[2] = 2;  // character 1's second form was in use
  slot->party[2].chara_class = 7;
  slot->party[2].level = 30;
  slot->party[2].tendency = 70;
  slot->party[2].skill[0][0] = 4;
  slot->party[2].skill[0][1] = -1;
  slot->state.roster[25] = 25;
  slot->party[25].chara_class = 6;
  slot->party[25].level = 20;
  slot->party[5].chara_class = 3;
  slot->party[5].level = 15;
  slot->party[23].level = 99;
  test::SaveFileImage image;
  WriteFile(image.slot(4, *slot));

  // The apply before any read must leave character 1 at level 0.
  SaveData_ApplyCarryOver();  // nothing read yet: nothing happens
  EXPECT_EQ(Chara(1).level, 0);

  g_System.backlog.next = 3;
  SaveData_LoadSlotForCarryOver(4);
  EXPECT_EQ(g_System.backlog.next, 0) << "the carry-over's read starts a new game, which has no backlog";
  SaveData_ApplyCarryOver();
  EXPECT_EQ(g_System.saved.play_time_min, 123u);
  EXPECT_EQ(g_System.saved.play_time_ms, 456u);
  const CharaRecord& one = Chara(1);
  // Character 1 takes level, tendency and skills from record 2, the form in use according to
  // roster[2]. The skill is entry 4 of list 1, skill 20, so its uses are filled to 5; the empty
  // skill gets 0 uses.
  EXPECT_EQ(one.level, 30);
  EXPECT_EQ(one.tendency, 70);
  EXPECT_EQ(one.skill[0][0], 4);
  EXPECT_EQ(one.uses[0][0], 5);  // the skill's maximum uses
  EXPECT_EQ(one.uses[0][1], 0);
  // Character 2 itself carries nothing, character 11 gets record 25's level 20, and character 23's
  // level 99 is not carried.
  EXPECT_EQ(Chara(2).level, 0);
  EXPECT_EQ(Chara(11).level, 20);
  EXPECT_EQ(Chara(5).chara_class, 3);
  // The worth is the class-2 worth set above, 3000 + 5.
  EXPECT_EQ(Chara(5).class_worth, 3005) << "the class is set with its worth";
  EXPECT_EQ(Chara(5).level, 15);
  EXPECT_EQ(Chara(23).level, 0);
  // A character carried into another form keeps that form's class: 1 and 11 take
  // their own records' classes, not those of 2 and 25.
  EXPECT_EQ(Chara(1).chara_class, 2);
  EXPECT_EQ(Chara(11).chara_class, 4);
  EXPECT_EQ(g_System.slot_image_pending, 0);
  EXPECT_EQ(g_System.adv_restore_pending, 0);
}

TEST_F(SaveTest, MarkerFilesCountOnlyAsPlainFiles) {
  const std::string base = host::path::to_native(SaveData_GetBaseFolder());
  std::ofstream(base + "/no-battleVoice") << "x";
  std::filesystem::create_directories(base + "/no-battleAppear");
  // A plain file gives 1, a folder of the same kind of name gives 0, and a missing name gives -1.
  EXPECT_EQ(SaveData_CheckMarkerFile("no-battleVoice"), 1);
  EXPECT_EQ(SaveData_CheckMarkerFile("no-battleAppear"), 0);
  EXPECT_EQ(SaveData_CheckMarkerFile("no-such-marker"), -1);
  // g_System is rebuilt in place so that its constructor reads the markers again. Only the
  // plain-file marker sets an option bit.
  g_System.~GameSystem();
  new (&g_System) GameSystem();
  EXPECT_EQ(g_System.option_bits, OPTION_NO_BATTLE_VOICE);
}

TEST_F(SaveTest, FoldersAreCreatedLevelByLevelAndAMissingTopFails) {
  // The base folder is a CP932 path with backslashes below the home folder.
  EXPECT_EQ(host::text::cp932_to_utf8(SaveData_GetBaseFolder()),
            host::text::cp932_to_utf8(host::path::from_native(home_.path())) +
                "\\Pellam\\タルヴィン　― Nocturne Folio ―");
  const std::string deep = home_.path() + "/a/b/c";
  EXPECT_TRUE(SaveData_CreateDirectoryChain(host::path::from_native(deep)));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  std::ofstream(home_.path() + "/plain") << "x";
  // The chain stops where a level is a plain file.
  EXPECT_FALSE(SaveData_CreateDirectoryChain(host::path::from_native(home_.path() + "/plain/x")));
  test::ScopedCwd cwd(home_.path());
  // This relative path has no existing level under the working folder, and the empty path also
  // fails. Neither leaves a folder behind.
  EXPECT_FALSE(SaveData_CreateDirectoryChain("no-such-level\\x"));  // no level of it exists
  EXPECT_FALSE(SaveData_CreateDirectoryChain(""));
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/no-such-level"));
}

// A home whose name code page 932 cannot hold is the game's as a drive: the folders,
// the marker files and the save go below the home itself, never into the folder its
// lossy name stands for ("jos?"), and a slot saved there reads back.
TEST_F(SaveTest, AHomeWithoutACp932NameHoldsTheSavesThroughItsDrive) {
  namespace fs = std::filesystem;
  // The names are one with an accented letter, one with a backslash and one with an emoji, all
  // given as raw UTF-8 bytes.
  for (const char* name : {"josé", "a\\b", "\xF0\x9F\x98\x80"}) {
    SCOPED_TRACE(name);
    // Dropping the drive mappings gives each home its own new drive, and closing the file makes
    // the next access use the new folder.
    host::path::clear_drives_for_test();
    SaveData_CloseFile();
    const std::string home = home_.path() + "/" + name;
    fs::create_directories(home);
    fs::create_directories(home_.path() + "/jos?");  // where the lossy name leads
    test::ScopedEnv env("HOME", home.c_str());
    test::ScopedCwd cwd(home_.path());

    // The base folder is reported on drive D:, which stands for the home itself.
    EXPECT_EQ(host::text::cp932_to_utf8(SaveData_GetBaseFolder()),
              "D:\\Pellam\\タルヴィン　― Nocturne Folio ―");
    ASSERT_EQ(SaveData_InitFolder(), 1);
    EXPECT_EQ(SaveData_FolderFailure(), "");
    const std::string base = home + "/Pellam/タルヴィン　― Nocturne Folio ―";
    EXPECT_TRUE(fs::is_directory(base + "/Savedata"));
    std::ofstream(base + "/no-battleVoice") << "x";
    EXPECT_EQ(SaveData_CheckMarkerFile("no-battleVoice"), 1);
    char out[600];
    // The buffer form gives the path that the drive stands for, which maps back to the real base
    // folder below the home.
    ASSERT_TRUE(SaveData_GetBaseFolder(out, sizeof out));
    EXPECT_EQ(host::path::to_native(out), base);

    g_System.sys.text_speed = 9;
    SaveSlotHeader header{};
    SaveData_SaveSlot(&header, 4);
    SaveData_CloseFile();
    EXPECT_EQ(test::read_file(base + "/Savedata/savedata_kv.dat").size(), SAVE_FILE_SIZE);
    SaveSlotHeader again{};
    SaveData_ReadSlotHeader(&again, 4);
    EXPECT_EQ(again.year, header.year);
    EXPECT_NE(again.year, 0);
    g_System.sys.text_speed = 0;
    SaveData_CloseFile();
    // The system save written with slot 4 is read back from the drive folder and restores text
    // speed 9.
    SaveData_ReadSystemSave();
    EXPECT_EQ(g_System.sys.text_speed, 9);
    // The folder that the lossy name leads to stays empty.
    EXPECT_TRUE(fs::is_empty(home_.path() + "/jos?"));
    SaveData_CloseFile();
  }
  host::path::clear_drives_for_test();
}

// A documents folder too long even for a drive of its own gives no base folder, and
// the failure says why; nothing is made anywhere.
TEST_F(SaveTest, ADocumentsFolderTooLongForADriveGivesNoFolderAndSaysWhy) {
  namespace fs = std::filesystem;
  host::path::clear_drives_for_test();
  std::string home = home_.path() + "/josé";
  while (home.size() <= host::path::kDriveFolderMax) home += "/" + std::string(200, 'x');
  fs::create_directories(home);
  test::ScopedEnv env("HOME", home.c_str());
  EXPECT_EQ(SaveData_GetBaseFolder(), "");
  EXPECT_EQ(SaveData_InitFolder(), 0);
  EXPECT_STREQ(SaveData_GetFolder(), "");
  EXPECT_EQ(SaveData_FolderFailure(), "the documents folder's path is too long");
  // Every folder query and the init fail, and nothing is created under the home.
  EXPECT_TRUE(fs::is_empty(home));
}

// The temporary files a killed write leaves beside the save and the configuration
// file go at the next start; every other name stays, and so does anything that is
// no plain file (a link is not followed).
TEST_F(SaveTest, StaleTemporaryFilesOfTheSaveAndTheConfigurationAreRemoved) {
  namespace fs = std::filesystem;
  const std::string outside = home_.path() + "/outside.dat";
  std::ofstream(outside) << "keep";
  // A removed name is a dot, the save's or the configuration file's name, .tmp- and six letters or
  // digits.
  const char* const removed[] = {".savedata_kv.dat.tmp-Ab3dE9", ".talvin_kv_cfg.dat.tmp-000000"};
  // The kept names differ from that pattern by one trait each: five or seven characters, no dot, a
  // dash in the suffix, another base name, a folder, a link or the save itself.
  const char* const kept[] = {
      ".savedata_kv.dat.tmp-Ab3dE",  ".savedata_kv.dat.tmp-Ab3dE90",
      "savedata_kv.dat.tmp-Ab3dE9",  ".savedata_kv.dat.tmp-Ab3d-9",
      ".other.dat.tmp-Ab3dE9",       ".savedata_kv.dat.tmp-dir123",
      ".savedata_kv.dat.tmp-lnk123", "savedata_kv.dat",
  };
  for (const char* name : removed) std::ofstream(folder_ + "/" + name) << "half";
  for (const char* name : kept) std::ofstream(folder_ + "/" + name) << "other";
  // These two names are replaced by a folder and by a link to a file outside, so that only their
  // kind differs from a removed name.
  fs::remove(folder_ + "/.savedata_kv.dat.tmp-dir123");
  fs::create_directory(folder_ + "/.savedata_kv.dat.tmp-dir123");
  fs::remove(folder_ + "/.savedata_kv.dat.tmp-lnk123");
  fs::create_symlink(outside, folder_ + "/.savedata_kv.dat.tmp-lnk123");

  SaveData_RemoveStaleTemporaries("talvin_kv_cfg.dat");
  for (const char* name : removed) EXPECT_FALSE(fs::exists(folder_ + "/" + name)) << name;
  // symlink_status checks the link itself, not its target.
  for (const char* name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ + "/" + name))) << name;
  EXPECT_EQ(test::read_file(outside).size(), 4u);
  // There is one level-0 line for each of the two removals.
  ASSERT_EQ(g_level0_lines.size(), 2u);
  for (const std::string& line : g_level0_lines)
    EXPECT_NE(line.find("removed the temporary file ."), std::string::npos) << line;
}

TEST_F(SaveTest, ThePlatformHooksGiveOurFolders) {
  SaveData_InstallPlatformHooks();
  PlatformHooks& hooks = Platform_Hooks();
  char out[600];
  // The hooks give the same folders as the SaveData_ queries.
  ASSERT_TRUE(hooks.get_save_folder(out, sizeof out));
  EXPECT_STREQ(out, SaveData_GetFolder());
  ASSERT_TRUE(hooks.get_user_folder(out, sizeof out));
  EXPECT_EQ(std::string(out), SaveData_GetBaseFolder());
  // A buffer of 8 bytes is too short for either folder.
  EXPECT_FALSE(hooks.get_save_folder(out, 8));  // never cut to fit
  EXPECT_FALSE(hooks.get_user_folder(out, 8));
  // The hooks are cleared so that no later test calls into this state.
  hooks.get_save_folder = nullptr;
  hooks.get_user_folder = nullptr;
}

TEST_F(SaveTest, StoryCodesAndChapters) {
  struct Code {
    int16_t chapter;
    std::vector<int32_t> flags;
    int16_t code;
  };
  // The code depends on the chapter and, for some chapters, on flags 1, 4, 7, 34 and 35. Chapter 5
  // alone gives four codes.
  const Code codes[] = {{0, {}, 1},       {1, {1}, 2}, {2, {}, 3},      {2, {1}, 13},
                        {3, {1}, 14},     {4, {}, 7},  {5, {4, 34}, 9}, {5, {34}, 4},
                        {5, {35, 7}, 16}, {5, {}, 12}, {6, {}, 18},     {7, {}, 17}};
  for (const Code& c : codes) {
    // The flags are wiped for each case, so only the listed ones are set.
    std::memset(g_System.saved.flags, 0, sizeof g_System.saved.flags);
    for (int32_t f : c.flags) System_SetFlag(f);
    g_System.saved.story_syou = c.chapter;
    EXPECT_EQ(SaveData_GetStoryCode(), c.code) << "chapter " << c.chapter;
  }
  // The reverse map also takes codes the forward table never gives, such as 5, 6 and 15. Codes 0,
  // 1, 8 and 19 give chapter 0.
  const std::pair<int16_t, int16_t> chapters[] = {{0, 0},  {1, 0},  {8, 0}, {2, 1},  {13, 2}, {5, 3},
                                                  {15, 4}, {16, 5}, {6, 5}, {18, 6}, {17, 7}, {19, 0}};
  for (const auto& [code, chapter] : chapters) EXPECT_EQ(SaveData_StoryCodeToChapter(code), chapter) << code;
}

}  // namespace
