// The squad organisation screen: the placement rules over a small world of squads,
// the writes of the three kinds of drop, and the screen on the real toolkit: the
// list and its arrows, the hold and its second click, the opening and the hp colours.
#include <functional>
#include <string>
#include <vector>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "screens/squad/squad_edit.h"
#include "tests/screens/screens_fixture.h"
#include "tests/screens/squad_world.h"

namespace {

using test::MakeWorld;
using test::Member;

// Squad 0 on the home point: 1 (always fixed), 14, 5 (fixed unless the squad-screen
// mode is set). Squads 1 and 2 on point 20: 3 and 16; 17 and 13. Squad 4 on point 20:
// 4 in its one slot. Squads 3 and 5 unused. 18 and 19 in no squad.
void StandardWorld() {
  MakeWorld({{1, 0, 0},
             {14, 0, 1},
             {5, 0, 2},
             {3, 1, 0},
             {16, 1, 1},
             {17, 2, 0},
             {13, 2, 1},
             {4, 4, 1},
             {18, -1, -1},
             {19, -1, -1}});
  // The unused squads 3 and 5 still get points 33 and 34; DropWrites shows that a drop into squad
  // 3 replaces that point with the home point.
  Squad_SetPoint(0, HOME_POINT);
  for (int16_t q : {1, 2, 4}) Squad_SetPoint(q, 20);
  Squad_SetPoint(3, 33);
  Squad_SetPoint(5, 34);
}

// Points the entry at the character's table record and sets its last two fields to -1; the cases
// never use the entry for character 0, because they pass nullptr instead.
SquadEditRosterEntry Entry(int16_t chara) { return {chara, &g_CharaTable[chara], -1, -1}; }

class SquadMoveTest : public CoreTest {};

// held and target of 0 pass nullptr. A squad of -1 on either side means the list. expected is 1
// when the move is allowed and 0 when it is refused.
struct MoveCase {
  const char* name;
  std::function<void()> setup;
  int16_t held, target;  // 0: none
  int16_t dst, dst_slot, src, src_slot;
  int expected;
};

// Moves to another point are refused, but moves into an unused squad are allowed. Acted or locked
// squads block swaps between squads, but reordering inside them is still allowed, while a locked
// slot blocks even that. Training blocks either side. Squad 4 needs the extra squads open and an
// extra character on both sides. List drops need the home point or an empty squad.
TEST_F(SquadMoveTest, PlacementRules) {
  const auto nothing = [] {};
  const std::vector<MoveCase> cases = {
      {"nothing held", nothing, 0, 0, 3, 0, 0, 1, 0},
      {"to another point", nothing, 14, 0, 1, 2, 0, 1, 0},
      {"to an unused squad", nothing, 14, 0, 3, 0, 0, 1, 1},
      {"swap on the same point", nothing, 16, 17, 2, 0, 1, 1, 1},
      {"target squad acted", [] { Squad_SetActed(2, 1); }, 16, 17, 2, 0, 1, 1, 0},
      {"source squad acted", [] { Squad_SetActed(1, 1); }, 16, 17, 2, 0, 1, 1, 0},
      {"reorder inside an acted squad", [] { Squad_SetActed(1, 1); }, 16, 0, 1, 2, 1, 1, 1},
      {"reorder inside a locked squad", [] { Squad_SetLocked(1, 1); }, 16, 3, 1, 0, 1, 1, 1},
      {"reorder from a locked slot", [] { Squad_SetSlotLocked(1, 1, 1); }, 16, 0, 1, 2, 1, 1, 0},
      {"reorder onto a locked slot", [] { Squad_SetSlotLocked(1, 2, 1); }, 16, 0, 1, 2, 1, 1, 0},
      {"target squad locked", [] { Squad_SetLocked(2, 1); }, 16, 17, 2, 0, 1, 1, 0},
      {"source squad locked", [] { Squad_SetLocked(1, 1); }, 16, 17, 2, 0, 1, 1, 0},
      {"held character training", [] { g_CharaTable[16].training = 1; }, 16, 17, 2, 0, 1, 1, 0},
      {"target character training", [] { g_CharaTable[17].training = 1; }, 16, 17, 2, 0, 1, 1, 0},
      {"into squad 4, extra squads closed", nothing, 13, 4, 4, 0, 2, 1, 0},
      {"into squad 4, extra squads open", [] { World_SetExtraSquadsOpen(1); }, 13, 4, 4, 0, 2, 1, 1},
      {"a non-extra character into squad 4", [] { World_SetExtraSquadsOpen(1); }, 17, 4, 4, 0, 2, 0, 0},
      {"out of squad 4, closed", nothing, 4, 0, 2, 2, 4, 0, 0},
      {"out of squad 4, open", [] { World_SetExtraSquadsOpen(1); }, 4, 0, 2, 2, 4, 0, 1},
      {"out of squad 4 onto a non-extra character", [] { World_SetExtraSquadsOpen(1); }, 4, 17, 2, 0, 4, 0,
       0},
      {"to the list from the home point", nothing, 14, 18, -1, -1, 0, 1, 1},
      {"to the list from another point", [] { World_SetSquadScreenMode(1); }, 16, 18, -1, -1, 1, 1, 0},
      {"to the list, source squad locked", [] { Squad_SetLocked(0, 1); }, 14, 18, -1, -1, 0, 1, 0},
      {"a fixed member to the list", nothing, 5, 18, -1, -1, 0, 2, 0},
      {"a fixed member to the list in squad-screen mode", [] { World_SetSquadScreenMode(1); }, 5, 18, -1, -1,
       0, 2, 1},
      {"character 1 to the list in squad-screen mode", [] { World_SetSquadScreenMode(1); }, 1, 18, -1, -1, 0,
       0, 0},
      {"list onto the home point, replacing", nothing, 18, 14, 0, 1, -1, -1, 1},
      {"list onto a fixed member", nothing, 18, 5, 0, 2, -1, -1, 0},
      {"list onto a fixed member in squad-screen mode", [] { World_SetSquadScreenMode(1); }, 18, 5, 0, 2, -1,
       -1, 1},
      {"list onto a squad elsewhere", nothing, 18, 0, 1, 2, -1, -1, 0},
      {"list onto an empty squad elsewhere", nothing, 18, 0, 3, 0, -1, -1, 1},
      {"list onto a locked slot", [] { Squad_SetSlotLocked(3, 0, 1); }, 18, 0, 3, 0, -1, -1, 0},
      {"list onto a locked squad", [] { Squad_SetLocked(0, 1); }, 18, 14, 0, 1, -1, -1, 0},
      {"list character already in a squad", nothing, 14, 0, 3, 0, -1, -1, 0},
      {"list onto the list", nothing, 18, 19, -1, -1, -1, -1, 0},
      {"list character training", [] { g_CharaTable[18].training = 1; }, 18, 0, 3, 0, -1, -1, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from cleared tables, a cleared save state and mode 0 before its own setup,
    // so a flag set by one case never reaches the next.
    System_ClearTablesForTest();
    g_System.saved = {};
    World_SetSquadScreenMode(0);
    StandardWorld();
    c.setup();
    SquadEditRosterEntry held = Entry(c.held), target = Entry(c.target);
    EXPECT_EQ(SquadEdit_CanMove(c.target ? &target : nullptr, c.held ? &held : nullptr, c.dst, c.dst_slot,
                                c.src, c.src_slot),
              c.expected);
  }
}

// In mode 0, characters 1, 2, 3, 13, 23 and 26 are fixed; in squad-screen mode only 1 and 2 of
// those stay fixed.
TEST_F(SquadMoveTest, FixedMembersAndSlotMapping) {
  World_SetSquadScreenMode(0);
  for (int16_t c : {1, 2, 3, 13, 23, 26}) EXPECT_TRUE(SquadEdit_IsFixedMember(c)) << c;
  for (int16_t c : {0, 14, 22, 27}) EXPECT_FALSE(SquadEdit_IsFixedMember(c)) << c;
  World_SetSquadScreenMode(1);
  for (int16_t c : {1, 2}) EXPECT_TRUE(SquadEdit_IsFixedMember(c)) << c;
  for (int16_t c : {3, 13, 23}) EXPECT_FALSE(SquadEdit_IsFixedMember(c)) << c;
  // Squad 4's screen slot 0 is squad slot 1, which matches character 4 sitting in slot 1 of
  // StandardWorld, while squad 3's slots keep their index.
  EXPECT_EQ(SquadEdit_SquadSlot(3, 2), 2);
  EXPECT_EQ(SquadEdit_SquadSlot(4, 0), 1);
  EXPECT_EQ(SquadEdit_PortraitPicture(1), 3094);
  EXPECT_EQ(SquadEdit_PortraitPicture(10), 3102);
  EXPECT_EQ(SquadEdit_PortraitPicture(11), 3104);
  EXPECT_EQ(SquadEdit_PortraitPicture(128), -1);
  EXPECT_EQ(SquadEdit_FacePicture(71), 3318);
  EXPECT_EQ(SquadEdit_FacePicture(-1), -1);
}

// Screen places.
constexpr int32_t SlotX = 132;
// Slot i of group 0 lies 60 pixels below slot i - 1, so slot 1 is at y 135; list row i is at x 565
// and y 130 + 60i.
int32_t SlotY(int i) { return 45 + 60 * i + 30; }
constexpr int32_t RowX = 565;
int32_t RowY(int i) { return 130 + 60 * i; }

class SquadEditTest : public ScreensTest {
 protected:
  // Besides the plain frame, row, closed and background pictures, it gives portraits and faces to
  // characters 1 to 29, so every character these worlds place has both pictures.
  void AddPictures(std::map<int, test::Bytes>& p) override {
    for (int pic : {SQUAD_EDIT_FRAMES_PICTURE, SQUAD_EDIT_ROWS_PICTURE, SQUAD_EDIT_CLOSED_PICTURE})
      p[pic] = PlainPicture(256, 0xFF406080u);
    p[SQUAD_EDIT_BACK_PICTURE] = PlainPicture(1024, 0xFF102030u);
    for (int i = 1; i < 30; ++i) {
      p[SquadEdit_PortraitPicture(static_cast<int16_t>(i))] = PlainPicture(128, 0xFF808080u);
      p[SquadEdit_FacePicture(static_cast<int16_t>(i))] = PlainPicture(128, 0xFFA0A0A0u);
    }
  }
  // Sets SCENE_ADV as the return scene, which a cancel later requests, records the screen task and
  // runs frames until input starts, failing if that takes more than limit frames.
  void Enter(int limit = 200) {
    System_SetReturnScene(SCENE_ADV);
    SquadEdit_SceneEntry();
    t_ = Record<SquadEditTask>(SquadEdit_TaskMain);
    ASSERT_NE(t_, nullptr);
    for (int f = 0; f < limit && t_->step != SquadEdit_StepInput; ++f) Frame();
    ASSERT_EQ(t_->step, SquadEdit_StepInput);
  }
  // The pointer moves in one frame and the left button is released in the next, so the screen sees
  // the hover before the click.
  void Click(int32_t x, int32_t y) {
    PointerAt(x, y);
    Frame();  // the pointer enters first
    key_.mouse[0].released = true;
    Frame();
  }
  // Candidates 14 and up, in no squad, beside squad 0 on the home point.
  void WorldWithCandidates(int count) {
    // Characters 1 and 3 fill slots 0 and 1 of squad 0 and leave slot 2 empty; the candidates are
    // numbered 14, 15 and up.
    std::vector<Member> m{{1, 0, 0}, {3, 0, 1}};
    for (int i = 0; i < count; ++i) m.push_back({static_cast<int16_t>(14 + i), -1, -1});
    MakeWorld(m);
    Squad_SetPoint(0, HOME_POINT);
  }
  SquadEditTask* t_ = nullptr;
};

TEST_F(SquadEditTest, ArrowsOnlyFromSixCandidates) {
  struct Case {
    int candidates;
    bool arrows;
    int16_t top_after_down;
  };
  // Five candidates show no arrows; six show arrows, but a click down keeps the top at 0; seven
  // scroll the top to 1, so the first row then shows character 15.
  for (const Case& c : {Case{5, false, 0}, Case{6, true, 0}, Case{7, true, 1}}) {
    SCOPED_TRACE(c.candidates);
    Task_DestroyAll();
    WorldWithCandidates(c.candidates);
    Enter();
    EXPECT_EQ(t_->candidate_count, c.candidates);
    EXPECT_EQ(t_->row_count, std::min(c.candidates, SQUAD_EDIT_ROWS));
    EXPECT_EQ(t_->has_arrows != 0, c.arrows);
    Click(546, 462);
    EXPECT_EQ(t_->list_top, c.top_after_down);
    Click(546, 462);
    EXPECT_EQ(t_->list_top, c.top_after_down);  // never past the last page
    if (c.candidates == 7) {
      EXPECT_EQ(t_->row[0].entry->chara_no, 15);
    }
  }
}

TEST_F(SquadEditTest, LockedFormationHasNoRows) {
  WorldWithCandidates(8);
  World_SetFormationLocked(1);
  Enter();
  EXPECT_EQ(t_->candidate_count, 0);
  EXPECT_EQ(t_->row_count, 0);
  EXPECT_FALSE(t_->has_arrows);
  // The roster still counts all ten characters, the two members and the eight candidates, even
  // though no candidate is listed.
  EXPECT_EQ(t_->roster_count, 10);
}

TEST_F(SquadEditTest, EmptySlotWithNothingHeldDoesNothing) {
  WorldWithCandidates(2);
  Enter();
  PointerAt(SlotX, SlotY(2));
  Frame();
  // The pointer already rests on the empty slot, so any sound from the hover is played before the
  // count and only the click is measured.
  const int plays = SePlays();
  Click(SlotX, SlotY(2));
  EXPECT_EQ(SePlays(), plays);
  EXPECT_EQ(t_->held, nullptr);
  EXPECT_EQ(TakeRequest(), -1);
}

// Character 3 sits in slot 1; clicking it a second time requests the skill screen with 3 as the
// menu character.
TEST_F(SquadEditTest, SecondClickAtThePlaceOpensTheSkillScreen) {
  WorldWithCandidates(2);
  Enter();
  Click(SlotX, SlotY(1));
  ASSERT_NE(t_->held, nullptr);
  EXPECT_EQ(t_->held->chara_no, 3);
  Click(SlotX, SlotY(1));
  EXPECT_EQ(TakeRequest(), SCENE_SKILL);
  EXPECT_EQ(System_GetMenuChara(), 3);
  // The screen is frozen after the request.
  Click(SlotX, SlotY(0));
  EXPECT_EQ(Squad_GetMember(0, 0), 1);
}

TEST_F(SquadEditTest, SecondClickElsewhereDrops) {
  WorldWithCandidates(2);
  Enter();
  Click(SlotX, SlotY(1));
  // Dropping 3 on slot 0 swaps it with 1 inside squad 0, even though 1 is fixed, and the group's
  // slot entry follows the swap.
  Click(SlotX, SlotY(0));
  EXPECT_EQ(TakeRequest(), -1);
  EXPECT_EQ(t_->held, nullptr);
  EXPECT_EQ(Squad_GetMember(0, 0), 3);
  EXPECT_EQ(Squad_GetMember(0, 1), 1);
  EXPECT_EQ(t_->group[0].slot[0].entry->chara_no, 3);
  // A list row held and clicked again opens the skill screen for it.
  Click(RowX, RowY(1));
  ASSERT_NE(t_->held, nullptr);
  EXPECT_EQ(t_->held->chara_no, 15);
  Click(RowX, RowY(1));
  EXPECT_EQ(TakeRequest(), SCENE_SKILL);
  EXPECT_EQ(System_GetMenuChara(), 15);
}

TEST_F(SquadEditTest, RefusedDropPlaysItsSoundAndEndsTheHold) {
  WorldWithCandidates(2);
  Enter();
  Click(SlotX, SlotY(0));  // character 1 is fixed: it may not go to the list
  // The log lines are counted after the hold starts, so any increase belongs to the refused drop
  // alone.
  const int refused = CountPrefix("LibDSound::PlaySe(");
  Click(RowX, RowY(0));
  EXPECT_GT(CountPrefix("LibDSound::PlaySe("), refused);
  EXPECT_EQ(t_->held, nullptr);
  EXPECT_EQ(Squad_GetMember(0, 0), 1);
  EXPECT_FALSE(Visible(t_->control_obj[SQUAD_EDIT_HELD].object_no));
}

TEST_F(SquadEditTest, OpeningIgnoresCancel) {
  WorldWithCandidates(6);
  System_SetReturnScene(SCENE_ADV);
  SquadEdit_SceneEntry();
  t_ = Record<SquadEditTask>(SquadEdit_TaskMain);
  ASSERT_NE(t_, nullptr);
  int frames = 0;
  for (; frames < 200 && t_->step != SquadEdit_StepInput; ++frames) {
    // Every opening frame presses cancel and clicks row 0; the checks in the loop show that
    // neither a request nor a hold happens until input starts.
    key_.mouse[1].released = true;
    PointerAt(RowX, RowY(0));
    key_.mouse[0].released = true;
    Frame();
    EXPECT_EQ(TakeRequest(), -1);
    EXPECT_EQ(t_->held, nullptr);
  }
  EXPECT_GT(frames, 60);  // groups, the up arrow, six rows one after another, the down arrow
  key_.mouse[1].released = true;
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_ADV);
}

// The first cancel only ends the hold; the second one requests the return scene set in Enter.
TEST_F(SquadEditTest, CancelDropsTheHoldFirst) {
  WorldWithCandidates(2);
  Enter();
  Click(SlotX, SlotY(1));
  ASSERT_NE(t_->held, nullptr);
  key_.mouse[1].released = true;
  Frame();
  EXPECT_EQ(t_->held, nullptr);
  EXPECT_EQ(TakeRequest(), -1);
  key_.mouse[1].released = true;
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_ADV);
}

