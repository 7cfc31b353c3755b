// Helpers shared by the window sources; not for screens.
#pragma once
#include <cstdint>

#include "COMMON_TASK/window.h"

namespace ui {

void SetObjectVisible(int16_t object_no, int visible);
void ResetItem(WindowItem& item);
// What a window resize does to its parts, items and linked strings.
void LayoutContents(int16_t window, Window& win, float w, float h, int16_t iw, int16_t ih);

}  // namespace ui
