// Squads and the roster: members and their reverse links, player and enemy squads
// from templates, the searches of the map and the battle, the saved formation, and
// the party and roster words.
#include "SYSTEM/world/system_squad.h"

#include <array>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "host/os/text.h"
#include "platform/AppLog.h"

namespace {

// Row 1 places character 1 in slot 0; every other row places nobody.
constexpr std::array<SquadTemplate, SQUAD_TEMPLATE_MAX> MakePlayerTemplates() {
  // Built at compile time: each row's number is its index and its member words 0..2 are -1, which
  // Squad_SetMember turns into empty slots. Every other field starts at 0.
  std::array<SquadTemplate, SQUAD_TEMPLATE_MAX> rows{};
  for (size_t n = 0; n < rows.size(); ++n) {
    rows[n].number = static_cast<int16_t>(n);
    rows[n].member[0] = rows[n].member[1] = rows[n].member[2] = -1;
  }
  rows[1].member[0] = 1;
  rows[1].ai_type = 0;
  return rows;
}
// The point a squad takes when Squad_UpdateInUse finds it empty.
constexpr int16_t kEmptySquadPoint = 9;

SavedGameState& State() { return g_System.saved; }

// The squad record, or null (logged) for a number outside 0..59.
SquadRecord* At(int16_t squad) {
  if (squad >= 0 && squad < SQUAD_MAX) return &State().squads[squad];
  APP_LOG(0, "squad %d out of range: ignored.\n", squad);
  return nullptr;
}

bool SlotOk(int16_t slot) {
  if (slot >= 0 && slot < SQUAD_MEMBER_MAX) return true;
  APP_LOG(0, "squad slot %d out of range: ignored.\n", slot);
  return false;
}

CharaRecord* Member(int16_t chara) {
  // Character 0 and negative words (empty slots, template -1 entries) have no record.
  return chara > 0 && chara < CHARA_TABLE_SIZE ? &g_CharaTable[chara] : nullptr;
}

// The slot the character stands in, or false. A reverse link that the squad's member
// word does not confirm (a record never placed, a damaged one) names no slot, so a
// swap cannot overwrite a slot the character is not in.
bool PlaceOf(int16_t chara, int16_t* squad, int16_t* slot) {
  const CharaRecord* r = Member(chara);
  if (!r || r->squad < 0 || r->squad >= SQUAD_MAX || r->slot < 0 || r->slot >= SQUAD_MEMBER_MAX) return false;
  if (State().squads[r->squad].member[r->slot] != chara) return false;
  *squad = r->squad;
  *slot = r->slot;
  return true;
}

void SetPlace(int16_t chara, int16_t squad, int16_t slot) {
  // Ignored for character 0 or a number outside the table, so empty slots can be passed freely.
  if (CharaRecord* r = Member(chara)) {
    r->squad = squad;
    r->slot = slot;
  }
}

bool InUseAt(int16_t squad, int16_t point) {
  // There is no range check here; callers pass only loop indexes within 0..SQUAD_MAX - 1.
  const SquadRecord& s = State().squads[squad];
  return s.in_use == 1 && s.point == point;
}

// The party word of characters 0-26; others have none.
void SetPartyWord(int16_t chara, int16_t value) {
  if (chara >= 0 && chara < PARTY_CHARA_MAX) State().party[chara] = value;
}

// The box of an enlisting that found no room; the game then ends.
void NoRoom(const char* text) { System_ShowEndBox(text, true); }

}  // namespace

const std::array<SquadTemplate, SQUAD_TEMPLATE_MAX> PLAYER_SQUAD_TEMPLATES = MakePlayerTemplates();

// ---- Members ----------------------------------------------------------------------------------

