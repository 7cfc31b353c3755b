// Golden frame of the save list: the window at rest over three saved slots (a story
// slot, a cleared game and a late chapter) with the cursor on a row. The window's
// sheets come from the demo data set; the chapter labels are plain plates with one
// pip per chapter, so the frame shows which label each row took.
#include <gtest/gtest.h>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "tests/OBJECT/golden.h"
#include "tests/screens/saveload_fixture.h"
#include "tests/support/DemoPictures.h"

namespace {

class SaveLoadGolden : public SaveLoadFixture {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    static const test::PictureSet set = test::demo_picture_set("saveload-window", [](int n) {
      return n == SAVELOAD_WINDOW_PICTURE || n == WINDOW_FRAME_PICTURE || n == WINDOW_TILE_PICTURE ||
             (n >= 8924 && n <= 8974);
    });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
    pictures[SAVELOAD_LABEL_PICTURE] = test::tga(512, 512, [](uint32_t x, uint32_t y) {
      const uint32_t chapter = y / 20, in_y = y % 20;
      if (chapter >= 15 || x >= 212 || in_y < 2 || in_y >= 18) return 0u;
      const bool pip = in_y >= 7 && in_y < 13 && x >= 8 && (x - 8) % 10 < 6 && (x - 8) / 10 <= chapter;
      return pip ? 0xFFFFFFFFu : 0xC0506080u;
    });
  }
};

TEST_F(SaveLoadGolden, TheSaveListWithThreeSavedSlotsAndTheCursor) {
  WriteSave({{0, Header(3, 2024, 4, 1, 21, 5, 1)},
             {2, Header(SAVELOAD_CODE_CLEARED, 2024, 4, 28, 9, 30, 2)},
             {5, Header(16, 2024, 5, 2, 23, 59, 0)}});
  Make();
  Open(SAVELOAD_MODE_SAVE);
  PointRow(2);
  Frame();
  ASSERT_EQ(w_->row, 2);
  ASSERT_EQ(w_->newest, 5);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("saveload_save_list", gfx_->frame()), "");
}

}  // namespace
