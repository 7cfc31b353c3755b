// The battle HUD: its pieces, the number and terrain formatting, and the change tasks.
#include "battle/battle_hud.h"

#include <algorithm>
#include <iterator>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"

namespace {

// kNone marks a panel slot that holds no object; Init fills every slot with it first, so slots 18
// and 19, which nothing creates, keep it.
constexpr int16_t kNone = -1;
// Fallback side lengths that SheetSize uses when a sheet texture reports no usable width or
// height.
constexpr float kSheetSide = 128.0f;
constexpr float kPlateSheetSide = 256.0f;

// Where each panel object sits relative to the panel origin.
struct Offset {
  float x, y;
};
// Indexed by HudPanelObject. Current-hp digits 5..9 sit at x 32..52 and maximum digits 10..14 at x
// 68..88, each 5 px apart on row 26. The spare and the three overlays stay at the panel origin.
constexpr Offset kPanelOffsets[HUD_PANEL_OBJECTS] = {
    {0, 0},   {7, 6},   {19, 39}, {8, 20},  {0, 0},   {32, 26}, {37, 26}, {42, 26}, {47, 26}, {52, 26},
    {68, 26}, {73, 26}, {78, 26}, {83, 26}, {88, 26}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},
};
// Source rows of the attribute labels by attribute 1..5.
constexpr float kAttributeRows[5] = {86, 65, 58, 72, 79};
// Source rows of the terrain labels of words 0..3.
constexpr float kTerrainLabelRows[4] = {65, 58, 72, 79};
// The swatches the overlays stretch: damage, restore, and the third one.
constexpr Offset kOverlaySources[3] = {{120, 120}, {104, 120}, {112, 120}};
// The box of words 4 and 5: x, width and source of its four pieces.
struct Piece {
  // Screen x and width of the piece, then the top-left of its source rectangle in the sheet; every
  // piece is 28 px tall and sits at y 60.
  float x, w, src_x, src_y;
};
// The pieces abut: 461+24=485, 485+24=509, 509+60=569, and the last one ends at 591.
constexpr Piece kPairPieces[4] = {
    {461, 24, 104, 0}, {485, 24, 104, 28}, {509, 60, 68, 58}, {569, 22, 106, 86}};

// Each axis falls back separately: a reported 0 x 64 with nominal 128 gives {128, 64}.
FloatPair SheetSize(int16_t texture, float nominal) {
  const float w = Texture_GetWidth(texture), h = Texture_GetHeight(texture);
  return {w > 0 ? w : nominal, h > 0 ? h : nominal};
}

// A shown sprite of a rectangle of a sheet: blend 2, texture alone.
int16_t Piece2D(int16_t texture, FloatPair tex_size, float sx, float sy, float w, float h, float x, float y) {
  // Every HUD sprite is made through here, so each one starts shown with combine mode 1 until a
  // caller changes it.
  const int16_t n = Object_CreateFromTextureRect({sx, sy}, {w, h}, {x, y}, tex_size, texture);
  Object_SetCombineMode(n, 1);
  Object_Show(n);
  return n;
}

// Each glyph is a separate 8x8 texture drawn whole, so a redraw only swaps the object's texture
// (see SetGlyphs).
int16_t Glyph2D(int16_t texture, float x, float y) { return Piece2D(texture, {8, 8}, 0, 0, 8, 8, x, y); }

// lo must not exceed hi; hit-point callers pass max(0, hp_max) as hi for that reason.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// glyphs holds indices into textures, so textures needs an entry for every index used,
// HUD_GLYPH_BLANK included.
void SetGlyphs(const int16_t objects[HUD_DIGITS], const int16_t glyphs[HUD_DIGITS], const int16_t* textures) {
  for (int k = 0; k < HUD_DIGITS; ++k) Object_SetTexture(objects[k], textures[glyphs[k]]);
}

// Hit points as glyphs, or glyph 13 throughout when the numbers are hidden.
void HpGlyphs(int32_t hp, int16_t hidden, int16_t out[HUD_DIGITS]) {
  // Hidden numbers replace all five glyphs, the units too, so no digit count gives the value away.
  if (hidden != 0)
    std::fill(out, out + HUD_DIGITS, HUD_GLYPH_HIDDEN);
  else
    BattleHud_NumberGlyphs(hp, out);
}

