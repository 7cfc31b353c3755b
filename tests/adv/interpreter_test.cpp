// The interpreter's main road on scripts built by the assembler: the run step,
// messages, choices, jumps and read marks, the skip, waits, the save offer and the
// resume scan.
#include <cstring>
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "adv/adv_services.h"
#include "platform/Config.h"
#include "tests/adv/adv_fixture.h"

namespace {

using Lines = std::vector<AdvFake::Line>;

// One run step carries nop1, nop2, waitmode 0, se 5 and the message, then stops in the message
// state, so the final end command has not run yet and script 0 is not yet marked read. The test
// then walks through the rest of the cycle: drawing, waiting for the click, ignoring a click while
// the backlog is open, returning to the run state, and running the end command.
TEST_F(AdvTest, RunStepRunsCommandsUntilOneLeavesTheRunStateThenWaitsForTheClick) {
  Install(
      ".script 0\n"
      "nop1\nnop2\nwaitmode 0\nse 5\n"
      "msg\n  はい\nend\n"
      "end\n");
  Start(0);
  Step();
  // Four commands and the message in one step; the end command has not run.
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
  EXPECT_EQ(rec().wait_mode, 0);
  EXPECT_EQ(rec().message_count, 1);
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage"), 1);
  EXPECT_FALSE(System_IsScriptRead(0));

  // While the window reports it is not idle, the interpreter stays in the message state. Only the
  // next idle step moves it to the click wait and shows the cursor once.
  fake().idle = 0;  // still drawing
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
  fake().idle = 1;
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_CLICK);
  EXPECT_EQ(rec().click_wait, 1);
  EXPECT_EQ(fake().Count("MsgWin_ShowCursor"), 1);
  // Three steps with no click leave the state untouched, so the click wait polls rather than times
  // out.
  Step(3);
  EXPECT_EQ(rec().state, ADV_STATE_CLICK) << "no click, no advance";

  // The click is swallowed while the backlog is open: click_wait stays 1 and the state does not
  // advance.
  fake().backlog_open = 1;
  Adv_ClickAdvance();
  EXPECT_EQ(rec().click_wait, 1) << "a click while the backlog is open";
  fake().backlog_open = 0;
  // After a real click, one step hides the cursor and returns to the run state.
  Adv_ClickAdvance();
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_RUN);
  EXPECT_EQ(fake().Count("MsgWin_HideCursor"), 1);
  // The end command marks script 0 read and sets the end state. Adv_IsScriptEnded reports true
  // only after one more step.
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_END);
  EXPECT_TRUE(System_IsScriptRead(0));
  EXPECT_FALSE(Adv_IsScriptEnded());
  Step();
  EXPECT_TRUE(Adv_IsScriptEnded());
}

// One message case: a name that also becomes the test's suffix, the lines of the message body, and
// the lines the window should receive. In every case the third value of a line equals its
// character count.
struct MessageCase {
  const char* name;
  const char* body;
  Lines lines;
};

