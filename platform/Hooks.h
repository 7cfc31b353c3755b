// Calls from the platform layer up into the game core. The core fills the table at
// start-up; tests fill it with their own folders. Every entry may be null: the
// platform then takes the documented fallback.
#pragma once
#include <cstddef>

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
  // Recreates the textures that lived in video memory after a device reset.
  void (*restore_textures)() = nullptr;
};

PlatformHooks& Platform_Hooks();
