// The game-state commands, run from assembled scripts on a new game over table
// fixtures: their effect on the world state, the operands they refuse, the scripted
// battle's hand-over and the scene each next-scene command chooses.
#include <cstring>
#include <functional>
#include <string>

#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "adv/adv_shared_ops.h"
#include "sim/shared/map_location.h"
#include "tests/adv/adv_fixture.h"

namespace {

// Point 12's view and background, set in SetUp. Start views and battle backgrounds below are
// compared against them.
constexpr int16_t kPointX = 1200, kPointY = -1210, kPointBackground = 33;

class AdvGameCommandTest : public AdvTest {
 protected:
  // The table edits go in before LoadTables so the loaded tables carry them. The trace is cleared
  // last, so each test sees only its own calls.
  void SetUp() override {
    AdvTest::SetUp();
    // Point 12: where the scripted battles are fought; its view lies above the map's top.
    tables_.image.point(0, 12).x = kPointX;
    tables_.image.point(0, 12).y = kPointY;
    tables_.image.point(0, 12).background = kPointBackground;
    // Point 9 gets background 31, which a battle uses when the enemy attacks the player's point 9.
    tables_.image.point(0, 9).background = 31;
    // Enemy template 7 (characters 30, 31), elite template 8 (character 32).
    tables_.image.squad_template(7).member[0] = 30;
    tables_.image.squad_template(7).member[1] = 31;
    tables_.image.squad_template(8).member[0] = 32;
    tables_.image.squad_template(8).elite = 1;
    LoadTables(tables_);
    System_SetDifficulty(0);
    System_ResetGameState();
    CallTrace().clear();
  }
  // Runs the commands of script 0 until it ends.
  void Run(const std::string& body) {
    Install(".script 0\n" + body + "end\n");
    Start(0);
    Step();
    ASSERT_EQ(rec().state, ADV_STATE_END) << body;
  }
  SavedGameState& Saved() { return g_System.saved; }
  test::TableFixture tables_;
};

// ---- Commands that set one word of the world -------------------------------------------------

TEST_F(AdvGameCommandTest, EachCommandSetsItsWordOfTheWorld) {
  // read is a function so that each case can read its own word of the world after the script has
  // run.
  struct Case {
    const char* body;
    std::function<int32_t()> read;
    int32_t want;
  };
  // Notes: stage 3 is stored as 2. Character 7 stands in squad 0, slot 1 in a new game, so its
  // lock shows there. map_view copies point 12's x and y into start_view. battle_unit fills unit 2
  // with character 40, its last operand lands in unread7, and unread0 stays 0.
  const Case cases[] = {
      {"chapter 4", [] { return g_System.saved.story_syou; }, 4},
      {"story_value 3 9", [] { return World_GetStoryValue(3); }, 9},
      {"map_hidden 1", [] { return World_IsMapHidden(); }, 1},
      {"extra_squads 1", [] { return World_IsExtraSquadsOpen(); }, 1},
      {"formation_lock 1", [] { return World_IsFormationLocked(); }, 1},
      {"menu_restrict 5", [] { return World_GetMenuRestriction(); }, 5},
      {"stage 3", [] { return World_GetStageNo(); }, 2},  // kept as stage - 1
      {"unlock_facility 5 0", [] { return World_IsFacilityUnlocked(5); }, 1},
      {"unlock_training 2 0", [] { return World_IsTrainingUnlocked(2); }, 1},
      {"squad_lock 0 1", [] { return Squad_IsLocked(0); }, 1},
      {"squad_acted 0 1", [] { return Squad_HasActed(0); }, 1},
      {"chara_slot_lock 7 1", [] { return Squad_IsSlotLocked(0, 1); }, 1},  // 7 stands in slot 1
      {"chara_class8 5", [] { return Chara_GetClass(5); }, 8},
      {"chara_unsquad 7", [] { return Squad_GetMember(0, 1); }, 0},
      {"chara_join 9 1\nsquad_member 1 2 9", [] { return Squad_GetMember(1, 2); }, 9},
      {"map_view 12", [] { return g_System.saved.start_view[0]; }, kPointX},
      {"map_view 12", [] { return g_System.saved.start_view[1]; }, kPointY},
      {"battle_unit 2 40 300 7 2 11 1 0x7FFF", [] { return System_GetBattleSetup(0)->unit[2].chara_no; }, 40},
      {"battle_unit 2 40 300 7 2 11 1 0x7FFF", [] { return System_GetBattleSetup(0)->unit[2].unread7; },
       0x7FFF},
      {"battle_unit 2 40 300 7 2 11 1 0x7FFF", [] { return System_GetBattleSetup(0)->unit[2].unread0; }, 0},
  };
  // The state is reset before each case, so no case sees another's change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    System_ResetGameState();
    Run(std::string(c.body) + "\n");
    EXPECT_EQ(c.read(), c.want);
  }
}

