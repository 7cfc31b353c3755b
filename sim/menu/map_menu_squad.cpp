// The squad windows before a battle (two windows side by side, the player's squad
// with its tabs and buttons on the left, the enemy's on the right), the same left
// window as the squad window that follows the pointer on the map, the squad shortcut
// buttons of page 1, and the overview of the point under the pointer.
#include "sim/menu/map_menu_squad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "platform/ScanCodes.h"
#include "sim/map_scene.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_build_parts.h"
#include "sim/menu/map_menu_squad_art.h"

namespace {

// One past the last row, so it can never be mistaken for a row index.
constexpr int16_t kNoRow = SQUAD_WINDOW_ROWS;
// kExtraH is added to the left window's height while the extra squads are open.
constexpr float kWindowW = 276, kWindowH = 400, kExtraH = 21;
// Six tabs: four on the line at y 336, the fifth and sixth under the first two at y 356.
constexpr float kTabX[SQUAD_EDIT_TABS] = {30, 82, 134, 186, 30, 82};
constexpr float kTabY[SQUAD_EDIT_TABS] = {336, 336, 336, 336, 356, 356};
// Screen points the keyboard warps to on the tab row; only the first four tabs have one, so left
// and right never reach tabs 4 and 5.
constexpr int16_t kTabKeyX[4] = {52, 105, 158, 211};
constexpr int16_t kTabKeyY = 400;
constexpr float kShortcutFrame[SQUAD_SHORTCUTS][2] = {{22, 24}, {100, 24}, {22, 54}, {100, 54}};
constexpr float kShortcutMark[SQUAD_SHORTCUTS][2] = {{76, 33}, {92, 33}, {76, 46}, {92, 46}};
// kPicked marks the row a pick started from; kGrey also greys the status button and an acted
// squad's frame.
constexpr SquadTint kWhite = {255, 255, 255}, kPicked = {0, 64, 128}, kGrey = {128, 128, 128};

using map_menu_build::Id;
MapMenuSquadBlock& B(MapMenu* m) { return m->squad; }
SquadWindow& Win(MapMenu* m, int16_t w) { return m->squad.windows[w]; }
int16_t WinNo(const SquadWindow& sw) { return Id(sw.window); }

// ValidSquad accepts any map unit, PlayerSquad only the player's, and only squads 0..3 may have
// members swapped.
bool ValidSquad(int16_t squad) { return squad >= 0 && squad < MAP_UNIT_MAX; }
bool PlayerSquad(int16_t squad) { return squad >= 0 && squad < MAP_PLAYER_SQUADS; }
bool Reorderable(int16_t squad) { return squad >= 0 && squad < 4; }
// Null for -1 and anything at or past SKILL_MAX, which makes WriteSkill stop before touching the
// row's items.
const SkillRecord* Skill(int16_t skill) {
  return skill >= 0 && skill < SKILL_MAX ? &g_SkillRecords[skill] : nullptr;
}

uint16_t MakeItem(int16_t win, int16_t slot, const MapMenuArtRect& r) {
  return static_cast<uint16_t>(Window_CreateItem(win, slot, r.x, r.y, r.width, r.height, 0));
}

// Strings are created hidden; the row and overview code shows them as their data is written.
int16_t MakeString(int16_t win, const char* text, int16_t align) {
  const int16_t s = Digit_Create(text, 1);
  Digit_AttachToWindow(win, s);
  Digit_SetAlign(s, align);
  Digit_SetVisible(s, 0, -1);
  return s;
}

void Tint(int16_t win, uint16_t item, SquadTint c) { Window_SetItemColor(win, Id(item), c.r, c.g, c.b); }
void Show(int16_t win, uint16_t item, bool on) { Window_SetItemVisible(win, Id(item), on ? 1 : 0); }
void Place(int16_t win, uint16_t item, float x, float y) { Window_SetItemPosition(win, Id(item), x, y); }
void ShowString(int16_t s, bool on) { Digit_SetVisible(s, on ? 1 : 0, -1); }

// The pointer position is narrowed to 16 bits before the hit test.
bool PointerOn(int16_t win, uint16_t item) {
  const int32_t* p = Key_GetMousePos();
  return Window_HitTestItem(win, Id(item), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])) != 0;
}
// A decide click, or the Return key released.
bool Decided() { return Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN); }
bool Cancelled() { return Key_CheckClick(CLICK_CANCEL) != 0; }  // a right click or Escape

// A picture's top-left `w` x `h` copied into the member texture; a picture that is
// missing leaves the cell as it was.
void CopyPicture(int16_t dst, int16_t picture, int16_t sx, int16_t sy, int16_t w, int16_t h, int32_t x,
                 int32_t y) {
  // Each call reads the picture afresh and releases it after the copy, so repeated fills read the
  // same files again.
  const int16_t t = Texture_LoadFile(picture, -1);
  if (t < 0) return;
  Texture_CopyRect(dst, {x, y}, t, {sx, sy, static_cast<int16_t>(sx + w), static_cast<int16_t>(sy + h)});
  Texture_Release(t);
}

// The member texture's skill icon cell k.
MapMenuArtRect IconCell(int16_t k) {
  // Two cells per line of the member texture: k 0 is at (0, SQUAD_ICON_Y), k 1 at (SQUAD_ICON_W,
  // SQUAD_ICON_Y), k 2 at (0, SQUAD_ICON_Y + SQUAD_ICON_H). Cells 0..8 hold the left window's
  // three tiers of three members, cells 9..11 the right window's row skills.
  return {static_cast<int16_t>((k % 2) * SQUAD_ICON_W),
          static_cast<int16_t>((k / 2) * SQUAD_ICON_H + SQUAD_ICON_Y), SQUAD_ICON_W, SQUAD_ICON_H};
}
void DrawSkillIcon(MapMenu* m, int16_t skill, int16_t k) {
  // A member without a skill in that tier leaves the cell's earlier picture in place.
  if (skill < 0) return;
  const MapMenuArtRect c = IconCell(k);
  CopyPicture(B(m).member_texture, static_cast<int16_t>(SQUAD_SKILL_ICON_PICTURE + Chara_GetSkillIcon(skill)),
              0, 0, c.width, c.height, c.x, c.y);
}

// The skill a row details: the member's own tier, or the boss's tier in the boss layout.
int16_t SkillOfRow(int16_t chara, int16_t tier) {
  // An empty row (chara 0) gives -1, which makes WriteSkill return early and the row's skill items
  // stay hidden.
  return chara > 0 ? Chara_GetActiveSkill(chara, tier) : int16_t{-1};
}

// ---- Building -------------------------------------------------------------------

void BuildRow(MapMenu* m, SquadWindow& sw, int16_t w, int16_t r) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = WinNo(sw);
  SquadWindowRow& row = sw.rows[r];
  row.chara_no = 0;
  row.skill = -1;
  row.frame = MakeItem(win, b.sheet_slot[0], SQUAD_ART_ROW_FRAME);
  for (int e = 0; e < 2; ++e) row.edge[e] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_EDGE[e]);
  for (int k = 0; k < 3; ++k) row.small[k] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_SMALL[k]);
  row.name_plate = MakeItem(win, b.member_slot,
                            {static_cast<int16_t>(SQUAD_NAME_W * w), static_cast<int16_t>(SQUAD_NAME_H * r),
                             SQUAD_NAME_W, SQUAD_NAME_H});
  row.face_plate =
      MakeItem(win, b.member_slot,
               {SQUAD_FACE_X, static_cast<int16_t>(SQUAD_FACE_H * (r + 3 * w)), SQUAD_FACE_W, SQUAD_FACE_H});
  row.attribute = MakeItem(
      win, b.sheet_slot[1],
      {SQUAD_ART_ATTRIBUTE_X, SQUAD_ART_ATTRIBUTE_Y, SQUAD_ART_ATTRIBUTE_SIZE, SQUAD_ART_ATTRIBUTE_SIZE});
  row.skill_item = MakeItem(win, b.member_slot, IconCell(0));
  row.kind_item = MakeItem(win, b.kind_slot, {0, 0, SQUAD_KIND_W, SQUAD_KIND_H});
  row.highlight = MakeItem(win, b.sheet_slot[0], SQUAD_ART_WHITE);
  Window_SetItemSize(win, Id(row.highlight), SQUAD_ART_ROW_FRAME.width, SQUAD_ART_ROW_FRAME.height);
  Window_SetItemBlend(win, Id(row.highlight), 2);
  Window_SetItemAlpha(win, Id(row.highlight), 128);
  // Strings 0, 1, 3 and 4 become level, hit points, maximum hit points and tendency; the "/" in
  // between is the only one with align 0.
  const char* numbers[5] = {"0", "0", "/", "0", "0"};
  for (int k = 0; k < 5; ++k) row.number[k] = MakeString(win, numbers[k], k == 2 ? 0 : 1);
  // Uses left, "/", maximum uses, battle uses, percent text and tendency change, filled in that
  // order by WriteSkill.
  const char* texts[6] = {"0", "/", "0", "0", "---", "---"};
  for (int k = 0; k < 6; ++k) row.skill_text[k] = MakeString(win, texts[k], k == 1 ? 0 : 1);
}

