// Digit strings and pop-ups, the yes/no dialog, part records and the choice popup.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "COMMON_TASK/choice_popup.h"
#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/disp_obj.h"
#include "COMMON_TASK/part.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "tests/COMMON_TASK/widgets_fixture.h"

namespace {

using DigitTest = WidgetTest;

// Collects the glyph codes of string s in order by looking up each of its first count glyph
// indices in the shared glyph slot table.
std::vector<int32_t> Codes(int16_t s) {
  std::vector<int32_t> out;
  const DigitString& d = g_WindowManager.strings[s];
  for (int g = 0; g < d.count; ++g) out.push_back(g_WindowManager.glyph_slots[d.glyphs[g]].code);
  return out;
}

// Object number of the g-th glyph of string s, reached through the glyph slot that the string's
// index points at.
int16_t GlyphObject(int16_t s, int g) {
  return g_WindowManager.glyph_slots[g_WindowManager.strings[s].glyphs[g]].object_no;
}

// Counts every in-use slot in the whole glyph table, not just one string's, so a test can see
// slots being freed or taken again.
int LiveGlyphs() {
  int n = 0;
  for (const DigitGlyph& g : g_WindowManager.glyph_slots) n += g.in_use != 0;
  return n;
}

// Digits map to their own value, '/' to 12 and a minus sign to 15; of the four characters in "a1
// b" only two give glyphs.
TEST_F(DigitTest, MapsCharactersToGlyphCodes) {
  EXPECT_EQ(Codes(Digit_Create("12/34", 1)), (std::vector<int32_t>{1, 2, 12, 3, 4}));
  EXPECT_EQ(Codes(Digit_Create("a1 b", 0)), (std::vector<int32_t>{1, 17}));
  Digit_SetDefaultFont(1);
  const int16_t s = Digit_CreateNumber(-5, -1);
  EXPECT_EQ(Codes(s), (std::vector<int32_t>{15, 5}));
  EXPECT_EQ(g_WindowManager.strings[s].font, 1);
  // A string holds 20 glyphs; the rest of a longer text is dropped.
  EXPECT_EQ(Codes(Digit_Create("1234567890123456789012345", 0)).size(), 20u);
}

// Right alignment with three 10-pixel glyphs and an offset of 100: 100 - 3 * 10 = 70, so the
// glyphs sit at 70, 80 and 90 and the last one ends at 100.
TEST_F(DigitTest, RightAlignmentEndsAtTheOffset) {
  const int16_t s = Digit_Create("123", 0);
  Digit_SetPosition(s, 0, 0);
  Digit_SetOffset(s, 100, 0, 1);
  for (int g = 0; g < 3; ++g) EXPECT_FLOAT_EQ(RectOf(GlyphObject(s, g)).x, 70 + 10 * g) << g;
}

// Going from four digits to two frees exactly two slots, and going back to four takes two again,
// so the live count returns to where it started.
TEST_F(DigitTest, SetNumberReusesAndFreesGlyphSlots) {
  const int16_t s = Digit_CreateNumber(1234, 0);
  const int base = LiveGlyphs();
  Digit_SetNumber(s, 56);
  EXPECT_EQ(LiveGlyphs(), base - 2);
  EXPECT_EQ(Codes(s), (std::vector<int32_t>{5, 6}));
  Digit_SetNumber(s, 1234);
  EXPECT_EQ(LiveGlyphs(), base);
  EXPECT_EQ(Codes(s), (std::vector<int32_t>{1, 2, 3, 4}));
}

// -1 and 512 fall outside the string table and 3 is a string that was never created; none of these
// calls may take a glyph slot.
TEST_F(DigitTest, NumbersOutsideTheTableAreIgnored) {
  for (int16_t bad : {int16_t{-1}, int16_t{512}, int16_t{3}}) {
    Digit_SetNumber(bad, 12);
    Digit_SetPosition(bad, 1, 1);
    Digit_SetVisible(bad, 1, -1);
    Digit_Free(bad);
  }
  EXPECT_EQ(LiveGlyphs(), 0);
}

TEST_F(DigitTest, HopNumberStartsFromTheLastGlyphAndEndsAtItsFrame) {
  // No string was created earlier in this fixture, so the hop number gets slot 0.
  const int16_t s = 0;  // the first free string
  Digit_StartHopNumber(123, 100, 100, 30, 10, 5, 20, 255, 0, 0);
  const int16_t o3 = GlyphObject(s, 2), o2 = GlyphObject(s, 1), o1 = GlyphObject(s, 0);
  std::vector<float> y3;
  int end_frame = -1;
  // The loop stops on the first frame where the string is freed; end_frame records that frame.
  for (int f = 0; f < 60 && end_frame < 0; ++f) {
    const float before2 = Object_GetPointer(o2)->pos_y;
    Frame();
    // The glyphs start from the right, one after another: the last is shown at once, the middle
    // one is moving by frame 5, and the first stays hidden until frame 10.
    if (f == 0) {
      EXPECT_TRUE(Visible(o3));
    }
    if (f == 0) {
      EXPECT_FALSE(Visible(o2));
    }
    if (f == 5) {
      EXPECT_NE(Object_GetPointer(o2)->pos_y, before2);
    }
    if (f == 9) {
      EXPECT_FALSE(Visible(o1));
    }
    if (f == 10) {
      EXPECT_TRUE(Visible(o1));
    }
    // Records the last glyph's height for the first 20 frames so the shape of its hop can be
    // checked below.
    if (f < 20) y3.push_back(Object_GetPointer(o3)->pos_y);
    if (g_WindowManager.strings[s].in_use == 0) end_frame = f;
  }
  EXPECT_EQ(end_frame, 45);
  // The hop: up 3 pixels a frame for 9 frames, down for 10, up once: back at the start.
  ASSERT_EQ(y3.size(), 20u);
  EXPECT_FLOAT_EQ(y3[8], 100 - 27);
  EXPECT_FLOAT_EQ(y3[18], 100 + 3);
  EXPECT_FLOAT_EQ(y3[19], 100);
}

// Each dialog test starts from a zeroed global dialog record, then resets and starts the dialog
// task.
class DialogTest : public WidgetTest {
 protected:
  DialogTest() {
    g_ConfirmDialog = ConfirmDialog{};
    Dialog_Reset();
    Dialog_Start();
  }
  // After 17 frames the dialog has finished opening and accepts input.
  void Open(int16_t type, int16_t single) {
    Dialog_Open(type, single);
    for (int f = 0; f < 17; ++f) Frame();  // 16 opening frames, then input
  }
  // Frames until the result turns non-zero (at most 40).
  int16_t Close() {
    for (int f = 0; f < 40 && Dialog_GetResult() == 0; ++f) Frame();
    return Dialog_GetResult();
  }
};

// A click held down from the first frame is ignored while the dialog opens in state 1; only after
// the 16th frame does it reach state 3.
TEST_F(DialogTest, OpensThenAnswersYesByClick) {
  Dialog_Open(0, 0);
  Pointer(288, 296);
  keys_.mouse_released[0] = true;
  Frame();
  for (int f = 0; f < 15; ++f) {
    keys_.mouse_released[0] = true;  // clicks while opening are not read
    Frame();
    EXPECT_EQ(g_ConfirmDialog.state, 1);
  }
  Frame();
  EXPECT_EQ(g_ConfirmDialog.state, 3);
  EXPECT_EQ(g_System.mouse[0], 288);  // warped onto yes
  const Window& win = g_WindowManager.windows[g_ConfirmDialog.window];
  // The window's top-left corner piece lands at (200, 200) when the dialog is fully open.
  EXPECT_FLOAT_EQ(RectOf(win.frame_obj[1]).x, 200);
  EXPECT_FLOAT_EQ(RectOf(win.frame_obj[1]).y, 200);
  keys_.mouse_released[0] = true;
  Frame();
  // A click on yes moves the dialog to state 2, and the result stays 0 until the closing animation
  // is over.
  EXPECT_EQ(g_ConfirmDialog.state, 2);
  EXPECT_EQ(Dialog_GetResult(), 0);
  int frames = 0;
  while (Dialog_GetResult() == 0 && frames < 40) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 27);  // closing frames 0 to 26
  EXPECT_EQ(Dialog_GetResult(), 1);
  EXPECT_EQ(Dialog_IsClosed(), 1);
  EXPECT_EQ(win.visible, 0);
}

