// The story scene's screen interface with the real message window, windows and
// sound control: the frame's slides and the window command's effect count, the
// auto, skip and backlog buttons, the backlog's scrollbar, thumb drag and line
// cursor, and the right-click menu.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "adv/adv_interface.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/Config.h"
#include "tests/adv/scene_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/script/script_asm.h"

namespace {

class AdvInterfaceTest : public AdvSceneFixture {
 protected:
  // Plain pictures for the numbers other scene parts load: 128 square for two of them and 64
  // square for 163 to 183.
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    // The pop-up pictures the scene's other parts load.
    for (int n : {215, 241}) pictures[n] = Plain(128, 128);
    for (int n = 163; n <= 183; ++n) pictures[n] = Plain(64, 64);
  }
  void SetUp() override {
    AdvSceneFixture::SetUp();
    // With skip_unread at 0, the skip button needs a script that has been read, unless a test sets
    // the option.
    g_Config.skip_unread = 0;
    g_Config.wheel = 1;
  }
  void Enter(int16_t n) { AdvSceneFixture::Enter(n); }
  // Runs frames until the interpreter waits for a click with the interface at rest.
  void UntilClick(int limit = 200) {
    // Runs at most limit frames, then asserts the click state even if the interface is still busy.
    for (int i = 0; i < limit && !(r().state == ADV_STATE_CLICK && !r().interface_busy); ++i) Frame();
    ASSERT_EQ(r().state, ADV_STATE_CLICK);
  }
  // A scene waiting at its first message's click, the frame in place.
  void EnterAtClick() {
    // Two messages, so a click on the text would move message_count past 1.
    Install(".script 0\nmsg\n  一番\nend\nmsg\n  二番\nend\nend\n");
    Enter(0);
    UntilClick();
  }
  void Point(int32_t x, int32_t y) {
    g_System.mouse[0] = x;
    g_System.mouse[1] = y;
  }
  void ClickAt(int32_t x, int32_t y) {
    Point(x, y);
    // A release of the left button stands for a click.
    key_.mouse[0].released = true;
    Frame();
  }
  void RightClick() {
    key_.mouse[1].released = true;
    Frame();
  }
  // How often the effect was played: the fake gives effects their slots in turn.
  int SePlays(int16_t se) const { return SePlaysInTrace(se); }
  // Trace lines that start with the call's name.
  int Calls(const std::string& name) const {
    int n = 0;
    // rfind(name, 0) == 0 counts only lines that begin with name.
    for (const std::string& line : CallTrace()) n += line.rfind(name, 0) == 0 ? 1 : 0;
    return n;
  }
  float Top(int16_t object) const {
    const ObjectRecord* o = Object_GetPointer(object);
    // Position minus pivot gives the top edge. A missing object gives -9999, so checks fail
    // instead of dereferencing null.
    return o ? o->pos_y - o->pivot_y : -9999.0f;
  }
  float Left(int16_t object) const {
    const ObjectRecord* o = Object_GetPointer(object);
    return o ? o->pos_x - o->pivot_x : -9999.0f;
  }
  bool Visible(int16_t object) const {
    const ObjectRecord* o = Object_GetPointer(object);
    return o && o->visible;
  }
  void FillBacklog(int messages, int16_t voice) {
    MessageBacklog* log = System_GetBacklog();
    for (int i = 0; i < messages; ++i) {
      MessageRecord m{};
      // One-line messages with the given voice, added straight to the system backlog.
      m.line_count = 1;
      m.voice = voice;
      MsgWin_AppendBacklog(log, &m);
    }
  }
  AdvSceneRecord& rec() { return *Adv_GetSceneRecord(); }
  AdvInterpreter& r() { return g_AdvInterpreter; }
  int16_t Panel() { return rec().message_frame_objects[0]; }
  int16_t Button(int b) { return rec().message_frame_objects[ADV_FRAME_BUTTON_AT + b]; }
  int16_t Thumb(int i) { return rec().backlog_frame_objects[ADV_THUMB_AT + i]; }
};

// ---- Hiding and showing the frame ----------------------------------------------------------

