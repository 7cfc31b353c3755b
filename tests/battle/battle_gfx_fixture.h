// The battle's pieces on the real graphics managers in a fresh core: plain pictures
// for the stages 0, 2, 3 and 6, the message frame, the digit fonts and a few
// portraits (pictures the test adds replace them). Frames run the task tree.
#pragma once
#include <map>
#include <memory>

#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "tests/COMMON_TASK/widget_rig.h"

class BattleGfxTest : public WidgetRigTest {
 protected:
  void SetUp() override;

  static int CountTasks(TaskCallback callback);
};
