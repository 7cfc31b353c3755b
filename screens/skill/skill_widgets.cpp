/*
 * Builds, fills and animates the skill screen's widgets: the skill rows, the tier panels of rows,
 * the character panel, the yes/no caption panels and the skill detail panel. Each widget is a
 * fixed array of display objects created once from shared picture sheets, then refilled from the
 * skill and character tables and changed only through position, tint, scale and visibility
 * setters. Rows and the detail panel copy label and page pictures into textures of their own,
 * remembering the loaded source so that the next copy releases it. The slide, page-turn and spin
 * helpers are called once per frame and return -1 on arrival and 0 while still moving.
 */
#include "screens/skill/skill_widgets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_tables.h"
#include "screens/class_names/class_names.h"

namespace {

// Grey used for everything a character cannot use: the row's content and, by default, its label.
constexpr uint8_t kGrey = 128;
struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kOrange{255, 170, 90};
constexpr Rgb kBlue{64, 128, 192};
constexpr Rgb kBrown{128, 85, 45};
constexpr Rgb kClosedLabel{127, 95, 35};
constexpr Rgb kHpRed{255, 0, 0};
constexpr Rgb kHpOrange{255, 192, 32};
// Passed as the second argument of SetAlpha to every lit overlay, both when it is created and when
// the detail is refilled.
constexpr int16_t kLitStep = 5;
// Blend mode number given to every lit overlay, so those overlays are drawn in this mode over
// their unlit buttons.
constexpr int16_t kBlendAdditive = 3;

// Null for skill 0, for negative numbers and for numbers at or past SKILL_MAX, so every caller
// reads 0 as an empty slot and skips the record.
const SkillRecord* Record(int16_t skill) {
  return skill > 0 && skill < SKILL_MAX ? &g_SkillRecords[skill] : nullptr;
}

// Init runs first, so calling this on an existing object rebuilds it rather than stacking a second
// sprite.
void Sprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h) {
  o->Init();
  o->SetTexture(texture);
  o->CreateSprite(sx, sy, w, h);
}

void Number(DispObj* o, int32_t value) {
  o->Init();
  o->CreateNumber(value);
}

void Text(DispObj* o, const char* text) {
  o->Init();
  o->CreateText(text);
}

// A lit overlay starts hidden with alpha 0 and lies over its plain button; callers only change its
// visibility later.
void Lit(DispObj* o) {
  o->SetBlendMode(kBlendAdditive);
  o->SetAlpha(0, kLitStep);
  o->SetVisible(0);
}

// Copies a picture into an object's own texture (equal sizes); the picture copied
// before is let go. False when the picture is none or missing.
bool CopyPicture(DispObj* o, int16_t picture, int16_t* source) {
  // A negative picture number means none; nothing is loaded and the object keeps whatever it
  // copied before.
  if (picture < 0) return false;
  const int16_t loaded = Texture_LoadFile(picture, -1);
  // On a failed load the earlier source stays recorded and unreleased, so the next successful copy
  // still releases it.
  if (loaded < 0) return false;
  o->CopyTexture(loaded);
  // The old source is released only after the new copy succeeds, and -1 marks that nothing has
  // been loaded yet.
  if (*source >= 0) Texture_Release(*source);
  *source = loaded;
  return true;
}

// A source position on a picture sheet; ok is false when the code has no cell for the value.
struct Cell {
  float x, y;
  bool ok;
};

// Kind cells of picture 3575.
Cell KindCell(int32_t kind) {
  // Kinds 1 to 10 stack down the first column 20 apart, so kind 4 gives (0, 60); the higher kinds
  // are placed one by one, and 14 and 16 share a cell.
  if (kind >= 1 && kind <= 10) return {0, 20.0f * (kind - 1), true};
  switch (kind) {
    case 11: return {63, 0, true};
    case 12: return {63, 20, true};
    case 13: return {0, 200, true};
    case 14: return {0, 220, true};
    case 15: return {63, 40, true};
    case 16: return {0, 220, true};
    default: return {0, 0, false};
  }
}

// Elements 0 and 1 share the cell at y 60; 2 to 6 step down 20 from there, so element 2 gives y 80
// and element 6 gives y 160.
Cell ElementCell(int32_t element) {
  if (element == 0 || element == 1) return {63, 60, true};
  if (element >= 2 && element <= 6) return {63, 60.0f + 20 * (element - 1), true};
  return {0, 0, false};
}

// Codes 0 and 1 share y 67; 2 to 8 run from 87 to 207; 9 to 15 start a second run at 247, so code
// 9 gives 247 and code 15 gives 367.
Cell PhaseCell(int32_t code) {
  if (code == 0 || code == 1) return {305, 67, true};
  if (code >= 2 && code <= 8) return {305, 67.0f + 20 * (code - 1), true};
  if (code >= 9 && code <= 15) return {305, 247.0f + 20 * (code - 9), true};
  return {0, 0, false};
}

// A cell that is not ok leaves the previous source position in place; callers also hide the object
// using ok.
void SetCell(DispObj* o, const Cell& c) {
  if (!c.ok) return;
  const FloatPair pos{c.x, c.y};
  o->SetSourcePos(&pos);
}

// The range is inclusive: a tendency equal to either bound is inside.
bool TendencyOutside(int16_t chara, const SkillRecord& s) {
  const int16_t t = Chara_GetTendency(chara);
  return t < s.tendency_low || t > s.tendency_high;
}

// Finds the skill's slot index and asks whether that position is open; a zero answer counts as
// closed.
bool EntryClosed(int16_t chara, int16_t skill) {
  return Chara_IsSkillPosOpen(chara, Chara_FindSkillIndex(chara, skill)) == 0;
}

// ---- Row --------------------------------------------------------------------------------

struct Offset {
  float x, y;
};
// Each row object's offset from the row's position, indexed in the order of the row's object enum.
constexpr Offset kRowOffset[SKILL_ROW_OBJECTS] = {{0, 0},    {11, 4},   {177, 4},  {90, 24},
                                                  {192, 24}, {254, 24}, {-35, -15}};
// The atlas y of each tier's frame; callers clamp the tier into the table first.
constexpr float kRowFrameY[SKILL_TIERS] = {228, 276, 324};

