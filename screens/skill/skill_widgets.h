// The skill screen's widgets: a skill row (one skill of a character with its label,
// kind, value and uses, greyed where the character cannot use it), the tier panel of
// three rows, the character panel, the detail panel with its explanation pages and
// modifier boxes, and the caption panel with optional yes and no buttons. Each widget
// is a group of display objects placed from one frame object.
#pragma once
#include <array>
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "screens/skill/skill_art.h"

// The row of a page set; null outside the table.
const SkillPageRow* Skill_PageRow(int32_t page_set);

// The pictures a screen has loaded once and the widgets draw from.
struct SkillPictures {
  int16_t atlas, cells, detail, confirm, modifier, class_names;
};

// ---- Skill row --------------------------------------------------------------------------
enum SkillRowObject : int {
  SKILL_ROW_FRAME = 0,
  SKILL_ROW_LABEL,
  SKILL_ROW_KIND,
  SKILL_ROW_VALUE,
  SKILL_ROW_USES,
  SKILL_ROW_MAX_USES,
  SKILL_ROW_ACTIVE_MARK,
  SKILL_ROW_OBJECTS
};
constexpr float SKILL_ROW_WIDTH = 292, SKILL_ROW_HEIGHT = 48;
constexpr float SKILL_ROW_ACTIVE_SHIFT = 25;
constexpr float SKILL_ROW_SLIDE_START = 40, SKILL_ROW_SLIDE_STEP = 1.7f;

struct SkillRow {
  int16_t skill;  // 0 or below: empty, content hidden
  int16_t chara_no;
  int16_t tier;
  int16_t active;
  int16_t label_texture;            // the row's own 128 x 128 texture; the label is its top 128 x 20
  int16_t label_source;             // the label picture copied in, -1 none
  int16_t label_shown, kind_shown;  // 0 when the skill has no such picture or cell
  float x, y;                       // the row's place; an active row's frame stands 25 px left of it
  float slide_speed;
  DispObj obj[SKILL_ROW_OBJECTS];
};

void SkillRow_Create(SkillRow* row, int16_t chara_no, int16_t tier, const SkillPictures& pictures);
void SkillRow_Fill(SkillRow* row, int16_t skill, int16_t tier, int16_t slot);
void SkillRow_SetTint(SkillRow* row, uint8_t r, uint8_t g, uint8_t b);
void SkillRow_SetActive(SkillRow* row, int16_t active);
void SkillRow_SetPosition(SkillRow* row, float x, float y);
// The frame of another tier.
void SkillRow_SetTier(SkillRow* row, int16_t tier);
// Content objects shown or hidden (an empty row keeps its content hidden).
void SkillRow_Show(SkillRow* row, int16_t visible);
void SkillRow_SetScale(SkillRow* row, float scale);
void SkillRow_SetAlpha(SkillRow* row, int16_t alpha);
// One frame of a slide toward target_x: slowing (the speed falls by 1.7 and the row
// stops exactly there) or leaving (the speed grows by 1.7). -1 once there.
int SkillRow_SlideIn(SkillRow* row, float target_x);
int SkillRow_SlideOut(SkillRow* row, float target_x);
int SkillRow_HitTest(const SkillRow* row, const int32_t* point);
// The uses left in the character's slot.
int16_t Skill_GetSlotUses(int16_t chara_no, int16_t tier, int16_t slot);

// ---- Tier panel -------------------------------------------------------------------------
constexpr int SKILL_TIERS = 3, SKILL_SLOTS = 3;
constexpr float SKILL_ROW_REST_X = 327;
float SkillTier_RowY(int tier, int row);
struct SkillTierPanel {
  int16_t tier;
  int16_t active_slot;
  SkillRow rows[SKILL_SLOTS];
};
void SkillTier_Create(SkillTierPanel* panel, int16_t chara_no, int16_t active_slot,
                      const SkillPictures& pictures, int16_t tier);
void SkillTier_SetActive(SkillTierPanel* panel, int16_t slot);

