// State tests of the text pieces: glyph cell values in both texture layouts, the message
// record, the backlog ring, the message window's line states and cut lines, the choice
// list's keys, pointer and result frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COMMON_TASK/glyph_draw.h"
#include "COMMON_TASK/message_window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "host/gfx/glyph.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/KeyControl.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/OBJECT/golden.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

using host::gfx::GlyphFormat;

// ---- Glyph cell values ------------------------------------------------------------

// A 1 x 1 glyph of value g at the cell's top-left, written into a 4 x 4 surface.
uint32_t CellPixel(GlyphFormat f, uint8_t g, int32_t format) {
  uint8_t bitmap[4] = {g, 0, 0, 0};
  if (f == GlyphFormat::Mono) bitmap[0] = g ? 0x80 : 0;
  host::gfx::GlyphMetrics m{};
  m.black_box_x = m.black_box_y = 1;
  m.origin_y = 10;
  const GlyphBitmap glyph{bitmap, 4, f, m, 10};
  uint32_t pixels[16] = {};
  Glyph_WriteCell(glyph, 2, 0xFF123456, format, reinterpret_cast<uint8_t*>(pixels), 16, 4, 4, 0, 0);
  if (format == 21) return pixels[0];
  uint16_t p;
  std::memcpy(&p, pixels, 2);
  return p;
}

TEST(GlyphCell, ValueRulesOfBothLayouts) {
  struct Case {
    GlyphFormat f;
    uint8_t g;
    int32_t format;
    uint32_t want;
  };
  const Case cases[] = {
      {GlyphFormat::Gray8, 0, 21, 0x00123456},  {GlyphFormat::Gray8, 1, 21, 0x00123456},
      {GlyphFormat::Gray8, 16, 21, 0x00123456}, {GlyphFormat::Gray8, 17, 21, 0x43123456},
      {GlyphFormat::Gray8, 64, 21, 0xFF123456}, {GlyphFormat::Gray8, 0, 26, 0x0135},
      {GlyphFormat::Gray8, 1, 26, 0x8135},      {GlyphFormat::Gray8, 9, 26, 0x9135},
      {GlyphFormat::Gray8, 64, 26, 0xF135},     {GlyphFormat::Mono, 1, 21, 0xFF123456},
      {GlyphFormat::Mono, 0, 21, 0x00123456},   {GlyphFormat::Mono, 1, 26, 0xF135},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellPixel(c.f, c.g, c.format), c.want) << "g=" << int(c.g) << " format " << c.format;
}

TEST(GlyphCell, ClippedToTheSurfaceAndReadsOnlyBytesWritten) {
  // A glyph that claims a 20 x 20 box but whose outline wrote 4 bytes: the rest is no ink.
  uint8_t bitmap[4] = {64, 64, 64, 64};
  host::gfx::GlyphMetrics m{};
  m.black_box_x = m.black_box_y = 20;
  m.origin_y = 20;
  const GlyphBitmap glyph{bitmap, 4, GlyphFormat::Gray8, m, 20};
  // An 8 x 8 surface with a guard row after it; the cell at (4, 4) runs off both edges.
  std::vector<uint32_t> px(8 * 9, 0xDEADBEEF);
  Glyph_WriteCell(glyph, 20, 0xFFFFFF, 21, reinterpret_cast<uint8_t*>(px.data()), 32, 8, 8, 4, 4);
  EXPECT_EQ(px[4 * 8 + 4], 0xFFFFFFFFu);  // first glyph byte
  EXPECT_EQ(px[5 * 8 + 4], 0x00FFFFFFu);  // second glyph row: beyond the bytes written
  EXPECT_EQ(px[3 * 8 + 4], 0xDEADBEEFu);  // above the cell
  EXPECT_EQ(px[4 * 8 + 3], 0xDEADBEEFu);  // left of the cell
  for (int x = 0; x < 8; ++x) EXPECT_EQ(px[8 * 8 + x], 0xDEADBEEFu);  // guard row untouched
}

