// Fixture writers for configuration files, install trees and the registry stand-in,
// plus scoped settings of the platform's hooks and message boxes for one test.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/os/dialog.h"
#include "tests/support/TempDir.h"

namespace test {

// The configuration file's fields, defaults as the game writes them.
struct ConfigFile {
  uint16_t window_mode = 1;
  uint16_t texture_depth = 32;
  uint16_t colour_depth = 32;
  uint16_t marker = 1;
  uint8_t skip_unread = 0;
  uint8_t joystick = 1;
  uint8_t wheel = 1;
  uint8_t caps_lock_skip = 0;
};

// The 12 little-endian bytes of the file, written field by field.
std::vector<uint8_t> config_bytes(const ConfigFile& fields);
// Writes dir/relative (default name talvin_kv_cfg.dat) and returns its native path.
std::string write_config(const TempDir& dir, const ConfigFile& fields,
                         std::string_view relative = "talvin_kv_cfg.dat");
std::string write_config_bytes(const TempDir& dir, const std::vector<uint8_t>& bytes,
                               std::string_view relative = "talvin_kv_cfg.dat");

// An install folder as the game expects it below dir: <name>/DATA (spelt as data_dir
// says, to exercise case-insensitive lookups), <name>/manual/index.html when asked,
// and any further files (paths relative to the install folder, '/' separated).
struct InstallTree {
  std::string name = "install";
  std::string data_dir = "DATA";
  bool manual = true;
  std::map<std::string, std::vector<uint8_t>> files;
};
// Builds the tree and returns the install folder's native path (no trailing '/').
std::string make_install_tree(const TempDir& dir, const InstallTree& tree);

// Writes the registry stand-in dir/<config>/pellam/registry.ini with the given
// values under the game's key (no key section at all when `with_key` is false) and
// returns the folder to use as XDG_CONFIG_HOME.
std::string write_registry(const TempDir& dir, const std::map<std::string, std::string>& values,
                           bool with_key = true);

// Points the platform's per-user and save folder hooks at native folders (given as
// CP932 paths to the platform) for the life of the object; an empty string makes
// the hook report "not known".
class ScopedFolderHooks {
 public:
  ScopedFolderHooks(std::string user_folder, std::string save_folder);
  ~ScopedFolderHooks();
  ScopedFolderHooks(const ScopedFolderHooks&) = delete;
  ScopedFolderHooks& operator=(const ScopedFolderHooks&) = delete;
};

// Records every message box shown while it lives.
class ScopedBoxes {
 public:
  ScopedBoxes();
  ~ScopedBoxes();
  ScopedBoxes(const ScopedBoxes&) = delete;
  ScopedBoxes& operator=(const ScopedBoxes&) = delete;
  host::dialog::RecordBackend& record() { return record_; }
  host::dialog::RecordBackend* operator->() { return &record_; }

 private:
  host::dialog::RecordBackend record_;
};

}  // namespace test
