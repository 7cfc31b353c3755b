// A recording battle HUD and UI layer for the playback's tests: every call the battle
// makes is kept as "Name(arg, ...)" (positions as whole pixels) and nothing is drawn.
#pragma once
#include <string>
#include <vector>

namespace ui_fake {

const std::vector<std::string>& calls();
void clear_calls();

}  // namespace ui_fake
