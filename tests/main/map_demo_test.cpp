// The strategy map of a new game on the demo's install tree, headless: the map shows
// after its opening frames and the briefing of its event list (the board, the clouds,
// squad 0 on its first base and the marks the list sets on points 41 and 43), End ends
// the player's phase and the run goes on without a box. On the second turn a middle click lays the board
// flat, which the squad screen's round trip (H) keeps; then 1 chooses squad 0, the arrows take the pointer
// onto point 10, Return sends the squad there, and S saves it in slot 0 with its move done and the marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SYSTEM/save_records.h"

#include "platform/ScanCodes.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

namespace {

using MapDemo = test::DemoRunTest;

constexpr auto Key = test::demo_key;

// How many of two frames' pixels are the same.
size_t Same(const test::Frame& a, const test::Frame& b) {
  size_t same = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return same;
}

TEST_F(MapDemo, TheMapOfANewGameShowsAndEndEndsThePlayersPhase) {
  // The scene change's fade, the nine opening frames, the briefing (Ctrl held, so its
  // messages go on by themselves) and the brightening after it are over by pass 150;
  // End goes down at 200 and up at 202, and with the second turn's burst on the
  // enemy's point and both sides' banners (kBanners passes) its script is over by
  // 550 + kBanners; the passes below are counted from that shift.
  constexpr int kBanners = 2 * 131;
  std::string input = test::demo_line(1, "key 29 down") + Key(200, 207);
  // The middle click at 600 (+ kBanners) tilts the board flat over 40 passes; H leaves for the
  // squad screen, whose return button leads back: the map waits again by 860 (+ kBanners).
  input += test::demo_line(600 + kBanners, "click 320 100 middle") + Key(660 + kBanners, SCAN_H) +
           test::demo_line(740 + kBanners, "move 603 54") + test::demo_line(742 + kBanners, "click 603 54");
  // 1 chooses squad 0 and the pointer goes to it in the middle of the screen; Right
  // held for 55 passes takes it 220 pixels on, onto point 10, and Return decides. The
  // walk's 54 passes and the arrival are over 57 passes after the release, in the
  // pass in which the phase would end for want of squads to move: S goes up then.
  input += Key(900 + kBanners, SCAN_1) + test::demo_key_down(930 + kBanners, SCAN_RIGHT) +
           test::demo_key_up(985 + kBanners, SCAN_RIGHT) + Key(1000 + kBanners, SCAN_RETURN) +
           Key(1057 + kBanners, SCAN_S);
  // The save window's first row (saved at once, the slot being empty), then the
  // window closed.
  input += test::demo_line(1100 + kBanners, "move 203 95") +
           test::demo_line(1102 + kBanners, "click 203 95") +
           test::demo_line(1160 + kBanners, "click 203 95 right");
  const test::DemoRun run =
      Play("5", nullptr, input, 1200 + kBanners, {150, 550 + kBanners, 650 + kBanners, 860 + kBanners});
  ASSERT_EQ(run.shots.size(), 4u);
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_EQ(test::compare_golden("map_demo_run", run.shots[0]), "");
  // After both sides' phases the board still shows, unchanged but for the drifting
  // clouds (faint wisps: a pixel under them moves by a few levels), the markers'
  // motion and the enemy squad.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
      const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      if (d < -40 || d > 40) return false;
    }
    return true;
  };
  size_t similar = 0;
  for (size_t i = 0; i < run.shots[0].size(); ++i) similar += near(run.shots[0][i], run.shots[1][i]) ? 1 : 0;
  EXPECT_GT(similar, run.shots[0].size() * 9 / 10);
  const size_t half = run.shots[0].size() / 2;
  // Flat after the tilt and still flat back from the squad screen: neither looks like
  // the tilted board of the same view, as the tilted board looked like itself above.
  EXPECT_LT(Same(run.shots[1], run.shots[2]), half);
  EXPECT_LT(Same(run.shots[1], run.shots[3]), half);

  const std::unique_ptr<SaveSlot> saved = SavedSlot(0);
  ASSERT_TRUE(saved);
  const SaveSlot& slot = *saved;
  EXPECT_NE(slot.story_code, 0) << "slot 0 holds a game";
  EXPECT_EQ(slot.save_scene, 0) << "saved on the map";
  EXPECT_EQ(slot.state.squads[0].point, 10);
  EXPECT_EQ(slot.state.squads[0].acted, 1);
  EXPECT_EQ(slot.state.point_marker[41], 2);
  EXPECT_EQ(slot.state.point_marker[43], 4);
}

// Shift+R leaves the board for the title at once: R let go with Shift down in the pass
// R went down or in the one it goes up, however quickly the keys come and go (a chord
// typed fast, or sent by a tool in one go, lets Shift go first, often within a pass);
// the right Shift reads as the left. R alone, or Shift pressed and let go only while R
// was down, stays on the map.
TEST_F(MapDemo, ShiftAndRLeaveForTheTitleHoweverQuicklyTheyAreLetGo) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> keys;  // pass, "scan down|up", in order
    bool leaves;
  };
  const Case cases[] = {
      {"one by one", {{200, "42 down"}, {205, "19 down"}, {210, "19 up"}, {215, "42 up"}}, true},
      {"Shift let go first", {{200, "42 down"}, {205, "19 down"}, {210, "42 up"}, {215, "19 up"}}, true},
      {"both let go in one pass", {{200, "42 down"}, {205, "19 down"}, {210, "19 up"}, {210, "42 up"}}, true},
      {"the chord in one pass", {{200, "42 down"}, {200, "19 down"}, {200, "19 up"}, {200, "42 up"}}, true},
      {"the chord in one pass, Shift let go first",
       {{200, "42 down"}, {200, "19 down"}, {200, "42 up"}, {200, "19 up"}},
       true},
      {"Shift, then R's tap and Shift let go in one pass",
       {{200, "42 down"}, {205, "19 down"}, {205, "19 up"}, {205, "42 up"}},
       true},
      {"the right Shift", {{200, "54 down"}, {205, "19 down"}, {210, "19 up"}, {215, "54 up"}}, true},
      {"R alone", {{205, "19 down"}, {210, "19 up"}}, false},
      {"Shift only while R is down",
       {{200, "19 down"}, {205, "42 down"}, {210, "42 up"}, {215, "19 up"}},
       false},
  };
  // The briefing in skip mode, then the board with the pointer on it.
  const std::string board = test::demo_line(1, "key 29 down") + test::demo_line(140, "key 29 up") +
                            test::demo_line(150, "move 320 300");
  const test::DemoRun none = Play("5", nullptr, board, 300, {299});
  ASSERT_EQ(none.shots.size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string input = board;
    for (const auto& [pass, key] : c.keys) input += test::demo_line(pass, "key " + key);
    const test::DemoRun run = Play("5", nullptr, input, 300, {299});
    ASSERT_EQ(run.shots.size(), 1u);
    if (c.leaves)
      EXPECT_LT(test::alike(run.shots[0], none.shots[0], {0, 0, 640, 480}), 0.5)
          << "the title, not the board";
    else
      EXPECT_TRUE(run.shots[0] == none.shots[0]) << "still the board";
  }
}

}  // namespace
