/*
 * Runs the squad editing screen: it builds a roster of the characters the world reports, a
 * scrollable list of the ones that are not fixed members, and six squad groups whose slots show
 * each member's portrait, face, attribute icon and numbers. SquadEdit_Init loads the sheets and
 * builds every object off-screen, transparent or at scale 0, then SquadEdit_StepOpen slides and
 * fades them in before handing the frame step to SquadEdit_StepInput. Input is a two-click move:
 * the first click holds an entry and tints every slot and row by whether it may take it, the
 * second asks SquadEdit_CanMove and applies the move. After each move the slots are refilled from
 * the squad state, so the world's squads stay the only record of membership.
 */
#include "screens/squad/squad_edit.h"

#include <algorithm>
#include <array>

#include "COMMON_TASK/part.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "screens/squad/disp_sprites.h"

namespace {

// The number font that DispNumber objects fall back to, set before any number is created.
constexpr int16_t kDigitFont = 1;
constexpr float kStripW = 71, kStripH = 25, kFaceW = 72, kFaceH = 18, kIconSize = 22;
// The three slot frames of a group fill its 180-pixel strip, in the picture as on the
// screen; frames of 71 pixels would overlap the group below and the caption's cell.
constexpr float kFrameW = 220, kFrameH = 60, kExtraFrameH = 60;
// List rows stack downward from (495, 100), one 60-pixel row after another.
constexpr float kRowX = 495, kRowY = 100, kRowW = 140, kRowH = 60;
// The stat panel starts above the screen at y -61 and moves down 3 pixels a frame to y 6, which
// takes 23 frames.
constexpr float kPanelStripX = 188, kPanelX = 444, kPanelY = 6, kPanelStartY = -61, kPanelStep = 3;
constexpr int16_t kGroupFade = 10;
constexpr int16_t kButtonPulse = 7;
constexpr int16_t kMarkerAlpha = 150, kMarkerLow = 10, kMarkerStep = 2;
constexpr uint8_t kGrey = 128;

struct Point {
  float x, y;
};
// Groups 0 to 3 sit in two columns of two and hold three slots each; groups 4 and 5 are the
// one-slot extra squads at the bottom.
constexpr Point kGroupRest[SQUAD_EDIT_GROUPS] = {{2, 45},    {2, 230}, {248, 45},
                                                 {248, 230}, {2, 415}, {248, 415}};
// Each group starts off-screen and moves by its speed each frame until it reaches its rest x.
// Group 0 goes from -489 to 2 at 23 px, taking 22 frames; group 1 goes from 640 to 2 at -31 px,
// taking 21 frames.
constexpr float kGroupStartX[SQUAD_EDIT_GROUPS] = {-489, 640, -242, 887, -242, 640};
constexpr float kGroupSpeed[SQUAD_EDIT_GROUPS] = {23, -31, 23, -31, 13, -21};
constexpr float kBadgeSourceX[SQUAD_EDIT_GROUPS] = {0, 20, 40, 60, 190, 210};
// Source x of the attribute icon in the frames sheet, indexed by attribute 0 to 5; attributes 0
// and 1 share a cell.
constexpr float kAttributeX[6] = {80, 80, 102, 124, 146, 168};
constexpr float kPanelNumberX[4] = {90, 190, 290, 420};
constexpr int16_t kExtraSquadCharas[] = {2, 4, 6, 8, 10, 13, 25};

// A sprite drawn from the top-left of a 128 x 128 texture of its own, into which a
// character's picture is copied.
void CopySprite(DispObj* o, float w, float h) {
  o->Init();
  o->CreateBlankTexture(128, 128);
  o->CreateSprite(0, 0, w, h);
}

// A zero maximum counts as full health, so the colour stays white instead of dividing by zero.
float Ratio(int32_t hp, int32_t max_hp) {
  return max_hp != 0 ? static_cast<float>(hp) / static_cast<float>(max_hp) : 1.0f;
}

// The screen's copy of a picture, or hidden when the character has none.
void ShowPicture(DispObj* o, int16_t texture) {
  if (texture < 0) {
    o->SetVisible(0);
    return;
  }
  o->CopyTexture(texture);
  o->SetVisible(1);
}

// Attributes outside 0..5 hide the icon rather than reading past kAttributeX. Attribute 3, for
// example, cuts the cell at (124, 214).
void ShowIcon(DispObj* o, int16_t attribute) {
  if (attribute < 0 || attribute > 5) {
    o->SetVisible(0);
    return;
  }
  const FloatPair pos{kAttributeX[attribute], 214};
  o->SetSourcePos(&pos);
  o->SetVisible(1);
}

void ShowNumber(DispObj* o, int32_t value) {
  o->SetNumber(value);
  o->SetVisible(1);
}

// The red band is tested before the orange one, so any ratio below SQUAD_EDIT_HP_RED is red even
// though it is also below the orange limit.
void HpColour(DispObj* o, int32_t hp, int32_t max_hp) {
  const float r = Ratio(hp, max_hp);
  if (r < SQUAD_EDIT_HP_RED)
    o->SetColor(255, 0, 0);
  else if (r < SQUAD_EDIT_HP_ORANGE)
    o->SetColor(255, 192, 32);
  else
    o->SetColor(255, 255, 255);
}

// A null entry, or one without a record, hides the slot's content; its frame stays visible so the
// slot can still be hovered and clicked as empty.
void SetSlot(SquadEditSlot* s, SquadEditRosterEntry* e) {
  s->entry = e;
  if (!e || !e->record) {
    for (DispObj* o : {&s->strip, &s->face, &s->icon, &s->level, &s->max_hp, &s->hp, &s->tendency})
      o->SetVisible(0);
    return;
  }
  const CharaRecord* r = e->record;
  ShowPicture(&s->strip, e->portrait);
  ShowPicture(&s->face, e->face);
  ShowIcon(&s->icon, r->attribute);
  ShowNumber(&s->level, r->level);
  ShowNumber(&s->max_hp, r->max_hp);
  ShowNumber(&s->hp, r->hp);
  ShowNumber(&s->tendency, r->tendency);
  HpColour(&s->hp, r->hp, r->max_hp);
}

void SetRow(SquadEditRow* row, SquadEditRosterEntry* e) {
  row->entry = e;
  if (!e || !e->record) {
    for (DispObj* o : {&row->strip, &row->face, &row->icon, &row->level}) o->SetVisible(0);
    return;
  }
  ShowPicture(&row->strip, e->portrait);
  ShowPicture(&row->face, e->face);
  ShowIcon(&row->icon, e->record->attribute);
  ShowNumber(&row->level, e->record->level);
}

// The strip of groups 0 to 3 is one frame height per slot; the extra groups have a single 60-pixel
// frame.
float StripHeight(int g) { return g < 4 ? kFrameH * SQUAD_EDIT_SLOTS : kExtraFrameH; }

void PlaceGroup(SquadEditGroup* g, float x, float y) {
  g->x = x;
  g->y = y;
  g->strip.SetPosition(x, y);
  // The badge is centred on the strip's height, so for a 180-pixel strip it sits at y + 80.
  g->badge.SetPosition(x + 2, y + StripHeight(g->index) / 2 - 10);
  for (int i = 0; i < g->slot_count; ++i) {
    SquadEditSlot& s = g->slot[i];
    // Slots of the extra groups all stand at the group's y, because those groups have only one
    // slot.
    const float fx = x + 20, fy = y + (g->index < 4 ? kFrameH * static_cast<float>(i) : 0);
    s.frame.SetPosition(fx, fy);
    s.strip.SetPosition(fx + 5, fy + 6);
    s.face.SetPosition(fx + 5, fy + 35);
    s.icon.SetPosition(fx + 186, fy + 7);
    s.level.SetPosition(fx + 120, fy + 8);
    s.tendency.SetPosition(fx + 175, fy + 8);
    s.hp.SetPosition(fx + 138, fy + 32);
    s.max_hp.SetPosition(fx + 205, fy + 32);
  }
}

template <class F>
void ForGroupObjects(SquadEditGroup* g, F f) {
  f(&g->strip);
  f(&g->badge);
  for (int i = 0; i < g->slot_count; ++i) {
    SquadEditSlot& s = g->slot[i];
    for (DispObj* o : {&s.frame, &s.strip, &s.face, &s.icon, &s.level, &s.max_hp, &s.hp, &s.tendency}) f(o);
  }
}

void BuildGroup(SquadEditTask* t, int gi) {
  SquadEditGroup* g = &t->group[gi];
  g->index = static_cast<int16_t>(gi);
  // Groups 4 and 5 draw from the rows sheet only while the extra squads are open, and from the
  // closed sheet otherwise.
  g->slot_count = gi < 4 ? SQUAD_EDIT_SLOTS : 1;
  const int16_t tex =
      gi < 4 ? t->frames_texture : (World_IsExtraSquadsOpen() ? t->rows_texture : t->closed_texture);
  if (gi < 4)
    DispSprite(&g->strip, tex, 0, 0, 20, 180, 0, 0);
  else
    DispSprite(&g->strip, tex, 0, 60, 20, 60, 0, 0);
  DispSprite(&g->badge, t->frames_texture, kBadgeSourceX[gi], 215, 20, 20, 0, 0);
  for (int i = 0; i < g->slot_count; ++i) {
    SquadEditSlot& s = g->slot[i];
    if (gi < 4)
      DispSprite(&s.frame, tex, 20, kFrameH * static_cast<float>(i), kFrameW, kFrameH, 0, 0);
    else
      DispSprite(&s.frame, tex, 20, 60, kFrameW, kExtraFrameH, 0, 0);
    CopySprite(&s.strip, kStripW, kStripH);
    CopySprite(&s.face, kFaceW, kFaceH);
    DispSprite(&s.icon, t->frames_texture, kAttributeX[0], 214, kIconSize, kIconSize, 0, 0);
    for (DispObj* o : {&s.level, &s.max_hp, &s.hp, &s.tendency}) DispNumber(o, 0);
    SetSlot(&s, nullptr);
  }
  g->speed = kGroupSpeed[gi];
  // The group starts at its off-screen x but already at its rest y, and fully transparent, for the
  // slide-in of SquadEdit_StepOpen.
  PlaceGroup(g, kGroupStartX[gi], kGroupRest[gi].y);
  ForGroupObjects(g, [](DispObj* o) { o->SetAlpha(0, 0); });
}

void BuildRow(SquadEditTask* t, int i) {
  SquadEditRow* row = &t->row[i];
  // Each part is placed about the row's centre so that the opening spin turns the whole row as
  // one. Row 1, for example, spans y 160 to 220 and turns about (565, 190).
  const float x = kRowX, y = kRowY + kRowH * static_cast<float>(i);
  const float cx = x + kRowW / 2, cy = y + kRowH / 2;
  DispSprite(&row->frame, t->rows_texture, 0, 0, kRowW, kRowH, 0, 0);
  CopySprite(&row->strip, kStripW, kStripH);
  CopySprite(&row->face, kFaceW, kFaceH);
  DispSprite(&row->icon, t->frames_texture, kAttributeX[0], 214, kIconSize, kIconSize, 0, 0);
  DispNumber(&row->level, 0);
  DispPlaceAbout(&row->frame, x, y, cx, cy);
  DispPlaceAbout(&row->strip, x + 6, y + 6, cx, cy);
  DispPlaceAbout(&row->face, x + 6, y + 35, cx, cy);
  DispPlaceAbout(&row->icon, x + 94, y + 33, cx, cy);
  DispPlaceAbout(&row->level, x + 120, y + 10, cx, cy);
  // Rows start at scale 0 and only become visible through the scale-up in SquadEdit_StepOpen.
  for (DispObj* o : {&row->frame, &row->strip, &row->face, &row->icon, &row->level}) o->SetScale(0);
}

void PlacePanel(SquadEditPanel* p, float y) {
  p->strip.SetPosition(kPanelStripX, y);
  p->panel.SetPosition(kPanelX, y);
  // The four numbers sit at fixed offsets from the strip's left edge, 7 pixels below the panel's
  // top.
  for (int i = 0; i < 4; ++i) p->number[i].SetPosition(kPanelStripX + kPanelNumberX[i], y + 7);
}

void ClearPanel(SquadEditPanel* p) {
  p->shown = nullptr;
  for (DispObj& n : p->number) n.SetVisible(0);
}

void ShowPanel(SquadEditPanel* p, SquadEditRosterEntry* e) {
  if (!e || !e->record) {
    ClearPanel(p);
    return;
  }
  p->shown = e;
  for (int i = 0; i < 3; ++i) ShowNumber(&p->number[i], e->record->stat[i]);
  ShowNumber(&p->number[3], e->record->tendency);
}

SquadEditRosterEntry* FindEntry(SquadEditTask* t, int16_t chara) {
  // Member value 0 or below marks an empty squad slot, so it never matches a roster entry.
  if (chara <= 0) return nullptr;
  for (int i = 0; i < t->roster_count; ++i)
    if (t->roster[i].chara_no == chara) return &t->roster[i];
  return nullptr;
}

// Characters whose roster number is 0 are skipped. A missing portrait or face picture is kept as
// texture -1, which ShowPicture later hides.
void BuildRoster(SquadEditTask* t) {
  t->roster_count = 0;
  for (int16_t c = 1; c <= SQUAD_EDIT_ROSTER_MAX; ++c) {
    const int16_t no = Chara_GetRosterNo(c);
    if (no == 0) continue;
    SquadEditRosterEntry& e = t->roster[t->roster_count++];
    e.chara_no = c;
    e.record = Chara_GetRecord(c);
    const int16_t portrait = SquadEdit_PortraitPicture(Chara_GetPortrait(c));
    const int16_t face = SquadEdit_FacePicture(Chara_GetFace(c));
    e.portrait = portrait >= 0 ? Texture_LoadFile(portrait, -1) : -1;
    e.face = face >= 0 ? Texture_LoadFile(face, -1) : -1;
  }
}

void BuildCandidates(SquadEditTask* t) {
  t->candidate_count = 0;
  // While the formation is locked the list stays empty, so Init builds no rows and no arrows.
  if (World_IsFormationLocked()) return;
  for (int i = 0; i < t->roster_count; ++i)
    if (!SquadEdit_IsFixedMember(t->roster[i].chara_no)) t->candidate[t->candidate_count++] = &t->roster[i];
}

// Rows past the end of the candidates are filled with null, which hides their content.
void ScrollList(SquadEditTask* t, int16_t top) {
  t->list_top = top;
  for (int i = 0; i < t->row_count; ++i)
    SetRow(&t->row[i], top + i < t->candidate_count ? t->candidate[top + i] : nullptr);
}

// A screen slot is read from the squad slot that SquadEdit_SquadSlot maps it to, so an extra
// group's single slot reads squad slot 1.
void FillGroups(SquadEditTask* t) {
  for (SquadEditGroup& g : t->group)
    for (int16_t i = 0; i < g.slot_count; ++i)
      SetSlot(&g.slot[i], FindEntry(t, Squad_GetMember(g.index, SquadEdit_SquadSlot(g.index, i))));
}

bool InSquad(const SquadEditRosterEntry* e) { return e && e->record && e->record->squad >= 0; }

void TintStrip(DispObj* o, bool white) {
  const uint8_t c = white ? 255 : kGrey;
  o->SetColor(c, c, c);
}

// Slots of an acted squad and locked slots are grey whatever colour is asked for.
void TintGroup(SquadEditTask* t, int gi, bool white) {
  SquadEditGroup& g = t->group[gi];
  const bool acted = Squad_HasActed(g.index) != 0;
  for (int16_t i = 0; i < g.slot_count; ++i)
    TintStrip(&g.slot[i].strip,
              white && !acted && !Squad_IsSlotLocked(g.index, SquadEdit_SquadSlot(g.index, i)));
}

void TintList(SquadEditTask* t) {
  for (int i = 0; i < t->row_count; ++i) {
    const SquadEditRosterEntry* e = t->row[i].entry;
    // A row is grey when its character is already in a squad or is training.
    TintStrip(&t->row[i].strip, !(InSquad(e) || (e && World_IsCharaTraining(e->chara_no))));
  }
}

void TintRows(SquadEditTask* t, bool white) {
  for (int i = 0; i < t->row_count; ++i) TintStrip(&t->row[i].strip, white);
}

// Tints a white strip for each place the held entry h may go, src being its group or -1 when it
// comes from the list. The calls overwrite one another, so their order decides the result.
void ShowTargets(SquadEditTask* t, const SquadEditRosterEntry* h, int16_t src) {
  const bool extra = SquadEdit_IsExtraSquadChara(h->chara_no) != 0;
  if (src >= 0) {
    const int16_t point = Squad_GetPoint(src);
    for (int g = 0; g < SQUAD_EDIT_GROUPS; ++g)
      TintGroup(t, g, Squad_GetPoint(static_cast<int16_t>(g)) == point);
    for (int i = 0; i < t->row_count; ++i)
      TintStrip(&t->row[i].strip, point == HOME_POINT && !InSquad(t->row[i].entry) && !extra);
    // A held member of a locked squad can go nowhere else, so every other group and all rows turn
    // grey.
    if (Squad_IsLocked(src)) {
      for (int g = 0; g < SQUAD_EDIT_GROUPS; ++g)
        if (g != src) TintGroup(t, g, false);
      TintRows(t, false);
    }
    if (SquadEdit_IsFixedMember(h->chara_no)) TintRows(t, false);
  } else {
    for (int g = 0; g < SQUAD_EDIT_GROUPS; ++g) {
      const int16_t q = static_cast<int16_t>(g);
      TintGroup(t, g, Squad_GetPoint(q) == HOME_POINT && !Squad_IsLocked(q));
    }
  }
  // An extra-squad character held in group 4 or 5 may only swap with other extra-squad characters,
  // so main-group slots holding anyone else turn grey. When the held character is not an
  // extra-squad one, the extra groups turn grey.
  if (extra && (src == 4 || src == 5)) {
    for (int g = 0; g < 4; ++g)
      for (SquadEditSlot& s : t->group[g].slot)
        if (s.entry && !SquadEdit_IsExtraSquadChara(s.entry->chara_no)) TintStrip(&s.strip, false);
  } else if (!extra) {
    TintGroup(t, 4, false);
    TintGroup(t, 5, false);
  }
  if (src >= 0) {
    // The source group is whitened last so that moves inside it always look open; TintGroup still
    // greys its acted or locked slots.
    TintGroup(t, src, true);
  } else {
    for (SquadEditGroup& g : t->group)
      for (int i = 0; i < g.slot_count; ++i)
        if (g.slot[i].entry && SquadEdit_IsFixedMember(g.slot[i].entry->chara_no))
          TintStrip(&g.slot[i].strip, false);
  }
}

void ResetMarker(SquadEditTask* t) {
  DispObj& m = t->control_obj[SQUAD_EDIT_HELD];
  m.SetVisible(0);
  // Puts the held marker back to its resting alpha and pulse step for the next hold.
  m.SetAlpha(kMarkerAlpha, kMarkerStep);
}

void CancelHold(SquadEditTask* t) {
  ResetMarker(t);
  SquadEdit_ResetTints(t);
  t->held = nullptr;
  t->held_group = t->held_slot = -1;
}

// The highlight or the held marker over a frame.
void Cover(DispObj* o, const DispObj& frame) {
  o->SetPosition(frame.pos_x, frame.pos_y);
  o->SetOrigin(frame.origin_x, frame.origin_y);
  o->SetSize(frame.src_w, frame.src_h);
  // The source size is copied as well as the drawn size, so a marker covering a list row keeps
  // that row's size after it has covered a larger slot frame.
  o->src_w = frame.src_w;
  o->src_h = frame.src_h;
}

// The no-op step stops all input and animation handling while the requested scene fades in.
void Leave(SquadEditTask* t, int16_t scene) {
  System_RequestScene(scene, 1);
  // The screen stays as it is through the fade until the scene switch removes it.
  t->step = [](SquadEditTask*) {};
}

void OpenSkill(SquadEditTask* t, const SquadEditRosterEntry* e) {
  System_SetMenuChara(e->chara_no);
  Leave(t, SCENE_SKILL);
}

void Enter(SquadEditTask* t, const void* element) {
  // The hover sound plays only when the pointer moves onto a different element, not on every frame
  // it stays there.
  if (t->hovered == element) return;
  t->hovered = element;
  Sound_PlaySe(SQUAD_EDIT_SE_HOVER);
}

void ArrowLook(SquadEditTask* t, int arrow, bool lit) {
  if (!t->has_arrows) return;
  // The lit arrow is cut 36 pixels right of the dark one; the down arrow's cells lie 24 pixels
  // below the up arrow's.
  const FloatPair pos{lit ? 220.0f : 184.0f, arrow == SQUAD_EDIT_UP ? 0.0f : 24.0f};
  t->control_obj[arrow].SetSourcePos(&pos);
}

void ArrowsNormal(SquadEditTask* t) {
  ArrowLook(t, SQUAD_EDIT_UP, false);
  ArrowLook(t, SQUAD_EDIT_DOWN, false);
}

void HideButtons(SquadEditTask* t) {
  if (!t->has_buttons) return;
  t->control_obj[SQUAD_EDIT_SKILL].SetAlpha(0, kButtonPulse);
  t->control_obj[SQUAD_EDIT_RETURN].SetAlpha(0, kButtonPulse);
}

void HideHighlight(SquadEditTask* t) { t->control_obj[SQUAD_EDIT_HOVER].SetVisible(0); }

int32_t* Mouse() { return Key_GetMousePos(); }

bool UpdateArrows(SquadEditTask* t) {
  // Arrows work only when the candidates fill every row, which is also the only case in which Init
  // creates them.
  if (t->candidate_count < SQUAD_EDIT_ROWS || !t->has_arrows) return false;
  int hit = -1;
  for (int a : {SQUAD_EDIT_UP, SQUAD_EDIT_DOWN})
    if (hit < 0 && t->control_obj[a].HitTest(Mouse())) hit = a;
  if (hit < 0) return false;
  ArrowLook(t, hit, true);
  ArrowLook(t, hit == SQUAD_EDIT_UP ? SQUAD_EDIT_DOWN : SQUAD_EDIT_UP, false);
  Enter(t, &t->control_obj[hit]);
  HideButtons(t);
  HideHighlight(t);
  ClearPanel(&t->panel);
  if (!Key_CheckClick(CLICK_DECIDE)) return true;
  // While an entry is held, clicking an arrow drops the hold instead of scrolling.
  if (t->held) {
    CancelHold(t);
    return true;
  }
  Sound_PlaySe(SE_DECIDE);
  // The top row is clamped to 0..candidate_count - SQUAD_EDIT_ROWS. With three more candidates
  // than rows the last top is 3, and a further down click leaves the list as it is, without
  // refilling it.
  const int16_t last = static_cast<int16_t>(t->candidate_count - SQUAD_EDIT_ROWS);
  const int16_t top = static_cast<int16_t>(
      std::clamp(t->list_top + (hit == SQUAD_EDIT_UP ? -1 : 1), 0, static_cast<int>(last)));
  if (top != t->list_top) {
    ScrollList(t, top);
    TintList(t);
  }
  return true;
}

bool UpdateButtons(SquadEditTask* t) {
  if (!t->has_buttons) return false;
  int hit = -1;
  for (int b : {SQUAD_EDIT_SKILL, SQUAD_EDIT_RETURN})
    if (hit < 0 && t->control_obj[b].HitTest(Mouse())) hit = b;
  if (hit < 0) return false;
  // The hovered button pulses while the other fades back to alpha 0.
  t->control_obj[hit].PulseAlpha(0, 255);
  t->control_obj[hit == SQUAD_EDIT_SKILL ? SQUAD_EDIT_RETURN : SQUAD_EDIT_SKILL].SetAlpha(0, kButtonPulse);
  Enter(t, &t->control_obj[hit]);
  ArrowsNormal(t);
  HideHighlight(t);
  ClearPanel(&t->panel);
  if (!Key_CheckClick(CLICK_DECIDE)) return true;
  Sound_PlaySe(SE_DECIDE);
  // The skill button opens the skill screen only while an entry is held; otherwise the click just
  // plays the decide sound.
  if (hit == SQUAD_EDIT_RETURN)
    Leave(t, System_GetReturnScene());
  else if (t->held)
    OpenSkill(t, t->held);
  return true;
}

// The pointer over a slot or a row frame: highlight, panel and the click.
void OverElement(SquadEditTask* t, const DispObj& frame, SquadEditRosterEntry* entry, int16_t group,
                 int16_t slot, bool held_here) {
  DispObj& hl = t->control_obj[SQUAD_EDIT_HOVER];
  Cover(&hl, frame);
  hl.SetVisible(1);
  ShowPanel(&t->panel, entry);
  Enter(t, &frame);
  ArrowsNormal(t);
  HideButtons(t);
  if (!Key_CheckClick(CLICK_DECIDE)) return;
  // Clicking the element that is already held opens that character's skill screen instead of
  // dropping it onto itself.
  if (held_here) {
    Sound_PlaySe(SE_DECIDE);
    OpenSkill(t, t->held);
    return;
  }
  // The marker moves onto the clicked frame before the pick. After a drop, CancelHold hides it
  // again.
  Cover(&t->control_obj[SQUAD_EDIT_HELD], frame);
  if (SquadEdit_Pick(t, entry, group, slot) >= 0) Sound_PlaySe(SE_DECIDE);
}

bool UpdateGroups(SquadEditTask* t) {
  // The extra groups cannot be hovered or clicked while the extra squads are closed.
  const int groups = World_IsExtraSquadsOpen() ? SQUAD_EDIT_GROUPS : 4;
  for (int gi = 0; gi < groups; ++gi) {
    SquadEditGroup& g = t->group[gi];
    for (int16_t i = 0; i < g.slot_count; ++i) {
      SquadEditSlot& s = g.slot[i];
      if (!s.frame.HitTest(Mouse())) continue;
      // The held element counts as clicked again only when it is the same entry in the same group
      // and slot.
      const bool here = t->held && t->held == s.entry && t->held_group == gi && t->held_slot == i;
      OverElement(t, s.frame, s.entry, g.index, i, here);
      return true;
    }
  }
  return false;
}

bool UpdateList(SquadEditTask* t) {
  for (int i = 0; i < t->row_count; ++i) {
    SquadEditRow& r = t->row[i];
    if (!r.frame.HitTest(Mouse())) continue;
    // A row is the held element only when the hold started in the list, which is shown by
    // held_group being below 0.
    const bool here = t->held && t->held_group < 0 && t->held == r.entry;
    OverElement(t, r.frame, r.entry, -1, -1, here);
    return true;
  }
  return false;
}

// Moves of one squad member; the slots are then shown as the squads now stand.
void MoveBetweenSquads(SquadEditTask* t, SquadEditRosterEntry* target, SquadEditRosterEntry* h, int16_t dst,
                       int16_t dst_slot, int16_t src, int16_t src_slot) {
  const int16_t dq = SquadEdit_SquadSlot(dst, dst_slot);
  if (!target) {
    // An empty slot in an unused squad first takes the source squad's point, so the new squad
    // starts where the member was.
    if (!Squad_IsInUse(dst)) Squad_SetPoint(dst, Squad_GetPoint(src));
    Squad_SetMember(dst, dq, h->chara_no);
  } else {
    Squad_SetMember(dst, dq, h->chara_no);
    Squad_SetMember(src, SquadEdit_SquadSlot(src, src_slot), target->chara_no);
  }
  FillGroups(t);
}

void RemoveFromSquad(SquadEditTask* t, int16_t src, int16_t src_slot) {
  // Member 0 marks the squad slot as empty.
  Squad_SetMember(src, SquadEdit_SquadSlot(src, src_slot), 0);
  FillGroups(t);
  TintList(t);
}

void PlaceFromList(SquadEditTask* t, SquadEditRosterEntry* target, SquadEditRosterEntry* h, int16_t dst,
                   int16_t dst_slot) {
  // A character placed from the list into an empty, unused squad puts that squad at the home
  // point.
  if (!target && !Squad_IsInUse(dst)) Squad_SetPoint(dst, HOME_POINT);
  Squad_SetMember(dst, SquadEdit_SquadSlot(dst, dst_slot), h->chara_no);
  FillGroups(t);
  TintList(t);
}

}  // namespace

