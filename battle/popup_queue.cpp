/*
 * Queues numbers, each with a position and a packed colour, and starts one hopping number per
 * frame from the task's main function. PopupQueue_Add appends at count and PopupQueue_ShowNext
 * reads at cursor. Both return to zero only once every queued entry has been started, so a queue
 * drains in order before new entries land at its start again. The reset installs the digit font
 * and zeroes the queue.
 */
#include "battle/popup_queue.h"

#include "COMMON_TASK/window.h"
#include "SYSTEM/task_manager.h"
#include "platform/AppLog.h"

namespace {
constexpr int16_t kRise = 30;
constexpr int16_t kHopFrames = 10;
constexpr int16_t kGlyphInterval = 5;
constexpr int16_t kHold = 20;
constexpr int16_t kDigitFont = 1;
}  // namespace

void PopupQueue_SceneEntry() {
  Task_StartScene<PopupQueue>(PopupQueue_TaskMain, PopupQueue_Reset, "popup queue");
}

void PopupQueue_Reset(PopupQueue* q) {
  Digit_SetDefaultFont(kDigitFont);
  *q = PopupQueue{};
}

void PopupQueue_Add(PopupQueue* q, int32_t value, float x, float y, uint32_t colour) {
  if (q->count >= POPUP_QUEUE_MAX) {
    APP_LOG(0, "popup queue: full at %d entries; the value %d is not shown.\n", POPUP_QUEUE_MAX, value);
    return;
  }
  // The 0xBBGGRR colour is unpacked byte by byte: for example, 0x00FF00 gives red 0, green 255 and
  // blue 0.
  q->entries[q->count++] = {value,
                            x,
                            y,
                            static_cast<uint8_t>(colour),
                            static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16)};
}

void PopupQueue_TaskMain() {
  auto* q = static_cast<PopupQueue*>(Task_GetBuffer());
  if (q->count > 0) PopupQueue_ShowNext(q);
}

int PopupQueue_ShowNext(PopupQueue* q) {
  // This is only reached with count above 0, and cursor stays below count between calls, so the
  // read stays inside the queued entries.
  const PopupEntry& e = q->entries[q->cursor];
  Digit_StartHopNumber(e.value, static_cast<int16_t>(e.x), static_cast<int16_t>(e.y), kRise, kHopFrames,
                       kGlyphInterval, kHold, e.red, e.green, e.blue);
  q->cursor += 1;
  if (q->cursor < q->count) return 0;
  q->count = q->cursor = 0;
  return -1;
}
