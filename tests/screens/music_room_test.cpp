// The music room: the quiet opening, cancel and exit, rows, the play and stop buttons,
// scrolling by arrow, wheel and flick with the playing bar riding along, the device's
// play and stop animation, the rising notes and the closing back to the title.
#include <cmath>
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "screens/extras/music_room.h"
#include "tests/screens/screens_fixture.h"

namespace {

class MusicRoomTest : public ScreensTest {
 protected:
  // The atlas, the notes and the device's and side parts' frames.
  void AddPictures(std::map<int, test::Bytes>& p) override {
    p[MUSIC_ROOM_ATLAS] = PlainPicture(64, 0xFF203040u);
    for (int n = 10354; n <= 10357; ++n) p[n] = PlainPicture(64, 0xFFFFFF00u);
    for (int n = 10386; n <= 10397; ++n)
      p[n] = PlainPicture(128, 0xFF000000u | static_cast<uint32_t>(n * 997));
    for (int n = 10413; n <= 10421; ++n)
      p[n] = PlainPicture(128, 0xFF000000u | static_cast<uint32_t>(n * 991));
  }
  void SetUp() override {
    ScreensTest::SetUp();
    MusicRoom_SceneEntry();
    m_ = Record<MusicRoom>(MusicRoom_TaskMain);
    ASSERT_NE(m_, nullptr);
  }
  // Runs the opening out: the next frame reads input.
  void Ready() {
    Frame(MUSIC_ROOM_OPENING_FRAMES);
    ASSERT_EQ(m_->opening, -1);
  }
  void ClickAt(int32_t x, int32_t y) {
    PointerAt(x, y);
    key_.mouse[0].released = true;
    Frame();
  }
  void ClickRow(int row) { ClickAt(300, MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * row + 10); }
  void ClickPlay() { ClickAt(100, 275); }
  void ClickStop() { ClickAt(150, 275); }
  void ClickUp() { ClickAt(410, 58); }
  void ClickDown() { ClickAt(410, 438); }
  void RightClick() {
    key_.mouse[1].released = true;
    Frame();
  }
  int16_t Bgm() const { return g_SoundControl.cur_bgm; }
  MusicRoom* m_ = nullptr;
};

TEST_F(MusicRoomTest, TheOpeningIgnoresInputForItsFrames) {
  PointerAt(300, MUSIC_ROW_TOP + 10);
  for (int f = 0; f < MUSIC_ROOM_OPENING_FRAMES; ++f) {
    SCOPED_TRACE(f);
    EXPECT_GE(m_->opening, 0);
    EXPECT_FALSE(Visible(m_->anim.overlay.object_no));
    key_.mouse[0].released = key_.mouse[1].released = true;
    Frame();
    EXPECT_EQ(m_->closing, 0);
    EXPECT_EQ(m_->current_row, -1);
  }
  EXPECT_EQ(m_->opening, -1);
  EXPECT_TRUE(Visible(m_->anim.overlay.object_no));
  EXPECT_EQ(Bgm(), -1);
  ClickRow(0);
  EXPECT_EQ(m_->current_row, 0);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[0]);
}

TEST_F(MusicRoomTest, CancelStopsAPlayingTrackFirstAndThenClosesToTheTitle) {
  Ready();
  ClickRow(2);
  ASSERT_EQ(Bgm(), MUSIC_TRACK_TABLE[2]);
  RightClick();
  EXPECT_EQ(Bgm(), -1);
  EXPECT_EQ(m_->playing, 0);
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_STOPPING);
  EXPECT_EQ(m_->closing, 0);
  RightClick();
  EXPECT_EQ(m_->closing, 1);
  EXPECT_FALSE(Visible(m_->playing_bar.object_no));
  // The frame of the cancel, then the closing animation; input no longer counts.
  Frame(MUSIC_ROOM_CLOSING_FRAMES - 1);
  EXPECT_EQ(TakeRequest(), -1);
  ClickRow(3);
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(g_System.countdown, 1);
  EXPECT_EQ(m_->leaving, 1);
  EXPECT_EQ(Bgm(), -1);
  Frame(5);
  EXPECT_EQ(TakeRequest(), -1);
}

TEST_F(MusicRoomTest, TheExitClosesWithoutStoppingTheMusic) {
  Ready();
  ClickRow(4);
  PointerAt(100, 400);
  Frame();
  EXPECT_TRUE(Visible(m_->exit_lit.object_no));
  ClickAt(100, 400);
  EXPECT_EQ(m_->closing, 1);
  Frame(MUSIC_ROOM_CLOSING_FRAMES);
  EXPECT_EQ(TakeRequest(), SCENE_TITLE);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[4]);
}

