// Feeds arbitrary archive pairs to the archive readers: the input is split into an
// index file and a data file, written as the battle-message pair of a private
// folder (the value-table pair links to it), and every reader is asked for an
// entry the input chooses.
//
// Input: u16 index length, i16 entry number, i16 message/value number, then the
// index bytes and the data bytes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/os/dialog.h"
#include "host/os/path.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "platform/LibFileSystem.h"

namespace {

std::string g_dir;          // native path of the private folder
std::string g_user_folder;  // the same, CP932, for the log file
int g_start_dir = -1;       // where libFuzzer runs, restored after every input

const char* const kFiles[] = {"DATA/data08.dll", "DATA/data08.gd", "DATA/data12.dll", "DATA/data12.gd",
                              "TalvinOpus.log"};

void RemoveFolder() {
  for (const char* f : kFiles) unlink((g_dir + "/" + f).c_str());
  rmdir((g_dir + "/DATA").c_str());
  rmdir(g_dir.c_str());
}

bool UserFolder(char* out, size_t cap) {
  if (g_user_folder.size() >= cap) return false;
  std::memcpy(out, g_user_folder.c_str(), g_user_folder.size() + 1);
  return true;
}

host::dialog::RecordBackend* Setup() {
  std::string tmpl = fuzz_scratch::Root() + "/fuzz-archive-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  g_dir = tmpl;
  if (mkdir((g_dir + "/DATA").c_str(), 0700) != 0) std::abort();
  // The value-table pair is the same input: links save two writes per input.
  if (symlink("data08.dll", (g_dir + "/DATA/data12.dll").c_str()) != 0 ||
      symlink("data08.gd", (g_dir + "/DATA/data12.gd").c_str()) != 0)
    std::abort();
  g_user_folder = host::path::from_native(g_dir);
  g_start_dir = open(".", O_RDONLY | O_DIRECTORY);
  if (g_start_dir < 0) std::abort();
  std::atexit(RemoveFolder);
  // Failed look-ups are logged: keep the log in the private folder.
  Platform_Hooks().get_user_folder = UserFolder;
  static host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  return &boxes;
}

void WriteFile(const char* relative, const uint8_t* bytes, size_t size) {
  std::FILE* f = std::fopen((g_dir + "/" + relative).c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(bytes, 1, size, f) != size) std::abort();
  std::fclose(f);
}

int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::dialog::RecordBackend* boxes = Setup();
  if (size < 6) return 0;
  const size_t index_size = std::min<size_t>(data[0] | data[1] << 8, size - 6);
  const int16_t entry_no = I16(data + 2);
  const int16_t item_no = I16(data + 4);
  const uint8_t* index = data + 6;
  const uint8_t* body = index + index_size;
  const size_t body_size = size - 6 - index_size;
  WriteFile(kFiles[0], index, index_size);
  WriteFile(kFiles[1], body, body_size);

  if (chdir(g_dir.c_str()) != 0) std::abort();
  CAppLog::ClearFile();  // one input's lines at the most

  LibFileSystem::ArchiveIndexEntry entry;
  if (LibFileSystem::GetFileOffset(&entry, "DATA\\data08.dll", entry_no) == 0) {
    // What was found lies inside the index.
    if (entry_no < 0 || 8 * size_t(entry_no) + 12 > index_size) std::abort();
  }
  for (auto* read : {LibFileSystem::ReadEntry, LibFileSystem::ReadEntryBody}) {
    LibFileSystem::Block block;
    const uint32_t got = read("DATA\\data08.gd", "DATA\\data08.dll", entry_no, &block);
    // Never more than the data file holds; the whole block is readable.
    if (got > body_size || (got != 0) != (block != nullptr)) std::abort();
    volatile uint8_t sink = 0;
    for (uint32_t i = 0; i < got; ++i) sink = sink ^ block[i];
  }
  LibFileSystem::BattleMessage message;
  if (LibFileSystem::ReadBattleMessage(entry_no, item_no, message) == 0) {
    for (const auto& slot : message)
      if (std::memchr(slot, 0, sizeof slot) == nullptr) std::abort();
  }
  LibFileSystem::ReadVoiceIndex(entry_no, item_no);

  if (fchdir(g_start_dir) != 0) std::abort();
  boxes->clear();
  return 0;
}