// ---- Message record and backlog ring -------------------------------------------------

TEST(MessageRecord, LayoutOfTheRecordAndTheRing) {
  EXPECT_EQ(sizeof(MessageRecord), 316u);
  EXPECT_EQ(offsetof(MessageRecord, lines[1]), 104u);
  EXPECT_EQ(offsetof(MessageRecord, voice), 314u);
  EXPECT_EQ(offsetof(MessageBacklog, next), 316u * 400);
}

MessageRecord Numbered(int16_t n) {
  MessageRecord r{};
  r.line_count = 1;
  r.voice = -1;
  r.lines[0].count = 1;
  r.lines[0].text[0] = static_cast<uint8_t>(n >> 8);
  r.lines[0].text[1] = static_cast<uint8_t>(n);
  return r;
}

TEST(Backlog, RingWrapsAtFourHundred) {
  auto log = std::make_unique<MessageBacklog>();
  for (int16_t i = 0; i < 400; ++i) {
    const MessageRecord r = Numbered(i);
    MsgWin_AppendBacklog(log.get(), &r);
  }
  EXPECT_EQ(log->next, 0);
  EXPECT_EQ(log->wrapped, 1);
  EXPECT_EQ(log->oldest, 0);
  const MessageRecord r = Numbered(400);
  MsgWin_AppendBacklog(log.get(), &r);
  EXPECT_EQ(log->oldest, 1);
  EXPECT_EQ(log->next, 1);
  EXPECT_EQ(log->entries[0].lines[0].text[1], 400 & 0xFF);
}

TEST(Backlog, FirstEntryOfTheView) {
  MessageBacklog log{};
  struct Case {
    int16_t next, wrapped, offset, first;
  };
  const Case cases[] = {{3, 0, 0, 0},  {3, 0, 5, 0},   {10, 0, 0, 4},
                        {10, 0, 4, 0}, {2, 1, 0, 396}, {2, 1, 394, 2}};
  for (const Case& c : cases) {
    log.next = c.next;
    log.wrapped = c.wrapped;
    EXPECT_EQ(MsgWin_BacklogFirstEntry(&log, c.offset), c.first) << c.next << "/" << c.offset;
  }
}

// ---- The window -------------------------------------------------------------------

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int16_t kBackdropPicture = 9000;  // a picture of the test's own
  void SetUp() override {
    host::dialog::set_backend(&boxes_);
    // The bar darkens downwards so a golden shows which half of the sheet is drawn; the
    // cursor is a downward triangle so its place and orientation show.
    const auto bar = [](uint32_t, uint32_t y) { return 0xFF000000u | (0x30u + 2 * (47 - y)) * 0x010101u; };
    const auto cursor = [](uint32_t x, uint32_t y) {
      const uint32_t half = (31 - y) / 2;
      return (x + half >= 16 && x <= 15 + half) ? 0xFFFFD040u : 0x00000000u;
    };
    const auto backdrop = [](uint32_t, uint32_t y) { return 0xFF304050u + (y / 4) * 0x010101u; };
    rig_ = std::make_unique<test::GfxRig>(
        std::map<int, test::Bytes>{{PICTURE_CHOICE_BAR, test::tga(64, 48, bar)},
                                   {PICTURE_WAIT_CURSOR, test::tga(32, 32, cursor)},
                                   {kBackdropPicture, test::tga(64, 64, backdrop)}});
    Task_DestroyAll();
    Task_Reset();
    Task_Init();
    g_System.sys.text_shadow = 1;
    g_System.sys.instant_text = 0;
    g_System.sys.text_speed = 1;
    g_System.skip_mode = 0;
    g_System.adv_skip = 0;
    g_System.backlog.next = g_System.backlog.wrapped = g_System.backlog.oldest = 0;
    g_MessageWindow.task = TASK_NONE;
    BeforeWindow();
    MsgWin_Create(32, 400, 576, 3);
    ASSERT_NE(MsgWin_GetTask(), nullptr);
    MsgWin_ClearLines();
  }
  void TearDown() override {
    g_MessageWindow.task = TASK_NONE;
    Task_DestroyAll();
    rig_.reset();
    host::dialog::set_backend(nullptr);
  }
  // Objects made here draw under the window's.
  virtual void BeforeWindow() {}
  MessageWindowTask* W() { return MsgWin_GetTask(); }
  void Frame() { MsgWin_TaskRun(W()); }
  // Frames until the state is one of the two, at most limit.
  int RunUntil(int16_t a, int16_t b, int limit = 500) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      const int16_t s = W()->state;
      if (s == a || s == b) return i;
    }
    return -1;
  }
  static std::string Wide(int chars) {
    std::string s;
    for (int i = 0; i < chars; ++i) s += "\x82\xa0";  // あ
    return s;
  }
  uint8_t Alpha(int line, int pass, int vertex) {
    const ObjectRecord* o = Object_GetPointer(static_cast<int16_t>(W()->line_objects[line][pass]));
    auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(o->polygon_no));
    const uint8_t a = static_cast<uint8_t>(v[vertex].color >> 24);
    Polygon_Unlock(o->polygon_no);
    return a;
  }
  host::dialog::RecordBackend boxes_;
  std::unique_ptr<test::GfxRig> rig_;
};

