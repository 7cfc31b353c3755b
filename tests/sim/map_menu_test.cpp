// The map's command menu: the page machine (cancel, remembered list positions, the
// view-only flow, the yes/no question, the wait for the save/load window), the list
// window, and page 1 (the choice of menu, its greyed items, placement, the keyboard,
// the play time and the three questions).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "platform/KeyControl.h"
#include "platform/TouchGesture.h"
#include "screens/saveload/saveload_window.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/menu/map_menu_squad_art.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/sim/map_menu_fixture.h"
#include "tests/sim/map_player_fixture.h"

namespace {

// Scan codes used to index key_.keys. A frame in which one of them is held and repeating moves the
// list or menu cursor by one step.
constexpr int kDown = 208, kUp = 200, kReturn = 28;

// Each helper sets input edges on the fixture's key_ and then runs Frame, so the menu sees every
// edge in exactly one frame. m_ is the menu and s_ the map scene that the pages read and write.
class MapMenuTest : public MapMenuFixture {
 protected:
  // The menu closed again between the cases of a table, nothing pending.
  void Reset() {
    // Closing every page first gives each table case a page machine that starts closed. Otherwise
    // a page left open by the last case would take the next right click or decision.
    MapMenu_CloseAll(m_);
    // A question or close request left set by the last case would hold or close the menu in the
    // next one, so all three are cleared with the menu and flow.
    m_->confirm_pending = m_->close_request = m_->menu_dialog = 0;
    m_->command_menu = COMMAND_MENU_MAIN;
    m_->transfer_flow = 0;
    // A question the test answered by hand leaves the dialog idle again.
    g_ConfirmDialog.result = 0;
    // Clearing result alone is not enough: result, state and state_changed are all put back
    // together. A result left at -1 or 1 would answer the next case's question in its first frame.
    g_ConfirmDialog.state = 0;
    g_ConfirmDialog.state_changed = 1;
    // Edges from the last case are dropped before the settling frame, so that frame cannot act on
    // a stale release or repeat.
    key_.ClearEdges();
    Frame();
  }
  void OpenCommand(int32_t x = 100, int32_t y = 100) {
    // Placement comes before the page opens, so page 1's windows stand where (x, y) puts them. The
    // default (100, 100) is the open map point most tests use.
    MapMenu_PlaceCommandMenus(m_, x, y);
    MapMenu_OpenCommandPage(m_);
    // Set by hand, as the scene would do when its click opens the menu.
    s_->menu_open = 1;
  }
  // A list page opened from page 1 with `count` rows of values 0..count-1; the rows
  // are laid out in the first frame.
  void OpenList(int16_t page, int16_t count, int16_t command_menu = COMMAND_MENU_MAIN) {
    // The flow is set before the page opens because it decides how the page cancels and decides.
    // With COMMAND_MENU_INFO a list page ignores decisions and cancels straight to page 1.
    m_->command_menu = command_menu;
    MapMenu_OpenPage(m_, page, 0, 0);
    // The rows are filled after MapMenu_OpenPage, so the first Frame lays out this count rather
    // than whatever the page held before.
    SetRows(page, count);
    Frame();
  }
  void SetRows(int16_t page, int16_t count) {
    // The order is the identity, so row i has value i. count must fit the order array.
    m_->rows[page].count = count;
    for (int16_t i = 0; i < count; ++i) m_->rows[page].order[i] = i;
  }
  void Press(int key) {
    // One frame with the key held and repeating moves one step. Twelve presses on fifteen rows end
    // at cursor 9, scroll 3, as the cities test checks.
    key_.keys[key].held = key_.keys[key].repeat = true;
    Frame();
    // The hold is dropped after the frame so the next Press starts from a released key.
    key_.keys[key].held = false;
  }
  void ReleaseKey(int key) {
    // Only the released edge is set. On a list a Return release is what decides, with no hold
    // first.
    key_.keys[key].released = true;
    Frame();
  }
  void RightClick() {
    // mouse[1] is the button whose release the page machine takes as cancel.
    key_.mouse[1].released = true;
    Frame();
  }
  void Wait(int frames) { Frame(frames); }
  // The trace keeps every play, so the tests compare counts taken before and after an action
  // rather than absolute numbers.
  int Plays(int16_t se) const { return SePlaysInTrace(se); }
};

// ---- Page machine ------------------------------------------------------------------

TEST_F(MapMenuTest, CancelWaitsPastTheFifthFrameOfAPage) {
  // frames is how long the page has run before the click. after is the page expected once the
  // click's frame has run.
  struct Case {
    const char* name;
    int16_t page;
    int frames;  // frames of the page before the right click
    int16_t after;
  };
  // The boundary lies between 5 and 6 waited frames. At 5 the click's frame is still too early and
  // the page stays. At 6 the cancel is taken and sound 254 plays once.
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
    // Page 1 opens first and the list page on top of it, so a taken cancel lands on page 1.
    if (c.page != MAP_MENU_COMMAND) MapMenu_OpenPage(m_, c.page, 0, 0);
    Wait(c.frames);
    // Counting before the click leaves out any play of 254 from opening the pages.
    const int cancels = Plays(254);
    RightClick();
    EXPECT_EQ(MapMenu_GetPage(m_), c.after);
    // Sound 254 plays exactly when the cancel changed the page. A cancel that was held back is
    // silent.
    EXPECT_EQ(Plays(254) - cancels, c.after == c.page ? 0 : 1);
  }
}

TEST_F(MapMenuTest, ADecideAfterACancelFindsTheListWhereItWasLeftForward) {
  // In the build flow a decided city leads to its lines. Leaving forward keeps the cities'
  // position, and leaving by cancel drops the lines' position.
  OpenCommand();
  // The build flow: cities, then the lines of the chosen city.
  OpenList(MAP_MENU_CITIES, 15, COMMAND_MENU_FACILITY);
  // On fifteen rows the cursor stops at 9, the tenth visible row. The last 3 presses scroll
  // instead, so row 12 = scroll 3 + cursor 9.
  for (int i = 0; i < 12; ++i) Press(kDown);
  ASSERT_EQ(m_->cursor, 9);
  ASSERT_EQ(m_->scroll, 3);
  // Deciding on the cities page remembers its scroll and cursor and opens the lines page.
  MapMenu_Decide(m_);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_LINES);
  // The lines page gets its rows after the switch. Its own first frame then lays them out from the
  // top.
  SetRows(MAP_MENU_LINES, 12);
  Frame();
  Press(kDown);
  Press(kDown);
  EXPECT_EQ(m_->cursor, 2);
  // The cancel must fall past the page's first frames, or the right click is not taken.
  Wait(6);
  RightClick();
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_CITIES);
  // The cities' rows are set again and one frame restores the remembered scroll 3 and cursor 9.
  SetRows(MAP_MENU_CITIES, 15);
  Frame();
  EXPECT_EQ(m_->scroll, 3) << "the cities keep the position they were left forward from";
  EXPECT_EQ(m_->cursor, 9);
  // current_row follows one frame after the restore: 3 + 9 = 12, the row that was decided before.
  Frame();
  EXPECT_EQ(m_->current_row, 12);
  // Deciding again reopens the lines. They were left by cancel, so nothing is restored and they
  // start at scroll 0, cursor 0.
  MapMenu_Decide(m_);
  SetRows(MAP_MENU_LINES, 12);
  Frame();
  EXPECT_EQ(m_->scroll, 0) << "the lines were left by cancel and start at the top";
  EXPECT_EQ(m_->cursor, 0);
}