// Builds one hidden squad window with its header part, boss frame (given its own height), three
// rows and label; squad -1 means the window shows nothing yet.
void BuildSquadWindow(MapMenu* m, int16_t w, float x, float y) {
  MapMenuSquadBlock& b = B(m);
  SquadWindow& sw = Win(m, w);
  const int16_t win = Window_Create();
  sw.window = static_cast<uint16_t>(win);
  sw.squad = -1;
  Window_SetSize(win, kWindowW, kWindowH);
  Window_SetPosition(win, x, y);
  Window_SetMargins(win, 16, 16, 16, 16);
  const MapMenuArtRect& h = SQUAD_ART_HEADER[0];
  sw.header_part =
      Window_AddPart(win, 7, {0, -8}, {static_cast<float>(h.width), static_cast<float>(h.height)},
                     {static_cast<float>(h.x), static_cast<float>(h.y)}, b.sheet_slot[0]);
  sw.boss_frame = MakeItem(win, b.sheet_slot[1], SQUAD_ART_BOSS_FRAME);
  Window_SetItemSize(win, Id(sw.boss_frame), SQUAD_ART_BOSS_FRAME.width, SQUAD_BOSS_FRAME_HEIGHT);
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) BuildRow(m, sw, w, r);
  b.label[w] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_LABEL[0]);
  Window_Show(win, 0);
}

// The edit controls live only in the left window. Each button has a plain image [0] and a lit one
// [1] in blend mode 3 that SquadEdit_GetButton shows under the pointer.
void BuildEditControls(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = WinNo(Win(m, 0));
  for (int k = 0; k < 2; ++k) {
    b.start_button[k] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_START[k]);
    b.withdraw_button[k] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_WITHDRAW[k]);
  }
  for (uint16_t lit : {b.start_button[1], b.withdraw_button[1]}) Window_SetItemBlend(win, Id(lit), 3);
  for (int16_t t = 0; t < SQUAD_EDIT_TABS; ++t) {
    b.tab_frame[t] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_TAB_FRAME[0]);
    b.tab_lit[t] = MakeItem(win, b.sheet_slot[0], SQUAD_ART_TAB_FRAME[1]);
    // Tab labels come from a grid three wide of 43 x 18 pieces: tab 4 takes the piece at
    // SQUAD_ART_TAB_LABEL_X + 43, SQUAD_ART_TAB_LABEL_Y + 18.
    b.tab_label[t] = MakeItem(win, b.sheet_slot[0],
                              {static_cast<int16_t>(SQUAD_ART_TAB_LABEL_X + 43 * (t % 3)),
                               static_cast<int16_t>(SQUAD_ART_TAB_LABEL_Y + 18 * (t / 3)), 43, 18});
    Place(win, b.tab_frame[t], kTabX[t], kTabY[t]);
    Place(win, b.tab_lit[t], kTabX[t], kTabY[t]);
    Place(win, b.tab_label[t], kTabX[t] + 4, kTabY[t] + 2);
  }
  const MapMenuArtRect* s = SQUAD_ART_STATUS;
  b.status_button = MakeItem(win, b.sheet_slot[0], s[0]);
  b.status_highlight = MakeItem(win, b.sheet_slot[0], s[1]);
  Window_SetItemBlend(win, Id(b.status_highlight), 3);
}

// Declared here because SquadEdit_Build calls it, while its definition sits with the point
// overview below.
void BuildOverview(MapMenu* m);

// ---- Filling --------------------------------------------------------------------

void WriteNumbers(SquadWindowRow& row, const CharaRecord* c) {
  Digit_SetNumber(row.number[0], c->level);
  Digit_SetNumber(row.number[1], c->hp);
  Digit_SetNumber(row.number[3], c->max_hp);
  Digit_SetNumber(row.number[4], c->tendency);
  // The hit points alone are tinted by how full they are.
  const SquadTint t = SquadEdit_HpTint(c->hp, c->max_hp);
  Digit_SetColor(row.number[1], t.r, t.g, t.b);
}

// Records the row's skill, then, if it has a record, points the skill item at its icon cell, the
// kind item at its kind icon and writes the five numbers and texts. Kind icons lie in columns of
// 12, 64 x 20 each: icon 13 is at 64, 20.
void WriteSkill(MapMenu* m, int16_t w, SquadWindowRow& row, int16_t chara, int16_t tier, int16_t cell) {
  SquadWindow& sw = Win(m, w);
  const int16_t win = WinNo(sw);
  row.skill = SkillOfRow(chara, tier);
  const SkillRecord* s = Skill(row.skill);
  if (!s) return;
  const MapMenuArtRect c = IconCell(cell);
  Window_SetItemRect(win, Id(row.skill_item), B(m).member_slot, c.x, c.y, c.width, c.height);
  const int16_t i = SquadEdit_GetKindIcon(row.skill);
  Window_SetItemRect(win, Id(row.kind_item), B(m).kind_slot, static_cast<float>(64 * (i / 12)),
                     static_cast<float>(20 * (i % 12)), SQUAD_KIND_W, SQUAD_KIND_H);
  Digit_SetNumber(row.skill_text[0], Chara_GetActiveSkillUses(chara, tier));
  Digit_SetNumber(row.skill_text[2], s->max_uses);
  Digit_SetNumber(row.skill_text[3], s->battle_uses);
  char text[16];
  SquadEdit_PercentText(row.skill, text);
  Digit_SetText(row.skill_text[4], text);
  SquadEdit_SignedText(s->tendency_change, text);
  Digit_SetText(row.skill_text[5], text);
  SquadEdit_ColourSkill(m, w, row.skill_item, chara, row.skill);
}

// Fills window w from a squad: an invalid squad leaves all members 0 and every row hidden. Plates
// are composed into the member texture, the left window draws all three tiers of each member, then
// each row gets its skill, and the slot is re-pointed last so its copy holds the new plates.
void FillWindow(MapMenu* m, int16_t w, int16_t squad, int16_t plate) {
  MapMenuSquadBlock& b = B(m);
  SquadWindow& sw = Win(m, w);
  const int16_t win = WinNo(sw);
  sw.squad = ValidSquad(squad) ? squad : int16_t{-1};
  int16_t members[SQUAD_WINDOW_ROWS] = {0, 0, 0};
  if (sw.squad >= 0)
    for (int16_t k = 0; k < SQUAD_WINDOW_ROWS; ++k) members[k] = Squad_GetMember(sw.squad, k);
  // Plate 0 takes header art 0, any other plate art 1.
  const MapMenuArtRect& h = SQUAD_ART_HEADER[plate == 0 ? 0 : 1];
  Window_SetPartRect(win, sw.header_part, {static_cast<float>(h.width), static_cast<float>(h.height)},
                     {static_cast<float>(h.x), static_cast<float>(h.y)}, b.sheet_slot[0]);
  // The boss layout is chosen only from the second member.
  sw.boss = members[1] > 0 && Chara_IsBoss(members[1]) ? 1 : 0;
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) {
    SquadWindowRow& row = sw.rows[r];
    row.chara_no = members[r];
    row.skill = -1;
    const int16_t chara = members[r];
    if (chara > 0) {
      if (const CharaRecord* c = Chara_GetRecord(chara)) WriteNumbers(row, c);
      CopyPicture(b.member_texture, static_cast<int16_t>(SQUAD_NAME_PLATE_PICTURE + Chara_GetPortrait(chara)),
                  0, 0, SQUAD_NAME_W, SQUAD_NAME_H, SQUAD_NAME_W * w, SQUAD_NAME_H * r);
      CopyPicture(b.member_texture, static_cast<int16_t>(SQUAD_FACE_PLATE_PICTURE + Chara_GetFace(chara)), 0,
                  0, SQUAD_FACE_W, SQUAD_FACE_H, SQUAD_FACE_X, SQUAD_FACE_H * (r + 3 * w));
      // The attribute is clamped to 1..SQUAD_ART_ATTRIBUTES so that a value out of range picks an
      // edge cell of the strip rather than one past it.
      const int16_t a = std::clamp<int16_t>(Chara_GetAttribute(chara), 1, SQUAD_ART_ATTRIBUTES);
      Window_SetItemRect(win, Id(row.attribute), b.sheet_slot[1],
                         static_cast<float>(SQUAD_ART_ATTRIBUTE_X + SQUAD_ART_ATTRIBUTE_SIZE * (a - 1)),
                         SQUAD_ART_ATTRIBUTE_Y, SQUAD_ART_ATTRIBUTE_SIZE, SQUAD_ART_ATTRIBUTE_SIZE);
      // Only the left window pre-draws every tier; the right window draws its single row skill in
      // the loop below.
      if (w == 0)
        for (int16_t t = 0; t < 3; ++t)
          DrawSkillIcon(m, Chara_GetActiveSkill(chara, t), static_cast<int16_t>(3 * r + t));
    }
  }
  // The row skills: each member's own tier, or the boss's three tiers in its layout.
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) {
    // Row r shows tier r. In the left window the cell is the one pre-drawn above: normally 3r + r
    // (row 1 uses cell 4, member 1's tier 1), in the boss layout 3 + r (the boss's tiers); the
    // right window uses cell 9 + r and draws it now.
    const int16_t chara = sw.boss ? members[1] : members[r];
    const int16_t slot = sw.boss ? int16_t{1} : r;
    const int16_t cell = w == 0 ? static_cast<int16_t>(3 * slot + r) : static_cast<int16_t>(9 + r);
    if (w != 0) DrawSkillIcon(m, SkillOfRow(chara, r), cell);
    WriteSkill(m, w, sw.rows[r], chara, r, cell);
  }
  // Rows show only for a member above 0.
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) SquadEdit_ShowMemberRow(m, w, r, members[r] > 0 ? 1 : 0);
  Show(win, sw.boss_frame, sw.boss != 0);
  // Items draw a copy of the member texture: the copy takes the plates just composed.
  Window_SetItemTexture(b.member_slot, b.member_texture);
}

