// The event lists of the map: their file form, their loading, the pass over them,
// and the phases built on the pass (the event phase, the dialog phase whose answer
// the events see, and the stage switch).
#include "sim/map_events.h"

#include <cstring>

#include "COMMON_TASK/dialog.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"

namespace {

// One map scene runs at a time; its lists live here rather than in its task record,
// which would grow by 768 KiB.
MapEventRecord g_Lists[1 + MAP_EVENT_OPTIONAL_LISTS][MAP_EVENT_RECORD_MAX];

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

MapEventRecord* ListBuffer(MapScene* s, int list) {
  void* p = list == 0 ? s->event_list_base : s->event_lists[list - 1];
  return static_cast<MapEventRecord*>(p);
}

void RunList(MapScene* s, int list) {
  // The count is read again for every record: an action may load or empty this list.
  for (int i = 0; i < s->event_list_counts[list]; ++i) {
    const MapEventRecord& r = ListBuffer(s, list)[i];
    // Both conditions are tested, also when the first is false.
    const int c0 = MapEvent_TestCondition(s, r.clause[0].op, r.clause[0].a1, r.clause[0].a2);
    const int c1 = MapEvent_TestCondition(s, r.clause[1].op, r.clause[1].a1, r.clause[1].a2);
    if (!c0 || !c1) continue;
    // Copied first: the first action may reload the list under the record.
    const MapEventClause second = ListBuffer(s, list)[i].clause[3];
    MapEvent_RunAction(s, r.clause[2].op, r.clause[2].a1, r.clause[2].a2);
    MapEvent_RunAction(s, second.op, second.a1, second.a2);
  }
}

void BindLists(MapScene* s) {
  s->event_list_base = g_Lists[0];
  for (int k = 1; k <= MAP_EVENT_OPTIONAL_LISTS; ++k) s->event_lists[k - 1] = g_Lists[k];
}

}  // namespace

// ---- Lists -----------------------------------------------------------------------------

MapEventRecord* MapEvent_GetList(MapScene* s, int list) {
  if (list < 0 || list > MAP_EVENT_OPTIONAL_LISTS) return nullptr;
  if (!s->event_list_base) BindLists(s);
  return ListBuffer(s, list);
}

int16_t MapEvent_GetCount(const MapScene* s, int list) {
  return list >= 0 && list <= MAP_EVENT_OPTIONAL_LISTS ? s->event_list_counts[list] : 0;
}

int16_t MapEvent_DecodeList(const uint8_t* body, size_t size, MapEventRecord* buffer) {
  size_t count = size / MAP_EVENT_RECORD_BYTES;
  if (count > MAP_EVENT_RECORD_MAX) {
    APP_LOG(0, "map event list of %zu records cut to %d\n", count, MAP_EVENT_RECORD_MAX);
    count = MAP_EVENT_RECORD_MAX;
  }
  for (size_t n = 0; n < count; ++n) {
    const uint8_t* p = body + n * MAP_EVENT_RECORD_BYTES;
    for (int c = 0; c < 4; ++c, p += 12) buffer[n].clause[c] = {Le32(p), Le32(p + 4), Le32(p + 8)};
  }
  return static_cast<int16_t>(count);
}

int16_t MapEvent_LoadList(int16_t entry, MapEventRecord* buffer) {
  LibFileSystem::Block block;
  // The reader hands back the entry without its 4-byte head, and 0 after its own box.
  const uint32_t size = LibFileSystem::ReadMapEvents(entry, &block);
  if (size == 0 || !block) return 0;
  return MapEvent_DecodeList(block.get(), size, buffer);
}

void MapEvent_LoadOptionalList(MapScene* s, int16_t k) {
  if (k < 1 || k > MAP_EVENT_OPTIONAL_LISTS) return;
  s->event_list_counts[k] =
      MapEvent_LoadList(static_cast<int16_t>(MAP_EVENT_OPTIONAL_ENTRY0 + k), MapEvent_GetList(s, k));
}

void MapEvent_LoadLists(MapScene* s) {
  BindLists(s);
  s->event_list_counts[0] = MapEvent_LoadList(World_GetStageNo(), g_Lists[0]);
  for (int16_t k = 1; k <= MAP_EVENT_OPTIONAL_LISTS; ++k) {
    if (World_IsEventListEnabled(k))
      MapEvent_LoadOptionalList(s, k);
    else
      s->event_list_counts[k] = 0;
  }
}

void MapEvent_RunLists(MapScene* s) {
  if (!s->event_list_base) BindLists(s);
  s->event_took_scene = 0;
  RunList(s, 0);
  if (World_GetMapVariant() != 0) return;
  for (int16_t k = 1; k <= MAP_EVENT_OPTIONAL_LISTS; ++k)
    if (World_IsEventListEnabled(k)) RunList(s, k);
}

// ---- Phases ----------------------------------------------------------------------------

void Map_PhaseEvents(MapScene* s) {
  if (Map_StartGameOver(s)) return;
  MapEvent_RunLists(s);
  if (s->move_battle_due == 1) {
    if (s->event_took_scene == 0)
      Map_PushEvent(s, MAP_PHASE_BATTLE_SETUP, -1, -1, -1, -1);
    else
      System_SetMapResume(1);
    s->move_battle_due = 0;
  }
  Map_PushEvent(s, MAP_PHASE_PLAY, -1, -1, -1, -1);
  Map_PopEvent(s);
  s->battle_won = 0;
  s->battle_copy = BattleRequest{};
}

void Map_PhaseDialog(MapScene* s) {
  if (s->phase.frame == 0) Dialog_Open(s->phase.args[0], s->phase.args[1]);
  const int16_t answer = Dialog_GetResult();
  if (answer == 0) return;
  const int16_t flag = s->phase.args[2];
  if (flag < 0) return Map_PopEvent(s);
  if (answer == 1) System_SetFlag(flag);
  // The events run again at once, so that they see the answer.
  Map_SetPhase(s, MAP_PHASE_EVENTS, -1, -1, -1, -1);
}

void Map_PhaseLoadStage(MapScene* s) {
  if (s->phase.frame != 0) return;
  World_ClearMapStats();
  World_SetStageNo(s->phase.args[0]);
  s->event_list_counts[0] = MapEvent_LoadList(World_GetStageNo(), MapEvent_GetList(s, 0));
  Map_PopEvent(s);
}

// ---- Shared checks ---------------------------------------------------------------------

int16_t MapEvent_CharaPoint(int16_t chara) {
  if (Chara_GetRosterNo(chara) == 0) return -1;
  const int16_t squad = World_GetCharaSquad(chara);
  return squad == -1 ? int16_t{9} : Squad_GetPoint(squad);
}

bool MapEvent_IsPoint(int32_t point) { return point >= 1 && point < World_GetPointCount(); }
bool MapEvent_IsBase(int32_t base) { return base >= 1 && base < MAP_BASE_WORDS; }
bool MapEvent_IsSquad(int32_t squad) { return squad >= 0 && squad < MAP_UNIT_MAX; }

void MapEvent_Refuse(const char* kind, int32_t op, const char* what, int32_t value) {
  APP_LOG(0, "map event %s %d: %s %d out of range\n", kind, op, what, value);
}
