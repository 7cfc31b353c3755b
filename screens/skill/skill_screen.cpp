/*
 * Runs the skill screen as a task whose record holds a step function; each frame Skill_Update
 * copies the pointer position into the record and calls that step, and Go switches steps and
 * resets the step's phase counter. Skill_Init loads the pictures, builds the tier rows, character
 * panel, notices, spare rows and detail panel, and starts Skill_StepOpen, which slides the panels
 * into place. After a level-up the steps show a class-change notice and a new-skill notice, then
 * the new skill's detail, then place the skill: into a series or empty slot automatically, or into
 * a slot the player picks after a side-by-side comparison. Skill_StepMain then handles member
 * navigation, slot details with their page arrows and set-active button, and leaving through
 * Skill_Exit, whose target scene depends on the context read at start.
 */
#include "screens/skill/skill_screen.h"

#include <algorithm>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_tables.h"
#include "battle/rules/battle_rules.h"
#include "platform/ScanCodes.h"

namespace {

// Voices played as the class-change notice appears and as a new skill is announced.
constexpr int16_t kVoiceClassChange = 2424, kVoiceNewSkill = 2429;
constexpr int16_t kVoiceSource = 1;
constexpr int16_t kDigitFont = 1;
constexpr int16_t kBlendAdditive = 3;
// Per-frame slide steps of Skill_StepOpen: the character panel moves right by 15 and every slot
// row left by 25 until each reaches its rest X.
constexpr float kPanelStep = 15, kRowStep = 25;
constexpr float kNoticeW = 255, kNoticeH = 98;
// The notices' place: 320 - 255 / 2 = 192.5 across and 180 - 98 / 2 = 131 down.
constexpr float kNoticeLeft = 320 - kNoticeW / 2, kNoticeTop = 180 - kNoticeH / 2;
// Spare rows enter from the sides: the new skill's row from x 640 at y 186, the replaced skill's
// row from x -257 at y 246, both sliding to SKILL_SPARE_REST_X.
constexpr float kSpareNewStartX = 640, kSpareNewY = 186, kSpareOldStartX = -257, kSpareOldY = 246;
// Skill_StepCompareBack slides the spare rows out until they pass these X values, after which each
// row counts as gone.
constexpr float kSpareNewLeaveX = 750, kSpareOldLeaveX = -297;
// Offset of a spare row's marker from the position of that row's frame object.
constexpr float kMarkerDx = 107, kMarkerDy = 20;
// Tint for dimmed rows and the dimmed character panel; 255 on every channel restores the plain
// look.
constexpr uint8_t kGrey = 128;
// Hover elements: slots 0..8, then the rest.
constexpr int16_t kHoverNavLeft = 20, kHoverNavRight = 21, kHoverReturn = 30, kHoverStatus = 31;
// These codes are only compared for change and against the 40..43 range in Skill_StepDetail, so
// they just need to differ from the slot codes tier * SKILL_SLOTS + slot.
constexpr int16_t kHoverPrev = 40, kHoverNext = 41, kHoverSetActive = 42, kHoverClose = 43;
constexpr int16_t kHoverYes = 50, kHoverNo = 51, kHoverNewRow = 60, kHoverOldRow = 61;

// AnyKey tests a decide click first, then a cancel click, then a release of Return, and stops at
// the first that is present.
bool Decide() { return Key_CheckClick(CLICK_DECIDE) != 0; }
bool Cancel() { return Key_CheckClick(CLICK_CANCEL) != 0; }
bool AnyKey() { return Decide() || Cancel() || Key_CheckRelease(SCAN_RETURN); }

// The cursor sound plays only when a non-negative element differs from the last one; storing -1 is
// silent and makes the next hover sound again.
void Hover(SkillTask* t, int16_t element) {
  if (element >= 0 && element != t->hover) Sound_PlaySe(SE_CURSOR_MOVE);
  t->hover = element;
}

// Resetting phase lets every step keep its own sub-stages in phase, starting from 0 each time it
// is entered.
void Go(SkillTask* t, SkillStep step) {
  t->step = step;
  t->phase = 0;
}

// Parking the task in Skill_StepNone stops all further input once a scene is requested; callers
// test for that step to return early.
void Request(SkillTask* t, int16_t scene) {
  System_RequestScene(scene, 1);
  Go(t, Skill_StepNone);
}

// Builds a sprite from a source rectangle (sx, sy, w, h) of the texture and places it at (x, y).
void Sprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h, float x, float y) {
  o->Init();
  o->SetTexture(texture);
  o->CreateSprite(sx, sy, w, h);
  o->SetPosition(x, y);
}

DispObj& Control(SkillTask* t, int k) { return t->controls[k]; }
SkillRow& SlotRow(SkillTask* t, int tier, int slot) { return t->tiers[tier].rows[slot]; }

// Restores full white to every row of every tier, undoing GreyOtherTiers and series dimming.
void ResetTints(SkillTask* t) {
  for (SkillTierPanel& tier : t->tiers)
    for (SkillRow& row : tier.rows) SkillRow_SetTint(&row, 255, 255, 255);
}

// Dims every row outside the tier the new skill belongs to, so only that tier reads as choosable.
void GreyOtherTiers(SkillTask* t, int tier) {
  for (int k = 0; k < SKILL_TIERS; ++k)
    if (k != tier)
      for (SkillRow& row : t->tiers[k].rows) SkillRow_SetTint(&row, kGrey, kGrey, kGrey);
}

// The arrows are visible only when Skill_Init found another squad member.
void SetNavigationVisible(SkillTask* t) {
  for (int k : {SKILL_NAV_LEFT, SKILL_NAV_RIGHT}) {
    Control(t, k).SetVisible(t->navigation);
    Control(t, k).SetAlpha(t->navigation ? 255 : 0, 15);
  }
}

// The lit twins are hidden each frame; Skill_StepMain shows one again while the pointer is over
// its arrow.
void HideLitNavigation(SkillTask* t) {
  for (int k : {SKILL_NAV_LEFT_LIT, SKILL_NAV_RIGHT_LIT}) Control(t, k).SetVisible(0);
}

// Returns the pointer to where SavePointer stored it before a detail opened, since opening one
// with buttons warps the pointer onto the set-active button.
void WarpBack(SkillTask* t) {
  Key_WarpCursor(static_cast<int16_t>(t->saved_mouse[0]), static_cast<int16_t>(t->saved_mouse[1]));
}

void SavePointer(SkillTask* t) {
  t->saved_mouse[0] = t->mouse[0];
  t->saved_mouse[1] = t->mouse[1];
}

// Hides the four lit buttons so a detail opened later does not start with one lit.
void DetailLitOff(SkillTask* t) {
  for (int k :
       {SKILL_DETAIL_PREV_LIT, SKILL_DETAIL_NEXT_LIT, SKILL_DETAIL_SET_ACTIVE_LIT, SKILL_DETAIL_CLOSE_LIT})
    t->detail.obj[k].SetVisible(0);
}