TEST_F(WindowTest, CreationLayout) {
  EXPECT_EQ(W()->chars_per_line, 28);
  EXPECT_EQ(W()->vertices_per_line, 112);
  EXPECT_EQ(MsgWin_IsIdle(), 1);
}

TEST_F(WindowTest, PausedLineWaitsForResumeThenMessageEnds) {
  const std::string a = Wide(3), b = Wide(2);
  MsgWin_AddLine(a.c_str(), 1, -1);
  MsgWin_AddLine(b.c_str(), 0, -1);
  MsgWin_ShowMessage();
  EXPECT_EQ(W()->state, 1);
  ASSERT_GT(RunUntil(4, 0), 0);
  EXPECT_EQ(MsgWin_IsPaused(), 1);
  EXPECT_EQ(Alpha(0, 1, 3), 255);  // the paused line is fully opaque
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(W()->state, 4);
  MsgWin_Resume();
  ASSERT_GT(RunUntil(0, 0), 0);
  EXPECT_EQ(Alpha(1, 1, 4 * 1 + 3), 255);
  EXPECT_EQ(g_System.backlog.next, 1);
}

TEST_F(WindowTest, SpeedAndSkipRequest) {
  const std::string a = Wide(10);
  MsgWin_SetSpeed(0);
  EXPECT_EQ(W()->speed, 1);
  MsgWin_SetSpeed(4);
  MsgWin_AddLine(a.c_str(), 0, -1);
  MsgWin_ShowMessageNoLog();
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(W()->progress, 2);  // one character every fourth frame
  MsgWin_SkipLine();
  Frame();
  EXPECT_EQ(W()->state, 5);
  EXPECT_EQ(Alpha(0, 0, 4 * 9 + 3), 255);
  Frame();
  EXPECT_EQ(MsgWin_IsIdle(), 1);
  EXPECT_EQ(g_System.backlog.next, 0);
}

TEST_F(WindowTest, FiftyCharacterLineIsCutAtTheVisibleWidth) {
  const std::string a = Wide(50);
  MsgWin_AddLine(a.c_str(), 0, 50);
  MsgWin_ShowMessage();
  EXPECT_EQ(W()->line_chars, 28);
  ASSERT_GT(RunUntil(0, 0), 0);  // the sanitizer build catches a write past the quads
  EXPECT_EQ(Alpha(0, 1, 4 * 27 + 3), 255);
  MsgWin_FinishLines();
  MsgWin_AddLine(a.c_str(), 0, 200);  // more than a line holds: 50 are kept
  EXPECT_EQ(g_MessageWindow.building.lines[0].count, 50);
}