TEST_F(MapMenuTest, TheViewOnlyFlowCancelsToPageOneAndIgnoresDecisions) {
  struct Case {
    // cancel_to is where a cancel lands in the view-only flow. decision_ignored marks the list
    // pages whose accepted row must do nothing under COMMAND_MENU_INFO.
    int16_t page;
    int16_t cancel_to;  // view-only
    bool decision_ignored;
  };
  // Most pages cancel straight to page 1 in this flow. The build question and the facility picture
  // go back to the facility types instead.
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
    // The transfer flow is set before the list opens, so the page starts inside the view-only flow
    // under test.
    m_->transfer_flow = 1;
    OpenList(c.page, 3, COMMAND_MENU_INFO);
    Wait(6);
    RightClick();
    EXPECT_EQ(MapMenu_GetPage(m_), c.cancel_to);
    // Only the four list pages whose rows can be accepted go on to the decision check.
    if (!c.decision_ignored) continue;
    // The same page outside and inside the view-only flow, its row accepted.
    for (int16_t flow : {COMMAND_MENU_FACILITY, COMMAND_MENU_INFO}) {
      OpenList(c.page, 3, flow);
      // All four accept flags are raised, so whichever of the list pages is open takes its row.
      m_->accept_line = m_->accept_training = m_->accept_city = m_->accept_chara = 1;
      ReleaseKey(kReturn);
      // A decision counts as taken if it either switched the page or raised a question.
      const bool moved_on = MapMenu_GetPage(m_) != c.page || m_->confirm_pending == 1;
      EXPECT_EQ(moved_on, flow != COMMAND_MENU_INFO);
      // The question and its answer are cleared before the next flow, so the second decision
      // starts idle.
      m_->confirm_pending = 0;
      g_ConfirmDialog.result = 0;
    }
  }
}

TEST_F(MapMenuTest, TheQuestionFreezesThePageAndANoKeepsTheCursor) {
  OpenCommand();
  // COMMAND_FLOW_DEMOLISH stands as the command menu here, so an accepted row asks before acting.
  OpenList(MAP_MENU_DEMOLISH, 6, COMMAND_FLOW_DEMOLISH);
  Press(kDown);
  Press(kDown);
  // With accept_slot set the demolish row takes the Return release and raises the question. Two
  // presses put that row at 2.
  m_->accept_slot = 1;
  ReleaseKey(kReturn);
  ASSERT_EQ(m_->confirm_pending, 1);
  EXPECT_EQ(m_->pick_slot, 2);
  // The page's frame count is taken here to show that it stops while the question is open.
  const uint32_t frames = m_->page_frames;
  // A key, eight frames and a right click all fall on the question. None of them moves the list,
  // counts frames or cancels the page.
  Press(kDown);
  Wait(8);
  RightClick();
  EXPECT_EQ(m_->cursor, 2) << "the list does not move under the question";
  EXPECT_EQ(m_->page_frames, frames) << "nor does the cancel count";
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_DEMOLISH);
  // -1 is the dialog's no. The next frame reads it, drops the pending question and leaves page and
  // cursor as they were.
  g_ConfirmDialog.result = -1;
  Frame();
  EXPECT_EQ(m_->confirm_pending, 0);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_DEMOLISH);
  EXPECT_EQ(m_->cursor, 2);
}

TEST_F(MapMenuTest, TheSaveLoadPageHoldsTheMenuUntilTheWindowHasClosed) {
  OpenCommand();
  // Save opens the save/load page and raises close_request straight away, so the menu closes once
  // that window is done.
  MapMenu_DoCommand(m_, COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_SAVE);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_SAVE_LOAD);
  ASSERT_EQ(m_->close_request, 1);
  // Even well past the first frames, a right click does not leave this page. Only the window's own
  // state does.
  Wait(10);
  RightClick();
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_SAVE_LOAD);
  // Once the window reports closed, the page machine closes the whole menu and drops
  // close_request.
  s_->save_load->state = SAVELOAD_STATE_CLOSED;
  Frame();
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED) << "closed, not back on page 1";
  EXPECT_EQ(m_->close_request, 0);
}

TEST_F(MapMenuTest, PagesPastTheLastAreRefusedAndTheRememberedPositionsStayInBounds) {
  OpenCommand();
  // rows[0] is copied before the refused opens. A page number out of range must not write a
  // remembered position into the rows array.
  const MapMenuRows after = m_->rows[0];
  // Numbers past the last page and below zero are all refused, and page 1 stays open.
  for (int16_t page : {int16_t{17}, int16_t{-1}, int16_t{300}}) {
    MapMenu_OpenPage(m_, page, 0, 1);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND) << page;
  }
  EXPECT_EQ(m_->rows[0].count, after.count) << "nothing behind the positions was written";
}

// The rows live in the pages' files, so their order in the table can only be read at
// run time: a row at another page's place would run that page's steps.
TEST(MapMenuPageTable, EachPageHasItsRowAtItsNumber) {
  // The list pages by number. The table row's list flag and its row_items pointer must both agree
  // with this set.
  const auto listed = [](int16_t page) {
    for (int16_t list : {2, 3, 4, 5, 7, 8, 9, 10, 11, 16})
      if (page == list) return true;
    return false;
  };
  for (int16_t page = 0; page < MAP_MENU_PAGE_COUNT; ++page) {
    SCOPED_TRACE(page);
    // Every index from 0 up to MAP_MENU_PAGE_COUNT - 1 must hold a row, and that row's page field
    // must equal the index.
    const MapMenuPageOps* row = MAP_MENU_PAGE_TABLE[page];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->page, page);
    EXPECT_EQ(row->list, listed(page));
    EXPECT_EQ(row->row_items != nullptr, listed(page)) << "a list page shows its rows' items";
  }
}

// ---- List window ---------------------------------------------------------------------

