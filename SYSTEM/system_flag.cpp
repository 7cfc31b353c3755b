/*
 * Keeps the game's bit sets and works out routes from them. Story flags live in the game save;
 * read scripts, seen CGs and seen simulation scripts live in the system save. Route flags are
 * tested in a fixed order, and the first one set names the route. Recording a clear raises the
 * clear count once per game and lifts the difficulty unlock. It then marks that route and sets
 * flag 47 once every route in ROUTE_CLEAR_MARKS is marked.
 */
#include "SYSTEM/system.h"

// These are the same seven route numbers kRouteFlags can give, so each of them can be reached by a
// clear.
const int16_t ROUTE_CLEAR_MARKS[7] = {3, 5, 7, 9, 11, 13, 23};

namespace {

// Bit n is bit (n mod 8) of byte (n / 8). Callers stay within the array sizes.
int TestBit(const uint8_t* bits, uint32_t n) { return (bits[n >> 3] >> (n & 7)) & 1; }
// Example: n = 13 sets bit 5 (13 & 7) of byte 1 (13 >> 3).
void SetBit(uint8_t* bits, uint32_t n) {
  bits[n >> 3] = static_cast<uint8_t>(bits[n >> 3] | (1u << (n & 7)));
}
void ClearBit(uint8_t* bits, uint32_t n) {
  bits[n >> 3] = static_cast<uint8_t>(bits[n >> 3] & ~(1u << (n & 7)));
}

// Route flags in the order they are looked at, with the route each one means.
struct RouteFlag {
  int32_t flag;
  int16_t route;
};
// Order decides when several flags are set: with flags 4 and 34 both set, {4, 3} comes first and
// the route is 3.
constexpr RouteFlag kRouteFlags[] = {{3, 9}, {4, 3}, {5, 7}, {6, 5}, {7, 23}, {34, 11}, {35, 13}};

constexpr int32_t kFlagAllRoutesCleared = 47;

}  // namespace

// These flags are in the game save, so applying a loaded slot replaces them with the slot's own.
int System_TestFlag(int32_t flag) { return TestBit(g_System.saved.flags, static_cast<uint32_t>(flag)); }
void System_SetFlag(int32_t flag) { SetBit(g_System.saved.flags, static_cast<uint32_t>(flag)); }
void System_ClearFlag(int32_t flag) { ClearBit(g_System.saved.flags, static_cast<uint32_t>(flag)); }

int System_IsScriptRead(int16_t script) {
  return TestBit(g_System.sys.script_read, static_cast<uint16_t>(script));
}
void System_MarkScriptRead(int16_t script) {
  SetBit(g_System.sys.script_read, static_cast<uint16_t>(script));
}
int System_IsCgSeen(int16_t cg) { return TestBit(g_System.sys.cg_seen, static_cast<uint16_t>(cg)); }
void System_MarkCgSeen(int16_t cg) { SetBit(g_System.sys.cg_seen, static_cast<uint16_t>(cg)); }
int System_IsSimScriptSeen(int16_t script) {
  return TestBit(g_System.sys.sim_script_seen, static_cast<uint16_t>(script));
}
void System_SetSimScriptSeen(int16_t script, int32_t on) {
  if (on)
    SetBit(g_System.sys.sim_script_seen, static_cast<uint16_t>(script));
  else
    ClearBit(g_System.sys.sim_script_seen, static_cast<uint16_t>(script));
}

// With no route flag set the answer is 0, so a clear then marks route_clear[0], which
// ROUTE_CLEAR_MARKS never checks.
int16_t System_GetRoute() {
  for (const RouteFlag& r : kRouteFlags)
    if (System_TestFlag(r.flag)) return r.route;
  return 0;
}

int System_RecordGameClear() {
  GameSystem& s = g_System;
  // A game counts once however many endings it reaches.
  if (s.saved.clear_count_at_start == static_cast<int16_t>(s.sys.clear_count)) ++s.sys.clear_count;
  // Finishing on the highest unlocked difficulty opens the next one. With unlock 1 and difficulty
  // 1, unlock becomes 2; a later clear on difficulty 0 leaves it at 2.
  if (s.saved.difficulty >= s.sys.difficulty_unlock)
    s.sys.difficulty_unlock = static_cast<int16_t>(s.saved.difficulty + 1);
  s.sys.route_clear[System_GetRoute()] = 1;
  return System_CheckAllRoutesCleared();
}

int System_CheckAllRoutesCleared() {
  for (int16_t route : ROUTE_CLEAR_MARKS)
    if (!g_System.sys.route_clear[route]) return 0;
  // The summary flag goes into the game-save flags, while the route marks it sums up are in the
  // system save.
  System_SetFlag(kFlagAllRoutesCleared);
  return 1;
}

int System_AreRoutes11And13Cleared() {
  return g_System.sys.route_clear[11] && g_System.sys.route_clear[13] ? 1 : 0;
}

int16_t System_GetClearCount() { return static_cast<int16_t>(g_System.sys.clear_count); }
int16_t System_GetDifficultyUnlock() { return g_System.sys.difficulty_unlock; }
