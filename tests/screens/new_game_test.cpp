// The new-game options over a written save file and the real save/load window: how
// many questions the clear count asks, the third difficulty, the carry-over list
// backed out of and used, the variant flag, and the start of the first scenario.
#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "screens/options/new_game.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/screens/saveload_fixture.h"

namespace {

constexpr int16_t kSeDecided = 239;
constexpr int kRetrySlot = 4;  // a story save that the carry-over list refuses
constexpr int kClearedSlot = 0;

class NewGameTest : public SaveLoadFixture {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    pictures[NEW_GAME_PICTURE_POPUPS] = test::tga(256, 256, [](uint32_t, uint32_t) { return 0xFF8080C0u; });
    pictures[NEW_GAME_PICTURE_BACK] = test::tga(64, 64, [](uint32_t, uint32_t) { return 0xFF402020u; });
  }
  void Enter(int32_t clears, int16_t unlock = 0) {
    WriteSave({{kClearedSlot, Header(SAVELOAD_CODE_CLEARED, 2024, 4, 1, 21, 5, 1)},
               {kRetrySlot, Header(3, 2024, 4, 2, 10, 0, 0)}});
    g_System.sys.clear_count = clears;
    g_System.sys.difficulty_unlock = unlock;
    NewGame_SceneEntry();
    for (TaskNode& n : g_TaskManager.nodes)
      if (n.in_use && n.callback == NewGame_TaskMain) s_ = static_cast<NewGameScreen*>(n.buffer);
    ASSERT_NE(s_, nullptr);
    ASSERT_NE(s_->window, nullptr);
    w_ = s_->window;
  }
  // Runs frames until the screen reaches that state, at most `limit`; the frames run.
  int RunUntilState(int16_t state, int limit = 400) {
    int f = 0;
    for (; f < limit && s_->state != state; ++f) Frame();
    return f;
  }
  ChoicePopup& Popup(int i) { return s_->popups[i]; }
  // Clicks a row of the current popup once it takes input.
  void Choose(int16_t row) {
    ASSERT_LT(RunUntilState(1), 400);
    ChoicePopup& p = Popup(s_->order[s_->popup]);
    float at[2] = {0, 0}, size[2] = {0, 0};
    Window_GetItemScreenPos(at, static_cast<int16_t>(p.window), p.labels[row]);
    Window_GetItemSize(size, static_cast<int16_t>(p.window), p.labels[row]);
    Pointer(static_cast<int32_t>(at[0] + size[0] / 2), static_cast<int32_t>(at[1] + size[1] / 2));
    Frame();  // hovered
    Click();
    ASSERT_EQ(s_->state, 2) << "decided";
  }
  // The decision, the slide out and the pause after it.
  void RunToNext() { ASSERT_LT(RunUntilState(0, 200), 200); }
  bool Started() { return s_->leaving == 1 && g_System.change_pending && g_System.next_scene == SCENE_ADV; }

  NewGameScreen* s_ = nullptr;
};

TEST_F(NewGameTest, TheClearCountDecidesTheQuestionsAndTheThirdDifficulty) {
  struct Case {
    int32_t clears;
    int16_t unlock;
    int16_t popups, difficulty_rows;
  };
  const Case cases[] = {{1, 0, 2, 2}, {1, 1, 2, 2}, {1, 2, 2, 3}, {2, 0, 3, 2}, {3, 0, 3, 3}, {7, 0, 3, 3}};
  for (const Case& c : cases) {
    Fresh();
    Enter(c.clears, c.unlock);
    EXPECT_EQ(NewGame_GetPopupCount(), c.popups) << c.clears << "/" << c.unlock;
    EXPECT_EQ(Popup(NEW_GAME_DIFFICULTY).row_count, c.difficulty_rows) << c.clears << "/" << c.unlock;
    Task_DestroyAll();
    s_ = nullptr;
  }
}

