// The number pop-up queue: damage and recovery values of a battle step turned into
// hopping numbers, one started per frame in the order they were added. Scene 10 runs
// the task alone, with nothing feeding it.
#pragma once
#include <cstdint>

constexpr int POPUP_QUEUE_MAX = 20;

struct PopupEntry {
  int32_t value;
  float x, y;
  uint8_t red, green, blue;
};

struct PopupQueue {
  int16_t count;   // queued entries
  int16_t cursor;  // the next entry to show
  PopupEntry entries[POPUP_QUEUE_MAX];
};

void PopupQueue_SceneEntry();
void PopupQueue_Reset(PopupQueue* queue);
// colour: red in the low byte, then green and blue (0xBBGGRR). An entry added to a full queue is dropped
// (logged); the queued ones stay in order.
void PopupQueue_Add(PopupQueue* queue, int32_t value, float x, float y, uint32_t colour);
void PopupQueue_TaskMain();
// Starts the pop-up of the next entry; -1 when that emptied the queue, else 0.
int PopupQueue_ShowNext(PopupQueue* queue);