// Items of a row in the row frame's place; the boss layout puts the boss's items in
// the first row's place and its skill lines 42 pixels apart under them.
void LayoutRow(SquadWindow& sw, int16_t r, float x, float y) {
  // Places one row's items from the window origin; in the boss layout row 1 takes row 0's line so
  // the boss's items sit in the first row's place, and the skill items of every row move to the
  // boss's skill lines.
  const int16_t win = WinNo(sw);
  SquadWindowRow& row = sw.rows[r];
  const float ox = x + SQUAD_ROW_X;
  const float oy = y + SQUAD_ROW_Y + SQUAD_ROW_STEP * (sw.boss && r == 1 ? 0 : r);
  auto at = [&](uint16_t item, SquadArtPos p) { Place(win, item, ox + p.x, oy + p.y); };
  at(row.frame, {0, 0});
  at(row.highlight, {0, 0});
  for (int e = 0; e < 2; ++e) at(row.edge[e], SQUAD_ROW_EDGE[e]);
  for (int k = 0; k < 3; ++k) at(row.small[k], SQUAD_ROW_SMALL[k]);
  at(row.name_plate, SQUAD_ROW_NAME);
  at(row.face_plate, SQUAD_ROW_FACE);
  at(row.attribute, SQUAD_ROW_ATTRIBUTE);
  for (int k = 0; k < 5; ++k)
    Digit_SetPosition(row.number[k], ox + SQUAD_ROW_NUMBER[k].x, oy + SQUAD_ROW_NUMBER[k].y);
  const float sy =
      sw.boss ? y + SQUAD_ROW_Y + SQUAD_BOSS_SKILL_Y + SQUAD_BOSS_SKILL_STEP * r - SQUAD_ROW_SKILL.y : oy;
  Place(win, row.skill_item, ox + SQUAD_ROW_SKILL.x, sy + SQUAD_ROW_SKILL.y);
  Place(win, row.kind_item, ox + SQUAD_ROW_KIND.x, sy + SQUAD_ROW_KIND.y);
  // The boss's skill numbers stand beside its skill name, not under it.
  const float tx = sw.boss ? SQUAD_ROW_SKILL.x : 0;
  // With the boss layout the first skill text lands 22 pixels under the skill item's top and level
  // with its left edge: ty cancels SQUAD_ROW_SKILL_TEXT[0].y and tx adds the skill item's x.
  const float ty = sw.boss ? SQUAD_ROW_SKILL.y + 22 - SQUAD_ROW_SKILL_TEXT[0].y : 0;
  for (int k = 0; k < 6; ++k)
    Digit_SetPosition(row.skill_text[k], ox + SQUAD_ROW_SKILL_TEXT[k].x + tx,
                      sy + SQUAD_ROW_SKILL_TEXT[k].y + ty);
}

// The row under the pointer in a window, kNoRow none. In the boss layout only the
// rows holding a member count, as the boss's row lies over the first.
int16_t RowUnderPointer(MapMenu* m, int16_t w) {
  // The first row in order whose highlight holds the pointer wins; the highlight covers the row
  // frame.
  SquadWindow& sw = Win(m, w);
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) {
    if (sw.boss && sw.rows[r].chara_no <= 0) continue;
    if (PointerOn(WinNo(sw), sw.rows[r].highlight)) return r;
  }
  return kNoRow;
}

// The tint is put back to white so the next hover does not show a previous pick's colour.
void HideHighlights(MapMenu* m, int16_t w) {
  SquadWindow& sw = Win(m, w);
  for (SquadWindowRow& row : sw.rows) {
    Show(WinNo(sw), row.highlight, false);
    Tint(WinNo(sw), row.highlight, kWhite);
  }
}

void EndPick(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  b.pick_active = 0;
  b.picked_row = b.picked_window = -1;
  for (int16_t w = 0; w < 2; ++w) HideHighlights(m, w);
}

// Swaps two slots of a player squad and gives the map unit its new members.
void SwapSlots(MapMenu* m, int16_t squad, int16_t a, int16_t b) {
  // Both members are read before either is written; the map unit is refreshed only when a map is
  // attached.
  const int16_t ca = Squad_GetMember(squad, a), cb = Squad_GetMember(squad, b);
  Squad_SetMember(squad, b, ca);
  Squad_SetMember(squad, a, cb);
  if (m->map) Map_SetUnitMembers(m->map, squad);
}

float ExtraHeight() { return World_IsExtraSquadsOpen() ? kExtraH : 0; }

// The five keyboard targets: the three row frames of the left window, the tab row
// and the start button.
void TargetPoint(MapMenu* m, int16_t target, int16_t out[2]) {
  // Targets 0..2 are the left window's row frames and 4 the start button, each 4 pixels inside the
  // item's corner; target 3 is the first tab's key point.
  float p[2] = {0, 0};
  if (target < 3) {
    Window_GetItemScreenPos(p, WinNo(Win(m, 0)), Id(Win(m, 0).rows[target].frame));
    out[0] = static_cast<int16_t>(p[0] + 4);
    out[1] = static_cast<int16_t>(p[1] + 4);
  } else if (target == 3) {
    out[0] = kTabKeyX[0];
    out[1] = kTabKeyY;
  } else {
    Window_GetItemScreenPos(p, WinNo(Win(m, 0)), Id(B(m).start_button[0]));
    out[0] = static_cast<int16_t>(p[0] + 4);
    out[1] = static_cast<int16_t>(p[1] + 4);
  }
}

// Finds the current target by matching only the pointer's y to each target's y, the first match
// winning. Off every target, left, up or down warps to row 0; otherwise up and down step between
// targets 0..4, and on the tab row left and right step among the four tab points, an x matching
// none counting as tab 0: at (105, 400) right warps to (158, 400).
void KeyboardTargets(MapMenu* m) {
  const int32_t* p = Key_GetMousePos();
  int16_t current = -1;
  int16_t pts[5][2];
  for (int16_t t = 0; t < 5; ++t) {
    TargetPoint(m, t, pts[t]);
    if (current < 0 && pts[t][1] == p[1]) current = t;
  }
  auto warp = [&](int16_t t) { Key_WarpCursor(pts[t][0], pts[t][1]); };
  const bool down = Key_CheckRepeat(SCAN_DOWN) != 0, up = Key_CheckRepeat(SCAN_UP) != 0;
  const bool left = Key_CheckRepeat(SCAN_LEFT) != 0, right = Key_CheckRepeat(SCAN_RIGHT) != 0;
  if (current < 0) {
    if (left || down || up) warp(0);
    return;
  }
  if (down) {
    warp(std::min<int16_t>(static_cast<int16_t>(current + 1), 4));
  } else if (up) {
    warp(std::max<int16_t>(static_cast<int16_t>(current - 1), 0));
  } else if (current == 3 && (left || right)) {
    int16_t i = 0;
    for (int16_t k = 0; k < 4; ++k)
      if (kTabKeyX[k] == p[0]) i = k;
    i = right ? std::min<int16_t>(static_cast<int16_t>(i + 1), 3)
              : std::max<int16_t>(static_cast<int16_t>(i - 1), 0);
    Key_WarpCursor(kTabKeyX[i], kTabKeyY);
  }
}

// Whether the squad is among those given tabs by SquadEdit_Open.
bool Offered(const MapMenuSquadBlock& b, int16_t squad) {
  return std::find(b.offered_squads, b.offered_squads + b.offered_count, squad) !=
         b.offered_squads + b.offered_count;
}

// Only buttons and tabs; the status button is shown and hidden by the callers.
void HideEditControls(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = WinNo(Win(m, 0));
  for (int k = 0; k < 2; ++k) {
    Show(win, b.start_button[k], false);
    Show(win, b.withdraw_button[k], false);
  }
  for (int t = 0; t < SQUAD_EDIT_TABS; ++t) {
    Show(win, b.tab_frame[t], false);
    Show(win, b.tab_lit[t], false);
    Show(win, b.tab_label[t], false);
  }
}

}  // namespace

// ---- Rules ----------------------------------------------------------------------

int16_t SquadEdit_KindIconOf(int16_t kind) {
  // Maps skill kinds 1..16 to icons; kind 0 or any other value gives icon 0. Kind 11 gives 12,
  // kind 13 gives 10, and kinds 14 and 16 share icon 11.
  constexpr int16_t kIcons[17] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10, 11, 14, 11};
  return kind >= 1 && kind <= 16 ? kIcons[kind] : int16_t{0};
}

