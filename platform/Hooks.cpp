/*
 * Returns the one process-wide table, created on first call with every entry null.
 */
#include "platform/Hooks.h"

PlatformHooks& Platform_Hooks() {
  static PlatformHooks hooks;
  return hooks;
}
