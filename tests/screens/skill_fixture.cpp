/*
 * Builds the skill screen's small world for each test and drives the screen through its task.
 * SetUp clears the tables, fills list kList so that entry e holds skill id e+1, gives every skill
 * a one-page record with nine uses and a 0..100 tendency window, and empties every squad. Chara,
 * Slot and Squad then place characters on that world. Open sets the menu context and character,
 * enters the scene, keeps the SkillTask in t_ and runs frames until the opening step is left.
 * RunUntil, Click, RightClick and Release read or drive t_, so they follow Open; each release is
 * set before one frame and lasts only that frame.
 */
#include "tests/screens/skill_fixture.h"

#include "COMMON_TASK/window.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "battle/rules/battle_services.h"

void SkillTest::SetUp() {
  ScreensTest::SetUp();
  System_ClearTablesForTest();
  // The screen installs these itself; the placement rules are also tested without it.
  Battle_InstallServices(Battle_CoreServices());
  // Entry e of list kList holds skill id e+1 (SkillAt), so entry 30, the first position of tier 1
  // in these tests, holds skill 31.
  for (int e = 0; e < SKILL_LIST_ENTRIES; ++e) g_SkillListIds[kList][e] = SkillAt(static_cast<int16_t>(e));
  // Every id gets the same record; icon and series equal the id, so no two skills share a series
  // until a test changes one, and the 0..100 tendency window contains the tendency 50 that Chara
  // gives.
  for (int16_t id = 1; id <= SKILL_LIST_ENTRIES; ++id) {
    SkillRecord& s = Skill(id);
    s.icon = id;
    s.page_set = 100;  // one page
    s.kind = 1;
    s.max_uses = 9;
    s.battle_uses = 9;
    s.percent = 100;
    s.tendency_low = 0;
    s.tendency_high = 100;
    s.series = id;
  }
  // With every member 0, Squad only resets the three saved places of each squad; no character
  // record is touched.
  for (int16_t q = 0; q < SQUAD_MAX; ++q) Squad(q, 0, 0, 0);
}

void SkillTest::AddPictures(std::map<int, test::Bytes>& p) {
  // Any picture already in p under these numbers is overwritten, so a derived fixture that wants
  // other art must write it after this call.
  for (int n : {SKILL_ATLAS_PICTURE, SKILL_DETAIL_PICTURE}) p[n] = PlainPicture(512, 0xFF304050u);
  for (int n : {SKILL_CELL_PICTURE, SKILL_CONFIRM_PICTURE, SKILL_MODIFIER_PICTURE, SKILL_CLASS_NAME_PICTURE,
                SKILL_NOTICE_NEW_PICTURE, SKILL_NOTICE_CLASS_PICTURE, SKILL_NOTICE_NONE_PICTURE})
    p[n] = PlainPicture(256, 0xFF506070u);
  p[SKILL_BACKGROUND_PICTURE] = PlainPicture(64, 0xFF101010u);
  // One label picture for each skill id 1..SKILL_LIST_ENTRIES, numbered through
  // Skill_LabelPicture.
  for (int i = 1; i <= SKILL_LIST_ENTRIES; ++i) p[Skill_LabelPicture(i)] = PlainPicture(128, 0xFFA0A0A0u);
  // The product gives each of the five pictures its own colour, and the OR keeps the alpha byte at
  // FF whatever the product's high byte is: n = 3326 gives 26,338,594 = 0x0191E522, which becomes
  // 0xFF91E522.
  for (int n = 3326; n <= 3330; ++n) p[n] = PlainPicture(256, 0xFF000000u | static_cast<uint32_t>(n * 7919));
  // The first picture of page set 100, the set every skill has after SetUp.
  p[SKILL_PAGE_TABLE[100].pictures[0]] = PlainPicture(256, 0xFF808000u);
}

