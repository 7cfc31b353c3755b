/*
 * Scene 7's entry, left empty so entering that scene creates nothing.
 */
#include "scenes/interim_scenes.h"

void BattleHud_SceneEntry() {}
