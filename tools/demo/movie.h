// The demo's opening movie, data\talvin_op.mpg: drawn here frame by frame (a title
// card sliding over moving colour bands, a light crossing beneath) with a soft chord,
// and encoded with FFmpeg's own MPEG-1 encoders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Fonts;

// The movie texture's size, and one frame per game frame.
constexpr int kMovieWidth = 640;
constexpr int kMovieHeight = 480;
constexpr int kMovieFps = 60;
constexpr int kMovieFrames = 6 * kMovieFps;

// The file's bytes; empty with *error set when the encoders fail.
std::vector<uint8_t> make_opening_movie(const Fonts& fonts, std::string* error);

}  // namespace demo
