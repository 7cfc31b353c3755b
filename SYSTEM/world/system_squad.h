// Squads of up to three characters (60 in the saved game state: 0-5 the player's,
// 6-59 the enemy's) and the words that say who is with the party: the roster word of
// every character and the party word of characters 0-26. A character stands in at
// most one slot, and its record's squad and slot always name that slot.
//
// Enemy squads are made from the templates of data14, player squads from the static
// table of 256 templates. A squad or slot number outside 0..59 or 0..2 is refused
// (logged): getters give 0, the rest do nothing.
#pragma once
#include <array>
#include <cstdint>

#include "SYSTEM/world/system_tables.h"

extern const std::array<SquadTemplate, SQUAD_TEMPLATE_MAX> PLAYER_SQUAD_TEMPLATES;

void Squad_SetMember(int16_t squad, int16_t slot, int16_t chara);
void Squad_UpdateInUse(int16_t squad);
void Squad_Clear(int16_t squad);
int Squad_AddCharaToFreeSlot(int16_t squad, int16_t chara);
int16_t Squad_CreatePlayer(int16_t template_no);
int16_t Squad_CreateEnemy(int16_t template_no);
int32_t Squad_GetTemplateWorth(int16_t template_no);
int16_t Squad_FindByTemplate(int16_t template_no);
int16_t Squad_FindPlayerAt(int16_t point);
int16_t Squad_FindEnemyAt(int16_t point);
int Squad_AnyAtPoint(int16_t point, int16_t enemy);
int Squad_IsAtPoint(int16_t squad, int16_t point);
int Squad_IsInUse(int16_t squad);
int Squad_CountMembers(int16_t squad);
int16_t Squad_GetFaction(int16_t squad);
int Squad_IsWaitOver(int16_t squad);
void Squad_TickWait(int16_t squad);
int Squad_IsOutOfAttacks(int16_t squad);
void Squad_RecoverMembers(int16_t squad);
void Squad_SetMembersLevel(int16_t squad, int16_t level, int16_t relative);
void Squad_SaveFormation();
void Squad_RestoreFormation();
void Squad_RemoveChara(int16_t chara);
void Squad_RemoveCharas14To22();
void Squad_DismissChara(int16_t chara);
void Squad_EnlistChara(int16_t chara);
int16_t Squad_IsCharaEnlisted(int16_t chara);
void Squad_EnlistCharaToSquad(int16_t chara, int16_t squad);
int16_t Chara_GetRosterNo(int16_t chara);
void Chara_SetRosterNo(int16_t chara, int16_t value);
int16_t Squad_GetLastMover();
void Squad_SetLastMover(int16_t squad);

// Plain fields.
int16_t Squad_GetMember(int16_t squad, int16_t slot);
int16_t Squad_GetPoint(int16_t squad);
void Squad_SetPoint(int16_t squad, int16_t point);
int16_t Squad_IsVisible(int16_t squad);
void Squad_SetVisible(int16_t squad, int16_t flag);
int16_t Squad_HasActed(int16_t squad);
void Squad_SetActed(int16_t squad, int16_t flag);
int16_t Squad_GetAiType(int16_t squad);
void Squad_SetAiType(int16_t squad, int16_t type);
void Squad_SetWaitTurns(int16_t squad, int16_t turns);
void Squad_SetWaitCounter(int16_t squad, int16_t count);
int16_t Squad_GetTemplate(int16_t squad);
int16_t Squad_GetDestination(int16_t squad);
void Squad_SetDestination(int16_t squad, int16_t point);
int16_t Squad_GetRetreatDestination(int16_t squad);
void Squad_SetRetreatDestination(int16_t squad, int16_t point);
void Squad_SetRetreating(int16_t squad, int16_t flag);
int16_t Squad_IsElite(int16_t squad);
void Squad_SetElite(int16_t squad, int16_t flag);
int16_t Squad_GetChainBattle(int16_t squad);
void Squad_SetChainBattle(int16_t squad, int16_t flag);
int16_t Squad_GetBattleBgm(int16_t squad);
int16_t Squad_IsLocked(int16_t squad);
void Squad_SetLocked(int16_t squad, int16_t flag);
int16_t Squad_IsSlotLocked(int16_t squad, int16_t slot);
void Squad_SetSlotLocked(int16_t squad, int16_t slot, int16_t flag);
