// Writes the seed inputs of the fuzz targets that need valid data to get past their
// first checks: small Ogg Vorbis streams (one plain, one mono, one chained) for
// fuzz_ogg, playable save slots for fuzz_save_slot, and small MPEG-1 movies (with and
// without sound) for fuzz_movie, from the same fixture writers as the tests' data;
// and, from a demo install tree that talvin-demo built, the entries and files of the
// game's data formats in the input forms of fuzz_archive_index, fuzz_tables,
// fuzz_battle_anime and fuzz_map_script. So nothing binary of theirs lives in the
// repository.
//
//   talvin-fuzz-seeds <target without fuzz_> <folder> [<demo tree>]
//
// A target without seeds of its own writes nothing, nor does one that needs the demo
// tree when none is given; the exit status is 0 unless a file could not be written
// or the demo tree could not be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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

// ---- From the demo tree -------------------------------------------------------------

bool ReadWhole(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "talvin-fuzz-seeds: cannot read %s\n", path.c_str());
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

uint32_t Le32(const Bytes& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                  uint32_t(b[at + 3]) << 24
                            : 0;
}
void Put16(Bytes& b, size_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, size_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// An archive pair of the tree: its index and data bytes, and its entries.
struct Archive {
  Bytes index, data;
  std::vector<Bytes> entries;  // empty ones included
};

bool ReadArchive(const std::string& tree, int n, Archive* a) {
  char name[32];
  std::snprintf(name, sizeof name, "/DATA/data%02d", n);
  if (!ReadWhole(tree + name + ".dll", &a->index) || !ReadWhole(tree + name + ".gd", &a->data)) return false;
  const uint32_t count = Le32(a->index, 0);
  for (uint32_t k = 0; k < count && 8 * size_t(k) + 12 <= a->index.size(); ++k) {
    const uint32_t offset = Le32(a->index, 8 * size_t(k) + 4), size = Le32(a->index, 8 * size_t(k) + 8);
    if (size_t(offset) + size > a->data.size()) return false;
    a->entries.emplace_back(a->data.begin() + offset, a->data.begin() + offset + size);
  }
  return true;
}

// The input form of an archive pair: u16 index length, index bytes, data bytes.
Bytes PairInput(const Bytes& index, const Bytes& data) {
  Bytes b;
  Put16(b, index.size());
  Append(b, index);
  Append(b, data);
  return b;
}

// A pair of one entry.
Bytes OneEntryPair(const Bytes& entry) {
  Bytes index;
  Put32(index, 1);
  Put32(index, 0);
  Put32(index, entry.size());
  return PairInput(index, entry);
}

std::string Numbered(const std::string& folder, const char* kind, size_t n) {
  return folder + "/" + kind + "-" + std::to_string(n);
}

// Battle lines and voice numbers: the whole pairs, with entry and item numbers
// that name real records.
bool ArchiveIndexSeeds(const std::string& folder, const std::string& tree) {
  bool ok = true;
  for (const int n : {8, 12}) {
    Archive a;
    if (!ReadArchive(tree, n, &a) || a.index.size() > 0xFFFF) return false;
    size_t written = 0;
    for (size_t k = 0; k < a.entries.size() && written < 4; ++k) {
      if (a.entries[k].empty()) continue;
      Bytes b;
      Put16(b, a.index.size());
      Put16(b, k);
      Put16(b, 3 * written);
      Append(b, a.index);
      Append(b, a.data);
      ok = Write(Numbered(folder, n == 8 ? "lines" : "voices", written++), b) && ok;
    }
  }
  return ok;
}

// The ten table files and the growth tables, each behind its selector byte. The
// longest files are cut: their later records are read by the same code, and
// libFuzzer's inputs grow no longer than its longest seed.
constexpr size_t kTableSeedBytes = 48 * 1024;

bool TableSeeds(const std::string& folder, const std::string& tree) {
  static const char* const kFiles[] = {"data14", "data13", "data15", "data16", "data21",
                                       "data20", "data22", "data17", "data19", "data18"};
  bool ok = true;
  for (size_t slot = 0; slot < std::size(kFiles); ++slot) {
    Bytes file;
    if (!ReadWhole(tree + "/DATA/" + kFiles[slot] + ".gd", &file)) return false;
    Bytes b{static_cast<uint8_t>(slot)};
    Append(b, file);
    b.resize(std::min(b.size(), kTableSeedBytes));
    ok = Write(folder + "/" + kFiles[slot], b) && ok;
  }
  Archive growth;
  if (!ReadArchive(tree, 11, &growth)) return false;
  Bytes b{static_cast<uint8_t>(std::size(kFiles))};
  Append(b, PairInput(growth.index, growth.data));
  b.resize(std::min(b.size(), kTableSeedBytes));
  return Write(folder + "/growth", b) && ok;
}

// Every animation script, each with one table of battle lines.
bool BattleAnimeSeeds(const std::string& folder, const std::string& tree) {
  Archive scripts, lines;
  if (!ReadArchive(tree, 6, &scripts) || !ReadArchive(tree, 8, &lines)) return false;
  std::vector<const Bytes*> tables;
  for (const Bytes& t : lines.entries)
    if (!t.empty()) tables.push_back(&t);
  bool ok = true;
  size_t written = 0;
  for (const Bytes& s : scripts.entries) {
    if (s.empty()) continue;
    Bytes b{static_cast<uint8_t>(written * 0x35)};
    Put16(b, s.size());
    Append(b, s);
    if (!tables.empty()) Append(b, OneEntryPair(*tables[written % tables.size()]));
    ok = Write(Numbered(folder, "script", written++), b) && ok;
  }
  return ok;
}

// Every map script (still scrambled, as the archive holds them) and every event list.
bool MapScriptSeeds(const std::string& folder, const std::string& tree) {
  bool ok = true;
  for (const int n : {7, 9}) {
    Archive a;
    if (!ReadArchive(tree, n, &a)) return false;
    size_t written = 0;
    for (const Bytes& e : a.entries) {
      if (e.empty()) continue;
      Bytes b{static_cast<uint8_t>(n == 7 ? 2 * written : 2 * written + 1)};
      Append(b, e);
      ok = Write(Numbered(folder, n == 7 ? "script" : "events", written++), b) && ok;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: talvin-fuzz-seeds <target> <folder> [<demo tree>]\n");
    return 2;
  }
  const std::string target = argv[1], folder = argv[2], tree = argc == 4 ? argv[3] : "";
  if (target == "ogg") return OggSeeds(folder) ? 0 : 1;
  if (target == "save_slot") return SaveSlotSeeds(folder) ? 0 : 1;
  if (target == "movie") return MovieSeeds(folder) ? 0 : 1;
  if (tree.empty()) return 0;
  if (target == "archive_index") return ArchiveIndexSeeds(folder, tree) ? 0 : 1;
  if (target == "tables") return TableSeeds(folder, tree) ? 0 : 1;
  if (target == "battle_anime") return BattleAnimeSeeds(folder, tree) ? 0 : 1;
  if (target == "map_script") return MapScriptSeeds(folder, tree) ? 0 : 1;
  return 0;
}