// The rules that grey a row the character cannot use, after its tint was set.
void ApplyRowRules(SkillRow* row) {
  const SkillRecord* s = Record(row->skill);
  if (!s) return;
  // Class-2 skills keep a brown label when greyed instead of the plain grey.
  const bool style2 = s->skill_class == 2;
  auto grey_content = [&] {
    // The loop runs from SKILL_ROW_KIND through SKILL_ROW_ACTIVE_MARK, so it depends on those
    // objects being numbered in that order and never touches the frame or label.
    for (int k = SKILL_ROW_KIND; k <= SKILL_ROW_ACTIVE_MARK; ++k) row->obj[k].SetColor(kGrey, kGrey, kGrey);
  };
  DispObj& label = row->obj[SKILL_ROW_LABEL];
  if (TendencyOutside(row->chara_no, *s)) {
    grey_content();
    if (s->tendency_range == 0)
      label.SetColor(kBlue.r, kBlue.g, kBlue.b);
    else if (style2)
      label.SetColor(kBrown.r, kBrown.g, kBrown.b);
    else
      label.SetColor(kGrey, kGrey, kGrey);
  }
  if (EntryClosed(row->chara_no, row->skill)) {
    grey_content();
    if (style2)
      label.SetColor(kBrown.r, kBrown.g, kBrown.b);
    else
      label.SetColor(kGrey, kGrey, kGrey);
  }
}

// The label and kind show only when their picture or cell was found; value through max uses rely
// on enum order, and the frame and active mark are left to the caller.
void ShowRowContent(SkillRow* row, bool visible) {
  row->obj[SKILL_ROW_LABEL].SetVisible(visible && row->label_shown);
  row->obj[SKILL_ROW_KIND].SetVisible(visible && row->kind_shown);
  for (int k = SKILL_ROW_VALUE; k <= SKILL_ROW_MAX_USES; ++k) row->obj[k].SetVisible(visible);
}

// ---- Detail -----------------------------------------------------------------------------

struct DetailSprite {
  int object;
  int picture;  // 0 the detail sheet, 1 the cell sheet, 2 the modifier sheet, 3 the panel's label
  float sx, sy, w, h, x, y;
};
constexpr DetailSprite kDetailSprites[] = {
    {SKILL_DETAIL_FRAME, 0, 0, 0, 305, 469, 0, 0},
    {SKILL_DETAIL_TITLE, 0, 0, 469, 92, 26, 182, 28},
    {SKILL_DETAIL_LABEL, 3, 0, 0, 128, 24, 87, 63},
    {SKILL_DETAIL_BADGE, 0, 148, 469, 61, 20, 215, 62},
    {SKILL_DETAIL_ELEMENT, 1, 63, 60, 20, 20, 189, 94},
    {SKILL_DETAIL_PHASE, 0, 305, 67, 128, 20, 52, 145},
    {SKILL_DETAIL_KIND, 1, 0, 0, 63, 20, 89, 167},
    {SKILL_DETAIL_PREV, 0, 305, 30, 20, 20, 194, 394},
    {SKILL_DETAIL_PREV_LIT, 0, 305, 50, 20, 20, 194, 394},
    {SKILL_DETAIL_NEXT, 0, 325, 30, 20, 20, 248, 394},
    {SKILL_DETAIL_NEXT_LIT, 0, 325, 50, 20, 20, 248, 394},
    {SKILL_DETAIL_SET_ACTIVE, 0, 92, 469, 56, 27, 47, 404},
    {SKILL_DETAIL_SET_ACTIVE_LIT, 0, 305, 0, 56, 27, 47, 404},
    {SKILL_DETAIL_CLOSE, 0, 361, 27, 56, 27, 105, 404},
    {SKILL_DETAIL_CLOSE_LIT, 0, 361, 0, 56, 27, 105, 404},
    // The marks of a closed entry and of a tendency past either end of the range.
    {SKILL_DETAIL_CLOSED_MARK, 2, 0, 206, 80, 24, 4, 63},
    {SKILL_DETAIL_LOW_MARK, 2, 192, 186, 40, 20, 139, 190},
    {SKILL_DETAIL_HIGH_MARK, 2, 192, 186, 40, 20, 231, 190},
};
struct DetailNumber {
  int object;
  float x, y;
};
constexpr DetailNumber kDetailNumbers[] = {
    {SKILL_DETAIL_RANK, 98, 94},
    {SKILL_DETAIL_VALUE, 127, 117},
    {SKILL_DETAIL_USES, 172, 117},
    {SKILL_DETAIL_MAX_USES, 214, 117},
    {SKILL_DETAIL_BATTLE_USES, 262, 117},
    {SKILL_DETAIL_GUARD, 250, 168},
    {SKILL_DETAIL_TENDENCY_LOW, 177, 190},
    {SKILL_DETAIL_TENDENCY_HIGH, 269, 190},
    {SKILL_DETAIL_TENDENCY_CHANGE, 257, 145},
    {SKILL_DETAIL_PAGE_NO, 226, 394},
    {SKILL_DETAIL_SLASH, 237, 394},
    {SKILL_DETAIL_PAGE_COUNT, 248, 394},
};
constexpr float kPageX = 25, kPageY = 222, kPageSize = 256;
constexpr float kDetailW = 305, kDetailH = 469;
constexpr float kSpinCentreX = SKILL_DETAIL_X + kDetailW / 2, kSpinCentreY = SKILL_DETAIL_Y + kDetailH / 2;

constexpr Offset kBoxAt[SKILL_MOD_BOXES] = {{27, 110}, {27, 220}, {27, 50}};
constexpr Offset kMarkAt[SKILL_MOD_MARKS] = {{70, 13}, {116, 13}, {162, 13}, {208, 13},
                                             {83, 39}, {143, 39}, {203, 39}, {93, 65}};

// Every object of the panel turns and scales about the panel's centre: its pivot is
// the centre, its position the centre's place.
void PivotOnCentre(DispObj* o, float left, float top) {
  if (o->is_digit) {
    o->SetPosition(left, top);
    return;
  }
  o->SetOrigin(kSpinCentreX - left, kSpinCentreY - top);
  o->SetPosition(kSpinCentreX, kSpinCentreY);
}

template <class F>
void ForEachDetailObject(SkillDetailPanel* p, F f) {
  for (DispObj& o : p->obj) f(o);
  for (SkillModBox& b : p->boxes) {
    f(b.frame);
    f(b.title);
    for (DispObj& m : b.marks) f(m);
  }
}

void PlacePage(SkillDetailPanel* p, int page, float left, float src_l, float src_r) {
  DispObj& o = p->obj[SKILL_DETAIL_PAGE_0 + page];
  o.SetSourceEdges(src_l, 0, src_r, kPageSize);
  o.SetSize(src_r - src_l, kPageSize);
  o.SetOrigin(0, 0);
  o.SetPosition(SKILL_DETAIL_X + kPageX + left, SKILL_DETAIL_Y + kPageY);
}

void ResetPage(SkillDetailPanel* p, int page) {
  DispObj& o = p->obj[SKILL_DETAIL_PAGE_0 + page];
  o.SetSourceEdges(0, 0, kPageSize, kPageSize);
  o.SetSize(kPageSize, kPageSize);
  PivotOnCentre(&o, SKILL_DETAIL_X + kPageX, SKILL_DETAIL_Y + kPageY);
}

