// Present characters placed in the player's squads, for the squad and status screens.
#pragma once
#include <cstdint>
#include <vector>

#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"

namespace test {

struct Member {
  int16_t chara, squad, slot;  // squad -1: in no squad
};

// The player's squads emptied, every record of characters 0-39 cleared and out of them, then the members made
// present (level = chara_no, hp 100 of 100, portrait and face = chara_no) and placed.
inline void MakeWorld(const std::vector<Member>& members) {
  for (int16_t q = 0; q < 6; ++q) Squad_Clear(q);
  for (int16_t c = 0; c < 40; ++c) {
    CharaRecord& r = g_CharaTable[c];
    r = CharaRecord{};
    r.chara_no = c;
    r.squad = r.slot = -1;
  }
  for (const Member& m : members) {
    CharaRecord& r = g_CharaTable[m.chara];
    r.level = m.chara;
    r.max_hp = r.hp = 100;
    r.portrait = r.face = m.chara;
    Chara_SetRosterNo(m.chara, m.chara);
    if (m.squad >= 0) Squad_SetMember(m.squad, m.slot, m.chara);
  }
}

}  // namespace test
