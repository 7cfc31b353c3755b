// The title's extras on the demo's install tree, headless: the music room entered
// from the title, every row of its list played in turn (each track exists), and the
// way back to the title; the picture gallery after a scenario showed one of its
// pictures, and with a fresh home folder.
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

  test::RunResult Run(const std::string& input, int frames, const std::string& dumps,
                      const test::TempDir* dir = nullptr, int start_script = -1) {
    const test::TempDir& d = dir ? *dir : dir_;
    const std::string input_file = d.write("input.txt", input);
    const std::string frame_count = std::to_string(frames), script = std::to_string(start_script);
    std::map<std::string, const char*> settings = {{"TALVIN_INPUT", input_file.c_str()},
                                                   {"TALVIN_FRAMES", frame_count.c_str()}};
    if (!dumps.empty()) settings["TALVIN_DUMP"] = dumps.c_str();
    if (start_script >= 0) {
      settings["TALVIN_START_SCENE"] = "3";
      settings["TALVIN_START_SCRIPT"] = script.c_str();
    }
    test::RunResult run = test::run_program(d, *tree_ / "install", settings, 0);
    EXPECT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    return run;
  }
  std::vector<uint32_t> Frame(const std::string& name, const test::TempDir* dir = nullptr) const {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> frame = test::read_png_file((dir ? *dir : dir_) / (name + ".png"), &w, &h);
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

// The gallery from the title: the thumbnail's 64 x 64 square of entry j on page 1.
bool SameThumbnails(const std::vector<uint32_t>& f, int a, int b) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int ya = 95 + 58 * (a / 4) + y, xa = 268 + 77 * (a % 4) + x;
      const int yb = 95 + 58 * (b / 4) + y, xb = 268 + 77 * (b % 4) + x;
      if (f[ya * 640 + xa] != f[yb * 640 + xb]) return false;
    }
  return true;
}

TEST_F(Extras, APictureSeenInAScenarioIsUnlockedInTheGalleryOfTheNextRun) {
  // First run: the scenario that shows the gallery's first picture, then the quit.
  const std::string scenario = Line(100, "click 320 300") + Line(160, "click 320 300") +
                               Line(220, "click 320 300") + Line(300, "close") + Line(340, "click 270 187");
  Run(scenario, 420, "", &dir_, 30);

  // The gallery from the title, its first thumbnail opened.
  const std::string gallery =
      Line(kTitleReady + 5, std::string("move ") + kExtras) +
      Line(kTitleReady + 10, std::string("click ") + kExtras) + Line(kTitleReady + 50, "move 237 374") +
      Line(kTitleReady + 55, "click 237 374") + Line(kTitleReady + 205, "move 300 127") +
      Line(kTitleReady + 207, "click 300 127");
  auto dumps = [](const test::TempDir& d) {
    return std::to_string(kTitleReady + 200) + ":" + (d / "cg_gallery_tab0.png") + "," +
           std::to_string(kTitleReady + 280) + ":" + (d / "cg_gallery_full_view.png");
  };
  Run(gallery, kTitleReady + 281, dumps(dir_));
  const std::vector<uint32_t> tab = Frame("cg_gallery_tab0");
  ASSERT_EQ(tab.size(), 640u * 480u);
  EXPECT_FALSE(SameThumbnails(tab, 0, 1));
  EXPECT_TRUE(SameThumbnails(tab, 1, 2));
  EXPECT_EQ(test::compare_golden("cg_gallery_tab0", tab), "");
  EXPECT_EQ(test::compare_golden("cg_gallery_full_view", Frame("cg_gallery_full_view")), "");

  // A fresh home folder: everything locked, and the click opens nothing.
  const test::TempDir fresh;
  Run(gallery, kTitleReady + 281, dumps(fresh), &fresh);
  const std::vector<uint32_t> locked = Frame("cg_gallery_tab0", &fresh);
  ASSERT_EQ(locked.size(), 640u * 480u);
  EXPECT_TRUE(SameThumbnails(locked, 0, 1));
  EXPECT_TRUE(SameThumbnails(locked, 0, 3));
}

}  // namespace