void Squad_SetMember(int16_t squad, int16_t slot, int16_t chara) {
  // Places a character and keeps both sides linked; if he already stands elsewhere, the two
  // characters swap. With character 5 in squad 0 slot 2 and character 7 in squad 1 slot 0, setting
  // squad 1 slot 0 to 5 puts 7 in squad 0 slot 2 and 5 in squad 1 slot 0, each with matching
  // reverse links.
  SquadRecord* s = At(squad);
  if (!s || !SlotOk(slot)) return;
  const int16_t old = s->member[slot];
  const int16_t incoming = Chara_GetRosterNo(chara);  // an absent character empties the slot
  // When the slot already holds the same number, nothing changes, not even the in-use word.
  if (old == incoming) return;
  // The old occupant loses his links first; a swap below gives him new ones.
  SetPlace(old, -1, -1);
  s->member[slot] = incoming;
  if (incoming == 0) {
    Squad_UpdateInUse(squad);
    return;
  }
  int16_t from_squad = 0, from_slot = 0;
  // The incoming character's links are read here, before SetPlace overwrites them. A move within
  // the same squad swaps two of its own slots.
  if (PlaceOf(incoming, &from_squad, &from_slot)) {
    // The old occupant takes the incoming character's former place.
    State().squads[from_squad].member[from_slot] = old;
    SetPlace(old, from_squad, from_slot);
    // A squad that was empty takes the point of the squad the character came from, so the moved
    // character keeps his place on the map.
    if (s->in_use == 0) s->point = State().squads[from_squad].point;
    Squad_UpdateInUse(from_squad);
  }
  SetPlace(incoming, squad, slot);
  Squad_UpdateInUse(squad);
}

// Any member above 0 marks the squad in use; a squad with none is parked on kEmptySquadPoint.
void Squad_UpdateInUse(int16_t squad) {
  SquadRecord* s = At(squad);
  if (!s) return;
  for (int16_t m : s->member)
    if (m > 0) {
      s->in_use = 1;
      return;
    }
  s->point = kEmptySquadPoint;
  s->in_use = 0;
}

void Squad_Clear(int16_t squad) {
  SquadRecord* s = At(squad);
  if (!s) return;
  // Emptying goes through Squad_SetMember, so every member loses his reverse links. A slot already
  // empty is left alone there, so the in-use word of an already empty squad is not recomputed.
  for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) Squad_SetMember(squad, k, 0);
  s->visible = s->acted = s->ai_type = s->wait_turns = s->wait_count = 0;
  s->destination = s->retreat_point = s->retreat_wait_turns = s->retreating = 0;
  s->elite = s->chain_battle = s->battle_bgm = s->locked = 0;
  for (int16_t& w : s->slot_locked) w = 0;
  for (int16_t& w : s->cleared8) w = 0;
  // A template_no of -1 marks the squad as made from no template.
  s->template_no = -1;
}

int Squad_AddCharaToFreeSlot(int16_t squad, int16_t chara) {
  SquadRecord* s = At(squad);
  if (!s) return 0;
  for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) {
    if (squad >= 4 && k != 1) continue;  // the extra squads hold one character, in slot 1
    // Only a member word of exactly 0 counts as free.
    if (s->member[k] == 0) {
      Squad_SetMember(squad, k, chara);
      return 1;
    }
  }
  return 0;
}

// ---- Squads from templates -------------------------------------------------------------------

int16_t Squad_CreatePlayer(int16_t template_no) {
  if (template_no < 0 || template_no >= SQUAD_TEMPLATE_MAX) {
    APP_LOG(0, "player template %d out of range: no squad made.\n", template_no);
    return -1;
  }
  const SquadTemplate& t = PLAYER_SQUAD_TEMPLATES[static_cast<size_t>(template_no)];
  // The first player squad not in use is filled. Every slot is written, so template entries of -1
  // empty their slots. Fields other than the AI type and destination keep what they had.
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q) {
    SquadRecord& s = State().squads[q];
    if (s.in_use == 1) continue;
    for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) Squad_SetMember(q, k, t.member[k]);
    s.ai_type = t.ai_type;
    s.destination = t.destination;
    return q;
  }
  return -1;
}

