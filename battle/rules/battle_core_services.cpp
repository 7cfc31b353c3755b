// The rules' services bound to the game core's own tables and functions.
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "battle/rules/battle_services.h"
#include "host/os/time.h"

namespace {

// Wraps the option bits in a function so that every member of the table is a table or a callable.
int32_t OptionBits() { return g_System.option_bits; }

// The initialisation is positional: the order must follow the BattleServices declaration, or a
// member of the same type is bound to the wrong function.
const BattleServices kCore = {
    g_SkillRecords,
    g_CharaClassRecords,
    g_SkillListIds,
    Chara_GetRecord,
    Chara_GetAttribute,
    Chara_GetClassType,
    Chara_IsLevelInSkillRange,
    Chara_IsBoss,
    Chara_AddTendency,
    Chara_GetActiveSkillUses,
    Chara_SetActiveSkillUses,
    Chara_GetSlotListIndex,
    World_GetCharaSquad,
    World_AddCharaDefeats,
    World_SumFacilityLevels,
    OptionBits,
    host::time::rand,
};

}  // namespace

// The table is static and lives for the whole program; hand it to Battle_InstallServices before
// any rule runs.
const BattleServices* Battle_CoreServices() { return &kCore; }
