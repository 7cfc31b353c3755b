// Compiled by planted_build_test.sh (TypedInput.PlantedBareNumbers): as it is it asks
// for a click and a key by their names; with TALVIN_PLANT_BARE_KEY it asks by the bare
// numbers those names stand for, which the input calls must refuse to take.
#include "SYSTEM/system.h"
#include "platform/ScanCodes.h"

bool PlantedDecide() {
#ifdef TALVIN_PLANT_BARE_KEY
  return Key_CheckClick(0) || Key_CheckRelease(28);
#else
  return Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN);
#endif
}
