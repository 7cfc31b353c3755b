// The skill screen as a scene: the opening cascade, the ways out of each context,
// member navigation, the detail with its set-active button, and placing a new skill
// after a level-up (automatically, by choice, only over its series, or given up).
#include "screens/skill/skill_screen.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "tests/screens/skill_fixture.h"

namespace {

constexpr int16_t kChara = 12;
constexpr int16_t kHero = 2;  // learns the story skills
constexpr int16_t kReturnScene = SCENE_MAP;

class SkillScreen : public SkillTest {
 protected:
  // Every test starts with character 12 holding entries 0 and 1 in tier 0 and entry 30 in tier 1,
  // and with the map as the scene that contexts other than squad edit return to.
  void SetUp() override {
    SkillTest::SetUp();
    System_SetReturnScene(kReturnScene);
    Chara(kChara);
    Slot(kChara, 0, 0, 0);
    Slot(kChara, 0, 1, 1);
    Slot(kChara, 1, 0, 30);
  }
  // Clicks a slot in the main input and runs the detail's spin.
  void OpenSlot(int tier, int slot) {
    Click(RowX(tier, slot), RowY(tier, slot));
    RunUntil(Skill_StepDetail, 20);
  }
  // The detail's offsets summed: 315+47+28 = 390 and 4+404+13 = 421.
  static int32_t SetActiveX() { return 315 + 47 + 28; }
  static int32_t SetActiveY() { return 4 + 404 + 13; }
};

TEST_F(SkillScreen, TheOpeningCascadeEndsWithEverythingInPlace) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  EXPECT_EQ(t_->step, Skill_StepMain);
  EXPECT_EQ(t_->chara.x, SKILL_CHARA_REST_X);
  for (int tier = 0; tier < SKILL_TIERS; ++tier)
    for (int j = 0; j < SKILL_SLOTS; ++j) {
      EXPECT_EQ(t_->tiers[tier].rows[j].x, SKILL_ROW_REST_X);
      // Rows rest 150 apart per tier and 50 per slot: tier 1, slot 2 sits at 25+150+100 = 275.
      EXPECT_EQ(t_->tiers[tier].rows[j].y, 25 + 150 * tier + 50 * j);
    }
  EXPECT_EQ(t_->tiers[0].rows[0].skill, SkillAt(0));
  EXPECT_EQ(t_->tiers[0].rows[1].skill, SkillAt(1));
  EXPECT_EQ(t_->tiers[0].rows[2].skill, -1);
  EXPECT_EQ(t_->tiers[1].rows[0].skill, SkillAt(30));
  // Only slot 0 is active, since active_slot is 0 in the fresh record.
  EXPECT_TRUE(t_->tiers[0].rows[0].active);
  EXPECT_FALSE(t_->tiers[0].rows[1].active);
}

TEST_F(SkillScreen, LeavingGoesWhereTheContextSays) {
  // Only squad edit returns to a scene of its own; the map context, none and an unknown 9 all go
  // to the return scene.
  struct Case {
    int16_t context;
    int16_t scene;
  } cases[] = {{SKILL_FROM_SQUAD_EDIT, SCENE_SQUAD_EDIT},
               {SKILL_FROM_MAP_SQUAD, kReturnScene},
               {SKILL_FROM_NOTHING, kReturnScene},
               {9, kReturnScene}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    Open(c.context, kChara);
    RightClick();
    EXPECT_EQ(TakeRequest(), c.scene);
    EXPECT_EQ(t_->step, Skill_StepNone);
    // Destroys the task so that the next case's Open builds a new screen.
    Task_DestroyAll();
  }
}

TEST_F(SkillScreen, AloneOrInNoSquadThereIsNoNavigation) {
  for (bool in_squad : {false, true}) {
    SCOPED_TRACE(in_squad);
    // Chara resets the squad to -1; the second pass puts the character alone in squad 0, which
    // still gives no navigation.
    Chara(kChara);
    if (in_squad) Squad(0, 0, kChara, 0);
    Open(SKILL_FROM_SQUAD_EDIT, kChara);
    EXPECT_EQ(t_->navigation, 0);
    EXPECT_FALSE(Shown(t_->controls[SKILL_NAV_LEFT]));
    Release(205);
    Release(203);
    Click(SKILL_NAV_LEFT_X + 5, SKILL_NAV_Y + 5);
    EXPECT_EQ(TakeRequest(), -1);
    Task_DestroyAll();
  }
}

