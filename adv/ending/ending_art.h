// What the ending shows that its pictures are drawn to: the roll items of the cast and
// staff rolls, the pictures its sections name and the heroine's name strip. The scene
// and the demo's picture generator read the same rows.
#pragma once
#include <cstdint>

// A roll item: {advance, x, picture, width, height, source u, source v}.
struct EndingRollItem {
  int32_t advance, x, picture, width, height, u, v;
};

// The ending's length: its timeline's last row, the exit, starts here; its music
// lasts as long.
constexpr int32_t ENDING_LENGTH_MS = 334000;

constexpr int ENDING_CAST_ITEMS = 25;
// 196 x 70 cells, seven to a column, two columns to a picture.
inline constexpr EndingRollItem ENDING_CAST_ROLL[ENDING_CAST_ITEMS] = {
    {0, 400, 6206, 196, 70, 0, 0},       {100, 400, 6206, 196, 70, 0, 70},
    {100, 400, 6206, 196, 70, 0, 140},   {100, 400, 6206, 196, 70, 0, 210},
    {100, 400, 6206, 196, 70, 0, 280},   {100, 400, 6206, 196, 70, 0, 350},
    {100, 400, 6206, 196, 70, 0, 420},   {100, 400, 6206, 196, 70, 196, 0},
    {100, 400, 6206, 196, 70, 196, 70},  {100, 400, 6206, 196, 70, 196, 140},
    {100, 400, 6206, 196, 70, 196, 210}, {100, 400, 6206, 196, 70, 196, 280},
    {100, 400, 6206, 196, 70, 196, 350}, {100, 400, 6206, 196, 70, 196, 420},
    {100, 400, 6207, 196, 70, 0, 0},     {100, 400, 6207, 196, 70, 0, 70},
    {100, 400, 6207, 196, 70, 0, 140},   {100, 400, 6207, 196, 70, 0, 210},
    {100, 400, 6207, 196, 70, 0, 280},   {100, 400, 6207, 196, 70, 0, 350},
    {100, 400, 6207, 196, 70, 0, 420},   {100, 400, 6207, 196, 70, 196, 0},
    {100, 400, 6207, 196, 70, 196, 70},  {100, 400, 6207, 196, 70, 196, 140},
    {100, 400, 6207, 196, 70, 196, 210},
};
constexpr int ENDING_STAFF_ITEMS = 23;
inline constexpr EndingRollItem ENDING_STAFF_ROLL[ENDING_STAFF_ITEMS] = {
    {0, 40, 6250, 256, 92, 0, 420},     {212, 40, 6247, 256, 80, 0, 0},
    {90, 40, 6247, 256, 80, 0, 80},     {90, 40, 6247, 256, 80, 0, 160},
    {90, 40, 6247, 256, 80, 0, 240},    {90, 40, 6247, 256, 108, 0, 320},
    {118, 40, 6247, 256, 80, 0, 428},   {90, 40, 6247, 259, 424, 256, 0},
    {434, 40, 6248, 256, 114, 0, 0},    {124, 40, 6247, 256, 80, 256, 424},
    {90, 40, 6248, 256, 266, 0, 114},   {276, 40, 6248, 256, 80, 0, 380},
    {90, 40, 6248, 256, 80, 256, 0},    {90, 40, 6248, 256, 80, 256, 80},
    {90, 40, 6250, 430, 210, 0, 0},     {220, 40, 6250, 430, 210, 0, 210},
    {220, 40, 6248, 256, 80, 256, 160}, {90, 40, 6248, 256, 240, 256, 256},
    {250, 40, 25368, 200, 300, 0, 0},   {310, 40, 6249, 316, 352, 0, 160},
    {412, 40, 6249, 256, 80, 0, 0},     {200, 40, 6249, 256, 80, 256, 0},
    {200, 40, 6249, 256, 80, 256, 80},
};

// Pictures the sections name.
constexpr uint16_t ENDING_PICTURE_STAFF_BACK = 6205;
constexpr uint16_t ENDING_PICTURE_CLOSING = 6226;
constexpr uint16_t ENDING_PICTURE_PHOTO_1 = 6224;
constexpr uint16_t ENDING_PICTURE_PHOTO_2 = 6225;
constexpr uint16_t ENDING_PICTURE_FIRST_NAME = 6227;
constexpr int ENDING_CAST_NAME_COUNT = 17;
constexpr int ENDING_BGM = 21;

// Source v of the heroine's name strip in the last portrait.
constexpr int32_t Ending_HeroineNameV(int32_t heroine) {
  if (heroine == 5) return 862;
  if (heroine == 6) return 812;
  return 562 + 50 * heroine;
}
