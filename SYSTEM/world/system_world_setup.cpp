// The new game's world, map variants and the checkpoint.
#include "SYSTEM/world/system_world_setup.h"

#include <algorithm>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"

namespace {

// 99,999,999, below MANA_MAX, set straight into both the mana and the stock when the test switch
// is 2.
constexpr int32_t kTestSwitchMana = 99999999;
constexpr int kTestSwitchManaAll = 2;

// Reads point 1 of whichever point table is loaded at the time of the call.
void StartViewAtPoint1() {
  g_System.saved.start_view[0] = g_PointRecords[1].x;
  g_System.saved.start_view[1] = g_PointRecords[1].y;
}

}  // namespace

void World_InitNewGame() {
  SavedGameState& s = g_System.saved;
  std::fill(std::begin(s.facility_unlock), std::end(s.facility_unlock), 0);
  std::fill(std::begin(s.training_unlock), std::end(s.training_unlock), 0);
  std::fill(std::begin(s.ownership), std::end(s.ownership), 0);
  std::fill(std::begin(s.party), std::end(s.party), 0);
  for (int line = 1; line < QUEUE_LINE_MAX; ++line) {
    s.build_links[line] = QueueLink{-1, 0};
    s.training_links[line] = QueueLink{-1, 0};
  }
  for (int16_t v : {1, 5, 7}) World_SetStoryValue(v, 1);
  // Nobody is placed yet (the three are not in the roster): Map_InitFirstSquad, later
  // in the reset, places them.
  Squad_SetMember(0, 0, 3);
  Squad_SetMember(0, 1, 7);
  Squad_SetMember(0, 2, 5);
  Squad_SetPoint(0, 9);
  Squad_SetVisible(0, 1);
  s.mana = 0;
  s.mana_stock = 0;
  // Record 0 is skipped. Each base of owner 1 adds its own mana to the stock through
  // World_AddManaStock, so each addition is capped: two such bases with 500 and 300 give a stock
  // of 800 and raise both gained counters by 2.
  for (int16_t b = 1; b < BASE_MAX; ++b) {
    if (s.bases[b].owner != 1) continue;
    s.ownership[b] = 1;
    World_AddManaStock(s.bases[b].base_mana);
    ++s.game_bases_gained;
    ++s.map_bases_gained;
  }
  for (int16_t c : {3, 5, 7}) Squad_EnlistChara(c);
  // Comes after the base loop, so the test value replaces the stock summed there.
  if (Battle_GetTestSwitch() == kTestSwitchManaAll) {
    s.mana = kTestSwitchMana;
    s.mana_stock = kTestSwitchMana;
  }
  std::fill(std::begin(s.build_queue), std::end(s.build_queue), BuildOrder{});
  std::fill(std::begin(s.training_queue), std::end(s.training_queue), TrainingOrder{});
  World_ResetMapStats();
}

void World_SetupMap(int16_t variant) {
  SavedGameState& s = g_System.saved;
  if (variant < 0 || variant >= MAP_VARIANT_MAX) {
    APP_LOG(0, "map variant %d refused: out of range.\n", variant);
    return;
  }
  s.map_variant = variant;
  World_InitBases();
  World_SetPointLocked(-1, 0);
  World_ClearPointMarkers();
  // The campaign map keeps no markers and leaves the squads where they are, and the formation is
  // unlocked.
  if (variant == 0) {
    StartViewAtPoint1();
    s.formation_locked = 0;
    return;
  }
  // The points the last map marked keep a marker on the new one.
  const int count = std::min<int>(World_GetPointCount(), POINT_STATE_MAX);
  for (int p = 0; p < count; ++p) {
    if (s.point_state[p] == 0) continue;
    s.point_marker[p] = 1;
    // Bit 0 is cleared and the other bits stay: a state of 3 becomes 2 and a state of 1 becomes 0,
    // and both points are marked.
    s.point_state[p] = static_cast<int16_t>(s.point_state[p] & ~1);
  }
  // Every player squad starts the new variant on point 1.
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) Squad_SetPoint(q, 1);
  // Point 1 of the table loaded now: the callers load the new variant's points after.
  StartViewAtPoint1();
  s.formation_locked = 1;
}

// k advances for every slot, including those with no record, so squad s, slot j always sits at (s
// - PLAYER_SQUAD_MAX) x SQUAD_MEMBER_MAX + j. World_CopyCharaRecordsIn reads the same layout.
void World_CopyCharaRecordsOut(CharaRecord* party, CharaRecord* enemy_members) {
  for (int i = 0; i < PARTY_CHARA_MAX; ++i)
    if (const CharaRecord* r = Chara_GetRecord(static_cast<int16_t>(i))) party[i] = *r;
  int k = 0;
  for (int squad = PLAYER_SQUAD_MAX; squad < SQUAD_MAX; ++squad)
    for (int slot = 0; slot < SQUAD_MEMBER_MAX; ++slot, ++k)
      if (const CharaRecord* r = Chara_GetRecord(g_System.saved.squads[squad].member[slot]))
        enemy_members[k] = *r;
}

// Writes to the members the squads name now, so the squads must already hold the state the records
// were taken with.
void World_CopyCharaRecordsIn(const CharaRecord* party, const CharaRecord* enemy_members) {
  for (int i = 0; i < PARTY_CHARA_MAX; ++i)
    if (CharaRecord* r = Chara_GetRecord(static_cast<int16_t>(i))) *r = party[i];
  int k = 0;
  for (int squad = PLAYER_SQUAD_MAX; squad < SQUAD_MAX; ++squad)
    for (int slot = 0; slot < SQUAD_MEMBER_MAX; ++slot, ++k)
      if (CharaRecord* r = Chara_GetRecord(g_System.saved.squads[squad].member[slot])) *r = enemy_members[k];
}

void SaveData_TakeCheckpoint() {
  CheckpointCopy& c = g_System.checkpoint;
  c.state = g_System.saved;
  World_CopyCharaRecordsOut(c.party, c.enemy_members);
}

bool SaveData_HasCheckpoint() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&g_System.checkpoint);
  // Any non-zero byte counts as a checkpoint, so an all-zero copy reads as none.
  return std::any_of(bytes, bytes + sizeof(CheckpointCopy), [](unsigned char b) { return b != 0; });
}

void SaveData_ClearCheckpoint() { g_System.checkpoint = CheckpointCopy{}; }

void SaveData_RestoreCheckpoint() {
  GameSystem& sys = g_System;
  if (!SaveData_HasCheckpoint()) {
    APP_LOG(0, "checkpoint restore refused: no checkpoint taken.\n");
    return;
  }
  // The reset loads the tables of the checkpoint's difficulty.
  sys.saved.difficulty = sys.checkpoint.state.difficulty;
  System_ResetGameState();
  // The reset runs first, then the copy replaces its result. The point table is reloaded for the
  // restored variant, and the character records go last because their targets depend on the
  // restored squads.
  sys.saved = sys.checkpoint.state;
  World_LoadPointRecords(sys.saved.map_variant);
  World_CopyCharaRecordsIn(sys.checkpoint.party, sys.checkpoint.enemy_members);
  sys.adv_restore_pending = 0;
  sys.slot_image_pending = 0;
}
