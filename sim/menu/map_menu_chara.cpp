// Page 7, the roster for training: which characters it lists and in what order, how
// each row shows, where a character would train, and the name strips its rows (and
// page 9's) are cut from.
#include <algorithm>
#include <cstdio>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "screens/class_names/class_names.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build_parts.h"

using namespace map_menu_build;

namespace {

constexpr int16_t kMaxLevel = 99;
constexpr int16_t kNoSquadBase = 1;
constexpr int16_t kCaptionRoster = 0;
constexpr int16_t kRosterTitleY = 136;
constexpr int kNamesPerStrip = 9;
constexpr float kNamePitch = 26;

// The name and picture of characters 1..26: the pictures run in character order but
// for the second forms 23..26, which stand in reverse order after them.
int16_t NamePicture(int chara) {
  constexpr int16_t kSecondForms[4] = {3251, 3250, 3249, 3252};
  return chara <= 22 ? static_cast<int16_t>(3225 + chara) : kSecondForms[chara - 23];
}
int16_t CharaPicture(int chara) {
  constexpr int16_t kSecondForms[4] = {24624, 24623, 24622, 24625};
  return chara <= 22 ? static_cast<int16_t>(24599 + chara) : kSecondForms[chara - 23];
}

// The detail strings' places in panel A, where each string's right edge stands: the
// values right of their captions, the next level's beyond the ">" markers. The next
// level's column ends at 280, the right edge of the panel's inner area (308 less the
// margins' 14 on either side), so the whole table lies inside the panel.
constexpr float kValuePos[8][2] = {{238, 48},  {172, 89},  {172, 115}, {172, 139},
                                   {172, 163}, {269, 236}, {279, 334}, {279, 352}};
constexpr float kNextPos[5][2] = {{280, 48}, {274, 89}, {274, 115}, {274, 139}, {274, 163}};
constexpr float kMarkerPos[5][2] = {{254, 48}, {207, 89}, {207, 115}, {207, 139}, {207, 163}};
// Panel A's pieces of its background, placed inside the panel's margins: captions
// 1..7 (60 x 20), the cost and mana captions (46 x 16), and the dividers, one piece
// stretched to three long and two short lines.
constexpr float kCaptionSrcY[7] = {32, 52, 72, 92, 112, 152, 172};
constexpr float kCaptionPos[9][2] = {{162, 47},  {40, 88},   {40, 114},  {40, 138}, {40, 162},
                                     {158, 249}, {158, 236}, {140, 336}, {140, 354}};
constexpr float kSmallCaptionSrc[2][2] = {{140, 88}, {140, 72}};
constexpr float kDividerPos[5][2] = {{13, 78}, {13, 111}, {13, 185}, {158, 225}, {158, 287}};
constexpr float kDividerWidth[5] = {286, 286, 286, 139, 139};
// The squad pieces: the place in the squad (slot 3 for none) and squads 0..5.
constexpr float kSlotSrcX = 60, kSlotSrcY = 32, kSlotPitch = 20;
constexpr int kNoSlot = 3;
constexpr float kSquadNumberSrc[6][2] = {{140, 32}, {160, 32}, {140, 52}, {160, 52}, {140, 104}, {160, 104}};
constexpr int kValueCost = 6, kValueMana = 7;
constexpr int16_t kPanelBackground = 4;  // 24666 among the panel backgrounds
constexpr int16_t kClassSheet = 23681;

void ShowPercent(int16_t s, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(value));
  Digit_SetText(s, text);
  Digit_SetVisible(s, 1, -1);
}
void ShowNumber(int16_t s, int32_t value) {
  Digit_SetNumber(s, value);
  Digit_SetVisible(s, 1, -1);
}

float NameY(int value) { return kNamePitch * static_cast<float>(value % kNamesPerStrip); }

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