void SetGauge(int16_t gauge, int32_t hp, int32_t hp_max) {
  // Only the width follows the hit points; the height stays fixed.
  Object_SetSize(gauge, BattleHud_GaugeWidth(hp, hp_max), HUD_GAUGE_HEIGHT);
}

// Moves objects from..to inclusive to the panel origin plus their kPanelOffsets entry, with dy
// added to every y. The change steps call it each frame to shift the panel.
void Place(const BattleHudChange* c, int from, int to, float dy) {
  const float x = BattleHud_PanelX(c->panel);
  for (int k = from; k <= to; ++k)
    Object_SetPosition(c->objects[k], x + kPanelOffsets[k].x, HUD_PANEL_Y + kPanelOffsets[k].y + dy, 0);
}

// Switches the inclusive range to combine mode 3 at half alpha; StepRevive later restores only the
// alpha.
void HalfFade(const BattleHudChange* c, int from, int to) {
  for (int k = from; k <= to; ++k) {
    Object_SetCombineMode(c->objects[k], 3);
    Object_SetAlpha(c->objects[k], 128);
  }
}

// The swing of damage, restore and revive: state 0 out by `delta` a frame until past
// `top`, state 1 held `step` frames, state 2 back until at `bottom`; true in state 3.
bool Swing(BattleHudChange* c, int16_t delta, int16_t top, int16_t bottom) {
  // Traced with delta 2, top 15, bottom 0, the amount goes 2, 4, ..., 16, and at 16 it is held.
  // The hold lasts `step` frames, or one frame when step is 0. It then falls 14, ..., 0, and the
  // call after reaching state 3 returns true. frames is never reset, so it relies on StartChange
  // zeroing it.
  switch (c->state) {
    case 0:
      c->amount = static_cast<int16_t>(c->amount + delta);
      if (c->amount > top) c->state = 1;
      return false;
    case 1:
      if (++c->frames >= c->step) c->state = 2;
      return false;
    case 2:
      c->amount = static_cast<int16_t>(c->amount - delta);
      if (c->amount <= bottom) c->state = 3;
      return false;
    default: return true;
  }
}

// Damage (down, overlay 1) and restore (up, overlay 2): 2 px a frame to 16, held,
// back to 0, then the value. True when done.
bool StepBump(BattleHudChange* c) {
  const bool down = c->kind == HUD_CHANGE_DAMAGE;
  // Damage moves the panel down and restore moves it up. The position uses the amount from before
  // this frame's Swing, so it lags one frame. The range 0..17 carries all three overlays with the
  // panel.
  Place(c, HUD_FRAME, HUD_OVERLAY_THIRD, static_cast<float>(down ? c->amount : -c->amount));
  // Only the kind's own overlay fades in; at the peak of 16 its alpha is 240, so the 255 cap is
  // never reached here.
  Object_SetAlpha(c->objects[down ? HUD_OVERLAY_DAMAGE : HUD_OVERLAY_RESTORE],
                  static_cast<uint8_t>(std::min(255, c->amount * 15)));
  // The digits and gauge take the new value only after the motion has finished.
  if (!Swing(c, 2, 15, 0)) return false;
  BattleHudChange_ApplyValue(c);
  return true;
}

// Fallen and empty slot: half transparent on the first frame, sinking 0..5 px over
// six frames.
bool StepSink(BattleHudChange* c) {
  // The amount is 0 only on the first call, so the fade or hide is done once.
  if (c->amount == 0) {
    if (c->kind == HUD_CHANGE_FALLEN) {
      // A fallen unit's whole panel up to the last maximum digit (object 14) goes half
      // transparent.
      HalfFade(c, HUD_FRAME, HUD_HP_MAX + 4);
    } else {
      // An empty slot keeps only its frame visible; plate, attribute, gauge, spare and all digits
      // are hidden.
      for (int k = HUD_PLATE; k <= HUD_HP_MAX + 4; ++k) Object_Hide(c->objects[k]);
      HalfFade(c, HUD_FRAME, HUD_FRAME);
    }
  }
  // A fallen panel moves as a whole, while an empty one moves only its frame, the rest being
  // hidden. The amount runs 0..5, so the step returns true on the sixth call. No value is applied.
  Place(c, HUD_FRAME, c->kind == HUD_CHANGE_FALLEN ? HUD_HP_MAX + 4 : HUD_FRAME, c->amount);
  c->amount = static_cast<int16_t>(c->amount + 1);
  return c->amount > 5;
}

