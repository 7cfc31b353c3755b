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

}  // namespace
