// The squad choice before a battle on the demo map: which player squads the windows
// offer (the attacker alone, every squad on the attacked point, the squads on the
// point of a chained fight) and a fight nobody can take, start with the squad shown
// through the battle banner to the battle, withdrawal back to the map, and the way to
// a member's skill screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COMMON_TASK/window.h"
#include "OBJECT/camera.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/ScanCodes.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/menu/map_menu.h"
#include "sim/shared/map_location.h"
#include "tests/sim/map_fixture.h"

namespace {

class BattleSetup : public MapSceneTest {
 protected:
  void SetUp() override {
    MapSceneTest::SetUp();
    Again();
  }
  // A new game on a fresh scene with squad 0 (character 3) and squad 1 (character 5)
  // on the first base, point 9, and squad 2 (character 7) on point 20; the map waits.
  void Again() {
    System_TearDownScene();
    System_ResetScene();
    NewGame();
    Squad_SetMember(1, 0, 5);
    Squad_SetPoint(1, 9);
    Squad_SetMember(2, 0, 7);
    Squad_SetPoint(2, 20);
    Enter();
    ASSERT_TRUE(Settle());
    m_ = s_->menu;
    ASSERT_NE(m_, nullptr);
  }
  // Phase 10 through its frame 0.
  void Open() {
    Map_SetPhase(s_, 10, -1, -1, -1, -1);
    Frame();
  }
  void PointAt(float x, float y) {
    g_System.mouse[0] = static_cast<int32_t>(x);
    g_System.mouse[1] = static_cast<int32_t>(y);
  }
  void PointAtItem(int16_t win, uint16_t item) {
    float p[2];
    Window_GetItemScreenPos(p, win, static_cast<int16_t>(item));
    PointAt(p[0] + 4, p[1] + 4);
  }
  void PointAtRow(int16_t w, int16_t row) {
    const SquadWindow& sw = m_->squad.windows[w];
    PointAtItem(static_cast<int16_t>(sw.window), sw.rows[row].highlight);
  }
  // A left (0) or right (1) click this frame.
  void Click(int button) {
    key_.mouse[button].released = true;
    Frame();
  }
  void Release(int32_t scan) {
    key_.keys[scan & 255].released = true;
    Frame();
  }
  int16_t Left() const { return static_cast<int16_t>(m_->squad.windows[0].window); }
  bool WindowsShown() const {
    return Window_Get(Left())->visible != 0 &&
           Window_Get(static_cast<int16_t>(m_->squad.windows[1].window))->visible != 0;
  }
  std::vector<int16_t> Offered() const {
    return {m_->squad.offered_squads, m_->squad.offered_squads + m_->squad.offered_count};
  }

