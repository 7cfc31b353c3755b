// Pieces the front-end screens build the same way.
#pragma once
#include <cstdint>

// The full-screen background of a picture drawn in the top-left of a 1024 x 1024
// texture: its stored size (and, with `restore_source_too`, that of its restore
// source) becomes 1024 x 1024 before the sprite is cut, and the sprite lies in the
// back layer at (0, 0) with z 1. A picture that cannot be loaded gives a sprite that
// draws nothing.
int16_t Screen_CreateBackground(int16_t picture, bool restore_source_too = false);
