// The per-frame driver of the system object: the frame step with its draw decision,
// the scene switch and the per-scene reset, the quit confirmation and the fades, the
// game's start-up and shutdown. It sits above the graphics managers and the widgets,
// which it steps, resets and draws; the scenes it reaches only through the table the
// program installs.
#pragma once
#include <cstdint>

#include "SYSTEM/system.h"

// The frame step: the system object's loop function while the game runs.
int System_FrameStep(GameSystem* system);

// Scenes, entered by number through the installed table.
constexpr int16_t SCENE_CHANGE_FRAMES = 16;
using SceneEntry = void (*)();
// What the driver calls above itself. The program installs the game's scenes before
// the first scene switch; tests install recorders. Null entries enter nothing.
struct SceneHooks {
  const SceneEntry* entries = nullptr;  // SCENE_MAX entries
  // Stops the battle animations before a scene's textures are freed.
  void (*stop_animations)() = nullptr;
};
void System_InstallScenes(const SceneHooks& hooks);

int16_t System_RequestScene(int16_t scene, int16_t start);
void System_SwitchScene(int16_t scene);
void System_ResetScene();
// What every scene switch and the shutdown free first, in this order.
void System_TearDownScene();

// Quit confirmation and fades.
void System_OpenExitDialog();
void System_UpdateExitDialog();
int System_ExitFrame(GameSystem* system);
void System_FadeIn(uint8_t r, uint8_t g, uint8_t b, int16_t frames);
void System_FadeOut(uint8_t r, uint8_t g, uint8_t b, int16_t frames);
void System_StepFade();

// Start-up and shutdown.
// Fills the platform's calls into the driver: the exit dialog, the release when the
// window goes, and whether the frame step is the loop function.
void Driver_InstallPlatformHooks();
void System_Init();
void System_Shutdown();