TEST_F(WindowTest, ZeroLinesAndShadowOff) {
  MsgWin_SetShadow(0);
  MsgWin_ShowMessage();
  EXPECT_GT(RunUntil(0, 0, 10), 0);
  const std::string a = Wide(2);
  MsgWin_AddLine(a.c_str(), 0, -1);
  MsgWin_ShowMessage();
  RunUntil(0, 0);
  EXPECT_EQ(Object_GetPointer(static_cast<int16_t>(W()->line_objects[0][0]))->visible, 0);
  EXPECT_EQ(Object_GetPointer(static_cast<int16_t>(W()->line_objects[0][1]))->visible, 1);
}

TEST_F(WindowTest, BacklogOpensOnlyWhenIdleAndScrollsBounded) {
  const std::string a = Wide(2);
  for (int i = 0; i < 10; ++i) {
    MsgWin_ClearLines();
    MsgWin_AddLine(a.c_str(), 0, -1);
    MsgWin_SetVoice(i == 9 ? 5 : -1);
    MsgWin_ShowMessage();
    if (i == 0) {
      MsgWin_OpenBacklog();
      EXPECT_EQ(MsgWin_IsBacklogOpen(), 0);  // text still appearing
    }
    RunUntil(0, 0);
  }
  MsgWin_OpenBacklog();
  ASSERT_EQ(MsgWin_IsBacklogOpen(), 1);
  EXPECT_EQ(MsgWin_IsIdle(), 0);
  EXPECT_EQ(MsgWin_BacklogEntry(0), 4);
  EXPECT_EQ(MsgWin_BacklogHasVoice(5), 1);
  EXPECT_EQ(MsgWin_BacklogHasVoice(4), 0);
  EXPECT_EQ(MsgWin_BacklogEntry(6), -1);
  MsgWin_ScrollBacklogOlder(100);
  int16_t st[3];
  MsgWin_GetBacklogState(st);
  EXPECT_EQ(st[0], 4);
  MsgWin_SetBacklogScroll(30000);
  MsgWin_GetBacklogState(st);
  EXPECT_LE(st[0], 394);
  MsgWin_ScrollBacklogNewer(1000);
  MsgWin_GetBacklogState(st);
  EXPECT_EQ(st[0], 0);
  MsgWin_CloseBacklog();
  EXPECT_EQ(MsgWin_IsIdle(), 1);
}

class ChoiceTest : public WindowTest {
 protected:
  static constexpr int kDown = 208, kUp = 200, kReturn = 28;
  void SetUp() override {
    WindowTest::SetUp();
    lpWinApiKey = &key_;
  }
  void TearDown() override {
    lpWinApiKey = nullptr;
    WindowTest::TearDown();
  }
  // One frame with the edges set before it, then the pointer moves where a warp asked.
  void Frame() {
    WindowTest::Frame();
    key_.ClearEdges();
    if (g_System.warp_request != 0) {
      g_System.mouse[0] = g_System.warp_x;
      g_System.mouse[1] = g_System.warp_y;
      g_System.warp_request = 0;
    }
  }
  void Press(int scan_code) {
    key_.keys[scan_code].repeat = true;
    Frame();
  }
  void Prepare(int n) {
    const std::string a = Wide(4);
    for (int i = 0; i < n; ++i) MsgWin_AddChoice(a.c_str(), -1);
    MsgWin_ShowChoices();
    MsgWin_SetChoicePosition(120, 77);
    EXPECT_EQ(MsgWin_BeginChoiceInput(), n);
    g_System.mouse[0] = g_System.mouse[1] = -1;
    g_System.warp_request = 0;
    Frame();  // released: input state
    ASSERT_EQ(MsgWin_GetChoiceState(), 2);
  }
  void Point(int row) {
    g_System.mouse[0] = 130;
    g_System.mouse[1] = W()->row_top[row] + 5;
  }
  FakeKey key_;
};

// ---- Golden frames (IPAGothic, as the game draws) -------------------------------------

