#include "host/os/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

#include "host/os/file.h"
#include "host/os/text.h"

namespace host::path {
namespace {

// A few hundred bytes in practice.
constexpr size_t kUserDirsMaxBytes = 64 * 1024;

bool exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

bool is_directory(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `folder` whose name equals `name` ignoring case. With several (a
// folder holding both "Data" and "DATA") the smallest name wins, so the choice does
// not depend on the directory order.
std::optional<std::string> find_folded(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view entry = e->d_name;
    // Case is folded for ASCII only; other UTF-8 characters compare as they are
    // (the game's own names are ASCII, or Japanese without case).
    if (text::ascii_iequal(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(dir);
  return best;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Positions of the characters of a CP932 string (every lead byte with its trail
// counted once), so separator tests never look at a trail byte.
template <typename F>
void for_each_char(std::string_view s, F f) {
  for (size_t i = 0; i < s.size();) {
    size_t n = text::cp932_char_length(s, i);
    f(i, n);
    i += n;
  }
}

size_t last_separator(std::string_view s) {
  size_t found = std::string_view::npos;
  for_each_char(s, [&](size_t i, size_t n) {
    if (n == 1 && is_sep(s[i])) found = i;
  });
  return found;
}

bool ends_with_separator(std::string_view s) {
  size_t last = last_separator(s);
  return last != std::string_view::npos && last + 1 == s.size();
}

std::optional<std::string> user_dirs_documents(const std::string& home) {
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    config = x;
  else
    config = home + "/.config";
  // Read only when it is a regular file of sane size: a FIFO in its place would
  // block the start-up, a device never end it. Otherwise it counts as missing.
  std::string text;
  if (file::read_native_file(config + "/user-dirs.dirs", kUserDirsMaxBytes, &text) != file::ReadStatus::Ok)
    return std::nullopt;
  std::istringstream in(text);
  std::string line;
  std::optional<std::string> value;
  const std::string_view key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string v = line.substr(start + key.size());
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // The file allows "$HOME/..." or an absolute path, nothing else.
    if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/'))
      v = home + v.substr(5);
    else if (v.empty() || v.front() != '/')
      continue;
    value = v;  // the last assignment counts, as when the file is sourced
  }
  return value;
}

// The drives given so far: letter 'D' + i stands for folders[i] (native, absolute,
// no trailing '/'). Read by every path conversion, on any thread.
constexpr char kFirstDrive = 'D';
constexpr size_t kDriveCount = 'Z' - kFirstDrive + 1;
// The drives are made on first use: the game's words are built before main, and the
// documents folder they ask for may need a drive before this file's statics exist.
struct DriveTable {
  std::mutex mutex;
  std::array<std::string, kDriveCount> folders;
};
DriveTable& Drives() {
  static DriveTable table;
  return table;
}

std::optional<std::string> drive_of(char letter) {
  const char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  if (upper < kFirstDrive || upper > 'Z') return std::nullopt;
  std::lock_guard<std::mutex> lock(Drives().mutex);
  const std::string& folder = Drives().folders[static_cast<size_t>(upper - kFirstDrive)];
  if (folder.empty()) return std::nullopt;
  return folder;
}

// The steps of a '/'-separated path: "." and empty steps passed over, ".." one step
// back, never above the first.
std::vector<std::string_view> Steps(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// An absolute native path without "." and ".." steps, doubled '/' or a trailing '/'.
std::string absolute_native(std::string_view native) {
  std::string joined;
  if (!native.empty() && native.front() == '/') {
    joined = std::string(native);
  } else {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
      if (errno != ERANGE) return std::string();
      buf.resize(buf.size() * 2);
    }
    joined = std::string(buf.data()) + "/" + std::string(native);
  }
  std::string out;
  for (std::string_view part : Steps(joined)) out.append("/").append(part);
  return out.empty() ? std::string("/") : out;
}

// The steps of a path below a drive, as Windows takes them: "." is passed over and
// ".." goes one step back, never above the drive's folder. UTF-8 with '/' separators.
std::string below_drive(std::string_view utf8) {
  std::string out;
  for (std::string_view part : Steps(utf8)) {
    if (!out.empty()) out += '/';
    out.append(part);
  }
  return out;
}

// A game path in UTF-8 with every separator '/'. The text is converted first and '\'
// replaced afterwards, so a CP932 trail byte 0x5C is never taken for a separator.
std::string slashed_utf8(std::string_view cp932_path) {
  std::string utf8 = text::cp932_to_utf8(cp932_path);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return utf8;
}

// A path on a drive given so far ("D:" then the rest, utf8 as slashed_utf8 makes it):
// the drive's folder followed by the steps below it, a trailing '/' kept, and in
// *folder_end the length of the folder's part. Nothing for any other path.
std::optional<std::string> on_drive(std::string_view utf8, size_t* folder_end) {
  if (utf8.size() < 2 || utf8[1] != ':') return std::nullopt;
  std::optional<std::string> folder = drive_of(utf8[0]);
  if (!folder) return std::nullopt;
  *folder_end = folder->size();
  const bool trailing = utf8.size() > 2 && utf8.back() == '/';
  std::string below = below_drive(utf8.substr(2));
  if (below.empty()) return trailing ? *folder + "/" : *folder;
  if (trailing) below += '/';
  return *folder + "/" + below;
}

bool on_a_drive(std::string_view cp932_path) {
  // A drive letter is ASCII, never a lead byte.
  return cp932_path.size() >= 2 && cp932_path[1] == ':' && drive_of(cp932_path[0]);
}

// The path with every separator written '/'; a trail byte 0x5C stays.
std::string with_slashes(std::string_view cp932_path) {
  std::string out(cp932_path);
  for_each_char(cp932_path, [&](size_t i, size_t n) {
    if (n == 1 && out[i] == '\\') out[i] = '/';
  });
  return out;
}

}  // namespace

std::string to_native(std::string_view cp932_path) {
  std::string utf8 = slashed_utf8(cp932_path);

  // A drive stands for its folder: what follows it is looked up below that folder.
  std::string out;
  size_t folder_end = 0;
  if (std::optional<std::string> native = on_drive(utf8, &folder_end)) {
    if (native->size() <= folder_end + 1) return *native;  // the folder itself
    out = native->substr(0, folder_end + 1);
    utf8 = native->substr(folder_end + 1);
  }

  out.reserve(out.size() + utf8.size());
  bool resolving = true;  // false once a component matched nothing
  size_t i = 0;
  while (i <= utf8.size()) {
    size_t end = utf8.find('/', i);
    if (end == std::string::npos) end = utf8.size();
    std::string_view comp(utf8.data() + i, end - i);
    if (resolving && !comp.empty() && comp != "." && comp != ".." && !exists(out + std::string(comp))) {
      if (auto found = find_folded(out, comp)) {
        out += *found;
      } else {
        out += comp;
        resolving = false;  // nothing below a missing folder can exist
      }
    } else {
      out += comp;
    }
    if (end == utf8.size()) break;
    out += '/';
    i = end + 1;
  }
  return out;
}

std::string from_native(std::string_view native_path) { return text::utf8_to_cp932(native_path); }

std::optional<std::string> from_native_exact(std::string_view native_path) {
  if (native_path.find('\\') != std::string_view::npos) return std::nullopt;
  return text::utf8_to_cp932_exact(native_path);
}

std::optional<std::string> game_folder(std::string_view native_folder) {
  if (std::optional<std::string> exact = from_native_exact(native_folder)) return exact;
  const std::string folder = absolute_native(native_folder);
  if (folder.empty() || folder.size() > kDriveFolderMax) return std::nullopt;
  std::lock_guard<std::mutex> lock(Drives().mutex);
  const auto root = [](size_t drive) {
    return std::string{static_cast<char>(kFirstDrive + drive), ':', '\\'};
  };
  for (size_t i = 0; i < kDriveCount; ++i)
    if (Drives().folders[i] == folder) return root(i);
  for (size_t i = 0; i < kDriveCount; ++i) {
    if (!Drives().folders[i].empty()) continue;
    Drives().folders[i] = folder;
    return root(i);
  }
  return std::nullopt;  // every drive is taken
}

std::optional<std::string> game_path(std::string_view native_path) {
  // The drive with the longest folder that holds the path: a folder mapped inside
  // another's wins.
  const std::string native = native_path.empty() || native_path.front() != '/' ? std::string(native_path)
                                                                               : absolute_native(native_path);
  size_t best = kDriveCount, best_length = 0;
  {
    std::lock_guard<std::mutex> lock(Drives().mutex);
    for (size_t i = 0; i < kDriveCount; ++i) {
      const std::string& folder = Drives().folders[i];
      if (folder.empty() || folder.size() <= best_length) continue;
      const bool inside = native.compare(0, folder.size(), folder) == 0 &&
                          (native.size() == folder.size() || native[folder.size()] == '/' || folder == "/");
      if (inside) best = i, best_length = folder.size();
    }
  }
  if (best == kDriveCount) return from_native_exact(native_path);
  const std::string drive{static_cast<char>(kFirstDrive + best), ':', '\\'};
  const std::string_view rest = std::string_view(native).substr(std::min(native.size(), best_length + 1));
  std::optional<std::string> below = from_native_exact(rest);
  if (!below) return std::nullopt;
  for (char& c : *below)
    if (c == '/') c = '\\';  // a '/' is never a trail byte
  return drive + *below;
}

std::optional<std::string> drive_folder(char letter) { return drive_of(letter); }

void clear_drives_for_test() {
  std::lock_guard<std::mutex> lock(Drives().mutex);
  Drives().folders.fill(std::string());
}

std::string program_file(bool* refused) {
  if (refused) *refused = false;
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) {
      const std::string native(buf.data(), static_cast<size_t>(n));
      // The program's folder is the install folder's stand-in: it gets a drive when
      // its name needs one, and the file is named below it.
      const size_t slash = native.rfind('/');
      std::optional<std::string> file;
      if (slash != std::string::npos && slash > 0 && !from_native_exact(native.substr(0, slash)))
        if (game_folder(native.substr(0, slash))) file = game_path(native);
      if (!file) file = from_native_exact(native);
      if (!file && refused) *refused = true;
      return file ? *file : std::string();
    }
    buf.resize(buf.size() * 2);
  }
}

std::string program_folder(bool* refused) {
  std::string file = program_file(refused);
  if (file.size() >= 3 && file[1] == ':' && file[2] == '\\') {
    return remove_file_spec(file);  // a drive's root keeps its separator: "D:\\"
  }
  size_t slash = file.rfind('/');  // CP932 trail bytes are never '/'
  if (slash == std::string::npos) return std::string();
  return file.substr(0, slash == 0 ? 1 : slash);
}

std::string native_current_folder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

std::string current_folder() {
  const std::string native = native_current_folder();
  if (native.empty()) return std::string();
  if (std::optional<std::string> game = game_path(native)) return *game;
  return from_native(native);
}

bool set_current_folder(std::string_view cp932_path) { return ::chdir(to_native(cp932_path).c_str()) == 0; }

std::optional<std::string> documents_folder(bool* refused) {
  if (refused) *refused = false;
  const char* home_env = std::getenv("HOME");
  if (!home_env || !*home_env) return std::nullopt;
  std::string home = home_env;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // A folder that is named but does not exist is passed over, like a missing one.
  std::string chosen = home;
  if (auto docs = user_dirs_documents(home); docs && is_directory(*docs))
    chosen = *docs;
  else if (std::string docs = home + "/Documents"; is_directory(docs))
    chosen = docs;
  std::optional<std::string> folder = game_folder(chosen);
  if (!folder && refused) *refused = true;
  return folder;
}

std::string shown(std::string_view cp932_path) {
  const std::string utf8 = slashed_utf8(cp932_path);
  size_t folder_end = 0;
  std::optional<std::string> native = on_drive(utf8, &folder_end);
  if (!native) return utf8;
  if (native->size() == folder_end + 1) native->pop_back();  // the drive's root is its folder
  return *native;
}

std::string shown_cp932(std::string_view cp932_path) {
  // Only a drive needs the detour through UTF-8; any other path keeps its bytes.
  return on_a_drive(cp932_path) ? text::utf8_to_cp932(shown(cp932_path)) : with_slashes(cp932_path);
}

bool is_separator_at(std::string_view s, size_t i) {
  if (i >= s.size()) return false;
  bool sep = false;
  for_each_char(s, [&](size_t at, size_t n) {
    if (at == i) sep = n == 1 && is_sep(s[at]);
  });
  return sep;
}

std::string append(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  size_t skip = 0;
  while (skip < b.size() && is_sep(b[skip])) ++skip;  // a leading byte is never a trail
  if (!ends_with_separator(a)) out += skip > 0 ? b[0] : '\\';
  out.append(b.substr(skip));
  return out;
}

std::string remove_file_spec(std::string_view p, bool* removed) {
  // The cut point: the last separator, but never inside a root ("\", "\\", "C:",
  // "C:\"): a root stays, and "C:\x" or "\x" keep it whole.
  size_t spec = 0;
  size_t skip = 0;  // characters before this belong to the root
  if (skip < p.size() && is_sep(p[skip])) spec = ++skip;
  if (skip < p.size() && is_sep(p[skip])) spec = ++skip;
  for_each_char(p, [&](size_t at, size_t n) {
    if (at < skip || n != 1) return;
    if (is_sep(p[at])) {
      spec = at;
    } else if (p[at] == ':') {
      spec = at + 1;
      if (spec < p.size() && is_sep(p[spec])) ++spec;
      skip = spec;
    }
  });
  bool cut = spec < p.size();
  if (removed) *removed = cut;
  return std::string(p.substr(0, spec < p.size() ? spec : p.size()));
}

std::string_view file_name(std::string_view p) {
  size_t last = last_separator(p);
  return last == std::string_view::npos ? p : p.substr(last + 1);
}

}  // namespace host::path
