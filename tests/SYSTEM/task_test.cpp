#include <cstring>
#include <string>
#include <vector>

#include "tests/SYSTEM/core_fixture.h"

namespace {

// Each test task's buffer says who it is and what it does in its callback.
struct Script {
  char name[8] = {};
  bool end_self = false;        // Task_EndSelf in its first run
  const char* spawn = nullptr;  // creates a child with this name in its first run
  int16_t remove = -1;          // removes this task index in its first run
  bool kill_children = false;   // Task_KillChildren in its first run
  int runs = 0;
};

std::vector<std::string> g_runs;

void ScriptedTask() {
  auto* s = static_cast<Script*>(Task_GetBuffer());
  g_runs.emplace_back(s->name);
  const bool first = s->runs++ == 0;
  if (!first) return;
  if (s->spawn) {
    const uint16_t child = Task_Create(ScriptedTask, sizeof(Script));
    auto* c = static_cast<Script*>(Task_GetBufferByIndex(child));
    *c = Script{};
    std::strncpy(c->name, s->spawn, sizeof c->name - 1);
  }
  // Read everything first: removing itself frees the buffer.
  const Script plan = *s;
  if (plan.kill_children) Task_KillChildren();
  if (plan.end_self) Task_EndSelf();
  if (plan.remove >= 0) Task_Remove(static_cast<uint16_t>(plan.remove));
}

void Other() { g_runs.emplace_back("other"); }

class TaskTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_runs.clear();
  }

  // Creates a task (under the root, or under the running task during a pass).
  uint16_t Make(const char* name, Script extra = {}) {
    const uint16_t i = Task_Create(ScriptedTask, sizeof(Script));
    auto* s = static_cast<Script*>(Task_GetBufferByIndex(i));
    *s = extra;
    std::strncpy(s->name, name, sizeof s->name - 1);
    s->runs = 0;
    return i;
  }

  // A child of task parent, created as if parent's callback made it.
  uint16_t MakeChild(uint16_t parent, const char* name) {
    TaskManager& m = g_TaskManager;
    m.running = 1;
    m.current_index = parent;
    const uint16_t i = Make(name);
    m.running = 0;
    return i;
  }

  std::vector<std::string> Pass() {
    g_runs.clear();
    Task_RunAll();
    return g_runs;
  }
};

using Names = std::vector<std::string>;

Script Ends() {
  Script s;
  s.end_self = true;
  return s;
}
Script Spawns(const char* child) {
  Script s;
  s.spawn = child;
  return s;
}
Script Removes(int16_t i) {
  Script s;
  s.remove = i;
  return s;
}
Script KillsChildren() {
  Script s;
  s.kill_children = true;
  return s;
}

TEST_F(TaskTest, RunOrderWithNestedCreationAndEndSelf) {
  const uint16_t a = Make("A", Spawns("A2"));
  MakeChild(a, "A1");
  const uint16_t b = Make("B", Ends());
  MakeChild(b, "B1");
  Make("C");

  // The new child runs in the same pass after its creator's earlier children; the
  // ending task's children do not run, its later siblings do.
  EXPECT_EQ(Pass(), (Names{"A", "A1", "A2", "B", "C"}));
  EXPECT_EQ(Pass(), (Names{"A", "A1", "A2", "C"}));
  EXPECT_EQ(Task_GetBufferByIndex(b), nullptr);
  EXPECT_EQ(g_TaskManager.live_count, 4);  // A, A1, A2, C
}

TEST_F(TaskTest, SiblingsEndingInOnePassAreAllRemoved) {
  Make("A", Ends());
  Make("B", Ends());
  Make("C", Ends());
  EXPECT_EQ(Pass(), (Names{"A", "B", "C"}));
  EXPECT_EQ(Pass(), Names{});
  EXPECT_EQ(g_TaskManager.live_count, 0);
}

