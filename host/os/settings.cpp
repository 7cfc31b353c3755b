#include "host/os/settings.h"

#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/text.h"

namespace host::settings {
namespace {

constexpr std::string_view kInstallKey = "SOFTWARE\\PELLAM_CORP\\TalvinOpus";
constexpr std::string_view kInstallValue = "install";

// The folder the program was started in (native), taken before main runs: the start-up
// makes the install folder the current one, and a relative TALVIN_INSTALL_DIR is meant
// from where the program was started, each time it is read. Taken on first use, so
// that the game's words, which are built before main too, may already ask.
const std::string& StartFolder() {
  static const std::string folder = path::native_current_folder();
  return folder;
}
[[maybe_unused]] const bool g_start_folder_taken = !StartFolder().empty();

std::string FromStartFolder(const char* dir) {
  const std::string& start = StartFolder();
  if (*dir == '/' || start.empty()) return dir;
  const std::string joined = start + "/" + dir;
  char resolved[PATH_MAX];
  return ::realpath(joined.c_str(), resolved) ? std::string(resolved) : joined;
}

// Registry names ignore letter case.
using text::ascii_iequal;

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string registry_file() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    return std::string(x) + "/pellam/registry.ini";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/pellam/registry.ini";
  return std::string();
}

// A value found: the folder's name for the game (a drive when CP932 cannot hold its
// native name), or refused when it can have none.
void Found(Value& v, std::string_view native) {
  if (std::optional<std::string> cp932 = path::game_folder(native)) {
    v.found = true;
    v.text = std::move(*cp932);
  } else {
    v.refused = true;
  }
}

// registry.ini whole, or nothing with a message when it is missing (quietly) or
// cannot be taken: no regular file (a FIFO would block, a device never end),
// too large, or with a line too long to be one of ours.
std::optional<std::string> ReadRegistryFile(const std::string& file) {
  std::string text;
  const file::ReadStatus status = file::read_native_file(file, kFileMaxBytes, &text);
  if (status == file::ReadStatus::Missing) return std::nullopt;
  std::string why;
  if (status != file::ReadStatus::Ok) {
    why = file::describe(status, kFileMaxBytes);
  } else {
    for (size_t start = 0, line = 1; start < text.size(); ++line) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end - start > kLineMaxBytes) {
        why = "line " + std::to_string(line) + " is longer than " + std::to_string(kLineMaxBytes) + " bytes";
        break;
      }
      start = end + 1;
    }
    if (why.empty()) return text;
  }
  std::fprintf(stderr, "settings: %s %s; its values are not used\n", file.c_str(), why.c_str());
  return std::nullopt;
}

}  // namespace

Value read(std::string_view key, std::string_view name) {
  Value v;
  if (ascii_iequal(key, kInstallKey) && ascii_iequal(name, kInstallValue)) {
    if (const char* dir = std::getenv("TALVIN_INSTALL_DIR"); dir && *dir) {
      v.key_result = kOk;
      Found(v, FromStartFolder(dir));
      return v;
    }
  }

  const std::string file = registry_file();
  if (file.empty()) return v;
  const std::optional<std::string> contents = ReadRegistryFile(file);
  if (!contents) return v;
  std::istringstream in(*contents);

  // The file is UTF-8; the names asked for are CP932.
  const std::string key_utf8 = text::cp932_to_utf8(key);
  const std::string name_utf8 = text::cp932_to_utf8(name);
  bool in_key = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = trim(line);
    if (l.empty() || l[0] == ';' || l[0] == '#') continue;
    if (l.front() == '[') {
      in_key = l.back() == ']' && ascii_iequal(trim(l.substr(1, l.size() - 2)), key_utf8);
      if (in_key) v.key_result = kOk;
      continue;
    }
    if (!in_key) continue;
    size_t eq = l.find('=');
    if (eq == std::string_view::npos || !ascii_iequal(trim(l.substr(0, eq)), name_utf8)) continue;
    Found(v, trim(l.substr(eq + 1)));
    return v;  // the first value of that name counts
  }
  return v;
}

}  // namespace host::settings
