// Where the game is installed (the folder with the voice archive and the data folder),
// and the calls the platform makes up into the core.
#include <cstdio>
#include <string>

#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "platform/LibSystem.h"

namespace {

void QuitBox(const char* text) {
  host::dialog::show(nullptr, text, SJ("ゲームの終了確認"), host::dialog::Buttons::Ok,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

std::string g_failure;

// A folder as the failure names it (UTF-8): the folder the user has, not the game's
// drive for it.
std::string Named(const std::string& folder) {
  return folder.empty() ? std::string("(none)") : host::path::shown(folder);
}

bool HasVoiceArchive(const std::string& folder) {
  return host::file::attributes(host::path::append(folder, "DATA\\data04.gd")) != host::file::Attr::Missing;
}

// The voice paths have fixed room; a path that does not fit would name another file.
bool StorePath(char (&slot)[SYSTEM_PATH_MAX], const std::string& a, const char* b) {
  const int n = std::snprintf(slot, sizeof slot, "%s%s", a.c_str(), b);
  if (n >= 0 && static_cast<size_t>(n) < sizeof slot) return true;
  slot[0] = '\0';
  return false;
}

}  // namespace

int System_InitInstallPaths() {
  GameSystem& s = g_System;
  char registry[SYSTEM_PATH_MAX] = "";
  int status = 0;
  LibSystem::ReadInstallPath(&status, registry, sizeof registry);
  const std::string install = registry;
  bool program_refused = false;
  const std::string program = host::path::program_folder(&program_refused);
  StorePath(s.voice_paths[2], program, "");

  // A folder the game can have no name for (its path too long even for a drive of
  // its own) or whose name would have to be cut is refused with the install folder's
  // box: the program folder must not stand in for a registry value it cannot read.
  g_failure.clear();
  const auto too_long = [](const std::string& which) {
    APP_LOG(0, "install folder path too long: %s\n", host::text::utf8_to_cp932(which).c_str());
    g_failure = "the install folder's path is too long: " + which;
    QuitBox(SJ("ゲームのインストール先が見つかりません。"));
    return 0;
  };
  if (status == LibSystem::kInstallPathTooLong)
    return too_long("the registry's value has more than " + std::to_string(sizeof registry - 1) + " bytes");
  if (status == LibSystem::kInstallPathRefused)
    return too_long("the registry's value is too long a native path to be given a drive");

  std::string folder;
  if (!install.empty() && HasVoiceArchive(install))
    folder = install;
  else if (program_refused)
    return too_long("the program's folder is too long a native path to be given a drive");
  else if (!program.empty() && HasVoiceArchive(program))
    folder = program;
  if (folder.empty()) {
    g_failure = "no DATA/data04.gd in the install folder " + Named(install) +
                " nor in the program's folder " + Named(program);
    QuitBox(SJ("レジストリキーが壊れてます"));
    return 0;
  }

  APP_LOG(1, "no registry. use current [%s]\n", host::path::shown_cp932(folder).c_str());
  host::path::set_current_folder(folder);
  const std::string data = host::path::append(folder, "DATA\\");
  if (!StorePath(s.voice_paths[0], data, "data04.gd") || !StorePath(s.voice_paths[1], data, "data04.dll")) {
    APP_LOG(0, "install folder path too long: %s\n", host::path::shown_cp932(folder).c_str());
    g_failure = "the install folder's path is too long: " + Named(folder);
    QuitBox(SJ("ゲームのインストール先が見つかりません。"));
    return 0;
  }

  if (host::file::attributes(host::path::append(folder, "data")) == host::file::Attr::Directory) {
    host::path::set_current_folder(folder);
    return 1;
  }
  g_failure = "the install folder " + Named(folder) + " has no folder data";
  QuitBox(SJ("ゲームのインストール先が見つかりません。"));
  return 0;
}

const std::string& System_InstallFailure() { return g_failure; }

void System_InstallPlatformHooks() {
  PlatformHooks& hooks = Platform_Hooks();
  hooks.voice_data_path = [] { return System_GetVoicePath(0); };
  hooks.voice_index_path = [] { return System_GetVoicePath(1); };
  // The message pump asks whether to sleep between passes.
  hooks.is_skip_mode = [] { return static_cast<int>(System_IsSkipMode()); };
  hooks.game_pointer = [] { return static_cast<const int32_t*>(g_System.mouse); };
}
