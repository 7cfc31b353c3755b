// A stage of the demo as a player plays it, by the built program, headless, with Ctrl
// held (skip mode) from the title on: the title's start item (a new game), the opening
// clicked through into the map, whose stage briefing plays over the board. On turn 1
// a character in no squad is put to training from the roster (the roster, the training
// list, the question's yes) and squad 0 steps off base 1, which ends the player's phase
// by itself; on turn 2, once the finished training's skill screen is left, it steps
// back. End ends every later player's phase: the enemy appears on turn 2, marches onto
// squad 0 on base 1 and is beaten after the squad windows; the result screen and story
// script 8 follow. Then squad 0 crosses from base 1 to base 14 through the gates, the
// help page replays the stage briefing, the same character is put to training again
// and slot 0 is saved before the window's close and the quit dialog's yes end the run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_click;
using test::demo_line;

constexpr int kScanCtrl = 29, kScanReturn = 28, kScanLeft = 203, kScanEnd = 207, kScanOne = 2;

std::string Key(int pass, int scan) {
  return demo_line(pass, "key " + std::to_string(scan) + " down") +
         demo_line(pass + 2, "key " + std::to_string(scan) + " up");
}

// A yes/no question answered yes: Left puts the pointer on yes, Return takes it.
std::string Yes(int pass) { return Key(pass, kScanLeft) + Key(pass + 6, kScanReturn); }

// The main menu opened by a right click where no point or squad lies, then its item
// (the rows stand 30 pixels apart from y 136, the transfer row among them) and the
// sub-menu's item beside it when there is one.
std::string MainMenu(int pass, int item_y, int sub_y = 0) {
  std::string s = demo_line(pass, "move 60 100") + demo_line(pass + 10, "click 60 100 right") +
                  demo_click(pass + 40, "130 " + std::to_string(item_y));
  if (sub_y) s += demo_click(pass + 70, "194 " + std::to_string(sub_y));
  return s;
}

// The roster's fourth row (the character in no squad), the training list's first row
// and the question's yes.
std::string Train(int pass) {
  return demo_click(pass, "160 189") + demo_click(pass + 110, "160 111") + Yes(pass + 180);
}

using Rect = test::Region;

// The message window at the foot of the screen; the list window on the left and the
// detail panel on the right of a menu page, the panel's lower half (the roster's
// portrait and cost, below the short training panel); the question's window; the
// battle's status bar along the top.
constexpr Rect kMessage{20, 410, 620, 470}, kList{40, 70, 280, 380}, kPanel{320, 70, 600, 250};
constexpr Rect kPanelLow{330, 290, 600, 450}, kQuestion{215, 215, 445, 315}, kBattleBar{10, 0, 630, 60};

using MapStageDemo = test::DemoRunTest;