void SetMarkLook(SkillModBox* box, int k, SkillMarkLook look) {
  box->look[k] = look;
  const FloatPair pos{18.0f * static_cast<int>(look), 105};
  box->marks[k].SetSourcePos(&pos);
}

}  // namespace

// Null for any page set outside the table; the detail then shows no pages.
const SkillPageRow* Skill_PageRow(int32_t page_set) {
  return page_set >= 0 && page_set < SKILL_PAGE_ROWS ? &SKILL_PAGE_TABLE[page_set] : nullptr;
}

// A value of 0 shows "---" in either style; style 1 prints the bare number, any other style adds a
// percent sign, so 25 in style 0 gives "25%". Output is cut to fit size.
void Skill_ValueText(int32_t value, int32_t style, char* out, int size) {
  if (value == 0)
    std::snprintf(out, static_cast<size_t>(size), "---");
  else if (style == 1)
    std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(value));
  else
    std::snprintf(out, static_cast<size_t>(size), "%d%%", static_cast<int>(value));
}

// Only characters 1 to 26 get the set-active and close buttons in the detail.
bool Skill_HasDetailButtons(int16_t chara_no) { return chara_no >= 1 && chara_no <= 26; }

// Any character, tier or slot outside the tables gives 0, the same as a slot with no uses left.
int16_t Skill_GetSlotUses(int16_t chara_no, int16_t tier, int16_t slot) {
  const CharaRecord* r = chara_no >= 0 && chara_no < CHARA_TABLE_SIZE ? &g_CharaTable[chara_no] : nullptr;
  if (!r || tier < 0 || tier >= SKILL_TIERS || slot < 0 || slot >= SKILL_SLOTS) return 0;
  return r->uses[tier][slot];
}

// ---- Row --------------------------------------------------------------------------------

void SkillRow_Create(SkillRow* row, int16_t chara_no, int16_t tier, const SkillPictures& pictures) {
  row->skill = 0;
  row->chara_no = chara_no;
  row->tier = tier;
  row->active = 0;
  row->label_source = -1;
  row->label_shown = row->kind_shown = 0;
  row->x = row->y = 0;
  // SkillRow_SlideIn spends this speed and SkillRow_SlideOut builds on it; neither resets it.
  row->slide_speed = SKILL_ROW_SLIDE_START;
  const int t = std::clamp<int>(tier, 0, SKILL_TIERS - 1);
  Sprite(&row->obj[SKILL_ROW_FRAME], pictures.atlas, 0, kRowFrameY[t], SKILL_ROW_WIDTH, SKILL_ROW_HEIGHT);
  DispObj& label = row->obj[SKILL_ROW_LABEL];
  label.Init();
  // The label pictures are 128 x 128 (the battle's plates copy them whole), so the
  // row's texture is too and the row shows its top 128 x 20.
  label.CreateBlankTexture(128, 128);
  label.CreateSprite(0, 0, 128, 20);
  // Kept so the copied label can be reached through the row as well as through its object.
  row->label_texture = label.vram_texture;
  Sprite(&row->obj[SKILL_ROW_KIND], pictures.cells, 0, 0, 63, 20);
  Text(&row->obj[SKILL_ROW_VALUE], "---");
  Number(&row->obj[SKILL_ROW_USES], 0);
  Number(&row->obj[SKILL_ROW_MAX_USES], 0);
  Sprite(&row->obj[SKILL_ROW_ACTIVE_MARK], pictures.atlas, 104, 464, 54, 18);
  // Hidden until SkillRow_SetActive marks the row.
  row->obj[SKILL_ROW_ACTIVE_MARK].SetVisible(0);
  ShowRowContent(row, false);
  // Places every object at its offset, which also sets the digit positions before any fill.
  SkillRow_SetPosition(row, 0, 0);
}

// row->x stays the resting position; an active row draws with SKILL_ROW_ACTIVE_SHIFT subtracted,
// so turning it off again puts it back exactly.
void SkillRow_SetPosition(SkillRow* row, float x, float y) {
  row->x = x;
  row->y = y;
  const float fx = x - (row->active ? SKILL_ROW_ACTIVE_SHIFT : 0);
  for (int k = 0; k < SKILL_ROW_OBJECTS; ++k)
    row->obj[k].SetPosition(fx + kRowOffset[k].x, y + kRowOffset[k].y);
}

// Only the frame's source changes; the row's content and its slot uses stay as they were filled.
void SkillRow_SetTier(SkillRow* row, int16_t tier) {
  row->tier = tier;
  const FloatPair pos{0, kRowFrameY[std::clamp<int>(tier, 0, SKILL_TIERS - 1)]};
  row->obj[SKILL_ROW_FRAME].SetSourcePos(&pos);
}

// A skill with no record empties the row: a positive out-of-range number becomes 0, zero or
// negative is kept, and the content is hidden while the objects keep their old data.
void SkillRow_Fill(SkillRow* row, int16_t skill, int16_t tier, int16_t slot) {
  row->skill = skill;
  const SkillRecord* s = Record(skill);
  if (!s) {
    row->skill = skill > 0 ? 0 : skill;
    ShowRowContent(row, false);
    return;
  }
  // A missing label picture leaves label_shown false, so ShowRowContent keeps the label hidden.
  row->label_shown = CopyPicture(&row->obj[SKILL_ROW_LABEL], Skill_LabelPicture(s->icon), &row->label_source);
  const Cell kind = KindCell(s->kind);
  row->kind_shown = kind.ok;
  SetCell(&row->obj[SKILL_ROW_KIND], kind);
  char text[16];
  Skill_ValueText(s->percent, s->percent_shown, text, sizeof text);
  row->obj[SKILL_ROW_VALUE].SetText(text);
  // A slot of -1, as for a skill not yet placed, shows the full max uses; a real slot reads the
  // uses left from the character table.
  row->obj[SKILL_ROW_USES].SetNumber(slot >= 0 ? Skill_GetSlotUses(row->chara_no, tier, slot) : s->max_uses);
  row->obj[SKILL_ROW_MAX_USES].SetNumber(s->max_uses);
  // Resets the tint to white, which also re-runs the greying rules for the new skill.
  SkillRow_SetTint(row, 255, 255, 255);
  // The digits take their place again once they hold their new text.
  SkillRow_SetPosition(row, row->x, row->y);
  ShowRowContent(row, true);
}

// A class-2 label scales the tint by orange's green and blue: tint 128 gives (128, 85, 45), since
// 128 x 170 / 255 is 85. The greying rules run last so they override the tint.
void SkillRow_SetTint(SkillRow* row, uint8_t r, uint8_t g, uint8_t b) {
  for (DispObj& o : row->obj) o.SetColor(r, g, b);
  const SkillRecord* s = Record(row->skill);
  if (s && s->skill_class == 2)
    row->obj[SKILL_ROW_LABEL].SetColor(r, static_cast<uint8_t>(g * kOrange.g / 255),
                                       static_cast<uint8_t>(b * kOrange.b / 255));
  ApplyRowRules(row);
}

