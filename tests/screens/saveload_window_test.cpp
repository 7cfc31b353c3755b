// The save/load window on fixture save files: the list position and its scrolling by
// keys, arrows, wheel and flicks; what a click on a slot does in each mode; the
// newest mark; the labels and their tints; the back button; a failed save; the slides.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/task_manager.h"
#include "platform/ScanCodes.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/screens/saveload_fixture.h"
#include "tests/support/SaveFileWriter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int16_t kSeDecide = 238, kSeConfirm = 239, kSeBack = 254;

class SaveLoadWindowTest : public SaveLoadFixture {
 protected:
  // The number a row shows for slot (from 0).
  static std::string SlotNumber(int slot) {
    char text[12];  // room for any int, so the compiler sees no truncation
    std::snprintf(text, sizeof text, "%02d", slot + 1);
    return text;
  }
  float CursorHeight() const {
    float size[2] = {0, 0};
    Window_GetItemSize(size, static_cast<int16_t>(w_->window), w_->cursor[1]);
    return size[1];
  }
  float CursorY() const {
    float at[2] = {0, 0};
    Window_GetItemPosition(at, static_cast<int16_t>(w_->window), w_->cursor[0]);
    return at[1];
  }
  SaveSlotHeader FileHeader(int16_t slot) const {
    const test::Bytes file = test::read_file(core_save_dir_ / "savedata_kv.dat");
    SaveSlotHeader h{};
    if (file.size() >= SaveHeaderOffset(slot) + sizeof h)
      std::memcpy(&h, file.data() + SaveHeaderOffset(slot), sizeof h);
    return h;
  }
};

// ---- The list position -------------------------------------------------------------

// The remembered position comes from the save file and must index the headers: what
// lies beyond the last full page is clamped. No row is marked until a key or the
// pointer chooses one.
TEST_F(SaveLoadWindowTest, TheListOpensAtTheRememberedPositionClampedAndWithoutCursor) {
  struct Case {
    int16_t remembered, top;
  };
  for (const Case c : {Case{0, 0}, Case{36, 36}, Case{40, 36}, Case{-3, 0}}) {
    SCOPED_TRACE(c.remembered);
    OpenOn({}, c.remembered, SAVELOAD_MODE_SAVE);
    EXPECT_EQ(w_->top, c.top);
    EXPECT_EQ(w_->row, -1);
    EXPECT_EQ(Number(0), SlotNumber(c.top));
    EXPECT_EQ(Number(13), SlotNumber(c.top + 13));
    EXPECT_EQ(CursorHeight(), 0.0f) << "no cursor";
    Frame(3);
    EXPECT_EQ(CursorHeight(), 0.0f) << "still none while nothing moves";
  }
}

TEST_F(SaveLoadWindowTest, TheCursorAppearsWithThePointerOrAKey) {
  WriteSave({}, 36);
  Make();
  Open(SAVELOAD_MODE_SAVE);
  PointRow(4);
  Frame();
  EXPECT_EQ(w_->row, 4);
  EXPECT_EQ(CursorHeight(), 20.0f);
  EXPECT_EQ(CursorY(), 80.0f);
  Pointer(20, 20);  // off the list: the row stays
  Frame();
  EXPECT_EQ(w_->row, 4);

  Fresh();
  Make();
  Open(SAVELOAD_MODE_SAVE);
  Press(SCAN_DOWN);
  EXPECT_EQ(w_->row, 0);
  EXPECT_EQ(CursorHeight(), 20.0f);
  EXPECT_EQ(CursorY(), 0.0f);
}

