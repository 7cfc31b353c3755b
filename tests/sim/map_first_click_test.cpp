// The first click a page of the map takes, played through the real input object as the
// window procedure feeds it: a click released on the first frame in which the page
// takes input is taken there, whether it was held into that frame (a mouse click) or
// came and went between two frames (a touchpad tap, or a click while the machine was
// busy drawing the page that opened). The frames come from the pages' own rules: the
// command page decides after its fifth frame, a sub-menu from its first, a list from
// the frame after the one that lays it out.
#include <string>
#include <vector>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "host/os/window.h"
#include "platform/ScanCodes.h"
#include "platform/TouchGesture.h"
#include "sim/map_phases.h"
#include "sim/menu/map_menu.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_menu_fixture.h"
#include "tests/sim/real_input.h"

namespace {

namespace w = host::window;

constexpr int16_t kSeDecideRow = 238, kSeRefusedRow = 237;

using test::Click;

class MapFirstClickTest : public MapMenuFixture {
 protected:
  void SetUp() override {
    MapMenuFixture::SetUp();
    if (HasFatalFailure()) return;
    input_.Install();
  }
  void TearDown() override {
    input_.Restore();
    MapMenuFixture::TearDown();
  }
  // One frame as the frame step runs it: the input update, then the tasks.
  void Step(int times = 1) {
    for (int i = 0; i < times; ++i) {
      input_.Update();
      Task_RunAll();
    }
  }
  void Button(bool down) { input_.Button(down); }
  // The pointer at (x, y), then a click whose release the next frame sees. The frame
  // before sees the press of a held click; a tap goes down and up just before it.
  void ClickInto(Click how, int32_t x, int32_t y) {
    g_System.mouse[0] = x;
    g_System.mouse[1] = y;
    Button(true);
    if (how == Click::Held) {
      Step();
      Button(false);
    } else {
      Button(false);
      Step();
    }
  }
  // The middle of a command menu's item.
  void ItemCentre(int16_t which, int16_t item, int32_t* x, int32_t* y) {
    const CommandMenu& c = m_->command.menus[which];
    float p[2];
    Window_GetItemScreenPos(p, static_cast<int16_t>(c.window), static_cast<int16_t>(c.frame[item]));
    *x = static_cast<int32_t>(p[0]) + 50;
    *y = static_cast<int32_t>(p[1]) + 14;
  }
  // The command page opened at (100, 100) with the pointer away from it.
  void OpenCommandPage() {
    MapMenu_CloseAll(m_);
    g_System.mouse[0] = g_System.mouse[1] = 2;
    Step();
    MapMenu_PlaceCommandMenus(m_, 100, 100);
    MapMenu_OpenCommandPage(m_);
    s_->menu_open = 1;
  }
  // A click at (x, y) whose release the n-th frame from now sees (n >= 2: the frame
  // before sees its press, or both come between those two frames).
  void ReleaseOnFrame(Click how, int n, int32_t x, int32_t y) {
    Step(n - 2);
    ClickInto(how, x, y);
    Step();
  }
  void ClickItem(Click how, int n, int16_t which, int16_t item) {
    int32_t x = 0, y = 0;
    ItemCentre(which, item, &x, &y);
    ReleaseOnFrame(how, n, x, y);
  }

  test::RealInput input_;
};

// The main menu decides after its fifth frame; 情報 then opens its sub-menu, whose 訓練
// is taken on the sub-menu's first frame and opens the training list.
TEST_F(MapFirstClickTest, TheCommandMenuAndItsSubMenusTakeTheirFirstClick) {
  for (Click how : {Click::Held, Click::Tap}) {
    SCOPED_TRACE(test::click_name(how));
    OpenCommandPage();
    ASSERT_EQ(m_->command_menu, COMMAND_MENU_MAIN);
    // The page's first six frames take no decide (more than 5 frames must have passed).
    ClickItem(how, 6, COMMAND_MENU_MAIN, 4);
    EXPECT_EQ(m_->command_menu, COMMAND_MENU_MAIN) << "a click in the page's sixth frame";
    OpenCommandPage();
    ClickItem(how, 7, COMMAND_MENU_MAIN, 4);
    ASSERT_EQ(m_->command_menu, COMMAND_MENU_INFO) << "情報 on the page's seventh frame";
    // The earliest a click can be let go after the one that opened the sub-menu.
    ClickItem(how, 2, COMMAND_MENU_INFO, 4);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_TRAINING) << "訓練 on the sub-menu's second frame";

    OpenCommandPage();
    ClickItem(how, 7, COMMAND_MENU_MAIN, 6);
    ASSERT_EQ(m_->command_menu, COMMAND_MENU_SYSTEM) << "システム on the page's seventh frame";
    // 見る switches the view and closes the menu.
    const int16_t mode = s_->view.mode;
    ClickItem(how, 2, COMMAND_MENU_SYSTEM, 4);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
    EXPECT_NE(s_->view.mode, mode);
    Step(40);  // the view's tilt runs out
  }
}

