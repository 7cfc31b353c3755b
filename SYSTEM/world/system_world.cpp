// Bases, facilities and mana: the facility table, the base templates and starting
// facilities, capture and loss, the two mana pools and the per-turn conversion.
#include "SYSTEM/world/system_world.h"

#include <algorithm>
#include <array>

#include "SYSTEM/system.h"
#include "SYSTEM/world/record_lookup.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/AppLog.h"

namespace {

// ---- The facility table ------------------------------------------------------------

struct FacilityRow {
  // One level of one facility type as written in BuildFacilityTable: req, bonus and menu are
  // copied into the record one element at a time by put.
  int16_t type, level;
  int32_t cost, capacity;
  int16_t space, kind_value;
  int16_t req[3];
  int16_t bonus[6];
  int16_t menu[5];
  int16_t build_turns;
};

// The record every type and level pair that no put fills keeps, and the one
// World_GetFacilityRecord returns outside range. Its cost, capacity and space are all -1.
constexpr FacilityRecord kNoLevel = {
    -1, -1, -1, -1, -1, -1, {-1, -1, -1}, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, -1, -1, -1, -1};

// Built at compile time: every entry starts as kNoLevel and only the type and level pairs listed
// below are overwritten.
constexpr std::array<FacilityRecord, FACILITY_RECORD_COUNT> BuildFacilityTable() {
  std::array<FacilityRecord, FACILITY_RECORD_COUNT> t{};
  for (FacilityRecord& r : t) r = kNoLevel;
  auto put = [&t](const FacilityRow& w) {
    // Record index is type * 10 + level; for example, type 3 level 2 is entry 32.
    FacilityRecord& r = t[static_cast<size_t>(w.type * 10 + w.level)];
    // The record also gets the value 1 + (type - 1) * 10 + level; for example, type 4 level 5 gets
    // 36.
    r = FacilityRecord{w.cost,  w.capacity,    w.type, w.level,
                       w.space, w.kind_value,  {},     {},
                       {},      w.build_turns, 0,      static_cast<int16_t>(1 + (w.type - 1) * 10 + w.level),
                       0};
    for (int i = 0; i < 3; ++i) r.req[i] = w.req[i];
    for (int i = 0; i < 6; ++i) r.bonus[i] = w.bonus[i];
    for (int i = 0; i < 5; ++i) r.menu[i] = w.menu[i];
  };
  // Type 1 has ten levels. Level 3, for example, costs 4500, converts up to 2500 stock per turn,
  // needs {2, 3, 1} and builds in 10 turns.
  constexpr int32_t kType1Cost[10] = {1500, 2500, 4500, 7000, 9000, 12000, 15000, 20000, 30000, 50000};
  constexpr int32_t kType1Capacity[10] = {500, 1000, 2500, 4500, 9000, 14000, 18000, 26000, 38000, 60000};
  constexpr int16_t kType1Req[10][2] = {{2, 2}, {2, 3}, {2, 3}, {2, 4}, {3, 5},
                                        {4, 6}, {5, 7}, {6, 8}, {7, 9}, {9, 10}};
  constexpr int16_t kType1Turns[10] = {8, 8, 10, 10, 12, 12, 14, 14, 16, 16};
  // Type 1 rows all take 4 space and a kind value of 1.
  for (int16_t n = 1; n <= 10; ++n)
    put({1,
         n,
         kType1Cost[n - 1],
         kType1Capacity[n - 1],
         4,
         1,
         {kType1Req[n - 1][0], kType1Req[n - 1][1], 1},
         {},
         {0, 0, 0, 1, 1},
         kType1Turns[n - 1]});
  // Type 2 has a single level and is the only type with menu[0] set, to 99.
  put({2, 1, 1000, 0, 2, 2, {1, 1, 1}, {}, {99, 0, 0, 1, 1}, 4});
  constexpr int32_t kType3Cost[4] = {1000, 4000, 12000, 20000};
  constexpr int16_t kType3Req[4][3] = {{1, 1, 1}, {3, 3, 2}, {6, 6, 4}, {9, 9, 6}};
  constexpr int16_t kType3Menu[4] = {1, 2, 3, 3};
  // Type 3 has four levels, and level n builds in 3 n turns; for example, level 4 costs 20000 and
  // takes 12 turns.
  for (int16_t n = 1; n <= 4; ++n)
    put({3,
         n,
         kType3Cost[n - 1],
         0,
         2,
         2,
         {kType3Req[n - 1][0], kType3Req[n - 1][1], kType3Req[n - 1][2]},
         {},
         {0, kType3Menu[n - 1], 0, 1, 1},
         static_cast<int16_t>(3 * n)});
  // Types 4..8: five levels each, 10 n of one or two of the six values.
  constexpr int32_t kStatCost[5] = {500, 1000, 2000, 4000, 6000};
  // Requirement columns for types 4..8 by level: A and B are placed in different req positions per
  // type below.
  constexpr int16_t kStatReqA[5] = {1, 4, 6, 8, 10};
  constexpr int16_t kStatReqB[5] = {1, 2, 4, 6, 8};
  for (int16_t type = 4; type <= 8; ++type)
    for (int16_t n = 1; n <= 5; ++n) {
      // Every type 4..8 row takes 2 space, and level n builds in n turns.
      FacilityRow w{type, n, kStatCost[n - 1], 0, 2, 1, {}, {}, {0, 0, 0, 1, 1}, n};
      const auto v = static_cast<int16_t>(10 * n);
      // Type 4 raises the last two values together; for example, level 2 gives bonus[4] = bonus[5]
      // = 20 and requires {1, 1, 4}.
      if (type == 4) {
        w.req[0] = 1, w.req[1] = 1, w.req[2] = kStatReqA[n - 1];
        w.bonus[4] = v, w.bonus[5] = v;
      } else {
        // Types 5..8 raise one value each, type 5 bonus[0] through type 8 bonus[3]; for example,
        // type 6 level 3 gives bonus[1] = 30 and requires {6, 1, 4}.
        w.req[0] = kStatReqA[n - 1], w.req[1] = 1, w.req[2] = kStatReqB[n - 1];
        w.bonus[type - 5] = v;
      }
      put(w);
    }
  t[55].capacity = -1;  // as the table has it; capacities are read for type 1 only
  // Types 9, 10 and 11 each have one level; type 11 costs 128000 and builds in 12 turns.
  put({9, 1, 2000, 0, 2, 1, {2, 1, 2}, {}, {0, 0, 0, 1, 1}, 1});
  put({10, 1, 24000, 0, 2, 2, {9, 8, 1}, {}, {0, 0, 0, 1, 2}, 8});
  put({11, 1, 128000, 0, 2, 3, {10, 10, 1}, {}, {0, 0, 0, 2, 1}, 12});
  return t;
}

constexpr std::array<FacilityRecord, FACILITY_RECORD_COUNT> FACILITY_TABLE = BuildFacilityTable();

// ---- Base templates and starting facilities ------------------------------------------

struct BaseTemplate {
  // Campaign layout of one base: its map point, its total space, its starting owner and its base
  // mana.
  int16_t point, space, owner;
  int32_t base_mana;  // difficulty 0; difficulty 1 has 6 times, difficulty 2 16 times as much
};

// Entry 0 has no point, no owner and no mana. Space 12 marks the large bases, 8 the middle ones
// and 4 the small ones.
constexpr BaseTemplate BASE_TEMPLATES[BASE_MAX] = {
    {0, 12, 0, 0},       {9, 12, 1, 12000},   {20, 12, 4, 10000},  {36, 12, 7, 60000},   {242, 12, 5, 42000},
    {89, 12, 6, 26000},  {130, 12, 9, 40000}, {141, 12, 3, 65000}, {147, 12, 3, 36000},  {164, 12, 2, 36000},
    {183, 12, 2, 36000}, {200, 12, 2, 36000}, {217, 12, 2, 36000}, {221, 12, 2, 100000}, {15, 8, 1, 10000},
    {37, 8, 7, 12000},   {45, 8, 1, 6000},    {53, 8, 6, 9000},    {56, 8, 6, 9000},     {64, 8, 4, 36000},
    {75, 8, 5, 10000},   {90, 8, 9, 20000},   {128, 8, 5, 12000},  {150, 8, 3, 18000},   {154, 8, 10, 48000},
    {172, 8, 2, 24000},  {231, 8, 2, 24000},  {43, 8, 7, 12000},   {80, 4, 5, 10000},    {41, 4, 6, 5000},
    {83, 4, 5, 7500},    {102, 8, 9, 17500},  {111, 4, 4, 4000},   {124, 4, 3, 8500},    {133, 4, 9, 6000},
    {168, 4, 2, 12000},  {178, 4, 3, 8500},
};
constexpr int32_t kDifficultyManaFactor[DIFFICULTY_MAX] = {1, 6, 16};

using StartingSlots = std::array<FacilitySlot, BASE_FACILITY_SLOTS>;

// Starting slots per base for the campaign. Each slot is {type, level, removable}, and every slot
// not listed stays empty.
constexpr std::array<StartingSlots, BASE_MAX> BuildStartingFacilities() {
  std::array<StartingSlots, BASE_MAX> s{};
  auto set = [&s](int base, std::initializer_list<FacilitySlot> slots) {
    int i = 0;
    for (const FacilitySlot& f : slots) s[static_cast<size_t>(base)][static_cast<size_t>(i++)] = f;
  };
  set(1, {{4, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
  set(3, {{1, 3, 1}, {4, 2, 1}, {5, 2, 1}, {7, 2, 1}});
  set(4, {{1, 3, 1}, {4, 2, 1}, {7, 2, 1}, {8, 2, 1}});
  set(5, {{1, 3, 1}, {4, 2, 1}, {5, 2, 1}, {6, 2, 1}});
  set(6, {{1, 3, 1}, {4, 2, 1}, {5, 1, 1}, {6, 1, 1}, {7, 1, 1}});
  set(7, {{1, 5, 1}, {4, 3, 1}, {5, 2, 1}, {6, 3, 1}, {7, 2, 1}});
  set(8, {{1, 3, 1}, {4, 3, 1}, {5, 1, 1}, {7, 3, 1}, {8, 2, 1}});
  set(9, {{1, 3, 1}, {4, 3, 1}, {5, 3, 1}, {7, 2, 1}, {8, 3, 1}});
  set(10, {{1, 4, 1}, {4, 3, 1}, {6, 3, 1}, {7, 3, 1}});
  set(11, {{1, 4, 1}, {4, 3, 1}, {7, 3, 1}, {8, 3, 1}});
  set(12, {{1, 4, 1}, {4, 3, 1}, {5, 3, 1}, {6, 3, 1}});
  set(13, {{1, 5, 1}, {5, 3, 1}, {6, 3, 1}, {7, 3, 1}, {8, 3, 1}});
  for (int b : {14, 16, 17, 19}) set(b, {{4, 1, 1}});
  for (int b : {15, 21, 23, 25, 26, 30, 32, 33}) set(b, {{4, 2, 1}});
  set(35, {{4, 3, 1}});
  for (int b : {22, 31}) set(b, {{4, 1, 0}});
  set(29, {{2, 1, 0}, {3, 1, 0}});
  return s;
}

constexpr std::array<StartingSlots, BASE_MAX> STARTING_FACILITIES = BuildStartingFacilities();

// ---- Helpers ------------------------------------------------------------------------

SavedGameState& Saved() { return g_System.saved; }

// Every base access goes through here; an index outside 0..BASE_MAX - 1 is logged and gives null,
// which the callers turn into 0 or no action.
BaseRecord* Base(int16_t base) {
  if (base >= 0 && base < BASE_MAX) return &Saved().bases[base];
  APP_LOG(0, "base %d refused: out of range.\n", base);
  return nullptr;
}

// Checks the base first and then the slot, logging whichever is refused.
const FacilitySlot* Slot(int16_t base, int16_t slot) {
  const BaseRecord* b = Base(base);
  if (!b) return nullptr;
  if (slot >= 0 && slot < BASE_FACILITY_SLOTS) return &b->slot[slot];
  APP_LOG(0, "facility slot %d refused: out of range.\n", slot);
  return nullptr;
}

// Clamps to the mana ceiling above but only to the int32 floor below, so mana and stock may go
// negative but never exceed MANA_MAX.
int32_t Capped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, MANA_MAX));
}

// The totals are plain 32-bit words.
void AddTotal(int32_t& total, int64_t amount) { total = static_cast<int32_t>(total + amount); }

// For example, space 12 is kind 3, space 8 is kind 2 and space 4 is kind 1.
int16_t KindOfSpace(int16_t space) {
  if (space == 12) return 3;
  return space < 6 ? 1 : 2;
}

// A type and level pair without a table row costs kNoLevel's -1.
int32_t CostOf(const FacilitySlot& f) { return World_GetFacilityRecord(f.type, f.level)->cost; }

// Empties every removable slot of the base; refund: their costs go to the stock.
void DestroyRemovable(BaseRecord& b, bool refund) {
  for (FacilitySlot& f : b.slot) {
    // Empty slots and slots marked not removable are kept.
    if (f.type == 0 || f.removable == 0) continue;
    const int32_t cost = CostOf(f);
    // Each slot is emptied and the count decremented one at a time, so the count drops once per
    // slot removed.
    f = FacilitySlot{};
    --b.facility_count;
    if (refund) World_AddManaStock(cost);
  }
}

// The game-wide and the per-map totals always move together.
void AddBasesGained(int delta) {
  AddTotal(Saved().game_bases_gained, delta);
  AddTotal(Saved().map_bases_gained, delta);
}

bool OwnedBaseHasType(int16_t type) {
  // Only bases with ownership 1 count, and base 0 is skipped.
  for (int16_t b = 1; b < BASE_MAX; ++b)
    if (Saved().ownership[b] == 1 && World_HasFacilityType(b, type)) return true;
  return false;
}

}  // namespace

