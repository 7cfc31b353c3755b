// The picture gallery's tabs: every entry's size, thumbnail and variant pictures,
// and what of it the player has unlocked. A picture counts as seen through the seen
// bit of its first index in the story scene's event-picture table.
#pragma once
#include <cstdint>

constexpr int CG_TAB_MAX = 9;
constexpr int CG_PAGE_SIZE = 20;
constexpr int CG_VARIANT_MAX = 20;

struct CgEntry {
  int32_t width, height;
  int16_t variant_count;  // informative: the list below ends at -1
  int16_t thumbnail;
  int16_t pictures[CG_VARIANT_MAX];
};

struct CgTab {
  const CgEntry* entries;
  int16_t count;
  int16_t pages;
};
extern const CgTab CG_TAB_TABLE[CG_TAB_MAX];

// The first index of the picture in the event-picture table, -1 when it is not there.
int16_t CgGallery_EventIndexOf(int16_t picture);
// A picture missing from the event-picture table counts as not seen.
bool CgGallery_IsPictureSeen(int16_t picture);
// Unlocked when any of its pictures has been seen.
bool CgGallery_IsUnlocked(const CgEntry& entry);
// The index of the first seen variant from `from` on, -1 none.
int CgGallery_FindSeenVariant(const CgEntry& entry, int from);
// Unlocked entries in percent of the tab's, truncated, at most 100, and 1 rather
// than 0 once anything is unlocked; 0 for a tab number out of range.
int16_t CgGallery_GetPercent(int tab);
