// Headless runs in which the main thread waits for a sound thread in the middle of
// the run: the platform's release inside the message pump while the farewell voice
// plays (the exit dialog, or a script error that asks to quit), and a voice or music
// slot that comes round again within one frame while it fades. Each run must end by
// itself, and two runs must give the same frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/main/demo_runs.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

// A run that does not end within this time hangs (it takes about a second).
constexpr int kLimitSeconds = 300;

struct Case {
  const char* name;
  // The story scripts (script 1 opens), or null for the demo's own.
  const char* scripts;
  const char* input;
  // Null: the run has no frame limit, so only the quit sequence ends it.
  const char* frames;
  std::vector<int> dumps;
  const char* says;  // on stderr, when not null
};

// 31 voices in one frame: the 31st comes to slot 0 again while the fade that the
// second one started runs.
std::string ThirtyOneVoices() {
  std::string s = ".script 1\nvoice 1\nwait 30\n";
  for (int v = 2; v <= 32; ++v) s += "voice " + std::to_string(v) + "\n";
  return s + "msg\n  「声が重なる。」\nend\nend\n";
}

// 32 changes of the music in one frame: slot 0 comes round while it fades.
std::string ThirtyTwoMusicChanges() {
  std::string s = ".script 1\nbgm 0\nwait 30\n";
  for (int i = 0; i < 16; ++i) s += "bgm 18\nbgm 0\n";
  return s + "msg\n  「曲が変わる。」\nend\nend\n";
}

const std::string kVoices = ThirtyOneVoices();
const std::string kMusic = ThirtyTwoMusicChanges();

const Case kCases[] = {
    // The window's close button, yes in the exit dialog, and a click while the
    // farewell voice plays: the release joins that voice inside the message pump.
    {"ExitDialogThenAClickDuringTheFarewellVoice",
     nullptr,
     "100 close\n140 click 270 187\n170 click 320 240\n",
     nullptr,
     {120, 165},
     nullptr},
    // A character number out of range: its box asks to quit; a click during the
    // farewell voice.
    {"ScriptErrorQuitsThenAClickDuringTheFarewellVoice",
     ".script 1\nvoice 1\nflag_param 5000 0 0 0 10\n"
     "msg\n  「ようこそ、タルヴィンの村へ。」\nend\nend\n",
     "100 click 320 240\n",
     nullptr,
     {50, 80},
     "キャラデータポインタが異常 chara_no = 5000"},
    {"ThirtyOneVoicesInOneFrame", kVoices.c_str(), "", "300", {100, 250}, nullptr},
    {"ThirtyTwoMusicChangesInOneFrame", kMusic.c_str(), "", "300", {100, 250}, nullptr},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The cases on the demo's own scripts share its tree; the others play their scripts on a copy.
class HeadlessSoundRun : public test::DemoRunTest, public testing::WithParamInterface<Case> {};

TEST_P(HeadlessSoundRun, EndsByItselfAndTwoRunsGiveTheSameFrames) {
  const Case& c = GetParam();
  test::TempDir dir;
  std::string install = Install();
  if (c.scripts) {
    // The demo's tree with these scripts in place of its story's: drawing and encoding
    // a whole data set again for each case was most of its time, minutes under the
    // sanitizers.
    dir.write("scripts/01.txt", c.scripts);
    install = dir / "install";
    std::filesystem::copy(Install(), install, std::filesystem::copy_options::recursive);
    const demo::BuildResult built = demo::replace_story_scripts(install, dir / "scripts");
    ASSERT_TRUE(built.ok) << (built.messages.empty() ? "" : built.messages.front());
  }
  const std::string input = dir.write("input.txt", c.input);

  std::vector<std::vector<test::Bytes>> frames;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    test::TempDir run_dir;
    std::string dumps;
    auto dump_file = [&](int pass) { return run_dir / std::to_string(pass) + ".png"; };
    for (int pass : c.dumps)
      dumps += (dumps.empty() ? "" : ",") + std::to_string(pass) + ":" + dump_file(pass);
    std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", "3"},
                                                   {"TALVIN_START_SCRIPT", "1"},
                                                   {"TALVIN_INPUT", input.c_str()},
                                                   {"TALVIN_DUMP", dumps.c_str()}};
    if (c.frames) settings["TALVIN_FRAMES"] = c.frames;
    const test::RunResult result = test::run_program(run_dir, install, settings, kLimitSeconds);
    ASSERT_FALSE(result.timed_out) << "still running after " << kLimitSeconds << " s\n" << result.err;
    ASSERT_EQ(result.status, 0) << result.err;
    if (c.says) {
      EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // The release wrote the configuration: it got past every join.
    EXPECT_FALSE(test::find_user_file(run_dir, "talvin_kv_cfg.dat").empty());
    frames.emplace_back();
    for (int pass : c.dumps) frames.back().push_back(test::read_file(dump_file(pass)));
  }
  for (size_t i = 0; i < c.dumps.size(); ++i) {
    EXPECT_FALSE(frames[0][i].empty());
    EXPECT_TRUE(frames[0][i] == frames[1][i]) << "the frame after pass " << c.dumps[i];
  }
}

INSTANTIATE_TEST_SUITE_P(SoundThreadsJoined, HeadlessSoundRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
