// Runs of the built program on the demo's install tree with the frames of chosen
// passes dumped: one tree for the suite, and a copy of it without the movie file.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

using Frame = std::vector<uint32_t>;

struct DemoRun {
  std::vector<Frame> shots;  // the dumps, in the order asked for
  std::string err;           // what the program wrote to stderr
};

std::string demo_line(int pass, const std::string& what);

class DemoRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  // `frames` passes from `scene` (and `script` for the story scene, or null) with the
  // input script, in dir_'s home, on the tree `install` ("install", or "bare" without
  // the movie); EXPECTs a normal exit and a frame for every dump.
  DemoRun Play(const char* scene, const char* script, const std::string& input, int frames,
               const std::vector<int>& dumps = {}, const char* install = "install");

  static TempDir* tree_;
  static bool built_;
  TempDir dir_;
};

}  // namespace test
