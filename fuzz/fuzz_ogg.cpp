// Arbitrary bytes as one entry of an archive pair, between two other entries:
// opened and decoded whole, then read again through a stream-style reader with
// seeks, so every callback and decoder path sees them. The pair are memory files
// reached by their /proc/self/fd names: nothing is left on disk, however the
// process ends.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/dialog.h"
#include "platform/LibFileSystem.h"
#include "platform/OggSound.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A memory file and the name the game's file functions open it by.
struct MemoryFile {
  int fd = -1;
  std::string path;
};

MemoryFile MakeMemoryFile(const char* name) {
  MemoryFile m;
  m.fd = memfd_create(name, MFD_CLOEXEC);
  if (m.fd < 0) std::abort();
  m.path = "/proc/self/fd/" + std::to_string(m.fd);
  return m;
}

void Fill(const MemoryFile& m, const std::vector<uint8_t>& bytes) {
  if (ftruncate(m.fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(m.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::dialog::RecordBackend boxes;
  static const MemoryFile data_file = MakeMemoryFile("fuzz_ogg data.gd");
  static const MemoryFile index_file = MakeMemoryFile("fuzz_ogg data.dll");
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
  Fill(data_file, body);
  Fill(index_file, index);
  const std::string& data_path = data_file.path;
  const std::string& index_path = index_file.path;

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
