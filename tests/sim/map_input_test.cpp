// The player's keys on the map: which of several keys acts first, the both-buttons
// rule, the arrows that move the pointer or (with Shift) the view, the save key that
// holds the map until its window has closed, and the view mode kept across scenes.
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_world.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_input.h"
#include "sim/map_view.h"
#include "tests/sim/map_fixture.h"

namespace {

using MapInput = MapSceneTest;

// The key index held together with another key to change what that key does; the tests set it held
// for a single frame and clear it afterwards.
constexpr int kShift = 42;

// Each case runs one frame on a new game and a freshly entered map, so a menu, phase or selection
// left by an earlier case cannot carry over; the four flags then tell which single action, if any,
// took effect.
TEST_F(MapInput, TheFirstKeyOfTheTableActsAndTheOthersWait) {
  struct Case {
    const char* name;
    int held;      // -1 none
    int released;  // -1 none
    int released2;
    bool pointer_moved, menu_open, phase_left, selects;
  };
  // 1 (2) starts choosing squad 0's destination; H (35) leaves for the squad
  // screen; S (31) opens the save window; Up (200) held moves the pointer.
  const Case cases[] = {
      {"Up before S", 200, 31, -1, true, false, false, false},
      {"S before L", -1, 31, 38, false, true, false, false},
      {"S before H", -1, 31, 35, false, true, false, false},
      {"1 before H", -1, 2, 35, false, false, false, true},
      {"H alone", -1, 35, -1, false, false, true, false},
      {"Numpad 1 before Up", 200, 79, -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    // The pointer starts at (320, 240) with no warp pending, so a move shows as warp_request 1
    // with warp_y 236: Up held lowers y by 4.
    g_System.warp_x = 320;
    g_System.warp_y = 240;
    g_System.warp_request = 0;
    if (c.held >= 0) key_.keys[c.held].held = true;
    if (c.released >= 0) key_.keys[c.released].released = true;
    if (c.released2 >= 0) key_.keys[c.released2].released = true;
    Frame();
    // Only the held key is cleared by hand, so an arrow held in one case cannot move the pointer
    // in the next.
    if (c.held >= 0) key_.keys[c.held].held = false;
    EXPECT_EQ(g_System.warp_request == 1 && g_System.warp_y == 236, c.pointer_moved);
    EXPECT_EQ(s_->menu_open == 1, c.menu_open);
    // Leaving for the squad screen shows as phase 5 with 4 as its first argument; any other phase
    // counts as not leaving.
    EXPECT_EQ(s_->phase.current == 5 && s_->phase.args[0] == 4, c.phase_left);
    EXPECT_EQ(s_->move_select == 1 && s_->selected_squad == 0, c.selects);
  }
}

// The frame with both buttons held only arms the rule: both_buttons_held becomes 1 and the side
// stays 0; the click or Esc of the next frame clears it and ends the player's phase.
TEST_F(MapInput, BothButtonsHeldThenAClickOrEscEndThePlayersPhaseAndNothingElse) {
  for (const std::string how : {"left", "right", "Esc"}) {
    SCOPED_TRACE(how);
    Task_DestroyAll();
    NewGame();
    Enter();
    ASSERT_TRUE(Settle());
    key_.mouse[0].held = key_.mouse[1].held = true;
    Frame();
    key_.mouse[0].held = key_.mouse[1].held = false;
    EXPECT_EQ(s_->both_buttons_held, 1);
    EXPECT_EQ(s_->side, 0);
    // A key of the table in the same frame as the click does nothing.
    key_.keys[31].released = true;
    if (how == "left") key_.mouse[0].released = true;
    if (how == "right") key_.mouse[1].released = true;
    if (how == "Esc") key_.keys[1].repeat = key_.keys[1].pressed = true;
    Frame();
    EXPECT_EQ(s_->both_buttons_held, 0);
    EXPECT_EQ(s_->menu_open, 0) << "the save key waits";
    // Frames enough for the enemy's phase and both side banners, so the turn counter has moved on
    // to 2 by the check below.
    Frame(80 + 2 * kSideBannerFrames);
    EXPECT_EQ(World_GetGameTurns(), 2) << "the enemy's phase ran and the next turn began";
  }
}

// The look-at is read before and after each single frame: without Shift, only the pointer warps by
// 4 and the view stays put; with Shift, nothing warps and the view moves by 8. For example, key
// 203 with Shift moves the look-at x by -8.
TEST_F(MapInput, ArrowsMoveThePointerByFourAndWithShiftTheViewByEight) {
  struct Case {
    int key;
    int dx, dy;
  };
  const Case cases[] = {{200, 0, -1}, {208, 0, 1}, {203, -1, 0}, {205, 1, 0}};
  Enter();
  ASSERT_TRUE(Settle());
  for (const Case& c : cases) {
    for (const bool shift : {false, true}) {
      SCOPED_TRACE(testing::Message() << "key " << c.key << (shift ? " with Shift" : ""));
      g_System.warp_x = 320;
      g_System.warp_y = 240;
      g_System.warp_request = 0;
      int32_t before[2];
      MapView_GetLookAt(s_, before);
      key_.keys[c.key].held = true;
      key_.keys[kShift].held = shift;
      Frame();
      key_.keys[c.key].held = key_.keys[kShift].held = false;
      int32_t after[2];
      MapView_GetLookAt(s_, after);
      if (shift) {
        EXPECT_EQ(g_System.warp_request, 0);
        EXPECT_EQ(after[0] - before[0], c.dx * 8);
        EXPECT_EQ(after[1] - before[1], c.dy * 8);
      } else {
        EXPECT_EQ(g_System.warp_x, 320 + c.dx * 4);
        EXPECT_EQ(g_System.warp_y, 240 + c.dy * 4);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
      }
    }
  }
}

// Closing the window by hand through its state stands in for the player closing it; two frames
// later the map takes input again, with menu_open back at 0.
TEST_F(MapInput, TheSaveKeyHoldsTheMapUntilItsWindowHasClosed) {
  Enter();
  ASSERT_TRUE(Settle());
  key_.keys[31].released = true;
  Frame();
  ASSERT_EQ(s_->menu_open, 1);
  EXPECT_EQ(s_->save_load->mode, SAVELOAD_MODE_SAVE);
  Frame(5);
  EXPECT_EQ(s_->menu_open, 1) << "the window is still up";
  s_->save_load->state = SAVELOAD_STATE_CLOSED;
  Frame(2);
  EXPECT_EQ(s_->menu_open, 0);
}

// The first frame, with the key alone, must not set scene 6; the second, with kShift held as well,
// must.
TEST_F(MapInput, ShiftRLeavesForTheTitleAndRAloneDoesNothing) {
  Enter();
  ASSERT_TRUE(Settle());
  key_.keys[19].released = true;
  Frame();
  EXPECT_NE(g_System.next_scene, 6);
  key_.keys[19].released = true;
  key_.keys[kShift].held = true;
  Frame();
  key_.keys[kShift].held = false;
  EXPECT_EQ(g_System.next_scene, 6);
}

// The mode reached by the middle click is kept in the system state, so entering the map again
// after every task is destroyed starts flat; the 45 frames let the tilt finish first.
TEST_F(MapInput, TheFlatViewChosenWithAMiddleClickSurvivesAnotherScene) {
  Enter();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(s_->view.mode, 0);
  key_.mouse[2].released = true;
  Frame();
  EXPECT_EQ(s_->view.tilt_active, 1);
  EXPECT_EQ(System_GetMapViewMode(), 1);
  key_.mouse[2].released = true;
  Frame();
  EXPECT_EQ(s_->view.mode, 1) << "no second switch while the board tilts";
  Frame(45);
  EXPECT_EQ(s_->view.tilt_active, 0);
  Task_DestroyAll();
  Enter();
  EXPECT_EQ(s_->view.mode, 1);
}

}  // namespace