// Characters 1 and 2 are fixed in every mode. In screen mode 0, characters 3 to 13 and 23 to 26
// are fixed as well.
int SquadEdit_IsFixedMember(int16_t chara) {
  if (chara == 1 || chara == 2) return 1;
  if (World_GetSquadScreenMode() != 0) return 0;
  return (chara >= 3 && chara <= 13) || (chara >= 23 && chara <= 26) ? 1 : 0;
}

int SquadEdit_IsExtraSquadChara(int16_t chara) {
  return std::find(std::begin(kExtraSquadCharas), std::end(kExtraSquadCharas), chara) !=
                 std::end(kExtraSquadCharas)
             ? 1
             : 0;
}

// Each extra group shows one slot, which always maps to squad slot 1.
int16_t SquadEdit_SquadSlot(int16_t group, int16_t screen_slot) { return group >= 4 ? 1 : screen_slot; }

// Decides whether the held entry may go to dst/dst_slot from src/src_slot, where a group of -1
// means the list and target is whatever occupies the destination. Returns 1 or 0.
int SquadEdit_CanMove(const SquadEditRosterEntry* target, const SquadEditRosterEntry* held, int16_t dst,
                      int16_t dst_slot, int16_t src, int16_t src_slot) {
  (void)src_slot;
  if (!held || !held->record) return 0;
  const int16_t h = held->chara_no;
  const int16_t tc = target ? target->chara_no : 0;
  // A move inside one squad skips the acted, locked and training checks, so members can always be
  // reordered within their own squad.
  if (src != dst) {
    if ((dst >= 0 && Squad_HasActed(dst)) || (src >= 0 && Squad_HasActed(src))) return 0;
    if ((dst >= 0 && Squad_IsLocked(dst)) || (src >= 0 && Squad_IsLocked(src))) return 0;
    if (World_IsCharaTraining(h) || (target && World_IsCharaTraining(tc))) return 0;
  }
  const bool open = World_IsExtraSquadsOpen() != 0;
  // Only extra-squad characters may enter groups 4 and 5, and only while those groups are open.
  if ((dst == 4 || dst == 5) && (!open || !SquadEdit_IsExtraSquadChara(h))) return 0;
  if (src == 4 || src == 5) {
    if (!open) return 0;
    // Leaving an extra group for a squad, or in screen mode 0 for the list, needs any character
    // swapped back in to be an extra-squad character too.
    const bool test_target = World_GetSquadScreenMode() == 0 || dst >= 0;
    if (target && test_target && !SquadEdit_IsExtraSquadChara(tc)) return 0;
  }
  if (src >= 0) {
    if (Squad_IsSlotLocked(held->record->squad, held->record->slot)) return 0;
    if (dst >= 0) {
      if (Squad_IsSlotLocked(dst, SquadEdit_SquadSlot(dst, dst_slot))) return 0;
      // Between squads the destination must stand at the same point as the source, unless it is
      // not in use.
      return Squad_GetPoint(src) == Squad_GetPoint(dst) || !Squad_IsInUse(dst) ? 1 : 0;
    }
    if (SquadEdit_IsFixedMember(h)) return 0;
    // Sending a member back to the list is allowed only from a squad at the home point, and never
    // for a fixed member.
    return Squad_GetPoint(src) == HOME_POINT ? 1 : 0;
  }
  // From the list, the character must be in no squad yet and must go to a squad, never to another
  // row.
  if (held->record->squad >= 0 || dst < 0) return 0;
  if (Squad_IsSlotLocked(dst, SquadEdit_SquadSlot(dst, dst_slot))) return 0;
  if (target && SquadEdit_IsFixedMember(tc)) return 0;
  // The destination squad must be at the home point or have no members.
  return Squad_GetPoint(dst) == HOME_POINT || Squad_CountMembers(dst) == 0 ? 1 : 0;
}