TEST_F(SkillScreen, MembersAreFoundAroundTheSquadWithWrap) {
  Chara(14);
  Chara(16);
  // Next and previous skip empty places (0) and wrap around: with 14, 0 and 12, both directions
  // from 12 find 14, and a lone member finds 0.
  struct Case {
    int16_t members[3];
    int16_t chara, next, prev;
  } cases[] = {
      {{kChara, 14, 16}, kChara, 14, 16},
      {{kChara, 14, 16}, 16, kChara, 14},
      {{14, 0, kChara}, kChara, 14, 14},
      {{0, kChara, 0}, kChara, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chara);
    Squad(3, c.members[0], c.members[1], c.members[2]);
    EXPECT_EQ(Skill_FindNextMember(c.chara), c.next);
    EXPECT_EQ(Skill_FindPrevMember(c.chara), c.prev);
  }
  EXPECT_EQ(Skill_FindNextMember(20), 0);  // in no squad
}

TEST_F(SkillScreen, TheArrowsAndTheKeysShowTheOtherMembers) {
  Chara(14);
  Squad(2, kChara, 14, 0);
  struct Case {
    int how;  // 0 Right, 1 Left, 2 the right arrow
  } cases[] = {{0}, {1}, {2}};
  // 14 is the only other member, so Right (205), Left (203) and the right arrow all reach it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open(SKILL_FROM_SQUAD_EDIT, kChara);
    EXPECT_EQ(t_->navigation, 1);
    if (c.how == 0) Release(205);
    if (c.how == 1) Release(203);
    if (c.how == 2) Click(SKILL_NAV_RIGHT_X + 5, SKILL_NAV_Y + 5);
    // Moving to a member asks for the skill scene again with the menu character changed, rather
    // than changing the shown character inside the task.
    EXPECT_EQ(TakeRequest(), SCENE_SKILL);
    EXPECT_EQ(System_GetMenuChara(), 14);
    Task_DestroyAll();
  }
}

TEST_F(SkillScreen, TheStatusButtonOpensTheStatusScreenOfTheCharacter) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  // The status button's point: 25+147+10 = 182 and 54+195+10 = 259.
  Click(25 + 147 + 10, 54 + 195 + 10);
  EXPECT_EQ(TakeRequest(), SCENE_STATUS);
  EXPECT_EQ(System_GetMenuChara(), kChara);
}

TEST_F(SkillScreen, AnEmptySlotDoesNothing) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  // Slot 2 of tier 0 is empty after SetUp.
  Click(RowX(0, 2), RowY(0, 2));
  EXPECT_EQ(t_->step, Skill_StepMain);
  EXPECT_EQ(TakeRequest(), -1);
  EXPECT_TRUE(Shown(t_->highlight));
}

TEST_F(SkillScreen, TheSetActiveButtonMakesTheSlotActive) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  OpenSlot(0, 1);
  // Opening a detail warps the pointer onto its set-active button, (390, 421).
  EXPECT_EQ(g_System.warp_x, SetActiveX());
  EXPECT_EQ(g_System.warp_y, SetActiveY());
  EXPECT_TRUE(Shown(t_->detail.obj[SKILL_DETAIL_SET_ACTIVE]));
  // While a detail is open the character frame is dimmed to red 128; back in the main step it is
  // 255 again.
  EXPECT_EQ(t_->chara.obj[SKILL_CHARA_FRAME].red, 128);
  Click(SetActiveX(), SetActiveY());
  EXPECT_EQ(g_CharaTable[kChara].active_slot[0], 1);
  EXPECT_TRUE(t_->tiers[0].rows[1].active);
  EXPECT_FALSE(t_->tiers[0].rows[0].active);
  EXPECT_EQ(g_System.warp_x, RowX(0, 1));  // back where the slot was clicked
  RunUntil(Skill_StepMain, 20);
  EXPECT_EQ(t_->chara.obj[SKILL_CHARA_FRAME].red, 255);
  // Cancel closes a detail without changing anything.
  OpenSlot(0, 0);
  RightClick();
  RunUntil(Skill_StepMain, 20);
  EXPECT_EQ(g_CharaTable[kChara].active_slot[0], 1);
  EXPECT_EQ(TakeRequest(), -1);
}

