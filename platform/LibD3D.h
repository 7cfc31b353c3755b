// The graphics device of the game: created for windowed presentation with a back
// buffer as large as the desktop (full screen is only a borderless window), brought
// back after a loss or whenever the game asks for a reset, and asked which texture
// format the game can use. One object, reached through g_lpLibD3D; the device itself
// is the module global g_lpD3DDevice, which keeps its identity across resets.
#pragma once
#include <cstdint>

#include "host/gfx/device.h"

class LibD3D {
 public:
  // The platform start-up's factory: a new object with Init done, or null (the object
  // freed) when initialisation failed.
  static LibD3D* Create(void* window);

  int Init(void* window);
  // 0 or -1 (boxes shown as the cause demands; everything taken is released on -1).
  int CreateDevice(void* window);
  int BuildPresentParams(void* window);
  // Resets the device with fresh present parameters; nothing when enable is 0.
  int Reset(void* window, int enable);
  // The full recovery: movie suspended, video-memory textures released, render target
  // released, device reset, render target created again, textures restored, movie
  // restored. Returns the result of the last restore step, or the cooperative-level
  // result (negative) when the device is still lost or a reset is already running.
  int ResetDevice(int enable);
  // Releases the back-buffer surface, the render target, the device and the adapter
  // object, in this order; 0.
  int Release();
  // 32 or 16 for the depth asked (16 or anything else meaning 32), or 0.
  int ProbeTextureDepth(int bits);
  // The format that a 16 x 16 test texture of `format` actually gets (Unknown on failure).
  host::gfx::Format ProbeTextureFormat(host::gfx::Format format);
  host::gfx::Format GetBackBufferFormat();

  void* m_hWnd = nullptr;
};

// The object of the run, null while none exists.
extern LibD3D* g_lpLibD3D;

// Module globals of the device.
extern host::gfx::Gfx* g_lpD3D;             // the adapter object
extern host::gfx::Device* g_lpD3DDevice;    // the device (same object after a reset)
extern host::gfx::Surface* g_lpBackBuffer;  // the device's render target, re-taken at reset
extern host::gfx::DisplayMode g_DisplayMode;
extern host::gfx::PresentParams g_PresentParams;

// Display state shared with the window and the configuration.
extern int32_t g_nWindowMode;       // 1 window, 0 full screen
extern int32_t g_nDesktopBits;      // desktop colour depth in bits
extern int32_t g_nColorDepth;       // 16 or 32 (remembered; the device uses the desktop's)
extern int32_t g_bUseDesktopDepth;  // start value 1
extern int32_t g_bDepthBuffer;      // forced to 0 whenever the present parameters are built
extern uint8_t g_bResetInProgress;

// How the device is made. The platform start-up (or a test) fills this before
// LibD3D::Create; the defaults give an adapter with the capabilities of the window
// backend's desktop and no presenter.
struct LibD3DSetup {
  // The adapter's capabilities; the desktop mode is taken from the window backend
  // when `desktop_from_window` is set.
  host::gfx::Caps caps;
  bool desktop_from_window = true;
  // Receives every presented frame; must outlive the device. Null: frames go nowhere.
  host::gfx::Presenter* presenter = nullptr;
  // Test hooks: make adapter or device creation fail.
  bool fail_create_adapter = false;
  bool fail_create_device = false;
};
LibD3DSetup& LibD3D_Setup();

// The movie's part in a reset: suspended before, restored after (filled by the movie
// playback; null entries are skipped). The textures' part goes through
// Platform_Hooks() release_textures and restore_textures (the texture manager is
// above this layer). The last restore result becomes ResetDevice's result.
struct LibD3DMovieHooks {
  bool (*exists)() = nullptr;
  int (*suspend)() = nullptr;
  int (*restore)() = nullptr;
};
LibD3DMovieHooks& LibD3D_MovieHooks();

// Shorthands for game code that has no object at hand: ResetDevice on g_lpLibD3D
// (0 without one) and ProbeTextureDepth on the device (0 without one).
int LibD3D_ResetDevice(int enable);
int LibD3D_ProbeTextureDepth(int bits);
// Test observer: sees the argument of every LibD3D_ResetDevice call (null: none).
void LibD3D_SetResetObserver(void (*observer)(int enable));
// Called by the message pump: when the desktop changed its size the back buffer must
// follow, so the device becomes lost (the renderer then resets it).
void LibD3D_CheckDesktop();
// The device result as the game's callers see it: 0, or negative.
int LibD3D_ResultCode(host::gfx::Result r);
