// The stand-in for the registry: one read-only store of string values under keys.
// TALVIN_INSTALL_DIR answers the install value directly; otherwise the values live
// in $XDG_CONFIG_HOME/pellam/registry.ini (~/.config when unset), as
//   [SOFTWARE\PELLAM_CORP\TalvinOpus]
//   install=/opt/talvin/
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace host::settings {

enum : uint32_t { kOk = 0, kKeyMissing = 2 };

struct Value {
  uint32_t key_result = kKeyMissing;  // kOk when the key exists
  bool found = false;                 // the value exists under the key
  std::string text;                   // CP932
  // The value exists, but as a native path it gets no name in the game's form
  // (path::game_folder: too long for a drive of its own): found stays false and
  // text empty, and the caller must not put another path in its place.
  bool refused = false;
};

// Looks up value `name` under `key` (the key path of the local-machine hive). The
// values are native paths (the install folder), each given to the game as
// path::game_folder names it (exactly, or as a drive) or refused.
// registry.ini is read only when it is a regular file within kFileMaxBytes whose lines
// are within kLineMaxBytes; otherwise a message on stderr says why, and no key exists.
Value read(std::string_view key, std::string_view name);

constexpr size_t kFileMaxBytes = 64 * 1024;
constexpr size_t kLineMaxBytes = 4096;

}  // namespace host::settings