// The marker that follows a spare row.
void PlaceMarker(SkillTask* t, int marker, const SkillRow& row) {
  // Called on every frame of a slide so the marker moves with its row, 107 right and 20 down from
  // the row frame.
  const DispObj& frame = row.obj[SKILL_ROW_FRAME];
  Control(t, marker).SetPosition(frame.pos_x + kMarkerDx, frame.pos_y + kMarkerDy);
}

// Fills a spare row for skill at (x, y) and leaves it and its marker hidden; the caller shows them
// when the slide starts. slide_speed goes back to its start value so each slide-in begins at its
// first speed; slot is -1 for the new skill, which has none yet.
void ShowSpare(SkillTask* t, int spare, int16_t skill, int16_t tier, int16_t slot, float x, float y) {
  SkillRow& row = t->spare[spare];
  row.active = 0;
  row.slide_speed = SKILL_ROW_SLIDE_START;
  SkillRow_SetTier(&row, tier);
  SkillRow_SetPosition(&row, x, y);
  SkillRow_Fill(&row, skill, tier, slot);
  SkillRow_SetScale(&row, 1);
  SkillRow_SetAlpha(&row, 255);
  SkillRow_Show(&row, 0);
  const int marker = spare == SKILL_SPARE_NEW ? SKILL_NEW_MARKER : SKILL_OLD_MARKER;
  PlaceMarker(t, marker, row);
  Control(t, marker).SetScale(1);
  Control(t, marker).SetAlpha(255, 0);
  Control(t, marker).SetVisible(0);
}

// Hides the spare row and its marker and resets its slide speed for the next use.
void HideSpare(SkillTask* t, int spare) {
  SkillRow_Show(&t->spare[spare], 0);
  t->spare[spare].slide_speed = SKILL_ROW_SLIDE_START;
  Control(t, spare == SKILL_SPARE_NEW ? SKILL_NEW_MARKER : SKILL_OLD_MARKER).SetVisible(0);
}

// The place of a spare row's frame once it lies over the chosen slot.
void SetSpareOverSlot(SkillTask* t, int spare, int tier, int slot) {
  // Copies the target slot's active flag and position, so the spare shows exactly over the slot it
  // is about to fill or replace.
  SkillRow& row = t->spare[spare];
  const SkillRow& target = SlotRow(t, tier, slot);
  row.active = target.active;
  SkillRow_SetPosition(&row, target.x, target.y);
  SkillRow_Show(&row, 1);
  PlaceMarker(t, spare == SKILL_SPARE_NEW ? SKILL_NEW_MARKER : SKILL_OLD_MARKER, row);
}

// Every opened detail starts on page 1.
void OpenDetail(SkillTask* t, int16_t skill, int16_t tier, int16_t slot, int16_t with_buttons) {
  SkillDetail_Fill(&t->detail, skill, tier, slot, with_buttons);
  t->page = 1;
}

// The page arrows of an open detail; true when a click turned the page.
bool PageInput(SkillTask* t, SkillStep self) {
  // Both lit arrows go out every frame and only the hovered one is lit again; a detail of one page
  // ignores the arrows.
  SkillDetailPanel& d = t->detail;
  d.obj[SKILL_DETAIL_NEXT_LIT].SetVisible(0);
  d.obj[SKILL_DETAIL_PREV_LIT].SetVisible(0);
  if (d.page_count <= 1) return false;
  const bool on_next = d.obj[SKILL_DETAIL_NEXT].HitTest(t->mouse) != 0;
  // The previous arrow is tested only off the next arrow, so at most one arrow lights.
  const bool on_prev = !on_next && d.obj[SKILL_DETAIL_PREV].HitTest(t->mouse) != 0;
  if (on_next && t->page < d.page_count) {
    d.obj[SKILL_DETAIL_NEXT_LIT].SetVisible(1);
    d.obj[SKILL_DETAIL_NEXT_LIT].SetAlpha(255, 0);
    Hover(t, kHoverNext);
    if (Decide()) {
      t->page = static_cast<int16_t>(std::min<int>(t->page + 1, d.page_count));
      SkillDetail_StartTurn(&d, t->page);
      // The page-turn step returns to the calling step afterwards, so new-skill, comparison and
      // slot details each resume their own input.
      t->after_page = self;
      Go(t, Skill_StepPageNext);
      return true;
    }
  } else if (on_prev && t->page > 1) {
    d.obj[SKILL_DETAIL_PREV_LIT].SetVisible(1);
    d.obj[SKILL_DETAIL_PREV_LIT].SetAlpha(255, 0);
    Hover(t, kHoverPrev);
    if (Decide()) {
      t->page = static_cast<int16_t>(std::max(t->page - 1, 1));
      SkillDetail_StartTurn(&d, t->page);
      t->after_page = self;
      Go(t, Skill_StepPagePrev);
      return true;
    }
  }
  return false;
}

// A member of 0 means none was found and nothing happens; otherwise the skill scene is requested
// again for that member, so Skill_Init rebuilds the screen for them.
void ShowMember(SkillTask* t, int16_t chara) {
  if (chara <= 0) return;
  System_SetMenuChara(chara);
  Request(t, SCENE_SKILL);
}

// Zooms a notice in from scale 4 with its alpha rising, then lets a glow copy grow
// and fade. true once both are over.
bool NoticeIn(SkillTask* t, int notice, int glow) {
  // Phase 0 shrinks the notice by 0.2 a frame toward 1 and raises its alpha by 12 toward 255: from
  // scale 4 the zoom ends in 15 frames, the alpha in 22 (12 x 21 = 252, then capped). Phase 1
  // grows the glow by 0.1 toward 4 while its alpha falls by 6 from 120, ending in 20 frames.
  DispObj& n = Control(t, notice);
  DispObj& g = Control(t, glow);
  if (t->phase == 0) {
    const int s = n.ScaleToward(-0.2f, 1);
    const int a = n.AddAlpha(12, 255);
    // The glow starts only when both the scale and the alpha report -1, the value the code treats
    // as target reached.
    if (s == -1 && a == -1) {
      g.SetVisible(1);
      g.SetScale(1);
      g.SetAlpha(120, 0);
      t->phase = 1;
    }
    return false;
  }
  if (t->phase == 1) {
    g.ScaleToward(0.1f, 4);
    if (g.AddAlpha(-6, 0) == -1) {
      g.SetVisible(0);
      t->phase = 2;
    }
    return false;
  }
  return true;
}

// Every notice starts hidden, at scale 4 and alpha 0; the glow copies use additive blending. The
// picture is -1 when Skill_Init loaded none for it.
void PrepareNotice(DispObj* o, int16_t picture, bool glow) {
  Sprite(o, picture, 0, 0, kNoticeW, kNoticeH, 0, 0);
  o->SetPositionCentered(kNoticeLeft, kNoticeTop);
  if (glow) o->SetBlendMode(kBlendAdditive);
  o->SetScale(4);
  o->SetAlpha(0, 0);
  o->SetVisible(0);
}

// The character's new-skill index is above 0 only when a level-up brought a skill.
bool HasNewSkill(const SkillTask* t) { return Chara_GetNewSkillIndex(t->chara_no) > 0; }

