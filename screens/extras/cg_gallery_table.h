// The picture gallery's tabs: every entry's size, thumbnail and variant pictures,
// and what of it the player has unlocked. A picture counts as seen through the seen
// bit of its first index in the story scene's event-picture table.
#pragma once
#include <cstdint>

#include "screens/extras/cg_gallery_art.h"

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