// Repositioning applies or removes the active shift at once.
void SkillRow_SetActive(SkillRow* row, int16_t active) {
  row->active = active ? 1 : 0;
  row->obj[SKILL_ROW_ACTIVE_MARK].SetVisible(row->active);
  SkillRow_SetPosition(row, row->x, row->y);
}

// The content shows only for a row holding a skill; the active mark only for the active row.
void SkillRow_Show(SkillRow* row, int16_t visible) {
  row->obj[SKILL_ROW_FRAME].SetVisible(visible);
  row->obj[SKILL_ROW_ACTIVE_MARK].SetVisible(visible && row->active);
  ShowRowContent(row, visible && row->skill > 0);
}

void SkillRow_SetScale(SkillRow* row, float scale) {
  for (DispObj& o : row->obj) o.SetScale(scale);
}

void SkillRow_SetAlpha(SkillRow* row, int16_t alpha) {
  for (DispObj& o : row->obj) o.SetAlpha(alpha, 0);
}

// Decelerates: moves by the current speed, then lowers it by the step. With speed 10 and step 2
// the row moves 10, 8, 6, 4 and 2, then snaps to the target as the speed reaches 0, so it always
// ends on the target.
int SkillRow_SlideIn(SkillRow* row, float target_x) {
  const float dir = target_x < row->x ? -1.0f : 1.0f;
  float x = row->x + dir * row->slide_speed;
  row->slide_speed = std::max(0.0f, row->slide_speed - SKILL_ROW_SLIDE_STEP);
  // Overshooting snaps to the target too; a row already at the target counts as there on the first
  // call.
  const bool there = dir < 0 ? x <= target_x : x >= target_x;
  if (there || row->slide_speed <= 0) x = target_x;
  SkillRow_SetPosition(row, x, row->y);
  return x == target_x ? -1 : 0;
}

// Accelerates: the step is added before moving, and the speed left over from a slide-in is the
// starting point. Returns -1 only after passing or reaching the target.
int SkillRow_SlideOut(SkillRow* row, float target_x) {
  const float dir = target_x < row->x ? -1.0f : 1.0f;
  row->slide_speed += SKILL_ROW_SLIDE_STEP;
  float x = row->x + dir * row->slide_speed;
  const bool there = dir < 0 ? x <= target_x : x >= target_x;
  if (there) x = target_x;
  SkillRow_SetPosition(row, x, row->y);
  return there ? -1 : 0;
}

// Only the frame is tested, so the label and numbers count as part of the frame's area.
int SkillRow_HitTest(const SkillRow* row, const int32_t* point) {
  return row->obj[SKILL_ROW_FRAME].HitTest(point);
}

// ---- Tier panel -------------------------------------------------------------------------

float SkillTier_RowY(int tier, int row) { return 25.0f + 150.0f * tier + 50.0f * row; }

// Each slot row is built, placed at its resting spot, filled from the character's slot and then
// marked; filling first lets SkillRow_SetActive reposition with the final shift.
void SkillTier_Create(SkillTierPanel* panel, int16_t chara_no, int16_t active_slot,
                      const SkillPictures& pictures, int16_t tier) {
  panel->tier = tier;
  panel->active_slot = active_slot;
  for (int16_t j = 0; j < SKILL_SLOTS; ++j) {
    SkillRow& row = panel->rows[j];
    SkillRow_Create(&row, chara_no, tier, pictures);
    SkillRow_SetPosition(&row, SKILL_ROW_REST_X, SkillTier_RowY(tier, j));
    SkillRow_Fill(&row, Chara_GetSlotSkill(chara_no, tier, j), tier, j);
    SkillRow_SetActive(&row, j == active_slot);
  }
}

// A slot outside 0 to SKILL_SLOTS - 1, such as -1, clears every mark in the tier.
void SkillTier_SetActive(SkillTierPanel* panel, int16_t slot) {
  panel->active_slot = slot;
  for (int j = 0; j < SKILL_SLOTS; ++j) SkillRow_SetActive(&panel->rows[j], j == slot);
}

// ---- Character panel --------------------------------------------------------------------

namespace {

// Each character panel object's offset from the panel's position, indexed in the order of the
// panel's object enum.
constexpr Offset kCharaOffset[SKILL_CHARA_OBJECTS] = {
    {0, 0},     {0, 0},     {50, 8},   {0, 10},    {58, 43},  {115, 41},  {-5, -20},
    {190, 109}, {-13, -10}, {130, 62}, {210, 62},  {130, 98}, {130, 122}, {130, 147},
    {130, 195}, {14, 24},   {14, 148}, {189, 195}, {147, 195}};

// The cell is not ok when ClassName_CellOrigin reports no origin for it; the class object is then
// hidden.
Cell ClassCell(int16_t cell) {
  Cell c{0, 0, false};
  c.ok = ClassName_CellOrigin(cell, &c.x, &c.y);
  return c;
}

}  // namespace

