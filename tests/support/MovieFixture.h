// Small movies the movie tests encode for themselves: every frame carries its number
// in bars that survive lossy coding (movie_encode::draw_numbered), the sound is a
// steady tone on both channels.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/movie_encode.h"

namespace test {

constexpr int kMovieBits = 8;
constexpr int kToneLevel = 16000;

struct MovieSpec {
  int width = 160, height = 120;
  int fps = 25;
  int frames = 50;
  bool audio = true;
  int gop = 12;
  int bits = kMovieBits;           // bars of the frame number
  const char* container = "mpeg";  // FFmpeg's muxer
};

inline std::vector<uint8_t> make_movie(const MovieSpec& m) {
  movie_encode::Settings s;
  s.width = m.width;
  s.height = m.height;
  s.fps = m.fps;
  s.frames = m.frames;
  s.audio = m.audio;
  s.gop = m.gop;
  s.video_kbps = 2000;
  s.container = m.container;
  std::string error;
  std::vector<uint8_t> bytes = movie_encode::encode(
      s, [&](int n, uint32_t* argb) { movie_encode::draw_numbered(n, m.bits, m.width, m.height, argb); },
      [](int64_t first, int16_t* out, int count) {
        for (int i = 0; i < count; ++i) {
          const auto v = static_cast<int16_t>(
              kToneLevel * std::sin(2 * M_PI * 440.0 * static_cast<double>(first + i) / 44100));
          out[2 * i] = out[2 * i + 1] = v;
        }
      },
      &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

}  // namespace test