class MapMenuList : public MapMenuTest {
 protected:
  // One frame of the list with `count` rows, as a page's step runs it.
  int16_t Run(int16_t count) {
    // One call is one frame of the list. It returns the row decided in that frame, or -1 when none
    // was, as the cases' decided column shows.
    const int16_t row = MapMenu_ListRun(m_, nullptr, order_, count);
    // Edges are cleared after each run, so a release or wheel step acts in one run only.
    key_.ClearEdges();
    return row;
  }
  // The list as a page switch leaves it: every row enabled, no badge, at the top.
  void Start(int16_t count) {
    // Every row of the window gets the identity order, is enabled and has its badge cleared, as a
    // page switch leaves them.
    for (int16_t i = 0; i < MAP_MENU_LIST_ROWS; ++i) {
      order_[i] = i;
      MapMenu_SetRowEnabled(m_, i, 1);
      MapMenu_SetRowBadge(m_, i, 0);
    }
    m_->scroll = 0;
    m_->cursor = 0;
    // No restore and a first frame pending: the first run lays out from the top. The
    // remembered-cursor test sets both flags the other way to restore.
    m_->restore_position = 0;
    m_->list_first_frame = 1;
    // The window is shown before the arrows are set up for count, and the first run follows so the
    // tests start from a laid-out list.
    Window_Show(static_cast<int16_t>(m_->list.list_window), 1);
    MapMenu_ListInitArrows(m_, count);
    Run(count);
  }
  // The pointer on a row or arrow, the input in mouse mode (the test has no pointer
  // of the window to tell it).
  void PointAtRow(int row) {
    // Mouse mode makes the list follow the pointer. In keyboard mode pointer positions are not
    // looked at.
    g_InputMode.m_nMode = CInputMode::kMouse;
    // The window at (30, 61) with margins 21 left and 40 top, rows 26 apart.
    g_System.mouse[0] = 30 + 21 + 5;
    // Row 3, for example, puts the pointer at x 56, y 61 + 40 + 78 + 5 = 184, five pixels inside
    // the row's top-left corner.
    g_System.mouse[1] = 61 + 40 + 26 * row + 5;
  }
  void PointAtArrow(int arrow) {
    g_InputMode.m_nMode = CInputMode::kMouse;
    float p[2];
    // The arrow item's screen position, 2 pixels in, lands on the arrow whatever the window's
    // layout is.
    Window_GetItemScreenPos(p, static_cast<int16_t>(m_->list.list_window),
                            static_cast<int16_t>(m_->list.arrow_item[arrow]));
    g_System.mouse[0] = static_cast<int32_t>(p[0]) + 2;
    g_System.mouse[1] = static_cast<int32_t>(p[1]) + 2;
  }
  void PointAway() {
    g_InputMode.m_nMode = CInputMode::kMouse;
    // (600, 20) lies outside the window, which spans x 30 to 292 and y 61 to 387, so no row or
    // arrow is under the pointer.
    g_System.mouse[0] = 600;
    g_System.mouse[1] = 20;
  }
  // The red channel of the arrow's object tells its shade: 128 grey, 255 lit, as the cases expect.
  uint8_t ArrowShade(int arrow) {
    const Window* w = Window_Get(static_cast<int16_t>(m_->list.list_window));
    return Object_GetPointer(w->items[m_->list.arrow_item[arrow]].object_no)->red;
  }
  bool GlowShown(int arrow) {
    // The glow is a separate item. It shows only while a pressed arrow or a wheel or flick step
    // scrolls.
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
    // The row to point at for row steps, the arrow index for arrow steps. Key steps ignore it.
    int arg;  // row or arrow
  };
  struct Case {
    const char* name;
    int16_t count;
    std::vector<Action> actions;
    int16_t scroll, cursor;
    // Only the last action's return value is kept and compared.
    int16_t decided;  // the last action's report
    int moves;        // sound 255
    uint8_t down_shade;
    bool down_glow;
  };
  // For ten rows, eleven Down presses make nine moves (sound 255): the last two find the cursor at
  // 9 with nothing to scroll. For eleven rows, the tenth press scrolls to 1 without a move sound,
  // so the total is still nine.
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
    // The pointer starts away from the window, so no row is hovered before the first action.
    PointAway();
    // The count of sound 255 before the actions. Only cursor moves play it: scrolls, wheel steps
    // and flicks leave it unchanged in these cases.
    const int moves = Plays(255);
    int16_t decided = -1;
    for (const Action& a : c.actions) {
      switch (a.step) {
        case kKeyDown:
        case kKeyUp: {
          const int k = a.step == kKeyDown ? kDown : kUp;
          key_.keys[k].held = key_.keys[k].repeat = true;
          // The hold and repeat are set for exactly one run, so each Down or Up step moves the
          // cursor at most once.
          decided = Run(c.count);
          key_.keys[k].held = false;
          break;
        }
        case kReturnKey:
          // A run with Return held comes before the release that decides, so the decision is made
          // in keyboard mode.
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
          // m_bTapped marks the release as a tap. A first tap only moves the cursor to the row,
          // and a second tap on the same row decides it.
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
          // A held repeat on the arrow scrolls by one row per run and shows the arrow's glow.
          key_.mouse[0].repeat = true;
          decided = Run(c.count);
          break;
        case kWheelClick:
          PointAtRow(a.arg);
          // The click comes with the wheel step. The case expects a scroll of one and no decision,
          // so the wheel takes precedence over the click.
          key_.mouse[0].released = true;
          key_.m_nWheel = -1;  // toward the user: down
          decided = Run(c.count);
          break;
        case kFlickClick:
          PointAtRow(a.arg);
          key_.mouse[0].released = true;
          // With this flick value the list scrolls by one row down, as in the wheel case, and the
          // click that comes with it decides nothing.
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
    // The cursor is relative to scroll, so the row under the cursor is scroll + cursor.
    EXPECT_EQ(m_->scroll, c.scroll);
    EXPECT_EQ(m_->cursor, c.cursor);
    EXPECT_EQ(decided, c.decided);
    EXPECT_EQ(Plays(255) - moves, c.moves);
    // Only the down arrow, index 1, is checked for shade and glow.
    EXPECT_EQ(ArrowShade(1), c.down_shade);
    EXPECT_EQ(GlowShown(1), c.down_glow);
  }
}

// The title sheet's words stand on the strips the pages cut: facilities at y 0, lines
// 34, training 68, cities 102, the roster 136, the briefings 204.
TEST(MapMenuTitles, EachStripOfTheSheetNamesThePagesThatCutIt) {
  // The strips are 34 pixels high, one per title index.
  const struct {
    int16_t y;
    const char* word;
  } strips[] = {{0, "施設"}, {34, "建設班"}, {68, "訓練"}, {102, "都市"}, {136, "名簿"}, {204, "説明"}};
  for (const auto& s : strips) {
    // The title index is y / 34. The briefings at 204 are title 6, so title 5 (y 170) is not
    // listed here.
    const int16_t title = static_cast<int16_t>(s.y / 34);
    EXPECT_EQ(MapMenu_ListTitleRect(title).y, s.y);
    EXPECT_STREQ(MAP_MENU_LIST_TITLE_WORDS[title], s.word) << s.y;
  }
  // The sheet holds exactly one 34-pixel strip per title.
  EXPECT_EQ(MAP_MENU_TITLE_SHEET_HEIGHT, 34 * MAP_MENU_LIST_TITLES);
}

// Every piece of the squad windows' first sheet has texels of its own: a piece that
// shares texels with another shows that one's colours (the white highlight once ran
// into the attacker's header plate, a white bar at its right end).
TEST(MapMenuSquadArt, ThePiecesOfTheWindowSheetDoNotOverlap) {
  // Both states of each two-state piece are listed, so a lit and an unlit picture may not share
  // texels either.
  std::vector<std::pair<const char*, MapMenuArtRect>> pieces = {
      {"attacker header", SQUAD_ART_HEADER[0]},
      {"defender header", SQUAD_ART_HEADER[1]},
      {"row frame", SQUAD_ART_ROW_FRAME},
      {"edge 0", SQUAD_ART_EDGE[0]},
      {"edge 1", SQUAD_ART_EDGE[1]},
      {"white", SQUAD_ART_WHITE},
      {"start", SQUAD_ART_START[0]},
      {"start lit", SQUAD_ART_START[1]},
      {"withdraw", SQUAD_ART_WITHDRAW[0]},
      {"withdraw lit", SQUAD_ART_WITHDRAW[1]},
      {"tab", SQUAD_ART_TAB_FRAME[0]},
      {"tab lit", SQUAD_ART_TAB_FRAME[1]},
      {"label 0", SQUAD_ART_LABEL[0]},
      {"label 1", SQUAD_ART_LABEL[1]},
      {"status", SQUAD_ART_STATUS[0]},
      {"status lit", SQUAD_ART_STATUS[1]},
  };
  for (int k = 0; k < 3; ++k) pieces.push_back({"small", SQUAD_ART_SMALL[k]});
  // The tab labels are one block: three labels 43 wide by two rows 18 high, 129 x 36 from their
  // origin.
  pieces.push_back({"tab labels", {SQUAD_ART_TAB_LABEL_X, SQUAD_ART_TAB_LABEL_Y, 3 * 43, 2 * 18}});
  for (size_t i = 0; i < pieces.size(); ++i) {
    const MapMenuArtRect& a = pieces[i].second;
    // Every piece must end within the 256 x 256 sheet.
    EXPECT_LE(a.x + a.width, 256) << pieces[i].first;
    EXPECT_LE(a.y + a.height, 256) << pieces[i].first;
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const MapMenuArtRect& b = pieces[j].second;
      // Two rectangles are apart if one ends at or before the other starts on either axis. Edges
      // that touch count as apart.
      const bool apart =
          a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << pieces[i].first << " and " << pieces[j].first;
    }
  }
}

