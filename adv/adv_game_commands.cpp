// The game-state commands. Each reads its operands and calls the game core, which
// checks the numbers it is given (a bad character number shows the core's box and
// asks for the game's end; a bad squad, base or slot is ignored with a log line).
// The commands check the few operands that the core would take unchecked.
#include "adv/adv_game_commands.h"

#include <iterator>

#include "SYSTEM/game_words.h"
#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "SYSTEM/world/system_world_setup.h"
#include "adv/adv_services.h"
#include "adv/adv_shared_ops.h"
#include "platform/AppLog.h"
#include "sim/shared/map_location.h"

namespace {

constexpr uint16_t kAllSquads = 0xFFFF;
constexpr uint16_t kKeepBackground = 0xFFFF;
constexpr int16_t kPlayerFaction = 1;
// The parameter commands change character 23's record when the script names 27.
constexpr int16_t kSecondFormChara = 27;
constexpr int16_t kSecondFormBase = 23;
constexpr int16_t kFinalClass = 8;
constexpr int kStageChoices = 4;

int16_t S(const uint8_t* ops, int i) { return ScriptOperandS16(ops, i); }
uint16_t U(const uint8_t* ops, int i) { return ScriptOperandU16(ops, i); }

void Ignored(const AdvInterpreter* r, const char* what, int value) {
  APP_LOG(0, "ADV script %d: %s %d out of range: ignored.\n", r->current_script, what, value);
}

void EndSkip(const AdvInterpreter* r) {
  if (r->skip) Adv_EndSkip();
}

// The record lookup first, for its range check; a character it refuses changes nothing.
void AddCharaParam(int16_t chara_no, int16_t parameter, int16_t delta) {
  if (!Chara_GetRecord(chara_no)) return;
  switch (parameter) {
    case 0: Chara_SetLevel(chara_no, static_cast<int16_t>(Chara_GetLevel(chara_no) + delta), 0); break;
    case 1: Chara_AddAffection(chara_no, delta); break;
    case 2: Chara_AddTendency(chara_no, delta); break;
    default: break;
  }
}

// 1 when the change was made (not in replay mode).
bool CharaParam(const uint8_t* ops) {
  if (System_IsReplayMode()) return false;
  const int16_t chara_no = S(ops, 0);
  AddCharaParam(chara_no == kSecondFormChara ? kSecondFormBase : chara_no, S(ops, 1), S(ops, 2));
  return true;
}

// The strategy map opens on the point's view position.
void SetStartView(const AdvInterpreter* r, int16_t point) {
  if (point < 0 || point >= POINT_MAX) return Ignored(r, "map point", point);
  int32_t pos[2];
  Map_GetLocationPos(pos, point);
  World_SetStartView(static_cast<int16_t>(pos[0]), static_cast<int16_t>(pos[1]));
}

bool IsPlayerSquad(int16_t squad) { return squad >= 0 && squad < PLAYER_SQUAD_MAX; }

}  // namespace

// ---- Characters ----------------------------------------------------------------------------

void Adv_OpCharaParamPopup(AdvInterpreter*, const uint8_t* ops) {
  if (!CharaParam(ops)) return;
  // The popup names the character as the script wrote it.
  if (System_GetClearCount() > 0) Adv_Scene().show_param_popup(S(ops, 0), S(ops, 1), S(ops, 2));
}

void Adv_OpCharaParam(AdvInterpreter*, const uint8_t* ops) { CharaParam(ops); }

void Adv_OpCharaSlotLock(AdvInterpreter*, const uint8_t* ops) {
  const int16_t chara_no = S(ops, 0);
  Squad_SetSlotLocked(Chara_GetSquad(chara_no), Chara_GetSlot(chara_no), S(ops, 1));
}

void Adv_OpCharaJoin(AdvInterpreter*, const uint8_t* ops) {
  if (S(ops, 1) != 0)
    Squad_EnlistCharaToSquad(S(ops, 0), -1);
  else
    Squad_DismissChara(S(ops, 0));
}

void Adv_OpFlagPresent(AdvInterpreter*, const uint8_t* ops) {
  if (Chara_GetRosterNo(S(ops, 0)) != 0)
    System_SetFlag(U(ops, 1));
  else
    System_ClearFlag(U(ops, 1));
}

void Adv_OpCharaUnsquad(AdvInterpreter*, const uint8_t* ops) { Squad_RemoveChara(S(ops, 0)); }
void Adv_OpChara3Base(AdvInterpreter*, const uint8_t* ops) { Chara_ReloadChara3Base(S(ops, 0)); }
void Adv_OpChara6Base(AdvInterpreter*, const uint8_t* ops) { Chara_ReloadChara6Base(S(ops, 0)); }
void Adv_OpSecondForms(AdvInterpreter*, const uint8_t*) { Chara_SwitchToSecondForms(); }
void Adv_OpFinalClass(AdvInterpreter*, const uint8_t* ops) { Chara_SetClass(S(ops, 0), kFinalClass); }