TEST_F(AdvInterfaceTest, HidingSlidesTheFrameDownAndShowingBringsItAndThePlateBack) {
  EnterAtClick();
  // The frame rests at 392 and the panel 4 pixels lower.
  ASSERT_EQ(rec().message_frame_y, 392);
  EXPECT_EQ(Top(Panel()), 396.0f) << "the panel stands 4 pixels into the frame";
  key_.mouse[2].released = true;  // the middle button hides the frame
  Frame();
  EXPECT_EQ(r().interface_busy, 1);
  Adv_HideWindow();  // a second hide while the slide runs is ignored
  // The slide grows by one pixel more each frame: 393, 395, 398 and so on, until it reaches 512.
  int y = 392;
  for (int k = 2; k <= ADV_SLIDE_FRAMES; ++k) {
    y += k - 1;
    EXPECT_EQ(rec().message_frame_y, y) << "frame " << k - 1;
    Frame();
  }
  EXPECT_EQ(rec().message_frame_y, 512);
  EXPECT_EQ(Top(Panel()), 516.0f) << "the pieces ride on the frame";
  EXPECT_EQ(r().window_shown, 0);
  EXPECT_EQ(r().interface_busy, 0);
  EXPECT_EQ(rec().window_slide, 0);

  // With the plate shown, showing the frame also slides the plate in from -270 to 0.
  rec().plate_shown = 1;
  ClickAt(100, 100);  // any click shows the frame again
  EXPECT_EQ(r().interface_busy, 1);
  Frame(ADV_SLIDE_FRAMES);
  EXPECT_EQ(rec().message_frame_y, 392);
  EXPECT_EQ(rec().plate_x, 0) << "from -270 to 0";
  EXPECT_EQ(r().window_shown, 1);
  EXPECT_EQ(r().interface_busy, 0);
}

