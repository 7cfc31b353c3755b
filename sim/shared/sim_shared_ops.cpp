/*
 * Script handlers that ignore their operands or pass operand 0, read as a signed 16-bit value, to
 * one world or squad call, such as the stage number or a facility type.
 */
#include "sim/shared/sim_shared_ops.h"

#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "adv/script_format.h"

void Sim_OpIgnore(const uint8_t*) {}
void Sim_OpSetStage(const uint8_t* ops) { World_SetStageNo(ScriptOperandS16(ops, 0)); }
void Sim_OpSaveFormation(const uint8_t*) { Squad_SaveFormation(); }
void Sim_OpRestoreFormation(const uint8_t*) { Squad_RestoreFormation(); }
void Sim_OpUnlockFacility(const uint8_t* ops) { World_UnlockFacility(ScriptOperandS16(ops, 0)); }
