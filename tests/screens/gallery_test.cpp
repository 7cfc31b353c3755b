// The event-replay gallery with read marks set directly: which entries open, what a
// decision replays, the two-version popup, touch, and the ways out.
#include <gtest/gtest.h>

#include <initializer_list>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "platform/KeyControl.h"
#include "screens/replay/gallery.h"
#include "tests/screens/screens_fixture.h"

namespace {

class GalleryTest : public ScreensTest {
 protected:
  // The atlas, the locked, movie-cell and popup pictures, and the thumbnails of the
  // first two entries.
  void AddPictures(std::map<int, test::Bytes>& p) override {
    p[GALLERY_ATLAS_PICTURE] = PlainPicture(64, 0xFF102030u);
    p[GALLERY_LOCKED_PICTURE] = PlainPicture(64, 0xFF505050u);
    p[GALLERY_MOVIE_PICTURE] = PlainPicture(64, 0xFF8040C0u);
    p[GALLERY_POPUP_PICTURE] = PlainPicture(256, 0xFF40A040u);
    p[25320] = PlainPicture(64, 0xFFC04040u);
    p[25322] = PlainPicture(64, 0xFF4040C0u);
  }
  // Marks the scripts read, builds the gallery and lets it fade in.
  void Open(std::initializer_list<int16_t> read) {
    for (int16_t s : read) System_MarkScriptRead(s);
    Gallery_SceneEntry();
    g_ = Record<GalleryScreen>(Gallery_TaskMain);
    ASSERT_NE(g_, nullptr);
    Frame(64);
    ASSERT_EQ(g_->state, GALLERY_INPUT);
  }
  static void AtEntry(int e, int32_t* x, int32_t* y) {
    *x = 57 + 77 * (e % 7) + 32;
    *y = 110 + 58 * (e / 7) + 32;
  }
  void PointAtEntry(int e) {
    int32_t x = 0, y = 0;
    AtEntry(e, &x, &y);
    PointerAt(x, y);
  }
  void Click() { key_.mouse[0].released = true; }
  void RightClick() { key_.mouse[1].released = true; }
  // A touch tap reports itself as a left click too.
  void Tap() {
    lpWinApiKey->m_bTapped = 1;
    key_.mouse[0].released = true;
  }
  void TapFrame() {
    Tap();
    Frame();
    lpWinApiKey->m_bTapped = 0;
  }
  // A point on popup row `row`, found by its hit test.
  bool PointAtRow(int row) {
    const int16_t w = static_cast<int16_t>(g_->popup.window);
    for (int16_t y = 0; y < 480; ++y)
      for (int16_t x = 0; x < 640; ++x)
        if (Window_HitTestItem(w, g_->popup.labels[row], x, y)) {
          PointerAt(x + 5, y + 5);
          return true;
        }
    return false;
  }

