// The sounds of the demo data set, made from notes and simple voice-like tones and
// encoded as Ogg Vorbis: music (archive 02, by music number, looping from the
// sample the game's loop table gives), sound effects (archive 03, at the entries the
// game's sound-effect table gives), voices (archive 04 by voice number, archive 10
// for the system voices).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSoundRate = 44100;

// A piece of music: the intro up to the loop start, then a body that runs back into
// the loop start without a seam.
struct MusicPiece {
  int bgm;              // music number; archive 02 entry
  uint32_t loop_start;  // from the game's loop table
  uint32_t frames;      // whole length in sample frames
  Bytes ogg;
};
MusicPiece make_music(int bgm);

// A sound effect by the game's sound-effect number; entry is its archive 03 entry.
struct SoundEffect {
  int se;
  int entry;
  Bytes ogg;
};
SoundEffect make_sound_effect(int se);

// A voice clip: `syllables` voice-like syllables at a pitch that depends on `seed`.
Bytes make_voice(int seed, int syllables);
// The voice of a battle line of `chars` characters: long enough to read the line by,
// 0.12 s a character and at least 1.5 s (the battle holds an opening line and a
// reaction while their voice plays).
Bytes make_line_voice(int seed, int chars);

}  // namespace demo
