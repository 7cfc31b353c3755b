// The skill screen: one character's panel and its nine skill slots in three tiers,
// the active slot of each tier marked. The player opens a slot's explanation pages,
// makes a slot the active one of its tier, steps through the members of the
// character's squad and opens the status screen. Reached after a level-up (menu
// context 1), it first announces a class change and a newly learned skill, and has
// the player put the new skill into a slot, replacing an old one if the tier is full.
#pragma once
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "SYSTEM/save_records.h"
#include "screens/skill/skill_widgets.h"

// How the screen was opened (the menu context).
enum SkillContext : int16_t {
  SKILL_FROM_SQUAD_EDIT = 0,
  SKILL_FROM_LEVEL_UP = 1,  // the queued characters one after the other
  SKILL_FROM_MAP_SQUAD = 2,
  SKILL_FROM_NOTHING = 3,
};

enum SkillControl : int {
  SKILL_NAV_LEFT = 0,
  SKILL_NAV_RIGHT,
  SKILL_NAV_LEFT_LIT,
  SKILL_NAV_RIGHT_LIT,
  SKILL_NEW_NOTICE,
  SKILL_NEW_NOTICE_GLOW,
  SKILL_CLASS_NOTICE,
  SKILL_CLASS_NOTICE_GLOW,
  SKILL_NEW_MARKER,
  SKILL_OLD_MARKER,
  SKILL_CONTROLS
};

// How a new skill goes into its tier.
enum SkillPlacement : int16_t {
  SKILL_PLACE_NONE = -1,   // no skill to place
  SKILL_PLACE_AUTO = 0,    // into the first empty slot, without a choice
  SKILL_PLACE_ANY = 1,     // the tier is full: the player chooses any slot
  SKILL_PLACE_SERIES = 2,  // an upgrade: only the slot holding its series
};
struct SkillPlacementPlan {
  SkillPlacement how;
  int16_t tier;
  int16_t slot;  // the empty slot (auto) or the series slot; -1 for any
};

struct SkillTask;
using SkillStep = void (*)(SkillTask*);

enum SkillSpare : int { SKILL_SPARE_NEW = 0, SKILL_SPARE_OLD = 1 };
enum SkillCaption : int { SKILL_CAPTION_CHOICE = 0, SKILL_CAPTION_SKIP = 1, SKILL_CAPTION_REPLACE = 2 };

struct SkillTask {
  SkillPictures pictures;
  int16_t background_picture;
  int16_t notice_picture, class_notice_picture;  // -1 outside context 1
  int16_t context;
  int16_t chara_no;
  CharaRecord* record;
  int16_t page;        // current page of the detail, from 1
  int16_t navigation;  // 1 when the squad holds another member
  SkillStep step, after_page, after_detail;
  int32_t saved_mouse[2];
  int32_t mouse[2];
  int16_t phase;  // progress inside a step
  SkillCharaPanel chara;
  SkillTierPanel tiers[SKILL_TIERS];
  SkillDetailPanel detail;
  DispObj background, caption, highlight;
  DispObj controls[SKILL_CONTROLS];
  SkillRow spare[2];
  SkillConfirmPanel captions[3];
  int16_t new_entry;  // the new skill's list entry 0..89, -1 none
  int16_t new_skill;
  SkillPlacementPlan plan;
  int16_t choose_tier, choose_slot;
  int16_t hover;  // the element under the pointer, -1 none
};

void Skill_SceneEntry();
void Skill_TaskMain();
void Skill_Init(SkillTask* t);
void Skill_Update(SkillTask* t);

// The first slot of the tier holding a skill of the new skill's series, when the new
// skill is an upgrade; -1 otherwise.
int16_t Skill_FindSeriesSlot(int16_t chara_no, int16_t skill, int16_t tier);
SkillPlacementPlan Skill_PlanPlacement(int16_t chara_no, int16_t entry);
// The next or previous other member of the character's squad, wrapping; 0 none.
int16_t Skill_FindNextMember(int16_t chara_no);
int16_t Skill_FindPrevMember(int16_t chara_no);
void Skill_Exit(SkillTask* t);

// The steps.
void Skill_StepNone(SkillTask* t);
void Skill_StepOpen(SkillTask* t);
void Skill_StepClassNotice(SkillTask* t);
void Skill_StepClassNoticeClose(SkillTask* t);
void Skill_StepSkillNotice(SkillTask* t);
void Skill_StepSkillNoticeClose(SkillTask* t);
void Skill_StepShowNewSkill(SkillTask* t);
void Skill_StepNewSkillDetailOpen(SkillTask* t);
void Skill_StepNewSkillDetail(SkillTask* t);
void Skill_StepPlaceNewSkill(SkillTask* t);
void Skill_StepAutoPlace(SkillTask* t);
void Skill_StepAutoPlaceDone(SkillTask* t);
void Skill_StepChooseOpen(SkillTask* t);
void Skill_StepChoose(SkillTask* t);
void Skill_StepSkipConfirmOpen(SkillTask* t);
void Skill_StepSkipConfirm(SkillTask* t);
void Skill_StepSkipConfirmClose(SkillTask* t);
void Skill_StepSkip(SkillTask* t);
void Skill_StepCompareDetailOpen(SkillTask* t);
void Skill_StepCompareDetail(SkillTask* t);
void Skill_StepCompareDetailClose(SkillTask* t);
void Skill_StepCompareSlide(SkillTask* t);
void Skill_StepCompareOpen(SkillTask* t);
void Skill_StepCompare(SkillTask* t);
void Skill_StepCompareBack(SkillTask* t);
void Skill_StepReplace(SkillTask* t);
void Skill_StepReplaceDone(SkillTask* t);
void Skill_StepMain(SkillTask* t);
void Skill_StepDetailOpen(SkillTask* t);
void Skill_StepDetail(SkillTask* t);
void Skill_StepDetailClose(SkillTask* t);
void Skill_StepPageNext(SkillTask* t);
void Skill_StepPagePrev(SkillTask* t);

// Where the screen puts things.
constexpr float SKILL_CHARA_REST_X = 25, SKILL_CHARA_Y = 54, SKILL_CHARA_START_X = -300;
constexpr float SKILL_SPARE_REST_X = 192;
constexpr float SKILL_NAV_Y = 292, SKILL_NAV_LEFT_X = 40, SKILL_NAV_RIGHT_X = 222;
constexpr float SKILL_NAV_W = 24, SKILL_NAV_H = 40;