// For a character outside the table every number shows 0; the portrait and name are hidden when
// their pictures fail to load.
void SkillChara_Create(SkillCharaPanel* p, int16_t chara_no, const SkillPictures& pictures, float x,
                       float y) {
  p->chara_no = chara_no;
  const CharaRecord* r = chara_no >= 0 && chara_no < CHARA_TABLE_SIZE ? &g_CharaTable[chara_no] : nullptr;
  Sprite(&p->obj[SKILL_CHARA_BACK], pictures.atlas, 236, 0, 244, 228);
  Sprite(&p->obj[SKILL_CHARA_FRAME], pictures.atlas, 0, 0, 236, 186);
  p->portrait_texture = Texture_LoadFileVram(SkillChara_PortraitPicture(Chara_GetPortrait(chara_no)), -1);
  Sprite(&p->obj[SKILL_CHARA_PORTRAIT], p->portrait_texture, 0, 0, 176, 169);
  p->obj[SKILL_CHARA_PORTRAIT].SetVisible(p->portrait_texture >= 0);
  p->name_texture = Texture_LoadFileVram(SkillChara_NamePicture(Chara_GetFace(chara_no)), -1);
  Sprite(&p->obj[SKILL_CHARA_NAME], p->name_texture, 0, 0, 256, 26);
  p->obj[SKILL_CHARA_NAME].SetVisible(p->name_texture >= 0);
  Number(&p->obj[SKILL_CHARA_LEVEL], r ? r->level : 0);
  const Cell cls = ClassCell(ClassName_Cell(Chara_GetClassType(chara_no), Chara_GetClass(chara_no)));
  Sprite(&p->obj[SKILL_CHARA_CLASS], pictures.class_names, cls.x, cls.y, 122, 20);
  p->obj[SKILL_CHARA_CLASS].SetVisible(cls.ok && pictures.class_names >= 0);
  Sprite(&p->obj[SKILL_CHARA_DECOR_0], pictures.atlas, 0, 372, 104, 126);
  Sprite(&p->obj[SKILL_CHARA_DECOR_1], pictures.atlas, 105, 372, 52, 88);
  Sprite(&p->obj[SKILL_CHARA_DECOR_2], pictures.atlas, 157, 372, 54, 92);
  const int32_t hp = r ? r->hp : 0, max_hp = r ? r->max_hp : 0;
  Number(&p->obj[SKILL_CHARA_HP], hp);
  Number(&p->obj[SKILL_CHARA_MAX_HP], max_hp);
  for (int k = 0; k < 3; ++k) Number(&p->obj[SKILL_CHARA_STAT_1 + k], r ? r->stat[k] : 0);
  Number(&p->obj[SKILL_CHARA_TENDENCY], Chara_GetTendency(chara_no));
  // The strip cell: a boss has its own; slots 0 to 2 use x 210, 235 and 260, with slot 2 30 wide
  // instead of 24; anything else keeps the default at (290, 372).
  float strip_x = 290, strip_y = 372, strip_w = 24;
  if (Chara_IsBoss(chara_no)) {
    strip_x = 292;
    strip_y = 228;
  } else if (r && r->slot >= 0 && r->slot <= 2) {
    strip_x = 210.0f + 25.0f * r->slot;
    strip_w = r->slot == 2 ? 30 : 24;
  }
  Sprite(&p->obj[SKILL_CHARA_STRIP], pictures.atlas, strip_x, strip_y, strip_w, 108);
  Sprite(&p->obj[SKILL_CHARA_MARK], pictures.atlas, 105, 482, 19, 22);
  Sprite(&p->obj[SKILL_CHARA_RETURN_LIT], pictures.atlas, 225, 482, 40, 21);
  Lit(&p->obj[SKILL_CHARA_RETURN_LIT]);
  Sprite(&p->obj[SKILL_CHARA_STATUS_LIT], pictures.atlas, 185, 482, 40, 21);
  Lit(&p->obj[SKILL_CHARA_STATUS_LIT]);
  // Low hit points show in a warning colour.
  const Rgb hp_colour = max_hp > 0 && static_cast<double>(hp) / max_hp < 0.3   ? kHpRed
                        : max_hp > 0 && static_cast<double>(hp) / max_hp < 0.6 ? kHpOrange
                                                                               : Rgb{255, 255, 255};
  // The warning colour is kept so that SkillChara_SetTint can scale it; below 0.3 of max it is red
  // and below 0.6 orange, so 20 of 100 is red, 50 of 100 orange, and a max of 0 stays white.
  p->hp_colour[0] = hp_colour.r;
  p->hp_colour[1] = hp_colour.g;
  p->hp_colour[2] = hp_colour.b;
  for (int k : {SKILL_CHARA_LEVEL, SKILL_CHARA_HP, SKILL_CHARA_MAX_HP, SKILL_CHARA_STAT_1, SKILL_CHARA_STAT_2,
                SKILL_CHARA_STAT_3, SKILL_CHARA_TENDENCY})
    p->obj[k].SetVisible(1);
  // White tint, which also puts the warning colour on the hit points.
  SkillChara_SetTint(p, 255, 255, 255);
  SkillChara_SetPosition(p, x, y);
}

void SkillChara_SetPosition(SkillCharaPanel* p, float x, float y) {
  p->x = x;
  p->y = y;
  for (int k = 0; k < SKILL_CHARA_OBJECTS; ++k)
    p->obj[k].SetPosition(x + kCharaOffset[k].x, y + kCharaOffset[k].y);
}

// The hit points multiply their warning colour by the tint: orange (255, 192, 32) under tint 128
// becomes (128, 96, 16).
void SkillChara_SetTint(SkillCharaPanel* p, uint8_t r, uint8_t g, uint8_t b) {
  for (DispObj& o : p->obj) o.SetColor(r, g, b);
  p->obj[SKILL_CHARA_HP].SetColor(static_cast<uint8_t>(p->hp_colour[0] * r / 255),
                                  static_cast<uint8_t>(p->hp_colour[1] * g / 255),
                                  static_cast<uint8_t>(p->hp_colour[2] * b / 255));
}

// ---- Caption panel ----------------------------------------------------------------------

namespace {
// Caption strips on the frame picture, one per caption index; SkillConfirm_Show clamps the index
// into 0 to 3.
constexpr float kCaptionY[4] = {106, 150, 170, 206};
constexpr float kCaptionH[4] = {44, 20, 36, 35};
// The yes and no buttons share their offsets with their lit overlays.
constexpr Offset kConfirmOffset[SKILL_CONFIRM_OBJECTS] = {{0, 0},    {0, 30},  {66, 64},
                                                          {135, 64}, {66, 64}, {135, 64}};
// The point inside the panel that all its objects scale about.
constexpr float kConfirmCentreX = 128, kConfirmCentreY = 53;
}  // namespace

// Starts hidden with no buttons; SkillConfirm_Show picks the caption and places it.
void SkillConfirm_Create(SkillConfirmPanel* p, int16_t frame_picture, int16_t button_picture) {
  p->has_buttons = 0;
  p->shown = 0;
  p->x = p->y = 0;
  Sprite(&p->obj[SKILL_CONFIRM_FRAME], frame_picture, 0, 0, 256, 106);
  Sprite(&p->obj[SKILL_CONFIRM_CAPTION], frame_picture, 0, kCaptionY[0], 256, kCaptionH[0]);
  Sprite(&p->obj[SKILL_CONFIRM_YES], button_picture, 417, 27, 56, 27);
  Sprite(&p->obj[SKILL_CONFIRM_NO], button_picture, 361, 27, 56, 27);
  Sprite(&p->obj[SKILL_CONFIRM_YES_LIT], button_picture, 417, 0, 56, 27);
  Sprite(&p->obj[SKILL_CONFIRM_NO_LIT], button_picture, 361, 0, 56, 27);
  for (int k : {SKILL_CONFIRM_YES_LIT, SKILL_CONFIRM_NO_LIT}) p->obj[k].SetBlendMode(kBlendAdditive);
  SkillConfirm_Hide(p);
}

