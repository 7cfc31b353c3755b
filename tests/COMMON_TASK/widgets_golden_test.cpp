// Golden frames of the widgets: a framed window with items and an attached digit string.
#include <gtest/gtest.h>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "tests/COMMON_TASK/widgets_fixture.h"
#include "tests/OBJECT/golden.h"

namespace {

using WidgetGolden = WidgetTest;

TEST_F(WidgetGolden, FramedWindowWithItemsAndDigits) {
  const int16_t w = Window_Create();
  Window_BringFrameToFront(w);
  Window_SetMargins(w, 16, 16, 16, 16);
  const int16_t a = Window_CreateItem(w, -1, 50, 26, 77, 26, 0);
  Window_SetItemPosition(w, a, 40, 80);
  Window_SetItemVisible(w, a, 1);
  const int16_t b = Window_CreateItem(w, -1, 50, 78, 77, 26, 0);
  Window_SetItemPosition(w, b, 140, 80);
  Window_SetItemVisible(w, b, 1);
  const int16_t s = Digit_CreateNumber(1234, 1);
  Digit_AttachToWindow(w, s);
  Digit_SetPosition(s, 40, 30);
  Digit_SetVisible(s, 1, -1);
  Window_SetSize(w, 260, 128);
  Window_SetPosition(w, 330, 264);
  Window_SetOrigin(w, 130, 64);
  Window_Show(w, 1);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("widgets_window", rig_->frame()), "");
}

}  // namespace