int16_t Squad_CreateEnemy(int16_t template_no) {
  // An in-use enemy squad already made from this template is returned as is, so asking twice for
  // one template yields one squad.
  for (int16_t q = PLAYER_SQUAD_MAX; q < SQUAD_MAX; ++q)
    if (State().squads[q].in_use == 1 && State().squads[q].template_no == template_no) return q;
  int16_t q = PLAYER_SQUAD_MAX;
  while (q < SQUAD_MAX && State().squads[q].in_use == 1) ++q;
  if (q == SQUAD_MAX) {
    // The box is shown with false, unlike NoRoom, and -1 is returned.
    System_ShowEndBox(SJ("部隊が一杯で敵が作れません"), false);
    return -1;
  }
  // Clearing first resets the words that the template does not set.
  Squad_Clear(q);
  SquadRecord& s = State().squads[q];
  s.template_no = template_no;
  SquadTemplate t;
  Squad_ReadTemplate(template_no, &t);
  // A beaten enemy comes back fresh.
  for (int16_t m : t.member)
    if (m > 0 && Chara_GetRosterNo(m) == 0) {
      Chara_InitFromBase(m);
      // The roster number must be non-zero here, since Squad_SetMember places a character only
      // through Chara_GetRosterNo.
      Chara_SetRosterNo(m, m);
    }
  for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) Squad_SetMember(q, k, t.member[k]);
  s.acted = 0;
  s.ai_type = t.ai_type;
  s.destination = t.destination;
  s.retreat_point = t.retreat_destination;
  s.retreat_wait_turns = t.retreat_wait_turns;
  s.wait_turns = t.wait_turns;
  s.battle_bgm = t.battle_bgm;
  s.elite = t.elite;
  s.chain_battle = t.chain_battle;
  s.wait_count = 0;
  s.retreating = 0;
  return q;
}

int32_t Squad_GetTemplateWorth(int16_t template_no) {
  SquadTemplate t;
  Squad_ReadTemplate(template_no, &t);
  // The worth is summed in 64 bits and cut to 32 on return. Template entries of 0 or below add
  // nothing.
  int64_t worth = 0;
  for (int16_t m : t.member)
    if (m > 0) worth += Chara_GetClassWorth(m, Chara_GetClass(m));
  return static_cast<int32_t>(worth);
}

// ---- Searches -------------------------------------------------------------------------------

int16_t Squad_FindByTemplate(int16_t template_no) {
  // in_use is not checked here, so a squad emptied without Squad_Clear still matches its old
  // template.
  for (int16_t q = PLAYER_SQUAD_MAX; q < SQUAD_MAX; ++q)
    if (State().squads[q].template_no == template_no) return q;
  return -1;
}

int16_t Squad_FindPlayerAt(int16_t point) {
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q)
    if (InUseAt(q, point)) return q;
  return -1;
}

int16_t Squad_FindEnemyAt(int16_t point) {
  // The search runs in two passes, so a visible squad on the point wins over a hidden one. A squad
  // whose visible word is neither 1 nor 0 is never found.
  for (const int16_t visible : {1, 0})
    for (int16_t q = PLAYER_SQUAD_MAX; q < SQUAD_MAX; ++q)
      if (InUseAt(q, point) && State().squads[q].visible == visible) return q;
  return -1;
}

int Squad_AnyAtPoint(int16_t point, int16_t enemy) {
  // enemy 0 searches the player squads; any other value searches the enemy squads.
  const int16_t first = enemy == 0 ? 0 : PLAYER_SQUAD_MAX;
  const int16_t end = enemy == 0 ? PLAYER_SQUAD_MAX : SQUAD_MAX;
  for (int16_t q = first; q < end; ++q)
    if (InUseAt(q, point)) return 1;
  return 0;
}