TEST_F(MapStageDemo, ANewGameFromTheTitlePlaysTheFirstStageToTheTransferTheBriefingAndASave) {
  // The title takes input after the logo; its start item, then Ctrl held. The
  // opening's messages and its choice list's first row are clicked on until the map
  // takes over by pass 850; the briefing then plays by itself.
  std::string input = demo_line(395, "move 104 279") + demo_line(400, "click 104 279") +
                      demo_line(405, "key " + std::to_string(kScanCtrl) + " down");
  for (int pass = 600; pass <= 840; pass += 30) input += demo_line(pass, "click 320 107 left");
  // Turn 1: the main menu's character item (the opening gave bases 1 and 14 their
  // gates, so the transfer row is shown) and the roster; the character trains.
  input += demo_line(1020, "move 480 400") + MainMenu(1040, 166, 200) + Train(1150);
  // Key 1 picks squad 0 for a move, the point below base 1 takes it.
  input += Key(1500, kScanOne) + demo_line(1530, "move 320 410") + demo_line(1550, "click 320 410");
  // Turn 2: the training's end brings the skill screen, which a click off its rows
  // leaves; squad 0 back onto base 1.
  input += demo_line(2440, "move 20 470") + demo_line(2500, "click 20 470 right") +
           demo_line(2600, "click 20 470") + demo_line(2660, "move 480 400") + Key(2700, kScanOne) +
           demo_line(2730, "move 320 123") + demo_line(2750, "click 320 123") +
           demo_line(2800, "move 480 400");
  // End every 40 passes ends each later player's phase soon after it starts; Left and
  // Return between them answer turn 3's dialog with yes, start the battle from the
  // squad windows and move the battle's lines and the result screen on. Script 8 is
  // over and the map back by pass 5,950.
  for (int pass = 2850; pass <= 5850; pass += 40)
    input += Key(pass, kScanEnd) + Key(pass + 20, kScanLeft) + Key(pass + 26, kScanReturn);
  // The transfer: the gate city to leave (base 1), squad 0, the gate city to reach
  // (base 14). Squad 0 has then acted, which ends the phase.
  input += MainMenu(6000, 196) + demo_click(6090, "160 111") + demo_click(6140, "160 111") +
           demo_click(6190, "160 111");
  // Turn 7: the information menu's help item and its first row, the stage briefing.
  input += MainMenu(6700, 256, 383) + demo_click(6810, "160 111");
  // The character to training again, then the system menu's save into slot 0 and a
  // right click that closes the window.
  input += MainMenu(6950, 166, 200) + Train(7060);
  input += MainMenu(7400, 346, 200) + demo_click(7520, "203 95") + demo_line(7580, "click 203 95 right");
  // Ctrl let go, the window's close and the quit dialog's yes.
  input += demo_line(7650, "key " + std::to_string(kScanCtrl) + " up") + demo_line(7670, "close") +
           demo_line(7710, "click 270 187");
  std::string dumps;
  for (const char* shot : {"900:briefing", "1000:map", "1149:roster", "1240:training", "1300:question",
                           "4600:board", "4720:windows", "5100:battle", "5500:result", "5800:story",
                           "6080:gates", "6130:squads", "6170:target", "6800:help", "6840:replay"}) {
    const std::string s = shot;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  // No frame limit: only the quit dialog's yes ends the run.
  Run(input, 0, {}, dumps);

  const test::Frame briefing = Shot("briefing"), map = Shot("map"), roster = Shot("roster");
  const test::Frame training = Shot("training"), question = Shot("question"), board = Shot("board");
  const test::Frame windows = Shot("windows"), battle = Shot("battle"), result = Shot("result");
  const test::Frame story = Shot("story"), gates = Shot("gates"), squads = Shot("squads");
  const test::Frame target = Shot("target"), help = Shot("help"), replay = Shot("replay");
  for (const test::Frame* f : {&briefing, &map, &roster, &training, &question, &board, &windows, &battle,
                               &result, &story, &gates, &squads, &target, &help, &replay})
    ASSERT_EQ(f->size(), 640u * 480u);

  // The briefing's message window over the board, gone once the map takes input.
  EXPECT_LT(test::alike(briefing, map, kMessage), 0.3);
  // The roster: its list and the character's detail panel over the map.
  EXPECT_LT(test::alike(map, roster, kList), 0.5);
  EXPECT_LT(test::alike(map, roster, kPanel), 0.3);
  EXPECT_LT(test::alike(map, roster, kPanelLow), 0.3);
  // The training list in place of the roster, its panel short: the map shows again
  // below it. The question over the training page.
  EXPECT_LT(test::alike(roster, training, kList), 0.9) << "another list";
  EXPECT_LT(test::alike(map, training, kList), 0.5);
  EXPECT_GT(test::alike(map, training, kPanelLow), 0.6);
  EXPECT_LT(test::alike(training, question, kQuestion), 0.5);
  EXPECT_GT(test::alike(training, question, kList), 0.95);
  // The two squad windows over the board before the battle, the player's on the left
  // and the enemy's on the right with its lower half empty and dark.
  EXPECT_LT(test::mean_level(windows, 360, 300, 620, 420), 0.5 * test::mean_level(board, 360, 300, 620, 420));
  EXPECT_LT(test::alike(board, windows, {40, 60, 280, 440}), 0.3);
  // The battle's status bar, the result screen's window, the story's message window.
  EXPECT_LT(test::alike(board, battle, kBattleBar), 0.3);
  EXPECT_LT(test::alike(board, result, {190, 20, 440, 130}), 0.3);
  EXPECT_LT(test::alike(board, story, kMessage), 0.3);
  // The gate pages: the city to leave, the squads there with squad 0's window on the
  // right, the city to reach; each a list of its own.
  EXPECT_LT(test::alike(gates, squads, kPanel), 0.7);
  EXPECT_LT(test::alike(squads, target, kPanel), 0.7);
  // The rows' names: the rest of the two rows is the same dark list and lit bar.
  EXPECT_LT(test::alike(gates, target, {50, 100, 150, 150}), 0.95) << "another city list";
  // The help page's list, then the briefing's message window in its place.
  EXPECT_LT(test::alike(help, replay, kMessage), 0.3);
  EXPECT_LT(test::alike(help, replay, kList), 0.5);
  EXPECT_EQ(Log().find("size error"), std::string::npos) << Log();

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 8}) EXPECT_TRUE(test::read_mark(save, script)) << script;
  // The map's scripts of the briefing, the sighting and the won battle are marked seen.
  for (int script : {1, 2, 3}) {
    const size_t byte = offsetof(SystemSave, sim_script_seen) + static_cast<size_t>(script) / 8;
    EXPECT_NE((save[byte] >> (script % 8)) & 1, 0) << script;
  }
  SaveSlot slot;
  std::memcpy(&slot, save.data() + SaveSlotOffset(0), sizeof slot);
  EXPECT_NE(slot.story_code, 0) << "slot 0 holds a game";
  EXPECT_EQ(slot.save_scene, 0) << "saved on the map";
  const SavedGameState& state = slot.state;
  // Seven turns in all; the result screen started the map's own count again, for
  // turns 6 and 7.
  EXPECT_EQ(state.game_turns, 7);
  EXPECT_EQ(state.map_turns, 2);
  // The stage's line of events went through the briefing, the enemy's arrival and
  // sighting, the won battle's script and story script 8.
  EXPECT_EQ(state.event_vars[0], 7);
  // Squad 0 on base 14, crossed through the gates.
  EXPECT_EQ(state.squads[0].point, state.bases[14].point);
  EXPECT_NE(state.squads[0].point, state.bases[1].point);
  // The gates were given once, by the opening: story script 8, which plays again after
  // the stage's result, adds none.
  auto count_type = [&state](int base, int16_t type) {
    int n = 0;
    for (const FacilitySlot& f : state.bases[base].slot) n += f.type == type;
    return n;
  };
  EXPECT_EQ(count_type(1, 11), 1);
  EXPECT_EQ(count_type(14, 10), 1);
  // The second training runs at base 1 for the character who trained on turn 1.
  int orders = 0;
  for (const TrainingOrder& t : state.training_queue) {
    if (!t.in_use) continue;
    ++orders;
    EXPECT_EQ(t.base, 1);
    ASSERT_GT(t.chara, 0);
    const CharaRecord* c = nullptr;
    for (const CharaRecord& r : slot.party)
      if (r.chara_no == t.chara) c = &r;
    ASSERT_NE(c, nullptr) << t.chara;
    EXPECT_EQ(c->squad, -1) << "in no squad";
    EXPECT_EQ(t.new_level, c->level + 1);
    EXPECT_EQ(c->training, 1);
  }
  EXPECT_EQ(orders, 1);
}

}  // namespace