// The slot of tier t the pointer lies on that the placement lets the player choose.
int16_t ChoosableSlotAt(SkillTask* t) {
  // Under a series placement only the planned slot can be chosen; otherwise every slot of the
  // tier, and the first one hit wins.
  const int tier = t->choose_tier;
  for (int16_t j = 0; j < SKILL_SLOTS; ++j) {
    if (t->plan.how == SKILL_PLACE_SERIES && j != t->plan.slot) continue;
    if (SkillRow_HitTest(&SlotRow(t, tier, j), t->mouse)) return j;
  }
  return -1;
}

// Lays the blue additive rectangle over the row's frame.
void HighlightRow(SkillTask* t, const SkillRow& row) {
  const DispObj& frame = row.obj[SKILL_ROW_FRAME];
  t->highlight.SetPosition(frame.pos_x, frame.pos_y);
  t->highlight.SetVisible(1);
}

// The character stores the entry relative to its tier: entry new_entry minus SKILL_TIER_POSITIONS
// * tier, so the first entry of tier 2 is stored as 0. The row is then refilled from what was
// stored and all tints are restored.
void PlaceSkill(SkillTask* t, int16_t slot) {
  const int16_t tier = t->plan.tier;
  Chara_SetSlotSkill(t->chara_no, tier, slot,
                     static_cast<int16_t>(t->new_entry - SKILL_TIER_POSITIONS * tier));
  SkillRow& row = SlotRow(t, tier, slot);
  SkillRow_Fill(&row, Chara_GetSlotSkill(t->chara_no, tier, slot), tier, slot);
  ResetTints(t);
}

}  // namespace

// ---- Pure rules -------------------------------------------------------------------------

int16_t Skill_FindSeriesSlot(int16_t chara_no, int16_t skill, int16_t tier) {
  // Only a skill whose record has upgrade 2 looks for a series; the first slot of the tier holding
  // a skill of the same series is returned, else -1, also for a skill id outside 1..SKILL_MAX-1.
  if (skill <= 0 || skill >= SKILL_MAX || g_SkillRecords[skill].upgrade != 2) return -1;
  const int16_t series = g_SkillRecords[skill].series;
  for (int16_t j = 0; j < SKILL_SLOTS; ++j) {
    const int16_t s = Chara_GetSlotSkill(chara_no, tier, j);
    if (s > 0 && s < SKILL_MAX && g_SkillRecords[s].series == series) return j;
  }
  return -1;
}

SkillPlacementPlan Skill_PlanPlacement(int16_t chara_no, int16_t entry) {
  // An entry outside the list yields no placement; the tier is entry / SKILL_TIER_POSITIONS.
  if (entry < 0 || entry >= SKILL_LIST_ENTRIES) return {SKILL_PLACE_NONE, -1, -1};
  const int16_t tier = static_cast<int16_t>(entry / SKILL_TIER_POSITIONS);
  const int16_t skill = Battle_GetSkillId(chara_no, entry);
  // Order of choice: a slot of the same series first, then the first empty slot (skill below 1),
  // and only with neither the player picks any slot (slot -1).
  const int16_t series = Skill_FindSeriesSlot(chara_no, skill, tier);
  if (series >= 0) return {SKILL_PLACE_SERIES, tier, series};
  for (int16_t j = 0; j < SKILL_SLOTS; ++j)
    if (Chara_GetSlotSkill(chara_no, tier, j) < 1) return {SKILL_PLACE_AUTO, tier, j};
  return {SKILL_PLACE_ANY, tier, -1};
}

namespace {
// Walks the squad ring from the character's slot forward (dir 1) or back (dir -1) and returns the
// first positive member other than the character. The double modulo keeps a negative step in
// range: slot 0, dir -1, k 1 gives (-1 % M + M) % M = M - 1. 0 when the record is missing, the
// squad index is out of range or no other member exists.
int16_t FindMember(int16_t chara_no, int dir) {
  const CharaRecord* r = Chara_GetRecord(chara_no);
  if (!r || r->squad < 0 || r->squad >= SQUAD_MAX) return 0;
  const SquadRecord& squad = g_System.saved.squads[r->squad];
  // A slot outside the squad is clamped so the walk still starts inside it.
  const int s = std::clamp<int>(r->slot, 0, SQUAD_MEMBER_MAX - 1);
  for (int k = 1; k <= SQUAD_MEMBER_MAX; ++k) {
    const int slot = ((s + dir * k) % SQUAD_MEMBER_MAX + SQUAD_MEMBER_MAX) % SQUAD_MEMBER_MAX;
    const int16_t m = squad.member[slot];
    if (m > 0 && m != chara_no) return m;
  }
  return 0;
}
}  // namespace

int16_t Skill_FindNextMember(int16_t chara_no) { return FindMember(chara_no, 1); }
int16_t Skill_FindPrevMember(int16_t chara_no) { return FindMember(chara_no, -1); }

// Level-up entries return to the skill scene while the character queue still holds someone, so
// each queued character gets the screen in turn; any other context not handled here goes back to
// the return scene.
void Skill_Exit(SkillTask* t) {
  switch (t->context) {
    case SKILL_FROM_SQUAD_EDIT: Request(t, SCENE_SQUAD_EDIT); break;
    case SKILL_FROM_LEVEL_UP:
      Request(t, System_HasMenuCharaQueue() ? static_cast<int16_t>(SCENE_SKILL) : System_GetReturnScene());
      break;
    default:
      // Opened from the map's squad window, or from nowhere the screen knows: back to
      // where the game came from, so the screen can always be left.
      Request(t, System_GetReturnScene());
      break;
  }
  // A hero or heroine who learned a skill at a level-up uses up one story skill count when
  // leaving, if one is left.
  if (t->context == SKILL_FROM_LEVEL_UP && HasNewSkill(t) && Chara_GetStorySkillCount() > 0 &&
      Chara_IsHeroOrHeroine(t->chara_no))
    Chara_DecStorySkillCount();
}

// ---- Start ------------------------------------------------------------------------------

void Skill_SceneEntry() { Task_StartScene<SkillTask>(Skill_TaskMain, Skill_Init, "skill screen"); }

// The task buffer is the SkillTask record that Task_StartScene made for Skill_Init.
void Skill_TaskMain() { Skill_Update(static_cast<SkillTask*>(Task_GetBuffer())); }

// The pointer is copied before the step runs so every step of the frame reads the same position;
// with no step set nothing else happens.
void Skill_Update(SkillTask* t) {
  const int32_t* mouse = Key_GetMousePos();
  t->mouse[0] = mouse[0];
  t->mouse[1] = mouse[1];
  if (t->step) t->step(t);
}

