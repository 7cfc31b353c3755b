/*
 * These tests drive LibWindow's message pump, the key object's latched input and the touch gesture
 * and flick counters, all against VideoTest's scripted window and fake clock. WindowTest replaces
 * the exit-dialog, release, skip-mode and frame-step hooks with counters and creates the window
 * before each test. TouchTest adds helpers that send pointer messages carrying packed coordinates.
 * A typical test pushes a message through Send, which pumps at once, and then reads g_LibWindow,
 * g_TouchGesture, g_TouchPointer, g_FlickCounter or key_.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/CVFS.h"
#include "tests/platform/video/VideoFixture.h"

namespace w = host::window;

namespace {
// The hook lambdas capture nothing, so they share state through these file-scope values, which
// SetUp resets for each test.
int g_exit_dialogs = 0;
int g_released = 0;
int g_skip = 0;
int g_normal_step = 1;
}  // namespace

class WindowTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    g_exit_dialogs = g_released = g_skip = 0;
    g_normal_step = 1;
    Platform_Hooks().open_exit_dialog = [] { ++g_exit_dialogs; };
    Platform_Hooks().release_platform = [] { ++g_released; };
    Platform_Hooks().is_skip_mode = [] { return g_skip; };
    Platform_Hooks().is_normal_frame_step = [] { return g_normal_step; };
    CreateWindow();
  }
};

TEST_F(WindowTest, CreatesTheCentredTitledWindowWithTheCursorHidden) {
  EXPECT_TRUE(window_.exists());
  EXPECT_EQ(window_.title(), "タルヴィン　― Nocturne Folio ―");
  EXPECT_EQ(window_.client_size().w, 640);
  EXPECT_FALSE(window_.cursor_shown());
  EXPECT_EQ(g_LibWindow.m_hWnd, &window_);
}

// A system key-up of Return toggles between full screen and a window, and each switch clears the
// held mouse button. The maximise command switches again, which makes three style calls in all.
TEST_F(WindowTest, AltEnterAndMaximiseSwitchStylesAndForgetHeldKeys) {
  key_.m_bLeftDown = 1;
  key_.Update();
  ASSERT_EQ(key_.IsMouseHeld(0), 0x80);
  Send(w::kMsgSysKeyUp, w::kVkReturn);
  EXPECT_EQ(window_.style(), w::Style::FullScreen);
  EXPECT_EQ(g_nWindowMode, 0);
  EXPECT_EQ(window_.client_size().w, 1920);
  EXPECT_EQ(key_.IsMouseHeld(0), 0);  // the state block was cleared
  Send(w::kMsgSysKeyUp, w::kVkReturn);
  EXPECT_EQ(window_.style(), w::Style::Windowed);
  EXPECT_EQ(g_nWindowMode, 1);
  EXPECT_EQ(window_.client_size().w, 640);
  Send(w::kMsgSysCommand, w::kSysMaximize);
  EXPECT_EQ(window_.style(), w::Style::FullScreen);
  EXPECT_EQ(window_.style_calls.size(), 3u);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(WindowTest, FailedStyleSwitchShowsItsBoxAndGoesOn) {
  window_.set_style_error(5);
  // The display switch fails with error 5, yet g_nWindowMode still flips to 0 and the warning box
  // is the only trace of the failure.
  Send(w::kMsgDisplaySwitch);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "ウインドウスタイル変更失敗。\n[1] 5, 2181038080)");
  EXPECT_EQ(boxes_.caption_utf8(0), "タルヴィン　― Nocturne Folio ―");
  EXPECT_EQ(boxes_.boxes()[0].icon, host::dialog::Icon::Warning);
  EXPECT_EQ(g_nWindowMode, 0);
}

TEST_F(WindowTest, CloseBoxOpensTheExitDialogAndNeverQuits) {
  // The close command only calls the exit-dialog hook. The window remains, the pump keeps
  // returning 1 and m_nState stays 0.
  Send(w::kMsgSysCommand, w::kSysClose);
  EXPECT_EQ(g_exit_dialogs, 1);
  EXPECT_TRUE(window_.exists());
  EXPECT_EQ(g_LibWindow.PumpMessages(), 1);
  EXPECT_EQ(g_LibWindow.m_nState, 0u);
}

TEST_F(WindowTest, DestroyReleasesThePlatformAndEndsThePump) {
  // The first Destroy returns 1. The pump after it still returns 1, since it is the pump that
  // handles the destruction, and it leaves m_nState at 3. From then on the pump returns 0.
  EXPECT_EQ(g_LibWindow.Destroy(), 1);
  EXPECT_EQ(g_LibWindow.PumpMessages(), 1);
  EXPECT_FALSE(window_.exists());
  EXPECT_EQ(g_released, 1);
  EXPECT_EQ(g_LibWindow.m_nState, 3u);
  EXPECT_EQ(g_LibWindow.PumpMessages(), 0);
  EXPECT_EQ(g_LibWindow.Destroy(), 0);  // the second time only the font goes
}

TEST_F(WindowTest, PumpSleepsOneMillisecondUnlessSkipping) {
  // Each pump sleeps 1 ms on the fake clock, but not while the skip hook returns nonzero.
  const uint32_t t0 = clock_.now_ms();
  g_LibWindow.PumpMessages();
  EXPECT_EQ(clock_.now_ms(), t0 + 1);
  g_skip = 1;
  g_LibWindow.PumpMessages();
  EXPECT_EQ(clock_.now_ms(), t0 + 1);
}

TEST_F(WindowTest, ButtonsFromTouchAreIgnoredRealOnesSetTheFlags) {
  // A button message marked kExtraFromTouch in its extra field sets no flag. A wheel wparam of
  // -240 yields m_nWheel -2, one step per 120.
  Send(w::kMsgButtonDown, w::kButtonLeft, 0, w::kExtraFromTouch | 0x80);
  EXPECT_EQ(key_.m_bLeftDown, 0);
  Send(w::kMsgButtonDown, w::kButtonLeft);
  Send(w::kMsgButtonDown, w::kButtonRight);
  EXPECT_EQ(key_.m_bLeftDown, 1);
  EXPECT_EQ(key_.m_bRightDown, 1);
  Send(w::kMsgButtonUp, w::kButtonRight);
  EXPECT_EQ(key_.m_bRightDown, 0);
  Send(w::kMsgMouseWheel, w::wheel_wparam(-240));
  EXPECT_EQ(key_.m_nWheel, -2);
}

// The frame step reads the input once a frame; a fast tap or a click on a loaded
// machine goes down and up between two reads. It still counts: the press in the next
// update, the release in the one after. And a button let go and pressed again between
// two reads gives the release first, then the press.
TEST_F(WindowTest, APressAndReleaseBetweenTwoUpdatesCountsAsOnePressThenOneRelease) {
  // Bundles one button or key's setter with its three readers, so the same script runs over each
  // of them.
  struct Input {
    const char* name;
    std::function<void(bool down)> set;
    std::function<int()> pressed, released, held;
  };
  // The left and right buttons arrive as queued messages, while the middle button and E are set
  // directly in the backend's key state. Both routes must latch a press that is gone before the
  // read.
  auto button = [&](uint32_t b) {
    return [this, b](bool down) {
      window_.push(w::Message{down ? w::kMsgButtonDown : w::kMsgButtonUp, b, 0, 0});
    };
  };
  auto key_of = [&](uint8_t vk) { return [this, vk](bool down) { window_.set_key(vk, down); }; };
  const std::vector<Input> inputs = {
      {"left button", button(w::kButtonLeft), [&] { return key_.IsMousePressed(0); },
       [&] { return key_.IsMouseReleased(0); }, [&] { return key_.IsMouseHeld(0); }},
      {"right button", button(w::kButtonRight), [&] { return key_.IsMousePressed(1); },
       [&] { return key_.IsMouseReleased(1); }, [&] { return key_.IsMouseHeld(1); }},
      {"middle button", key_of(w::kVkMButton), [&] { return key_.IsMousePressed(2); },
       [&] { return key_.IsMouseReleased(2); }, [&] { return key_.IsMouseHeld(2); }},
      {"key E", key_of('E'), [&] { return key_.IsKeyPressed(SCAN_E); },
       [&] { return key_.IsKeyReleased(SCAN_E); }, [&] { return key_.IsKeyHeld(SCAN_E); }},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    // Down and up both happen before the pump. The first Update then reports pressed and held, the
    // second reports released, and the third reports nothing.
    key_.Clear();
    in.set(true);
    in.set(false);
    g_LibWindow.PumpMessages();
    key_.Update();
    EXPECT_EQ(in.pressed(), 0x80);
    EXPECT_EQ(in.held(), 0x80);
    EXPECT_EQ(in.released(), 0);
    key_.Update();
    EXPECT_EQ(in.pressed(), 0);
    EXPECT_EQ(in.held(), 0);
    EXPECT_EQ(in.released(), 0x80);
    key_.Update();
    EXPECT_EQ(in.released(), 0);
    // Held, then let go and pressed again between two updates.
    in.set(true);
    g_LibWindow.PumpMessages();
    key_.Update();
    ASSERT_EQ(in.held(), 0x80);
    // Up and down again within one interval. The first Update reports the release and the next one
    // the press, so no transition is lost.
    in.set(false);
    in.set(true);
    g_LibWindow.PumpMessages();
    key_.Update();
    EXPECT_EQ(in.released(), 0x80);
    EXPECT_EQ(in.held(), 0);
    key_.Update();
    EXPECT_EQ(in.pressed(), 0x80);
    EXPECT_EQ(in.held(), 0x80);
    key_.Update();
    EXPECT_EQ(in.pressed(), 0);
    EXPECT_EQ(in.held(), 0x80);
    in.set(false);
    g_LibWindow.PumpMessages();
    key_.Update();
    EXPECT_EQ(in.released(), 0x80);
  }
}

TEST_F(WindowTest, ActivationClearsInputAndKeepsTheActiveFlag) {
  key_.m_bLeftDown = 1;
  key_.Update();
  // An ActivateApp wparam of 0 is deactivation: m_bActive and the held button both stay.
  // Reactivation with 1 clears the input.
  Send(w::kMsgActivateApp, 0);
  EXPECT_EQ(g_LibWindow.m_bActive, 1);
  EXPECT_EQ(key_.IsMouseHeld(0), 0x80);  // deactivation changes nothing
  Send(w::kMsgActivateApp, 1);
  EXPECT_EQ(key_.IsMouseHeld(0), 0);
}

// Examples for a 1280 x 720 client: the picture is 960 x 720 starting at x 160, at scale 1.5. So x
// 159 is outside, 160 maps to 0 and (1119, 719) maps to (639, 479). A 640 x 600 client has bars of
// 60 above and below, so y 59 is outside. Outside points give 0x80000000 in both coordinates.
TEST_F(WindowTest, PointerMapsThroughTheLetterbox) {
  struct Case {
    int32_t cw, ch, px, py, gx, gy;
  };
  const int32_t out = static_cast<int32_t>(0x80000000u);
  for (const Case& c : {Case{1280, 960, 1279, 959, 639, 479}, Case{1280, 960, 0, 0, 0, 0},
                        Case{1280, 720, 159, 300, out, out}, Case{1280, 720, 160, 0, 0, 0},
                        Case{1280, 720, 1119, 719, 639, 479}, Case{1280, 720, 1120, 10, out, out},
                        Case{640, 600, 320, 59, out, out}, Case{640, 600, 320, 60, 320, 0}}) {
    window_.set_client_size(c.cw, c.ch);
    window_.set_cursor(c.px, c.py);
    int32_t x = 1, y = 1;
    EXPECT_EQ(g_LibWindow.GetCursorGamePos(&x, &y), 0);
    EXPECT_EQ(x, c.gx) << c.cw << "x" << c.ch << " at " << c.px << "," << c.py;
    EXPECT_EQ(y, c.gy) << c.cw << "x" << c.ch << " at " << c.px << "," << c.py;
  }
  window_.set_cursor_unknown();
  int32_t x = 0, y = 0;
  // If the backend cannot report the cursor, the call returns -2.
  EXPECT_EQ(g_LibWindow.GetCursorGamePos(&x, &y), -2);
}

TEST_F(WindowTest, SetCursorGamePosWarpsIntoTheLetterbox) {
  // The game point (320, 240) maps to (160 + 320 × 1.5, 240 × 1.5) = (640, 360), and (0, 0) maps
  // to the picture's corner at (160, 0).
  window_.set_client_size(1280, 720);
  g_LibWindow.SetCursorGamePos(320, 240);
  g_LibWindow.SetCursorGamePos(0, 0);
  EXPECT_EQ(window_.warps, (std::vector<std::pair<int32_t, int32_t>>{{640, 360}, {160, 0}}));
}

TEST_F(WindowTest, CursorFlagsShowAndHideTheSystemArrow) {
  // Flag 4 shows the system cursor and is returned as given; flag 8 hides it.
  EXPECT_EQ(LibSystem_SetCursorFlags(4), 4);
  EXPECT_TRUE(window_.cursor_shown());
  EXPECT_EQ(g_LibWindow.m_bShowCursor, 1);
  LibSystem_SetCursorFlags(8);
  EXPECT_FALSE(window_.cursor_shown());
}

// ---- Touch and pen ----

class TouchTest : public WindowTest {
 protected:
  void Down(int32_t x, int32_t y, uint32_t id = 7) { Send(w::kMsgPointerDown, id, w::pack_point(x, y)); }
  void Move(int32_t x, int32_t y, uint32_t id = 7) { Send(w::kMsgPointerUpdate, id, w::pack_point(x, y)); }
  // Calls OnPointerUp directly, with no window, so the gesture's result can be checked; UpMsg goes
  // through the pump instead.
  int Up(int32_t x, int32_t y, uint32_t id = 7) {
    return g_TouchGesture.OnPointerUp(nullptr, id, w::pack_point(x, y));
  }
  void UpMsg(int32_t x, int32_t y, uint32_t id = 7) { Send(w::kMsgPointerUp, id, w::pack_point(x, y)); }
  // A flick from (100, 100) by (dx, dy) in two moves within the double-click time.
  void Flick(int32_t dx, int32_t dy) {
    Down(100, 100);
    clock_.advance(50);
    Move(100 + dx / 2, 100 + dy / 2);
    clock_.advance(50);
    Move(100 + dx, 100 + dy);
    UpMsg(100 + dx, 100 + dy);
  }
};

TEST_F(TouchTest, GesturesGiveTheirResults) {
  struct Step {
    int32_t dx, dy;
    uint32_t after_ms;
  };
  struct Case {
    const char* name;
    std::vector<Step> moves;
    int result;
  };
  // The results are 1 for a tap, 2 for a hold of 600 ms, 3 for a flick, -2 for a length out of
  // range and -1 for a flick that turns, reverses or slows. The bounds are shown by cases: 10 px
  // is too short, 450 px is accepted and 451 px is too long.
  const std::vector<Case> cases = {
      {"lifted at once", {}, 1},
      {"moved inside the rectangle early", {{2, 1, 100}}, 1},
      {"held still", {{1, 1, 600}}, 2},
      {"flick right", {{40, 0, 50}, {80, 2, 50}}, 3},
      {"flick of 10 pixels", {{10, 0, 50}}, -2},
      {"flick of exactly 450 pixels", {{450, 0, 50}}, 3},
      {"flick of 451 pixels", {{451, 0, 50}}, -2},
      {"right turning down", {{40, 0, 50}, {40, 60, 50}}, -1},
      {"moving back", {{60, 0, 50}, {30, 0, 50}}, -1},
      {"too slow", {{40, 0, 50}, {80, 0, 600}}, -1},
  };
  for (const Case& c : cases) {
    g_TouchGesture = CTouchGesture{};
    Down(100, 100);
    for (const Step& s : c.moves) {
      clock_.advance(s.after_ms);
      Move(100 + s.dx, 100 + s.dy);
    }
    // The lift is always at the start point, so a flick's result comes from the moves seen before
    // it. The pointer id is always cleared afterwards.
    EXPECT_EQ(Up(100, 100), c.result) << c.name;
    EXPECT_EQ(g_TouchGesture.m_nPointerId, 0u) << c.name;
  }
}

TEST_F(TouchTest, DirectionsBySector) {
  struct Case {
    int32_t dx, dy, direction;
  };
  // Directions are 0 right, 1 down, 2 left and 3 up. (10, -9) is still right, (10, 10) counts as
  // down and (-10, -10) as up. dist is the squared length, for example 10² + 4² = 116.
  for (const Case& c : {Case{10, 0, 0}, Case{10, -4, 0}, Case{10, 10, 1}, Case{0, 10, 1}, Case{-10, 9, 2},
                        Case{-10, 0, 2}, Case{-10, -10, 3}, Case{0, -10, 3}, Case{10, -9, 0}}) {
    g_TouchGesture.m_nStartX = 0, g_TouchGesture.m_nStartY = 0;
    int32_t dir = -1, dist = 0;
    g_TouchGesture.MeasureMove(&dir, &dist, w::pack_point(c.dx, c.dy));
    EXPECT_EQ(dir, c.direction) << c.dx << "," << c.dy;
    EXPECT_EQ(dist, c.dx * c.dx + c.dy * c.dy);
  }
}

TEST_F(TouchTest, TapBecomesOneLeftClickWithTheTouchPointerKept) {
  // A tap marks the touch pointer active while the finger is down and clears it on the lift. The
  // next Update then reports a left release together with m_bTapped.
  Down(100, 100);
  EXPECT_EQ(g_TouchPointer.active, 1);
  UpMsg(100, 100);
  EXPECT_EQ(g_TouchPointer.active, 0);
  key_.Update();
  EXPECT_EQ(key_.IsMouseReleased(0), 0x80);
  EXPECT_EQ(key_.m_bTapped, 1);
}

TEST_F(TouchTest, HoldMakesCtrlHeldUntilLifted) {
  Down(100, 100);
  // 600 ms of stillness followed by any move sets the hold; the lift clears it.
  clock_.advance(600);
  Move(101, 100);
  EXPECT_EQ(key_.m_bTouchHold, 1);
  UpMsg(101, 100);
  EXPECT_EQ(key_.m_bTouchHold, 0);
}

TEST_F(TouchTest, FlicksSetTheirFlags) {
  // A downward flick sets m_nFlick to 1 and an upward one to 2, each with its length. A rightward
  // flick sets only the pending right tap, and a leftward one sets nothing.
  Flick(0, 100);
  EXPECT_EQ(key_.m_nFlick, 1);
  EXPECT_EQ(key_.m_nFlickLength, 100);
  EXPECT_EQ(g_TouchPointer.unread, 500);
  Flick(0, -64);
  EXPECT_EQ(key_.m_nFlick, 2);
  EXPECT_EQ(key_.m_nFlickLength, 64);
  key_.m_nFlick = 0;
  Flick(90, 0);
  EXPECT_EQ(key_.m_bRightTapPending, 1);
  EXPECT_EQ(key_.m_nFlick, 0);
  key_.m_bRightTapPending = 0;
  Flick(-90, 0);  // left: nothing more
  EXPECT_EQ(key_.m_bRightTapPending, 0);
  EXPECT_EQ(key_.m_nFlick, 0);
}

TEST_F(TouchTest, FourUpwardFlicksLeaveFullScreenOnly) {
  g_nWindowMode = 0;
  // In full screen, four upward flicks 500 ms apart post one switch, which the next pump applies.
  // In a window the same four flicks change no style.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(window_.style_calls.size(), 0u) << i;
    clock_.advance(500);
    Flick(0, -100);
  }
  g_LibWindow.PumpMessages();  // the posted switch
  EXPECT_EQ(window_.style_calls, std::vector<w::Style>{w::Style::Windowed});
  EXPECT_EQ(g_nWindowMode, 1);

  // In a window they only scroll.
  for (int i = 0; i < 4; ++i) Flick(0, -100);
  g_LibWindow.PumpMessages();
  EXPECT_EQ(window_.style_calls.size(), 1u);
}

TEST_F(TouchTest, AFlickSeriesOlderThanFourSecondsStartsAgain) {
  g_nWindowMode = 0;
  for (int i = 0; i < 3; ++i) Flick(0, -100);
  // The 4100 ms gap expires the first series, so the second series counts only its own three
  // flicks and no switch is made.
  clock_.advance(4100);
  for (int i = 0; i < 3; ++i) Flick(0, -100);
  g_LibWindow.PumpMessages();
  EXPECT_EQ(window_.style_calls.size(), 0u);
  EXPECT_EQ(g_FlickCounter.count, 3);
}

TEST_F(TouchTest, MousePointersStartNoGestureAndOtherFingersAreIgnored) {
  // A mouse-type pointer starts no gesture. Under the pen type, the second contact (8) is ignored
  // while 7 is tracked, so its lift returns 0 and 7's lift returns 1.
  window_.set_pointer_type(w::kPointerMouse);
  Down(100, 100);
  EXPECT_EQ(g_TouchGesture.m_nPointerId, 0u);
  window_.set_pointer_type(w::kPointerPen);
  Down(100, 100, 7);
  Down(300, 300, 8);
  EXPECT_EQ(g_TouchGesture.m_nPointerId, 7u);
  EXPECT_EQ(Up(300, 300, 8), 0);
  EXPECT_EQ(Up(100, 100, 7), 1);
}

TEST_F(TouchTest, FocusLossEndsAContactWhoseLiftNeverCame) {
  Down(100, 100);
  clock_.advance(600);
  Move(100, 100);
  ASSERT_EQ(key_.m_bTouchHold, 1);
  // Deactivation ends the contact and the hold, so a new pointer id is accepted afterwards.
  Send(w::kMsgActivateApp, 0);
  EXPECT_EQ(g_TouchPointer.active, 0);
  EXPECT_EQ(key_.m_bTouchHold, 0);
  Down(200, 200, 9);  // touch works again
  EXPECT_EQ(g_TouchGesture.m_nPointerId, 9u);
}

TEST_F(TouchTest, InputModeFollowsKeysOrMouse) {
  CInputMode mode;
  // Static so that the capture-free hook lambda can return it.
  static int32_t pointer[2] = {10, 10};
  Platform_Hooks().game_pointer = [] { return static_cast<const int32_t*>(pointer); };
  // The pointer at (10, 10) differs from the initial (0, 0), which puts the mode on mouse. Return
  // then switches it to keyboard, and the mode stays there while nothing changes. A wheel step
  // switches it back to mouse.
  mode.Update();
  EXPECT_EQ(mode.m_nMode, CInputMode::kMouse);  // moved from (0, 0)
  window_.set_key(w::kVkReturn, true);
  key_.Update();
  mode.Update();
  EXPECT_EQ(mode.m_nMode, CInputMode::kKeyboard);
  window_.set_key(w::kVkReturn, false);
  key_.Update();
  mode.Update();
  EXPECT_EQ(mode.m_nMode, CInputMode::kKeyboard);  // nothing changed: the mode stays
  key_.m_nWheel = 1;
  mode.Update();
  EXPECT_EQ(mode.m_nMode, CInputMode::kMouse);
  key_.m_nWheel = 0;
  // Back to the keyboard; then a left click whose press no update of the mode saw (a
  // list's layout frame reads no input), let go with the pointer where it was.
  window_.set_key(w::kVkDown, true);
  key_.Update();
  mode.Update();
  window_.set_key(w::kVkDown, false);
  ASSERT_EQ(mode.m_nMode, CInputMode::kKeyboard);
  // The press and the release each happen within an Update that the mode never sees. The latched
  // release alone still switches the mode to mouse, even though the pointer stays where it was.
  key_.m_bLeftDown = 1;
  key_.Update();
  key_.m_bLeftDown = 0;
  key_.Update();
  ASSERT_EQ(key_.IsMouseReleased(0), 0x80);
  mode.Update();
  EXPECT_EQ(mode.m_nMode, CInputMode::kMouse) << "the click says the mouse is in use";
}
