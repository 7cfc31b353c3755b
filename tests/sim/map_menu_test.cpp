// The map's command menu: the page machine (cancel, remembered list positions, the
// view-only flow, the yes/no question, the wait for the save/load window), the list
// window, and page 1 (the choice of menu, its greyed items, placement, the keyboard,
// the play time and the three questions).
#include <string>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_battle_request.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "platform/KeyControl.h"
#include "platform/TouchGesture.h"
#include "screens/saveload_window.h"
#include "sim/map_menu.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_fixture.h"

namespace {

constexpr int kDown = 208, kUp = 200, kReturn = 28;

class MapMenuTest : public MapSceneTest {
 protected:
  // The map waiting for the player, its menu closed.
  void SetUp() override {
    MapSceneTest::SetUp();
    Enter();
    ASSERT_TRUE(Settle());
    m_ = s_->menu;
    ASSERT_NE(m_, nullptr);
  }
  // The menu closed again between the cases of a table, nothing pending.
  void Reset() {
    MapMenu_CloseAll(m_);
    m_->confirm_pending = m_->close_request = m_->menu_dialog = 0;
    m_->command_menu = COMMAND_MENU_MAIN;
    m_->transfer_flow = 0;
    g_ConfirmDialog.result = 0;
    key_.ClearEdges();
    Frame();
  }
  void OpenCommand(int32_t x = 100, int32_t y = 100) {
    MapMenu_PlaceCommandMenus(m_, x, y);
    MapMenu_OpenCommandPage(m_);
    s_->menu_open = 1;
  }
  // A list page opened from page 1 with `count` rows of values 0..count-1; the rows
  // are laid out in the first frame.
  void OpenList(int16_t page, int16_t count, int16_t command_menu = COMMAND_MENU_MAIN) {
    m_->command_menu = command_menu;
    MapMenu_OpenPage(m_, page, 0, 0);
    SetRows(page, count);
    Frame();
  }
  void SetRows(int16_t page, int16_t count) {
    m_->rows[page].count = count;
    for (int16_t i = 0; i < count; ++i) m_->rows[page].order[i] = i;
  }
  void Press(int key) {
    key_.keys[key].held = key_.keys[key].repeat = true;
    Frame();
    key_.keys[key].held = false;
  }
  void ReleaseKey(int key) {
    key_.keys[key].released = true;
    Frame();
  }
  void RightClick() {
    key_.mouse[1].released = true;
    Frame();
  }
  void Wait(int frames) { Frame(frames); }
  int Plays(int16_t se) const { return SePlaysInTrace(se); }

