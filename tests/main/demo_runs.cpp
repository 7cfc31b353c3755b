#include "tests/main/demo_runs.h"

#include <filesystem>
#include <map>

#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tools/demo/demo_build.h"

namespace test {

TempDir* DemoRunTest::tree_ = nullptr;
bool DemoRunTest::built_ = false;

std::string demo_line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }

void DemoRunTest::SetUpTestSuite() {
  tree_ = new TempDir;
  built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
  if (!built_) return;
  const std::filesystem::path bare = *tree_ / "bare";
  std::filesystem::copy(*tree_ / "install", bare, std::filesystem::copy_options::recursive);
  built_ = std::filesystem::remove(bare / "DATA/talvin_op.mpg");
}

void DemoRunTest::TearDownTestSuite() {
  delete tree_;
  tree_ = nullptr;
}

DemoRun DemoRunTest::Play(const char* scene, const char* script, const std::string& input, int frames,
                          const std::vector<int>& dumps, const char* install) {
  const std::string input_file = dir_.write("input.txt", input);
  const std::string frame_count = std::to_string(frames);
  std::string spec;
  for (int pass : dumps)
    spec += (spec.empty() ? "" : ",") + std::to_string(pass) + ":" +
            (dir_ / ("dump" + std::to_string(pass) + ".png"));
  std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", scene},
                                                 {"TALVIN_FRAMES", frame_count.c_str()},
                                                 {"TALVIN_INPUT", input_file.c_str()}};
  if (script) settings["TALVIN_START_SCRIPT"] = script;
  if (!spec.empty()) settings["TALVIN_DUMP"] = spec.c_str();
  const RunResult run = run_program(dir_, *tree_ / install, settings, 300);
  EXPECT_EQ(run.status, 0) << run.err;
  DemoRun out;
  out.err = run.err;
  for (int pass : dumps) {
    uint32_t w = 0, h = 0;
    out.shots.push_back(read_png_file(dir_ / ("dump" + std::to_string(pass) + ".png"), &w, &h));
    EXPECT_EQ(out.shots.back().size(), 640u * 480u) << "pass " << pass;
  }
  return out;
}

}  // namespace test
