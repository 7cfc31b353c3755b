// The command menu on the map of a new game, played by the built program, headless,
// in one run with Ctrl held (skip mode) until the title: Numpad 1 brings the view back
// onto squad 0, the pointer above the squad opens its window on the far half of the
// screen and below it base 1's overview; a right click opens the main menu with the
// status panel and the squad shortcuts, whose first button brings the view back onto
// squad 0 again. From base 1's city menu a type-5 facility of level 1 is built with
// line 1 (the line list, the facility list, the level window and the question); the
// mana drops by its cost, the overview shows the running construction, "end turn"
// answered yes ends the player's phase and the next turn's notice reports the finished
// construction. The system menu's save stores slot 0, which holds the facility in base
// 1's slots; "back to the title" answered yes leads to the title, whose exit item ends
// the run by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "SYSTEM/save_records.h"
#include "platform/ScanCodes.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_click;
using test::demo_line;

constexpr auto Key = test::demo_key;

// Shift and Right held for 20 passes: the view moves 160 pixels to the right.
std::string ScrollRight(int pass) {
  return test::demo_key_down(pass, SCAN_LEFT_SHIFT) + test::demo_key_down(pass + 2, SCAN_RIGHT) +
         test::demo_key_up(pass + 22, SCAN_RIGHT) + test::demo_key_up(pass + 24, SCAN_LEFT_SHIFT);
}

constexpr auto Yes = test::demo_yes;

using Rect = test::Region;

// The frame with everything outside the rectangle blacked out, for a golden of a window.
test::Frame Crop(const test::Frame& f, const Rect& r) {
  test::Frame out(f.size(), 0xFF000000u);
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      out[i] = f[i];
    }
  return out;
}

// Squad 0 on base 1 in the middle of the screen.
constexpr Rect kSquadZero{286, 208, 354, 252};
// The lower left and lower right of the screen: the squad window reaches down into the
// first, the base's overview does not.
constexpr Rect kLowerLeft{30, 300, 260, 460}, kLowerRight{380, 300, 610, 460};
// The base overview at the top left; its fifth facility cell.
constexpr Rect kOverview{20, 30, 290, 160}, kFifthIcon{176, 168, 208, 200};
constexpr Rect kFirstFourIcons{32, 168, 172, 200};
// The status panel at the right edge, the shortcut buttons below it; the notice window
// with its banner.
constexpr Rect kStatusPanel{501, 0, 639, 336}, kShortcuts{449, 383, 639, 479};
constexpr Rect kNotice{100, 50, 540, 320};

using MapMenuDemo = test::DemoRunTest;

