// The program as built on a real display: an X server of the test's own (Xvfb), with
// and without a window manager, driven by a pointer and keys as a user would
// (xdotool) and read back from the screen (xwd). Screenshots go to
// $TALVIN_TEST_SHOTS when that is set.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/gfx/glyph.h"
#include "host/gfx/image.h"
#include "host/os/dialog_drawn.h"
#include "host/os/text.h"
#include "tests/main/program_run.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;

void KeepShot(const test::Screen& screen, const std::string& name) {
  if (const char* keep = std::getenv("TALVIN_TEST_SHOTS"))
    host::gfx::write_png_rgb((std::string(keep) + "/" + name).c_str(), screen.pixels.data(), screen.width,
                             screen.height);
}

// The settings of a windowed run on `server`.
struct OnDisplay {
  explicit OnDisplay(const test::Xvfb& server) : display(":" + std::to_string(server.display())) {}
  std::map<std::string, const char*> settings() const {
    return {{"TALVIN_HEADLESS", nullptr},
            {"DISPLAY", display.c_str()},
            {"SDL_VIDEODRIVER", "x11"},
            {"WAYLAND_DISPLAY", nullptr}};
  }
  std::string display;
};

bool SkipWithoutX(const test::Xvfb& server, std::string* why) {
  if (!test::have_x_tools())
    *why = "xdotool or xwd missing (scripts/packages)";
  else if (server.display() < 0)
    *why = "no X server could be started";
  else
    return false;
  return true;
}

