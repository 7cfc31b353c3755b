// The platform object: small requests the game makes of the system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class BaseDSound;

class LibSystem {
 public:
  // Starts every platform service in order: the single-instance lock, the
  // configuration, the window (switched to full screen when the configuration says
  // so), the input object, the graphics device, the sound device and library, the
  // movie object, the master volume. Returns the window handle, or null when the game must end at once
  // (the services started so far stay up for Shutdown).
  static void* Init(void* instance);
  // Releases what Init started, in reverse, writing the configuration first (once per
  // run, with the display mode in force now). Every step tests and clears its pointer,
  // so a second call does nothing.
  static void Release();
  // Drops the single-instance lock, Release, and destroys the window; 1.
  static int Shutdown();
  // Asks the window to switch between window and full screen; 0.
  static int PostDisplayToggle();

  // Opens `file` (CP932) with the program the desktop associates with it, in
  // `folder` (the current folder when null or empty). Returns 1 when it was started;
  // otherwise shows "\"<file>\"\n<reason>\n\nコード: <code>" owned by `owner`, captioned
  // with the game's title, and returns 0. With `restore` non-zero and the game window
  // as owner, a minimised game window is restored either way.
  static int ShellOpen(const void* owner, int show, int restore, const char* file, const char* parameters,
                       const char* folder);
  // The explanation ShellOpen shows for a shell result code (CP932).
  static const char* ShellErrorText(uint32_t code);

  // Reads the install folder (value "install" under SOFTWARE\PELLAM_CORP\TalvinOpus).
  // Returns 0 when the key exists, else 0x80070000 | the error's low 16 bits. When
  // the value is missing, *status becomes 1 and `folder` stays as it was; otherwise
  // `folder` holds the text, terminated (a folder CP932 cannot hold exactly as its
  // drive, host::path::game_folder). A value too long for `size` bytes with its zero
  // makes *status kInstallPathTooLong, one that can get no drive (a native path too
  // long for one) kInstallPathRefused; `folder` stays untouched, and no other folder
  // may be used in its place: a cut one would name another. *status is never cleared.
  static uint32_t ReadInstallPath(int* status, char* folder, size_t size);
  static constexpr int kInstallPathRefused = 2;
  static constexpr int kInstallPathTooLong = 3;

  // printf into buffer (size bytes with the terminating zero), at most max_count
  // characters. Returns the number of characters written; -1 when the text was cut
  // (the buffer holds the cut text) or on an error (the buffer is empty when it has room).
  // Looks up the pointer functions touch input needs: 0 when all were found (touch
  // available), 0x8007007F when one is missing, 0x8007007E without the library.
  static uint32_t LoadGestureApi();
  // The two handlers of the four-flick counter (four upward flicks within 4000 ms in
  // full screen switch to a window); 0.
  static int FlickCountStart();
  static int FlickCount();
  // Bit value 4 shows the system arrow over the window, 8 hides it; returns flags.
  static int SetCursorFlags(int flags);

  static int FormatString(char* buffer, size_t size, size_t max_count, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
};

// The sound device object of the run; null while none exists.
extern BaseDSound* lpBaseDSound;
// True from the configuration's load until the release wrote it back.
bool LibSystem_IsFileSystemUp();
// After LibSystem::Init gave null: true when it ended because another copy of the
// game holds the single-instance lock of this user; *lock_file, when given, gets that
// lock's native path.
bool LibSystem_AnotherCopyRuns(std::string* lock_file = nullptr);