int SquadEdit_Drop(SquadEditTask* t, SquadEditRosterEntry* target, SquadEditRosterEntry* held, int16_t dst,
                   int16_t dst_slot, int16_t src, int16_t src_slot) {
  if (!SquadEdit_CanMove(target, held, dst, dst_slot, src, src_slot)) {
    Sound_PlaySe(SE_REFUSED);
    return -1;
  }
  // The destination and source groups choose the move: squad to squad, squad to list, or list to
  // squad.
  if (src >= 0 && dst >= 0)
    MoveBetweenSquads(t, target, held, dst, dst_slot, src, src_slot);
  else if (src >= 0)
    RemoveFromSquad(t, src, src_slot);
  else
    PlaceFromList(t, target, held, dst, dst_slot);
  return 0;
}

int SquadEdit_Pick(SquadEditTask* t, SquadEditRosterEntry* target, int16_t group, int16_t slot) {
  if (!t->held) {
    // The first click on an empty slot holds nothing; the marker is reset and no sound plays,
    // because the caller plays decide only on a result of 0 or more.
    if (!target) {
      ResetMarker(t);
      return -1;
    }
    t->control_obj[SQUAD_EDIT_HELD].SetVisible(1);
    t->held = target;
    t->held_group = group;
    t->held_slot = slot;
    ShowTargets(t, target, group);
    return 0;
  }
  // The hold is cancelled whether or not the drop succeeded, so a refused move also needs a fresh
  // first click.
  const int r = SquadEdit_Drop(t, target, t->held, group, slot, t->held_group, t->held_slot);
  CancelHold(t);
  return r;
}