const FacilityRecord* World_GetFacilityRecord(int16_t type, int16_t level) {
  // Never returns null, which lets callers dereference the result directly.
  if (type < 1 || type > FACILITY_TYPE_MAX || level < 1 || level > FACILITY_LEVEL_MAX) return &kNoLevel;
  return &FACILITY_TABLE[static_cast<size_t>(type * 10 + level)];
}

// ---- Set-up and ownership --------------------------------------------------------------

void World_InitBases() {
  SavedGameState& s = Saved();
  const bool campaign = s.map_variant == 0;
  // Clamped so that kDifficultyManaFactor is never indexed out of range.
  const int difficulty = std::clamp<int>(s.difficulty, 0, DIFFICULTY_MAX - 1);
  for (int16_t i = 0; i < BASE_MAX; ++i) {
    // Outside the campaign every base takes template 0 (no point, space 12, owner 0, no mana) and
    // gets no starting facilities.
    const BaseTemplate& t = BASE_TEMPLATES[campaign ? i : 0];
    BaseRecord& b = s.bases[i];
    b = BaseRecord{};
    b.id = i;
    // For example, base 1 on difficulty 2 gets 12000 * 16 = 192000.
    b.base_mana = t.base_mana * (campaign ? kDifficultyManaFactor[difficulty] : 1);
    b.point = t.point;
    b.space = t.space;
    b.owner = t.owner;
    b.kind = KindOfSpace(t.space);
    if (campaign)
      for (int k = 0; k < BASE_FACILITY_SLOTS; ++k) b.slot[k] = STARTING_FACILITIES[i][k];
    for (const FacilitySlot& f : b.slot)
      b.facility_count = static_cast<int16_t>(b.facility_count + (f.type != 0));
    b.building = 0;
    // -1 marks that no slot is under construction.
    b.build_slot = -1;
  }
}

