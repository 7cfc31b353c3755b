// Picture decoding from memory. PNG and JPEG go through libpng and libjpeg; BMP/DIB and TGA
// are simple enough to read here. Every size taken from a file is checked against the data
// before it is used, and a picture beyond kMaxPictureSide on either side is refused before
// any pixel memory is allocated.
#include "host/gfx/image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace host::gfx {
namespace {

// Every decoder sets Picture::source_format to one of these two values: the A8 one when the
// picture carries alpha, the X8 one otherwise.
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr uint32_t kFormatX8R8G8B8 = 22;

// Packs four channels, alpha in the top byte. Each argument must be 0..255 or it spills into the
// next channel; argb(255, 1, 2, 3) is 0xFF010203.
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Takes 64-bit sides so callers can pass signed BMP or 32-bit PNG sizes without truncation; a zero
// side is refused like an oversized one.
bool side_ok(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

// Little-endian reads; each caller has checked that the bytes lie inside the data.
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Widens a channel of `bits` bits (1..8) to 8 bits by bit replication, so the maximum maps
// to 255 and 0 to 0.
uint32_t widen(uint32_t v, unsigned bits) {
  // The input must already fit in `bits` bits. Wider channels simply keep their low byte.
  if (bits >= 8) return v & 0xFF;
  uint32_t out = 0;
  // The value is repeated from the top bit downward until the byte is filled. For 5 bits and v =
  // 22: 22 << 3 = 176, then 22 >> 2 = 5, giving 181. For v = 31 this gives 248 | 7 = 255.
  int shift = 8 - static_cast<int>(bits);
  for (; shift > -static_cast<int>(bits); shift -= static_cast<int>(bits))
    out |= shift >= 0 ? v << shift : v >> -shift;
  return out & 0xFF;
}

// ---------------------------------------------------------------- PNG

struct PngSource {
  // A read cursor over the in-memory file; pos never exceeds size.
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Comparing len with size - pos cannot overflow because pos <= size. A short read calls png_error,
// which reaches png_fail and makes decode_png return false.
void png_read_mem(png_structp png, png_bytep dst, size_t len) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (len > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(dst, src->data + src->pos, len);
  src->pos += len;
}

// libpng requires the error handler not to return, so it jumps back to the setjmp in decode_png.
// Warnings are dropped by png_quiet.
[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// Everything that changes after setjmp lives here, outside the frame longjmp unwinds.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> rgba;  // interlaced pictures only: the whole picture
  std::vector<uint8_t> row;
  std::vector<png_bytep> rows;
  // Frees both libpng structs however decode_png ends, including after the long jump.
  ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The order is fixed: the read function, then the limits, then the header, then the transforms,
// then png_read_update_info, then the rows.
bool decode_png(const uint8_t* data, size_t size, Picture* out) {
  PngState st;
  PngSource src{data, size, 0};
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  if (!st.info) return false;
  // Any libpng error from here on resumes here and returns false; the destructor of st then
  // releases everything.
  if (setjmp(png_jmpbuf(st.png))) return false;

  png_set_read_fn(st.png, &src, png_read_mem);
  // libpng itself refuses a header larger than the limit while reading the info.
  png_set_user_limits(st.png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(st.png, st.info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(st.png, st.info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
  if (!side_ok(w, h)) return false;
  // Taken from the header before the transforms, because png_set_expand turns tRNS into a real
  // alpha channel and the transforms add filler.
  const bool alpha = (color & PNG_COLOR_MASK_ALPHA) || png_get_valid(st.png, st.info, PNG_INFO_tRNS);

  // Everything becomes 8-bit RGBA.
  png_set_expand(st.png);  // palette -> RGB, gray < 8 bits -> 8, tRNS -> alpha
  // Reduces 16-bit channels to 8 bits, so each pixel is exactly 4 bytes once the filler is added.
  png_set_scale_16(st.png);
  png_set_gray_to_rgb(st.png);
  // Pictures without alpha get an opaque alpha byte after RGB, so every row is laid out as RGBA.
  if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(st.png, st.info, PNG_INFO_tRNS))
    png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  // Returns the number of passes: 1 for a non-interlaced file, more for Adam7.
  const int passes = png_set_interlace_handling(st.png);
  png_read_update_info(st.png, st.info);
  // Confirms the transforms really produced 4 bytes per pixel; any other layout is refused rather
  // than misread.
  if (png_get_rowbytes(st.png, st.info) != size_t{w} * 4) return false;

  out->width = w;
  out->height = h;
  out->source_format = alpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8;
  // reserve only maps the memory; pages are touched as rows really arrive, so a
  // truncated file claiming a huge picture costs little.
  out->argb.reserve(size_t{w} * h);
  // libpng delivers R, G, B, A. Bytes 10, 20, 30, 255 become 0xFF0A141E.
  auto emit = [&](const uint8_t* p) {
    for (png_uint_32 x = 0; x < w; ++x, p += 4) out->argb.push_back(argb(p[3], p[0], p[1], p[2]));
  };
  // Non-interlaced pictures are streamed through one reused row buffer.
  if (passes == 1) {
    st.row.resize(size_t{w} * 4);
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(st.png, st.row.data(), nullptr);
      emit(st.row.data());
    }
  } else {
    // Interlaced passes revisit every row, so the whole RGBA image is held at once. Its size is
    // bounded by the side checks above.
    st.rgba.resize(size_t{w} * h * 4);
    st.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) st.rows[y] = st.rgba.data() + size_t{y} * w * 4;
    png_read_image(st.png, st.rows.data());
    for (png_uint_32 y = 0; y < h; ++y) emit(st.rows[y]);
  }
  // The chunks after the image data are not needed: a file cut after its last row still
  // gives the whole picture.
  return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
  // cinfo->err points at mgr, and the handlers cast it back to JpegError. That is only valid while
  // mgr is the first member.
  jpeg_error_mgr mgr;  // first, so the library's pointer is ours too
  std::jmp_buf jump;
  bool truncated = false;
};

// Replaces libjpeg's default error_exit, which would end the process, with a jump back to
// decode_jpeg.
[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// libjpeg pads a truncated file with gray and only warns; such a picture is refused here,
// as a truncated PNG is. Other warnings (stray bytes between markers) are tolerated.
void jpeg_message(j_common_ptr cinfo, int level) {
  // A negative level is a warning in libjpeg. Only the end-of-file warning marks the picture as
  // truncated.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
}

struct JpegState {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  // jpeg_create_decompress may itself fail and jump; the flag keeps the destructor from destroying
  // a struct that was never created.
  bool created = false;
  std::vector<uint8_t> row;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

bool decode_jpeg(const uint8_t* data, size_t size, Picture* out) {
  JpegState st;
  st.cinfo.err = jpeg_std_error(&st.err.mgr);
  st.err.mgr.error_exit = jpeg_fail;
  st.err.mgr.emit_message = jpeg_message;
  // Every later library error lands here and returns false; st is still destroyed normally.
  if (setjmp(st.err.jump)) return false;
  jpeg_create_decompress(&st.cinfo);
  st.created = true;
  // Bounds libjpeg's own working memory (progressive pictures keep all coefficients).
  st.cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&st.cinfo, data, static_cast<unsigned long>(size));
  // With TRUE, a stream holding only tables is reported as an error instead of returning a header.
  if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // Checked before jpeg_start_decompress, which allocates working buffers sized from these values.
  if (!side_ok(st.cinfo.image_width, st.cinfo.image_height)) return false;

  bool cmyk = false;
  // Gray stays at one component. CMYK and YCCK are both output as CMYK with 4 components, and
  // everything else as RGB.
  switch (st.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: st.cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK:
      st.cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default: st.cinfo.out_color_space = JCS_RGB; break;
  }
  jpeg_start_decompress(&st.cinfo);
  const uint32_t w = st.cinfo.output_width, h = st.cinfo.output_height;
  const int comps = st.cinfo.output_components;
  // The output values drive the row buffer and the pixel loop, so they are checked again. Any
  // component count other than 1, 3 or 4 is refused.
  if (!side_ok(w, h) || (comps != 1 && comps != 3 && comps != 4)) return false;
  // Adobe writes CMYK inverted (0 = full ink); others do not.
  const bool inverted = cmyk && st.cinfo.saw_Adobe_marker;

  out->width = w;
  out->height = h;
  // JPEG has no alpha.
  out->source_format = kFormatX8R8G8B8;
  out->argb.reserve(size_t{w} * h);
  st.row.resize(size_t{w} * comps);
  while (st.cinfo.output_scanline < h) {
    JSAMPROW rp = st.row.data();
    // A row that is not delivered fails the whole picture.
    if (jpeg_read_scanlines(&st.cinfo, &rp, 1) != 1) return false;
    const uint8_t* p = st.row.data();
    for (uint32_t x = 0; x < w; ++x, p += comps) {
      if (comps == 1) {
        out->argb.push_back(argb(255, p[0], p[0], p[0]));
      } else if (comps == 3) {
        out->argb.push_back(argb(255, p[0], p[1], p[2]));
      } else {
        // After the optional flip, 255 means no ink. Each RGB channel is the ink-free product with
        // k, rounded: c = 255 and k = 128 gives (32640 + 127) / 255 = 128.
        uint32_t c = p[0], m = p[1], ye = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
        out->argb.push_back(argb(255, (c * k + 127) / 255, (m * k + 127) / 255, (ye * k + 127) / 255));
      }
    }
  }
  // Checked before jpeg_finish_decompress and again after it, because finishing reads the rest of
  // the input and can hit the end there as well.
  if (st.err.truncated) return false;
  jpeg_finish_decompress(&st.cinfo);
  return !st.err.truncated;
}

// ---------------------------------------------------------------- BMP / DIB

// One channel of a bit-field pixel: mask position and width.
struct Field {
  // shift is the position of the lowest set bit in the mask, and bits is the length of its run of
  // ones.
  uint32_t mask = 0;
  unsigned shift = 0, bits = 0;
  // A zero mask is accepted and the channel reads as 0. For 0x03E0, shift is 5 and bits is 5. For
  // 0x0505, a gap follows the first run, so it returns false.
  bool set(uint32_t m) {
    mask = m;
    shift = bits = 0;
    if (!m) return true;
    while (!((m >> shift) & 1)) ++shift;
    uint32_t v = m >> shift;
    while (v & 1) ++bits, v >>= 1;
    return v == 0;  // contiguous masks only
  }
  // Wider fields keep their top 8 bits, so a 10-bit 1023 becomes 255. Narrower fields are widened.
  uint32_t get(uint32_t px) const {
    if (!mask) return 0;
    uint32_t v = (px & mask) >> shift;
    return bits >= 8 ? v >> (bits - 8) : widen(v, bits);
  }
};

// dib_at is where the header starts (14 after a BMP file header, 0 for a bare DIB). A pixels_at of
// 0 means the pixels follow the header, masks and palette directly.
bool decode_dib(const uint8_t* data, size_t size, size_t dib_at, size_t pixels_at, Picture* out) {
  if (size < dib_at + 4) return false;
  const uint8_t* hd = data + dib_at;
  const uint32_t hsize = rd32(hd);
  // Both bounds keep every header field read below inside the data: a core header needs 12 bytes,
  // and every other accepted size is at least 40.
  if (hsize < 12 || hsize > size - dib_at) return false;
  int64_t width = 0, height = 0;
  unsigned bpp = 0;
  uint32_t compression = 0, colors_used = 0;
  const bool core = hsize < 40;
  if (core) {  // BITMAPCOREHEADER
    if (hsize != 12) return false;
    width = rd16(hd + 4);
    height = rd16(hd + 6);
    bpp = rd16(hd + 10);
  } else {
    width = static_cast<int32_t>(rd32(hd + 4));
    height = static_cast<int32_t>(rd32(hd + 8));
    bpp = rd16(hd + 14);
    compression = rd32(hd + 16);
    colors_used = rd32(hd + 32);
  }
  // A negative height marks rows stored top-down.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  // A negative width is turned into 0 so that side_ok refuses it.
  if (!side_ok(width > 0 ? width : 0, height)) return false;
  const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);

  enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };
  size_t pos = dib_at + hsize;
  Field fr, fg, fb, fa;
  bool alpha = false;
  switch (compression) {
    case kRgb:
      if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
      // The defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits; the top byte is ignored and
      // alpha stays false.
      if (bpp == 16) fr.set(0x7C00), fg.set(0x03E0), fb.set(0x001F);
      if (bpp == 32) fr.set(0xFF0000), fg.set(0xFF00), fb.set(0xFF);
      break;
    case kRle8:
    case kRle4:
      // RLE needs its matching depth and bottom-up rows.
      if (bpp != (compression == kRle8 ? 8u : 4u) || top_down) return false;
      break;
    case kBitfields:
    case kAlphaBitfields: {
      if (bpp != 16 && bpp != 32) return false;
      const unsigned n = compression == kAlphaBitfields ? 4 : 3;
      const uint8_t* m = nullptr;
      // 3 masks fit in a header of at least 52 bytes, 4 in one of at least 56. Otherwise the masks
      // follow the header and must fit in the data.
      if (hsize >= 40 + 4 * n) {
        m = hd + 40;  // V2..V5 headers carry the masks inside
      } else {
        if (size - pos < 4 * n) return false;
        m = data + pos;
        pos += 4 * n;
      }
      // An alpha mask exists with 4 masks or when the header is large enough to carry one.
      uint32_t am = (n == 4 || hsize >= 56) ? rd32(m + 12) : 0;
      // A 16-bit pixel can only use a mask that fits in 16 bits.
      const uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
      for (uint32_t mk : {rd32(m), rd32(m + 4), rd32(m + 8), am})
        if (mk & ~limit) return false;
      if (!fr.set(rd32(m)) || !fg.set(rd32(m + 4)) || !fb.set(rd32(m + 8)) || !fa.set(am)) return false;
      alpha = am != 0;
      break;
    }
    default: return false;
  }

  // The palette follows the header (and masks).
  std::vector<uint32_t> palette;
  // count comes from colors_used, capped at 1 << bpp. Core entries are 3 bytes (BGR); the others
  // are 4.
  if (bpp <= 8) {
    const uint32_t max = 1u << bpp;
    uint32_t count = colors_used ? colors_used : max;
    if (count > max) count = max;
    const size_t entry = core ? 3 : 4;
    // Writers that store a shorter palette than the bit depth implies say so only
    // through the pixel offset.
    if (pixels_at > pos && (pixels_at - pos) / entry < count)
      count = static_cast<uint32_t>((pixels_at - pos) / entry);
    // Dividing avoids overflow; a palette that runs past the data is refused.
    if ((size - pos) / entry < count) return false;
    palette.resize(count);
    for (uint32_t i = 0; i < count; ++i, pos += entry)
      palette[i] = argb(255, data[pos + 2], data[pos + 1], data[pos]);
  }
  if (pixels_at == 0) pixels_at = pos;
  // The pixels may not overlap the header or palette, and at least one byte must follow.
  if (pixels_at < pos || pixels_at >= size) return false;
  const uint8_t* px = data + pixels_at;
  const size_t avail = size - pixels_at;
  // An index past the palette gives opaque black.
  auto color = [&](uint32_t i) { return i < palette.size() ? palette[i] : argb(255, 0, 0, 0); };

  Picture pic;
  pic.width = w;
  pic.height = h;
  pic.source_format = alpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8;

  if (compression == kRle8 || compression == kRle4) {
    // Pixels the runs skip keep colour 0 of the palette. Runs are clipped to the picture.
    pic.argb.assign(size_t{w} * h, color(0));
    const bool four = compression == kRle4;
    uint32_t x = 0, y = 0;  // y counts rows from the bottom
    size_t i = 0;
    auto put = [&](uint32_t idx) {
      // Pixels outside the picture are dropped, but x still advances. Row y, counted from the
      // bottom, lands at output row h - 1 - y.
      if (x < w && y < h) pic.argb[size_t{h - 1 - y} * w + x] = color(idx);
      ++x;
    };
    for (;;) {
      // i never exceeds avail, so this subtraction does not wrap.
      if (avail - i < 2) return false;
      const uint8_t n = px[i], v = px[i + 1];
      i += 2;
      if (n > 0) {
        // An encoded run. For 4 bits, the nibbles alternate high then low: n = 5 and v = 0x12 give
        // 1, 2, 1, 2, 1.
        for (unsigned k = 0; k < n; ++k) put(four ? (k & 1 ? v & 15 : v >> 4) : v);
      } else if (v == 0) {
        x = 0, ++y;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        if (avail - i < 2) return false;
        x += px[i], y += px[i + 1];
        i += 2;
      } else {
        // Four-bit literals take half a byte each, rounded up.
        const size_t bytes = four ? (v + 1u) / 2 : v;
        if (avail - i < bytes) return false;
        for (unsigned k = 0; k < v; ++k)
          put(four ? (k & 1 ? px[i + k / 2] & 15 : px[i + k / 2] >> 4) : px[i + k]);
        i += bytes;
        if ((bytes & 1) && i < avail) ++i;  // runs of literals are padded to 16 bits
      }
      // Filling the last row also stops decoding, even without an end marker.
      if (y >= h) break;
    }
    *out = std::move(pic);
    return true;
  }

  // Rows are padded to 4 bytes. For w = 3 at 24 bpp, the stride is 12 bytes and the last row needs
  // 9, so avail must be at least 12 * (h - 1) + 9.
  const size_t stride = ((size_t{w} * bpp + 31) / 32) * 4;
  const size_t last_row = (size_t{w} * bpp + 7) / 8;  // the last row may lack its padding
  if (avail < stride * (h - 1) + last_row) return false;
  pic.argb.resize(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    // Bottom-up files store output row y at stored row h - 1 - y.
    const uint8_t* row = px + stride * (top_down ? y : h - 1 - y);
    uint32_t* dst = pic.argb.data() + size_t{y} * w;
    for (uint32_t x = 0; x < w; ++x) {
      switch (bpp) {
        // The leftmost pixel is in the top bit.
        case 1: dst[x] = color((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: dst[x] = color((row[x >> 1] >> (x & 1 ? 0 : 4)) & 15); break;
        case 8: dst[x] = color(row[x]); break;
        case 24: dst[x] = argb(255, row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: {
          // 16- and 32-bit pixels go through the bit fields.
          const uint32_t v = bpp == 16 ? rd16(row + 2 * x) : rd32(row + 4 * x);
          dst[x] = argb(alpha ? fa.get(v) : 255, fr.get(v), fg.get(v), fb.get(v));
        }
      }
    }
  }
  *out = std::move(pic);
  return true;
}

bool decode_bmp(const uint8_t* data, size_t size, Picture* out) {
  // The 14-byte file header is followed by at least the 4-byte DIB header size; the pixel offset
  // is at byte 10.
  if (size < 14 + 4) return false;
  return decode_dib(data, size, 14, rd32(data + 10), out);
}

bool looks_like_dib(const uint8_t* data, size_t size) {
  if (size < 16) return false;
  // A bare DIB is recognised only by its first word being one of the known header sizes.
  switch (rd32(data)) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- TGA

bool decode_tga(const uint8_t* data, size_t size, Picture* out) {
  if (size < 18) return false;
  const uint8_t id_len = data[0], cmap_type = data[1], type = data[2];
  const uint32_t cmap_first = rd16(data + 3), cmap_len = rd16(data + 5);
  const unsigned cmap_bits = data[7];
  const uint32_t w = rd16(data + 12), h = rd16(data + 14);
  const unsigned depth = data[16], desc = data[17];
  const unsigned attr_bits = desc & 15;
  // Descriptor bits: 0x20 means the top row is stored first, 0x10 means right-to-left, and the low
  // 4 bits count attribute bits.
  const bool top = desc & 0x20, right_to_left = desc & 0x10;
  if (cmap_type > 1 || !side_ok(w, h)) return false;
  // Types 9 to 11 are the RLE forms of types 1 to 3.
  const bool rle = type >= 9;
  const unsigned kind = rle ? type - 8 : type;  // 1 mapped, 2 true colour, 3 gray
  if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;

  size_t pos = 18 + size_t{id_len};
  std::vector<uint32_t> palette;
  bool alpha = false;
  // Converts one stored value of `bits` bits to ARGB; sets alpha when the format has it.
  auto convert = [&](const uint8_t* p, unsigned bits, bool use_alpha) -> uint32_t {
    switch (bits) {
      case 15:
      case 16: {
        const uint32_t v = rd16(p);
        // 15- and 16-bit values are 5-5-5. The top bit counts as alpha only for 16 bits with
        // use_alpha set.
        const uint32_t a = bits == 16 && use_alpha ? ((v >> 15) ? 255 : 0) : 255;
        return argb(a, widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen(v & 31, 5));
      }
      case 24: return argb(255, p[2], p[1], p[0]);
      default: return argb(use_alpha ? p[3] : 255, p[2], p[1], p[0]);
    }
  };
  if (cmap_type == 1) {
    if (cmap_bits != 15 && cmap_bits != 16 && cmap_bits != 24 && cmap_bits != 32) return false;
    const size_t entry = (cmap_bits + 7) / 8;
    // id_len may already put pos past the end. Dividing avoids overflow.
    if (pos > size || (size - pos) / entry < cmap_len) return false;
    // Only colour-mapped pictures use the map; for the other kinds it is skipped.
    if (kind == 1) {
      // 32-bit entries carry alpha; 16-bit ones only when the descriptor says so.
      const bool pal_alpha = cmap_bits == 32 || (cmap_bits == 16 && attr_bits > 0);
      palette.resize(cmap_len);
      for (uint32_t i = 0; i < cmap_len; ++i)
        palette[i] = convert(data + pos + i * entry, cmap_bits, pal_alpha);
      alpha = pal_alpha;
    }
    pos += entry * cmap_len;
  }
  unsigned bytes = 0;
  switch (kind) {
    case 1:
      // Colour-mapped pictures must have 8-bit indices.
      if (cmap_type != 1 || depth != 8) return false;
      bytes = 1;
      break;
    case 2:
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
      bytes = (depth + 7) / 8;
      // 16- and 32-bit pixels carry alpha only when the descriptor declares attribute bits.
      alpha = (depth == 32 || depth == 16) && attr_bits > 0;
      break;
    case 3:
      if (depth != 8 && depth != 16) return false;  // 16: gray and alpha
      bytes = depth / 8;
      alpha = depth == 16;
      break;
  }
  if (pos > size) return false;
  const uint8_t* p = data + pos;
  const size_t avail = size - pos;
  const size_t count = size_t{w} * h;
  // Every picture needs at least this many bytes: raw, or one run packet per 128 pixels.
  const size_t need = rle ? (count + 127) / 128 * (1 + bytes) : count * bytes;
  if (avail < need) return false;

  auto pixel = [&](const uint8_t* q) -> uint32_t {
    switch (kind) {
      case 1:
        // Indices start at cmap_first; anything outside the map is opaque black.
        return q[0] >= cmap_first && q[0] - cmap_first < palette.size() ? palette[q[0] - cmap_first]
                                                                        : argb(255, 0, 0, 0);
      case 3: return argb(bytes == 2 ? q[1] : 255, q[0], q[0], q[0]);
      default: return convert(q, depth, alpha);
    }
  };

  std::vector<uint32_t> linear(count);  // pixels in file order
  if (!rle) {
    for (size_t i = 0; i < count; ++i) linear[i] = pixel(p + i * bytes);
  } else {
    size_t i = 0, n = 0;
    while (n < count) {
      // Running out of packets before count pixels fails the picture.
      if (i >= avail) return false;
      const uint8_t head = p[i++];
      // The low 7 bits give a run of 1 to 128 pixels; the high bit marks one repeated value.
      const size_t run = (head & 0x7F) + 1u;
      const size_t take = run < count - n ? run : count - n;  // a packet may overhang the end
      if (head & 0x80) {
        if (avail - i < bytes) return false;
        const uint32_t v = pixel(p + i);
        i += bytes;
        for (size_t k = 0; k < take; ++k) linear[n++] = v;
      } else {
        // A raw packet must be present in full even when only part of it is used.
        if ((avail - i) / bytes < run) return false;
        for (size_t k = 0; k < take; ++k) linear[n++] = pixel(p + i + k * bytes);
        i += run * bytes;
      }
    }
  }

  Picture pic;
  pic.width = w;
  pic.height = h;
  pic.source_format = alpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8;
  pic.argb.resize(count);
  for (uint32_t y = 0; y < h; ++y) {
    // A bottom origin flips rows, and right-to-left mirrors each row.
    const uint32_t* src = linear.data() + size_t{top ? y : h - 1 - y} * w;
    uint32_t* dst = pic.argb.data() + size_t{y} * w;
    for (uint32_t x = 0; x < w; ++x) dst[x] = src[right_to_left ? w - 1 - x : x];
  }
  *out = std::move(pic);
  return true;
}

}  // namespace

// out is emptied first, so every failure leaves an empty Picture.
bool decode_picture(const void* data, size_t size, Picture* out) {
  if (!out) return false;
  *out = Picture{};
  if (!data || size == 0) return false;
  const auto* d = static_cast<const uint8_t*>(data);
  Picture pic;
  bool ok = false;
  // The format is chosen by signature: the PNG signature, then the JPEG start-of-image marker,
  // then "BM", then a bare DIB header size.
  if (size >= 8 && png_sig_cmp(d, 0, 8) == 0) {
    ok = decode_png(d, size, &pic);
  } else if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
    ok = decode_jpeg(d, size, &pic);
  } else if (size >= 2 && d[0] == 'B' && d[1] == 'M') {
    ok = decode_bmp(d, size, &pic);
  } else if (looks_like_dib(d, size)) {
    ok = decode_dib(d, size, 0, 0, &pic);
  } else {
    // TGA has no signature; its header checks decide.
    ok = decode_tga(d, size, &pic);
  }
  // A decoder that reports success must also have filled exactly width * height pixels.
  if (!ok || pic.argb.size() != size_t{pic.width} * pic.height) return false;
  *out = std::move(pic);
  return true;
}

}  // namespace host::gfx
