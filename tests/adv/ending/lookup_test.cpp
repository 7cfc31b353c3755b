// The ending's time lookups, heroine, portraits and rolls, apart from the scene.
#include <gtest/gtest.h>

#include <vector>

#include "SYSTEM/system.h"
#include "adv/ending/ending_parts.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

constexpr int32_t kNone = ENDING_NO_PICTURE;

TEST(EndingFindRow, FindsTheRowWhoseSpanHoldsTheTime) {
  // Four rows of {time, value}: spans [0, 10), [10, 20), [20, 30).
  const int32_t rows[4][2] = {{0, 0}, {10, 1}, {20, 2}, {30, 3}};
  struct Case {
    int n;
    int32_t t;
    int row;
  };
  const Case cases[] = {
      {0, 5, -1},  {1, 0, -1},  {1, 5, -1},                              // fewer than two rows: none
      {2, 0, 0},   {2, 9, 0},   {2, 10, -1},                             // one span
      {4, -1, -1}, {4, 0, 0},   {4, 9, 0},   {4, 10, 1},    {4, 19, 1},  // boundaries
      {4, 20, 2},  {4, 29, 2},  {4, 30, -1}, {4, 1000, -1},              // the last row ends the table
      {3, 15, 1},  {3, 20, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ending_FindRow(&rows[0][0], c.n, 2, c.t), c.row) << "n " << c.n << " t " << c.t;
}

TEST(EndingFindRow, TheTimelineGivesEachSectionFromItsFirstMillisecond) {
  struct Case {
    int32_t t;
    int32_t state;  // -1: past the table, which the scene takes as the exit
  };
  const Case cases[] = {
      {0, ENDING_CHRONOLOGY},
      {58999, ENDING_CHRONOLOGY},
      {59000, ENDING_TELOP},
      {84999, ENDING_TELOP},
      {85000, ENDING_CHARA_SUBSEQUENT1},
      {158000, ENDING_CAST_TELOP},
      {159000, ENDING_CAST},
      {216000, ENDING_CHARA_SUBSEQUENT2},
      {243000, ENDING_STAFF},
      {294000, ENDING_QUESSA_MONOLOGUE},
      {316000, ENDING_PHOTO},
      {333999, ENDING_PHOTO},
      {334000, -1},
      {ENDING_SKIP_TIME, -1},
  };
  for (const Case& c : cases) {
    const int row = Ending_FindRow(&ENDING_TIMELINE[0][0], ENDING_TIMELINE_ROWS, 2, c.t);
    EXPECT_EQ(row < 0 ? -1 : ENDING_TIMELINE[row][1], c.state) << c.t;
  }
}

TEST(EndingKeyframe, InterpolatesValuesAndHoldsPicturesOfTheEarlierRow) {
  struct Case {
    const int32_t* rows;
    int n, cols;
    uint32_t held;
    int32_t t;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      // Titles: the picture of the earlier row, the alpha interpolated and truncated.
      {&ENDING_TELOP_KEYS[0][0], ENDING_TELOP_ROWS, 3, 2, 1250, {6208, 127}},
      {&ENDING_TELOP_KEYS[0][0], ENDING_TELOP_ROWS, 3, 2, 11950, {6208, 127}},  // fading: 127.5 down
      {&ENDING_TELOP_KEYS[0][0], ENDING_TELOP_ROWS, 3, 2, 12450, {6208, 0}},    // between two pictures
      {&ENDING_TELOP_KEYS[0][0], ENDING_TELOP_ROWS, 3, 2, 12500, {6209, 0}},
      {&ENDING_TELOP_KEYS[0][0], ENDING_TELOP_ROWS, 3, 2, 25000, {kNone, 0}},  // past the last row
      {&ENDING_CAST_TITLE[0][0], ENDING_CAST_TITLE_ROWS, 3, 2, 3500, {6211, 127}},
      // Portraits: the backdrop fades in over the first second, the caption follows
      // the portrait, and the second set's closing row keeps the backdrop.
      {&ENDING_CHARA1[0][0], ENDING_CHARA1_ROWS, 7, 2, 500, {1, 127, 0, 0, 0, 127}},
      {&ENDING_CHARA1[0][0], ENDING_CHARA1_ROWS, 7, 2, 2500, {1, 255, 140, 0, 115, 255}},
      {&ENDING_CHARA1[0][0], ENDING_CHARA1_ROWS, 7, 2, 72450, {7, 0, 0, 0, 0, 127}},
      {&ENDING_CHARA2[0][0], ENDING_CHARA2_ROWS, 7, 2, 20500, {9, 255, 140, 140, 115, 255}},
      {&ENDING_CHARA2[0][0], ENDING_CHARA2_ROWS, 7, 2, 26950, {9, 0, 0, 0, 0, 255}},
      // Cast names: two columns, each holding its name while the other fades.
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 3999, {kNone, 0, kNone, 0}},
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 4500, {0, 127, kNone, 0}},
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 7500, {0, 127, 1, 127}},
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 9000, {0, 0, 1, 255}},
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 55500, {16, 127, 15, 0}},
      {&ENDING_CAST_NAMES[0][0], ENDING_CAST_NAME_ROWS, 5, 2 | 8, 56000, {kNone, 0, kNone, 0}},
      {&ENDING_PHOTO_KEYS[0][0], ENDING_PHOTO_ROWS, 4, 0, 4500, {127, 255, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got(c.want.size());
    Ending_Keyframe(c.rows, c.n, c.cols, c.held, c.t, got.data());
    EXPECT_EQ(got, c.want) << "t " << c.t;
  }
}