TEST_F(SkillScreen, WithoutButtonsAnyClickClosesTheDetail) {
  // With only entry 0 slotted, character 40's detail has no set-active button and asks for no
  // warp, so a click where the button would be only closes it and leaves active_slot at 0.
  constexpr int16_t kOther = 40;
  Chara(kOther);
  Slot(kOther, 0, 0, 0);
  Open(SKILL_FROM_SQUAD_EDIT, kOther);
  OpenSlot(0, 0);
  EXPECT_FALSE(Shown(t_->detail.obj[SKILL_DETAIL_SET_ACTIVE]));
  EXPECT_EQ(g_System.warp_request, 0);
  Click(SetActiveX(), SetActiveY());
  EXPECT_EQ(t_->step, Skill_StepDetailClose);
  RunUntil(Skill_StepMain, 20);
  EXPECT_EQ(g_CharaTable[kOther].active_slot[0], 0);
}

TEST_F(SkillScreen, PagesTurnOnlyWithinTheirCount) {
  // Prev on page 1 and next on page 2 change nothing, while each real turn runs steps that end
  // back in the detail step.
  Skill(SkillAt(0)).page_set = 1;  // two pages
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  OpenSlot(0, 0);
  const DispObj& prev = t_->detail.obj[SKILL_DETAIL_PREV];
  const DispObj& next = t_->detail.obj[SKILL_DETAIL_NEXT];
  // Click points lie 10 pixels inside each arrow's top-left corner, its position minus its origin.
  const int32_t px = static_cast<int32_t>(prev.pos_x - prev.origin_x) + 10,
                py = static_cast<int32_t>(prev.pos_y - prev.origin_y) + 10;
  const int32_t nx = static_cast<int32_t>(next.pos_x - next.origin_x) + 10,
                ny = static_cast<int32_t>(next.pos_y - next.origin_y) + 10;
  Click(px, py);
  EXPECT_EQ(t_->page, 1);
  EXPECT_EQ(t_->step, Skill_StepDetail);
  Click(nx, ny);
  EXPECT_EQ(t_->page, 2);
  RunUntil(Skill_StepDetail, 40);
  Click(nx, ny);
  EXPECT_EQ(t_->page, 2);
  EXPECT_EQ(t_->step, Skill_StepDetail);
  Click(px, py);
  EXPECT_EQ(t_->page, 1);
  RunUntil(Skill_StepDetail, 40);
  // Back on page 1 the detail's own counter reads 0: it counts pages from 0 while t_->page counts
  // from 1.
  EXPECT_EQ(t_->detail.page, 0);
}

// ---- After a level-up ---------------------------------------------------------------

class SkillLevelUp : public SkillScreen {
 protected:
  // Runs the notices to the new skill's detail and through it to the placement.
  void ToPlacement() {
    RunUntil(Skill_StepSkillNotice, 10);
    // The notice takes the cancel only in phase 2; the first right click closes it, the second
    // closes the new skill's detail.
    for (int f = 0; f < 60 && t_->phase != 2; ++f) Frame();
    RightClick();
    RunUntil(Skill_StepNewSkillDetail, 60);
    RightClick();
    ASSERT_EQ(t_->step, Skill_StepPlaceNewSkill);
    // The placement step passes within 20 frames into the step the plan chose.
    for (int f = 0; f < 20 && t_->step == Skill_StepPlaceNewSkill; ++f) Frame();
  }
};