int16_t SquadEdit_GetKindIcon(int16_t skill) { return SquadEdit_KindIconOf(Chara_GetSkillKind(skill)); }

// Under 30% is red, under 60% orange, anything else white: 25 of 100 is red, 50 of 100 orange. A
// maximum of 0 stays white instead of dividing.
SquadTint SquadEdit_HpTint(int32_t hp, int32_t max_hp) {
  if (max_hp != 0) {
    const double share = static_cast<double>(hp) / static_cast<double>(max_hp);
    if (share < 0.3) return {255, 64, 64};
    if (share < 0.6) return {255, 192, 32};
  }
  return kWhite;
}

// A skill the member can use now is orange for class 2 and white otherwise; one it cannot is grey
// if the skill has a level range, else blue.
SquadTint SquadEdit_SkillTint(int16_t chara, int16_t skill) {
  if (Chara_IsLevelInSkillRange(chara, skill) &&
      Chara_IsSkillPosOpen(chara, Chara_FindSkillIndex(chara, skill)))
    return Chara_IsSkillClass2(skill) ? SquadTint{255, 170, 90} : kWhite;
  return Chara_SkillHasLevelRange(skill) ? kGrey : SquadTint{64, 128, 192};
}

// out must hold 16 bytes. A value of 0 prints "---"; otherwise the number, with a percent sign
// unless shown comes back 1.
void SquadEdit_PercentText(int16_t skill, char* out) {
  int16_t shown = 0;
  const int16_t v = Chara_GetSkillPercent(skill, &shown);
  if (v == 0)
    std::snprintf(out, 16, "---");
  else if (shown == 1)
    std::snprintf(out, 16, "%d", v);
  else
    std::snprintf(out, 16, "%d%%", v);
}

// out must hold 16 bytes: 0 prints "---", 3 prints "+3", -5 prints "-5".
void SquadEdit_SignedText(int16_t value, char* out) {
  if (value == 0)
    std::snprintf(out, 16, "---");
  else
    std::snprintf(out, 16, "%c%d", value > 0 ? '+' : '-', std::abs(static_cast<int>(value)));
}

// ---- Squad windows before a battle ----------------------------------------------

void SquadEdit_Build(MapMenu* m) {
  // The member texture is the 256 x 256 canvas for plates and icons; the two sheet slots get blank
  // pictures so SquadEdit_LoadItemPictures can re-point them, their textures staying -1 until
  // read. BuildOverview builds into panel A, so MapMenu_BuildPanels must have run first.
  MapMenuSquadBlock& b = B(m);
  b.member_texture = Texture_CreateBlank(256, 256, -1);
  b.member_slot = Window_AddItemTexture(b.member_texture, 1);
  b.kind_icon_texture = Texture_LoadFile(SQUAD_KIND_ICON_PICTURE, -1);
  b.kind_slot = Window_AddItemTexture(b.kind_icon_texture, 1);
  for (int k = 0; k < 2; ++k) {
    b.sheet_slot[k] = Window_AddItemTexture(Texture_CreateBlank(256, 256, -1), 1);
    b.sheet_texture[k] = -1;
  }
  BuildSquadWindow(m, 0, 16, 48);
  BuildSquadWindow(m, 1, 348, 48);
  BuildEditControls(m);
  b.shown_squad = -1;
  b.pick_active = 0;
  b.picked_row = b.picked_window = -1;
  b.hover_row[0] = b.hover_row[1] = -1;
  b.member_selected = 0;
  b.selected_member = -1;
  BuildOverview(m);
}

// Gives a tab to each player squad offered, once, up to SQUAD_EDIT_TABS; a tab is indexed by squad
// number, and squads may be null. Then shows the battle request's player squad and opens the
// windows.
void SquadEdit_Open(MapMenu* m, const int16_t* squads, int16_t count, int16_t enemy, int16_t kind) {
  MapMenuSquadBlock& b = B(m);
  b.hover_row[0] = b.hover_row[1] = -1;
  b.offered_count = 0;
  HideEditControls(m);
  const int16_t win = WinNo(Win(m, 0));
  // Only player squads have a tab; anything else offered is dropped.
  for (int16_t i = 0; squads && i < count && b.offered_count < SQUAD_EDIT_TABS; ++i)
    if (PlayerSquad(squads[i]) && !Offered(b, squads[i])) {
      b.offered_squads[b.offered_count++] = squads[i];
      Show(win, b.tab_label[squads[i]], true);
    }
  b.edit_enemy_squad = enemy;
  b.edit_kind = kind;
  SquadEdit_SelectSquad(m, System_GetBattleRequest()->player_squad);
  SquadEdit_ShowWindows(m);
}

// The lit tab moves only for an offered squad; the choice is written back into the battle request.
void SquadEdit_SelectSquad(MapMenu* m, int16_t squad) {
  MapMenuSquadBlock& b = B(m);
  b.shown_squad = squad;
  const int16_t win = WinNo(Win(m, 0));
  if (Offered(b, squad))
    for (int16_t t = 0; t < SQUAD_EDIT_TABS; ++t) Show(win, b.tab_lit[t], t == squad);
  SquadEdit_Fill(m, squad, b.edit_enemy_squad, b.edit_kind);
  System_GetBattleRequest()->player_squad = squad;
}

// Kind 0 gives the left window plate 0 and the right plate 1; any other kind swaps them. Rows are
// laid out at each window's last stored origin.
void SquadEdit_Fill(MapMenu* m, int16_t left, int16_t right, int16_t kind) {
  // The header plate 0 marks the attacking side.
  FillWindow(m, 0, left, kind == 0 ? 0 : 1);
  FillWindow(m, 1, right, kind == 0 ? 1 : 0);
  SquadEdit_LayoutRows(m, 0, Win(m, 0).x, Win(m, 0).y);
  SquadEdit_LayoutRows(m, 1, Win(m, 1).x, Win(m, 1).y);
}

// Clears any pick, lays both windows' rows out at 0, 0 and shows them, grows the left window for
// the extra squads and puts the cursor on the start button. Withdrawing is allowed only for kind 0
// outside a battle chain and with no encounter pending; start then sits at 80 beside withdraw at
// 132, else alone at 108.
void SquadEdit_ShowWindows(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  b.pick_active = 0;
  b.picked_row = b.picked_window = -1;
  SquadEdit_LoadItemPictures(m);
  const int16_t left = WinNo(Win(m, 0));
  Show(left, b.status_button, false);
  Show(left, b.status_highlight, false);
  for (int16_t w = 0; w < 2; ++w) {
    Window_SetItemTexture(b.member_slot, b.member_texture);
    SquadEdit_LayoutRows(m, w, 0, 0);
    HideHighlights(m, w);
    Window_Show(WinNo(Win(m, w)), 1);
  }
  const float extra = ExtraHeight();
  Window_SetPosition(left, 16, 48);
  Window_SetPosition(WinNo(Win(m, 1)), 348, 48);
  Window_SetSize(left, kWindowW, kWindowH + extra);
  b.withdraw_allowed = b.edit_kind == 0 && !System_IsBattleChain() && !World_IsEncounterPending() ? 1 : 0;
  const float by = 360 + extra;
  for (int k = 0; k < 2; ++k) {
    Place(left, b.start_button[k], b.withdraw_allowed ? 80 : 108, by);
    Place(left, b.withdraw_button[k], 132, by);
    Show(left, b.start_button[k], k == 0);
    Show(left, b.withdraw_button[k], k == 0 && b.withdraw_allowed);
  }
  float p[2] = {0, 0};
  Window_GetItemScreenPos(p, left, Id(b.start_button[0]));
  Key_WarpCursor(static_cast<int16_t>(p[0] + 4), static_cast<int16_t>(p[1] + 4));
  SquadEdit_ShowLabel(m, -1, 0);
  const bool elite = ValidSquad(b.edit_enemy_squad) && Squad_IsElite(b.edit_enemy_squad);
  // The right window carries label 1 only for a valid elite enemy squad; the left window's label
  // stays hidden.
  SquadEdit_ShowLabel(m, elite ? 1 : -1, 1);
  const int16_t tabs = World_IsExtraSquadsOpen() ? SQUAD_EDIT_TABS : 4;
  for (int16_t t = 0; t < SQUAD_EDIT_TABS; ++t) Show(left, b.tab_frame[t], t < tabs);
}

