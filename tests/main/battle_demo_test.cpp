// The demo's battles played by the built program, headless, on the install tree
// talvin-demo builds: the scripted battle on stage 2 (portrait box and message frame
// over the stage) back to its script, the squads battles against templates 20 and 21
// decided by the rules and told apart by their follow-up scripts, the L key that ends
// a battle at once with the same outcome, and the VICTORY switch's K. Each run ends
// at the title with the window closed and the quit confirmed; the save file must
// hold the read marks of exactly the scripts that ran. The battle HUD stays in place
// over the whole battle, and scene 7 runs the UI layer alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

// A click every 60 passes from pass 100 to `last` where nothing else is (the message
// goes on, the battle and the title ignore it); then the close button and the exit
// dialog's yes.
std::string Clicks(int last, const std::string& more = "") {
  std::string input = more;
  for (int pass = 100; pass <= last; pass += 60) input += test::demo_line(pass, "click 20 300");
  return input + test::demo_line(last + 60, "close") + test::demo_line(last + 100, "click 270 187");
}

class BattleDemo : public test::DemoRunTest {
 protected:
  // The story scene from `script`, with arguments on the command line.
  void Battle(const char* script, const std::string& input, int frames, const std::string& dumps = "",
              const std::vector<std::string>& args = {}, const test::TempDir* home = nullptr) {
    const test::TempDir& d = home ? *home : dir_;
    const std::string input_file = d.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::map<std::string, const char*> settings = {{"TALVIN_START_SCENE", "3"},
                                                   {"TALVIN_START_SCRIPT", script},
                                                   {"TALVIN_FRAMES", frame_count.c_str()},
                                                   {"TALVIN_INPUT", input_file.c_str()}};
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    const test::RunResult run =
        test::run_program_with_args(test::program_path(), args, d, Install(), settings, 300);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    ExpectEveryPictureLoaded(d);
  }
  // Dumps every 4 passes from 150 to 438, over the battle's first actions.
  std::string SpanDumps() const {
    std::string spec;
    for (int pass = kSpanFirst; pass <= kSpanLast; pass += 4)
      spec += "," + std::to_string(pass) + ":" + DumpFile("span" + std::to_string(pass));
    return spec;
  }
  // Every spanned frame that shows the stage as the reference frame does (at full
  // brightness) shows the HUD's terrain band exactly as the reference does, and the
  // battle fills many of them. (The panels above it move while a hit changes them: a
  // damaged panel sinks 16 pixels, its frame down to row 70, so the band is compared
  // from row 72.)
  void ExpectHudThroughout(const test::Frame& reference) {
    ASSERT_EQ(reference.size(), 640u * 480u);
    constexpr size_t kBandFirst = 640u * 72u, kBand = 640u * 88u, kStage = 640u * 240u + 320u;
    EXPECT_NE(reference[640u * 3u + 220u] & 0xFFFFFFu, 0u);  // the front panel's rim
    int battle = 0;
    for (int pass = kSpanFirst; pass <= kSpanLast; pass += 4) {
      const test::Frame f = Shot("span" + std::to_string(pass));
      ASSERT_EQ(f.size(), reference.size()) << pass;
      if (f[kStage] != reference[kStage]) continue;
      ++battle;
      EXPECT_TRUE(std::equal(f.begin() + kBandFirst, f.begin() + kBand, reference.begin() + kBandFirst))
          << pass;
    }
    EXPECT_GE(battle, 10);
  }
  static constexpr int kSpanFirst = 150, kSpanLast = 438;
  void ExpectRead(const std::vector<int>& read) {
    const test::Bytes save = Save();
    ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
    for (int script = 40; script <= 49; ++script) {
      const bool wanted = std::find(read.begin(), read.end(), script) != read.end();
      EXPECT_EQ(test::read_mark(save, script), wanted) << script;
    }
  }
};

