// Squads and the roster on table fixtures: members with their reverse links, the
// squad's point and in-use word, enemy squads from data14 templates, player squads
// from the static templates, enlisting, the formation and the attack test.
#include <string>
#include <vector>

#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

// Each test starts from CoreTest's state, with characters 27, 28 and 29 and squad templates 7 and
// 8 written into the table image, loaded, and every character reset.
class SquadTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Each of characters 27 to 29 gets values that scale with its number, so a result shows which
    // character it came from: base hp 10 * c gives the 270 read back for character 27, and
    // worth[0] of 100 * c gives the 2700 + 2800 worth of template 7.
    for (int16_t c : {27, 28, 29}) {
      CharaClassRecord& k = tables_.image.class_of(c);
      k.worth[0] = 100 * c;
      k.worth[1] = 1000 * c;
      tables_.image.base(0, c).chara_class = 1;
      tables_.image.base(0, c).hp = 10 * c;
      tables_.image.base(0, c).faction = 4;
    }
    // Template 7 fills slots 0 and 1 and sets every scalar that the enemy test reads back.
    // Template 8 fills only slot 2, so its member is expected in slot 2 of its squad.
    SquadTemplate& t = tables_.image.squad_template(7);
    t.member[0] = 27;
    t.member[1] = 28;
    t.ai_type = 3;
    t.destination = 41;
    t.retreat_destination = 42;
    t.wait_turns = 2;
    t.retreat_wait_turns = 5;
    t.battle_bgm = 2;
    t.elite = 1;
    t.chain_battle = 1;
    tables_.image.squad_template(8).member[2] = 29;
    // The table edits above come before this call. The attack test edits the image again and calls
    // LoadTables again before it reads anything.
    LoadTables(tables_);
    Chara_ResetAll();
  }
  // Puts a present party character into a slot.
  void Place(int16_t squad, int16_t slot, int16_t chara) {
    // The character is enlisted first because Squad_SetMember treats a character who is not
    // present as an empty slot.
    Squad_EnlistChara(chara);
    Squad_SetMember(squad, slot, chara);
  }
  void ExpectAt(int16_t chara, int16_t squad, int16_t slot) {
    // Checks both directions: the character's own squad and slot, and, for a real squad, that the
    // squad's slot holds that character. A squad of -1 with a slot of -1 means the character is in
    // no squad.
    EXPECT_EQ(Chara_GetSquad(chara), squad) << chara;
    EXPECT_EQ(Chara_GetSlot(chara), slot) << chara;
    if (squad >= 0) {
      EXPECT_EQ(Squad_GetMember(squad, slot), chara);
    }
  }
  test::TableFixture tables_;
};

TEST_F(SquadTest, PuttingAMemberOfAnotherSquadIntoAnOccupiedSlotSwapsThem) {
  // Character 3 holds squad 0 slot 0 and character 5 holds squad 1 slot 2. Putting 5 into 3's slot
  // sends 3 to the place 5 left.
  Place(0, 0, 3);
  Place(1, 2, 5);
  Squad_SetPoint(1, 17);
  Squad_SetMember(0, 0, 5);
  ExpectAt(5, 0, 0);
  ExpectAt(3, 1, 2);
  // Within one squad too.
  Place(0, 1, 7);
  // Moving 5 from slot 0 to slot 1 of the same squad swaps it with 7, so 7 ends up in slot 0.
  Squad_SetMember(0, 1, 5);
  ExpectAt(5, 0, 1);
  ExpectAt(7, 0, 0);
  // The same character again changes nothing.
  Squad_SetMember(0, 1, 5);
  ExpectAt(5, 0, 1);
}

TEST_F(SquadTest, AReverseLinkTheSquadDoesNotConfirmNamesNoSlot) {
  // A character's reverse link counts only if the named slot really holds that character. Here the
  // slot holds 3, so moving 5 to squad 2 leaves 3 where it is instead of swapping.
  Place(1, 0, 3);
  Squad_EnlistChara(5);
  Chara(5).squad = 1;  // a stale link: squad 1 slot 0 holds 3
  Chara(5).slot = 0;
  Squad_SetMember(2, 0, 5);
  ExpectAt(5, 2, 0);
  ExpectAt(3, 1, 0);
}