// Out-of-range windows or rows are ignored. The boss layout hides row frames and edges, its boss
// frame taking their place; a row's skill shows when it has one and the row is on, or in the boss
// layout whether or not the row has a member.
void SquadEdit_ShowMemberRow(MapMenu* m, int16_t w, int16_t r, int16_t visible) {
  if (w < 0 || w > 1 || r < 0 || r >= SQUAD_WINDOW_ROWS) return;
  SquadWindow& sw = Win(m, w);
  const int16_t win = WinNo(sw);
  SquadWindowRow& row = sw.rows[r];
  const bool on = visible != 0;
  Show(win, row.frame, on && !sw.boss);
  for (uint16_t e : row.edge) Show(win, e, on && !sw.boss);
  for (uint16_t s : row.small) Show(win, s, on);
  Show(win, row.name_plate, on);
  Show(win, row.face_plate, on);
  Show(win, row.attribute, on);
  for (int k = 0; k < 5; ++k) ShowString(row.number[k], on);
  // A row's skill is the member's own (in the boss layout the boss's of that tier).
  const bool skill = row.skill >= 0 && (on || sw.boss);
  Show(win, row.skill_item, skill);
  Show(win, row.kind_item, skill);
  for (int k = 0; k < 6; ++k) ShowString(row.skill_text[k], skill);
}

// Stores the origin, which SquadEdit_Fill reuses, and places rows, boss frame and the status
// button from it.
void SquadEdit_LayoutRows(MapMenu* m, int16_t w, float x, float y) {
  if (w < 0 || w > 1) return;
  SquadWindow& sw = Win(m, w);
  sw.x = x;
  sw.y = y;
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) LayoutRow(sw, r, x, y);
  Place(WinNo(sw), sw.boss_frame, x + SQUAD_ROW_X, y + SQUAD_ROW_Y);
  Place(WinNo(sw), B(m).status_button, x + SQUAD_STATUS_BUTTON.x, y + SQUAD_STATUS_BUTTON.y);
  Place(WinNo(sw), B(m).status_highlight, x + SQUAD_STATUS_BUTTON.x, y + SQUAD_STATUS_BUTTON.y);
}

void SquadEdit_ColourSkill(MapMenu* m, int16_t w, uint16_t item, int16_t chara, int16_t skill) {
  if (w < 0 || w > 1) return;
  Tint(WinNo(Win(m, w)), item, SquadEdit_SkillTint(chara, skill));
}

// A label outside 0..1 hides the window's label; a valid one is cut from sheet 0 and placed at 96,
// 342.
void SquadEdit_ShowLabel(MapMenu* m, int16_t label, int16_t w) {
  if (w < 0 || w > 1) return;
  const int16_t win = WinNo(Win(m, w));
  const uint16_t item = B(m).label[w];
  if (label < 0 || label > 1) {
    Show(win, item, false);
    return;
  }
  const MapMenuArtRect& r = SQUAD_ART_LABEL[label];
  Window_SetItemRect(win, Id(item), B(m).sheet_slot[0], r.x, r.y, r.width, r.height);
  Place(win, item, 96, 342);
  Show(win, item, true);
}

// Each sheet is read once; a failed read stays -1 and is tried again next call. The slot is
// re-pointed on every call.
void SquadEdit_LoadItemPictures(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  for (int k = 0; k < 2; ++k) {
    if (b.sheet_texture[k] < 0) b.sheet_texture[k] = Texture_LoadFile(SQUAD_WINDOW_SHEET_PICTURES[k], -1);
    if (b.sheet_texture[k] >= 0) Window_SetItemTexture(b.sheet_slot[k], b.sheet_texture[k]);
  }
}

// Returns 0 while nothing is picked, 1 while a pick is active, and -1 when the picked row is
// decided again, leaving that pick standing. Without a pick each window highlights its hovered
// member and a decide starts a pick there; with one, only the picked window responds: a decide on
// another row of a reorderable left squad swaps the two, anywhere else cancels, and either ends
// the pick.
int16_t SquadEdit_Update(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  KeyboardTargets(m);
  int16_t result = 0;
  for (int16_t w = 0; w < 2; ++w) {
    SquadWindow& sw = Win(m, w);
    const int16_t win = WinNo(sw);
    const int16_t h = RowUnderPointer(m, w);
    if (!b.pick_active) {
      HideHighlights(m, w);
      if (h != kNoRow && sw.rows[h].chara_no > 0) {
        // The cursor sound plays only when the hovered row changes.
        if (h != b.hover_row[w]) Sound_PlaySe(SE_CURSOR_MOVE);
        Show(win, sw.rows[h].highlight, true);
        Window_BringItemToFront(win, Id(sw.rows[h].highlight));
        if (Decided()) {
          Sound_PlaySe(SE_DECIDE);
          Tint(win, sw.rows[h].highlight, kPicked);
          b.pick_active = 1;
          b.picked_row = h;
          b.picked_window = w;
          b.hover_row[w] = h;
          return result;
        }
      }
      b.hover_row[w] = h;
      continue;
    }
    if (b.picked_window != w) continue;
    result = 1;
    const bool swappable = w == 0 && Reorderable(sw.squad);
    for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r)
      if (r != b.picked_row) Show(win, sw.rows[r].highlight, false);
    if (swappable && h != kNoRow && h != b.picked_row) {
      if (h != b.hover_row[w]) Sound_PlaySe(SE_CURSOR_MOVE);
      Tint(win, sw.rows[h].highlight, kWhite);
      Show(win, sw.rows[h].highlight, true);
    }
    b.hover_row[w] = h;
    if (Decided()) {
      if (h == b.picked_row) {
        Sound_PlaySe(SE_DECIDE);
        return -1;
      }
      if (swappable && h != kNoRow) {
        Sound_PlaySe(SE_DECIDE);
        SwapSlots(m, sw.squad, b.picked_row, h);
        // Both windows are refilled from the shown squad so the swapped plates and skills are
        // drawn again.
        SquadEdit_Fill(m, b.shown_squad, b.edit_enemy_squad, b.edit_kind);
      } else {
        Sound_PlaySe(SE_CANCEL);
      }
      EndPick(m);
      return result;
    }
    if (Cancelled()) {
      Sound_PlaySe(SE_CANCEL);
      EndPick(m);
      return result;
    }
  }
  return result;
}

// Only the first offered tab under the pointer, other than the shown squad's, is handled; a decide
// there switches the windows to that squad.
void SquadEdit_PickTab(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = WinNo(Win(m, 0));
  for (int16_t i = 0; i < b.offered_count; ++i) {
    const int16_t s = b.offered_squads[i];
    if (s == b.shown_squad || !PointerOn(win, b.tab_frame[s])) continue;
    if (Decided()) {
      Sound_PlaySe(SE_DECIDE);
      SquadEdit_SelectSquad(m, s);
    }
    return;
  }
}

// Lights each button under the pointer. Deciding on start returns the shown squad plus one, so
// squad 0 gives 1 and 0 stays "nothing"; deciding on withdraw, or cancelling while withdrawing is
// allowed, gives -1.
int16_t SquadEdit_GetButton(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = WinNo(Win(m, 0));
  const bool on_start = PointerOn(win, b.start_button[0]);
  const bool on_withdraw = b.withdraw_allowed && PointerOn(win, b.withdraw_button[0]);
  Show(win, b.start_button[1], on_start);
  Show(win, b.withdraw_button[1], on_withdraw);
  if (Decided()) {
    if (on_start) {
      Sound_PlaySe(SE_DECIDE);
      return static_cast<int16_t>(b.shown_squad + 1);
    }
    if (on_withdraw) {
      Sound_PlaySe(SE_CANCEL);
      return -1;
    }
    return 0;
  }
  if (b.withdraw_allowed && Cancelled()) {
    Sound_PlaySe(SE_CANCEL);
    return -1;
  }
  return 0;
}

void SquadEdit_Close(MapMenu* m) {
  for (int16_t w = 0; w < 2; ++w) {
    HideHighlights(m, w);
    Window_Show(WinNo(Win(m, w)), 0);
    SquadEdit_ShowLabel(m, -1, w);
  }
  HideEditControls(m);
}

int16_t SquadEdit_GetShownSquad(const MapMenu* m) { return m->squad.shown_squad; }

// ---- The squad window -----------------------------------------------------------

void MapMenu_OpenSquadWindow(MapMenu* m, int16_t squad) {
  // Clears any member selection before filling the left window at the origin.
  MapMenuSquadBlock& b = B(m);
  b.member_selected = 0;
  b.selected_member = -1;
  m->member_hover = -1;
  MapMenu_FillSquadWindow(m, squad, 0, 0);
  MapMenu_LayoutSquadWindow(m, 0, 0);
}

void MapMenu_PlaceSquadWindow(MapMenu* m, int32_t x, int32_t y) {
  // Puts the window on the side away from the pointer: a pointer at (100, 300) moves it to (364,
  // 16).
  MapMenu_MoveSquadWindow(m, x < 320 ? 364 : 0, y < 240 ? 96 : 16);
}

void MapMenu_MoveSquadWindow(MapMenu* m, int32_t x, int32_t y) {
  m->squad_window_x = x;
  m->squad_window_y = y;
  Window_SetPosition(WinNo(Win(m, 0)), static_cast<float>(x), static_cast<float>(y));
}

void MapMenu_GetSquadWindowPos(const MapMenu* m, int32_t out[2]) {
  // Reads the window's real position rather than the stored squad_window_x and y.
  Window_GetPosition(out, Id(m->squad.windows[0].window));
}

void MapMenu_ShowSquadInfo(MapMenu* m, int16_t squad) { MapMenu_FillSquadWindow(m, squad, 0, 0); }

