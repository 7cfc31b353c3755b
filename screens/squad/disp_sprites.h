// Display objects the squad and status screens build the same way.
#pragma once
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"

// A sprite cut from a texture with its top-left at (x, y).
void DispSprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h, float x, float y);
// A right-aligned number of the default digit font, shown.
void DispNumber(DispObj* o, int32_t value);
// Places an object with its top-left at (x, y) so that it scales and turns about (cx, cy).
void DispPlaceAbout(DispObj* o, float x, float y, float cx, float cy);