// Revive: from 5 px low up past the origin and back, overlay 2 glowing, then the value.
bool StepRevive(BattleHudChange* c) {
  // The fade happens only on the very first call, where state and amount are both still 0.
  if (c->state == 0 && c->amount == 0) HalfFade(c, HUD_FRAME, HUD_HP_MAX + 4);
  // The amount starts at 0, giving dy 5 (5 px low). It rises by 1 to 21, giving dy -16, is held,
  // and falls back to 5, giving dy 0. The overlay alpha peaks at 210.
  const float dy = static_cast<float>(5 - c->amount);
  Place(c, HUD_FRAME, HUD_HP_MAX + 4, dy);
  Place(c, HUD_OVERLAY_RESTORE, HUD_OVERLAY_RESTORE, dy);
  Object_SetAlpha(c->objects[HUD_OVERLAY_RESTORE], static_cast<uint8_t>(std::min(255, c->amount * 10)));
  if (!Swing(c, 1, 20, 5)) return false;
  // Only the alpha returns to full; the objects keep combine mode 3 from HalfFade.
  for (int k = HUD_FRAME; k <= HUD_HP_MAX + 4; ++k) Object_SetAlpha(c->objects[k], 255);
  Object_SetAlpha(c->objects[HUD_OVERLAY_RESTORE], 0);
  BattleHudChange_ApplyValue(c);
  return true;
}

}  // namespace

void BattleHud_NumberGlyphs(int32_t value, int16_t out[HUD_DIGITS]) {
  // Clamping to 0..99999 keeps every value within five digits and maps negatives to 0.
  int32_t v = Clamp(value, 0, HUD_NUMBER_MAX);
  // Digits are written from the units leftwards: 420 gives 0,0,4,2,0, and the next loop turns that
  // into blank, blank, 4, 2, 0.
  for (int k = HUD_DIGITS - 1; k >= 0; --k, v /= 10) out[k] = static_cast<int16_t>(v % 10);
  // Leading zeros are blank; the units always show.
  for (int k = 0; k < HUD_DIGITS - 1 && out[k] == 0; ++k) out[k] = HUD_GLYPH_BLANK;
}

// The sign comes from the value and the digits from its magnitude. -7 gives minus, blank, blank,
// 7, suffix; 105 gives plus, 1, 0, 5, suffix; 0 gives plus, blank, blank, 0. Thousands and above
// are dropped.
void BattleHud_TerrainGlyphs(int32_t value, int16_t out[HUD_DIGITS]) {
  const int32_t v = value < 0 ? -value : value;
  const int16_t hundreds = static_cast<int16_t>(v / 100 % 10), tens = static_cast<int16_t>(v / 10 % 10);
  out[0] = value < 0 ? HUD_GLYPH_MINUS : HUD_GLYPH_PLUS;
  out[1] = hundreds == 0 ? HUD_GLYPH_BLANK : hundreds;
  out[2] = tens == 0 && hundreds == 0 ? HUD_GLYPH_BLANK : tens;
  out[3] = static_cast<int16_t>(v % 10);
  out[4] = HUD_GLYPH_SUFFIX;
}

// Below 30% of the maximum is red and below 60% is amber; otherwise, or with a zero maximum, the
// colour is white. For example, 25/100 gives 0.25, which is red.
HudColour BattleHud_DigitColour(int32_t hp, int32_t hp_max) {
  if (hp_max != 0) {
    const float ratio = static_cast<float>(hp) / static_cast<float>(hp_max);
    if (ratio < 0.3f) return {255, 64, 64};
    if (ratio < 0.6f) return {255, 192, 32};
  }
  return {255, 255, 255};
}

