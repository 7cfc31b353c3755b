#include "scenes/interim_scenes.h"

void Battle_SceneEntry() {}
void BattleHud_SceneEntry() {}
void Status_SceneEntry() {}
void Skill_SceneEntry() {}
void SquadEdit_SceneEntry() {}
void PopupQueue_SceneEntry() {}
void Anime_StopAll() {}
