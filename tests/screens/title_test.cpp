// The title menu: the quiet first frames, the keyboard's pointer warps, hover and
// decision, the sub-menu of extras, what each item does, the music, and the manual's
// paths and opening.
#include <cstdlib>
#include <string>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "host/os/path.h"
#include "host/os/shell.h"
#include "screens/title/title.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/TempDir.h"

namespace {

struct Point {
  int16_t x, y;
  bool operator==(const Point&) const = default;
};

Point Centre(const TitleItemRect& r) {
  return {static_cast<int16_t>(r.x + r.w / 2), static_cast<int16_t>(r.y + r.h / 2)};
}
Point ItemCentre(int item) {
  return Centre(item < TITLE_ITEM_MAX ? TITLE_ITEM_RECTS[item] : TITLE_SUB_ITEM_RECTS[item - TITLE_ITEM_MAX]);
}

class TitleTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Enter();
  }
  void Enter() {
    Title_SceneEntry();
    m_ = Record<TitleMenu>(Title_TaskMain);
    ASSERT_NE(m_, nullptr);
  }
  // Runs the quiet frames: the next frame is the first that reads input.
  void Ready() { Frame(static_cast<int>(TITLE_INPUT_FRAME - 1 - m_->frame)); }
  void Hover(int item) {
    const Point p = ItemCentre(item);
    PointerAt(p.x, p.y);
    Frame();
  }
  // Hovers and clicks the item; the frame of the click is decision frame 0.
  void Decide(int item) {
    Hover(item);
    key_.mouse[0].released = true;
    Frame();
    ASSERT_EQ(m_->deciding, 1) << item;
  }
  // The warp the keyboard asked for, or (-1, -1).
  Point TakeWarp() {
    if (!g_System.warp_request) return {-1, -1};
    g_System.warp_request = 0;
    return {static_cast<int16_t>(g_System.warp_x), static_cast<int16_t>(g_System.warp_y)};
  }
  TitleMenu* m_ = nullptr;
};

TEST_F(TitleTest, InputDuringTheFirst31FramesIsIgnored) {
  // The title starts every game afresh: what the last one left is cleared.
  Task_DestroyAll();
  g_System.saved.fallen_count = 4;
  g_System.saved.game_over_cause = 2;
  Enter();
  EXPECT_EQ(g_System.saved.fallen_count, 0);
  EXPECT_EQ(g_System.saved.game_over_cause, 0);
  const Point p = ItemCentre(TITLE_START);
  PointerAt(p.x, p.y);
  for (int f = 1; f < static_cast<int>(TITLE_INPUT_FRAME); ++f) {
    key_.mouse[0].released = true;
    key_.keys[28].repeat = key_.keys[208].repeat = true;
    Frame();
  }
  EXPECT_EQ(m_->deciding, 0);
  EXPECT_EQ(m_->item, -1);
  EXPECT_FALSE(Visible(m_->lit_obj[TITLE_START]));
  EXPECT_EQ(TakeWarp(), (Point{-1, -1}));
  EXPECT_EQ(SePlays(), 0);
  Frame();  // frame 32 reacts to the pointer
  EXPECT_EQ(m_->item, TITLE_START);
  EXPECT_TRUE(Visible(m_->lit_obj[TITLE_START]));
  EXPECT_FALSE(Visible(m_->button_obj[TITLE_START]));
  EXPECT_EQ(SePlays(), 1);
}

TEST_F(TitleTest, TheKeyboardWarpsThePointerToItemCentresWithoutWrapping) {
  struct Case {
    int from;  // item under the pointer, -1 none
    int scan;
    int to;
  };
  const Case cases[] = {
      {-1, 208, 0}, {-1, 200, 5}, {5, 208, 5}, {0, 200, 0}, {2, 208, 3}, {2, 200, 1}, {4, 208, 5},
  };
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.scan));
    if (c.from < 0)
      PointerAt(400, 100);
    else
      PointerAt(ItemCentre(c.from).x, ItemCentre(c.from).y);
    key_.keys[c.scan].repeat = true;
    Frame();
    EXPECT_EQ(TakeWarp(), ItemCentre(c.to));
  }
}

TEST_F(TitleTest, HoverBlinksEndlesslyAndMovesWithThePointer) {
  Ready();
  Hover(TITLE_LOAD);
  const ObjectRecord* lit = Object_GetPointer(m_->lit_obj[TITLE_LOAD]);
  ASSERT_NE(lit, nullptr);
  EXPECT_NE(lit->blink_task, -1);
  Frame(300);  // long past any limited blink
  EXPECT_NE(lit->blink_task, -1);
  EXPECT_EQ(SePlays(), 1);  // staying on the item plays nothing more
  Hover(TITLE_SETTINGS);
  EXPECT_EQ(lit->blink_task, -1);
  EXPECT_TRUE(Visible(m_->button_obj[TITLE_LOAD]));
  EXPECT_EQ(SePlays(), 2);
  PointerAt(400, 100);
  Frame();
  EXPECT_EQ(m_->hover_item, -1);
  EXPECT_TRUE(Visible(m_->button_obj[TITLE_SETTINGS]));
  EXPECT_FALSE(Visible(m_->lit_obj[TITLE_SETTINGS]));
}

