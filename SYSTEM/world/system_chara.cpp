// Characters: the record table, building a record from its base record, levels from
// the growth tables, class changes, second forms, refunds and the accessors. The
// growth tables are loaded here too (their failure is logged under this file's name).
#include "SYSTEM/world/system_chara.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "SYSTEM/system.h"
#include "SYSTEM/world/record_lookup.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"

// Indexed by character number. Rec and Positive give null outside the table.
CharaRecord g_CharaTable[CHARA_TABLE_SIZE];

namespace {

// ---- The class-change table --------------------------------------------------------------
// Per party character 0-26, entries for classes 0-10. Only the fields below are read;
// the class number, class type, the word after the tendency range and the group word
// of the full entries are not.
struct ClassChangeEntry {
  // A candidate needs the character's level to be at least this value and this value above the
  // current class's own level.
  int16_t level = 0;  // required level, -1: never by training
  // The candidate is taken only when the character's tendency lies in low..high.
  int16_t low = 0;    // tendency range, both ends included
  int16_t high = 0;
  // In Chara_TryClassChange a non-zero limit means there must be no fallen (or returned) character
  // at all. In Chara_SetFinalClass the limit is the highest count allowed.
  int16_t fallen_limit = 0;
  int16_t returned_limit = 0;
  // A candidate must share the current class's branch, unless the current class has any_branch 1.
  int16_t branch = 0;
  int16_t any_branch = 0;
};
using ClassPattern = std::array<ClassChangeEntry, CHARA_CLASS_MAX + 1>;

// Both limits are 0, so no fallen or returned count is checked for these entries.
constexpr ClassChangeEntry Train(int16_t level, int16_t low, int16_t high, int16_t branch, int16_t any) {
  return {level, low, high, 0, 0, branch, any};
}
// Level -1 makes Chara_TryClassChange skip the entry before its range is read.
constexpr ClassChangeEntry Never(int16_t low = 0, int16_t high = 0) { return {-1, low, high, 0, 0, 0, 0}; }
// This entry is read by Chara_SetFinalClass; Chara_TryClassChange skips it because of level -1.
constexpr ClassChangeEntry Final(int16_t low, int16_t high, int16_t fallen, int16_t returned) {
  return {-1, low, high, fallen, returned, 0, 0};
}

// Type 1: 1, 2, 11, 12, 13, 23, 24, 25.
constexpr ClassPattern kPatternA = {{{},
                                     Train(0, 0, 100, 0, 1),
                                     Train(24, 50, 100, 1, 0),
                                     Train(36, 75, 100, 1, 0),
                                     Never(),
                                     Final(95, 100, 1, 1)}};
// Type 2: 3, 5, 7, 9.
constexpr ClassPattern kPatternB = {{{},
                                     Train(0, 0, 100, 0, 0),
                                     Train(10, 0, 100, 0, 1),
                                     Train(20, 0, 50, 2, 0),
                                     Train(30, 0, 30, 2, 0),
                                     Train(20, 51, 100, 1, 0),
                                     Train(30, 70, 100, 1, 0),
                                     Train(40, 90, 100, 1, 0),
                                     Never(0, 10),
                                     Never(),
                                     Final(90, 100, 1, 1)}};
// Type 2: 26.
constexpr ClassPattern kPatternC = {{{},
                                     Train(0, 0, 100, 0, 0),
                                     Train(10, 0, 100, 0, 1),
                                     Train(20, 0, 50, 2, 0),
                                     Train(30, 0, 30, 2, 0),
                                     Train(40, 0, 10, 2, 0),
                                     Train(20, 51, 100, 1, 0),
                                     Train(30, 70, 100, 1, 0),
                                     Train(40, 90, 100, 1, 0),
                                     Never(),
                                     Final(90, 100, 1, 1)}};
// Type 2: 14, 16, 18, 19 and, with the two ranges of each level swapped, 17 and 20.
constexpr ClassPattern PatternD(int16_t a_low, int16_t a_high, int16_t b_low, int16_t b_high) {
  // Classes 2 to 7 alternate between range a and range b at levels 10, 20 and 40. Every entry has
  // any_branch 1, so each change may cross branches. The final entry needs tendency 0 and no
  // fallen or returned character.
  return {{{},
           Train(0, 0, 100, 0, 1),
           Train(10, a_low, a_high, 1, 1),
           Train(10, b_low, b_high, 1, 1),
           Train(20, a_low, a_high, 1, 1),
           Train(20, b_low, b_high, 1, 1),
           Train(40, a_low, a_high, 1, 1),
           Train(40, b_low, b_high, 1, 1),
           Never(),
           Never(),
           Final(0, 0, 0, 0)}};
}
// Type 2: 15 and 21 (50-100 on branch 1) and 22 (0-49 on branch 1).
constexpr ClassPattern PatternE(int16_t one_low, int16_t one_high, int16_t two_low, int16_t two_high) {
  // Class 1 has any_branch 1, so the first change can go to branch 1 (classes 2 to 4, range one)
  // or branch 2 (classes 5 to 7, range two). From then on the character stays on that branch.
  return {{{},
           Train(0, 0, 100, 0, 1),
           Train(10, one_low, one_high, 1, 0),
           Train(20, one_low, one_high, 1, 0),
           Train(40, one_low, one_high, 1, 0),
           Train(10, two_low, two_high, 2, 0),
           Train(20, two_low, two_high, 2, 0),
           Train(40, two_low, two_high, 2, 0),
           Never(),
           Never(),
           Final(0, 0, 0, 0)}};
}
// 4, 6, 8, 10: nothing reachable by training.
constexpr ClassPattern PatternF(int16_t low) {
  // Only the final entry is set. It needs tendency of at least low, at most one fallen and at most
  // one returned character.
  return {{{},
           Never(),
           Never(),
           Never(),
           Never(),
           Never(),
           Never(),
           Never(),
           Never(),
           Never(),
           Final(low, 100, 1, 1)}};
}
// All entries are zero; this pattern belongs to character 0.
constexpr ClassPattern kPatternNone = {};

constexpr ClassPattern kPatternD = PatternD(50, 100, 0, 49);
constexpr ClassPattern kPatternDSwapped = PatternD(0, 49, 50, 100);
constexpr ClassPattern kPatternE = PatternE(50, 100, 0, 49);
constexpr ClassPattern kPatternESwapped = PatternE(0, 49, 50, 100);
constexpr ClassPattern kPatternF = PatternF(90);
constexpr ClassPattern kPatternF4 = PatternF(0);

// Indexed by party character number. ChangeEntry checks both the character and the class before
// indexing.
constexpr const ClassPattern* CLASS_CHANGE_TABLE[PARTY_CHARA_MAX] = {
    &kPatternNone,                                                                // 0
    &kPatternA,    &kPatternA,        &kPatternB, &kPatternF4,       &kPatternB,  // 1-5
    &kPatternF,    &kPatternB,        &kPatternF, &kPatternB,        &kPatternF,  // 6-10
    &kPatternA,    &kPatternA,        &kPatternA,                                 // 11-13
    &kPatternD,    &kPatternE,        &kPatternD, &kPatternDSwapped, &kPatternD,  // 14-18
    &kPatternD,    &kPatternDSwapped, &kPatternE, &kPatternESwapped,              // 19-22
    &kPatternA,    &kPatternA,        &kPatternA, &kPatternC,                     // 23-26
};

// ---- Records ---------------------------------------------------------------------------------

using record_lookup::FieldOr;

// The record without the lookup's box: null outside the table.
CharaRecord* Rec(int chara) { return record_lookup::At(g_CharaTable, chara); }
// Character 0 yields null, so accessors built on this treat 0 as none.
CharaRecord* Positive(int chara) { return chara > 0 ? Rec(chara) : nullptr; }
const CharaClassRecord* ClassRec(int chara) { return record_lookup::At(g_CharaClassRecords, chara); }

// Three tiers by three slots, as the loops over skill and uses below use.
bool TierSlotOk(int16_t tier, int16_t slot) { return tier >= 0 && tier <= 2 && slot >= 0 && slot <= 2; }

// The character that stands in for chara: the second form while an odd 1-9 is absent.
int16_t ActiveForm(int16_t chara) {
  // For example, for character 3 with roster number 0, the record of 4 is read.
  if (chara >= 1 && chara <= 9 && chara % 2 == 1 && Chara_GetRosterNo(chara) == 0)
    return static_cast<int16_t>(chara + 1);
  return chara;
}

// The int argument lets a sum past the 16-bit range clamp correctly.
int16_t ClampTendency(int v) { return static_cast<int16_t>(std::clamp(v, 0, 100)); }

// The tendency written to a character and, for an odd 1-9, to its second form.
void StoreTendency(int16_t chara, int16_t value) {
  // An odd character from 1 to 9 writes the same value to the next number, so both forms keep one
  // tendency.
  if (CharaRecord* r = Rec(chara)) r->tendency = value;
  if (chara >= 1 && chara <= 9 && chara % 2 == 1)
    if (CharaRecord* r = Rec(chara + 1)) r->tendency = value;
}

// A growth_table of 0 or less counts as none.
bool HasGrowthTable(int16_t chara) {
  const CharaClassRecord* c = ClassRec(chara);
  return c && c->growth_table > 0;
}

// The worth array starts at class 1. Class 0, a class past CHARA_CLASS_MAX or a missing class
// record gives 0.
int32_t Worth(int16_t chara, int16_t chara_class) {
  const CharaClassRecord* c = ClassRec(chara);
  if (!c || chara_class < 1 || chara_class > CHARA_CLASS_MAX) return 0;
  return c->worth[chara_class - 1];
}

// A missing class record asks System_GetGrowthRow for table 0.
const GrowthRow* Row(int16_t chara, int32_t row) {
  const CharaClassRecord* c = ClassRec(chara);
  return System_GetGrowthRow(c ? c->growth_table : 0, row);
}

// Each class owns GROWTH_CLASS_ROWS rows. For example, class 3 at level 5 reads row 2 *
// GROWTH_CLASS_ROWS + 5.
int32_t RowOf(const CharaRecord& r, int32_t level) {
  return (int32_t{r.chara_class} - 1) * GROWTH_CLASS_ROWS + level;
}

// Classes run from 0 to CHARA_CLASS_MAX inclusive, matching the MAX + 1 entries of a pattern.
// Anything else gives null.
const ClassChangeEntry* ChangeEntry(int16_t chara, int16_t chara_class) {
  if (chara < 0 || chara >= PARTY_CHARA_MAX || chara_class < 0 || chara_class > CHARA_CLASS_MAX)
    return nullptr;
  return &(*CLASS_CHANGE_TABLE[chara])[static_cast<size_t>(chara_class)];
}

// The heroine the game flags name (a weighted sum of the route flags).
int16_t FlagSum(int w3, int w4, int w34, int w5, int w6) {
  // Each flag's test result is multiplied by its weight. If only System_TestFlag(3) gives 1, the
  // sum is w3.
  return static_cast<int16_t>(w3 * System_TestFlag(3) + w4 * System_TestFlag(4) + w34 * System_TestFlag(34) +
                              w5 * System_TestFlag(5) + w6 * System_TestFlag(6));
}

// Moves a character's place in the party to its second form (or another character):
// the training order is dropped, the old one leaves, the new one takes the old one's
// slot or, without one, the first player squad with room.
void ReplaceInParty(int16_t from, int16_t to) {
  // Squad and slot are read before the dismissal, so the new character can take the same place.
  const int16_t squad = Chara_GetSquad(from);
  const int16_t slot = Chara_GetSlot(from);
  World_CancelTraining(from);
  Squad_DismissChara(from);
  if (squad >= 0) {
    // The slot is emptied before the new character is enlisted and put into it.
    Squad_SetMember(squad, slot, 0);
    Squad_EnlistChara(to);
    Squad_SetMember(squad, slot, to);
  } else {
    // With no squad, -1 is passed so the enlisting call picks the squad itself.
    Squad_EnlistCharaToSquad(to, -1);
  }
}

// The active slots and skill positions are copied byte for byte; the use counts are not copied.
void CopySkillPositions(int16_t from, int16_t to) {
  const CharaRecord* a = Rec(from);
  CharaRecord* b = Rec(to);
  if (!a || !b) return;
  std::memcpy(b->active_slot, a->active_slot, sizeof b->active_slot);
  std::memcpy(b->skill, a->skill, sizeof b->skill);
}

// The text is cut at 127 characters. System_ShowEndBox shows an Ok box and then requests exit.
void ShowRangeBox(const char* text_prefix, int16_t chara) {
  char text[128];
  std::snprintf(text, sizeof text, "%s%d", text_prefix, chara);
  System_ShowEndBox(text, false);
}

}  // namespace