TEST_F(AdvGameCommandTest, TheFlagFollowsWhetherTheCharacterIsPresent) {
  // Roster number 0 takes character 9 away from the player, so the command clears flag 300, which
  // was set beforehand. Character 3 is present in a new game, so flag 301 gets set.
  Chara_SetRosterNo(9, 0);
  System_SetFlag(300);
  Run("flag_present 9 300\n");
  EXPECT_FALSE(System_TestFlag(300)) << "character 9 is not with the player";
  Run("flag_present 3 301\n");
  EXPECT_TRUE(System_TestFlag(301));
}

// The mana is a signed low word and a high word of 65,536s.
TEST_F(AdvGameCommandTest, ManaAddsTheHighWordTimes65536PlusTheSignedLowWord) {
  struct Case {
    const char* body;
    int32_t added;
  };
  // Worked: in 0xFFFF 1, the low word read signed is -1, plus 1 × 65536 gives 65535. 0 2 gives
  // 131072, and -50 0 gives -50.
  for (const Case& c : {Case{"mana_add 100 0", 100}, Case{"mana_add 0xFFFF 1", 65535},
                        Case{"mana_add 0 2", 131072}, Case{"mana_add -50 0", -50}}) {
    SCOPED_TRACE(c.body);
    // The stock is read before each case because the cases add up with no reset between them.
    const int32_t before = World_GetManaStock();
    Run(std::string(c.body) + "\n");
    EXPECT_EQ(World_GetManaStock(), before + c.added);
  }
}

// ---- Characters --------------------------------------------------------------------------------

