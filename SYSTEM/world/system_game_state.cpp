// The game-state words and the new-game reset.
#include "SYSTEM/world/system_game_state.h"

#include <algorithm>
#include <cstring>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_events.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "platform/AppLog.h"

namespace {

GameWords& Words() { return g_System.game; }

}  // namespace

void System_SetStoryChapter(int16_t chapter) {
  g_System.saved.story_syou = chapter;
  World_SetMenuRestriction(chapter == 1 ? 2 : 0);
}

void System_SetDifficulty(int16_t difficulty) { g_System.saved.difficulty = difficulty; }
int16_t System_GetGameOverCause() { return g_System.saved.game_over_cause; }
void System_SetGameOverCause(int16_t cause) { g_System.saved.game_over_cause = cause; }
int16_t System_GetScriptAfterMovie() { return Words().script_after_movie; }
void System_SetScriptAfterMovie(int16_t script) { Words().script_after_movie = script; }
int16_t System_GetScriptAfterEnding() { return Words().script_after_ending; }
void System_SetScriptAfterEnding(int16_t script) { Words().script_after_ending = script; }
int16_t System_GetMenuContext() { return Words().menu_context; }
void System_SetMenuContext(int16_t context) { Words().menu_context = context; }
int16_t System_GetMenuChara() { return Words().menu_chara; }
void System_SetMenuChara(int16_t chara) { Words().menu_chara = chara; }
int16_t System_GetMapResume() { return Words().map_resume; }
void System_SetMapResume(int16_t on) { Words().map_resume = on; }

void System_PushMenuCharaQueue(int16_t chara) {
  GameWords& w = Words();
  if (w.chara_queue_count < 0 || w.chara_queue_count >= MENU_CHARA_QUEUE_MAX) {
    APP_LOG(0, "character queue full: character %d dropped.\n", chara);
    return;
  }
  w.chara_queue[w.chara_queue_count++] = chara;
}

int16_t System_PopMenuCharaQueue() {
  GameWords& w = Words();
  if (!System_HasMenuCharaQueue()) return 0;
  return w.chara_queue[w.chara_queue_read++];
}

int System_HasMenuCharaQueue() {
  const GameWords& w = Words();
  return w.chara_queue_read >= 0 && w.chara_queue_read < w.chara_queue_count ? 1 : 0;
}

void System_ClearMenuCharaQueue() {
  GameWords& w = Words();
  std::fill(std::begin(w.chara_queue), std::end(w.chara_queue), 0);
  w.chara_queue_count = 0;
  w.chara_queue_read = 0;
}

