// What the battle rules ask of the game: its tables (skills, class records, skill
// lists), the character records and the world's counters, by the game core's names.
// The game installs the core's own functions (Battle_CoreServices); the rules' tests
// install an in-memory world that records every write. The rules reach the game only
// through this table, so building an action list touches nothing else.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"
#include "SYSTEM/world/system_tables.h"

struct BattleServices {
  // Tables: skill id 0..SKILL_MAX - 1, class record by chara_no (CHARA_TABLE_SIZE
  // entries), skill lists (SKILL_LIST_MAX rows of SKILL_LIST_ENTRIES ids, -1 empty).
  const SkillRecord* skills;
  const CharaClassRecord* class_records;
  const int16_t (*skill_lists)[SKILL_LIST_ENTRIES];

  // Characters.
  CharaRecord* (*Chara_GetRecord)(int16_t chara);  // null when there is none
  int16_t (*Chara_GetAttribute)(int16_t chara);
  int16_t (*Chara_GetClassType)(int16_t chara);
  int (*Chara_IsLevelInSkillRange)(int16_t chara, int16_t skill);
  int (*Chara_IsBoss)(int16_t chara);
  void (*Chara_AddTendency)(int16_t chara, int16_t delta);
  int16_t (*Chara_GetActiveSkillUses)(int16_t chara, int16_t tier);
  void (*Chara_SetActiveSkillUses)(int16_t chara, int16_t tier, int16_t uses);
  int16_t (*Chara_GetSlotListIndex)(int16_t chara, int16_t tier, int16_t slot);  // -1 empty

  // World.
  int16_t (*World_GetCharaSquad)(int16_t chara);
  int16_t (*World_AddCharaDefeats)(int16_t chara, int16_t n);
  int (*World_SumFacilityLevels)(int16_t base, int16_t type);
  int32_t (*System_GetOptionBits)();  // OPTION_NO_BATTLE_APPEAR and the others

  // The game's random generator. Building the action list never draws from it; the
  // battle's playback does (lines and speakers).
  int (*rand)();
};

// The table the rules use from now on; it must outlive every call.
void Battle_InstallServices(const BattleServices* services);
const BattleServices& Battle_Services();

// The game core's functions.
const BattleServices* Battle_CoreServices();
