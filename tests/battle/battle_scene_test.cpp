// Scene 0 on the real graphics managers: the tasks it creates in order, the portrait
// box and the message frame, playback from frame 33 to the end delay, the L and K
// keys, and the hand-over of a battle that nothing requested.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "battle/anime_engine.h"
#include "battle/battle_hud.h"
#include "battle/battle_scene.h"
#include "battle/battle_ui.h"
#include "battle/popup_queue.h"
#include "battle/rules/battle_services.h"
#include "battle/stage/stage.h"
#include "tests/battle/battle_gfx_fixture.h"

namespace {

class BattleSceneTest : public BattleGfxTest {
 protected:
  void SetUp() override {
    BattleGfxTest::SetUp();
    Battle_InstallServices(Battle_CoreServices());
    for (CharaRecord& r : g_CharaTable) r.squad = r.slot = -1;
    System_ClearBattleRequest();
    System_SetEventBattleNo(-1);
  }
  void TearDown() override {
    Anime_StopAll();
    Battle_InstallServices(nullptr);
    BattleGfxTest::TearDown();
  }
  // A scripted battle on stage 2: characters 3 and 5 against 200 and 201.
  void Scripted(int16_t script) {
    System_SetEventBattle();
    System_SetEventBattleNo(0);
    BattleSetupRecord* r = System_GetBattleSetup(0);
    *r = BattleSetupRecord{};
    r->point = -2;
    r->script = script;
    r->unit[0] = {0, 3, 100, 10, 1, 0, 0, 0};
    r->unit[1] = {0, 5, 100, 10, 1, 0, 0, 0};
    r->unit[3] = {0, 200, 100, 10, 1, 0, 0, 0};
    r->unit[5] = {0, 201, 100, 10, 1, 0, 0, 0};
    for (int16_t c : {3, 5, 200, 201}) Chara(c).portrait = c;
  }
  BattleTask* Start() {
    Battle_SceneEntry();
    BattleTask* t = Record<BattleTask>(Battle_TaskMain);
    EXPECT_NE(t, nullptr);
    return t;
  }
  // Runs frames until playback reaches the end delay; false when it did not within a
  // generous bound.
  bool FramesUntilEndDelay(const BattleTask* t) {
    for (int i = 0; i < 20000 && t->state != BATTLE_STATE_END_DELAY; ++i) Frame();
    return t->state == BATTLE_STATE_END_DELAY;
  }
  // The most status labels shown at once in the first frames of the scripted battle.
  int StatusLabelsAtTheStart(int32_t options) {
    g_System.option_bits = options;
    Scripted(41);
    BattleTask* t = Start();
    entrance_first_ = t->actions[0].mode == BATTLE_MODE_ENTRANCE;
    int labels = 0;
    for (int i = 0; i < 60; ++i, Frame()) labels = std::max(labels, CountTasks(BattleUiStatus_Task));
    return labels;
  }
  bool entrance_first_ = false;
};

TEST_F(BattleSceneTest, TheEntryCreatesTheBattlesTasksInOrder) {
  Scripted(41);
  BattleTask* t = Start();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->scripted, 1);
  EXPECT_EQ(t->stage_no, 2);
  const auto* stage = static_cast<StageTask*>(Task_GetBufferByIndex(static_cast<uint16_t>(t->stage_task)));
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->stage_no, 2);
  EXPECT_NE(stage->band[0], -1);
  const BattleHud* hud = Record<BattleHud>(BattleHud_Task);
  ASSERT_NE(hud, nullptr);
  EXPECT_NE(Record<PopupQueue>(PopupQueue_TaskMain), nullptr);
  EXPECT_NE(Record<BattleUiLayer>(BattleUi_Task), nullptr);
  EXPECT_EQ(t->popup_task >= 0 && t->ui_task >= 0 && t->hud_task >= 0, true);
  // Tree order is creation order: the battle task, the stage task its initialisation
  // creates, the HUD with the empty-slot changes of its panels, the message window, the
  // pop-up queue and the UI layer.
  struct Named {
    TaskCallback callback;
    const char* name;
  };
  const Named named[] = {{Battle_TaskMain, "battle"},
                         {Stage_Task, "stage"},
                         {BattleHud_Task, "hud"},
                         {BattleHudChange_Task, "hud change"},
                         {MsgWin_Task, "message window"},
                         {PopupQueue_TaskMain, "pop-up queue"},
                         {BattleUi_Task, "ui"}};
  std::vector<std::string> order;
  for (const TaskNode* n = g_TaskManager.root.first_child; n; n = n->next) {
    for (const Named& k : named)
      if (n->in_use && n->callback == k.callback && (order.empty() || order.back() != k.name))
        order.push_back(k.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"battle", "stage", "hud", "hud change", "message window",
                                             "pop-up queue", "ui"}));
  EXPECT_EQ(g_TaskManager.nodes[t->hud_task].callback, BattleHud_Task);
  EXPECT_EQ(g_TaskManager.nodes[t->popup_task].callback, PopupQueue_TaskMain);
  EXPECT_EQ(g_TaskManager.nodes[t->ui_task].callback, BattleUi_Task);
  EXPECT_EQ(g_TaskManager.nodes[t->stage_task].callback, Stage_Task);
  // The HUD's panels run player back, middle, front, enemy front, middle, back; the
  // empty ones (units 2 and 4: panels 0 and 4) get the empty-slot change.
  EXPECT_EQ(std::vector<int16_t>(hud->chara_no, hud->chara_no + BATTLE_UNITS),
            (std::vector<int16_t>{0, 5, 3, 200, 0, 201}));
  EXPECT_EQ(hud->hidden_numbers, 1);
  std::vector<int16_t> empty_panels;
  for (TaskNode& n : g_TaskManager.nodes) {
    if (!n.in_use || n.callback != BattleHudChange_Task) continue;
    const auto* c = static_cast<const BattleHudChange*>(n.buffer);
    EXPECT_EQ(c->kind, HUD_CHANGE_EMPTY);
    empty_panels.push_back(c->panel);
  }
  std::sort(empty_panels.begin(), empty_panels.end());
  EXPECT_EQ(empty_panels, (std::vector<int16_t>{0, 4}));
  // The manager knows the stage and battle tasks, and the hold is set after it was
  // initialised (which clears it).
  EXPECT_EQ(g_AnimeManager.initialised, 1);
  EXPECT_EQ(g_AnimeManager.stage_task, t->stage_task);
  EXPECT_EQ(g_AnimeManager.battle_task, static_cast<int16_t>(g_TaskManager.nodes[0].index));
  EXPECT_EQ(Anime_GetHold(), 1);
  // The list is built and its first action started.
  EXPECT_GT(t->action_count, 0);
  EXPECT_EQ(t->current, 0);
  EXPECT_EQ(t->ready, 1);
  EXPECT_EQ(t->pair_line_count, BATTLE_PAIR_LINE_COUNT);
}