float BattleHud_GaugeWidth(int32_t hp, int32_t hp_max) {
  // Without a maximum there is nothing to fill.
  if (hp_max <= 0) return 0.0f;
  const float ratio = static_cast<float>(hp) / static_cast<float>(hp_max);
  // Both branches come to ratio * 88, the full gauge width: 50/200 gives 0.25 * 88 = 22.
  return hp_max <= 9 ? ratio * 10.0f * 8.8f : ratio * 100.0f * 0.88f;
}

// The function's address is what BattleHud_Find matches a task node against.
void BattleHud_Task() {}

// Returns the buffer of the first node that is in use, runs BattleHud_Task and is not marked to be
// killed.
BattleHud* BattleHud_Find() {
  for (TaskNode& n : g_TaskManager.nodes)
    if (n.in_use && n.callback == BattleHud_Task && !n.kill) return static_cast<BattleHud*>(n.buffer);
  return nullptr;
}

// The arrays arrive in panel order, not unit order. hud must be the buffer of a BattleHud_Task
// task so that BattleHud_Find and the change tasks reach it.
void BattleHud_Init(BattleHud* hud, const int32_t hp_shown[BATTLE_UNITS], const int32_t hp_max[BATTLE_UNITS],
                    const int16_t chara_no[BATTLE_UNITS], const int16_t terrain[8], int16_t hidden_numbers) {
  for (int i = 0; i < BATTLE_UNITS; ++i) {
    hud->hp_shown[i] = hp_shown[i];
    hud->hp_max[i] = hp_max[i];
    hud->chara_no[i] = chara_no[i];
  }
  for (int k = 0; k < 4; ++k) hud->terrain0_3[k] = terrain[k];
  hud->terrain4 = terrain[4];
  hud->terrain5 = terrain[5];
  hud->hidden_numbers = hidden_numbers;

  hud->sheet_tex = Texture_LoadFileVram(BATTLE_HUD_SHEET_PICTURE, -1);
  hud->plate_tex = Texture_LoadFileVram(BATTLE_HUD_PLATE_PICTURE, -1);
  for (int g = 0; g < BATTLE_HUD_PICTURE_GLYPHS; ++g)
    hud->glyph_tex[g] = Texture_LoadFileVram(BattleHud_GlyphPicture(g), -1);
  // The blank glyph is an empty 8x8 texture made in VRAM rather than loaded from a picture.
  hud->glyph_tex[HUD_GLYPH_BLANK] = Texture_CreateBlankVram(8, 8, -1);
  const FloatPair sheet = SheetSize(hud->sheet_tex, kSheetSide);
  const FloatPair plates = SheetSize(hud->plate_tex, kPlateSheetSide);
  const int16_t* glyphs = hud->glyph_tex;

  for (int i = 0; i < BATTLE_UNITS; ++i) {
    int16_t* o = hud->panel[i];
    std::fill(o, o + HUD_PANEL_OBJECTS, kNone);
    const float x = BattleHud_PanelX(i), y = HUD_PANEL_Y;
    auto at = [&](int k) { return FloatPair{x + kPanelOffsets[k].x, y + kPanelOffsets[k].y}; };
    o[HUD_FRAME] = Piece2D(hud->sheet_tex, sheet, 0, 0, 104, 53, x, y);
    // The face number is 1-based, with 0 or less clamped to cell 0. Plates lie three to a row in
    // 85x10 cells, so face 5 gives cell 4 at source (85, 10).
    const int cell = std::max(0, Chara_GetHudFace(chara_no[i]) - 1);
    o[HUD_PLATE] = Piece2D(hud->plate_tex, plates, static_cast<float>(cell % 3 * 85),
                           static_cast<float>(cell / 3 * 10), 85, 10, at(HUD_PLATE).x, at(HUD_PLATE).y);
    const int16_t attribute = Chara_GetAttribute(chara_no[i]);
    // Only attributes 1..5 have a row in kAttributeRows.
    const bool known = attribute >= 1 && attribute <= 5;
    o[HUD_ATTRIBUTE] = Piece2D(hud->sheet_tex, sheet, 0, known ? kAttributeRows[attribute - 1] : 0, 68, 7,
                               at(HUD_ATTRIBUTE).x, at(HUD_ATTRIBUTE).y);
    // An attribute the sheet has no label for shows none.
    if (!known) Object_Hide(o[HUD_ATTRIBUTE]);
    o[HUD_GAUGE] = Piece2D(hud->sheet_tex, sheet, 0, 53, 88, 5, at(HUD_GAUGE).x, at(HUD_GAUGE).y);
    SetGauge(o[HUD_GAUGE], hp_shown[i], hp_max[i]);
    // The spare object exists so the slot holds a real object, but it is hidden at once.
    o[HUD_SPARE] = Piece2D(hud->sheet_tex, sheet, 0, 0, 8, 8, x, y);
    Object_Hide(o[HUD_SPARE]);

    int16_t now[HUD_DIGITS], max[HUD_DIGITS];
    HpGlyphs(hp_shown[i], hidden_numbers, now);
    HpGlyphs(hp_max[i], hidden_numbers, max);
    // Hidden numbers keep white digits: a colour would tell the hit points.
    const HudColour colour =
        hidden_numbers != 0 ? HudColour{255, 255, 255} : BattleHud_DigitColour(hp_shown[i], hp_max[i]);
    for (int k = 0; k < HUD_DIGITS; ++k) {
      // The current-hp digits use combine mode 3 and take the tint; the maximum digits keep their
      // default look.
      const int16_t d = o[HUD_HP + k] = Glyph2D(glyphs[now[k]], at(HUD_HP + k).x, at(HUD_HP + k).y);
      Object_SetCombineMode(d, 3);
      Object_SetColor(d, colour.r, colour.g, colour.b);
      o[HUD_HP_MAX + k] = Glyph2D(glyphs[max[k]], at(HUD_HP_MAX + k).x, at(HUD_HP_MAX + k).y);
    }
    for (int k = 0; k < 3; ++k) {
      const int16_t v = o[HUD_OVERLAY_DAMAGE + k] =
          Piece2D(hud->sheet_tex, sheet, kOverlaySources[k].x, kOverlaySources[k].y, 8, 8, x, y);
      // The 8x8 swatch is stretched to 100x50 at the panel origin and stays invisible (alpha 0)
      // until a change fades it in.
      Object_SetSize(v, 100, 50);
      Object_SetCombineMode(v, 3);
      Object_SetAlpha(v, 0);
    }
  }

  for (int k = 0; k < 4; ++k) {
    // Four 74 px boxes at a 66 px pitch from x 64 (64, 130, 196, 262), so neighbours overlap by 8
    // px.
    const float bx = 64.0f + 66.0f * static_cast<float>(k);
    hud->terrain_box[k][0] = Piece2D(hud->sheet_tex, sheet, 0, 93, 74, 28, bx, 60);
    hud->terrain_box[k][1] = Piece2D(hud->sheet_tex, sheet, 16, kTerrainLabelRows[k], 52, 7, bx + 12, 68);
    // The highlight uses the label source at row 86 and starts fully transparent.
    const int16_t light = hud->terrain_box[k][2] = Piece2D(hud->sheet_tex, sheet, 16, 86, 52, 7, bx + 12, 68);
    Object_SetCombineMode(light, 3);
    Object_SetAlpha(light, 0);
    int16_t g[HUD_DIGITS];
    BattleHud_TerrainGlyphs(terrain[k], g);
    for (int j = 0; j < HUD_DIGITS; ++j)
      hud->terrain_glyph[k][j] = Glyph2D(glyphs[g[j]], bx + 23.0f + 7.0f * static_cast<float>(j), 75);
  }
  for (int k = 0; k < 4; ++k) {
    const Piece& p = kPairPieces[k];
    hud->pair_box[k] = Piece2D(hud->sheet_tex, sheet, p.src_x, p.src_y, p.w, 28, p.x, 60);
  }
  for (int v = 0; v < 2; ++v) {
    int16_t g[HUD_DIGITS];
    BattleHud_TerrainGlyphs(terrain[4 + v], g);
    for (int j = 0; j < HUD_DIGITS; ++j)
      hud->pair_glyph[v][j] =
          Glyph2D(glyphs[g[j]], (v == 0 ? 478.0f : 534.0f) + 10.0f * static_cast<float>(j), 75);
  }
}