void System_ResetGameState() {
  GameSystem& sys = g_System;
  SavedGameState& s = sys.saved;
  GameWords& w = sys.game;
  // A new game is played on the campaign map. The bases below are set up from the
  // map variant and the start view from the point table, so both must be the
  // campaign map's before they are read, not those of the game played last.
  s.map_variant = 0;
  World_LoadPointRecords(0);

  // 1. The difficulty's tables and the bases.
  World_SetSquadScreenMode(0);
  World_LoadStageTable();
  World_LoadFacilityTypes();
  World_LoadTrainingLines();
  World_InitBases();
  // 2. Counts of the last game.
  s.game_over_cause = 0;
  s.clear_count_at_start = static_cast<int16_t>(sys.sys.clear_count & 0xFFFF);
  s.chain_battle_count = 0;
  s.fallen_count = 0;
  s.returned_count = 0;
  s.play_time_min = 0;  // the milliseconds stay (SaveData_ResetPlayTime clears both)
  // 3. The story so far, the flags, the map's event queue.
  System_ClearBacklog();
  std::memset(s.flags, 0, sizeof s.flags);
  System_ClearMapEventQueue();
  // 4. Map statistics, the battle's damage cap, the saved formation, battle set-up 0.
  World_ResetMapStats();
  System_SetBattleDamageCap(0);
  std::fill(std::begin(s.saved_formation_members), std::end(s.saved_formation_members), 0);
  std::fill(std::begin(s.saved_formation_points), std::end(s.saved_formation_points), 0);
  System_ClearBattleSetup(0);
  // 5. Only the first two optional event lists are on; no story value is set.
  std::fill(std::begin(s.event_list_enable), std::end(s.event_list_enable), 0);
  std::fill(std::begin(s.story_values), std::end(s.story_values), 0);
  s.event_list_enable[0] = 1;
  s.event_list_enable[1] = 1;
  // 6. Flags from the number of games cleared.
  const auto count = static_cast<int16_t>(s.clear_count_at_start);
  if (count <= 0) System_SetFlag(2);
  if (count == 1) System_SetFlag(50);
  if (count >= 1) System_SetFlag(36);
  if (count >= 2) System_SetFlag(37);
  // 7. No class changed, no scenario state stashed.
  std::fill(std::begin(s.class_change), std::end(s.class_change), 0);
  sys.stash_flag = 0;
  // 8. No battle sequence; the battle music of the four kinds; no resume, no chain.
  BattleSequence& q = s.battle_sequence;
  q = BattleSequence{};
  q.kind = -1;
  std::fill(std::begin(q.player_squad), std::end(q.player_squad), -1);
  std::fill(std::begin(q.enemy_template), std::end(q.enemy_template), -1);
  constexpr int16_t kBattleBgm[4] = {1, 19, 2, 3};
  std::copy(std::begin(kBattleBgm), std::end(kBattleBgm), s.battle_bgm);
  w.map_resume = 0;
  w.battle_chain = 0;
  // 9. The map's words.
  std::fill(std::begin(s.point_locked), std::end(s.point_locked), 0);
  s.map_hidden = 0;
  s.extra_squads_open = 0;
  s.formation_locked = 0;
  s.chara3_tendency = 0;
  s.chara3_affection = 0;
  s.menu_restriction = 0;
  s.story_skill_count = 0;
  s.turn_script_pending = 0;
  s.stage_no = 0;
  s.game_squads_defeated = 0;
  s.mana = 0;
  s.mana_stock = 0;
  s.conversion_capacity = 0;
  s.saved_view[0] = 0;
  s.saved_view[1] = 0;
  std::fill(std::begin(s.game_defeats), std::end(s.game_defeats), 0);
  // The last game's turn timers and game-long totals go too: its timers would go on
  // counting in the new game, and the new world's own bases (step 13) add to the
  // totals rather than set them.
  std::fill(std::begin(s.turn_timers), std::end(s.turn_timers), TurnTimer{});
  s.game_stock_gained = 0;
  s.game_bases_gained = 0;
  s.game_mana_gained = 0;
  // 10. Battle, story, phase and menu words.
  w.event_battle = 0;
  w.event_battle_no = 0;
  s.story_syou = 0;
  s.phase_start_pending = 1;
  s.map_bgm = 8;
  System_ClearMenuCharaQueue();
  sys.adv_menu_open = 0;
  s.phase_side = 0;
  s.game_turns = 0;
  sys.adv_script = 0;
  sys.adv_resume_line = 0;
  w.script_after_movie = -1;
  w.script_after_ending = -1;
  w.menu_context = 0;
  w.menu_chara = 1;
  // 11. The map opens on point 9.
  s.start_view[0] = g_PointRecords[9].x;
  s.start_view[1] = g_PointRecords[9].y;
  // 12. No battle asked for.
  System_ClearBattleRequest();
  // 13. Characters, the world of a new game, the points, the first squad.
  Chara_ResetAll();
  World_InitNewGame();
  World_ClearPointStates();
  World_ClearPointMarkers();
  Map_InitFirstSquad();
  // 14.
  sys.replay_mode = 0;
  // 15. The campaign map and its points.
  World_SetupMap(0);
  World_LoadPointRecords(0);
  World_BuildFlaggedPointList();
}