// The first box of a start without game data appears on the display, in Japanese,
// and its OK button ends the run, which then says on stderr where it looked. Nothing
// of the box goes to stderr: a player sees it.
TEST(OnADisplay, TheStartUpsBoxIsShownAndItsButtonAnswers) {
  test::Xvfb server("1024x768x24");
  std::string why;
  if (SkipWithoutX(server, &why)) GTEST_SKIP() << why;
  test::TempDir dir;
  test::write_small_install(dir);
  fs::remove(dir / "DATA/data04.gd");

  host::dialog::Box box;
  box.caption = host::text::utf8_to_cp932("ゲームの終了確認");
  box.text = host::text::utf8_to_cp932("レジストリキーが壊れてます");
  box.icon = host::dialog::Icon::Question;
  auto font = host::gfx::GlyphFont::create(host::gfx::FontSpec{16, {}});
  ASSERT_NE(font, nullptr);
  const host::dialog::DrawnLayout l = host::dialog::layout_drawn_box(box, *font);
  const host::dialog::DrawnButton& ok = l.buttons.at(0);
  const std::string shot = dir / "box.xwd";
  const pid_t helper = server.spawn(
      // Retried rather than --sync: such a search can die of an X error while the
      // window is being made.
      "for i in $(seq 300); do W=$(xdotool search --onlyvisible --class talvin 2> /dev/null | head -n 1); "
      "[ -n \"$W\" ] && break; sleep 0.1; done; [ -n \"$W\" ] && "
      "sleep 0.3 && xwd -root -silent > '" +
      shot +
      "' && "
      "xdotool mousemove --window $W " +
      std::to_string(ok.x + ok.w / 2) + " " + std::to_string(ok.y + ok.h / 2) + " click 1");
  const test::RunResult run = test::run_program(dir, dir.path(), OnDisplay(server).settings(), 60);
  EXPECT_EQ(test::wait_for(helper, 10), 0) << "the box was not found or not clicked";
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("talvin: the game's data was not found"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;

  test::Screen screen;
  ASSERT_TRUE(test::read_xwd_file(shot, &screen));
  KeepShot(screen, "startup_box.png");
  const uint32_t x0 = (screen.width - static_cast<uint32_t>(l.width)) / 2;
  const uint32_t y0 = (screen.height - static_cast<uint32_t>(l.height)) / 2;
  EXPECT_EQ(screen.at(x0 + 2, y0 + 2), 0xFFFFFFu);
  EXPECT_EQ(screen.at(x0 + static_cast<uint32_t>(ok.x), y0 + static_cast<uint32_t>(ok.y + ok.h / 2)),
            0x0078D7u);
  uint32_t dark = 0;
  for (uint32_t y = 0; y < static_cast<uint32_t>(l.line_height); ++y)
    for (uint32_t x = static_cast<uint32_t>(l.text_x); x < static_cast<uint32_t>(l.width); ++x)
      if ((screen.at(x0 + x, y0 + static_cast<uint32_t>(l.text_y) + y) & 0xFF) < 0x40) ++dark;
  EXPECT_GT(dark, 150u) << "the text was drawn";
}

// The bounding box {x0, y0, x1, y1} of the title picture's pixels (its colour is its
// number, 0x0061AF; its items are near it), and whether any pixel of the root's white
// is left on the screen.
struct Seen {
  uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
  bool white = false;
};
Seen Look(const test::Screen& s) {
  Seen seen;
  for (uint32_t y = 0; y < s.height; ++y) {
    for (uint32_t x = 0; x < s.width; ++x) {
      const uint32_t c = s.at(x, y);
      if (c == 0xFFFFFF) seen.white = true;
      if ((c >> 16) != 0 || ((c >> 8) & 0xFF) != 0x61) continue;
      seen.x0 = std::min(seen.x0, x), seen.y0 = std::min(seen.y0, y);
      seen.x1 = std::max(seen.x1, x + 1), seen.y1 = std::max(seen.y1, y + 1);
    }
  }
  return seen;
}

// Alt+Return on the title and back, on a 1920 x 1080 desktop: in full screen the whole
// picture fills the screen's height, letterboxed, with nothing of the desktop left;
// back in a window it is 640 x 480 again. With no window manager the window places
// itself; with one (openbox) the manager does what it is asked. Then in full screen
// once more, a click where the exit item is shown takes it: the run ends by itself.
TEST(OnADisplay, FullScreenAndBackShowTheWholePictureAndTakeClicksWhereShown) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    test::Xvfb server("1920x1080x24", {"-wr"});
    std::string why;
    if (SkipWithoutX(server, &why)) GTEST_SKIP() << why;
    if (manager && std::system("command -v openbox > /dev/null") != 0) GTEST_SKIP() << "openbox missing";
    test::TempDir dir;
    test::write_small_install(dir);
    test::write_title_sounds(dir);
    pid_t wm = -1;
    if (manager) {
      wm = server.start_openbox();
      ASSERT_GT(wm, 0) << "openbox did not start";
    }
    const std::string shots = dir.path();
    // The middle of the exit item ((60, 429), 92 x 20 on the 640 x 480 picture) as
    // full screen shows it: scaled by 1080 / 480 = 9 / 4, from x 240.
    const std::string exit_item =
        std::to_string(240 + (60 + 92 / 2) * 9 / 4) + " " + std::to_string((429 + 20 / 2) * 9 / 4);
    const pid_t helper = server.spawn(
        // Keys go to the window under the pointer without a manager, to the focused
        // one with it; Alt is held a while, as a hand would.
        "exec 2> '" + shots +
        "/helper.log'; set -x; altreturn() { xdotool mousemove --window $W 300 200 && xdotool keydown Alt_L "
        "&& sleep 0.1 && "
        "xdotool key Return && sleep 0.1 && xdotool keyup Alt_L; } && "
        "full() { for i in $(seq 100); do xdotool getwindowgeometry $W | grep -q 'Geometry: 1920x1080' && "
        "return 0; sleep 0.1; done; return 1; } && "
        "ended() { for i in $(seq 100); do kill -0 $P 2> /dev/null || return 0; sleep 0.1; done; "
        "return 1; } && "
        // The renderer may make the window anew once (a search that meets the old one
        // going fails, so it is tried again): the one to drive is the newest, once the
        // title shows.
        "shown() { for i in $(seq 300); do xdotool search --onlyvisible --class talvin > /dev/null 2>&1 && "
        "return 0; sleep 0.1; done; return 1; } && "
        "shown && sleep 2 && "
        "W=$(xdotool search --onlyvisible --class talvin | tail -n 1) && P=$(xdotool getwindowpid $W) && "
        "xwd -root -silent > '" +
        shots +
        "/window.xwd' && altreturn && sleep 2 && "
        "xwd -root -silent > '" +
        shots +
        "/full.xwd' && altreturn && sleep 2 && "
        "xwd -root -silent > '" +
        shots +
        // The button is held a while too, as a hand holds it.
        "/back.xwd' && altreturn && full && xdotool mousemove --sync " + exit_item +
        " && xdotool mousedown 1 && sleep 0.1 && xdotool mouseup 1 && ended; "
        "s=$?; [ $s = 0 ] || [ -z \"$P\" ] || kill $P; exit $s");
    std::map<std::string, const char*> settings = OnDisplay(server).settings();
    settings["TALVIN_START_SCENE"] = "6";
    const test::RunResult run = test::run_program(dir, dir.path(), settings, 90);
    const int helper_status = test::wait_for(helper, 10);
    const auto log = test::read_file(shots + "/helper.log");
    EXPECT_EQ(helper_status, 0) << std::string(log.begin(), log.end());
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    if (wm > 0) {
      kill(wm, SIGTERM);
      test::wait_for(wm, 10);
    }

    struct Shot {
      const char* name;
      bool full;
    };
    for (const Shot& shot : {Shot{"window", false}, Shot{"full", true}, Shot{"back", false}}) {
      SCOPED_TRACE(shot.name);
      test::Screen screen;
      ASSERT_TRUE(test::read_xwd_file(shots + "/" + shot.name + ".xwd", &screen));
      KeepShot(screen, std::string(manager ? "openbox_" : "nowm_") + shot.name + ".png");
      const Seen seen = Look(screen);
      if (shot.full) {
        EXPECT_FALSE(seen.white) << "the desktop shows through";
        // 640 x 480 scaled by 2.25 into the middle of 1920 x 1080 (scaled edges blend).
        EXPECT_NEAR(seen.x0, 240, 2);
        EXPECT_NEAR(seen.x1, 1680, 2);
        EXPECT_EQ(seen.y0, 0u);
        EXPECT_EQ(seen.y1, 1080u);
        EXPECT_EQ(screen.at(100, 540), 0u) << "the bars";
        EXPECT_EQ(screen.at(1820, 540), 0u) << "the bars";
      } else {
        EXPECT_TRUE(seen.white);
        EXPECT_EQ(seen.x1 - seen.x0, 640u);
        EXPECT_EQ(seen.y1 - seen.y0, 480u);
      }
    }
  }
}

}  // namespace
