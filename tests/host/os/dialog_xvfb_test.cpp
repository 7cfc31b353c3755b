// The message box the host draws, on an X server of the test's own with no dialog
// helper and no window manager: shown in Japanese with the game's font, its buttons
// pressed by a pointer as a user would (xdotool), the screen read back with xwd.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/gfx/glyph.h"
#include "host/gfx/image.h"
#include "host/os/dialog_drawn.h"
#include "host/os/dialog_sdl.h"
#include "host/os/text.h"
#include "host/os/window.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

// SDL's X11 driver starts D-Bus, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace d = host::dialog;

struct DrawnBoxTest : testing::Test {
  // SDL video starts once a process, on the first server: one server for every test.
  static void SetUpTestSuite() {
    server_ = new test::Xvfb("1024x768x24");
    suite_dir_ = new test::TempDir;
    suite_dir_->write("acted", "");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete suite_dir_;
    suite_dir_ = nullptr;
  }
  void SetUp() override {
    if (!test::have_x_tools()) GTEST_SKIP() << "xdotool or xwd missing (scripts/packages)";
    if (server.display() < 0) GTEST_SKIP() << "no X server could be started";
    ASSERT_NE(server.open_sdl_backend(), nullptr);
    d::install_default_backend();
    font = host::gfx::GlyphFont::create(host::gfx::FontSpec{16, {}});
    ASSERT_NE(font, nullptr) << "the game's font (fonts-ipafont-gothic) is missing";
  }
  void TearDown() override { d::set_backend(nullptr); }

  // Shows `box` through the installed backend while a helper, once the box is on the
  // screen, writes the screen to shot.xwd and then runs `at_box` (xdotool words, with
  // $W the box's window) and after it `then` (xdotool words for whatever window has the
  // focus or the pointer, sent through XTEST). The box's answer.
  int ShowAndAct(const d::Box& box, const std::string& at_box, const std::string& then = "") {
    const std::string shot = dir / "shot.xwd";
    const std::string acted = *suite_dir_ / "acted";
    // A window the helper finds can be gone a moment later: the box before stays on the
    // server for a moment after it answered (X requests are buffered), and a search can
    // die of an X error while a window is being made. An act on a window that is gone
    // fails with BadWindow before it reached any box, so the window is searched for
    // again (windows acted on once are passed over) and the act repeated; had the
    // helper given up, the box would wait for ever. Keys go through XTEST to the
    // focused window, never as events sent to a window that may just have closed.
    const std::string find = "find_box() { for i in $(seq 300); do W=$(xdotool search --onlyvisible --pid " +
                             std::to_string(getpid()) + " 2> /dev/null | grep -vxF -f '" + acted +
                             "' | head -n 1); [ -n \"$W\" ] && echo \"$W\" >> '" + acted +
                             "' && return 0; sleep 0.1; done; return 1; }; ";
    const pid_t helper =
        server.spawn(find + "find_box && sleep 0.3 && xwd -root -silent > '" + shot +
                     "' && { for t in 1 2 3 4 5; do xdotool " + at_box +
                     " && break; [ $t = 5 ] && exit 1; sleep 0.2; find_box || exit 1; done; }" +
                     (then.empty() ? "" : " && xdotool " + then));
    const int answer = d::show(box.owner, box.text, box.caption, box.buttons, box.icon);
    EXPECT_EQ(test::wait_for(helper, 30), 0) << "the helper did not find the box or failed";
    return answer;
  }
  // A click on button i of the box's layout: the pointer is put on the button, and the
  // click goes through XTEST where the pointer is, as a user's would.
  int ShowAndClick(const d::Box& box, size_t i) {
    const d::DrawnLayout l = d::layout_drawn_box(box, *font);
    const d::DrawnButton& b = l.buttons.at(i);
    return ShowAndAct(
        box, "mousemove --window $W " + std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2),
        "click 1");
  }

  static test::Xvfb* server_;
  static test::TempDir* suite_dir_;  // what the helpers share: the windows acted on
  test::Xvfb& server = *server_;
  test::TempDir dir;
  std::unique_ptr<host::gfx::GlyphFont> font;
};

test::Xvfb* DrawnBoxTest::server_ = nullptr;
test::TempDir* DrawnBoxTest::suite_dir_ = nullptr;

