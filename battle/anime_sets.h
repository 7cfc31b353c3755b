// The battle sprite sets of figures that are no people. Their animation rows name the
// same steps as set 1's, each at a script number a fixed step above set 1's, so that a
// data set gives those scripts pictures of their own figure and the battle's timing
// stays that of set 1's steps.
#pragma once
#include <cstdint>

struct BattleSpriteFamily {
  int16_t set;            // the sprite set (a character's battle sprite)
  int16_t script_offset;  // added to each script number of set 1's row
};
constexpr BattleSpriteFamily BATTLE_BEAST_SPRITES = {195, 4000};
constexpr BattleSpriteFamily BATTLE_STONE_SPRITES = {196, 8000};
constexpr BattleSpriteFamily BATTLE_SPRITE_FAMILIES[] = {BATTLE_BEAST_SPRITES, BATTLE_STONE_SPRITES};
