// Page 7's rules: which characters the roster page lists and in what order, how each
// row shows, and where a character would train.
#include <iterator>

#include "SYSTEM/system_chara.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "sim/map_menu.h"

namespace {

constexpr int16_t kMaxLevel = 99;
constexpr int16_t kNoSquadBase = 1;

// The roster's reading order: the second forms 25, 26 and 24 stand beside the
// characters they belong with. Characters 23 and 27 are never listed.
constexpr int16_t kRosterOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 25, 12,
                                    13, 26, 24, 14, 15, 16, 17, 18, 19, 20, 21, 22};

bool InSquad(int16_t chara) { return Chara_GetSquad(chara) >= 0; }

// The base a character trains at: its squad's, or base 1 outside squads; 0 when the
// squad stands on a point without a base.
int16_t HomeBase(int16_t chara) {
  if (!InSquad(chara)) return kNoSquadBase;
  return World_FindBaseAtPoint(Squad_GetPoint(Chara_GetSquad(chara)));
}

}  // namespace

void MapMenu_BuildCharaList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_CHARAS];
  rows.count = 0;
  for (int16_t c : kRosterOrder)
    if (Chara_GetRosterNo(c) != 0) rows.order[rows.count++] = static_cast<int16_t>(c - 1);
}

int16_t MapMenu_CanTrainChara(MapMenu* m, int16_t chara) {
  m->pick_base = 0;
  const CharaRecord* r = Chara_GetRecord(chara);
  if (!r) return 0;
  if (r->squad < 0) {
    m->pick_base = kNoSquadBase;
  } else {
    const int16_t base = World_FindBaseAtPoint(Squad_GetPoint(r->squad));
    if (base != 0 && !Squad_HasActed(r->squad)) m->pick_base = base;
  }
  return m->pick_base != 0 && World_HasFacilityType2(m->pick_base) && r->level < kMaxLevel ? 1 : 0;
}

MapMenuCharaLook MapMenu_GetCharaRowLook(int16_t chara) {
  const CharaRecord* r = Chara_GetRecord(chara);
  if (!r) return {{128, 255, 255}, 3, 0, 0};
  if (World_IsCharaTraining(chara)) return {{128, 128, 255}, 3, 3, 0};
  if (Chara_HasActed(chara)) return {{128, 255, 128}, 3, 2, 0};
  if (r->next_cost > World_GetMana() || r->level >= kMaxLevel) return {{255, 128, 128}, 3, 0, 0};
  const int16_t base = HomeBase(chara);
  if (base == 0) return {{255, 128, 255}, 3, 0, 0};
  if (World_HasFacilityType2(base)) return {{255, 255, 255}, 1, 0, 1};
  return {{128, 255, 255}, 3, 0, 0};
}