TEST_F(TaskTest, ImmediateRemovalDuringThePass) {
  // A removes its later sibling C at once: C no longer runs in this pass.
  Make("A", Removes(2));
  Make("B");
  Make("C");
  EXPECT_EQ(Pass(), (Names{"A", "B"}));

  // A task that kills its children: they do not run in that pass either.
  Task_DestroyAll();
  Task_Reset();
  const uint16_t p = Make("P", KillsChildren());
  MakeChild(p, "P1");
  Make("Q");
  EXPECT_EQ(Pass(), (Names{"P", "Q"}));
  EXPECT_EQ(Pass(), (Names{"P", "Q"}));
}

TEST_F(TaskTest, TaskRemovingItselfEndsItsBranchForThisPass) {
  const uint16_t a = Make("A", Removes(0));
  MakeChild(a, "A1");
  EXPECT_EQ(Pass(), Names{"A"});
  EXPECT_EQ(g_TaskManager.live_count, 0);
}

TEST_F(TaskTest, CreationOutsideAPassGoesUnderTheRootAfterExistingTasks) {
  Make("A");
  Make("B");
  Pass();
  Make("C");
  EXPECT_EQ(g_TaskManager.nodes[2].parent, &g_TaskManager.root);
  EXPECT_EQ(Pass(), (Names{"A", "B", "C"}));
}

TEST_F(TaskTest, ExhaustionShowsTheBoxAndReturnsNone) {
  for (int i = 0; i < TASK_MAX; ++i) ASSERT_EQ(Task_Create(Other, 0), i);
  CallTrace().clear();
  EXPECT_EQ(Task_Create(Other, 16), TASK_NONE);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "タスク確保失敗！");
  EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
  EXPECT_EQ(boxes_.boxes()[0].buttons, host::dialog::Buttons::YesNo);
  EXPECT_EQ(CallTrace(), (std::vector<std::string>{"LibD3D_ResetDevice(1)"}));
  EXPECT_EQ(g_TaskManager.live_count, TASK_MAX);

  // The lowest free index is taken first.
  Task_Remove(5);
  Task_Remove(9);
  EXPECT_EQ(Task_Create(Other, 0), 5);
}

TEST_F(TaskTest, BuffersAndIndicesAtTheEdges) {
  const uint16_t none = Task_Create(Other, 0);
  EXPECT_EQ(Task_GetBufferByIndex(none), nullptr);
  const uint16_t some = Task_Create(Other, 32);
  EXPECT_NE(Task_GetBufferByIndex(some), nullptr);
  EXPECT_EQ(Task_GetBufferByIndex(0xFFFF), nullptr);
  EXPECT_EQ(Task_GetBufferByIndex(256), nullptr);

  // A stale index of a free node changes nothing.
  Task_Remove(some);
  Task_Remove(some);
  EXPECT_EQ(g_TaskManager.live_count, 1);
  EXPECT_EQ(g_TaskManager.nodes[none].in_use, 1);
}

void SwitchesToOther() {
  g_runs.emplace_back("switch");
  Task_SetCallback(Other);
}

TEST_F(TaskTest, SetCallbackTakesEffectInTheNextPass) {
  Task_Create(SwitchesToOther, 0);
  EXPECT_EQ(Pass(), Names{"switch"});
  EXPECT_EQ(Pass(), Names{"other"});

  // A task without a callback keeps none.
  Task_DestroyAll();
  Task_Reset();
  const uint16_t bare = Task_Create(nullptr, 0);
  g_TaskManager.current_node = &g_TaskManager.nodes[bare];
  Task_SetCallback(Other);
  EXPECT_EQ(g_TaskManager.nodes[bare].callback, nullptr);
}

TEST_F(TaskTest, InitSeedsTheGeneratorFromTheClock) {
  clock_.set_auto_step(0);
  clock_.set(123456);
  Task_Init();
  const int first = host::time::rand();
  host::time::srand(123456);
  EXPECT_EQ(first, host::time::rand());
}

}  // namespace
