// The squad organisation screen: the six player squads as group panels beside a
// scrolling list of the characters who may join or leave them. The mouse picks a
// member or a list row up and puts it down on a slot or a row; every allowed move is
// written into the squads at once, so leaving keeps everything. A second click on the
// held character where it was taken from, or the skill button, opens the skill screen.
#pragma once
#include <array>
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "SYSTEM/save_records.h"
#include "screens/squad/squad_art.h"

constexpr int SQUAD_EDIT_ROWS = 6;
constexpr int SQUAD_EDIT_ROSTER_MAX = 26;
constexpr int SQUAD_EDIT_GROUPS = 6;
constexpr int SQUAD_EDIT_SLOTS = 3;
constexpr int16_t HOME_POINT = 9;

// Sounds.
constexpr int16_t SQUAD_EDIT_SE_HOVER = 242;

// Colours of the hp number by its share of max hp.
constexpr float SQUAD_EDIT_HP_RED = 0.3f;
constexpr float SQUAD_EDIT_HP_ORANGE = 0.6f;

struct SquadEditRosterEntry {
  int16_t chara_no;
  CharaRecord* record;
  int16_t portrait;  // system-memory textures, -1 none
  int16_t face;
};

struct SquadEditSlot {
  SquadEditRosterEntry* entry;  // null: empty
  DispObj frame, strip, face, icon, level, max_hp, hp, tendency;
};

struct SquadEditGroup {
  int16_t index;
  int16_t slot_count;  // 3 for groups 0-3, 1 for groups 4 and 5
  SquadEditSlot slot[SQUAD_EDIT_SLOTS];
  DispObj strip, badge;
  float x, y, speed;  // where the group stands now and how fast it comes in
};

struct SquadEditRow {
  SquadEditRosterEntry* entry;
  DispObj frame, strip, face, icon, level;
};

struct SquadEditPanel {
  DispObj strip, panel;
  DispObj number[4];  // three stats and the tendency
  SquadEditRosterEntry* shown;
};

struct SquadEditTask;
using SquadEditStep = void (*)(SquadEditTask*);

enum SquadEditControl {
  SQUAD_EDIT_UP,
  SQUAD_EDIT_DOWN,
  SQUAD_EDIT_HOVER,
  SQUAD_EDIT_HELD,
  SQUAD_EDIT_SKILL,
  SQUAD_EDIT_RETURN
};

struct SquadEditTask {
  int16_t list_top;
  int16_t candidate_count;
  int16_t row_count;
  int16_t roster_count;
  int16_t frames_texture, rows_texture, closed_texture, back_texture;
  SquadEditStep step;
  DispObj back_obj, caption_obj;
  DispObj control_obj[6];
  int32_t has_arrows, has_buttons;
  SquadEditPanel panel;
  SquadEditRosterEntry roster[SQUAD_EDIT_ROSTER_MAX];
  SquadEditRow row[SQUAD_EDIT_ROWS];
  SquadEditRosterEntry* candidate[SQUAD_EDIT_ROSTER_MAX];
  SquadEditGroup group[SQUAD_EDIT_GROUPS];
  int16_t held_slot, held_group;
  SquadEditRosterEntry* held;
  const void* hovered;
};

// Entry of scene 4 in the scene table.
void SquadEdit_SceneEntry();
void SquadEdit_TaskMain();
void SquadEdit_Init(SquadEditTask* t);
void SquadEdit_StepOpen(SquadEditTask* t);
void SquadEdit_StepInput(SquadEditTask* t);

int SquadEdit_IsFixedMember(int16_t chara);
int SquadEdit_IsExtraSquadChara(int16_t chara);
// The squad slot a screen slot of a group shows.
int16_t SquadEdit_SquadSlot(int16_t group, int16_t screen_slot);
// 1 when the held character may go to the destination (a group and screen slot, or
// -1 for the list); target is the character shown there, or null.
int SquadEdit_CanMove(const SquadEditRosterEntry* target, const SquadEditRosterEntry* held, int16_t dst_group,
                      int16_t dst_slot, int16_t src_group, int16_t src_slot);
// Picks the target up, or drops what is held onto it; 0 when something was done.
int SquadEdit_Pick(SquadEditTask* t, SquadEditRosterEntry* target, int16_t group, int16_t slot);
int SquadEdit_Drop(SquadEditTask* t, SquadEditRosterEntry* target, SquadEditRosterEntry* held,
                   int16_t dst_group, int16_t dst_slot, int16_t src_group, int16_t src_slot);
void SquadEdit_ResetTints(SquadEditTask* t);
