/*
 * Tests the frame step's pacing, frame skipping after slow draws, the skip modes, pointer and
 * cursor handling, cursor warps, the play-time count and the flick reset, all through passes of
 * the driver fixture. A hook at each draw end advances the fake clock by g_draw_ms, so a test can
 * make a render look slow. A task counts the passes that ran the game, and a log observer keeps
 * level-1 lines. Comparing Renders() with g_task_runs separates passes that ran the game from
 * passes that also drew.
 */
#include <string>
#include <vector>

#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/LibWindow.h"
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

// File-scope state, because the hooks are plain functions without context; SetUp resets each of
// these per test.
uint32_t g_draw_ms = 0;
host::time::FakeClock* g_clock = nullptr;
std::vector<std::string> g_level1;
int g_task_runs = 0;

// Runs at the end of every real draw, so the draw appears to take g_draw_ms of clock time.
void TimedDraw() { g_clock->advance(g_draw_ms); }
void CountingTask() { ++g_task_runs; }
void RecordLog(int level, const char* text) {
  if (level == 1) g_level1.emplace_back(text);
}

class FrameTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    g_clock = &clock_;
    g_draw_ms = 0;
    g_task_runs = 0;
    g_level1.clear();
    // The hook dereferences g_clock, which must be set above before any pass draws.
    gfx_->on_draw_end(TimedDraw);
    CAppLog::SetObserver(RecordLog);
    // One task per test, so g_task_runs equals the number of passes that ran the game.
    Task_Create(CountingTask, 0);
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    DriverTest::TearDown();
  }
};

TEST_F(FrameTest, SecondPassTenMsLaterDoesNothing) {
  PassAt(200000);
  ASSERT_EQ(key_.updates, 1);
  ASSERT_EQ(g_task_runs, 1);
  // 10 ms after a frame the pacing holds the pass back entirely: no input update, no task run and
  // no draw. At 16 ms the pass runs again.
  PassAt(200010);
  EXPECT_EQ(key_.updates, 1);
  EXPECT_EQ(g_task_runs, 1);
  EXPECT_EQ(Renders(), 1);
  PassAt(200016);
  EXPECT_EQ(g_task_runs, 2);
}

TEST_F(FrameTest, SlowDrawRunsTheNextPassesWithoutDrawing) {
  // A 40 ms draw leaves gamen_kirikae_wait at 3, and the next two immediate passes run the game
  // without drawing.
  g_draw_ms = 40;
  PassAt(200000);
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(g_System.gamen_kirikae_wait, 3u);
  g_draw_ms = 0;

  // Two passes at once, each running the game but drawing nothing.
  PassNow();
  PassNow();
  EXPECT_EQ(g_task_runs, 3);
  EXPECT_EQ(Renders(), 1);
  // The third waits for its 16 ms again, then draws.
  PassNow();
  EXPECT_EQ(g_task_runs, 3);
  PacedPass();
  EXPECT_EQ(g_task_runs, 4);
  EXPECT_EQ(Renders(), 2);
}

TEST_F(FrameTest, VerySlowDrawIsLoggedAndSkipsNothing) {
  // A 3000 ms draw is not caught up: the wait is logged and reset to 0, so the next pass draws
  // normally.
  g_draw_ms = 3000;
  PassAt(200000);
  EXPECT_EQ(g_level1, (std::vector<std::string>{"gamen_kirikae_wait = 188\n"}));
  EXPECT_EQ(g_System.gamen_kirikae_wait, 0u);
  g_draw_ms = 0;
  PassNow();  // the draw took long enough for the next pass, and it draws
  EXPECT_EQ(g_task_runs, 2);
  EXPECT_EQ(Renders(), 2);
}

