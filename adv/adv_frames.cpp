// The frames of the story scene that are built with it: the choice list's frame, and
// the placement of the message frame with the text on it.
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "adv/adv_layers.h"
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
  // Every piece and button stands at the frame position (its pivot is its place in
  // the frame); the shake moves them by its offset, the stored position stays.
  const float px = x + static_cast<float>(record->message_frame_offset[0]);
  const float py = y + static_cast<float>(record->message_frame_offset[1]);
  for (int16_t o : record->message_frame_objects)
    if (o >= 0) Object_SetPosition(o, px, py, 0.0f);
  record->message_frame_x = static_cast<int16_t>(x);
  record->message_frame_y = static_cast<int16_t>(y);
  MsgWin_SetTextPosition(px + 32.0f, py + 8.0f);
}

void Adv_SetMessageFrameOffset(int32_t dx, int32_t dy) {
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!record) return;
  record->message_frame_offset[0] = dx;
  record->message_frame_offset[1] = dy;
  Adv_PlaceMessageFrame(record, record->message_frame_x, record->message_frame_y);
}
