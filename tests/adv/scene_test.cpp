// The story scene with the real message window, windows and sound control over the
// fake sound library: the start in frame 33, the next scene, the alternative script
// set, the restore from a stashed scenario, auto mode and the skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "adv/adv_scene.h"
#include "tests/adv/scene_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/script/script_asm.h"

namespace {

class AdvSceneTest : public AdvSceneFixture {
 protected:
  void Click() {
    key_.mouse[0].released = true;
    Frame();
  }
  // Clicks until the script has ended (at most limit frames).
  int ClickThrough(int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (rec().ended) return i;
      if (r().state == ADV_STATE_MESSAGE || r().state == ADV_STATE_CLICK)
        Click();
      else
        Frame();
    }
    return -1;
  }
};

// The scene's table has a handler for every opcode: the interpreter's own, where it
// has one, and the scene's picture, effect and camera commands in its gaps.
TEST(AdvSceneCommands, EveryOpcodeHasAHandler) {
  const AdvHandlerTable& table = Adv_SceneHandlers();
  for (int op = 0; op < SCRIPT_OPCODE_COUNT; ++op) {
    EXPECT_NE(table[op], nullptr) << "opcode " << op;
    if (ADV_INTERPRETER_HANDLERS[op]) {
      EXPECT_EQ(table[op], ADV_INTERPRETER_HANDLERS[op]) << "opcode " << op;
    }
  }
}

TEST_F(AdvSceneTest, TheScriptStartsInFrame33AndTheWindowSlidesInForTheFirstMessage) {
  Install(".script 0\nmsg\n  はじめまして\nend\nend\n");
  Enter(0);
  Frame(32);
  EXPECT_EQ(r().state, ADV_STATE_RUN) << "loaded in frame 1, not yet run";
  EXPECT_EQ(r().message_count, 0);
  EXPECT_EQ(r().window_shown, 0);
  EXPECT_EQ(rec().message_frame_y, 512) << "below the screen until the first message";
  Frame();
  EXPECT_EQ(r().message_count, 1) << "frame 33 runs the script";
  EXPECT_EQ(r().state, ADV_STATE_WINDOW_APPEAR);
  EXPECT_EQ(r().interface_busy, 1) << "the frame slides in over 15 frames";
  int frames = 0;
  while (r().state == ADV_STATE_WINDOW_APPEAR && frames++ < 30) Frame();
  EXPECT_GE(frames, 15);
  EXPECT_EQ(r().window_shown, 1);
  EXPECT_EQ(rec().message_frame_y, 392);
  EXPECT_EQ(r().state, ADV_STATE_MESSAGE);
  EXPECT_EQ(MsgWin_GetTask()->text_y, 400.0f);

  EXPECT_GE(ClickThrough(), 0);
  EXPECT_TRUE(System_IsScriptRead(0));
  EXPECT_EQ(g_System.next_scene, SCENE_MAP) << "no next scene named: the map";
}

TEST_F(AdvSceneTest, TheNextSceneAfterTheScript) {
  struct Case {
    int16_t replay, next_word, want;
  };
  for (const Case c :
       {Case{0, -1, SCENE_MAP}, Case{0, SCENE_TITLE, SCENE_TITLE}, Case{1, SCENE_TITLE, SCENE_GALLERY}}) {
    Task_DestroyAll();
    g_System.next_scene = -1;
    g_System.change_pending = 0;
    System_SetReplayMode(c.replay);
    Install(".script 0\nend\n");
    Enter(0);
    rec().next_scene = c.next_word;
    Frame(35);  // the end command in frame 33, its state in 34, the scene request in 35
    EXPECT_EQ(rec().ended, 1);
    EXPECT_EQ(g_System.next_scene, c.want) << c.replay << "/" << c.next_word;
  }
  System_SetReplayMode(0);
}

// The commands that choose the next scene reach it when the script ends; a script
// that chose none goes to the map. A fresh scene for each.
struct NextSceneCase {
  const char* command;
  int16_t want;
};
class AdvSceneNextTest : public AdvSceneTest, public testing::WithParamInterface<NextSceneCase> {};

