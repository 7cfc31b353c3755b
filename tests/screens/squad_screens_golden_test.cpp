// Golden frames of the squad and status screens over the demo's pictures: the squad
// screen at rest with the new game's first squad and a list of candidates, the same
// with the pointer on a member and while a member is held (the tints of the places
// it may go), and the status screen of character 3.
#include <gtest/gtest.h>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "screens/squad/squad_edit.h"
#include "screens/squad/status.h"
#include "tests/OBJECT/golden.h"
#include "tests/screens/screens_fixture.h"
#include "tests/screens/squad_world.h"
#include "tests/support/DemoPictures.h"

namespace {

constexpr int kDigitPictures[2] = {8924, 8974};

class SquadScreensGolden : public ScreensTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    static const test::PictureSet set = test::demo_picture_set("squad-screens", [](int n) {
      const bool digit = n >= kDigitPictures[0] && n <= kDigitPictures[1];
      const bool squad = (n >= 3094 && n <= 3262) || (n >= 23679 && n <= 23926) ||
                         n == STATUS_LABEL_PICTURE || n == STATUS_FRAMES_PICTURE ||
                         n == STATUS_PANEL2_PICTURE;
      return digit || squad;
    });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
  }
  // The new game's first squad (3, 7, 5 on the home point), the hero in squad 1
  // elsewhere, his second form in squad 4, and the others of characters 1 to 10 in no
  // squad; the squad-screen mode lists everyone but 1 and 2.
  void World() {
    test::MakeWorld({{3, 0, 0},
                     {7, 0, 1},
                     {5, 0, 2},
                     {1, 1, 0},
                     {2, 4, 1},
                     {4, -1, -1},
                     {6, -1, -1},
                     {8, -1, -1},
                     {9, -1, -1},
                     {10, -1, -1}});
    Squad_SetPoint(0, HOME_POINT);
    Squad_SetPoint(1, 20);
    Squad_SetPoint(4, 20);
    World_SetExtraSquadsOpen(1);
    World_SetSquadScreenMode(1);
    for (int16_t c = 1; c <= 10; ++c) {
      CharaRecord& r = g_CharaTable[c];
      r.max_hp = 100 + 10 * c;
      r.attribute = static_cast<int16_t>(c % 6);
      r.tendency = static_cast<int16_t>(40 + c);
      for (int k = 0; k < 3; ++k) r.stat[k] = static_cast<int16_t>(20 + 5 * c + k);
    }
    g_CharaTable[7].hp = 60;
    g_CharaTable[5].hp = 20;
  }
  void EnterSquadScreen() {
    g_System.scene = SCENE_SQUAD_EDIT;
    SquadEdit_SceneEntry();
    t_ = Record<SquadEditTask>(SquadEdit_TaskMain);
    ASSERT_NE(t_, nullptr);
    PointerAt(300, 30);
    for (int f = 0; f < 200 && t_->step != SquadEdit_StepInput; ++f) Frame();
    ASSERT_EQ(t_->step, SquadEdit_StepInput);
  }
  SquadEditTask* t_ = nullptr;
};

TEST_F(SquadScreensGolden, TheSquadScreenAtRest) {
  World();
  ASSERT_NO_FATAL_FAILURE(EnterSquadScreen());
  Frame();
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("squad_edit_at_rest", gfx_->frame()), "");
}

// The pointer on a slot: the panel at the top shows that member's three stats and
// tendency, each number right of its label (character 7: 55, 56, 57 and 47).
TEST_F(SquadScreensGolden, TheSquadScreenShowingAHoveredMembersStats) {
  World();
  ASSERT_NO_FATAL_FAILURE(EnterSquadScreen());
  PointerAt(132, 45 + 60 + 30);
  Frame(2);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("squad_edit_hovered", gfx_->frame()), "");
}

TEST_F(SquadScreensGolden, TheSquadScreenHoldingAMember) {
  World();
  ASSERT_NO_FATAL_FAILURE(EnterSquadScreen());
  PointerAt(132, 45 + 60 + 30);
  Frame();
  key_.mouse[0].released = true;
  Frame();
  ASSERT_NE(t_->held, nullptr);
  ASSERT_EQ(t_->held->chara_no, 7);
  PointerAt(300, 30);
  Frame(4);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("squad_edit_holding", gfx_->frame()), "");
}

TEST_F(SquadScreensGolden, TheStatusScreenOfCharacter3) {
  World();
  CharaRecord& r = g_CharaTable[3];
  r.chara_class = 4;  // the guide's class in the demo
  r.affection = 30;
  r.extra_cost = 2400;
  r.second_label = 1;
  r.faction = 1;
  CharaClassRecord& k = g_CharaClassRecords[3];
  k.class_type = 2;
  k.status_label = 3;
  k.status_icon = 1;
  k.growth_table = 1;
  for (int w = 0; w < CHARA_CLASS_MAX; ++w) k.worth[w] = 500 * (w + 1) + 30;
  g_System.scene = SCENE_STATUS;
  System_SetMenuChara(3);
  System_SetMenuContext(0);
  Status_SceneEntry();
  StatusTask* t = Record<StatusTask>(Status_TaskMain);
  ASSERT_NE(t, nullptr);
  PointerAt(320, 200);
  for (int f = 0; f < 200 && t->state == 0; ++f) Frame();
  ASSERT_EQ(t->state, 1);
  Frame();
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("status_character_3", gfx_->frame()), "");
}

}  // namespace
