// Calls from the platform layer up into the game core. The core fills the table at
// start-up; tests fill it with their own folders. Every entry may be null: the
// platform then takes the documented fallback.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlatformHooks {
  // The per-user folder (CP932, no trailing separator) written into out, at most
  // cap bytes with the terminating zero. False when it is not known.
  bool (*get_user_folder)(char* out, size_t cap) = nullptr;
  // The save folder, same rules.
  bool (*get_save_folder)(char* out, size_t cap) = nullptr;
  // Non-zero while the frame step runs in skip mode.
  int (*is_skip_mode)() = nullptr;
  // The voice archive's index and data paths (CP932), or null.
  const char* (*voice_index_path)() = nullptr;
  const char* (*voice_data_path)() = nullptr;
  // Around a device reset: releases the textures that live in video memory before it,
  // and creates and refills them from their system-memory copies after it; each
  // returns 0 or a negative device result.
  int (*release_textures)() = nullptr;
  int (*restore_textures)() = nullptr;
  // The close box (or Alt+F4, or the window manager's close): opens the game's exit
  // confirmation instead of quitting.
  void (*open_exit_dialog)() = nullptr;
  // The window was destroyed: releases the whole platform before the quit message.
  void (*release_platform)() = nullptr;
  // Non-zero while the main loop runs the normal frame step (the four-flick switch
  // only acts then).
  int (*is_normal_frame_step)() = nullptr;
  // The game pointer position {x, y} (-1 outside the picture) the frame step keeps.
  const int32_t* (*game_pointer)() = nullptr;
};

PlatformHooks& Platform_Hooks();
