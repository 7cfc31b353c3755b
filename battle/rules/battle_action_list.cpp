// The action list: the phases of a fight walked once at set-up, each step recorded.
//
// The list has room for BATTLE_ACTION_MAX entries. Long fights (repeated cycles from
// restoring all uses, many exchanges) can need more; at the limit building stops,
// the end marker takes the last entry and the cut is logged. A turn loop in which two
// passes in a row add nothing can no longer change the fight and is ended.
#include <cstring>

#include "SYSTEM/system.h"
#include "battle/rules/battle_rules.h"
#include "battle/rules/battle_services.h"
#include "platform/AppLog.h"

namespace {

// The last entry is kept for the end marker.
bool Room(BattleTask* t) {
  if (t->list_full) return false;
  if (t->action_count < BATTLE_ACTION_MAX - 1) return true;
  t->list_full = 1;
  APP_LOG(0, "battle: the action list is full at %d entries; the fight ends here.\n", t->action_count);
  return false;
}

void CopyDefeated(const BattleTask* t, BattleAction* e) {
  for (int u = 0; u < BATTLE_UNITS; ++u) e->absent[u] = t->defeated[u];
}

void UpdateSideWiped(BattleTask* t) {
  int sums[BATTLE_SIDES] = {0, 0};
  for (int u = 0; u < BATTLE_UNITS; ++u) sums[u / BATTLE_SLOTS] += t->defeated[u];
  t->side_wiped = sums[0] == 3 || sums[1] == 3 ? 1 : 0;
}

}  // namespace

void Battle_ClearAction(BattleAction* action) {
  std::memset(action, 0, sizeof *action);
  action->side = action->slot = -1;
  action->target_side = action->target_slot = -1;
}

void Battle_BuildActionList(BattleTask* t) {
  t->action_count = 0;
  t->list_full = 0;
  t->first_side_copy = t->first_side;
  t->second_side = static_cast<int16_t>(1 - t->first_side);
  const int16_t first = t->first_side;
  const int16_t second = t->second_side;
  if ((Battle_Services().System_GetOptionBits() & OPTION_NO_BATTLE_APPEAR) == 0) {
    Battle_AddPhase(t, 1, first);
    Battle_AddPhase(t, 1, second);
  }
  while (!t->list_full) {
    t->another_cycle = 0;
    Battle_AddPhase(t, 2, first);
    Battle_AddPhase(t, 2, second);
    int16_t s = first;
    int idle_passes = 0;
    while (!t->list_full) {
      const int16_t before = t->action_count;
      // Phases 3 and 4 go to the current side and to the second side, also when the
      // current side is the second one.
      Battle_AddPhase(t, 3, s);
      Battle_AddPhase(t, 3, second);
      if (!t->no_phase4) {
        Battle_AddPhase(t, 4, s);
        Battle_AddPhase(t, 4, second);
      }
      Battle_AddPhase(t, 5, s);
      if (!t->no_phase6) Battle_AddPhase(t, 6, s);
      if (Battle_NextTurn(t, &s)) break;
      idle_passes = t->action_count == before ? idle_passes + 1 : 0;
      if (idle_passes == 2) {
        // A unit counts as able to act with a skill no phase takes.
        APP_LOG(0, "battle: two turns in a row added no action; the turns end.\n");
        break;
      }
    }
    if (t->list_full) break;
    Battle_AddPhase(t, 7, first);
    if (t->another_cycle) continue;
    Battle_AddPhase(t, 7, second);
    if (t->another_cycle) continue;
    break;
  }
  Battle_AddPhase(t, 8, first);
}

void Battle_AddPhase(BattleTask* t, int16_t phase, int16_t side) {
  switch (phase) {
    case 1: Battle_AddEntrance(t, side); break;
    case 5:
      if (!t->side_wiped) Battle_AddFrontAttack(t, side);
      break;
    case 8: Battle_AddEndMarker(t); break;
    case 2:
    case 3:
    case 4:
    case 6:
      if (!t->side_wiped) Battle_AddBackSkill(t, phase, side);
      break;
    case 7: Battle_AddBackSkill(t, phase, side); break;
    default: break;
  }
  UpdateSideWiped(t);
}

void Battle_AddEntrance(BattleTask* t, int16_t side) {
  if (!Room(t)) return;
  BattleAction* e = &t->actions[t->action_count];
  Battle_ClearAction(e);
  e->phase = 1;
  e->mode = BATTLE_MODE_ENTRANCE;
  e->side = side;
  e->slot = 3;
  e->kind = BATTLE_KIND_ENTRANCE;
  CopyDefeated(t, e);
  t->action_count += 1;
}

