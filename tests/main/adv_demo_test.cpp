// The demo's opening scenario played by the built program, headless, on the install
// tree talvin-demo builds: voiced messages, the choice taken by a scripted click on
// its second row, the branch's flag tested in the common script, the music change,
// the wait, then the night scene (a clock wipe to the event picture, a wipe back,
// the camera's glide, the shake and the zoom) and the end; then the window is closed
// and the exit dialog confirmed. The dumped frames are compared with goldens, and the
// save file the quit sequence wrote must hold the read marks of exactly the scripts
// that ran. A second run plays the scene through its interface as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/demo_runs.h"
#include "tools/common/archive_pair.h"

namespace {

using test::read_mark;

// A click every 60 passes on the choice list's second row (harmless for the
// messages); after the end the close button and the exit dialog's yes.
std::string PlayThroughInput() {
  std::string input;
  for (int pass = 100; pass <= 2220; pass += 60) input += std::to_string(pass) + " click 320 175\n";
  return input + "2280 close\n2320 click 270 187\n";
}

// Scripts 1, 3 (the second row), 4, 6 (flag 200 clear), 7 and 8 ran; 2 and 5 did not.
void ExpectTheReadMarksOfThePlayThrough(const test::Bytes& save) {
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 3, 4, 6, 7, 8}) EXPECT_TRUE(read_mark(save, script)) << script;
  for (int script : {0, 2, 5, 9}) EXPECT_FALSE(read_mark(save, script)) << script;
}

struct Dump {
  int pass;
  const char* name;  // the golden's name, or the dump's for frames checked otherwise
};

class AdvDemo : public test::DemoRunTest {
 protected:
  // Runs the demo from script 1 with the input script, dumping the frames of `dumps`
  // into the test's folder; ASSERTs a clean run.
  void Play(const std::string& input, const std::vector<Dump>& dumps, int frames) {
    std::string dump_spec;
    for (const Dump& d : dumps)
      dump_spec += (dump_spec.empty() ? "" : ",") + std::to_string(d.pass) + ":" + DumpFile(d.name);
    const test::RunResult run =
        Run(input, frames, {{"TALVIN_START_SCENE", "3"}, {"TALVIN_START_SCRIPT", "1"}}, dump_spec);
    ASSERT_EQ(run.status, 0) << "the run failed";
  }
  // The save file the quit sequence wrote.
  test::Bytes Save() const {
    test::Bytes save = DemoRunTest::Save();
    EXPECT_EQ(save.size(), SAVE_FILE_SIZE);
    return save;
  }
};

TEST_F(AdvDemo, TheOpeningScenarioPlaysToItsEndAndTheReadMarksReachTheSaveFile) {
  const std::string input = PlayThroughInput();
  const std::vector<Dump> dumps = {
      {320, "adv_demo_message"},     // a voiced two-line message, finished, with the wait cursor
      {660, "adv_demo_choice"},      // the choice list with the pointer's row highlighted
      {960, "adv_demo_branch"},      // the common script's message for the branch taken
      {1400, "adv_demo_clockwipe"},  // half-way round: the event picture from 3 to 9 o'clock
      {1560, "adv_demo_wipe"},       // the forest wiped in from the left, its edge soft
  };
  ASSERT_NO_FATAL_FAILURE(Play(input, dumps, 3000));
  for (const Dump& d : dumps) ExpectGolden(d.name);

  ExpectTheReadMarksOfThePlayThrough(Save());
}

// The pixels of `a` and `b` that differ, as a bounding box {x0, y0, x1, y1} (x1, y1
// exclusive); all zero when the frames are the same.
std::vector<int> Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<int> box = {640, 480, 0, 0};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((a[y * 640 + x] & 0xFFFFFF) != (b[y * 640 + x] & 0xFFFFFF)) {
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
      }
  return box[2] == 0 ? std::vector<int>{0, 0, 0, 0} : box;
}

// True when box lies inside the rectangle {x0, y0, x1, y1}.
bool Inside(const std::vector<int>& box, const std::vector<int>& rect) {
  return box[0] >= rect[0] && box[1] >= rect[1] && box[2] <= rect[2] && box[3] <= rect[3];
}