TEST_F(TitleTest, TheOpenSubMenuKeepsTheExtrasItemAndTheKeyboardAwayFromTheSubItems) {
  Ready();
  Decide(TITLE_EXTRAS);
  EXPECT_TRUE(Visible(m_->unroll_obj));
  const ObjectRecord* frame = Object_GetPointer(m_->unroll_obj);
  ASSERT_NE(frame, nullptr);
  Frame(15);  // decision frames 0..14 unroll the frame part of the way
  EXPECT_GT(frame->width, 0.0f);
  EXPECT_LT(frame->width, 59.0f);
  EXPECT_FALSE(Visible(m_->sub_obj[0]));
  Frame(17);  // 15..31: fully unrolled, the sub-items appear
  EXPECT_EQ(frame->width, 59.0f);
  EXPECT_EQ(frame->height, 90.0f);
  for (int j = 0; j < TITLE_SUB_ITEM_MAX; ++j) EXPECT_TRUE(Visible(m_->sub_obj[j]));
  Frame();  // decision frame 32: open, the menu takes input again
  EXPECT_EQ(m_->sub_state, 2);
  EXPECT_EQ(m_->deciding, 0);
  EXPECT_EQ(TakeRequest(), -1);

  // The extras item is no longer there to hover or decide.
  Hover(TITLE_EXTRAS);
  EXPECT_EQ(m_->item, -1);
  EXPECT_FALSE(Visible(m_->lit_obj[TITLE_EXTRAS]));
  key_.keys[28].repeat = true;
  Frame();
  EXPECT_EQ(m_->deciding, 0);
  // Down from the settings item lands on the extras item, never on a sub-item.
  Hover(TITLE_SETTINGS);
  key_.keys[208].repeat = true;
  Frame();
  EXPECT_EQ(TakeWarp(), ItemCentre(TITLE_EXTRAS));

  // A sub-item lights without a blink and plays the move sound once.
  const int before = SePlays();
  Hover(TITLE_CG_GALLERY);
  Frame(3);
  EXPECT_EQ(m_->item, TITLE_CG_GALLERY);
  EXPECT_TRUE(Visible(m_->sub_lit_obj[1]));
  EXPECT_EQ(Object_GetPointer(m_->sub_lit_obj[1])->blink_task, -1);
  EXPECT_EQ(SePlays(), before + 1);
}

TEST_F(TitleTest, EachItemActsWhenItsDecisionBlinkEnds) {
  struct Case {
    int item;
    int16_t clears;
    int16_t scene;     // requested at decision frame 32, -1 none
    bool music_stops;  // Sound_StopBgm with the request
  };
  const Case cases[] = {
      {TITLE_START, 0, SCENE_ADV, true},
      {TITLE_START, 1, SCENE_NEW_GAME, false},
      {TITLE_LOAD, 0, SCENE_TITLE_LOAD, false},
      {TITLE_SETTINGS, 0, SCENE_CONFIG, false},
      {TITLE_MUSIC_ROOM, 0, SCENE_MUSIC_ROOM, true},
      {TITLE_CG_GALLERY, 0, SCENE_CG_GALLERY, true},
      {TITLE_REPLAY, 0, SCENE_GALLERY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " after " + std::to_string(c.clears) + " clears");
    TearDown();
    SetUp();
    g_System.sys.clear_count = c.clears;
    g_System.saved.play_time_min = 77;
    g_System.adv_script = 40;
    Ready();
    if (c.item >= TITLE_ITEM_MAX) {
      Decide(TITLE_EXTRAS);
      Frame(33);
    }
    Decide(c.item);
    Frame(32);
    EXPECT_EQ(TakeRequest(), -1);
    const int stops = CountPrefix("LibDSound::StopBgm(");
    Frame();
    EXPECT_EQ(TakeRequest(), c.scene);
    EXPECT_EQ(CountPrefix("LibDSound::StopBgm(") - stops, c.music_stops ? 1 : 0);
    if (c.item == TITLE_START) {
      EXPECT_EQ(g_System.saved.play_time_min, 0u);
      EXPECT_EQ(g_System.adv_script, c.clears == 0 ? 1 : 40);
    }
  }
}

TEST_F(TitleTest, ExitBlinksFor32FramesFadesFor32AndThenQuits) {
  Ready();
  Decide(TITLE_EXIT);
  const int16_t lit = m_->lit_obj[TITLE_EXIT];
  std::vector<bool> shown;
  for (int f = 0; f < 32; ++f) {
    Frame();
    shown.push_back(Visible(lit));
    EXPECT_EQ(g_System.fade_state, 0);
  }
  // Four frames shown, four hidden, from decision frame 0 on.
  EXPECT_EQ(shown[0], true);
  EXPECT_EQ(shown[3], true);
  EXPECT_EQ(shown[4], false);
  EXPECT_EQ(shown[7], false);
  EXPECT_EQ(shown[8], true);
  Frame();  // 32: the fade to black starts
  EXPECT_EQ(g_System.fade_state, 2);
  EXPECT_TRUE(Visible(lit));
  Frame(31);
  EXPECT_EQ(g_System.exit_state, 0);
  Frame();  // 64
  EXPECT_EQ(g_System.exit_state, 2);
  EXPECT_EQ(TakeRequest(), -1);
}