TEST_F(BattleDemo, TheScriptedBattleShowsItsStageAndReturnsToItsScript) {
  const std::string dump = "215:" + DumpFile("battle_demo_scripted") + SpanDumps();
  // The wolves walk on, reel and fall as the party does, so the battle takes some 1,300
  // passes (each opening line and each reaction holds while its voice plays).
  ASSERT_NO_FATAL_FAILURE(Battle("40", Clicks(1500), 1700, dump));
  ExpectGolden("battle_demo_scripted");
  ExpectHudThroughout(Shot("battle_demo_scripted"));
  ExpectRead({40, 41});
}

// Every action is played: the guide's opening line with her portrait and the attack's
// banner, then the hit, with the enemy's panel changing and the damage rising. While
// the attacker hops towards its target, its sprite changes from one span dump to the
// next in the band between the status labels and the floor, where nothing else
// moves. A second run in folders of its own draws the same frames.
TEST_F(BattleDemo, TheRulesLetThePlayerBeatTemplate20) {
  std::vector<std::pair<int, std::string>> shots = {{440, "battle_demo_opening_line"},
                                                    {498, "battle_demo_hit"}};
  constexpr int kAttack[] = {426, 430, 434};  // span dumps of the first run
  std::string dumps, again;
  test::TempDir other;
  for (const auto& [pass, name] : shots) {
    dumps += (dumps.empty() ? "" : ",") + std::to_string(pass) + ":" + DumpFile(name);
    again += (again.empty() ? "" : ",") + std::to_string(pass) + ":" + DumpFile(name, &other);
  }
  ASSERT_NO_FATAL_FAILURE(
      Battle("42", Clicks(1800), 2000, "215:" + DumpFile("squads") + SpanDumps() + "," + dumps));
  ExpectHudThroughout(Shot("squads"));
  for (const auto& shot : shots) ExpectGolden(shot.second);
  ExpectRead({42, 43, 45});
  constexpr size_t kBandFirst = 640u * 244u, kBandEnd = 640u * 330u;
  for (size_t i = 0; i + 1 < std::size(kAttack); ++i) {
    const test::Frame a = Shot("span" + std::to_string(kAttack[i]));
    const test::Frame b = Shot("span" + std::to_string(kAttack[i + 1]));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_FALSE(std::equal(a.begin() + kBandFirst, a.begin() + kBandEnd, b.begin() + kBandFirst))
        << kAttack[i] << " and " << kAttack[i + 1];
  }
  for (int pass : kAttack) {
    const std::string name = "span" + std::to_string(pass);
    shots.emplace_back(pass, name);
    again += "," + std::to_string(pass) + ":" + DumpFile(name, &other);
  }
  ASSERT_NO_FATAL_FAILURE(Battle("42", Clicks(1800), 2000, again, {}, &other));
  for (const auto& shot : shots)
    EXPECT_TRUE(test::read_file(DumpFile(shot.second)) == test::read_file(DumpFile(shot.second, &other)))
        << shot.second;
}

TEST_F(BattleDemo, LEndsTheBattleAtOnceWithTheSameOutcome) {
  ASSERT_NO_FATAL_FAILURE(Battle("42", Clicks(700, "190 key 38 down\n192 key 38 up\n"), 900));
  ExpectRead({42, 43, 45});
}

TEST_F(BattleDemo, Template21StillStandsWhenTheUsesRunOut) {
  ASSERT_NO_FATAL_FAILURE(Battle("46", Clicks(1800), 2000));
  ExpectRead({46, 47, 48});
}

TEST_F(BattleDemo, TheVictorySwitchsKBeatsTemplate21) {
  ASSERT_NO_FATAL_FAILURE(
      Battle("46", Clicks(700, "190 key 37 down\n192 key 37 up\n"), 900, "", {"VICTORY"}));
  ExpectRead({46, 47, 49});
}

// Scene 7 builds the battle's UI layer alone: every sprite hidden, nothing to ask.
TEST_F(BattleDemo, Scene7RunsTheUiLayerAlone) {
  const test::DemoRun run = Play("7", nullptr, "", 60, {30});
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_EQ(run.shots[0].size(), 640u * 480u);
}

}  // namespace