  MapMenu* m_ = nullptr;
};

TEST_F(BattleSetup, TheSquadsOffered) {
  struct Case {
    const char* name;
    int16_t chain_state;  // -1 no chain
    int16_t kind, player, enemy_point;
    std::vector<int16_t> offered;
    int16_t fights;  // -1: nobody can, the fight is given up
  };
  const Case cases[] = {
      {"the player attacked: the attacker alone", -1, 0, 0, 10, {0}, 0},
      {"the enemy attacked: every squad on its point", -1, 1, 1, 9, {0, 1}, 1},
      {"a chain asked for on point 9: prepared, the squads there", 1, 1, -1, 9, {0, 1}, 0},
      {"a chain asked for on point 20: prepared, the squads there", 1, 0, -1, 20, {2}, 2},
      {"a chain whose squad has gone: the first on the point fights", 2, 0, 4, 20, {2}, 2},
      {"a chain whose squad stands elsewhere keeps it", 2, 0, 0, 20, {2}, 0},
      {"a chain with no squad on the point and none of its own", 2, 0, 4, 10, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, c.enemy_point, 1);
    ASSERT_GE(enemy, MAP_PLAYER_SQUADS);
    if (c.chain_state == 1) {
      System_RequestBattleAtPoint(c.enemy_point, c.kind);
    } else {
      System_SetBattleRequest(enemy, c.player, 0, c.kind);
      if (c.chain_state == 2) {
        System_SetBattleChain(1);
        System_SetBattleRequestState(2);
      }
    }
    Map_PushEvent(s_, 11, 4, 0, 0, 1);
    g_Camera.distance = 523;
    Open();
    const BattleRequest& q = *System_GetBattleRequest();
    if (c.fights < 0) {
      EXPECT_EQ(s_->phase.current, 2) << "the fight is given up";
      EXPECT_EQ(q.player_squad, -1);
      EXPECT_EQ(q.enemy_squad, -1);
      EXPECT_EQ(s_->phase.event_count, 0);
      EXPECT_FALSE(WindowsShown());
    } else {
      EXPECT_EQ(s_->phase.current, 10);
      EXPECT_TRUE(WindowsShown());
      EXPECT_EQ(Offered(), c.offered);
      EXPECT_EQ(SquadEdit_GetShownSquad(m_), c.fights);
      EXPECT_EQ(q.player_squad, c.fights);
      EXPECT_EQ(q.enemy_squad, enemy);
      EXPECT_EQ(s_->phase.event_count, 1) << "the queue waits behind the battle";
    }
    if (c.chain_state > 0) {
      EXPECT_EQ(System_GetBattleRequestState(), 2);
      // The view is on the battle point at once, close in.
      int32_t at[2], want[2];
      MapView_GetLookAt(s_, at);
      Map_GetLocationPos(want, c.enemy_point);
      EXPECT_EQ(at[0], want[0]);
      EXPECT_EQ(at[1], want[1]);
      if (c.fights >= 0) {
        EXPECT_FLOAT_EQ(g_Camera.distance, 400);
      }
    } else {
      EXPECT_FLOAT_EQ(g_Camera.distance, 523) << "outside a chain the view stays";
    }
    System_SetBattleChain(0);
    System_SetBattleRequestState(0);
  }
}

// The squad the player shows fights; the acting side's squad has acted, an elite enemy
// starts a chain, and the battle banner leads to the battle.
TEST_F(BattleSetup, StartFightsWithTheSquadShownThroughTheBattleBanner) {
  const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 9, 1);
  Squad_SetElite(enemy, 1);
  System_SetBattleRequest(enemy, 0, 0, 1);
  World_SetEncounterPending(1);
  Open();
  PointAtItem(Left(), m_->squad.tab_frame[1]);
  Click(0);
  ASSERT_EQ(SquadEdit_GetShownSquad(m_), 1);
  EXPECT_EQ(s_->phase.current, 10);
  StartBattle();
  const BattleRequest& q = *System_GetBattleRequest();
  EXPECT_EQ(q.player_squad, 1);
  EXPECT_EQ(s_->units[enemy].acted, 1) << "the enemy attacked";
  EXPECT_EQ(s_->units[1].acted, 0);
  EXPECT_EQ(System_IsBattleChain(), 1);
  EXPECT_EQ(World_IsEncounterPending(), 0);
  EXPECT_FALSE(WindowsShown());
  EXPECT_EQ(s_->phase.current, 3);
  EXPECT_EQ(s_->phase.args[0], 2);
  while (s_->phase.current == 3) Frame();
  EXPECT_EQ(s_->phase.current, 5);
  EXPECT_EQ(s_->phase.args[0], 0) << "the battle scene";
  System_SetBattleChain(0);
}

// A chained fight the player's squad started: back on the map its squad stands on the
// enemy's point and the view closes in at once, unless the map's own option is set (the
// battle's entrance marker leaves it zooming). An enemy attacker never zooms.
TEST_F(BattleSetup, AChainedFightOfThePlayerZoomsInUnlessTheMapOptionIsSet) {
  struct Case {
    int32_t bits;
    int16_t kind;
    bool zooms;
  };
  for (const Case c : {Case{0, 0, true}, Case{OPTION_NO_BATTLE_APPEAR, 0, true},
                       Case{OPTION_NO_MAP_ZOOM, 0, false}, Case{0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "option bits " << c.bits << ", kind " << c.kind);
    Again();
    g_System.option_bits = c.bits;
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, 1);
    System_SetBattleRequest(enemy, 0, 0, c.kind);
    System_SetBattleChain(1);
    System_SetBattleRequestState(2);
    g_Camera.zoom_task = -1;
    Map_RestoreUnits(s_);
    if (c.zooms) {
      ASSERT_NE(g_Camera.zoom_task, -1);
      const auto* zoom = static_cast<const CameraZoomRecord*>(Task_GetBufferByIndex(g_Camera.zoom_task));
      ASSERT_NE(zoom, nullptr);
      EXPECT_EQ(zoom->frames, 1);
      EXPECT_FLOAT_EQ(zoom->step, -200);
    } else {
      EXPECT_EQ(g_Camera.zoom_task, -1);
    }
    System_SetBattleChain(0);
    System_SetBattleRequestState(0);
    System_ClearBattleRequest();
  }
  g_System.option_bits = 0;
}

