// The character status screen on the real toolkit: the member search with its wrap,
// when there is no navigation, where cancel leads, the affection pictures, the label
// rules and the opening that ignores input.
#include <vector>

#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/world/system_game_state.h"
#include "platform/ScanCodes.h"
#include "screens/class_names/class_names.h"
#include "screens/squad/status.h"
#include "tests/screens/screens_fixture.h"
#include "tests/screens/squad_world.h"

namespace {

using test::MakeWorld;

// The fixture gives the screen a picture for each number it loads. Open runs the screen's opening
// until it takes input. Release and RightClick each set one input and then run one frame so the
// screen reads it.
class StatusTest : public ScreensTest {
 protected:
  // Plain pictures stand for each picture the screen can ask for. Without one, the screen's
  // objects for it could not be checked as visible.
  void AddPictures(std::map<int, test::Bytes>& p) override {
    p[STATUS_BACK_PICTURE] = PlainPicture(1024, 0xFF203040u);
    for (int pic : {STATUS_FRAMES_PICTURE, STATUS_PANEL2_PICTURE, STATUS_FACTION_PICTURE,
                    STATUS_CLASS_PICTURE, STATUS_LABEL_PICTURE, STATUS_ICON_PICTURE})
      p[pic] = PlainPicture(256, 0xFF608040u);
    // Only characters 1 to 12 get portrait, name and profile pictures, so the tests keep to those
    // characters.
    for (int16_t c = 1; c <= 12; ++c) {
      p[Status_BigPortraitPicture(c)] = PlainPicture(512, 0xFF806040u);
      p[Status_NamePicture(c)] = PlainPicture(256, 0xFFC0C0C0u);
      p[Status_ProfilePicture(c)] = PlainPicture(256, 0xFF404080u);
    }
    // This range covers every picture that Status_AffectionPicture returns in the
    // AffectionPictures cases.
    for (int pic = 23809; pic <= 23844; ++pic) p[pic] = PlainPicture(256, 0xFFC08080u);
  }
  // Opens the screen for a character and runs the opening.
  void Open(int16_t chara, int16_t context = 0) {
    // The menu character, context and return scene are set before Status_SceneEntry because the
    // screen reads them when it opens.
    System_SetMenuChara(chara);
    System_SetMenuContext(context);
    System_SetReturnScene(SCENE_ADV);
    Status_SceneEntry();
    t_ = Record<StatusTask>(Status_TaskMain);
    ASSERT_NE(t_, nullptr);
    // State 0 is the opening and state 1 takes input. The opening lasts 62 frames (see
    // OpeningIgnoresInput), so 200 frames leaves room to spare.
    for (int f = 0; f < 200 && t_->state == 0; ++f) Frame();
    ASSERT_EQ(t_->state, 1);
  }
  void Release(int key) {
    key_.keys[key].released = true;
    Frame();
  }
  void RightClick() {
    key_.mouse[1].released = true;
    Frame();
  }
  StatusTask* t_ = nullptr;
};

// Squad 0 holds 3, 5 and 7 in that order. Right from the last member (7) wraps to the first (3),
// and left from the first wraps to the last. Each move requests SCENE_STATUS again with the new
// menu character and marks the task done.
TEST_F(StatusTest, MembersWrapAroundTheSquad) {
  struct Case {
    int16_t chara;
    int key;
    int16_t expected;
  };
  // Squad 0: 3, 5, 7 in slots 0, 1, 2.
  const std::vector<Case> cases = {
      {7, SCAN_RIGHT, 3}, {3, SCAN_LEFT, 7}, {3, SCAN_RIGHT, 5}, {5, SCAN_LEFT, 3}, {5, SCAN_RIGHT, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chara << " key " << c.key);
    // The previous case's screen is destroyed, so Record finds the task this case opens.
    Task_DestroyAll();
    MakeWorld({{3, 0, 0}, {5, 0, 1}, {7, 0, 2}});
    Open(c.chara);
    EXPECT_TRUE(t_->has_navigation);
    Release(c.key);
    EXPECT_EQ(TakeRequest(), SCENE_STATUS);
    EXPECT_EQ(System_GetMenuChara(), c.expected);
    EXPECT_EQ(t_->done, 1);
  }
  // A gap in the squad is passed over.
  Task_DestroyAll();
  // Slot 1 is left empty. Right from slot 2 wraps past the end and lands on character 3 in slot 0.
  MakeWorld({{3, 0, 0}, {7, 0, 2}});
  Open(7);
  Release(SCAN_RIGHT);
  EXPECT_EQ(System_GetMenuChara(), 3);
}

// In these cases navigation is absent: 3 is alone in squad 1, 3 is in no squad, or 3 is the only
// member of squad 4. In the fourth case the screen was opened from a script. Cancel leads to
// SCENE_SKILL in the first three cases, and to SCENE_ADV, the return scene set in Open, in the
// script case.
TEST_F(StatusTest, NoNavigationWithoutAnotherMemberOrFromAScript) {
  struct Case {
    const char* name;
    std::vector<test::Member> world;
    int16_t context;
    int16_t cancel_to;
  };
  const std::vector<Case> cases = {
      {"alone", {{3, 1, 0}}, 0, SCENE_SKILL},
      {"in no squad", {{3, -1, -1}, {5, 0, 0}}, 0, SCENE_SKILL},
      {"in squad 4", {{3, 4, 1}}, 0, SCENE_SKILL},
      {"opened by a script", {{3, 0, 0}, {5, 0, 1}}, STATUS_CONTEXT_SCRIPT, SCENE_ADV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    MakeWorld(c.world);
    Open(3, c.context);
    for (int key : {SCAN_RIGHT, SCAN_LEFT}) {
      Release(key);
      // -1 means no scene was requested this frame.
      EXPECT_EQ(TakeRequest(), -1);
    }
    EXPECT_EQ(System_GetMenuChara(), 3);
    RightClick();
    EXPECT_EQ(TakeRequest(), c.cancel_to);
  }
}

// The return scene is changed after the opening, yet the button still requests SCENE_ADV. This
// shows the screen keeps the scene it read when it opened.
TEST_F(StatusTest, ReturnButtonGoesToTheSceneReadAtStart) {
  MakeWorld({{3, 0, 0}});
  Open(3);
  System_SetReturnScene(SCENE_MAP);
  // This point lies inside the return button, so hovering lights ret_lit.
  PointerAt(564 + 28, 456 + 10);
  Frame();
  EXPECT_TRUE(Visible(t_->ret_lit.object_no));
  key_.mouse[0].released = true;
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_ADV);
}

// The figures set on the records reappear in panel1 slots 1 and 2 as shown digit objects. Faction
// 3 selects the source row at y 40 in slot 3.
TEST_F(StatusTest, PanelsShowTheFigures) {
  MakeWorld({{3, 0, 0}});
  g_CharaTable[3].chara_class = 2;
  g_CharaTable[3].extra_cost = 2400;
  g_CharaClassRecords[3].growth_table = 1;
  g_CharaClassRecords[3].worth[1] = 1030;
  g_CharaTable[3].faction = 3;
  Open(3);
  const DispObj& total = t_->panel1[1];
  const DispObj& worth = t_->panel1[2];
  EXPECT_EQ(total.number, 2400);
  EXPECT_EQ(worth.number, 1030);
  for (const DispObj* n : {&total, &worth}) {
    ASSERT_NE(Digit_Get(n->object_no), nullptr);
    EXPECT_EQ(Digit_Get(n->object_no)->visible, 1);
  }
  EXPECT_EQ(t_->panel1[3].src_y, 40);  // faction 3
  EXPECT_TRUE(Visible(t_->panel1[3].object_no));
}

TEST_F(StatusTest, AffectionPictures) {
  struct Case {
    int16_t chara, affection, picture;
  };
  // For character 3, affection 0 and 24 share a picture and 25 gives the next one. Characters 11
  // and 2 have no affection pictures, so they return -1.
  for (const Case& c :
       {Case{4, -5, 23809}, Case{4, 100, 23814}, Case{3, 0, 23810}, Case{3, 24, 23810}, Case{3, 25, 23811},
        Case{8, 99, 23819}, Case{6, 74, 23830}, Case{10, 75, 23843}, Case{11, 50, -1}, Case{2, 50, -1}}) {
    SCOPED_TRACE(c.chara);
    EXPECT_EQ(Status_AffectionPicture(c.chara, c.affection), c.picture) << c.affection;
  }
  MakeWorld({{11, 0, 0}, {4, 0, 1}});
  Open(11);
  // Character 11 has no affection picture, so the screen shows none.
  EXPECT_FALSE(t_->has_affection);
  Task_DestroyAll();
  g_CharaTable[4].affection = 100;
  Open(4);
  EXPECT_TRUE(t_->has_affection);
  EXPECT_TRUE(Visible(t_->affection.object_no));
}

TEST_F(StatusTest, LabelCells) {
  struct Case {
    int16_t label, second;
    bool label_shown;
    float label_x, label_y, second_y;
  };
  // Labels 40 and -1 stay hidden but keep the cell (156, 220). The second label is always shown,
  // and its source row depends on its value (0 gives 0, 2 gives 20).
  for (const Case& c : {Case{40, 3, false, 156, 220, 180}, Case{-1, 3, false, 156, 220, 180},
                        Case{12, -4, true, 104, 20, 180}, Case{1, 0, true, 52, 0, 0},
                        Case{31, 2, true, 50, 200, 20}, Case{30, 10, true, 156, 180, 180}}) {
    SCOPED_TRACE(c.label);
    Task_DestroyAll();
    MakeWorld({{3, 0, 0}});
    g_CharaClassRecords[3].status_label = c.label;
    g_CharaTable[3].second_label = c.second;
    Open(3);
    const DispObj& label = t_->panel2[2];
    const DispObj& second = t_->panel2[3];
    EXPECT_EQ(Visible(label.object_no), c.label_shown);
    EXPECT_EQ(label.src_x, c.label_x);
    EXPECT_EQ(label.src_y, c.label_y);
    EXPECT_TRUE(Visible(second.object_no));
    EXPECT_EQ(second.src_y, c.second_y);
  }
}

// Numbers outside each picture table give -1. Opening with such a portrait, face, class type and
// icon leaves all five objects hidden rather than showing a wrong picture.
TEST_F(StatusTest, PicturesOutsideTheirTablesShowNothing) {
  EXPECT_EQ(Status_BigPortraitPicture(128), -1);
  EXPECT_EQ(Status_BigPortraitPicture(0), -1);
  EXPECT_EQ(Status_NamePicture(72), -1);
  EXPECT_EQ(Status_ProfilePicture(72), -1);
  EXPECT_EQ(ClassName_Cell(5, 1), -1);
  EXPECT_EQ(ClassName_Cell(4, 3), -1);
  EXPECT_EQ(ClassName_Cell(3, 3), 19);
  EXPECT_EQ(ClassName_Cell(2, 10), 13);
  MakeWorld({{3, 0, 0}});
  g_CharaTable[3].portrait = 500;
  g_CharaTable[3].face = -7;
  g_CharaClassRecords[3].class_type = 9;
  g_CharaClassRecords[3].status_icon = 4;
  Open(3);
  for (const DispObj* o : {&t_->portrait, &t_->name, &t_->profile, &t_->panel2[1], &t_->panel2[4]})
    EXPECT_FALSE(Visible(o->object_no));
}

// On each opening frame the right key and a right-click are released, and none of them may request
// a scene. Only after the opening does the right key move to member 5.
TEST_F(StatusTest, OpeningIgnoresInput) {
  MakeWorld({{3, 0, 0}, {5, 0, 1}});
  System_SetMenuChara(3);
  System_SetMenuContext(0);
  Status_SceneEntry();
  t_ = Record<StatusTask>(Status_TaskMain);
  ASSERT_NE(t_, nullptr);
  int frames = 0;
  // `frames` ends as the number of frames the state stayed at 0.
  for (; frames < 200 && t_->state == 0; ++frames) {
    key_.keys[SCAN_RIGHT].released = true;
    key_.mouse[1].released = true;
    Frame();
    EXPECT_EQ(TakeRequest(), -1);
  }
  // 26 frames for the portrait, then ten steps each for the two panels, the profile and
  // the button, each starting in the frame the one before arrives.
  EXPECT_EQ(frames, 26 + 4 * 9);
  Release(SCAN_RIGHT);
  EXPECT_EQ(TakeRequest(), SCENE_STATUS);
  EXPECT_EQ(System_GetMenuChara(), 5);
}

}  // namespace
