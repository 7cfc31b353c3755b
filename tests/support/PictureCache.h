// Picture sets that a fixture draws for every test, drawn once per build of the test
// program: under CTest each test is a process of its own, and drawing the demo's
// pictures was most of a map or battle test's set-up.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

using PictureSet = std::map<int, std::vector<uint8_t>>;

// The set `name` as `draw` makes it. It is kept in a file beside the running program,
// named after the program and its build (its size and time), so a rebuilt program
// draws its pictures again; a file that cannot be read whole is drawn again and
// replaced. Writers racing each other each rename a whole file of their own into place.
PictureSet cached_picture_set(const std::string& name, const std::function<PictureSet()>& draw);

}  // namespace test
