// Characters: the 104-byte runtime record of every chara_no in one table of 4,096,
// built from the difficulty's base records, levelled from the growth tables, with
// skills from the skill lists and class changes from the static class-change table.
// Characters 0 to 26 are the party's (0 is never used); the odd characters 1-9 have
// the next even character as their second form, which stands in while the odd one's
// roster word is 0.
//
// Chara_GetRecord checks its number: outside 0..4,091 it shows its box and asks for
// the end of the game; it then hands back null for a negative number and for one past
// the table (4,096 and up), and the record for 4,092..4,095. Every caller tests for
// null. The other accessors read the table without the box: a number outside it
// gives the accessor's "none" value (-1 or 0) and a setter does nothing.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"
#include "SYSTEM/world/system_tables.h"

extern CharaRecord g_CharaTable[CHARA_TABLE_SIZE];

// ---- Records and checks ----------------------------------------------------------------
CharaRecord* Chara_GetRecord(int16_t chara);
int Chara_IsBoss(int16_t chara);
void Chara_InitFromBase(int16_t chara);
// base null: record chara - 1 of the first difficulty block; level -1: the base's.
void Chara_InitSkills(int16_t chara, int16_t level, const CharaBaseRecord* base);
void Chara_ResetAll();
void Chara_SetLevel(int16_t chara, int16_t level, int16_t from_training);
int Chara_TryClassChange(int16_t chara);
void Chara_SetFinalClass(int16_t chara);
void Chara_SwitchToSecondForms();
void Chara_RefundLevels(int16_t chara);
void Chara_ReloadChara3Base(int16_t alt);
void Chara_ReloadChara6Base(int16_t alt);

// ---- Accessors ---------------------------------------------------------------------------
int16_t Chara_GetFaction(int16_t chara);
int16_t Chara_GetAttribute(int16_t chara);
int16_t Chara_GetPortrait(int16_t chara);
int16_t Chara_GetFace(int16_t chara);
int16_t Chara_GetBattleSprite(int16_t chara);
int16_t Chara_GetBattleLines(int16_t chara);
int16_t Chara_GetHudFace(int16_t chara);
int16_t Chara_GetClass(int16_t chara);
int16_t Chara_GetSquad(int16_t chara);
int16_t Chara_GetSlot(int16_t chara);
int16_t Chara_GetLevel(int16_t chara);
int32_t Chara_GetMaxHp(int16_t chara);
int32_t Chara_GetHp(int16_t chara);
int16_t World_GetCharaSquad(int16_t chara);
int16_t World_GetCharaSquadSlot(int16_t chara);
int16_t Chara_GetTendency(int16_t chara);   // of the active form
int16_t Chara_GetAffection(int16_t chara);  // of the active form
void Chara_SetPortrait(int16_t chara, int16_t value);
void Chara_SetFace(int16_t chara, int16_t value);
void Chara_SetBattleSprite(int16_t chara, int16_t value);
void Chara_SetBattleLines(int16_t chara, int16_t value);
void Chara_SetHudFace(int16_t chara, int16_t value);
void Chara_SetAffection(int16_t chara, int16_t value);
void Chara_AddAffection(int16_t chara, int16_t delta);
void Chara_SetTendency(int16_t chara, int16_t value);
// chara -1: every present character 1-26 but 23.
void Chara_AddTendency(int16_t chara, int16_t delta);
void Chara_SetClass(int16_t chara, int16_t chara_class);
void Chara_SetHp(int16_t chara, int32_t hp);
void Chara_AddHp(int16_t chara, int32_t delta);
int32_t Chara_GetWorth(int16_t chara);
int32_t Chara_GetClassWorth(int16_t chara, int16_t chara_class);
int16_t Chara_GetClassType(int16_t chara);
int16_t Chara_GetStatusLabel(int16_t chara);
int16_t Chara_GetStatusIcon(int16_t chara);
// Row (class - 1) x 100 + level of the character's growth table; null for chara or
// level <= 0 or no table, the shared zero row for a row outside the table.
const GrowthRow* Chara_GetGrowthRow(int16_t chara, int16_t level);
int32_t Chara_GetTotalCost(int16_t chara);
int Chara_HasActed(int16_t chara);
int World_IsCharaTraining(int16_t chara);
int16_t Chara_GetClassChanged(int16_t chara);
int16_t Chara_GetStorySkillCount();
void Chara_DecStorySkillCount();
int Chara_IsHeroOrHeroine(int16_t chara);
int Chara_IsSkillPosOpen(int16_t chara, int16_t pos);

// ---- Skills (tier 0-2, slot 0-2) ----------------------------------------------------------
int16_t Chara_GetSlotListIndex(int16_t chara, int16_t tier, int16_t slot);  // -1 empty
int16_t Chara_GetSlotSkill(int16_t chara, int16_t tier, int16_t slot);      // -1 empty
int16_t Chara_GetActiveSkill(int16_t chara, int16_t tier);                  // -1 none
int16_t Chara_GetActiveSkillUses(int16_t chara, int16_t tier);
void Chara_SetActiveSkillUses(int16_t chara, int16_t tier, int16_t uses);
void Chara_SetActiveSlot(int16_t chara, int16_t tier, int16_t slot);
void Chara_SetSlotSkill(int16_t chara, int16_t tier, int16_t slot, int16_t pos);
int16_t Chara_FindSkillIndex(int16_t chara, int16_t skill);
int16_t Chara_GetNewSkillIndex(int16_t chara);