void Skill_Init(SkillTask* t) {
  Digit_SetDefaultFont(kDigitFont);
  t->context = System_GetMenuContext();
  // A context outside the known range is treated as from nothing, which Skill_Exit sends back to
  // the return scene.
  if (t->context < SKILL_FROM_SQUAD_EDIT || t->context > SKILL_FROM_NOTHING) t->context = SKILL_FROM_NOTHING;
  // A level-up entry takes the next character from the queue, so every entry of the scene consumes
  // one of them.
  t->chara_no = t->context == SKILL_FROM_LEVEL_UP ? System_PopMenuCharaQueue() : System_GetMenuChara();
  // The record may be null; the navigation and tier setup below check it.
  t->record = Chara_GetRecord(t->chara_no);
  t->hover = -1;
  t->phase = 0;
  t->mouse[0] = t->mouse[1] = -1;
  t->saved_mouse[0] = t->saved_mouse[1] = 0;
  t->new_entry = -1;
  t->new_skill = -1;
  t->plan = {SKILL_PLACE_NONE, -1, -1};
  t->choose_tier = t->choose_slot = -1;

  SkillPictures& p = t->pictures;
  p.atlas = Texture_LoadFileVram(SKILL_ATLAS_PICTURE, -1);
  p.cells = Texture_LoadFileVram(SKILL_CELL_PICTURE, -1);
  t->background_picture = Texture_LoadFileVram(SKILL_BACKGROUND_PICTURE, -1);
  p.detail = Texture_LoadFileVram(SKILL_DETAIL_PICTURE, -1);
  p.confirm = Texture_LoadFileVram(SKILL_CONFIRM_PICTURE, -1);
  p.modifier = Texture_LoadFileVram(SKILL_MODIFIER_PICTURE, -1);
  p.class_names = Texture_LoadFileVram(SKILL_CLASS_NAME_PICTURE, -1);
  t->notice_picture = t->class_notice_picture = -1;
  // Notices exist only after a level-up: the new-skill picture when a skill was learned, else the
  // no-skill picture, plus the class picture after a class change.
  if (t->context == SKILL_FROM_LEVEL_UP) {
    t->notice_picture =
        Texture_LoadFileVram(HasNewSkill(t) ? SKILL_NOTICE_NEW_PICTURE : SKILL_NOTICE_NONE_PICTURE, -1);
    if (Chara_GetClassChanged(t->chara_no))
      t->class_notice_picture = Texture_LoadFileVram(SKILL_NOTICE_CLASS_PICTURE, -1);
  }

  Sprite(&t->background, t->background_picture, 0, 0, 640, 480, 0, 0);
  // Without its picture the background would be a plain white sheet.
  t->background.SetVisible(t->background_picture >= 0);
  Sprite(&t->caption, p.atlas, 0, 186, 235, 34, 9, 8);
  // Navigation: the arrows beside the character panel, with their lit twins.
  Sprite(&Control(t, SKILL_NAV_LEFT), p.atlas, 320, 400, SKILL_NAV_W, SKILL_NAV_H, SKILL_NAV_LEFT_X,
         SKILL_NAV_Y);
  Sprite(&Control(t, SKILL_NAV_RIGHT), p.atlas, 344, 400, SKILL_NAV_W, SKILL_NAV_H, SKILL_NAV_RIGHT_X,
         SKILL_NAV_Y);
  Sprite(&Control(t, SKILL_NAV_LEFT_LIT), p.atlas, 368, 400, SKILL_NAV_W, SKILL_NAV_H, SKILL_NAV_LEFT_X,
         SKILL_NAV_Y);
  Sprite(&Control(t, SKILL_NAV_RIGHT_LIT), p.atlas, 392, 400, SKILL_NAV_W, SKILL_NAV_H, SKILL_NAV_RIGHT_X,
         SKILL_NAV_Y);
  for (int k : {SKILL_NAV_LEFT_LIT, SKILL_NAV_RIGHT_LIT}) Control(t, k).SetBlendMode(kBlendAdditive);
  HideLitNavigation(t);
  const CharaRecord* r = t->record;
  // Navigation turns on when the character's squad holds any other positive member, never after a
  // level-up.
  t->navigation = 0;
  // After a level-up the screen shows the queued characters only.
  if (r && r->squad >= 0 && r->squad < SQUAD_MAX && t->context != SKILL_FROM_LEVEL_UP)
    for (int16_t m : g_System.saved.squads[r->squad].member)
      if (m > 0 && m != t->chara_no) t->navigation = 1;
  SetNavigationVisible(t);

  // Rows start off the right edge at 719 + 200 * tier + 61 * slot, e.g. tier 1 slot 2 at 1041, and
  // slide left by the same step, so the farther rows arrive later.
  for (int16_t tier = 0; tier < SKILL_TIERS; ++tier) {
    SkillTierPanel& panel = t->tiers[tier];
    SkillTier_Create(&panel, t->chara_no, r ? r->active_slot[tier] : 0, p, tier);
    for (int j = 0; j < SKILL_SLOTS; ++j)
      SkillRow_SetPosition(&panel.rows[j], 719.0f + 200 * tier + 61 * j, SkillTier_RowY(tier, j));
  }
  // The character panel starts at SKILL_CHARA_START_X and Skill_StepOpen slides it right to its
  // rest X.
  SkillChara_Create(&t->chara, t->chara_no, p, SKILL_CHARA_START_X, SKILL_CHARA_Y);

  PrepareNotice(&Control(t, SKILL_NEW_NOTICE), t->notice_picture, false);
  PrepareNotice(&Control(t, SKILL_NEW_NOTICE_GLOW), t->notice_picture, true);
  PrepareNotice(&Control(t, SKILL_CLASS_NOTICE), t->class_notice_picture, false);
  PrepareNotice(&Control(t, SKILL_CLASS_NOTICE_GLOW), t->class_notice_picture, true);
  // The spare rows come before their markers, which are drawn over them.
  for (SkillRow& spare : t->spare) {
    SkillRow_Create(&spare, t->chara_no, 0, p);
    SkillRow_Show(&spare, 0);
  }
  Sprite(&Control(t, SKILL_NEW_MARKER), p.detail, 305, 387, 108, 40, 0, 0);
  Sprite(&Control(t, SKILL_OLD_MARKER), p.detail, 305, 427, 108, 40, 0, 0);
  for (int k : {SKILL_NEW_MARKER, SKILL_OLD_MARKER}) Control(t, k).SetVisible(0);

  // The highlight is a single additive blue rectangle the size of a row, moved onto whichever row
  // is hovered.
  t->highlight.Init();
  t->highlight.CreateRect(SKILL_ROW_WIDTH, SKILL_ROW_HEIGHT);
  t->highlight.SetColor(40, 80, 255);
  t->highlight.SetAlpha(200, 0);
  t->highlight.SetBlendMode(kBlendAdditive);
  t->highlight.SetVisible(0);

  SkillDetail_Create(&t->detail, t->chara_no, p);
  for (SkillConfirmPanel& c : t->captions) SkillConfirm_Create(&c, p.confirm, p.detail);
  t->page = 1;
  // Defaults for the page-turn return step and the step after a comparison detail; the comparison
  // path overrides them.
  t->after_page = Skill_StepDetail;
  t->after_detail = Skill_StepMain;
  Go(t, Skill_StepOpen);
}

// ---- Steps ------------------------------------------------------------------------------

void Skill_StepNone(SkillTask*) {}

