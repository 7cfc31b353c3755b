/*
 * Builds a fake character, class and skill world in arrays the FakeBattleWorld owns and installs
 * it as the battle rules' services table for as long as the world lives. The free functions in the
 * anonymous namespace are what that table points to, and each forwards to the world g_world names,
 * so a second world replaces the first as current and destroying either leaves none. Calls that
 * change characters (uses, tendency, defeats) are also appended to writes for tests to compare.
 * The FakeBattle_ helpers then fill a BattleTask's units from characters added with AddChara.
 */
#include "tests/battle/battle_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SYSTEM/world/system_tables.h"
#include "battle/rules/battle_rules.h"

namespace {

FakeBattleWorld* g_world = nullptr;

// Formats a write as, for example, "uses 7 1 3".
std::string Line(const char* what, int a, int b, int c) {
  return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

// These free functions share names with the members they forward to, which is why the constructor
// names them with ::.
CharaRecord* GetRecord(int16_t chara) { return FakeBattleWorld::Current().GetRecord(chara); }
int16_t GetAttribute(int16_t chara) {
  const CharaRecord* r = GetRecord(chara);
  return r ? r->attribute : 0;
}
int16_t GetClassType(int16_t chara) {
  return chara >= 0 && chara < CHARA_TABLE_SIZE ? FakeBattleWorld::Current().Class(chara).class_type : 0;
}
int InRange(int16_t chara, int16_t skill) { return FakeBattleWorld::Current().InRange(chara, skill); }
// A boss is a class whose boss flag is 1, or a character in squad 4 or 5.
int IsBoss(int16_t chara) {
  const CharaRecord* r = GetRecord(chara);
  if (!r) return 0;
  return FakeBattleWorld::Current().Class(chara).boss == 1 || r->squad == 4 || r->squad == 5 ? 1 : 0;
}
void AddTendency(int16_t chara, int16_t delta) { FakeBattleWorld::Current().AddTendency(chara, delta); }
int16_t ActiveUses(int16_t chara, int16_t tier) { return FakeBattleWorld::Current().ActiveUses(chara, tier); }
void SetActiveUses(int16_t chara, int16_t tier, int16_t uses) {
  FakeBattleWorld::Current().SetActiveUses(chara, tier, uses);
}
int16_t SlotListIndex(int16_t chara, int16_t tier, int16_t slot) {
  const CharaRecord* r = GetRecord(chara);
  // -1 for an unknown character, a tier or slot outside 0 to 2, or an empty slot. AddChara fills
  // only slot 0 with index 0, so tier 1 gives SKILL_TIER_POSITIONS, the list position where
  // AddChara stored that tier's skill id.
  if (!r || tier < 0 || tier > 2 || slot < 0 || slot > 2 || r->skill[tier][slot] < 0) return -1;
  return static_cast<int16_t>(r->skill[tier][slot] + SKILL_TIER_POSITIONS * tier);
}
int16_t CharaSquad(int16_t chara) {
  // Character 0 and negative numbers have no squad and give -1.
  const CharaRecord* r = chara > 0 ? GetRecord(chara) : nullptr;
  return r ? r->squad : -1;
}
// Defeats are only logged; nothing is stored and n comes back unchanged.
int16_t AddDefeats(int16_t chara, int16_t n) {
  FakeBattleWorld::Current().writes.push_back("defeats " + std::to_string(chara) + " " + std::to_string(n));
  return n;
}
int SumFacilityLevels(int16_t base, int16_t type) {
  return FakeBattleWorld::Current().Facilities(base, type);
}
int32_t OptionBits() { return FakeBattleWorld::Current().option_bits; }
int Rand() {
  // Any draw fails the current test and yields 0, so a rule path that reaches rand is reported.
  ADD_FAILURE() << "the battle rules drew a random number";
  return 0;
}

}  // namespace

FakeBattleWorld::FakeBattleWorld()
    : charas_(new CharaRecord[CHARA_TABLE_SIZE]()),
      classes_(new CharaClassRecord[CHARA_TABLE_SIZE]()),
      skills_(new SkillRecord[SKILL_MAX]()),
      lists_(new int16_t[SKILL_LIST_MAX][SKILL_LIST_ENTRIES]) {
  // The list rows are not value-initialized like the records above, so every entry is set to -1
  // here, which reads as empty.
  for (int r = 0; r < SKILL_LIST_MAX; ++r)
    for (int e = 0; e < SKILL_LIST_ENTRIES; ++e) lists_[r][e] = -1;
  // The services point into this world's arrays, so rule calls are valid only until the destructor
  // uninstalls them.
  services_.skills = skills_.get();
  services_.class_records = classes_.get();
  services_.skill_lists = lists_.get();
  services_.Chara_GetRecord = ::GetRecord;
  services_.Chara_GetAttribute = GetAttribute;
  services_.Chara_GetClassType = GetClassType;
  services_.Chara_IsLevelInSkillRange = ::InRange;
  services_.Chara_IsBoss = IsBoss;
  services_.Chara_AddTendency = ::AddTendency;
  services_.Chara_GetActiveSkillUses = ::ActiveUses;
  services_.Chara_SetActiveSkillUses = ::SetActiveUses;
  services_.Chara_GetSlotListIndex = SlotListIndex;
  services_.World_GetCharaSquad = CharaSquad;
  services_.World_AddCharaDefeats = AddDefeats;
  services_.World_SumFacilityLevels = SumFacilityLevels;
  services_.System_GetOptionBits = OptionBits;
  services_.rand = Rand;
  // Set before installing, so the first rule call already resolves to this world.
  g_world = this;
  Battle_InstallServices(&services_);
}

FakeBattleWorld::~FakeBattleWorld() {
  Battle_InstallServices(nullptr);
  g_world = nullptr;
}

// Dereferences g_world, so it may be called only while a world exists.
FakeBattleWorld& FakeBattleWorld::Current() { return *g_world; }

void FakeBattleWorld::AddChara(const FakeChara& c) {
  CharaRecord& r = charas_[c.no];
  r = CharaRecord{};
  r.chara_no = c.no;
  r.squad = c.squad;
  r.slot = -1;
  r.tendency = c.tendency;
  r.attribute = c.attribute;
  r.max_hp = c.max_hp;
  r.hp = c.hp;
  std::memcpy(r.stat, c.stat, sizeof r.stat);
  // Each call takes the next skill list row, so adding the same character again uses a fresh row.
  const int16_t row = next_list_++;
  CharaClassRecord& k = classes_[c.no];
  k = CharaClassRecord{};
  k.skill_list = row;
  k.boss = c.boss;
  k.class_type = c.class_type;
  // Each tier holds at most one skill, in slot 0 with active slot 0; its uses are written to slot
  // 0 whether or not the tier has a skill.
  for (int t = 0; t < 3; ++t) {
    for (int s = 0; s < 3; ++s) r.skill[t][s] = -1;
    r.active_slot[t] = 0;
    if (c.skill[t] >= 0) {
      r.skill[t][0] = 0;
      lists_[row][SKILL_TIER_POSITIONS * t] = c.skill[t];
    }
    r.uses[t][0] = c.uses[t];
  }
}

// power goes to percent and absolute to percent_shown; the tendency range 0 to 100 covers every
// value AddTendency can leave. The reference lets a test change the defaults.
SkillRecord& FakeBattleWorld::DefineSkill(int16_t id, int16_t phase_code, int16_t kind, int16_t power,
                                          int16_t absolute) {
  SkillRecord& k = skills_[id];
  k = SkillRecord{};
  k.phase_code = phase_code;
  k.kind = kind;
  k.percent = power;
  k.percent_shown = absolute;
  k.element = 1;
  k.hits = 1;
  k.battle_uses = 9;
  k.max_uses = 9;
  k.tendency_low = 0;
  k.tendency_high = 100;
  return k;
}

CharaRecord* FakeBattleWorld::GetRecord(int16_t chara) {
  return chara >= 0 && chara < CHARA_TABLE_SIZE ? &charas_[chara] : nullptr;
}

int16_t FakeBattleWorld::ActiveUses(int16_t chara, int16_t tier) {
  const CharaRecord* r = GetRecord(chara);
  return r && tier >= 0 && tier < 3 ? r->uses[tier][r->active_slot[tier]] : 0;
}

void FakeBattleWorld::SetActiveUses(int16_t chara, int16_t tier, int16_t uses) {
  // Logged before the check, so a write to an unknown character still appears in writes.
  writes.push_back(Line("uses", chara, tier, uses));
  CharaRecord* r = GetRecord(chara);
  if (r && tier >= 0 && tier < 3) r->uses[tier][r->active_slot[tier]] = uses;
}

void FakeBattleWorld::AddTendency(int16_t chara, int16_t delta) {
  CharaRecord* r = GetRecord(chara);
  if (!r) return;
  // Clamped to 0 to 100: tendency 95 plus 10 becomes 100 and logs "tendency 5 10 100".
  r->tendency = static_cast<int16_t>(std::clamp(r->tendency + delta, 0, 100));
  writes.push_back(Line("tendency", chara, delta, r->tendency));
}

int FakeBattleWorld::InRange(int16_t chara, int16_t skill) {
  const CharaRecord* r = GetRecord(chara);
  if (!r || skill < 0 || skill >= SKILL_MAX) return 0;
  // Both bounds are inclusive.
  return r->tendency >= skills_[skill].tendency_low && r->tendency <= skills_[skill].tendency_high ? 1 : 0;
}

int FakeBattleWorld::Facilities(int16_t base, int16_t type) const {
  const auto it = facilities_.find({base, type});
  return it == facilities_.end() ? 0 : it->second;
}

// ---- Units ---------------------------------------------------------------------------------------

namespace {

void FillTier(BattleTask* t, int u, int16_t chara, int16_t tier) {
  FakeBattleWorld& w = FakeBattleWorld::Current();
  // Reads the skill at the tier's active position. A record of 12 uses against battle_uses 9
  // starts the unit with 9 uses left while record_uses keeps 12.
  const int16_t skill = Battle_GetSkillId(chara, Battle_GetActivePos(t, chara, tier));
  const int16_t r = w.ActiveUses(chara, tier);
  if (skill >= 0 && r > 0) {
    t->skill_max[u] = w.Skill(skill).max_uses;
    t->uses_left[u] = t->uses_start[u] = std::min(r, w.Skill(skill).battle_uses);
    t->record_uses[u] = r;
  } else {
    t->skill_max[u] = t->uses_left[u] = t->uses_start[u] = t->record_uses[u] = 0;
  }
}

void Empty(BattleTask* t, int u) {
  t->chara_no[u] = 0;
  t->defeated[u] = 1;
  t->hp[u] = t->hp_start[u] = 0;
  t->hp_max[u] = 1;
}

}  // namespace

void FakeBattle_Clear(BattleTask* t) {
  std::memset(t, 0, sizeof *t);
  for (int u = 0; u < BATTLE_UNITS; ++u) Empty(t, u);
  t->second_side = 1;
}

void FakeBattle_SetUnit(BattleTask* t, int16_t side, int16_t slot, int16_t chara) {
  // The slot also picks the tier in FillTier, so the unit in slot 0 gets tier 0's skill; character
  // 0 empties the unit instead.
  const int u = BattleUnit(side, slot);
  if (chara == 0) {
    Empty(t, u);
    return;
  }
  const CharaRecord& r = FakeBattleWorld::Current().Record(chara);
  t->chara_no[u] = chara;
  t->defeated[u] = 0;
  t->hp[u] = t->hp_start[u] = r.hp;
  t->hp_max[u] = r.max_hp;
  FillTier(t, u, chara, slot);
}

void FakeBattle_SetBigUnit(BattleTask* t, int16_t side, int16_t chara) {
  FakeBattle_SetUnit(t, side, 1, chara);
  // Fills the units in slots 0, 1 and 2 with the character's tiers 0, 1 and 2, then empties slots
  // 0 and 2. Empty resets only character, defeat and hp, so those two units keep their tier's
  // skill and uses while the character stands only in slot 1.
  for (int16_t tier = 0; tier < 3; ++tier) FillTier(t, BattleUnit(side, tier), chara, tier);
  Empty(t, BattleUnit(side, 0));
  Empty(t, BattleUnit(side, 2));
}