// The window command counts its slide as an effect only when a slide starts, and the
// slide's end always gives the count back, so a later wait for effects ends.
TEST_F(AdvInterfaceTest, TheWindowCommandCountsOnlyTheSlideItStartedAndGivesTheCountBack) {
  struct Case {
    const char* name;
    const char* body;
    int min_frames, max_frames;  // after the script's start, until flag 400 is set
  };
  // A slide that starts is counted once, and the script waits 15 to 18 frames for it. The second
  // window 1, issued while the first slide runs, adds nothing. window 2 and window 7 start no
  // slide, so flag 400 comes within one frame.
  const Case cases[] = {
      {"no wait, then a wait for effects", "waitmode 0\nwindow 1\nwindow 1\nwait_effects\n", 15, 18},
      {"the command waits for its slide", "window 1\n", 15, 18},
      {"already hidden: nothing to wait for", "window 2\n", 0, 1},
      {"other values do nothing", "window 7\n", 0, 1},
  };
  for (const Case& c : cases) {
    // Every case starts over with a new scene.
    Task_DestroyAll();
    Install(std::string(".script 0\n") + c.body + "flag 400 1\nend\n");
    System_ClearFlag(400);
    Enter(0);
    // Skips the start frames, so the count begins once the script runs.
    Frame(ADV_START_FRAMES);
    int frames = 0;
    while (!System_TestFlag(400) && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_GE(frames, c.min_frames) << c.name;
    EXPECT_LE(frames, c.max_frames) << c.name;
    // After any slide has surely ended, the effect count must be back to 0.
    Frame(ADV_SLIDE_FRAMES + 1);
    EXPECT_EQ(Adv_GetEffectCount(), 0) << c.name;
  }
}

// ---- Buttons ------------------------------------------------------------------------------

TEST_F(AdvInterfaceTest, HoveringTwoButtonsAndLeavingPlaysTheHoverSoundTwice) {
  EnterAtClick();
  // (530, 385) is the auto button and (560, 385) the skip button. The hover sound plays on
  // entering each button but not on leaving, so twice in all.
  Point(530, 385);  // auto
  Frame();
  EXPECT_EQ(rec().hovered_button, 0);
  EXPECT_TRUE(Visible(rec().message_frame_objects[ADV_FRAME_HIGHLIGHT_AT + 0]));
  Point(560, 385);  // skip
  Frame();
  Point(300, 200);  // none
  Frame();
  EXPECT_EQ(rec().hovered_button, -1);
  EXPECT_FALSE(Visible(rec().message_frame_objects[ADV_FRAME_HIGHLIGHT_AT + 1]));
  EXPECT_EQ(SePlays(SE_CURSOR_MOVE), 2);
}

TEST_F(AdvInterfaceTest, PageDownStartsAutoModeWhereverThePointerIs) {
  EnterAtClick();
  Point(10, 10);
  // Key 209 released is PageDown. It works wherever the pointer is, and the frame does not count
  // it as a click on the text.
  key_.keys[209].released = true;
  Frame();
  EXPECT_EQ(r().auto_mode, 2) << "1 from the button, 2 from the scene in the same frame";
  EXPECT_EQ(r().message_count, 1) << "the key was used: no click on the text";
}

TEST_F(AdvInterfaceTest, TheSkipButtonNeedsAReadScriptOrTheSkipUnreadOption) {
  struct Case {
    bool read;
    uint8_t skip_unread;
    int16_t want_skip;
    int refused, decided;
  };
  // An unread script without the option is refused with the refused sound. A read script or the
  // option turns skip on with the decide sound.
  for (const Case c : {Case{false, 0, 0, 1, 0}, Case{true, 0, 1, 0, 1}, Case{false, 1, 1, 0, 1}}) {
    Task_DestroyAll();
    CallTrace().clear();
    sound_->ResetFake();
    Adv_EndSkip();
    System_SetSkipMode(0);
    g_Config.skip_unread = c.skip_unread;
    // Script 0 counts as unread unless the case marks it read.
    g_System.sys.script_read[0] = 0;  // no script was read yet
    if (c.read) System_MarkScriptRead(0);
    EnterAtClick();
    ClickAt(570, 385);
    EXPECT_EQ(r().skip, c.want_skip) << c.read << "/" << int(c.skip_unread);
    EXPECT_EQ(SePlays(SE_REFUSED), c.refused);
    EXPECT_EQ(SePlays(SE_DECIDE), c.decided);
    EXPECT_EQ(r().message_count, 1) << "the click went to the button, not the text";
  }
  // Ends the skip, so it does not carry over past this test.
  Adv_EndSkip();
}

// ---- Backlog ------------------------------------------------------------------------------

TEST_F(AdvInterfaceTest, TheThumbLengthFollowsTheNumberOfMessages) {
  EnterAtClick();
  struct Case {
    int16_t count, wrapped, length, top;
  };
  // Worked: the thumb's bottom, top plus length, is 433 in every case: 51+382, 421+12, 401+32 and
  // 47+386. Six messages or fewer give the full 386 from 47. 390 messages shrink the thumb to 12.
  for (const Case c : {Case{10, 0, 382, 51}, Case{390, 0, 12, 421}, Case{5, 1, 32, 401}, Case{6, 0, 386, 47},
                       Case{3, 0, 386, 47}}) {
    MessageBacklog* log = System_GetBacklog();
    log->next = c.count;
    log->wrapped = c.wrapped;
    MsgWin_SetBacklogScroll(0);
    Adv_UpdateScrollbar(&rec());
    EXPECT_EQ(rec().thumb_length, c.length) << c.count << "/" << c.wrapped;
    EXPECT_EQ(rec().thumb_top, c.top) << "the newest page: the bottom of the track, " << c.count;
    // The thumb's middle piece is 12 shorter than the thumb, and never below 0.
    EXPECT_EQ(Object_GetPointer(Thumb(1))->height, std::max(c.length - 12, 0));
  }
}

TEST_F(AdvInterfaceTest, DraggingTheThumbScrollsAndAboveTheTrackPutsItBack) {
  EnterAtClick();
  // 105 messages plus the first one, 106 in all, give 100 lines of scroll and a thumb 286 long, so
  // its top is 433 - 286 = 147.
  FillBacklog(105, -1);            // with the first message 106: 100 lines of scroll, a thumb of 286
  key_.keys[201].released = true;  // PageUp opens the backlog
  Frame(ADV_SLIDE_FRAMES + 1);
  ASSERT_EQ(rec().backlog_open, 1);
  ASSERT_EQ(rec().backlog_frame_y, 0);
  ASSERT_EQ(rec().thumb_length, 286);
  const int16_t start = rec().thumb_top;
  EXPECT_EQ(start, 147);
  EXPECT_EQ(Top(Thumb(0)), 147.0f);

  Point(628, start + 10);
  // held is set again after each frame so the drag goes on over the next frame.
  key_.mouse[0].pressed = key_.mouse[0].held = true;
  Frame();
  key_.mouse[0].held = true;
  EXPECT_EQ(rec().thumb_dragging, 1);
  // Moving 90 up puts the thumb at the track's top, 47, which is scroll position 100, the oldest
  // page.
  Point(628, 57);  // 90 up: to the top of the track, the oldest page
  Frame();
  key_.mouse[0].held = true;
  EXPECT_EQ(rec().thumb_top, 47);
  int16_t state[3];
  MsgWin_GetBacklogState(state);
  EXPECT_EQ(state[0], 100);
  // Above the track, the thumb goes back to 147 and the scroll back to 0.
  Point(628, 20);  // above the track
  Frame();
  key_.mouse[0].held = true;
  EXPECT_EQ(rec().thumb_top, start) << "back where the drag began";
  MsgWin_GetBacklogState(state);
  EXPECT_EQ(state[0], 0);
  key_.mouse[0].held = false;
  Frame();
  EXPECT_EQ(rec().thumb_dragging, 0);
}

TEST_F(AdvInterfaceTest, CancelStopsAPlayingVoiceFirstAndClosesTheBacklogSecond) {
  EnterAtClick();
  key_.keys[201].released = true;
  Frame();
  EXPECT_EQ(SePlays(ADV_SE_BACKLOG_OPEN), 1);
  EXPECT_EQ(rec().backlog_open, 1);
  Frame(ADV_SLIDE_FRAMES);
  EXPECT_EQ(rec().message_frame_y, 512) << "the message frame slid out";
  // The fake reports a voice playing. The first cancel stops that voice and keeps the backlog
  // open; only the second one closes it.
  Sound_PlayVoice(5, 0);
  sound_->voice_playing = 1;
  RightClick();
  EXPECT_EQ(Calls("LibDSound::StopVoice"), 1) << "the voice stops";
  EXPECT_EQ(rec().backlog_open, 1) << "the view stays open";
  sound_->voice_playing = 0;
  RightClick();
  EXPECT_EQ(rec().backlog_open, 0);
  Frame(ADV_SLIDE_FRAMES);
  // Once closed, the backlog frame slides up to -515, the message frame returns to 392 and the
  // thumb is hidden.
  EXPECT_EQ(rec().backlog_frame_y, -515);
  EXPECT_EQ(rec().message_frame_y, 392);
  EXPECT_FALSE(Visible(Thumb(0)));
  EXPECT_EQ(MsgWin_IsBacklogOpen(), 0);
}

TEST_F(AdvInterfaceTest, TheLineCursorSelectsAtOnceMovesOver16FramesAndReplaysTheVoice) {
  EnterAtClick();
  // Every message carries voice 12, so a row has a voice to replay.
  FillBacklog(6, 12);
  key_.keys[201].released = true;
  Frame(ADV_SLIDE_FRAMES + 1);
  const int16_t bar = rec().cursor_piece[8];
  // Rows start at y 16 and lie 74 apart. The bar's top is 6 + 74 × row + 4. With nothing selected,
  // the first click moves the bar at once.
  ClickAt(300, 16 + 10);  // row 0
  EXPECT_EQ(rec().cursor_selected, 0) << "nothing was selected: at once";
  EXPECT_TRUE(Visible(bar));
  EXPECT_EQ(Top(bar), 6.0f + 4.0f);
  // A later row makes the bar move over ADV_CURSOR_FRAMES frames, in state 1, and it reaches state
  // 2 on the last one.
  ClickAt(300, 16 + 2 * 74 + 10);  // row 2
  EXPECT_EQ(rec().cursor_state, 1);
  Frame(ADV_CURSOR_FRAMES - 1);
  EXPECT_EQ(rec().cursor_state, 1) << "still on its way";
  Frame();
  EXPECT_EQ(rec().cursor_state, 2);
  EXPECT_EQ(rec().cursor_selected, 2);
  EXPECT_FLOAT_EQ(Top(bar), 6.0f + 2 * 74 + 4.0f);
  const int before = Calls("LibDSound::PlayVoice");
  // Clicking the selected row again plays its voice once more.
  ClickAt(300, 16 + 2 * 74 + 10);
  EXPECT_EQ(Calls("LibDSound::PlayVoice"), before + 1) << "the selected row again: its voice";
}

// ---- Menu ----------------------------------------------------------------------------------

TEST_F(AdvInterfaceTest, TheMenuOpensAtThePointerInsideTheScreen) {
  EnterAtClick();
  // Opened at (600, 400), the 128 × 296 menu is moved to (511, 183), so its right edge lands at
  // 639 and its bottom at 479.
  Point(600, 400);
  RightClick();
  EXPECT_EQ(rec().menu_open, 1);
  int32_t pos[2];
  Window_GetPosition(pos, rec().menu_window);
  EXPECT_EQ(pos[0], 511);
  EXPECT_EQ(pos[1], 183);
  EXPECT_EQ(r().interface_busy, 1) << "it grows first";
  Frame(16);
  EXPECT_EQ(r().interface_busy, 0);
  float size[2];
  Window_GetSize(size, rec().menu_window);
  EXPECT_EQ(size[0], 128.0f);
  EXPECT_EQ(size[1], 296.0f);
}

TEST_F(AdvInterfaceTest, MenuItemsDoTheirWork) {
  struct Case {
    int16_t item;
    const char* name;
  };
  // Items 0, 3, 5 and 7 are checked, each on a new scene.
  for (const Case c : {Case{0, "hide"}, Case{3, "settings"}, Case{5, "back to title"}, Case{7, "close"}}) {
    Task_DestroyAll();
    g_System.next_scene = -1;
    g_System.change_pending = 0;
    EnterAtClick();
    Point(100, 100);
    RightClick();
    Frame(16);
    float at[2], size[2];
    Window_GetItemScreenPos(at, rec().menu_window, rec().menu_items[ADV_MENU_ITEMS + c.item]);
    Window_GetItemSize(size, rec().menu_window, rec().menu_items[ADV_MENU_ITEMS + c.item]);
    // The pointer goes to the item's centre, taken from the window's own layout.
    Point(static_cast<int32_t>(at[0] + size[0] / 2), static_cast<int32_t>(at[1] + size[1] / 2));
    Frame();
    EXPECT_EQ(rec().menu_hovered, c.item) << c.name;
    key_.mouse[0].released = true;
    Frame();
    EXPECT_EQ(rec().menu_open, 0) << c.name;
    // Only the hide item leaves the menu marked open once the window has closed.
    EXPECT_EQ(System_IsAdvMenuOpen(), c.item == 0 ? 1 : 0)
        << c.name << ": the hide marks it open while it runs";
    switch (c.item) {
      case 0:
        Frame(ADV_SLIDE_FRAMES);
        EXPECT_EQ(rec().message_frame_y, 512);
        break;
      case 3:
        EXPECT_EQ(g_System.next_scene, SCENE_CONFIG);
        EXPECT_TRUE(SaveData_HasStashedScenarioState());
        break;
      case 5: EXPECT_EQ(rec().exit_dialog, 1); break;
      default: EXPECT_EQ(rec().message_frame_y, 392); break;
    }
  }
}

// In a replay there is nothing to save or load: the keys step over those items and
// the pointer cannot choose them.
TEST_F(AdvInterfaceTest, TheMenuKeysStepOverTheInertItemsOfAReplay) {
  System_SetReplayMode(1);
  EnterAtClick();
  Point(100, 100);
  RightClick();
  Frame(16);
  struct Step {
    int32_t key;
    int16_t want;
  };
  // Key 208 steps down and 200 up. From nothing hovered, down gives 0 and then jumps to 3, over
  // items 1 and 2. Up from 4 gives 3 and then 0, and stays at 0.
  for (const Step s : {Step{208, 0}, Step{208, 3}, Step{208, 4}, Step{200, 3}, Step{200, 0}, Step{200, 0}}) {
    key_.keys[s.key].repeat = true;
    Frame();
    EXPECT_EQ(rec().menu_hovered, s.want) << s.key;
    EXPECT_EQ(g_System.warp_request, 1) << "the pointer goes onto the item";
  }
  float at[2];
  Window_GetItemScreenPos(at, rec().menu_window, rec().menu_items[ADV_MENU_ITEMS + 1]);
  // A click on item 1 neither hovers it, nor closes the menu, nor opens save mode.
  ClickAt(static_cast<int32_t>(at[0] + 10), static_cast<int32_t>(at[1] + 10));
  EXPECT_EQ(rec().menu_hovered, -1) << "save cannot be hovered";
  EXPECT_EQ(rec().menu_open, 1) << "nor chosen";
  EXPECT_EQ(rec().saveload_mode, 0);
}

}  // namespace