  MapMenu* m_ = nullptr;
};

// ---- Page machine ------------------------------------------------------------------

TEST_F(MapMenuTest, CancelWaitsPastTheFifthFrameOfAPage) {
  struct Case {
    const char* name;
    int16_t page;
    int frames;  // frames of the page before the right click
    int16_t after;
  };
  const Case cases[] = {
      {"a list page at once", MAP_MENU_HELP, 0, MAP_MENU_HELP},
      {"a list page in its sixth frame", MAP_MENU_HELP, 5, MAP_MENU_HELP},
      {"a list page in its seventh frame", MAP_MENU_HELP, 6, MAP_MENU_COMMAND},
      {"the city overview in its seventh frame", MAP_MENU_CITY_OVERVIEW, 6, MAP_MENU_COMMAND},
      {"page 1 in its sixth frame", MAP_MENU_COMMAND, 5, MAP_MENU_COMMAND},
      // Page 1 cancels by its own rule: the main menu closes the menu.
      {"page 1 in its seventh frame", MAP_MENU_COMMAND, 6, MAP_MENU_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    OpenCommand();
    if (c.page != MAP_MENU_COMMAND) MapMenu_OpenPage(m_, c.page, 0, 0);
    Wait(c.frames);
    const int cancels = Plays(254);
    RightClick();
    EXPECT_EQ(MapMenu_GetPage(m_), c.after);
    EXPECT_EQ(Plays(254) - cancels, c.after == c.page ? 0 : 1);
  }
}

TEST_F(MapMenuTest, ADecideAfterACancelFindsTheListWhereItWasLeftForward) {
  OpenCommand();
  // The build flow: cities, then the lines of the chosen city.
  OpenList(MAP_MENU_CITIES, 15, COMMAND_MENU_FACILITY);
  for (int i = 0; i < 12; ++i) Press(kDown);
  ASSERT_EQ(m_->cursor, 9);
  ASSERT_EQ(m_->scroll, 3);
  MapMenu_Decide(m_);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_LINES);
  SetRows(MAP_MENU_LINES, 12);
  Frame();
  Press(kDown);
  Press(kDown);
  EXPECT_EQ(m_->cursor, 2);
  Wait(6);
  RightClick();
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_CITIES);
  SetRows(MAP_MENU_CITIES, 15);
  Frame();
  EXPECT_EQ(m_->scroll, 3) << "the cities keep the position they were left forward from";
  EXPECT_EQ(m_->cursor, 9);
  Frame();
  EXPECT_EQ(m_->current_row, 12);
  MapMenu_Decide(m_);
  SetRows(MAP_MENU_LINES, 12);
  Frame();
  EXPECT_EQ(m_->scroll, 0) << "the lines were left by cancel and start at the top";
  EXPECT_EQ(m_->cursor, 0);
}

TEST_F(MapMenuTest, TheViewOnlyFlowCancelsToPageOneAndIgnoresDecisions) {
  struct Case {
    int16_t page;
    int16_t cancel_to;  // view-only
    bool decision_ignored;
  };
  const Case cases[] = {
      {MAP_MENU_FACILITY_TYPES, MAP_MENU_COMMAND, false},
      {MAP_MENU_LINES, MAP_MENU_COMMAND, true},
      {MAP_MENU_TRAINING, MAP_MENU_COMMAND, true},
      {MAP_MENU_CITIES, MAP_MENU_COMMAND, true},
      {MAP_MENU_CHARAS, MAP_MENU_COMMAND, true},
      {MAP_MENU_DEMOLISH, MAP_MENU_COMMAND, false},
      {MAP_MENU_RETURN, MAP_MENU_COMMAND, false},
      {MAP_MENU_CITY_OVERVIEW, MAP_MENU_COMMAND, false},
      {MAP_MENU_HELP, MAP_MENU_COMMAND, false},
      // These keep their own cancel in the view-only flow.
      {MAP_MENU_BUILD_CONFIRM, MAP_MENU_FACILITY_TYPES, false},
      {MAP_MENU_FACILITY_PICTURE, MAP_MENU_FACILITY_TYPES, false},
      {MAP_MENU_GATE_CITIES, MAP_MENU_COMMAND, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page));
    Reset();
    OpenCommand();
    m_->transfer_flow = 1;
    OpenList(c.page, 3, COMMAND_MENU_INFO);
    Wait(6);
    RightClick();
    EXPECT_EQ(MapMenu_GetPage(m_), c.cancel_to);
    if (!c.decision_ignored) continue;
    // The same page outside and inside the view-only flow, its row accepted.
    for (int16_t flow : {COMMAND_MENU_FACILITY, COMMAND_MENU_INFO}) {
      OpenList(c.page, 3, flow);
      m_->accept_line = m_->accept_training = m_->accept_city = m_->accept_chara = 1;
      ReleaseKey(kReturn);
      const bool moved_on = MapMenu_GetPage(m_) != c.page || m_->confirm_pending == 1;
      EXPECT_EQ(moved_on, flow != COMMAND_MENU_INFO);
      m_->confirm_pending = 0;
      g_ConfirmDialog.result = 0;
    }
  }
}