TEST_F(SquadTest, LeavingAndJoiningMoveThePointAndTheInUseWord) {
  // Character 3 moves from squad 2, which has point 33, into empty squad 3. Squad 3 becomes in use
  // with point 33, and squad 2 clears its in-use word, with its point read back as 9.
  Place(2, 1, 3);
  EXPECT_EQ(Squad_IsInUse(2), 1);
  Squad_SetPoint(2, 33);
  // An empty squad that takes a member of another squad takes that squad's point.
  Squad_SetMember(3, 0, 3);
  EXPECT_EQ(Squad_IsInUse(3), 1);
  EXPECT_EQ(Squad_GetPoint(3), 33);
  EXPECT_EQ(Squad_IsInUse(2), 0) << "its last member left";
  EXPECT_EQ(Squad_GetPoint(2), 9);
  // An absent character empties the slot.
  Squad_SetMember(3, 1, 12);
  EXPECT_EQ(Squad_GetMember(3, 1), 0);
  // The absent character 12 displaces 3, who loses both links. Squad 3 ends with no members, not
  // in use, and with point 9 again.
  Squad_SetMember(3, 0, 12);
  EXPECT_EQ(Squad_GetMember(3, 0), 0);
  ExpectAt(3, -1, -1);
  EXPECT_EQ(Squad_IsInUse(3), 0);
  EXPECT_EQ(Squad_GetPoint(3), 9);
  EXPECT_EQ(Squad_CountMembers(3), 0);
}

TEST_F(SquadTest, TheExtraSquadsTakeOnlySlotOne) {
  // Character 5 is not yet enlisted when squad 4 refuses it. After enlisting, squad 0 takes 5 in
  // its first free slot, slot 0, and the call returns 1.
  Place(4, 1, 3);
  EXPECT_EQ(Squad_AddCharaToFreeSlot(4, 5), 0);
  EXPECT_EQ(Squad_GetMember(4, 0), 0);
  Squad_EnlistChara(5);
  EXPECT_EQ(Squad_AddCharaToFreeSlot(0, 5), 1);
  ExpectAt(5, 0, 0);
  EXPECT_EQ(Chara_IsBoss(3), 1) << "a member of squad 4 fights as a boss";
}

TEST_F(SquadTest, AnEnemySquadIsMadeOnceFromItsTemplateWithFreshMembers) {
  // The first enemy squad made from template 7 is expected to be 6. Faction 4 comes from the
  // members' base records, not from the template.
  const int16_t q = Squad_CreateEnemy(7);
  ASSERT_EQ(q, 6);
  ExpectAt(27, 6, 0);
  ExpectAt(28, 6, 1);
  EXPECT_EQ(Squad_GetTemplate(q), 7);
  EXPECT_EQ(Squad_GetAiType(q), 3);
  EXPECT_EQ(Squad_GetDestination(q), 41);
  EXPECT_EQ(Squad_GetRetreatDestination(q), 42);
  EXPECT_EQ(Squad_GetBattleBgm(q), 2);
  EXPECT_EQ(Squad_IsElite(q), 1);
  EXPECT_EQ(Squad_GetChainBattle(q), 1);
  EXPECT_EQ(Squad_GetFaction(q), 4);
  EXPECT_EQ(Squad_CreateEnemy(7), q) << "in use: the same squad";
  EXPECT_EQ(Squad_FindByTemplate(7), q);
  // Template 7's worth is the sum of worth[0] over its members: 100 * 27 + 100 * 28.
  EXPECT_EQ(Squad_GetTemplateWorth(7), 2700 + 2800);
  // A beaten member comes back with its base values when the squad is made again.
  Chara_SetHp(27, 1);
  // A low hp and a roster number of 0 stand for a beaten member. Clearing both slots frees the
  // squad, and making the squad again reuses squad 6 and restores hp 270 (10 * 27) and roster
  // number 27.
  Chara_SetRosterNo(27, 0);
  Squad_SetMember(q, 0, 0);
  Squad_SetMember(q, 1, 0);
  EXPECT_EQ(Squad_IsInUse(q), 0);
  EXPECT_EQ(Squad_CreateEnemy(7), q);
  EXPECT_EQ(Chara_GetHp(27), 270);
  EXPECT_EQ(Chara_GetRosterNo(27), 27);
  // Template 8 takes the next free squad, 7, and keeps its member in slot 2, the slot the template
  // uses.
  EXPECT_EQ(Squad_CreateEnemy(8), 7);
  ExpectAt(29, 7, 2);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(SquadTest, NoFreeEnemySquadShowsTheBoxAndAsksForTheEnd) {
  // Marking every squad from PLAYER_SQUAD_MAX upward as in use leaves no enemy squad free.
  for (int16_t q = PLAYER_SQUAD_MAX; q < SQUAD_MAX; ++q) g_System.saved.squads[q].in_use = 1;
  EXPECT_EQ(Squad_CreateEnemy(7), -1);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "部隊が一杯で敵が作れません");
  EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
  EXPECT_EQ(boxes_.boxes()[0].buttons, host::dialog::Buttons::Ok);
  EXPECT_EQ(Count("LibD3D_ResetDevice(1)"), 1);
  EXPECT_EQ(System_GetExitState(), 2);
  EXPECT_EQ(Chara_GetSquad(27), -1) << "nobody was placed";
}

