// The two ways of filling the six units: from the squads of the battle request, or
// from a scripted battle's set-up record.
#include <algorithm>
#include <cstring>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_events.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "battle/battle_scene.h"
#include "battle/rules/battle_rules.h"

namespace {

// Every path that gives a unit no skill goes through here, so an empty slot or a rejected skill
// ends with zero uses, zero starting uses, zero recorded uses and a skill maximum of 0.
void ClearSkillFields(BattleTask* t, int u) {
  t->skill_max[u] = t->uses_left[u] = t->uses_start[u] = t->record_uses[u] = 0;
}

// The skill values of `tier` of chara into the fields of unit u: the uses of the
// tier's active slot, limited to the skill's uses a battle, while the character may
// use the skill at all.
void FillSkillFields(BattleTask* t, int u, int16_t chara, int16_t tier) {
  // Clearing first means each early return below leaves the unit without a skill: a skill number
  // outside 0..SKILL_MAX-1, no uses left in the tier, a tendency outside the skill's range, or a
  // position that is not open.
  ClearSkillFields(t, u);
  const int16_t pos = Battle_GetActivePos(t, chara, tier);
  const int16_t skill = Battle_GetSkillId(chara, pos);
  if (skill < 0 || skill >= SKILL_MAX) return;
  const SkillRecord& s = g_SkillRecords[skill];
  const int16_t r = Chara_GetActiveSkillUses(chara, tier);
  const int16_t tendency = Chara_GetTendency(chara);
  // A skill for which Chara_SkillHasLevelRange returns 0 passes for any tendency; otherwise the
  // tendency must lie within tendency_low..tendency_high, both ends included.
  const bool in_range =
      Chara_SkillHasLevelRange(skill) == 0 || (tendency >= s.tendency_low && tendency <= s.tendency_high);
  if (r <= 0 || !in_range || !Chara_IsSkillPosOpen(chara, pos)) return;
  t->skill_max[u] = Chara_GetSkillBaseValue(skill);
  // The battle's uses are capped by the skill's uses a battle, while record_uses keeps the
  // character's own count; for example r = 5 with battle_uses 3 gives uses_left and uses_start 3
  // and record_uses 5.
  t->uses_left[u] = t->uses_start[u] = std::min(r, s.battle_uses);
  t->record_uses[u] = r;
}

void ClearBlocks(BattleTask* t, int u) {
  std::memset(t->mod_a[u], 0, sizeof t->mod_a[u]);
  std::memset(t->mod_b[u], 0, sizeof t->mod_b[u]);
  std::memset(t->mod_c[u], 0, sizeof t->mod_c[u]);
}

void ClearField(BattleTask* t) {
  t->side_wiped = 0;
  t->no_phase4 = t->no_phase6 = 0;
  t->another_cycle = 0;
  std::memset(t->terrain_mod, 0, sizeof t->terrain_mod);
  std::fill(std::begin(t->attr_bonus), std::end(t->attr_bonus), 0.0f);
}

}  // namespace

