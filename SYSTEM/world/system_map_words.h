// The world's counters and small words that the map, its events, the scenario
// commands and the result screens share: game-long and per-map statistics, the 20
// turn timers, the map variant and its points' lock, state and marker words, the
// stage, the phase words, story values, event variables and the enable words of the
// optional event lists. All but the encounter word, the squad-screen mode, the
// flagged-point list and the battle damage cap are saved.
//
// An index outside its word's range is refused (logged): getters give 0 (an event
// variable -1), setters do nothing.
#pragma once
#include <cstdint>

#include "SYSTEM/game_words.h"
#include "SYSTEM/save_records.h"

constexpr int POINT_LOCK_MAX = 250;
constexpr int POINT_STATE_MAX = 127;
constexpr int POINT_MARKER_MAX = 250;
constexpr int EVENT_VAR_MAX = 60;
constexpr int EVENT_LIST_MAX = 16;
constexpr int STORY_VALUE_MAX = 14;

// Statistics.
void World_CountTurn();
int16_t World_AddCharaDefeats(int16_t chara, int16_t n);
void World_CountSquadDefeated(int16_t ignored);
void World_CountFallenChara();
void World_CountCharaReturned();
int16_t World_GetFallenCharaCount();
int16_t World_GetReturnedCharaCount();
int32_t World_GetGameTurns();
int32_t World_GetMapTurns();
int32_t World_GetMapSquadsDefeated();
int32_t World_GetMapStockGained();
int32_t World_GetMapBasesGained();
int16_t World_GetTopScorer();
void World_ResetMapStats();
void World_ClearMapStats();

// Timers.
void World_StartTimer(int16_t key);
int32_t World_GetTimerTurns(int16_t key);
void World_ResetTimer(int16_t key);

// Points.
int16_t World_GetPointCount();
int16_t World_GetMapVariant();
int16_t World_GetMapColumns();
int16_t World_GetMapRows();
int16_t World_IsPointLocked(int16_t point);
void World_SetPointLocked(int16_t point, int16_t value);  // point -1: all 250
int16_t World_GetPointMarker(int16_t point);
void World_SetPointMarker(int16_t point, int16_t kind);
void World_ClearPointMarkers();
void World_SetPointState(int16_t point, int16_t value);
int World_TakePointState(int16_t point);
void World_ClearPointStates();
void World_BuildFlaggedPointList();
int16_t World_GetFlaggedPointCount();
const int16_t* World_GetFlaggedPoints();

// Map words.
int16_t World_GetStageNo();
void World_SetStageNo(int16_t stage);  // stores stage - 1
int16_t World_GetMapBgm();
void World_SetMapBgm(int16_t bgm);
int16_t World_GetPhaseSide();
void World_SetPhaseSide(int16_t side);
int16_t World_IsPhaseStartPending();
void World_SetPhaseStartPending();
void World_ClearPhaseStartPending();
int16_t World_IsMapHidden();
void World_SetMapHidden(int16_t flag);
int16_t World_GetMenuRestriction();
void World_SetMenuRestriction(int16_t code);
int16_t World_IsFormationLocked();
void World_SetFormationLocked(int16_t flag);
int16_t World_IsExtraSquadsOpen();
void World_SetExtraSquadsOpen(int16_t flag);
int16_t World_IsTurnScriptPending();
void World_SetTurnScriptPending(int16_t flag);
int16_t World_IsEncounterPending();
void World_SetEncounterPending(int16_t flag);
int16_t World_GetSquadScreenMode();
void World_SetSquadScreenMode(int16_t mode);
int16_t World_GetStoryValue(int16_t index);
void World_SetStoryValue(int16_t index, int16_t value);
int16_t World_IsEventListEnabled(int16_t list);
void World_SetEventListEnabled(int16_t list, int16_t value);
void World_GetSavedViewPosition(int32_t* out);
void World_SaveViewPosition(int32_t x, int32_t y);
// The view the strategy map opens on (saved): every look-at of the map writes it,
// the map's set-up reads it, and the scenario and the map set-up set it.
void World_GetStartView(int32_t* out);
void World_SetStartView(int32_t x, int32_t y);
// The map's view mode, 0 tilted and 1 flat: a word of the system object that no save
// keeps, and that neither a scene change nor a new game resets.
int16_t System_GetMapViewMode();
void System_SetMapViewMode(int16_t mode);
int16_t World_GetEventVar(int16_t index);  // -1 outside 0..59
void World_SetEventVar(int16_t index, int16_t value);

// Battle words.
int32_t System_GetBattleDamageCap();
void System_SetBattleDamageCap(int32_t value);
// Head words 0 and 1 := 0, head word 2 := -1, words 1..5 of every unit := 0.
void System_ClearBattleSetup(int16_t n);
// The scripted set-up record n, null outside the table.
BattleSetupRecord* System_GetBattleSetup(int16_t n);
