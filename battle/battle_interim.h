// interim: the calls the animation manager's stand-in (anime_interim.cpp) records, in
// order, as "Name(arg, ...)": Anime_Init, Anime_SetHold and the stops of channels other
// than -1. It goes with the stand-in.
#pragma once
#include <string>
#include <vector>

const std::vector<std::string>& BattleInterim_Calls();
void BattleInterim_ClearCalls();
