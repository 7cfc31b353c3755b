// The task tree: every screen, window, effect and fade of the game is a task, a
// per-frame callback with a heap work buffer, run once per frame in tree order.
// Tasks are named by their 16-bit index (0..255; 0xFFFF means none).
#pragma once
#include <cstdint>

constexpr int TASK_MAX = 256;
constexpr uint16_t TASK_NONE = 0xFFFF;

using TaskCallback = void (*)();

struct TaskNode {
  int32_t kill;  // non-zero: the task ended itself and goes after its later siblings ran
  TaskNode* next;
  TaskNode* prev;
  TaskNode* parent;
  TaskNode* first_child;
  uint16_t in_use;
  uint16_t index;         // written once by Task_Init, never cleared
  uint16_t callback_set;  // nothing consults it
  uint16_t buffer_owned;
  TaskCallback callback;
  void* buffer;
};

struct TaskManager {
  uint16_t current_index;
  uint16_t live_count;
  uint8_t running;
  TaskNode root;
  TaskNode nodes[TASK_MAX];
  TaskNode* current_node;

  TaskManager();  // Task_ConstructManager
};

// The single manager; it exists before the program entry runs.
extern TaskManager g_TaskManager;

void Task_ConstructManager();
void Task_Init();
uint16_t Task_Create(TaskCallback callback, uint32_t size);
int Task_RunAll();
void* Task_GetBuffer();
void* Task_GetBufferByIndex(uint16_t index);
void Task_SetCallback(TaskCallback callback);

// A scene's main task: a work buffer of `size` bytes run by `main`, or null, with a log
// line naming the scene (`who`), when the tree is full. `index`, where given, gets the
// task's number, TASK_NONE for none.
void* Task_CreateScene(TaskCallback main, uint32_t size, const char* who, uint16_t* index = nullptr);

// The usual scene entry: the scene's main task with a T work buffer, which `init` sets
// up. A full tree leaves the scene without its task.
template <class T>
T* Task_StartScene(TaskCallback main, void (*init)(T*), const char* who) {
  auto* t = static_cast<T*>(Task_CreateScene(main, sizeof(T), who));
  if (t) init(t);
  return t;
}
void Task_EndSelf();
void Task_KillChildren();
void Task_Remove(uint16_t index);
void Task_DestroySubtree(TaskNode* node);
int Task_AppendSibling(TaskNode* first, TaskNode* node);
void Task_DestroyAll();
void Task_Reset();