int Squad_IsAtPoint(int16_t squad, int16_t point) {
  const SquadRecord* s = At(squad);
  return s && s->in_use == 1 && s->point == point ? 1 : 0;
}

int Squad_IsInUse(int16_t squad) {
  const SquadRecord* s = At(squad);
  return s && s->in_use == 1 ? 1 : 0;
}

int Squad_CountMembers(int16_t squad) {
  const SquadRecord* s = At(squad);
  if (!s || s->in_use != 1) return 0;
  int n = 0;
  for (int16_t m : s->member) n += m > 0 ? 1 : 0;
  return n;
}

int16_t Squad_GetFaction(int16_t squad) {
  const SquadRecord* s = At(squad);
  if (!s) return -1;
  for (int16_t m : s->member)
    if (m > 0) return Chara_GetFaction(m);
  return -1;
}

int Squad_IsWaitOver(int16_t squad) {
  const SquadRecord* s = At(squad);
  if (!s) return 0;
  // The bound is the retreat wait while retreating, and the normal wait otherwise. With wait_turns
  // 2, counts 0 and 1 give 0 and a count of 2 gives 1.
  return s->wait_count >= (s->retreating ? s->retreat_wait_turns : s->wait_turns) ? 1 : 0;
}

// The count stops at wait_turns, whatever the retreat wait; with wait_turns 3, a count of 3 stays
// 3.
void Squad_TickWait(int16_t squad) {
  if (SquadRecord* s = At(squad))
    s->wait_count =
        static_cast<int16_t>(s->wait_count + 1 > s->wait_turns ? s->wait_turns : s->wait_count + 1);
}

// A missing squad counts as out of attacks.
int Squad_IsOutOfAttacks(int16_t squad) {
  const SquadRecord* s = At(squad);
  if (!s) return 1;
  int a = 0;
  int16_t b_skill = -1, b_uses = 0;
  const int16_t middle = s->member[1];
  // A boss in slot 1 supplies all three values below. Otherwise slot 0 supplies a, and slot 2
  // supplies b_skill and b_uses.
  if (middle > 0 && Chara_IsBoss(middle)) {
    a = Chara_GetActiveSkillUses(middle, 0);
    b_skill = Chara_GetActiveSkill(middle, 2);
    b_uses = Chara_GetActiveSkillUses(middle, 2);
  } else {
    if (s->member[0] > 0) a = Chara_GetActiveSkillUses(s->member[0], 0);
    if (s->member[2] > 0) {
      b_skill = Chara_GetActiveSkill(s->member[2], 2);
      b_uses = Chara_GetActiveSkillUses(s->member[2], 2);
    }
  }
  // Any remaining a uses mean the squad can still attack. Failing that, it can attack only if b
  // has uses, a non-zero percent and a kind in 6..10.
  if (a != 0) return 0;
  if (b_uses == 0) return 1;
  if (Chara_GetSkillPercent(b_skill, nullptr) == 0) return 1;
  const int16_t kind = Chara_GetSkillKind(b_skill);
  return kind >= 6 && kind <= 10 ? 0 : 1;
}

void Squad_RecoverMembers(int16_t squad) {
  const SquadRecord* s = At(squad);
  if (!s) return;
  for (int16_t m : s->member) {
    CharaRecord* r = Member(m);
    if (!r) continue;
    // Half of max HP is added (integer division), and each of the nine use counts is reset to its
    // skill's base value.
    Chara_AddHp(m, r->max_hp / 2);
    for (int16_t t = 0; t < 3; ++t)
      for (int16_t k = 0; k < 3; ++k) r->uses[t][k] = Chara_GetSkillBaseValue(Chara_GetSlotSkill(m, t, k));
  }
}

