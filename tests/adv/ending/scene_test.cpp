// The ending scene against the millisecond clock: its sections, the skip, the exit,
// the shared textures of its slots, and two of its moments as drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/render.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_game_state.h"
#include "tests/OBJECT/golden.h"
#include "tests/adv/ending/ending_fixture.h"

namespace {

// Slot numbers the tests below pass to slot(), object() and Visible(); they pick out the slots
// whose pictures and sprites the checks look at.
constexpr int kBackdrop = 0, kTitle = 2, kPicture = 4, kCaption = 5, kNameStrip = 6, kGlow = 7;

using EndingScene = EndingFixture;

TEST_F(EndingScene, TheEntryMakesTheWorkTexturesAndSpritesAndStartsTheMusic) {
  Enter();
  EXPECT_EQ(Count("LibDSound::PlayBgm(21,-1)"), 1);
  EXPECT_EQ(rec().state, 0);
  // The first two work textures are 1024 wide and all later ones 512. Each one starts free, and
  // its texture's restore source is that work texture's own blank buffer.
  for (int w = 0; w < ENDING_WORX_COUNT; ++w) {
    const uint16_t size = w < 2 ? 1024 : 512;
    const EndingWorx& x = rec().worx[w];
    EXPECT_EQ(x.picture, ENDING_WORX_FREE) << w;
    ASSERT_GE(x.vram, 0) << w;
    EXPECT_EQ(Texture_GetWidth(x.vram), size) << w;
    EXPECT_EQ(GetTexturePointer(x.vram)->restore_source, x.blank) << w;
  }
  for (int s = 0; s < ENDING_SLOT_COUNT; ++s) {
    EXPECT_EQ(slot(s).image, ENDING_NO_PICTURE) << s;
    EXPECT_EQ(slot(s).tex, -1) << s;
    // Only slots below ENDING_TABLE_SLOTS own a sprite. Later slots have none, so the per-sprite
    // checks stop there.
    EXPECT_EQ(slot(s).object >= 0, s < ENDING_TABLE_SLOTS) << s;
    if (s >= ENDING_TABLE_SLOTS) continue;
    EXPECT_EQ(object(s).visible, 0) << s;
    EXPECT_EQ(object(s).alpha, 0) << s;
    // In both modes slot 0 differs from every other sprite, and slots from 9 up differ again, but
    // in blend mode only.
    EXPECT_EQ(object(s).blend_mode, s == 0 ? 1 : s >= 9 ? 3 : 2) << s;
    EXPECT_EQ(object(s).combine_mode, s == 0 ? 2 : 3) << s;
  }
  // Starting places: object 6 sits at (19, 146), and objects 9 and 10 sit mirrored at -50 and +50
  // on x.
  EXPECT_EQ(object(6).pos_x, 19.0f);
  EXPECT_EQ(object(6).pos_y, 146.0f);
  EXPECT_EQ(object(9).pos_x, -50.0f);
  EXPECT_EQ(object(10).pos_x, 50.0f);
}

TEST_F(EndingScene, SectionsFollowTheClockAndMarkTheirFirstFrame) {
  Enter();
  // Each step sets the clock to total. It then expects the section reached, whether this is that
  // section's first frame, the time within the section and the section's length.
  struct Step {
    int32_t total;
    int32_t state;
    bool first;
    int32_t time, length;
  };
  // Worked: at 59000 the 59000 ms chronology is just over, so the telop starts at time 0. A second
  // At(59000) finds it already entered, so the flag is clear. 100000 is 15000 into a 73000 ms
  // section, so that section starts at 85000; a jump over whole sections still marks the first
  // frame of the one reached. 158500 is 500 into the 1000 ms cast telop, and 333999 is the last
  // millisecond of the 18000 ms photo.
  const Step steps[] = {
      {0, ENDING_CHRONOLOGY, true, 0, 59000},
      {16, ENDING_CHRONOLOGY, false, 16, 59000},
      {58999, ENDING_CHRONOLOGY, false, 58999, 59000},
      {59000, ENDING_TELOP, true, 0, 26000},
      {59000, ENDING_TELOP, false, 0, 26000},  // a frame without time passing
      {100000, ENDING_CHARA_SUBSEQUENT1, true, 15000, 73000},
      {158500, ENDING_CAST_TELOP, true, 500, 1000},
      {159000, ENDING_CAST, true, 0, 57000},
      {333999, ENDING_PHOTO, true, 17999, 18000},
  };
  // All steps run in order on the one scene entered above, so each At() goes on from the previous
  // step's total.
  for (const Step& s : steps) {
    At(s.total);
    SCOPED_TRACE(s.total);
    EXPECT_EQ(rec().total, s.total);
    EXPECT_EQ(rec().state, s.state);
    EXPECT_EQ((rec().flags & ENDING_FLAG_FIRST_FRAME) != 0, s.first);
    EXPECT_EQ(rec().section_time, s.time);
    EXPECT_EQ(rec().section_length, s.length);
  }
}

TEST_F(EndingScene, AClockThatGoesBackAddsNoTime) {
  Enter();
  Frame(1000);
  EXPECT_EQ(rec().total, 1000);
  // The clock is set 500 ms back, and the next frame must add nothing instead of a negative step.
  clock_.set(clock_.now_ms() - 500);
  Frame();
  EXPECT_EQ(rec().total, 1000);
  // The scene now measures from the lowered reading, so 200 more ms gives 1200, not 1000 less the
  // 300 still missing.
  Frame(200);  // from the earlier reading on
  EXPECT_EQ(rec().total, 1200);
}

TEST_F(EndingScene, BothMouseButtonsInOneFrameGoToTheScriptAfterTheEnding) {
  struct Case {
    bool left, right, exits;
  };
  // Only both buttons pressed in the same frame leave the scene. One button alone keeps the
  // chronology running.
  for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.right));
    // Each case starts a new scene with no change pending and script 42 queued for after the
    // ending. The adv script is set to 0 so that the hand-over to 42 can be seen.
    Leave();
    g_System.change_pending = 0;
    g_System.next_scene = -1;
    System_SetScriptAfterEnding(42);
    System_SetAdvScript(0);
    Enter();
    Frame(16);
    key_.mouse[0].pressed = c.left;
    key_.mouse[1].pressed = c.right;
    Frame(16);
    EXPECT_EQ(g_System.change_pending, c.exits ? 1 : 0);
    if (!c.exits) {
      EXPECT_EQ(rec().state, ENDING_CHRONOLOGY);
      continue;
    }
    // The exit asks for the ADV scene with a countdown of 1 and makes 42 the current adv script.
    EXPECT_EQ(g_System.next_scene, SCENE_ADV);
    EXPECT_EQ(g_System.countdown, 1);
    EXPECT_EQ(System_GetAdvScript(), 42);
    // The task is gone, and the sections passed over never ran.
    EXPECT_EQ(Ending_GetRecord(), nullptr);
    // Neither picture 6208 nor the closing picture was ever loaded: the skip jumps out without
    // running the later sections.
    EXPECT_EQ(LoadedCopies(6208), 0);
    EXPECT_EQ(LoadedCopies(ENDING_PICTURE_CLOSING), 0);
  }
}