TEST_F(DialogTest, AnswersByButtonsKeysAndCancel) {
  struct Case {
    const char* name;
    int16_t single;
    int32_t px, py;
    bool left, right, enter, click, cancel;
    int16_t result;
  };
  // Keys 203 and 205 are the left and right arrows and 28 is return. An arrow picks a button even
  // with the pointer at (10, 10), away from both, and a right click cancels with -1.
  const Case cases[] = {
      {"click no", 0, 230 + 140, 290, false, false, false, true, false, -1},
      {"right click", 0, 0, 0, false, false, false, false, true, -1},
      {"return over yes", 0, 250, 290, false, false, true, false, false, 1},
      {"left then return", 0, 10, 10, true, false, true, false, false, 1},
      {"right then return", 0, 10, 10, false, true, true, false, false, -1},
  };
  // Every case opens the dialog again after the previous one has closed.
  for (const Case& c : cases) {
    Open(0, c.single);
    Pointer(c.px, c.py);
    if (c.left || c.right) {
      keys_.released[c.left ? 203 : 205] = true;
      // After an arrow key the pointer is warped onto the chosen button, and return is read on the
      // following frame.
      Frame();  // the warp lands in the next frame
    }
    keys_.released[28] = c.enter;
    keys_.mouse_released[0] = c.click;
    keys_.mouse_released[1] = c.cancel;
    Frame();
    EXPECT_EQ(Close(), c.result) << c.name;
  }
}