void MapMenu_BuildCharaPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  for (int16_t& strip : p.name_strip) strip = Texture_CreateBlank(256, 256, -1);
  for (int16_t& picture : p.chara_picture) picture = -1;
  p.names_loaded = 0;
  const int16_t panel = Id(m->panel.panel_a);
  p.chara_panel_picture = -1;
  p.chara_name = NewItem(panel, m->list.row_strip_slot[0], 0, 0, 152, 26, 26, 44);
  p.chara_portrait = NewItem(panel, m->panel.small_slot, 0, 0, 128, 128, 30, 216);
  p.chara_class = NewItem(panel, m->panel.panel_slot[1], 0, 0, 122, 20, 160, 264);
  const int16_t background = m->panel.panel_slot[0];
  for (int i = 0; i < 9; ++i) {
    const bool small = i >= 7;
    const float sx = small ? kSmallCaptionSrc[i - 7][0] : 0,
                sy = small ? kSmallCaptionSrc[i - 7][1] : kCaptionSrcY[i];
    p.chara_caption[i] = NewItem(panel, background, sx, sy, small ? 46 : 60, small ? 16 : 20,
                                 kCaptionPos[i][0], kCaptionPos[i][1]);
  }
  for (int i = 0; i < 5; ++i) {
    p.chara_divider[i] = NewItem(panel, background, 188, 0, 26, 4, kDividerPos[i][0], kDividerPos[i][1]);
    Window_SetItemSize(panel, Id(p.chara_divider[i]), kDividerWidth[i], 4);
  }
  p.chara_squad_slot = NewItem(panel, background, kSlotSrcX, kSlotSrcY, 80, 20, 158, 299);
  p.chara_squad_number = NewItem(panel, background, 0, 0, 20, 20, 232, 299);
  // The strings sit inside the panel's margins, as its items do.
  auto string_at = [panel](const float at[2]) { return NewInnerString(panel, at[0], at[1]); };
  for (int i = 0; i < 8; ++i) p.chara_value[i] = string_at(kValuePos[i]);
  for (int i = 0; i < 5; ++i) {
    p.chara_next[i] = string_at(kNextPos[i]);
    Digit_SetColor(p.chara_next[i], 96, 160, 255);
    Digit_SetStageMode(p.chara_next[i], 3);
    p.chara_marker[i] = string_at(kMarkerPos[i]);
    Digit_SetText(p.chara_marker[i], ">");
  }
  const int16_t list = ListWinOf(m);
  for (int v = 0; v < MAP_MENU_ROSTER; ++v)
    p.chara_row_item[v] =
        NewItem(list, m->list.row_strip_slot[v / kNamesPerStrip], 0, NameY(v), 152, 26, 0, 0);
}

void MapMenu_LoadCharaNames(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  for (int c = 1; c <= MAP_MENU_ROSTER_PICTURES; ++c) {
    const int v = c - 1;
    const int16_t name = Texture_LoadFile(NamePicture(c), -1);
    if (name >= 0) {
      const TexturePoint at{0, static_cast<int32_t>(NameY(v))};
      Texture_CopyRect(p.name_strip[v / kNamesPerStrip], at, name, TextureRect{0, 0, 151, 25});
      Texture_Release(name);
    }
    if (p.chara_picture[v] >= 0) Texture_Release(p.chara_picture[v]);
    p.chara_picture[v] = Texture_LoadFile(CharaPicture(c), -1);
  }
  if (p.chara_panel_picture >= 0) Texture_Release(p.chara_panel_picture);
  p.chara_panel_picture = Texture_LoadFile(kClassSheet, -1);
  p.names_loaded = 1;
}

void MapMenu_LinkCharaNames(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  if (!p.names_loaded) MapMenu_LoadCharaNames(m);
  const int16_t list = ListWinOf(m);
  for (int k = 0; k < 3; ++k) {
    Window_SetItemTexture(m->list.row_strip_slot[k], p.name_strip[k]);
    const int first = k * kNamesPerStrip;
    Retexture(list, p.chara_row_item + first, std::min(kNamesPerStrip, MAP_MENU_ROSTER - first),
              m->list.row_strip_slot[k]);
  }
}

