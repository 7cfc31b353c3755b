// The gallery's tabs and what unlocks them: the table's shape and its telling rows,
// the event-picture table every gallery picture must stand in, seen variants and the
// tabs' percentages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "SYSTEM/system.h"
#include "adv/adv_layers.h"
#include "screens/extras/cg_gallery_table.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

class CgGalleryTableTest : public CoreTest {
 protected:
  static void See(int16_t picture) {
    const int16_t index = CgGallery_EventIndexOf(picture);
    ASSERT_GE(index, 0) << picture;
    System_MarkCgSeen(index);
  }
};

int VariantsOf(const CgEntry& e) {
  int n = 0;
  while (n < CG_VARIANT_MAX && e.pictures[n] != -1) ++n;
  return n;
}

TEST_F(CgGalleryTableTest, TheTabsHaveTheirCountsPagesAndLargerPictures) {
  const int16_t counts[CG_TAB_MAX] = {23, 19, 18, 19, 15, 11, 14, 17, 28};
  const int16_t pages[CG_TAB_MAX] = {2, 1, 1, 1, 1, 1, 1, 1, 2};
  int total = 0;
  for (int t = 0; t < CG_TAB_MAX; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(CG_TAB_TABLE[t].count, counts[t]);
    EXPECT_EQ(CG_TAB_TABLE[t].pages, pages[t]);
    EXPECT_EQ(CG_TAB_TABLE[t].pages, (counts[t] + CG_PAGE_SIZE - 1) / CG_PAGE_SIZE);
    total += CG_TAB_TABLE[t].count;
  }
  EXPECT_EQ(total, 164);

  struct Row {
    int tab, entry;
    int32_t width, height;
    int16_t thumbnail;              // -1: not pinned
    std::vector<int16_t> pictures;  // empty: only the count is pinned
    int variants;
  };
  const Row rows[] = {
      {0, 0, 640, 480, 3711, {3576}, 1},  {0, 1, 640, 480, 3712, {3577, 3578}, 2},
      {0, 15, 960, 480, 3725, {3602}, 1}, {3, 18, 640, 853, -1, {}, -1},
      {5, 10, 640, 900, -1, {}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.tab) + "/" + std::to_string(r.entry));
    const CgEntry& e = CG_TAB_TABLE[r.tab].entries[r.entry];
    EXPECT_EQ(e.width, r.width);
    EXPECT_EQ(e.height, r.height);
    if (r.thumbnail >= 0) {
      EXPECT_EQ(e.thumbnail, r.thumbnail);
    }
    for (size_t v = 0; v < r.pictures.size(); ++v) EXPECT_EQ(e.pictures[v], r.pictures[v]);
    if (r.variants >= 0) {
      EXPECT_EQ(VariantsOf(e), r.variants);
    }
  }

  // Every other entry fits the screen; every list ends within its 20 places and
  // agrees with its count; no picture serves two entries.
  std::set<int16_t> pictures;
  int larger = 0;
  for (int t = 0; t < CG_TAB_MAX; ++t)
    for (int j = 0; j < CG_TAB_TABLE[t].count; ++j) {
      SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(j));
      const CgEntry& e = CG_TAB_TABLE[t].entries[j];
      larger += e.width > 640 || e.height > 480;
      const int n = VariantsOf(e);
      EXPECT_GE(n, 1);
      EXPECT_LT(n, CG_VARIANT_MAX);
      EXPECT_EQ(e.variant_count, n);
      for (int v = 0; v < n; ++v) EXPECT_TRUE(pictures.insert(e.pictures[v]).second) << e.pictures[v];
    }
  EXPECT_EQ(larger, 3);
}