// ---- Character panel --------------------------------------------------------------------
enum SkillCharaObject : int {
  SKILL_CHARA_BACK = 0,
  SKILL_CHARA_FRAME,
  SKILL_CHARA_PORTRAIT,
  SKILL_CHARA_NAME,
  SKILL_CHARA_LEVEL,
  SKILL_CHARA_CLASS,
  SKILL_CHARA_DECOR_0,
  SKILL_CHARA_DECOR_1,
  SKILL_CHARA_DECOR_2,
  SKILL_CHARA_HP,
  SKILL_CHARA_MAX_HP,
  SKILL_CHARA_STAT_1,
  SKILL_CHARA_STAT_2,
  SKILL_CHARA_STAT_3,
  SKILL_CHARA_TENDENCY,
  SKILL_CHARA_STRIP,
  SKILL_CHARA_MARK,
  SKILL_CHARA_RETURN_LIT,
  SKILL_CHARA_STATUS_LIT,
  SKILL_CHARA_OBJECTS
};
struct SkillCharaPanel {
  int16_t chara_no;
  int16_t portrait_texture, name_texture;
  uint8_t hp_colour[3];  // white, or the warning colour of low hit points
  float x, y;
  DispObj obj[SKILL_CHARA_OBJECTS];
};
void SkillChara_Create(SkillCharaPanel* panel, int16_t chara_no, const SkillPictures& pictures, float x,
                       float y);
void SkillChara_SetPosition(SkillCharaPanel* panel, float x, float y);
// Every object takes the colour; the hit points keep their warning colour scaled by it.
void SkillChara_SetTint(SkillCharaPanel* panel, uint8_t r, uint8_t g, uint8_t b);

// ---- Caption panel ----------------------------------------------------------------------
enum SkillConfirmObject : int {
  SKILL_CONFIRM_FRAME = 0,
  SKILL_CONFIRM_CAPTION,
  SKILL_CONFIRM_YES,
  SKILL_CONFIRM_NO,
  SKILL_CONFIRM_YES_LIT,
  SKILL_CONFIRM_NO_LIT,
  SKILL_CONFIRM_OBJECTS
};
struct SkillConfirmPanel {
  int16_t has_buttons;
  int16_t shown;
  float x, y;
  DispObj obj[SKILL_CONFIRM_OBJECTS];
};
void SkillConfirm_Create(SkillConfirmPanel* panel, int16_t frame_picture, int16_t button_picture);
// Shows caption 0..3 at a top-left point, at scale 0 (the caller grows it).
void SkillConfirm_Show(SkillConfirmPanel* panel, int16_t caption, int16_t has_buttons, float x, float y);
void SkillConfirm_Hide(SkillConfirmPanel* panel);
void SkillConfirm_SetScale(SkillConfirmPanel* panel, float scale);
// One frame of growing or shrinking; -1 once at the target (hidden at 0).
int SkillConfirm_ScaleToward(SkillConfirmPanel* panel, float step, float target);
// 0 on the yes button, 1 on the no button, -1 elsewhere or without buttons.
int SkillConfirm_HitTest(const SkillConfirmPanel* panel, const int32_t* point);
// The lit twin of the button under the pointer, the other dark.
void SkillConfirm_Light(SkillConfirmPanel* panel, int button);