TEST(EndingPortraits, IndicesOneToSixNameTheOtherHeroines) {
  struct Case {
    int32_t heroine;
    uint8_t survivor;
    int32_t index;
    uint16_t picture;
    int32_t height, y;
  };
  const Case cases[] = {
      {0, 1, 1, 6213, 50, 134},  // Talvin chosen: the first other heroine is Veshka
      {3, 1, 1, 6212, 50, 134},  // Binnet chosen: Talvin comes first
      {3, 1, 3, 6214, 50, 134}, {3, 1, 4, 6216, 90, 134}, {3, 1, 5, 6217, 50, 134},
      {0, 1, 6, 6219, 90, 100},  // Sorrel, who survived
      {0, 0, 6, 6220, 90, 100},  // Sorrel, lost
      {6, 1, 6, 6217, 50, 134},  // Sorrel chosen: the sixth other heroine is Hadrie
      {6, 1, 1, 6212, 50, 134}, {4, 1, 3, 6214, 50, 134}, {4, 1, 4, 6215, 50, 134},
      {4, 1, 5, 6217, 50, 134}, {3, 1, 7, 6218, 50, 134}, {3, 1, 8, 6221, 90, 100},
      {3, 1, 9, 6222, 50, 100}, {3, 1, 0, kNone, 0, 0},   {3, 1, kNone, kNone, 0, 0},
      {3, 1, 10, kNone, 0, 0},
  };
  for (const Case& c : cases) {
    const EndingPortrait p = Ending_PortraitFor(c.index, c.heroine, c.survivor);
    EXPECT_EQ(p.picture, c.picture) << "heroine " << c.heroine << " index " << c.index;
    if (p.picture == kNone) continue;
    EXPECT_EQ(p.height, c.height) << c.index;
    EXPECT_EQ(p.y, c.y) << c.index;
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.x, 19);
    EXPECT_EQ(p.v, 512);
  }
  const int32_t name_v[7] = {562, 612, 662, 712, 762, 862, 812};
  for (int h = 0; h < 7; ++h) EXPECT_EQ(Ending_HeroineNameV(h), name_v[h]) << h;
}

using EndingHeroine = CoreTest;

TEST_F(EndingHeroine, TheFirstFlagSetInOrderNamesHerAndFlagTwoTheLoss) {
  struct Case {
    std::vector<int32_t> flags;
    int32_t heroine;
    uint8_t survivor;
  };
  const Case cases[] = {
      {{}, 3, 1},       {{4}, 0, 1},     {{5}, 1, 1},  {{6}, 2, 1},
      {{7}, 4, 1},      {{34}, 6, 1},    {{35}, 5, 1}, {{35, 4}, 0, 1},  // flag 4 is tested first
      {{35, 34}, 6, 1}, {{35, 7}, 4, 1}, {{2}, 3, 0},  {{2, 6}, 2, 0},
  };
  for (const Case& c : cases) {
    for (int32_t f : {2, 4, 5, 6, 7, 34, 35}) System_ClearFlag(f);
    for (int32_t f : c.flags) System_SetFlag(f);
    EXPECT_EQ(Ending_HeroineIndex(), c.heroine) << ::testing::PrintToString(c.flags);
    EXPECT_EQ(Ending_Survivor(), c.survivor) << ::testing::PrintToString(c.flags);
  }
}

TEST(EndingRoll, EachRollStartsBelowTheScreenAndEndsHalfTheLeadAboveIt) {
  struct Case {
    const EndingRollItem* items;
    int32_t count, duration;
    float speed;
    int32_t distance, lead;
  };
  const Case cases[] = {
      {ENDING_CHRONOLOGY_ROLL, ENDING_CHRONOLOGY_ITEMS, 59000, 37.333f, 2202, 186},
      {ENDING_CAST_ROLL, ENDING_CAST_ITEMS, 55000, 57.6f, 3168, 288},
      {ENDING_STAFF_ROLL, ENDING_STAFF_ITEMS, 50000, 96.8f, 4840, 484},
  };
  for (const Case& c : cases) {
    EndingRecord r{};
    Ending_SetupRoll(&r, c.items, c.count, c.duration);
    EXPECT_NEAR(r.roll.speed, c.speed, 0.001f) << c.count;
    EXPECT_EQ(r.roll.distance, c.distance) << c.count;
    EXPECT_EQ(r.roll.lead, c.lead) << c.count;
    int32_t sum = 0;
    for (int i = 0; i < c.count; ++i) sum += c.items[i].advance;
    // The first item starts half the lead below the base line; the last one ends
    // half the lead above the top.
    EXPECT_EQ(Ending_RollTop(&r, 0) + c.items[0].advance, 480 + c.lead / 2) << c.count;
    EXPECT_EQ(Ending_RollTop(&r, c.duration) + sum, -c.lead / 2) << c.count;
  }
}

}  // namespace
