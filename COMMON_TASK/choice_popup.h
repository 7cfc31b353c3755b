// The choice popup: a framed window listing up to ten picture rows with a pulsing
// highlight under the hovered row and an optional caption window above it. The
// owning screen keeps the record and drives it every frame.
#pragma once
#include <cstdint>

constexpr int CHOICE_ROW_MAX = 10;

struct ChoiceItemDesc {
  float width, height, src_x, src_y, pos_x, pos_y;
  int16_t picture;
};

struct ChoicePopup {
  uint16_t window;
  int16_t labels[CHOICE_ROW_MAX];
  int16_t frames[CHOICE_ROW_MAX];
  int16_t highlight;
  int16_t templates[2];
  int16_t pictures[CHOICE_ROW_MAX];
  int16_t slots[CHOICE_ROW_MAX];
  int16_t row_count;
  int16_t hovered;
  int16_t pulse;
  float pos_x, pos_y;
  int16_t caption_window;
  int16_t caption_item;
  float caption_y;
  int16_t blink_task;
  float caption_scale, window_scale;
  float caption_speed_x, caption_speed_y, window_speed_x, window_speed_y;
};

struct ChoiceBlinkTask {
  int16_t window, item;
  int32_t frame, period, turns_done, turns_wanted;
  float alpha, step;
  uint8_t upper, lower;
};

void Choice_Create(ChoicePopup* p, const ChoiceItemDesc* templates);
void Choice_SetItems(ChoicePopup* p, const ChoiceItemDesc* descs, int16_t n);
void Choice_LayoutRows(ChoicePopup* p);
void Choice_FitToRows(ChoicePopup* p);
void Choice_CreateCaption(ChoicePopup* p, const ChoiceItemDesc* desc);
void Choice_SetPosition(ChoicePopup* p, float x, float y);
void Choice_Show(ChoicePopup* p);
void Choice_Hide(ChoicePopup* p);
uint16_t Choice_Update(ChoicePopup* p, int16_t x, int16_t y);
void Choice_SetWindowScale(ChoicePopup* p, float scale);
void Choice_SetCaptionScale(ChoicePopup* p, float scale);
int Choice_ZoomWindow(ChoicePopup* p, float step, float target);
int Choice_ZoomCaption(ChoicePopup* p, float step, float target);
int Choice_SlideWindow(ChoicePopup* p, float ax, float ay, float ignored, float target_y);
int Choice_SlideCaption(ChoicePopup* p, float ax, float ay, float ignored, float target_y);
void Choice_StartBlink(ChoicePopup* p, int16_t window, int16_t item, int32_t period, int32_t turns, uint8_t a,
                       uint8_t b);
int Choice_StopBlink(ChoicePopup* p, int16_t window, int16_t item);
void Choice_BlinkTask();
int16_t Choice_GetPictureSlot(ChoicePopup* p, int16_t picture);
// 1 and the index when found, 0 and the first free index, 0xFFFF when full.
uint16_t Choice_FindPicture(const int16_t* list, int16_t n, int16_t picture, int16_t* index);
