// Where the help page's entry names stand on their two sheets, shared with the demo
// tool that draws them: the explanations 1..22 in two columns of eleven on the first,
// the stage's briefing (entry 0) and the last explanation (23) on the second.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu_art.h"

constexpr int16_t MAP_MENU_HELP_SHEETS[2] = {24663, 24664};
constexpr int16_t MAP_MENU_HELP_SHEET_SIZE = 256;

// The sheet (0 or 1 of the two) and rectangle of an entry's name; false outside 0..23.
constexpr bool MapMenu_HelpEntryArtRect(int16_t entry, int16_t* sheet, MapMenuArtRect* out) {
  if (entry < 0 || entry > 23) return false;
  if (entry == 0 || entry == 23) {
    *sheet = 1;
    *out = {0, static_cast<int16_t>(entry == 0 ? 0 : 22), 126, 22};
    return true;
  }
  const int16_t j = static_cast<int16_t>(entry - 1);
  *sheet = 0;
  *out = {static_cast<int16_t>(126 * (j / 11)), static_cast<int16_t>(22 * (j % 11)), 126, 22};
  return true;
}
