// The window manager's pictures: the frame sheet (corners, edges, the dialog's
// buttons, the shade) and the background tile. The manager loads them by these numbers
// and talvin-demo draws them by the same.
#pragma once
#include <cstdint>

constexpr int16_t WINDOW_FRAME_PICTURE = 25006;
constexpr int16_t WINDOW_TILE_PICTURE = 25012;
