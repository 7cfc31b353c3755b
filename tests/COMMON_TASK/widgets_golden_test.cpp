// Golden frames of the widgets: a framed window with items and an attached digit string, the
// yes/no dialog with its highlight, and the choice popup.
#include <gtest/gtest.h>

#include "COMMON_TASK/choice_popup.h"
#include "COMMON_TASK/dialog.h"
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

// The yes/no dialog open for input with the pointer resting on yes: the additive highlight
// over the yes button is half way up its pulse.
TEST_F(WidgetGolden, YesNoDialogWithHighlightOnYes) {
  g_ConfirmDialog = ConfirmDialog{};
  Dialog_Reset();
  Dialog_Start();
  Dialog_Open(0, 0);
  for (int f = 0; f < 17; ++f) Frame();  // 16 opening frames, then input
  ASSERT_EQ(g_ConfirmDialog.state, 3);
  Pointer(288, 296);
  for (int f = 0; f < 15; ++f) Frame();
  ASSERT_EQ(g_ConfirmDialog.state, 3);
  const Window& win = g_WindowManager.windows[g_ConfirmDialog.window];
  ASSERT_TRUE(Visible(win.items[g_ConfirmDialog.yes_highlight].object_no));
  ASSERT_FALSE(Visible(win.items[g_ConfirmDialog.no_highlight].object_no));
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("widgets_dialog", rig_->frame()), "");
}

// The choice popup with three rows and the pulsing highlight under the hovered middle row.
TEST_F(WidgetGolden, ChoicePopupWithHoveredRow) {
  ChoicePopup p{};
  const ChoiceItemDesc templates[2] = {{120, 20, 0, 0, 0, 0, 221}, {120, 20, 0, 0, 0, 0, 218}};
  ShowThreeRowChoice(&p, templates, 219);
  const int16_t w = static_cast<int16_t>(p.window);
  float at[2];
  Window_GetItemScreenPos(at, w, p.labels[1]);
  const int16_t x = static_cast<int16_t>(at[0] + 5), y = static_cast<int16_t>(at[1] + 5);
  for (int f = 0; f < 33; ++f) Choice_Update(&p, x, y);  // pulse at 32 of 64: alpha 128
  ASSERT_EQ(p.hovered, 1);
  ASSERT_EQ(Object_GetPointer(g_WindowManager.windows[w].items[p.highlight].object_no)->alpha, 128);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("widgets_choice", rig_->frame()), "");
}

}  // namespace