void MapMenu_LayoutSquadWindowAtOrigin(MapMenu* m) { MapMenu_LayoutSquadWindow(m, 0, 0); }

// Also hides the caption and the transfer page's list rows and list window, which are shown with
// this window.
void MapMenu_HideSquadWindow(MapMenu* m) {
  MapMenu_HideCaption(m);
  for (uint16_t item : m->pages.squad_row_item) Window_SetItemVisible(Id(m->list.list_window), Id(item), 0);
  Window_Show(Id(m->list.list_window), 0);
  HideHighlights(m, 0);
  Window_Show(WinNo(Win(m, 0)), 0);
}

// accept_squad is recomputed on every fill from whether the squad may pass through the gates.
void MapMenu_FillSquadWindow(MapMenu* m, int16_t squad, int16_t x, int16_t y) {
  m->window_squad = squad;
  Win(m, 0).x = x;
  Win(m, 0).y = y;
  FillWindow(m, 0, squad, 0);
  SquadEdit_LayoutRows(m, 0, x, y);
  m->accept_squad = MapMenu_CanTransferSquad(squad);
}

// Lays the left window out at x, y with the edit controls and label hidden. The status button
// starts grey in stage mode 3 until a member is selected; the window keeps the fixed height 384.
void MapMenu_LayoutSquadWindow(MapMenu* m, int16_t x, int16_t y) {
  MapMenuSquadBlock& b = B(m);
  SquadEdit_LoadItemPictures(m);
  Window_SetItemTexture(b.member_slot, b.member_texture);
  SquadWindow& sw = Win(m, 0);
  const int16_t win = WinNo(sw);
  SquadEdit_LayoutRows(m, 0, x, y);
  HideEditControls(m);
  SquadEdit_ShowLabel(m, -1, 0);
  // The frame tells the squad's state: grey once it has acted, red for an elite squad.
  SquadTint frame = kWhite;
  // On the gate-transfer squad page the frame stays white whatever the squad's state.
  if (m->page != MAP_MENU_TRANSFER_SQUADS && ValidSquad(sw.squad)) {
    if (Squad_HasActed(sw.squad))
      frame = kGrey;
    else if (Squad_IsElite(sw.squad))
      frame = {255, 128, 128};
  }
  for (SquadWindowRow& row : sw.rows) {
    Tint(win, row.frame, frame);
    Show(win, row.highlight, false);
  }
  Tint(win, sw.boss_frame, frame);
  Window_SetItemStageMode(win, Id(b.status_button), 3);
  Tint(win, b.status_button, kGrey);
  Show(win, b.status_button, true);
  Show(win, b.status_highlight, false);
  Window_SetSize(win, kWindowW, 384);
  Window_Show(win, 1);
}

// Without a selection, hovering a member highlights it and a decide selects it and lights the
// status button. With one: a decide on another row of a reorderable squad swaps them; on the
// status button opens the skill scene for that member; on the selected row hands that member over
// through the map phase; elsewhere, or a cancel, drops the selection.
void MapMenu_UpdateSquadWindow(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  SquadWindow& sw = Win(m, 0);
  const int16_t win = WinNo(sw);
  Show(win, b.status_highlight, false);
  // -1 here means no row, unlike kNoRow elsewhere.
  int16_t h = -1;
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS && h < 0; ++r)
    if (PointerOn(win, sw.rows[r].highlight)) h = r;
  if (!b.member_selected) {
    for (SquadWindowRow& row : sw.rows) {
      Tint(win, row.highlight, kWhite);
      Show(win, row.highlight, false);
    }
    if (h < 0 || sw.rows[h].chara_no <= 0) {
      // An empty row or none is recorded too, so coming back to a member plays the cursor sound.
      m->member_hover = h;
      return;
    }
    if (h != m->member_hover) {
      Sound_PlaySe(SE_CURSOR_MOVE);
      m->member_hover = h;
    }
    Window_BringItemToFront(win, Id(sw.rows[h].highlight));
    Show(win, sw.rows[h].highlight, true);
    if (Decided()) {
      Sound_PlaySe(SE_DECIDE);
      Tint(win, sw.rows[h].highlight, kPicked);
      b.member_selected = 1;
      b.selected_member = h;
      Tint(win, b.status_button, kWhite);
    }
    return;
  }
  const int16_t sel = b.selected_member;
  const bool swappable = Reorderable(sw.squad);
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r)
    if (r != sel) {
      Tint(win, sw.rows[r].highlight, kPicked);
      Show(win, sw.rows[r].highlight, false);
    }
  if (swappable && h >= 0 && h != sel) {
    if (h != m->member_hover) Sound_PlaySe(SE_CURSOR_MOVE);
    Tint(win, sw.rows[h].highlight, kWhite);
    Show(win, sw.rows[h].highlight, true);
  }
  m->member_hover = h;
  const bool on_status = PointerOn(win, b.status_highlight);
  if (on_status) Show(win, b.status_highlight, true);
  auto deselect = [&] {
    Show(win, sw.rows[sel].highlight, false);
    Tint(win, b.status_button, kGrey);
    b.member_selected = 0;
    b.selected_member = -1;
  };
  if (Decided()) {
    if (swappable && h >= 0 && h != sel) {
      Sound_PlaySe(SE_DECIDE);
      SwapSlots(m, sw.squad, sel, h);
      MapMenu_FillSquadWindow(m, sw.squad, 0, 0);
      deselect();
      return;
    }
    if (on_status) {
      Sound_PlaySe(SE_DECIDE);
      // The member, context and return scene are set before the scene is requested; with a map
      // attached its event queue is cleared and then saved.
      System_SetMenuChara(sw.rows[sel].chara_no);
      System_SetMenuContext(2);
      System_SetReturnScene(SCENE_MAP);
      if (m->map) {
        Map_ClearEventQueue(m->map);
        Map_SaveEventQueue(m->map);
      }
      System_RequestScene(SCENE_SKILL, 0);
      return;
    }
    if (h == sel) {
      System_SetReturnScene(SCENE_MAP);
      MapMenu_CloseAll(m);
      // Closes the menu, then passes the skill scene request to the map as a phase carrying the
      // member and context 2.
      if (m->map) Map_SetPhase(m->map, MAP_PHASE_HAND_OVER, SCENE_SKILL, -1, sw.rows[sel].chara_no, 2);
      return;
    }
    Sound_PlaySe(SE_CANCEL);
    deselect();
    return;
  }
  if (Key_CheckClick(CLICK_CANCEL)) {
    Sound_PlaySe(SE_CANCEL);
    deselect();
  }
}

int16_t MapMenu_HasMemberSelection(const MapMenu* m) { return m->squad.member_selected; }

void MapMenu_ClearMemberSelection(MapMenu* m) {
  B(m).member_selected = 0;
  B(m).selected_member = -1;
  m->member_hover = -1;
  HideHighlights(m, 0);
}

// Matches only when x, y equal a row highlight's screen corner truncated to whole pixels; -1
// otherwise.
int16_t MapMenu_MemberItemAt(const MapMenu* m, int32_t x, int32_t y) {
  const SquadWindow& sw = m->squad.windows[0];
  for (int16_t r = 0; r < SQUAD_WINDOW_ROWS; ++r) {
    float p[2] = {-1, -1};
    Window_GetItemScreenPos(p, Id(sw.window), Id(sw.rows[r].highlight));
    if (static_cast<int32_t>(p[0]) == x && static_cast<int32_t>(p[1]) == y) return r;
  }
  return -1;
}

void MapMenu_GetMemberItemScreenPos(const MapMenu* m, int16_t member, float out[2]) {
  const SquadWindow& sw = m->squad.windows[0];
  out[0] = out[1] = 0;
  // The member is clamped to 0..2, so an out-of-range member reads the first or last row.
  Window_GetItemScreenPos(out, Id(sw.window), Id(sw.rows[std::clamp<int16_t>(member, 0, 2)].highlight));
}

void MapMenu_CloseHoverWindow(MapMenu* m) {
  if (!m) return;
  MapMenu_HideSquadWindow(m);
  if (m->map) m->map->hover.squad_window_open = 0;
}

// ---- Shortcut buttons -----------------------------------------------------------

void MapMenu_BuildShortcuts(MapMenu* m) {
  // Each shortcut has five items: frame, lit frame, mark, lit mark and a label cut at y 40 + 20s.
  // Only the plain frame, mark and label show; MapMenu_HitShortcut lights the other two. Odd
  // shortcuts move their label 16 pixels right.
  MapMenuSquadBlock& b = B(m);
  const int16_t win = Window_Create();
  b.shortcut_window = static_cast<uint16_t>(win);
  b.shortcut_slot = Window_LoadItemTexture(SQUAD_SHORTCUT_PICTURE);
  Window_SetSize(win, 190, 96);
  Window_SetPosition(win, 200, 200);
  Window_SetMargins(win, 16, 16, 16, 16);
  for (int16_t s = 0; s < SQUAD_SHORTCUTS; ++s) {
    uint16_t* it = b.shortcut_item[s];
    const MapMenuArtRect pieces[5] = {SHORTCUT_ART_FRAME[0],
                                      SHORTCUT_ART_FRAME[1],
                                      SHORTCUT_ART_MARK[0],
                                      SHORTCUT_ART_MARK[1],
                                      {0, static_cast<int16_t>(40 + 20 * s), 66, 20}};
    for (int k = 0; k < 5; ++k) it[k] = MakeItem(win, b.shortcut_slot, pieces[k]);
    const float fx = kShortcutFrame[s][0], fy = kShortcutFrame[s][1];
    Place(win, it[0], fx, fy);
    Place(win, it[1], fx, fy);
    Place(win, it[2], kShortcutMark[s][0], kShortcutMark[s][1]);
    Place(win, it[3], kShortcutMark[s][0], kShortcutMark[s][1]);
    Place(win, it[4], fx + (s % 2 == 1 ? 16 : 0), fy);
    for (int k : {0, 2, 4}) Show(win, it[k], true);
  }
  Window_Show(win, 0);
}