void World_CaptureBase(int16_t base, int16_t keep) {
  BaseRecord* b = Base(base);
  if (!b) return;
  b->owner = 1;
  Saved().ownership[base] = 1;
  // The base's mana goes into the stock and also into the stock-gained totals.
  World_AddManaStock(b->base_mana);
  // Without keep, the enemy's removable facilities are torn down with no refund.
  if (!keep) DestroyRemovable(*b, false);
  AddBasesGained(1);
}

void World_LoseBase(int16_t base, int16_t faction) {
  BaseRecord* b = Base(base);
  if (!b) return;
  SavedGameState& s = Saved();
  b->owner = faction;
  s.ownership[base] = 0;
  // Removable facilities are refunded into the stock before the base's mana is taken away.
  DestroyRemovable(*b, true);
  World_CancelConstruction(base);
  // The base's mana is taken from mana first and the rest from the stock. For example, with mana
  // 5000 and base mana 12000, d = -7000: the stock drops by 7000 and mana becomes 0.
  const int64_t d = int64_t{s.mana} - b->base_mana;
  if (d > 0) {
    s.mana = static_cast<int32_t>(d);
  } else {
    s.mana_stock = Capped(int64_t{s.mana_stock} + d);
    s.mana = 0;
  }
  // A stock below zero after the loss sets flag 0 and game-over cause 1.
  if (s.mana_stock < 0) {
    System_SetFlag(0);
    System_SetGameOverCause(1);
  }
  AddBasesGained(-1);
}

