/*
 * Tests CFileControl, a file object that holds one handle together with its path, size and
 * position, against real files in a temporary folder with boxes recorded. Paths go in as CP932
 * strings built by At. The cases cover reads clipped at end of file, the three seek methods, and
 * refusals on a closed object. They also cover the error box chosen by access on a failed open,
 * the 255-byte cap on box text, closing the held handle on reopen, and Clear resetting the fields
 * but not the handle.
 */
#include "platform/FileControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/os/path.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

using host::file::Disposition;

class FileControlTest : public ::testing::Test {
 protected:
  // CP932 form of a path below the test folder.
  std::string At(const std::string& relative) const { return host::path::from_native(dir_ / relative); }

  test::TempDir dir_;
  test::ScopedBoxes boxes_;
  CFileControl file_;
};

TEST_F(FileControlTest, OpenTakesPathAndSizeAndReadsStopAtTheEnd) {
  dir_.write("table.gd", std::string_view("0123456789"));
  std::string path = At("table.gd");
  ASSERT_EQ(
      file_.Open(path.c_str(), host::file::kGenericRead, host::file::kShareRead, Disposition::OpenExisting),
      0);
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_EQ(file_.Size(), 10u);
  EXPECT_STREQ(file_.Path(), path.c_str());
  char buffer[16] = {};
  // Seek returns the new position.
  EXPECT_EQ(file_.Seek(6, 0), 6);
  EXPECT_EQ(file_.Read(buffer, 16), 4);  // only what remains
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // At end of file a read returns 0, whereas a closed object returns -1.
  EXPECT_EQ(file_.Read(buffer, 16), 0);
  EXPECT_EQ(boxes_->count(), 0u);
  EXPECT_EQ(file_.Close(), 0);
}

TEST_F(FileControlTest, SeekMethodsAndClosedObject) {
  dir_.write("f", std::string_view("abcdefgh"));
  std::string path = At("f");
  ASSERT_EQ(file_.Open(path.c_str(), host::file::kGenericRead, 0, Disposition::OpenExisting), 0);
  struct Case {
    int32_t distance;
    uint32_t method;
    int32_t expected;
  } cases[] = {{3, 0, 3}, {2, 1, 5}, {-1, 2, 7}, {0, 2, 8}, {-2, 1, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(file_.Seek(c.distance, c.method), c.expected) << c.distance << "/" << c.method;
    EXPECT_EQ(file_.Position(), c.expected);
  }
  EXPECT_EQ(file_.Seek(0, 7), -1);  // no such method
  // Leaves the position at 4, so the position a closed object keeps can be checked.
  EXPECT_EQ(file_.Seek(4, 0), 4);
  EXPECT_EQ(file_.Close(), 0);
  // A closed object refuses and keeps its last position.
  EXPECT_EQ(file_.Seek(1, 0), -1);
  EXPECT_EQ(file_.Position(), 4);
  char b;
  EXPECT_EQ(file_.Read(&b, 1), -1);
  EXPECT_EQ(file_.Close(), 0);  // a second close finds nothing to close
  EXPECT_EQ(boxes_->count(), 0u);
}

TEST_F(FileControlTest, FailedOpenShowsTheBoxThatFitsTheAccess) {
  struct Case {
    uint32_t access;
    Disposition disposition;
    const char* suffix;
  } cases[] = {
      {host::file::kGenericRead, Disposition::OpenExisting, "のオープンに失敗！！"},
      {host::file::kWriteData, Disposition::CreateAlways, "の作成に失敗！！"},
      {host::file::kWriteData | host::file::kReadData, Disposition::CreateAlways, "のオープンに失敗！！"},
      {host::file::kGenericWrite, Disposition::CreateAlways, "のオープンに失敗！！"},
  };
  // The missing folder makes every open fail. Only write-data access alone with CreateAlways gets
  // the second suffix; adding read data, or using generic write, gets the same suffix as a plain
  // read.
  std::string path = At("missing-folder/file.gd");
  for (const Case& c : cases) {
    boxes_->clear();
    EXPECT_EQ(file_.Open(path.c_str(), c.access, 0, c.disposition), -1);
    EXPECT_FALSE(file_.IsOpen());
    // A failed open clears the stored path.
    EXPECT_STREQ(file_.Path(), "");
    ASSERT_EQ(boxes_->count(), 1u);
    EXPECT_EQ(boxes_->text_utf8(0), host::path::from_native(dir_ / "missing-folder/file.gd") + c.suffix);
    EXPECT_EQ(boxes_->caption_utf8(0), "エラー");
    host::dialog::Box box = boxes_->boxes()[0];
    EXPECT_EQ(box.icon, host::dialog::Icon::Error);
    EXPECT_EQ(box.buttons, host::dialog::Buttons::Ok);
    EXPECT_EQ(box.owner, nullptr);
    char b;
    EXPECT_EQ(file_.Read(&b, 1), -1);
  }
}

TEST_F(FileControlTest, BoxTextIsCutTo255Bytes) {
  // A 300-byte path fails to open, and its box text, path plus suffix, keeps only the first 255
  // bytes, so the suffix is lost.
  std::string path = std::string(300, 'p');
  EXPECT_EQ(file_.Open(path.c_str(), host::file::kGenericRead, 0, Disposition::OpenExisting), -1);
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->boxes()[0].text, std::string(255, 'p'));
}

// Counts this process's open descriptors through /proc, so the test relies on the Linux proc file
// system.
size_t OpenDescriptors() {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
       it != std::filesystem::directory_iterator(); ++it)
    ++n;
  return n;
}

TEST_F(FileControlTest, ReopeningClosesTheHeldFile) {
  dir_.write("a", std::string_view("AAAA"));
  dir_.write("b", std::string_view("BB"));
  std::string a = At("a"), b = At("b");
  ASSERT_EQ(file_.Open(a.c_str(), host::file::kGenericRead, 0, Disposition::OpenExisting), 0);
  // Counted after the first open, so the held handle is part of the baseline.
  size_t before = OpenDescriptors();
  // Fifty reopens alternate between b and a, and any handle left open would raise the count. Since
  // 49 is odd, a is the last file opened.
  for (int i = 0; i < 50; ++i) {
    const std::string& p = i % 2 ? a : b;
    ASSERT_EQ(file_.Open(p.c_str(), host::file::kGenericRead, 0, Disposition::OpenExisting), 0);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  char buffer[8] = {};
  EXPECT_EQ(file_.Size(), 4u);
  EXPECT_EQ(file_.Read(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "AAAA");
  file_.Close();
}

TEST_F(FileControlTest, ClearResetsFieldsAndSubRecord) {
  dir_.write("f", std::string_view("xyz"));
  std::string path = At("f");
  ASSERT_EQ(file_.Open(path.c_str(), host::file::kGenericRead, 0, Disposition::OpenExisting), 0);
  file_.Seek(2, 0);
  // Clear zeroes the size, position, path and three-word sub-record but keeps the handle, so Close
  // is still needed afterwards.
  file_.Clear();
  EXPECT_EQ(file_.Size(), 0u);
  EXPECT_EQ(file_.Position(), 0);
  EXPECT_STREQ(file_.Path(), "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(file_.SubRecord()[i], 0u);
  EXPECT_TRUE(file_.IsOpen());  // Clear leaves the handle alone
  file_.Close();
}

}  // namespace
