// The phase queue of the map scene and the turn cycle built on it: the running side's
// phase, the start and end of a side's phase, healing on bases and arrivals on bases.
#include <cstring>

#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_events.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "platform/ScanCodes.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"

namespace {

// Caps how many finished build orders, and how many finished training orders, are read in one
// call.
constexpr int kNoticeMax = 64;

// When the queue holds MAP_EVENT_MAX entries, this logs and returns true, and both push and insert
// then drop the new entry.
bool Full(const MapScene* s) {
  if (s->phase.event_count < MAP_EVENT_MAX) return false;
  APP_LOG(0, "map phase queue full: entry dropped\n");
  return true;
}

// True for a slot whose in_use is 1.
bool PlayerSquadFree(const MapScene* s, int i) { return s->units[i].in_use == 1; }

// The first in-use player squad from `from` going by step (1 or -1), -1 none.
int16_t NextInUse(const MapScene* s, int from, int step) {
  // The scan stops at either end with no wrap. For example, Page Down while hovering the last
  // player squad starts at MAP_PLAYER_SQUADS and gives -1.
  for (int i = from; i >= 0 && i < MAP_PLAYER_SQUADS; i += step)
    if (PlayerSquadFree(s, i)) return static_cast<int16_t>(i);
  return -1;
}

// Keys are checked in a fixed order and only one is honoured. Home picks the first in-use squad
// that has not acted. Page Down/Up step from the hovered player squad, or start at the first/last
// squad when none is hovered.
int16_t SelectionKey(const MapScene* s) {
  const int16_t hover = s->hover.squad;
  const bool under = hover >= 0 && hover < MAP_PLAYER_SQUADS;
  if (Key_CheckPress(SCAN_HOME)) {
    for (int i = 0; i < MAP_PLAYER_SQUADS; ++i)
      if (s->units[i].in_use == 1 && !s->units[i].acted) return static_cast<int16_t>(i);
    return -1;
  }
  if (Key_CheckPress(SCAN_PAGE_DOWN)) return NextInUse(s, under ? hover + 1 : 0, 1);
  if (Key_CheckPress(SCAN_PAGE_UP)) return NextInUse(s, under ? hover - 1 : MAP_PLAYER_SQUADS - 1, -1);
  return -1;
}

// Build orders become notices of kind 2 and training orders notices of kind 1. A training that
// gives a new skill sets flags 60003 and 60002 only while 60002 is still clear, so this happens
// once.
void QueueFinishedOrders(MapScene* s) {
  for (int16_t n = 0; n < kNoticeMax; ++n) {
    const BuildOrder* b = World_GetFinishedBuild(n);
    if (!b) break;
    Map_QueueNotice(s, 2, b->type, b->level, b->base, b->line);
  }
  for (int16_t n = 0; n < kNoticeMax; ++n) {
    const TrainingOrder* t = World_GetFinishedTraining(n);
    if (!t) break;
    Map_QueueNotice(s, 1, t->chara, t->new_level, t->base, t->line);
    if (Chara_GetNewSkillIndex(t->chara) != -1 && !System_TestFlag(60002)) {
      System_SetFlag(60003);
      System_SetFlag(60002);
    }
  }
}

}  // namespace

// ---- Queue -----------------------------------------------------------------------------

void Map_PushEvent(MapScene* s, int16_t type, int16_t a0, int16_t a1, int16_t a2, int16_t a3) {
  // Appends at the end of the queue. A PLAY entry right after a stored PLAY entry is skipped,
  // whether or not that entry has been read yet.
  if (type == MAP_PHASE_PLAY && s->phase.event_count > 0 &&
      s->phase.events[s->phase.event_count - 1].type == MAP_PHASE_PLAY)
    return;
  if (Full(s)) return;
  MapPhaseEvent& e = s->phase.events[s->phase.event_count];
  e.type = type;
  e.arg[0] = a0;
  e.arg[1] = a1;
  e.arg[2] = a2;
  e.arg[3] = a3;
  ++s->phase.event_count;
}