// ---- Squads --------------------------------------------------------------------------------

void Adv_OpSquadsRecover(AdvInterpreter*, const uint8_t*) {
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q)
    if (Squad_IsInUse(q)) Squad_RecoverMembers(q);
}

void Adv_OpSquadMember(AdvInterpreter*, const uint8_t* ops) {
  Squad_SetMember(S(ops, 0), S(ops, 1), S(ops, 2));
}

void Adv_OpSquadActed(AdvInterpreter*, const uint8_t* ops) {
  const int16_t on = S(ops, 1);
  if (U(ops, 0) != kAllSquads) return Squad_SetActed(S(ops, 0), on);
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) Squad_SetActed(q, on);
}

void Adv_OpSquadLock(AdvInterpreter*, const uint8_t* ops) { Squad_SetLocked(S(ops, 0), S(ops, 1)); }

void Adv_OpSquadPoint(AdvInterpreter*, const uint8_t* ops) {
  const int16_t point = S(ops, 1);
  if (U(ops, 0) != kAllSquads) {
    if (Squad_IsInUse(S(ops, 0))) Squad_SetPoint(S(ops, 0), point);
    return;
  }
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) {
    if (!Squad_IsInUse(q)) continue;
    Squad_SetPoint(q, point);
    Squad_SetActed(q, 0);
  }
}

// ---- The world -----------------------------------------------------------------------------

void Adv_OpStageByChoice(AdvInterpreter* r, const uint8_t* ops) {
  // Without a decided choice (or past the four stages) there is no operand to read.
  if (r->choice_result < 1 || r->choice_result > kStageChoices)
    return Ignored(r, "choice result for the stage", r->choice_result);
  World_SetStageNo(S(ops, r->choice_result - 1));
}

void Adv_OpChapter(AdvInterpreter*, const uint8_t* ops) { System_SetStoryChapter(S(ops, 0)); }
void Adv_OpMapView(AdvInterpreter* r, const uint8_t* ops) { SetStartView(r, S(ops, 0)); }

void Adv_OpBaseOwner(AdvInterpreter*, const uint8_t* ops) {
  const int16_t base = S(ops, 0);
  const int16_t owner = S(ops, 1);
  const bool player_owns = World_GetBaseOwner(base) == kPlayerFaction;
  if (owner == kPlayerFaction) {
    if (!player_owns)
      World_CaptureBase(base, 1);
    else
      World_SetBaseOwner(base, owner);
  } else if (player_owns) {
    World_LoseBase(base, owner);
  } else {
    World_SetBaseOwner(base, owner);
  }
}

void Adv_OpStoryValue(AdvInterpreter*, const uint8_t* ops) { World_SetStoryValue(S(ops, 0), S(ops, 1)); }

void Adv_OpManaAdd(AdvInterpreter*, const uint8_t* ops) {
  // The high word counts 65,536s and the low word is signed: low 0xFFFF takes one off.
  const uint32_t high = static_cast<uint32_t>(U(ops, 1)) << 16;
  World_AddManaStock(static_cast<int32_t>(high + static_cast<uint32_t>(static_cast<int32_t>(S(ops, 0)))));
}

void Adv_OpMapHidden(AdvInterpreter*, const uint8_t* ops) { World_SetMapHidden(S(ops, 0)); }
void Adv_OpExtraSquads(AdvInterpreter*, const uint8_t* ops) { World_SetExtraSquadsOpen(S(ops, 0)); }
void Adv_OpFormationLock(AdvInterpreter*, const uint8_t* ops) { World_SetFormationLocked(S(ops, 0)); }
void Adv_OpFacilityAdd(AdvInterpreter*, const uint8_t* ops) {
  World_AddFacility(S(ops, 0), S(ops, 1), S(ops, 2));
}
// The cost of the facility goes back to the mana stock.
void Adv_OpFacilityRemove(AdvInterpreter*, const uint8_t* ops) {
  World_RemoveFacility(S(ops, 0), S(ops, 1), 0);
}
void Adv_OpMenuRestrict(AdvInterpreter*, const uint8_t* ops) { World_SetMenuRestriction(S(ops, 0)); }
void Adv_OpMapSetup(AdvInterpreter*, const uint8_t* ops) { World_SetupMap(S(ops, 0)); }

// ---- Battles -------------------------------------------------------------------------------

void Adv_OpEventBattle(AdvInterpreter*, const uint8_t* ops) {
  System_SetEventBattle();
  System_SetEventBattleNo(S(ops, 0));
  Adv_Scene().set_next_scene(SCENE_BATTLE);
}