// Type 9 with a single button: the window is 160 high and the yes item sits at y 112. A right
// click and return with the pointer away from the button do not answer, so the dialog stays in
// state 3.
TEST_F(DialogTest, SingleButtonIgnoresCancelAndReturnAway) {
  Open(9, 1);
  const Window& win = g_WindowManager.windows[g_ConfirmDialog.window];
  EXPECT_EQ(win.height, 160);
  EXPECT_FLOAT_EQ(RectOf(win.frame_obj[1]).y, 200);
  EXPECT_FLOAT_EQ(g_WindowManager.windows[g_ConfirmDialog.window].items[g_ConfirmDialog.yes_item].y, 112);
  Pointer(10, 10);
  keys_.mouse_released[1] = true;
  keys_.released[28] = true;
  Frame();
  EXPECT_EQ(g_ConfirmDialog.state, 3);
  // A second open while the first dialog is still up leaves its type at 9.
  Dialog_Open(0, 0);  // busy: ignored
  EXPECT_EQ(g_ConfirmDialog.dialog_type, 9);
}

// Types 13 and -1 are refused, so the dialog never leaves state 0.
TEST_F(DialogTest, TypesWithoutPictureAreRefused) {
  Dialog_Open(13, 0);
  Dialog_Open(-1, 0);
  EXPECT_EQ(g_ConfirmDialog.state, 0);
}

using PartTest = WidgetTest;

