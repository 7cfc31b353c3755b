// The character status screen: one character at full size, with its portrait, name,
// profile, for four of the heroines a picture that follows their affection, and two
// panels of figures and labels. The left and right buttons (and keys) open the
// screen again for the previous or next member of the character's squad.
#pragma once
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "SYSTEM/save_records.h"
#include "screens/squad/squad_art.h"

// The menu context of a screen opened by a scenario command.
constexpr int16_t STATUS_CONTEXT_SCRIPT = 3;

// The values shown, read once when the screen starts.
struct StatusChara {
  int16_t chara_no;
  CharaRecord* record;
  int16_t slot, squad;
  int16_t portrait, face;
  int32_t class_worth, total_cost;
  int16_t faction, class_type, chara_class;
  int16_t label, second_label, icon;
  int16_t affection;
};
const StatusChara& Status_GetChara();

struct StatusTask {
  int32_t done;
  int32_t mouse[2];
  int16_t state;
  int16_t return_scene;
  DispObj background, portrait, banner, name, profile, affection;
  DispObj left, right, left_lit, right_lit;
  DispObj ret, ret_lit;
  DispObj panel1[4];  // frame, total cost, class worth, faction label
  DispObj panel2[5];  // frame, class name, label, second label, status icon
  int32_t has_affection;
  int32_t has_navigation;
};

// Entry of scene 1 in the scene table.
void Status_SceneEntry();
void Status_TaskMain();
void Status_Init(StatusTask* t);
void Status_StepOpen(StatusTask* t);
void Status_StepInput(StatusTask* t);
// The next or previous member of the character's squad, wrapping; -1 none.
int16_t Status_FindNextMember();
int16_t Status_FindPrevMember();
int16_t Status_FindOtherMember();