d::Box MakeBox(const char* caption, const char* text, d::Buttons buttons, d::Icon icon) {
  d::Box b;
  b.caption = host::text::utf8_to_cp932(caption);
  b.text = host::text::utf8_to_cp932(text);
  b.buttons = buttons;
  b.icon = icon;
  return b;
}

// The start-up's box: drawn where it can be read, and its OK button answers. The
// screenshot goes to $TALVIN_TEST_SHOTS/drawn_box.png when that is set.
TEST_F(DrawnBoxTest, TheBoxShowsItsJapaneseTextAndItsButtonAnswers) {
  const d::Box box = MakeBox("ゲームの終了確認", "ゲームのインストール先が見つかりません。", d::Buttons::Ok,
                             d::Icon::Question);
  EXPECT_EQ(ShowAndClick(box, 0), d::kOk);

  test::Screen screen;
  ASSERT_TRUE(test::read_xwd_file(dir / "shot.xwd", &screen));
  if (const char* keep = std::getenv("TALVIN_TEST_SHOTS"))
    host::gfx::write_png_rgb((std::string(keep) + "/drawn_box.png").c_str(), screen.pixels.data(),
                             screen.width, screen.height);
  // No window manager: the box sits centred, exactly as laid out.
  const d::DrawnLayout l = d::layout_drawn_box(box, *font);
  const uint32_t x0 = (screen.width - static_cast<uint32_t>(l.width)) / 2;
  const uint32_t y0 = (screen.height - static_cast<uint32_t>(l.height)) / 2;
  EXPECT_EQ(screen.at(x0 + 2, y0 + 2), 0xFFFFFFu) << "the text area";
  EXPECT_EQ(screen.at(x0 + 2, y0 + static_cast<uint32_t>(l.band_y) + 2), 0xF0F0F0u) << "the button band";
  const d::DrawnButton& ok = l.buttons[0];
  EXPECT_EQ(screen.at(x0 + static_cast<uint32_t>(ok.x), y0 + static_cast<uint32_t>(ok.y + ok.h / 2)),
            0x0078D7u)
      << "the focused button's edge";
  // The text's line holds ink: dark pixels across the width of the twenty characters.
  uint32_t dark = 0, right = 0;
  for (uint32_t y = 0; y < static_cast<uint32_t>(l.line_height); ++y)
    for (uint32_t x = static_cast<uint32_t>(l.text_x); x < static_cast<uint32_t>(l.width); ++x)
      if ((screen.at(x0 + x, y0 + static_cast<uint32_t>(l.text_y) + y) & 0xFF) < 0x40)
        ++dark, right = std::max(right, x);
  EXPECT_GT(dark, 200u);
  EXPECT_GT(right, static_cast<uint32_t>(l.text_x) + 250u) << "the line reaches across the box";
}

// Each button answers for itself; Escape answers only where the box has a way out.
TEST_F(DrawnBoxTest, EachButtonGivesItsAnswer) {
  struct Case {
    d::Buttons buttons;
    size_t button;  // clicked; or SIZE_MAX to press a key
    const char* key;
    int answer;
  } cases[] = {
      {d::Buttons::YesNo, 1, nullptr, d::kNo},
      {d::Buttons::YesNo, 0, nullptr, d::kYes},
      {d::Buttons::AbortRetryIgnore, 1, nullptr, d::kRetry},
      {d::Buttons::AbortRetryIgnore, 2, nullptr, d::kIgnore},
      {d::Buttons::AbortRetryIgnore, SIZE_MAX, "Tab Tab Return", d::kIgnore},
      {d::Buttons::YesNo, SIZE_MAX, "Escape n", d::kNo},  // Escape does nothing here
      {d::Buttons::Ok, SIZE_MAX, "Escape", d::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.buttons) << " " << c.button << " "
                                    << (c.key ? c.key : ""));
    const d::Box box = MakeBox("エラー", "読み込みに失敗しました\r\n続けますか？", c.buttons, d::Icon::Error);
    // No window manager gives the box the keyboard: the helper does.
    if (c.key)
      EXPECT_EQ(ShowAndAct(box, "mousemove --window $W 5 5 windowfocus --sync $W",
                           "key --delay 50 " + std::string(c.key)),
                c.answer);
    else
      EXPECT_EQ(ShowAndClick(box, c.button), c.answer);
  }
}

}  // namespace