// ---- Growth tables -------------------------------------------------------------------------

void SeityouTableDataFile_Init() {
  // Release runs first so that a reload starts from empty tables. An entry that reads 0 bytes is
  // logged and skipped, leaving its table as the release left it.
  SeityouTableDataFile_Release();
  for (int entry = 0; entry < GROWTH_TABLE_MAX; ++entry) {
    LibFileSystem::Block block;
    const uint32_t bytes = LibFileSystem::ReadGrowthTable(entry, &block);
    if (bytes == 0) {
      APP_LOG(0, "SeityouTableDataFile_Init failed.\n");
      continue;
    }
    GrowthTable& t = g_System.growth[entry];
    // Trailing bytes that do not fill a whole row are dropped from the count.
    t.count = static_cast<int32_t>(bytes / sizeof(GrowthRow));
    t.rows = std::make_unique<GrowthRow[]>(static_cast<size_t>(t.count));
    std::memcpy(t.rows.get(), block.get(), static_cast<size_t>(t.count) * sizeof(GrowthRow));
    // Every copied row goes through System_BoundGrowthRow before any level reads it.
    for (int32_t i = 0; i < t.count; ++i) System_BoundGrowthRow(&t.rows[i]);
  }
}

// ---- Records and checks ------------------------------------------------------------------