class AdvMessageTest : public AdvTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(AdvMessageTest, LinesReachTheWindowWithTheirPauseFlags) {
  // A voice command comes before the message. A trailing " /p" turns into pause flag 1 and is
  // stripped from the text, as in "あいう /p" becoming {"あいう", 1, 3}.
  Install(std::string(".script 0\nvoice 7\nmsg\n") + GetParam().body + "end\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(fake().lines, GetParam().lines);
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
  // The body's own end closes the message, so after one step the read position sits three bytes
  // before the end of the script, on the script's final end command.
  EXPECT_EQ(rec().offset, rec().size - 3) << "the read position stands on the end command";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AdvMessageTest,
    ::testing::Values(
        MessageCase{"One", "  あ\n", {{"あ", 0, 1}}},
        MessageCase{"OnePaused", "  あいう /p\n", {{"あいう", 1, 3}}},
        MessageCase{"TwoMixed", "  一行目 /p\n  二行目です\n", {{"一行目", 1, 3}, {"二行目です", 0, 5}}},
        MessageCase{"ThreePlain", "  い\n  ろ\n  は\n", {{"い", 0, 1}, {"ろ", 0, 1}, {"は", 0, 1}}},
        MessageCase{
            "ThreePaused", "  い /p\n  ろ /p\n  は /p\n", {{"い", 1, 1}, {"ろ", 1, 1}, {"は", 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that pauses the window lets the click wait begin while the window is still drawing (idle
// 0). After the click, the step resumes the window with MsgWin_Resume and goes back to the message
// state instead of the run state.
TEST_F(AdvTest, APausedLineResumesTheMessageAfterTheClick) {
  Install(".script 0\nmsg\n  あ /p\n  い\nend\nend\n");
  Start(0);
  Step();
  fake().idle = 0;
  fake().paused = 1;
  Step();
  ASSERT_EQ(rec().state, ADV_STATE_CLICK);
  Adv_ClickAdvance();
  Step();
  EXPECT_EQ(fake().Count("MsgWin_Resume"), 1);
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
}

// A hidden window first has to slide in: the step shows it, hands the pending voice 12 over to the
// message once and resets it to -1, then waits in the window-appear state. The message is shown
// only after interface_busy clears.
TEST_F(AdvTest, MessageCarriesThePendingVoiceOnceAndSlidesTheWindowInWhenHidden) {
  rec().pending_voice = 12;
  rec().window_shown = 0;
  rec().interface_busy = 1;
  Install(".script 0\nmsg\n  あ\nend\nmsg\n  い\nend\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(fake().voice, 12);
  EXPECT_EQ(rec().pending_voice, -1);
  EXPECT_EQ(fake().Count("Adv_ShowWindow"), 1);
  EXPECT_EQ(rec().state, ADV_STATE_WINDOW_APPEAR);
  Step();
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage"), 0) << "the interface is still sliding";
  rec().interface_busy = 0;
  Step();
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage"), 1);
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
}

// With drop_next_message set, the first message clears the window lines instead of showing them,
// and the same step runs on into the second message. Both messages count, so message_count reaches
// 2 while only one is shown.
TEST_F(AdvTest, ADroppedMessageIsReadAndCountedButNotShown) {
  rec().drop_next_message = 1;
  Install(".script 0\nmsg\n  あ\nend\nmsg\n  い\nend\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(fake().Count("MsgWin_ClearLines"), 1);
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage"), 1) << "only the second message is shown";
  EXPECT_EQ(rec().message_count, 2);
}

// A four-row choice is shown, counted as one message, and framed: the frame's inner height is four
// rows of 66 plus 22, which is 286. After 60 frames of slide-in, input begins; the decided row
// then picks the matching target of jump_choice.
TEST_F(AdvTest, AChoiceOfFourSlidesInThenJumpsByTheChosenRow) {
  Install(
      ".script 0\nchoice\n  一\n  二\n  三\n  四\nend\njump_choice 10 11 12 13\n"
      ".script 10\nend\n.script 11\nend\n.script 12\nend\n.script 13\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(fake().choices, (std::vector<std::string>{"一", "二", "三", "四"}));
  EXPECT_EQ(fake().Count("MsgWin_ShowChoices"), 1);
  // The frame's inside holds the longest choice and the four rows.
  EXPECT_EQ(frame().inner_width, 408);
  EXPECT_EQ(frame().inner_height, 66 * 4 + 22);
  EXPECT_EQ(rec().state, ADV_STATE_CHOICE_APPEAR);
  EXPECT_EQ(rec().message_count, 1);

  // The first 60 steps leave the choice sliding in, and the next step starts input.
  Step(60);
  EXPECT_EQ(rec().state, ADV_STATE_CHOICE_APPEAR) << "input starts at the 61st frame";
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_CHOICE);
  EXPECT_EQ(fake().Count("MsgWin_BeginChoiceInput"), 1);
  EXPECT_EQ(fake().choice_x, 120.0f);
  EXPECT_EQ(fake().choice_y, 77.0f);
  EXPECT_EQ(frame().pos_y, 53.0f);
  EXPECT_EQ(fake().choice_alpha, 255);
  EXPECT_EQ(frame().visible, 1);
  // Effect 236 is entry 238 of the effects archive.
  EXPECT_EQ(std::count(CallTrace().begin(), CallTrace().end(), "LibDSound::LoadSe(238)"), 1);

  Step(2);
  EXPECT_EQ(rec().state, ADV_STATE_CHOICE) << "no row decided";
  // The fake reports row 2. One step hides the frame and stores the result, and the next step runs
  // jump_choice.
  fake().choice_result = 2;
  Step();
  EXPECT_EQ(frame().visible, 0);
  EXPECT_EQ(rec().choice_result, 2);
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_LOAD);
  // Row 2 selects the second operand of "jump_choice 10 11 12 13", which is 11, so rows are
  // numbered from 1.
  EXPECT_EQ(rec().next_script, 11);
}

// Loading a script marks nothing. The jump marks the script it leaves, and the end command marks
// the script it ends. read_before records whether the script had already been read when it was
// loaded: 0 on the first load of script 3, and 1 when it is started again after its end ran.
TEST_F(AdvTest, JumpMarksTheCurrentScriptReadAndLoadsTheTarget) {
  Install(".script 0\njump 3\n.script 3\nend\n");
  Start(0);
  EXPECT_FALSE(System_IsScriptRead(0)) << "loading alone marks nothing";
  Step();
  EXPECT_TRUE(System_IsScriptRead(0));
  EXPECT_EQ(rec().state, ADV_STATE_LOAD);
  Step();
  EXPECT_EQ(rec().current_script, 3);
  EXPECT_EQ(rec().read_before, 0);
  EXPECT_EQ(rec().state, ADV_STATE_RUN);
  EXPECT_FALSE(System_IsScriptRead(3));
  Step();
  EXPECT_TRUE(System_IsScriptRead(3));

  Start(3);
  EXPECT_EQ(rec().read_before, 1);
}

// One flag-jump case: the command text, the flags set before the script loads, and the script it
// must jump to.
struct FlagJumpCase {
  const char* name;
  const char* command;
  std::vector<int32_t> flags_set;
  int16_t target;
};

class AdvFlagJumpTest : public AdvTest, public ::testing::WithParamInterface<FlagJumpCase> {};

// Scripts 1 and 2 are the only targets. Flags are set before Install so the command sees them on
// its first step.
TEST_P(AdvFlagJumpTest, GoesWhereTheFlagsSay) {
  for (int32_t f : GetParam().flags_set) System_SetFlag(f);
  Install(std::string(".script 0\n") + GetParam().command + "\n.script 1\nend\n.script 2\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_LOAD);
  EXPECT_EQ(rec().next_script, GetParam().target);
}

// jump_flags takes a mode (0 any, 1 all, any other value falls to the second target), up to seven
// flags ended by 65535, then two targets. jump_first_flag pairs each flag in its list with the
// target at the same position and ends with a default. For example, flag 6 set is second in the
// list, so it picks the second target, 1. An empty list under "all" goes to the second target.
INSTANTIATE_TEST_SUITE_P(
    Flags, AdvFlagJumpTest,
    ::testing::Values(
        FlagJumpCase{"IfSet", "jump_if 9 1 2", {9}, 1}, FlagJumpCase{"IfClear", "jump_if 9 1 2", {}, 2},
        FlagJumpCase{"AnyOneSet", "jump_flags 0 5 6 65535 0 0 0 0 1 2", {6}, 1},
        FlagJumpCase{"AnyNoneSet", "jump_flags 0 5 6 65535 0 0 0 0 1 2", {}, 2},
        FlagJumpCase{"AllSet", "jump_flags 1 5 6 65535 0 0 0 0 1 2", {5, 6}, 1},
        FlagJumpCase{"AllOneMissing", "jump_flags 1 5 6 65535 0 0 0 0 1 2", {5}, 2},
        FlagJumpCase{"AllEmptyList", "jump_flags 1 65535 0 0 0 0 0 0 1 2", {0}, 2},
        FlagJumpCase{"OtherMode", "jump_flags 2 5 65535 0 0 0 0 0 1 2", {5}, 2},
        FlagJumpCase{"FirstSetFlag", "jump_first_flag 5 6 65535 0 0 0 0 2 1 0 0 0 0 0 2", {6}, 1},
        FlagJumpCase{"FirstFlagDefault", "jump_first_flag 5 6 65535 0 0 0 0 2 1 0 0 0 0 0 2", {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// jump_choice with no decided choice logs its complaint and falls through, so the same step
// reaches the script's end command.
TEST_F(AdvTest, JumpByChoiceWithoutADecidedChoiceGoesOn) {
  Install(".script 0\njump_choice 1 1 1 1\nend\n.script 1\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_END) << "the script ran on to its end";
  EXPECT_NE(Log().find("without a decided choice"), std::string::npos);
}

// Whether the jump target is already read, the skip_unread setting, and whether the skip should
// survive the jump.
struct SkipCase {
  const char* name;
  bool target_read;
  uint8_t skip_unread;
  bool skip_stays;
};

class AdvSkipTest : public AdvTest, public ::testing::WithParamInterface<SkipCase> {};

// A jump during the skip into an unread script ends the skip, reloads the pictures with
// Adv_ReloadAfterSkip and finishes the window lines. It does not when skip_unread is set or the
// target is already read. In every case the jump itself still reaches the load state.
TEST_P(AdvSkipTest, AJumpToAnUnreadScriptEndsTheSkipUnlessSkipUnreadIsSet) {
  Install(".script 0\njump 1\n.script 1\nend\n");
  if (GetParam().target_read) System_MarkScriptRead(1);
  g_Config.skip_unread = GetParam().skip_unread;
  Start(0);
  Adv_StartSkip();
  EXPECT_EQ(System_IsAdvSkip(), 1);
  Step();
  EXPECT_EQ(rec().skip != 0, GetParam().skip_stays);
  EXPECT_EQ(System_IsAdvSkip() != 0, GetParam().skip_stays);
  EXPECT_EQ(fake().Count("Adv_ReloadAfterSkip"), GetParam().skip_stays ? 0 : 1);
  EXPECT_EQ(fake().Count("MsgWin_FinishLines"), GetParam().skip_stays ? 0 : 1);
  EXPECT_EQ(rec().state, ADV_STATE_LOAD);
}

INSTANTIATE_TEST_SUITE_P(Skip, AdvSkipTest,
                         ::testing::Values(SkipCase{"UnreadTarget", false, 0, false},
                                           SkipCase{"UnreadTargetSkipUnread", false, 1, true},
                                           SkipCase{"ReadTarget", true, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starting the skip forgets a pending dropped message and stops the playing voice. Ending the skip
// twice reloads the pictures only once.
TEST_F(AdvTest, StartingTheSkipStopsTheVoiceAndForgetsTheDroppedMessage) {
  rec().drop_next_message = 1;
  Sound_PlayVoice(12, 1);  // playing in slot 0 of archive 10's voices
  sound_->voice_playing = 1;
  // The trace is cleared so that only calls made by Adv_StartSkip are counted.
  CallTrace().clear();
  Adv_StartSkip();
  EXPECT_EQ(rec().drop_next_message, 0);
  EXPECT_EQ(std::count(CallTrace().begin(), CallTrace().end(), "LibDSound::StopData10Voice(0)"), 1);
  Adv_EndSkip();
  Adv_EndSkip();
  EXPECT_EQ(fake().Count("Adv_ReloadAfterSkip"), 1) << "ending twice reloads once";
}

// A choice ends the skip on the step that shows it. In script 1, the end command ends both the
// interpreter's skip and the system's skip flag.
TEST_F(AdvTest, EndAndChoiceEndTheSkip) {
  Install(".script 0\nchoice\n  はい\nend\njump_choice 0 0 0 0\n.script 1\nend\n");
  Start(0);
  Adv_StartSkip();
  Step();
  EXPECT_EQ(rec().skip, 0) << "a choice needs the player";
  Start(1);
  Adv_StartSkip();
  Step();
  EXPECT_EQ(rec().skip, 0);
  EXPECT_EQ(System_IsAdvSkip(), 0);
}

// Frames given to the wait command, the count of waited frames at which a click is made, and how
// many frames the wait lasted.
struct WaitCase {
  const char* name;
  int frames;
  int click_at;  // frame of the click, -1 none
  int waited;    // frames in state 5
};

class AdvWaitTest : public AdvTest, public ::testing::WithParamInterface<WaitCase> {};

// The loop counts frames spent in the wait state and stops at 1000 so a wait that never ends
// cannot hang the test.
TEST_P(AdvWaitTest, TheWaitEndsAfterItsFramesOrAtAClick) {
  Install(".script 0\nwait " + std::to_string(GetParam().frames) + "\nend\n");
  Start(0);
  Step();
  ASSERT_EQ(rec().state, ADV_STATE_WAIT);
  int waited = 0;
  while (rec().state == ADV_STATE_WAIT && waited < 1000) {
    // Releasing mouse button 0 before a frame counts as a click. In ClickEndsLongWait the click
    // comes before the fifth frame, so the 120-frame wait ends after 5 frames. A zero wait still
    // takes one frame.
    if (waited == GetParam().click_at) key_.mouse[0].released = true;
    Frame();
    ++waited;
  }
  EXPECT_EQ(waited, GetParam().waited);
  EXPECT_EQ(rec().state, ADV_STATE_RUN);
}

INSTANTIATE_TEST_SUITE_P(Waits, AdvWaitTest,
                         ::testing::Values(WaitCase{"Three", 3, -1, 3}, WaitCase{"Zero", 0, -1, 1},
                                           WaitCase{"ClickEndsLongWait", 120, 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every task slot is taken before the script loads, so the wait cannot create its task. The script
// carries on past it to its end, leaving wait_flag 0.
TEST_F(AdvTest, AWaitWithoutAFreeTaskDoesNotWait) {
  for (int i = 0; i < TASK_MAX; ++i) Task_Create([] {}, 0);
  Install(".script 0\nwait 5\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_END) << "the script went on past the wait";
  EXPECT_EQ(rec().wait_flag, 0);
}

// Two started effects hold the wait-all state until both report done. A third done leaves the
// count at 0.
TEST_F(AdvTest, EffectsAreCountedAndWaitedFor) {
  Install(".script 0\nwait_effects\nend\n");
  Start(0);
  Adv_EffectStarted();
  Adv_EffectStarted();
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_WAIT_ALL);
  Adv_EffectDone();
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_WAIT_ALL);
  Adv_EffectDone();
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_RUN);
  Adv_EffectDone();
  EXPECT_EQ(Adv_GetEffectCount(), 0) << "an effect of an older script cannot take the count below 0";

  // The wait state and flag are set directly, so that only Adv_ReleaseWait ends this wait.
  rec().wait_flag = 1;
  rec().state = ADV_STATE_WAIT;
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_WAIT);
  Adv_ReleaseWait();
  Step();
  EXPECT_EQ(rec().state, ADV_STATE_RUN);
}

// The dialog's answer and the state it should lead to.
struct SaveOfferCase {
  const char* name;
  int16_t answer;
  int16_t state;
};

class AdvSaveOfferTest : public AdvTest, public ::testing::WithParamInterface<SaveOfferCase> {};

// The save offer opens dialog type 7 with two buttons and counts as a message. Answer 1 opens the
// save window, hands the scenario block to the system and sets save scene 1. The save window is
// left back into the run state once it reports closing. Answer -1 returns to the run state, and
// answer 0 keeps waiting on the dialog.
TEST_P(AdvSaveOfferTest, TheDialogsAnswerDecides) {
  // The local block is only compared by address, to show that the pointer is passed on.
  int state_block = 0;
  rec().scenario_state = &state_block;
  Install(".script 0\nsave_offer\nend\n");
  Start(0);
  Step();
  EXPECT_EQ(fake().dialog_opens, 1) << "the dialog opens";
  EXPECT_EQ(fake().dialog_type, 7);
  EXPECT_EQ(fake().dialog_single_button, 0);
  EXPECT_EQ(rec().message_count, 1);
  fake().dialog_result = GetParam().answer;
  Step();
  EXPECT_EQ(rec().state, GetParam().state);
  if (GetParam().state == ADV_STATE_SAVE_WINDOW) {
    EXPECT_EQ(g_System.scenario_state, &state_block);
    EXPECT_EQ(System_GetSaveScene(), 1);
    EXPECT_EQ(fake().Count("Adv_OpenSaveWindow"), 1);
    Step();
    EXPECT_EQ(rec().state, ADV_STATE_SAVE_WINDOW);
    fake().save_window_closing = true;
    Step();
    EXPECT_EQ(rec().state, ADV_STATE_RUN);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AdvSaveOfferTest,
                         ::testing::Values(SaveOfferCase{"Yes", 1, ADV_STATE_SAVE_WINDOW},
                                           SaveOfferCase{"No", -1, ADV_STATE_RUN},
                                           SaveOfferCase{"Open", 0, ADV_STATE_SAVE_OFFER}),
                         [](const auto& info) { return std::string(info.param.name); });

// Messages with pause and plain lines, a choice list, then more: the scan reads
// the inline codes 1, 2, 3 and 32 as commands without operands and stays in step.
constexpr const char* kResumeScript =
    ".script 0\n"
    "bgm 4\n"
    "msg\n  一番 /p\n  続き\nend\n"
    "choice\n  はい\n  いいえ\nend\n"
    "crossfade 0 1 30 0 0 0 0\n"
    "msg\n  二番\nend\n"
    "msg\n  三番 /p\nend\n"
    "end\n";

// A resume count, the first line of the message that should run again (empty when the counted
// command is the choice or the end), and the state after one step.
struct ResumeCase {
  int16_t count;
  const char* first_line;  // of the message that runs again, "" for the choice or end
  int16_t state;
};

class AdvResumeTest : public AdvTest, public ::testing::WithParamInterface<ResumeCase> {};

// The scan leaves message_count one below the target count and sets resume. The next step runs the
// counted command itself. A resumed message is shown whole with one MsgWin_SkipLine, and resume is
// cleared.
TEST_P(AdvResumeTest, TheScanStopsOnTheCountedCommand) {
  Install(kResumeScript);
  Start(0);
  Adv_SeekResumePoint(GetParam().count);
  EXPECT_EQ(rec().message_count, GetParam().count - 1);
  EXPECT_EQ(rec().resume, 1);
  Step();
  EXPECT_EQ(rec().state, GetParam().state);
  if (*GetParam().first_line) {
    ASSERT_FALSE(fake().lines.empty());
    EXPECT_EQ(fake().lines[0].text, GetParam().first_line);
    EXPECT_EQ(fake().Count("MsgWin_SkipLine"), 1) << "the resumed message is shown whole";
    EXPECT_EQ(rec().resume, 0);
  }
}

// The counted commands are: first message 1, choice 2, second message 3 (the bgm and crossfade are
// not counted), third message 4, and end 5.
INSTANTIATE_TEST_SUITE_P(Counts, AdvResumeTest,
                         ::testing::Values(ResumeCase{1, "一番", ADV_STATE_MESSAGE},
                                           ResumeCase{2, "", ADV_STATE_CHOICE_APPEAR},
                                           ResumeCase{3, "二番", ADV_STATE_MESSAGE},
                                           ResumeCase{4, "三番", ADV_STATE_MESSAGE},
                                           ResumeCase{5, "", ADV_STATE_END}),
                         [](const auto& info) { return "Count" + std::to_string(info.param.count); });

// The message count counts the save offer: a save at any later message, and one at
// the offer itself, resume at the message they were made at or after.
TEST_F(AdvTest, ASaveAfterASaveOfferResumesAtItsOwnMessage) {
  // The counted commands here are message 一番 1, save_offer 2, message 二番 3 and message 三番 4.
  Install(
      ".script 0\n"
      "msg\n  一番\nend\n"
      "save_offer\n"
      "msg\n  二番\nend\n"
      "msg\n  三番\nend\n"
      "end\n");
  struct Case {
    int16_t count;  // as the running script counted it there
    const char* line;
    int16_t message_count;  // after the resumed message ran
  };
  // A count of 2, saved at the offer, resumes at the message after it, 二番, and leaves
  // message_count 3. This is the same result as a save made at that message.
  for (const Case c : {Case{4, "三番", 4}, Case{3, "二番", 3}, Case{2, "二番", 3}}) {
    // Fake_Reset empties the recorded lines, so lines[0] is the line from this round.
    Fake_Reset();
    Start(0);
    Adv_SeekResumePoint(c.count);
    Step();
    ASSERT_FALSE(fake().lines.empty()) << c.count;
    EXPECT_EQ(fake().lines[0].text, c.line) << c.count;
    EXPECT_EQ(rec().message_count, c.message_count) << c.count;
    EXPECT_EQ(rec().state, ADV_STATE_MESSAGE) << "the offer is not made again";
  }
}

// Five commands are counted in kResumeScript, so 40 is never reached. The scan logs the miss and
// rewinds to offset 0 with the count cleared and no resume, and the first step shows the first
// message.
TEST_F(AdvTest, AResumeCountPastTheScriptResumesFromTheStart) {
  Install(kResumeScript);
  Start(0);
  Adv_SeekResumePoint(40);
  EXPECT_EQ(rec().offset, 0u);
  EXPECT_EQ(rec().message_count, 0);
  EXPECT_EQ(rec().resume, 0);
  EXPECT_NE(Log().find("resume point 40 not found"), std::string::npos);
  Step();
  EXPECT_EQ(fake().lines[0].text, "一番");
}

}  // namespace
