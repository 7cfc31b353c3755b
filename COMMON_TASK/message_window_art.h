// The message window's own pictures: the wait cursor and the choice list's highlight
// bar. The window loads them by these numbers and talvin-demo draws them by the same.
#pragma once
#include <cstdint>

constexpr uint16_t PICTURE_WAIT_CURSOR = 24597;
constexpr uint16_t PICTURE_CHOICE_BAR = 315;
