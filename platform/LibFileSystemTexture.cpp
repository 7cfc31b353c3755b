/*
 * Turns one entry of the picture archive into a texture. The index file gives the entry's offset
 * and size, and the data file is opened and the block is read whole into memory. The file handle
 * is then dropped, and the bytes go to the texture decoder of the current device. Each failure
 * returns null; the only box shown here is the one for a data file that will not open.
 */
#include "platform/LibFileSystemTexture.h"

#include <new>
#include <vector>

#include "host/os/file.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystem.h"
#include "platform/LibFileSystemInternal.h"

namespace LibFileSystem {

namespace {
const char* const kPictureIndex = "DATA\\data01.dll";
const char* const kPictureData = "DATA\\data01.gd";
}  // namespace

host::gfx::Texture* LoadTexture(int file_no, host::gfx::ImageInfo* desc, host::gfx::Pool pool,
                                host::gfx::Format format) {
  ArchiveIndexEntry entry;
  if (GetFileOffset(&entry, kPictureIndex, file_no) != 0) return nullptr;
  host::file::File file = detail::open_for_reading(kPictureData);
  if (!file.is_open()) {
    detail::open_failed_box(kPictureData);
    return nullptr;
  }
  // An index entry larger than the data file is corrupt: no allocation of its size.
  const int64_t file_size = file.size();
  if (entry.size == 0 || file_size < 0 || int64_t(entry.size) > file_size) return nullptr;
  std::vector<uint8_t> block;
  try {
    // A failed allocation is caught and becomes a null result instead of an exception leaving the
    // function.
    block.resize(entry.size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Only a failed seek or a read that yields no bytes stops here; a read that ends early at the
  // file's end keeps the bytes it got.
  if (!detail::seek_to(file, int64_t(entry.offset)) ||
      detail::read_fully(file, block.data(), block.size()) <= 0)
    return nullptr;
  // Replacing the handle with an empty File lets go of the data file before the decode.
  file = host::file::File();
  if (!g_lpD3DDevice) return nullptr;
  // The decoder refuses pictures larger than the device's maximum texture size.
  host::gfx::Texture* texture = nullptr;
  if (host::gfx::create_texture_from_memory(g_lpD3DDevice, block.data(), block.size(), 0, 0, 1, 0, format,
                                            pool, desc, &texture) != host::gfx::Result::Ok) {
    // A texture left behind by a failed create is released, so the caller never receives one.
    if (texture) texture->release();
    return nullptr;
  }
  return texture;
}

}  // namespace LibFileSystem
