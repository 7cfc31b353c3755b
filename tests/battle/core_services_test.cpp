// The battle scene installs the core's table; an entry left unbound would only show
// as a crash in the middle of a fight.
#include <gtest/gtest.h>

#include "SYSTEM/world/system_tables.h"
#include "battle/rules/battle_services.h"

namespace {

// The core's three record tables and each of its fourteen function entries must be bound, or the
// battle would crash only when a fight first reaches the unbound one.
TEST(BattleCoreServices, EveryEntryIsBoundToTheCore) {
  const BattleServices* s = Battle_CoreServices();
  // ASSERT stops the test here, so the member reads below never go through a null table.
  ASSERT_NE(s, nullptr);
  // Comparing addresses shows that the battle reads the core's own tables.
  EXPECT_EQ(s->skills, g_SkillRecords);
  EXPECT_EQ(s->class_records, g_CharaClassRecords);
  EXPECT_EQ(s->skill_lists, g_SkillListIds);
  // Casting to const void* lets entries of different signatures share one array; the streamed
  // index is the position in this list, from 0 for Chara_GetRecord to 13 for rand.
  const void* const functions[] = {
      reinterpret_cast<const void*>(s->Chara_GetRecord),
      reinterpret_cast<const void*>(s->Chara_GetAttribute),
      reinterpret_cast<const void*>(s->Chara_GetClassType),
      reinterpret_cast<const void*>(s->Chara_IsLevelInSkillRange),
      reinterpret_cast<const void*>(s->Chara_IsBoss),
      reinterpret_cast<const void*>(s->Chara_AddTendency),
      reinterpret_cast<const void*>(s->Chara_GetActiveSkillUses),
      reinterpret_cast<const void*>(s->Chara_SetActiveSkillUses),
      reinterpret_cast<const void*>(s->Chara_GetSlotListIndex),
      reinterpret_cast<const void*>(s->World_GetCharaSquad),
      reinterpret_cast<const void*>(s->World_AddCharaDefeats),
      reinterpret_cast<const void*>(s->World_SumFacilityLevels),
      reinterpret_cast<const void*>(s->System_GetOptionBits),
      reinterpret_cast<const void*>(s->rand),
  };
  // EXPECT rather than ASSERT reports every unbound entry in one run.
  for (size_t i = 0; i < std::size(functions); ++i) EXPECT_NE(functions[i], nullptr) << "entry " << i;
}

}  // namespace