void MapMenu_ShowCharaPanel(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  MapMenu_LoadPanelPictures(m);
  const int16_t panel = Id(m->panel.panel_a);
  Window_SetSize(panel, 308, 400);
  Window_SetPosition(panel, 309, 61);
  const int16_t background = m->panel.backgrounds[kPanelBackground];
  Window_SetItemTexture(m->panel.panel_slot[0], background);
  if (p.chara_panel_picture >= 0) Window_SetItemTexture(m->panel.panel_slot[1], p.chara_panel_picture);
  RetextureTo(panel, p.chara_caption, 9, background);
  RetextureTo(panel, p.chara_divider, 5, background);
  ShowItems(panel, p.chara_caption, 9, 1);
  ShowItems(panel, p.chara_divider, 5, 1);
  Window_Show(panel, 1);
}

void MapMenu_EnterCharaPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  MapMenu_ShowCaption(m, kCaptionRoster);
  MapMenu_SetHeaderBanner(m, 0);
  m->pick_chara = -1;
  m->accept_chara = 0;
  MapMenu_LinkCharaNames(m);
  const int16_t list = ListWinOf(m);
  MapMenu_BuildCharaList(m);
  const MapMenuRows& rows = m->rows[MAP_MENU_CHARAS];
  for (int16_t k = 0; k < rows.count; ++k) {
    const int16_t v = rows.order[k];
    const MapMenuCharaLook look = MapMenu_GetCharaRowLook(static_cast<int16_t>(v + 1));
    const int16_t item = Id(p.chara_row_item[v]);
    MapMenu_SetRowEnabled(m, k, 0);
    Window_SetItemColor(list, item, look.colour[0], look.colour[1], look.colour[2]);
    Window_SetItemStageMode(list, item, look.stage_mode);
    MapMenu_SetRowBadge(m, k, look.badge);
    MapMenu_SetRowEnabled(m, k, look.enabled);
  }
  ShowListWithTitle(m, kRosterTitleY);
  MapMenu_ShowCharaPanel(m);
}