void World_SetBaseOwner(int16_t base, int16_t faction) {
  if (BaseRecord* b = Base(base)) b->owner = faction;
}

// ---- Facilities ---------------------------------------------------------------------------

void World_AddFacility(int16_t base, int16_t type, int16_t level) {
  BaseRecord* b = Base(base);
  if (!b) return;
  for (FacilitySlot& f : b->slot) {
    // Fills only the first empty slot. Type 11 is placed as not removable, every other type as
    // removable.
    if (f.type != 0) continue;
    f = FacilitySlot{type, level, static_cast<int16_t>(type == 11 ? 0 : 1)};
    break;
  }
  // Raised also when every slot is taken and nothing was placed: the saved field
  // counts additions, not slots (World_CountFacilities counts the slots).
  ++b->facility_count;
}

void World_RemoveFacility(int16_t base, int16_t slot, int16_t no_refund) {
  BaseRecord* b = Base(base);
  // Both the base and the slot number are checked before the slot is indexed; an empty slot
  // changes nothing.
  if (!b || !Slot(base, slot)) return;
  FacilitySlot& f = b->slot[slot];
  if (f.type == 0) return;
  const int32_t cost = CostOf(f);
  f = FacilitySlot{};
  --b->facility_count;
  // The refund is the table cost of the removed level, added to the stock and the stock-gained
  // totals.
  if (!no_refund) World_AddManaStock(cost);
}

