// The logo splash, the first scene after start-up: one full-screen picture fades in
// with a spoken system voice, holds, fades out, and the title follows. A click, or
// Return or left Ctrl let go, cuts it short.
#pragma once
#include <cstdint>

constexpr int16_t LOGO_PICTURE = 25043;
// Frames since the scene started at which each step happens.
constexpr uint32_t LOGO_VOICE_FRAME = 32;
constexpr uint32_t LOGO_SHOWN_FRAME = 64;
constexpr uint32_t LOGO_FADE_OUT_AFTER = 300;
constexpr uint32_t LOGO_END_FRAME = 332;

struct LogoScreen {
  int16_t back_obj;  // the logo sprite
  uint32_t frame;    // frames since the scene started
};

// Entry of the logo scene in the scene table.
void Logo_SceneEntry();
void Logo_Init(LogoScreen* logo);
void Logo_TaskMain();
// One frame of the splash.
void Logo_Update(LogoScreen* logo);