void Adv_OpBattleUnit(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t unit = S(ops, 0);
  BattleSetupRecord* setup = System_GetBattleSetup(0);
  if (!setup || unit < 0 || unit >= static_cast<int16_t>(std::size(setup->unit)))
    return Ignored(r, "battle unit", unit);
  // Word 0 of the entry stays as it is.
  BattleSetupUnit& u = setup->unit[unit];
  int16_t* const words[] = {&u.chara_no,       &u.hp,       &u.fixed_damage, &u.skill_uses,
                            &u.skill_position, &u.big_unit, &u.unread7};
  for (int i = 0; i < 7; ++i) *words[i] = S(ops, 1 + i);
}

void Adv_OpBattleSetup(AdvInterpreter*, const uint8_t* ops) {
  if (BattleSetupRecord* setup = System_GetBattleSetup(0)) {
    setup->first_side = S(ops, 0);
    setup->point = S(ops, 2);
    setup->script = S(ops, 3);
  }
  System_SetEventBattle();
  System_SetEventBattleNo(0);
  Adv_Scene().set_next_scene(SCENE_BATTLE);
}

// Operands: player squad, enemy template, player point, enemy point, kind, event,
// script, to battle, background.
void Adv_OpScriptedBattle(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t player = S(ops, 0);
  const int16_t player_point = S(ops, 2);
  const int16_t enemy_point = S(ops, 3);
  const int16_t kind = S(ops, 4);
  // A battle needs a player squad to fight it and an enemy squad to fight against
  // (with every squad taken the core has said so in its box).
  if (!IsPlayerSquad(player)) return Ignored(r, "player squad", player);
  const int16_t enemy = Squad_CreateEnemy(S(ops, 1));
  if (enemy < 0) return Ignored(r, "enemy squad for template", S(ops, 1));
  Squad_SetVisible(enemy, 1);
  Squad_SetPoint(enemy, enemy_point);
  Squad_SetPoint(player, player_point);
  System_SetBattleRequest(enemy, player, player_point, kind);
  if (Squad_IsElite(enemy)) {
    System_SetBattleChain(1);
    System_SetBattleRequestState(2);
  }
  SetStartView(r, kind == 0 ? enemy_point : player_point);
  if (S(ops, 5) == 0) {
    // The battle's end runs the script.
    System_SetEventBattle();
    System_SetEventBattleNo(-1);
    System_SetAdvScript(S(ops, 6));
  }
  if (S(ops, 7) == 1)
    Adv_Scene().set_next_scene(SCENE_BATTLE);
  else
    System_SetMapResume(1);  // the script ends into the map, which starts the battle
  if (U(ops, 8) != kKeepBackground) System_GetBattleRequest()->background = S(ops, 8);
  if (player_point == 0) World_SetMapHidden(1);
}

// ---- The scene after the script ------------------------------------------------------------

void Adv_OpToStatus(AdvInterpreter*, const uint8_t* ops) {
  System_SetMenuChara(S(ops, 0));
  System_SetMenuContext(3);
  System_SetReturnScene(SCENE_ADV);
  System_SetAdvScript(S(ops, 1));
  Adv_Scene().set_next_scene(SCENE_STATUS);
}

void Adv_OpToSquadEdit(AdvInterpreter*, const uint8_t* ops) {
  const int16_t where = S(ops, 0);
  System_SetReturnScene(where == 0 ? SCENE_ADV : where == 1 ? SCENE_BATTLE : SCENE_MAP);
  System_SetAdvScript(S(ops, 1));
  System_SetMenuContext(0);
  Adv_Scene().set_next_scene(SCENE_SQUAD_EDIT);
}

void Adv_OpToMovie(AdvInterpreter* r, const uint8_t* ops) {
  EndSkip(r);
  System_SetScriptAfterMovie(S(ops, 0));
  Adv_Scene().set_next_scene(SCENE_OPENING);
}

void Adv_OpToTitle(AdvInterpreter* r, const uint8_t*) {
  EndSkip(r);
  Adv_Scene().set_next_scene(SCENE_TITLE);
}

void Adv_OpToEnding(AdvInterpreter* r, const uint8_t* ops) {
  EndSkip(r);
  System_SetScriptAfterEnding(S(ops, 0));
  System_RecordGameClear();
  Adv_Scene().set_next_scene(SCENE_ENDING);
}

// ---- Shared with the strategy map's interpreter --------------------------------------------

void Adv_OpRemoveCharas14To22(const uint8_t*) { Squad_RemoveCharas14To22(); }
void Adv_OpUnlockTraining(const uint8_t* ops) { World_UnlockTraining(S(ops, 0)); }
