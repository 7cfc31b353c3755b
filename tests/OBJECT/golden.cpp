#include "tests/OBJECT/golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/gfx/image.h"

namespace test {

bool write_png_file(const std::string& path, const std::vector<uint32_t>& argb, uint32_t w, uint32_t h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // RGB only: the frame's alpha is the target's and carries nothing.
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = argb[static_cast<size_t>(y) * w + x];
      row[3 * x] = static_cast<uint8_t>(c >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

std::vector<uint32_t> read_png_file(const std::string& path, uint32_t* w, uint32_t* h) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  host::gfx::Picture pic;
  if (bytes.empty() || !host::gfx::decode_picture(bytes.data(), bytes.size(), &pic)) return {};
  *w = pic.width;
  *h = pic.height;
  return pic.argb;
}

std::string compare_golden(const std::string& name, const std::vector<uint32_t>& frame) {
  const std::string path = std::string(TALVIN_GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("TALVIN_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(TALVIN_GOLDEN_DIR);
    return write_png_file(path, frame, 640, 480) ? "" : "cannot write " + path;
  }
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> want = read_png_file(path, &w, &h);
  if (want.empty()) return "missing golden " + path + " (run with TALVIN_UPDATE_GOLDENS=1)";
  if (w != 640 || h != 480) return "golden has the wrong size";
  size_t bad = 0, first = 0;
  std::vector<uint32_t> diff(frame.size(), 0xFF000000u);
  for (size_t i = 0; i < frame.size(); ++i) {
    if ((frame[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF)) {
      if (bad++ == 0) first = i;
      diff[i] = 0xFFFF0000u;
    }
  }
  if (bad == 0) return "";
  write_png_file(name + ".actual.png", frame, 640, 480);
  write_png_file(name + ".diff.png", diff, 640, 480);
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, first at (%zu, %zu): %08x, golden %08x", bad,
                first % 640, first / 640, frame[first], want[first]);
  return text;
}

}  // namespace test