TEST_F(SquadTest, EnlistingWithoutRoomShowsItsBoxAndAsksForTheEnd) {
  struct Case {
    int16_t squad;
    const char* text;
  };
  // A squad of -1 asks for any player squad. Each case gets its own message text.
  for (const Case c : {Case{2, "特定部隊へのキャラ追加で、空きがありません"},
                       Case{-1, "自動部隊キャラ追加で、空きがありません"}}) {
    SCOPED_TRACE(c.squad);
    boxes_.clear();
    // Each case leaves the exit state at 2 and a box shown, so both are reset before the next
    // case.
    g_System.exit_state = 0;
    // Writing 100 into every slot of every player squad makes each of them full.
    for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q)
      for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) g_System.saved.squads[q].member[k] = 100;
    Squad_EnlistCharaToSquad(5, c.squad);
    // The character is enlisted and given its roster number even though no slot takes it.
    EXPECT_EQ(Squad_IsCharaEnlisted(5), 1);
    EXPECT_EQ(Chara_GetRosterNo(5), 5);
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.text_utf8(0), c.text);
    EXPECT_EQ(boxes_.boxes()[0].buttons, host::dialog::Buttons::YesNo);
    EXPECT_EQ(System_GetExitState(), 2);
  }
  // With room: the first player squad that has it.
  g_System.saved.squads[3].member[2] = 0;
  // Only squad 3 slot 2 is free, so automatic enlisting of 7 must land there.
  boxes_.clear();
  Squad_EnlistCharaToSquad(7, -1);
  ExpectAt(7, 3, 2);
  EXPECT_EQ(boxes_.count(), 0u);
}

// Joining again changes nothing for a character who stands in a player squad: the
// first squad of a new game keeps 3, 7 and 5 where they are, with no gap and nobody
// sent to squad 1. One in an enemy squad, or asked into another squad, moves.
TEST_F(SquadTest, ACharacterInAPlayerSquadWhoJoinsAgainStaysWhereHeStands) {
  Place(0, 0, 3);
  Place(0, 1, 7);
  Place(0, 2, 5);
  // Auto-enlisting again must leave each of the three in place.
  for (int16_t c : {3, 5, 7}) Squad_EnlistCharaToSquad(c, -1);
  ExpectAt(3, 0, 0);
  ExpectAt(7, 0, 1);
  ExpectAt(5, 0, 2);
  for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) EXPECT_EQ(Squad_GetMember(1, k), 0) << k;
  Squad_EnlistCharaToSquad(7, 0);
  ExpectAt(7, 0, 1);
  EXPECT_EQ(boxes_.count(), 0u);

  // Asking for squad 2 moves 7 to that squad's first free slot, slot 0, and leaves slot 1 of squad
  // 0 empty.
  Squad_EnlistCharaToSquad(7, 2);
  ExpectAt(7, 2, 0);
  EXPECT_EQ(Squad_GetMember(0, 1), 0);
  // Character 9 starts in squad 8. Automatic enlisting moves 9 into squad 0's first free slot, the
  // slot 1 that 7 left.
  Place(8, 1, 9);
  Squad_EnlistCharaToSquad(9, -1);
  ExpectAt(9, 0, 1);
}

