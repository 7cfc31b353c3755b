// The world as a whole: the new game's world, the set-up of a map variant, and the
// checkpoint the map can take and go back to (after a lost battle the player may
// retry from it). The checkpoint copy is saved and loaded with every slot.
#pragma once

#include <cstdint>

#include "SYSTEM/save_records.h"

// The world of a new game (part of System_ResetGameState): no unlocks, no queue, the
// player's bases and their mana in the stock, characters 3, 5 and 7 in the party.
// With the "MANA_ALL" test switch, mana and stock start at 99,999,999 each.
void World_InitNewGame();
// Map variant 0 (the campaign map), 1 or 2; another variant is refused (logged).
void World_SetupMap(int16_t variant);

// The character records 0..26 and the records of the members of enemy squads 6..59
// (slot by slot, record 0 for an empty slot) out of the live tables, or back over
// the members the live squads now name: what a save slot and the checkpoint keep of
// the character table.
void World_CopyCharaRecordsOut(CharaRecord* party, CharaRecord* enemy_members);
void World_CopyCharaRecordsIn(const CharaRecord* party, const CharaRecord* enemy_members);

// The saved game state, character records 0..26 and the records of the enemy squads'
// members into the checkpoint copy.
void SaveData_TakeCheckpoint();
// A new-game reset at the checkpoint's difficulty, then the copy back over the live
// state. Without a checkpoint nothing changes (logged): the all-zero copy would give
// a world without squads or bases, from which the map never comes back.
void SaveData_RestoreCheckpoint();
// Whether a checkpoint was taken in this game (or in the game a slot loaded): the copy
// stays all zero until the first one.
bool SaveData_HasCheckpoint();
// The new game's: no checkpoint yet, so that the last game's cannot be gone back to.
void SaveData_ClearCheckpoint();
