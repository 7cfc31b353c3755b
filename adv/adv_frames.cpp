// The frames of the story scene that are built with it: the choice list's frame and
// the placement of the message frame with the text on it.
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"

void Adv_BuildChoiceFrame(AdvSceneRecord* record) {
  AdvInterpreter& r = g_AdvInterpreter;
  const int16_t w = Window_Create();
  r.choice_frame_window = w;
  record->choice_frame_texture = Window_LoadItemTexture(ADV_CHOICE_FRAME_PICTURE);
  const int16_t t = record->choice_frame_texture;
  Window_AddPart(w, 0, {0, 0}, {50, 100}, {0, 0}, t);
  Window_AddPart(w, 2, {0, 0}, {50, 100}, {50, 0}, t);
  Window_AddPart(w, 1, {-8, 8}, {52, 88}, {100, 0}, t);
  Window_AddPart(w, 3, {8, 8}, {52, 88}, {152, 0}, t);
  Window_SetMargins(w, 24, 24, 24, 24);
  Window_SetInnerSize(w, 408.0f, 288.0f);
  Window_SetPosition(w, 96.0f, 46.0f);
  Window_Show(w, 0);
}

void Adv_PlaceMessageFrame(AdvSceneRecord* record, float x, float y) {
  // The frame's border pieces and buttons ride on this position once the screen
  // interface builds them; the text always does.
  record->message_frame_x = static_cast<int16_t>(x);
  record->message_frame_y = static_cast<int16_t>(y);
  MsgWin_SetTextPosition(x + 32.0f, y + 8.0f);
}
