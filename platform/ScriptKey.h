// The key byte the story and map scripts are scrambled with. The game unscrambles
// with it and the archive tool scrambles with it: both include this header so the
// two can never disagree.
#pragma once
#include <cstdint>

inline constexpr uint8_t kScriptKey = 0xA7;