void Map_InsertEvent(MapScene* s, int16_t type, int16_t a0, int16_t a1, int16_t a2, int16_t a3, int16_t a4) {
  if (Full(s)) return;
  // Inserts go after the next unread entry's position plus the inserts made since the last pop, so
  // successive inserts run in the order made, ahead of pushed entries. For example, with read = 2
  // the first insert lands at 2 and the second at 3. Map_PopEvent lowers event_inserted again.
  int p = s->phase.event_read + s->phase.event_inserted;
  if (p > s->phase.event_count) p = s->phase.event_count;
  if (p < 0) p = 0;
  // Full has ensured there is room for one more entry, so the tail can shift up by one.
  std::memmove(&s->phase.events[p + 1], &s->phase.events[p],
               sizeof(MapPhaseEvent) * static_cast<size_t>(s->phase.event_count - p));
  s->phase.events[p] = MapPhaseEvent{type, {a0, a1, a2, a3, a4}};
  ++s->phase.event_inserted;
  ++s->phase.event_count;
}

void Map_InsertEventRecord(MapScene* s, int16_t type, const int16_t* args) {
  // args must hold at least five values.
  Map_InsertEvent(s, type, args[0], args[1], args[2], args[3], args[4]);
}

// Makes the next unread entry the current phase and advances past it. Once the last entry is used,
// the whole queue and the system's stored copy are cleared. An empty queue or an entry of type 0
// leaves the phase as it is, but still lowers event_inserted.
void Map_PopEvent(MapScene* s) {
  if (s->phase.event_read >= 0 && s->phase.event_read < s->phase.event_count &&
      s->phase.events[s->phase.event_read].type != 0) {
    const MapPhaseEvent e = s->phase.events[s->phase.event_read];
    Map_SetPhaseFromEvent(s, e.type, e.arg);
    ++s->phase.event_read;
    if (s->phase.event_read >= s->phase.event_count) {
      System_ClearMapEventQueue();
      for (MapPhaseEvent& x : s->phase.events) {
        x.type = 0;
        x.arg[0] = -1;
      }
      s->phase.event_count = s->phase.event_read = 0;
    }
  }
  if (s->phase.event_inserted > 0) --s->phase.event_inserted;
}

// Empties the queue and resets the counters without touching the current phase.
void Map_ClearEventQueue(MapScene* s) {
  for (MapPhaseEvent& x : s->phase.events) {
    x.type = 0;
    x.arg[0] = 0;
  }
  s->phase.event_count = s->phase.event_read = s->phase.event_inserted = 0;
}

void Map_SaveEventQueue(MapScene* s) {
  // The read and insert positions are saved with the entries so a restored queue resumes at the
  // same place.
  System_SaveMapEventQueue(s->phase.events, s->phase.event_count, s->phase.event_read,
                           s->phase.event_inserted);
}

int16_t Map_PeekEventType(const MapScene* s) {
  // Returns -1 on an empty queue. Otherwise it returns the type of the next entry to pop, without
  // popping it.
  if (s->phase.event_count == 0 || s->phase.event_read < 0 || s->phase.event_read >= MAP_EVENT_MAX) return -1;
  return s->phase.events[s->phase.event_read].type;
}

int16_t Map_FindQueuedEvent(const MapScene* s, int16_t type) {
  // Only unread entries are searched. The result is an index into events, or -1.
  for (int i = s->phase.event_read < 0 ? 0 : s->phase.event_read; i < s->phase.event_count; ++i)
    if (s->phase.events[i].type == type) return static_cast<int16_t>(i);
  return -1;
}

void Map_QueueDialog(MapScene* s, int16_t type, int16_t mode, int16_t game_flag) {
  // A dialog is inserted, not pushed, so it runs before entries already queued.
  Map_InsertEvent(s, MAP_PHASE_DIALOG, type, mode, game_flag, -1, -1);
}

// ---- Turn cycle ------------------------------------------------------------------------