class TextGolden : public ChoiceTest {
 protected:
  void SetUp() override {
    font_ = host::gfx::GlyphFont::create({20, ""});
    ASSERT_TRUE(font_) << "no Japanese font found (fonts-ipafont-gothic)";
    Glyph_SetFont(font_.get());
    ChoiceTest::SetUp();
  }
  void TearDown() override {
    ChoiceTest::TearDown();
    Glyph_SetFont(nullptr);
  }
  // A slate backdrop over the whole screen, so the dark shadow copy shows.
  void BeforeWindow() override {
    const int16_t obj = Object_CreateFromFile(kBackdropPicture);
    Object_SetGeometryMode(obj, 1);
    Object_SetSize(obj, 640.0f, 480.0f);
    Object_SetPosition(obj, 0.0f, 0.0f, 0.0f);
    Object_Show(obj);
  }
  std::string Render(const char* name) {
    Object_RenderFrame();
    return test::compare_golden(name, rig_->frame());
  }
  void ThreeLines() {
    MsgWin_SetTextPosition(32, 400);  // as the scene does, so the wait cursor ends the text
    MsgWin_AddLine(SJ("北の砦に敵の部隊が集まっています。"), 0, -1);
    MsgWin_AddLine(SJ("今夜のうちに兵を動かしましょう。"), 0, -1);
    MsgWin_AddLine(SJ("「わかった、すぐに出る！」"), 0, -1);
    MsgWin_ShowMessage();
  }
  std::unique_ptr<host::gfx::GlyphFont> font_;
};

TEST_F(TextGolden, MessageHalfwayThroughItsFade) {
  MsgWin_SetShadow(0);
  ThreeLines();
  int frames = 0;
  while (!(W()->line == 1 && W()->progress == 8) && frames < 500) {
    WindowTest::Frame();
    ++frames;
  }
  ASSERT_LT(frames, 500);
  EXPECT_EQ(Render("text_message_fading"), "");
}

TEST_F(TextGolden, FinishedMessageWithShadowAndWaitCursor) {
  ThreeLines();
  ASSERT_GT(RunUntil(0, 0), 0);
  MsgWin_ShowCursor();
  EXPECT_EQ(Render("text_message_finished"), "");
}

TEST_F(TextGolden, BacklogView) {
  const char* const texts[] = {
      SJ("一通目：城門は閉ざされたままだ。"), SJ("二通目：西の村から使者が来た。"),
      SJ("三通目：兵糧は十日分しかない。"),   SJ("四通目：魔力の泉が枯れかけている。"),
      SJ("五通目：援軍は明朝に到着する。"),   SJ("六通目：夜明けとともに出陣だ。"),
      SJ("七通目：最後の報せを待て。"),
  };
  for (int i = 0; i < 7; ++i) {
    MsgWin_ClearLines();
    MsgWin_AddLine(texts[i], 0, -1);
    MsgWin_SetVoice(i == 5 ? 12 : -1);
    MsgWin_ShowMessage();
    ASSERT_GT(RunUntil(0, 0), 0);
  }
  MsgWin_OpenBacklog();
  ASSERT_EQ(MsgWin_IsBacklogOpen(), 1);
  MsgWin_PlaceBacklog(40, 36);  // where a backlog screen puts the view
  WindowTest::Frame();
  EXPECT_EQ(Render("text_backlog"), "");
}

TEST_F(TextGolden, ChoiceMenuWithHighlightedRow) {
  MsgWin_AddChoice(SJ("砦を守る"), -1);
  MsgWin_AddChoice(SJ("打って出る"), -1);
  MsgWin_AddChoice(SJ("使者を送る"), -1);
  MsgWin_ShowChoices();
  MsgWin_SetChoicePosition(120, 77);
  ASSERT_EQ(MsgWin_BeginChoiceInput(), 3);
  g_System.mouse[0] = g_System.mouse[1] = -1;
  Frame();
  Point(1);
  Frame();
  ASSERT_EQ(W()->highlighted, 1);
  MsgWin_SetChoiceAlpha(255);  // the end of the caller's fade-in
  EXPECT_EQ(Render("text_choice_menu"), "");
}