// The slot frames fill their group's strip: the top of group 1 belongs to group 1, not
// to the last slot of group 0 above it.
TEST_F(SquadEditTest, SlotsOfAdjacentGroupsDoNotOverlap) {
  // In StandardWorld, y 232 falls on group 1's slot 0, which holds character 3.
  StandardWorld();
  Enter();
  Click(SlotX, 232);
  ASSERT_NE(t_->held, nullptr);
  EXPECT_EQ(t_->held->chara_no, 3);
  EXPECT_EQ(t_->held_group, 1);
  EXPECT_EQ(t_->held_slot, 0);
}

// Below 30 the hp is red, from 30 to 59 it is (255, 192, 32), and from 60 up it is white; the
// cases probe both edges. Slot 1 of group 0 holds character 3.
TEST_F(SquadEditTest, HpColours) {
  struct Case {
    int32_t hp;
    uint8_t r, g, b;
  };
  for (const Case& c :
       {Case{29, 255, 0, 0}, Case{30, 255, 192, 32}, Case{59, 255, 192, 32}, Case{60, 255, 255, 255}}) {
    SCOPED_TRACE(c.hp);
    Task_DestroyAll();
    WorldWithCandidates(1);
    g_CharaTable[3].hp = c.hp;
    Enter();
    const DispObj& hp = t_->group[0].slot[1].hp;
    EXPECT_EQ(hp.number, c.hp);
    EXPECT_EQ(hp.red, c.r);
    EXPECT_EQ(hp.green, c.g);
    EXPECT_EQ(hp.blue, c.b);
  }
}

