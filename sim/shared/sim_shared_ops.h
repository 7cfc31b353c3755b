// Handlers of the strategy map's script interpreter that the story interpreter's
// table shares. Each takes the command's operand pointer.
#pragma once
#include <cstdint>

void Sim_OpIgnore(const uint8_t* operands);
void Sim_OpSetStage(const uint8_t* operands);  // stage number := operand 0
void Sim_OpSaveFormation(const uint8_t* operands);
void Sim_OpRestoreFormation(const uint8_t* operands);
void Sim_OpUnlockFacility(const uint8_t* operands);  // facility type operand 0 available