// The record is reset in full before the fields the screen reads are set; squad and slot -1 mean
// in no squad until Squad places the character, and -1 in a skill slot means empty.
CharaRecord& SkillTest::Chara(int16_t chara) {
  CharaRecord& r = g_CharaTable[chara];
  r = CharaRecord{};
  r.chara_no = chara;
  r.squad = -1;
  r.slot = -1;
  r.level = 5;
  r.tendency = 50;
  r.hp = r.max_hp = 100;
  r.chara_class = 1;
  for (auto& tier : r.skill)
    for (int16_t& s : tier) s = -1;
  // Points the character's class at list kList, so its slots resolve to the skills set up above,
  // and puts it on the saved roster under its own number.
  g_CharaClassRecords[chara].skill_list = kList;
  g_System.saved.roster[chara] = chara;
  return r;
}

void SkillTest::Slot(int16_t chara, int16_t tier, int16_t slot, int16_t entry) {
  // Stores the entry relative to its tier; the level-up tests expect entry 31 placed in tier 1 to
  // read back as 1.
  g_CharaTable[chara].skill[tier][slot] = static_cast<int16_t>(entry - SKILL_TIER_POSITIONS * tier);
  // Uses start at 4, below the records' 9, so a replacement that refills the uses shows as 9.
  g_CharaTable[chara].uses[tier][slot] = 4;
}

// All three places are written; only a positive number also sets that character's squad and place,
// so 0 is an empty place and a character left out keeps whatever squad it had.
void SkillTest::Squad(int16_t squad, int16_t a, int16_t b, int16_t c) {
  const int16_t members[3] = {a, b, c};
  for (int s = 0; s < 3; ++s) {
    g_System.saved.squads[squad].member[s] = members[s];
    if (members[s] > 0) {
      g_CharaTable[members[s]].squad = squad;
      g_CharaTable[members[s]].slot = static_cast<int16_t>(s);
    }
  }
}

void SkillTest::Open(int16_t context, int16_t chara) {
  System_SetMenuContext(context);
  // A level-up open takes its character from the menu queue; every other context sets the menu
  // character directly.
  if (context == SKILL_FROM_LEVEL_UP)
    System_PushMenuCharaQueue(chara);
  else
    System_SetMenuChara(chara);
  g_System.scene = SCENE_SKILL;
  Skill_SceneEntry();
  t_ = Record<SkillTask>(Skill_TaskMain);
  ASSERT_NE(t_, nullptr);
  PointerAt(5, 470);
  // Runs at most 100 frames of the opening; the assert fails the test if the screen is still
  // opening after that.
  for (int f = 0; f < 100 && t_->step == Skill_StepOpen; ++f) Frame();
  ASSERT_NE(t_->step, Skill_StepOpen);
}

void SkillTest::RunUntil(SkillStep step, int limit) {
  // Stops on the first frame the step is reached, so a step that is entered and left within one
  // frame is never seen and the assert fails.
  for (int f = 0; f < limit && t_->step != step; ++f) Frame();
  ASSERT_EQ(t_->step, step);
}

void SkillTest::Click(int32_t x, int32_t y) {
  PointerAt(x, y);
  // The first frame lets the screen see the pointer at its new place; the release in the second
  // frame then acts on what is under it.
  Frame();
  key_.mouse[0].released = true;
  Frame();
}

void SkillTest::RightClick() {
  key_.mouse[1].released = true;
  Frame();
}

void SkillTest::Release(int scan) {
  key_.keys[scan].released = true;
  Frame();
}

// Every row shares one x, 150 pixels right of the rest position, so the arguments are not used;
// RowY adds 24 to the row's y.
int32_t SkillTest::RowX(int, int) { return static_cast<int32_t>(SKILL_ROW_REST_X) + 150; }
int32_t SkillTest::RowY(int tier, int slot) { return static_cast<int32_t>(SkillTier_RowY(tier, slot)) + 24; }

bool SkillTest::Shown(const DispObj& o) {
  // Digit strings are judged by the sprite of their first glyph in the window manager's glyph
  // slots; an empty string or a negative slot counts as hidden.
  if (!o.is_digit) return Visible(o.object_no);
  const DigitString* d = Digit_Get(o.object_no);
  if (!d || d->count == 0) return false;
  const int16_t slot = d->glyphs[0];
  return slot >= 0 && Visible(g_WindowManager.glyph_slots[slot].object_no);
}