TEST_F(SkillLevelUp, NoNavigationNoStatusButtonAndAClickOutsideLeaves) {
  Chara(14);
  Squad(1, kChara, 14, 0);
  // Pushed before the Open, 14 is shown first and 12 waits behind it.
  System_PushMenuCharaQueue(14);
  Open(SKILL_FROM_LEVEL_UP, kChara);  // queued behind 14: the queue pops 14 first
  EXPECT_EQ(t_->chara_no, 14);
  ASSERT_EQ(t_->step, Skill_StepSkillNotice);  // no new skill at this level
  for (int f = 0; f < 30 && t_->phase != 2; ++f) Frame();
  RightClick();
  RunUntil(Skill_StepMain, 30);
  EXPECT_EQ(t_->navigation, 0);
  EXPECT_FALSE(Shown(t_->controls[SKILL_NAV_LEFT]));
  Release(205);
  EXPECT_EQ(TakeRequest(), -1);
  Click(25 + 147 + 10, 54 + 195 + 10);  // where the status button is
  // The click leaves: the next queued character is shown.
  EXPECT_EQ(TakeRequest(), SCENE_SKILL);
  Task_DestroyAll();
  // Entering the scene again, as the requested change would, shows the next queued character.
  Skill_SceneEntry();
  t_ = Record<SkillTask>(Skill_TaskMain);
  ASSERT_NE(t_, nullptr);
  EXPECT_EQ(t_->chara_no, kChara);
  RunUntil(Skill_StepSkillNotice, 60);
  for (int f = 0; f < 30 && t_->phase != 2; ++f) Frame();
  RightClick();
  RunUntil(Skill_StepMain, 30);
  // With the queue empty, leaving goes to the return scene.
  RightClick();
  EXPECT_EQ(TakeRequest(), kReturnScene);
}

TEST_F(SkillLevelUp, TheClassChangeNoticeComesFirst) {
  // A pending class change puts its notice before the skill notice and plays voice 2424 once.
  g_System.saved.class_change[kChara] = 1;
  Open(SKILL_FROM_LEVEL_UP, kChara);
  EXPECT_EQ(t_->step, Skill_StepClassNotice);
  EXPECT_EQ(CountPrefix("LibDSound::PlayData10Voice(2424,"), 1);
  for (int f = 0; f < 60 && t_->phase != 2; ++f) Frame();
  EXPECT_TRUE(Shown(t_->controls[SKILL_CLASS_NOTICE]));
  EXPECT_EQ(t_->controls[SKILL_CLASS_NOTICE].scale, 1);
  Release(28);
  RunUntil(Skill_StepSkillNotice, 40);
  EXPECT_FALSE(Shown(t_->controls[SKILL_CLASS_NOTICE]));
  // No new skill at this level: the plain level-up notice, without its voice.
  EXPECT_EQ(CountPrefix("LibDSound::PlayData10Voice(2429,"), 0);
  EXPECT_GE(t_->notice_picture, 0);
}

// The table over a fake character: which slots the new skill may take.
TEST_F(SkillLevelUp, PlacementByEmptySlotsAndSeries) {
  struct Case {
    const char* what;
    int16_t slots[3];  // entries in tier 0, -1 empty
    int16_t upgrade;
    int16_t series_of;  // the slotted entry sharing the new skill's series, -1 none
    SkillPlacement how;
    int16_t slot;
  } cases[] = {
      {"empty slot, no series", {0, -1, -1}, 0, -1, SKILL_PLACE_AUTO, 1},
      {"first empty slot", {-1, 1, -1}, 0, -1, SKILL_PLACE_AUTO, 0},
      {"full tier", {0, 1, 2}, 0, -1, SKILL_PLACE_ANY, -1},
      {"same series but no upgrade", {0, 1, -1}, 0, 1, SKILL_PLACE_AUTO, 2},
      {"upgrade of a slotted series", {0, 1, -1}, 2, 1, SKILL_PLACE_SERIES, 1},
      {"upgrade, full tier", {0, 1, 2}, 2, 2, SKILL_PLACE_SERIES, 2},
      {"upgrade without its series", {0, -1, -1}, 2, -1, SKILL_PLACE_AUTO, 1},
  };
  // The new skill is entry 9 of tier 0; each of entries 0..9 is given its own id as series, so
  // only series_of makes two share one.
  constexpr int16_t kNew = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chara(kChara);
    for (int16_t j = 0; j < 3; ++j)
      if (c.slots[j] >= 0) Slot(kChara, 0, j, c.slots[j]);
    for (int16_t e = 0; e < 10; ++e) Skill(SkillAt(e)).series = SkillAt(e);
    // With slots 0 and 1 full and series_of 1, upgrade 2 offers only slot 1 even though slot 2 is
    // empty, while upgrade 0 places into slot 2 by itself.
    Skill(SkillAt(kNew)).upgrade = c.upgrade;
    if (c.series_of >= 0) Skill(SkillAt(kNew)).series = SkillAt(c.series_of);
    const SkillPlacementPlan plan = Skill_PlanPlacement(kChara, kNew);
    EXPECT_EQ(plan.how, c.how);
    EXPECT_EQ(plan.tier, 0);
    EXPECT_EQ(plan.slot, c.slot);
  }
  // Entry 95 lies past the list's 0..89 and gets no placement; entry 45 falls in tier 1.
  EXPECT_EQ(Skill_PlanPlacement(kChara, 95).how, SKILL_PLACE_NONE);
  EXPECT_EQ(Skill_PlanPlacement(kChara, 45).tier, 1);
}