CharaRecord* Chara_GetRecord(int16_t chara) {
  // The box does not stop the lookup: Rec still returns a record for any number inside
  // g_CharaTable, and null outside it.
  if (chara < 0 || chara >= CHARA_NO_LIMIT)
    ShowRangeBox(SJ("system:キャラデータポインタが異常 chara_no = "), chara);
  return Rec(chara);
}

// A character counts as a boss when its class record's boss word is 1 or its squad word is 4 or 5.
// An out-of-range number returns 0 after the box.
int Chara_IsBoss(int16_t chara) {
  if (chara < 0 || chara >= CHARA_NO_LIMIT) {
    ShowRangeBox(SJ("system:ボスキャラチェックが異常 chara_no = "), chara);
    return 0;
  }
  const int16_t squad = g_CharaTable[chara].squad;
  return g_CharaClassRecords[chara].boss == 1 || squad == 4 || squad == 5 ? 1 : 0;
}

// Base records are grouped by difficulty. For example, at difficulty 1 character 3 reads record
// BASE_RECORDS_PER_DIFFICULTY + 2. Character 0 and numbers outside the table do nothing.
void Chara_InitFromBase(int16_t chara) {
  CharaRecord* r = Positive(chara);
  if (!r) return;
  CharaBaseRecord base;
  Chara_ReadBaseRecord(int32_t{System_GetDifficulty()} * BASE_RECORDS_PER_DIFFICULTY + chara - 1, &base);
  *r = CharaRecord{};
  r->squad = -1;
  r->slot = -1;
  Chara_InitSkills(chara, -1, &base);
  r->chara_no = chara;
  r->base_word = base.base_word;
  r->chara_class = base.chara_class;
  r->hp = base.hp;
  r->attribute = base.attribute;
  r->training = 0;
  r->training_slot = -1;
  // The level is set after chara_class because RowOf picks the growth row by class. Passing 0
  // keeps class changes out of initialisation.
  Chara_SetLevel(chara, base.level, 0);
  r->tendency = base.tendency;
  r->affection = 0;
  r->portrait = base.portrait;
  r->face = base.face;
  r->faction = base.faction;
  r->battle_sprite = base.battle_sprite;
  r->battle_lines = base.battle_lines;
  r->hud_face = base.hud_face;
}

