// A movie file played the way the game pulls it: a decode thread reads ahead into
// bounded queues (decoded pictures, and sound resampled for the mixer), the caller asks
// for the next frame once per game frame, is told through an event when it can be
// locked, and gets it in the device's pixel format. The sound is the master clock: it plays into
// the mixer at full level (the game's volumes do not reach it), and the frame shown is
// the latest one due by the samples the mixer has taken, the late ones skipped. A movie
// without sound runs by the host clock. Positions are in 100 ns units from the start of
// the movie.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/gfx/formats.h"

namespace host::snd {
class Mixer;
}
namespace host::sync {
class Event;
}

namespace host::av {

constexpr int64_t kUnitsPerSecond = 10'000'000;

enum class OpenResult {
  Ok,
  Missing,     // no such file, or no regular file (a folder, FIFO or device is not waited on)
  Unreadable,  // no movie: a damaged or unknown container, no video stream, no decoder
  TooLarge,    // frames larger than OpenOptions allows
  BadFormat,   // the pixel format asked for cannot be delivered
};

struct OpenOptions {
  // The pixel format the frames are delivered in (the back buffer's).
  gfx::Format format = gfx::Format::X8R8G8B8;
  // Frames beyond this size are refused: no texture of the device could hold them.
  uint32_t max_width = 4096, max_height = 4096;
  // Where the sound plays; null plays none (the movie then runs by the host clock).
  snd::Mixer* mixer = nullptr;
};

struct FrameLock {
  const uint8_t* bits = nullptr;
  int32_t pitch = 0;  // bytes from one row to the next; at least width x bytes per pixel
  uint32_t width = 0, height = 0;
};

// Memory of the caller's that a frame can be converted into (a locked texture).
struct Picture {
  uint8_t* bits = nullptr;
  int32_t pitch = 0;
  uint32_t width = 0, height = 0;
};

enum class Request {
  Pending,      // the event is set when a frame can be locked
  EndOfStream,  // the last frame has had its time; nothing is set
  NotRunning,   // the stream is stopped; nothing is set
};

class MovieStream {
 public:
  // cp932_path is a Windows-style game path. Null with *result saying why.
  static std::unique_ptr<MovieStream> open_file(std::string_view cp932_path, const OpenOptions& options,
                                                OpenResult* result);
  static std::unique_ptr<MovieStream> open_memory(std::vector<uint8_t> bytes, const OpenOptions& options,
                                                  OpenResult* result);
  ~MovieStream();
  MovieStream(const MovieStream&) = delete;
  MovieStream& operator=(const MovieStream&) = delete;

  uint32_t width() const;
  uint32_t height() const;
  bool has_audio() const;
  // The movie's length; the available range is 0 to latest() (the length, or the
  // largest position when the file does not tell its length).
  int64_t duration() const;
  int64_t latest() const;
  // Where the clock stands, within 0 and latest().
  int64_t position();

  // Playback starts at `start` (the frame on screen then is the one that covers it) and
  // ends before `stop` (latest() or more: at the end of the data). Stops nothing; a
  // pending request is dropped.
  void set_positions(int64_t start, int64_t stop);
  // A stopped stream keeps its place, and its clock and sound stand still.
  void set_running(bool running);
  bool running() const;

  // Asks for the frame due now. The event is set once the frame can be locked: at
  // once when it has been decoded (or when nothing newer is due yet: the frame on
  // screen is shown again), else as soon as the decode thread has it. The event must
  // outlive the request: cancel_request() before it goes.
  Request request_frame(sync::Event* done);
  void cancel_request();
  // The frame delivered last; false before the first one. Between lock and unlock the
  // frame stays as it is.
  bool lock_frame(FrameLock* out);
  // The same, with the frame converted straight into `into` when it fits there (size,
  // and a pitch of at least width x bytes per pixel): *out then points into it, and no
  // copy of the frame needs to be made. Else the frame comes in the stream's own memory
  // as from lock_frame. Only the frame's rectangle of `into` is written, only during
  // this call, and a frame that went into the same memory before is not converted
  // again: the caller leaves that rectangle as the stream wrote it.
  bool lock_frame(const Picture& into, FrameLock* out);
  void unlock_frame();

  struct Impl;

 private:
  explicit MovieStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Bytes per pixel of the formats the stream can deliver (21 to 26 and 30), else 0.
uint32_t delivered_bytes_per_pixel(gfx::Format format);

}  // namespace host::av