// For the rectangle (100, 100, 50, 20), x 97 and 150 hit while 96 and 151 miss. The left edge
// reaches three pixels out and the right edge x + w counts as inside.
TEST_F(PartTest, HitTestRectTouchesWithAThreePixelBox) {
  struct Case {
    int32_t x, y;
    int inside;
  };
  for (const Case& c : {Case{97, 97, 1}, Case{150, 120, 1}, Case{96, 100, 0}, Case{151, 100, 0}}) {
    const int32_t pt[2] = {c.x, c.y};
    EXPECT_EQ(Part_HitTestRect(100, 100, 50, 20, pt), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(PartTest, AnimationStepsFrameByFrame) {
  Part p;
  const int16_t t = Texture_LoadFileVram(221, -1);
  // The part cuts a 31 by 10 piece from the picture, and texture_width reports the picture's width
  // of 256.
  Part_CreateFromTexture(&p, t, 0, 0, 31, 10, 1);
  EXPECT_EQ(p.texture_width, 256);

  Part_SetPosition(&p, -30, 5);
  Part_SetVelocity(&p, 10, 0);
  std::vector<float> xs;
  std::vector<int> rs;
  // Sliding from -30 toward 0 at speed 10 with a deceleration of 2, the steps are 10, 8, 6 and 4.
  // The part stops on 0 and then returns -1 on every later call.
  for (int k = 0; k < 6; ++k) {
    rs.push_back(Part_SlideDecel(&p, 2, 0, 0, 1));
    xs.push_back(p.pos_x);
  }
  EXPECT_EQ(xs, (std::vector<float>{-20, -12, -6, -2, 0, 0}));
  EXPECT_EQ(rs, (std::vector<int>{0, 0, 0, 0, -1, -1}));

  // Fading from 250 toward 255 stops at the 255 limit and returns -1 on reaching it.
  Part_SetAlpha(&p, 250, 10);
  EXPECT_EQ(Part_Fade(&p, 1, 255), -1);
  EXPECT_EQ(p.alpha, 255);

  p.scale = 1;
  Part_SetScaleStep(&p, 0.25f);
  std::vector<float> scales;
  // With a step of 0.25 the scale falls from 1 to 0 and then turns back upward.
  for (int k = 0; k < 5; ++k) {
    Part_PulseScaleX(&p);
    scales.push_back(p.scale);
  }
  EXPECT_EQ(scales, (std::vector<float>{0.75f, 0.5f, 0.25f, 0, 0.25f}));

  // The 31 by 10 piece gets origin (15, 5), with the half width truncated, so the position becomes
  // (10 + 15, 20 + 5) = (25, 25).
  Part_SetPositionCentered(&p, 10, 20);
  EXPECT_FLOAT_EQ(p.origin_x, 15);
  EXPECT_FLOAT_EQ(p.origin_y, 5);
  EXPECT_FLOAT_EQ(p.pos_x, 25);
  EXPECT_FLOAT_EQ(p.pos_y, 25);
}

using DispObjTest = WidgetTest;

TEST_F(DispObjTest, StepsAndHitTest) {
  DispObj d{};
  d.Init();
  d.SetTexture(Texture_LoadFileVram(221, -1));
  d.CreateSprite(0, 0, 40, 20);
  const FloatPair pos{0.5f, 0.2f}, size{40.9f, 20.1f};
  // A fractional source rectangle still returns -1 and leaves src_x at 0.
  EXPECT_EQ(d.SetSourceRect(&pos, &size), -1);
  EXPECT_FLOAT_EQ(d.src_x, 0);

  d.SetAlpha(110, 0);
  // Alpha is clamped at the limit: 110 - 20 stops at 100, and 15 - 20 stops at 0. Both calls
  // return -1.
  EXPECT_EQ(d.AddAlpha(-20, 100), -1);
  EXPECT_EQ(d.alpha, 100);
  d.SetAlpha(15, 0);
  EXPECT_EQ(d.AddAlpha(-20, 0), -1);
  EXPECT_EQ(d.alpha, 0);

  d.SetPosition(0, 5);
  d.slide_speed = 10;
  std::vector<float> xs;
  std::vector<int> rs;
  for (int k = 0; k < 4; ++k) {
    // Starting at speed 10 with a deceleration of 3, the steps are 7, 4 and 1. The fourth call
    // lands on the target 20 and returns -1.
    rs.push_back(d.SlideX(3, 20, 1));
    xs.push_back(d.pos_x);
  }
  EXPECT_EQ(xs, (std::vector<float>{7, 11, 12, 20}));
  EXPECT_EQ(rs, (std::vector<int>{0, 0, 0, -1}));

  d.SetPositionCentered(0, 20);
  int r = 0, n = 0;
  while (r == 0 && n < 20) {
    r = d.MoveCenteredToward(4, -4, 10, 10);
    ++n;
  }
  EXPECT_EQ(r, -1);
  EXPECT_FLOAT_EQ(d.left, 10);
  EXPECT_FLOAT_EQ(d.top, 10);

  d.SetPosition(100, 50);
  d.SetOrigin(10, 10);
  // With position (100, 50), origin (10, 10) and a 40 by 20 sprite, the box runs from (90, 40) to
  // (130, 60). It reaches three pixels out on the left and top, so (87, 37) hits and x 131 misses.
  for (auto [x, y, in] : {std::tuple{87, 37, 1}, std::tuple{130, 60, 1}, std::tuple{131, 60, 0}}) {
    const int32_t pt[2] = {x, y};
    EXPECT_EQ(d.HitTest(pt), in) << x;
  }

  d.SetScaleXY(2, 1);
  d.ScaleToward(0.5f, 3);
  EXPECT_FLOAT_EQ(d.scale_x, 1.5f);
  EXPECT_FLOAT_EQ(d.scale_y, 1.5f);
}

// A digit DispObj keeps a string number in object_no. String 0 shares its number with object 0,
// the rectangle, so the object-only setters must leave that object untouched.
TEST_F(DispObjTest, ObjectOnlySettersLeaveDigitObjectsAlone) {
  DispObj sprite{};
  sprite.Init();
  sprite.CreateRect(10, 10);
  DispObj digits{};
  digits.Init();
  digits.CreateNumber(42);
  ASSERT_EQ(digits.object_no, 0);  // string 0, the same number as some object
  const float before = Object_GetPointer(0)->width;
  digits.SetSize(99, 99);
  digits.SetBlendMode(3);
  EXPECT_FLOAT_EQ(Object_GetPointer(0)->width, before);
  // SetNumber still works on the digit object and leaves the single glyph of 7.
  digits.SetNumber(7);
  EXPECT_EQ(g_WindowManager.strings[0].count, 1);
}

using ChoiceTest = WidgetTest;

TEST_F(ChoiceTest, HoverPulseZoomAndSlide) {
  ChoicePopup p{};
  // The second template is the same size but has 32 in its fourth field.
  const ChoiceItemDesc templates[2] = {{120, 20, 0, 0, 0, 0, 221}, {120, 20, 0, 32, 0, 0, 221}};
  ShowThreeRowChoice(&p, templates, 222);
  const int16_t w = static_cast<int16_t>(p.window);
  const int16_t hl = g_WindowManager.windows[w].items[p.highlight].object_no;

  keys_.mouse_released[0] = true;
  // 0xFFFF means that no row was chosen. A click with the pointer outside every row returns it and
  // leaves the highlight hidden.
  EXPECT_EQ(Choice_Update(&p, 0, 0), 0xFFFF);  // no row even with a click
  EXPECT_FALSE(Visible(hl));

  float at[2];
  Window_GetItemScreenPos(at, w, p.labels[1]);
  const int16_t x = static_cast<int16_t>(at[0] + 5), y = static_cast<int16_t>(at[1] + 5);
  keys_.mouse_released[0] = false;
  // The first hover frame shows the highlight at alpha 0, and each later frame adds 4. 32 frames
  // therefore give the 128 that the golden test expects.
  EXPECT_EQ(Choice_Update(&p, x, y), 0xFFFF);
  EXPECT_TRUE(Visible(hl));
  EXPECT_EQ(Object_GetPointer(hl)->alpha, 0);
  Choice_Update(&p, x, y);
  EXPECT_EQ(Object_GetPointer(hl)->alpha, 4);
  Window_GetItemScreenPos(at, w, p.labels[2]);
  Choice_Update(&p, static_cast<int16_t>(at[0] + 5), static_cast<int16_t>(at[1] + 5));
  EXPECT_EQ(Object_GetPointer(hl)->alpha, 0);  // the pulse restarts on another row
  keys_.mouse_released[0] = true;
  EXPECT_EQ(Choice_Update(&p, static_cast<int16_t>(at[0] + 5), static_cast<int16_t>(at[1] + 5)), 2);

  // Zooming from 0 in steps of 0.25 reaches 1.0 on the fourth call, which returns -1.
  Choice_SetWindowScale(&p, 0);
  std::vector<int> rs;
  std::vector<float> ss;
  for (int k = 0; k < 4; ++k) {
    rs.push_back(Choice_ZoomWindow(&p, 0.25f, 1.0f));
    ss.push_back(p.window_scale);
  }
  EXPECT_EQ(rs, (std::vector<int>{0, 0, 0, -1}));
  EXPECT_EQ(ss, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

  float size[2];
  Window_GetSize(size, w);
  int r = 0, frames = 0;
  while (r == 0 && frames < 100) {
    r = Choice_SlideWindow(&p, 0, 1, 0, 300);
    ++frames;
  }
  EXPECT_EQ(r, -1);
  // The slide ends with the window's top edge, pos_y minus half its height, at 300 and its
  // vertical speed at 0.
  EXPECT_FLOAT_EQ(g_WindowManager.windows[w].pos_y - size[1] / 2, 300);
  EXPECT_FLOAT_EQ(p.window_speed_y, 0);
}

TEST_F(ChoiceTest, BlinkEndsByItselfOrOnStop) {
  ChoicePopup p{};
  const ChoiceItemDesc templates[2] = {{120, 20, 0, 0, 0, 0, 221}, {120, 20, 0, 32, 0, 0, 221}};
  Choice_Create(&p, templates);
  const int16_t w = static_cast<int16_t>(p.window);
  const int16_t o = g_WindowManager.windows[w].items[p.templates[0]].object_no;
  Choice_StartBlink(&p, w, p.templates[0], 4, 4, 255, 55);
  for (int f = 0; f < 15; ++f) Frame();  // 205, 155, 105, 55, 105, ... 205
  EXPECT_EQ(Object_GetPointer(o)->alpha, 205);
  Frame();
  Frame();  // the fourth turn is done
  EXPECT_EQ(Object_GetPointer(o)->alpha, 255);
  // When a counted blink ends, its task is either freed or marked for removal.
  EXPECT_EQ(g_TaskManager.nodes[p.blink_task].in_use == 0 || g_TaskManager.nodes[p.blink_task].kill != 0,
            true);

  // A count of -1 makes the blink run until it is stopped. Stopping it clears blink_task to -1 and
  // restores alpha 255.
  Choice_StartBlink(&p, w, p.templates[0], 4, -1, 255, 55);
  for (int f = 0; f < 50; ++f) Frame();
  const uint16_t task = static_cast<uint16_t>(p.blink_task);
  EXPECT_NE(g_TaskManager.nodes[task].in_use, 0);
  Choice_StopBlink(&p, w, p.templates[0]);
  EXPECT_EQ(p.blink_task, -1);
  EXPECT_EQ(Object_GetPointer(o)->alpha, 255);
}

}  // namespace