void BattleHud_StartChange(int16_t panel, int16_t kind, int16_t step, int32_t value) {
  // Kind 3 (none) passes this check; its task ends on its first frame, and the hit points below
  // stay unchanged for it.
  if (panel < 0 || panel >= BATTLE_UNITS || kind < HUD_CHANGE_DAMAGE || kind > HUD_CHANGE_REVIVE) return;
  BattleHud* hud = BattleHud_Find();
  if (!hud) return;
  const uint16_t task = Task_Create(BattleHudChange_Task, sizeof(BattleHudChange));
  auto* c = static_cast<BattleHudChange*>(Task_GetBufferByIndex(task));
  if (!c) return;
  // The change task works from this snapshot and never looks up the HUD again.
  c->hidden_numbers = hud->hidden_numbers;
  c->amount = c->state = c->frames = 0;
  c->step = step;
  c->panel = panel;
  c->kind = kind;
  c->old_hp = hud->hp_shown[panel];
  c->hp_max = hud->hp_max[panel];
  c->value = value;
  // Only the first BATTLE_HUD_GLYPHS-1 textures are copied; ApplyValue rebuilds the full table by
  // setting the HUD_GLYPH_BLANK entry from blank_glyph.
  std::copy(hud->glyph_tex, hud->glyph_tex + BATTLE_HUD_GLYPHS - 1, c->glyph_tex);
  c->blank_glyph = hud->glyph_tex[HUD_GLYPH_BLANK];
  std::copy(hud->panel[panel], hud->panel[panel] + HUD_PANEL_OBJECTS, c->objects);

  // hp_shown changes at once, so a change started before this one ends begins from the new total.
  // old_hp keeps the value this task shows until it applies.
  int32_t& hp = hud->hp_shown[panel];
  if (kind == HUD_CHANGE_DAMAGE) hp -= value;
  if (kind == HUD_CHANGE_RESTORE || kind == HUD_CHANGE_REVIVE) hp += value;
  // Kept within 0..max(0, hp_max): 30 hp with 50 damage gives -20, stored as 0.
  hp = Clamp(hp, 0, std::max(0, hud->hp_max[panel]));
}