// ---- Mana ------------------------------------------------------------------------------

int32_t World_GetMana() { return Saved().mana; }
int32_t World_GetManaStock() { return Saved().mana_stock; }

int32_t World_AddMana(int32_t amount) {
  SavedGameState& s = Saved();
  // The saved mana is capped, but the gained totals and the return value use the full amount asked
  // for.
  s.mana = Capped(int64_t{s.mana} + amount);
  AddTotal(s.map_mana_gained, amount);
  AddTotal(s.game_mana_gained, amount);
  return amount;
}

int World_AddManaStock(int amount) {
  SavedGameState& s = Saved();
  s.mana_stock = Capped(int64_t{s.mana_stock} + amount);
  AddTotal(s.map_stock_gained, amount);
  AddTotal(s.game_stock_gained, amount);
  return amount;
}

// Can drive mana negative, down to INT32_MIN; nothing here checks that enough is held.
void World_PayMana(int32_t amount) { Saved().mana = Capped(int64_t{Saved().mana} - amount); }

void World_ConvertManaStock() {
  SavedGameState& s = Saved();
  int64_t sum = 0;
  int64_t capacity = 0;
  for (int16_t i = 0; i < BASE_MAX; ++i) {
    // Any nonzero ownership word counts here, base 0 included.
    if (s.ownership[i] == 0) continue;
    for (const FacilitySlot& f : s.bases[i].slot) {
      if (f.type != 1) continue;
      const int32_t cap = World_GetFacilityRecord(f.type, f.level)->capacity;
      // Each type 1 facility moves what it can of the remaining stock, in base and slot order. For
      // example, with stock 3000 and levels 1 and 2 (capacities 500 and 1000), 1500 moves and 1500
      // stays.
      const int32_t moved = std::min(s.mana_stock, cap);
      s.mana_stock -= moved;
      sum += moved;
      // The full capacity is summed even when the stock ran out before this facility.
      capacity += cap;
    }
  }
  // The sum is added and capped in 64 bits, and the capacity is saved for the turn.
  s.mana = Capped(s.mana + sum);
  s.conversion_capacity = Capped(capacity);
  AddTotal(s.map_mana_gained, sum);
  AddTotal(s.game_mana_gained, sum);
}

