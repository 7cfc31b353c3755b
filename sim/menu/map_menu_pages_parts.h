// Helpers the demolish, return-to-mana and help pages share among their files.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu.h"

namespace map_menu_pages {

// How these pages' rows show: offered, refused grey, or refused blue-grey with the
// busy badge while a training order holds the row's facility or character.
enum class Look { kOffered, kGrey, kTraining };
// List row k showing value's item in the look: colour, stage mode, badge and enabled.
void SetRow(MapMenu* m, const uint16_t* items, int16_t k, int16_t value, Look look);

}  // namespace map_menu_pages
