/*
 * Answers which gallery pictures the player has unlocked by finding each one in the story scene's
 * event-picture list and reading its seen bit.
 */
#include "screens/extras/cg_gallery_table.h"

#include "SYSTEM/system.h"
#include "adv/adv_layers.h"

int16_t CgGallery_EventIndexOf(int16_t picture) {
  const int16_t count = Adv_GetEventCgCount();
  for (int16_t i = 0; i < count; ++i)
    if (Adv_EventPicture(i) == picture) return i;
  return -1;
}

bool CgGallery_IsPictureSeen(int16_t picture) {
  const int16_t index = CgGallery_EventIndexOf(picture);
  return index >= 0 && System_IsCgSeen(index) != 0;
}

bool CgGallery_IsUnlocked(const CgEntry& entry) { return CgGallery_FindSeenVariant(entry, 0) >= 0; }

// The variant list ends at CG_VARIANT_MAX or at the first -1 slot; a negative start counts as 0.
int CgGallery_FindSeenVariant(const CgEntry& entry, int from) {
  for (int v = from < 0 ? 0 : from; v < CG_VARIANT_MAX && entry.pictures[v] != -1; ++v)
    if (CgGallery_IsPictureSeen(entry.pictures[v])) return v;
  return -1;
}

int16_t CgGallery_GetPercent(int tab) {
  if (tab < 0 || tab >= CG_TAB_MAX) return 0;
  const CgTab& t = CG_TAB_TABLE[tab];
  int unlocked = 0;
  for (int j = 0; j < t.count; ++j) unlocked += CgGallery_IsUnlocked(t.entries[j]) ? 1 : 0;
  if (t.count <= 0 || unlocked == 0) return 0;
  const int percent = unlocked * 100 / t.count;
  // Example: 1 of 150 unlocked truncates to 0 and shows as 1; 149 of 150 gives 99.
  return static_cast<int16_t>(percent > 100 ? 100 : (percent == 0 ? 1 : percent));
}
