#include "scenes/interim_scenes.h"

void BattleHud_SceneEntry() {}
void Map_SceneEntry() {}
