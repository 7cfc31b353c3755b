// The skill screen's widgets on the real toolkit: the value text, empty rows, the
// tints that grey what a character cannot use, the detail panel's pages, boxes and
// buttons, and picture lookups that fall outside their tables.
#include <cstring>

#include "OBJECT/texture.h"
#include "SYSTEM/world/system_chara.h"
#include "screens/class_names/class_names.h"
#include "screens/skill/skill_widgets.h"
#include "tests/screens/skill_fixture.h"

namespace {

// Builds on SkillTest by loading the six skill pictures and keeping the six results in pictures_,
// which every Create call in these tests receives.
class SkillWidgets : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    pictures_ = {
        Texture_LoadFileVram(SKILL_ATLAS_PICTURE, -1),    Texture_LoadFileVram(SKILL_CELL_PICTURE, -1),
        Texture_LoadFileVram(SKILL_DETAIL_PICTURE, -1),   Texture_LoadFileVram(SKILL_CONFIRM_PICTURE, -1),
        Texture_LoadFileVram(SKILL_MODIFIER_PICTURE, -1), Texture_LoadFileVram(SKILL_CLASS_NAME_PICTURE, -1)};
    Chara(kChara);
  }
  // Character 12 owns the rows and panels that the cases below build unless a case names another
  // character.
  static constexpr int16_t kChara = 12;
  SkillPictures pictures_{};
};

struct Rgb {
  int r, g, b;
};
// Checks only red, green and blue; what names the widget in the failure message, because one case
// checks several objects.
void ExpectColour(const DispObj& o, Rgb c, const char* what) {
  EXPECT_EQ(o.red, c.r) << what;
  EXPECT_EQ(o.green, c.g) << what;
  EXPECT_EQ(o.blue, c.b) << what;
}