void BattleHudChange_Task() {
  auto* c = static_cast<BattleHudChange*>(Task_GetBuffer());
  bool done = true;
  // One animation step runs per frame. Kind 3 and any unknown kind keep done true and end on the
  // first frame.
  switch (c->kind) {
    case HUD_CHANGE_DAMAGE:
    case HUD_CHANGE_RESTORE: done = StepBump(c); break;
    case HUD_CHANGE_FALLEN:
    case HUD_CHANGE_EMPTY: done = StepSink(c); break;
    case HUD_CHANGE_REVIVE: done = StepRevive(c); break;
    default: break;
  }
  if (done) Task_EndSelf();
}

void BattleHudChange_ApplyValue(BattleHudChange* c) {
  // Summed wide: a heal's or a hit's value may be as large as an int32 holds.
  int64_t hp = c->old_hp;
  if (c->kind == HUD_CHANGE_DAMAGE) hp -= c->value;
  if (c->kind == HUD_CHANGE_RESTORE || c->kind == HUD_CHANGE_REVIVE) hp += c->value;
  // old_hp becomes the new total, so it now holds what the panel shows.
  c->old_hp = static_cast<int32_t>(std::clamp<int64_t>(hp, 0, std::max(0, c->hp_max)));
  int16_t textures[BATTLE_HUD_GLYPHS];
  std::copy(std::begin(c->glyph_tex), std::end(c->glyph_tex), textures);
  textures[HUD_GLYPH_BLANK] = c->blank_glyph;
  int16_t glyphs[HUD_DIGITS];
  HpGlyphs(c->old_hp, c->hidden_numbers, glyphs);
  SetGlyphs(c->objects + HUD_HP, glyphs, textures);
  // With hidden numbers the digits stay white, but the gauge below is still redrawn.
  if (c->hidden_numbers == 0) {
    const HudColour colour = BattleHud_DigitColour(c->old_hp, c->hp_max);
    for (int k = 0; k < HUD_DIGITS; ++k)
      Object_SetColor(c->objects[HUD_HP + k], colour.r, colour.g, colour.b);
  }
  SetGauge(c->objects[HUD_GAUGE], c->old_hp, c->hp_max);
}
