// What outlives the message window's task: the front object, forgotten at every
// scene change, and the backlog ring in the system object, emptied at a new game
// and a load. Kept apart from the window's operations: the core needs only these,
// and the story interpreter's tests replace the operations with recording stand-ins.
#include "COMMON_TASK/message_window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"

MessageWindow g_MessageWindow = [] {
  MessageWindow m{};
  m.building.voice = -1;
  m.task = TASK_NONE;
  return m;
}();

void MsgWin_Detach() { g_MessageWindow.task = TASK_NONE; }