void Map_PhasePlay(MapScene* s) {
  // Frame 0 starts the side's phase, and if that restarts the phase nothing else runs this frame.
  // Side 1 is driven by the enemy moves. For side 0, a pending move runs alone; otherwise input is
  // handled.
  if (s->phase.frame == 0) Map_StartSidePhase(s);
  if (s->phase.restart) return;
  if (s->side == 1) {
    if (s->move_pending)
      Map_WalkEnemySquad(s);
    else
      Map_EnemyStep(s);
    return;
  }
  if (s->move_pending) {
    if (s->move_from_menu)
      Map_WarpPlayerSquad(s);
    else
      Map_WalkPlayerSquad(s);
    return;
  }
  if (s->menu_open == 0) {
    const bool shift = Key_CheckHold(SCAN_LEFT_SHIFT) || Key_CheckHold(SCAN_RIGHT_SHIFT);
    // End, or E without either Shift held, ends the player's phase at once.
    if (Key_CheckPress(SCAN_END) || (Key_CheckPress(SCAN_E) && !shift)) return Map_EndSidePhase(s);
    const int16_t squad = SelectionKey(s);
    if (squad >= 0) {
      MapView_LookAtUnit(s, squad);
      // A selection key moves the view to the squad and restarts the warp counter for it.
      s->warp_squad = squad;
      s->warp_frames = 0;
    }
  }
  if (s->menu_open == 0 && s->view.tilt_active == 0) {
    if (Key_CheckClick(MOUSE_MIDDLE)) Map_ToggleViewMode(s);
    // Keys take precedence: a click is handled only when Map_HandleKeys handled nothing and no
    // move target is being chosen.
    if (!s->move_select && !Map_HandleKeys(s)) Map_HandleClick(s);
  }
  // A menu or tilt whose page has gone to 0 is treated as closed and the hover point is reset.
  if ((s->menu_open || s->view.tilt_active) && MapMenu_GetPage(s->menu) == 0) {
    s->menu_open = 0;
    s->hover.point = 0;
  }
  if (s->menu_open == 0 && s->view.tilt_active == 0) {
    // A pointer outside the window hides the edge arrow. Otherwise, once every player slot is
    // done, the phase ends by itself.
    if (g_System.mouse[0] < 0 || g_System.mouse[1] < 0)
      Map_HideEdgeArrow(s);
    else if (Map_CountDoneSquads(s) == MAP_PLAYER_SQUADS)
      Map_EndSidePhase(s);
    else
      Map_HandlePointer(s);
  }
}

// The work past the pending check runs once per side phase, because Map_EndSidePhase sets the
// pending flag and this clears it. The player side queues a view event, heals, and advances the
// turn and its orders. The enemy side heals, clears acted marks and ticks waits. Both then go to
// the skill scene or the events phase.
void Map_StartSidePhase(MapScene* s) {
  Map_ClearBaseCaptures(s);
  s->enemy.index = 0;
  s->skill_visit_pending = 0;
  if (!World_IsPhaseStartPending()) return;
  World_ClearPhaseStartPending();
  if (s->side == 0) {
    Map_PushEvent(s, MAP_PHASE_VIEW, 5, -1, -1, -1);
    Map_HealOnBases(s);
    World_CountTurn();
    if (World_IsTurnScriptPending()) Map_QueueSkillCharas();
    World_ProcessTurn();
    QueueFinishedOrders(s);
  } else {
    Map_HealOnBases(s);
    for (int16_t i = MAP_PLAYER_SQUADS; i < MAP_UNIT_MAX; ++i) {
      s->units[i].acted = 0;
      if (s->units[i].in_use) Squad_TickWait(i);
    }
    s->enemy.index = s->enemy.done = 0;
  }
  if (World_IsTurnScriptPending()) {
    World_SetTurnScriptPending(0);
    System_SetReturnScene(SCENE_MAP);
    // The skill scene is told to come back to the map.
    Map_SetPhase(s, MAP_PHASE_HAND_OVER, SCENE_SKILL, -1, 0, 1);
  } else {
    Map_SetPhase(s, MAP_PHASE_EVENTS, -1, -1, -1, -1);
  }
}