void Squad_SetMembersLevel(int16_t squad, int16_t level, int16_t relative) {
  const SquadRecord* s = At(squad);
  if (!s) return;
  for (int16_t m : s->member) {
    if (m <= 0) continue;
    // A non-zero relative adds level to each member's current level, so 3 on level 10 gives 13;
    // zero sets the level outright. Skills are then re-initialised for the new level.
    const int16_t target = static_cast<int16_t>(relative != 0 ? Chara_GetLevel(m) + level : level);
    Chara_SetLevel(m, target, 0);
    Chara_InitSkills(m, target, nullptr);
  }
}

// ---- Formation ------------------------------------------------------------------------------

void Squad_SaveFormation() {
  SavedGameState& g = State();
  // The layout is every slot of squads 0..3 in order, then slot 1 of squad 4, then slot 1 of squad
  // 5. Points are kept for every player squad.
  int w = 0;
  for (int q = 0; q < 4; ++q)
    for (int k = 0; k < SQUAD_MEMBER_MAX; ++k) g.saved_formation_members[w++] = g.squads[q].member[k];
  g.saved_formation_members[w++] = g.squads[4].member[1];
  g.saved_formation_members[w] = g.squads[5].member[1];
  for (int q = 0; q < PLAYER_SQUAD_MAX; ++q) g.saved_formation_points[q] = g.squads[q].point;
}

void Squad_RestoreFormation() {
  SavedGameState& g = State();
  int w = 0;
  // Restoring through Squad_SetMember rebuilds the reverse links and the in-use words.
  for (int16_t q = 0; q < 4; ++q)
    for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) Squad_SetMember(q, k, g.saved_formation_members[w++]);
  Squad_SetMember(4, 1, g.saved_formation_members[w++]);
  Squad_SetMember(5, 1, g.saved_formation_members[w]);
  // Points are written last because the member changes above can move them: an emptied squad is
  // parked, and a refilled one copies a point.
  for (int q = 0; q < PLAYER_SQUAD_MAX; ++q) g.squads[q].point = g.saved_formation_points[q];
}

// ---- Party and roster --------------------------------------------------------------------------

void Squad_RemoveChara(int16_t chara) {
  int16_t squad = 0, slot = 0;
  // Nothing happens unless the squad's member word confirms the character's links.
  if (PlaceOf(chara, &squad, &slot)) Squad_SetMember(squad, slot, 0);
}

void Squad_RemoveCharas14To22() {
  // Only squads 0..3 are scanned, so characters 14..22 standing in squad 4 or 5 stay.
  for (int16_t q = 0; q < 4; ++q)
    for (int16_t k = 0; k < SQUAD_MEMBER_MAX; ++k) {
      const int16_t m = State().squads[q].member[k];
      if (m >= 14 && m <= 22) Squad_SetMember(q, k, 0);
    }
}

void Squad_DismissChara(int16_t chara) {
  Squad_RemoveChara(chara);
  SetPartyWord(chara, 0);
  // A roster number of 0 makes later Squad_SetMember calls with this character empty the slot
  // instead.
  Chara_SetRosterNo(chara, 0);
}

void Squad_EnlistChara(int16_t chara) {
  SetPartyWord(chara, 1);
  // The roster number is set to the character's own number, which Squad_SetMember then places.
  Chara_SetRosterNo(chara, chara);
}

int16_t Squad_IsCharaEnlisted(int16_t chara) {
  return chara >= 0 && chara < PARTY_CHARA_MAX ? State().party[chara] : 0;
}

void Squad_EnlistCharaToSquad(int16_t chara, int16_t squad) {
  // Enlisting first gives the character a roster number; without it, the slot would be filled with
  // 0.
  Squad_EnlistChara(chara);
  // A character who already stands in a player squad (the one asked for, or any for -1)
  // stays there: a free slot elsewhere would take him out of his squad and leave a gap.
  const int16_t own = Chara_GetSquad(chara);
  if (own >= 0 && own < PLAYER_SQUAD_MAX && (squad == -1 || squad == own)) return;
  if (squad != -1) {
    // For a squad number of 4 or above, only slot 1 is tried.
    if (!Squad_AddCharaToFreeSlot(squad, chara)) NoRoom(SJ("特定部隊へのキャラ追加で、空きがありません"));
    return;
  }
  for (int16_t q = 0; q < PLAYER_SQUAD_MAX; ++q)
    if (Squad_AddCharaToFreeSlot(q, chara)) return;
  NoRoom(SJ("自動部隊キャラ追加で、空きがありません"));
}