// The list window's frame parts hang on its edges (window 262 x 326 at (30, 61)): the
// title tab at the top centre, 8 pixels up; the corner pieces beside the corners.
TEST_F(MapMenuList, TheFramePartsStandOnTheWindowsEdges) {
  // Positions are the drawn top-left corners, position minus pivot. The title's x is 30 + 131 - 94
  // = 67, where 131 is half the window's 262 width.
  const struct {
    const char* name;
    float x, y;
  } parts[] = {
      {"bottom-left", 30 - 16, 61 + 16 + 326 - 88},
      {"bottom-right", 30 + 16 + 262 - 52, 61 + 16 + 326 - 88},
      {"top-right", 30 + 8 + 262 - 52, 61 - 8},
      {"top-left", 30 - 8, 61 - 8},
      {"title", 30 + 131 - 94, 61 - 8},
  };
  const Window* w = Window_Get(static_cast<int16_t>(m_->list.list_window));
  // Exactly five parts, in the order of the table above, or the index pairing below would compare
  // the wrong parts.
  ASSERT_EQ(w->part_count, 5);
  for (int i = 0; i < 5; ++i) {
    const ObjectRecord* o = Object_GetPointer(w->parts[i].object_no);
    EXPECT_EQ(o->pos_x - o->pivot_x, parts[i].x) << parts[i].name;
    EXPECT_EQ(o->pos_y - o->pivot_y, parts[i].y) << parts[i].name;
  }
}

TEST_F(MapMenuList, ARememberedCursorPastTheNewCountStartsAtTheTop) {
  struct Case {
    int16_t cursor, count;
    bool kept;
  };
  // Cursor 4 of 5 is kept together with scroll 2, even though 2 + 4 passes the count. Cursor 5 of
  // 5 and cursor 7 of 3 both reset cursor and scroll to the top.
  for (const Case& c : {Case{4, 5, true}, Case{5, 5, false}, Case{7, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.cursor) + " of " + std::to_string(c.count));
    Reset();
    Start(c.count);
    m_->scroll = 2;
    m_->cursor = c.cursor;
    // Restore and first frame are raised together, so this run applies the remembered position
    // instead of laying out from the top.
    m_->restore_position = 1;
    m_->list_first_frame = 1;
    Run(c.count);
    EXPECT_EQ(m_->cursor, c.kept ? c.cursor : 0);
    EXPECT_EQ(m_->scroll, c.kept ? 2 : 0);
  }
}

TEST_F(MapMenuList, ADisabledRowSoundsTheRefusalAndIsStillReported) {
  // Row 2 is disabled. Deciding it plays sound 237 instead of 238, but the row number is still
  // returned.
  Start(6);
  MapMenu_SetRowEnabled(m_, 2, 0);
  PointAtRow(2);
  // A hover frame first makes row 2 current, so the click's frame decides that row.
  Run(6);
  const int refusals = Plays(237), decisions = Plays(238);
  key_.mouse[0].released = true;
  EXPECT_EQ(Run(6), 2);
  EXPECT_EQ(Plays(237) - refusals, 1);
  EXPECT_EQ(Plays(238) - decisions, 0);
  // An enabled row decided the same way plays 238 once.
  PointAtRow(3);
  Run(6);
  key_.mouse[0].released = true;
  EXPECT_EQ(Run(6), 3);
  EXPECT_EQ(Plays(238) - decisions, 1);
}

}  // namespace

// ---- Page 1 --------------------------------------------------------------------------