void SquadEdit_ResetTints(SquadEditTask* t) {
  for (int g = 0; g < SQUAD_EDIT_GROUPS; ++g) TintGroup(t, g, true);
  TintList(t);
}

void SquadEdit_SceneEntry() {
  Task_StartScene<SquadEditTask>(SquadEdit_TaskMain, SquadEdit_Init, "squad screen");
}

void SquadEdit_TaskMain() {
  auto* t = static_cast<SquadEditTask*>(Task_GetBuffer());
  // The step is swapped between open, input and the no-op of Leave; the task buffer holds the
  // SquadEditTask.
  if (t->step) t->step(t);
}

void SquadEdit_Init(SquadEditTask* t) {
  Digit_SetDefaultFont(kDigitFont);
  t->list_top = t->candidate_count = t->row_count = t->roster_count = 0;
  t->held = nullptr;
  t->held_group = t->held_slot = -1;
  t->hovered = nullptr;
  t->has_arrows = t->has_buttons = 0;
  for (SquadEditRosterEntry*& c : t->candidate) c = nullptr;
  for (SquadEditRow& r : t->row) r.entry = nullptr;
  t->frames_texture = Texture_LoadFileVram(SQUAD_EDIT_FRAMES_PICTURE, -1);
  t->rows_texture = Texture_LoadFileVram(SQUAD_EDIT_ROWS_PICTURE, -1);
  t->closed_texture = Texture_LoadFileVram(SQUAD_EDIT_CLOSED_PICTURE, -1);
  t->back_texture = Texture_LoadFileVram(SQUAD_EDIT_BACK_PICTURE, -1);
  DispSprite(&t->back_obj, t->back_texture, 0, 0, 640, 480, 0, 0);
  DispSprite(&t->caption_obj, t->frames_texture, 0, 180, 226, 34, 2, 7);

  SquadEditPanel* p = &t->panel;
  DispSprite(&p->strip, t->rows_texture, 0, 122, 256, 36, 0, 0);
  DispSprite(&p->panel, t->rows_texture, 0, 160, 194, 67, 0, 0);
  for (DispObj& n : p->number) DispNumber(&n, 0);
  PlacePanel(p, kPanelStartY);
  ClearPanel(p);

  // The roster must exist before the candidates point into it, and the row count follows the
  // candidate count, capped at SQUAD_EDIT_ROWS.
  BuildRoster(t);
  BuildCandidates(t);
  t->row_count = static_cast<int16_t>(std::min<int>(t->candidate_count, SQUAD_EDIT_ROWS));
  for (int i = 0; i < t->row_count; ++i) BuildRow(t, i);
  ScrollList(t, 0);
  TintList(t);
  for (int g = 0; g < SQUAD_EDIT_GROUPS; ++g) BuildGroup(t, g);
  FillGroups(t);

  // Without their pictures the arrows and buttons are left out; the rest still works.
  for (DispObj& o : t->control_obj) o.Init();
  // Arrows need a full list and the rows sheet. They start at scale 0 and grow in during the
  // opening.
  if (t->candidate_count >= SQUAD_EDIT_ROWS && t->rows_texture >= 0) {
    t->has_arrows = 1;
    DispSprite(&t->control_obj[SQUAD_EDIT_UP], t->rows_texture, 184, 0, 36, 20, 0, 0);
    t->control_obj[SQUAD_EDIT_UP].SetPositionCentered(546, 74);
    DispSprite(&t->control_obj[SQUAD_EDIT_DOWN], t->rows_texture, 184, 24, 36, 20, 0, 0);
    t->control_obj[SQUAD_EDIT_DOWN].SetPositionCentered(546, 462);
    t->control_obj[SQUAD_EDIT_UP].SetScale(0);
    t->control_obj[SQUAD_EDIT_DOWN].SetScale(0);
  }
  DispObj& hl = t->control_obj[SQUAD_EDIT_HOVER];
  // The hover highlight and the held marker are blank rectangles; Cover gives them a frame's place
  // and size before they are shown.
  hl.CreateRect(0, 0);
  hl.SetColor(0, 0, 255);
  hl.SetAlpha(200, 0);
  hl.SetBlendMode(3);
  hl.SetVisible(0);
  DispObj& held = t->control_obj[SQUAD_EDIT_HELD];
  held.CreateRect(0, 0);
  held.SetAlpha(kMarkerAlpha, kMarkerStep);
  held.SetBlendMode(3);
  held.SetVisible(0);
  if (t->rows_texture >= 0) {
    t->has_buttons = 1;
    DispSprite(&t->control_obj[SQUAD_EDIT_SKILL], t->rows_texture, 200, 188, 56, 21, 508, 44);
    DispSprite(&t->control_obj[SQUAD_EDIT_RETURN], t->rows_texture, 200, 209, 56, 21, 575, 44);
    HideButtons(t);
  }
  // Tints are set only after groups, rows and controls exist, because TintGroup and TintList read
  // their entries.
  SquadEdit_ResetTints(t);
  t->step = SquadEdit_StepOpen;
}

