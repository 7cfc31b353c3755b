// Helpers shared by the picture stack and the layer view.
#pragma once
#include <cstdint>

#include "SYSTEM/save_records.h"

struct AdvSceneRecord;

// The live scene record, null when no story scene runs.
AdvSceneRecord* AdvLive();
// Character slot 0..3 of the live scene; null (and logged) otherwise.
AdvSlotRecord* AdvCharaSlot(int16_t slot, const char* what);
// Shows or hides an object; -1 is no object.
void AdvObjectShow(int16_t object, int on);
