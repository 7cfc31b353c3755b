// interim: see interim_services.h. Every function here is replaced by a later piece.
#include "SYSTEM/interim_services.h"

#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"

#include <cstdio>

namespace {

// Call names in order, cleared only by Interim_ResetState.
std::vector<std::string> g_trace;
int16_t g_script_after_ending = -1;

void Trace(const char* name) { g_trace.emplace_back(name); }

// Records the call as name(arg); the 64-byte buffer cuts longer text.
void TraceArg(const char* name, int arg) {
  char text[64];
  std::snprintf(text, sizeof text, "%s(%d)", name, arg);
  g_trace.emplace_back(text);
}

}  // namespace

std::vector<std::string>& Interim_Trace() { return g_trace; }

// Clears the trace and puts the ending script back to -1.
void Interim_ResetState() {
  g_trace.clear();
  g_script_after_ending = -1;
}

// ---- Game core pieces not built yet ----
void World_SetStageNo(int16_t stage) { TraceArg("World_SetStageNo", stage); }
void World_UnlockFacility(int16_t type) { TraceArg("World_UnlockFacility", type); }
// Hands the amount back unchanged and adds it to no stock.
int World_AddManaStock(int amount) {
  TraceArg("World_AddManaStock", amount);
  return amount;
}
// -1 reports that no training order was dropped.
int World_CancelTraining(int16_t chara) {
  TraceArg("World_CancelTraining", chara);
  return -1;
}
// The count comes straight from the saved word, with no check.
int16_t World_GetFallenCharaCount() {
  Trace("World_GetFallenCharaCount");
  return g_System.saved.fallen_count;
}
int16_t World_GetReturnedCharaCount() {
  Trace("World_GetReturnedCharaCount");
  return g_System.saved.returned_count;
}
void World_SetTurnScriptPending(int16_t flag) { TraceArg("World_SetTurnScriptPending", flag); }
int16_t World_GetPointCount() {
  static constexpr int16_t kCount[MAP_VARIANT_MAX] = {250, 115, 127};
  Trace("World_GetPointCount");
  const int16_t v = g_System.saved.map_variant;
  // A variant outside 0..MAP_VARIANT_MAX-1 counts 0 points.
  return v >= 0 && v < MAP_VARIANT_MAX ? kCount[v] : 0;
}
void System_ResetGameState() { Trace("System_ResetGameState"); }
int16_t System_GetScriptAfterEnding() {
  Trace("System_GetScriptAfterEnding");
  return g_script_after_ending;
}
// The stored script is what System_GetScriptAfterEnding returns until the next set or
// Interim_ResetState.
void System_SetScriptAfterEnding(int16_t script) {
  TraceArg("System_SetScriptAfterEnding", script);
  g_script_after_ending = script;
}