TEST_F(FrameTest, DrawEveryFrameSettingNeverCatchesUp) {
  // With render_skip_off the wait stays 0 even after a 40 ms draw.
  g_System.sys.render_skip_off = 1;
  g_draw_ms = 40;
  PassAt(200000);
  EXPECT_EQ(g_System.gamen_kirikae_wait, 0u);
  g_draw_ms = 0;
  PassNow();  // without the setting this pass would run undrawn
  EXPECT_EQ(g_task_runs, 2);
  EXPECT_EQ(Renders(), 2);
  PassNow();  // and this one is paced again
  EXPECT_EQ(g_task_runs, 2);
}

TEST_F(FrameTest, CtrlDrawsOnePassInTwentyOneAndStopsTheVoiceOnce) {
  Sound_PlayVoice(7, 1);  // a voice of archive 10 in slot 0, still playing
  sound_->voice_playing = 1;
  // Set again after every pass so the key counts as held on each of the 42 passes.
  key_.keys[29].held = true;
  std::vector<int> drawn_at;
  for (int pass = 1; pass <= 42; ++pass) {
    const int before = Renders();
    PassNow();  // skip mode is not paced
    key_.keys[29].held = true;
    if (Renders() != before) drawn_at.push_back(pass);
  }
  EXPECT_EQ(g_task_runs, 42);
  // Of 42 unpaced passes all run the game but only passes 21 and 42 draw, and the voice stop is
  // traced exactly once.
  EXPECT_EQ(drawn_at, (std::vector<int>{21, 42}));
  EXPECT_EQ(Count("LibDSound::StopData10Voice(0)"), 1);
  EXPECT_EQ(System_IsSkipMode(), 1);

  // Releasing the key ends skip mode on the next paced pass.
  key_.keys[29].held = false;
  PacedPass();
  EXPECT_EQ(System_IsSkipMode(), 0);
}

TEST_F(FrameTest, CapsLockSkipsOnlyWhenTheConfigurationAllowsIt) {
  struct Case {
    int caps;
    uint8_t byte11;
    int16_t skip;
  };
  // Skip mode needs both caps lock on and caps_lock_skip at 1: (1,0) gives 0, (1,1) gives 1 and
  // (0,1) gives 0.
  for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{0, 1, 0}}) {
    window_.set_caps_lock(c.caps != 0);
    g_Config.caps_lock_skip = c.byte11;
    PacedPass();
    EXPECT_EQ(System_IsSkipMode(), c.skip) << "caps " << c.caps << " byte11 " << int(c.byte11);
  }
}

TEST_F(FrameTest, ForcedRedrawInSkipModeDrawsAndRestartsTheCount) {
  key_.keys[29].held = true;
  for (int i = 0; i < 5; ++i) {
    PassNow();
    key_.keys[29].held = true;
  }
  ASSERT_EQ(Renders(), 0);
  // After five undrawn skip passes, a forced redraw draws on the next pass and clears the flag.
  // The count restarts there, so the following 20 passes draw nothing and the 21st draws.
  System_ForceRedraw();
  PassNow();
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(g_System.forced_redraw, 0);
  for (int i = 0; i < 20; ++i) {
    key_.keys[29].held = true;
    PassNow();
  }
  EXPECT_EQ(Renders(), 1);
  key_.keys[29].held = true;
  PassNow();
  EXPECT_EQ(Renders(), 2);
}

