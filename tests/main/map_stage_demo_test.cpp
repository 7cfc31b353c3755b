// A stage of the demo as a player plays it, by the built program, headless, with Ctrl
// held (skip mode) from the title on: the title's start item (a new game), the opening
// clicked through into the map, whose objective caption is clicked away and whose stage
// briefing plays over the board. On turn 1
// a character in no squad is put to training from the roster (the roster, the training
// list, the question's yes) and squad 0 steps off base 1, which ends the player's phase
// by itself; on turn 2, once the finished training's skill screen is left, it steps
// back. End ends every later player's phase: the enemy appears on turn 2, marches onto
// squad 0 on base 1 and is beaten after the squad windows; the result screen and story
// script 11 follow, which lead to the ending; the window's close and the quit dialog's
// yes end the run there. A second game from the title takes squad 0 through the gates
// from base 1 to base 14 on turn 1; on turn 2 the help page replays the stage briefing,
// the same character is put to training again and slot 0 is saved. A third game puts
// the character who joins on turn 1 into squad 1 alone and has her block the enemy's
// road at the junction east of base 1: the enemy attacks her there, then waits, and she
// beats it on the next turn, which leads to the stage's result.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "SYSTEM/save_records.h"
#include "platform/ScanCodes.h"
#include "tests/main/demo_runs.h"

namespace {

using test::demo_click;
using test::demo_line;

constexpr auto Key = test::demo_key;

constexpr auto Yes = test::demo_yes;

// The title's start item, Ctrl held, the opening clicked through and the stage's
// objective caption clicked away at pass 1,000; the map takes input from pass 1,200.
std::string NewGameToTheMap() {
  std::string input = demo_line(395, "move 104 279") + demo_line(400, "click 104 279") +
                      test::demo_key_down(405, SCAN_LEFT_CTRL);
  for (int pass = 600; pass <= 840; pass += 30) input += demo_line(pass, "click 320 107 left");
  return input + demo_line(1000, "click 320 240");
}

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

TEST_F(MapStageDemo, ANewGameFromTheTitlePlaysTheFirstStageToItsResultAndTheStoryAfterIt) {
  // The title takes input after the logo; its start item, then Ctrl held. The
  // opening's messages and its choice list's first row are clicked on until the map
  // takes over by pass 850; its objective caption waits for the click of pass 1,000,
  // and the briefing then plays by itself. Every later step comes kCaption passes
  // after it would come without the caption.
  constexpr int kCaption = 200;
  std::string input = NewGameToTheMap();
  // Turn 1: the main menu's character item (the opening gave bases 1 and 14 their
  // gates, so the transfer row is shown) and the roster; the character trains.
  input += demo_line(1020 + kCaption, "move 480 400") + MainMenu(1040 + kCaption, 166, 200) +
           Train(1150 + kCaption);
  // Key 1 picks squad 0 for a move, the point below base 1 takes it.
  input += Key(1500 + kCaption, SCAN_1) + demo_line(1530 + kCaption, "move 320 410") +
           demo_line(1550 + kCaption, "click 320 410");
  // Turn 2: the training's end brings the skill screen, which a click off its rows
  // leaves; squad 0 back onto base 1.
  input += demo_line(2440 + kCaption, "move 20 470") + demo_line(2500 + kCaption, "click 20 470 right") +
           demo_line(2600 + kCaption, "click 20 470") + demo_line(2660 + kCaption, "move 480 400") +
           Key(2700 + kCaption, SCAN_1) + demo_line(2730 + kCaption, "move 320 123") +
           demo_line(2750 + kCaption, "click 320 123") + demo_line(2800 + kCaption, "move 480 400");
  // End every 40 passes ends each later player's phase soon after it starts; Left and
  // Return between them answer turn 3's dialog with yes, start the battle from the
  // squad windows and move the battle's lines, the result screen and the story after
  // it on, into the ending.
  for (int pass = 2850 + kCaption; pass <= 5850 + kCaption; pass += 40)
    input += Key(pass, SCAN_END) + Key(pass + 20, SCAN_LEFT) + Key(pass + 26, SCAN_RETURN);
  // Ctrl let go, the window's close and the quit dialog's yes.
  input += test::demo_key_up(5900 + kCaption, SCAN_LEFT_CTRL) + demo_line(5920 + kCaption, "close") +
           demo_line(5960 + kCaption, "click 270 187");
  std::string dumps;
  for (const auto& [pass, name] : {std::pair<int, const char*>{1100, "briefing"},
                                   {1000, "map"},
                                   {1149, "roster"},
                                   {1240, "training"},
                                   {1300, "question"},
                                   {4600, "board"},
                                   {4720, "windows"},
                                   {5100, "battle"},
                                   {5500, "result"},
                                   {5700, "story"}}) {
    const int at = pass + (std::string(name) == "briefing" ? 0 : kCaption);
    dumps += (dumps.empty() ? "" : ",") + std::to_string(at) + ":" + DumpFile(name);
  }
  // No frame limit: only the quit dialog's yes ends the run.
  Run(input, 0, {}, dumps);

  const test::Frame briefing = Shot("briefing"), map = Shot("map"), roster = Shot("roster");
  const test::Frame training = Shot("training"), question = Shot("question"), board = Shot("board");
  const test::Frame windows = Shot("windows"), battle = Shot("battle"), result = Shot("result");
  const test::Frame story = Shot("story");
  for (const test::Frame* f :
       {&briefing, &map, &roster, &training, &question, &board, &windows, &battle, &result, &story})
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
  EXPECT_EQ(Log().find("size error"), std::string::npos) << Log();

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 8, 11}) EXPECT_TRUE(test::read_mark(save, script)) << script;
  // The map's scripts of the briefing, the sighting and the won battle are marked seen.
  for (int script : {1, 2, 3}) EXPECT_TRUE(test::sim_script_seen(save, script)) << script;
}

