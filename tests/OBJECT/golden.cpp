/*
 * Compares a drawn 640 x 480 frame with a stored PNG, or stores the frame as that PNG when
 * TALVIN_UPDATE_GOLDENS is "1". compare_golden finds the path through golden_file and reads the
 * stored picture through read_png_file. On a mismatch it writes the frame and a difference map
 * through write_png_file. It returns an empty string on a match and a message otherwise.
 */
#include "tests/OBJECT/golden.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/gfx/image.h"

namespace test {

bool write_png_file(const std::string& path, const std::vector<uint32_t>& argb, uint32_t w, uint32_t h) {
  // The size check keeps the encoder from reading past the vector: a 640 x 480 image needs at
  // least 307200 values.
  return argb.size() >= static_cast<size_t>(w) * h &&
         host::gfx::write_png_rgb(path.c_str(), argb.data(), w, h);
}

std::vector<uint32_t> read_png_file(const std::string& path, uint32_t* w, uint32_t* h) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty vector, which is refused below before the decoder is called.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  host::gfx::Picture pic;
  // On failure w and h stay as the caller set them, and the empty vector is the only signal.
  if (bytes.empty() || !host::gfx::decode_picture(bytes.data(), bytes.size(), &pic)) return {};
  *w = pic.width;
  *h = pic.height;
  return pic.argb;
}

std::string golden_file(const std::string& name) {
  // TALVIN_GOLDEN_DIR is a string macro given at build time; the name "pass_order" gives that
  // folder plus "/pass_order.png".
  return std::string(TALVIN_GOLDEN_DIR) + "/" + name + ".png";
}

std::string compare_golden(const std::string& name, const std::vector<uint32_t>& frame) {
  const std::string path = golden_file(name);
  const char* update = std::getenv("TALVIN_UPDATE_GOLDENS");
  // Only the exact value "1" switches to writing; any other value, or none, compares.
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
    // Only the low 24 bits (RGB) are compared, so 0x00E03020 matches 0xFFE03020.
    if ((frame[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF)) {
      // The post-increment sets first only for the first differing pixel.
      if (bad++ == 0) first = i;
      diff[i] = 0xFFFF0000u;
    }
  }
  if (bad == 0) return "";
  // Relative paths, so both files land in the test's working folder.
  write_png_file(name + ".actual.png", frame, 640, 480);
  write_png_file(name + ".diff.png", diff, 640, 480);
  char text[160];
  // first % 640 and first / 640 turn the flat index into x and y: index 1285 gives (5, 2).
  std::snprintf(text, sizeof text, "%zu pixels differ, first at (%zu, %zu): %08x, golden %08x", bad,
                first % 640, first / 640, frame[first], want[first]);
  return text;
}

}  // namespace test
