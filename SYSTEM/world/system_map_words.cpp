// The world's counters, turn timers and map words.
#include "SYSTEM/world/system_map_words.h"

#include <algorithm>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_tables.h"
#include "platform/AppLog.h"

namespace {

// Saved() reaches the part of the system object that goes into saves; Words() reaches the part
// that does not.
SavedGameState& Saved() { return g_System.saved; }
GameWords& Words() { return g_System.game; }

// Points per map variant, indexed by the saved map_variant: variant 0 has 250, variant 1 has 115
// and variant 2 has 127.
constexpr int16_t kPointCount[MAP_VARIANT_MAX] = {250, 115, 127};

// Whether index lies in 0..count - 1; otherwise the refusal is logged.
bool InRange(int16_t index, int count, const char* what) {
  // The indexed getters and setters below use this check, except the event variables, which refuse
  // without a log.
  if (index >= 0 && index < count) return true;
  APP_LOG(0, "%s %d refused: out of range.\n", what, index);
  return false;
}

// The sum is formed in 64 bits and then converted back to 32, so the addition itself never
// overflows.
void Add(int32_t& word, int32_t n) { word = static_cast<int32_t>(int64_t{word} + n); }

// Only an entry in use can match; a free entry holding the same key is ignored.
TurnTimer* FindTimer(int16_t key) {
  for (TurnTimer& t : Saved().turn_timers)
    if (t.in_use != 0 && t.key == key) return &t;
  return nullptr;
}

// The point count of the current variant, within the arrays it indexes.
int CurrentPointCount(int limit) { return std::min<int>(World_GetPointCount(), limit); }

}  // namespace

// ---- Statistics -----------------------------------------------------------------------

void World_CountTurn() {
  // One call per turn moves the game-long turn count, the per-map turn count and every running
  // timer on by one.
  SavedGameState& s = Saved();
  Add(s.game_turns, 1);
  Add(s.map_turns, 1);
  for (TurnTimer& t : s.turn_timers)
    if (t.in_use != 0) Add(t.turns, 1);
}

// n comes back unchanged whether or not the character was in range. When it is in range, n is
// added to both the game-long and the per-map defeat count.
int16_t World_AddCharaDefeats(int16_t chara, int16_t n) {
  if (!InRange(chara, PARTY_CHARA_MAX, "defeats of character")) return n;
  Add(Saved().game_defeats[chara], n);
  Add(Saved().map_defeats[chara], n);
  return n;
}

// The squad number is not used; only the two counts move.
void World_CountSquadDefeated(int16_t) {
  Add(Saved().game_squads_defeated, 1);
  Add(Saved().map_squads_defeated, 1);
}

void World_CountFallenChara() { ++Saved().fallen_count; }
void World_CountCharaReturned() { ++Saved().returned_count; }
int16_t World_GetFallenCharaCount() { return Saved().fallen_count; }
int16_t World_GetReturnedCharaCount() { return Saved().returned_count; }
int32_t World_GetGameTurns() { return Saved().game_turns; }
int32_t World_GetMapTurns() { return Saved().map_turns; }
int32_t World_GetMapSquadsDefeated() { return Saved().map_squads_defeated; }
int32_t World_GetMapStockGained() { return Saved().map_stock_gained; }
int32_t World_GetMapBasesGained() { return Saved().map_bases_gained; }

// Character 0 is never a candidate and the scan starts from 1, so with no defeats at all the
// result is 1. A strict > keeps the lower number on a tie: with 5 defeats each for characters 3
// and 7, the result is 3.
int16_t World_GetTopScorer() {
  int16_t best = 1;
  for (int16_t c = 2; c < PARTY_CHARA_MAX; ++c)
    if (Saved().map_defeats[c] > Saved().map_defeats[best]) best = c;
  return best;
}

// Only per-map figures are reset. The game-long totals and the fallen and returned counts carry
// over to the next map.
void World_ResetMapStats() {
  SavedGameState& s = Saved();
  s.map_turns = 0;
  s.map_stock_gained = 0;
  s.map_mana_gained = 0;
  s.map_bases_gained = 0;
  s.map_squads_defeated = 0;
  std::fill(std::begin(s.map_defeats), std::end(s.map_defeats), 0);
}

void World_ClearMapStats() { World_ResetMapStats(); }

// ---- Timers ---------------------------------------------------------------------------

