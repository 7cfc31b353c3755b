// The picture reader of the archive file system: a picture of archive 01 decoded
// straight into a texture. Kept apart from LibFileSystem.h so that the archive
// reader itself needs no graphics.
#pragma once
#include "host/gfx/device.h"

namespace LibFileSystem {

// Picture file_no of DATA\data01 as a texture of the picture's own size in `format`
// and `pool`, one level; *desc receives the picture's size and format. Null when the
// entry cannot be read (the index and open boxes are shown), when there is no device,
// or when the picture cannot be decoded or is larger than the device allows (no box).
host::gfx::Texture* LoadTexture(int file_no, host::gfx::ImageInfo* desc, host::gfx::Pool pool,
                                host::gfx::Format format);

}  // namespace LibFileSystem