// Same capacity sum as World_ConvertManaStock without moving any stock; it also rewrites the saved
// conversion_capacity.
int32_t World_GetConversionCapacity() {
  SavedGameState& s = Saved();
  int64_t capacity = 0;
  for (int16_t i = 0; i < BASE_MAX; ++i) {
    if (s.ownership[i] == 0) continue;
    for (const FacilitySlot& f : s.bases[i].slot)
      if (f.type == 1) capacity += World_GetFacilityRecord(f.type, f.level)->capacity;
  }
  s.conversion_capacity = Capped(capacity);
  return s.conversion_capacity;
}

int32_t World_GetTotalAssets() {
  const SavedGameState& s = Saved();
  // Sums in 64 bits: mana, stock, the cost of every facility in owned bases and each enlisted
  // character's value, then clamps to int32.
  int64_t total = int64_t{s.mana} + s.mana_stock;
  for (int16_t i = 0; i < BASE_MAX; ++i) {
    if (s.ownership[i] == 0) continue;
    for (const FacilitySlot& f : s.bases[i].slot)
      if (f.type != 0) total += CostOf(f);
  }
  for (int16_t c = 1; c < PARTY_CHARA_MAX; ++c) {
    // Character 23 and characters whose roster word is 0 add nothing.
    if (c == 23 || s.roster[c] == 0) continue;
    // A class without a growth table has no levels' cost (it reads -1).
    const int32_t cost = Chara_GetTotalCost(c);
    total += int64_t{cost == -1 ? 0 : cost} + Chara_GetWorth(c);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// ---- Queries ------------------------------------------------------------------------------

int16_t World_GetBaseKind(int16_t base) {
  // Each base getter returns 0 for a refused base number.
  return record_lookup::FieldOr<BaseRecord>(Base(base), &BaseRecord::kind, int16_t{0});
}
int16_t World_GetBaseSpace(int16_t base) {
  return record_lookup::FieldOr<BaseRecord>(Base(base), &BaseRecord::space, int16_t{0});
}
int16_t World_GetBaseOwner(int16_t base) {
  return record_lookup::FieldOr<BaseRecord>(Base(base), &BaseRecord::owner, int16_t{0});
}
int16_t World_GetBasePoint(int16_t base) {
  return record_lookup::FieldOr<BaseRecord>(Base(base), &BaseRecord::point, int16_t{0});
}
int32_t World_GetBaseMana(int16_t base) {
  return record_lookup::FieldOr<BaseRecord>(Base(base), &BaseRecord::base_mana, int32_t{0});
}
// Base is called only for its range check, so the ownership array is indexed only with a valid
// number.
int16_t World_GetBaseOwnership(int16_t base) { return Base(base) ? Saved().ownership[base] : 0; }
int World_IsBaseOwned(int16_t base) { return World_GetBaseOwnership(base) == 1 ? 1 : 0; }

int World_IsBaseFactionAllied(int16_t base) {
  const int16_t faction = World_GetBaseOwner(base);
  // The owner faction is used as a story value number; a faction outside 0..STORY_VALUE_MAX - 1
  // counts as not allied.
  return faction >= 0 && faction < STORY_VALUE_MAX && World_GetStoryValue(faction) == 1 ? 1 : 0;
}

int World_CountOwnedBases() {
  int n = 0;
  // Counts every nonzero word, base 0's included.
  for (int16_t w : Saved().ownership) n += w != 0;
  return n;
}

int16_t World_FindBaseAtPoint(int16_t point) {
  // Base 0 is never matched, so 0 means no base and World_IsBasePoint relies on it.
  for (int16_t b = 1; b < BASE_MAX; ++b)
    if (Saved().bases[b].point == point) return b;
  return 0;
}

int World_IsBasePoint(int16_t point) { return World_FindBaseAtPoint(point) != 0 ? 1 : 0; }

int World_CountFacilities(int16_t base) {
  const BaseRecord* b = Base(base);
  if (!b) return 0;
  int n = 0;
  // Counts filled slots, which can differ from the saved facility_count that World_AddFacility
  // raises.
  for (const FacilitySlot& f : b->slot) n += f.type != 0;
  return n;
}

int16_t World_GetFacilityType(int16_t base, int16_t slot) {
  const FacilitySlot* f = Slot(base, slot);
  return f ? f->type : 0;
}

int16_t World_GetFacilityLevel(int16_t base, int16_t slot) {
  const FacilitySlot* f = Slot(base, slot);
  // An empty slot reports level 0 whatever level word it holds.
  return f && f->type != 0 ? f->level : 0;
}

int World_IsFacilityRemovable(int16_t base, int16_t slot) {
  const FacilitySlot* f = Slot(base, slot);
  return f && f->type != 0 && f->removable != 0 ? 1 : 0;
}

int World_HasFacilityType(int16_t base, int16_t type) {
  const BaseRecord* b = Base(base);
  if (!b) return 0;
  for (const FacilitySlot& f : b->slot)
    if (f.type == type) return 1;
  return 0;
}
int World_HasFacilityType2(int16_t base) { return World_HasFacilityType(base, 2); }
int World_HasFacilityType10(int16_t base) { return World_HasFacilityType(base, 10); }
int World_HasFacilityType11(int16_t base) { return World_HasFacilityType(base, 11); }
int World_HasFacilityType10Or11(int16_t base) {
  // Gives 1 if the base holds either type.
  return World_HasFacilityType(base, 11) || World_HasFacilityType(base, 10) ? 1 : 0;
}
int World_OwnedBasesHaveType10() { return OwnedBaseHasType(10) ? 1 : 0; }
int World_OwnedBasesHaveType11() { return OwnedBaseHasType(11) ? 1 : 0; }
int World_OwnedBasesHaveTypes10And11() { return OwnedBaseHasType(10) && OwnedBaseHasType(11) ? 1 : 0; }

int World_SumFacilityLevels(int16_t base, int16_t type) {
  const BaseRecord* b = Base(base);
  if (!b) return 0;
  int sum = 0;
  for (const FacilitySlot& f : b->slot)
    if (f.type == type) sum += f.level;
  return sum;
}

int16_t World_GetMaxType3Level() {
  int16_t best = 0;
  for (int16_t i = 1; i < BASE_MAX; ++i) {
    // Only owned bases other than base 0 are searched.
    if (Saved().ownership[i] != 1) continue;
    for (const FacilitySlot& f : Saved().bases[i].slot)
      if (f.type == 3) {
        best = std::max(best, f.level);
        // Only each base's first type 3 slot counts toward the maximum.
        break;
      }
  }
  return best;
}

int16_t World_GetFreeSpace(int16_t base) {
  const BaseRecord* b = Base(base);
  if (!b) return 0;
  int free = b->space;
  for (const FacilitySlot& f : b->slot)
    if (f.type != 0) free -= World_GetFacilityRecord(f.type, f.level)->space;
  return static_cast<int16_t>(free);
}

// Copies the level's six bonuses into out, which must hold six values; an unknown level gives six
// -1 values.
int16_t* World_GetFacilityBonuses(int16_t* out, int16_t type, int16_t level) {
  const FacilityRecord* r = World_GetFacilityRecord(type, level);
  for (int k = 0; k < 6; ++k) out[k] = r->bonus[k];
  return out;
}

int16_t* World_GetBaseStats(int16_t* out, int16_t base) {
  for (int k = 0; k < 6; ++k) out[k] = 0;
  const BaseRecord* b = Base(base);
  if (!b) return out;
  // A point outside the table is read as point 0, whose record is all zero, so the stats start
  // from the facilities alone.
  const int16_t point = b->point >= 0 && b->point < POINT_MAX ? b->point : 0;
  for (int k = 0; k < 6; ++k) out[k] = g_PointRecords[point].value[k];
  for (const FacilitySlot& f : b->slot) {
    if (f.type == 0) continue;
    const FacilityRecord* r = World_GetFacilityRecord(f.type, f.level);
    // Adds every filled slot's bonuses to the point's six values.
    for (int k = 0; k < 6; ++k) out[k] = static_cast<int16_t>(out[k] + r->bonus[k]);
  }
  return out;
}

int16_t World_IsFacilityUnlocked(int16_t type) {
  // Out of range reads as 0, locked.
  return type >= 0 && type < FACILITY_UNLOCK_MAX ? Saved().facility_unlock[type] : 0;
}

void World_UnlockFacility(int16_t type) {
  if (type >= 0 && type < FACILITY_UNLOCK_MAX)
    Saved().facility_unlock[type] = 1;
  else
    APP_LOG(0, "facility unlock %d refused: out of range.\n", type);
}