void World_StartTimer(int16_t key) {
  // A key that is already running restarts from 0 instead of taking a second entry. Otherwise the
  // first free entry is used; with every entry busy, nothing starts and World_GetTimerTurns keeps
  // giving -1.
  if (TurnTimer* t = FindTimer(key)) {
    t->turns = 0;
    return;
  }
  for (TurnTimer& t : Saved().turn_timers)
    if (t.in_use == 0) {
      t = TurnTimer{1, key, 0};
      return;
    }
}

int32_t World_GetTimerTurns(int16_t key) {
  const TurnTimer* t = FindTimer(key);
  // -1 tells a timer that never started apart from one started this turn, which reads 0.
  return t ? t->turns : -1;
}

void World_ResetTimer(int16_t key) {
  // Unlike World_StartTimer, this never creates a timer.
  if (TurnTimer* t = FindTimer(key)) t->turns = 0;
}

// ---- Points ----------------------------------------------------------------------------

int16_t World_GetPointCount() {
  const int16_t v = Saved().map_variant;
  return v >= 0 && v < MAP_VARIANT_MAX ? kPointCount[v] : 0;
}

int16_t World_GetMapVariant() { return Saved().map_variant; }
// Variant 0 uses a 6 by 8 grid, and every other variant uses 4 by 5.
int16_t World_GetMapColumns() { return Saved().map_variant == 0 ? 6 : 4; }
int16_t World_GetMapRows() { return Saved().map_variant == 0 ? 8 : 5; }

int16_t World_IsPointLocked(int16_t point) {
  return InRange(point, POINT_LOCK_MAX, "locked point") ? Saved().point_locked[point] : 0;
}

void World_SetPointLocked(int16_t point, int16_t value) {
  // -1 writes every lock word. The value is cut to 8 bits, so 257 stores 1.
  if (point == -1) {
    std::fill(std::begin(Saved().point_locked), std::end(Saved().point_locked), static_cast<uint8_t>(value));
  } else if (InRange(point, POINT_LOCK_MAX, "locked point")) {
    Saved().point_locked[point] = static_cast<uint8_t>(value);
  }
}

int16_t World_GetPointMarker(int16_t point) {
  return InRange(point, POINT_MARKER_MAX, "point marker") ? Saved().point_marker[point] : 0;
}

void World_SetPointMarker(int16_t point, int16_t kind) {
  if (InRange(point, POINT_MARKER_MAX, "point marker")) Saved().point_marker[point] = kind;
}

void World_ClearPointMarkers() {
  // Only the current variant's points are cleared: on variant 1 that is entries 0..114, and
  // markers past that keep their values.
  for (int p = 0; p < CurrentPointCount(POINT_MARKER_MAX); ++p) Saved().point_marker[p] = 0;
}

void World_SetPointState(int16_t point, int16_t value) {
  if (InRange(point, POINT_STATE_MAX, "point state")) Saved().point_state[point] = value;
}

// Any non-zero word counts as taken, but only bit 0 is cleared. A word of 3 becomes 2 and returns
// 1; a second call on 2 also returns 1 and leaves it at 2.
int World_TakePointState(int16_t point) {
  if (!InRange(point, POINT_STATE_MAX, "point state")) return 0;
  int16_t& word = Saved().point_state[point];
  if (word == 0) return 0;
  word = static_cast<int16_t>(word & ~1);
  return 1;
}

void World_ClearPointStates() {
  // Clears all POINT_STATE_MAX words, whatever the variant.
  std::fill(std::begin(Saved().point_state), std::end(Saved().point_state), 0);
}

void World_BuildFlaggedPointList() {
  GameWords& w = Words();
  // The list is rebuilt from an empty count on each call.
  w.flagged_point_count = 0;
  // Point 0 is never listed. The scan stops at the variant's point count or at POINT_MAX,
  // whichever is smaller.
  for (int16_t p = 1; p < CurrentPointCount(POINT_MAX); ++p)
    if (g_PointRecords[p].list_flag() != 0) w.flagged_points[w.flagged_point_count++] = p;
}

int16_t World_GetFlaggedPointCount() { return Words().flagged_point_count; }
const int16_t* World_GetFlaggedPoints() { return Words().flagged_points; }

// ---- Map words ---------------------------------------------------------------------------

