// The title's extras on the demo's install tree, headless: the music room entered
// from the title, every row of its list played in turn (each track exists), and the
// way back to the title.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screens/music_room.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

constexpr const char* kExtras = "91 375";
constexpr const char* kMusicRoom = "237 342";
// The title takes input from this pass on (the logo, the scene change, its quiet frames).
constexpr int kTitleReady = 390;
// The extras open, the music room is decided, the scene changes and the room's opening
// has run out well before this pass.
constexpr int kRoomReady = kTitleReady + 260;
constexpr int kRowX = 300;
constexpr int kPassesPerRow = 12;

std::string Line(int pass, const std::string& what) { return std::to_string(pass) + " " + what + "\n"; }
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
int RowY(int row) { return MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * row + MUSIC_ROW_HEIGHT / 2; }

class Extras : public ::testing::Test {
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

  test::RunResult Run(const std::string& input, int frames, const std::string& dumps) {
    const std::string input_file = dir_.write("input.txt", input);
    const std::string frame_count = std::to_string(frames);
    std::map<std::string, const char*> settings = {{"TALVIN_INPUT", input_file.c_str()},
                                                   {"TALVIN_FRAMES", frame_count.c_str()}};
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    test::RunResult run = test::run_program(dir_, *tree_ / "install", settings, 0);
    EXPECT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    return run;
  }
  std::vector<uint32_t> Frame(const std::string& name) const {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> frame = test::read_png_file(dir_ / (name + ".png"), &w, &h);
    EXPECT_EQ(frame.size(), 640u * 480u) << name;
    return frame;
  }

  static test::TempDir* tree_;
  static bool built_;
  test::TempDir dir_;
};

test::TempDir* Extras::tree_ = nullptr;
bool Extras::built_ = false;

TEST_F(Extras, EveryRowOfTheMusicRoomPlaysAndTwoCancelsLeadBackToTheTitle) {
  std::string input = Line(kTitleReady + 5, std::string("move ") + kExtras) +
                      Line(kTitleReady + 10, std::string("click ") + kExtras) +
                      Line(kTitleReady + 50, std::string("move ") + kMusicRoom) +
                      Line(kTitleReady + 55, std::string("click ") + kMusicRoom);
  int pass = kRoomReady;
  auto click_row = [&](int row) {
    input += Line(pass, "move " + At(kRowX, RowY(row))) + Line(pass + 2, "click " + At(kRowX, RowY(row)));
    pass += kPassesPerRow;
  };
  // The rows as first listed, then the list at its end and the rows that came into
  // view; each click is on another row than the selected one, so each plays.
  for (int row = 0; row < MUSIC_LIST_ROWS; ++row) click_row(row);
  for (int k = 0; k < MUSIC_TRACK_MAX - MUSIC_LIST_ROWS; ++k) {
    input += Line(pass, "move 410 438") + Line(pass + 2, "click 410 438");
    pass += 4;
  }
  for (int row = 2 * MUSIC_LIST_ROWS - MUSIC_TRACK_MAX; row < MUSIC_LIST_ROWS; ++row) click_row(row);
  // The last track plays; the device and a note rise meanwhile.
  const int playing = pass + 60;
  pass += 120;
  input += Line(pass, "click 320 20 right") + Line(pass + 10, "click 320 20 right");
  // The closing's frames, the scene change and the title's first frames.
  const int title = pass + 10 + MUSIC_ROOM_CLOSING_FRAMES + 60;
  const std::string dumps = std::to_string(playing) + ":" + (dir_ / "music_room_playing.png") + "," +
                            std::to_string(title) + ":" + (dir_ / "music_room_back.png") + "," +
                            std::to_string(kTitleReady + 20) + ":" + (dir_ / "music_room_title.png");
  Run(input, title + 1, dumps);
  EXPECT_EQ(test::compare_golden("music_room_playing", Frame("music_room_playing")), "");
  // Back on the title: the frame is the title's again (its sparkles aside, which
  // drift where the item column is not).
  const std::vector<uint32_t> back = Frame("music_room_back"), before = Frame("music_room_title");
  ASSERT_EQ(back.size(), before.size());
  size_t same = 0;
  for (size_t i = 0; i < back.size(); ++i) same += back[i] == before[i];
  EXPECT_GT(same, back.size() * 9 / 10);
}

}  // namespace
