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

MessageBacklog* System_GetBacklog() { return &g_System.backlog; }

void System_ClearBacklog() {
  MessageBacklog& log = g_System.backlog;
  for (MessageRecord& entry : log.entries) {
    entry = MessageRecord{};
    entry.voice = -1;
  }
  log.next = 0;
  log.oldest = 0;
  log.wrapped = 0;
}