TEST_F(EndingScene, ThePortraitSlotsShareOneLoadAndOneCopy) {
  Enter();
  At(0);
  // 88000 is 3000 ms into the section that starts at 85000, the same one the section test reaches
  // at 100000.
  At(85000 + 3000);  // the first portrait in full
  for (int s : {kBackdrop, kPicture, kCaption, kNameStrip, kGlow}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(slot(s).image, 6212);  // Binnet (no heroine flag) leaves Talvin first
    // All five slots show 6212 and share the picture slot's system-memory image and work texture,
    // so one load and one copy serve them all.
    EXPECT_EQ(slot(s).sysmem, slot(kPicture).sysmem);
    EXPECT_EQ(slot(s).worx, slot(kPicture).worx);
    EXPECT_TRUE(Visible(s));
  }
  ASSERT_GE(slot(kPicture).worx, 0);
  EXPECT_EQ(slot(kPicture).tex, rec().worx[slot(kPicture).worx].vram);
  EXPECT_EQ(object(kPicture).alpha, 255);
  EXPECT_EQ(object(kCaption).alpha, 255);
  // For this portrait the picture and caption are fully opaque while the name strip stays at alpha
  // 0.
  EXPECT_EQ(object(kNameStrip).alpha, 0);
  EXPECT_EQ(WorxInUse(1024), 1);
  EXPECT_EQ(LoadedCopies(6212), 1);

  // At 100000, 15000 into the section, 6213 takes over. Still only one 1024-wide work texture is
  // in use, and 6212's copy is gone, so the first portrait gave its texture back.
  At(85000 + 15000);  // the second one: the first one's textures went back
  EXPECT_EQ(slot(kPicture).image, 6213);
  EXPECT_EQ(WorxInUse(1024), 1);
  EXPECT_EQ(LoadedCopies(6212), 0);
  EXPECT_EQ(LoadedCopies(6213), 1);
}

