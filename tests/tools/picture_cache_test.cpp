// The picture sets fixtures keep beside their program: drawn once per build, and drawn
// again when the kept file is damaged.
#include "tests/support/PictureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Kept files lie in picture-cache beside the test binary, located through /proc/self/exe. A file
// is found by its name between dots, and an empty path means none is there.
fs::path KeptFile(const std::string& name) {
  for (const auto& entry :
       fs::directory_iterator(fs::read_symlink("/proc/self/exe").parent_path() / "picture-cache"))
    if (entry.path().filename().string().find("." + name + ".") != std::string::npos) return entry.path();
  return {};
}

TEST(PictureCache, ASetIsDrawnOnceAndDrawnAgainWhenItsFileIsDamaged) {
  // The run's random seed goes into the set name, so a file kept by an earlier run is not picked
  // up.
  const std::string name = "cache-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  int draws = 0;
  const auto draw = [&] {
    ++draws;
    return test::PictureSet{{3, {1, 2, 3}}, {70000, {}}, {9, std::vector<uint8_t>(5000, 7)}};
  };
  const test::PictureSet first = test::cached_picture_set(name, draw);
  EXPECT_EQ(test::cached_picture_set(name, draw), first);
  EXPECT_EQ(draws, 1) << "the second call reads the kept file";

  const fs::path kept = KeptFile(name);
  ASSERT_FALSE(kept.empty());
  // Cutting the file short by one byte, then down to 6 bytes, each forces a redraw, which takes
  // draws from 1 to 3.
  for (const uintmax_t size : {fs::file_size(kept) - 1, uintmax_t{6}}) {
    SCOPED_TRACE(size);
    fs::resize_file(kept, size);
    EXPECT_EQ(test::cached_picture_set(name, draw), first);
  }
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(test::cached_picture_set(name, draw), first);
  EXPECT_EQ(draws, 3);
  // The kept file is removed so that the picture-cache folder does not grow with each run's seed.
  fs::remove(kept);
}

}  // namespace