// A panel already at rest is skipped; done stays true only when every moved element has reached
// its rest X this frame.
void Skill_StepOpen(SkillTask* t) {
  bool done = true;
  if (t->chara.x < SKILL_CHARA_REST_X) {
    SkillChara_SetPosition(&t->chara, std::min(SKILL_CHARA_REST_X, t->chara.x + kPanelStep), t->chara.y);
    done = done && t->chara.x >= SKILL_CHARA_REST_X;
  }
  for (SkillTierPanel& tier : t->tiers)
    for (SkillRow& row : tier.rows)
      if (row.x > SKILL_ROW_REST_X) {
        SkillRow_SetPosition(&row, std::max(SKILL_ROW_REST_X, row.x - kRowStep), row.y);
        done = done && row.x <= SKILL_ROW_REST_X;
      }
  if (!done) return;
  // With everything in place, a plain entry goes to the main step; a level-up shows the class
  // notice first when the class changed, else the skill notice, with the new-skill voice only when
  // a skill was learned.
  if (t->context != SKILL_FROM_LEVEL_UP) {
    Go(t, Skill_StepMain);
  } else if (Chara_GetClassChanged(t->chara_no)) {
    Sound_PlayVoice(kVoiceClassChange, kVoiceSource);
    Control(t, SKILL_CLASS_NOTICE).SetVisible(1);
    Go(t, Skill_StepClassNotice);
  } else {
    if (HasNewSkill(t)) Sound_PlayVoice(kVoiceNewSkill, kVoiceSource);
    Go(t, Skill_StepSkillNotice);
  }
}

void Skill_StepClassNotice(SkillTask* t) {
  // The notice waits for a key only after its zoom and glow have ended.
  if (NoticeIn(t, SKILL_CLASS_NOTICE, SKILL_CLASS_NOTICE_GLOW) && AnyKey()) Go(t, Skill_StepClassNoticeClose);
}

// Shrinking by 0.05 a frame from 1 takes 20 frames and fading by 12 from 255 takes 22; both must
// end before the skill notice begins, with its phase reset by Go.
void Skill_StepClassNoticeClose(SkillTask* t) {
  DispObj& n = Control(t, SKILL_CLASS_NOTICE);
  const int s = n.ScaleToward(-0.05f, 0);
  const int a = n.AddAlpha(-12, 0);
  if (s != -1 || a != -1) return;
  n.SetVisible(0);
  Control(t, SKILL_CLASS_NOTICE_GLOW).SetVisible(0);
  if (HasNewSkill(t)) Sound_PlayVoice(kVoiceNewSkill, kVoiceSource);
  Go(t, Skill_StepSkillNotice);
}

void Skill_StepSkillNotice(SkillTask* t) {
  DispObj& n = Control(t, SKILL_NEW_NOTICE);
  // Without a new skill the no-skill notice pops from scale 0 to 1 at 0.08 a frame (13 frames),
  // with no glow, and a key closes it back to the main step.
  if (!HasNewSkill(t)) {
    if (t->phase == 0) {
      n.SetScale(0);
      n.SetAlpha(255, 0);
      n.SetVisible(1);
      t->phase = 1;
    }
    if (t->phase == 1) {
      if (n.ScaleToward(0.08f, 1) == -1) t->phase = 2;
      return;
    }
    if (AnyKey()) Go(t, Skill_StepSkillNoticeClose);
    return;
  }
  // With a new skill the notice zooms in like the class notice and a key opens the skill's detail.
  n.SetVisible(1);
  if (NoticeIn(t, SKILL_NEW_NOTICE, SKILL_NEW_NOTICE_GLOW) && AnyKey()) Go(t, Skill_StepShowNewSkill);
}

void Skill_StepSkillNoticeClose(SkillTask* t) {
  DispObj& n = Control(t, SKILL_NEW_NOTICE);
  if (n.ScaleToward(-0.08f, 0) != -1) return;
  n.SetVisible(0);
  Go(t, Skill_StepMain);
}

// After the notice fades, the panel is dimmed, the new skill is read from its list entry and its
// detail opens with no slot and no buttons; the new-skill marker sits at the detail's corner at
// scale 0.
void Skill_StepShowNewSkill(SkillTask* t) {
  DispObj& n = Control(t, SKILL_NEW_NOTICE);
  const int s = n.ScaleToward(-0.05f, 0);
  const int a = n.AddAlpha(-12, 0);
  if (s != -1 || a != -1) return;
  n.SetVisible(0);
  Control(t, SKILL_NEW_NOTICE_GLOW).SetVisible(0);
  SkillChara_SetTint(&t->chara, kGrey, kGrey, kGrey);
  t->new_entry = Chara_GetNewSkillIndex(t->chara_no);
  t->new_skill = Battle_GetSkillId(t->chara_no, t->new_entry);
  OpenDetail(t, t->new_skill, -1, -1, 0);
  DispObj& marker = Control(t, SKILL_NEW_MARKER);
  marker.SetPosition(SKILL_DETAIL_X + 190, SKILL_DETAIL_Y + 8);
  marker.SetScale(0);
  marker.SetAlpha(255, 0);
  marker.SetVisible(1);
  Go(t, Skill_StepNewSkillDetailOpen);
}

void Skill_StepNewSkillDetailOpen(SkillTask* t) {
  // The marker grows by 1 / SKILL_SPIN_FRAMES a frame, so it reaches full size as the spin ends,
  // and is then set to exactly 1.
  Control(t, SKILL_NEW_MARKER).ScaleToward(1.0f / SKILL_SPIN_FRAMES, 1);
  if (SkillDetail_SpinIn(&t->detail, SKILL_SPIN_FRAMES) == -1) {
    Control(t, SKILL_NEW_MARKER).SetScale(1);
    Go(t, Skill_StepNewSkillDetail);
  }
}

void Skill_StepNewSkillDetail(SkillTask* t) {
  if (PageInput(t, Skill_StepNewSkillDetail)) return;
  // Any decide or cancel not taken by the page arrows ends the detail and moves on to placing the
  // skill.
  if (Decide() || Cancel()) {
    t->page = 1;
    Sound_PlaySe(SE_DECIDE);
    Go(t, Skill_StepPlaceNewSkill);
  }
}

void Skill_StepPlaceNewSkill(SkillTask* t) {
  Control(t, SKILL_NEW_MARKER).ScaleToward(-1.0f / SKILL_SPIN_FRAMES, 0);
  // The plan is made only after the detail has spun out and the marker is hidden.
  if (SkillDetail_SpinOut(&t->detail, SKILL_SPIN_FRAMES) != -1) return;
  Control(t, SKILL_NEW_MARKER).SetVisible(0);
  t->plan = Skill_PlanPlacement(t->chara_no, t->new_entry);
  if (t->plan.how == SKILL_PLACE_NONE) {
    // The entry holds no skill: nothing to place.
    SkillChara_SetTint(&t->chara, 255, 255, 255);
    Go(t, Skill_StepMain);
    return;
  }
  const int16_t tier = t->plan.tier;
  t->choose_tier = tier;
  GreyOtherTiers(t, tier);
  // An automatic placement slides the new spare row in without asking; series and free placements
  // show the choice caption and wait for a slot.
  if (t->plan.how == SKILL_PLACE_AUTO) {
    ShowSpare(t, SKILL_SPARE_NEW, t->new_skill, tier, -1, kSpareNewStartX, kSpareNewY);
    SkillRow_Show(&t->spare[SKILL_SPARE_NEW], 1);
    Control(t, SKILL_NEW_MARKER).SetVisible(1);
    Go(t, Skill_StepAutoPlace);
    return;
  }
  if (t->plan.how == SKILL_PLACE_SERIES)
    for (int16_t j = 0; j < SKILL_SLOTS; ++j)
      if (j != t->plan.slot) SkillRow_SetTint(&SlotRow(t, tier, j), kGrey, kGrey, kGrey);
  SkillConfirm_Show(&t->captions[SKILL_CAPTION_CHOICE], 0, 0, 0, 43);
  Go(t, Skill_StepChooseOpen);
}

