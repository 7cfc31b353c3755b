// Golden frames: a 640 x 480 frame compared exactly with tests/golden/<name>.png.
// TALVIN_UPDATE_GOLDENS=1 writes the frame as the new golden instead (look at it
// before committing). A mismatch leaves <name>.actual.png and <name>.diff.png in the
// test's working folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test {

bool write_png_file(const std::string& path, const std::vector<uint32_t>& argb, uint32_t w, uint32_t h);
// Empty when the file is missing or unreadable.
std::vector<uint32_t> read_png_file(const std::string& path, uint32_t* w, uint32_t* h);
// The path of tests/golden/<name>.png.
std::string golden_file(const std::string& name);
// "" on a match, else a description of the difference.
std::string compare_golden(const std::string& name, const std::vector<uint32_t>& frame);

}  // namespace test
