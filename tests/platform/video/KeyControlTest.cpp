/*
 * Checks CWinApiKey, which turns the window's key snapshot and mouse flags into states for each
 * update. Each Update compares with the previous one, so pressed and released last one update,
 * held lasts while down, and repeat fires on the press and then by the clock. Queries answer 0x80
 * or 0.
 */
#include <string>
#include <vector>

#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/ScanCodes.h"
#include "tests/platform/video/VideoFixture.h"

namespace w = host::window;

using KeyTest = VideoTest;

// Two codes may share a key: 42 and 54 both give Shift, and 0x9D gives Control like
// SCAN_LEFT_CTRL.
TEST_F(KeyTest, ScanCodesReachTheirVirtualKeys) {
  struct Case {
    int32_t scan;
    uint8_t vk;
  };
  for (const Case& c : {Case{1, w::kVkEscape},
                        Case{18, 'E'},
                        Case{SCAN_RETURN, w::kVkReturn},
                        Case{SCAN_LEFT_CTRL, w::kVkControl},
                        Case{0x9D, w::kVkControl},
                        Case{37, 'K'},
                        Case{38, 'L'},
                        Case{42, w::kVkShift},
                        Case{SCAN_Z, 'Z'},
                        Case{45, 'X'},
                        Case{46, 'C'},
                        Case{54, w::kVkShift},
                        Case{199, w::kVkHome},
                        Case{SCAN_UP, w::kVkUp},
                        Case{201, w::kVkPrior},
                        Case{203, w::kVkLeft},
                        Case{205, w::kVkRight},
                        Case{207, w::kVkEnd},
                        Case{208, w::kVkDown},
                        Case{209, w::kVkNext},
                        Case{SCAN_APPS, w::kVkApps},
                        Case{0x0B, '0'},
                        Case{0x52, w::kVkNumpad0},
                        Case{0x58, w::kVkF1 + 11}}) {
    EXPECT_EQ(CWinApiKey::VirtualKeyOf(c.scan), c.vk) << "scan " << c.scan;
  }
}

TEST_F(KeyTest, CodesOutsideTheTableAndButtonsAboveTwoAnswerZero) {
  // Escape is held, so the zeros come from the range checks rather than from an idle keyboard.
  window_.set_key(w::kVkEscape, true);
  key_.Update();
  for (int32_t scan : {-1, 256, 1000, 0x7FFFFFFF}) {
    for (int type = 0; type < 4; ++type) EXPECT_EQ(key_.QueryKey(scan, type), 0) << scan;
  }
  key_.m_bLeftDown = 1;
  key_.Update();
  for (int32_t b : {-1, 3, 255}) EXPECT_EQ(key_.QueryMouse(b, KEY_QUERY_HELD), 0) << b;
  EXPECT_EQ(key_.QueryKey(1, 4), 0);  // no such query kind
}

// The first update after a press sets pressed, held and repeat together, and the next keeps only
// held. A release shows for one update, and a real click leaves m_bTapped at 0.
TEST_F(KeyTest, PressHoldAndReleaseOfKeysAndButtons) {
  window_.set_key('Z', true);
  key_.m_bLeftDown = 1;
  key_.Update();
  EXPECT_EQ(key_.IsKeyPressed(SCAN_Z), 0x80);
  EXPECT_EQ(key_.IsKeyHeld(SCAN_Z), 0x80);
  EXPECT_EQ(key_.IsKeyRepeat(SCAN_Z), 0x80);
  EXPECT_EQ(key_.IsMousePressed(0), 0x80);
  key_.Update();
  EXPECT_EQ(key_.IsKeyPressed(SCAN_Z), 0);
  EXPECT_EQ(key_.IsKeyHeld(SCAN_Z), 0x80);
  EXPECT_EQ(key_.IsMouseHeld(0), 0x80);
  window_.set_key('Z', false);
  key_.m_bLeftDown = 0;
  key_.Update();
  EXPECT_EQ(key_.IsKeyReleased(SCAN_Z), 0x80);
  EXPECT_EQ(key_.IsKeyHeld(SCAN_Z), 0);
  EXPECT_EQ(key_.IsMouseReleased(0), 0x80);
  EXPECT_EQ(key_.m_bTapped, 0);  // a real click, not a tap
  key_.Update();
  EXPECT_EQ(key_.IsKeyReleased(SCAN_Z), 0);
}

TEST_F(KeyTest, MiddleButtonComesFromTheSnapshotLeftAndRightFromTheWindowFlags) {
  window_.set_key(w::kVkMButton, true);
  window_.set_key(w::kVkLButton, true);  // ignored: the procedure's flag decides
  key_.Update();
  EXPECT_EQ(key_.IsMouseHeld(2), 0x80);
  EXPECT_EQ(key_.IsMouseHeld(0), 0);
}

// Repeat fires at the press, then at the first update at least 1000 ms later (1008, since updates
// come every 16 ms). After that it fires at the first update 33 ms past the last repeat: 1041
// falls to 1056, then 1104, 1152 and 1200.
TEST_F(KeyTest, HeldKeyRepeatsAfterOneSecondThenEvery33Ms) {
  window_.set_key(w::kVkUp, true);
  std::vector<uint32_t> repeats;
  // 1.2 s at one update every 16 ms.
  for (uint32_t t = 0; t <= 1200; t += 16) {
    clock_.set(50000 + t);
    key_.Update();
    if (key_.IsKeyRepeat(SCAN_UP)) repeats.push_back(t);
  }
  EXPECT_EQ(repeats, (std::vector<uint32_t>{0, 1008, 1056, 1104, 1152, 1200}))
      << "first repeat at the first update at or after 1000 ms, then 33 ms after each";
}

