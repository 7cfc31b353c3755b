// A stage of the demo as a player starts it, played by the built program, headless:
// the logo, the title's start item (a new game), the opening scenario clicked through
// with Ctrl held (skip mode) into the map, whose stage briefing plays over the board;
// then the main menu's character item opens the roster with the first character's
// detail panel, deciding that character opens the training list beside its panel, and
// deciding the first training asks the question. The window's close and the quit
// dialog's yes end the run, and the system save marks the opening read.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_click;
using test::demo_line;

constexpr int kScanCtrl = 29;

struct Rect {
  int x0, y0, x1, y1;
};

// The share of the rectangle's pixels that two frames hold alike, up to the few levels
// by which the drifting clouds move a pixel.
double Alike(const test::Frame& a, const test::Frame& b, const Rect& r) {
  size_t alike = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      bool near = true;
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255);
        near = near && d >= -40 && d <= 40;
      }
      alike += near ? 1 : 0;
    }
  return static_cast<double>(alike) / static_cast<double>((r.x1 - r.x0) * (r.y1 - r.y0));
}

// The message window at the foot of the screen; the list window on the left and the
// detail panel on the right of a menu page, the panel's lower half (the roster's
// portrait and cost, below the short training panel); the question's window.
constexpr Rect kMessage{20, 410, 620, 470}, kList{40, 70, 280, 380}, kPanel{320, 70, 600, 250};
constexpr Rect kPanelLow{330, 290, 600, 450}, kQuestion{215, 215, 445, 315};

using MapStageDemo = test::DemoRunTest;

TEST_F(MapStageDemo, ANewGameLeadsThroughTheOpeningOntoTheMapWhereACharacterIsPutToTraining) {
  // The title takes input after the logo; its start item, then Ctrl held.
  std::string input = demo_line(395, "move 104 279") + demo_line(400, "click 104 279") +
                      demo_line(405, "key " + std::to_string(kScanCtrl) + " down");
  // The opening's messages and its choice list's first row, clicked on until the map
  // takes over by pass 850; the briefing then plays by itself.
  for (int pass = 600; pass <= 840; pass += 30) input += demo_line(pass, "click 320 107 left");
  // The pointer away from points and squads; a right click opens the main menu (with
  // the transfer item, base 1 and base 14 holding the gates); its character item, and
  // the character menu's first item: the roster.
  input += demo_line(1020, "move 480 400") + demo_line(1050, "move 60 100") +
           demo_line(1054, "click 60 100 right") + demo_click(1080, "130 166") + demo_click(1110, "194 200");
  // The roster's first row, then the training list's first row.
  input += demo_click(1150, "160 111") + demo_click(1260, "160 111");
  // Ctrl let go, the window's close and the quit dialog's yes.
  input += demo_line(1700, "key " + std::to_string(kScanCtrl) + " up") + demo_line(1720, "close") +
           demo_line(1760, "click 270 187");
  std::string dumps;
  for (const char* shot : {"900:briefing", "1000:map", "1149:roster", "1240:training", "1345:question"}) {
    const std::string s = shot;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  Run(input, 2400, {}, dumps);

  const test::Frame briefing = Shot("briefing"), map = Shot("map"), roster = Shot("roster");
  const test::Frame training = Shot("training"), question = Shot("question");
  for (const test::Frame* f : {&briefing, &map, &roster, &training, &question})
    ASSERT_EQ(f->size(), 640u * 480u);

  // The briefing's message window over the board, gone once the map takes input.
  EXPECT_LT(Alike(briefing, map, kMessage), 0.3);
  // The roster: its list and the first character's detail panel over the map.
  EXPECT_LT(Alike(map, roster, kList), 0.5);
  EXPECT_LT(Alike(map, roster, kPanel), 0.3);
  EXPECT_LT(Alike(map, roster, kPanelLow), 0.3);
  // The training list in place of the roster, its panel short: the map shows again
  // below it.
  EXPECT_LT(Alike(roster, training, kList), 0.9) << "another list";
  EXPECT_LT(Alike(map, training, kList), 0.5);
  EXPECT_GT(Alike(map, training, kPanelLow), 0.6);
  // The question over the training page.
  EXPECT_LT(Alike(training, question, kQuestion), 0.5);
  EXPECT_GT(Alike(training, question, kList), 0.95);
  EXPECT_EQ(Log().find("size error"), std::string::npos) << Log();

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  EXPECT_TRUE(test::read_mark(save, 1)) << "the opening scenario was read";
}

}  // namespace