int16_t Chara_GetRosterNo(int16_t chara) {
  // Gives 0 for character 0 or any number outside the table, which Squad_SetMember reads as an
  // empty slot.
  return chara >= 1 && chara < CHARA_TABLE_SIZE ? State().roster[chara] : 0;
}

void Chara_SetRosterNo(int16_t chara, int16_t value) {
  // Character 0 can be written here, though the getter never reads it.
  if (chara >= 0 && chara < CHARA_TABLE_SIZE) State().roster[chara] = value;
}

int16_t Squad_GetLastMover() { return State().last_mover; }
void Squad_SetLastMover(int16_t squad) { State().last_mover = squad; }

// ---- Plain fields ------------------------------------------------------------------------------

#define SQUAD_GETTER(name, field)     \
  int16_t name(int16_t squad) {       \
    const SquadRecord* s = At(squad); \
    return s ? s->field : 0;          \
  }
#define SQUAD_SETTER(name, field)                     \
  void name(int16_t squad, int16_t value) {           \
    if (SquadRecord* s = At(squad)) s->field = value; \
  }
// Every getter gives 0 for a squad out of range and every setter does nothing; At logs both.
SQUAD_GETTER(Squad_GetPoint, point)
SQUAD_SETTER(Squad_SetPoint, point)
SQUAD_GETTER(Squad_IsVisible, visible)
SQUAD_SETTER(Squad_SetVisible, visible)
SQUAD_GETTER(Squad_HasActed, acted)
SQUAD_SETTER(Squad_SetActed, acted)
SQUAD_GETTER(Squad_GetAiType, ai_type)
SQUAD_SETTER(Squad_SetAiType, ai_type)
SQUAD_SETTER(Squad_SetWaitTurns, wait_turns)
SQUAD_SETTER(Squad_SetWaitCounter, wait_count)
SQUAD_GETTER(Squad_GetTemplate, template_no)
SQUAD_GETTER(Squad_GetDestination, destination)
SQUAD_SETTER(Squad_SetDestination, destination)
SQUAD_GETTER(Squad_GetRetreatDestination, retreat_point)
SQUAD_SETTER(Squad_SetRetreatDestination, retreat_point)
SQUAD_SETTER(Squad_SetRetreating, retreating)
SQUAD_GETTER(Squad_IsElite, elite)
SQUAD_SETTER(Squad_SetElite, elite)
SQUAD_GETTER(Squad_GetChainBattle, chain_battle)
SQUAD_SETTER(Squad_SetChainBattle, chain_battle)
SQUAD_GETTER(Squad_GetBattleBgm, battle_bgm)
SQUAD_GETTER(Squad_IsLocked, locked)
SQUAD_SETTER(Squad_SetLocked, locked)
#undef SQUAD_GETTER
#undef SQUAD_SETTER

int16_t Squad_GetMember(int16_t squad, int16_t slot) {
  const SquadRecord* s = At(squad);
  // A slot out of range is logged and gives 0.
  return s && SlotOk(slot) ? s->member[slot] : 0;
}

int16_t Squad_IsSlotLocked(int16_t squad, int16_t slot) {
  const SquadRecord* s = At(squad);
  return s && SlotOk(slot) ? s->slot_locked[slot] : 0;
}

void Squad_SetSlotLocked(int16_t squad, int16_t slot, int16_t flag) {
  SquadRecord* s = At(squad);
  if (s && SlotOk(slot)) s->slot_locked[slot] = flag;
}
