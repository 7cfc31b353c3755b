// Golden frames of the skill screen over the demo's pictures: character 3 at rest,
// the detail of a slot open on its first page, and the compare view of a new skill
// with the replace question.
#include <gtest/gtest.h>

#include "OBJECT/object.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "tests/OBJECT/golden.h"
#include "tests/screens/skill_fixture.h"
#include "tests/support/DemoPictures.h"

namespace {

constexpr int16_t kChara = 3;

class SkillGolden : public SkillTest {
 protected:
  // Starts from the plain pictures and overwrites the ones the demo set holds, so the frames show
  // the demo's art wherever it has some.
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    SkillTest::AddPictures(pictures);
    // The static set is built once and shared by every golden test in this suite; the filter picks
    // a range of digit pictures, the skill screen's pictures and character 3's portrait.
    static const test::PictureSet set = test::demo_picture_set("skill-screen", [](int n) {
      const bool digit = n >= 8924 && n <= 8974;
      const bool skill = n == SKILL_ATLAS_PICTURE || n == SKILL_DETAIL_PICTURE || n == SKILL_CELL_PICTURE ||
                         n == SKILL_CONFIRM_PICTURE || n == SKILL_MODIFIER_PICTURE ||
                         (n >= 9802 && n <= 9804) || (n >= 3326 && n <= 3327) || (n >= 23989 && n <= 24004) ||
                         n == SkillChara_PortraitPicture(kChara);
      return digit || skill;
    });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
    pictures.erase(SKILL_BACKGROUND_PICTURE);  // the squad screen's; absent here
    // Removed as well, so neither picture is drawn in the golden frames.
    pictures.erase(SKILL_CLASS_NAME_PICTURE);
  }
  void SetUp() override {
    SkillTest::SetUp();
    CharaRecord& r = Chara(kChara);
    r.portrait = kChara;
    r.hp = 54;
    r.max_hp = 120;
    r.stat[0] = 31;
    r.stat[1] = 27;
    r.stat[2] = 40;
    r.tendency = 60;
    Chara(1);
    Squad(0, kChara, 1, 0);
    Slot(kChara, 0, 0, 0);
    Slot(kChara, 0, 1, 1);
    Slot(kChara, 1, 0, 30);
    Slot(kChara, 2, 0, 60);
    // Labels and pages of the demo's skills.
    for (int16_t e = 0; e < SKILL_LIST_ENTRIES; ++e) {
      SkillRecord& s = Skill(SkillAt(e));
      s.icon = static_cast<int16_t>(1 + e % 16);
      s.page_set = 0;
      s.kind = static_cast<int16_t>(1 + e % 10);
      s.rank = 2;
    }
    // Entry 1 gets a shown percent, an affinity and a stat modifier, so its detail in the second
    // frame has values to draw.
    Skill(SkillAt(1)).percent_shown = 1;
    Skill(SkillAt(1)).percent = 25;
    Skill(SkillAt(30)).percent = 0;
    Skill(SkillAt(60)).tendency_low = 70;  // out of range: greyed with a blue label
    Skill(SkillAt(1)).affinity_mod[0] = 10;
    Skill(SkillAt(1)).stat_mod[1] = -5;
  }
  void Expect(const char* name) {
    // Renders the current scene first; compare_golden returns an empty string when the frame
    // matches the stored one.
    Object_RenderFrame();
    EXPECT_EQ(test::compare_golden(name, gfx_->frame()), "");
  }
};

TEST_F(SkillGolden, CharacterThreeAtRest) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  PointerAt(RowX(1, 0), RowY(1, 0));
  Frame(3);
  Expect("skill_screen_rest");
}

TEST_F(SkillGolden, TheDetailOfASlotOnItsFirstPage) {
  Open(SKILL_FROM_SQUAD_EDIT, kChara);
  Click(RowX(0, 1), RowY(0, 1));
  RunUntil(Skill_StepDetail, 20);
  // The set-active button's point, 390 and 421, as in the screen tests.
  PointerAt(315 + 47 + 28, 4 + 404 + 13);
  Frame(2);
  Expect("skill_screen_detail");
}

TEST_F(SkillGolden, TheCompareViewWithTheReplaceQuestion) {
  // With slot 2 filled, tier 0 is full when entry 5 is learned at level 14, so the placement asks
  // for a choice instead of placing by itself.
  g_CharaTable[kChara].level = 14;
  Slot(kChara, 0, 2, 2);
  g_SkillListLevels[kList][5] = 14;  // entry 5 of tier 0 is learned now
  Open(SKILL_FROM_LEVEL_UP, kChara);
  RunUntil(Skill_StepSkillNotice, 10);
  // The notice is cancelled only once it has reached phase 2.
  for (int f = 0; f < 60 && t_->phase != 2; ++f) Frame();
  RightClick();
  RunUntil(Skill_StepNewSkillDetail, 60);
  RightClick();
  RunUntil(Skill_StepChoose, 40);
  Click(RowX(0, 1), RowY(0, 1));
  RunUntil(Skill_StepCompareDetail, 20);
  RightClick();
  RunUntil(Skill_StepCompare, 120);
  PointerAt(5, 470);
  Frame();
  Expect("skill_screen_compare");
}

}  // namespace