TEST_F(SquadTest, DismissingEmptiesTheSlotAndTheWords) {
  Place(1, 0, 14);
  Place(2, 2, 22);
  Place(2, 1, 23);
  // Both ends are cleared: 14 and 22 lose their slots, while 23 stays.
  Squad_RemoveCharas14To22();
  EXPECT_EQ(Squad_GetMember(1, 0), 0);
  EXPECT_EQ(Squad_GetMember(2, 2), 0);
  ExpectAt(23, 2, 1);
  // Dismissing clears the slot link, the enlisted word and the roster number.
  Squad_DismissChara(23);
  ExpectAt(23, -1, -1);
  EXPECT_EQ(Squad_IsCharaEnlisted(23), 0);
  EXPECT_EQ(Chara_GetRosterNo(23), 0);
}

TEST_F(SquadTest, MembersLevelsRiseByTheStepWhenRelative) {
  // Both classes get growth table 1.
  for (int16_t c : {3, 5}) g_CharaClassRecords[c].growth_table = 1;
  Place(0, 0, 3);
  Place(0, 2, 5);
  Chara(3).level = 4;
  Chara(5).level = 9;
  // With the relative flag set to 1, step 2 raises levels 4 and 9 to 6 and 11. With the flag at 0,
  // both levels are set to 2.
  Squad_SetMembersLevel(0, 2, 1);
  EXPECT_EQ(Chara_GetLevel(3), 6);
  EXPECT_EQ(Chara_GetLevel(5), 11);
  Squad_SetMembersLevel(0, 2, 0);
  EXPECT_EQ(Chara_GetLevel(3), 2);
  EXPECT_EQ(Chara_GetLevel(5), 2);
}

TEST_F(SquadTest, TheFormationComesBackAsItWasSaved) {
  Place(0, 0, 3);
  Place(1, 1, 5);
  Place(4, 1, 7);
  Squad_SetPoint(0, 20);
  Squad_SetPoint(4, 21);
  // The save takes the members and points of every squad. The swap, the removal and the point
  // change made after it must all be undone by the restore.
  Squad_SaveFormation();
  Squad_SetMember(0, 0, 7);
  Squad_SetMember(1, 1, 0);
  Squad_SetPoint(0, 30);
  Squad_RestoreFormation();
  ExpectAt(3, 0, 0);
  ExpectAt(5, 1, 1);
  ExpectAt(7, 4, 1);
  EXPECT_EQ(Squad_GetPoint(0), 20);
  EXPECT_EQ(Squad_GetPoint(4), 21);
  EXPECT_EQ(g_System.saved.saved_formation_members[4], 5);
  EXPECT_EQ(g_System.saved.saved_formation_members[12], 7);
}

TEST_F(SquadTest, SearchesFindSquadsInUseOnAPointVisibleOnesFirst) {
  Place(2, 0, 3);
  Squad_SetPoint(2, 12);
  ASSERT_EQ(Squad_CreateEnemy(7), 6);
  ASSERT_EQ(Squad_CreateEnemy(8), 7);
  Squad_SetPoint(6, 12);
  Squad_SetPoint(7, 12);
  // Squads 6 and 7 stand on point 12 with 7 visible, so the enemy search returns 7. Once 7 is
  // hidden, the search falls back to 6.
  Squad_SetVisible(7, 1);
  EXPECT_EQ(Squad_FindPlayerAt(12), 2);
  EXPECT_EQ(Squad_FindEnemyAt(12), 7);
  Squad_SetVisible(7, 0);
  EXPECT_EQ(Squad_FindEnemyAt(12), 6);
  EXPECT_EQ(Squad_AnyAtPoint(12, 0), 1);
  EXPECT_EQ(Squad_AnyAtPoint(13, 1), 0);
  EXPECT_EQ(Squad_IsAtPoint(6, 12), 1);
  EXPECT_EQ(Squad_FindByTemplate(9), -1);
}

TEST_F(SquadTest, WaitsCountUpToTheirTurns) {
  // Three ticks leave wait_count at 2, the wait-turn count: the count stops at its limit.
  // Retreating switches the limit to retreat_wait_turns, 4, which is not yet reached.
  Squad_SetWaitTurns(6, 2);
  g_System.saved.squads[6].retreat_wait_turns = 4;
  for (int i = 0; i < 3; ++i) Squad_TickWait(6);
  EXPECT_EQ(g_System.saved.squads[6].wait_count, 2);
  EXPECT_EQ(Squad_IsWaitOver(6), 1);
  Squad_SetRetreating(6, 1);
  EXPECT_EQ(Squad_IsWaitOver(6), 0);
}