// One cleared game: difficulty and carry-over, no variant; then the first scenario.
TEST_F(NewGameTest, OneClearAsksDifficultyAndCarryOverThenStartsTheFirstScenario) {
  Enter(1);
  System_SetFlag(NEW_GAME_VARIANT_FLAG);
  Frame();
  EXPECT_EQ(s_->state, 0) << "zooming in";
  EXPECT_EQ(RunUntilState(1), 16) << "17 frames of zoom";
  constexpr int32_t kOldGameFlag = 7;
  System_SetFlag(kOldGameFlag);
  g_System.saved.clear_count_at_start = 0;
  Choose(1);
  EXPECT_EQ(SePlaysInTrace(kSeDecided), 1);
  EXPECT_EQ(System_GetDifficulty(), 1);
  EXPECT_EQ(System_TestFlag(kOldGameFlag), 0) << "the new game is set up on the decision";
  EXPECT_EQ(g_System.saved.clear_count_at_start, 1);
  // 59 quiet frames: the popup stays where it is.
  const float y = Window_Get(static_cast<int16_t>(Popup(0).window))->pos_y;
  Frame(58);
  EXPECT_EQ(Window_Get(static_cast<int16_t>(Popup(0).window))->pos_y, y);
  RunToNext();
  EXPECT_EQ(s_->popup, 1);
  Choose(1);  // no carry-over
  RunToNext();
  Frame();
  EXPECT_TRUE(Started());
  EXPECT_EQ(System_GetAdvScript(), 1);
  EXPECT_EQ(System_GetDifficulty(), 1) << "the reset kept the difficulty chosen";
  EXPECT_EQ(Window_Get(static_cast<int16_t>(Popup(NEW_GAME_VARIANT).window))->visible, 0)
      << "the variant is never asked";
}

TEST_F(NewGameTest, BackingOutOfTheListAsksAgainAndACarryOverGoesOn24FramesAfterTheListClosed) {
  Enter(1);
  Choose(0);
  RunToNext();
  Choose(0);  // carry over
  ASSERT_LT(RunUntilState(3, 200), 200);
  Frame();
  EXPECT_EQ(w_->mode, SAVELOAD_MODE_CARRY_OVER);
  Frame(24);
  ASSERT_EQ(w_->ready, 1);
  RightClick();
  ASSERT_LT(RunUntilState(0, 200), 200);
  EXPECT_EQ(s_->popup, NEW_GAME_CARRY_OVER) << "the same question again";
  EXPECT_FALSE(Started());

  Choose(0);
  ASSERT_LT(RunUntilState(3, 200), 200);
  Frame();
  Frame(24);
  ASSERT_EQ(w_->ready, 1);
  PointRow(kRetrySlot);
  Frame();
  LeftDown();
  EXPECT_EQ(w_->done, 0) << "a story save is not taken";
  PointRow(kClearedSlot);
  Frame();
  LeftDown();
  ASSERT_EQ(w_->done, 1);
  int closed = 0;
  while (SaveLoad_GetState(w_) != SAVELOAD_STATE_CLOSED && closed < 60) Frame(), ++closed;
  ASSERT_LT(closed, 60);
  // The frame that sees the list closed, then 23 more in which nothing moves.
  Frame(24);
  EXPECT_EQ(s_->state, 3);
  Frame();
  EXPECT_EQ(s_->state, 0);
  Frame();
  EXPECT_TRUE(Started()) << "after the last question";
}

TEST_F(NewGameTest, TheVariantRowsSetAndClearFlag50) {
  struct Case {
    int16_t row;
    int flag;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    Fresh();
    Enter(2);
    Choose(0);
    RunToNext();
    Choose(1);
    RunToNext();
    EXPECT_EQ(s_->popup, NEW_GAME_VARIANT);
    if (c.flag)
      System_ClearFlag(NEW_GAME_VARIANT_FLAG);
    else
      System_SetFlag(NEW_GAME_VARIANT_FLAG);
    Choose(c.row);
    EXPECT_EQ(System_TestFlag(NEW_GAME_VARIANT_FLAG) != 0, c.flag != 0) << c.row;
    RunToNext();
    Frame();
    EXPECT_TRUE(Started()) << c.row;
    Task_DestroyAll();
    s_ = nullptr;
  }
}

// Only clicks decide: Return and the space bar over a hovered row do nothing.
TEST_F(NewGameTest, KeysDecideNothing) {
  Enter(1);
  ASSERT_LT(RunUntilState(1), 400);
  ChoicePopup& p = Popup(NEW_GAME_DIFFICULTY);
  float at[2] = {0, 0};
  Window_GetItemScreenPos(at, static_cast<int16_t>(p.window), p.labels[0]);
  Pointer(static_cast<int32_t>(at[0] + 10), static_cast<int32_t>(at[1] + 10));
  Frame();
  for (int32_t scan : {28, 57}) {
    Press(scan);
    Frame();
    Release(scan);
  }
  EXPECT_EQ(s_->state, 1);
  EXPECT_EQ(SePlaysInTrace(kSeDecided), 0);
}

}  // namespace
