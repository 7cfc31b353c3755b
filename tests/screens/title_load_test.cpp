// Load from the title: the screen's task runs before the window's, the window opens
// for loading in the first frame, and backing out returns to the title 64 frames
// after the window began to close.
#include "screens/title/title_load.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "tests/screens/screens_fixture.h"

namespace {

class TitleLoadTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    TitleLoad_SceneEntry();
    screen_ = Record<TitleLoadScreen>(TitleLoad_TaskMain);
    ASSERT_NE(screen_, nullptr);
  }
  TitleLoadScreen* screen_ = nullptr;
};

TEST_F(TitleLoadTest, TheScreenOwnsAWindowTaskThatRunsAfterIt) {
  SaveLoadWindow* window = Record<SaveLoadWindow>(SaveLoad_TaskMain);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(screen_->window, window);
  // Tasks run in creation order among siblings: the screen's came first.
  const TaskNode* first = g_TaskManager.root.first_child;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->callback, TitleLoad_TaskMain);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->callback, SaveLoad_TaskMain);

  const ObjectRecord* back = Object_GetPointer(screen_->back_obj);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 1024.0f);
  EXPECT_EQ(back->back_layer, 1);
  EXPECT_TRUE(back->visible);
}

TEST_F(TitleLoadTest, BackingOutReturnsToTheTitle64FramesAfterTheCloseBegan) {
  // The window opens for loading in the first frame and slides in.
  Frame();
  ASSERT_EQ(screen_->window->mode, SAVELOAD_MODE_LOAD);
  for (int f = 0; f < 40 && !screen_->window->ready; ++f) Frame();
  ASSERT_EQ(screen_->window->ready, 1);
  // A cancel: the window closes, and the count starts in the frame its close begins.
  key_.mouse[1].released = true;
  int frames = 0;
  for (; frames < 60 && screen_->closing == 0; ++frames) Frame();
  ASSERT_EQ(screen_->closing, 1);
  EXPECT_EQ(SaveLoad_GetState(screen_->window), SAVELOAD_STATE_CLOSING);
  EXPECT_EQ(TakeRequest(), -1);
  Frame(63);
  EXPECT_EQ(TakeRequest(), -1);
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
}

}  // namespace