// Outside the picture the window reports 0x80000000 for both coordinates: the game
// reads -1, the system pointer shows, and the cursor sprite, which no quad could draw
// there, is hidden where the pointer left the picture (in the cases' order).
TEST_F(FrameTest, PointerOutsideThePictureIsMinusOne) {
  struct Case {
    int32_t x, y;
    int32_t game_x, game_y;
    int32_t system_cursor;
    float sprite_x, sprite_y;
    int16_t sprite_visible;
  };
  // The sprite keeps its last inside position: the first two outside cases still see 0,0, and the
  // later ones see 300,200. The values 639 and 479 are the last coordinates inside; 640 and 480
  // are outside.
  for (const Case& c : {Case{640, 100, -1, -1, 1, 0, 0, 0}, Case{-1, 5, -1, -1, 1, 0, 0, 0},
                        Case{639, 479, 639, 479, 0, 639, 479, 1}, Case{0, 0, 0, 0, 0, 0, 0, 1},
                        Case{300, 200, 300, 200, 0, 300, 200, 1}, Case{300, -1, -1, -1, 1, 300, 200, 0},
                        Case{300, 480, -1, -1, 1, 300, 200, 0}, Case{-5000, -5000, -1, -1, 1, 300, 200, 0}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    window_.set_cursor(c.x, c.y);
    PacedPass();
    EXPECT_EQ(Key_GetMousePos()[0], c.game_x);
    EXPECT_EQ(Key_GetMousePos()[1], c.game_y);
    EXPECT_EQ(g_LibWindow.m_bShowCursor, c.system_cursor);
    const ObjectRecord* sprite = Object_GetPointer(OBJECT_CURSOR);
    EXPECT_EQ(sprite->pos_x, c.sprite_x);
    EXPECT_EQ(sprite->pos_y, c.sprite_y);
    EXPECT_EQ(sprite->visible, c.sprite_visible);
  }
}

TEST_F(FrameTest, TouchContactKeepsTheLastPointerAndTheCursorSwitchHidesTheSprite) {
  window_.set_cursor(100, 50);
  PacedPass();
  // With touch contact active, the pointer stays at the previous pass's 100 although the window
  // reports 300, and cursor_shown at 0 hides the sprite.
  g_TouchPointer.active = 1;
  window_.set_cursor(300, 50);
  cursor_shown = 0;
  PacedPass();
  EXPECT_EQ(Key_GetMousePos()[0], 100);
  EXPECT_EQ(Object_GetPointer(OBJECT_CURSOR)->visible, 0);
}

TEST_F(FrameTest, CursorWarpIsCarriedOutOrDroppedWhenTheWindowIsInactive) {
  Key_WarpCursor(200, 150);
  PacedPass();
  EXPECT_EQ(Key_GetMousePos()[0], 200);
  EXPECT_EQ(Key_GetMousePos()[1], 150);

  // With focus lost the warp is dropped: the request is cleared, Clear is called on the input
  // object once, and the pointer stays at 200.
  window_.set_focus(false);
  Key_WarpCursor(10, 10);
  PacedPass();
  EXPECT_EQ(key_.clears, 1);
  EXPECT_EQ(g_System.warp_request, 0);
  EXPECT_EQ(Key_GetMousePos()[0], 200);
}

TEST_F(FrameTest, PassRunsWithoutAnInputObject) {
  // With no input object, passes still run the task and clicks read 0.
  lpWinApiKey = nullptr;
  PassAt(200000);
  PacedPass();
  EXPECT_EQ(g_task_runs, 2);
  EXPECT_EQ(Key_CheckClick(CLICK_DECIDE), 0);
}

TEST_F(FrameTest, PlayTimeCountsFromTheSecondPassAndRollsIntoMinutes) {
  g_System.saved.play_time_ms = 59990;
  PassAt(200000);  // the first pass since start-up adds nothing
  EXPECT_EQ(g_System.saved.play_time_ms, 59990u);
  // 59990 + 20 = 60010 ms, which rolls into one minute with 10 ms left over.
  PassAt(200020);
  EXPECT_EQ(g_System.saved.play_time_min, 1u);
  EXPECT_EQ(g_System.saved.play_time_ms, 10u);
}

TEST_F(FrameTest, FlickIsClearedAtTheEndOfThePass) {
  key_.m_nFlick = 2;
  key_.m_nFlickLength = 80;
  PacedPass();
  EXPECT_EQ(key_.m_nFlick, 0);
  EXPECT_EQ(key_.m_nFlickLength, 0);
}

TEST_F(FrameTest, AdvSkipDrawsNothing) {
  g_System.adv_skip = 1;
  // Thirty unpaced passes in adv skip all run the task but draw nothing.
  for (int i = 0; i < 30; ++i) PassNow();
  EXPECT_EQ(Renders(), 0);
  EXPECT_EQ(g_task_runs, 30);
}

}  // namespace
