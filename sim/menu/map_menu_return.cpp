// Page 9, returning to mana: the characters 14..22 who are present, shown on the
// roster page's panel with what turning them back into mana returns to the stock.
#include "COMMON_TASK/window.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build_parts.h"
#include "sim/menu/map_menu_pages_parts.h"

using namespace map_menu_build;
using namespace map_menu_pages;

namespace {

constexpr int16_t kCaptionReturn = 8;
constexpr int16_t kReturnTitleY = 136;
constexpr int16_t kFirstReturnable = 14, kLastReturnable = 22;
constexpr int kValueCost = 6, kValueMana = 7;

bool InSquad(int16_t chara) { return Chara_GetSquad(chara) >= 0; }

}  // namespace

void MapMenu_BuildReturnList(MapMenu* m) {
  MapMenuRows& rows = m->rows[MAP_MENU_RETURN];
  rows.count = 0;
  for (int16_t c = kFirstReturnable; c <= kLastReturnable; ++c)
    if (Chara_GetRosterNo(c) != 0) rows.order[rows.count++] = static_cast<int16_t>(c - 1);
}

void MapMenu_EnterReturnPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  MapMenu_ShowCaption(m, kCaptionReturn);
  MapMenu_SetHeaderBanner(m, 1);
  m->pick_chara = -1;
  m->accept_refund = 0;
  MapMenu_LinkCharaNames(m);
  MapMenu_BuildReturnList(m);
  const MapMenuRows& rows = m->rows[MAP_MENU_RETURN];
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t v = rows.order[k];
    const auto chara = static_cast<int16_t>(v + 1);
    const Look look = InSquad(chara)                 ? Look::kGrey
                      : World_IsCharaTraining(chara) ? Look::kTraining
                                                     : Look::kOffered;
    SetRow(m, p.chara_row_item, k, v, look);
  }
  ShowListWithTitle(m, kReturnTitleY);
  MapMenu_ShowCharaPanel(m);
}

void MapMenu_ShowReturnDetail(MapMenu* m, int16_t value) {
  m->accept_refund = 0;
  if (value < kFirstReturnable - 1 || value > kLastReturnable - 1) return;
  const auto chara = static_cast<int16_t>(value + 1);
  if (!Chara_GetRecord(chara)) return;
  MapMenuPagesBlock& p = m->pages;
  // The roster page's detail draws the portrait, name, class and values; its training
  // check and next level are not this page's, so they are put back and hidden.
  const int16_t pick_base = m->pick_base, accept_chara = m->accept_chara;
  MapMenu_ShowCharaDetail(m, value);
  m->pick_base = pick_base;
  m->accept_chara = accept_chara;
  for (int i = 0; i < 5; ++i) {
    Digit_SetVisible(p.chara_next[i], 0, -1);
    Digit_SetVisible(p.chara_marker[i], 0, -1);
  }
  const int16_t cost = p.chara_value[kValueCost];
  Digit_SetNumber(cost, Chara_GetTotalCost(chara));
  Digit_SetColor(cost, 255, 255, 255);
  Digit_SetStageMode(cost, 1);
  Digit_SetNumber(p.chara_value[kValueMana], World_GetManaStock());
  m->accept_refund = !InSquad(chara) && !World_IsCharaTraining(chara) ? 1 : 0;
}

// The rows and the panel are the roster page's, and close as there.
void MapMenu_LeaveReturnPage(MapMenu* m) { MapMenu_LeaveCharaPage(m); }

// ---- The row of page 9 ------------------------------------------------------------

namespace {

constexpr int16_t kSeRefund = 253;

void UpdateReturnPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && m->accept_refund == 1) {
    m->pick_refund = value;
    MapMenu_AskConfirm(m);
  }
}

void DecideReturnPage(MapMenu* m) {
  Chara_RefundLevels(static_cast<int16_t>(m->pick_refund + 1));
  Sound_PlaySe(kSeRefund);
  World_CountCharaReturned();
  MapMenu_CloseAll(m);
}

}  // namespace

// The rows show page 7's items in this page's order.
const MapMenuPageOps MAP_MENU_RETURN_OPS = {
    .page = MAP_MENU_RETURN,
    .list = true,
    .enter = MapMenu_EnterReturnPage,
    .leave = MapMenu_LeaveReturnPage,
    .update = UpdateReturnPage,
    .decide = DecideReturnPage,
    .cancel = MapMenu_BackWithSquadWindow,
    .hover = MapMenu_ShowReturnDetail,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->pages.chara_row_item; },
};