TEST_F(SkillLevelUp, ANewSkillGoesIntoTheFirstEmptySlotByItself) {
  Chara(kChara).level = 12;
  // Tier 1 holds entry 30 in slot 0, so the new entry 31 goes into slot 1 and is stored there as
  // 1.
  Slot(kChara, 1, 0, 30);
  g_SkillListLevels[kList][31] = 12;  // tier 1 entry 31 is learned at level 12
  Open(SKILL_FROM_LEVEL_UP, kChara);
  // A new skill at this level plays voice 2429 once.
  EXPECT_EQ(CountPrefix("LibDSound::PlayData10Voice(2429,"), 1);
  ToPlacement();
  EXPECT_EQ(t_->step, Skill_StepAutoPlace);
  EXPECT_EQ(t_->tiers[0].rows[0].obj[SKILL_ROW_FRAME].red, 128);  // the other tiers are grey
  RunUntil(Skill_StepMain, 100);
  EXPECT_EQ(g_CharaTable[kChara].skill[1][1], 1);
  EXPECT_EQ(t_->tiers[1].rows[1].skill, SkillAt(31));
  // Once placed, the grey is lifted and tier 0's frames are back at red 255.
  EXPECT_EQ(t_->tiers[0].rows[0].obj[SKILL_ROW_FRAME].red, 255);
}

TEST_F(SkillLevelUp, AnUpgradeCanOnlyReplaceItsSeriesSlot) {
  Chara(kChara).level = 12;
  Slot(kChara, 0, 0, 0);
  Slot(kChara, 0, 1, 1);
  g_SkillListLevels[kList][5] = 12;
  // Sharing entry 1's series with upgrade 2 makes the plan offer only slot 1.
  Skill(SkillAt(5)).upgrade = 2;
  Skill(SkillAt(5)).series = SkillAt(1);
  Open(SKILL_FROM_LEVEL_UP, kChara);
  ToPlacement();
  RunUntil(Skill_StepChoose, 20);
  // Slot 0 cannot be chosen, slot 2 is empty but not offered either.
  Click(RowX(0, 0), RowY(0, 0));
  EXPECT_EQ(t_->step, Skill_StepChoose);
  Click(RowX(0, 2), RowY(0, 2));
  EXPECT_EQ(t_->step, Skill_StepChoose);
  // Slot 0's kind is dimmed to red 128, marking it as not offered.
  EXPECT_EQ(t_->tiers[0].rows[0].obj[SKILL_ROW_KIND].red, 128);
  Click(RowX(0, 1), RowY(0, 1));
  EXPECT_EQ(t_->step, Skill_StepCompareDetailOpen);
  RunUntil(Skill_StepCompareDetail, 20);
  RightClick();
  RunUntil(Skill_StepCompare, 120);
  EXPECT_TRUE(Shown(t_->spare[SKILL_SPARE_NEW].obj[SKILL_ROW_FRAME]));
  EXPECT_EQ(t_->spare[SKILL_SPARE_NEW].x, SKILL_SPARE_REST_X);
  EXPECT_EQ(t_->spare[SKILL_SPARE_OLD].x, SKILL_SPARE_REST_X);
  // No: the rows slide back out and the choice is open again.
  RightClick();
  RunUntil(Skill_StepChoose, 120);
  EXPECT_FALSE(Shown(t_->spare[SKILL_SPARE_NEW].obj[SKILL_ROW_FRAME]));
  EXPECT_EQ(g_CharaTable[kChara].skill[0][1], 1);
  // Again, and yes replaces.
  Click(RowX(0, 1), RowY(0, 1));
  RunUntil(Skill_StepCompareDetail, 20);
  RightClick();
  RunUntil(Skill_StepCompare, 120);
  const DispObj& yes = t_->captions[SKILL_CAPTION_REPLACE].obj[SKILL_CONFIRM_YES];
  Click(static_cast<int32_t>(yes.pos_x - yes.origin_x) + 20,
        static_cast<int32_t>(yes.pos_y - yes.origin_y) + 10);
  RunUntil(Skill_StepMain, 200);
  // Yes writes entry 5 into slot 1 and refills its uses to the record's 9, while empty slot 2
  // stays empty.
  EXPECT_EQ(g_CharaTable[kChara].skill[0][1], 5);
  EXPECT_EQ(g_CharaTable[kChara].skill[0][2], -1);
  EXPECT_EQ(t_->tiers[0].rows[1].skill, SkillAt(5));
  EXPECT_EQ(g_CharaTable[kChara].uses[0][1], 9);
}