// While 19 is held, the home-point squad's slot stays white, fixed character 1's slot and squad 1
// on point 20 turn grey 128, and a cancel ends the hold and restores the white.
TEST_F(SquadEditTest, TintsWhileHolding) {
  StandardWorld();
  Enter();
  // At rest: rows of characters in no squad are white.
  ASSERT_EQ(t_->candidate_count, 5);  // 14, 16, 17, 18 and 19: the present ones not fixed
  Click(RowX, RowY(4));               // 19, in no squad
  ASSERT_NE(t_->held, nullptr);
  EXPECT_EQ(t_->group[0].slot[1].strip.red, 255);  // squad 0 stands on the home point
  EXPECT_EQ(t_->group[0].slot[0].strip.red, 128);  // character 1 is fixed
  EXPECT_EQ(t_->group[1].slot[1].strip.red, 128);  // squad 1 stands elsewhere
  key_.mouse[1].released = true;
  Frame();
  EXPECT_EQ(t_->group[1].slot[1].strip.red, 255);
}

// The writes of allowed drops, through the live screen's record.
TEST_F(SquadEditTest, DropWrites) {
  // Each case names the held and target characters, the destination and source squads and slots,
  // and a check of the squad table afterwards; 0 for the target passes nullptr.
  struct Case {
    const char* name;
    int16_t held, target, dst, dst_slot, src, src_slot;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"member into an unused squad takes the source squad's point", 14, 0, 3, 0, 0, 1,
       [] {
         EXPECT_EQ(Squad_GetMember(3, 0), 14);
         EXPECT_EQ(Squad_GetMember(0, 1), 0);
         EXPECT_EQ(Squad_GetPoint(3), HOME_POINT);
       }},
      {"list character into an unused squad puts it on the home point", 18, 0, 3, 1, -1, -1,
       [] {
         EXPECT_EQ(Squad_GetMember(3, 1), 18);
         EXPECT_EQ(Squad_GetPoint(3), HOME_POINT);
       }},
      {"list character replaces a present one", 18, 14, 0, 1, -1, -1,
       [] {
         EXPECT_EQ(Squad_GetMember(0, 1), 18);
         EXPECT_EQ(g_CharaTable[14].squad, -1);
       }},
      {"members of two squads change places", 16, 17, 2, 0, 1, 1,
       [] {
         EXPECT_EQ(Squad_GetMember(2, 0), 16);
         EXPECT_EQ(Squad_GetMember(1, 1), 17);
       }},
      {"member back to the list", 14, 18, -1, -1, 0, 1,
       [] {
         EXPECT_EQ(Squad_GetMember(0, 1), 0);
         EXPECT_EQ(g_CharaTable[14].squad, -1);
         EXPECT_EQ(g_CharaTable[18].squad, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroying the previous screen's tasks and rebuilding the world gives each case a fresh task
    // whose roster the lookups below search.
    Task_DestroyAll();
    System_ClearTablesForTest();
    g_System.saved = {};
    StandardWorld();
    Enter();
    auto find = [&](int16_t chara) -> SquadEditRosterEntry* {
      for (int i = 0; i < t_->roster_count; ++i)
        if (t_->roster[i].chara_no == chara) return &t_->roster[i];
      return nullptr;
    };
    // The entries passed are pointers into the live task's roster, so the slot check below can
    // compare them by identity; each of these drops returns 0.
    EXPECT_EQ(SquadEdit_Drop(t_, c.target ? find(c.target) : nullptr, find(c.held), c.dst, c.dst_slot, c.src,
                             c.src_slot),
              0);
    c.check();
    // A drop to the list has -1 as its squad and no slot to check, so only squad drops check that
    // the group slot now holds the held entry.
    if (c.dst >= 0) {
      EXPECT_EQ(t_->group[c.dst].slot[c.dst_slot].entry, find(c.held));
    }
  }
}

}  // namespace
