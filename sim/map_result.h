// The map's result screen: its sprites on one sheet, the number groups and the rank
// a finished map earns.
#pragma once
#include <cstdint>

struct MapScene;
struct StageRank;

// Digit groups: 0 squads defeated, 1 bases gained, 2 turns, 3 the fixed 10 (three
// digits each); 4 stock gained, 5..8 the bonus lines' values (nine digits each).
constexpr int MAP_DIGIT_GROUPS = 9;

void Map_SetResultTexture(MapScene* scene, int16_t texture);
// The character's portrait into the result sheet's portrait area; nothing for a
// character without one.
void Map_CopyTopScorerPortrait(MapScene* scene, int16_t chara);
// Writes value into the group, lowest digit rightmost, one digit sprite shown per
// digit (0 shows one, a negative value counts as 0); the group's other sprites keep
// their state.
void Map_SetDigits(MapScene* scene, int group, int32_t value);
// The rank of the finished map (the first turn threshold the turns played do not
// exceed, else 4) with its entry of the stage record.
int16_t Map_GetStageRank(StageRank* out);
