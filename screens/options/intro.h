// The timed picture sequence: two full-screen pictures one after the other over their
// music, ending on a click once the second has faded in, or by itself 124 seconds
// after the scene was built; the music fades, the pictures fade out and the title
// follows, with the player's music volume as it was.
#pragma once
#include <cstdint>

constexpr int16_t INTRO_PICTURE_FIRST = 9793;
constexpr int16_t INTRO_PICTURE_SECOND = 9794;
constexpr int16_t INTRO_BGM = 16;
constexpr uint32_t INTRO_TIMEOUT_MS = 124000;

enum IntroState : int32_t {
  INTRO_LEAVE = 1,
  INTRO_FIRST_OUT = 2,
  INTRO_FIRST_IN = 3,
  INTRO_SECOND = 8,
  INTRO_MUSIC_OUT = 9,
  INTRO_WAIT = 0,
  INTRO_DONE = -1,  // the title was asked for; nothing more happens
};

struct IntroScreen {
  int16_t first_obj, second_obj;
  uint32_t frame;  // frames in the current state
  int32_t state;
  int32_t restart;  // set by a state function: the next frame is frame 0 of the new state
  uint32_t start_ms;
  uint32_t elapsed_ms;
  float saved_volume;  // the BGM volume when the music starts to fade
  float volume_step;
};

void Intro_SceneEntry();
void Intro_Init(IntroScreen* s);
void Intro_TaskMain();
void Intro_Update(IntroScreen* s);
