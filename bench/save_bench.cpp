// The save file on disk: one slot saved (the game's whole write of the file) and the
// load window's listing of all 50 slots (every slot's header read), each against a
// bare peer in the same process: the same number of bytes written to a new file and
// renamed over the old one, and 50 reads of a header's size at the headers' offsets.
// Each figure is the median of its rounds in microseconds of wall time (the disk's
// time is part of it), on one line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/save_records.h"
#include "SYSTEM/system_savedata.h"
#include "host/os/path.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tests/support/SaveFileWriter.h"
#include "tests/support/TableWriter.h"
#include "tests/support/TempDir.h"

namespace {

class SaveBench : public CoreTest {
 public:
  void TestBody() override {}
  bool Start() {
    SetUp();
    if (SaveData_InitFolder() != 1) return false;
    SaveData_SetLocalTimeForTest(test::fixed_save_time);
    tables_.write(tables_dir_);
    test::ScopedCwd cwd(tables_dir_.path());
    System_Init();
    folder_ = host::path::to_native(SaveData_GetFolder());
    return true;
  }
  void Stop() { TearDown(); }
  const std::string& folder() const { return folder_; }

 private:
  test::TableFixture tables_;
  test::SaveHome home_;
  std::string folder_;
};

template <class F>
double MedianUs(int rounds, F f) {
  std::vector<double> us;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f(i);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

}  // namespace

int main() {
  SaveBench bench;
  if (!bench.Start()) {
    std::printf("save: the save folder could not be made\n");
    return 1;
  }
  constexpr int kRounds = 40;
  std::vector<double> save, bare_save, list, bare_list;
  const std::string peer = bench.folder() + "/peer.dat", peer_tmp = peer + ".tmp";
  std::vector<uint8_t> bytes(SAVE_FILE_SIZE, 0x5A);
  // The two sides in turns, so that a change of the machine's load weighs on both.
  for (int round = 0; round < 5; ++round) {
    save.push_back(MedianUs(kRounds, [](int i) {
      SaveSlotHeader header{};
      SaveData_SaveSlot(&header, static_cast<int16_t>(i % SAVE_SLOT_MAX));
    }));
    bare_save.push_back(MedianUs(kRounds, [&](int) {
      const int fd = open(peer_tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) return;
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fd);
      std::rename(peer_tmp.c_str(), peer.c_str());
    }));
    list.push_back(MedianUs(kRounds, [](int) {
      SaveSlotHeader header{};
      for (int16_t slot = 0; slot < SAVE_SLOT_MAX; ++slot) SaveData_ReadSlotHeader(&header, slot);
    }));
    bare_list.push_back(MedianUs(kRounds, [&](int) {
      const int fd = open(peer.c_str(), O_RDONLY);
      if (fd < 0) return;
      SaveSlotHeader header{};
      for (int slot = 0; slot < SAVE_SLOT_MAX; ++slot)
        if (pread(fd, &header, sizeof header,
                  static_cast<off_t>(SAVE_HEADERS_OFFSET + sizeof(SaveSlotHeader) * slot)) < 0)
          break;
      close(fd);
    }));
  }
  bench.Stop();
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double s = median(save), bs = median(bare_save), l = median(list), bl = median(bare_list);
  std::printf(
      "save: a slot saved %.0f us (a bare write of the %zu-byte file %.0f us, ratio %.2f); all %d slots "
      "listed "
      "%.0f us (bare header reads %.0f us, ratio %.2f)\n",
      s, SAVE_FILE_SIZE, bs, s / bs, SAVE_SLOT_MAX, l, bl, l / bl);
  return 0;
}
