// Arbitrary bytes as one entry of an archive pair, between two other entries:
// opened and decoded whole, then read again through a stream-style reader with
// seeks, so every callback and decoder path sees them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/os/dialog.h"
#include "platform/LibFileSystem.h"
#include "platform/OggSound.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::dialog::RecordBackend boxes;
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz_ogg_XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "/tmp");
  }();
  host::dialog::set_backend(&boxes);
  boxes.clear();

  // Entry 1 is the input; entries 0 and 2 are bytes it must never reach.
  std::vector<uint8_t> body(64, 'A');
  body.insert(body.end(), data, data + size);
  body.insert(body.end(), 64, 'Z');
  std::vector<uint8_t> index;
  Put32(index, 3);
  Put32(index, 0);
  Put32(index, 64);
  Put32(index, 64);
  Put32(index, static_cast<uint32_t>(size));
  Put32(index, static_cast<uint32_t>(64 + size));
  Put32(index, 64);
  const std::string data_path = folder + "/data.gd";
  const std::string index_path = folder + "/data.dll";
  if (!WriteFile(data_path, body) || !WriteFile(index_path, index)) return 0;

  CTalvinOggStatic sound;
  sound.DecodeFromArchive(data_path.c_str(), index_path.c_str(), 1);

  COggReader reader;
  host::snd::WaveFormat format;
  if (reader.OpenRange(data_path.c_str(), 64, static_cast<uint32_t>(size), &format) == 0) {
    char pcm[4096];
    for (int i = 0; i < 64; ++i) {
      const long got = reader.Read(pcm, sizeof pcm);
      if (got == 0) break;
      if (i == 8) reader.SeekPcm(size % 1000);
    }
  }
  reader.Close();
  return 0;
}