// Units the set-up leaves empty have no portrait; asking for them, or for a unit
// outside 0..5, blanks the box.
TEST_F(BattleSceneTest, ThePortraitBoxStartsBlankAndShowsOnlyFilledUnits) {
  Scripted(41);
  BattleTask* t = Start();
  EXPECT_NE(t->portrait_tex[0], -1);
  EXPECT_EQ(t->portrait_tex[2], -1);
  EXPECT_EQ(t->portrait_tex[4], -1);
  EXPECT_EQ(Texture_GetWidth(t->box_tex), 128);
  const ObjectRecord* box = Object_GetPointer(t->box_obj);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->texture_no, t->box_tex);
  EXPECT_EQ(box->blend_mode, 2);
  EXPECT_EQ(Object_GetPointer(t->frame_obj)->blend_mode, 2);
  // The copies land in the box's texture: the drawn box tells the portrait from the blank.
  auto pixel = [&]() {
    Object_RenderFrame();
    return gfx_->frame()[436 * 640 + 44];
  };
  const uint32_t blank = pixel();
  Battle_ShowSpeakerPortrait(t, 0);
  EXPECT_NE(pixel(), blank);
  for (int16_t unit : {2, -1, 6, 99}) {
    Battle_ShowSpeakerPortrait(t, 0);
    Battle_ShowSpeakerPortrait(t, unit);
    EXPECT_EQ(pixel(), blank) << unit;
  }
}