TEST_F(BattleSetup, WithdrawalGoesBackToTheMapWithAnEmptyQueue) {
  struct Option {
    int32_t bits;
    bool zooms;
  };
  for (const Option option :
       {Option{0, true}, Option{OPTION_NO_BATTLE_APPEAR, true}, Option{OPTION_NO_MAP_ZOOM, false}}) {
    const bool no_zoom = !option.zooms;
    SCOPED_TRACE(testing::Message() << "option bits " << option.bits);
    Again();
    g_System.option_bits = option.bits;
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, 1);
    System_SetBattleRequest(enemy, 0, 0, 0);
    Map_PushEvent(s_, 11, 4, 0, 0, 1);
    const int32_t home[2] = {s_->units[0].x, s_->units[0].y};  // squad 1 beside it on point 9
    s_->units[0].x += 300;                                     // standing on the enemy's point
    Open();
    PointAt(600, 20);
    Click(1);
    EXPECT_EQ(s_->phase.current, 2);
    EXPECT_EQ(s_->phase.event_count, 0);
    EXPECT_FALSE(WindowsShown());
    EXPECT_EQ(System_GetBattleRequest()->player_squad, -1);
    EXPECT_EQ(System_GetBattleRequest()->enemy_squad, -1);
    EXPECT_EQ(s_->units[0].acted, 0);
    EXPECT_EQ(s_->units[0].x, home[0]) << "back on its own point";
    EXPECT_EQ(s_->units[0].y, home[1]);
    ASSERT_NE(g_Camera.zoom_task, -1);
    const auto* zoom = static_cast<const CameraZoomRecord*>(Task_GetBufferByIndex(g_Camera.zoom_task));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->frames, 32);
    EXPECT_FLOAT_EQ(zoom->step * 32, no_zoom ? 0 : 200);
  }
  g_System.option_bits = 0;
}

// Z, X and C ask for the skill screen of the shown squad's members 1 to 3, and so does
// a picked member clicked again, in either window; the map resumes on the choice.
TEST_F(BattleSetup, TheWayToAMembersSkillScreen) {
  struct Case {
    const char* name;
    int32_t key;  // 0: the member in row 0 of window `w` picked and clicked again
    int16_t w;
    bool absent;    // the member is made to have left the party first
    int16_t chara;  // the character asked for; 0 none, the windows stay
  };
  const Case cases[] = {
      {"Z: slot 1", SCAN_Z, 0, false, 3},
      {"X: slot 2", SCAN_X, 0, false, 7},
      {"C: an empty slot", SCAN_C, 0, false, 0},
      {"Z: a member not with the party", SCAN_Z, 0, true, 0},
      {"a picked member of the player's", 0, 0, false, 3},
      {"a picked member of the enemy's", 0, 1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    Squad_SetMember(0, 1, 7);  // squad 0: 3, 7 and an empty slot
    Squad_SetMember(0, 2, 0);
    const int16_t enemy = Map_CreateEnemyUnit(s_, 1, 10, 1);
    System_SetBattleRequest(enemy, 0, 0, 0);
    Open();
    if (c.absent) Chara_SetRosterNo(3, 0);
    if (c.key != 0) {
      Release(c.key);
    } else {
      PointAtRow(c.w, 0);
      Click(0);
      ASSERT_EQ(m_->squad.pick_active, 1);
      Click(0);
    }
    const int16_t want = c.chara < 0 ? Squad_GetMember(enemy, 0) : c.chara;
    if (want == 0) {
      EXPECT_EQ(s_->phase.current, 10);
      EXPECT_EQ(System_GetMapResume(), 0);
      continue;
    }
    EXPECT_EQ(s_->phase.current, 5);
    EXPECT_EQ((std::vector<int16_t>(s_->phase.args, s_->phase.args + 4)),
              (std::vector<int16_t>{2, -1, want, 2}));
    EXPECT_EQ(System_GetMapResume(), 1);
    System_SetMapResume(0);
  }
}

}  // namespace