TEST_P(AdvSceneNextTest, TheNextSceneCommandReachesItsScene) {
  Install(std::string(".script 0\n") + GetParam().command + "end\n");
  Enter(0);
  Frame(35);
  EXPECT_EQ(rec().ended, 1);
  EXPECT_EQ(g_System.next_scene, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Commands, AdvSceneNextTest,
                         testing::Values(NextSceneCase{"", SCENE_MAP},
                                         NextSceneCase{"to_title\n", SCENE_TITLE},
                                         NextSceneCase{"to_movie 3\n", SCENE_OPENING},
                                         NextSceneCase{"to_ending 4\n", SCENE_ENDING},
                                         NextSceneCase{"event_battle 2\n", SCENE_BATTLE},
                                         NextSceneCase{"to_status 3 5\n", SCENE_STATUS},
                                         NextSceneCase{"to_squad_edit 2 5\n", SCENE_SQUAD_EDIT}),
                         [](const testing::TestParamInfo<NextSceneCase>& info) {
                           // The command's name, "none" for the script without one.
                           const std::string command = info.param.command;
                           const std::string name = command.substr(0, command.find_first_of(" \n"));
                           return name.empty() ? std::string("none") : name;
                         });

TEST_F(AdvSceneTest, TheAlternativeScriptSet) {
  struct Case {
    int16_t from, to;
  };
  for (const Case c : {Case{150, 198}, Case{141, 189}, Case{167, 215}, Case{265, 326}, Case{1032, 1033},
                       Case{244, 240}, Case{168, 168}, Case{0, 0}})
    EXPECT_EQ(Adv_AlternativeScript(c.from), c.to) << c.from;

  Install(".script 150\nend\n.script 198\nmsg\n  別の道\nend\nend\n");
  System_SetFlag(ADV_GAME_FLAG_ALT_SCRIPTS);
  Enter(150);
  Frame();
  EXPECT_EQ(r().current_script, 198);
  System_ClearFlag(ADV_GAME_FLAG_ALT_SCRIPTS);
}

// A trip to another scene stashed the scenario at its third message with music and
// a looping effect: the scene comes back at that message, shown whole, kept out of
// the backlog, and the sound starts again (the music only when it was stopped).
TEST_F(AdvSceneTest, ARestoreFromTheStashResumesAtTheStoredMessage) {
  Install(
      ".script 4\n"
      "msg\n  一番\nend\n"
      "msg\n  二番\nend\n"
      "msg\n  三番\nend\n"
      "end\n");
  struct Case {
    int16_t prev_scene;
    int bgm_plays;
  };
  for (const Case c : {Case{SCENE_MAP, 1}, Case{SCENE_CONFIG, 0}}) {
    Task_DestroyAll();
    CallTrace().clear();
    Sound_InitWords();
    g_System.backlog.next = g_System.backlog.wrapped = 0;
    ScenarioState st{};
    st.script = 4;
    st.message_count = 3;
    st.bgm = 7;
    for (int16_t& se : st.loop_se) se = -1;
    st.loop_se[0] = 106;
    st.bg_index = -1;
    SaveData_StashScenarioState(&st);
    g_System.prev_scene = c.prev_scene;
    Enter(System_GetAdvScript(), System_GetAdvResumeLine());
    Frame();
    EXPECT_EQ(r().message_count, 2) << "the stored message runs again";
    EXPECT_EQ(r().no_log, 1);
    EXPECT_EQ(rec().scenario.bgm, 7);
    EXPECT_EQ(Count("LibDSound::PlayBgm(7,1)") + Count("LibDSound::PlayBgm(7,0)"), c.bgm_plays)
        << "previous scene " << c.prev_scene;
    EXPECT_EQ(Count("LibDSound::LoadSe(106)"), 1) << "the looping effect starts again";
    Frame(33);
    EXPECT_EQ(r().message_count, 3);
    ASSERT_NE(MsgWin_GetTask(), nullptr);
    EXPECT_EQ(MsgWin_GetTask()->shown.lines[0].text[0], 0x8E) << "三 (CP932 8E 4F)";
    EXPECT_EQ(g_System.backlog.next, 0) << "the resumed message is not logged again";
    EXPECT_EQ(rec().scenario.message_count, 3) << "the stored count follows the script";
  }
}

TEST_F(AdvSceneTest, AResumeCountWithoutAStashOrSlotRunsTheScriptFromTheTop) {
  Install(".script 0\nmsg\n  一番\nend\nmsg\n  二番\nend\nend\n");
  Enter(0, 2);
  Frame(33);
  EXPECT_EQ(r().message_count, 1) << "the first message";
  EXPECT_EQ(r().window_shown, 1) << "the reset values: the window is shown";
}

TEST_F(AdvSceneTest, AutoModeAdvancesAfterItsWaitAndAPressTurnsItOff) {
  Install(".script 0\nmsg\n  一番\nend\nmsg\n  二番\nend\nmsg\n  三番\nend\nend\n");
  Enter(0);
  Frame(34);
  while (r().state != ADV_STATE_CLICK) Frame();
  r().auto_mode = 1;  // the auto button
  Frame();
  EXPECT_EQ(r().auto_mode, 2);
  int frames = 1;
  while (r().message_count < 2 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(r().message_count, 2);
  EXPECT_GE(frames, ADV_AUTO_WAIT) << "the wait of 30 frames in the click state";
  EXPECT_LE(frames, ADV_AUTO_WAIT + 3) << "then the click state ends and the next message runs";

  CallTrace().clear();
  key_.mouse[0].pressed = true;  // the left button going down
  Frame();
  EXPECT_EQ(r().auto_mode, 0);
  EXPECT_EQ(Count("LibDSound::LoadSe(252)"), 1) << "SE 254";
}

TEST_F(AdvSceneTest, TheSkipAdvancesEveryFrameAndACancelEndsIt) {
  Install(".script 0\nmsg\n  一番\nend\nmsg\n  二番\nend\nmsg\n  三番\nend\nmsg\n  四番\nend\nend\n");
  System_MarkScriptRead(0);
  Enter(0);
  Frame(34);
  Adv_StartSkip();
  for (int i = 0; i < 200 && r().message_count < 3; ++i) Frame();
  EXPECT_EQ(r().message_count, 3) << "no click needed";
  EXPECT_EQ(System_IsSkipMode(), 1);
  key_.keys[28].released = true;  // Return
  Frame();
  EXPECT_EQ(r().skip, 0);
  EXPECT_EQ(System_IsAdvSkip(), 0);
}

TEST_F(AdvSceneTest, AChoiceIsTakenByAClickAndTheJumpLoadsTheBranch) {
  Install(
      ".script 0\n"
      "choice\n  右へ\n  左へ\nend\n"
      "jump_choice 1 2 1 2\n"
      ".script 1\nflag 400 1\nend\n"
      ".script 2\nflag 401 1\nend\n");
  Enter(0);
  Frame(33);
  int frames = 0;
  while (r().state != ADV_STATE_CHOICE && frames++ < 100) Frame();
  ASSERT_EQ(r().state, ADV_STATE_CHOICE);
  const MessageWindowTask* w = MsgWin_GetTask();
  // The pointer on the second row, then a click.
  g_System.mouse[0] = w->choice_x + 40;
  g_System.mouse[1] = w->row_top[1] + 10;
  Frame(3);
  EXPECT_EQ(w->highlighted, 1);
  Click();
  frames = 0;
  while (!rec().ended && frames++ < 200) Frame();
  EXPECT_TRUE(System_TestFlag(401));
  EXPECT_FALSE(System_TestFlag(400));
  EXPECT_TRUE(System_IsScriptRead(0));
  EXPECT_TRUE(System_IsScriptRead(2));
}

}  // namespace
