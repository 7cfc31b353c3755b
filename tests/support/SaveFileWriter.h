// Fixture writer for the save file savedata_kv.dat: a whole file image with the
// default system block, slots and headers put at their offsets, written into a
// test folder whole or cut short; and the home and local time a save folder of a
// test or benchmark is made with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/support/TempDir.h"

struct SaveDataLocalTime;

namespace test {

// The system block as a first start writes it (magic, version and defaults).
SystemSave default_system_save();

class SaveFileImage {
 public:
  SaveFileImage();  // zeros with the default system block
  std::vector<uint8_t>& bytes() { return bytes_; }
  SaveFileImage& system(const SystemSave& sys);
  SaveFileImage& slot(int n, const SaveSlot& slot);
  SaveFileImage& header(int n, const SaveSlotHeader& header);
  SaveFileImage& put(size_t offset, const std::vector<uint8_t>& raw);
  SaveFileImage& truncate(size_t size);
  // Writes native_folder/savedata_kv.dat (the folder is created) and returns its path.
  std::string write(const std::string& native_folder) const;

 private:
  std::vector<uint8_t> bytes_;
};

// The slot n of a file image read back (zeros past its end).
void read_slot(const std::vector<uint8_t>& file, int n, SaveSlot* out);

// A home of its own for the save folder while it lives: HOME is a fresh folder and
// XDG_CONFIG_HOME a folder in it that does not exist, so SaveData_InitFolder makes the
// save folder below it.
class SaveHome {
 public:
  const TempDir& dir() const { return dir_; }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedEnv home_env_{"HOME", dir_.path().c_str()};
  ScopedEnv config_env_{"XDG_CONFIG_HOME", (dir_.path() + "/no-config").c_str()};
};

// The local time new saves get (for SaveData_SetLocalTimeForTest): 2024-05-06 07:08.
bool fixed_save_time(SaveDataLocalTime* out);

}  // namespace test
