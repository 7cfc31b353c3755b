// Construction and training queues. The map's menus start an order through a menu
// line (1..16); the order waits in its queue (36 construction, 16 training slots)
// and completes at the start of a later player phase, when World_ProcessTurn moves
// every order on by one turn. Each tick also lists the orders it completed, for the
// map's notices. The base's building flag and build slot and the character's training
// word and slot are the reverse links of the two queues.
//
// An order is paid before a free slot is looked for, so a start into a full queue
// pays and queues nothing; the menus keep one busy line per order, which keeps the
// queues from filling. A slot, line, base or character outside its range is refused
// (logged): pointers are null, queries 0 (slots -1), the rest do nothing.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"

void World_StartConstruction(int16_t base, int16_t type, int16_t level, int16_t turns, int16_t line);
void World_CancelConstruction(int16_t base);
void World_TickConstruction();
void World_StartTraining(int16_t base, int16_t chara, int16_t turns, int16_t line);
// 0 when the character's order was dropped, -1 when it had none.
int World_CancelTraining(int16_t chara);
void World_TickTraining();
void World_ProcessTurn();

BuildOrder* World_GetBuildOrder(int16_t slot);
const BuildOrder* World_GetFinishedBuild(int16_t n);
const TrainingOrder* World_GetFinishedTraining(int16_t n);
int16_t World_GetBuildLineSlot(int16_t line);
int World_IsBuildLineBusy(int16_t line);
int World_IsTrainingLineBusy(int16_t line);
int World_IsBaseBuilding(int16_t base);
int16_t World_GetBuildQueueSlot(int16_t base);
int World_IsBaseTraining(int16_t base);
int16_t World_IsTrainingUnlocked(int16_t line);
void World_UnlockTraining(int16_t line);
