#include "scenes/interim_scenes.h"

void Battle_SceneEntry() {}
void BattleHud_SceneEntry() {}
void Map_SceneEntry() {}
void PopupQueue_SceneEntry() {}
void Anime_StopAll() {}
