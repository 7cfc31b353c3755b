// A recording stand-in for the services the story interpreter calls (adv_services.h):
// every call is traced, the answers are what the test sets, and the choice list keeps
// the position it is moved to. The choice frame window and the yes/no dialog are the
// real ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AdvFake {
  struct Line {
    std::string text;  // UTF-8
    int16_t pause;
    int16_t characters;
    bool operator==(const Line&) const = default;
  };
  std::vector<std::string> calls;
  std::vector<Line> lines;          // every MsgWin_AddLine since the last reset
  std::vector<std::string> choices;  // every MsgWin_AddChoice, UTF-8
  int16_t voice = -2;
  // Answers.
  int idle = 1;
  int paused = 0;
  int backlog_open = 0;
  int16_t choice_result = 0;
  int16_t save_window_state = 0;
  // Positions as moved.
  float choice_x = 0, choice_y = 0;
  uint8_t choice_alpha = 0;

  int Count(const std::string& call) const;
};

AdvFake& Fake();
void Fake_Reset();
