// Where the strategy map's locations lie, for the commands that set the map's view.
#pragma once
#include <cstdint>

// Writes {x, y} of the location (a map point) into out and returns out. A location
// outside the point table gives {0, 0} and a log line.
int32_t* Map_GetLocationPos(int32_t out[2], int16_t location);