// The keys move the cursor inside the page and scroll at its ends; slot 50 is the
// end; Up from no row only scrolls.
TEST_F(SaveLoadWindowTest, KeysMoveTheCursorAndScrollAtThePageEnds) {
  struct Case {
    const char* name;
    int16_t top;
    int downs, ups;
    int16_t want_top, want_row;
  };
  const Case cases[] = {
      {"down to the last row", 0, 14, 0, 0, 13},    {"one more scrolls", 30, 15, 0, 31, 13},
      {"nothing below slot 50", 36, 16, 0, 36, 13}, {"up from no row scrolls", 5, 0, 1, 4, -1},
      {"up at the start", 0, 0, 2, 0, -1},          {"up inside the page", 10, 3, 2, 10, 0},
      {"up at row 0 scrolls", 10, 1, 1, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOn({}, c.top, SAVELOAD_MODE_LOAD);
    for (int k = 0; k < c.downs; ++k) Press(SCAN_DOWN);
    for (int k = 0; k < c.ups; ++k) Press(SCAN_UP);
    EXPECT_EQ(w_->top, c.want_top);
    EXPECT_EQ(w_->row, c.want_row);
    EXPECT_EQ(Number(0), SlotNumber(c.want_top));
  }
}

// Arrows scroll by 10 while the button is down or repeats, the wheel by 1, a flick by
// 10, always within the 37 first slots a page can start at.
TEST_F(SaveLoadWindowTest, ArrowsWheelAndFlicksScrollWithinTheList) {
  struct Case {
    const char* name;
    int16_t top;
    std::function<void()> act;
    int16_t want;
  };
  const auto up_arrow = [this] {
    PointItem(w_->arrow_up_lit);
    LeftDown();
  };
  const auto down_arrow = [this] {
    PointItem(w_->arrow_down_lit);
    LeftDown();
  };
  const auto wheel = [this](int16_t notches) {
    return [this, notches] {
      Pointer(300, 20);
      key_.m_nWheel = notches;
      Frame();
    };
  };
  const auto flick = [this](int32_t kind) {
    return [this, kind] {
      Pointer(300, 20);
      key_.m_nFlick = kind;
      Frame();
    };
  };
  const Case cases[] = {
      {"up arrow", 15, up_arrow, 5},
      {"up arrow to the start", 5, up_arrow, 0},
      {"down arrow", 10, down_arrow, 20},
      {"down arrow to the end", 30, down_arrow, 36},
      {"down arrow at the end", 36, down_arrow, 36},
      {"wheel forward", 10, wheel(1), 9},
      {"wheel forward at the start", 0, wheel(1), 0},
      {"wheel backward", 10, wheel(-1), 11},
      {"wheel backward at the end", 36, wheel(-1), 36},
      {"flick down", 5, flick(1), 0},
      {"flick up", 30, flick(2), 36},
      {"flick up inside", 3, flick(2), 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOn({}, c.top, SAVELOAD_MODE_LOAD);
    c.act();
    EXPECT_EQ(w_->top, c.want);
    EXPECT_EQ(Number(0), SlotNumber(c.want)) << "rows refreshed";
    EXPECT_EQ(w_->row, -1) << "no row under the pointer";
  }
}

TEST_F(SaveLoadWindowTest, TheLitArrowShowsOnlyWhileThePointerIsOnIt) {
  WriteSave({}, 10);
  Make();
  Open(SAVELOAD_MODE_LOAD);
  EXPECT_FALSE(ItemShown(w_->arrow_up_lit));
  PointItem(w_->arrow_up_lit);
  Frame();
  EXPECT_TRUE(ItemShown(w_->arrow_up_lit));
  EXPECT_FALSE(ItemShown(w_->arrow_down_lit));
  EXPECT_EQ(w_->top, 10) << "hovering alone does not scroll";
  PointRow(3);
  Frame();
  EXPECT_FALSE(ItemShown(w_->arrow_up_lit));
}

// ---- Deciding a slot ---------------------------------------------------------------

// Slot 1 holds a cleared game, slot 2 nothing, slot 3 a game saved in a scenario,
// slot 4 one saved on the map.
class SaveLoadSlotsTest : public SaveLoadWindowTest {
 protected:
  void SetUp() override {
    SaveLoadWindowTest::SetUp();
    WriteSave({{0, Header(SAVELOAD_CODE_CLEARED, 2023, 1, 1, 10, 0, 1)},
               {2, Header(1, 2023, 2, 3, 4, 5, 2, 1)},
               {3, Header(3, 2023, 2, 3, 4, 6, 0, 0)}},
              0);
    Make();
  }
};

TEST_F(SaveLoadSlotsTest, LoadPassesOverEmptyAndClearedSlotsWithoutASound) {
  Open(SAVELOAD_MODE_LOAD);
  for (const int row : {0, 1}) {
    SCOPED_TRACE(row);
    PointRow(row);
    Frame();
    LeftDown();
    EXPECT_EQ(SePlaysInTrace(kSeConfirm), 0);
    EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST);
    EXPECT_EQ(w_->done, 0);
    EXPECT_EQ(g_System.change_pending, 0) << "no scene requested";
  }
  EXPECT_EQ(boxes_.count(), 0u);
}

// A load requests the scene the slot was saved in and remembers where the list stood.
TEST_F(SaveLoadSlotsTest, LoadRequestsTheSlotsSceneAndRemembersThePosition) {
  struct Case {
    int row;
    int16_t scene;
  };
  for (const Case c : {Case{2, SCENE_ADV}, Case{3, SCENE_MAP}}) {
    SCOPED_TRACE(c.row);
    g_System.change_pending = 0;
    g_System.next_scene = -1;
    SaveData_SetListPosition(0, 0);
    Open(SAVELOAD_MODE_LOAD);
    PointRow(c.row);
    Frame();
    LeftDown();
    EXPECT_EQ(w_->state, SAVELOAD_STATE_LOADED);
    EXPECT_EQ(w_->done, 1);
    EXPECT_EQ(SaveLoad_IsDone(w_), 1);
    EXPECT_EQ(g_System.next_scene, c.scene);
    int16_t top = -1, row = -1;
    SaveData_GetListPosition(&top, &row);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(row, c.row);
    Frame(30);
    EXPECT_EQ(w_->state, SAVELOAD_STATE_LOADED) << "it stays until the scene changes";
  }
}

// The carry-over list takes only the cleared game; every other slot is grey.
TEST_F(SaveLoadSlotsTest, TheCarryOverListGreysAndRefusesAllButClearedGames) {
  Open(SAVELOAD_MODE_CARRY_OVER);
  const ObjectRecord* cleared = ItemObject(w_->row_label[0]);
  ASSERT_NE(cleared, nullptr);
  EXPECT_EQ((std::array<int, 3>{cleared->red, cleared->green, cleared->blue}),
            (std::array<int, 3>{255, 255, 90}));
  for (const int row : {2, 3}) {
    const ObjectRecord* o = ItemObject(w_->row_label[row]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ((std::array<int, 3>{o->red, o->green, o->blue}), (std::array<int, 3>{128, 128, 128})) << row;
  }
  for (int16_t part : {w_->captions[0], w_->captions[1]})
    EXPECT_EQ(Object_GetPointer(Window_Get(static_cast<int16_t>(w_->window))->parts[part].object_no)->visible,
              0)
        << "no caption in the carry-over list";

  for (const int row : {1, 2, 3}) {
    PointRow(row);
    Frame();
    LeftDown();
    EXPECT_EQ(w_->ready, 1) << row;
    EXPECT_EQ(w_->done, 0) << row;
  }
  EXPECT_EQ(SePlaysInTrace(kSeConfirm), 0);
  PointRow(0);
  Frame();
  LeftDown();
  EXPECT_EQ(SePlaysInTrace(kSeConfirm), 1);
  EXPECT_EQ(w_->done, 1);
  EXPECT_EQ(w_->ready, 0) << "it closes itself";
  EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST) << "no closing state on the way";
  Frame(24);
  EXPECT_EQ(w_->state, SAVELOAD_STATE_CLOSED);
}

// A save into an empty slot happens at once and the list stays; the new date is in
// the row, but the red mark moves only at the next opening.
TEST_F(SaveLoadSlotsTest, SavingIntoAnEmptySlotKeepsTheListAndTheMarkUntilTheNextOpening) {
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(w_->newest, 3);
  EXPECT_TRUE(DateRed(3));
  PointRow(1);
  Frame();
  LeftDown();
  EXPECT_EQ(SePlaysInTrace(kSeConfirm), 1);
  EXPECT_EQ(w_->done, 1);
  EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST);
  EXPECT_EQ(w_->ready, 1);
  EXPECT_EQ(Date(1), "2024/05/06");
  EXPECT_EQ(Text(w_->row_time[1]), "07:08");
  EXPECT_FALSE(DateRed(1));
  EXPECT_TRUE(DateRed(3));
  const SaveSlotHeader h = FileHeader(1);
  EXPECT_EQ(h.story_code, 1);
  EXPECT_EQ(h.year, 2024);
  EXPECT_TRUE(ItemShown(w_->row_label[1])) << "the new chapter label";

  SaveLoad_Close(w_);
  Frame(24);
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(w_->newest, 1);
  EXPECT_TRUE(DateRed(1));
  EXPECT_FALSE(DateRed(3));
  EXPECT_EQ(w_->done, 0) << "cleared at every opening";
}