void Battle_AddEndMarker(BattleTask* t) {
  // Always fits: the other entries leave the last one free.
  BattleAction* e = &t->actions[t->action_count];
  Battle_ClearAction(e);
  e->mode = BATTLE_MODE_END;
  CopyDefeated(t, e);
  t->action_count += 1;
}

void Battle_AddFrontAttack(BattleTask* t, int16_t side) {
  const int16_t slot = Battle_IsBigUnit(t, side) ? 1 : 0;
  const int u = BattleUnit(side, slot);
  if (t->chara_no[u] == 0 || t->defeated[u] || !Battle_CanUseTier(t, side, 0)) return;
  Battle_ConsumeUse(t, side, 0);
  Battle_AddAction(t, side, slot, 5, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
}

void Battle_AddBackSkill(BattleTask* t, int16_t phase, int16_t side) {
  const int16_t other = static_cast<int16_t>(1 - side);
  const int16_t slot = Battle_IsBigUnit(t, side) ? 1 : 2;
  const int16_t answer_slot = Battle_IsBigUnit(t, other) ? 1 : 2;
  const int16_t chara = t->chara_no[BattleUnit(side, slot)];
  if (chara == 0 || t->defeated[BattleUnit(side, slot)] || !Battle_CanUseTier(t, side, 2)) return;
  const int16_t skill = Battle_GetSkillId(chara, Battle_GetActivePos(t, chara, 2));
  if (!Battle_SkillFitsPhase(phase, skill) || Battle_IsReactive(t, side, slot) ||
      !Battle_FixedTargetStanding(t, side, slot, 0))
    return;
  Battle_ConsumeUse(t, side, 2);
  if (Battle_IsReactive(t, other, answer_slot) && Battle_CanUseTier(t, other, 2)) {
    Battle_ConsumeUse(t, other, 2);
    if (Battle_AnswerFails(t, other, answer_slot, skill)) {
      Battle_AddAction(t, side, slot, phase, BATTLE_MODE_OPENING, BATTLE_ROLE_ORDINARY);
      Battle_AddAction(t, other, answer_slot, phase, BATTLE_MODE_FAILED, BATTLE_ROLE_FAILED_ANSWER);
      Battle_AddAction(t, side, slot, phase, BATTLE_MODE_EFFECT, BATTLE_ROLE_ORDINARY);
    } else {
      Battle_AddAction(t, side, slot, phase, BATTLE_MODE_OPENING, BATTLE_ROLE_ORDINARY);
      Battle_AddAction(t, other, answer_slot, phase, BATTLE_MODE_ACTION, BATTLE_ROLE_ANSWER);
    }
  } else {
    Battle_AddAction(t, side, slot, phase, BATTLE_MODE_ACTION, BATTLE_ROLE_ORDINARY);
  }
}

void Battle_AddAction(BattleTask* t, int16_t side, int16_t slot, int16_t phase, int16_t mode, int16_t role) {
  if (!Room(t)) return;
  BattleAction* e = &t->actions[t->action_count];
  Battle_ClearAction(e);
  const int16_t tier = phase == 5 ? 0 : 2;
  const int16_t chara = t->chara_no[BattleUnit(side, slot)];
  const int16_t pos = Battle_GetActivePos(t, chara, tier);
  const int16_t skill = Battle_GetSkillId(chara, pos);
  CopyDefeated(t, e);
  const BattleTarget target = Battle_ChooseTarget(t, skill, side, slot);
  if (mode == BATTLE_MODE_OPENING || mode == BATTLE_MODE_FAILED) {
    e->kind = BATTLE_KIND_SKILL;
    e->reaction[0] = e->reaction[1] = e->reaction[2] = BATTLE_REACTION_NONE;
    e->damage[0] = 0;
    e->hits = Battle_GetSkillField(skill, BATTLE_FIELD_HITS);
    e->tendency_ok =
        static_cast<int16_t>(t->scripted ? 1 : Battle_Services().Chara_IsLevelInSkillRange(chara, skill));
  } else if (target.side != -1) {
    Battle_ApplySkill(t, skill, side, slot, target.side, target.slot, e, role);
  } else {
    Battle_ApplySelfSkill(t, skill, side, slot, e);
  }
  e->side = side;
  e->slot = slot;
  e->skill_pos = pos;
  e->skill = skill;
  // A revive names the unit it raised itself.
  if (Battle_GetSkillField(skill, BATTLE_FIELD_KIND) != SKILL_KIND_REVIVE) {
    e->target_side = target.side;
    e->target_slot = target.slot;
  }
  e->mode = mode;
  e->phase = phase;
  e->role = role;
  t->action_count += 1;
}
