#include "scenes/interim_scenes.h"

void BattleHud_SceneEntry() {}
void Status_SceneEntry() {}
void Skill_SceneEntry() {}
void SquadEdit_SceneEntry() {}
void Map_SceneEntry() {}
