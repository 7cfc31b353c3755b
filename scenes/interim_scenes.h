// interim: entries of the scenes that are not built yet. Each creates nothing, so the
// screen shows only the system objects, as scene 19 does; each scene's own library
// replaces its entry here.
#pragma once

void Battle_SceneEntry();
void BattleHud_SceneEntry();
void Status_SceneEntry();
void Skill_SceneEntry();
void SquadEdit_SceneEntry();
void PopupQueue_SceneEntry();
// interim: the battle-animation manager; there are no animations to stop yet.
void Anime_StopAll();