// The finished side's acted marks are cleared before the side flips, so the next side starts
// clean. The banner is pushed before PLAY so it shows first, and the pop then makes the next
// queued entry current.
void Map_EndSidePhase(MapScene* s) {
  MapMenu_ClosePointWindow(s->menu);
  MapMenu_CloseHoverWindow(s->menu);
  Map_HidePointCursor(s);
  Map_ClearBaseCaptures(s);
  World_SetPhaseStartPending();
  Map_ClearActed(s, static_cast<int16_t>(s->side));
  s->side ^= 1;
  World_SetPhaseSide(static_cast<int16_t>(s->side));
  if (s->side_caption) Map_PushEvent(s, MAP_PHASE_BANNER, 6, -1, -1, -1);
  Map_PushEvent(s, MAP_PHASE_PLAY, -1, -1, -1, -1);
  Map_PopEvent(s);
}

void Map_ClearActed(MapScene* s, int16_t side) {
  // Side 0 covers slots [0, MAP_PLAYER_SQUADS) and any other value covers [MAP_PLAYER_SQUADS,
  // MAP_UNIT_MAX).
  const int first = side == 0 ? 0 : MAP_PLAYER_SQUADS, last = side == 0 ? MAP_PLAYER_SQUADS : MAP_UNIT_MAX;
  // The grey look of an acted squad goes with its mark.
  for (int i = first; i < last; ++i) Map_SetUnitActed(s, static_cast<int16_t>(i), 0);
}

// Empty slots count as done, so the count reaches MAP_PLAYER_SQUADS exactly when no in-use player
// squad is left to act.
int Map_CountDoneSquads(const MapScene* s) {
  int n = 0;
  for (int i = 0; i < MAP_PLAYER_SQUADS; ++i)
    if (s->units[i].in_use != 1 || s->units[i].acted) ++n;
  return n;
}

// Heals the current side's squads that stand on bases and queues one blink of all of them. Player
// squads on variant 0 need a base point; on other variants they need World_TakePointState. Enemy
// squads heal only on variant 0, and only when visible.
void Map_HealOnBases(MapScene* s) {
  uint64_t mask = 0;
  const bool campaign = World_GetMapVariant() == 0;
  auto heal = [&](int i) {
    Map_HealSquad(static_cast<int16_t>(i));
    mask |= uint64_t{1} << i;
  };
  if (s->side == 0) {
    for (int i = 0; i < MAP_PLAYER_SQUADS; ++i) {
      const MapUnit& u = s->units[i];
      if (u.in_use != 1) continue;
      const int16_t point = static_cast<int16_t>(u.point);
      if (campaign ? World_IsBasePoint(point) != 0 : World_TakePointState(point) != 0) heal(i);
    }
  } else if (campaign) {
    for (int i = MAP_PLAYER_SQUADS; i < MAP_UNIT_MAX; ++i) {
      const MapUnit& u = s->units[i];
      if (u.in_use == 1 && u.visible == 1 && World_IsBasePoint(static_cast<int16_t>(u.point))) heal(i);
    }
  }
  if (mask == 0) return;
  int16_t words[4];
  // The 64-bit mask is split into four 16-bit words in the layout Map_PhaseBlink puts back
  // together.
  for (int k = 0; k < 4; ++k) words[k] = static_cast<int16_t>(static_cast<uint16_t>(mask >> (16 * k)));
  Map_PushEvent(s, MAP_PHASE_BLINK, words[0], words[1], words[2], words[3]);
}

void Map_HealSquad(int16_t squad) {
  // The factor is 0.25 plus 0.25 times the summed facility levels of the base at the squad's
  // point. For example, levels summing to 2 give 0.75, so a member with max HP 200 gains 150.
  const int16_t base = World_FindBaseAtPoint(Squad_GetPoint(squad));
  double factor = 0.25;
  if (base >= 1) factor += 0.25 * World_SumFacilityLevels(base, 9);
  for (int16_t k = 0; k < 3; ++k) {
    const int16_t c = Squad_GetMember(squad, k);
    if (c == 0) continue;
    Chara_AddHp(c, static_cast<int32_t>(static_cast<double>(Chara_GetMaxHp(c)) * factor));
    CharaRecord* r = Chara_GetRecord(c);
    if (!r) continue;
    // Every slot that holds a skill gets its uses reset to that skill's base value.
    for (int16_t t = 0; t < 3; ++t)
      for (int16_t slot = 0; slot < 3; ++slot) {
        const int16_t skill = Chara_GetSlotSkill(c, t, slot);
        if (skill >= 0) r->uses[t][slot] = Chara_GetSkillBaseValue(skill);
      }
  }
}

