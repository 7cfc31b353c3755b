// The battle's constant tables: the pair lines and the animation rows.
#include <array>
#include <cstddef>

#include "battle/anime_sets.h"
#include "battle/battle_scene.h"

const BattlePairLine BATTLE_PAIR_LINES[BATTLE_PAIR_LINE_COUNT] = {
    {3001, 3037, 1, 410},  {3001, 3017, 1, 411},  {3001, 3017, 38, 412}, {3001, 3017, 18, 413},
    {3017, 3001, 1, 387},  {3017, 3001, 18, 388}, {3017, 3001, 15, 389}, {3010, 3045, 1, 390},
    {3001, 3014, 12, 414}, {3001, 3014, 38, 414}, {3014, 3001, 18, 387}, {3014, 3003, 12, 388},
    {3014, 3007, 13, 388}, {3001, 3189, 1, 415},  {3001, 3189, 38, 416}, {3001, 3189, 18, 417},
    {3189, 3001, 1, 396},  {3189, 3001, 18, 396}, {3189, 3001, 12, 389}, {3001, 3190, 1, 418},
    {3001, 3190, 13, 419}, {3190, 3001, 1, 393},  {3190, 3001, 58, 393}, {3001, 3150, 1, 420},
    {3001, 3150, 18, 421}, {3001, 3150, 12, 423}, {3012, 3150, 1, 387},  {3012, 3150, 18, 388},
    {3001, 3191, 1, 420},  {3001, 3191, 18, 421}, {3001, 3192, 1, 425},  {3001, 3192, 12, 426},
    {3192, 3001, 1, 390},  {3192, 3001, 18, 391}, {3012, 3153, 1, 389},  {3012, 3153, 18, 390},
    {3001, 3193, 1, 427},  {3001, 3193, 18, 428}, {3001, 3193, 38, 429}, {3001, 3033, 1, 430},
    {3001, 3033, 18, 431}, {3001, 3103, 1, 432},  {3001, 3177, 1, 433},  {3001, 3194, 1, 434},
    {3001, 3194, 38, 435}, {3001, 3194, 18, 436}, {3194, 3001, 1, 390},  {3194, 3001, 18, 391},
    {3194, 3001, 38, 392}, {3001, 721, 1, 437},   {3001, 3195, 18, 438}, {3010, 3181, 38, 391},
    {3012, 3166, 1, 391},  {3012, 3166, 18, 392}, {3012, 3182, 18, 392}, {3012, 3173, 18, 392},
    {3012, 3051, 1, 393},  {3012, 3051, 18, 394}, {3012, 3041, 18, 394}, {3012, 3046, 18, 394},
    {3001, 3030, 1, 439},  {3001, 3030, 18, 440}, {3001, 3030, 38, 442}, {3030, 3001, 1, 389},
    {3030, 3001, 38, 390}, {3030, 3001, 18, 391}, {3001, 3196, 1, 443},  {3001, 3196, 18, 444},
    {3196, 3001, 1, 392},  {3196, 3001, 38, 393}, {3001, 3197, 1, 445},  {3001, 3197, 38, 446},
    {3001, 3197, 18, 447}, {3197, 3001, 1, 394},  {3197, 3001, 18, 395}, {3197, 3001, 38, 396},
    {3020, 3031, 1, 388},  {3020, 3031, 18, 389}, {3031, 3020, 1, 391},  {3031, 3020, 12, 392},
    {3012, 3015, 1, 395},  {3012, 3015, 12, 396}, {3012, 3015, 79, 397}, {3012, 3015, 18, 398},
    {3015, 3012, 1, 392},  {3015, 3012, 18, 393}, {3015, 3012, 58, 394}, {3015, 3012, 12, 396},
    {3015, 3012, 13, 396}, {3015, 3012, 15, 395}, {3002, 3187, 1, 411},  {3002, 3187, 18, 412},
    {1, 31, 1, 448},       {1, 31, 12, 449},      {1, 31, 15, 450},      {1, 31, 18, 451},
    {1, 40, 1, 453},       {1, 40, 15, 454},      {1, 40, 78, 455},      {1, 40, 16, 455},
    {1, 40, 79, 456},      {1, 40, 18, 457},      {1, 40, 58, 458},      {1, 39, 1, 453},
    {1, 39, 15, 454},      {1, 39, 78, 455},      {1, 39, 16, 455},      {1, 39, 79, 456},
    {1, 39, 18, 457},      {1, 39, 58, 458},      {2, 32, 1, 417},       {2, 32, 15, 418},
    {2, 32, 18, 419},      {2, 32, 12, 420},      {12, 31, 1, 386},      {12, 31, 15, 387},
    {12, 31, 18, 388},     {12, 31, 12, 389},     {12, 31, 58, 390},     {12, 32, 1, 391},
    {12, 32, 18, 392},     {12, 32, 12, 389},     {12, 32, 58, 390},     {11, 31, 1, 385},
    {11, 31, 15, 386},     {11, 31, 18, 397},     {11, 32, 1, 389},      {11, 32, 18, 390},
    {25, 32, 1, 390},      {25, 32, 18, 391},     {31, 1, 1, 397},       {31, 1, 18, 398},
    {31, 1, 12, 399},      {31, 12, 1, 400},      {31, 12, 18, 401},     {31, 12, 12, 402},
    {31, 11, 1, 400},      {31, 11, 18, 401},     {31, 11, 12, 402},     {2, 4, 1, 390},
    {2, 8, 1, 390},        {2, 6, 1, 390},        {2, 10, 1, 390},       {2, 13, 1, 390},
    {2, 25, 1, 390},       {33, 13, 1, 388},      {33, 13, 18, 389},
};

