// The title's extras on the demo's install tree, headless: the music room entered
// from the title, every row of its list played in turn (each track exists), and the
// way back to the title; the picture gallery after a scenario showed one of its
// pictures, and with a fresh home folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/extras/music_room.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"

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

using test::demo_line;
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
int RowY(int row) { return MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * row + MUSIC_ROW_HEIGHT / 2; }

class Extras : public test::DemoRunTest {};

TEST_F(Extras, EveryRowOfTheMusicRoomPlaysAndTwoCancelsLeadBackToTheTitle) {
  std::string input = demo_line(kTitleReady + 5, std::string("move ") + kExtras) +
                      demo_line(kTitleReady + 10, std::string("click ") + kExtras) +
                      demo_line(kTitleReady + 50, std::string("move ") + kMusicRoom) +
                      demo_line(kTitleReady + 55, std::string("click ") + kMusicRoom);
  int pass = kRoomReady;
  auto click_row = [&](int row) {
    input += demo_line(pass, "move " + At(kRowX, RowY(row))) +
             demo_line(pass + 2, "click " + At(kRowX, RowY(row)));
    pass += kPassesPerRow;
  };
  // The rows as first listed, then the list at its end and the rows that came into
  // view; each click is on another row than the selected one, so each plays.
  for (int row = 0; row < MUSIC_LIST_ROWS; ++row) click_row(row);
  for (int k = 0; k < MUSIC_TRACK_MAX - MUSIC_LIST_ROWS; ++k) {
    input += demo_line(pass, "move 410 438") + demo_line(pass + 2, "click 410 438");
    pass += 4;
  }
  for (int row = 2 * MUSIC_LIST_ROWS - MUSIC_TRACK_MAX; row < MUSIC_LIST_ROWS; ++row) click_row(row);
  // The last track plays; the device and a note rise meanwhile.
  const int playing = pass + 60;
  pass += 120;
  input += demo_line(pass, "click 320 20 right") + demo_line(pass + 10, "click 320 20 right");
  // The closing's frames, the scene change and the title's first frames.
  const int title = pass + 10 + MUSIC_ROOM_CLOSING_FRAMES + 60;
  const std::string dumps = std::to_string(playing) + ":" + DumpFile("music_room_playing") + "," +
                            std::to_string(title) + ":" + DumpFile("music_room_back") + "," +
                            std::to_string(kTitleReady + 20) + ":" + DumpFile("music_room_title");
  Run(input, title + 1, {}, dumps);
  EXPECT_EQ(test::compare_golden("music_room_playing", Shot("music_room_playing")), "");
  // Back on the title: the frame is the title's again (its sparkles aside, which
  // drift where the item column is not).
  const std::vector<uint32_t> back = Shot("music_room_back"), before = Shot("music_room_title");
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
  const std::string scenario = demo_line(100, "click 320 300") + demo_line(160, "click 320 300") +
                               demo_line(220, "click 320 300") + demo_line(300, "close") +
                               demo_line(340, "click 270 187");
  Run(scenario, 420, {{"TALVIN_START_SCENE", "3"}, {"TALVIN_START_SCRIPT", "30"}});

  // The gallery from the title, its first thumbnail opened.
  const std::string gallery =
      demo_line(kTitleReady + 5, std::string("move ") + kExtras) +
      demo_line(kTitleReady + 10, std::string("click ") + kExtras) +
      demo_line(kTitleReady + 50, "move 237 374") + demo_line(kTitleReady + 55, "click 237 374") +
      demo_line(kTitleReady + 205, "move 300 127") + demo_line(kTitleReady + 207, "click 300 127");
  auto dumps = [this](const test::TempDir& d) {
    return std::to_string(kTitleReady + 200) + ":" + DumpFile("cg_gallery_tab0", &d) + "," +
           std::to_string(kTitleReady + 280) + ":" + DumpFile("cg_gallery_full_view", &d);
  };
  Run(gallery, kTitleReady + 281, {}, dumps(dir_));
  const std::vector<uint32_t> tab = Shot("cg_gallery_tab0");
  ASSERT_EQ(tab.size(), 640u * 480u);
  EXPECT_FALSE(SameThumbnails(tab, 0, 1));
  EXPECT_TRUE(SameThumbnails(tab, 1, 2));
  EXPECT_EQ(test::compare_golden("cg_gallery_tab0", tab), "");
  EXPECT_EQ(test::compare_golden("cg_gallery_full_view", Shot("cg_gallery_full_view")), "");

  // A fresh home folder: everything locked, and the click opens nothing.
  const test::TempDir fresh;
  Run(gallery, kTitleReady + 281, {}, dumps(fresh), &fresh);
  const std::vector<uint32_t> locked = Shot("cg_gallery_tab0", &fresh);
  ASSERT_EQ(locked.size(), 640u * 480u);
  EXPECT_TRUE(SameThumbnails(locked, 0, 1));
  EXPECT_TRUE(SameThumbnails(locked, 0, 3));
}

}  // namespace
