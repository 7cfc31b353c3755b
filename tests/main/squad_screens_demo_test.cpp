// The squad and status screens in the program, headless on the demo's install tree,
// opened by the story: two clicks on the squad screen swap the first two members of
// the new game's first squad, the return button leads back to the story and a save
// made there holds the new order; the status screen opened by a script has no
// navigation and its cancel leads back to the story.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"

namespace {

using test::demo_line;

std::string Click(int pass, const std::string& at, const char* button = "") {
  return demo_line(pass, "move " + at) + demo_line(pass + 2, "click " + at + button);
}

// The story menu's save item, the list's third row (saved at once), the list closed,
// then the window closed and the quit confirmed.
std::string SaveInTheThirdSlotAndQuit(int pass) {
  return demo_line(pass, "click 200 150 right") + Click(pass + 40, "263 214") + Click(pass + 100, "203 135") +
         demo_line(pass + 160, "click 203 135 right") + demo_line(pass + 340, "close") +
         demo_line(pass + 380, "click 270 187");
}

class SquadScreensDemo : public test::DemoRunTest {};

TEST_F(SquadScreensDemo, TwoClicksSwapTheFirstMembersAndTheReturnLeadsBackToTheStory) {
  const std::string input = Click(150, "132 75") +   // squad 0, slot 0: character 3 picked up
                            Click(180, "132 135") +  // slot 1: put down on character 7
                            Click(220, "603 54") +   // the return button
                            SaveInTheThirdSlotAndQuit(400);
  const test::DemoRun run = Play("3", "60", input, 1000, {170, 200});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_NE(run.shots[0], run.shots[1]) << "the held marker is gone and the slots show the swap";
  const auto slot = SavedSlot(2);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->save_scene, 1);
  EXPECT_EQ(slot->scenario.script, 61) << "saved in the scenario after the squad screen";
  EXPECT_EQ(slot->state.squads[0].member[0], 7);
  EXPECT_EQ(slot->state.squads[0].member[1], 3);
  EXPECT_EQ(slot->state.squads[0].member[2], 5);
}

TEST_F(SquadScreensDemo, ASecondClickOpensTheSkillsOfTheMemberWhoseActiveSlotTheSaveKeeps) {
  const std::string input = Click(150, "132 75") +   // squad 0, slot 0: character 3 picked up
                            Click(180, "132 75") +   // the second click there: its skill screen
                            Click(300, "477 99") +   // tier 0, slot 1: its detail
                            Click(360, "390 421") +  // the detail's set-active button
                            demo_line(420, "click 320 240 right") +  // back to the squad screen
                            Click(520, "603 54") +                   // the return button
                            SaveInTheThirdSlotAndQuit(700);
  const test::DemoRun run = Play("3", "60", input, 1300, {170, 250, 340, 400, 500, 600});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  const auto slot = SavedSlot(2);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->scenario.script, 61) << "saved in the scenario after the squad screen";
  EXPECT_EQ(slot->party[3].active_slot[0], 1);
  EXPECT_EQ(slot->state.squads[0].member[0], 3) << "the second click moved nobody";
}

TEST_F(SquadScreensDemo, TheStatusScreenFromAScriptHasNoNavigationAndCancelLeadsBack) {
  const std::string input = demo_line(5, "move 320 200") + demo_line(150, "key 205 down") +
                            demo_line(151, "key 205 up") + demo_line(200, "click 320 200 right") +
                            SaveInTheThirdSlotAndQuit(400);
  const test::DemoRun run = Play("3", "62", input, 1000, {140, 190, 260});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 3u);
  EXPECT_EQ(run.shots[0], run.shots[1]) << "Right changes nothing";
  EXPECT_NE(run.shots[1], run.shots[2]) << "the story is back";
  const auto slot = SavedSlot(2);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->scenario.script, 63) << "saved in the scenario after the status screen";
}

}  // namespace