namespace {

class MapMenuCommand : public MapMenuTest {
 protected:
  // menus is indexed by the COMMAND_MENU_ values.
  const CommandMenu& Menu(int16_t which) const { return m_->command.menus[which]; }
  bool Greyed(int16_t which, int16_t item) const {
    // The label's red channel must agree with the disabled flag, 128 greyed or 255 shown. The flag
    // is what is returned.
    const CommandMenu& c = Menu(which);
    const Window* w = Window_Get(static_cast<int16_t>(c.window));
    const uint8_t shade = Object_GetPointer(w->items[c.label[item]].object_no)->red;
    EXPECT_EQ(shade, c.disabled[item] ? 128 : 255) << "menu " << which << " item " << item;
    return c.disabled[item] != 0;
  }
  // The label piece an item shows, found by the corner of the sheet its picture is
  // cut from.
  int16_t LabelPiece(int16_t which, int16_t item) const {
    // The quad's smallest u and v, divided by its u and v span and scaled by the item's size, give
    // the sheet pixel of its corner. For example u0 0.25, u1 0.5 on a 64-wide item gives 0.25 * 64
    // / 0.25 = 64.
    const CommandMenu& c = Menu(which);
    const WindowItem& it = Window_Get(static_cast<int16_t>(c.window))->items[c.label[item]];
    const ObjectRecord* o = Object_GetPointer(it.object_no);
    const auto* v = static_cast<const VERTEX_2D*>(Polygon_Lock(o->polygon_no));
    // A polygon that cannot be locked reports no piece.
    if (!v) return -1;
    float u0 = v[0].u, u1 = v[0].u, v0 = v[0].v, v1 = v[0].v;
    for (int i = 1; i < 4; ++i) {
      u0 = std::min(u0, v[i].u);
      u1 = std::max(u1, v[i].u);
      v0 = std::min(v0, v[i].v);
      v1 = std::max(v1, v[i].v);
    }
    // The polygon is unlocked before the piece is looked up, so no return path leaves it locked.
    Polygon_Unlock(o->polygon_no);
    const int x = static_cast<int>(std::lround(u0 * it.item_width / (u1 - u0)));
    const int y = static_cast<int>(std::lround(v0 * it.item_height / (v1 - v0)));
    // The search starts at piece 1. A corner matching no rectangle gives -1.
    for (int16_t piece = 1; piece < MAP_MENU_LABEL_PIECES; ++piece)
      if (MAP_MENU_LABEL_RECTS[piece].x == x && MAP_MENU_LABEL_RECTS[piece].y == y) return piece;
    return -1;
  }
  float MenuX(int16_t which) const { return Window_Get(static_cast<int16_t>(Menu(which).window))->pos_x; }
  float MenuY(int16_t which) const { return Window_Get(static_cast<int16_t>(Menu(which).window))->pos_y; }
  void PointAtItem(int16_t which, int16_t item) {
    float p[2];
    Window_GetItemScreenPos(p, static_cast<int16_t>(Menu(which).window),
                            static_cast<int16_t>(Menu(which).frame[item]));
    g_System.mouse[0] = static_cast<int32_t>(p[0]) + 4;
    g_System.mouse[1] = static_cast<int32_t>(p[1]) + 4;
  }
  // The first base the player owns (or does not own).
  static int16_t Base(bool owned) {
    // Base ids 1 to 36 are scanned in order. If no base matches, the result is -1.
    for (int16_t b = 1; b <= 36; ++b)
      if ((World_IsBaseOwned(b) != 0) == owned) return b;
    return -1;
  }
  std::string StatusText(int row) const {
    // Each glyph's code is mapped back through Digit_CodeOf over "0123456789:,-". Any other glyph
    // adds nothing to the text.
    const DigitString* d = Digit_Get(m_->command.status_string[row]);
    std::string text;
    for (int i = 0; d && i < d->count; ++i) {
      const int32_t code = g_WindowManager.glyph_slots[d->glyphs[i]].code;
      for (char ch : std::string("0123456789:,-"))
        if (Digit_CodeOf(ch) == code) text += ch;
    }
    return text;
  }
};

TEST_F(MapMenuCommand, TheMenuFollowsWhatWasClicked) {
  struct Case {
    const char* name;
    bool squad_hovered, chain, on_city;
    int16_t menu;
    bool save_greyed;
  };
  // Precedence by the cases: a hovered squad beats a battle chain, and a chain beats a clicked
  // city. Saving and loading are greyed only in the chain menu.
  const Case cases[] = {
      {"open map", false, false, false, COMMAND_MENU_MAIN, false},
      {"a city point", false, false, true, COMMAND_MENU_CITY, false},
      {"a squad, even on a city in a battle chain", true, true, true, COMMAND_MENU_SQUAD, false},
      {"a battle chain, even on a city", false, true, true, COMMAND_MENU_CHAIN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    s_->hover.squad_window_open = c.squad_hovered;
    s_->hover.point_window_open = c.on_city;
    // The point is an owned base, so the city case has a city to open on.
    m_->overview_point = World_GetBasePoint(Base(true));
    System_SetBattleChain(c.chain ? 1 : 0);
    OpenCommand(200, 150);
    EXPECT_EQ(MapMenu_GetCommandMenu(m_), c.menu);
    // Only the chosen menu's window is visible. Every other command menu stays hidden.
    for (int16_t w = 0; w < MAP_MENU_COMMAND_MENUS; ++w)
      EXPECT_EQ(Window_Get(static_cast<int16_t>(Menu(w).window))->visible != 0, w == c.menu) << w;
    const bool status = Window_Get(static_cast<int16_t>(m_->command.status_window))->visible != 0;
    EXPECT_EQ(status, c.menu == COMMAND_MENU_MAIN) << "the status panel comes with the main menu";
    // The save and load rows are not checked under the squad menu.
    if (c.menu != COMMAND_MENU_SQUAD) {
      EXPECT_EQ(Greyed(COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_SAVE), c.save_greyed);
      EXPECT_EQ(Greyed(COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_LOAD), c.save_greyed);
    }
    // Hover and chain go back to off, so the next case starts from the open map.
    s_->hover.squad_window_open = s_->hover.point_window_open = 0;
    System_SetBattleChain(0);
  }
}

TEST_F(MapMenuCommand, ItemsGreyByRestrictionCityAndMapVariant) {
  struct Case {
    const char* name;
    int16_t restriction, variant;
    int16_t city;                                                 // the clicked city, 0 the open map
    int16_t squad;                                                // the hovered squad, -1 none
    std::vector<std::pair<int16_t, int16_t>> greyed, not_greyed;  // {menu, item}
  };
  // The bases are found in the new game's world, since which bases are owned is only known at run
  // time.
  const int16_t owned = Base(true), foreign = Base(false);
  // Whether transfer is available depends on the owned bases' types, so the plain case compares
  // the transfer row with this.
  const bool gates = World_OwnedBasesHaveTypes10And11() != 0;
  const Case cases[] = {
      {"no restriction", 0, 0, 0, -1, {}, {{0, 0}, {0, 1}, {4, 0}, {4, 2}}},
      {"restriction 2: facilities, transfer and return to mana; characters as they were",
       2,
       0,
       0,
       -1,
       {{0, 0}, {0, 2}, {3, 1}},
       {{0, 1}, {3, 0}}},
      {"restriction 1: facilities, characters and transfer",
       1,
       0,
       0,
       -1,
       {{0, 0}, {0, 1}, {0, 2}},
       {{0, 3}, {0, 7}}},
      {"another map: the building commands",
       0,
       1,
       0,
       -1,
       {{0, 0}, {0, 1}, {4, 0}, {4, 2}, {4, 3}, {4, 4}},
       {{4, 1}, {4, 5}, {0, 4}}},
      {"a city of another lord", 0, 0, foreign, -1, {{6, 0}, {6, 1}, {6, 2}}, {{6, 3}}},
      {"an owned city under a restriction", 1, 0, owned, -1, {{6, 0}, {6, 1}, {6, 2}}, {{6, 3}}},
      {"an enemy squad", 0, 0, 0, 6, {{7, 0}, {7, 1}}, {{7, 2}}},
      {"a squad that may act", 0, 0, 0, 0, {}, {{7, 0}, {7, 1}}},
      {"a squad under restriction 1", 1, 0, 0, 0, {{7, 1}}, {{7, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    World_SetMenuRestriction(c.restriction);
    g_System.saved.map_variant = c.variant;
    s_->hover.point_window_open = c.city > 0;
    // Point 0 is the open map. Any clicked city gives its base's point.
    m_->overview_point = c.city > 0 ? World_GetBasePoint(c.city) : int16_t{0};
    s_->hover.squad_window_open = c.squad >= 0;
    // window_squad picks the squad the menu reads: 0 one that may act, 6 an enemy one in these
    // cases.
    m_->window_squad = c.squad;
    OpenCommand();
    for (auto [menu, item] : c.greyed) EXPECT_TRUE(Greyed(menu, item)) << menu << "/" << item;
    for (auto [menu, item] : c.not_greyed) EXPECT_FALSE(Greyed(menu, item)) << menu << "/" << item;
    // Only the case without restriction, variant, city or squad checks the transfer row.
    if (c.restriction == 0 && c.variant == 0 && c.city == 0 && c.squad < 0) {
      EXPECT_EQ(Greyed(COMMAND_MENU_MAIN, COMMAND_ITEM_MAIN_TRANSFER), !gates);
    }
    // Restriction and variant are put back, so no later case or test inherits them.
    World_SetMenuRestriction(0);
    g_System.saved.map_variant = 0;
    s_->hover.point_window_open = s_->hover.squad_window_open = 0;
  }
}

// The menus' table: every item of the eight menus, with the label piece it shows and
// what deciding it does (the page it opens, the menu or flow in use afterwards, the
// question it asks, the phase it sets), menu by menu and item by item.
TEST_F(MapMenuCommand, EveryItemShowsItsLabelAndDoesWhatItsRowSays) {
  // kAny skips a field's check. kPage1 and kClosed stand for the page being page 1 or the menu
  // being closed.
  constexpr int16_t kAny = -2, kPage1 = MAP_MENU_COMMAND, kClosed = MAP_MENU_CLOSED;
  struct Case {
    int16_t menu, item, piece;
    int16_t page, command_menu;  // after the decision; kAny: not looked at
    int16_t dialog = -1;         // the question's dialog type, -1 none
    int16_t phase = kAny;        // the map's phase afterwards
    int16_t phase_arg = kAny;    // its first argument (the scene a hand-over goes to)
  };
  const int16_t main = COMMAND_MENU_MAIN, chain = COMMAND_MENU_CHAIN, facility = COMMAND_MENU_FACILITY,
                chara = COMMAND_MENU_CHARA, info = COMMAND_MENU_INFO, system = COMMAND_MENU_SYSTEM,
                city = COMMAND_MENU_CITY, squad = COMMAND_MENU_SQUAD;
  // Items that ask a question stay on page 1 and set the dialog type: main 5 with 5, system 5 with
  // 0, system 6 with 12. Hand-overs close the menu and put the scene in phase argument 0.
  const Case cases[] = {
      {main, 0, 4, kPage1, facility},
      {main, 1, 5, kPage1, chara},
      {main, 2, 18, MAP_MENU_GATE_CITIES, main},
      {main, 3, 6, kClosed, kAny, -1, MAP_PHASE_HAND_OVER, SCENE_SQUAD_EDIT},
      {main, 4, 7, kPage1, info},
      {main, 5, 22, kPage1, main, 5},
      {main, 6, 8, kPage1, system},
      {main, 7, 9, kClosed, main},
      {chain, 0, 13, kClosed, kAny, -1, MAP_PHASE_BATTLE_SETUP},
      {chain, 1, 6, kClosed, kAny, -1, MAP_PHASE_HAND_OVER, SCENE_SQUAD_EDIT},
      {chain, 2, 8, kPage1, system},
      {chain, 3, 9, kClosed, kAny},
      {facility, 0, 4, MAP_MENU_CITIES, facility},
      {facility, 1, 10, MAP_MENU_CITIES, COMMAND_FLOW_DEMOLISH},
      {facility, 2, 9, kPage1, main},
      {chara, 0, 5, MAP_MENU_CHARAS, chara},
      {chara, 1, 11, MAP_MENU_RETURN, chara},
      {chara, 2, 9, kPage1, main},
      {info, 0, 12, MAP_MENU_CITY_OVERVIEW, info},
      {info, 1, 14, MAP_MENU_CHARAS, info},
      {info, 2, 15, MAP_MENU_FACILITY_TYPES, info},
      {info, 3, 16, MAP_MENU_LINES, info},
      {info, 4, 17, MAP_MENU_TRAINING, info},
      {info, 5, 27, kClosed, info, -1, MAP_PHASE_CAPTION},
      {info, 6, 25, MAP_MENU_HELP, info},
      {info, 7, 9, kPage1, main},
      {system, 0, 19, MAP_MENU_SAVE_LOAD, system},
      {system, 1, 20, MAP_MENU_SAVE_LOAD, system},
      {system, 2, 21, kClosed, kAny, -1, MAP_PHASE_HAND_OVER, SCENE_CONFIG},
      // Item 3 (piece 26) asks the window for the other display mode.
      {system, 4, 29, kClosed, system},
      {system, 5, 23, kPage1, system, 0},
      {system, 6, 28, kPage1, system, 12},
      {system, 7, 9, kPage1, main},
      {city, 0, 4, MAP_MENU_LINES, city},
      {city, 1, 10, MAP_MENU_DEMOLISH, city},
      {city, 2, 18, MAP_MENU_TRANSFER_SQUADS, city},
      {city, 3, 9, kClosed, city},
      {squad, 0, 24, kClosed, squad},
      {squad, 1, 5, MAP_MENU_CHARAS, squad},
      {squad, 2, 9, kPage1, main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " item " + std::to_string(c.item));
    Reset();
    // Squad 0 is the one the squad menu's items act on.
    m_->window_squad = 0;
    OpenCommand();
    // Past the first frames, so the decision acts.
    Wait(6);
    // The menu is shown directly and command_menu set to match it, so MapMenu_DoCommand acts from
    // the menu under test.
    MapMenu_ShowCommandMenu(m_, c.menu);
    m_->command_menu = c.menu;
    EXPECT_EQ(LabelPiece(c.menu, c.item), c.piece);
    // The phase and view are saved here and put back after the case, since hand-overs and the
    // caption change them.
    const MapPhaseState phase = s_->phase;
    const MapBoardView view = s_->view;
    // -1 before the decision, so a decision that asks nothing still reads -1.
    g_ConfirmDialog.dialog_type = -1;
    MapMenu_DoCommand(m_, c.menu, c.item);
    EXPECT_EQ(MapMenu_GetPage(m_), c.page);
    if (c.command_menu != kAny) {
      EXPECT_EQ(MapMenu_GetCommandMenu(m_), c.command_menu);
    }
    EXPECT_EQ(g_ConfirmDialog.dialog_type, c.dialog);
    if (c.phase != kAny) {
      EXPECT_EQ(s_->phase.current, c.phase);
    }
    if (c.phase_arg != kAny) {
      EXPECT_EQ(s_->phase.args[0], c.phase_arg);
    }
    if (c.menu == squad && c.item == 0) {
      EXPECT_EQ(s_->move_select, 1) << "the squad is chosen for a move";
    }
    // The map as it was for the next case.
    s_->phase = phase;
    s_->view = view;
    s_->move_select = 0;
    m_->close_request = 0;
  }
  Reset();
  OpenCommand();
  // Item 4 of the city menu lies past its four items, and -1 is below zero. Neither changes the
  // page.
  MapMenu_DoCommand(m_, COMMAND_MENU_CITY, 4);
  MapMenu_DoCommand(m_, COMMAND_MENU_MAIN, -1);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND) << "an item a menu does not have does nothing";
}

// Retry goes back to the checkpoint: greyed (and so refused) until one was taken.
TEST_F(MapMenuCommand, RetryIsGreyedUntilACheckpointIsTaken) {
  // With no checkpoint, Retry is greyed. Back to the title is not greyed by the checkpoint state.
  SaveData_ClearCheckpoint();
  Reset();
  OpenCommand();
  EXPECT_TRUE(Greyed(COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_RETRY));
  EXPECT_FALSE(Greyed(COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_TITLE)) << "back to the title stays";
  // Taking a checkpoint ungreys Retry when page 1 next opens. The checkpoint is cleared again at
  // the end so no later test inherits it.
  SaveData_TakeCheckpoint();
  Reset();
  OpenCommand();
  EXPECT_FALSE(Greyed(COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_RETRY));
  SaveData_ClearCheckpoint();
}

TEST_F(MapMenuCommand, MenusStayOnTheScreen) {
  struct Case {
    int32_t x, y;
    float main_x, main_y, sub_x;
  };
  // The main menu is 312 high with all its rows; the sub-menus stand 64 to the side.
  for (const Case& c :
       {Case{560, 100, 499, 100, 435}, Case{100, 470, 100, 167, 164}, Case{436, 0, 436, 0, 499 - 127}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    MapMenu_PlaceCommandMenus(m_, c.x, c.y);
    EXPECT_EQ(MenuX(COMMAND_MENU_MAIN), c.main_x);
    EXPECT_EQ(MenuY(COMMAND_MENU_MAIN), c.main_y);
    EXPECT_EQ(MenuX(COMMAND_MENU_SYSTEM), c.sub_x);
    // menu_x and menu_y keep the clicked point, not the moved one.
    EXPECT_EQ(m_->menu_x, c.x);
    EXPECT_EQ(m_->menu_y, c.y);
  }
}

TEST_F(MapMenuCommand, TheKeysStepOverTheHiddenTransferRow) {
  // Without a gate pair the transfer row, item 2, is hidden, so Up from 3 lands on 1 and Down from
  // 1 lands on 3.
  ASSERT_EQ(m_->transfer_ok, 0) << "the new game owns no gate pair";
  struct Case {
    int key;
    int16_t from, to;
  };
  for (const Case& c : {Case{kUp, 3, 1}, Case{kDown, 1, 3}, Case{kDown, 0, 1}, Case{kUp, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
    Reset();
    OpenCommand(100, 60);
    Wait(6);
    // In mouse mode a key step sends the pointer to the new item through a warp request, instead
    // of moving the cursor directly.
    g_InputMode.m_nMode = CInputMode::kMouse;
    PointAtItem(COMMAND_MENU_MAIN, c.from);
    Frame();
    ASSERT_EQ(Menu(COMMAND_MENU_MAIN).hovered, c.from);
    // Cleared first, so the key's frame is what sets it.
    g_System.warp_request = 0;
    key_.keys[c.key].repeat = true;
    Frame();
    ASSERT_EQ(g_System.warp_request, 1);
    // The frame step moves the pointer where it was sent; the hover follows it.
    g_System.mouse[0] = g_System.warp_x;
    g_System.mouse[1] = g_System.warp_y;
    Frame();
    EXPECT_EQ(Menu(COMMAND_MENU_MAIN).hovered, c.to);
    EXPECT_EQ(Menu(COMMAND_MENU_MAIN).cursor, c.to);
  }
}

TEST_F(MapMenuCommand, TheStatusPanelShowsThePlayTimeInHoursAndMinutes) {
  // 125 minutes show as 2:05: two hours and five minutes, with minutes padded to two digits.
  g_System.saved.play_time_min = 125;
  OpenCommand();
  Frame();
  EXPECT_EQ(StatusText(MAP_MENU_STATUS_ROWS - 1), "2:05");
  // Row 4 shows the count of owned bases.
  EXPECT_EQ(StatusText(4), std::to_string(World_CountOwnedBases()));
}

TEST_F(MapMenuCommand, TheStatusPanelShowsNoMoreThanNineDigitsOfStockAndMana) {
  // Both values are capped at nine digits. 1000000000 is shown as 999999999.
  g_System.saved.mana_stock = 1000000000;
  g_System.saved.mana = 999999999;
  OpenCommand();
  EXPECT_EQ(StatusText(1), "999999999");
  EXPECT_EQ(StatusText(2), "999999999");
  g_System.saved.mana_stock = 12;
  // A refresh rewrites the row from the new value, so 12 replaces the capped digits.
  MapMenu_RefreshStatusPanel(m_);
  EXPECT_EQ(StatusText(1), "12");
}

TEST_F(MapMenuCommand, ANoToAQuestionChangesNothing) {
  struct Case {
    const char* name;
    int16_t menu, item, dialog;
  };
  const Case cases[] = {{"end the turn", COMMAND_MENU_MAIN, COMMAND_ITEM_MAIN_END_TURN, 5},
                        {"back to the title", COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_TITLE, 0},
                        {"retry", COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_RETRY, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    OpenCommand();
    Wait(6);
    // The phase, the side and both scene fields are saved, so a no can be shown to change none of
    // them.
    const int16_t phase = s_->phase.current, side = static_cast<int16_t>(s_->side), scene = g_System.scene;
    const int16_t next = g_System.next_scene;
    MapMenu_DoCommand(m_, c.menu, c.item);
    EXPECT_EQ(g_ConfirmDialog.dialog_type, c.dialog);
    // Three frames with no answer leave the question open on page 1.
    Wait(3);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND) << "waiting for the answer";
    // -1 answers no. In the frame that reads it, the question closes with everything as it was.
    g_ConfirmDialog.result = -1;
    Frame();
    EXPECT_EQ(m_->menu_dialog, 0);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND);
    EXPECT_EQ(s_->phase.current, phase);
    EXPECT_EQ(s_->side, side);
    EXPECT_EQ(g_System.scene, scene);
    EXPECT_EQ(g_System.next_scene, next);
  }
}

TEST_F(MapMenuCommand, AYesToAQuestionActsOnce) {
  struct Case {
    const char* name;
    int16_t menu, item;
    int16_t next_scene;  // -1 the map stays
  };
  const Case cases[] = {{"end the turn", COMMAND_MENU_MAIN, COMMAND_ITEM_MAIN_END_TURN, -1},
                        {"back to the title", COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_TITLE, 6},
                        {"retry", COMMAND_MENU_SYSTEM, COMMAND_ITEM_SYSTEM_RETRY, SCENE_MAP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    OpenCommand();
    Wait(6);
    const uint16_t side = s_->side;
    // next_scene -1 and change_pending 0 are sentinels, so the yes is seen by what it writes.
    g_System.next_scene = -1;
    g_System.change_pending = 0;
    MapMenu_DoCommand(m_, c.menu, c.item);
    // 1 answers yes. The end of the turn stays on the map, closes the menu and hands the turn to
    // the other side.
    g_ConfirmDialog.result = 1;
    Frame();
    EXPECT_EQ(m_->menu_dialog, 0);
    EXPECT_EQ(g_System.next_scene, c.next_scene);
    if (c.next_scene < 0) {
      EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
      EXPECT_NE(s_->side, side) << "the player's phase has ended";
    }
    // The answer is not taken again in the frames after it.
    g_System.change_pending = 0;
    // result is left at 1 for two more frames. change_pending staying 0 shows the question was not
    // acted on twice.
    Frame(2);
    EXPECT_EQ(g_System.change_pending, 0);
    g_System.next_scene = -1;
  }
}

}  // namespace

namespace {

int SlotsInUse() {
  // Only slots whose in_use is exactly 1 are counted.
  int n = 0;
  for (const WindowItemTexture& t : g_WindowManager.item_textures) n += t.in_use == 1;
  return n;
}

// The map scene's windows share one table of item-texture slots: the menu, the squad
// and notice windows, the shortcuts, the dialog and the save/load window all take
// theirs at set-up, and the menu's name sheets theirs on first use. A full table
// hands out no slot, and the window drawn from it shows nothing.
TEST_F(MapMenuTest, TheMapsItemTextureSlotsFitTheTable) {
  // The count at set-up must leave room, since the name sheets take their slots only on first use.
  const int at_set_up = SlotsInUse();
  EXPECT_LT(at_set_up, WINDOW_KOUMOKU_TEXTURE_MAX);
  // Loading the icon sheets takes further slots from the same table.
  MapMenu_LoadIconSheets(m_);
  for (int16_t slot : m_->panel.icon_slots) {
    // A full table hands out no slot, so every slot index must fall inside the table.
    ASSERT_LT(slot, WINDOW_KOUMOKU_TEXTURE_MAX);
    // A slot without its copy in video memory draws nothing when re-pointed.
    EXPECT_GE(g_WindowManager.item_textures[slot].link_texture_index, 0) << slot;
  }
  for (int16_t slot : m_->list.row_strip_slot)
    EXPECT_GE(g_WindowManager.item_textures[slot].link_texture_index, 0);
  EXPECT_LE(SlotsInUse(), WINDOW_KOUMOKU_TEXTURE_MAX) << at_set_up << " slots at set-up";
  // Both counts are written to the test's output, so the table's headroom can be read from a run.
  RecordProperty("slots_at_set_up", at_set_up);
  RecordProperty("slots_with_name_sheets", SlotsInUse());
}

// ---- The squad menu: the member interaction and the move ---------------------------

// Page 1 opened by a click on squad 0 on the map: the squad menu beside the squad
// window. The map stops tracking its hover while the menu is open, so only the
// pointer tells a click on the squad from a click in its window.
class MapMenuSquadMenu : public MapPlayerTest {
 protected:
  // The map is readied, the pointer is held on squad 0 for three frames until the hover finds it,
  // and a click opens page 1 with the squad menu.
  void SetUp() override {
    MapPlayerTest::SetUp();
    Ready();
    m_ = s_->menu;
    OnSquad();
    Frame(3);
    ASSERT_EQ(s_->hover.squad, 0);
    Click();
    ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND);
    ASSERT_EQ(MapMenu_GetCommandMenu(m_), COMMAND_MENU_SQUAD);
    Frame(3);  // past the first frames of the page, in which a click does not act
  }
  // The pointer stands 20 pixels above the unit's stored position, where the hover in SetUp finds
  // squad 0.
  void OnSquad() { PointAt(s_->units[0].x, s_->units[0].y - 20); }
  void OnItem(uint16_t item) {
    float p[2];
    Window_GetItemScreenPos(p, Win(), static_cast<int16_t>(item));
    g_System.mouse[0] = static_cast<int32_t>(p[0]) + 4;
    g_System.mouse[1] = static_cast<int32_t>(p[1]) + 4;
  }
  // A member row is hit through its highlight item.
  void OnMember(int16_t slot) { OnItem(m_->squad.windows[0].rows[slot].highlight); }
  void Click() {
    key_.mouse[0].released = true;
    Frame();
  }
  int16_t Win() const { return static_cast<int16_t>(m_->squad.windows[0].window); }
  // Taken from the scene in SetUp, after the map is ready.
  MapMenu* m_ = nullptr;
};

TEST_F(MapMenuSquadMenu, AClickOnTheSquadOnTheMapSelectsItForAMove) {
  OnSquad();
  // One frame with the pointer on the squad before the click, so the click's frame sees it there.
  Frame();
  Click();
  EXPECT_EQ(s_->move_select, 1);
  EXPECT_EQ(s_->selected_squad, 0);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
}

TEST_F(MapMenuSquadMenu, AClickOnAMemberSelectsItAndASecondClickLeavesForItsSkillScreen) {
  // Squad 0's front member. The hand-over must carry this same id to the skill screen.
  const int16_t front = Squad_GetMember(0, 0);
  ASSERT_GT(front, 0);
  OnMember(0);
  Frame();
  // The first click selects the member and the menu stays open.
  Click();
  EXPECT_EQ(s_->move_select, 0) << "a click in the window is no click on the squad";
  EXPECT_EQ(MapMenu_HasMemberSelection(m_), 1);
  EXPECT_EQ(m_->squad.selected_member, 0);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_COMMAND);
  // A second click with the member still selected closes the menu and hands over to the skill
  // screen, with the map as the scene to return to.
  Click();
  EXPECT_EQ(s_->move_select, 0);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
  EXPECT_EQ(System_GetReturnScene(), SCENE_MAP);
  EXPECT_EQ(s_->phase.current, 5) << "the hand-over phase";
  EXPECT_EQ(s_->phase.args[0], 2) << "to the skill screen";
  EXPECT_EQ(s_->phase.args[2], front);
}

TEST_F(MapMenuSquadMenu, ASelectedMemberSwapsWithAnotherSlotAndTheStatusButtonOpensItsScreen) {
  const int16_t front = Squad_GetMember(0, 0), middle = Squad_GetMember(0, 1);
  OnMember(0);
  Frame();
  Click();
  ASSERT_EQ(MapMenu_HasMemberSelection(m_), 1);
  OnMember(1);
  Frame();
  // A click on another slot swaps the selected member into it and clears the selection. The unit's
  // own member list follows the squad.
  Click();
  EXPECT_EQ(MapMenu_HasMemberSelection(m_), 0);
  EXPECT_EQ(Squad_GetMember(0, 0), middle);
  EXPECT_EQ(Squad_GetMember(0, 1), front);
  EXPECT_EQ(s_->units[0].member[1], front);
  EXPECT_EQ(s_->move_select, 0);

  // After the swap, slot 1 holds the former front member, so selecting it and pressing the status
  // button opens that member's screen.
  OnMember(1);
  Frame();
  Click();
  ASSERT_EQ(MapMenu_HasMemberSelection(m_), 1);
  OnItem(m_->squad.status_highlight);
  Frame();
  Click();
  EXPECT_EQ(System_GetMenuChara(), front);
  EXPECT_EQ(g_System.next_scene, 2) << "the skill screen";
  EXPECT_EQ(s_->move_select, 0);
}

}  // namespace
