// interim: stand-ins for the services the core calls before their owners exist (the
// movie object, the character tables, the world and squad words, the new-game
// reset). Each owner deletes its own block here when it lands (the linker then
// reports any duplicate left behind) and the callers include the real header
// instead. None of them creates a task; each records its call in the trace so tests
// can check the order of calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Trace of interim calls (for tests) --------------------------------------
std::vector<std::string>& Interim_Trace();
void Interim_ResetState();  // trace, objects, flags below back to their start values

// ---- Platform layer: device and movie -----------------------------------------
// The device's reset and texture-depth probe are real: platform/LibD3D.h; the
// movie object is real: platform/LibDShow.h.
#include "platform/LibD3D.h"
// LibSystem_LoadGestureApi is real: platform/TouchGesture.h.
#include "platform/TouchGesture.h"

// ---- Game core pieces not built yet ----------------------------------------------
// interim: the character table and the character setters the save file calls, until
// the character tables exist. The table holds 4,096 records. Chara_GetRecord
// checks its number as the game does: outside 0-4,091 a box and the exit request,
// and null outside the table. The setters store the value; GetSlotSkill gives the list
// entry (position + 30 tier, -1 empty) and GetSkillBaseValue 5 for any skill >= 0.
struct CharaRecord;
CharaRecord* Chara_GetRecord(int16_t chara);
void Chara_SetClass(int16_t chara, int16_t chara_class);
void Chara_SetLevel(int16_t chara, int16_t level, int16_t from_training);
void Chara_SetTendency(int16_t chara, int16_t tendency);
int16_t Chara_GetSlotSkill(int16_t chara, int16_t tier, int16_t slot);
int16_t Chara_GetSkillBaseValue(int16_t skill);
void Interim_ClearCharaTable();
// The getters give the record's field (level -1 for chara <= 0); the base records
// are not read again.
int16_t Chara_GetLevel(int16_t chara);
int16_t Chara_GetAffection(int16_t chara);
int16_t Chara_GetTendency(int16_t chara);
void Chara_ReadAllBaseRecords();
// interim: the world and squad words the shared map handlers set, until the world
// state and the squads exist; each records its call.
void World_SetStageNo(int16_t stage);
void World_UnlockFacility(int16_t type);
void Squad_SaveFormation();
void Squad_RestoreFormation();
// interim: World_LoadPointRecords, until the table files exist.
void World_LoadPointRecords(int16_t variant);
// interim: System_ResetGameState, until the game-state words and the new-game reset exist.
void System_ResetGameState();
