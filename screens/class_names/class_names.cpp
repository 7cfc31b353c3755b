/*
 * Looks up which cell of the class-name sheet names a class, and where a given cell lies on the
 * sheet.
 */
#include "screens/class_names/class_names.h"

namespace {

// Rows are class types 0..4 and columns are classes 1..10; -1 means the class has no cell.
constexpr int16_t kCell[5][10] = {
    {9, 10, 11, 12, 13, -1, -1, -1, -1, -1},  {9, 10, 11, 12, 13, -1, -1, -1, -1, -1},
    {1, 2, 3, 4, 5, 6, 7, 8, 12, 13},         {16, 17, 19, 20, 18, -1, -1, -1, -1, -1},
    {14, 15, -1, -1, -1, -1, -1, -1, -1, -1},
};

}  // namespace

int16_t ClassName_Cell(int32_t class_type, int32_t chara_class) {
  if (class_type < 0 || class_type > 4 || chara_class < 1 || chara_class > 10) return -1;
  // Example: type 2, class 9 reads column 8 and gives cell 12.
  return kCell[class_type][chara_class - 1];
}

bool ClassName_CellOrigin(int32_t cell, float* x, float* y) {
  // Cells 0 and 1 share the first place; 2..10 run down the left column, 11..20 the right.
  if (cell < 0 || cell > 20) return false;
  *x = cell <= 10 ? 0.0f : 122.0f;
  *y = cell <= 1 ? 0.0f : 20.0f * static_cast<float>(cell <= 10 ? cell - 1 : cell - 11);
  return true;
}