TEST_F(BattleSceneTest, PlaybackStartsAtFrame33AndTheEndDelayHandsOver) {
  Scripted(41);
  BattleTask* t = Start();
  Frame(32);
  EXPECT_EQ(t->current, 0);
  EXPECT_EQ(t->state, BATTLE_STATE_PREPARE);
  Frame();
  EXPECT_EQ(t->current, 0);
  EXPECT_NE(t->state, BATTLE_STATE_PREPARE);
  // Every action plays to its end, then the end delay runs.
  EXPECT_TRUE(FramesUntilEndDelay(t));
  EXPECT_EQ(t->current, t->action_count - 1);
  Frame(BATTLE_END_DELAY);
  EXPECT_EQ(TakeRequest(), -1);
  Frame();
  EXPECT_EQ(TakeRequest(), 3);
  EXPECT_EQ(System_GetAdvScript(), 41);
  EXPECT_EQ(t->state, BATTLE_STATE_IDLE);
  Frame(3);
  EXPECT_EQ(TakeRequest(), -1);
}

// The entrances show a status label per standing unit (two a side here, and the first
// side's are still up when the second's come); with the
// "no-battleAppear" marker the list has no entrance and nothing is shown at the start.
TEST_F(BattleSceneTest, EntrancesShowTheStatusLabelsOfTheStandingUnits) {
  EXPECT_EQ(StatusLabelsAtTheStart(0), 4);
  EXPECT_EQ(entrance_first_, true);
}
TEST_F(BattleSceneTest, NoBattleAppearShowsNoEntranceAndNoStatusLabel) {
  EXPECT_EQ(StatusLabelsAtTheStart(OPTION_NO_BATTLE_APPEAR), 0);
  EXPECT_EQ(entrance_first_, false);
}

TEST_F(BattleSceneTest, LEndsAnyBattleAtOnceWithoutATestSwitch) {
  Scripted(-1);
  BattleTask* t = Start();
  Frame(40);
  key_.keys[38].pressed = true;
  Frame();
  EXPECT_EQ(TakeRequest(), 5);
  EXPECT_EQ(t->state, BATTLE_STATE_IDLE);
}

TEST_F(BattleSceneTest, KNeedsTheVictorySwitch) {
  Scripted(-1);
  BattleTask* t = Start();
  Frame(34);
  key_.keys[37].pressed = true;
  Frame();
  EXPECT_EQ(t->result_player_untouched, 0);
  EXPECT_EQ(TakeRequest(), -1);
  const char* argv[] = {"talvin", "VICTORY"};
  System_SetCommandLine(2, argv);
  key_.keys[37].pressed = true;
  Frame();
  System_SetCommandLine(1, argv);
  EXPECT_EQ(t->result_player_untouched, 1);
  EXPECT_EQ(t->defeated[3] + t->defeated[4] + t->defeated[5], 3);
  EXPECT_EQ(TakeRequest(), 5);
}

// As with a start at scene 0: six empty slots, the end marker after the entrances,
// and the map after the end delay; the Squad_ services refuse squad -1.
TEST_F(BattleSceneTest, ABattleNothingRequestedEndsAtOnceToTheMap) {
  BattleTask* t = Start();
  for (int u = 0; u < BATTLE_UNITS; ++u) EXPECT_EQ(t->defeated[u], 1);
  EXPECT_TRUE(FramesUntilEndDelay(t));
  Frame(BATTLE_END_DELAY + 1);
  EXPECT_EQ(TakeRequest(), 5);
  EXPECT_EQ(System_GetBattleRequest()->fought, 1);
}