// The marker follows the row each frame; once the slide ends the row jumps over the planned slot.
void Skill_StepAutoPlace(SkillTask* t) {
  SkillRow& row = t->spare[SKILL_SPARE_NEW];
  const int r = SkillRow_SlideIn(&row, SKILL_SPARE_REST_X);
  PlaceMarker(t, SKILL_NEW_MARKER, row);
  if (r != -1) return;
  SetSpareOverSlot(t, SKILL_SPARE_NEW, t->plan.tier, t->plan.slot);
  Go(t, Skill_StepAutoPlaceDone);
}

void Skill_StepAutoPlaceDone(SkillTask* t) {
  SkillRow& row = t->spare[SKILL_SPARE_NEW];
  int r = 0;
  // r keeps the last object's result; all shrink at 0.05 a frame, 20 frames from scale 1, before
  // the skill is written to the slot.
  for (DispObj& o : row.obj) r = o.ScaleToward(-0.05f, 0);
  Control(t, SKILL_NEW_MARKER).ScaleToward(-0.05f, 0);
  if (r != -1) return;
  HideSpare(t, SKILL_SPARE_NEW);
  PlaceSkill(t, t->plan.slot);
  SkillChara_SetTint(&t->chara, 255, 255, 255);
  Go(t, Skill_StepMain);
}

void Skill_StepChooseOpen(SkillTask* t) {
  if (SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_CHOICE], 0.1f, 1) == -1) Go(t, Skill_StepChoose);
}

// Cancel asks whether to skip placing the skill; the pointer over a choosable slot highlights it
// with hover code tier * SKILL_SLOTS + slot.
void Skill_StepChoose(SkillTask* t) {
  if (Cancel()) {
    Sound_PlaySe(SE_CANCEL);
    t->highlight.SetVisible(0);
    SkillConfirm_Show(&t->captions[SKILL_CAPTION_SKIP], 2, 1, 200, 190);
    Go(t, Skill_StepSkipConfirmOpen);
    return;
  }
  const int16_t slot = ChoosableSlotAt(t);
  if (slot < 0) {
    t->highlight.SetVisible(0);
    t->hover = -1;
    return;
  }
  SkillRow& row = SlotRow(t, t->choose_tier, slot);
  HighlightRow(t, row);
  Hover(t, static_cast<int16_t>(t->choose_tier * SKILL_SLOTS + slot));
  // Only a slot holding a skill can be decided: its detail opens first, both spare rows are
  // prepared hidden, and after the detail closes the comparison slide begins.
  if (!Decide() || row.skill <= 0) return;
  SavePointer(t);
  t->choose_slot = slot;
  OpenDetail(t, row.skill, t->choose_tier, slot, 0);
  ShowSpare(t, SKILL_SPARE_NEW, t->new_skill, t->choose_tier, -1, kSpareNewStartX, kSpareNewY);
  ShowSpare(t, SKILL_SPARE_OLD, row.skill, t->choose_tier, slot, kSpareOldStartX, kSpareOldY);
  t->highlight.SetVisible(0);
  Sound_PlaySe(SE_DECIDE);
  t->after_detail = Skill_StepCompareSlide;
  Go(t, Skill_StepCompareDetailOpen);
}

void Skill_StepSkipConfirmOpen(SkillTask* t) {
  if (SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_SKIP], 0.1f, 1) == -1) Go(t, Skill_StepSkipConfirm);
}

// No or cancel returns to choosing a slot; yes skips the placement entirely.
void Skill_StepSkipConfirm(SkillTask* t) {
  SkillConfirmPanel& c = t->captions[SKILL_CAPTION_SKIP];
  const int button = SkillConfirm_HitTest(&c, t->mouse);
  SkillConfirm_Light(&c, button);
  if (button >= 0) Hover(t, button == 0 ? kHoverYes : kHoverNo);
  if (Cancel() || (button == 1 && Decide())) {
    Sound_PlaySe(SE_CANCEL);
    Go(t, Skill_StepSkipConfirmClose);
  } else if (button == 0 && Decide()) {
    Sound_PlaySe(SE_DECIDE);
    Go(t, Skill_StepSkip);
  }
}

void Skill_StepSkipConfirmClose(SkillTask* t) {
  if (SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_SKIP], -0.1f, 0) == -1) Go(t, Skill_StepChoose);
}

// Both captions must finish shrinking before tints return and the main step takes over with the
// skill left unplaced.
void Skill_StepSkip(SkillTask* t) {
  const int a = SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_SKIP], -0.1f, 0);
  const int b = SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_CHOICE], -0.1f, 0);
  if (a != -1 || b != -1) return;
  ResetTints(t);
  SkillChara_SetTint(&t->chara, 255, 255, 255);
  t->after_page = Skill_StepDetail;
  Go(t, Skill_StepMain);
}

void Skill_StepCompareDetailOpen(SkillTask* t) {
  if (SkillDetail_SpinIn(&t->detail, SKILL_SPIN_FRAMES) == -1) Go(t, Skill_StepCompareDetail);
}

void Skill_StepCompareDetail(SkillTask* t) {
  if (PageInput(t, Skill_StepCompareDetail)) return;
  if (Decide() || Cancel()) {
    t->page = 1;
    Sound_PlaySe(SE_DECIDE);
    Go(t, Skill_StepCompareDetailClose);
  }
}

// The step after a comparison detail is the comparison slide the first time and the comparison
// itself afterwards.
void Skill_StepCompareDetailClose(SkillTask* t) {
  if (SkillDetail_SpinOut(&t->detail, SKILL_SPIN_FRAMES) == -1) Go(t, t->after_detail);
}

