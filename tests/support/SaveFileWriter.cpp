/*
 * Builds a save file image in memory and writes it to a folder. The constructor makes
 * SAVE_FILE_SIZE zero bytes with the default system block at offset 0; system, slot, header and
 * put overwrite bytes and return the image so that calls chain, truncate shortens it, and write
 * stores it whole. read_slot copies a slot back out of file bytes.
 */
#include "tests/support/SaveFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SYSTEM/system_savedata.h"

namespace test {

bool fixed_save_time(SaveDataLocalTime* out) {
  *out = {2024, 5, 6, 7, 8};
  return true;
}

SystemSave default_system_save() {
  SystemSave sys{};
  sys.font_smoothing = 1;
  sys.text_shadow = 1;
  sys.text_speed = 4;
  sys.se_volume = 191;
  sys.voice_volume = 255;
  sys.bgm_volume = 191;
  sys.magic = SYSTEM_SAVE_MAGIC;
  sys.version = SYSTEM_SAVE_VERSION;
  return sys;
}

SaveFileImage::SaveFileImage() : bytes_(SAVE_FILE_SIZE, 0) { system(default_system_save()); }

SaveFileImage& SaveFileImage::system(const SystemSave& sys) {
  // A raw struct copy: the bytes are the struct's in-memory layout, padding included.
  std::memcpy(bytes_.data(), &sys, sizeof sys);
  return *this;
}

SaveFileImage& SaveFileImage::slot(int n, const SaveSlot& slot) {
  // Precondition: the slot at n's offset must fit inside the current image, which truncate may
  // have shortened.
  std::memcpy(bytes_.data() + SaveSlotOffset(n), &slot, sizeof slot);
  return *this;
}

SaveFileImage& SaveFileImage::header(int n, const SaveSlotHeader& header) {
  std::memcpy(bytes_.data() + SaveHeaderOffset(n), &header, sizeof header);
  return *this;
}

SaveFileImage& SaveFileImage::put(size_t offset, const std::vector<uint8_t>& raw) {
  // Grows the image when raw reaches past its end, so bytes can be added beyond a whole file.
  if (bytes_.size() < offset + raw.size()) bytes_.resize(offset + raw.size());
  std::copy(raw.begin(), raw.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  return *this;
}

SaveFileImage& SaveFileImage::truncate(size_t size) {
  // Only shortens: a size past the end leaves the image unchanged.
  bytes_.resize(std::min(size, bytes_.size()));
  return *this;
}

std::string SaveFileImage::write(const std::string& native_folder) const {
  std::filesystem::create_directories(native_folder);
  const std::string path = native_folder + "/savedata_kv.dat";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  return path;
}

void read_slot(const std::vector<uint8_t>& file, int n, SaveSlot* out) {
  // Zeroed first, so the part of the slot beyond a short file reads as 0.
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  const size_t at = SaveSlotOffset(n);
  // Copies only the bytes the file holds from the slot's offset onward.
  if (file.size() > at) std::memcpy(out, file.data() + at, std::min(sizeof *out, file.size() - at));
}

}  // namespace test