TEST_F(AdvGameCommandTest, ParameterChangesLandOnTheRecordAndCharacter27OnCharacter23) {
  struct Case {
    const char* body;
    int16_t chara;
    int16_t affection, tendency;  // the changes
  };
  // The second operand picks the parameter: 1 changes affection, 2 tendency, and 7 changes
  // neither. A change to character 27 lands on 23 and leaves 27's affection as it was.
  const Case cases[] = {
      {"param_add 3 1 5", 3, 5, 0},   {"param_add 3 2 4", 3, 0, 4},       {"param_add 3 7 4", 3, 0, 0},
      {"param_add 27 1 6", 23, 6, 0}, {"param_add_popup 3 1 2", 3, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const int16_t affection = Chara(c.chara).affection, tendency = Chara(c.chara).tendency;
    const int16_t other = Chara(27).affection;
    Run(std::string(c.body) + "\n");
    EXPECT_EQ(Chara(c.chara).affection, affection + c.affection);
    EXPECT_EQ(Chara(c.chara).tendency, tendency + c.tendency);
    if (c.chara == 23) {
      EXPECT_EQ(Chara(27).affection, other);
    }
  }
  // clear_count is still 0 in this test, so even the popup command showed nothing.
  EXPECT_EQ(Fake().Count("Adv_ShowParamPopup(3,1,2)"), 0) << "no popup before the first game clear";
}

TEST_F(AdvGameCommandTest, AfterAGameClearThePopupShowsTheCharacterAsWritten) {
  // One game clear allows the popup. It names 27 as written, although the change lands on 23, and
  // the plain command shows no popup.
  g_System.sys.clear_count = 1;
  Run("param_add_popup 27 1 3\nparam_add 3 1 3\n");
  EXPECT_EQ(Fake().Count("Adv_ShowParamPopup(27,1,3)"), 1);
  EXPECT_EQ(Fake().Count("Adv_ShowParamPopup(3,1,3)"), 0) << "the command without the popup";
}

TEST_F(AdvGameCommandTest, InReplayModeTheParameterCommandsChangeNothing) {
  g_System.sys.clear_count = 1;
  // Replay mode is on only around this script and is turned off before the checks.
  System_SetReplayMode(1);
  const int16_t affection = Chara(3).affection;
  Run("param_add_popup 3 1 3\nparam_add 3 1 3\n");
  System_SetReplayMode(0);
  EXPECT_EQ(Chara(3).affection, affection);
  EXPECT_EQ(Fake().Count("Adv_ShowParamPopup(3,1,3)"), 0);
}

// A character number the table does not hold takes the record lookup's path: its box
// and the request to end the game.
TEST_F(AdvGameCommandTest, ABadCharacterNumberShowsTheRecordBoxAndRequestsTheEnd) {
  // 5000 is outside the character table for each of the three commands.
  for (const char* body : {"param_add 5000 1 3", "param_add_popup 5000 1 3", "chara_class8 5000"}) {
    SCOPED_TRACE(body);
    // The boxes and the exit state are reset for each body, so each one must bring its own box and
    // end request.
    boxes_.clear();
    g_System.exit_state = 0;
    Run(std::string(body) + "\n");
    ASSERT_EQ(boxes_.count(), 1u);
    // The box text must match exactly, including the number given.
    EXPECT_EQ(boxes_.text_utf8(0), "system:キャラデータポインタが異常 chara_no = 5000");
    EXPECT_EQ(System_GetExitState(), 2);
  }
}

TEST_F(AdvGameCommandTest, CharactersJoinLeaveAndCharacters14To22LeaveTheSquads) {
  Run("chara_join 9 1\n");
  EXPECT_EQ(Squad_IsCharaEnlisted(9), 1);
  Run("chara_join 9 0\n");
  EXPECT_EQ(Squad_IsCharaEnlisted(9), 0);

  // Character 15 joins and goes into squad 1, slot 0. The remove command empties that slot, while
  // squad 0's slot 0 keeps character 3.
  Run("chara_join 15 1\nsquad_member 1 0 15\n");
  ASSERT_EQ(Squad_GetMember(1, 0), 15);
  Run("remove_charas_14_22\n");
  EXPECT_EQ(Squad_GetMember(1, 0), 0);
  EXPECT_EQ(Squad_GetMember(0, 0), 3) << "the others stay";
}

// ---- Squads ------------------------------------------------------------------------------------

TEST_F(AdvGameCommandTest, AllSquadsMoveOnlyThePlayerSquadsInUseAndClearTheirActedFlags) {
  Squad_SetActed(0, 1);
  Squad_SetPoint(1, 20);  // squad 1 holds nobody
  // 0xFFFF means every squad: squad 0 moves to 12 and its acted flag clears, while the empty squad
  // 1 stays at 20.
  Run("squad_point 0xFFFF 12\n");
  EXPECT_EQ(Squad_GetPoint(0), 12);
  EXPECT_EQ(Squad_HasActed(0), 0);
  EXPECT_EQ(Squad_GetPoint(1), 20);

  Squad_SetActed(0, 1);
  // Naming one squad moves it and keeps its acted flag. Squad 1, named directly, still stays
  // because nobody is in it.
  Run("squad_point 0 14\nsquad_point 1 14\n");
  EXPECT_EQ(Squad_GetPoint(0), 14);
  EXPECT_EQ(Squad_HasActed(0), 1) << "one squad keeps its acted flag";
  EXPECT_EQ(Squad_GetPoint(1), 20) << "a squad not in use stays";

  // For the acted flag, 0xFFFF sets it on every player squad, empty ones included.
  Run("squad_acted 0xFFFF 1\n");
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) EXPECT_EQ(Squad_HasActed(q), 1) << q;
}

// ---- Bases and facilities ----------------------------------------------------------------------