// The pointer comes from outside the window (no position while it is outside) and
// lands on 情報 in the frame the click comes: the item under it there is lit and
// taken at once, the page's first frames aside.
TEST_F(MapFirstClickTest, AClickFromOutsideTheWindowTakesTheItemItLandsOn) {
  for (Click how : {Click::Held, Click::Tap}) {
    SCOPED_TRACE(test::click_name(how));
    OpenCommandPage();
    g_System.mouse[0] = g_System.mouse[1] = -1;
    Step(10);
    int32_t x = 0, y = 0;
    ItemCentre(COMMAND_MENU_MAIN, 4, &x, &y);
    ReleaseOnFrame(how, 2, x, y);
    EXPECT_EQ(m_->command_menu, COMMAND_MENU_INFO) << "情報 with the first click";
  }
}

// The lists of the build and view flows: the frame after the page switch lays the
// list out, the next takes the click on a row. The player last used the keyboard on a
// list (an arrow key, Return or Escape), and the pointer already rests where the row
// will be: the click itself says that the mouse is in use, also when its press came in
// the layout frame, which looks at no input.
TEST_F(MapFirstClickTest, AListTakesAClickOnARowInTheFrameAfterItsLayout) {
  struct Case {
    const char* name;
    int16_t page, command_menu;
  };
  for (Click how : {Click::Held, Click::Tap}) {
    for (const Case& c : {Case{"施設 (facility types)", MAP_MENU_FACILITY_TYPES, COMMAND_MENU_INFO},
                          Case{"cities of the build flow", MAP_MENU_CITIES, COMMAND_MENU_FACILITY},
                          Case{"characters", MAP_MENU_CHARAS, COMMAND_MENU_INFO}}) {
      SCOPED_TRACE(std::string(test::click_name(how)) + " on " + c.name);
      OpenCommandPage();
      m_->command_menu = c.command_menu;
      m_->pick_base = -1;
      m_->pick_line = 0;
      MapMenu_OpenPage(m_, c.page, 0, 0);
      Step();
      ASSERT_GT(m_->rows[c.page].count, 0);
      // A point on the first visible row, found by the list's own hit test.
      int32_t x = -1, y = -1;
      for (int32_t py = 0; py < 480 && x < 0; py += 4)
        for (int32_t px = 0; px < 640 && x < 0; px += 4)
          if (MapMenu_ListHitRow(m_, px, py, m_->rows[c.page].count) == 0) x = px + 8, y = py + 8;
      ASSERT_GE(x, 0);
      // Up held for a frame with the pointer there: the list is in keyboard mode.
      g_System.mouse[0] = x;
      g_System.mouse[1] = y;
      window_.set_key(w::kVkUp, true);
      Step();
      window_.set_key(w::kVkUp, false);
      Step();
      ASSERT_EQ(g_InputMode.m_nMode, CInputMode::kKeyboard);
      // The page comes again, and the click on the row it shows under the pointer.
      MapMenu_OpenPage(m_, c.page, 0, 0);
      const int decides = SePlaysInTrace(kSeDecideRow) + SePlaysInTrace(kSeRefusedRow);
      ReleaseOnFrame(how, 2, x, y);
      EXPECT_EQ(SePlaysInTrace(kSeDecideRow) + SePlaysInTrace(kSeRefusedRow) - decides, 1)
          << "the row is decided on the list's first frame of input";
    }
  }
}

// E ends the player's phase in the frame it goes down, also when it is let go again
// before that frame reads the keys.
class MapFirstKeyTest : public MapFirstClickTest {
 protected:
  void PressE(bool tap) {
    ASSERT_EQ(s_->side, 0);
    window_.set_key('E', true);
    if (tap) window_.set_key('E', false);
    Step();
    EXPECT_EQ(s_->side, 1) << "the player's phase ended";
    window_.set_key('E', false);
  }
};

TEST_F(MapFirstKeyTest, EHeldEndsThePlayersPhase) { PressE(false); }
TEST_F(MapFirstKeyTest, ETappedBetweenTwoFramesEndsThePlayersPhase) { PressE(true); }

}  // namespace