// Each object's origin is set to the centre's offset from it and its position to the centre, so
// the whole panel grows from its middle; it starts at scale 0 for SkillConfirm_ScaleToward to
// open.
void SkillConfirm_Show(SkillConfirmPanel* p, int16_t caption, int16_t has_buttons, float x, float y) {
  const int c = std::clamp<int>(caption, 0, 3);
  const FloatPair pos{0, kCaptionY[c]}, size{256, kCaptionH[c]};
  p->obj[SKILL_CONFIRM_CAPTION].SetSourceRect(&pos, &size);
  p->has_buttons = has_buttons ? 1 : 0;
  p->shown = 1;
  p->x = x;
  p->y = y;
  for (int k = 0; k < SKILL_CONFIRM_OBJECTS; ++k) {
    DispObj& o = p->obj[k];
    // The children scale with the frame, about the panel's centre.
    o.SetOrigin(kConfirmCentreX - kConfirmOffset[k].x, kConfirmCentreY - kConfirmOffset[k].y);
    o.SetPosition(x + kConfirmCentreX, y + kConfirmCentreY);
    o.SetAlpha(255, 0);
  }
  for (int k : {SKILL_CONFIRM_FRAME, SKILL_CONFIRM_CAPTION}) p->obj[k].SetVisible(1);
  for (int k : {SKILL_CONFIRM_YES, SKILL_CONFIRM_NO}) p->obj[k].SetVisible(p->has_buttons);
  for (int k : {SKILL_CONFIRM_YES_LIT, SKILL_CONFIRM_NO_LIT}) p->obj[k].SetVisible(0);
  SkillConfirm_SetScale(p, 0);
}

void SkillConfirm_Hide(SkillConfirmPanel* p) {
  p->shown = 0;
  for (DispObj& o : p->obj) o.SetVisible(0);
}

void SkillConfirm_SetScale(SkillConfirmPanel* p, float scale) {
  for (DispObj& o : p->obj) o.SetScale(scale);
}

// The result is that of the last object; when it reports arrival (-1) at a target of 0 or less,
// the panel is hidden as well.
int SkillConfirm_ScaleToward(SkillConfirmPanel* p, float step, float target) {
  int r = 0;
  for (DispObj& o : p->obj) r = o.ScaleToward(step, target);
  if (r == -1 && target <= 0) SkillConfirm_Hide(p);
  return r;
}

// Returns -1 when the panel is hidden or has no buttons, 0 for yes, 1 for no; yes is tested first.
int SkillConfirm_HitTest(const SkillConfirmPanel* p, const int32_t* point) {
  if (!p->shown || !p->has_buttons) return -1;
  if (p->obj[SKILL_CONFIRM_YES].HitTest(point)) return 0;
  if (p->obj[SKILL_CONFIRM_NO].HitTest(point)) return 1;
  return -1;
}

// Lights at most one button, and none on a panel without buttons; any other value turns both off.
void SkillConfirm_Light(SkillConfirmPanel* p, int button) {
  p->obj[SKILL_CONFIRM_YES_LIT].SetVisible(p->has_buttons && button == 0);
  p->obj[SKILL_CONFIRM_NO_LIT].SetVisible(p->has_buttons && button == 1);
}

// ---- Detail panel -----------------------------------------------------------------------

SkillMarkLook Skill_MarkLook(int32_t value) {
  return value > 0 ? SKILL_MARK_UP : value < 0 ? SKILL_MARK_DOWN : SKILL_MARK_NONE;
}

// Kinds 1 to 5 use box 0, 6 to 10 box 1, 14 and 16 box 2; any other kind gives -1, so no box shows
// marks.
int Skill_ModBoxOfKind(int32_t kind) {
  if (kind >= 1 && kind <= 5) return 0;
  if (kind >= 6 && kind <= 10) return 1;
  if (kind == 14 || kind == 16) return 2;
  return -1;
}

// Builds every object once; the label and each page get a blank texture that CopyPicture later
// fills. Numbers are placed directly, the rest pivot on the panel's centre.
void SkillDetail_Create(SkillDetailPanel* p, int16_t chara_no, const SkillPictures& pictures) {
  p->skill = 0;
  p->tier = p->slot = -1;
  p->chara_no = chara_no;
  p->page_count = 1;
  p->page = 0;
  p->with_buttons = 0;
  p->shown = 0;
  p->closed = 0;
  p->label_source = -1;
  p->wipe_from = p->wipe_to = -1;
  p->wipe_dir = 1;
  p->wipe = 0;
  p->spin_scale = 0;
  p->spin_rotation = -180;
  DispObj& label = p->obj[SKILL_DETAIL_LABEL];
  label.Init();
  label.CreateBlankTexture(128, 128);
  p->label_texture = label.vram_texture;
  const int16_t sheets[4] = {pictures.detail, pictures.cells, pictures.modifier, p->label_texture};
  for (const DetailSprite& s : kDetailSprites) {
    DispObj& o = p->obj[s.object];
    // The label already holds its blank texture, so it only gets a sprite rect; going through
    // Sprite would re-run Init and SetTexture on it.
    if (s.picture == 3)
      o.CreateSprite(s.sx, s.sy, s.w, s.h);
    else
      Sprite(&o, sheets[s.picture], s.sx, s.sy, s.w, s.h);
    PivotOnCentre(&o, SKILL_DETAIL_X + s.x, SKILL_DETAIL_Y + s.y);
  }
  for (int k = 0; k < SKILL_PAGES_MAX; ++k) {
    DispObj& o = p->obj[SKILL_DETAIL_PAGE_0 + k];
    o.Init();
    o.CreateBlankTexture(static_cast<uint16_t>(kPageSize), static_cast<uint16_t>(kPageSize));
    o.CreateSprite(0, 0, kPageSize, kPageSize);
    p->page_textures[k] = o.vram_texture;
    p->page_sources[k] = -1;
    PivotOnCentre(&o, SKILL_DETAIL_X + kPageX, SKILL_DETAIL_Y + kPageY);
  }
  for (const DetailNumber& n : kDetailNumbers) {
    DispObj& o = p->obj[n.object];
    if (n.object == SKILL_DETAIL_VALUE)
      Text(&o, "---");
    else if (n.object == SKILL_DETAIL_SLASH)
      Text(&o, "/");
    else
      Number(&o, 0);
    o.SetPosition(SKILL_DETAIL_X + n.x, SKILL_DETAIL_Y + n.y);
  }
  for (int k :
       {SKILL_DETAIL_PREV_LIT, SKILL_DETAIL_NEXT_LIT, SKILL_DETAIL_SET_ACTIVE_LIT, SKILL_DETAIL_CLOSE_LIT})
    p->obj[k].SetBlendMode(kBlendAdditive);
  for (int b = 0; b < SKILL_MOD_BOXES; ++b) {
    SkillModBox& box = p->boxes[b];
    // Box 2 uses only its first four marks; Fill hides the rest after making everything visible.
    box.marks_used = b == 2 ? 4 : SKILL_MOD_MARKS;
    const float x = kBoxAt[b].x, y = kBoxAt[b].y;
    // Box 2's frame is a shorter strip lower on the modifier sheet.
    Sprite(&box.frame, pictures.modifier, 0, b == 2 ? 132.0f : 0.0f, 256, b == 2 ? 54.0f : 105.0f);
    PivotOnCentre(&box.frame, x, y);
    Sprite(&box.title, pictures.modifier, 64.0f * b, 186, 64, 20);
    PivotOnCentre(&box.title, x + 4, y + 4);
    for (int k = 0; k < SKILL_MOD_MARKS; ++k) {
      Sprite(&box.marks[k], pictures.modifier, 36, 105, 18, 27);
      box.look[k] = SKILL_MARK_NONE;
      PivotOnCentre(&box.marks[k], x + kMarkAt[k].x, y + kMarkAt[k].y);
    }
  }
  SkillDetail_Hide(p);
}

