// interim: entries of the scenes that are not built yet. Each creates nothing, so the
// screen shows only the system objects, as scene 19 does; each scene's own library
// replaces its entry here.
#pragma once

void BattleHud_SceneEntry();
