// The title's manual item: the HTML manual below the install folder, opened with the
// desktop's program.
#include <cstring>
#include <string>

#include "SYSTEM/system.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"
#include "platform/LibSystem.h"
#include "screens/title/title.h"

namespace {

constexpr size_t kPathBytes = 260;

bool EndsInSeparator(const std::string& s) {
  if (s.empty()) return false;
  // A backslash can also be the trail byte of a two-byte character.
  return host::text::cp932_find_last(s, '\\') == s.size() - 1 || s.back() == '/';
}

}  // namespace

bool Title_ManualPaths(const char* install, std::string* file, std::string* folder) {
  // The registry value may come with or without its closing separator.
  std::string base = install ? install : "";
  if (!base.empty() && !EndsInSeparator(base)) base += '\\';
  char f[kPathBytes], d[kPathBytes];
  // A cut path would name another file or folder: nothing is opened then.
  if (LibSystem::FormatString(f, sizeof f, sizeof f - 1, "%smanual\\index.html", base.c_str()) < 0)
    return false;
  if (LibSystem::FormatString(d, sizeof d, sizeof d - 1, "%smanual", base.c_str()) < 0) return false;
  *file = f;
  *folder = d;
  return true;
}

void Title_OpenManual() {
  char install[kPathBytes];
  std::memset(install, 0, sizeof install);
  int status = 0;
  if (LibSystem::ReadInstallPath(&status, install, sizeof install) != 0 || status != 0) return;
  std::string file, folder;
  if (!Title_ManualPaths(install, &file, &folder)) return;
  const int restore = g_lpD3DDevice && g_nWindowMode == 0 ? 1 : 0;
  LibSystem::ShellOpen(System_GetMainWindowHandle(), 1, restore, file.c_str(), nullptr, folder.c_str());
}
