#include "host/os/dialog.h"

#include <gtest/gtest.h>

#include "host/os/text.h"

namespace {

using namespace host::dialog;

TEST(HostDialog, DefaultAnswersLetUnattendedRunsGoOnOrEnd) {
  EXPECT_EQ(default_answer(Buttons::Ok), kOk);
  EXPECT_EQ(default_answer(Buttons::YesNo), kYes);
  EXPECT_EQ(default_answer(Buttons::AbortRetryIgnore), kAbort);
}

TEST(HostDialog, RecordBackendKeepsBoxesInOrderAndAnswersFromItsQueue) {
  RecordBackend record;
  set_backend(&record);
  record.push_answer(kIgnore);
  EXPECT_EQ(show(nullptr, SJ("一つ目"), SJ("エラー"), Buttons::AbortRetryIgnore, Icon::None), kIgnore);
  EXPECT_EQ(show(nullptr, SJ("二つ目"), SJ("読み込みエラー"), Buttons::AbortRetryIgnore, Icon::Error),
            kAbort);
  set_backend(nullptr);

  ASSERT_EQ(record.count(), 2u);
  EXPECT_EQ(record.caption_utf8(0), "エラー");
  EXPECT_EQ(record.text_utf8(0), "一つ目");
  EXPECT_EQ(record.caption_utf8(1), "読み込みエラー");
  EXPECT_EQ(record.boxes()[1].icon, Icon::Error);
  EXPECT_EQ(&backend(), &backend());  // stderr again, not the dead record
  EXPECT_NE(dynamic_cast<StderrBackend*>(&backend()), nullptr);
}

TEST(HostDialog, StderrBackendPrintsOneUtf8Line) {
  StderrBackend b;
  Box box;
  box.caption = SJ("エラー");
  box.text = SJ("DATA\\data01.dllのオープンに失敗！！");
  box.buttons = Buttons::YesNo;
  testing::internal::CaptureStderr();
  int answer = b.show(box);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kYes);
  EXPECT_EQ(out, "MessageBox: エラー | DATA\\data01.dllのオープンに失敗！！\n");
}

// A storm of the same box (a damaged file read every frame) shows it once a scene;
// the held-back ones get the first one's answer and are counted for the log.
TEST(HostDialog, OncePerSceneShowsEachBoxOnceAndCountsTheRest) {
  RecordBackend record;
  set_backend(&record);
  set_once_per_scene(true);
  record.push_answer(kIgnore);
  const char* size = SJ("サイズエラー");
  const char* data = SJ("データ取得失敗");
  for (int i = 0; i < 6000; ++i)
    EXPECT_EQ(show(nullptr, data, size, Buttons::AbortRetryIgnore, Icon::Error), kIgnore);
  for (int i = 0; i < 24; ++i)
    show(nullptr, SJ("アニメの最大テクスチャ超えた！"), size, Buttons::Ok, Icon::None);
  show(nullptr, size, data, Buttons::Ok, Icon::None);  // caption and text swapped: another box
  ASSERT_EQ(record.count(), 3u);
  EXPECT_EQ(record.text_utf8(1), "アニメの最大テクスチャ超えた！");

  const std::vector<Repeat> repeats = end_scene();
  ASSERT_EQ(repeats.size(), 2u);  // the third was shown only once
  EXPECT_EQ(host::text::cp932_to_utf8(repeats[0].caption), "サイズエラー");
  EXPECT_EQ(host::text::cp932_to_utf8(repeats[0].text), "データ取得失敗");
  EXPECT_EQ(repeats[0].count, 5999u);
  EXPECT_EQ(repeats[1].count, 23u);

  // The next scene shows each box again, once.
  record.clear();
  show(nullptr, data, size, Buttons::AbortRetryIgnore, Icon::Error);
  show(nullptr, data, size, Buttons::AbortRetryIgnore, Icon::Error);
  EXPECT_EQ(record.count(), 1u);
  ASSERT_EQ(end_scene().size(), 1u);
  EXPECT_TRUE(end_scene().empty());

  // Off (as in the unit tests), every box is shown.
  set_once_per_scene(false);
  show(nullptr, data, size, Buttons::Ok, Icon::None);
  show(nullptr, data, size, Buttons::Ok, Icon::None);
  EXPECT_EQ(record.count(), 3u);
  EXPECT_TRUE(end_scene().empty());
  set_backend(nullptr);
}

}  // namespace