// A level of -1 means the base record's level. Without a base record, record chara - 1 is read
// here, with no difficulty offset.
void Chara_InitSkills(int16_t chara, int16_t level, const CharaBaseRecord* base) {
  CharaRecord* r = Positive(chara);
  if (!r) return;
  CharaBaseRecord own;
  if (!base) {
    Chara_ReadBaseRecord(chara - 1, &own);
    base = &own;
  }
  if (level == -1) level = base->level;
  for (int16_t s = 0; s < 3; ++s)
    for (int16_t t = 0; t < 3; ++t) {
      int16_t pos = base->skill[t][s];
      // In slot 0, -2 means the last skill unlocked at this level. It is stored as a position
      // inside the tier by subtracting that tier's list offset.
      if (pos == -2 && s == 0)
        pos = static_cast<int16_t>(Chara_GetLastUnlockedSkill(chara, level, t) - SKILL_TIER_POSITIONS * t);
      r->skill[t][s] = pos;
      int16_t uses = base->uses[t][s];
      // A use count of -1 becomes the base value of the slot's skill, but only when the position
      // just stored names a list entry; otherwise -1 is stored.
      if (uses == -1 && Chara_GetSlotListIndex(chara, t, s) >= 0)
        uses = Chara_GetSkillBaseValue(Chara_GetSlotSkill(chara, t, s));
      r->uses[t][s] = uses;
    }
}

// The class record is loaded before each base init, because the init's skill and level steps read
// class data. The second roster loop then sets the first PARTY_CHARA_MAX entries to 0, so only
// entries from PARTY_CHARA_MAX up keep their index.
void Chara_ResetAll() {
  GameSystem& s = g_System;
  for (int i = 0; i < CLASS_RECORD_COUNT; ++i) {
    Chara_LoadClassRecord(static_cast<int16_t>(i + 1));
    Chara_InitFromBase(static_cast<int16_t>(i + 1));
    s.saved.roster[i] = static_cast<int16_t>(i);
  }
  for (int i = 0; i < PARTY_CHARA_MAX; ++i) s.saved.roster[i] = 0;
  // Each squad is cleared, then its members are emptied through Squad_SetMember, and point,
  // ai_type and template_no get their start values.
  for (int16_t q = 0; q < SQUAD_MAX; ++q) {
    SquadRecord& squad = s.saved.squads[q];
    squad = SquadRecord{};
    for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) Squad_SetMember(q, k, 0);
    squad.point = 9;
    squad.visible = 0;
    squad.acted = 0;
    squad.ai_type = 1;
    squad.elite = 0;
    squad.chain_battle = 0;
    squad.template_no = -1;
    squad.locked = 0;
    for (int16_t& locked : squad.slot_locked) locked = 0;
    for (int16_t& word : squad.reserved54) word = -1;
  }
}

void Chara_SetLevel(int16_t chara, int16_t level, int16_t from_training) {
  CharaRecord* r = Positive(chara);
  if (!r || level < 1 || !HasGrowthTable(chara)) return;
  // Only numbers up to 26 that are odd or above 10 try a class change; character 4, for example,
  // never does. The new level is written first so that Chara_TryClassChange sees it, and its 1 or
  // 0 is kept in class_change.
  if (from_training == 1 && chara <= 26 && (chara % 2 == 1 || chara > 10)) {
    r->level = level;
    g_System.saved.class_change[chara] = static_cast<int16_t>(Chara_TryClassChange(chara));
  }
  // The row is taken after the possible class change, so a new class reads its own part of the
  // growth table.
  const int32_t row = RowOf(*r, level);
  const GrowthRow* g = Row(chara, row);
  r->level = level;
  r->max_hp = g->max_hp;
  r->hp = g->max_hp;
  for (int i = 0; i < 3; ++i) r->stat[i] = g->stat[i];
  // Level 99 and above has no next cost. Otherwise the next row's cost is what the next level
  // needs.
  r->next_cost = g->level >= 99 ? 0 : Row(chara, row + 1)->cost;
  // With the test switch on, characters above 27 get half HP (rounded toward zero).
  if (Battle_GetTestSwitch() == 1 && chara > 27) {
    r->max_hp /= 2;
    r->hp /= 2;
  }
}

