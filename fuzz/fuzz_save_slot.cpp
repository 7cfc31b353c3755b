// Loads arbitrary bytes as slot 0 of savedata_kv.dat, for play and for the new-game
// carry-over, and applies what was accepted. The file is created once at full size;
// each input overwrites the slot in place through a second stream, which the kept
// read handle then sees.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "fuzz/fuzz_scratch.h"
#include "host/os/dialog.h"
#include "host/os/path.h"

namespace {

std::string g_dir;   // native path of the save folder, removed at exit
std::string g_file;  // native path of the save file

void RemoveFolder() {
  unlink(g_file.c_str());
  rmdir(g_dir.c_str());
}

void Setup() {
  std::string tmpl = fuzz_scratch::Root() + "/fuzz-save-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  g_dir = tmpl;
  g_file = g_dir + "/savedata_kv.dat";
  std::atexit(RemoveFolder);
  static host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  g_System.save_folder = host::path::from_native(g_dir);
  if (SaveData_OpenFile() != 1 || !SaveData_IsTransferComplete()) std::abort();  // created
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  std::vector<uint8_t> slot(sizeof(SaveSlot), 0);
  std::copy_n(data, std::min(size, slot.size()), slot.begin());
  std::FILE* f = std::fopen(g_file.c_str(), "r+b");
  if (!f || std::fseek(f, static_cast<long>(SaveSlotOffset(0)), SEEK_SET) != 0 ||
      std::fwrite(slot.data(), 1, slot.size(), f) != slot.size())
    std::abort();
  std::fclose(f);

  ScenarioState live{};
  g_System.scenario_state = (size > 0 && (data[0] & 1)) ? &live : nullptr;
  SaveData_LoadSlot(0);
  SaveData_ApplyLoadedSlot();
  SaveData_LoadSlotForCarryOver(0);
  SaveData_ApplyCarryOver();
  g_System.scenario_state = nullptr;
  return 0;
}
