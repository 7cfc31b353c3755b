// The picture gallery on the real toolkit: tabs and their percentages, locked and
// unlocked thumbnails, pages, the full view with its seen variants, the one scroll
// of a larger picture, and the ways out.
#include <string>

#include "SYSTEM/system.h"
#include "screens/extras/cg_gallery.h"
#include "tests/screens/screens_fixture.h"

namespace {

constexpr int kFadeFrames = 26;  // 0 to 255 by 10

class CgGalleryTest : public ScreensTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& p) override {
    p[CG_GALLERY_ATLAS] = PlainPicture(1024, 0xFF303050u);
    p[CG_GALLERY_LOCKED] = PlainPicture(64, 0xFF404040u);
    for (int t : {3711, 3725, 4481}) p[t] = PlainPicture(64, 0xFF80A0C0u);
    for (int v : {3576, 3602, 591, 592, 593})
      p[v] = PlainPicture(1024, 0xFF000000u | static_cast<uint32_t>(v * 4099));
  }
  void Enter(const std::vector<int16_t>& seen) {
    for (int16_t picture : seen) System_MarkCgSeen(CgGallery_EventIndexOf(picture));
    CgGallery_SceneEntry();
    g_ = Record<CgGallery>(CgGallery_TaskMain);
    ASSERT_NE(g_, nullptr);
    Frame(kFadeFrames);
    ASSERT_EQ(g_->state, CG_BROWSE);
  }
  void Click(int32_t x, int32_t y) {
    PointerAt(x, y);
    key_.mouse[0].released = true;
    Frame();
  }
  void RightClick() {
    key_.mouse[1].released = true;
    Frame();
  }
  void ClickTab(int tab) {
    Click(100, 65 + 40 * tab + 18);
    Frame(kFadeFrames);
    ASSERT_EQ(g_->tab, tab);
    ASSERT_EQ(g_->state, CG_BROWSE);
  }
  static int32_t ThumbX(int j) { return 268 + 77 * (j % 4) + 32; }
  static int32_t ThumbY(int j) { return 95 + 58 * (j / 4) + 32; }
  void ClickThumb(int j) { Click(ThumbX(j), ThumbY(j)); }
  // Opens thumbnail j and runs the zoom to the full view.
  void Open(int j) {
    ClickThumb(j);
    ASSERT_EQ(g_->state, CG_ZOOM_IN);
    RunUntil(CG_VIEW, 40);
  }
  void RunUntil(int16_t state, int limit) {
    for (int f = 0; f < limit && g_->state != state; ++f) Frame();
    ASSERT_EQ(g_->state, state);
  }
  const CgThumb& Thumb(int j) const { return g_->thumbs[g_->front_thumbs][j]; }
  const DispObj& Front() const { return g_->display[g_->front_display]; }
  CgGallery* g_ = nullptr;
};

TEST_F(CgGalleryTest, PercentagesLockedThumbnailsAndTabs) {
  Enter({3576});
  EXPECT_EQ(g_->percent[g_->front_caption].number, 4);
  EXPECT_TRUE(Thumb(0).unlocked);
  for (int j = 1; j < CG_PAGE_SIZE; ++j) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(Thumb(j).present);
    EXPECT_FALSE(Thumb(j).unlocked);
    EXPECT_EQ(Thumb(j).obj.source_texture, g_->locked);
  }
  EXPECT_NE(Thumb(0).obj.source_texture, g_->locked);
  // A locked entry neither lights nor opens.
  PointerAt(ThumbX(1), ThumbY(1));
  Frame();
  EXPECT_EQ(Thumb(1).obj.red, 255);
  ClickThumb(1);
  EXPECT_EQ(g_->state, CG_BROWSE);
  // An unlocked one lights under the pointer.
  PointerAt(ThumbX(0), ThumbY(0));
  Frame();
  EXPECT_EQ(Thumb(0).obj.red, 255);
  PointerAt(600, 20);
  Frame();
  EXPECT_EQ(Thumb(0).obj.red, 160);

  ClickTab(8);
  EXPECT_EQ(g_->percent[g_->front_caption].number, 0);
  EXPECT_EQ(g_->page_count[g_->front_caption].number, 2);
  for (const CgThumb& t : g_->thumbs[g_->front_thumbs]) EXPECT_FALSE(t.unlocked);
}

TEST_F(CgGalleryTest, OneOfTwentyEightUnlockedIsThreePercent) {
  Enter({CG_TAB_TABLE[8].entries[5].pictures[0]});
  ClickTab(8);
  EXPECT_EQ(g_->percent[g_->front_caption].number, 3);
  // Its thumbnail is missing from the archive: the entry looks and acts locked.
  EXPECT_FALSE(Thumb(5).unlocked);
  EXPECT_EQ(Thumb(5).obj.source_texture, g_->locked);
  ClickThumb(5);
  EXPECT_EQ(g_->state, CG_BROWSE);
}