void Map_QueueSkillCharas() {
  // The queue always starts with 2.
  System_ClearMenuCharaQueue();
  System_PushMenuCharaQueue(2);
  auto f = [](int32_t flag) { return static_cast<int16_t>(System_TestFlag(flag) ? 1 : 0); };
  // Each flag counts 1 when set. For example, only flag 3 set gives e = 9, so 10 is pushed three
  // times. With none of these flags set, only the 2 stays.
  const auto e = static_cast<int16_t>((f(34) * 8 + f(3) * 3 + f(4)) * 3 + f(5) * 7 + f(6) * 5);
  if (e == 0) return;
  for (int k = 0; k < 3; ++k) System_PushMenuCharaQueue(static_cast<int16_t>(e + 1));
}

// Kinds 1..3 give 12, 18 and 24; any other kind gives 0.
int16_t Map_GetBaseShare(int16_t kind) {
  switch (kind) {
    case 1: return 12;
    case 2: return 18;
    case 3: return 24;
    default: return 0;
  }
}

// A player squad takes an unowned, non-allied base, and its members split the base share with
// integer division: kind 2 with 3 members gives 6 each. An enemy squad takes an owned base from
// the player, or takes over an allied one. In every case the capture is marked as 1 for player or
// 2 for enemy.
void Map_ArriveAtBase(MapScene* s, int16_t base, int16_t squad) {
  if (base <= 0) return;
  const bool player = squad >= 0 && squad < MAP_PLAYER_SQUADS;
  const bool owned = World_IsBaseOwned(base) != 0, allied = World_IsBaseFactionAllied(base) != 0;
  if (player && !owned && !allied) {
    World_CaptureBase(base, 0);
    Map_InsertEvent(s, MAP_PHASE_BANNER, 3, -1, -1, -1, -1);
    const int n = Squad_CountMembers(squad);
    // A squad without members gets no share rather than dividing by none.
    const auto share = static_cast<int16_t>(n > 0 ? Map_GetBaseShare(World_GetBaseKind(base)) / n : 0);
    for (int16_t k = 0; k < 3 && n > 0; ++k) {
      const int16_t c = Squad_GetMember(squad, k);
      if (c == 0) continue;
      Chara_AddTendency(c, share);
      Map_QueueNotice(s, 4, c, share, base, squad);
    }
  } else if (!player && (owned || allied)) {
    const int16_t stage = World_GetStageNo();
    // Flag 0 is set for base 1 on any stage, and for the listed bases on stages 28 and 29.
    if (base == 1 || (stage == 28 && (base == 14 || base == 16 || base == 29)) || (stage == 29 && base == 33))
      System_SetFlag(0);
    if (owned) {
      World_LoseBase(base, Squad_GetFaction(squad));
      Map_InsertEvent(s, MAP_PHASE_BANNER, 1, -1, -1, -1, -1);
      // Losing an owned base lowers the tendency by 20 for each enlisted character numbered 1..26
      // except 23.
      for (int16_t c = 1; c <= 26; ++c)
        if (c != 23 && Squad_IsCharaEnlisted(c)) Chara_AddTendency(c, -20);
      Map_QueueDialog(s, 6, 1, -1);
    } else {
      Map_InsertEvent(s, MAP_PHASE_BANNER, 1, -1, -1, -1, -1);
      World_SetBaseOwner(base, Squad_GetFaction(squad));
    }
  }
  Map_SetBaseCapture(s, base, player ? 1 : 2);
}