TEST_F(AdvGameCommandTest, TheOwnerCommandCapturesOrLosesABaseOrOnlyNamesItsOwner) {
  struct Case {
    int16_t base, owner;
    int owned;
  };
  // Base 1 is the player's at the start, base 2 is not.
  for (const Case& c : {Case{2, 1, 1}, Case{1, 3, 0}, Case{2, 4, 0}, Case{1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.base << " to " << c.owner);
    System_ResetGameState();
    const int owned_before = World_CountOwnedBases();
    Run("base_owner " + std::to_string(c.base) + " " + std::to_string(c.owner) + "\n");
    EXPECT_EQ(World_GetBaseOwner(c.base), c.owner);
    EXPECT_EQ(World_IsBaseOwned(c.base), c.owned);
    // Owner 1 is the player. Base 2 going to 1 adds an owned base and base 1 going to 3 loses one.
    // Base 2 going to 4 and base 1 going to 1 leave the count as it was, though the owner is still
    // recorded.
    const bool changed_hands = (c.base == 2) == (c.owner == 1);
    EXPECT_EQ(World_CountOwnedBases(), owned_before + (changed_hands ? (c.owned ? 1 : -1) : 0));
  }
}

TEST_F(AdvGameCommandTest, AFacilityIsBuiltAndRemovedWithItsCostBack) {
  const int before = World_CountFacilities(1);
  Run("facility_add 1 2 1\n");
  ASSERT_EQ(World_CountFacilities(1), before + 1);
  // A new facility takes the slot equal to the old count: it is added after the existing ones.
  const int16_t slot = static_cast<int16_t>(before);
  EXPECT_EQ(World_GetFacilityType(1, slot), 2);
  const int32_t stock = World_GetManaStock();
  Run("facility_remove 1 " + std::to_string(slot) + "\n");
  EXPECT_EQ(World_CountFacilities(1), before);
  // Removal gives mana back, so the stock can only rise or stay.
  EXPECT_GE(World_GetManaStock(), stock);
}

// ---- Operands out of range ---------------------------------------------------------------------

// Numbers the world has no place for change nothing and say so in the log.
TEST_F(AdvGameCommandTest, OutOfRangeOperandsAreIgnoredWithALogLine) {
  struct Case {
    const char* body;
    const char* log;
  };
  // stage_by_choice is run with no choice made, so row 0 is out of range. Squad slots above 2, map
  // point 250 and base 37 are refused.
  const Case cases[] = {
      {"battle_unit 6 1 2 3 4 5 6 7", "battle unit 6 out of range"},
      {"battle_unit -1 1 2 3 4 5 6 7", "battle unit -1 out of range"},
      {"stage_by_choice 1 2 3 4", "choice result for the stage 0 out of range"},
      {"map_view 250", "map point 250 out of range"},
      {"squad_point 60 5", "squad 60 out of range"},
      {"squad_acted 70 1", "squad 70 out of range"},
      {"scripted_battle 6 7 9 12 0 0 55 1 0xFFFF", "player squad 6 out of range"},
      {"squad_member 1 3 3", "squad slot 3 out of range"},
      {"base_owner 37 1", "base 37 refused"},
      {"facility_add 37 2 1", "base 37 refused"},
      {"facility_remove 1 12", "facility slot 12 refused"},
      {"story_value 14 1", "story value 14 refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The saved state and battle setup record 0 are copied byte for byte, with next_scene set to
    // -2. Each refused command must leave all three as they were, show no box and write its log
    // line.
    const SavedGameState saved = g_System.saved;
    const BattleSetupRecord setup = *System_GetBattleSetup(0);
    Fake().next_scene = -2;
    Run(std::string(c.body) + "\n");
    EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
    EXPECT_EQ(std::memcmp(&saved, &g_System.saved, sizeof saved), 0) << "the saved state is unchanged";
    EXPECT_EQ(std::memcmp(&setup, System_GetBattleSetup(0), sizeof setup), 0);
    EXPECT_EQ(Fake().next_scene, -2);
    EXPECT_EQ(boxes_.count(), 0u);
  }
}

TEST_F(AdvGameCommandTest, TheStageByChoiceReadsTheOperandOfTheChosenRow) {
  for (int16_t row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    Install(".script 0\nstage_by_choice 11 12 13 14\nend\n");
    Start(0);
    // The row is set after Start and before the Step that runs the command. Worked: row 2 picks
    // operand 12, which is stored as stage 11.
    rec().choice_result = row;
    Step();
    EXPECT_EQ(World_GetStageNo(), 10 + row - 1);
  }
}

// ---- Battles -----------------------------------------------------------------------------------

TEST_F(AdvGameCommandTest, TheBattleSetupCommandsFillRecord0AndAskForTheBattle) {
  // battle_setup 1 99 -5 40 gives first side 1, point -5 and script 40; the 99 is not checked. It
  // marks event battle 0 and asks for the battle scene.
  Run("battle_setup 1 99 -5 40\n");
  const BattleSetupRecord& s = *System_GetBattleSetup(0);
  EXPECT_EQ(s.first_side, 1);
  EXPECT_EQ(s.point, -5);
  EXPECT_EQ(s.script, 40);
  EXPECT_EQ(System_IsEventBattle(), 1);
  EXPECT_EQ(System_GetEventBattleNo(), 0);
  EXPECT_EQ(Fake().next_scene, SCENE_BATTLE);

  // The event battle is cleared and the sentinel reset, so event_battle 7 must set both again.
  System_ClearEventBattle();
  Fake().next_scene = -2;
  Run("event_battle 7\n");
  EXPECT_EQ(System_IsEventBattle(), 1);
  EXPECT_EQ(System_GetEventBattleNo(), 7);
  EXPECT_EQ(Fake().next_scene, SCENE_BATTLE);
}

// Operands: player squad, enemy template, player point, enemy point, kind, event,
// script, to battle, background.
TEST_F(AdvGameCommandTest, AScriptedBattleFillsTheBattleRequestAndAsksForTheBattle) {
  Run("scripted_battle 0 7 9 12 0 0 55 1 0xFFFF\n");
  const BattleRequest& b = *System_GetBattleRequest();
  const int16_t enemy = b.enemy_squad;
  // The enemy squad made from template 7 is numbered past the player squads.
  ASSERT_GE(enemy, PLAYER_SQUAD_MAX);
  EXPECT_EQ(Squad_GetTemplate(enemy), 7);
  EXPECT_EQ(Squad_GetMember(enemy, 0), 30);
  EXPECT_EQ(Squad_IsVisible(enemy), 1);
  EXPECT_EQ(Squad_GetPoint(enemy), 12);
  EXPECT_EQ(b.player_squad, 0);
  EXPECT_EQ(b.player_point, 9);
  EXPECT_EQ(b.enemy_point, 12);
  EXPECT_EQ(b.kind, 0);
  // Kind 0 means the player attacks, so the background is point 12's, 33. The scripted battle
  // marks event number -1 and leaves 55 as the adv script.
  EXPECT_EQ(b.background, kPointBackground) << "the player attacks: the enemy's point";
  EXPECT_EQ(Saved().start_view[0], kPointX);
  EXPECT_EQ(Saved().start_view[1], kPointY);
  EXPECT_EQ(System_IsEventBattle(), 1);
  EXPECT_EQ(System_GetEventBattleNo(), -1);
  EXPECT_EQ(System_GetAdvScript(), 55) << "the battle's end runs it";
  EXPECT_EQ(Fake().next_scene, SCENE_BATTLE);
  EXPECT_EQ(System_GetMapResume(), 0);
  EXPECT_EQ(System_IsBattleChain(), 0);
  EXPECT_EQ(World_IsMapHidden(), 0);
}

TEST_F(AdvGameCommandTest, AScriptedBattleVariants) {
  struct Case {
    const char* body;
    int16_t background, chain, request_state, map_resume, hidden, event, next_scene;
  };
  // Columns follow the Case fields. An event operand of 1 leaves the battle unmarked as an event
  // battle. A to-battle operand of 0 asks for no scene, so next_scene stays -2.
  const Case cases[] = {
      // The enemy attacks: the player's point, its view and background.
      {"scripted_battle 0 7 9 12 1 1 55 0 0xFFFF", 31, 0, 0, 1, 0, 0, -2},
      // The background given replaces the point's.
      {"scripted_battle 0 7 9 12 0 1 55 1 44", 44, 0, 0, 0, 0, 0, SCENE_BATTLE},
      // An elite enemy chains the battles.
      {"scripted_battle 0 8 9 12 0 1 55 1 0xFFFF", kPointBackground, 1, 2, 0, 0, 0, SCENE_BATTLE},
      // From point 0 the map board is hidden.
      {"scripted_battle 0 7 0 12 0 1 55 0 0xFFFF", kPointBackground, 0, 0, 1, 1, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Game state, event battle and request state are all reset, so each case starts from the same
    // place.
    System_ResetGameState();
    System_ClearEventBattle();
    System_SetBattleRequestState(0);
    Fake().next_scene = -2;
    Run(std::string(c.body) + "\n");
    EXPECT_EQ(System_GetBattleRequest()->background, c.background);
    EXPECT_EQ(System_IsBattleChain(), c.chain);
    EXPECT_EQ(System_GetBattleRequestState(), c.request_state);
    EXPECT_EQ(System_GetMapResume(), c.map_resume);
    EXPECT_EQ(World_IsMapHidden(), c.hidden);
    EXPECT_EQ(System_IsEventBattle(), c.event);
    EXPECT_EQ(Fake().next_scene, c.next_scene);
  }
  // The enemy attacks: the map opens on the player's point.
  System_ResetGameState();
  // The points are swapped here: the player stands on 12 and kind 1 means the enemy attacks, so
  // the view is point 12's and not point 9's.
  tables_.image.point(0, 9).x = 0;
  Run("scripted_battle 0 7 12 9 1 1 55 0 0xFFFF\n");
  EXPECT_EQ(Saved().start_view[0], kPointX);
  EXPECT_EQ(Saved().start_view[1], kPointY);
}

// ---- The scene after the script ----------------------------------------------------------------

TEST_F(AdvGameCommandTest, TheNextSceneCommandsChooseTheirSceneAndWhatFollowsIt) {
  struct Case {
    const char* body;
    int16_t scene;
    std::function<void()> check;
  };
  // The first operand of to_squad_edit picks the return scene: 0 ADV, 1 BATTLE, 2 MAP. Only 2 is
  // checked for also setting the script to 41 and the menu context to 0. to_ending records a game
  // clear.
  const Case cases[] = {
      {"to_title", SCENE_TITLE, [] {}},
      {"to_movie 12", SCENE_OPENING, [] { EXPECT_EQ(System_GetScriptAfterMovie(), 12); }},
      {"to_ending 30", SCENE_ENDING,
       [] {
         EXPECT_EQ(System_GetScriptAfterEnding(), 30);
         EXPECT_EQ(System_GetClearCount(), 1) << "the game clear is recorded";
       }},
      {"to_status 3 40", SCENE_STATUS,
       [] {
         EXPECT_EQ(System_GetMenuChara(), 3);
         EXPECT_EQ(System_GetMenuContext(), 3);
         EXPECT_EQ(System_GetReturnScene(), SCENE_ADV);
         EXPECT_EQ(System_GetAdvScript(), 40);
       }},
      {"to_squad_edit 0 41", SCENE_SQUAD_EDIT, [] { EXPECT_EQ(System_GetReturnScene(), SCENE_ADV); }},
      {"to_squad_edit 1 41", SCENE_SQUAD_EDIT, [] { EXPECT_EQ(System_GetReturnScene(), SCENE_BATTLE); }},
      {"to_squad_edit 2 41", SCENE_SQUAD_EDIT,
       [] {
         EXPECT_EQ(System_GetReturnScene(), SCENE_MAP);
         EXPECT_EQ(System_GetAdvScript(), 41);
         EXPECT_EQ(System_GetMenuContext(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Fake().next_scene = -2;
    // The context is set to 9 first, so a command that writes it can be seen.
    System_SetMenuContext(9);
    Run(std::string(c.body) + "\n");
    EXPECT_EQ(Fake().next_scene, c.scene);
    c.check();
  }
}

TEST_F(AdvGameCommandTest, TheNextSceneCommandsEndTheSkip) {
  for (const char* body : {"to_title", "to_movie 12", "to_ending 30"}) {
    SCOPED_TRACE(body);
    Install(std::string(".script 0\n") + body + "\nend\n");
    Start(0);
    // The skip is started after Start, so it is on when the command runs, and each of these
    // commands must turn it off.
    Adv_StartSkip();
    ASSERT_EQ(rec().skip, 1);
    Step();
    EXPECT_EQ(rec().skip, 0);
  }
}

// ---- Shared with the map's interpreter ---------------------------------------------------------

TEST_F(AdvGameCommandTest, TheMapLocationIsThePointsViewPosition) {
  // pos is filled with 7 so the writes show. The call returns the pointer it was given, and point
  // numbers -1 and 250 both give (0, 0).
  int32_t pos[2] = {7, 7};
  EXPECT_EQ(Map_GetLocationPos(pos, 12), pos);
  EXPECT_EQ(pos[0], kPointX);
  EXPECT_EQ(pos[1], kPointY);
  for (int16_t bad : {-1, 250}) {
    SCOPED_TRACE(bad);
    pos[0] = pos[1] = 7;
    Map_GetLocationPos(pos, bad);
    EXPECT_EQ(pos[0], 0);
    EXPECT_EQ(pos[1], 0);
  }
}

TEST_F(AdvGameCommandTest, TheSharedHandlersTakeTheOperandsAlone) {
  // The handler gets just the operand bytes. The first two hold 3, so only training 3 is unlocked
  // and 4 is not.
  const uint8_t ops[4] = {3, 0, 0xFF, 0xFF};
  Adv_OpUnlockTraining(ops);
  EXPECT_EQ(World_IsTrainingUnlocked(3), 1);
  EXPECT_EQ(World_IsTrainingUnlocked(4), 0);
  Squad_EnlistChara(16);
  Squad_SetMember(1, 1, 16);
  ASSERT_EQ(Squad_GetMember(1, 1), 16);
  // The remove handler is given nullptr and still works, so it reads no operands.
  Adv_OpRemoveCharas14To22(nullptr);
  EXPECT_EQ(Squad_GetMember(1, 1), 0);
}

}  // namespace
