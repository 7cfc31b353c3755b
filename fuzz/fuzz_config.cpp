// Feeds arbitrary bytes to the configuration reader as talvin_kv_cfg.dat.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/os/dialog.h"
#include "host/os/path.h"
#include "platform/Config.h"
#include "platform/Hooks.h"

namespace {

std::string g_folder;  // CP932 save folder
std::string g_file;    // native path of the configuration file
std::string g_dir;     // native path of the folder, removed at exit

void RemoveFolder() {
  unlink(g_file.c_str());
  rmdir(g_dir.c_str());
}

bool SaveFolder(char* out, size_t cap) {
  if (g_folder.size() >= cap) return false;
  std::memcpy(out, g_folder.c_str(), g_folder.size() + 1);
  return true;
}

host::dialog::RecordBackend* Setup() {
  std::string tmpl = fuzz_scratch::Root() + "/fuzz-config-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  g_folder = host::path::from_native(tmpl);
  g_dir = tmpl;
  g_file = g_dir + "/talvin_kv_cfg.dat";
  std::atexit(RemoveFolder);
  Platform_Hooks().get_save_folder = SaveFolder;
  static host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  return &boxes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::dialog::RecordBackend* boxes = Setup();
  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  LibFileSystem::ResetConfigState();
  int result = LibFileSystem::LoadConfig("talvin_kv_cfg.dat");
  // Whatever the file held, the game runs with a valid record afterwards, and only
  // an invalid marker is reported.
  if (g_Config.marker != 1) std::abort();
  if (result != 0 && result != -1) std::abort();
  if (boxes->count() > 1) std::abort();
  if (result == 0 && boxes->count() != 0) std::abort();
  boxes->clear();
  return 0;
}