// Classes from the current one + 1 up to 4 (type 1) or 9 (type 2) are tried in order, and the
// first that passes every test is taken. For example, under kPatternB at class 2 with level 20 and
// tendency 60, class 3 fails its 0-50 range, class 4 needs level 30, and class 5 is chosen.
int Chara_TryClassChange(int16_t chara) {
  const CharaRecord* r = Positive(chara);
  if (!r || chara >= PARTY_CHARA_MAX) return 0;
  const int16_t type = Chara_GetClassType(chara);
  if (type != 1 && type != 2) return 0;
  const int16_t last = type == 1 ? 4 : 9;
  const ClassChangeEntry* current = ChangeEntry(chara, r->chara_class);
  if (!current) return 0;
  const int16_t tendency = Chara_GetTendency(chara);
  for (int16_t c = static_cast<int16_t>(r->chara_class + 1); c <= last; ++c) {
    const ClassChangeEntry& e = *ChangeEntry(chara, c);
    if (current->any_branch != 1 && current->branch != e.branch) continue;
    // The candidate's level must also be above the current class's level. Under PatternD, class 2
    // (level 10) therefore never moves to class 3 (also level 10).
    if (e.level == -1 || e.level > r->level || e.level <= current->level) continue;
    if (tendency < e.low || tendency > e.high) continue;
    if (e.fallen_limit != 0 && World_GetFallenCharaCount() != 0) continue;
    if (e.returned_limit != 0 && World_GetReturnedCharaCount() != 0) continue;
    Chara_SetClass(chara, c);
    return 1;
  }
  return 0;
}

// A type 1 character ends in class 4 or 5, and a type 2 character in class 9 or 10. The Final
// entry one above the base class decides which.
void Chara_SetFinalClass(int16_t chara) {
  const int16_t type = Chara_GetClassType(chara);
  if ((type != 1 && type != 2) || !Positive(chara)) return;
  const int16_t base_class = type == 1 ? 4 : 9;
  const ClassChangeEntry* e = ChangeEntry(chara, static_cast<int16_t>(base_class + 1));
  if (!e) return;
  const int16_t tendency = Chara_GetTendency(chara);
  // Here the limits are maxima. kPatternA's Final(95, 100, 1, 1) allows at most one fallen and one
  // returned character; PatternD's Final(0, 0, 0, 0) needs tendency 0 and none of either.
  const bool final = tendency >= e->low && tendency <= e->high &&
                     World_GetFallenCharaCount() <= e->fallen_limit &&
                     World_GetReturnedCharaCount() <= e->returned_limit;
  Chara_SetClass(chara, static_cast<int16_t>(final ? base_class + 1 : base_class));
}

// The hero moves from 1 to 2. The tendency comes from 1 while 1 is on the roster, otherwise from
// 2's own record, and the level and skill positions come from 1.
void Chara_SwitchToSecondForms() {
  GameSystem& s = g_System;
  // The hero.
  const int16_t t =
      ClampTendency(Chara_GetRosterNo(1) != 0 ? g_CharaTable[1].tendency : g_CharaTable[2].tendency);
  g_CharaTable[2].tendency = t;
  Chara_SetLevel(2, g_CharaTable[1].level, 0);
  CopySkillPositions(1, 2);
  ReplaceInParty(1, 2);
  Chara_SetFinalClass(2);
  // The story count starts at 1, or 4 with a heroine. Chara_GetNewSkillIndex reads it as 4, 3, 2,
  // 1 down to 0.
  s.saved.story_skill_count = 1;
  // The heroine of the route taken, when there is one.
  const int16_t h = FlagSum(9, 3, 11, 7, 5);
  if (h == 1 || h == 3 || h == 5 || h == 7 || h == 9 || h == 11) {
    const int16_t c = static_cast<int16_t>(h == 11 ? 25 : h + 1);
    // Tendency and affection are read before the replacement, so they are the first form's values.
    const int16_t tendency = Chara_GetTendency(h);
    const int16_t affection = Chara_GetAffection(h);
    ReplaceInParty(h, c);
    g_CharaTable[c].tendency = ClampTendency(tendency);
    g_CharaTable[c].affection = affection;
    Chara_SetLevel(c, g_CharaTable[h].level, 0);
    CopySkillPositions(h, c);
    Chara_SetFinalClass(c);
    s.saved.story_skill_count = static_cast<int16_t>(s.saved.story_skill_count + 3);
  } else if (h != 0) {
    APP_LOG(0, "second forms: route flags name no heroine (%d).\n", h);
  }
  // The turn script is marked pending whether or not a heroine changed.
  World_SetTurnScriptPending(1);
}

// The levels' cost goes back to the mana stock. The character then returns to class 1 at level 1,
// with only the first slot of each tier filled.
void Chara_RefundLevels(int16_t chara) {
  CharaRecord* r = Positive(chara);
  if (!r) return;
  // A class without a growth table has no levels to pay back: its cost reads -1.
  if (const int32_t cost = Chara_GetTotalCost(chara); cost != -1) World_AddManaStock(cost);
  Chara_SetClass(chara, 1);
  Chara_SetLevel(chara, 1, 0);
  for (int16_t t = 0; t < 3; ++t) {
    r->skill[t][0] = static_cast<int16_t>(Chara_GetLastUnlockedSkill(chara, 1, t) - SKILL_TIER_POSITIONS * t);
    r->skill[t][1] = -1;
    r->skill[t][2] = -1;
    r->uses[t][0] = Chara_GetSkillBaseValue(Chara_GetSlotSkill(chara, t, 0));
    r->uses[t][1] = 0;
    r->uses[t][2] = 0;
  }
  // Every tier's active slot returns to slot 0, the only slot still filled.
  for (int16_t& active : r->active_slot) active = 0;
}

