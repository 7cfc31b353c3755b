/*
 * Holds the setup every fuzz target over the game's data shares. MakePrivateFolder creates a
 * folder named by the process ID and records its path in g_dir, which every file and archive
 * writer below builds on. StartCore rebuilds the global system object and task tree for each
 * input. StartGraphics creates the device once per process. SetUpDrawingTarget runs folder, core
 * and graphics setup a single time, so later inputs of a drawing target need only StartDrawnInput.
 */
#include "fuzz/fuzz_rig.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_tables.h"
#include "fuzz/fuzz_scratch.h"
#include "host/gfx/device.h"
#include "host/os/dialog.h"
#include "host/os/time.h"
#include "platform/AppLog.h"
#include "platform/CVFS.h"
#include "platform/Hooks.h"
#include "platform/LibD3D.h"
#include "tests/OBJECT/graphics_restart.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/support/CallTrace.h"

namespace fuzz_rig {
namespace {

// Empty until MakePrivateFolder sets it; every relative path below is joined onto it.
std::string g_dir;
int g_start_dir = -1;  // where libFuzzer runs: its corpus and crash files
host::dialog::RecordBackend g_boxes;
host::time::FakeClock g_clock(100000);
host::gfx::MemoryPresenter g_presenter;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
}

// A per-user folder too long for the log path turns file logging off; the lines go
// to a sink that drops them.
bool LongUserFolder(char* out, size_t cap) {
  // Fills the buffer up to its last byte, so the folder name is as long as the buffer allows.
  std::memset(out, 'u', cap - 1);
  out[cap - 1] = '\0';
  return true;
}

void Put32(Bytes& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::string ArchivePath(int archive, const char* extension) {
  char name[32];
  // Archive 1 with "dll" gives "DATA/data01.dll"; %02d pads the number to two digits.
  std::snprintf(name, sizeof name, "DATA/data%02d.%s", archive, extension);
  return name;
}

// The texture format the device's start-up chooses (32 bits); a fresh core has none.
void SetDeviceFormat() {
  g_System.texture_format = 21;
  g_System.color16 = 0;
}

}  // namespace

void MakePrivateFolder(const char* name) {
  // Named by the process, so that the folders of runs that ended without their exit
  // handlers (a crash, a time-out, an interrupt) are found and removed by the next.
  const std::string prefix = std::string("fuzz-") + name + "-";
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(fuzz_scratch::Root(), error)) {
    const std::string file = e.path().filename().string();
    // A position of 0 means the name starts with the prefix.
    if (file.rfind(prefix, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(file.c_str() + prefix.size(), &end, 10);
    // Only a name whose whole remainder is digits counts: "fuzz-tables-123" yields 123, while
    // "fuzz-tables-12x" is passed over.
    if (pid <= 0 || *end != '\0') continue;
    // Signal 0 only tests whether the process exists; ESRCH means none does, so a process of
    // another user (EPERM) counts as alive.
    const bool gone = kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    struct stat st;
    // lstat does not follow a link, and only directories owned by this user are removed.
    if (!gone || lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
    std::filesystem::remove_all(e.path(), error);
  }
  g_dir = fuzz_scratch::Root() + "/" + prefix + std::to_string(getpid());
  std::filesystem::remove_all(g_dir, error);  // a stale one of a process of the same number
  if (mkdir(g_dir.c_str(), 0700) != 0) std::abort();
  std::atexit(RemoveFolder);
  // Taken before any chdir, so the InPrivateFolder destructor can return to the folder libFuzzer
  // started in.
  g_start_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_start_dir < 0 || mkdir((g_dir + "/DATA").c_str(), 0700) != 0) std::abort();
  Platform_Hooks().get_user_folder = LongUserFolder;
  CAppLog::SetDebugSink(CAppLog::DiscardDebugOutput);
}

InPrivateFolder::InPrivateFolder() {
  if (chdir(g_dir.c_str()) != 0) std::abort();
}
InPrivateFolder::~InPrivateFolder() {
  if (fchdir(g_start_dir) != 0) std::abort();
}

void WriteFile(const std::string& relative, const uint8_t* bytes, size_t size) {
  std::FILE* f = std::fopen((g_dir + "/" + relative).c_str(), "wb");
  if (!f) std::abort();
  // An empty input still leaves an empty file, replacing the previous input's file.
  if (size && std::fwrite(bytes, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void RemoveFile(const std::string& relative) { unlink((g_dir + "/" + relative).c_str()); }

void WriteArchive(int archive, const std::vector<Bytes>& entries) {
  Bytes index, data;
  // The index is a count and then one offset-and-size pair per entry; entries of 3 and 5 bytes
  // give count 2, (0,3), (3,5) and 8 data bytes.
  Put32(index, static_cast<uint32_t>(entries.size()));
  for (const Bytes& e : entries) {
    Put32(index, static_cast<uint32_t>(data.size()));
    Put32(index, static_cast<uint32_t>(e.size()));
    data.insert(data.end(), e.begin(), e.end());
  }
  WriteFile(ArchivePath(archive, "dll"), index.data(), index.size());
  WriteFile(ArchivePath(archive, "gd"), data.data(), data.size());
}

bool WriteArchiveFromInput(int archive, const uint8_t* data, size_t size) {
  if (size < 2) {
    // Too short to split, the input still replaces the previous pair with an empty archive.
    WriteArchive(archive, {});
    return false;
  }
  // The little-endian length is capped by the bytes left: {0x10,0x00} then 5 bytes gives an index
  // of 5 bytes and an empty data file.
  const size_t index_size = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  WriteFile(ArchivePath(archive, "dll"), data + 2, index_size);
  WriteFile(ArchivePath(archive, "gd"), data + 2 + index_size, size - 2 - index_size);
  return true;
}

void StartCore() {
  g_clock.set_auto_step(1);
  host::time::set_clock(&g_clock);
  host::time::srand(1);
  host::dialog::set_backend(&g_boxes);
  g_boxes.clear();
  CAppLog::ClearFile();
  // Tasks are destroyed before the system object is rebuilt in place, so each input starts from a
  // default GameSystem.
  Task_DestroyAll();
  g_System.~GameSystem();
  new (&g_System) GameSystem();
  Task_Reset();
  Task_Init();
  CallTrace_Reset();
  System_ClearTablesForTest();
  FakeSound::Install();
}

void StartGraphics() {
  SetDeviceFormat();
  // The graphics library object is created once; its failure aborts below.
  static host::gfx::Gfx* gfx = host::gfx::Gfx::create({});
  host::gfx::PresentParams pp;
  pp.back_buffer_width = 640;
  pp.back_buffer_height = 480;
  host::gfx::Device* device = nullptr;
  if (!gfx || gfx->create_device(pp, &g_presenter, &device) != host::gfx::Result::Ok) std::abort();
  g_lpD3DDevice = device;
  CVFS::Create(device, 640, 480);
  test::RestartGraphics();
}

void NextScene() {
  SetDeviceFormat();
  test::NextSceneGraphics();
}

void SetUpDrawingTarget(const char* name) {
  static bool done = false;
  // Later calls return at once, so the folder and device are never made twice.
  if (done) return;
  done = true;
  MakePrivateFolder(name);
  StartCore();
  StartGraphics();
  // An empty picture archive: every picture is missing, and looking for one is quick.
  WriteArchive(1, {});
}

void StartDrawnInput() {
  StartCore();
  NextScene();
}

}  // namespace fuzz_rig