TEST_F(MapStageDemo, ANewGameCrossesTheGatesReplaysTheBriefingTrainsAgainAndSaves) {
  // Turn 1: the character trains (the opening gave bases 1 and 14 their gates, so the
  // main menu shows the transfer row); then the transfer: the gate city to leave (base
  // 1), squad 0, the gate city to reach (base 14). Squad 0 has then acted, which ends
  // the phase.
  std::string input = NewGameToTheMap() + demo_line(1220, "move 480 400") + MainMenu(1240, 166, 200) +
                      Train(1350) + MainMenu(1700, 196) + demo_click(1790, "160 111") +
                      demo_click(1840, "160 111") + demo_click(1890, "160 111");
  // Turn 2: the training's end brings the skill screen, which a click off its rows
  // leaves; the information menu's help item and its first row, the stage briefing;
  // the character to training again, then the system menu's save into slot 0 and a
  // right click that closes the window.
  input += demo_line(2740, "move 20 470") + demo_line(2800, "click 20 470 right") +
           demo_line(2900, "click 20 470") + demo_line(2960, "move 480 400");
  input += MainMenu(3000, 256, 383) + demo_click(3110, "160 111");
  input += MainMenu(3350, 166, 200) + Train(3460);
  input += MainMenu(3800, 346, 200) + demo_click(3920, "203 95") + demo_line(3980, "click 203 95 right");
  // Ctrl let go, the window's close and the quit dialog's yes.
  input +=
      test::demo_key_up(4050, SCAN_LEFT_CTRL) + demo_line(4070, "close") + demo_line(4110, "click 270 187");
  std::string dumps;
  for (const char* shot : {"1780:gates", "1830:squads", "1870:target", "3100:help", "3140:replay"}) {
    const std::string s = shot;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  Run(input, 0, {}, dumps);

  const test::Frame gates = Shot("gates"), squads = Shot("squads"), target = Shot("target");
  const test::Frame help = Shot("help"), replay = Shot("replay");
  for (const test::Frame* f : {&gates, &squads, &target, &help, &replay}) ASSERT_EQ(f->size(), 640u * 480u);
  // The gate pages: the city to leave, the squads there with squad 0's window on the
  // right, the city to reach; each a list of its own.
  EXPECT_LT(test::alike(gates, squads, kPanel), 0.7);
  EXPECT_LT(test::alike(squads, target, kPanel), 0.7);
  // The rows' names: the rest of the two rows is the same dark list and lit bar.
  EXPECT_LT(test::alike(gates, target, {50, 100, 150, 150}), 0.95) << "another city list";
  // The help page's list, then the briefing's message window in its place.
  EXPECT_LT(test::alike(help, replay, kMessage), 0.3);
  EXPECT_LT(test::alike(help, replay, kList), 0.5);

  const std::unique_ptr<SaveSlot> saved = SavedSlot(0);
  ASSERT_TRUE(saved);
  const SaveSlot& slot = *saved;
  EXPECT_NE(slot.story_code, 0) << "slot 0 holds a game";
  EXPECT_EQ(slot.save_scene, 0) << "saved on the map";
  const SavedGameState& state = slot.state;
  EXPECT_EQ(state.game_turns, 2);
  EXPECT_EQ(state.map_turns, 2);
  // The stage's line of events went through the briefing, the mark on point 41, the
  // enemy's arrival on turn 2 and its sighting.
  EXPECT_EQ(state.event_vars[0], 4);
  // Squad 0 on base 14, crossed through the gates.
  EXPECT_EQ(state.squads[0].point, state.bases[14].point);
  EXPECT_NE(state.squads[0].point, state.bases[1].point);
  // The gates were given once, by the opening.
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

TEST_F(MapStageDemo, ABlockOnTheEnemysRoadIsAttackedThenBeatsTheWaitingEnemyToTheResult) {
  // Turn 1: the squad organisation scene from the main menu; the character in no squad
  // (the pool's row) into squad 1's front slot, then the return button. Key 2 picks
  // squad 1 for a move; the zoomed view stands on it, with base 1's eastern neighbour
  // on the right; End ends the phase.
  constexpr int kSquad1Key = SCAN_1 + 1;
  std::string input = NewGameToTheMap() + demo_line(1220, "move 480 400") + MainMenu(1240, 226) +
                      demo_click(1500, "565 130") + demo_click(1540, "132 260") + demo_click(1600, "603 54");
  input += Key(1900, kSquad1Key) + demo_line(1930, "move 530 241") + demo_line(1950, "click 530 241") +
           demo_line(2050, "move 480 400") + Key(2100, SCAN_END);
  // Turn 2: one point further east, onto the junction on the enemy's road; the enemy
  // appears on its base this turn.
  input += Key(2750, kSquad1Key) + demo_line(2780, "move 530 241") + demo_line(2800, "click 530 241") +
           demo_line(2850, "move 480 400");
  // End ends each player's phase; Left and Return answer turn 3's dialog with yes and
  // start the battle from the squad windows when the enemy attacks on turn 4. The
  // pointer goes back off the board's points after each, where a Return would open a menu.
  for (int pass = 2900; pass <= 3900; pass += 40)
    input += Key(pass, SCAN_END) + demo_line(pass + 10, "move 480 400") + Key(pass + 20, SCAN_LEFT) +
             Key(pass + 26, SCAN_RETURN);
  // Turn 5: squad 1 onto the enemy's point, east of the junction; Return starts the
  // battle from the squad windows and moves the lines, the result and the story on.
  input += demo_line(4750, "move 480 400") + Key(4800, kSquad1Key) + demo_line(4830, "move 545 241") +
           demo_line(4850, "click 545 241");
  for (int pass = 4950; pass <= 6000; pass += 40) input += Key(pass, SCAN_RETURN);
  // Ctrl let go, the window's close and the quit dialog's yes.
  input +=
      test::demo_key_up(6050, SCAN_LEFT_CTRL) + demo_line(6070, "close") + demo_line(6110, "click 270 187");
  std::string dumps;
  for (const char* shot : {"2950:blocking", "4300:attacked", "4700:waiting", "5240:attack", "5440:won"}) {
    const std::string s = shot;
    const size_t colon = s.find(':');
    dumps += (dumps.empty() ? "" : ",") + s.substr(0, colon + 1) + DumpFile(s.substr(colon + 1));
  }
  Run(input, 0, {}, dumps);

  const test::Frame blocking = Shot("blocking"), attacked = Shot("attacked"), waiting = Shot("waiting");
  const test::Frame attack = Shot("attack"), won = Shot("won");
  for (const test::Frame* f : {&blocking, &attacked, &waiting, &attack, &won})
    ASSERT_EQ(f->size(), 640u * 480u);
  // Two battles, the enemy's on turn 4 and hers on turn 5, with the map between them;
  // after the second the won battle's message over the board.
  EXPECT_LT(test::alike(waiting, attacked, kBattleBar), 0.3);
  EXPECT_LT(test::alike(waiting, attack, kBattleBar), 0.3);
  EXPECT_LT(test::alike(waiting, won, kMessage), 0.3);

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  // The map's scripts of the sighting and the won battle are marked seen, and the
  // story script that the stage's records start only after its result screen has begun.
  for (int script : {2, 3}) EXPECT_TRUE(test::sim_script_seen(save, script)) << script;
  EXPECT_TRUE(test::read_mark(save, 11));
}

}  // namespace