// The story scene through its interface, as a player uses it. Clicks take the scene
// to the night (the choice's first row); auto mode then plays on without a click
// through two messages and the clock wipe, and Return ends it while the memory's
// voice plays. (Auto mode waits for a voice to end, and when a voice's end is seen
// depends on the sound threads, not on the virtual clock: auto mode runs only over
// messages without voice here, so that the frames stay the same from run to run.)
// At the guide's call the wheel opens the backlog and scrolls it, a voiced row is
// clicked twice and replays its voice, right clicks stop the voice and close the
// view; a right click opens the menu and another closes it; the middle button hides
// the message frame and a click brings it back; auto mode takes the scene to its
// end, and the window is closed.
TEST_F(AdvDemo, ThePlayerDrivesTheSceneThroughItsInterface) {
  std::string input;
  for (int pass = 100; pass <= 1180; pass += 60) input += std::to_string(pass) + " click 320 107\n";
  input +=
      "1240 click 537 385\n"  // the auto button, at the night's first message
      "1510 key 28 down\n"    // Return while the memory's voice plays: auto off
      "1511 key 28 up\n"
      "1600 click 320 300\n"        // on to the guide's call
      "2100 wheel 1\n"              // forward: the backlog slides down, newest page
      "2140 wheel 3\n"              // three messages further back
      "2200 click 300 48\n"         // the first row (voiced): selected at once
      "2240 click 300 48\n"         // the selected row again: its voice plays
      "2300 click 300 48 right\n"   // the voice stops; the view stays
      "2340 click 300 48 right\n"   // the view slides up
      "2400 click 200 150 right\n"  // the menu opens at the pointer
      "2460 click 200 150 right\n"  // and closes
      "2490 move 320 240\n"
      "2500 click 320 240 middle\n"  // the message frame slides out
      "2560 click 320 240\n"         // and back in
      "2620 click 537 385\n"         // auto mode to the end of the scene
      "3200 close\n"
      "3240 click 270 187\n";
  const std::vector<Dump> dumps = {
      {1420, "adv_player_auto"},     // the clock wipe, reached with no click since the auto button
      {2220, "selected"},            // the scrolled backlog, the first row selected
      {2260, "adv_player_backlog"},  // the same, its voice replaying
      {2295, "still_playing"},      {2320, "voice_stopped"},
      {2440, "adv_player_menu"},  // the right-click menu at (200, 150)
      {2495, "frame_shown"},        {2540, "adv_player_frame_hidden"},
      {2600, "frame_back"},
  };
  ASSERT_NO_FATAL_FAILURE(Play(input, dumps, 4000));
  for (const char* golden :
       {"adv_player_auto", "adv_player_backlog", "adv_player_menu", "adv_player_frame_hidden"})
    ExpectGolden(golden);

  // The replay lights the play-voice button while the voice lasts, and the right
  // click puts it out: nothing else of the view changes.
  const std::vector<int> play_button = {60, 452, 112, 474};
  const std::vector<uint32_t> selected = Shot("selected");
  for (const char* playing : {"adv_player_backlog", "still_playing"}) {
    const std::vector<int> lit = Differences(selected, Shot(playing));
    EXPECT_NE(lit, (std::vector<int>{0, 0, 0, 0})) << playing << ": no voice plays";
    EXPECT_TRUE(Inside(lit, play_button)) << playing;
  }
  EXPECT_EQ(Differences(selected, Shot("voice_stopped")), (std::vector<int>{0, 0, 0, 0}));
  // The frame comes back as it was; only the wait cursor has moved on in its blinking.
  const std::vector<int> wait_cursor = {592, 448, 624, 480};
  EXPECT_TRUE(Inside(Differences(Shot("frame_shown"), Shot("frame_back")), wait_cursor));

  // Auto mode played the listening branch and the night scene to their end.
  const test::Bytes save = Save();
  for (int script : {1, 2, 4, 5, 7, 8}) EXPECT_TRUE(read_mark(save, script)) << script;
  for (int script : {3, 6}) EXPECT_FALSE(read_mark(save, script)) << script;
  // Nothing the scene did was refused or fell back (such steps write "ADV" lines).
  EXPECT_EQ(Log().find("ADV"), std::string::npos);
}