namespace {
// Only the five picture words are copied; stats and skills stay as they are.
void CopyPictures(int16_t chara, int32_t record) {
  CharaBaseRecord base;
  Chara_ReadBaseRecord(record, &base);
  CharaRecord& r = g_CharaTable[chara];
  r.hud_face = base.hud_face;
  r.battle_sprite = base.battle_sprite;
  r.face = base.face;
  r.portrait = base.portrait;
  r.battle_lines = base.battle_lines;
}
}  // namespace

// A non-zero alt first saves character 3's tendency and affection into the saved words. Alt 0
// restores them. Record 2 is chara - 1, the index Chara_InitSkills uses without a difficulty
// offset.
void Chara_ReloadChara3Base(int16_t alt) {
  SavedGameState& g = g_System.saved;
  if (alt != 0) {
    g.chara3_tendency = Chara_GetTendency(3);
    g.chara3_affection = Chara_GetAffection(3);
  } else {
    Chara_SetTendency(3, g.chara3_tendency);
    Chara_SetAffection(3, g.chara3_affection);
  }
  CopyPictures(3, alt != 0 ? 3004 : 2);
}

void Chara_ReloadChara6Base(int16_t alt) { CopyPictures(6, alt != 0 ? 3008 : 5); }

// ---- Accessors ---------------------------------------------------------------------------------

#define CHARA_FIELD_GETTER(name, field)                                                   \
  int16_t name(int16_t chara) {                                                           \
    return FieldOr<CharaRecord>(Chara_GetRecord(chara), &CharaRecord::field, int16_t{0}); \
  }
#define CHARA_FIELD_SETTER(name, field)                            \
  void name(int16_t chara, int16_t value) {                        \
    if (CharaRecord* r = Chara_GetRecord(chara)) r->field = value; \
  }
// These getters and setters go through Chara_GetRecord, so an out-of-range number shows the end
// box; a getter then reads 0 when no record exists, and a setter writes nothing.
CHARA_FIELD_GETTER(Chara_GetFaction, faction)
CHARA_FIELD_GETTER(Chara_GetAttribute, attribute)
CHARA_FIELD_GETTER(Chara_GetPortrait, portrait)
CHARA_FIELD_GETTER(Chara_GetFace, face)
CHARA_FIELD_GETTER(Chara_GetBattleSprite, battle_sprite)
CHARA_FIELD_GETTER(Chara_GetBattleLines, battle_lines)
CHARA_FIELD_GETTER(Chara_GetHudFace, hud_face)
CHARA_FIELD_SETTER(Chara_SetPortrait, portrait)
CHARA_FIELD_SETTER(Chara_SetFace, face)
CHARA_FIELD_SETTER(Chara_SetBattleSprite, battle_sprite)
CHARA_FIELD_SETTER(Chara_SetBattleLines, battle_lines)
CHARA_FIELD_SETTER(Chara_SetHudFace, hud_face)
CHARA_FIELD_SETTER(Chara_SetAffection, affection)
#undef CHARA_FIELD_GETTER
#undef CHARA_FIELD_SETTER

int16_t Chara_GetClass(int16_t chara) {
  // Rec is used directly here: no box is shown, and character 0 has a class.
  return FieldOr<CharaRecord>(Rec(chara), &CharaRecord::chara_class, int16_t{0});
}

// Character 0 and numbers outside the table read -1.
int16_t Chara_GetSquad(int16_t chara) {
  return FieldOr<CharaRecord>(Positive(chara), &CharaRecord::squad, int16_t{-1});
}

int16_t Chara_GetSlot(int16_t chara) {
  return FieldOr<CharaRecord>(Positive(chara), &CharaRecord::slot, int16_t{-1});
}

int16_t Chara_GetLevel(int16_t chara) {
  return FieldOr<CharaRecord>(Positive(chara), &CharaRecord::level, int16_t{-1});
}

int32_t Chara_GetMaxHp(int16_t chara) {
  return FieldOr<CharaRecord>(Positive(chara), &CharaRecord::max_hp, int32_t{-1});
}

int32_t Chara_GetHp(int16_t chara) {
  return FieldOr<CharaRecord>(Positive(chara), &CharaRecord::hp, int32_t{-1});
}

// These World_ names give the same answers as the Chara_ accessors.
int16_t World_GetCharaSquad(int16_t chara) { return Chara_GetSquad(chara); }
int16_t World_GetCharaSquadSlot(int16_t chara) { return Chara_GetSlot(chara); }

// The tendency is read from the form that stands in, so an absent odd 1-9 reports its second
// form's value.
int16_t Chara_GetTendency(int16_t chara) {
  return FieldOr<CharaRecord>(Rec(ActiveForm(chara)), &CharaRecord::tendency, int16_t{0});
}

