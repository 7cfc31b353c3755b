// The number pop-up queue: one hopping number started per frame in the order added,
// the queue open again once drained, and the entry that finds it full.
#include <gtest/gtest.h>

#include "COMMON_TASK/window.h"
#include "battle/popup_queue.h"
#include "tests/battle/battle_gfx_fixture.h"

namespace {

// Each test starts with an empty queue whose task buffer is fetched once and then reused through
// q_.
class PopupQueueTest : public BattleGfxTest {
 protected:
  void SetUp() override {
    BattleGfxTest::SetUp();
    // The scene entry has to run before the lookup below, which finds the queue by its task
    // callback. A null result stops the test here, since every test writes through q_.
    PopupQueue_SceneEntry();
    q_ = Record<PopupQueue>(PopupQueue_TaskMain);
    ASSERT_NE(q_, nullptr);
  }
  // The x positions of the running pop-ups, oldest first.
  std::vector<int> Shown() {
    std::vector<int> x;
    // Nodes are walked in table order, which the tests take as the order in which the hops were
    // started.
    for (TaskNode& n : g_TaskManager.nodes)
      if (n.in_use && n.callback == Digit_HopNumberTask) {
        const auto* w = static_cast<HopNumberTask*>(n.buffer);
        // The cast truncates, so a pop-up added at 100.7 reads back as 100.
        x.push_back(static_cast<int>(Digit_Get(w->string_id)->pos_x));
      }
    return x;
  }
  PopupQueue* q_ = nullptr;
};

TEST_F(PopupQueueTest, ThreeEntriesAppearInThreeFramesInTheirOrder) {
  // 0x8080FF is expected to come out as red 255, green 128, blue 128, so the lowest byte is read
  // as red.
  PopupQueue_Add(q_, 12, 100.7f, 50, 0x8080FF);
  PopupQueue_Add(q_, 345, 200, 50, 0xFFFFFF);
  PopupQueue_Add(q_, 6, 300, 50, 0x80FF00);
  const HopNumberTask* first = nullptr;
  Frame();
  EXPECT_EQ(Shown(), (std::vector<int>{100}));
  first = Record<HopNumberTask>(Digit_HopNumberTask);
  ASSERT_NE(first, nullptr);
  const DigitString* d = Digit_Get(first->string_id);
  EXPECT_EQ(d->red, 255);
  EXPECT_EQ(d->green, 128);
  EXPECT_EQ(d->blue, 128);
  EXPECT_EQ(first->rise, 30);
  EXPECT_EQ(first->hop_frames, 10);
  EXPECT_EQ(first->interval, 5);
  // The expected value is written as 2 × interval + hop_frames + 20, which is 40.
  EXPECT_EQ(first->end_frame, 2 * 5 + 10 + 20);
  Frame();
  EXPECT_EQ(Shown().size(), 2u);
  Frame();
  EXPECT_EQ(Shown().size(), 3u);
  // Once the third entry has started, both count and cursor are back at zero.
  EXPECT_EQ(q_->count, 0);
  EXPECT_EQ(q_->cursor, 0);
  // A fourth frame starts nothing more, while the three hops keep running.
  Frame();
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(PopupQueueTest, ADrainedQueueAcceptsAgainAndEntriesAddedWhileShowingFollow) {
  PopupQueue_Add(q_, 1, 10, 0, 0);
  PopupQueue_Add(q_, 2, 20, 0, 0);
  Frame();
  // This entry is added while the queue is still showing, and it starts on the frame after entry
  // 2.
  PopupQueue_Add(q_, 3, 30, 0, 0);
  Frame(2);
  EXPECT_EQ(q_->count, 0);
  // After draining, the queue accepts entries again, and this one joins the three hops still
  // running.
  PopupQueue_Add(q_, 4, 40, 0, 0);
  Frame();
  EXPECT_EQ(Shown().size(), 4u);
  EXPECT_EQ(q_->count, 0);
}

TEST_F(PopupQueueTest, TheTwentyFirstEntryIsDroppedAndTheOthersStayInOrder) {
  test::LogLines log;
  // This adds one entry more than the capacity. Each value equals its index, so the order can be
  // checked afterwards.
  for (int i = 0; i < POPUP_QUEUE_MAX + 1; ++i) PopupQueue_Add(q_, i, static_cast<float>(i), 0, 0);
  EXPECT_EQ(q_->count, POPUP_QUEUE_MAX);
  EXPECT_NE(log.text().find("full"), std::string::npos);
  for (int i = 0; i < POPUP_QUEUE_MAX; ++i) EXPECT_EQ(q_->entries[i].value, i);
  // The queue starts one entry per frame, so this allows two frames more than the entries need.
  Frame(POPUP_QUEUE_MAX + 2);
  EXPECT_EQ(q_->count, 0);
}

}  // namespace
