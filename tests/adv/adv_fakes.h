// A recording stand-in for everything the story interpreter calls above the core: the
// message window, the menu windows and the yes/no dialog (the toolkit's own headers,
// none of the toolkit linked) and the scene's services (adv_services.h). Every call is
// traced, the answers are what the test sets, the choice list and the windows keep the
// positions and sizes they are given.
#pragma once
#include <cstdint>
#include <map>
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
  std::vector<Line> lines;           // every MsgWin_AddLine since the last reset
  std::vector<std::string> choices;  // every MsgWin_AddChoice, UTF-8
  int16_t voice = -2;
  // Answers.
  int idle = 1;
  int paused = 0;
  int backlog_open = 0;
  int16_t choice_result = 0;
  bool save_window_closing = false;
  // The scene the commands chose to follow the script; -2 none chosen.
  int16_t next_scene = -2;
  // Positions as moved.
  float choice_x = 0, choice_y = 0;
  uint8_t choice_alpha = 0;
  // Menu windows by number, as placed, sized (inner size) and shown.
  struct Window {
    float pos_x = 0, pos_y = 0;
    float inner_width = 0, inner_height = 0;
    int16_t visible = 0;
  };
  std::map<int16_t, Window> windows;
  // The yes/no dialog: opens so far, the last type and button mode, the answer.
  int dialog_opens = 0;
  int16_t dialog_type = -1;
  int16_t dialog_single_button = -1;
  int16_t dialog_result = 0;

  int Count(const std::string& call) const;
};

AdvFake& Fake();
// Forgets every call and answer and hands the interpreter its own handlers with the
// recording scene services.
void Fake_Reset();
