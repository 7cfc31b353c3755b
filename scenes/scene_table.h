// The game's scenes by number, and their installation into the driver.
#pragma once
#include "SYSTEM/driver/driver.h"

extern SceneEntry const SCENE_TABLE[SCENE_MAX];

// Hands the scene table and the battle animations' stop to the driver; the program
// calls it once at start-up, before the first scene switch.
void Scenes_Install();