// Shows the window with every lit piece cleared.
void MapMenu_ShowShortcuts(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = Id(b.shortcut_window);
  for (auto& it : b.shortcut_item) {
    Show(win, it[1], false);
    Show(win, it[3], false);
  }
  Window_Show(win, 1);
}

void MapMenu_HideShortcuts(MapMenu* m) { Window_Show(Id(m->squad.shortcut_window), 0); }

void MapMenu_MoveShortcuts(MapMenu* m, float x, float y) {
  Window_SetPosition(Id(m->squad.shortcut_window), x, y);
}

// Shortcut s stands for map unit s and counts only while that unit is in use; with several under
// the pointer the last wins. Without a map every shortcut is refused and -1 comes back.
int16_t MapMenu_HitShortcut(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = Id(b.shortcut_window);
  int16_t hit = -1;
  for (int16_t s = 0; s < SQUAD_SHORTCUTS; ++s) {
    Show(win, b.shortcut_item[s][1], false);
    Show(win, b.shortcut_item[s][3], false);
  }
  for (int16_t s = 0; s < SQUAD_SHORTCUTS; ++s) {
    if (!PointerOn(win, b.shortcut_item[s][0]) || !m->map || !Map_IsUnitInUse(m->map, s)) continue;
    Show(win, b.shortcut_item[s][1], true);
    Show(win, b.shortcut_item[s][3], true);
    hit = s;
  }
  return hit;
}

// ---- The point overview ---------------------------------------------------------

namespace {

// Labels, then strings: "/", six stats, mana; used and total space; the emblem and
// the name plate, at offset 0 (a city).
constexpr SquadArtPos kLabelPos[OVERVIEW_LABELS] = {{20, 20}, {20, 44},  {20, 72},  {164, 72},
                                                    {20, 96}, {164, 96}, {20, 120}, {164, 120}};
// Value 0, the "/", sits between the used space at x 226 and the total at x 290 on the same line.
constexpr SquadArtPos kValuePos[8] = {{236, 44},  {150, 72}, {290, 72},  {150, 96},
                                      {150, 120}, {290, 96}, {290, 120}, {290, 20}};
constexpr SquadArtPos kUsedPos = {226, 44}, kTotalPos = {290, 44};
constexpr SquadArtPos kEmblemPos = {190, 12}, kNamePos = {90, 16};
// A point without a city shows its six stats only, 64 pixels higher.
constexpr int16_t kPointOffset = -64;

// The overview draws on panel A, which the detail pages also use.
int16_t PanelA(const MapMenu* m) { return Id(m->panel.panel_a); }

void BuildOverview(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = PanelA(m);
  b.overview_slot = Window_LoadItemTexture(OVERVIEW_BACKGROUND_PICTURE);
  b.facility_slot = Window_LoadItemTexture(OVERVIEW_FACILITY_PICTURE);
  b.overview_background = MakeItem(win, b.overview_slot, OVERVIEW_ART_BACKGROUND);
  Place(win, b.overview_background, 8, 8);
  for (int i = 0; i < OVERVIEW_LABELS; ++i)
    b.overview_label[i] = MakeItem(win, b.overview_slot,
                                   {0, static_cast<int16_t>(OVERVIEW_ART_LABEL_Y + OVERVIEW_ART_LABEL_H * i),
                                    OVERVIEW_ART_LABEL_W, OVERVIEW_ART_LABEL_H});
  b.name_plate = MakeItem(win, b.overview_slot, {0, 0, 90, 22});
  b.emblem = MakeItem(win, b.overview_slot, {OVERVIEW_ART_EMBLEM_X, OVERVIEW_ART_EMBLEM_Y, 32, 32});
  for (int i = 0; i < 8; ++i) b.value_string[i] = MakeString(win, i == 0 ? "/" : "0", i == 0 ? 0 : 1);
  b.used_space = MakeString(win, "0", 1);
  b.total_space = MakeString(win, "0", 1);
  for (uint16_t& d : b.divider) {
    d = MakeItem(win, b.overview_slot, OVERVIEW_ART_DIVIDER);
    Window_SetItemSize(win, Id(d), 266, 4);
  }
  for (int i = 0; i < OVERVIEW_ICONS; ++i) {
    b.icon[i] = MakeItem(win, b.facility_slot, {0, 0, OVERVIEW_ICON_SIZE, OVERVIEW_ICON_SIZE});
    b.badge[i] = MakeItem(win, b.facility_slot, {0, 98, OVERVIEW_BADGE_W, OVERVIEW_BADGE_H});
    Place(win, b.icon[i], static_cast<float>(32 + 36 * i), 152);
    Place(win, b.badge[i], static_cast<float>(48 + 36 * i), 172);
  }
  b.overview_pos[0] = b.overview_pos[1] = 0;
}

}  // namespace

// The owner is made 0-based: owner 1 gives 0, and an unowned base (0) gives -1, which
// MapMenu_ShowPoint clamps to emblem 0.
void MapMenu_GetCityInfo(CityInfo* out, int16_t city) {
  out->owner = static_cast<int16_t>(World_GetBaseOwner(city) - 1);
  out->space = World_GetBaseSpace(city);
  World_GetBaseStats(out->stats, city);
  out->mana = World_GetBaseMana(city);
}

// A point without a city is 188 - 64 = 124 high; a city is 220 on the hover overview (page -1),
// which adds the facility icons, and 188 on a page.
int16_t MapMenu_OverviewHeight(int16_t is_city, int16_t page) {
  if (!is_city) return static_cast<int16_t>(188 + kPointOffset);
  return page == -1 ? int16_t{220} : int16_t{188};
}