// Touch hold counts as a held Ctrl with no pressed edge; it repeats after 1000 ms and shows a
// release when it ends.
TEST_F(KeyTest, TouchHoldMakesCtrlHeldAndRepeatingWithoutAPressedEdge) {
  key_.m_bTouchHold = 1;
  key_.Update();
  EXPECT_EQ(key_.IsKeyHeld(SCAN_LEFT_CTRL), 0x80);
  EXPECT_EQ(key_.IsKeyPressed(SCAN_LEFT_CTRL), 0);
  clock_.advance(1000);
  key_.Update();
  EXPECT_EQ(key_.IsKeyRepeat(SCAN_LEFT_CTRL), 0x80);
  key_.m_bTouchHold = 0;
  key_.Update();
  EXPECT_EQ(key_.IsKeyReleased(SCAN_LEFT_CTRL), 0x80);
}

// The pending flags become releases of buttons 0 and 1 for exactly one update and are then
// cleared; m_bTapped marks that update.
TEST_F(KeyTest, TapAndRightFlickBecomeReleasesForOneUpdate) {
  key_.m_bTapPending = 1;
  key_.m_bRightTapPending = 1;
  key_.Update();
  EXPECT_EQ(key_.IsMouseReleased(0), 0x80);
  EXPECT_EQ(key_.IsMouseReleased(1), 0x80);
  EXPECT_EQ(key_.m_bTapped, 1);
  EXPECT_EQ(key_.m_bTapPending, 0);
  EXPECT_EQ(key_.m_bRightTapPending, 0);
  key_.Update();
  EXPECT_EQ(key_.IsMouseReleased(0), 0);
  EXPECT_EQ(key_.m_bTapped, 0);
}

// After Clear the earlier press is forgotten, so letting go reports neither a release nor a hold.
TEST_F(KeyTest, ClearForgetsAButtonHeldAcrossDeactivation) {
  key_.m_bLeftDown = 1;
  key_.Update();
  key_.Clear();
  key_.m_bLeftDown = 0;
  key_.Update();
  EXPECT_EQ(key_.IsMouseReleased(0), 0);
  EXPECT_EQ(key_.IsMouseHeld(0), 0);
}

TEST_F(KeyTest, WheelKeepsOnlyTheLastMessageInWholeNotches) {
  struct Case {
    std::vector<int32_t> deltas;
    int16_t notches;
  };
  // Each message replaces the count with its delta over 120, truncated toward zero. So 60 and -119
  // give 0, and {360, -120} keeps only -1.
  for (const Case& c :
       {Case{{120}, 1}, Case{{-240}, -2}, Case{{60}, 0}, Case{{-119}, 0}, Case{{360, -120}, -1}}) {
    for (int32_t d : c.deltas) key_.OnMouseWheel(w::wheel_wparam(d), 0);
    EXPECT_EQ(key_.m_nWheel, c.notches);
  }
  key_.m_nWheel = -1;
  // TakeWheelUp leaves a downward count alone and TakeWheelDown consumes it. TakeWheel returns the
  // count negated (2 gives -2) and clears it.
  EXPECT_EQ(key_.TakeWheelUp(), 0);
  EXPECT_EQ(key_.m_nWheel, -1);  // a downward count stays
  EXPECT_EQ(key_.HasWheel(), 1);
  EXPECT_EQ(key_.TakeWheelDown(), 1);
  EXPECT_EQ(key_.HasWheel(), 0);
  key_.m_nWheel = 2;
  EXPECT_EQ(key_.TakeWheel(), -2);
  EXPECT_EQ(key_.m_nWheel, 0);
}

TEST_F(KeyTest, QueriesAnswerZeroWithoutStateBlock) {
  CWinApiKey fresh;
  EXPECT_EQ(fresh.Update(), 0);
  EXPECT_EQ(fresh.IsKeyHeld(1), 0);
  EXPECT_EQ(fresh.QueryMouse(0, KEY_QUERY_HELD), 0);
}

namespace {
// File-scope so that the plain function given to SetObserver can append to it; only level-0 lines
// are kept.
std::vector<std::string> g_key_level0;
void RecordKeyLevel0(int level, const char* text) {
  if (level == 0) g_key_level0.emplace_back(text);
}
}  // namespace

// With the joystick option on, the start-up writes its line of old, which reads like a
// fault, and one more that says what it means; with the option off, neither.
TEST_F(KeyTest, TheJoystickOptionIsExplainedWhereItsLineIsWritten) {
  // The global option is saved and restored after the observer is removed.
  const uint8_t joystick = g_Config.joystick;
  CAppLog::SetObserver(RecordKeyLevel0);
  for (const uint8_t option : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(option));
    g_key_level0.clear();
    g_Config.joystick = option;
    CWinApiKey key;
    EXPECT_EQ(key.Init(), 0);
    const std::vector<std::string> want =
        option ? std::vector<
                     std::string>{"directinput context create failed.\r\n",
                                  "the joystick option is on, but no joystick is used: the game is played "
                                  "with mouse and keyboard.\n"}
               : std::vector<std::string>{};
    EXPECT_EQ(g_key_level0, want);
  }
  CAppLog::SetObserver(nullptr);
  g_Config.joystick = joystick;
}
