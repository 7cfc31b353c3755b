// A fresh core for each test: the system object rebuilt, the task tree emptied, the
// call trace cleared, a fake clock, a scripted input object, recorded boxes and
// a save folder of its own. Only the core's floor: no graphics and no frame step
// (tests/SYSTEM/driver/driver_fixture.h adds them).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "host/os/dialog.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/KeyControl.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/support/CallTrace.h"
#include "tests/support/TableWriter.h"
#include "tests/support/TempDir.h"

// Keys and buttons as the test sets them for the next pass; Update only counts.
class FakeKey : public CKeyTriger {
 public:
  struct State {
    bool repeat = false, released = false, pressed = false, held = false;
  };
  State keys[256];
  State mouse[3];
  int updates = 0;
  int clears = 0;

  void ClearEdges();
  int Init() override { return 0; }
  int Release() override { return 0; }
  int Update() override { return ++updates, 1; }
  int IsKeyPressed(int32_t k) override { return keys[k & 255].pressed ? 0x80 : 0; }
  int IsKeyReleased(int32_t k) override { return keys[k & 255].released ? 0x80 : 0; }
  int IsKeyHeld(int32_t k) override { return keys[k & 255].held ? 0x80 : 0; }
  int IsKeyRepeat(int32_t k) override { return keys[k & 255].repeat ? 0x80 : 0; }
  int IsMouseRepeat(int32_t b) override { return mouse[b % 3].repeat ? 0x80 : 0; }
  int IsMouseReleased(int32_t b) override { return mouse[b % 3].released ? 0x80 : 0; }
  int IsMousePressed(int32_t b) override { return mouse[b % 3].pressed ? 0x80 : 0; }
  int IsMouseHeld(int32_t b) override { return mouse[b % 3].held ? 0x80 : 0; }
  int Clear() override { return ++clears, 0; }
  int OnMouseWheel(uintptr_t, intptr_t) override { return 0; }
  int TakeWheelUp() override;
  int TakeWheelDown() override;
  int QueryKey(int32_t k, int32_t type) override;
  int QueryMouse(int32_t b, int32_t type) override;
  int16_t TakeWheel() override;
  int HasWheel() override { return m_nWheel != 0; }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls of that name in the call trace.
  int Count(const std::string& call) const;
  // Writes the tables into a folder of the test and loads what the start-up loads
  // (growth tables, the ten files kept open, skill records and lists).
  void LoadTables(const test::TableFixture& tables);
  // The record of a valid character number (the test fails on null).
  CharaRecord& Chara(int16_t chara);

  host::time::FakeClock clock_{100000};
  FakeKey key_;
  host::dialog::RecordBackend boxes_;
  // The sound library: records its calls in the call trace.
  FakeSound* sound_ = nullptr;
  // The game window: a 640 x 480 client area, so client and game pixels agree.
  host::window::ScriptedBackend window_;
  // The save file of a test lives here unless the test sets up its own folders.
  test::TempDir core_save_dir_;
  test::TempDir tables_dir_;
};