// Shows the point's stats on panel A; a city adds its name plate, emblem, mana and space, sets
// pick_base and, on a page, whether it may be chosen. A point outside 1..POINT_MAX - 1 shows zero
// stats as a point without a city.
void MapMenu_ShowPoint(MapMenu* m, int16_t point, int16_t page) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = PanelA(m);
  const int16_t city = point > 0 && point < POINT_MAX ? World_FindBaseAtPoint(point) : int16_t{0};
  const bool is_city = city > 0;
  b.overview_is_city = is_city ? 1 : 0;
  if (is_city) m->pick_base = static_cast<int16_t>(city - 1);
  const float off = is_city ? 0 : kPointOffset;
  const int16_t height = MapMenu_OverviewHeight(b.overview_is_city, page);
  m->overview_point = point;
  CityInfo info{};
  if (is_city) {
    MapMenu_GetCityInfo(&info, city);
  } else if (point > 0 && point < POINT_MAX) {
    for (int k = 0; k < 6; ++k) info.stats[k] = g_PointRecords[point].value[k];
  }
  Place(win, b.divider[0], 20, 112 + off);
  Place(win, b.divider[1], 20, 139 + off);
  Place(win, b.divider[2], 20, 162);
  Show(win, b.divider[0], true);
  Show(win, b.divider[1], true);
  Show(win, b.divider[2], is_city && page == -1);
  for (int k = 0; k < 6; ++k) {
    Digit_SetNumber(b.value_string[1 + k], info.stats[k]);
    ShowString(b.value_string[1 + k], true);
  }
  Show(win, b.overview_label[0], is_city);
  Show(win, b.overview_label[1], is_city);
  for (int i = 2; i < OVERVIEW_LABELS; ++i) Show(win, b.overview_label[i], true);
  Show(win, b.name_plate, is_city);
  Show(win, b.emblem, is_city);
  ShowString(b.value_string[0], is_city);
  ShowString(b.value_string[7], is_city);
  ShowString(b.used_space, is_city);
  ShowString(b.total_space, is_city);
  if (is_city) {
    int16_t r[4];
    const int16_t slot = MapMenu_GetLabelSlot(m, 5, static_cast<int16_t>(city - 1));
    if (slot >= 0 && MapMenu_GetLabelRect(5, static_cast<int16_t>(city - 1), r))
      Window_SetItemRect(win, Id(b.name_plate), slot, r[0], r[1], static_cast<float>(r[2] - r[0]),
                         static_cast<float>(r[3] - r[1]));
    const int16_t f = std::clamp<int16_t>(info.owner, 0, OVERVIEW_ART_EMBLEMS - 1);
    Window_SetItemRect(win, Id(b.emblem), b.overview_slot, OVERVIEW_ART_EMBLEM_X,
                       static_cast<float>(OVERVIEW_ART_EMBLEM_Y + OVERVIEW_ART_EMBLEM_STEP * f), 32, 32);
    Digit_SetNumber(b.value_string[7], info.mana);
    const int16_t free_space = World_GetFreeSpace(city);
    Digit_SetNumber(b.used_space, info.space - free_space);
    Digit_SetNumber(b.total_space, info.space);
    // Fewer than two free spaces turn the used count red in stage mode 3: space 6 with 1 free
    // shows 5 in red. The city list's facility flow refuses the same cities below.
    if (free_space > 1) {
      Digit_SetStageMode(b.used_space, 1);
      Digit_SetColor(b.used_space, 255, 255, 255);
    } else {
      Digit_SetColor(b.used_space, 255, 0, 0);
      Digit_SetStageMode(b.used_space, 3);
    }
  }
  for (int i = 0; i < OVERVIEW_LABELS; ++i)
    Place(win, b.overview_label[i], kLabelPos[i].x, kLabelPos[i].y + off);
  for (int i = 0; i < 8; ++i) Digit_SetPosition(b.value_string[i], kValuePos[i].x, kValuePos[i].y + off);
  Digit_SetPosition(b.used_space, kUsedPos.x, kUsedPos.y + off);
  Digit_SetPosition(b.total_space, kTotalPos.x, kTotalPos.y + off);
  Place(win, b.emblem, kEmblemPos.x, kEmblemPos.y + off);
  Place(win, b.name_plate, kNamePos.x, kNamePos.y + off);
  Window_SetItemSize(win, Id(b.overview_background), 293, static_cast<float>(height - 16));
  Window_SetSize(win, 309, height);
  for (int i = 0; i < OVERVIEW_ICONS; ++i) {
    Show(win, b.icon[i], false);
    Show(win, b.badge[i], false);
  }
  if (!is_city) return;
  if (page == -1) {
    MapMenu_ShowOverviewIcons(m, city);
    return;
  }
  m->accept_city = 1;
  MapMenu_ShowCityFacilities(m, city);
  // The facility flows refuse a city that is building or has under two free spaces; the demolish
  // flow refuses one without facilities.
  if (page == MAP_MENU_CITIES) {
    if (m->command_menu == COMMAND_MENU_FACILITY || m->command_menu == 2) {
      if (World_IsBaseBuilding(city) || World_GetFreeSpace(city) < 2) m->accept_city = 0;
    } else if (m->command_menu == COMMAND_FLOW_DEMOLISH && World_CountFacilities(city) == 0) {
      m->accept_city = 0;
    }
  } else if (page == MAP_MENU_GATE_CITIES) {
    // Any destination may be chosen; a source needs a squad of the player's there.
    if (m->transfer_flow == 1 && !MapMenu_HasSquadAtBase(city)) m->accept_city = 0;
  }
}

// Clears the tip and pick_base and reads the icon sheets the name plate needs, then puts panel A
// back at 309 x 188 at the origin and shows its frame.
void MapMenu_ResetOverview(MapMenu* m) {
  const int16_t win = PanelA(m);
  m->tip_row = -1;
  MapMenu_HideFacilityTip(m);
  m->pick_base = -1;
  MapMenu_LoadIconSheets(m);
  Window_SetSize(win, 309, 188);
  Window_SetPosition(win, 0, 0);
  MapMenu_ShowOverviewFrame(m);
  Window_Show(win, 1);
}

void MapMenu_SetOverviewPosition(MapMenu* m, int32_t x, int32_t y) {
  Window_SetPosition(PanelA(m), static_cast<float>(x), static_cast<float>(y));
  B(m).overview_pos[0] = x;
  B(m).overview_pos[1] = y;
}

// Puts the panel on the side away from the pointer. In the upper half it goes low enough for its
// bottom to reach 480: 292 + 188 with a page open, 260 + 220 for a city, 356 + 124 for a point;
// otherwise at y 16.
void MapMenu_PlaceOverview(MapMenu* m, int32_t x, int32_t y) {
  const int32_t px = x < 320 ? 331 : 0;
  int32_t py = 16;
  if (y < 240) py = m->page != MAP_MENU_CLOSED ? 292 : B(m).overview_is_city ? 260 : 356;
  MapMenu_SetOverviewPosition(m, px, py);
}

void MapMenu_GetOverviewPosition(const MapMenu* m, int32_t out[2]) {
  out[0] = m->squad.overview_pos[0];
  out[1] = m->squad.overview_pos[1];
}

// Only the background and labels; strings and icons are left to MapMenu_ShowPoint.
void MapMenu_ShowOverviewFrame(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = PanelA(m);
  Show(win, b.overview_background, true);
  for (uint16_t l : b.overview_label) Show(win, l, true);
}

void MapMenu_HideOverview(MapMenu* m) {
  if (!m) return;
  MapMenuSquadBlock& b = B(m);
  const int16_t win = PanelA(m);
  for (int i = 0; i < OVERVIEW_ICONS; ++i) {
    Show(win, b.icon[i], false);
    Show(win, b.badge[i], false);
  }
  // The city pages' windows go with it: the facility tip of a hovered icon among them.
  MapMenu_LeaveCityPage(m);
}

void MapMenu_HideOverviewItems(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  const int16_t win = PanelA(m);
  for (int i = 0; i < OVERVIEW_ICONS; ++i) {
    Show(win, b.icon[i], false);
    Show(win, b.badge[i], false);
  }
  // Panel A is also the detail panel of the line, training and character pages, which
  // show it with their own items: nothing of the overview may stay on it.
  for (uint16_t item : {b.overview_background, b.name_plate, b.emblem}) Show(win, item, false);
  for (uint16_t l : b.overview_label) Show(win, l, false);
  for (uint16_t d : b.divider) Show(win, d, false);
  for (int16_t s : b.value_string) ShowString(s, false);
  ShowString(b.used_space, false);
  ShowString(b.total_space, false);
  Window_Show(win, 0);
}

// Icons come from a grid four wide of 32-pixel cells, type 1 in cell 0: type 6 is at 32, 32; types
// below 1 use cell 0. A facility still building shows at half alpha, and the entry is recorded for
// the facility tip.
void MapMenu_SetOverviewIcon(MapMenu* m, int16_t index, int16_t type, int16_t level, int16_t building) {
  MapMenuSquadBlock& b = B(m);
  if (index < 0 || index >= OVERVIEW_ICONS) return;
  const int16_t win = PanelA(m);
  const int16_t t = std::max<int16_t>(static_cast<int16_t>(type - 1), 0);
  Window_SetItemRect(win, Id(b.icon[index]), b.facility_slot, static_cast<float>(32 * (t % 4)),
                     static_cast<float>(32 * (t / 4)), OVERVIEW_ICON_SIZE, OVERVIEW_ICON_SIZE);
  float piece[2];
  MapMenu_GetLevelPiece(level, piece);
  Window_SetItemRect(win, Id(b.badge[index]), b.facility_slot, piece[0], piece[1], OVERVIEW_BADGE_W,
                     OVERVIEW_BADGE_H);
  const uint8_t alpha = building ? 128 : 255;
  Window_SetItemAlpha(win, Id(b.icon[index]), alpha);
  Window_SetItemAlpha(win, Id(b.badge[index]), alpha);
  Show(win, b.icon[index], true);
  Show(win, b.badge[index], true);
  b.city_groups[index] = {type, level, building};
}

// The filled slots in slot order, then, with room left, the build in progress as a
// half-transparent icon; the count feeds the tip and the unused icons are hidden.
void MapMenu_ShowOverviewIcons(MapMenu* m, int16_t city) {
  MapMenuSquadBlock& b = B(m);
  int16_t n = 0;
  for (int16_t slot = 0; slot < BASE_FACILITY_SLOTS && n < OVERVIEW_ICONS; ++slot) {
    const int16_t type = World_GetFacilityType(city, slot);
    if (type <= 0) continue;
    MapMenu_SetOverviewIcon(m, n++, type, World_GetFacilityLevel(city, slot), 0);
  }
  if (n < OVERVIEW_ICONS && World_IsBaseBuilding(city))
    if (const BuildOrder* o = World_GetBuildOrder(World_GetBuildQueueSlot(city)))
      MapMenu_SetOverviewIcon(m, n++, o->type, o->level, 1);
  b.city_group_count = n;
  const int16_t win = PanelA(m);
  for (int i = n; i < OVERVIEW_ICONS; ++i) {
    Show(win, b.icon[i], false);
    Show(win, b.badge[i], false);
  }
}

void MapMenu_RunOverviewTip(MapMenu* m) {
  MapMenuSquadBlock& b = B(m);
  MapMenu_RunFacilityTip(m, PanelA(m), b.icon, b.city_groups, b.city_group_count, -64, -128);
}

// Safe with a null menu; also clears the map's flag that the point window is open.
void MapMenu_ClosePointWindow(MapMenu* m) {
  if (!m) return;
  MapMenu_HideOverview(m);
  if (m->map) m->map->hover.point_window_open = 0;
}
