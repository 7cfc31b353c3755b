// The program as built on a real display: an X server of the test's own (Xvfb), with
// and without a window manager, driven by a pointer and keys as a user would
// (xdotool) and read back from the screen (xwd). Screenshots go to
// $TALVIN_TEST_SHOTS when that is set.
#include <gtest/gtest.h>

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
    return {{"TALVIN_HEADLESS", nullptr}, {"DISPLAY", display.c_str()}, {"SDL_VIDEODRIVER", "x11"},
            {"WAYLAND_DISPLAY", nullptr}};
  }
  std::string display;
};

bool SkipWithoutX(const test::Xvfb& server, std::string* why) {
  if (!test::have_x_tools()) *why = "xdotool or xwd missing (scripts/packages)";
  else if (server.display() < 0) *why = "no X server could be started";
  else return false;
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
  const pid_t helper = server.spawn("W=$(xdotool search --sync --onlyvisible --class talvin | head -n 1) && "
                                    "sleep 0.3 && xwd -root -silent > '" + shot + "' && "
                                    "xdotool mousemove --window $W " + std::to_string(ok.x + ok.w / 2) + " " +
                                    std::to_string(ok.y + ok.h / 2) + " click 1");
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
  EXPECT_EQ(screen.at(x0 + static_cast<uint32_t>(ok.x), y0 + static_cast<uint32_t>(ok.y + ok.h / 2)), 0x0078D7u);
  uint32_t dark = 0;
  for (uint32_t y = 0; y < static_cast<uint32_t>(l.line_height); ++y)
    for (uint32_t x = static_cast<uint32_t>(l.text_x); x < static_cast<uint32_t>(l.width); ++x)
      if ((screen.at(x0 + x, y0 + static_cast<uint32_t>(l.text_y) + y) & 0xFF) < 0x40) ++dark;
  EXPECT_GT(dark, 150u) << "the text was drawn";
}

}  // namespace