TEST_F(BattleSceneTest, NextActionStopsTheCurrentChannelsAndStopsAtTheEndMarker) {
  Scripted(41);
  BattleTask* t = Start();
  Frame();  // the animation channels' players exist from their first pass on
  for (int16_t ch = 0; ch < ANIME_CHANNEL_MAX; ++ch) ASSERT_NE(Anime_GetPlayer(ch), nullptr);
  t->actor_channel[1][2] = 7;
  t->target_channel[0][0] = 9;
  t->hit_replay = 3;
  t->hit_pos[1][1] = 5.0f;
  EXPECT_EQ(Battle_NextAction(t), 1);
  EXPECT_EQ(Anime_GetPlayer(7)->stop_request, 1);
  EXPECT_EQ(Anime_GetPlayer(9)->stop_request, 1);
  EXPECT_EQ(Anime_GetPlayer(8)->stop_request, 0);
  EXPECT_EQ(t->hit_replay, 0);
  EXPECT_EQ(t->hit_pos[1][1], 0.0f);
  EXPECT_EQ(t->state, BATTLE_STATE_PREPARE);
  t->current = static_cast<int16_t>(t->action_count - 2);
  t->end_delay = 9;
  EXPECT_EQ(Battle_NextAction(t), 0);
  EXPECT_EQ(t->state, BATTLE_STATE_END_DELAY);
  EXPECT_EQ(t->end_delay, 0);
}

TEST_F(BattleSceneTest, PairLinesMatchInOrderAndOpeningLinesMatchAnyoneOnTheOtherSide) {
  struct Case {
    const char* name;
    int16_t actor, target, code, side;
    int16_t units[BATTLE_UNITS];  // chara_no of units 0..5 (3..5 are side 1)
    int16_t want;
  };
  const Case cases[] = {
      {"an opening line against anyone of the other side", 3001, 0, 1, 0, {0, 0, 0, 0, 3017, 0}, 411},
      {"not against the actor's own side", 3001, 0, 1, 1, {0, 0, 0, 0, 3017, 0}, -1},
      // Two opening rows match: the earlier row wins, whichever unit stands first.
      {"3037's row before 3017's", 3001, 0, 1, 0, {0, 0, 0, 3017, 0, 3037}, 410},
      {"3189's row before 3190's", 3001, 0, 1, 0, {0, 0, 0, 3190, 3189, 0}, 415},
      {"12 towards 31 before 12 towards 32", 12, 0, 1, 0, {0, 0, 0, 32, 31, 0}, 386},
      {"11 towards 31 before 11 towards 32", 11, 0, 1, 0, {0, 0, 0, 32, 0, 31}, 385},
      {"31 towards 1 before 31 towards 12 and 11", 31, 0, 1, 1, {11, 12, 1, 0, 0, 0}, 397},
      // Other codes match actor, target and code alone.
      {"a kill line against its target", 3001, 3017, 38, 0, {}, 412},
      {"the same line for another target", 3001, 3014, 38, 0, {}, 414},
      {"a code the pair has no row for", 3001, 3017, 12, 0, {}, -1},
      {"the last row", 33, 13, 18, 1, {}, 389},
  };
  auto t = std::make_unique<BattleTask>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->pair_line_count = BATTLE_PAIR_LINE_COUNT;
    std::copy(std::begin(c.units), std::end(c.units), t->chara_no);
    EXPECT_EQ(Battle_FindPairLine(t.get(), c.actor, c.target, c.code, c.side), c.want);
  }
  // The search covers the rows counted, no more.
  EXPECT_EQ(BATTLE_PAIR_LINE_COUNT, 147);
  t->pair_line_count = BATTLE_PAIR_LINE_COUNT - 1;
  EXPECT_EQ(Battle_FindPairLine(t.get(), 33, 13, 18, 1), -1);
}

}  // namespace