// The cases show that 0 becomes "---" in every style, style 1 prints the bare number, and any
// other style (0 and 2 here) adds a percent sign, so -5 in style 0 gives "-5%".
TEST(SkillValueText, ZeroIsDashesStyleOneIsTheNumberElseAPercent) {
  struct Case {
    int value, style;
    const char* text;
  } cases[] = {{0, 1, "---"}, {0, 0, "---"}, {25, 1, "25"}, {25, 0, "25%"}, {25, 2, "25%"}, {-5, 0, "-5%"}};
  for (const Case& c : cases) {
    // Sixteen bytes hold every expected text with its terminator, and the size is passed so the
    // call knows how far it may write.
    char out[16];
    Skill_ValueText(c.value, c.style, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.value << " style " << c.style;
  }
}

// Each table is probed just outside its ends: labels answer for 1 through 521 and give -1 at 0 and
// 522, page rows give nullptr at -1 and 208, and portraits give -1 at 0 and 128.
TEST(SkillTables, LookupsOutsideTheirTablesGiveNone) {
  EXPECT_EQ(Skill_LabelPicture(0), -1);
  EXPECT_EQ(Skill_LabelPicture(1), 23989);
  EXPECT_EQ(Skill_LabelPicture(521), 24509);
  EXPECT_EQ(Skill_LabelPicture(522), -1);
  EXPECT_EQ(Skill_PageRow(-1), nullptr);
  EXPECT_EQ(Skill_PageRow(208), nullptr);
  // Row 0 repeats row 1; every row has one or two pages within 3326..3574.
  EXPECT_EQ(Skill_PageRow(0)->pictures[0], Skill_PageRow(1)->pictures[0]);
  // Starts at 1 because row 0 is the copy checked above; each later row must carry its own index
  // as its id.
  for (int n = 1; n < SKILL_PAGE_ROWS; ++n) {
    const SkillPageRow& r = SKILL_PAGE_TABLE[n];
    EXPECT_EQ(r.id, n);
    // ASSERT rather than EXPECT, so a bad count stops the row before the inner loop reads more
    // pictures than the row holds.
    ASSERT_TRUE(r.count == 1 || r.count == 2) << n;
    for (int k = 0; k < r.count; ++k) EXPECT_TRUE(r.pictures[k] >= 3326 && r.pictures[k] <= 3574) << n;
  }
  EXPECT_EQ(SkillChara_PortraitPicture(0), -1);
  EXPECT_EQ(SkillChara_PortraitPicture(2), 2967);
  EXPECT_EQ(SkillChara_PortraitPicture(9), 2975);
  EXPECT_EQ(SkillChara_PortraitPicture(11), 2977);
  EXPECT_EQ(SkillChara_PortraitPicture(128), -1);
  // Only three points are fixed here: class 2 with cell 10 gives 13, while (1, 6) and (5, 1) fall
  // outside and give -1.
  EXPECT_EQ(ClassName_Cell(2, 10), 13);
  EXPECT_EQ(ClassName_Cell(1, 6), -1);
  EXPECT_EQ(ClassName_Cell(5, 1), -1);
  // Kinds 5, 6, 14 and 16 map to boxes 0, 1, 2 and 2, but 15, which lies between 14 and 16, gives
  // -1 just as 0 does, so a box's kinds need not be contiguous.
  EXPECT_EQ(Skill_ModBoxOfKind(5), 0);
  EXPECT_EQ(Skill_ModBoxOfKind(6), 1);
  EXPECT_EQ(Skill_ModBoxOfKind(14), 2);
  EXPECT_EQ(Skill_ModBoxOfKind(16), 2);
  EXPECT_EQ(Skill_ModBoxOfKind(15), -1);
  EXPECT_EQ(Skill_ModBoxOfKind(0), -1);
}

TEST_F(SkillWidgets, ARowForNoSkillShowsOnlyItsFrame) {
  // Both 0 and -1 mean no skill, and each is tried on a fresh row.
  for (int16_t skill : {0, -1}) {
    SkillRow row;
    SkillRow_Create(&row, kChara, 0, pictures_);
    SkillRow_Fill(&row, 3, 0, -1);
    ASSERT_TRUE(Shown(row.obj[SKILL_ROW_LABEL]));
    // The row was first filled with skill 3 so its label shows; refilling with no skill must hide
    // what the earlier fill showed, not merely start out hidden.
    SkillRow_Fill(&row, skill, 0, 0);
    // Showing the row afterwards still leaves everything except the frame hidden, so Show does not
    // bring back the content that the empty fill hid.
    SkillRow_Show(&row, 1);
    EXPECT_TRUE(Shown(row.obj[SKILL_ROW_FRAME])) << skill;
    for (int k = SKILL_ROW_LABEL; k <= SKILL_ROW_MAX_USES; ++k)
      EXPECT_FALSE(Shown(row.obj[k])) << skill << " " << k;
  }
}

TEST_F(SkillWidgets, UsesComeFromTheSlotOrTheMaximumAndAnActiveRowStandsLeft) {
  // Entry 40 goes into tier 1, slot 2 of character 12; a fill from that slot shows its uses (4)
  // beside the maximum (9), and a fill with slot -1 shows the maximum in both numbers.
  Slot(kChara, 1, 2, 40);
  SkillRow row;
  SkillRow_Create(&row, kChara, 1, pictures_);
  SkillRow_SetPosition(&row, 327, 225);
  SkillRow_Fill(&row, SkillAt(40), 1, 2);
  EXPECT_EQ(row.obj[SKILL_ROW_USES].number, 4);
  EXPECT_EQ(row.obj[SKILL_ROW_MAX_USES].number, 9);
  SkillRow_Fill(&row, SkillAt(40), 1, -1);
  EXPECT_EQ(row.obj[SKILL_ROW_USES].number, 9);
  EXPECT_EQ(row.obj[SKILL_ROW_FRAME].pos_x, 327);
  // Activating shifts the whole row 25 pixels left, from 327 to 302, keeps the label 11 right of
  // the frame and puts the mark 35 left of it; deactivating hides the mark and restores 327.
  SkillRow_SetActive(&row, 1);
  EXPECT_TRUE(Shown(row.obj[SKILL_ROW_ACTIVE_MARK]));
  EXPECT_EQ(row.obj[SKILL_ROW_FRAME].pos_x, 302);
  EXPECT_EQ(row.obj[SKILL_ROW_LABEL].pos_x, 302 + 11);
  EXPECT_EQ(row.obj[SKILL_ROW_ACTIVE_MARK].pos_x, 302 - 35);
  SkillRow_SetActive(&row, 0);
  EXPECT_FALSE(Shown(row.obj[SKILL_ROW_ACTIVE_MARK]));
  EXPECT_EQ(row.obj[SKILL_ROW_FRAME].pos_x, 327);
}

TEST_F(SkillWidgets, TintsGreyWhatTheCharacterCannotUse) {
  // Each case sets the character's tendency against a skill range of 10..90: 50 is inside, while 5
  // and 95 lie outside. Style goes into skill_class and bound into tendency_range. The label is
  // white or orange when usable, blue when out of range and unbound, and grey or brown when bound
  // or closed. Brown is the orange at half strength.
  constexpr Rgb kWhite{255, 255, 255}, kGrey{128, 128, 128}, kOrange{255, 170, 90}, kBlue{64, 128, 192},
      kBrown{128, 85, 45};
  struct Case {
    const char* what;
    int16_t chara, tendency, style, bound;
    int16_t entry;
    Rgb label, content;
  } cases[] = {
      {"inside, open", kChara, 50, 0, 0, 3, kWhite, kWhite},
      {"inside, open, style 2", kChara, 50, 2, 1, 3, kOrange, kWhite},
      {"below the range, not bound", kChara, 5, 0, 0, 3, kBlue, kGrey},
      {"above the range, not bound, style 2", kChara, 95, 2, 0, 3, kBlue, kGrey},
      {"outside, bound, style 2", kChara, 5, 2, 1, 3, kBrown, kGrey},
      {"outside, bound", kChara, 5, 0, 1, 3, kGrey, kGrey},
      // Character 11 has entries 16-18 of each tier closed.
      {"closed", 11, 50, 0, 0, 16, kGrey, kGrey},
      {"closed, style 2", 11, 50, 2, 0, 16, kBrown, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The skill record is edited in place, so every case rewrites all four fields and no value
    // carries over from the case before.
    Chara(c.chara).tendency = c.tendency;
    SkillRecord& s = Skill(SkillAt(c.entry));
    s.tendency_low = 10;
    s.tendency_high = 90;
    s.skill_class = c.style;
    s.tendency_range = c.bound;
    SkillRow row;
    SkillRow_Create(&row, c.chara, 0, pictures_);
    SkillRow_Fill(&row, SkillAt(c.entry), 0, -1);
    ExpectColour(row.obj[SKILL_ROW_FRAME], kWhite, "frame");
    ExpectColour(row.obj[SKILL_ROW_LABEL], c.label, "label");
    // Every object from the kind through the active mark takes the content colour, and the frame
    // stays white in every case.
    for (int k = SKILL_ROW_KIND; k <= SKILL_ROW_ACTIVE_MARK; ++k)
      ExpectColour(row.obj[k], c.content, "content");
  }
}

// Greying multiplies the style 2 orange by 128/255: 255 becomes 128, 170 becomes 85 and 90 becomes
// 45, which is the brown of the cases above. The value, which starts white, becomes plain grey.
TEST_F(SkillWidgets, GreyingAStyleTwoRowScalesItsOrangeAndKeepsTheRules) {
  SkillRecord& s = Skill(4);
  s.skill_class = 2;
  SkillRow row;
  SkillRow_Create(&row, kChara, 0, pictures_);
  SkillRow_Fill(&row, 4, 0, -1);
  SkillRow_SetTint(&row, 128, 128, 128);
  ExpectColour(row.obj[SKILL_ROW_LABEL], {128, 85, 45}, "label");
  ExpectColour(row.obj[SKILL_ROW_VALUE], {128, 128, 128}, "value");
  // Out of range the rule wins over the white reset.
  Chara(kChara).tendency = 0;
  // tendency_low is set here so that a tendency of 0 is surely below the range, whatever the skill
  // held before.
  s.tendency_low = 10;
  SkillRow_SetTint(&row, 255, 255, 255);
  ExpectColour(row.obj[SKILL_ROW_LABEL], {64, 128, 192}, "label");
  ExpectColour(row.obj[SKILL_ROW_KIND], {128, 128, 128}, "kind");
}

// Each picture or cell whose index falls outside its table disappears, but the value text always
// stays. The detail panel hides the same label and kind cell and shows no page.
TEST_F(SkillWidgets, PicturesAndCellsOutsideTheirTablesShowNothing) {
  struct Case {
    const char* what;
    int16_t icon, kind, page_set;
    bool label, kind_cell;
    int pages;
  } cases[] = {
      {"all there", 3, 1, 100, true, true, 1},
      {"label past the table", 522, 1, 100, false, true, 1},
      {"label 0", 0, 1, 100, false, true, 1},
      {"kind past 16", 3, 17, 100, true, false, 1},
      {"page set past the table", 3, 1, 208, true, true, 0},
      {"negative page set", 3, 1, -4, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillRecord& s = Skill(3);
    // Entry 3 is rewritten in each case. Icons 522 and 0 fall outside labels 1..521, kind 17 is
    // past 16, and page sets 208 and -4 make Skill_PageRow return nullptr, which gives a
    // page_count of 0.
    s.icon = c.icon;
    s.kind = c.kind;
    s.page_set = c.page_set;
    SkillRow row;
    SkillRow_Create(&row, kChara, 0, pictures_);
    SkillRow_Fill(&row, 3, 0, -1);
    EXPECT_EQ(Shown(row.obj[SKILL_ROW_LABEL]), c.label);
    EXPECT_EQ(Shown(row.obj[SKILL_ROW_KIND]), c.kind_cell);
    EXPECT_TRUE(Shown(row.obj[SKILL_ROW_VALUE]));
    SkillDetailPanel d;
    SkillDetail_Create(&d, kChara, pictures_);
    SkillDetail_Fill(&d, 3, 0, 0, 1);
    EXPECT_EQ(d.page_count, c.pages);
    EXPECT_EQ(Shown(d.obj[SKILL_DETAIL_PAGE_0]), c.pages > 0);
    EXPECT_EQ(Shown(d.obj[SKILL_DETAIL_LABEL]), c.label);
    EXPECT_EQ(Shown(d.obj[SKILL_DETAIL_KIND]), c.kind_cell);
  }
}

TEST_F(SkillWidgets, PageNumbersAndArrowsOnlyForMoreThanOnePage) {
  SkillDetailPanel d;
  SkillDetail_Create(&d, kChara, pictures_);
  SkillDetail_Fill(&d, 5, 0, 0, 1);  // page set 100: one page
  EXPECT_EQ(d.page_count, 1);
  for (int k : {SKILL_DETAIL_PREV, SKILL_DETAIL_NEXT, SKILL_DETAIL_PAGE_NO, SKILL_DETAIL_SLASH,
                SKILL_DETAIL_PAGE_COUNT})
    EXPECT_FALSE(Shown(d.obj[k])) << k;
  // Page numbers are 1-based. On a one-page skill, asking for page 2 is refused by both StartTurn
  // and ShowPage, which returns -1 and leaves page at index 0.
  EXPECT_FALSE(SkillDetail_StartTurn(&d, 2));
  EXPECT_EQ(SkillDetail_ShowPage(&d, 2), -1);
  EXPECT_EQ(d.page, 0);

  Skill(5).page_set = 1;  // two pages
  SkillDetail_Fill(&d, 5, 0, 0, 1);
  EXPECT_EQ(d.page_count, 2);
  for (int k : {SKILL_DETAIL_PREV, SKILL_DETAIL_NEXT, SKILL_DETAIL_PAGE_NO, SKILL_DETAIL_SLASH,
                SKILL_DETAIL_PAGE_COUNT})
    EXPECT_TRUE(Shown(d.obj[k])) << k;
  EXPECT_TRUE(Shown(d.obj[SKILL_DETAIL_PAGE_0]));
  EXPECT_FALSE(Shown(d.obj[SKILL_DETAIL_PAGE_1]));
  ASSERT_TRUE(SkillDetail_StartTurn(&d, 2));
  // frames counts the StepTurn calls that come before the -1. The turn takes 256/8 = 32 calls in
  // all, so frames ends at 31; the cap of 100 stops a turn that never ends.
  int frames = 0;
  while (SkillDetail_StepTurn(&d) != -1 && frames < 100) ++frames;
  EXPECT_EQ(frames + 1, 256 / 8);
  EXPECT_EQ(d.page, 1);
  EXPECT_FALSE(Shown(d.obj[SKILL_DETAIL_PAGE_0]));
  EXPECT_TRUE(Shown(d.obj[SKILL_DETAIL_PAGE_1]));
  EXPECT_EQ(d.obj[SKILL_DETAIL_PAGE_NO].number, 2);
  EXPECT_FALSE(SkillDetail_StartTurn(&d, 3));
  EXPECT_EQ(SkillDetail_ShowPage(&d, 3), -1);
  EXPECT_EQ(d.page, 1);
  // ShowPage(0) is refused like ShowPage(3), while ShowPage(1) returns 0 and moves back to index
  // 0.
  EXPECT_EQ(SkillDetail_ShowPage(&d, 0), -1);
  EXPECT_EQ(SkillDetail_ShowPage(&d, 1), 0);
  EXPECT_EQ(d.page, 0);
}

// Kind 7 sends the modifiers to box 1 alone. There, positive changes look UP and negative ones
// DOWN, zero fields look NONE, and boxes 0 and 2 stay NONE at every mark.
TEST_F(SkillWidgets, TheKindsBoxShowsTheModifiersAndTheOthersShowNone) {
  SkillRecord& s = Skill(6);
  s.kind = 7;  // the second box
  s.affinity_mod[0] = 5;
  s.affinity_mod[1] = -3;
  s.stat_mod[2] = 10;
  s.uses_change = -1;
  s.upgrade = 2;
  SkillDetailPanel d;
  SkillDetail_Create(&d, kChara, pictures_);
  SkillDetail_Fill(&d, 6, 0, 1, 1);
  const int want[SKILL_MOD_MARKS] = {SKILL_MARK_UP,   SKILL_MARK_DOWN, SKILL_MARK_NONE, SKILL_MARK_NONE,
                                     SKILL_MARK_NONE, SKILL_MARK_NONE, SKILL_MARK_UP,   SKILL_MARK_DOWN};
  for (int k = 0; k < SKILL_MOD_MARKS; ++k) {
    EXPECT_EQ(d.boxes[1].look[k], want[k]) << k;
    EXPECT_EQ(d.boxes[0].look[k], SKILL_MARK_NONE) << k;
    EXPECT_EQ(d.boxes[2].look[k], SKILL_MARK_NONE) << k;
  }
  // Box 2's fourth mark object stays shown and its fifth stays hidden even though all of box 2's
  // looks are NONE.
  EXPECT_TRUE(Shown(d.boxes[2].marks[3]));
  EXPECT_FALSE(Shown(d.boxes[2].marks[4]));
  // An upgrade value of 2 turns the badge on.
  EXPECT_TRUE(Shown(d.obj[SKILL_DETAIL_BADGE]));
  EXPECT_EQ(d.obj[SKILL_DETAIL_USES].number, 0);  // slot (0, 1) holds no uses
}

// Both buttons need a character from 1 to 26, a real tier and slot (not -1) and with_buttons set;
// if any one is missing, both buttons are hidden. The lit set-active variant is hidden after every
// fill.
TEST_F(SkillWidgets, TheDetailButtonsAreForCharactersOneToTwentySixFromASlot) {
  struct Case {
    int16_t chara, tier, slot, with_buttons;
    bool shown;
  } cases[] = {{1, 0, 0, 1, true},
               {26, 2, 1, 1, true},
               {27, 0, 0, 1, false},
               {12, -1, -1, 1, false},
               {12, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chara);
    Chara(c.chara);
    SkillDetailPanel d;
    SkillDetail_Create(&d, c.chara, pictures_);
    SkillDetail_Fill(&d, 2, c.tier, c.slot, c.with_buttons);
    EXPECT_EQ(Shown(d.obj[SKILL_DETAIL_SET_ACTIVE]), c.shown);
    EXPECT_EQ(Shown(d.obj[SKILL_DETAIL_CLOSE]), c.shown);
    EXPECT_FALSE(Shown(d.obj[SKILL_DETAIL_SET_ACTIVE_LIT]));
  }
}

TEST_F(SkillWidgets, ADetailSpinsInAndOutInThirteenFrames) {
  SkillDetailPanel d;
  SkillDetail_Create(&d, kChara, pictures_);
  SkillDetail_Fill(&d, 2, 0, 0, 1);
  EXPECT_EQ(d.spin_scale, 0);
  // frames starts at 1, so it counts every call including the final one that returns -1. Spinning
  // in and spinning out each take SKILL_SPIN_FRAMES calls, starting from a spin_scale of 0.
  int frames = 1;
  while (SkillDetail_SpinIn(&d, SKILL_SPIN_FRAMES) != -1 && frames < 50) ++frames;
  EXPECT_EQ(frames, SKILL_SPIN_FRAMES);
  EXPECT_EQ(d.obj[SKILL_DETAIL_FRAME].scale, 1);
  EXPECT_EQ(d.obj[SKILL_DETAIL_FRAME].rotation, 0);
  // The frame's pivot is the panel's centre, so at rest it covers its place.
  const int32_t inside[2] = {315 + 5, 4 + 5};
  EXPECT_TRUE(d.obj[SKILL_DETAIL_FRAME].HitTest(inside));
  frames = 1;
  while (SkillDetail_SpinOut(&d, SKILL_SPIN_FRAMES) != -1 && frames < 50) ++frames;
  EXPECT_EQ(frames, SKILL_SPIN_FRAMES);
  EXPECT_FALSE(Shown(d.obj[SKILL_DETAIL_FRAME]));
}

TEST_F(SkillWidgets, TheCaptionPanelHitsOnlyItsButtons) {
  SkillConfirmPanel c;
  SkillConfirm_Create(&c, pictures_.confirm, pictures_.detail);
  const int32_t yes[2] = {200 + 66 + 20, 190 + 64 + 10}, no[2] = {200 + 135 + 20, 190 + 64 + 10},
                off[2] = {200 + 10, 190 + 10};
  // With a third argument of 0 the buttons stay hidden. Even with every scale forced to 1 the yes
  // point misses, so hits follow visibility, not scale.
  SkillConfirm_Show(&c, 2, 0, 200, 190);
  for (DispObj& o : c.obj) o.SetScale(1);
  // The probe points are offsets from the panel origin (200, 190): yes at x + 86 and no at x +
  // 155, both at y + 74; the point at (+10, +10) hits neither button.
  EXPECT_EQ(SkillConfirm_HitTest(&c, yes), -1);
  EXPECT_FALSE(Shown(c.obj[SKILL_CONFIRM_YES]));
  SkillConfirm_Show(&c, 2, 1, 200, 190);
  int frames = 0;
  while (SkillConfirm_ScaleToward(&c, 0.1f, 1) != -1 && frames < 20) ++frames;
  EXPECT_EQ(SkillConfirm_HitTest(&c, yes), 0);
  EXPECT_EQ(SkillConfirm_HitTest(&c, no), 1);
  EXPECT_EQ(SkillConfirm_HitTest(&c, off), -1);
  // With caption 2 the caption is cut from source y 170, 36 rows high.
  EXPECT_EQ(c.obj[SKILL_CONFIRM_CAPTION].src_y, 170);
  EXPECT_EQ(c.obj[SKILL_CONFIRM_CAPTION].src_h, 36);
}

TEST_F(SkillWidgets, AHitPointWarningColourSurvivesTheGreyTint) {
  CharaRecord& r = Chara(kChara);
  struct Case {
    int32_t hp;
    Rgb white, grey;
  } cases[] = {{100, {255, 255, 255}, {128, 128, 128}},
               {50, {255, 192, 32}, {128, 96, 16}},
               {20, {255, 0, 0}, {128, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    r.hp = c.hp;
    SkillCharaPanel p;
    SkillChara_Create(&p, kChara, pictures_, 25, 54);
    ExpectColour(p.obj[SKILL_CHARA_HP], c.white, "hp");
    // The grey tint multiplies the warning colour instead of replacing it: 192 * 128 / 255 gives
    // 96 and 32 * 128 / 255 gives 16, while the maximum hp becomes plain grey.
    SkillChara_SetTint(&p, 128, 128, 128);
    ExpectColour(p.obj[SKILL_CHARA_HP], c.grey, "hp grey");
    ExpectColour(p.obj[SKILL_CHARA_MAX_HP], {128, 128, 128}, "max hp");
  }
}

}  // namespace