int16_t World_GetStageNo() { return Saved().stage_no; }
// The stored word is one less than the argument, and World_GetStageNo returns the stored word as
// is, so setting 5 reads back 4.
void World_SetStageNo(int16_t stage) { Saved().stage_no = static_cast<int16_t>(stage - 1); }
int16_t World_GetMapBgm() { return Saved().map_bgm; }
void World_SetMapBgm(int16_t bgm) { Saved().map_bgm = bgm; }
int16_t World_GetPhaseSide() { return Saved().phase_side; }
void World_SetPhaseSide(int16_t side) { Saved().phase_side = side; }
int16_t World_IsPhaseStartPending() { return Saved().phase_start_pending; }
void World_SetPhaseStartPending() { Saved().phase_start_pending = 1; }
void World_ClearPhaseStartPending() { Saved().phase_start_pending = 0; }
int16_t World_IsMapHidden() { return Saved().map_hidden; }
void World_SetMapHidden(int16_t flag) { Saved().map_hidden = flag; }
int16_t World_GetMenuRestriction() { return Saved().menu_restriction; }
void World_SetMenuRestriction(int16_t code) { Saved().menu_restriction = code; }
int16_t World_IsFormationLocked() { return Saved().formation_locked; }
void World_SetFormationLocked(int16_t flag) { Saved().formation_locked = flag; }
int16_t World_IsExtraSquadsOpen() { return Saved().extra_squads_open; }
void World_SetExtraSquadsOpen(int16_t flag) { Saved().extra_squads_open = flag; }
int16_t World_IsTurnScriptPending() { return Saved().turn_script_pending; }
void World_SetTurnScriptPending(int16_t flag) { Saved().turn_script_pending = flag; }
int16_t World_IsEncounterPending() { return Words().encounter_pending; }
void World_SetEncounterPending(int16_t flag) { Words().encounter_pending = flag; }
int16_t World_GetSquadScreenMode() { return Words().squad_screen_mode; }
void World_SetSquadScreenMode(int16_t mode) { Words().squad_screen_mode = mode; }

int16_t World_GetStoryValue(int16_t index) {
  return InRange(index, STORY_VALUE_MAX, "story value") ? Saved().story_values[index] : 0;
}

void World_SetStoryValue(int16_t index, int16_t value) {
  if (InRange(index, STORY_VALUE_MAX, "story value")) Saved().story_values[index] = value;
}

int16_t World_IsEventListEnabled(int16_t list) {
  return InRange(list, EVENT_LIST_MAX, "event list") ? Saved().event_list_enable[list] : 0;
}

void World_SetEventListEnabled(int16_t list, int16_t value) {
  if (InRange(list, EVENT_LIST_MAX, "event list")) Saved().event_list_enable[list] = value;
}

void World_GetSavedViewPosition(int32_t* out) {
  // out must hold two words.
  out[0] = Saved().saved_view[0];
  out[1] = Saved().saved_view[1];
}

void World_SaveViewPosition(int32_t x, int32_t y) {
  Saved().saved_view[0] = x;
  Saved().saved_view[1] = y;
}

void World_GetStartView(int32_t* out) {
  out[0] = Saved().start_view[0];
  out[1] = Saved().start_view[1];
}

int16_t System_GetMapViewMode() { return g_System.map_view_mode; }
void System_SetMapViewMode(int16_t mode) { g_System.map_view_mode = mode; }

void World_SetStartView(int32_t x, int32_t y) {
  Saved().start_view[0] = x;
  Saved().start_view[1] = y;
}

int16_t World_GetEventVar(int16_t index) {
  // Unlike the other indexed words, an event variable out of range reads -1 and is not logged.
  return index >= 0 && index < EVENT_VAR_MAX ? Saved().event_vars[index] : -1;
}

void World_SetEventVar(int16_t index, int16_t value) {
  if (index >= 0 && index < EVENT_VAR_MAX) Saved().event_vars[index] = value;
}

// ---- Battle words --------------------------------------------------------------------------

int32_t System_GetBattleDamageCap() { return Words().battle_damage_cap; }
void System_SetBattleDamageCap(int32_t value) { Words().battle_damage_cap = value; }

void System_ClearBattleSetup(int16_t n) {
  // An out-of-range number is logged by System_GetBattleSetup and leaves every record as it was.
  BattleSetupRecord* r = System_GetBattleSetup(n);
  if (!r) return;
  r->first_side = 0;
  r->point = 0;
  r->script = -1;
  for (BattleSetupUnit& u : r->unit) u.chara_no = u.hp = u.fixed_damage = u.skill_uses = u.skill_position = 0;
}

BattleSetupRecord* System_GetBattleSetup(int16_t n) {
  return InRange(n, BATTLE_SETUP_MAX, "battle set-up") ? &Words().battle_setup[n] : nullptr;
}