void SquadEdit_StepOpen(SquadEditTask* t) {
  SquadEditPanel* p = &t->panel;
  // The panel moves every frame until it reaches y 6, while the other stages below run.
  const float py = std::min(p->strip.pos_y + kPanelStep, kPanelY);
  PlacePanel(p, py);
  bool groups_in = true;
  for (SquadEditGroup& g : t->group) {
    const float rest = kGroupRest[g.index].x;
    const float x = g.speed > 0 ? std::min(g.x + g.speed, rest) : std::max(g.x + g.speed, rest);
    PlaceGroup(&g, x, g.y);
    bool opaque = true;
    ForGroupObjects(&g, [&](DispObj* o) {
      if (o->AddAlpha(kGroupFade, 255) != -1) opaque = false;
    });
    // The open sequence waits until every group has reached its rest x and every object of it
    // reports full alpha.
    if (x != rest || !opaque) groups_in = false;
  }
  if (!groups_in) return;
  // The stages run in order, each returning until it ends: groups, then the up arrow, then the
  // rows, then the panel, then the down arrow.
  if (t->has_arrows && t->control_obj[SQUAD_EDIT_UP].ScaleToward(0.2f, 1) != -1) return;
  for (int i = 0; i < t->row_count; ++i) {
    SquadEditRow& r = t->row[i];
    bool in = true;
    for (DispObj* o : {&r.frame, &r.strip, &r.face, &r.icon, &r.level}) {
      // A row scales by 0.1 and turns by 36 degrees a frame, both done in 10 frames. Returning on
      // an unfinished row makes the rows spin in one after another.
      if (o->ScaleToward(0.1f, 1) != -1) in = false;
      if (o->RotateToward(36, 360) != -1) in = false;
    }
    if (!in) return;
  }
  if (py < kPanelY) return;
  if (t->has_arrows && t->control_obj[SQUAD_EDIT_DOWN].ScaleToward(0.2f, 1) != -1) return;
  t->step = SquadEdit_StepInput;
}

void SquadEdit_StepInput(SquadEditTask* t) {
  // Cancel first drops a hold; only a second cancel with nothing held leaves the screen.
  if (Key_CheckClick(CLICK_CANCEL)) {
    if (t->held)
      CancelHold(t);
    else
      Leave(t, System_GetReturnScene());
    return;
  }
  // The held marker pulses between alpha 10 and 150 while an entry is held.
  if (t->held) t->control_obj[SQUAD_EDIT_HELD].PulseAlpha(kMarkerLow, kMarkerAlpha);
  // The handlers are tried in priority order and the first under the pointer takes the frame; each
  // hides the hover effects of the others.
  if (UpdateArrows(t) || UpdateButtons(t) || UpdateGroups(t) || UpdateList(t)) return;
  ArrowsNormal(t);
  HideButtons(t);
  HideHighlight(t);
  ClearPanel(&t->panel);
  // Clearing the hovered element lets the hover sound play again on the next element entered.
  t->hovered = nullptr;
}
