// The commands that change the game state outliving the scene: characters, squads,
// bases and facilities, the world, scripted battles, the story chapter and the scene
// that follows the script. The handler table (adv_commands.cpp) names them.
#pragma once
#include <cstdint>

#include "adv/adv_interpreter.h"

// Characters.
void Adv_OpCharaParamPopup(AdvInterpreter* r, const uint8_t* operands);  // 45
// Makes the same change as the popup command but shows no popup. In replay mode it changes
// nothing, and script character 27 changes character 23's record.
void Adv_OpCharaParam(AdvInterpreter* r, const uint8_t* operands);       // 128
void Adv_OpCharaSlotLock(AdvInterpreter* r, const uint8_t* operands);    // 113
// A nonzero operand 1 enlists operand 0's character, passing squad -1. Zero dismisses the
// character.
void Adv_OpCharaJoin(AdvInterpreter* r, const uint8_t* operands);        // 115
// Sets flag operand 1 when the character's roster number is nonzero, and clears it otherwise.
void Adv_OpFlagPresent(AdvInterpreter* r, const uint8_t* operands);      // 121
void Adv_OpCharaUnsquad(AdvInterpreter* r, const uint8_t* operands);     // 132
void Adv_OpChara3Base(AdvInterpreter* r, const uint8_t* operands);       // 136
void Adv_OpChara6Base(AdvInterpreter* r, const uint8_t* operands);       // 137
void Adv_OpSecondForms(AdvInterpreter* r, const uint8_t* operands);      // 138
void Adv_OpFinalClass(AdvInterpreter* r, const uint8_t* operands);       // 146
// Squads.
void Adv_OpSquadsRecover(AdvInterpreter* r, const uint8_t* operands);  // 103
void Adv_OpSquadMember(AdvInterpreter* r, const uint8_t* operands);    // 114
// Squad operand 0xFFFF sets the acted state of every player squad number, whether in use or not.
void Adv_OpSquadActed(AdvInterpreter* r, const uint8_t* operands);     // 120
void Adv_OpSquadLock(AdvInterpreter* r, const uint8_t* operands);      // 129
// Only squads in use move. With squad 0xFFFF, each squad in use also has its acted state cleared.
void Adv_OpSquadPoint(AdvInterpreter* r, const uint8_t* operands);     // 130
// The world: stage, bases, facilities, mana and the map's words.
void Adv_OpStageByChoice(AdvInterpreter* r, const uint8_t* operands);   // 98
void Adv_OpChapter(AdvInterpreter* r, const uint8_t* operands);         // 122
void Adv_OpMapView(AdvInterpreter* r, const uint8_t* operands);         // 131
// A base entering or leaving faction 1 goes through capture or loss. Any other owner change is set
// directly.
void Adv_OpBaseOwner(AdvInterpreter* r, const uint8_t* operands);       // 133
void Adv_OpStoryValue(AdvInterpreter* r, const uint8_t* operands);      // 134
// Adds operand 1 times 65,536 plus the signed operand 0: high 1 with low 0xFFFF gives 65,536 - 1 =
// 65,535.
void Adv_OpManaAdd(AdvInterpreter* r, const uint8_t* operands);         // 135
void Adv_OpMapHidden(AdvInterpreter* r, const uint8_t* operands);       // 139
void Adv_OpExtraSquads(AdvInterpreter* r, const uint8_t* operands);     // 140
void Adv_OpFormationLock(AdvInterpreter* r, const uint8_t* operands);   // 141
void Adv_OpFacilityAdd(AdvInterpreter* r, const uint8_t* operands);     // 142
void Adv_OpFacilityRemove(AdvInterpreter* r, const uint8_t* operands);  // 143
void Adv_OpMenuRestrict(AdvInterpreter* r, const uint8_t* operands);    // 144
void Adv_OpMapSetup(AdvInterpreter* r, const uint8_t* operands);        // 145
// Battles.
void Adv_OpEventBattle(AdvInterpreter* r, const uint8_t* operands);     // 91
// Writes operands 1 to 7 into unit entry operand 0 of battle setup 0. A missing setup or an
// out-of-range entry is logged and ignored.
void Adv_OpBattleUnit(AdvInterpreter* r, const uint8_t* operands);      // 111
void Adv_OpBattleSetup(AdvInterpreter* r, const uint8_t* operands);     // 112
// Logs and returns before any change unless operand 0 is a player squad and an enemy squad can be
// created from the template.
void Adv_OpScriptedBattle(AdvInterpreter* r, const uint8_t* operands);  // 119
// The scene after the script.
void Adv_OpToStatus(AdvInterpreter* r, const uint8_t* operands);     // 108
// Operand 0 chooses the return scene: 0 the story scene, 1 battle, any other value the map.
void Adv_OpToSquadEdit(AdvInterpreter* r, const uint8_t* operands);  // 109
void Adv_OpToMovie(AdvInterpreter* r, const uint8_t* operands);      // 123
void Adv_OpToTitle(AdvInterpreter* r, const uint8_t* operands);      // 124
// Ends any skip, records the game clear, and keeps operand 0 as the script to run after the
// ending.
void Adv_OpToEnding(AdvInterpreter* r, const uint8_t* operands);     // 125
