// Bases, facilities and mana. The map holds 37 base records (1..36 real, 0 a
// placeholder), each on a map point with an owner faction, a facility space, its own
// mana and twelve facility slots. The player's economy is two pools: the spendable
// mana and the mana stock. Capturing bases and losing facilities fill the stock;
// type-1 facilities of owned bases convert stock into mana once per turn; building
// and training are paid from the mana. A lost base that leaves the stock below zero
// loses the game.
//
// Every addition to mana or stock is summed in 64 bits and capped at MANA_MAX; the
// running totals are not capped (they wrap as 32-bit words). A base number outside
// 0..36 is refused (logged): queries give 0, the rest do nothing.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"

constexpr int32_t MANA_MAX = 999999999;
constexpr int FACILITY_RECORD_COUNT = 121;  // record type x 10 + level
constexpr int FACILITY_UNLOCK_MAX = 17;     // unlock words of types 0..16

#pragma pack(push, 1)
// One facility type at one level (52 bytes). A level that does not exist holds -1 in
// every field.
struct FacilityRecord {
  int32_t cost;
  int32_t capacity;  // type 1: stock converted per turn
  int16_t type;
  int16_t level;
  int16_t space;
  int16_t kind_value;
  int16_t req[3];  // compared with a construction line's abilities; req[0] -1: cannot be built
  int16_t bonus[6];
  int16_t menu[5];
  int16_t build_turns;
  int16_t zero44;
  int16_t running_no;
  int16_t zero48;
};
#pragma pack(pop)
static_assert(sizeof(FacilityRecord) == 52);

// Record type x 10 + level; a type outside 1..11 or a level outside 1..10 gives the
// record of a level that does not exist (all -1).
const FacilityRecord* World_GetFacilityRecord(int16_t type, int16_t level);

// Set-up and ownership.
void World_InitBases();
void World_CaptureBase(int16_t base, int16_t keep);
void World_LoseBase(int16_t base, int16_t faction);
void World_SetBaseOwner(int16_t base, int16_t faction);

// Facilities.
void World_AddFacility(int16_t base, int16_t type, int16_t level);
void World_RemoveFacility(int16_t base, int16_t slot, int16_t no_refund);

// Mana.
int32_t World_GetMana();
int32_t World_GetManaStock();
int32_t World_AddMana(int32_t amount);
int World_AddManaStock(int amount);
// Takes amount from the mana (payments are not limited by the mana held).
void World_PayMana(int32_t amount);
void World_ConvertManaStock();
int32_t World_GetConversionCapacity();
int32_t World_GetTotalAssets();

// Queries.
int16_t World_GetBaseKind(int16_t base);
int16_t World_GetBaseSpace(int16_t base);
int16_t World_GetBaseOwner(int16_t base);
int16_t World_GetBasePoint(int16_t base);
int32_t World_GetBaseMana(int16_t base);
int16_t World_GetBaseOwnership(int16_t base);
int World_IsBaseOwned(int16_t base);
int World_IsBaseFactionAllied(int16_t base);
int World_CountOwnedBases();
int16_t World_FindBaseAtPoint(int16_t point);
int World_IsBasePoint(int16_t point);
int World_CountFacilities(int16_t base);
int16_t World_GetFacilityType(int16_t base, int16_t slot);
int16_t World_GetFacilityLevel(int16_t base, int16_t slot);
int World_IsFacilityRemovable(int16_t base, int16_t slot);
int World_HasFacilityType(int16_t base, int16_t type);
int World_HasFacilityType2(int16_t base);
int World_HasFacilityType10(int16_t base);
int World_HasFacilityType11(int16_t base);
int World_HasFacilityType10Or11(int16_t base);
int World_OwnedBasesHaveType10();
int World_OwnedBasesHaveType11();
int World_OwnedBasesHaveTypes10And11();
int World_SumFacilityLevels(int16_t base, int16_t type);
int16_t World_GetMaxType3Level();
int16_t World_GetFreeSpace(int16_t base);
int16_t* World_GetFacilityBonuses(int16_t* out, int16_t type, int16_t level);
int16_t* World_GetBaseStats(int16_t* out, int16_t base);
int16_t World_IsFacilityUnlocked(int16_t type);
void World_UnlockFacility(int16_t type);