// ---- Detail panel -----------------------------------------------------------------------
enum SkillDetailObject : int {
  SKILL_DETAIL_FRAME = 0,
  SKILL_DETAIL_TITLE,
  SKILL_DETAIL_LABEL,
  SKILL_DETAIL_BADGE,
  SKILL_DETAIL_ELEMENT,
  SKILL_DETAIL_PHASE,
  SKILL_DETAIL_KIND,
  SKILL_DETAIL_PAGE_0,
  SKILL_DETAIL_PAGE_1,
  SKILL_DETAIL_PAGE_2,
  SKILL_DETAIL_PREV,
  SKILL_DETAIL_PREV_LIT,
  SKILL_DETAIL_NEXT,
  SKILL_DETAIL_NEXT_LIT,
  SKILL_DETAIL_SET_ACTIVE,
  SKILL_DETAIL_SET_ACTIVE_LIT,
  SKILL_DETAIL_CLOSE,
  SKILL_DETAIL_CLOSE_LIT,
  SKILL_DETAIL_CLOSED_MARK,
  SKILL_DETAIL_LOW_MARK,
  SKILL_DETAIL_HIGH_MARK,
  // numbers
  SKILL_DETAIL_RANK,
  SKILL_DETAIL_VALUE,
  SKILL_DETAIL_USES,
  SKILL_DETAIL_MAX_USES,
  SKILL_DETAIL_BATTLE_USES,
  SKILL_DETAIL_GUARD,
  SKILL_DETAIL_TENDENCY_LOW,
  SKILL_DETAIL_TENDENCY_HIGH,
  SKILL_DETAIL_TENDENCY_CHANGE,
  SKILL_DETAIL_PAGE_NO,
  SKILL_DETAIL_SLASH,
  SKILL_DETAIL_PAGE_COUNT,
  SKILL_DETAIL_OBJECTS
};
constexpr int SKILL_MOD_BOXES = 3, SKILL_MOD_MARKS = 8;
enum SkillMarkLook : int { SKILL_MARK_UP = 0, SKILL_MARK_DOWN = 1, SKILL_MARK_NONE = 2 };
struct SkillModBox {
  int16_t marks_used;  // eight, or four for the third box
  int16_t look[SKILL_MOD_MARKS];
  DispObj frame, title;
  DispObj marks[SKILL_MOD_MARKS];
};
constexpr float SKILL_DETAIL_X = 315, SKILL_DETAIL_Y = 4;
constexpr float SKILL_PAGE_WIPE_STEP = 8;
constexpr int SKILL_SPIN_FRAMES = 13;
struct SkillDetailPanel {
  int16_t skill;
  int16_t tier, slot;  // -1 when the skill is not from a slot
  int16_t chara_no;
  int16_t page_count;
  int16_t page;  // current page, 0 the first
  int16_t with_buttons;
  int16_t shown;
  int16_t label_texture, label_source;
  int16_t closed;                          // the skill's entry is closed for the character
  int16_t page_textures[SKILL_PAGES_MAX];  // each page sprite's own 256 x 256 texture
  int16_t page_sources[SKILL_PAGES_MAX];
  int16_t wipe_from, wipe_to;  // pages of a turn in progress, -1 none
  int16_t wipe_dir;            // 1 next, -1 previous
  float wipe;                  // pixels turned so far
  float spin_scale, spin_rotation;
  DispObj obj[SKILL_DETAIL_OBJECTS];
  SkillModBox boxes[SKILL_MOD_BOXES];
};
void SkillDetail_Create(SkillDetailPanel* panel, int16_t chara_no, const SkillPictures& pictures);
// Fills the panel with a skill (a skill id below 1 leaves it unchanged) and shows it
// at scale 0 for its spin. slot below 0: the skill is not in a slot.
void SkillDetail_Fill(SkillDetailPanel* panel, int16_t skill, int16_t tier, int16_t slot,
                      int16_t with_buttons);
// Shows page n (from 1); -1 past the count, keeping the last page.
int SkillDetail_ShowPage(SkillDetailPanel* panel, int16_t n);
// Starts turning from the current page to page n (from 1); false when there is no
// such other page.
bool SkillDetail_StartTurn(SkillDetailPanel* panel, int16_t n);
// One frame of the wipe; -1 once the new page fills the page area.
int SkillDetail_StepTurn(SkillDetailPanel* panel);
// One frame of the spin in (to scale 1, angle 0) or out (to scale 0, angle -180)
// over `frames`; -1 once there. After spinning out the panel is hidden and reset.
int SkillDetail_SpinIn(SkillDetailPanel* panel, int frames);
int SkillDetail_SpinOut(SkillDetailPanel* panel, int frames);
void SkillDetail_Hide(SkillDetailPanel* panel);
// Which look a modifier mark takes for a value.
SkillMarkLook Skill_MarkLook(int32_t value);
// The modifier box of a kind: 0 for kinds 1-5, 1 for 6-10, 2 for 14 and 16, -1 none.
int Skill_ModBoxOfKind(int32_t kind);
// The value text of a skill: "---" for 0, the number for style 1, else "n%".
void Skill_ValueText(int32_t value, int32_t style, char* out, int size);
// 1 for the characters whose detail offers the set-active and close buttons.
bool Skill_HasDetailButtons(int16_t chara_no);
