// The class-name sheet (picture 23681): which of its 122 x 20 cells names a class,
// shared by every screen that shows a character's class.
#pragma once
#include <cstdint>

// The cell for a class type (0..4) and class (from 1), or -1 when it has none.
int16_t ClassName_Cell(int32_t class_type, int32_t chara_class);

// The top-left of a cell in the sheet; false for a cell that is not on it.
bool ClassName_CellOrigin(int32_t cell, float* x, float* y);
