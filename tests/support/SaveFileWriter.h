// Fixture writer for the save file savedata_kv.dat: a whole file image with the
// default system block, slots and headers put at their offsets, written into a
// test folder whole or cut short.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SYSTEM/save_records.h"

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

}  // namespace test