TEST_F(ChoiceTest, HoverHighlightsThenMovesOverTenFrames) {
  Prepare(3);
  Point(1);
  Frame();
  EXPECT_EQ(W()->highlighted, 1);
  EXPECT_EQ(W()->moving, 0);
  Point(2);
  Frame();
  EXPECT_EQ(W()->moving, 1);
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_EQ(W()->moving, 1);
  Frame();
  EXPECT_EQ(W()->moving, 0);
  EXPECT_EQ(W()->highlighted, 2);
}

TEST_F(ChoiceTest, KeysMoveTheHighlightWarpThePointerAndDecide) {
  Prepare(3);
  Press(kDown);  // nothing highlighted: row 0 at once
  EXPECT_EQ(W()->highlighted, 0);
  EXPECT_EQ(g_System.mouse[1], W()->row_top[0]);  // the pointer followed the key
  Press(kUp);                                     // above row 0: no row
  EXPECT_EQ(W()->highlighted, 0);
  EXPECT_EQ(W()->moving, 0);
  Press(kDown);
  EXPECT_EQ(W()->moving, 1);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(W()->highlighted, 1);
  Press(kDown);
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_EQ(W()->highlighted, 2);
  Press(kDown);  // below the last shown row: no row
  EXPECT_EQ(W()->moving, 0);
  EXPECT_EQ(W()->highlighted, 2);
  EXPECT_EQ(g_System.mouse[1], W()->row_top[2]);
  key_.keys[kReturn].released = true;
  Frame();
  EXPECT_EQ(MsgWin_GetChoiceState(), 3);
  EXPECT_EQ(W()->chosen_row, 2);
}

TEST_F(ChoiceTest, ClickDecidesOnlyTheHighlightedRow) {
  Prepare(2);
  Point(0);
  Frame();
  ASSERT_EQ(W()->highlighted, 0);
  Point(1);
  key_.mouse[0].released = true;  // a click on another row moves the bar there first
  Frame();
  EXPECT_EQ(MsgWin_GetChoiceState(), 2);
  EXPECT_EQ(W()->moving, 1);
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_EQ(W()->highlighted, 1);
  g_System.mouse[0] = 0;  // off the rows: a click decides nothing
  key_.mouse[0].released = true;
  Frame();
  EXPECT_EQ(MsgWin_GetChoiceState(), 2);
  Point(1);
  key_.keys[kReturn].released = true;  // Return over the highlighted row decides too
  Frame();
  EXPECT_EQ(MsgWin_GetChoiceState(), 3);
  EXPECT_EQ(W()->chosen_row, 1);
}

TEST_F(ChoiceTest, WheelIsNoChoiceInput) {
  // The menu moves by keys and pointer only; a notch stays for whoever reads the wheel.
  Prepare(3);
  Point(1);
  Frame();
  for (int16_t notch : {int16_t{-1}, int16_t{1}}) {
    key_.m_nWheel = notch;
    Frame();
    EXPECT_EQ(W()->highlighted, 1);
    EXPECT_EQ(W()->moving, 0);
    EXPECT_EQ(key_.m_nWheel, notch);
  }
}

TEST_F(ChoiceTest, DecidedAnimationAndResultFrame) {
  Prepare(2);
  Point(0);
  Frame();
  ASSERT_EQ(W()->highlighted, 0);
  key_.mouse[0].released = true;
  Frame();
  ASSERT_EQ(MsgWin_GetChoiceState(), 3);
  int frames = 0;
  while (MsgWin_GetChoiceState() == 3 && frames < 100) {
    EXPECT_EQ(MsgWin_GetChoiceResult(), 0);
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 65);
  EXPECT_EQ(MsgWin_GetChoiceResult(), 1);
  Frame();
  EXPECT_EQ(MsgWin_GetChoiceState(), 0);
  EXPECT_EQ(MsgWin_GetChoiceResult(), 0);
}

}  // namespace
