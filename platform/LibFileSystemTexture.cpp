#include "platform/LibFileSystemTexture.h"

#include <cstdio>
#include <new>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystem.h"

namespace LibFileSystem {

namespace {
const char* const kPictureIndex = "DATA\\data01.dll";
const char* const kPictureData = "DATA\\data01.gd";
}  // namespace

host::gfx::Texture* LoadTexture(int file_no, host::gfx::ImageInfo* desc, host::gfx::Pool pool,
                                host::gfx::Format format) {
  ArchiveIndexEntry entry;
  if (GetFileOffset(&entry, kPictureIndex, file_no) != 0) return nullptr;
  host::file::File file =
      host::file::File::open(kPictureData, host::file::kGenericRead, host::file::kShareRead,
                             host::file::Disposition::OpenExisting);
  if (!file.is_open()) {
    char text[256];
    std::snprintf(text, sizeof text, SJ("%sのオープンに失敗！！"), kPictureData);
    host::dialog::show(nullptr, text, SJ("読み込みエラー"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Error);
    return nullptr;
  }
  // An index entry larger than the data file is corrupt: no allocation of its size.
  const int64_t file_size = file.size();
  if (entry.size == 0 || file_size < 0 || int64_t(entry.size) > file_size) return nullptr;
  std::vector<uint8_t> block;
  try {
    block.resize(entry.size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (file.seek(int64_t(entry.offset), host::file::Origin::Begin) != int64_t(entry.offset))
    return nullptr;
  size_t done = 0;
  while (done < block.size()) {
    const int64_t got = file.read(block.data() + done, block.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  file = host::file::File();
  if (done == 0) return nullptr;
  if (!g_lpD3DDevice) return nullptr;
  // The decoder refuses pictures larger than the device's maximum texture size.
  host::gfx::Texture* texture = nullptr;
  if (host::gfx::create_texture_from_memory(g_lpD3DDevice, block.data(), block.size(), 0, 0, 1,
                                            0, format, pool, desc, &texture) !=
      host::gfx::Result::Ok) {
    if (texture) texture->release();
    return nullptr;
  }
  return texture;
}

}  // namespace LibFileSystem