TEST_F(MapMenuTest, TheQuestionFreezesThePageAndANoKeepsTheCursor) {
  OpenCommand();
  OpenList(MAP_MENU_DEMOLISH, 6, COMMAND_FLOW_DEMOLISH);
  Press(kDown);
  Press(kDown);
  m_->accept_slot = 1;
  ReleaseKey(kReturn);
  ASSERT_EQ(m_->confirm_pending, 1);
  EXPECT_EQ(m_->pick_slot, 2);
  const uint32_t frames = m_->page_frames;
  Press(kDown);
  Wait(8);
  RightClick();
  EXPECT_EQ(m_->cursor, 2) << "the list does not move under the question";
  EXPECT_EQ(m_->page_frames, frames) << "nor does the cancel count";
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_DEMOLISH);
  g_ConfirmDialog.result = -1;
  Frame();
  EXPECT_EQ(m_->confirm_pending, 0);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_DEMOLISH);
  EXPECT_EQ(m_->cursor, 2);
}

TEST_F(MapMenuTest, TheSaveLoadPageHoldsTheMenuUntilTheWindowHasClosed) {
  OpenCommand();
  MapMenu_DoCommand(m_, COMMAND_MENU_SYSTEM, 0);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_SAVE_LOAD);
  ASSERT_EQ(m_->close_request, 1);
  Wait(10);
  RightClick();
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_SAVE_LOAD);
  s_->save_load->state = SAVELOAD_STATE_CLOSED;
  Frame();
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED) << "closed, not back on page 1";
  EXPECT_EQ(m_->close_request, 0);
}

TEST_F(MapMenuTest, PagesPastTheLastAreRefusedAndTheRememberedPositionsStayInBounds) {
  OpenCommand();
  const MapMenuRows after = m_->rows[0];
  for (int16_t page : {int16_t{17}, int16_t{-1}, int16_t{300}}) {
    MapMenu_OpenPage(m_, page, 0, 1);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND) << page;
  }
  EXPECT_EQ(m_->rows[0].count, after.count) << "nothing behind the positions was written";
}

// ---- List window ---------------------------------------------------------------------

class MapMenuList : public MapMenuTest {
 protected:
  // One frame of the list with `count` rows, as a page's step runs it.
  int16_t Run(int16_t count) {
    const int16_t row = MapMenu_ListRun(m_, nullptr, order_, count);
    key_.ClearEdges();
    return row;
  }
  // The list as a page switch leaves it: every row enabled, no badge, at the top.
  void Start(int16_t count) {
    for (int16_t i = 0; i < MAP_MENU_LIST_ROWS; ++i) {
      order_[i] = i;
      MapMenu_SetRowEnabled(m_, i, 1);
      MapMenu_SetRowBadge(m_, i, 0);
    }
    m_->scroll = 0;
    m_->cursor = 0;
    m_->restore_position = 0;
    m_->list_first_frame = 1;
    Window_Show(static_cast<int16_t>(m_->list.list_window), 1);
    MapMenu_ListInitArrows(m_, count);
    Run(count);
  }
  // The pointer on a row or arrow, the input in mouse mode (the test has no pointer
  // of the window to tell it).
  void PointAtRow(int row) {
    g_InputMode.m_nMode = CInputMode::kMouse;
    // The window at (30, 61) with margins 21 left and 40 top, rows 26 apart.
    g_System.mouse[0] = 30 + 21 + 5;
    g_System.mouse[1] = 61 + 40 + 26 * row + 5;
  }
  void PointAtArrow(int arrow) {
    g_InputMode.m_nMode = CInputMode::kMouse;
    float p[2];
    Window_GetItemScreenPos(p, static_cast<int16_t>(m_->list.list_window),
                            static_cast<int16_t>(m_->list.arrow_item[arrow]));
    g_System.mouse[0] = static_cast<int32_t>(p[0]) + 2;
    g_System.mouse[1] = static_cast<int32_t>(p[1]) + 2;
  }
  void PointAway() {
    g_InputMode.m_nMode = CInputMode::kMouse;
    g_System.mouse[0] = 600;
    g_System.mouse[1] = 20;
  }
  uint8_t ArrowShade(int arrow) {
    const Window* w = Window_Get(static_cast<int16_t>(m_->list.list_window));
    return Object_GetPointer(w->items[m_->list.arrow_item[arrow]].object_no)->red;
  }
  bool GlowShown(int arrow) {
    return Window_IsItemVisible(static_cast<int16_t>(m_->list.list_window),
                                static_cast<int16_t>(m_->list.arrow_glow_item[arrow])) != 0;
  }
  int16_t order_[MAP_MENU_LIST_ROWS];
};