int16_t Chara_GetAffection(int16_t chara) {
  return FieldOr<CharaRecord>(Rec(ActiveForm(chara)), &CharaRecord::affection, int16_t{0});
}

// Affection is not clamped, unlike tendency.
void Chara_AddAffection(int16_t chara, int16_t delta) {
  if (CharaRecord* r = Chara_GetRecord(chara)) r->affection = static_cast<int16_t>(r->affection + delta);
}

// The value is clamped to 0..100 and also goes to the second form of an odd 1-9.
void Chara_SetTendency(int16_t chara, int16_t value) {
  if (Chara_GetRecord(chara)) StoreTendency(chara, ClampTendency(value));
}

// For one character the sum is taken from its own record, not the standing-in form. For example,
// 95 + 10 stores 100.
void Chara_AddTendency(int16_t chara, int16_t delta) {
  if (chara != -1) {
    if (const CharaRecord* r = Chara_GetRecord(chara))
      Chara_SetTendency(chara, ClampTendency(r->tendency + delta));
    return;
  }
  // Character -1 means every roster character except 23. Each odd 1-9 also writes its second form.
  for (int16_t i = 1; i < PARTY_CHARA_MAX; ++i)
    if (i != 23 && Chara_GetRosterNo(i) != 0)
      StoreTendency(i, ClampTendency(g_CharaTable[i].tendency + delta));
}

void Chara_SetClass(int16_t chara, int16_t chara_class) {
  CharaRecord* r = Chara_GetRecord(chara);
  if (!r) return;
  r->chara_class = chara_class;
  // The class_worth word keeps only the low 16 bits of the worth.
  r->class_worth = static_cast<int16_t>(Worth(chara, chara_class));  // the low word
}

void Chara_SetHp(int16_t chara, int32_t hp) {
  if (CharaRecord* r = Positive(chara)) r->hp = hp;
}

void Chara_AddHp(int16_t chara, int32_t delta) {
  CharaRecord* r = Positive(chara);
  if (!r) return;
  // The sum is taken in 64 bits so it cannot overflow, then clamped to 0..max_hp, with a negative
  // max treated as 0. For example, hp 30, max 50 and +40 give 50.
  const int64_t hp = int64_t{r->hp} + delta;
  r->hp = static_cast<int32_t>(std::clamp<int64_t>(hp, 0, std::max<int32_t>(r->max_hp, 0)));
}

int32_t Chara_GetWorth(int16_t chara) { return Worth(chara, Chara_GetClass(chara)); }

// Character 0 is worth 0 in every class.
int32_t Chara_GetClassWorth(int16_t chara, int16_t chara_class) {
  return chara == 0 ? 0 : Worth(chara, chara_class);
}

int16_t Chara_GetClassType(int16_t chara) {
  return FieldOr<CharaClassRecord>(ClassRec(chara), &CharaClassRecord::class_type, int16_t{0});
}

int16_t Chara_GetStatusLabel(int16_t chara) {
  return FieldOr<CharaClassRecord>(ClassRec(chara), &CharaClassRecord::status_label, int16_t{0});
}

int16_t Chara_GetStatusIcon(int16_t chara) {
  return FieldOr<CharaClassRecord>(ClassRec(chara), &CharaClassRecord::status_icon, int16_t{0});
}

// Returns null for character 0, for a level of 0 or less, or when the class has no growth table.
const GrowthRow* Chara_GetGrowthRow(int16_t chara, int16_t level) {
  const CharaRecord* r = Positive(chara);
  if (!r || level <= 0 || !HasGrowthTable(chara)) return nullptr;
  return Row(chara, RowOf(*r, level));
}

