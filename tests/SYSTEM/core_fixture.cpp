/*
 * Sets up and tears down the game's global state for each core test and gives tests a scripted
 * keyboard and mouse. FakeKey keeps per-key and per-button states whose edge flags are cleared
 * each frame; the wheel count is used up by whichever Take call reads it. SetUp rebuilds
 * GameSystem in place, resets tasks, config, window and trace, and installs a fake clock, dialog
 * recorder, sound and key backends. TearDown closes data and save files and detaches those
 * backends. LoadTables writes a table fixture to disk and opens it as the data files, and Chara
 * turns a failed lookup into a test failure.
 */
#include "tests/SYSTEM/core_fixture.h"

#include <algorithm>
#include <new>

#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_tables.h"
#include "host/os/path.h"
#include "platform/Config.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"

// Only the edge flags are cleared, so a key that is held stays held into the next frame.
void FakeKey::ClearEdges() {
  for (State& s : keys) s.repeat = s.released = s.pressed = false;
  for (State& s : mouse) s.repeat = s.released = s.pressed = false;
}

// A positive count is wheel up; reading it zeroes the count, so a second call returns 0 until the
// wheel moves again.
int FakeKey::TakeWheelUp() {
  if (m_nWheel <= 0) return 0;
  m_nWheel = 0;
  return 1;
}

int FakeKey::TakeWheelDown() {
  if (m_nWheel >= 0) return 0;
  m_nWheel = 0;
  return 1;
}

// Any type other than the three edge queries reads the held state.
int FakeKey::QueryKey(int32_t k, int32_t type) {
  switch (type) {
    case KEY_QUERY_REPEAT: return IsKeyRepeat(k);
    case KEY_QUERY_RELEASED: return IsKeyReleased(k);
    case KEY_QUERY_PRESSED: return IsKeyPressed(k);
    default: return IsKeyHeld(k);
  }
}

int FakeKey::QueryMouse(int32_t b, int32_t type) {
  switch (type) {
    case KEY_QUERY_REPEAT: return IsMouseRepeat(b);
    case KEY_QUERY_RELEASED: return IsMouseReleased(b);
    case KEY_QUERY_PRESSED: return IsMousePressed(b);
    default: return IsMouseHeld(b);
  }
}

int16_t FakeKey::TakeWheel() {
  // The count is returned negated, so a count of 3 gives -3, and it is zeroed in the same call.
  const int16_t w = static_cast<int16_t>(-m_nWheel);
  m_nWheel = 0;
  return w;
}

void CoreTest::SetUp() {
  // Every read moves the fake clock on by 1 ms, so the frame step's wait on the
  // clock ends as it does on a real one.
  clock_.set_auto_step(1);
  host::time::set_clock(&clock_);
  host::dialog::set_backend(&boxes_);
  // Destroying and constructing in place gives a freshly built GameSystem; the save folder is set
  // afterwards so that construction cannot overwrite it.
  g_System.~GameSystem();
  new (&g_System) GameSystem();
  g_System.save_folder = host::path::from_native(core_save_dir_.path());
  cursor_shown = 1;
  Task_DestroyAll();
  Task_Reset();
  Task_Init();
  CallTrace_Reset();
  System_ClearTablesForTest();
  sound_ = &FakeSound::Install();
  g_Config = ConfigRecord{};
  g_Config.wheel = 1;
  g_LibWindow = LibWindow{};
  window_.create("", 0, 0, 640, 480);
  host::window::set_backend(&window_);
  host::window::clear_queue();
  // The boxes of the core are preceded by a device reset; the trace shows it.
  LibD3D_SetResetObserver(
      [](int enable) { CallTrace().push_back("LibD3D_ResetDevice(" + std::to_string(enable) + ")"); });
  g_TouchPointer = TouchPointerRecord{};
  lpWinApiKey = &key_;
}

void CoreTest::TearDown() {
  SaveData_CloseFile();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_CloseDataFile(slot);
  SeityouTableDataFile_Release();
  System_SetCommandLine(0, nullptr);  // no test switch for the next test
  SaveData_SetCommitForTest(nullptr);
  SaveData_SetLocalTimeForTest(nullptr);
  Task_DestroyAll();
  Task_Reset();
  lpWinApiKey = nullptr;
  lpLibDSound = nullptr;
  host::window::set_backend(nullptr);
  host::window::clear_queue();
  LibD3D_SetResetObserver(nullptr);
  host::dialog::set_backend(nullptr);
  host::time::set_clock(nullptr);
}

int CoreTest::Count(const std::string& call) const {
  const auto& t = CallTrace();
  return static_cast<int>(std::count(t.begin(), t.end(), call));
}

void CoreTest::LoadTables(const test::TableFixture& tables) {
  tables.write(tables_dir_);
  // The data files are opened relative to the working directory, which holds only for this call.
  test::ScopedCwd cwd(tables_dir_.path());
  SeityouTableDataFile_Init();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_OpenDataFile(slot);
  Chara_LoadSkillTable();
  Chara_LoadSkillLists();
}

CharaRecord& CoreTest::Chara(int16_t chara) {
  // Handed out when the lookup fails so callers still get a reference; writes to it last for the
  // rest of the run.
  static CharaRecord none;
  CharaRecord* r = Chara_GetRecord(chara);
  EXPECT_NE(r, nullptr) << "character " << chara;
  return r ? *r : none;
}
