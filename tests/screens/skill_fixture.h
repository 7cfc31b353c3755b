// The skill screen over a small world of its own: one skill list whose entries are
// the skill ids 1..30 of tier 0 (and 31.., 61.. for the others), skills with chosen
// records, characters with chosen slots, squads and tendencies, and plain stand-ins
// for the screen's pictures.
#pragma once
#include <map>

#include "SYSTEM/save_records.h"
#include "SYSTEM/world/system_tables.h"
#include "screens/skill/skill_screen.h"
#include "tests/screens/screens_fixture.h"

class SkillTest : public ScreensTest {
 protected:
  static constexpr int16_t kList = 7;
  void SetUp() override;
  void AddPictures(std::map<int, test::Bytes>& p) override;

  // A character on the list, every slot empty, level 5, tendency 50, in no squad.
  CharaRecord& Chara(int16_t chara);
  // Puts list entry `entry` (0..89) into a slot.
  void Slot(int16_t chara, int16_t tier, int16_t slot, int16_t entry);
  // The skill at list entry e.
  static int16_t SkillAt(int16_t entry) { return static_cast<int16_t>(entry + 1); }
  SkillRecord& Skill(int16_t id) { return g_SkillRecords[id]; }
  void Squad(int16_t squad, int16_t a, int16_t b, int16_t c);

  // Opens the screen in a context and runs its opening.
  void Open(int16_t context, int16_t chara);
  void RunUntil(SkillStep step, int limit = 200);
  void Click(int32_t x, int32_t y);
  void RightClick();
  void Release(int scan);
  static int32_t RowX(int tier, int slot);
  static int32_t RowY(int tier, int slot);
  // A digit string's or sprite's visibility.
  static bool Shown(const DispObj& o);

  SkillTask* t_ = nullptr;
};
