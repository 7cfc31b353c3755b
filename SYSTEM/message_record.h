// The message record: one message of up to three lines as the message window shows it
// and as the backlog ring keeps it. Plain data, so the system object can hold the ring.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int MESSAGE_LINE_MAX = 3;
constexpr int MESSAGE_CHARS_MAX = 50;  // two-byte characters a line or choice text holds
constexpr int MESSAGE_CHOICE_MAX = 4;
constexpr int BACKLOG_MAX = 400;

struct MessageLine {
  int16_t count;                        // two-byte characters in text
  uint8_t text[MESSAGE_CHARS_MAX * 2];  // CP932, not terminated
  int16_t pause;                        // 1: the window waits after this line
};

struct MessageRecord {
  MessageLine lines[MESSAGE_LINE_MAX];
  int16_t line_count;
  int16_t voice;  // -1: none
};

struct MessageChoice {
  int16_t count;
  uint8_t text[MESSAGE_CHARS_MAX * 2];
};

struct MessageBacklog {
  MessageRecord entries[BACKLOG_MAX];
  int16_t next;  // the slot the next message goes to
  int16_t oldest;
  int16_t wrapped;
};

static_assert(sizeof(MessageLine) == 104);
static_assert(offsetof(MessageLine, text) == 2 && offsetof(MessageLine, pause) == 102);
static_assert(sizeof(MessageRecord) == 316);
static_assert(offsetof(MessageRecord, line_count) == 312 && offsetof(MessageRecord, voice) == 314);
static_assert(sizeof(MessageChoice) == 102);