void SkillDetail_Hide(SkillDetailPanel* p) {
  p->shown = 0;
  ForEachDetailObject(p, [](DispObj& o) { o.SetVisible(0); });
}

void SkillDetail_Fill(SkillDetailPanel* p, int16_t skill, int16_t tier, int16_t slot, int16_t with_buttons) {
  const SkillRecord* s = Record(skill);
  // A skill with no record leaves the panel as it was, including its shown state.
  if (!s) return;
  p->skill = skill;
  p->tier = tier;
  p->slot = slot;
  p->with_buttons = with_buttons;
  // 1. The box of the skill's kind group shows its modifiers; the others show none.
  const int group = Skill_ModBoxOfKind(s->kind);
  // The order matches kMarkAt: four affinity marks, three stat marks, then the uses change, so box
  // 2 shows only the affinities.
  const int16_t values[SKILL_MOD_MARKS] = {s->affinity_mod[0], s->affinity_mod[1], s->affinity_mod[2],
                                           s->affinity_mod[3], s->stat_mod[0],     s->stat_mod[1],
                                           s->stat_mod[2],     s->uses_change};
  for (int b = 0; b < SKILL_MOD_BOXES; ++b)
    for (int k = 0; k < SKILL_MOD_MARKS; ++k)
      SetMarkLook(&p->boxes[b], k, b == group ? Skill_MarkLook(values[k]) : SKILL_MARK_NONE);
  // 2. Pages.
  const SkillPageRow* row = Skill_PageRow(s->page_set);
  // No page row gives 0 pages; the page objects and the paging controls then stay hidden.
  p->page_count = row ? static_cast<int16_t>(std::clamp<int>(row->count, 0, SKILL_PAGES_MAX)) : 0;
  bool page_ok[SKILL_PAGES_MAX] = {false, false, false};
  for (int k = 0; k < p->page_count; ++k)
    page_ok[k] = CopyPicture(&p->obj[SKILL_DETAIL_PAGE_0 + k], row->pictures[k], &p->page_sources[k]);
  p->obj[SKILL_DETAIL_PAGE_NO].SetNumber(1);
  p->obj[SKILL_DETAIL_PAGE_COUNT].SetNumber(p->page_count);
  p->page = 0;
  p->wipe_from = p->wipe_to = -1;
  // 3. Label and cells.
  const bool label_ok =
      CopyPicture(&p->obj[SKILL_DETAIL_LABEL], Skill_LabelPicture(s->icon), &p->label_source);
  const bool style2 = s->skill_class == 2;
  if (style2)
    p->obj[SKILL_DETAIL_LABEL].SetColor(kOrange.r, kOrange.g, kOrange.b);
  else
    p->obj[SKILL_DETAIL_LABEL].SetColor(255, 255, 255);
  // Kind 0 borrows kind 1's cell.
  const Cell kind = KindCell(s->kind == 0 ? 1 : s->kind);
  SetCell(&p->obj[SKILL_DETAIL_KIND], kind);
  const Cell phase = PhaseCell(s->phase_code);
  SetCell(&p->obj[SKILL_DETAIL_PHASE], phase);
  // Only class-2 skills show their own element; the rest use element 6's cell.
  const Cell element = ElementCell(style2 ? s->element : 6);
  SetCell(&p->obj[SKILL_DETAIL_ELEMENT], element);
  // 4. Numbers.
  p->obj[SKILL_DETAIL_RANK].SetNumber(s->rank);
  p->obj[SKILL_DETAIL_USES].SetNumber(slot < 0 ? s->max_uses : Skill_GetSlotUses(p->chara_no, tier, slot));
  p->obj[SKILL_DETAIL_MAX_USES].SetNumber(s->max_uses);
  char text[16];
  Skill_ValueText(s->percent, s->percent_shown, text, sizeof text);
  p->obj[SKILL_DETAIL_VALUE].SetText(text);
  p->obj[SKILL_DETAIL_BATTLE_USES].SetNumber(s->battle_uses);
  p->obj[SKILL_DETAIL_GUARD].SetNumber(s->guard);
  p->obj[SKILL_DETAIL_TENDENCY_LOW].SetNumber(s->tendency_low);
  p->obj[SKILL_DETAIL_TENDENCY_HIGH].SetNumber(s->tendency_high);
  p->obj[SKILL_DETAIL_TENDENCY_CHANGE].SetNumber(s->tendency_change);
  // The digits are placed again after their new values are set, as in the rows.
  for (const DetailNumber& n : kDetailNumbers)
    p->obj[n.object].SetPosition(SKILL_DETAIL_X + n.x, SKILL_DETAIL_Y + n.y);
  // 5, 6. The tendency past either end, and a closed entry.
  const int16_t tendency = Chara_GetTendency(p->chara_no);
  // A closed entry's label colour replaces the class colour set above.
  p->closed = EntryClosed(p->chara_no, skill) ? 1 : 0;
  if (p->closed) {
    if (style2)
      p->obj[SKILL_DETAIL_LABEL].SetColor(kClosedLabel.r, kClosedLabel.g, kClosedLabel.b);
    else
      p->obj[SKILL_DETAIL_LABEL].SetColor(kGrey, kGrey, kGrey);
  }
  // 7. Shown, waiting for its spin at scale 0.
  p->shown = 1;
  // Clears any page geometry left from an unfinished wipe.
  for (int k = 0; k < SKILL_PAGES_MAX; ++k) ResetPage(p, k);
  ForEachDetailObject(p, [](DispObj& o) {
    o.SetVisible(1);
    o.SetAlpha(255, 0);
  });
  // Unused marks are hidden again after the blanket show.
  for (SkillModBox& box : p->boxes)
    for (int k = box.marks_used; k < SKILL_MOD_MARKS; ++k) box.marks[k].SetVisible(0);
  p->obj[SKILL_DETAIL_LABEL].SetVisible(label_ok);
  p->obj[SKILL_DETAIL_KIND].SetVisible(kind.ok);
  p->obj[SKILL_DETAIL_PHASE].SetVisible(phase.ok);
  p->obj[SKILL_DETAIL_ELEMENT].SetVisible(element.ok);
  p->obj[SKILL_DETAIL_BADGE].SetVisible(s->upgrade == 2);
  // The buttons need a character from 1 to 26, a real tier or slot, and with_buttons exactly 1.
  const bool buttons = Skill_HasDetailButtons(p->chara_no) && (tier >= 0 || slot >= 0) && with_buttons == 1;
  p->obj[SKILL_DETAIL_SET_ACTIVE].SetVisible(buttons);
  p->obj[SKILL_DETAIL_CLOSE].SetVisible(buttons);
  // The page arrows and the page number appear only for two pages or more.
  const bool paged = p->page_count > 1;
  for (int k : {SKILL_DETAIL_PREV, SKILL_DETAIL_NEXT, SKILL_DETAIL_PAGE_NO, SKILL_DETAIL_SLASH,
                SKILL_DETAIL_PAGE_COUNT})
    p->obj[k].SetVisible(paged);
  for (int k :
       {SKILL_DETAIL_PREV_LIT, SKILL_DETAIL_NEXT_LIT, SKILL_DETAIL_SET_ACTIVE_LIT, SKILL_DETAIL_CLOSE_LIT}) {
    p->obj[k].SetVisible(0);
    p->obj[k].SetAlpha(0, kLitStep);
  }
  p->obj[SKILL_DETAIL_CLOSED_MARK].SetVisible(p->closed);
  p->obj[SKILL_DETAIL_LOW_MARK].SetVisible(tendency < s->tendency_low);
  p->obj[SKILL_DETAIL_HIGH_MARK].SetVisible(tendency > s->tendency_high);
  // Only the first page shows, and only when its picture was copied.
  for (int k = 0; k < SKILL_PAGES_MAX; ++k) p->obj[SKILL_DETAIL_PAGE_0 + k].SetVisible(k == 0 && page_ok[0]);
  // The panel waits at scale 0, turned -180, for SkillDetail_SpinIn.
  p->spin_scale = 0;
  p->spin_rotation = -180;
  ForEachDetailObject(p, [](DispObj& o) {
    o.SetScale(0);
    o.SetRotation(-180);
  });
}

