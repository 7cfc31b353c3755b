// The demo's battles played by the built program, headless, on the install tree
// talvin-demo builds: the scripted battle on stage 2 (portrait box and message frame
// over the stage) back to its script, the squads battles against templates 20 and 21
// decided by the rules and told apart by their follow-up scripts, the L key that ends
// a battle at once with the same outcome, and the VICTORY switch's K. Each run ends
// at the title with the window closed and the quit confirmed; the save file must
// hold the read marks of exactly the scripts that ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

bool ReadMark(const test::Bytes& save, int script) {
  const size_t byte = offsetof(SystemSave, script_read) + static_cast<size_t>(script) / 8;
  return byte < save.size() && ((save[byte] >> (script % 8)) & 1) != 0;
}

// A click every 60 passes from pass 100 to `last` where nothing else is (the message
// goes on, the battle and the title ignore it); then the close button and the exit
// dialog's yes.
std::string Clicks(int last, const std::string& more = "") {
  std::string input = more;
  for (int pass = 100; pass <= last; pass += 60) input += std::to_string(pass) + " click 20 300\n";
  return input + std::to_string(last + 60) + " close\n" + std::to_string(last + 100) + " click 270 187\n";
}

class BattleDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new test::TempDir;
    built_ = demo::build(*tree_ / "install", TALVIN_DEMO_SCRIPTS).ok;
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_) << "the demo data set could not be built"; }

  void Play(const char* script, const std::string& input, int frames, const std::string& dumps = "",
            const std::vector<std::string>& args = {}) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", "3"},
                                                   {"TALVIN_START_SCRIPT", script},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()}};
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    const test::RunResult run =
        test::run_program_with_args(test::program_path(), args, dir_, *tree_ / "install", settings, 300);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  }
  void ExpectRead(const std::vector<int>& read) {
    const std::string file = test::find_user_file(dir_, "savedata_kv.dat");
    ASSERT_FALSE(file.empty());
    const test::Bytes save = test::read_file(file);
    ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
    for (int script = 40; script <= 49; ++script) {
      const bool wanted = std::find(read.begin(), read.end(), script) != read.end();
      EXPECT_EQ(ReadMark(save, script), wanted) << script;
    }
  }
  std::vector<uint32_t> Read(const std::string& name) const {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> frame = test::read_png_file(dir_ / (name + ".png"), &w, &h);
    EXPECT_EQ(w * h, 640u * 480u) << name;
    return frame;
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* BattleDemo::tree_ = nullptr;
bool BattleDemo::built_ = false;

TEST_F(BattleDemo, TheScriptedBattleShowsItsStageAndReturnsToItsScript) {
  const std::string dump = "215:" + dir_ / "battle_demo_scripted.png";
  ASSERT_NO_FATAL_FAILURE(Play("40", Clicks(700), 900, dump));
  EXPECT_EQ(test::compare_golden("battle_demo_scripted", Read("battle_demo_scripted")), "");
  ExpectRead({40, 41});
}

TEST_F(BattleDemo, TheRulesLetThePlayerBeatTemplate20) {
  ASSERT_NO_FATAL_FAILURE(Play("42", Clicks(700), 900));
  ExpectRead({42, 43, 45});
}

TEST_F(BattleDemo, LEndsTheBattleAtOnceWithTheSameOutcome) {
  ASSERT_NO_FATAL_FAILURE(Play("42", Clicks(700, "190 key 38 down\n192 key 38 up\n"), 900));
  ExpectRead({42, 43, 45});
}

TEST_F(BattleDemo, Template21StillStandsWhenTheUsesRunOut) {
  ASSERT_NO_FATAL_FAILURE(Play("46", Clicks(700), 900));
  ExpectRead({46, 47, 48});
}

TEST_F(BattleDemo, TheVictorySwitchsKBeatsTemplate21) {
  ASSERT_NO_FATAL_FAILURE(Play("46", Clicks(700, "190 key 37 down\n192 key 37 up\n"), 900, "", {"VICTORY"}));
  ExpectRead({46, 47, 49});
}

}  // namespace