// Among equal dates the lowest slot is the newest at the first opening; afterwards
// the slot already marked keeps the mark.
TEST_F(SaveLoadWindowTest, OnEqualDatesTheMarkStaysWhereItIs) {
  WriteSave({{7, Header(1, kNow.year, kNow.month, kNow.day, kNow.hour, kNow.minute)}});
  Make();
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(w_->newest, 7);
  PointRow(3);
  Frame();
  LeftDown();  // slot 4, saved now: the same date as slot 8
  ASSERT_EQ(w_->done, 1);
  SaveLoad_Close(w_);
  Frame(24);
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(w_->newest, 7) << "the marked one keeps it";

  Fresh();
  Make();
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(w_->newest, 3) << "a fresh window: the lower one";
  EXPECT_TRUE(DateRed(3));
  EXPECT_FALSE(DateRed(7));
}

// Overwriting asks first; the answer is carried out and the pointer is put back
// where the dialog leaves the list.
TEST_F(SaveLoadSlotsTest, OverwritingAsksFirst) {
  struct Case {
    const char* name;
    bool yes;
    int16_t done;
    const char* date;
  };
  for (const Case c : {Case{"yes", true, 1, "2024/05/06"}, Case{"no", false, 0, "2023/02/03"}}) {
    SCOPED_TRACE(c.name);
    OpenOn({{2, Header(1, 2023, 2, 3, 4, 5)}}, 0, SAVELOAD_MODE_SAVE);
    Press(SCAN_DOWN);  // a key held: keyboard mode
    Press(SCAN_DOWN);
    Press(SCAN_DOWN);
    Release(SCAN_RETURN);
    ASSERT_EQ(w_->state, SAVELOAD_STATE_CONFIRM);
    EXPECT_EQ(w_->pending_slot, 2);
    EXPECT_EQ(g_ConfirmDialog.dialog_type, 1);
    Frame(17);  // the question opens
    float at[2];
    Window_GetItemScreenPos(at, g_ConfirmDialog.window,
                            c.yes ? g_ConfirmDialog.yes_item : g_ConfirmDialog.no_item);
    Pointer(static_cast<int32_t>(at[0] + 10), static_cast<int32_t>(at[1] + 10));
    Frame();
    Click();
    Frame(27);  // and closes
    EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST);
    EXPECT_EQ(w_->done, c.done);
    EXPECT_EQ(Date(2), c.date);
    EXPECT_EQ(FileHeader(2).year, c.yes ? 2024 : 2023);
    EXPECT_EQ(g_System.warp_request, 1);
    EXPECT_EQ(g_System.warp_x, 480);
    EXPECT_EQ(g_System.warp_y, 381);
  }
}

