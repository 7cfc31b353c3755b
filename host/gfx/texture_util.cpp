// Texture creation from a picture in memory, on top of the picture decoder.
#include <cstdio>
#include <cstring>

#include "host/gfx/device.h"
#include "host/gfx/image.h"

namespace host::gfx {

Result create_texture_from_memory(Device* dev, const void* data, size_t size, uint32_t width, uint32_t height,
                                  uint32_t levels, uint32_t usage, Format format, Pool pool, ImageInfo* info,
                                  Texture** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (!dev || !data || size == 0) return Result::InvalidCall;
  Picture pic;
  if (!decode_picture(data, size, &pic) || pic.width == 0 || pic.height == 0 ||
      pic.argb.size() != static_cast<size_t>(pic.width) * pic.height)
    return Result::InvalidCall;
  // Sizes stay exact: nothing is enlarged or stretched, so a different request fails.
  if ((width && width != pic.width) || (height && height != pic.height)) return Result::InvalidCall;
  uint32_t max = dev->caps().max_texture_size;
  if (pic.width > max || pic.height > max) {
    std::fprintf(stderr, "gfx: picture of %ux%u refused: larger than the device maximum %u\n", pic.width,
                 pic.height, max);
    return Result::InvalidCall;
  }
  Format pic_format =
      pic.source_format == static_cast<uint32_t>(Format::A8R8G8B8) ? Format::A8R8G8B8 : Format::X8R8G8B8;
  if (info) *info = {pic.width, pic.height, pic_format};
  if (format == Format::Unknown) format = pic_format;
  Texture* tex = nullptr;
  Result r =
      create_texture_util(dev, pic.width, pic.height, levels == 0 ? 1 : levels, usage, format, pool, &tex);
  if (r != Result::Ok) return r;
  // Level 0 only: the point-filtered lower levels are not used by anything.
  Surface* s = tex->level(0);
  for (uint32_t y = 0; y < pic.height; ++y)
    from_argb8(s->desc().format, pic.argb.data() + static_cast<size_t>(y) * pic.width,
               s->bits() + static_cast<size_t>(y) * s->pitch(), pic.width);
  s->touch();
  *out = tex;
  return Result::Ok;
}

}  // namespace host::gfx