// A save as a player makes it: the right-click menu's save item opens the list, a
// click on the third row saves there at once, a right click closes the list and the
// scene plays on to the quit. The file's header of that slot holds the first
// chapter, today's date and the scenario as the place it was saved from.
TEST_F(AdvDemo, ASaveThroughTheMenuAndTheListLandsInTheChosenSlot) {
  std::string input;
  for (int pass = 100; pass <= 400; pass += 60) input += std::to_string(pass) + " click 320 107\n";
  input +=
      "460 click 200 150 right\n"  // the menu opens at the pointer
      "500 move 263 214\n"
      "502 click 263 214\n"  // its save item: the list slides in
      "560 move 203 135\n"
      "562 click 203 135\n"        // the third row: saved at once
      "620 click 203 135 right\n"  // the list closes
      "800 close\n"
      "840 click 270 187\n";
  const auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::vector<int>{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  };
  const std::vector<int> before = today();
  ASSERT_NO_FATAL_FAILURE(Play(input, {{590, "list"}}, 1200));
  const std::vector<int> after = today();

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int slot = 0; slot < SAVE_SLOT_MAX; ++slot) {
    SaveSlotHeader h{};
    std::memcpy(&h, save.data() + SaveHeaderOffset(slot), sizeof h);
    if (slot != 2) {
      EXPECT_EQ(h.story_code, 0) << "slot " << slot + 1 << " stays empty";
      continue;
    }
    EXPECT_EQ(h.story_code, 1);
    EXPECT_EQ(h.save_scene, 1);
    const std::vector<int> date = {h.year, h.month, h.day};
    EXPECT_TRUE(date == before || date == after) << h.year << "/" << h.month << "/" << h.day;
    EXPECT_LT(h.hour, 24);
    EXPECT_LT(h.minute, 60);
  }
  SaveSlot slot{};
  std::memcpy(&slot, save.data() + SaveSlotOffset(2), sizeof slot);
  EXPECT_EQ(slot.story_code, 1);
  EXPECT_EQ(slot.save_scene, 1);
  EXPECT_EQ(slot.scenario.script, 1) << "the scenario it was saved in";
  // The list was on screen with its blue cursor bar on the third row.
  const std::vector<uint32_t> list = Shot("list");
  ASSERT_EQ(list.size(), 640u * 480u);
  const uint32_t bar = list[135 * 640 + 400];
  const uint32_t r = (bar >> 16) & 0xFF, b = bar & 0xFF;
  EXPECT_GT(b, 180u);
  EXPECT_GT(b, r + 60);
}

// ---- Damaged pictures --------------------------------------------------------------

// One bad sector in the middle of an entry, as a worn disk gives it.
archive_pair::Bytes BadSector(archive_pair::Bytes bytes) {
  const size_t from = bytes.size() / 2;
  for (size_t i = from; i < std::min(bytes.size(), from + 512); ++i) bytes[i] = 0xFF;
  return bytes;
}

// Rewrites archive 01 of an install tree with some entries changed.
void DamagePictures(const std::string& install,
                    const std::function<void(std::vector<archive_pair::Bytes>&)>& damage) {
  std::string error;
  const auto paths = archive_pair::paths_for(install + "/DATA", 1);
  ASSERT_TRUE(paths);
  const auto archive = archive_pair::open(*paths, &error);
  ASSERT_TRUE(archive) << error;
  std::vector<archive_pair::Bytes> entries(archive->count);
  for (uint32_t n = 0; n < archive->count; ++n) {
    auto bytes = archive_pair::read_entry(*archive, n, &error);
    ASSERT_TRUE(bytes) << error;
    entries[n] = std::move(*bytes);
  }
  damage(entries);
  ASSERT_TRUE(archive_pair::write(install + "/DATA", *paths, entries, &error)) << error;
}