TEST_F(MapMenuDemo, ThePlayerBuildsFromTheCityMenuSavesAndLeavesForTheTitle) {
  std::string input = test::demo_key_down(1, SCAN_LEFT_CTRL);
  // The opening frames and the briefing are over by pass 150; the pointer is put
  // where no point or squad lies, the view moved off squad 0 and brought back.
  input += demo_line(170, "move 480 400") + ScrollRight(200) + Key(250, SCAN_NUMPAD_1);
  // Just above squad 0 on base 1 in the middle, then just below it.
  input += demo_line(300, "move 320 228") + demo_line(340, "move 320 250");
  // Away again, the view moved off, and a right click on the map: the main menu; its
  // shortcut button 0, then a right click that closes the menu.
  input += demo_line(380, "move 480 400") + ScrollRight(400) + demo_line(440, "move 60 100") +
           demo_line(450, "click 60 100 right") + demo_click(480, "503 415") +
           demo_line(530, "click 503 415 right");
  // Base 1's city menu: its build item, line 1, type 5 on the facility list; the level
  // window opens with the pointer on OK, which Return takes, and the question's yes.
  input += demo_line(560, "move 320 250") + demo_line(580, "click 320 250") + demo_click(620, "390 287") +
           demo_line(650, "move 160 111") + demo_line(680, "click 160 111") + demo_click(710, "160 215") +
           Key(780, SCAN_RETURN) + Yes(800);
  // The overview of base 1 again; the main menu and its "end turn" with a yes. The
  // enemy's phase, the second turn's arrival on point 20 and the notice are over by
  // pass 1,740.
  input += demo_line(870, "move 320 250") + demo_line(900, "move 60 100") +
           demo_line(904, "click 60 100 right") + demo_click(940, "130 256") + Yes(960);
  // The main menu's system menu, its save item, the save window's first row (saved at
  // once, the slot being empty) and a right click that closes the window.
  input += demo_line(1770, "move 60 100") + demo_line(1774, "click 60 100 right") +
           demo_click(1800, "130 316") + demo_click(1830, "194 200") + demo_click(1880, "203 95") +
           demo_line(1940, "click 203 95 right");
  // The system menu again, "back to the title" and a yes; on the title, once it takes
  // input, its exit item.
  input += demo_line(2010, "move 60 100") + demo_line(2014, "click 60 100 right") +
           demo_click(2040, "130 316") + demo_click(2070, "194 380") + Yes(2090) +
           test::demo_key_up(2110, SCAN_LEFT_CTRL) + demo_click(2290, "106 439");
  std::string dumps;
  for (const char* shot : {"190:start", "240:scrolled", "290:centred", "330:squad", "370:overview", "435:off",
                           "480:menu", "520:shortcut", "890:building", "930:paid", "1560:notice"}) {
    const std::string s = shot;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  // No frame limit: only the title's exit item ends the run.
  Run(input, 0, {{"TALVIN_START_SCENE", "5"}}, dumps);

  const test::Frame start = Shot("start"), scrolled = Shot("scrolled"), centred = Shot("centred");
  const test::Frame squad = Shot("squad"), overview = Shot("overview"), off = Shot("off");
  const test::Frame menu = Shot("menu"), shortcut = Shot("shortcut");
  const test::Frame building = Shot("building"), paid = Shot("paid"), notice = Shot("notice");
  for (const test::Frame* f :
       {&start, &scrolled, &centred, &squad, &overview, &off, &menu, &shortcut, &building, &paid, &notice})
    ASSERT_EQ(f->size(), 640u * 480u);

  // Numpad 1 brings the view back onto squad 0.
  EXPECT_LT(test::alike(start, scrolled, kSquadZero), 0.6) << "the view moved off squad 0";
  EXPECT_GT(test::alike(start, centred, kSquadZero), 0.95);
  // The squad window on the left half, away from the pointer in the middle, reaching
  // down; the overview at the top left, short.
  EXPECT_LT(test::alike(centred, squad, kLowerLeft), 0.3);
  EXPECT_GT(test::alike(centred, squad, kLowerRight), 0.95);
  EXPECT_LT(test::alike(centred, overview, kOverview), 0.3);
  EXPECT_GT(test::alike(centred, overview, kLowerLeft), 0.95);
  // The main menu's status panel (stock, mana, capacity, 3 bases, turn 1) and the
  // shortcut buttons; button 0 brings the view back onto squad 0.
  EXPECT_EQ(test::compare_golden("map_menu_demo_status", Crop(menu, kStatusPanel)), "");
  EXPECT_LT(test::alike(off, menu, kShortcuts), 0.5);
  EXPECT_LT(test::alike(start, off, kSquadZero), 0.6);
  EXPECT_GT(test::alike(start, shortcut, kSquadZero), 0.95);
  // Built: the mana less the facility's cost in the status panel; the overview of base
  // 1 with a fifth facility cell, the running construction, beside the first four.
  EXPECT_EQ(test::compare_golden("map_menu_demo_status_paid", Crop(paid, kStatusPanel)), "");
  EXPECT_GT(test::alike(overview, building, kFirstFourIcons), 0.95);
  EXPECT_LT(test::alike(overview, building, kFifthIcon), 0.5);
  // The next turn's notice of the finished construction: the type's picture, level 1,
  // city 1, line 1. Every picture went into its slot whole.
  EXPECT_EQ(test::compare_golden("map_menu_demo_notice", Crop(notice, kNotice)), "");
  EXPECT_EQ(Log().find("size error"), std::string::npos) << Log();

  // Slot 0 holds the map of the second turn (the first ended by the menu's question)
  // with the new facility in base 1's slots and no construction running.
  const std::unique_ptr<SaveSlot> saved = SavedSlot(0);
  ASSERT_TRUE(saved);
  const SaveSlot& slot = *saved;
  EXPECT_NE(slot.story_code, 0) << "slot 0 holds a game";
  EXPECT_EQ(slot.save_scene, 0) << "saved on the map";
  EXPECT_EQ(slot.state.map_turns, 2);
  const BaseRecord& base = slot.state.bases[1];
  ASSERT_EQ(base.facility_count, 5) << "four at a new game and the new one";
  const FacilitySlot& built = base.slot[4];
  EXPECT_EQ(built.type, 5);
  EXPECT_EQ(built.level, 1);
  EXPECT_EQ(base.building, 0);
  // 3,500 at the first turn, 500 paid, the second turn's 500 gained.
  EXPECT_EQ(slot.state.mana, 3500);
}

}  // namespace
