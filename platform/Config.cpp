#include "platform/Config.h"

#include <cstdio>
#include <string>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/Hooks.h"

ConfigRecord g_Config;

namespace {

constexpr size_t kFolderCap = 260;
constexpr uint64_t kFourByteFile = 4;  // left by an old tool; always replaced
bool g_saved_once = false;

void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// <save folder>\name; the bare name (the current folder) when the core gives no folder.
std::string ConfigPath(const char* name) {
  char folder[kFolderCap] = {};
  const PlatformHooks& hooks = Platform_Hooks();
  if (!hooks.get_save_folder || !hooks.get_save_folder(folder, sizeof folder)) folder[0] = '\0';
  folder[kFolderCap - 1] = '\0';
  return host::path::append(folder, name ? name : "");
}

}  // namespace

std::array<uint8_t, kConfigFileSize> EncodeConfig(const ConfigRecord& r) {
  std::array<uint8_t, kConfigFileSize> b{};
  Put16(&b[0], r.window_mode);
  Put16(&b[2], r.texture_depth);
  Put16(&b[4], r.colour_depth);
  Put16(&b[6], r.marker);
  b[8] = r.skip_unread;
  b[9] = r.joystick;
  b[10] = r.wheel;
  b[11] = r.caps_lock_skip;
  return b;
}

ConfigRecord DecodeConfig(const std::array<uint8_t, kConfigFileSize>& b) {
  ConfigRecord r;
  r.window_mode = Get16(&b[0]);
  r.texture_depth = Get16(&b[2]);
  r.colour_depth = Get16(&b[4]);
  r.marker = Get16(&b[6]);
  r.skip_unread = b[8];
  r.joystick = b[9];
  r.wheel = b[10];
  r.caps_lock_skip = b[11];
  return r;
}

namespace LibFileSystem {

int DefaultConfig() {
  g_Config.window_mode = 1;
  g_Config.texture_depth = 32;
  g_Config.colour_depth = 32;
  g_Config.marker = 1;
  g_Config.skip_unread = 0;
  g_Config.joystick = 1;
  g_Config.wheel = 1;
  g_Config.caps_lock_skip = 0;
  return 0;
}

int LoadConfig(const char* name) {
  std::string path = ConfigPath(name);
  host::file::File file = host::file::File::open(path, host::file::kGenericRead, host::file::kShareRead,
                                                 host::file::Disposition::OpenExisting);
  if (!file.is_open()) {
    DefaultConfig();
    return -1;
  }
  if (file.size() == static_cast<int64_t>(kFourByteFile)) {
    DefaultConfig();
    file.close();
    host::file::remove_file(path);
    return -1;
  }

  // A shorter file overwrites only the bytes it has; the rest keep their values.
  std::array<uint8_t, kConfigFileSize> bytes = EncodeConfig(g_Config);
  size_t got = 0;
  while (got < bytes.size()) {
    int64_t n = file.read(bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  file.close();
  g_Config = DecodeConfig(bytes);

  if (g_Config.marker == 1) return 0;
  host::dialog::show(nullptr, SJ("設定データが不適切です 設定を初期化します"), SJ("読み込みエラー"),
                     host::dialog::Buttons::Ok, host::dialog::Icon::Error);
  DefaultConfig();
  return -1;  // the file stays as it is until shutdown writes it
}

int WriteConfig(const char* name) {
  std::string path = ConfigPath(name);
  std::array<uint8_t, kConfigFileSize> bytes = EncodeConfig(g_Config);
  // The old file stays whole until the new one is complete on disk.
  if (host::file::write_file_atomic(path, bytes.data(), bytes.size())) return 0;

  char text[512];  // the path and the message; a longer path is cut
  std::snprintf(text, sizeof text, SJ("%sのオープンに失敗！！"), host::path::shown_cp932(path).c_str());
  host::dialog::show(nullptr, text, SJ("読み込みエラー"), host::dialog::Buttons::Ok,
                     host::dialog::Icon::Error);
  return -1;
}

int SaveConfig(int once) {
  if (once) {
    if (g_saved_once) return 0;
    g_saved_once = true;
  }
  return WriteConfig(kConfigFileName);
}

void ResetConfigState() {
  g_Config = ConfigRecord{};
  g_saved_once = false;
}

}  // namespace LibFileSystem
