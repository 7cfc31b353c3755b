// The yes/no dialog's question pictures, one per dialog type. The dialog loads them by
// this table and talvin-demo draws them by the same one.
#pragma once
#include <cstdint>

constexpr int DIALOG_TYPE_COUNT = 13;
constexpr int16_t DIALOG_QUESTION_PICTURES[DIALOG_TYPE_COUNT] = {221, 222, 223, 224, 225, 226, 216,
                                                                 217, 228, 230, 231, 229, 232};
