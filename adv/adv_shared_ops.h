// Story commands that the strategy map's interpreter runs too. Each takes the
// command's operand pointer only, so either interpreter can call it.
#pragma once
#include <cstdint>

void Adv_OpClearMessage(const uint8_t* operands);        // the message window's text cleared
void Adv_OpPlaySe(const uint8_t* operands);              // sound effect operand 0, unless skip mode
void Adv_OpStopVoice(const uint8_t* operands);           // the voice stopped
void Adv_OpRemoveCharas14To22(const uint8_t* operands);  // characters 14 to 22 leave the squads
void Adv_OpUnlockTraining(const uint8_t* operands);      // training line operand 0; operand 1 unread
