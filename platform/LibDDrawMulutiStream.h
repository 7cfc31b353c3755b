// The opening movie's stream: the movie file opened for pulling, one frame per game
// frame, into a 640 x 480 texture in system memory, copied from there onto the device's
// current render target. The sound plays by itself (at full level, outside the game's
// volumes) and is the clock the frames follow.
#pragma once
#include <cstdint>
#include <memory>

#include "host/av/movie.h"
#include "host/gfx/device.h"

// One picture for CopyDataToSurface: bits, bytes from one row to the next, size in pixels.
struct MovieSurface {
  void* bits = nullptr;
  int32_t pitch = 0;
  uint32_t width = 0, height = 0;
};

// Copies the source's rows into the destination in `format` (21 and 22 of 4 bytes a
// pixel, 23 to 26 of 2). 1 when copied, 0 when not (logged). Copies no more rows and
// columns than the destination holds: a movie larger than its texture is cut, not
// written past it. A source already in place (the same bits and pitch) is left as it is.
int CopyDataToSurface(const MovieSurface* destination, const MovieSurface* source, host::gfx::Format format);

class LibDDrawMulutiStream {
 public:
  static constexpr uint32_t kTextureWidth = 640;
  static constexpr uint32_t kTextureHeight = 480;
  static constexpr int32_t kStopped = 0, kRunning = 1, kEnded = 2;

  LibDDrawMulutiStream() { Clear(); }
  ~LibDDrawMulutiStream() { Close(); }
  LibDDrawMulutiStream(const LibDDrawMulutiStream&) = delete;
  LibDDrawMulutiStream& operator=(const LibDDrawMulutiStream&) = delete;

  // Forgets the stream, positions, play state, path, texture and surface (releasing
  // nothing: Close releases first).
  void Clear();
  // Opens the movie (a CP932 game path) and makes the texture when there is none.
  // 0, or -1 after the failure's box.
  int Open(const char* path);
  // 0 when a frame was shown (or skipped because the device has no render target), -1
  // at the end of the movie (which rewinds it) or when nothing is open, -3 on an error
  // or when no frame came within 10 seconds (the stream is then stopped).
  int UpdateFrame();
  // The current frame into the texture (converted straight into it when it fits) and
  // from there onto target: 0, the failed lock's error, or -1 when nothing is open.
  int CopyFrame(host::gfx::Surface* target);
  // 0 when the stream and the texture surface exist, else -1.
  int MemberNullChk() const;
  // The current position in 100 ns units, -1 when nothing is open.
  int64_t GetPosition();
  // Playback starts at `position` next time it starts; 0, or -1 when nothing is open.
  int SetPosition(int64_t position);
  // Opens the last file again, stopped: -1 when there is none, else 0.
  int Reopen();
  // Stops and releases the stream and the texture (the path stays for Reopen); 0.
  int ReleaseInterfaces();
  // ReleaseInterfaces, then Clear; 0.
  int Close();

  // Stands for the multimedia stream and its video, sample, seeking and event parts.
  std::unique_ptr<host::av::MovieStream> m_pStream;
  int64_t m_llEarliest, m_llLatest, m_llStart, m_llDuration;
  int32_t m_nWidth, m_nHeight;  // the movie's frame size
  int32_t m_nPlayState;
  char m_szPath[260];
  host::gfx::Texture* m_pTexture;
  host::gfx::Surface* m_pTextureSurface;
};

// How long UpdateFrame waits for a frame before it gives up.
constexpr uint32_t kMovieFrameWaitMs = 10000;