TEST_F(CgGalleryTableTest, TheEventPictureTableHoldsEveryGalleryPictureAndNoFixedNumber) {
  const int16_t count = Adv_GetEventCgCount();
  ASSERT_EQ(count, 514);
  EXPECT_EQ(Adv_EventPicture(0), 262);
  EXPECT_EQ(Adv_EventPicture(count - 1), 25370);
  std::set<int16_t> events;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t p = Adv_EventPicture(i);
    events.insert(p);
    if (i + 1 < count) {
      EXPECT_LT(p, Adv_EventPicture(static_cast<int16_t>(i + 1))) << i;
    }
    // The battle's sheets and stages, the portraits and menu pictures, and from the
    // gallery's atlas on the menus' and the poses' pictures, the last entry aside.
    EXPECT_FALSE(p >= 316 && p <= 487) << i << ": " << p;
    EXPECT_FALSE(p >= 2838 && p <= 3575) << i << ": " << p;
    if (i + 1 < count) {
      EXPECT_LT(p, 3709) << i;
    }
  }
  for (int t = 0; t < CG_TAB_MAX; ++t)
    for (int j = 0; j < CG_TAB_TABLE[t].count; ++j) {
      const CgEntry& e = CG_TAB_TABLE[t].entries[j];
      for (int v = 0; v < VariantsOf(e); ++v) {
        EXPECT_TRUE(events.count(e.pictures[v])) << t << "/" << j << ": " << e.pictures[v];
        EXPECT_EQ(Adv_EventPicture(CgGallery_EventIndexOf(e.pictures[v])), e.pictures[v]);
      }
    }
}

TEST_F(CgGalleryTableTest, SeenVariantsAreFoundInOrderAndOnlyThroughTheEventTable) {
  const CgEntry& three = CG_TAB_TABLE[5].entries[10];
  ASSERT_EQ(VariantsOf(three), 3);
  EXPECT_FALSE(CgGallery_IsUnlocked(three));
  EXPECT_EQ(CgGallery_FindSeenVariant(three, 0), -1);
  See(three.pictures[0]);
  See(three.pictures[2]);
  EXPECT_TRUE(CgGallery_IsUnlocked(three));
  EXPECT_EQ(CgGallery_FindSeenVariant(three, 0), 0);
  EXPECT_EQ(CgGallery_FindSeenVariant(three, 1), 2);
  EXPECT_EQ(CgGallery_FindSeenVariant(three, 3), -1);

  // Only a later variant seen still unlocks the entry.
  const CgEntry& two = CG_TAB_TABLE[0].entries[1];
  See(two.pictures[1]);
  EXPECT_TRUE(CgGallery_IsUnlocked(two));
  EXPECT_EQ(CgGallery_FindSeenVariant(two, 0), 1);

  // A picture the event table does not hold is never seen, whatever bits are set.
  for (int16_t i = 0; i < Adv_GetEventCgCount(); ++i) System_MarkCgSeen(i);
  const CgEntry stray{640, 480, 1, 3711, {5, -1}};
  EXPECT_EQ(CgGallery_EventIndexOf(5), -1);
  EXPECT_FALSE(CgGallery_IsUnlocked(stray));
  EXPECT_EQ(CgGallery_FindSeenVariant(stray, 0), -1);
}

TEST_F(CgGalleryTableTest, APercentageIsTruncatedAndOneOnceAnythingIsUnlocked) {
  struct Case {
    int tab;
    int unlocked;  // the first entries of the tab seen
    int16_t percent;
  };
  const Case cases[] = {
      {8, 0, 0},    {8, 1, 3},   {8, 27, 96}, {8, 28, 100}, {0, 1, 4},
      {5, 11, 100}, {1, 10, 52}, {-1, 0, 0},  {9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tab) + " with " + std::to_string(c.unlocked));
    std::memset(g_System.sys.cg_seen, 0, sizeof g_System.sys.cg_seen);
    for (int j = 0; j < c.unlocked; ++j) See(CG_TAB_TABLE[c.tab].entries[j].pictures[0]);
    EXPECT_EQ(CgGallery_GetPercent(c.tab), c.percent);
  }
}

}  // namespace