TEST_F(SkillLevelUp, GivingUpLeavesTheSlotsAndStillCountsTheStorySkillDown) {
  Chara(kHero);
  for (int16_t j = 0; j < 3; ++j) Slot(kHero, 0, j, j);
  // With all three tier-0 slots full, story count 1 makes the hero's new skill entry 16, so the
  // placement has to ask.
  g_System.saved.story_skill_count = 1;  // the hero's new skill: entry 16 of tier 0
  g_System.saved.difficulty = 0;
  ASSERT_EQ(Chara_GetNewSkillIndex(kHero), 16);
  Open(SKILL_FROM_LEVEL_UP, kHero);
  ToPlacement();
  RunUntil(Skill_StepChoose, 20);
  RightClick();
  RunUntil(Skill_StepSkipConfirm, 20);
  const DispObj& yes = t_->captions[SKILL_CAPTION_SKIP].obj[SKILL_CONFIRM_YES];
  Click(static_cast<int32_t>(yes.pos_x - yes.origin_x) + 20,
        static_cast<int32_t>(yes.pos_y - yes.origin_y) + 10);
  RunUntil(Skill_StepMain, 40);
  for (int16_t j = 0; j < 3; ++j) EXPECT_EQ(g_CharaTable[kHero].skill[0][j], j);
  EXPECT_EQ(t_->tiers[0].rows[0].obj[SKILL_ROW_FRAME].red, 255);
  // The count stays at 1 while the screen is open and drops to 0 only when the screen is left.
  EXPECT_EQ(g_System.saved.story_skill_count, 1);
  RightClick();
  EXPECT_EQ(TakeRequest(), kReturnScene);
  EXPECT_EQ(g_System.saved.story_skill_count, 0);
}

TEST_F(SkillLevelUp, NoWayOutWhilePlacing) {
  Chara(kHero);
  for (int16_t j = 0; j < 3; ++j) Slot(kHero, 0, j, j);
  g_System.saved.story_skill_count = 1;
  Open(SKILL_FROM_LEVEL_UP, kHero);
  ToPlacement();
  RunUntil(Skill_StepChoose, 20);
  // While choosing, neither a click outside the rows nor a cancel requests a scene; the cancel
  // opens the give-up question instead.
  Click(5, 470);
  EXPECT_EQ(TakeRequest(), -1);
  RightClick();  // asks whether to give up, does not leave
  EXPECT_EQ(TakeRequest(), -1);
  RunUntil(Skill_StepSkipConfirm, 20);
  RightClick();  // no
  RunUntil(Skill_StepChoose, 20);
  EXPECT_EQ(TakeRequest(), -1);
}

}  // namespace