// A save that does not reach the disk is not done, whatever a later write of the
// system block gives, and the row shows what the file holds.
TEST_F(SaveLoadSlotsTest, AFailedSaveIsNotDoneAndTheRowShowsTheFile) {
  static int commits;
  commits = 0;
  // The slot's write fails; the system block's right after it would go through.
  SaveData_SetCommitForTest([](std::string_view path, uint64_t size, const host::file::FillPiece& fill) {
    return ++commits > 1 && host::file::write_file_atomic(path, size, fill);
  });
  Open(SAVELOAD_MODE_SAVE);
  PointRow(1);
  Frame();
  LeftDown();
  EXPECT_GE(commits, 2) << "the system block was written after the slot";
  EXPECT_EQ(SaveData_IsTransferComplete(), 1) << "the last transfer did complete";
  EXPECT_EQ(w_->done, 0);
  EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST);
  EXPECT_EQ(Date(1), "----/--/--");
  EXPECT_FALSE(ItemShown(w_->row_label[1]));
  EXPECT_EQ(boxes_.count(), 1u) << "the save reports its failure";
  EXPECT_EQ(FileHeader(1).story_code, 0);
}

// ---- Labels --------------------------------------------------------------------------

TEST_F(SaveLoadWindowTest, ChapterLabelsAndTheirTints) {
  struct Case {
    uint16_t code;
    uint8_t difficulty;
    bool shown;
    int16_t texture;  // 0 the label picture, 1 the window picture
    float src_y, width;
    std::array<int, 3> tint;
  };
  const Case cases[] = {
      {1, 1, true, 0, 0, 212, {165, 200, 255}},
      {15, 2, true, 0, 280, 212, {255, 180, 180}},
      {16, 0, true, 1, 94, 98, {255, 255, 255}},
      {17, 1, true, 1, 114, 158, {255, 255, 90}},
      {18, 3, true, 1, 134, 158, {255, 255, 255}},
      {19, 1, false, 0, 0, 0, {}},
      {0xFFFE, 1, false, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OpenOn({{0, Header(c.code, 2023, 1, 1, 1, 1, c.difficulty)}}, 0, SAVELOAD_MODE_SAVE);
    EXPECT_EQ(ItemShown(w_->row_label[0]), c.shown);
    if (!c.shown) continue;
    const Window* win = Window_Get(static_cast<int16_t>(w_->window));
    const WindowItem& it = win->items[w_->row_label[0]];
    EXPECT_EQ(it.texture_index, c.texture == 0 ? w_->label_texture : w_->frame_texture);
    EXPECT_EQ(it.item_width, c.width);
    const ObjectRecord* o = ItemObject(w_->row_label[0]);
    EXPECT_EQ((std::array<int, 3>{o->red, o->green, o->blue}), c.tint);
    EXPECT_EQ(Date(0), "2023/01/01");
  }
}

TEST_F(SaveLoadWindowTest, EmptySlotsShowDashes) {
  WriteSave({});
  Make();
  Open(SAVELOAD_MODE_SAVE);
  EXPECT_EQ(Date(5), "----/--/--");
  EXPECT_EQ(Text(w_->row_time[5]), "--:--");
  EXPECT_EQ(w_->headers[5].story_code, SAVELOAD_EMPTY16);
  EXPECT_EQ(w_->newest, -1);
}

// ---- The back button ---------------------------------------------------------------

// Back by the button blinks its light and sounds by mode; a cancel anywhere sounds
// back and blinks nothing that is not lit. Either way the window then closes.
TEST_F(SaveLoadWindowTest, BackAndCancelClose) {
  struct Case {
    const char* name;
    int16_t mode;
    bool on_button;
    bool cancel;
    int16_t se;
  };
  const Case cases[] = {
      {"save, back", SAVELOAD_MODE_SAVE, true, false, kSeDecide},
      {"load, back", SAVELOAD_MODE_LOAD, true, false, kSeBack},
      {"carry-over, back", SAVELOAD_MODE_CARRY_OVER, true, false, kSeDecide},
      {"cancel away from the button", SAVELOAD_MODE_SAVE, false, true, kSeBack},
      {"cancel on the button", SAVELOAD_MODE_LOAD, true, true, kSeBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOn({}, 7, c.mode);
    PointRow(2);
    Frame();
    ASSERT_EQ(w_->row, 2);
    if (c.on_button) PointItem(w_->button);
    Frame();
    if (c.cancel)
      RightClick();
    else
      Click();
    EXPECT_EQ(w_->state, SAVELOAD_STATE_DECIDED);
    EXPECT_EQ(SePlaysInTrace(c.se), 1);
    int16_t top = -1, row = -1;
    SaveData_GetListPosition(&top, &row);
    EXPECT_EQ(top, 7);
    EXPECT_EQ(row, 2);
    bool lit = false;
    for (int f = 0; f < 20; ++f) {
      Frame();
      lit = lit || ItemShown(w_->button_lit);
      ASSERT_EQ(w_->state, SAVELOAD_STATE_DECIDED) << f;
    }
    EXPECT_EQ(lit, c.on_button);
    Frame();
    EXPECT_EQ(w_->state, SAVELOAD_STATE_CLOSING);
    EXPECT_EQ(w_->ready, 0);
    Frame(22);  // the slide out's first step ran with the close
    EXPECT_EQ(w_->state, SAVELOAD_STATE_CLOSING);
    Frame();
    EXPECT_EQ(w_->state, SAVELOAD_STATE_CLOSED);
    EXPECT_EQ(Window_Get(static_cast<int16_t>(w_->window))->visible, 0);
  }
}

// The light over the hovered button follows a 60-frame triangle.
TEST_F(SaveLoadWindowTest, TheHoveredButtonPulses) {
  WriteSave({});
  Make();
  Open(SAVELOAD_MODE_SAVE);
  PointItem(w_->button);
  struct Step {
    int frames;
    int alpha;
  };
  for (const Step s : {Step{1, 8}, Step{14, 127}, Step{15, 255}, Step{15, 127}, Step{15, 0}}) {
    Frame(s.frames);
    ASSERT_TRUE(ItemShown(w_->button_lit));
    EXPECT_EQ(ItemObject(w_->button_lit)->alpha, s.alpha);
  }
}

// ---- Slides and states ---------------------------------------------------------------

TEST_F(SaveLoadWindowTest, TheWindowSlidesInAndTakesNoInputUntilItRests) {
  WriteSave({});
  Make();
  EXPECT_EQ(w_->state, SAVELOAD_STATE_CLOSED);
  EXPECT_EQ(SaveLoad_GetState(w_), SAVELOAD_STATE_CLOSED);
  SaveLoad_OpenSave(w_);
  int32_t pos[2];
  Window_GetPosition(pos, static_cast<int16_t>(w_->window));
  EXPECT_EQ(pos[1], -444);
  Frame();
  Window_GetPosition(pos, static_cast<int16_t>(w_->window));
  EXPECT_EQ(pos[1], -404);  // 36 - 5/6 * 23^2
  PointRow(1);
  for (int f = 1; f < 23; ++f) LeftDown();
  EXPECT_EQ(w_->ready, 0);
  EXPECT_EQ(w_->done, 0) << "nothing saved while it slides";
  EXPECT_EQ(SePlaysInTrace(kSeConfirm), 0);
  Frame();
  EXPECT_EQ(w_->ready, 1);
  Window_GetPosition(pos, static_cast<int16_t>(w_->window));
  EXPECT_EQ(pos[0], 78);
  EXPECT_EQ(pos[1], 36);
}

// Opened again while it still slides out, the window stays open: the old slide does
// not hide it behind the owner's back.
TEST_F(SaveLoadWindowTest, OpeningDuringTheClosingSlideWins) {
  WriteSave({});
  Make();
  Open(SAVELOAD_MODE_LOAD);
  SaveLoad_Close(w_);
  Frame(10);
  SaveLoad_OpenSave(w_);
  Frame(40);
  EXPECT_EQ(w_->state, SAVELOAD_STATE_LIST);
  EXPECT_EQ(w_->ready, 1);
  EXPECT_EQ(Window_Get(static_cast<int16_t>(w_->window))->visible, 1);
  int32_t pos[2];
  Window_GetPosition(pos, static_cast<int16_t>(w_->window));
  EXPECT_EQ(pos[1], 36);
}

TEST_F(SaveLoadWindowTest, SceneElevenLeavesTheWindowClosed) {
  WriteSave({});
  SaveLoad_SceneEntry();
  Frame(3);
  auto* w = static_cast<SaveLoadWindow*>(Task_GetBufferByIndex(0));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->state, SAVELOAD_STATE_CLOSED);
  EXPECT_EQ(Window_Get(static_cast<int16_t>(w->window))->visible, 0);
  EXPECT_GE(Window_GetItemTexture(w->frame_texture), 0) << "the default window picture";
  EXPECT_EQ(SaveLoad_GetState(nullptr), SAVELOAD_STATE_CLOSED);
}

}  // namespace