void Skill_StepCompareSlide(SkillTask* t) {
  SkillRow& n = t->spare[SKILL_SPARE_NEW];
  SkillRow& o = t->spare[SKILL_SPARE_OLD];
  // Phase 0 runs once, showing both spare rows and their markers.
  if (t->phase == 0) {
    SkillRow_Show(&n, 1);
    SkillRow_Show(&o, 1);
    Control(t, SKILL_NEW_MARKER).SetVisible(1);
    Control(t, SKILL_OLD_MARKER).SetVisible(1);
    t->phase = 1;
  }
  // A row already at its rest X counts as arrived without another slide call.
  const int a = n.x == SKILL_SPARE_REST_X ? -1 : SkillRow_SlideIn(&n, SKILL_SPARE_REST_X);
  const int b = o.x == SKILL_SPARE_REST_X ? -1 : SkillRow_SlideIn(&o, SKILL_SPARE_REST_X);
  PlaceMarker(t, SKILL_NEW_MARKER, n);
  PlaceMarker(t, SKILL_OLD_MARKER, o);
  if (a != -1 || b != -1) return;
  // The replace question appears only when both rows are at rest.
  SkillConfirm_Show(&t->captions[SKILL_CAPTION_REPLACE], 1, 1, 192, 300);
  Go(t, Skill_StepCompareOpen);
}

void Skill_StepCompareOpen(SkillTask* t) {
  if (SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_REPLACE], 0.1f, 1) == -1) Go(t, Skill_StepCompare);
}

void Skill_StepCompare(SkillTask* t) {
  SkillConfirmPanel& c = t->captions[SKILL_CAPTION_REPLACE];
  const int button = SkillConfirm_HitTest(&c, t->mouse);
  SkillConfirm_Light(&c, button);
  // The caption's buttons take priority over the rows, and the new row over the old one.
  const bool on_new = button < 0 && SkillRow_HitTest(&t->spare[SKILL_SPARE_NEW], t->mouse);
  const bool on_old = button < 0 && !on_new && SkillRow_HitTest(&t->spare[SKILL_SPARE_OLD], t->mouse);
  if (button >= 0)
    Hover(t, button == 0 ? kHoverYes : kHoverNo);
  else if (on_new || on_old)
    Hover(t, on_new ? kHoverNewRow : kHoverOldRow);
  else
    t->hover = -1;
  if (Cancel() || (button == 1 && Decide())) {
    Sound_PlaySe(SE_CANCEL);
    Go(t, Skill_StepCompareBack);
  } else if (button == 0 && Decide()) {
    Sound_PlaySe(SE_DECIDE);
    Go(t, Skill_StepReplace);
  } else if ((on_new || on_old) && Decide()) {
    SavePointer(t);
    if (on_new)
      OpenDetail(t, t->new_skill, -1, -1, 0);
    else
      OpenDetail(t, t->spare[SKILL_SPARE_OLD].skill, t->choose_tier, t->choose_slot, 0);
    Sound_PlaySe(SE_DECIDE);
    t->after_detail = Skill_StepCompare;
    Go(t, Skill_StepCompareDetailOpen);
  }
}

// Both rows slide out, the caption shrinks if shown, and choosing resumes with the choice caption
// still up.
void Skill_StepCompareBack(SkillTask* t) {
  SkillRow& n = t->spare[SKILL_SPARE_NEW];
  SkillRow& o = t->spare[SKILL_SPARE_OLD];
  const int a = n.x >= kSpareNewLeaveX ? -1 : SkillRow_SlideOut(&n, kSpareNewLeaveX);
  const int b = o.x <= kSpareOldLeaveX ? -1 : SkillRow_SlideOut(&o, kSpareOldLeaveX);
  PlaceMarker(t, SKILL_NEW_MARKER, n);
  PlaceMarker(t, SKILL_OLD_MARKER, o);
  const int c = t->captions[SKILL_CAPTION_REPLACE].shown
                    ? SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_REPLACE], -0.1f, 0)
                    : -1;
  if (a != -1 || b != -1 || c != -1) return;
  HideSpare(t, SKILL_SPARE_NEW);
  HideSpare(t, SKILL_SPARE_OLD);
  Go(t, Skill_StepChoose);
}

void Skill_StepReplace(SkillTask* t) {
  // The old row and its marker fade by 5 a frame, from 255 taking 51 frames, while both captions
  // shrink; c keeps the last object's result.
  if (t->phase == 0) {
    const int a = t->captions[SKILL_CAPTION_REPLACE].shown
                      ? SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_REPLACE], -0.05f, 0)
                      : -1;
    const int b = t->captions[SKILL_CAPTION_CHOICE].shown
                      ? SkillConfirm_ScaleToward(&t->captions[SKILL_CAPTION_CHOICE], -0.05f, 0)
                      : -1;
    int c = 0;
    for (DispObj& o : t->spare[SKILL_SPARE_OLD].obj) c = o.AddAlpha(-5, 0);
    Control(t, SKILL_OLD_MARKER).AddAlpha(-5, 0);
    if (a != -1 || b != -1 || c != -1) return;
    HideSpare(t, SKILL_SPARE_OLD);
    // With the old row gone the new row jumps over the chosen slot.
    SetSpareOverSlot(t, SKILL_SPARE_NEW, t->choose_tier, t->choose_slot);
    Go(t, Skill_StepReplaceDone);
  }
}

void Skill_StepReplaceDone(SkillTask* t) {
  int r = 0;
  // The new row shrinks by 0.05 a frame (20 frames from 1) while fading by 12; r keeps the last
  // object's scale result.
  for (DispObj& o : t->spare[SKILL_SPARE_NEW].obj) {
    r = o.ScaleToward(-0.05f, 0);
    o.AddAlpha(-12, 0);
  }
  Control(t, SKILL_NEW_MARKER).ScaleToward(-0.05f, 0);
  Control(t, SKILL_NEW_MARKER).AddAlpha(-12, 0);
  if (r != -1) return;
  HideSpare(t, SKILL_SPARE_NEW);
  // The skill is written into the chosen slot, replacing the one there, and the panel brightens
  // again.
  PlaceSkill(t, t->choose_slot);
  SkillChara_SetTint(&t->chara, 255, 255, 255);
  Go(t, Skill_StepMain);
}