// n counts from 1; out of range returns -1 and changes nothing. Every page's geometry is reset
// before the one page shows.
int SkillDetail_ShowPage(SkillDetailPanel* p, int16_t n) {
  if (n < 1 || n > p->page_count) return -1;
  for (int k = 0; k < SKILL_PAGES_MAX; ++k) {
    ResetPage(p, k);
    p->obj[SKILL_DETAIL_PAGE_0 + k].SetVisible(p->shown && k == n - 1 && p->page_sources[k] >= 0);
  }
  p->page = static_cast<int16_t>(n - 1);
  p->obj[SKILL_DETAIL_PAGE_NO].SetNumber(n);
  return 0;
}

// Refuses an out-of-range page or the page already shown. The page number changes at once and the
// target page is shown before it slides in.
bool SkillDetail_StartTurn(SkillDetailPanel* p, int16_t n) {
  if (n < 1 || n > p->page_count || n - 1 == p->page) return false;
  p->wipe_from = p->page;
  p->wipe_to = static_cast<int16_t>(n - 1);
  p->wipe_dir = p->wipe_to > p->wipe_from ? 1 : -1;
  p->wipe = 0;
  p->obj[SKILL_DETAIL_PAGE_NO].SetNumber(n);
  p->obj[SKILL_DETAIL_PAGE_0 + p->wipe_to].SetVisible(1);
  return true;
}

// The wipe grows by SKILL_PAGE_WIPE_STEP up to the page width. Going forward at 64, the old page
// shows its source 64 to 256 at left 0 and the new page its source 0 to 64 at left 192; going
// back, the old page shows 0 to 192 at left 64 and the new page 192 to 256 at left 0.
int SkillDetail_StepTurn(SkillDetailPanel* p) {
  // With no turn running there is nothing to do, which also reads as finished.
  if (p->wipe_from < 0) return -1;
  p->wipe = std::min(kPageSize, p->wipe + SKILL_PAGE_WIPE_STEP);
  const float d = p->wipe;
  if (p->wipe_dir > 0) {
    // The next page comes in from the right, pushing the old one out to the left.
    PlacePage(p, p->wipe_from, 0, d, kPageSize);
    PlacePage(p, p->wipe_to, kPageSize - d, 0, d);
  } else {
    PlacePage(p, p->wipe_from, d, 0, kPageSize - d);
    PlacePage(p, p->wipe_to, 0, kPageSize - d, kPageSize);
  }
  if (d < kPageSize) return 0;
  // On the last step the old page hides, both pages get their full geometry and the target becomes
  // the current page.
  p->obj[SKILL_DETAIL_PAGE_0 + p->wipe_from].SetVisible(0);
  ResetPage(p, p->wipe_from);
  ResetPage(p, p->wipe_to);
  p->page = p->wipe_to;
  p->wipe_from = p->wipe_to = -1;
  return -1;
}

namespace {
// Frames below 1 count as 1. Each call moves the scale by 1 / frames and the turn by 180 / frames:
// with 10 frames that is 0.1 and 18 degrees, so a spin-in from (0, -180) lands on (1, 0) on its
// tenth call.
int Spin(SkillDetailPanel* p, int frames, bool in) {
  const float n = static_cast<float>(std::max(frames, 1));
  const float scale_step = 1.0f / n, turn_step = 180.0f / n;
  if (in) {
    p->spin_scale = std::min(1.0f, p->spin_scale + scale_step);
    p->spin_rotation = std::min(0.0f, p->spin_rotation + turn_step);
  } else {
    p->spin_scale = std::max(0.0f, p->spin_scale - scale_step);
    p->spin_rotation = std::max(-180.0f, p->spin_rotation - turn_step);
  }
  // The last step lands exactly, whatever the rounding of the steps before.
  const bool there = in ? p->spin_scale >= 1.0f - 1e-4f && p->spin_rotation >= -1e-3f
                        : p->spin_scale <= 1e-4f && p->spin_rotation <= -180.0f + 1e-3f;
  if (there) {
    p->spin_scale = in ? 1.0f : 0.0f;
    p->spin_rotation = in ? 0.0f : -180.0f;
  }
  const float s = p->spin_scale, r = p->spin_rotation;
  // Every object, box frames and marks included, gets the same scale and turn so the panel moves
  // as one piece.
  ForEachDetailObject(p, [s, r](DispObj& o) {
    o.SetScale(s);
    o.SetRotation(r);
  });
  return there ? -1 : 0;
}
}  // namespace

// Expects the panel filled and left at scale 0, turned -180, as SkillDetail_Fill leaves it.
int SkillDetail_SpinIn(SkillDetailPanel* p, int frames) { return Spin(p, frames, true); }

// On arrival the panel is hidden and set back to its first page with no wipe, so a later fill
// starts clean.
int SkillDetail_SpinOut(SkillDetailPanel* p, int frames) {
  const int r = Spin(p, frames, false);
  if (r == -1) {
    SkillDetail_Hide(p);
    p->page = 0;
    p->wipe_from = p->wipe_to = -1;
  }
  return r;
}