constexpr int kBackground = 18, kCursor = 6188, kBar = 24599, kPanel = 184, kSheet = 25041;

struct DamageCase {
  const char* name;
  void (*damage)(std::vector<archive_pair::Bytes>&);
  bool background_gone;
  const char* logged;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
const DamageCase kDamageCases[] = {
    {"BackgroundWithABadSector", [](auto& e) { e[kBackground] = BadSector(e[kBackground]); }, true,
     "texture load failed.[18]"},
    {"BackgroundMissing", [](auto& e) { e[kBackground].clear(); }, true, "texture load failed.[18]"},
    {"BackgroundOfAnotherSize", [](auto& e) { e[kBackground] = e[kCursor]; }, true, "picture 18 is 32 x 32"},
    {"CursorMissingExitPanelOfAnotherSizeInterfaceSheetWithABadSector",
     [](auto& e) {
       e[kCursor].clear();
       e[kPanel] = e[kBar];
       e[kSheet] = BadSector(e[kSheet]);
     },
     false, "texture load failed.[25041]"},
};

// One case a test, so that each program run has a test's time of its own.
class AdvDemoDamaged : public test::DemoRunTest, public ::testing::WithParamInterface<DamageCase> {};

// A damaged, missing or odd-sized picture is logged and left out; the scenario plays
// to its end, the quit sequence runs and the program ends with status 0, the save
// and the configuration written. A missing background leaves the layer black while
// everything in front of it is drawn as with the picture.
TEST_P(AdvDemoDamaged, APictureTheArchiveCannotGiveIsLeftOutAndTheGamePlaysOn) {
  const DamageCase& c = GetParam();
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> golden = test::read_png_file(test::golden_file("adv_demo_message"), &w, &h);
  ASSERT_EQ(golden.size(), 640u * 480u);
  test::TempDir dir;
  const std::string install = dir / "install";
  std::filesystem::copy(Install(), install, std::filesystem::copy_options::recursive);
  DamagePictures(install, c.damage);
  const std::string frame_file = dir / "frame.png";
  const std::string dump = "320:" + frame_file;
  const std::string input_file = dir.write("input.txt", PlayThroughInput());
  const test::RunResult run = test::run_program(dir, install,
                                                {{"TALVIN_START_SCENE", "3"},
                                                 {"TALVIN_START_SCRIPT", "1"},
                                                 {"TALVIN_FRAMES", "3000"},
                                                 {"TALVIN_INPUT", input_file.c_str()},
                                                 {"TALVIN_DUMP", dump.c_str()}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  const test::Bytes log = test::read_file(test::find_user_file(dir, "TalvinOpus.log"));
  EXPECT_NE(std::string(log.begin(), log.end()).find(c.logged), std::string::npos);
  ExpectTheReadMarksOfThePlayThrough(test::read_file(test::find_user_file(dir, "savedata_kv.dat")));
  EXPECT_FALSE(test::find_user_file(dir, "talvin_kv_cfg.dat").empty()) << "the configuration is written";

  const std::vector<uint32_t> frame = test::read_png_file(frame_file, &w, &h);
  ASSERT_EQ(frame.size(), 640u * 480u);
  if (!c.background_gone) return;
  // The sky, where only the background is drawn, is black; the character's face,
  // drawn over it, is as in the undamaged run, at the place the transition's
  // camera values give it.
  const auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[y * 640 + x] & 0xFFFFFFu; };
  int sky_differs = 0, sky_black = 0, face_same = 0, face = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 640; ++x) {
      sky_differs += at(golden, x, y) != 0;
      sky_black += at(frame, x, y) == 0;
    }
  for (int y = 240; y < 320; ++y)
    for (int x = 270; x < 370; ++x, ++face) face_same += at(frame, x, y) == at(golden, x, y);
  EXPECT_EQ(sky_black, 640 * 120);
  EXPECT_GT(sky_differs, 640 * 100) << "the golden shows its sky there";
  EXPECT_EQ(face_same, face);
}

INSTANTIATE_TEST_SUITE_P(Pictures, AdvDemoDamaged, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