TEST_F(EndingScene, EachPortraitBringsItsCaptionGeometry) {
  struct Case {
    // -1 means no heroine flag is set for the case.
    int32_t heroine_flag;  // -1 none
    int32_t total;
    uint16_t picture;
    float y, height, v;
    bool name_strip;
  };
  const Case cases[] = {
      {-1, 85000 + 40000, 6216, 134, 90, 512, false},  // Parvane, whose caption runs to two lines
      {-1, 216000 + 5000, 6219, 100, 90, 512, false},  // Sorrel, alive
      {-1, 216000 + 22000, 6222, 100, 50, 512, true},  // the last portrait names Binnet
      {35, 216000 + 22000, 6222, 100, 50, 512, true},  // or Hadrie
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    Leave();
    // The flag is set before Enter() and cleared at the end of the case, so each case sees only
    // its own flag.
    if (c.heroine_flag >= 0) System_SetFlag(c.heroine_flag);
    Enter();
    At(c.total - 1000);
    At(c.total);
    EXPECT_EQ(slot(kCaption).image, c.picture);
    EXPECT_EQ(object(kCaption).pos_x, 19.0f);
    EXPECT_EQ(object(kCaption).pos_y, c.y);
    EXPECT_EQ(object(kCaption).height, c.height);
    // The caption's v is 512 in every case. Only y and height change: 134/90 for the two-line
    // caption, 100/90, and 100/50 for the last portrait.
    EXPECT_EQ(rec().caption.v, c.v);
    if (c.name_strip) {
      // The name strip's second vertex holds a normalised v. Times 1024 it gives the texel row,
      // which must match the heroine's name row within one texel. The polygon is unlocked before
      // the comparison.
      const auto* v = static_cast<const VERTEX_2D*>(Polygon_Lock(slot(kNameStrip).polygon));
      ASSERT_NE(v, nullptr);
      const float top = v[1].v * 1024.0f;
      Polygon_Unlock(slot(kNameStrip).polygon);
      EXPECT_NEAR(top, static_cast<float>(Ending_HeroineNameV(rec().heroine)), 1.0f);
      EXPECT_GT(object(kNameStrip).alpha, 0);
    }
    if (c.heroine_flag >= 0) System_ClearFlag(c.heroine_flag);
  }
}

TEST_F(EndingScene, APictureWaitsForAFreeWorkTextureAndComesOnTheNextFrame) {
  constexpr int kSecondName = 10;
  Enter();
  At(0);
  At(159000);
  // At 6900 ms into the cast roll, three 512-wide work textures hold copies.
  At(159000 + 6900);  // the roll's two pictures and the first name hold copies
  EXPECT_EQ(WorxInUse(512), 3);
  // The last small work texture taken elsewhere: the second name cannot come in.
  int taken = -1;
  // The search starts at index 2 because 0 and 1 are the 1024-wide ones. It keeps the last free
  // small one, and marking that one as holding picture 1 leaves none free.
  for (int w = 2; w < ENDING_WORX_COUNT; ++w)
    if (rec().worx[w].picture == ENDING_WORX_FREE) taken = w;
  ASSERT_GE(taken, 0);
  rec().worx[taken].picture = 1;
  // At 7100 the second name wants its copy: the copy request stays set, it has no texture and it
  // is hidden, while the slot before it shows.
  At(159000 + 7100);
  EXPECT_NE(slot(kSecondName).req & ENDING_REQ_COPY, 0u);
  EXPECT_EQ(slot(kSecondName).tex, -1);
  EXPECT_FALSE(Visible(kSecondName));
  EXPECT_TRUE(Visible(kSecondName - 1));
  // Freeing the work texture lets the waiting request finish on the next frame, 7116, and four
  // small work textures are then in use.
  rec().worx[taken].picture = ENDING_WORX_FREE;
  At(159000 + 7116);
  EXPECT_EQ(slot(kSecondName).req & ENDING_REQ_COPY, 0u);
  EXPECT_TRUE(Visible(kSecondName));
  EXPECT_EQ(WorxInUse(512), 4);
}

TEST_F(EndingScene, TheCastRollHoldsItsLastPlaceForTheLastTwoSeconds) {
  Enter();
  At(0);
  At(159000);
  // At 54000 the roll still moves; by 55000 it has stopped, and it must sit at the same place at
  // 56999, the last moment of the 57000 ms section.
  At(159000 + 54000);
  const float moving = object(ENDING_ROLL_FIRST).pos_y;
  At(159000 + 55000);
  const float last = object(ENDING_ROLL_FIRST).pos_y;
  At(159000 + 56999);
  // pos_y falls as the roll moves, so the final place lies above the moving one.
  EXPECT_LT(last, moving);
  EXPECT_EQ(object(ENDING_ROLL_FIRST).pos_y, last);
  // The entry 24 places after the first sits 2400 lower.
  EXPECT_EQ(object(ENDING_ROLL_FIRST + 24).pos_y, last + 2400);
}

