// The battle's pieces on the real graphics managers in a fresh core: plain pictures
// for the stages 0, 2, 3 and 6, the message frame, the digit fonts and a few
// portraits (pictures the test adds replace them). Frames run the task tree.
#pragma once
#include <map>
#include <memory>

#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"

class BattleGfxTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void AddPictures(std::map<int, test::Bytes>&) {}

  void Frame(int times = 1);
  // The work record of the first live task with that callback, null when none runs.
  template <class T>
  static T* Record(TaskCallback callback) {
    for (TaskNode& n : g_TaskManager.nodes)
      if (n.in_use && n.callback == callback) return static_cast<T*>(n.buffer);
    return nullptr;
  }
  static int CountTasks(TaskCallback callback);
  // The scene asked for since the last call, -1 none; clears the request.
  int16_t TakeRequest();

  std::unique_ptr<test::GfxRig> gfx_;
};