TEST_F(MusicRoomTest, RowClicksSelectPlayDeselectAndSwitch) {
  Ready();
  ClickRow(1);
  EXPECT_EQ(m_->current_row, 1);
  EXPECT_EQ(m_->current_track, MUSIC_TRACK_TABLE[1]);
  EXPECT_TRUE(Visible(m_->playing_bar.object_no));
  EXPECT_EQ(m_->playing_bar.pos_y, MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT);
  // The playing row: stop and deselect.
  ClickRow(1);
  EXPECT_EQ(m_->current_row, -1);
  EXPECT_EQ(m_->current_track, -1);
  EXPECT_EQ(Bgm(), -1);
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_STOPPING);
  EXPECT_FALSE(Visible(m_->playing_bar.object_no));
  // Again: it plays.
  ClickRow(1);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[1]);
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_PLAYING);
  // The selected row while stopped plays it again.
  ClickStop();
  EXPECT_EQ(Bgm(), -1);
  ClickRow(1);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[1]);
  EXPECT_EQ(m_->current_row, 1);
  // Another row takes over.
  ClickRow(17);
  EXPECT_EQ(m_->current_row, 17);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[17]);
  EXPECT_EQ(m_->playing_bar.pos_y, MUSIC_ROW_BOTTOM);
  // The hover bar follows the pointer over the rows.
  PointerAt(300, MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * 5 + 3);
  Frame();
  EXPECT_TRUE(Visible(m_->hover_bar.object_no));
  EXPECT_EQ(m_->hover_bar.pos_y, MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * 5);
  PointerAt(600, 20);
  Frame();
  EXPECT_FALSE(Visible(m_->hover_bar.object_no));
}

TEST_F(MusicRoomTest, PlayAndStopActOnlyOnceARowIsChosen) {
  Ready();
  PointerAt(100, 275);
  Frame();
  EXPECT_FALSE(Visible(m_->play_lit.object_no));
  ClickPlay();
  ClickStop();
  EXPECT_EQ(Bgm(), -1);
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_IDLE);
  EXPECT_EQ(m_->playing, 0);

  ClickRow(6);
  ClickStop();
  EXPECT_EQ(Bgm(), -1);
  EXPECT_EQ(m_->playing, 0);
  EXPECT_EQ(m_->current_row, 6);
  PointerAt(100, 275);
  Frame();
  EXPECT_TRUE(Visible(m_->play_lit.object_no));
  ClickPlay();
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[6]);
  EXPECT_EQ(m_->playing, 1);
}

TEST_F(MusicRoomTest, ScrollingMovesOneIndexPerEventWithinTheList) {
  enum Event { kUpArrow, kDownArrow, kWheelForward, kWheelBack, kFlickDown, kFlickUp };
  struct Case {
    const char* name;
    int32_t top;
    Event event;
    int32_t expected;
  };
  const int32_t last = MUSIC_TRACK_MAX - MUSIC_LIST_ROWS;
  const Case cases[] = {
      {"up arrow at the top", 0, kUpArrow, 0},
      {"down arrow at the end", last, kDownArrow, last},
      {"down arrow", 0, kDownArrow, 1},
      {"up arrow", 3, kUpArrow, 2},
      {"wheel forward", 3, kWheelForward, 2},
      {"wheel back", 3, kWheelBack, 4},
      {"wheel back at the end", last, kWheelBack, last},
      {"downward flick", 3, kFlickDown, 2},
      {"upward flick", 3, kFlickUp, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Ready();
    m_->top = c.top;
    MusicRoom_FillRows(m_, c.top);
    switch (c.event) {
      case kUpArrow: ClickUp(); break;
      case kDownArrow: ClickDown(); break;
      case kWheelForward: key_.m_nWheel = 1, Frame(); break;
      case kWheelBack: key_.m_nWheel = -1, Frame(); break;
      case kFlickDown: key_.m_nFlick = 1, Frame(); break;
      case kFlickUp: key_.m_nFlick = 2, Frame(); break;
    }
    key_.m_nFlick = 0;
    EXPECT_EQ(m_->top, c.expected);
    for (int i = 0; i < MUSIC_LIST_ROWS; ++i) {
      EXPECT_EQ(m_->rows[i].index, c.expected + i);
      EXPECT_EQ(m_->rows[i].track, MUSIC_TRACK_TABLE[c.expected + i]);
    }
    // Scrolling never plays or picks anything.
    EXPECT_EQ(m_->current_row, -1);
    EXPECT_EQ(Bgm(), -1);
  }
}

TEST_F(MusicRoomTest, ThePlayingBarRidesWithTheListAndTheRowKeepsTheSelection) {
  Ready();
  ClickRow(0);
  ClickStop();
  ClickDown();
  EXPECT_EQ(m_->playing_bar.pos_y, MUSIC_ROW_TOP - MUSIC_ROW_HEIGHT);
  EXPECT_FALSE(Visible(m_->playing_bar.object_no));
  ClickUp();
  EXPECT_EQ(m_->playing_bar.pos_y, MUSIC_ROW_TOP);
  EXPECT_TRUE(Visible(m_->playing_bar.object_no));
  // The selection stays with on-screen row 0, which after a scroll lists another
  // track: a click on it plays that one.
  ClickDown();
  EXPECT_EQ(m_->current_row, 0);
  ClickRow(0);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[1]);
}