int32_t Chara_GetTotalCost(int16_t chara) {
  const CharaRecord* r = Positive(chara);
  if (!r || !HasGrowthTable(chara)) return -1;
  // extra_cost plus the costs of rows 1 to the level, counted from the table's start without the
  // class offset RowOf adds. The 64-bit total is clamped to the int32 range.
  int64_t total = r->extra_cost;
  for (int32_t row = 1; row <= r->level; ++row) total += Row(chara, row)->cost;
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// A character without a valid squad counts as not having acted.
int Chara_HasActed(int16_t chara) {
  const CharaRecord* r = Positive(chara);
  if (!r || r->squad < 0 || r->squad >= SQUAD_MAX) return 0;
  return g_System.saved.squads[r->squad].acted != 0 ? 1 : 0;
}

int World_IsCharaTraining(int16_t chara) {
  const CharaRecord* r = Rec(chara);
  return r && r->training != 0 ? 1 : 0;
}

// Returns the 1 or 0 that Chara_SetLevel stored from its last class-change try.
int16_t Chara_GetClassChanged(int16_t chara) {
  return chara >= 0 && chara < PARTY_CHARA_MAX ? g_System.saved.class_change[chara] : 0;
}

int16_t Chara_GetStorySkillCount() { return g_System.saved.story_skill_count; }
void Chara_DecStorySkillCount() { --g_System.saved.story_skill_count; }

// The weights are the second forms that Chara_SwitchToSecondForms puts in. For example, only flag
// 34 gives 25.
int Chara_IsHeroOrHeroine(int16_t chara) {
  if (chara == 2) return 1;
  const int16_t heroine = FlagSum(10, 4, 25, 8, 6);
  return heroine != 0 && chara == heroine ? 1 : 0;
}

// For 1, 3, 5, 7, 9 and 11, positions 16-18, 46-48 and 76-78 are closed. These match what
// Chara_GetNewSkillIndex returns for story skills at difficulty 0 to 2.
int Chara_IsSkillPosOpen(int16_t chara, int16_t pos) {
  const bool limited = chara == 1 || chara == 3 || chara == 5 || chara == 7 || chara == 9 || chara == 11;
  const bool closed = (pos >= 16 && pos <= 18) || (pos >= 46 && pos <= 48) || (pos >= 76 && pos <= 78);
  return limited && closed ? 0 : 1;
}

// ---- Skills -----------------------------------------------------------------------------------------

int16_t Chara_GetSlotListIndex(int16_t chara, int16_t tier, int16_t slot) {
  // The list index is the stored position plus the tier offset. A negative position, or an index
  // past the list, gives -1.
  const CharaRecord* r = Rec(chara);
  if (!r || !TierSlotOk(tier, slot)) return -1;
  const int index = r->skill[tier][slot] + SKILL_TIER_POSITIONS * tier;
  return r->skill[tier][slot] < 0 || index >= SKILL_LIST_ENTRIES ? -1 : static_cast<int16_t>(index);
}

// Returns -1 also when the class record is missing or names no valid skill list.
int16_t Chara_GetSlotSkill(int16_t chara, int16_t tier, int16_t slot) {
  const int16_t index = Chara_GetSlotListIndex(chara, tier, slot);
  const CharaClassRecord* c = ClassRec(chara);
  if (index < 0 || !c || c->skill_list < 0 || c->skill_list >= SKILL_LIST_MAX) return -1;
  return g_SkillListIds[c->skill_list][index];
}

// The skill is read from the slot stored as active for that tier, so an empty active slot gives
// -1.
int16_t Chara_GetActiveSkill(int16_t chara, int16_t tier) {
  const CharaRecord* r = Positive(chara);
  if (!r || tier < 0 || tier > 2) return -1;
  return Chara_GetSlotSkill(chara, tier, r->active_slot[tier]);
}

// A stored active slot outside 0..2 reads 0 uses and is ignored by the setter below.
int16_t Chara_GetActiveSkillUses(int16_t chara, int16_t tier) {
  const CharaRecord* r = Rec(chara);
  if (!r || tier < 0 || tier > 2 || !TierSlotOk(tier, r->active_slot[tier])) return 0;
  return r->uses[tier][r->active_slot[tier]];
}

void Chara_SetActiveSkillUses(int16_t chara, int16_t tier, int16_t uses) {
  CharaRecord* r = Rec(chara);
  if (!r || tier < 0 || tier > 2 || !TierSlotOk(tier, r->active_slot[tier])) return;
  r->uses[tier][r->active_slot[tier]] = uses;
}

void Chara_SetActiveSlot(int16_t chara, int16_t tier, int16_t slot) {
  CharaRecord* r = Rec(chara);
  if (r && TierSlotOk(tier, slot)) r->active_slot[tier] = slot;
}

// Positions past the tier's last one are refused. A negative position is stored and makes the slot
// read as empty.
void Chara_SetSlotSkill(int16_t chara, int16_t tier, int16_t slot, int16_t pos) {
  CharaRecord* r = Rec(chara);
  if (!r || !TierSlotOk(tier, slot) || pos > SKILL_TIER_POSITIONS - 1) return;
  r->skill[tier][slot] = pos;
  r->uses[tier][slot] = Chara_GetSkillBaseValue(Chara_GetSlotSkill(chara, tier, slot));
}

// A linear search that returns the first list entry holding the skill.
int16_t Chara_FindSkillIndex(int16_t chara, int16_t skill) {
  const CharaClassRecord* c = ClassRec(chara);
  if (!c || c->skill_list < 0 || c->skill_list >= SKILL_LIST_MAX) return -1;
  for (int e = 0; e < SKILL_LIST_ENTRIES; ++e)
    if (g_SkillListIds[c->skill_list][e] == skill) return static_cast<int16_t>(e);
  return -1;
}

// The hero and heroine get story skills first. At difficulty 1 with count 4, position 17 is
// returned. Everyone else gets the first list entry whose level equals the current level exactly.
int16_t Chara_GetNewSkillIndex(int16_t chara) {
  const int16_t count = Chara_GetStorySkillCount();
  if (count > 0 && Chara_IsHeroOrHeroine(chara)) {
    const int16_t d = System_GetDifficulty();
    switch (count) {
      case 1:
      case 4: return static_cast<int16_t>(d + 16);
      case 3: return static_cast<int16_t>(d + 46);
      case 2: return static_cast<int16_t>(d + 76);
      default: return -1;
    }
  }
  const CharaRecord* r = Rec(chara);
  const CharaClassRecord* c = ClassRec(chara);
  if (!r || !c || c->skill_list < 0 || c->skill_list >= SKILL_LIST_MAX) return -1;
  for (int e = 0; e < SKILL_LIST_ENTRIES; ++e)
    if (g_SkillListLevels[c->skill_list][e] == r->level) return static_cast<int16_t>(e);
  return -1;
}
