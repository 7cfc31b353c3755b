// Feeds arbitrary bytes to the picture decoder (PNG, JPEG, BMP/DIB, TGA).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::gfx::Picture pic;
  const bool ok = host::gfx::decode_picture(data, size, &pic);
  // A success always describes a complete picture within the limits; a failure leaves
  // nothing behind.
  if (ok) {
    if (pic.width == 0 || pic.height == 0 || pic.width > host::gfx::kMaxPictureSide ||
        pic.height > host::gfx::kMaxPictureSide || pic.argb.size() != size_t{pic.width} * pic.height ||
        (pic.source_format != 21 && pic.source_format != 22))
      std::abort();
  } else if (pic.width || pic.height || !pic.argb.empty()) {
    std::abort();
  }
  return 0;
}