TEST_F(MusicRoomTest, AShortListDoesNotScrollAndItsEmptyRowsDoNotReact) {
  Ready();
  m_->track_count = 10;
  MusicRoom_FillRows(m_, 0);
  ClickDown();
  key_.m_nWheel = -1;
  Frame();
  EXPECT_EQ(m_->top, 0);
  EXPECT_FALSE(Visible(m_->rows[10].part.object_no));
  EXPECT_TRUE(Visible(m_->rows[9].part.object_no));
  ClickRow(12);
  EXPECT_EQ(m_->current_row, -1);
  EXPECT_EQ(Bgm(), -1);
  ClickRow(9);
  EXPECT_EQ(Bgm(), MUSIC_TRACK_TABLE[9]);
}

TEST_F(MusicRoomTest, TheDeviceLoopsWhilePlayingAndResumesWhereAStopLeftIt) {
  Ready();
  ClickRow(0);
  // Pictures 0..2 once, then 3..6 over and over, nine frames each.
  const int kHold = 9;
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 3};
  for (int picture : expected) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(m_->anim.play_frame, picture);
    Frame(kHold);
  }
  ASSERT_EQ(m_->anim.play_frame, 4);
  // Stopping runs the pictures back one a frame, from the frame after the click.
  ClickStop();
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_STOPPING);
  EXPECT_EQ(m_->anim.play_frame, 4);
  Frame();
  EXPECT_EQ(m_->anim.play_frame, 3);
  Frame();
  EXPECT_EQ(m_->anim.play_frame, 2);
  // A play now goes on from there instead of starting over at picture 0.
  ClickPlay();
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_PLAYING);
  EXPECT_EQ(m_->anim.play_frame, 1);
  Frame();
  EXPECT_EQ(m_->anim.play_frame, 1);
  Frame(8);
  EXPECT_EQ(m_->anim.play_frame, 2);
  // A full stop ends at picture 0 and leaves the device idle.
  ClickStop();
  Frame(2);
  EXPECT_EQ(m_->anim.play_frame, 0);
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_STOPPING);
  Frame();
  EXPECT_EQ(m_->anim_state, MUSIC_ANIM_IDLE);
}

TEST_F(MusicRoomTest, NotesRiseSwayAndFadeOneAfterAnother) {
  Ready();
  ClickRow(0);
  // Three pictures before the loop: no note yet.
  Frame(3 * 9);
  for (const Part& n : m_->anim.notes) EXPECT_FALSE(Visible(n.object_no));
  Frame();
  const Part* note = &m_->anim.notes[0];
  EXPECT_TRUE(Visible(note->object_no));
  EXPECT_EQ(note->pos_y, -1.0f);
  EXPECT_EQ(note->alpha, 252);
  EXPECT_NEAR(note->pos_x, 20.0f * std::sin(0.0628f), 1e-4);
  Frame(79);
  EXPECT_EQ(note->pos_y, -80.0f);
  Frame(3);
  EXPECT_EQ(note->pos_y, -80.0f);  // no higher
  EXPECT_NEAR(note->pos_x, 20.0f * std::sin(83 * 0.0628f), 1e-3);
  // 255 falls by 3 to nothing on the 85th frame: hidden and reset, the next one starts.
  Frame(1);
  EXPECT_EQ(note->alpha, 3);
  Frame();
  EXPECT_FALSE(Visible(note->object_no));
  EXPECT_EQ(note->alpha, 255);
  EXPECT_EQ(note->pos_y, 0.0f);
  EXPECT_EQ(m_->anim.note, 1);
  Frame();
  EXPECT_TRUE(Visible(m_->anim.notes[1].object_no));
  // Stopping puts the rising note back.
  ClickStop();
  Frame();
  EXPECT_FALSE(Visible(m_->anim.notes[1].object_no));
  EXPECT_EQ(m_->anim.notes[1].alpha, 255);
}

}  // namespace