void Skill_StepMain(SkillTask* t) {
  // 1. Cancel leaves.
  if (Cancel()) {
    Sound_PlaySe(SE_DECIDE);
    Skill_Exit(t);
    return;
  }
  const bool navigation = t->navigation && t->context != SKILL_FROM_LEVEL_UP;
  const bool decide = Decide();
  int16_t hover = -1;
  // 2, 3. Navigation.
  if (navigation) {
    for (int k : {SKILL_NAV_LEFT, SKILL_NAV_RIGHT}) Control(t, k).PulseAlpha(0, 255);
    HideLitNavigation(t);
    // Arrow keys act on release and need no pointer; when no other member exists ShowMember does
    // nothing and the frame continues.
    if (Key_CheckRelease(SCAN_LEFT)) {
      ShowMember(t, Skill_FindPrevMember(t->chara_no));
      // Request sets Skill_StepNone, so this test stops the frame once a scene change was asked
      // for.
      if (t->step == Skill_StepNone) return;
    } else if (Key_CheckRelease(SCAN_RIGHT)) {
      ShowMember(t, Skill_FindNextMember(t->chara_no));
      if (t->step == Skill_StepNone) return;
    }
    for (int k : {SKILL_NAV_LEFT, SKILL_NAV_RIGHT}) {
      if (!Control(t, k).HitTest(t->mouse)) continue;
      const bool left = k == SKILL_NAV_LEFT;
      Control(t, left ? SKILL_NAV_LEFT_LIT : SKILL_NAV_RIGHT_LIT).SetVisible(1);
      hover = left ? kHoverNavLeft : kHoverNavRight;
      Hover(t, hover);
      if (decide) {
        Sound_PlaySe(SE_DECIDE);
        ShowMember(t, left ? Skill_FindPrevMember(t->chara_no) : Skill_FindNextMember(t->chara_no));
        if (t->step == Skill_StepNone) return;
      }
    }
  }
  // 4. Slots.
  t->highlight.SetVisible(0);
  // The slot search is skipped when an arrow is hovered and stops after the first hit row, since
  // hover then becomes non-negative.
  for (int16_t tier = 0; tier < SKILL_TIERS && hover < 0; ++tier)
    for (int16_t j = 0; j < SKILL_SLOTS; ++j) {
      SkillRow& row = SlotRow(t, tier, j);
      if (!SkillRow_HitTest(&row, t->mouse)) continue;
      hover = static_cast<int16_t>(tier * SKILL_SLOTS + j);
      HighlightRow(t, row);
      Hover(t, hover);
      // Opening a slot's detail hides the arrows and dims the panel; with detail buttons the
      // pointer is warped to the centre of the set-active button, pos - origin + size / 2.
      if (decide && row.skill > 0) {
        Sound_PlaySe(SE_DECIDE);
        SavePointer(t);
        OpenDetail(t, row.skill, tier, j, 1);
        t->highlight.SetVisible(0);
        for (int k : {SKILL_NAV_LEFT, SKILL_NAV_RIGHT}) Control(t, k).SetAlpha(0, 0);
        HideLitNavigation(t);
        SkillChara_SetTint(&t->chara, kGrey, kGrey, kGrey);
        if (Skill_HasDetailButtons(t->chara_no)) {
          const DispObj& b = t->detail.obj[SKILL_DETAIL_SET_ACTIVE];
          Key_WarpCursor(static_cast<int16_t>(b.pos_x - b.origin_x + b.src_w / 2),
                         static_cast<int16_t>(b.pos_y - b.origin_y + b.src_h / 2));
        }
        Go(t, Skill_StepDetailOpen);
        return;
      }
      break;
    }
  // 5. After a level-up a click anywhere else leaves.
  if (t->context == SKILL_FROM_LEVEL_UP) {
    if (hover < 0) t->hover = -1;
    if (decide && hover < 0) {
      Sound_PlaySe(SE_DECIDE);
      Skill_Exit(t);
    }
    return;
  }
  // 6. The character panel's buttons.
  DispObj& ret = t->chara.obj[SKILL_CHARA_RETURN_LIT];
  DispObj& status = t->chara.obj[SKILL_CHARA_STATUS_LIT];
  ret.SetVisible(0);
  status.SetVisible(0);
  if (hover < 0 && ret.HitTest(t->mouse)) {
    hover = kHoverReturn;
    ret.SetVisible(1);
    ret.SetAlpha(255, 0);
    Hover(t, hover);
    if (decide) {
      Sound_PlaySe(SE_DECIDE);
      Skill_Exit(t);
      return;
    }
  } else if (hover < 0 && status.HitTest(t->mouse)) {
    hover = kHoverStatus;
    status.SetVisible(1);
    status.SetAlpha(255, 0);
    Hover(t, hover);
    if (decide) {
      // The status scene is told which character to show before it is requested.
      Sound_PlaySe(SE_DECIDE);
      System_SetMenuChara(t->chara_no);
      Request(t, SCENE_STATUS);
      return;
    }
  }
  // With nothing hovered the stored hover resets so the next hover sounds.
  if (hover < 0) t->hover = -1;
}

void Skill_StepDetailOpen(SkillTask* t) {
  if (SkillDetail_SpinIn(&t->detail, SKILL_SPIN_FRAMES) == -1) Go(t, Skill_StepDetail);
}

namespace {
// Every way out of a slot detail resets the page and the lit buttons before the spin-out.
void CloseDetail(SkillTask* t, int16_t se) {
  t->page = 1;
  DetailLitOff(t);
  Sound_PlaySe(se);
  Go(t, Skill_StepDetailClose);
}
}  // namespace

void Skill_StepDetail(SkillTask* t) {
  SkillDetailPanel& d = t->detail;
  // Cancel returns the pointer to where it was before the detail opened.
  if (Cancel()) {
    WarpBack(t);
    CloseDetail(t, SE_CANCEL);
    return;
  }
  if (PageInput(t, Skill_StepDetail)) return;
  const bool decide = Decide();
  // Without detail buttons any decide closes the detail.
  if (!Skill_HasDetailButtons(t->chara_no)) {
    if (decide) CloseDetail(t, SE_CANCEL);
    return;
  }
  DispObj& set_lit = d.obj[SKILL_DETAIL_SET_ACTIVE_LIT];
  DispObj& close_lit = d.obj[SKILL_DETAIL_CLOSE_LIT];
  const bool on_set = d.obj[SKILL_DETAIL_SET_ACTIVE].HitTest(t->mouse) != 0;
  const bool on_close = !on_set && d.obj[SKILL_DETAIL_CLOSE].HitTest(t->mouse) != 0;
  set_lit.SetVisible(on_set);
  close_lit.SetVisible(on_close);
  if (on_set) {
    // The lit set-active button starts a fade-in when it has none running, then pulses while
    // hovered.
    if (set_lit.alpha_step == 0) set_lit.SetAlpha(255, 15);
    set_lit.PulseAlpha(0, 255);
    Hover(t, kHoverSetActive);
    if (decide) {
      // The active slot is stored on the character and shown on the tier panel when the detail
      // belongs to a real tier.
      Chara_SetActiveSlot(t->chara_no, d.tier, d.slot);
      if (d.tier >= 0 && d.tier < SKILL_TIERS) SkillTier_SetActive(&t->tiers[d.tier], d.slot);
      WarpBack(t);
      CloseDetail(t, SE_DECIDE);
    }
  } else if (on_close) {
    close_lit.SetAlpha(255, 0);
    Hover(t, kHoverClose);
    if (decide) {
      WarpBack(t);
      CloseDetail(t, SE_CANCEL);
    }
  } else if (t->hover >= kHoverPrev && t->hover <= kHoverClose) {
    t->hover = -1;
  }
}

void Skill_StepDetailClose(SkillTask* t) {
  if (SkillDetail_SpinOut(&t->detail, SKILL_SPIN_FRAMES) != -1) return;
  // Closing restores the panel's tint and the arrows hidden when the detail opened.
  SkillChara_SetTint(&t->chara, 255, 255, 255);
  SetNavigationVisible(t);
  Go(t, Skill_StepMain);
}

void Skill_StepPageNext(SkillTask* t) {
  // When the page turn ends the step saved by PageInput resumes.
  if (SkillDetail_StepTurn(&t->detail) == -1) Go(t, t->after_page);
}

void Skill_StepPagePrev(SkillTask* t) {
  // Same as the forward turn; the direction was set by SkillDetail_StartTurn.
  if (SkillDetail_StepTurn(&t->detail) == -1) Go(t, t->after_page);
}
