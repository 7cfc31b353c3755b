#include "SYSTEM/task_manager.h"

#include <cstdlib>
#include <cstring>

#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "platform/LibD3D.h"
#include "platform/TouchGesture.h"

TaskManager g_TaskManager;

namespace {

void ClearNode(TaskNode* node) {
  node->kill = 0;
  node->next = nullptr;
  node->prev = nullptr;
  node->parent = nullptr;
  node->first_child = nullptr;
  node->in_use = 0;
  node->callback_set = 0;
  node->buffer_owned = 0;
  node->callback = nullptr;
  node->buffer = nullptr;
}

// Frees what the node owns and returns it to the free pool; the index stays.
void FreeNode(TaskNode* node) {
  if (node->buffer_owned == 1) std::free(node->buffer);
  ClearNode(node);
}

// The exhaustion boxes: the device is reset first so the box can be seen, and the
// answer does not matter; the caller gets -1 and the game goes on.
void ShowFailure(const char* text) {
  LibD3D_ResetDevice(1);
  host::dialog::show(System_GetMainWindowHandle(), text, SJ("ゲームの終了確認"), host::dialog::Buttons::YesNo,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

void RemoveNode(TaskNode* node) {
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  if (node->parent && node->parent->first_child == node) node->parent->first_child = node->next;
  if (node->first_child) Task_DestroySubtree(node->first_child);
  --g_TaskManager.live_count;
  FreeNode(node);
}

void RunNode(TaskNode* node) {
  if (!node) return;
  TaskManager& m = g_TaskManager;
  m.current_node = node;
  m.current_index = node->index;
  if (node->callback) node->callback();
  if (node->kill) {
    RunNode(node->next);
    // A later sibling may have removed this node already (or its slot may hold a
    // new task by now); only the ending task itself is taken out.
    if (node->in_use && node->kill) RemoveNode(node);
  } else {
    RunNode(node->first_child);
    RunNode(node->next);
  }
}

}  // namespace

TaskManager::TaskManager()
    : current_index(0), live_count(0), running(0), root{}, nodes{}, current_node(nullptr) {
  ClearNode(&root);
  for (TaskNode& n : nodes) ClearNode(&n);
}

void Task_ConstructManager() {
  TaskManager& m = g_TaskManager;
  ClearNode(&m.root);
  for (TaskNode& n : m.nodes) ClearNode(&n);
}

void Task_Init() {
  TaskManager& m = g_TaskManager;
  m.current_index = 0;
  m.live_count = 0;
  m.running = 0;
  for (int i = 0; i < TASK_MAX; ++i) m.nodes[i].index = static_cast<uint16_t>(i);
  host::time::srand(host::time::now_ms());
}

uint16_t Task_Create(TaskCallback callback, uint32_t size) {
  TaskManager& m = g_TaskManager;
  TaskNode* node = nullptr;
  for (TaskNode& n : m.nodes) {
    if (n.in_use == 0) {
      node = &n;
      break;
    }
  }
  if (!node) {
    ShowFailure(SJ("タスク確保失敗！"));
    return TASK_NONE;
  }
  // The buffer comes first so that a failed allocation leaves the tree untouched
  // and the node free: the caller never learns its index.
  void* buffer = nullptr;
  if (size != 0) {
    buffer = std::malloc(size);
    if (!buffer) {
      ShowFailure(SJ("タスク用バッファ確保失敗！"));
      return TASK_NONE;
    }
  }
  node->in_use = 1;
  TaskNode* parent = m.running ? &m.nodes[m.current_index] : &m.root;
  node->parent = parent;
  if (!parent->first_child)
    parent->first_child = node;
  else
    Task_AppendSibling(parent->first_child, node);
  ++m.live_count;
  if (!node->callback) {
    node->callback = callback;
    node->callback_set = 1;
  }
  node->buffer = buffer;
  node->buffer_owned = buffer ? 1 : 0;
  return node->index;
}

int Task_AppendSibling(TaskNode* first, TaskNode* node) {
  TaskNode* last = first;
  while (last->next) last = last->next;
  last->next = node;
  node->prev = last;
  return 0;
}

int Task_RunAll() {
  TaskManager& m = g_TaskManager;
  m.running = 1;
  RunNode(&m.root);
  m.running = 0;
  return 0;
}

void* Task_GetBuffer() {
  TaskNode* node = g_TaskManager.current_node;
  return node ? node->buffer : nullptr;
}

void* Task_CreateScene(TaskCallback main, uint32_t size, const char* who, uint16_t* index) {
  const uint16_t task = Task_Create(main, size);
  void* buffer = Task_GetBufferByIndex(task);
  if (!buffer) APP_LOG(0, "%s: no task for the scene\n", who);
  if (index) *index = buffer ? task : TASK_NONE;
  return buffer;
}

void* Task_GetBufferByIndex(uint16_t index) {
  if (index >= TASK_MAX) return nullptr;
  return g_TaskManager.nodes[index].buffer;
}

void Task_SetCallback(TaskCallback callback) {
  TaskNode* node = g_TaskManager.current_node;
  if (node && node->callback) {
    node->callback = callback;
    node->callback_set = 1;
  }
}

void Task_EndSelf() {
  // A task that removed itself at once has no node any more; a free node must stay clear.
  TaskNode* node = g_TaskManager.current_node;
  if (node && node->in_use) node->kill = 1;
}

void Task_KillChildren() {
  TaskNode* node = g_TaskManager.current_node;
  if (!node) return;
  Task_DestroySubtree(node->first_child);
  node->first_child = nullptr;
}

void Task_Remove(uint16_t index) {
  // A stale index (the owner kept it after the task ended) names a free node or a
  // node handed to someone else; only a free node can be told apart, and it is left
  // alone so that no other task changes.
  if (index >= TASK_MAX) return;
  TaskNode* node = &g_TaskManager.nodes[index];
  if (!node->in_use) return;
  RemoveNode(node);
}

void Task_DestroySubtree(TaskNode* node) {
  if (!node) return;
  Task_DestroySubtree(node->next);
  Task_DestroySubtree(node->first_child);
  --g_TaskManager.live_count;
  FreeNode(node);
}

void Task_DestroyAll() {
  TaskManager& m = g_TaskManager;
  for (TaskNode& n : m.nodes)
    if (n.in_use) FreeNode(&n);
  ClearNode(&m.root);
}

void Task_Reset() {
  TaskManager& m = g_TaskManager;
  m.current_index = 0;
  m.live_count = 0;
  m.running = 0;
  for (TaskNode& n : m.nodes) n.in_use = 0;
}