TEST_F(TitleTest, TheTitleMusicStartsUnlessItPlaysOrTheBattleLedHere) {
  struct Case {
    int16_t prev_scene;
    int16_t playing;  // music already playing, -1 none
    int plays;
  };
  const Case cases[] = {
      {SCENE_LOGO, -1, 1}, {SCENE_CONFIG, 0, 0}, {SCENE_BATTLE_HUD, -1, 0}, {SCENE_ADV, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prev_scene);
    TearDown();
    ScreensTest::SetUp();
    g_System.prev_scene = c.prev_scene;
    if (c.playing >= 0) Sound_PlayBgm(c.playing, 0, 0);
    const int before = CountPrefix("LibDSound::PlayBgm(");
    Enter();
    EXPECT_EQ(CountPrefix("LibDSound::PlayBgm(") - before, c.plays);
    EXPECT_EQ(g_SoundControl.cur_bgm, c.prev_scene == SCENE_BATTLE_HUD ? -1 : 0);
  }
}

TEST(TitleManualPaths, TheSeparatorIsAddedOnlyWhereItIsMissing) {
  struct Case {
    std::string install;
    bool ok;
    std::string file, folder;
  };
  const std::string long_folder(250, 'a');
  const Case cases[] = {
      {"C:\\Talvin\\", true, "C:\\Talvin\\manual\\index.html", "C:\\Talvin\\manual"},
      {"C:\\Talvin", true, "C:\\Talvin\\manual\\index.html", "C:\\Talvin\\manual"},
      {"/opt/talvin/", true, "/opt/talvin/manual\\index.html", "/opt/talvin/manual"},
      {"/opt/talvin", true, "/opt/talvin\\manual\\index.html", "/opt/talvin\\manual"},
      // The last byte is the trail byte of a two-byte character, not a separator.
      {"C:\\\x95\x5C", true, "C:\\\x95\x5C\\manual\\index.html", "C:\\\x95\x5C\\manual"},
      // A path that does not fit would name another file: nothing is opened.
      {long_folder, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.install);
    std::string file, folder;
    EXPECT_EQ(Title_ManualPaths(c.install.c_str(), &file, &folder), c.ok);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(folder, c.folder);
  }
}

class TitleManualTest : public TitleTest {
 protected:
  void TearDown() override {
    host::shell::set_launcher({});
    unsetenv("TALVIN_INSTALL_DIR");
    TitleTest::TearDown();
  }
  std::vector<std::vector<std::string>> opened_;
};

// The install folder comes from the system with '/' and the title adds its parts
// with '\': the box names the manual in the one form the desktop writes.
TEST_F(TitleManualTest, WithNoProgramForTheManualTheBoxNamesItInOneForm) {
  test::TempDir install;
  install.write("manual/index.html", "<html></html>");
  setenv("TALVIN_INSTALL_DIR", install.path().c_str(), 1);
  host::shell::set_launcher([](const std::vector<std::string>&) { return false; });
  Ready();
  Decide(TITLE_MANUAL);
  Frame(33);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0),
            "\"" + install.path() +
                "/manual/index.html\"\n"
                "指定されたファイル拡張子に関連付けられたアプリケーションがありません。"
                "印刷可能ではないファイルを印刷しようとした場合も、このエラーが返ります。"
                "\n\nコード: 31");
  EXPECT_EQ(boxes_.caption_utf8(0), "タルヴィン　― Nocturne Folio ―");
}

TEST_F(TitleManualTest, TheManualOpensFromTheInstallFolderAndTheMenuGoesOn) {
  test::TempDir install;
  install.write("manual/index.html", "<html></html>");
  // Given as the registry stand-in gives it, without a closing separator.
  setenv("TALVIN_INSTALL_DIR", install.path().c_str(), 1);
  host::shell::set_launcher([this](const std::vector<std::string>& argv) {
    opened_.push_back(argv);
    return true;
  });
  Ready();
  Decide(TITLE_MANUAL);
  Frame(33);
  ASSERT_EQ(opened_.size(), 1u);
  ASSERT_EQ(opened_[0].size(), 2u);
  EXPECT_EQ(opened_[0][1], install / "manual/index.html");
  EXPECT_EQ(boxes_.count(), 0u);
  EXPECT_EQ(m_->deciding, 0);
  EXPECT_EQ(TakeRequest(), -1);
  // The menu takes input again at once.
  Hover(TITLE_LOAD);
  EXPECT_EQ(m_->item, TITLE_LOAD);

  // Without the manual the shell's box says so, and the menu still goes on.
  std::remove((install / "manual/index.html").c_str());
  Decide(TITLE_MANUAL);
  Frame(33);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(m_->deciding, 0);
}

}  // namespace