  GalleryScreen* g_ = nullptr;
};

TEST_F(GalleryTest, BuildingTurnsReplayModeOnClearsTheVariantFlagAndFadesTheGridIn) {
  System_SetReplayMode(0);
  System_SetFlag(50);
  Gallery_SceneEntry();
  g_ = Record<GalleryScreen>(Gallery_TaskMain);
  ASSERT_NE(g_, nullptr);
  EXPECT_EQ(System_IsReplayMode(), 1);
  EXPECT_EQ(System_TestFlag(50), 0);
  EXPECT_EQ(Alpha(g_->background.object_no), 0);
  EXPECT_FALSE(Visible(g_->label.object_no));
  Frame(63);
  EXPECT_EQ(g_->state, GALLERY_FADE_IN);
  Frame();
  EXPECT_EQ(g_->state, GALLERY_INPUT);
  EXPECT_EQ(Alpha(g_->background.object_no), 255);
  EXPECT_EQ(Alpha(g_->entries[33].object_no), 255);
}

TEST_F(GalleryTest, AClickOnAnEntryReplaysItsReadScript) {
  struct Case {
    const char* what;
    std::initializer_list<int16_t> read;
    int entry;
    int16_t scene;  // -1: nothing requested
    int16_t script;
    int16_t state;
    int se;  // effects played by hovering and clicking
  };
  const Case cases[] = {
      {"one-script entry", {1121}, 0, SCENE_ADV, 1121, GALLERY_INPUT, 2},
      {"only script a read", {1035}, 1, SCENE_ADV, 1035, GALLERY_INPUT, 2},
      {"only script b read: b without the popup", {1049}, 1, SCENE_ADV, 1049, GALLERY_INPUT, 2},
      {"both read: the popup", {1035, 1049}, 1, -1, 0, GALLERY_POPUP_IN, 2},
      {"locked entry", {1121}, 2, -1, 0, GALLERY_INPUT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    System_SetAdvScript(0);
    Open(c.read);
    const int before = SePlays();
    PointAtEntry(c.entry);
    Frame();
    EXPECT_EQ(Visible(g_->label.object_no), c.se > 0) << "the label shows for a replayable entry only";
    Click();
    Frame();
    EXPECT_EQ(SePlays() - before, c.se);
    EXPECT_EQ(TakeRequest(), c.scene);
    EXPECT_EQ(System_GetAdvScript(), c.script);
    EXPECT_EQ(g_->state, c.state);
    EXPECT_EQ(g_->leaving, c.scene == -1 ? 0 : 1);
  }
}

TEST_F(GalleryTest, ThePopupClosesOnARightClickAndItsRowReplaysThatVersion) {
  Open({1035, 1049});
  PointAtEntry(1);
  Frame();
  Click();
  Frame();
  ASSERT_EQ(g_->state, GALLERY_POPUP_IN);
  Frame(10);
  ASSERT_EQ(g_->state, GALLERY_POPUP_INPUT);
  // A right click closes the popup only: no scene, replay mode stays on.
  RightClick();
  Frame();
  EXPECT_EQ(g_->state, GALLERY_POPUP_OUT);
  Frame(10);
  EXPECT_EQ(g_->state, GALLERY_INPUT);
  EXPECT_EQ(TakeRequest(), -1);
  EXPECT_EQ(System_IsReplayMode(), 1);

  PointAtEntry(1);
  Frame();
  Click();
  Frame(11);
  ASSERT_EQ(g_->state, GALLERY_POPUP_INPUT);
  ASSERT_TRUE(PointAtRow(1));
  Frame();
  const int before = SePlays();
  Click();
  Frame();
  EXPECT_EQ(SePlays() - before, 1);
  EXPECT_EQ(g_->state, GALLERY_DECIDED);
  EXPECT_EQ(g_->chosen_row, 1);
  Frame(63);
  EXPECT_EQ(TakeRequest(), -1) << "the row blinks for 64 frames first";
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_ADV);
  EXPECT_EQ(System_GetAdvScript(), 1049);
  EXPECT_EQ(g_->popup.blink_task, -1);
}

TEST_F(GalleryTest, WithTouchTheFirstTapSelectsAndASecondOnTheSameEntryReplays) {
  Open({1121, 1035});
  PointAtEntry(0);
  TapFrame();
  EXPECT_EQ(TakeRequest(), -1);
  EXPECT_TRUE(Visible(g_->label.object_no));
  // A tap on another entry only moves the selection there.
  PointAtEntry(1);
  TapFrame();
  EXPECT_EQ(TakeRequest(), -1);
  PointAtEntry(0);
  TapFrame();
  EXPECT_EQ(TakeRequest(), -1);
  TapFrame();
  EXPECT_EQ(TakeRequest(), SCENE_ADV);
  EXPECT_EQ(System_GetAdvScript(), 1121);
}

// The gallery comes back this way after the movie too: once its fade-in is over, the
// very next frame takes a click on the exit, with no hover in a frame before.
TEST_F(GalleryTest, TheExitTakesAClickOnTheFirstFrameAfterTheFadeIn) {
  Gallery_SceneEntry();
  g_ = Record<GalleryScreen>(Gallery_TaskMain);
  ASSERT_NE(g_, nullptr);
  Frame(63);
  ASSERT_EQ(g_->state, GALLERY_FADE_IN);
  Frame();
  ASSERT_EQ(g_->state, GALLERY_INPUT);
  PointerAt(80, 440);
  Click();
  Frame();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(System_IsReplayMode(), 0);
}

TEST_F(GalleryTest, TheWaysOutLeaveReplayModeOnlyForTheTitle) {
  struct Case {
    const char* what;
    int32_t x, y;
    bool right;
    int16_t scene;
    int16_t replay;
  };
  const Case cases[] = {
      {"right click in the grid", 100, 150, true, SCENE_TITLE, 0},
      {"click on the exit", 80, 440, false, SCENE_TITLE, 0},
      {"click on the movie cell", 550, 370, false, SCENE_OPENING, 1},
      {"click on the panel", 300, 420, false, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Open({});
    PointerAt(c.x, c.y);
    Frame();
    if (c.right)
      RightClick();
    else
      Click();
    Frame();
    EXPECT_EQ(TakeRequest(), c.scene);
    EXPECT_EQ(System_IsReplayMode(), c.replay);
  }
}

}  // namespace