TEST_F(EndingScene, TheClosingPictureIsFullAtTheStaffRollsEndAndStaysSoInTheMonologue) {
  Enter();
  At(0);
  At(243000);
  At(243000 + 40000);
  // 40000 ms into the section that starts at 243000, the closing picture is not yet on screen.
  EXPECT_FALSE(Visible(kPicture));
  struct Step {
    int32_t total;
    uint8_t alpha;
  };
  // Alpha reaches 128 at 1500 ms before 294000 and 255 one millisecond before. It is still 255 at
  // 294000 and falls to 127 half a second before 316000.
  for (const Step s :
       {Step{294000 - 1500, 128}, Step{294000 - 1, 255}, Step{294000, 255}, Step{316000 - 500, 127}}) {
    At(s.total);
    SCOPED_TRACE(s.total);
    EXPECT_EQ(slot(kPicture).image, ENDING_PICTURE_CLOSING);
    EXPECT_TRUE(Visible(kPicture));
    EXPECT_EQ(object(kPicture).alpha, s.alpha);
  }
}

// Through the whole ending at a frame every 40 ms: a sprite on screen shows the copy
// of its own picture, every work texture in use is held by a slot showing its
// picture, no load fails, and at the end the scene hands over to the scenario.
TEST_F(EndingScene, TheWholeEndingKeepsEveryCopyWithItsPictureAndEndsByItself) {
  // Captures log lines. The text must stay empty, so no load may fail or report anything during
  // the run.
  test::LogLines log;
  System_SetScriptAfterEnding(7);
  Enter();
  std::set<int> pictures_shown;
  // The record is looked up again after each frame, because the frame that ends the scene removes
  // it and r must not be used after that.
  while (EndingRecord* r = Ending_GetRecord()) {
    Frame(40);
    if (!Ending_GetRecord()) break;
    // A guard: the ending must finish before 335000 ms, so a scene that never ends fails here
    // instead of looping forever.
    ASSERT_LT(r->total, 335000);
    for (int s = 0; s < ENDING_SLOT_COUNT; ++s) {
      const EndingSlot& sl = r->slot[s];
      // A slot holding a texture must hold it through a work texture whose vram is that texture
      // and whose picture is the slot's image.
      if (sl.tex >= 0) {
        ASSERT_GE(sl.worx, 0) << "slot " << s << " at " << r->total;
        ASSERT_EQ(r->worx[sl.worx].vram, sl.tex) << "slot " << s << " at " << r->total;
        ASSERT_EQ(r->worx[sl.worx].picture, sl.image) << "slot " << s << " at " << r->total;
      }
      // Slot 0 is left out, so only the other visible sprites must have a copy of their own.
      if (sl.object >= 0 && s > 0 && Object_GetPointer(sl.object)->visible) {
        ASSERT_GE(sl.tex, 0) << "slot " << s << " at " << r->total;
        pictures_shown.insert(sl.image);
      }
    }
    // No work texture may be in use without a slot that points to it.
    for (int w = 0; w < ENDING_WORX_COUNT; ++w) {
      if (r->worx[w].picture == ENDING_WORX_FREE) continue;
      bool held = false;
      for (const EndingSlot& sl : r->slot) held = held || sl.worx == w;
      ASSERT_TRUE(held) << "work texture " << w << " at " << r->total;
    }
  }
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(g_System.next_scene, SCENE_ADV);
  EXPECT_EQ(System_GetAdvScript(), 7);
  // Every picture of the ending came on screen (the heroine's own portrait aside).
  for (int p = 6205; p <= 6250; ++p)
    if (p != 6215 && p != 6220 && p != 6223) {
      EXPECT_TRUE(pictures_shown.count(p)) << p;
    }
  EXPECT_TRUE(pictures_shown.count(25368));
}

// Two moments as drawn: a portrait with its caption, and the staff roll over its
// rising picture.
TEST_F(EndingScene, GoldenFrames) {
  Enter();
  struct Moment {
    int32_t total;
    const char* golden;
  };
  for (const Moment m : {Moment{85000 + 5000, "ending_portrait"}, Moment{243000 + 21000, "ending_staff"}}) {
    // One second before the moment and then the moment itself, followed by a render.
    // compare_golden returns an empty string on a match and a description otherwise.
    At(m.total - 1000);
    At(m.total);
    Object_RenderFrame();
    EXPECT_EQ(test::compare_golden(m.golden, gfx_->frame()), "") << m.golden;
  }
}

}  // namespace