TEST_F(MapMenuList, ScrollingArrowsKeysPointerTouchAndEmptyLists) {
  enum Step {
    kKeyDown,
    kKeyUp,
    kReturnKey,
    kHoverRow,
    kClickRow,
    kTapRow,
    kHoverArrow,
    kPressArrow,
    kWheelClick,
    kFlickClick,
    kLeave
  };
  struct Action {
    Step step;
    int arg;  // row or arrow
  };
  struct Case {
    const char* name;
    int16_t count;
    std::vector<Action> actions;
    int16_t scroll, cursor;
    int16_t decided;  // the last action's report
    int moves;        // sound 255
    uint8_t down_shade;
    bool down_glow;
  };
  const Case cases[] = {
      {"ten rows never scroll: keys stop at the last",
       10,
       {{kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0}},
       0,
       9,
       -1,
       9,
       128,
       false},
      {"ten rows: the arrow, wheel and flick do nothing",
       10,
       {{kPressArrow, 1}, {kWheelClick, 3}, {kFlickClick, 3}},
       0,
       0,
       -1,
       0,
       128,
       false},
      {"eleven rows: Down scrolls from the tenth visible row and lights the arrow",
       11,
       {{kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0},
        {kKeyDown, 0}},
       1,
       9,
       -1,
       9,
       255,
       false},
      {"eleven rows: Up at the top neither wraps nor scrolls", 11, {{kKeyUp, 0}}, 0, 0, -1, 0, 128, false},
      {"twenty rows: a hovered arrow is lit", 20, {{kHoverArrow, 1}}, 0, 0, -1, 0, 255, false},
      {"twenty rows: a pressed arrow scrolls with its glow", 20, {{kPressArrow, 1}}, 1, 0, -1, 0, 255, true},
      {"twenty rows: grey again away from the arrows",
       20,
       {{kPressArrow, 1}, {kLeave, 0}},
       1,
       0,
       -1,
       0,
       128,
       false},
      {"hover sounds once per change, leaving keeps the row",
       20,
       {{kHoverRow, 3}, {kHoverRow, 3}, {kHoverRow, 5}, {kLeave, 0}},
       0,
       5,
       -1,
       2,
       128,
       false},
      {"a click decides the row under the pointer",
       20,
       {{kHoverRow, 4}, {kClickRow, 4}},
       0,
       4,
       4,
       1,
       128,
       false},
      {"a first tap moves the cursor, the second decides", 20, {{kTapRow, 6}}, 0, 6, -1, 1, 128, false},
      {"the second tap on the same row decides", 20, {{kTapRow, 6}, {kTapRow, 6}}, 0, 6, 6, 1, 128, false},
      {"a wheel step with a click scrolls and decides nothing",
       20,
       {{kWheelClick, 2}},
       1,
       0,
       -1,
       0,
       255,
       true},
      {"a flick with a click scrolls and decides nothing", 20, {{kFlickClick, 2}}, 1, 0, -1, 0, 255, true},
      {"Return decides the cursor row", 20, {{kKeyDown, 0}, {kReturnKey, 0}}, 0, 1, 1, 1, 128, false},
      {"an empty list decides nothing",
       0,
       {{kKeyDown, 0}, {kReturnKey, 0}, {kTapRow, 0}, {kClickRow, 0}},
       0,
       0,
       -1,
       0,
       128,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Start(c.count);
    PointAway();
    const int moves = Plays(255);
    int16_t decided = -1;
    for (const Action& a : c.actions) {
      switch (a.step) {
        case kKeyDown:
        case kKeyUp: {
          const int k = a.step == kKeyDown ? kDown : kUp;
          key_.keys[k].held = key_.keys[k].repeat = true;
          decided = Run(c.count);
          key_.keys[k].held = false;
          break;
        }
        case kReturnKey:
          key_.keys[kReturn].held = true;  // the keyboard is in use
          Run(c.count);
          key_.keys[kReturn].held = false;
          key_.keys[kReturn].released = true;
          decided = Run(c.count);
          break;
        case kHoverRow:
          PointAtRow(a.arg);
          decided = Run(c.count);
          break;
        case kClickRow:
          PointAtRow(a.arg);
          key_.mouse[0].released = true;
          decided = Run(c.count);
          break;
        case kTapRow:
          PointAtRow(a.arg);
          key_.mouse[0].released = true;
          lpWinApiKey->m_bTapped = 1;
          decided = Run(c.count);
          lpWinApiKey->m_bTapped = 0;
          break;
        case kHoverArrow:
          PointAtArrow(a.arg);
          decided = Run(c.count);
          break;
        case kPressArrow:
          PointAtArrow(a.arg);
          key_.mouse[0].repeat = true;
          decided = Run(c.count);
          break;
        case kWheelClick:
          PointAtRow(a.arg);
          key_.mouse[0].released = true;
          key_.m_nWheel = -1;  // toward the user: down
          decided = Run(c.count);
          break;
        case kFlickClick:
          PointAtRow(a.arg);
          key_.mouse[0].released = true;
          lpWinApiKey->m_nFlick = 2;
          decided = Run(c.count);
          lpWinApiKey->m_nFlick = 0;
          break;
        case kLeave:
          PointAway();
          decided = Run(c.count);
          break;
      }
    }
    EXPECT_EQ(m_->scroll, c.scroll);
    EXPECT_EQ(m_->cursor, c.cursor);
    EXPECT_EQ(decided, c.decided);
    EXPECT_EQ(Plays(255) - moves, c.moves);
    EXPECT_EQ(ArrowShade(1), c.down_shade);
    EXPECT_EQ(GlowShown(1), c.down_glow);
  }
}

TEST_F(MapMenuList, ARememberedCursorPastTheNewCountStartsAtTheTop) {
  struct Case {
    int16_t cursor, count;
    bool kept;
  };
  for (const Case& c : {Case{4, 5, true}, Case{5, 5, false}, Case{7, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.cursor) + " of " + std::to_string(c.count));
    Reset();
    Start(c.count);
    m_->scroll = 2;
    m_->cursor = c.cursor;
    m_->restore_position = 1;
    m_->list_first_frame = 1;
    Run(c.count);
    EXPECT_EQ(m_->cursor, c.kept ? c.cursor : 0);
    EXPECT_EQ(m_->scroll, c.kept ? 2 : 0);
  }
}

TEST_F(MapMenuList, ADisabledRowSoundsTheRefusalAndIsStillReported) {
  Start(6);
  MapMenu_SetRowEnabled(m_, 2, 0);
  PointAtRow(2);
  Run(6);
  const int refusals = Plays(237), decisions = Plays(238);
  key_.mouse[0].released = true;
  EXPECT_EQ(Run(6), 2);
  EXPECT_EQ(Plays(237) - refusals, 1);
  EXPECT_EQ(Plays(238) - decisions, 0);
  PointAtRow(3);
  Run(6);
  key_.mouse[0].released = true;
  EXPECT_EQ(Run(6), 3);
  EXPECT_EQ(Plays(238) - decisions, 1);
}

}  // namespace
