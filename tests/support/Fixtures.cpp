/*
 * Writes the fixture files that tests start from and sets scoped platform hooks. config_bytes
 * packs the fields into twelve bytes that write_config stores; make_install_tree and
 * write_registry lay out folders and an INI file below a TempDir. ScopedFolderHooks fills two
 * file-level strings and points the platform hooks at functions that copy them out, and
 * ScopedBoxes swaps the dialog backend for its recorder in the same way.
 */
#include "tests/support/Fixtures.h"

#include <cstring>

#include "host/os/path.h"
#include "platform/Hooks.h"

namespace test {

std::vector<uint8_t> config_bytes(const ConfigFile& f) {
  auto put16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> out;
  // The bytes follow the field order: four 16-bit fields in bytes 0 to 7, then four single bytes
  // in 8 to 11.
  put16(out, f.window_mode);
  put16(out, f.texture_depth);
  put16(out, f.colour_depth);
  put16(out, f.marker);
  out.push_back(f.skip_unread);
  out.push_back(f.joystick);
  out.push_back(f.wheel);
  out.push_back(f.caps_lock_skip);
  return out;
}

std::string write_config(const TempDir& dir, const ConfigFile& fields, std::string_view relative) {
  return dir.write(relative, config_bytes(fields));
}

std::string write_config_bytes(const TempDir& dir, const std::vector<uint8_t>& bytes,
                               std::string_view relative) {
  return dir.write(relative, bytes);
}

std::string make_install_tree(const TempDir& dir, const InstallTree& tree) {
  // The data folder is made even when no file lands in it, so an empty DATA still exists.
  dir.mkdirs(tree.name + "/" + tree.data_dir);
  if (tree.manual)
    dir.write(tree.name + "/manual/index.html", std::string_view("<html><body>manual</body></html>\n"));
  for (const auto& [relative, bytes] : tree.files) dir.write(tree.name + "/" + relative, bytes);
  // This joins the two with '/' and adds no trailing separator.
  return dir / tree.name;
}

std::string write_registry(const TempDir& dir, const std::map<std::string, std::string>& values,
                           bool with_key) {
  std::string text;
  if (with_key) {
    text += "[SOFTWARE\\PELLAM_CORP\\TalvinOpus]\n";
    for (const auto& [name, value] : values) text += name + "=" + value + "\n";
  } else {
    // Without the key the file still exists, but it holds only an unrelated section and none of
    // the values.
    text += "[SOFTWARE\\SOMEONE_ELSE]\n";
  }
  dir.write("config/pellam/registry.ini", text);
  // The returned folder is the parent of pellam/registry.ini.
  return dir / "config";
}

namespace {
std::string g_user_folder;
std::string g_save_folder;

bool CopyOut(const std::string& folder, char* out, size_t cap) {
  // An empty folder reports failure, and so does one that would not fit together with its
  // terminator: size 9 needs a cap of 10 or more.
  if (folder.empty() || folder.size() >= cap) return false;
  // size()+1 bytes, so the terminating zero is copied too.
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}
bool UserFolder(char* out, size_t cap) { return CopyOut(g_user_folder, out, cap); }
bool SaveFolder(char* out, size_t cap) { return CopyOut(g_save_folder, out, cap); }
}  // namespace

ScopedFolderHooks::ScopedFolderHooks(std::string user_folder, std::string save_folder) {
  // Converted from native form, so the hooks hand out the platform's form of the path.
  g_user_folder = host::path::from_native(user_folder);
  g_save_folder = host::path::from_native(save_folder);
  Platform_Hooks().get_user_folder = UserFolder;
  Platform_Hooks().get_save_folder = SaveFolder;
}

ScopedFolderHooks::~ScopedFolderHooks() {
  // The hooks go back to null, not to any value they held before.
  Platform_Hooks().get_user_folder = nullptr;
  Platform_Hooks().get_save_folder = nullptr;
  g_user_folder.clear();
  g_save_folder.clear();
}

ScopedBoxes::ScopedBoxes() { host::dialog::set_backend(&record_); }
ScopedBoxes::~ScopedBoxes() { host::dialog::set_backend(nullptr); }

}  // namespace test
