// The movie object the rest of the game holds: one instance for the run, created at
// start-up with an empty stream. It plays one movie at a time and takes the movie down
// and back up around a device reset, at the place it had reached.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/LibDDrawMulutiStream.h"

class LibDShow {
 public:
  // The platform start-up's factory: a new object with Init done, or null.
  static LibDShow* Create();

  // Closes the old stream (its sound stops) and makes a new cleared one; 0, or -1 when
  // out of memory.
  int Init();
  bool HasStream() const { return m_pStream != nullptr; }
  // The stream's Open; -1 without a stream.
  int Open(const char* path);
  // The stream's UpdateFrame; -1 (logged) without a stream.
  int UpdateFrame();
  // Closes and frees the stream; 0.
  int Release();
  // Before a device reset: remembers the position and releases the stream's parts;
  // 0, or -1 without a stream.
  int Suspend();
  // After a device reset: opens the movie again at the remembered position; 0, or -1
  // without a stream or movie.
  int Restore();

  // The whole position: the low 32 bits alone would restart a movie past about
  // 214 seconds at a wrong place.
  int64_t m_llSavedPosition = 0;
  std::unique_ptr<LibDDrawMulutiStream> m_pStream;
};

// The object of the run, null while none exists.
extern LibDShow* g_lpLibDShow;

// g_lpLibDShow's UpdateFrame and Release, filled by Create. The core's movie words call
// the object through them, so that they alone do not link the movie and its decoder
// into every program of the core: only a program that creates the object has them.
struct LibDShowCalls {
  int (*update_frame)() = nullptr;
  int (*release)() = nullptr;
};
LibDShowCalls& LibDShow_Calls();

// Test hook: makes Create fail as if memory ran out.
struct LibDShowSetup {
  bool fail_create = false;
};
LibDShowSetup& LibDShow_Setup();

// Fills LibD3D_MovieHooks() with g_lpLibDShow's part in a device reset (done by Create).
void LibDShow_InstallResetHooks();