namespace {

using AnimRow = std::array<int16_t, BATTLE_ANIM_WORDS>;

// Words 0..17 by use (entrance, physical attack, counter, skill, being hit, falling);
// 18 + p, 38 + p and 58 + p the closing scripts of tier positions p 0..19 of the three
// tiers. Words 5, 10 and 13 are not used.
constexpr AnimRow MakeRow() {
  // Value-initialised to zeros, then every one of the 80 words is set below, so no zero survives.
  AnimRow row{};
  // The head words by use, word 0 being -1 for no script.
  constexpr int16_t kHead[18] = {-1,   3481, 942,  200,  200,  200,  2260, 3288, 3092,
                                 3092, 3092, 1713, 1135, 1135, 1520, 1327, 2674, 2489};
  for (int i = 0; i < 18; ++i) row[i] = kHead[i];
  for (int p = 0; p < 20; ++p) {
    row[18 + p] = 2489;  // physical attack's closing script
    row[38 + p] = 3092;  // counter's second script
    row[58 + p] = 1520;  // skill's closing script
  }
  // The last two words hold no script.
  row[78] = row[79] = -1;
  return row;
}

// All 80 words are -1: a set pointed at this row has no scripts at all.
constexpr AnimRow MakeNone() {
  AnimRow row{};
  for (int16_t& w : row) w = -1;
  return row;
}

// Sets 1..196 have rows of their own; this data gives them set 1's scripts, and the
// sets of figures that are no people set 1's steps at their own script numbers.
constexpr int kOwnRows = 196;
// Every own row starts as the same MakeRow copy; each family then shifts the non-negative words of
// its set by its script_offset, so -1 stays none. Sets are 1-based here: set s changes rows[s -
// 1]. A set named by two families receives both offsets.
constexpr std::array<AnimRow, kOwnRows> MakeRows() {
  std::array<AnimRow, kOwnRows> rows{};
  for (AnimRow& r : rows) r = MakeRow();
  for (const BattleSpriteFamily& f : BATTLE_SPRITE_FAMILIES)
    for (int16_t& w : rows[static_cast<std::size_t>(f.set - 1)])
      if (w >= 0) w = static_cast<int16_t>(w + f.script_offset);
  return rows;
}

// Both tables are built at compile time, so Battle_FillAnimRows only points into constant data and
// repeated calls store the same pointers.
constexpr AnimRow kNoScripts = MakeNone();
constexpr std::array<AnimRow, kOwnRows> kRows = MakeRows();

}  // namespace

const int16_t* g_BattleAnimRows[BATTLE_SPRITE_SETS];

// Set 0 and sets 197..199 point at the all -1 row; sets 1..196 point at their own rows, so every
// entry is valid after one call.
void Battle_FillAnimRows() {
  for (int set = 0; set < BATTLE_SPRITE_SETS; ++set)
    g_BattleAnimRows[set] = set >= 1 && set <= kOwnRows ? kRows[set - 1].data() : kNoScripts.data();
}

int16_t Battle_FindPairLine(const BattleTask* t, int16_t actor, int16_t target, int16_t code, int16_t side) {
  // The search covers at most the table's rows; a pair_line_count of 0 or below searches nothing
  // and the result is -1.
  const int rows = t->pair_line_count < BATTLE_PAIR_LINE_COUNT ? t->pair_line_count : BATTLE_PAIR_LINE_COUNT;
  // A side outside 0..1 gives an other side outside 0..1, which skips every code-1 row while rows
  // of other codes still compare the target.
  const int other = 1 - side;
  for (int i = 0; i < rows; ++i) {
    const BattlePairLine& r = BATTLE_PAIR_LINES[i];
    if (r.actor != actor || r.code != code) continue;
    // A code-1 row ignores the target argument: any of the three slots of the other side holding
    // the row's target character matches it.
    if (r.code == 1) {
      if (other < 0 || other > 1) continue;
      for (int slot = 0; slot < BATTLE_SLOTS; ++slot)
        if (t->chara_no[BattleUnit(other, slot)] == r.target) return r.line;
    } else if (r.target == target) {
      return r.line;
    }
  }
  return -1;
}