void MapMenu_ShowCharaDetail(MapMenu* m, int16_t value) {
  const int16_t chara = static_cast<int16_t>(value + 1);
  if (value < 0 || value >= MAP_MENU_ROSTER) return;
  const CharaRecord* r = Chara_GetRecord(chara);
  if (!r) return;
  MapMenuPagesBlock& p = m->pages;
  const int16_t panel = Id(m->panel.panel_a);
  const int v = value;
  if (v < MAP_MENU_ROSTER_PICTURES && p.chara_picture[v] >= 0) {
    SetPiece(panel, p.chara_portrait, p.chara_picture[v], 0, 0, 128, 128);
    Window_SetItemVisible(panel, Id(p.chara_portrait), 1);
  }
  SetPiece(panel, p.chara_name, p.name_strip[v / kNamesPerStrip], 0, NameY(v), 152, 26);
  Window_SetItemVisible(panel, Id(p.chara_name), 1);
  // A class type or class without a cell on the sheet names nothing.
  float cx = 0, cy = 0;
  const bool named =
      p.chara_panel_picture >= 0 &&
      ClassName_CellOrigin(ClassName_Cell(Chara_GetClassType(chara), r->chara_class), &cx, &cy);
  if (named) SetPiece(panel, p.chara_class, p.chara_panel_picture, cx, cy, 122, 20);
  Window_SetItemVisible(panel, Id(p.chara_class), named ? 1 : 0);
  // The place in the squad, and the squad's number while it is in one of the six
  // squads that have a number piece.
  const int slot = r->squad >= 0 && r->slot >= 0 && r->slot < kNoSlot ? r->slot : kNoSlot;
  SetPiece(panel, p.chara_squad_slot, m->panel.backgrounds[kPanelBackground], kSlotSrcX,
           kSlotSrcY + kSlotPitch * static_cast<float>(slot), 80, 20);
  Window_SetItemVisible(panel, Id(p.chara_squad_slot), 1);
  const bool numbered = r->squad >= 0 && r->squad < 6;
  if (numbered)
    SetPiece(panel, p.chara_squad_number, m->panel.backgrounds[kPanelBackground],
             kSquadNumberSrc[r->squad][0], kSquadNumberSrc[r->squad][1], 20, 20);
  Window_SetItemVisible(panel, Id(p.chara_squad_number), numbered ? 1 : 0);
  ShowNumber(p.chara_value[0], r->level);
  ShowNumber(p.chara_value[1], r->max_hp);
  for (int i = 0; i < 3; ++i) ShowPercent(p.chara_value[2 + i], r->stat[i]);
  ShowNumber(p.chara_value[5], r->tendency);
  if (!ViewOnly(m)) {
    // A level past the growth table has no row to preview: the next-level column
    // stays hidden rather than showing zeros.
    const GrowthRow* next =
        r->level < kMaxLevel ? Chara_GetGrowthRow(chara, static_cast<int16_t>(r->level + 1)) : nullptr;
    const bool shown = next && next->level > 0;
    if (shown) {
      ShowNumber(p.chara_next[0], r->level + 1);
      ShowNumber(p.chara_next[1], next->max_hp);
      for (int i = 0; i < 3; ++i) ShowPercent(p.chara_next[2 + i], next->stat[i]);
    }
    for (int i = 0; i < 5; ++i) {
      if (!shown) Digit_SetVisible(p.chara_next[i], 0, -1);
      Digit_SetVisible(p.chara_marker[i], shown ? 1 : 0, -1);
    }
  }
  const int32_t cost = r->level < kMaxLevel ? r->next_cost : 0;
  ShowNumber(p.chara_value[kValueCost], cost);
  ShowNumber(p.chara_value[kValueMana], World_GetMana());
  m->accept_chara = !World_IsCharaTraining(chara) && MapMenu_CanTrainChara(m, chara) ? 1 : 0;
  if (cost > World_GetMana()) m->accept_chara = 0;
  const int16_t shown_cost = p.chara_value[kValueCost];
  const bool red = m->accept_chara == 0;
  Digit_SetColor(shown_cost, 255, red ? 0 : 255, red ? 0 : 255);
  Digit_SetStageMode(shown_cost, red ? 3 : 1);
}

void MapMenu_LeaveCharaPage(MapMenu* m) {
  MapMenuPagesBlock& p = m->pages;
  EndListPage(m, p.chara_row_item, MAP_MENU_ROSTER);
  const int16_t panel = Id(m->panel.panel_a);
  ShowItems(panel, p.chara_caption, 9, 0);
  ShowItems(panel, p.chara_divider, 5, 0);
  const uint16_t detail[] = {p.chara_name, p.chara_portrait, p.chara_class, p.chara_squad_slot,
                             p.chara_squad_number};
  ShowItems(panel, detail, 5, 0);
  for (int16_t s : p.chara_value) Digit_SetVisible(s, 0, -1);
  for (int16_t s : p.chara_next) Digit_SetVisible(s, 0, -1);
  for (int16_t s : p.chara_marker) Digit_SetVisible(s, 0, -1);
  Window_Show(panel, 0);
}

// ---- The row of page 7 ------------------------------------------------------------

namespace {

void UpdateCharaPage(MapMenu* m) {
  const int16_t value = MapMenu_RunPageList(m);
  if (value >= 0 && !ViewOnly(m) && m->accept_chara == 1) {
    m->pick_chara = value;
    MapMenu_Decide(m);
  }
}

}  // namespace

const MapMenuPageOps MAP_MENU_CHARAS_OPS = {
    .page = MAP_MENU_CHARAS,
    .list = true,
    .enter = MapMenu_EnterCharaPage,
    .leave = MapMenu_LeaveCharaPage,
    .update = UpdateCharaPage,
    .decide = [](MapMenu* m) { MapMenu_OpenPage(m, MAP_MENU_TRAINING, 0, 0); },
    .cancel = MapMenu_BackWithSquadWindow,
    .hover = MapMenu_ShowCharaDetail,
    .row_items = [](MapMenu* m) -> const uint16_t* { return m->pages.chara_row_item; },
};
