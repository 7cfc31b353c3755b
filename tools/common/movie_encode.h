// MPEG-1 movies made by the program itself with FFmpeg's own encoders: MPEG-1 video and
// MPEG audio layer II in an MPEG-1 system stream, the kind of file the game's movie
// player opens. Pictures and sound come from callbacks; encoding runs on one thread, so
// the same callbacks give the same bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace movie_encode {

using Bytes = std::vector<uint8_t>;

struct Settings {
  int width = 640, height = 480;
  int fps = 60;
  int frames = 60;
  int video_kbps = 3000;
  int gop = 12;       // a key frame every gop frames
  bool audio = true;  // 44.1 kHz stereo
  int audio_kbps = 192;
  // FFmpeg's muxer: the MPEG-1 system stream, or another container for a file the
  // player must refuse.
  const char* container = "mpeg";
};

// Fills the picture of frame n: width x height pixels 0xAARRGGBB, row by row.
using DrawFrame = std::function<void(int n, uint32_t* argb)>;
// Fills `count` interleaved stereo frames starting at sample `first`.
using MakeSound = std::function<void(int64_t first, int16_t* out, int count)>;

// The file's bytes; empty with *error set when an encoder is missing or fails. Without
// a sound callback the audio track is silence.
Bytes encode(const Settings& settings, const DrawFrame& draw, const MakeSound& sound, std::string* error);

// A test picture whose frame number can be read back after lossy coding: the top
// half holds `bits` vertical bars, black or white by the bits of n (lowest on the
// left), the bottom half a grey level that rises with n.
void draw_numbered(int n, int bits, int width, int height, uint32_t* argb);
// The number draw_numbered wrote, read from the centres of the bars of a
// width x height 0xAARRGGBB picture at (x0, y0) in an image of `stride` pixels a row.
int read_numbered(const uint32_t* argb, int stride, int x0, int y0, int bits, int width, int height);

}  // namespace movie_encode
