// Writes the seed inputs of the fuzz targets that need valid data to get past their
// first checks: small Ogg Vorbis streams (one plain, one mono, one chained) for
// fuzz_ogg, playable save slots for fuzz_save_slot, and small MPEG-1 movies (with and
// without sound) for fuzz_movie. They come from the same
// fixture writers as the tests' data, so nothing binary lives in the repository.
//
//   talvin-fuzz-seeds <target without fuzz_> <folder>
//
// A target without seeds of its own writes nothing; the exit status is 0 unless a
// file could not be written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/support/SaveFileWriter.h"
#include "tools/common/movie_encode.h"
#include "tools/common/ogg_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "talvin-fuzz-seeds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A short tone with a partial on each channel, so the stream has real audio packets.
std::vector<int16_t> Tone(uint32_t frames, int channels, uint32_t rate) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(12000 * std::sin(2 * M_PI * (330.0 + 110 * c) * i / rate));
  return pcm;
}

Bytes Ogg(uint32_t frames, int channels, uint32_t rate, int serial) {
  ogg_encode::Settings s;
  s.channels = channels;
  s.rate = rate;
  s.quality = 0.0f;  // the smallest packets
  s.serial = serial;
  return ogg_encode::encode(Tone(frames, channels, rate), s);
}

bool OggSeeds(const std::string& folder) {
  const Bytes stereo = Ogg(4410, 2, 44100, 0x7A1);
  const Bytes mono = Ogg(2205, 1, 22050, 0x7A2);
  // Two logical streams one after the other: the chained form the reader must
  // also take apart.
  Bytes chained = Ogg(2205, 2, 44100, 0x7A3);
  const Bytes second = Ogg(1102, 1, 22050, 0x7A4);
  chained.insert(chained.end(), second.begin(), second.end());
  if (stereo.empty() || mono.empty() || second.empty()) {
    std::fprintf(stderr, "talvin-fuzz-seeds: the Vorbis encoder refused its settings\n");
    return false;
  }
  return Write(folder + "/stereo-44k.ogg", stereo) && Write(folder + "/mono-22k.ogg", mono) &&
         Write(folder + "/chained.ogg", chained);
}

// A slot that loads and applies: a small game on difficulty 1, map variant 1, with
// one squad member and every party record off the map.
SaveSlot PlayableSlot(uint16_t story_code, uint16_t save_scene) {
  SaveSlot slot{};
  slot.story_code = story_code;
  slot.save_scene = save_scene;
  slot.state.difficulty = 1;
  slot.state.map_variant = 1;
  slot.state.squads[0].member[0] = 3;
  slot.state.squads[8].member[2] = 300;
  slot.state.mana = 1200;
  for (CharaRecord& r : slot.party) r.squad = r.slot = r.training_slot = -1;
  return slot;
}

bool SaveSlotSeeds(const std::string& folder) {
  // Written as slot 0 of a whole save file image, and taken back out of it: the
  // bytes the target puts at the slot's place.
  test::SaveFileImage image;
  image.slot(0, PlayableSlot(3, 1)).slot(1, PlayableSlot(2, 0));
  bool ok = true;
  for (int n : {0, 1}) {
    Bytes slot(sizeof(SaveSlot));
    std::memcpy(slot.data(), image.bytes().data() + SaveSlotOffset(n), slot.size());
    ok = Write(folder + (n == 0 ? "/scenario-slot" : "/map-slot"), slot) && ok;
  }
  return ok;
}

// A second of a small numbered picture, one with a tone and one silent.
bool MovieSeeds(const std::string& folder) {
  bool ok = true;
  const std::vector<int16_t> tone = Tone(2 * 44100, 2, 44100);
  for (bool audio : {true, false}) {
    movie_encode::Settings s;
    s.width = 64;
    s.height = 48;
    s.fps = 25;
    s.frames = 25;
    s.video_kbps = 300;
    s.audio = audio;
    std::string error;
    const Bytes movie = movie_encode::encode(
        s, [&](int n, uint32_t* argb) { movie_encode::draw_numbered(n, 8, s.width, s.height, argb); },
        [&](int64_t first, int16_t* out, int count) {
          const size_t from = std::min(tone.size(), static_cast<size_t>(2 * first));
          const size_t n = std::min(tone.size() - from, static_cast<size_t>(2 * count));
          std::copy(tone.begin() + static_cast<ptrdiff_t>(from),
                    tone.begin() + static_cast<ptrdiff_t>(from + n), out);
        },
        &error);
    if (movie.empty()) {
      std::fprintf(stderr, "talvin-fuzz-seeds: %s\n", error.c_str());
      return false;
    }
    ok = Write(folder + (audio ? "/tone.mpg" : "/silent.mpg"), movie) && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: talvin-fuzz-seeds <target> <folder>\n");
    return 2;
  }
  const std::string target = argv[1], folder = argv[2];
  if (target == "ogg") return OggSeeds(folder) ? 0 : 1;
  if (target == "save_slot") return SaveSlotSeeds(folder) ? 0 : 1;
  if (target == "movie") return MovieSeeds(folder) ? 0 : 1;
  return 0;
}