TEST_F(SquadTest, ASquadIsOutOfAttacksWhenNeitherTheFrontNorTheBackCanAttack) {
  // Skill 40 kind 7 with a value, 41 kind 3, 42 kind 8 without a value.
  tables_.image.skill(40) = SkillRecord{};
  tables_.image.skill(40).kind = 7;
  tables_.image.skill(40).percent = 100;
  tables_.image.skill(41).kind = 3;
  tables_.image.skill(41).percent = 100;
  tables_.image.skill(42).kind = 8;
  // List 2's tier 2 begins at entry 60, so back positions 0, 1 and 2 reach skills 40, 41 and 42.
  SkillList& list = tables_.image.skill_lists[2];
  list.entry[60] = {40, 1};
  list.entry[61] = {41, 1};
  list.entry[62] = {42, 1};
  tables_.image.class_of(5).skill_list = 2;
  tables_.image.class_of(3).skill_list = 2;
  LoadTables(tables_);
  // The class records are reloaded after LoadTables so that characters 3 and 5 pick up skill list
  // 2.
  Chara_LoadClassRecord(3);
  Chara_LoadClassRecord(5);
  Place(0, 0, 3);
  Place(0, 2, 5);
  struct Case {
    int16_t front_uses, back_pos, back_uses;
    int want;
  };
  const Case cases[] = {
      {1, 0, 0, 0},   // the front can still attack
      {0, 0, 0, 1},   // the back's skill has no uses left
      {0, 0, 2, 0},   // an attacking kind with uses
      {0, 1, 2, 1},   // a kind that does not attack
      {0, 2, 2, 1},   // no value
      {0, -1, 2, 1},  // an empty back slot has no skill
  };
  for (const Case& c : cases) {
    // front_uses sets character 3's first skill uses. back_pos and back_uses set character 5's
    // tier 2 slot 0, its position and its uses.
    Chara(3).uses[0][0] = c.front_uses;
    Chara(5).skill[2][0] = c.back_pos;
    Chara(5).uses[2][0] = c.back_uses;
    EXPECT_EQ(Squad_IsOutOfAttacks(0), c.want) << c.front_uses << "/" << c.back_pos << "/" << c.back_uses;
  }
  Squad_RecoverMembers(0);
  EXPECT_EQ(Chara(3).uses[0][0], 0) << "skill 0 has no uses to give";
}

TEST_F(SquadTest, SquadAndSlotNumbersOutsideTheirRangesAreRefused) {
  Squad_EnlistChara(3);
  // Squad 60 and slot 3 are outside their ranges, and so is squad -1, so 3 stays in no squad.
  Squad_SetMember(60, 0, 3);
  Squad_SetMember(0, 3, 3);
  Squad_SetMember(-1, 0, 3);
  ExpectAt(3, -1, -1);
  EXPECT_EQ(Squad_GetMember(60, 0), 0);
  EXPECT_EQ(Squad_IsInUse(-1), 0);
  Squad_SetPoint(70, 4);
  Squad_SetSlotLocked(0, 5, 1);
  EXPECT_EQ(Squad_IsSlotLocked(0, 5), 0);
  // Template number 256 is refused with -1.
  EXPECT_EQ(Squad_CreatePlayer(256), -1);
}

TEST_F(SquadTest, PlayerTemplateOnePutsCharacterOneIntoTheFirstFreeSquad) {
  Squad_EnlistChara(1);
  Place(0, 0, 3);
  // Squad 0 holds 3, so player template 1 places character 1 in the first free squad, squad 1,
  // slot 0.
  EXPECT_EQ(Squad_CreatePlayer(1), 1);
  ExpectAt(1, 1, 0);
  EXPECT_EQ(Squad_GetAiType(1), 0);
  EXPECT_EQ(Squad_CreatePlayer(2), 2) << "an empty template finds the squad and places nobody";
  EXPECT_EQ(Squad_IsInUse(2), 0);
}

}  // namespace