TEST_F(CgGalleryTest, PagesTurnOnlyWhereThereIsAPage) {
  Enter({});
  // Tab 0 has two pages: no page before the first.
  Click(480, 410);
  EXPECT_EQ(g_->page, 1);
  EXPECT_EQ(g_->state, CG_BROWSE);
  PointerAt(550, 410);
  Frame();
  EXPECT_TRUE(Visible(g_->next_lit.object_no));
  Click(550, 410);
  EXPECT_EQ(g_->page, 2);
  EXPECT_EQ(g_->state, CG_PAGE_FADE);
  Frame(kFadeFrames);
  EXPECT_EQ(g_->state, CG_BROWSE);
  for (int j = 0; j < CG_PAGE_SIZE; ++j) {
    EXPECT_EQ(Thumb(j).present, j < 3) << j;
    if (j < 3) {
      EXPECT_EQ(Thumb(j).entry, 20 + j);
    }
  }
  EXPECT_EQ(g_->page_no[g_->front_caption].number, 2);
  Click(550, 410);
  EXPECT_EQ(g_->page, 2);
  EXPECT_EQ(g_->state, CG_BROWSE);

  // A one-page tab shows no lit arrow and ignores both.
  ClickTab(1);
  EXPECT_EQ(g_->page, 1);
  for (int x : {480, 550}) {
    PointerAt(x, 410);
    Frame();
    EXPECT_FALSE(Visible(g_->prev_lit.object_no));
    EXPECT_FALSE(Visible(g_->next_lit.object_no));
    Click(x, 410);
    EXPECT_EQ(g_->page, 1);
    EXPECT_EQ(g_->state, CG_BROWSE);
  }
}

TEST_F(CgGalleryTest, OnlySeenVariantsShowAndALargePictureScrollsOncePerVariant) {
  const CgEntry& e = CG_TAB_TABLE[5].entries[10];
  Enter({e.pictures[0], e.pictures[2]});
  ClickTab(5);
  Open(10);
  EXPECT_EQ(g_->next_variant, 1);
  EXPECT_EQ(Front().source_texture, g_->variant_textures[0]);
  EXPECT_FLOAT_EQ(Front().scale, 1.0f);
  // 640 x 900: down by 420 px at 5 a frame.
  Click(320, 240);
  EXPECT_EQ(g_->state, CG_SCROLL);
  RunUntil(CG_SCROLL_WAIT, 100);
  EXPECT_EQ(Front().src_y, 420.0f);
  EXPECT_EQ(Front().src_x, 0.0f);
  Click(320, 240);
  RunUntil(CG_VIEW, 100);
  EXPECT_EQ(Front().src_y, 0.0f);
  EXPECT_EQ(g_->scrolled, 1);
  // The next seen variant is the third; the second is skipped.
  Click(320, 240);
  EXPECT_EQ(g_->state, CG_VARIANT_FADE);
  EXPECT_EQ(g_->next_variant, 3);
  EXPECT_EQ(Front().source_texture, g_->variant_textures[2]);
  EXPECT_EQ(g_->variant_textures[1], -1);
  RunUntil(CG_VIEW, 40);
  EXPECT_FALSE(Visible(g_->display[g_->back_display].object_no));
  EXPECT_EQ(g_->scrolled, 0);
  Click(320, 240);
  RunUntil(CG_SCROLL_WAIT, 100);
  Click(320, 240);
  RunUntil(CG_VIEW, 100);
  // Nothing seen follows: the view closes back to the tab.
  Click(320, 240);
  EXPECT_EQ(g_->state, CG_CLOSE);
  RunUntil(CG_BROWSE, 40);
  for (int16_t t : g_->variant_textures) EXPECT_EQ(t, -1);
  for (const DispObj& d : g_->display) EXPECT_FALSE(Visible(d.object_no));
  EXPECT_EQ(g_->front_display, 0);
  EXPECT_TRUE(Visible(g_->background.object_no));
  EXPECT_EQ(g_->background.alpha, 255);
}

TEST_F(CgGalleryTest, AWidePictureScrollsRightBy320In64FramesAndBack) {
  Enter({3602});
  Open(15);
  Click(320, 240);
  ASSERT_EQ(g_->state, CG_SCROLL);
  // From the frame after the click.
  Frame(63);
  EXPECT_EQ(Front().src_x, 315.0f);
  Frame();
  EXPECT_EQ(Front().src_x, 320.0f);
  EXPECT_EQ(Front().src_y, 0.0f);
  EXPECT_EQ(g_->state, CG_SCROLL_WAIT);
  Frame(10);
  EXPECT_EQ(g_->state, CG_SCROLL_WAIT);
  Click(320, 240);
  EXPECT_EQ(g_->state, CG_SCROLL_BACK);
  Frame(64);
  EXPECT_EQ(Front().src_x, 0.0f);
  EXPECT_EQ(g_->state, CG_VIEW);
  Click(320, 240);
  EXPECT_EQ(g_->state, CG_CLOSE);
}

TEST_F(CgGalleryTest, RightClickClosesTheViewAndThenLeavesTheGallery) {
  Enter({3576});
  Open(0);
  RightClick();
  EXPECT_EQ(g_->state, CG_CLOSE);
  EXPECT_EQ(TakeRequest(), -1);
  RunUntil(CG_BROWSE, 40);
  RightClick();
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(g_->leaving, 1);
  // The exit does the same.
  TearDown();
  SetUp();
  Enter({});
  PointerAt(70, 440);
  Frame();
  EXPECT_TRUE(Visible(g_->exit_lit.object_no));
  Click(70, 440);
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
}

}  // namespace