// Side 0 is filled from the request's player squad and side 1 from its enemy squad, both before
// any side is asked whether it is big, so Battle_IsBigUnit sees all six character numbers.
void Battle_SetupFromSquads(BattleTask* t) {
  const BattleRequest* req = System_GetBattleRequest();
  t->scripted = 0;
  // The request's kind also chooses, further down, whose point supplies the terrain and the
  // facility bonus.
  t->first_side = req->kind;
  t->big_unit[0] = t->big_unit[1] = 0;
  const int16_t squads[BATTLE_SIDES] = {req->player_squad, req->enemy_squad};
  for (int side = 0; side < BATTLE_SIDES; ++side)
    for (int slot = 0; slot < BATTLE_SLOTS; ++slot)
      t->chara_no[BattleUnit(side, slot)] = Chara_GetRosterNo(Squad_GetMember(squads[side], slot));

  for (int16_t side = 0; side < BATTLE_SIDES; ++side) {
    const bool big = Battle_IsBigUnit(t, side) != 0;
    const int middle = BattleUnit(side, 1);
    for (int16_t slot = 0; slot < BATTLE_SLOTS; ++slot) {
      const int u = BattleUnit(side, slot);
      const int16_t chara = t->chara_no[u];
      if (big) {
        // The middle character fights for the side and uses tier k from slot k.
        FillSkillFields(t, u, t->chara_no[middle], slot);
        // Only the middle unit stands; slots 0 and 2 count as defeated with 0 hit points, yet
        // still carry tiers 0 and 2 of the middle character's skill.
        t->defeated[u] = u == middle ? 0 : 1;
        if (u != middle) t->hp_start[u] = t->hp[u] = 0, t->hp_max[u] = 1;
      } else if (chara == 0) {
        t->defeated[u] = 1;
        ClearSkillFields(t, u);
        t->hp_start[u] = t->hp[u] = 0;
        t->hp_max[u] = 1;
      } else {
        t->defeated[u] = 0;
        FillSkillFields(t, u, chara, slot);
      }
      // Only a standing unit reads hit points from its character; on a big side that is the middle
      // unit alone, whose chara is its own chara_no.
      if (t->defeated[u] == 0) {
        t->hp_start[u] = t->hp[u] = Chara_GetHp(chara);
        t->hp_max[u] = Chara_GetMaxHp(chara);
      }
    }
  }
  for (int u = 0; u < BATTLE_UNITS; ++u) ClearBlocks(t, u);
  ClearField(t);
  t->stage_no = req->background;

  // A nonzero kind takes the player's point and kind 0 the enemy's; kind 1, for example, reads the
  // terrain and base of player_point.
  const int16_t point = req->kind != 0 ? req->player_point : req->enemy_point;
  World_GetPointStats(point, t->terrain);
  // Without a base above 0 the four bonuses stay at the 0 ClearField gave them; with one, bonus i
  // is a tenth of the summed levels of facility kind 5 + i, so a sum of 3 for kind 5 gives
  // attr_bonus[0] = 0.3.
  const int16_t base = World_FindBaseAtPoint(point);
  if (base > 0)
    for (int i = 0; i < 4; ++i)
      t->attr_bonus[i] =
          static_cast<float>(World_SumFacilityLevels(base, static_cast<int16_t>(5 + i))) * 0.1f;
}

// Record 0 is used when the event battle's number yields no record.
void Battle_SetupFromRecord(BattleTask* t) {
  const BattleSetupRecord* r = System_GetBattleSetup(System_GetEventBattleNo());
  if (!r) r = System_GetBattleSetup(0);
  t->first_side = r->first_side;
  t->scripted = 1;
  t->big_unit[0] = t->big_unit[1] = 0;
  for (int u = 0; u < BATTLE_UNITS; ++u) {
    const BattleSetupUnit& e = r->unit[u];
    t->chara_no[u] = e.chara_no;
    // u / BATTLE_SLOTS is the unit's side, and the flags are ORed, so one flagged entry among a
    // side's three makes the whole side big.
    t->big_unit[u / BATTLE_SLOTS] |= e.big_unit;
    t->setup[u] = {e.chara_no, e.skill_position, e.big_unit};
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    const int middle = BattleUnit(side, 1);
    for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
      const int u = BattleUnit(side, slot);
      // A big unit's middle slot stands for all three tiers, each from entry side x 3 + tier.
      const BattleSetupUnit& e = r->unit[u];
      // Scripted units take their uses straight from the record with no cap, and skill_max keeps
      // the 0 that ClearSkillFields gave it.
      ClearSkillFields(t, u);
      t->fixed_damage[u] = 0;
      if (t->big_unit[side]) {
        t->uses_left[u] = t->uses_start[u] = t->record_uses[u] = e.skill_uses;
        t->fixed_damage[u] = e.fixed_damage;
        // On a big side every slot keeps its own entry's uses and fixed damage, but only the
        // middle one stands.
        t->defeated[u] = u == middle ? 0 : 1;
      } else if (t->chara_no[u] == 0) {
        // An empty slot keeps zero uses and zero fixed damage from the clearing above.
        t->defeated[u] = 1;
      } else {
        t->defeated[u] = 0;
        t->uses_left[u] = t->uses_start[u] = t->record_uses[u] = e.skill_uses;
        t->fixed_damage[u] = e.fixed_damage;
      }
    }
  }
  // Unlike a battle between squads, all six units take their hit points from the record, fallen
  // and empty ones included, and every hp_max is 100.
  for (int u = 0; u < BATTLE_UNITS; ++u) {
    t->hp_start[u] = t->hp[u] = r->unit[u].hp;  // the word is signed
    t->hp_max[u] = 100;
    ClearBlocks(t, u);
  }
  ClearField(t);
  const int16_t p = r->point;
  // A negative point names the stage directly and takes the terrain of point 0; for example point
  // -7 gives stage 7. A point at or past POINT_MAX gives stage -1.
  if (p < 0)
    t->stage_no = static_cast<int16_t>(-p);
  else
    t->stage_no = p < POINT_MAX ? g_PointRecords[p].background : -1;
  World_GetPointStats(p < 0 ? 0 : p, t->terrain);
}
